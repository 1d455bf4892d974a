// Saves a picture of the main window to the file named by the first argument
// (for the documentation). The frame files of START_DIR, if any, are put on
// the first pad keys and the first one plays on the preview screen. With
// --maximised the window is shown maximised.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "pad/display.h"
#include "pages/file_browser.h"
#include "window/main_window.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gui_screenshot OUT.png [START_DIR] [--maximised]\n");
    return 2;
  }
  QApplication app(argc, argv);
  QTemporaryDir config;
  const std::filesystem::path start =
      argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::current_path();
  TMainWindow window(config.path().toStdString(), start);
  if (argc > 3 && std::strcmp(argv[3], "--maximised") == 0) {
    window.showMaximized();
    // Without a window manager (a bare Xvfb) nobody maximises: cover the screen instead.
    QTimer::singleShot(100, [&] {
      const QScreen* screen = window.screen();
      if (screen && window.frameGeometry().size() != screen->availableGeometry().size())
        window.setGeometry(screen->availableGeometry());
    });
  } else {
    window.show();
  }
  auto& doc = window.Core().Document();
  const QStringList files = TFileBrowser::FrameFiles(QString::fromStdString(start.string()));
  for (int i = 0; i < files.size() && i < 8; ++i) {
    doc.Anim(i).filename = (start / files[i].toStdString()).string();
    doc.Anim(i).name = QFileInfo(files[i]).completeBaseName().left(8).toStdString();
  }
  window.RefreshPad();
  window.Core().MarkSaved();  // nothing to ask about at the end
  if (!files.isEmpty()) window.Player().Preview(doc.Anim(0), window.Display(), 216, 212);
  int rc = 0;
  QTimer::singleShot(700, [&] {
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) rc = 1;
    app.quit();
  });
  QApplication::exec();
  return rc;
}
