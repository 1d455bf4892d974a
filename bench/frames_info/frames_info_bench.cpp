// Whole-process reading speed of a frame file: `xsp-cli frames info` on a
// generated ILDA file (format 0) of about 50 MB and one of about 500 MB, from
// the page cache, against `cat FILE > /dev/null` of the same file; the median
// of several runs each, and the peak memory of xsp-cli (its own start-up
// alone for comparison).
// Usage: bench_frames_info [--runs N] [--dir DIR]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct TRun {
  double wall = 0;   // seconds
  double cpu = 0;    // user + system seconds
  long peakKiB = 0;  // maximum resident set
  bool ok = false;
};

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// Runs argv with its output to /dev/null.
TRun Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  TRun r;
  const auto t0 = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (pid < 0) return r;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return r;
  r.wall = std::chrono::duration<double>(Clock::now() - t0).count();
  r.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  r.peakKiB = usage.ru_maxrss;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

// The median run by wall time; peak memory is the largest seen.
TRun Median(const std::vector<std::string>& args, int runs) {
  std::vector<TRun> all;
  for (int i = 0; i < runs; ++i) all.push_back(Run(args));
  long peak = 0;
  bool ok = true;
  for (const TRun& r : all) {
    peak = std::max(peak, r.peakKiB);
    ok = ok && r.ok;
  }
  std::sort(all.begin(), all.end(), [](const TRun& a, const TRun& b) { return a.wall < b.wall; });
  TRun m = all[all.size() / 2];
  m.peakKiB = peak;
  m.ok = ok;
  return m;
}

void Be16(std::vector<uint8_t>& b, int v) {
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  b.push_back(static_cast<uint8_t>(v & 0xFF));
}

// About `bytes` of format-0 sections (1200 points of a turning figure each,
// a few blanked and held points), repeated copies of one block so that a big
// file is quick to make; then the closing header.
uint64_t MakeIlda(const fs::path& path, uint64_t bytes) {
  constexpr int kPoints = 1200;
  std::vector<uint8_t> block;
  for (int f = 0; block.size() < (8u << 20); ++f) {
    const size_t at = block.size();
    block.resize(at + 32, 0);
    block[at] = 'I', block[at + 1] = 'L', block[at + 2] = 'D', block[at + 3] = 'A';
    block[at + 24] = static_cast<uint8_t>(kPoints >> 8);
    block[at + 25] = static_cast<uint8_t>(kPoints & 0xFF);
    for (int k = 0; k < kPoints; ++k) {
      const double t = (k + f * 7) * 0.0131;
      int x = static_cast<int>(20000 * std::sin(t * 3.0));
      int y = static_cast<int>(20000 * std::cos(t * 2.0));
      if (k % 50 == 10 || k % 50 == 11) x = y = 1000;  // a held corner
      Be16(block, x);
      Be16(block, y);
      Be16(block, 0);
      block.push_back(static_cast<uint8_t>(((k % 100) < 3 ? 0x40 : 0) | (k == kPoints - 1 ? 0x80 : 0)));
      block.push_back(static_cast<uint8_t>(k % 64));
    }
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  uint64_t written = 0;
  while (written + block.size() <= bytes) written += std::fwrite(block.data(), 1, block.size(), f);
  const uint8_t end[32] = {'I', 'L', 'D', 'A'};
  written += std::fwrite(end, 1, sizeof end, f);
  std::fclose(f);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  fs::path dir;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    if (a == "--dir") dir = argv[i + 1];
  }
  bool own = false;
  if (dir.empty()) {
    std::string tmpl = (fs::temp_directory_path() / "xsp-bench-frames-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return 1;
    dir = tmpl;
    own = true;
  }
  const std::string cli = XSP_CLI_PATH;
  double load[1] = {0};
  ::getloadavg(load, 1);
  std::printf("frames_info: xsp-cli %s, median of %d runs, load average %.2f\n", cli.c_str(), runs, load[0]);
  const TRun bare = Median({cli, "--version"}, runs);
  bool ok = bare.ok;
  for (const uint64_t size : {50ull << 20, 500ull << 20}) {
    const fs::path file = dir / ("show" + std::to_string(size >> 20) + ".ild");
    const uint64_t bytes = MakeIlda(file, size);
    const double mb = static_cast<double>(bytes) / (1024.0 * 1024.0);
    Run({"/bin/cat", file.string()});  // into the page cache
    const TRun cat = Median({"/bin/cat", file.string()}, runs);
    const TRun info = Median({cli, "frames", "info", file.string()}, runs);
    ok = ok && cat.ok && info.ok;
    std::printf(
        "frames_info: %.0f MB format 0: xsp-cli frames info %.0f MB/s (%.3f s, cpu %.3f s), cat %.0f MB/s "
        "(%.3f s), 1/%.1f of cat%s\n",
        mb, mb / info.wall, info.wall, info.cpu, mb / cat.wall, cat.wall, info.wall / cat.wall,
        info.ok && cat.ok ? "" : " (FAILED)");
    std::printf("frames_info: %.0f MB format 0: peak memory %.1f MB (xsp-cli --version alone %.1f MB)\n", mb,
                info.peakKiB / 1024.0, bare.peakKiB / 1024.0);
    fs::remove(file);
  }
  if (own) fs::remove_all(dir);
  return ok ? 0 : 1;
}
