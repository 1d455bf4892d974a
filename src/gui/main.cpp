// xsp: the show editor's window program.
#include <QApplication>
#include <QGuiApplication>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices/plugin_folders.h"
#include "window/main_window.h"
#include "window/quit_signals.h"
#include "window/session_controller.h"

#ifndef XSP_VERSION
#error "XSP_VERSION comes from the project version in CMake"
#endif

namespace {

const char kHelp[] =
    "Usage: xsp [OPTION]... [SESSION.kvs]\n"
    "Show editor for the Zephra laser show player: build a show from laser frame files,\n"
    "running texts, beams and chasers, save it as a session (.kvs) and write it to the\n"
    "player's CompactFlash card. A session file given on the command line is loaded\n"
    "at start-up, as \"Load session\" does.\n"
    "\n"
    "Options:\n"
    "  -h, --help     display this help and exit\n"
    "  -v, --version  output version information and exit\n"
    "\n"
    "Qt's own options (for example -platform offscreen) are accepted as well.\n"
    "The program needs a desktop session (DISPLAY or WAYLAND_DISPLAY); xsp-cli does the same\n"
    "work from the command line.\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before anything else, so that they work without a display.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
      std::puts("xsp " XSP_VERSION);
      return 0;
    }
  }
  const bool noDisplay = std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
                         std::getenv("QT_QPA_PLATFORM") == nullptr;
  if (noDisplay) {
    std::fprintf(stderr,
                 "xsp: no display found (DISPLAY is not set). Start it inside a desktop session, "
                 "under Xvfb (xvfb-run make run), or use xsp-cli.\n");
    return 1;
  }
  QApplication app(argc, argv);
  const std::filesystem::path startDir = std::filesystem::current_path();
  TMainWindow window(options::TOptions::DefaultDir(), startDir,
                     devices::PluginFolders(devices::PluginPlacesOfProcess(startDir)));
  window.show();
  // Ctrl+C, a termination or a hang-up closes the window as the user would,
  // a card write cancelled first: nothing is lost without the question.
  TQuitSignals quitSignals;
  QObject::connect(&quitSignals, &TQuitSignals::quitRequested, &window,
                   [&window] { window.CloseOnSignal(); });
  // Qt has taken its own options out of the arguments; what remains is the session to open.
  const QStringList args = QApplication::arguments();
  if (args.size() > 1)
    QTimer::singleShot(0, &window, [&window, file = args.at(1)] { window.Session().LoadFile(file); });
  return QApplication::exec();
}
