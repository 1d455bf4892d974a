// Saves a picture of the main window, as it looks right after start-up, to
// the file named by the first argument (for the documentation).
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "main_window.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gui_screenshot OUT.png [START_DIR]\n");
    return 2;
  }
  QApplication app(argc, argv);
  QTemporaryDir config;
  const std::filesystem::path start = argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::current_path();
  TXSPmain window(config.path().toStdString(), start);
  window.show();
  int rc = 0;
  QTimer::singleShot(300, [&] {
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) rc = 1;
    app.quit();
  });
  QApplication::exec();
  return rc;
}
