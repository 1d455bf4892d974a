// The main window with its editor pages, opened afresh for a test case on a
// configuration folder and start folder of its own and no card drives.
#pragma once

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "../support/gui_test_support.h"
#include "pages/editor_pages.h"
#include "pages/slot_grids_view.h"
#include "support/grid_cells.h"
#include "window/main_window.h"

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
    win_ = std::make_unique<TMainWindow>(config_->path().toStdString(), start_->path().toStdString(),
                                         std::vector<std::filesystem::path>{}, NoCardDrives(sys_.path()));
    messages_.clear();
    win_->Messages().interceptor = [this](const QString&, const QString& text) { messages_ << text; };
    win_->show();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(win_.get())); }();
    return *win_;
  }
  TEditorPages& Pages() { return win_->Pages(); }
  TEditGrid* Grid(document::TGridKind kind) { return Pages().Grids()->Grid(kind); }
  test_support::TGridCells Cells() { return test_support::TGridCells(win_->Core().Document()); }
  document::TShowDocument& Doc() { return win_->Core().Document(); }

  void Trigger(const char* action) { win_->findChild<QAction*>(action)->trigger(); }
  // Types text into a cell as the user does: a click opens the editor, Return takes it.
  static void TypeIntoCell(TEditGrid* g, int col, int row, const QString& text) {
    g->scrollTo(g->model()->index(row - 1, col - 1));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->CellRect(col, row).center());
    QVERIFY(g->Editor());
    g->Editor()->selectAll();
    QTest::keyClicks(g->Editor(), text);
    QTest::keyClick(g->Editor(), Qt::Key_Return);
    QCoreApplication::processEvents();
  }
  // Types into the value cell of text slot 1.
  void TypeText(const QString& text) { TypeIntoCell(Grid(document::TGridKind::Text), 2, 1, text); }
  std::string TextCell() { return Cells().Cell(document::TGridKind::Text, 2, 1); }
  // Answers the next unsaved-changes question with button; its text lands in asked.
  static void Answer(QMessageBox::StandardButton button, QString* asked) {
    guitest::WhenModal<QMessageBox>([button, asked](QMessageBox* box) {
      QCOMPARE(box->objectName(), QString("SaveChangesBox"));
      *asked = box->text();
      guitest::Click(static_cast<QPushButton*>(box->button(button)));
    });
  }
  // Answers the next file dialog with path, typed into its name field as the
  // user does. selectFile() would leave that field alone once it has the focus,
  // which depends on how soon the dialog was activated, and "OK" on an empty
  // field keeps the dialog open.
  static void AnswerFileDialog(const QString& path) {
    guitest::WhenModal<QFileDialog>([path](QFileDialog* d) {
      auto* name = d->findChild<QLineEdit*>("fileNameEdit");
      QVERIFY(name);
      name->setText(path);
      static_cast<QDialog*>(d)->accept();  // the dialog's own checks run, as on "Save"/"Open"
    });
  }
};

}  // namespace guitest
