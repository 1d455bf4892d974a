// Window start-up: the time from starting a program to its main window being
// mapped on an X server (Xvfb started here on a free display), for the xsp
// window, for a bare Qt window and for a window with one control of each kind
// the editor shows (what Qt itself costs for such a window); the median of
// several runs each, taken in turns, and the ratios to the bare window. Each xsp run has a configuration
// folder of its own (a first start) and starts in an empty folder. Usage: bench_window_startup [--runs N]
// [--xsp PROGRAM]
// (--xsp: another build of the window program, to compare two builds under
// the same load)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& cwd) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
  if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
  const int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) {
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
  }
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

void Stop(pid_t pid) {
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    ::usleep(10000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// A display number whose lock file does not exist.
int FreeDisplay() {
  for (int d = 87; d < 150; ++d) {
    if (!fs::exists("/tmp/.X" + std::to_string(d) + "-lock") &&
        !fs::exists("/tmp/.X11-unix/X" + std::to_string(d)))
      return d;
  }
  return -1;
}

// Seconds from spawning the program to the first top-level window it maps;
// negative when none is mapped within the time-out.
double TimeToMap(xcb_connection_t* x, const std::vector<std::string>& args,
                 const std::vector<std::string>& env, const fs::path& cwd) {
  while (xcb_generic_event_t* e = xcb_poll_for_event(x)) std::free(e);  // left over from the run before
  const auto t0 = Clock::now();
  const pid_t pid = Spawn(args, env, cwd);
  double seconds = -1;
  const int fd = xcb_get_file_descriptor(x);
  while (seconds < 0 && Clock::now() - t0 < std::chrono::seconds(20)) {
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, 100);
    while (xcb_generic_event_t* e = xcb_poll_for_event(x)) {
      if ((e->response_type & 0x7F) == XCB_MAP_NOTIFY && seconds < 0) {
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
        if (!map->override_redirect) seconds = std::chrono::duration<double>(Clock::now() - t0).count();
      }
      std::free(e);
    }
    if (::waitpid(pid, nullptr, WNOHANG) == pid) break;  // ended without a window
  }
  Stop(pid);
  return seconds;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 9;
  std::string program = XSP_WINDOW_PATH;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    if (std::string(argv[i]) == "--xsp") program = argv[i + 1];
  }
  const int display = FreeDisplay();
  if (display < 0) return 1;
  const std::string name = ":" + std::to_string(display);
  const pid_t server = Spawn({"Xvfb", name, "-nolisten", "tcp", "-screen", "0", "1280x1024x24"}, {}, {});
  xcb_connection_t* x = nullptr;
  for (int i = 0; i < 100 && !x; ++i) {
    ::usleep(50000);
    xcb_connection_t* c = xcb_connect(name.c_str(), nullptr);
    if (xcb_connection_has_error(c) == 0) {
      x = c;
    } else {
      xcb_disconnect(c);
    }
  }
  if (!x) {
    std::fprintf(stderr, "window_startup: Xvfb did not start on %s\n", name.c_str());
    Stop(server);
    return 1;
  }
  // Every top-level window mapped on the screen is reported to the root window.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(x);

  std::string tmpl = (fs::temp_directory_path() / "xsp-bench-window-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) return 1;
  const fs::path dir = tmpl;
  const std::vector<std::string> display_env = {"DISPLAY=" + name, "QT_QPA_PLATFORM=xcb"};
  std::vector<double> xsp, bare, controls;
  for (int i = 0; i < runs; ++i) {
    const fs::path home = dir / ("run" + std::to_string(i));
    fs::create_directories(home / "work");
    std::vector<std::string> env = display_env;
    env.push_back("HOME=" + home.string());
    env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    env.push_back("XDG_DATA_HOME=" + (home / "data").string());
    bare.push_back(TimeToMap(x, {XSP_BARE_WINDOW_PATH}, env, home / "work"));
    controls.push_back(TimeToMap(x, {XSP_CONTROLS_WINDOW_PATH}, env, home / "work"));
    xsp.push_back(TimeToMap(x, {program}, env, home / "work"));
  }
  xcb_disconnect(x);
  Stop(server);
  fs::remove_all(dir);

  double load[1] = {0};
  ::getloadavg(load, 1);
  const double mx = Median(xsp), mb = Median(bare), mc = Median(controls);
  const bool ok = *std::min_element(xsp.begin(), xsp.end()) > 0 &&
                  *std::min_element(bare.begin(), bare.end()) > 0 &&
                  *std::min_element(controls.begin(), controls.end()) > 0;
  std::printf("window_startup: start to window mapped under Xvfb, median of %d runs (load average %.2f)\n",
              runs, load[0]);
  std::printf("window_startup: xsp %.0f ms, bare Qt window %.0f ms, ratio %.2f%s\n", mx * 1000, mb * 1000,
              mx / mb, ok ? "" : " (a window did not appear)");
  std::printf(
      "window_startup: a window with one control of each kind %.0f ms, ratio %.2f to the bare window\n",
      mc * 1000, mc / mb);
  return ok ? 0 : 1;
}
