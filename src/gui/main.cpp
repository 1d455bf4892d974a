// xsp: the show editor's window program.
#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "main_window.h"

int main(int argc, char** argv) {
  const bool noDisplay = std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
                         std::getenv("QT_QPA_PLATFORM") == nullptr;
  if (noDisplay) {
    std::fprintf(stderr,
                 "xsp: no display found (DISPLAY is not set). Start it inside a desktop session, "
                 "under Xvfb (xvfb-run make run), or use xsp-cli.\n");
    return 1;
  }
  QApplication app(argc, argv);
  TMainWindow window;
  window.show();
  return QApplication::exec();
}
