// The main window with its editor pages, opened afresh for a test case on a
// configuration folder and start folder of its own and no card drives.
#pragma once

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "../support/gui_test_support.h"
#include "editor_pages.h"
#include "main_window.h"
#include "slot_grids_view.h"

namespace guitest {

class TEditorWindowFixture {
 protected:
  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<QTemporaryDir> start_;
  QTemporaryDir sys_;
  std::unique_ptr<TMainWindow> win_;
  QStringList messages_;  ///< the texts of the messages the window showed

  TMainWindow& Fresh() {
    win_.reset();
    config_ = std::make_unique<QTemporaryDir>();
    start_ = std::make_unique<QTemporaryDir>();
    TMainWindow::driveRoots = NoCardDrives(sys_.path());
    win_ = std::make_unique<TMainWindow>(config_->path().toStdString(), start_->path().toStdString());
    messages_.clear();
    win_->Messages().interceptor = [this](const QString&, const QString& text) { messages_ << text; };
    win_->show();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(win_.get())); }();
    return *win_;
  }
  TEditorPages& Pages() { return *EditorPages(*win_); }
  TEditGrid* Grid(document::TGridKind kind) { return Pages().Grids()->Grid(kind); }
  document::TGridText& Cells() { return win_->Core().Grids(); }
  document::TShowDocument& Doc() { return win_->Core().Document(); }
};

}  // namespace guitest
