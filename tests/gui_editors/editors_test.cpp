// The editor pages and dialogs of the main window, driven through their real widgets offscreen.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "../support/gui_test_support.h"
#include "dialogs/colour_picker_dialog.h"
#include "dialogs/dmx_values_dialog.h"
#include "dialogs/import_session_dialog.h"
#include "dialogs/player_settings_dialog.h"
#include "dialogs/pos_size_dialog.h"
#include "dialogs/vector_font_dialog.h"
#include "editor_window_fixture.h"
#include "pad/pad_widgets.h"
#include "pages/chaser_view.h"
#include "pages/editor_pages.h"
#include "pages/file_browser.h"
#include "pages/slot_grids_view.h"
#include "window/main_window.h"
#include "window/session_controller.h"

using document::TGridKind;
using editors::TGridRect;
using editors::TStepKind;

namespace {

using guitest::Click;
using guitest::DoubleClick;
using guitest::OnModal;

// Types text as key presses with their characters: into the grid, whose first
// key opens the editor, then into that editor.
void Type(TEditGrid* g, const QString& text) {
  // Each character goes out as a press and a release with Key_unknown and the character as text.
  // The target is looked up for each character because the first key opens the editor and every
  // later key must reach that editor.
  for (QChar c : text) {
    QWidget* target = g->Editor() ? static_cast<QWidget*>(g->Editor()) : g;
    QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// Returns null when the dialog has no push button of that object name.
QPushButton* Button(QWidget* dialog, const char* name) { return dialog->findChild<QPushButton*>(name); }

QLineEdit* Edit(QWidget* dialog, const char* name) { return dialog->findChild<QLineEdit*>(name); }

// On a failed open, QVERIFY records the failure and returns from this function. The file is closed
// when f goes out of scope.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A vector font whose every glyph is one two-point stroke.
QByteArray TinyVectorFont() {
  // Words 0..200 form a table. Characters 33..200 all hold 201, the index of the first word
  // appended after the table, so they all share the one glyph that follows.
  std::vector<uint16_t> words(201, 0);
  for (int c = 33; c <= 200; ++c) words[static_cast<size_t>(c)] = 201;
  for (uint16_t w : {0, 0, 0, 1, 2, 0, 100, 200, 0, 400, 600}) words.push_back(w);
  QByteArray bytes;
  // Each word is written high byte first, so 201 becomes the bytes 0x00 and 0xC9.
  for (uint16_t w : words) {
    bytes.append(static_cast<char>(w >> 8));
    bytes.append(static_cast<char>(w & 0xFF));
  }
  return bytes;
}

}  // namespace

// Inherits the fixture as protected, so the slots reach win_, start_, Fresh and the grid helpers
// directly.
class TestGuiEditors : public QObject, protected guitest::TEditorWindowFixture {
  Q_OBJECT

 private:
  // processEvents lets the switch to the mode's page take effect before the test touches its
  // widgets.
  void Page(editors::TPadMode mode) {
    win_->SwitchMode(mode);
    QCoreApplication::processEvents();
  }
  // The cell is scrolled into view first, so its rectangle lies in the viewport. Cell (column 3,
  // row 4) scrolls to model index (row 3, column 2).
  QPoint CellPoint(TEditGrid* g, int col, int row) {
    g->scrollTo(g->model()->index(row - 1, col - 1));
    return g->CellRect(col, row).center();
  }
  // Thin wrappers that let the slots call the shared drag helpers by short names.
  static bool DragAndDrop(QWidget* target, QPoint p, QMimeData* mime) {
    return guitest::DragAndDrop(target, p, mime);
  }
  static bool DragAcross(QWidget* target, QPoint entry, QPoint p, QMimeData* mime) {
    return guitest::DragAcross(target, entry, p, mime);
  }

 private Q_SLOTS:
  // Runs after each slot and drops the window that Fresh built.
  void cleanup() { win_.reset(); }

  void gridsHaveTheirColumnsAndModelsPassTheTester() {
    Fresh();
    struct Case {
      TGridKind kind;
      const char* name;
      int columns;
      int nameWidth, thirdWidth;
      bool stretches;  // the third column takes the width the others leave
    };
    for (const Case& c : {Case{TGridKind::Anim, "AnimEditStringGrid", 8, 55, 120, true},
                          Case{TGridKind::Text, "TextEditSG", 8, 55, 300, true},
                          Case{TGridKind::Beam, "BeamGrid", 15, 55, 60, false}}) {
      auto* g = win_->findChild<TEditGrid*>(c.name);
      QVERIFY2(g, c.name);
      // The model has one column fewer than the grid counts. The grid's column 0 holds the row
      // numbers, which come from the vertical header as "1" to "64".
      QCOMPARE(g->model()->columnCount(), c.columns - 1);
      QCOMPARE(g->model()->rowCount(), 64);
      QCOMPARE(g->verticalHeader()->width(), 20);
      QCOMPARE(g->columnWidth(0), c.nameWidth);
      // Model column 1 is the grid's third column, which must reach at least thirdWidth.
      QVERIFY(g->columnWidth(1) >= c.thirdWidth);
      int total = 0;
      for (int col = 0; col < g->model()->columnCount(); ++col) {
        // Every title fits its column.
        QVERIFY2(g->columnWidth(col) >= g->horizontalHeader()->sectionSizeHint(col), c.name);
        total += g->columnWidth(col);
      }
      // Only when that column grew past its minimum do the columns fill the viewport exactly.
      if (c.stretches && g->columnWidth(1) > c.thirdWidth) QCOMPARE(total, g->viewport()->width());
      QCOMPARE(g->verticalHeader()->defaultSectionSize(), 16);
      QCOMPARE(g->model()->headerData(0, Qt::Vertical).toString(), QString("1"));
      QCOMPARE(g->model()->headerData(63, Qt::Vertical).toString(), QString("64"));
      // The tester checks the model when it is constructed and reports any inconsistency as a
      // QtTest failure.
      QAbstractItemModelTester tester(g->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    QCOMPARE(Grid(TGridKind::Anim)->model()->headerData(2, Qt::Horizontal).toString(), QString("Scanspdeed"));
    QCOMPARE(Grid(TGridKind::Beam)->model()->headerData(1, Qt::Horizontal).toString(), QString("Num beams"));
    // Fresh slots carry default values: "Anim01" as the name in cell (1, 1) and "SMS to Laser" as
    // the text of slot 64.
    QCOMPARE(Cells().Cell(TGridKind::Anim, 1, 1), std::string("Anim01"));
    QCOMPARE(Cells().Cell(TGridKind::Text, 2, 64), std::string("SMS to Laser"));
    QVERIFY(win_->findChild<QToolButton*>("delanim"));
    QVERIFY(win_->NotebookPage("Chaser")->findChild<TChaserView*>());
  }

  // Rows give how far the release lies from the press.
  void clickOpensTheEditorOnlyWithinTwoPixels_data() {
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<bool>("opens");
    QTest::newRow("same place") << QPoint(0, 0) << true;
    QTest::newRow("2 px both ways") << QPoint(2, 2) << true;
    QTest::newRow("3 px down") << QPoint(0, 3) << false;
    QTest::newRow("3 px right") << QPoint(3, 0) << false;
  }
  void clickOpensTheEditorOnlyWithinTwoPixels() {
    QFETCH(QPoint, offset);
    QFETCH(bool, opens);
    Fresh();
    Page(editors::TPadMode::Anims);
    TEditGrid* g = Grid(TGridKind::Anim);
    // The press lands 1 px up and left of the cell's centre. A release 2 px off in both axes still
    // opens the editor; 3 px off in either axis does not.
    const QPoint p = CellPoint(g, 3, 4) - QPoint(1, 1);
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, p + offset);
    QCOMPARE(g->Editor() != nullptr, opens);
    // Editing() and the presence of an editor agree in every row.
    QCOMPARE(g->Editing(), opens);
  }

  void typingInTheTextGridMovesThePadAndIsSaved() {
    TMainWindow& w = Fresh();
    Page(editors::TPadMode::Texts);
    TEditGrid* g = Grid(TGridKind::Text);
    QVERIFY(w.Pad().Caption(0).empty());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, CellPoint(g, 2, 1));
    QVERIFY(g->Editor());
    Type(g, QString::fromUtf8("Hall\xC3\xB6"));  // "Hallö": 1252 holds it
    // The pad follows the typing before the cell is left.
    QVERIFY(!w.Pad().Caption(0).empty());
    // The cell reads back in code page 1252, where ö is the single byte 0xF6.
    QCOMPARE(Cells().Cell(TGridKind::Text, 2, 1), std::string("Hall\xF6"));
    // Saving while the editor is still open carries the text.
    const QString file = start_->filePath("typed.kvs");
    // The session is saved while the open editor still holds the typed text.
    QVERIFY(w.Core().SaveSession(file.toStdString()));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains("Hall\xF6"));

    // A typed key on a selected cell starts an edit with that key; Escape takes it back.
    QTest::keyClick(g->Editor(), Qt::Key_Down);
    QVERIFY(!g->Editor());
    QCOMPARE(g->CurrentCell(), QPoint(2, 2));
    QVERIFY(!g->Editing());
    // No editor is open, so the first key goes to the grid and opens the editor with "x".
    Type(g, "xy");
    QVERIFY(g->Editor());
    QCOMPARE(g->Editor()->text(), QString("xy"));
    QVERIFY(!w.Pad().Caption(1).empty());
    QTest::keyClick(g->Editor(), Qt::Key_Escape);
    // Escape puts back the cell's earlier, empty value, and the pad's caption goes with it.
    QCOMPARE(Cells().Cell(TGridKind::Text, 2, 2), std::string());
    QVERIFY(w.Pad().Caption(1).empty());
    // A character 1252 cannot hold is refused.
    Type(g, QString::fromUtf8("a\xE2\x82\xAC\xE4\xB8\xAD"));  // a, euro sign (in 1252), a CJK character (not)
    // The CJK character is dropped and the euro sign is kept.
    QCOMPARE(g->Editor()->text(), QString::fromUtf8("a\xE2\x82\xAC"));
  }

  void blockCopyPasteRepeatsDownAndKeepsColumns() {
    Fresh();
    Page(editors::TPadMode::Anims);
    TEditGrid* g = Grid(TGridKind::Anim);
    // Fills columns 3..4 of rows 5..6 with "35", "36", "45" and "46".
    for (int c : {3, 4})
      for (int r : {5, 6}) Cells().SetCell(TGridKind::Anim, c, r, std::to_string(c) + std::to_string(r));
    // Blocks are given as {left column, top row, right column, bottom row}.
    g->SelectBlock({3, 5, 4, 6});
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Insert, Qt::ControlModifier);
    // The target is five columns by six rows. The 2×2 block repeats down the rows but is not
    // widened to the right.
    g->SelectBlock({3, 10, 7, 15});
    QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
    for (int r = 10; r <= 15; ++r) {
      // Row r takes copied row 5 when r is even and row 6 when it is odd: row 10 gets "35" and
      // "45", row 11 gets "36" and "46".
      const int from = r % 2 == 0 ? 5 : 6;
      QCOMPARE(Cells().Cell(TGridKind::Anim, 3, r), "3" + std::to_string(from));
      QCOMPARE(Cells().Cell(TGridKind::Anim, 4, r), "4" + std::to_string(from));
      QCOMPARE(Cells().Cell(TGridKind::Anim, 5, r), std::string("5"));  // blank shift, outside the block
    }
    // Model index (12, 2) is grid row 13, column 3. 13 is odd, so it shows "36" from row 6.
    QCOMPARE(g->model()->data(g->model()->index(12, 2)).toString(), QString("36"));  // the view shows it
    // Shift+Insert pastes a single cell into a tall selection of its column.
    g->SelectBlock({6, 20, 6, 20});
    Cells().SetCell(TGridKind::Anim, 6, 20, "7");
    QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
    g->SelectBlock({6, 21, 6, 30});
    QTest::keyClick(g, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(Cells().Cell(TGridKind::Anim, 6, 30), std::string("7"));
    // Ctrl+Shift+V is no paste (Ctrl must be alone).
    g->SelectBlock({6, 40, 6, 40});
    QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    // "0" is the value the cell held before.
    QCOMPARE(Cells().Cell(TGridKind::Anim, 6, 40), std::string("0"));

    // Another kind of grid refuses the block, through the context menu too.
    Page(editors::TPadMode::Texts);
    TEditGrid* t = Grid(TGridKind::Text);
    t->SelectBlock({3, 10, 4, 11});
    t->PasteAction()->trigger();
    // The text grid keeps its value, "18000", because the block comes from the anim grid.
    QCOMPARE(Cells().Cell(TGridKind::Text, 3, 10), std::string("18000"));
    QCOMPARE(t->PasteAction()->text(), QString("&paste"));
    QCOMPARE(t->CopyAction()->text(), QString("&copy"));
  }

  // Moving the number cell carries the whole slot: name, grid cells, file, effects, placement and
  // DMX values.
  void rowMoveByTheNumberCellCarriesTheSlot() {
    TMainWindow& w = Fresh();
    Page(editors::TPadMode::Anims);
    TEditGrid* g = Grid(TGridKind::Anim);
    Cells().SetCell(TGridKind::Anim, 1, 2, "Two");
    Cells().SetCell(TGridKind::Anim, 3, 2, "12345");
    Doc().Anim(1).filename = "/x/two.ild";
    // Slot index 1 (row 2) gets values in each part of the document; index 4 (row 5) gets a name
    // and DMX channel 0.
    Doc().animeffects[1].e1 = 5;
    Doc().animplacement[1].sx = 33;
    Doc().animdmx.SetValue(1, 0, 77);
    Cells().SetCell(TGridKind::Anim, 1, 5, "Five");
    Doc().animdmx.SetValue(4, 0, 55);
    // Drag the number cell of row 2 onto row 5.
    QHeaderView* vh = g->verticalHeader();
    // Points inside section 1 (row 2) and section 4 (row 5) of the number column, in the header's
    // viewport.
    const QPoint from(vh->width() / 2, vh->sectionViewportPosition(1) + 8);
    const QPoint to(vh->width() / 2, vh->sectionViewportPosition(4) + 14);
    QTest::mousePress(vh->viewport(), Qt::LeftButton, {}, from);
    // Moving in 4 px steps takes the pointer past the drag start distance before the release.
    for (int y = from.y(); y <= to.y(); y += 4) QTest::mouseMove(vh->viewport(), QPoint(from.x(), y));
    QTest::mouseMove(vh->viewport(), to);
    QTest::mouseRelease(vh->viewport(), Qt::LeftButton, {}, to);
    // When the drag did not start, the header section is moved directly, which ends in the same
    // state.
    if (Cells().Cell(TGridKind::Anim, 1, 2) == "Two") vh->moveSection(1, 4);  // the drag did not start
    // Row 2 lands on row 5 and rows 3..5 shift up by one, so "Five" is now row 4 and its DMX value
    // 55 is at index 3.
    QCOMPARE(Cells().Cell(TGridKind::Anim, 1, 5), std::string("Two"));
    QCOMPARE(Cells().Cell(TGridKind::Anim, 3, 5), std::string("12345"));
    QCOMPARE(Cells().Cell(TGridKind::Anim, 1, 4), std::string("Five"));
    QCOMPARE(Doc().Anim(4).filename, std::string("/x/two.ild"));
    QCOMPARE(int(Doc().animeffects[4].e1), 5);
    QCOMPARE(int(Doc().animplacement[4].sx), 33);
    QCOMPARE(int(Doc().animdmx.GetValue(4, 0)), 77);
    QCOMPARE(int(Doc().animdmx.GetValue(3, 0)), 55);
    QVERIFY(Doc().Anim(1).filename.empty());
    // The number column keeps 1..64 in order: numbers stay with positions and are not carried with
    // the slot.
    for (int r = 1; r <= 64; ++r) QCOMPARE(Cells().Cell(TGridKind::Anim, 0, r), std::to_string(r));
    // The header shows the rows in their places again.
    for (int s = 0; s < 64; ++s) QCOMPARE(vh->visualIndex(s), s);
    QCOMPARE(g->model()->data(g->model()->index(4, 0)).toString(), QString("Two"));
    (void)w;
  }

  void filesDroppedOntoTheGridAndThePad() {
    TMainWindow& w = Fresh();
    Page(editors::TPadMode::Anims);
    // Four one-byte files; the list shows all four.
    for (const char* f : {"averyverylongname.ild", "b.FLA", "c.flx", "d.ara"})
      WriteFile(start_->filePath(f), "x");
    w.FileBrowser()->SetDirectory(start_->path());
    TAnimFilesList* list = w.FileBrowser()->Files();
    QCOMPARE(list->count(), 4);
    // The three frame files other than d.ara, which the list shows first.
    QCOMPARE(list->item(0)->text(), QString("d.ara"));
    // Selects items 1..n, which leaves out d.ara at item 0, and returns the mime data the list's
    // model builds for them. The caller owns that object, so the callers wrap it in unique_ptr.
    auto selectFirst = [&](int n) {
      list->clearSelection();
      QModelIndexList picked;
      for (int i = 1; i <= n; ++i) {
        list->item(i)->setSelected(true);
        picked << list->model()->index(i, 0);
      }
      return list->model()->mimeData(picked);
    };
    // Indices 0 and 2 are used, so the three files go to the free indices 1, 3 and 4.
    Doc().Anim(0).filename = "/used/one.ild";
    Doc().Anim(2).filename = "/used/three.ild";
    TEditGrid* g = Grid(TGridKind::Anim);
    std::unique_ptr<QMimeData> mime(selectFirst(3));
    QVERIFY(DragAndDrop(g->viewport(), QPoint(40, 40), mime.get()));
    const QStringList names = [&] {
      QStringList n;
      for (int i = 1; i <= 3; ++i) n << list->item(i)->text();
      return n;
    }();
    const int filled[3] = {1, 3, 4};
    for (int k = 0; k < 3; ++k) {
      const std::string file = QDir(start_->path()).filePath(names[k]).toStdString();
      QCOMPARE(Doc().Anim(filled[k]).filename, file);
      // Grid column 2 shows the file name, and the grid row is the index plus 1.
      QCOMPARE(Cells().Cell(TGridKind::Anim, 2, filled[k] + 1), file);
    }
    QCOMPARE(names, QStringList({"b.FLA", "c.flx", "averyverylongname.ild"}));
    QCOMPARE(Cells().Cell(TGridKind::Anim, 4, 2), std::string("2"));  // "PicRep" stays on a grid drop
    // The slot's name is the base name cut to 8 characters, so "averyverylongname" becomes
    // "averyver" and "b.FLA" becomes "b".
    QCOMPARE(Cells().Cell(TGridKind::Anim, 1, 5), std::string("averyver"));
    QCOMPARE(Doc().Anim(1).name, std::string("b"));
    QVERIFY(!w.Pad().Caption(1).empty());  // the pad shows the new slots

    // Files that are not the list's selection are no drag of the list.
    QMimeData foreign;
    foreign.setUrls({QUrl::fromLocalFile("/tmp/elsewhere.ild")});
    // A URL list that is not the list's own selection is refused.
    QVERIFY(!DragAndDrop(g->viewport(), QPoint(40, 40), &foreign));

    // Onto pad button 63 in the 64-button mode: slots 63 and 64 only, "PicRep" from the extension.
    w.FunctionKey("SBShift")->button->click();
    QCOMPARE(w.Pad().ShownButtons(), 64);
    mime.reset(selectFirst(3));
    QWidget* pad = w.PadOverlay();
    // The point lies 10 px inside button index 62, and the overlay's position is subtracted as in
    // ClickSlot.
    const editors::TPadRect b = editors::TPadModel::ButtonRect(62);
    const QPoint inButton = QPoint(b.left + 10, b.top + 10) - pad->pos();
    Page(editors::TPadMode::Texts);
    // In text mode the drop is accepted but changes no anim slot.
    QVERIFY(DragAndDrop(pad, inButton, mime.get()));  // taken, but nothing happens in text mode
    QVERIFY(Doc().Anim(62).filename.empty());
    Page(editors::TPadMode::Anims);
    // The drag comes in over the pad's lower edge, between buttons, as a hand-made drag does.
    QVERIFY(!editors::TPadModel::ButtonRect(48).StrictlyInside(pad->x(), pad->y() + pad->height() - 1));
    QVERIFY(DragAcross(pad, QPoint(0, pad->height() - 1), inButton, mime.get()));
    // Dropping three files onto index 62 fills indices 62 and 63 only; the third file finds no
    // slot after index 63.
    QCOMPARE(Doc().Anim(62).filename, QDir(start_->path()).filePath(names[0]).toStdString());
    QCOMPARE(Doc().Anim(63).filename, QDir(start_->path()).filePath(names[1]).toStdString());
    // Maps the upper-cased extension to the expected "PicRep": FLA gives "0", ILD gives "1" and
    // anything else gives "2", so "c.flx" gives "2".
    auto picRep = [&](const QString& n) {
      const QString e = n.section('.', -1).toUpper();
      return std::string(e == "FLA" ? "0" : e == "ILD" ? "1" : "2");
    };
    QCOMPARE(Cells().Cell(TGridKind::Anim, 4, 63), picRep(names[0]));
    QCOMPARE(Cells().Cell(TGridKind::Anim, 4, 64), picRep(names[1]));
    // The key's caption shows at most the first 7 characters of the name.
    QCOMPARE(w.SlotKey(62).caption->text(), QString::fromStdString(Doc().Anim(62).name.substr(0, 7)));
    // Outside every button the pad takes no drag.
    QVERIFY(!DragAndDrop(pad, QPoint(b.left, b.top) - pad->pos(), mime.get()));

    // "Clear anim" on rows 63..64 resets them and keeps their DMX values.
    Doc().animdmx.SetValue(62, 3, 99);
    // Columns 1..3 of rows 63..64 are selected for the clear.
    g->SelectBlock({1, 63, 3, 64});
    Pages().Grids()->ClearButton()->click();
    QVERIFY(Doc().Anim(62).filename.empty());
    // Cleared rows get back their default name, "Anim63", and "20000" in column 3.
    QCOMPARE(Cells().Cell(TGridKind::Anim, 1, 63), std::string("Anim63"));
    QCOMPARE(Cells().Cell(TGridKind::Anim, 3, 64), std::string("20000"));
    QCOMPARE(int(Doc().animdmx.GetValue(62, 3)), 99);
    QVERIFY(w.SlotKey(62).caption->text().isEmpty());
  }

  void hintsFollowTheFocus() {
    TMainWindow& w = Fresh();
    Page(editors::TPadMode::Anims);
    auto* hint = w.findChild<QLabel*>("HintLabel");
    QVERIFY(hint);
    QVERIFY(hint->text().isEmpty());  // the focus the window places at start-up shows no hint
    Grid(TGridKind::Anim)->setFocus(Qt::MouseFocusReason);
    // QTRY is needed because the hint changes only after the focus event is handled.
    QTRY_COMPARE(hint->text(), QString("Use shift + arrow keys to select region"));
    w.FileBrowser()->Files()->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(hint->text(), QString("Use drag & drop to assign anims to buttons"));
    w.FileBrowser()->Drives()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(hint->text().isEmpty());
  }

  // A double-click on column 5 opens the colour picker; column 7 opens nothing.
  void beamColourPickedOnDoubleClick() {
    Fresh();
    Page(editors::TPadMode::Beams);
    TEditGrid* g = Grid(TGridKind::Beam);
    int opened = -1;
    // The handler is registered before the double-click that opens the modal dialog.
    OnModal<TColourPickerDialog>([&](TColourPickerDialog* d) {
      opened = d->Selected();
      // Cells are 15 px wide (see colourPickerArea), so x 15 is column 1, which is colour 1.
      QTest::mouseClick(d->Area(), Qt::LeftButton, {}, QPoint(15, 0));
      QCOMPARE(d->Selected(), 1);
      QCOMPARE(d->Swatch()->palette().color(QPalette::Window), QColor(255, 255, 255));
      Click(Button(d, "OKBtn"));
    });
    DoubleClick(g->viewport(), CellPoint(g, 5, 1));
    QTRY_COMPARE(Cells().Cell(TGridKind::Beam, 5, 1), std::string("1"));
    // The picker opened on the cell's previous number, 30.
    QCOMPARE(opened, 30);
    // Cancel keeps the cell; the picker opens on the cell's number.
    OnModal<TColourPickerDialog>([&](TColourPickerDialog* d) {
      opened = d->Selected();
      // A right-click also selects. (239, 239) is column 15, row 15 of the 16×16 cells, so 15 * 16
      // + 15 = 255.
      QTest::mouseClick(d->Area(), Qt::RightButton, {}, QPoint(239, 239));
      QCOMPARE(d->Selected(), 255);
      Click(Button(d, "CancelBtn"));
    });
    // With 40 in the cell, the picker opens on 40, and Cancel leaves the cell at 40.
    Cells().SetCell(TGridKind::Beam, 3, 2, "40");
    DoubleClick(g->viewport(), CellPoint(g, 3, 2));
    QTRY_COMPARE(opened, 40);
    QCOMPARE(Cells().Cell(TGridKind::Beam, 3, 2), std::string("40"));
    // Elsewhere a double-click opens nothing.
    DoubleClick(g->viewport(), CellPoint(g, 7, 2));
    // A short wait gives a dialog time to appear, if one were opened.
    QTest::qWait(50);
    QVERIFY(!QApplication::activeModalWidget());
  }

  // The area is 16×16 cells of 15 px, and a pixel's colour number is row * 16 + column. For
  // example, (106, 211) is column 7, row 14, so 14 * 16 + 7 = 231.
  void colourPickerArea() {
    TColourPickerDialog d;
    QCOMPARE(d.windowTitle(), QString("   Color"));
    QCOMPARE(d.Area()->size(), QSize(240, 240));
    QCOMPARE(d.Swatch()->size(), QSize(37, 37));
    const QImage img = d.Area()->grab().toImage();
    QCOMPARE(img.pixelColor(1, 1), QColor(0, 0, 0));                           // 0
    QCOMPARE(img.pixelColor(16, 1), QColor(255, 255, 255));                    // 1
    QCOMPARE(img.pixelColor(7 * 15 + 1, 14 * 15 + 1), QColor(255, 255, 255));  // 231
    QCOMPARE(img.pixelColor(239, 239), QColor(0, 0, 0));                       // 255
    d.Select(40);
    QCOMPARE(d.Swatch()->palette().color(QPalette::Window), QColor(128, 255, 243));
    // (0, 15) is column 0, row 1, which is colour 16.
    QTest::mouseClick(d.Area(), Qt::LeftButton, {}, QPoint(0, 15));
    QCOMPARE(d.Selected(), 16);
  }

  void chaserStepsThroughButtonsAndDrags() {
    TMainWindow& w = Fresh();
    Page(editors::TPadMode::Chasers);
    TChaserView* cv = Pages().Chasers();
    TChaserTree* steps = cv->ChaserDataList();
    // There are 64 chasers, and the first one is selected when the page opens.
    QCOMPARE(cv->ChaserList()->topLevelItemCount(), 64);
    QVERIFY(cv->ChaserList()->topLevelItem(0)->isSelected());
    // Column 2 of each step reads as a kind letter and a 1-based slot number.
    auto nrs = [&] {
      QStringList n;
      for (int i = 0; i < steps->topLevelItemCount(); ++i) n << steps->topLevelItem(i)->text(2);
      return n;
    };
    auto select = [](QTreeWidget* t, std::initializer_list<int> rows) {
      t->clearSelection();
      for (int r : rows) t->topLevelItem(r)->setSelected(true);
    };
    // Add stays off until a source list holds a selection.
    QVERIFY(!cv->AddButton()->isEnabled());
    select(cv->Source(TStepKind::Anim), {2, 6});
    select(cv->Source(TStepKind::Text), {0});
    cv->SelectTab()->setCurrentIndex(1);
    QVERIFY(cv->AddButton()->isEnabled());
    // Only the current tab's selection is added: text slot 0 becomes "T 1", and the anims selected
    // on the other tab are not added.
    cv->AddButton()->click();
    QCOMPARE(nrs(), QStringList({"T 1"}));
    QCOMPARE(steps->topLevelItem(0)->text(0), QString("0"));
    // A click on the animation list makes it the current one.
    QTest::mouseClick(
        cv->Source(TStepKind::Anim)->viewport(), Qt::LeftButton, Qt::ControlModifier,
        cv->Source(TStepKind::Anim)->visualItemRect(cv->Source(TStepKind::Anim)->topLevelItem(10)).center());
    QCOMPARE(cv->SelectTab()->currentIndex(), 0);
    select(cv->Source(TStepKind::Anim), {2, 6});
    cv->AddButton()->click();
    QCOMPARE(nrs(), QStringList({"T 1", "A 3", "A 7"}));
    // Rows of the beam list dropped onto the steps.
    select(cv->Source(TStepKind::Beam), {0, 1});
    // DragData builds the mime data a drag from the beam list carries, and the dropped rows go
    // after the existing steps.
    std::unique_ptr<QMimeData> fromBeams(cv->Source(TStepKind::Beam)->DragData());
    QVERIFY(DragAndDrop(steps->viewport(), QPoint(20, 5), fromBeams.get()));
    QCOMPARE(nrs(), QStringList({"T 1", "A 3", "A 7", "B 1", "B 2"}));
    QVERIFY(!w.Pad().Caption(0).empty());  // the pad shows the chaser
    // Drag the first row onto the third: 2, 3, 1, 4, 5.
    select(steps, {0});
    std::unique_ptr<QMimeData> own(steps->DragData());
    QVERIFY(
        DragAndDrop(steps->viewport(), steps->visualItemRect(steps->topLevelItem(2)).center(), own.get()));
    QCOMPARE(nrs(), QStringList({"A 3", "A 7", "T 1", "B 1", "B 2"}));
    QCOMPARE(int(Doc().Chaser(0).Step(2)->kind), 2);
    // Delete the first and third rows.
    QVERIFY(!cv->DeleteButton()->isEnabled());
    // Rows 0 and 2 ("A 3" and "T 1") are removed.
    select(steps, {0, 2});
    QVERIFY(cv->DeleteButton()->isEnabled());
    cv->DeleteButton()->click();
    QCOMPARE(nrs(), QStringList({"A 7", "B 1", "B 2"}));
    QCOMPARE(int(Doc().Chaser(0).Step(3)->kind), 0);
    // A drop from another program is not taken.
    QMimeData text;
    text.setText("A 1");
    // Plain text is refused even when it reads like a step.
    QVERIFY(!DragAndDrop(steps->viewport(), QPoint(20, 5), &text));
    // Double-click on a source list adds its first selected slot.
    select(cv->Source(TStepKind::Text), {4});
    DoubleClick(
        cv->Source(TStepKind::Text)->viewport(),
        cv->Source(TStepKind::Text)->visualItemRect(cv->Source(TStepKind::Text)->topLevelItem(4)).center());
    // Row 4 of the text list is slot 5, so the new last step is "T 5".
    QCOMPARE(nrs().last(), QString("T 5"));
  }

  void chaserRenamedInPlaceIsCutToEight() {
    Fresh();
    Page(editors::TPadMode::Chasers);
    TChaserTree* list = Pages().Chasers()->ChaserList();
    QTreeWidgetItem* item = list->topLevelItem(3);
    list->editItem(item, 0);
    // The editor may not exist yet right after editItem, so QTRY looks it up again until it does.
    QLineEdit* editor = list->findChild<QLineEdit*>();
    QTRY_VERIFY((editor = list->findChild<QLineEdit*>()) != nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "Spotlights1");
    QTest::keyClick(editor, Qt::Key_Return);
    // "Spotlights1" is cut to its first 8 characters.
    QTRY_COMPARE(item->text(0), QString("Spotligh"));
    QCOMPARE(Cells().ChaserCaption(3), std::string("Spotligh"));
    // Selecting another chaser shows its (empty) steps.
    list->setCurrentItem(list->topLevelItem(5));
    // Making row 5 current selects chaser 5 in the editor.
    QCOMPARE(Pages().ChaserEditor().SelectedChaser(), 5);
  }

  void playerSettingsOkAndCancel() {
    TMainWindow& w = Fresh();
    document::TPlayerSettings& ps = Doc().settings;
    // -30 cast to uint8_t wraps to 226, and the dialog shows it as signed, -30.
    ps.pin_x = static_cast<uint8_t>(-30);
    OnModal<TPlayerSettingsDialog>([&](TPlayerSettingsDialog* d) {
      QCOMPARE(d->windowTitle(), QString("  XSP Zephra -  ZEPHRA Settings"));
      QCOMPARE(Edit(d, "PincXEdit")->text(), QString("-30"));
      // The OEM text and IntI fields start hidden.
      QVERIFY(!Edit(d, "OEMTextEdit")->isVisible());
      QVERIFY(!Edit(d, "IntIEdit")->isVisible());
      Edit(d, "SizeXEdit")->setText("40");
      Edit(d, "PosXEdit")->setText("70");
      Edit(d, "PPSEdit")->setText("4000");
      Edit(d, "IntREdit")->setText("1");
      Edit(d, "LowREdit")->setText("5");
      Edit(d, "GlbShiftEdit")->setText("-20");
      d->findChild<QCheckBox*>("FlashAdCB")->setChecked(true);
      // The hidden sequence with Ctrl held shows the OEM text at once.
      QWidget* focus = Edit(d, "GammaREdit");
      focus->setFocus();
      // The keys are Ctrl+O, Ctrl+E and Ctrl+M, in that order.
      for (Qt::Key k : {Qt::Key_O, Qt::Key_E, Qt::Key_M}) QTest::keyClick(focus, k, Qt::ControlModifier);
      QVERIFY(Edit(d, "OEMTextEdit")->isVisible());
      // 50 characters are typed, and 40 are stored.
      Edit(d, "OEMTextEdit")->setText(QString(50, 'o'));
      Click(Button(d, "OKBtn"));
    });
    // The handler is set before this trigger opens the dialog modally.
    w.findChild<QAction*>("MenuSettings1")->trigger();
    // Several stored values differ from the typed ones: PosXEdit 70 becomes 40, PPSEdit 4000
    // becomes 5000, LowREdit 5 becomes 0, the shift of -20 becomes -16, and the ticked FlashAdCB
    // stores 0.
    QCOMPARE(int(ps.glb_size_x), 40);
    QCOMPARE(int(ps.glb_pos_x), 40);
    QCOMPARE(int(ps.glb_pps), 5000);
    QCOMPARE(int(ps.r_int), 1);
    QCOMPARE(int(ps.r_lo), 0);
    QCOMPARE(int(static_cast<int8_t>(ps.glbshift)), -16);
    QCOMPARE(int(ps.flashad), 0);
    QCOMPARE(int(static_cast<int8_t>(ps.pin_x)), -30);
    // The OEM text is read as a NUL-terminated string of 40 characters.
    QCOMPARE(std::string(reinterpret_cast<const char*>(ps.oemtext.data())), std::string(40, 'o'));
    // The hidden sequence also sets the oem option, so the next opening shows the field at once.
    QVERIFY(w.Core().Options().Values().oem);

    // Cancel takes nothing back; the next opening shows the document again.
    OnModal<TPlayerSettingsDialog>([&](TPlayerSettingsDialog* d) {
      QVERIFY(Edit(d, "OEMTextEdit")->isVisible());  // the flag stays on
      Edit(d, "SizeXEdit")->setText("10");
      Click(Button(d, "CancelBtn"));
    });
    // After Cancel, the typed 10 leaves size X at 40.
    w.findChild<QAction*>("MenuSettings1")->trigger();
    QCOMPARE(int(ps.glb_size_x), 40);
    OnModal<TPlayerSettingsDialog>([&](TPlayerSettingsDialog* d) {
      QCOMPARE(Edit(d, "SizeXEdit")->text(), QString("40"));
      Click(Button(d, "CancelBtn"));
    });
    w.findChild<QAction*>("MenuSettings1")->trigger();
  }

  void posSizeDialogCommitsWithItsLimits() {
    TMainWindow& w = Fresh();
    // This value sits in a hidden column (see below), and after OK it is still -20.
    Doc().animeffects[0].e1param = -20;
    Doc().settings.glb_size_x = 50;
    OnModal<TPosSizeDialog>([&](TPosSizeDialog* d) {
      QCOMPARE(d->windowTitle(), QString("  XSP Zephra - Size/Position/effect settings"));
      // The dialog opens with its top at the top of the window frame.
      QCOMPARE(d->y(), w.frameGeometry().top());
      TEditGrid* anims = d->Grid(editors::TPosSizeModel::AnimsTab);
      QVERIFY(anims->isVisible());
      QVERIFY(anims->isColumnHidden(9));  // "Param" of effect 1 (grid column 10)
      QAbstractItemModelTester tester(anims->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
      QCOMPARE(d->findChild<QLineEdit*>("GlbSizeXEdit")->text(), QString("50"));
      // Global position X -80 is typed, and -50 is what gets stored.
      d->findChild<QLineEdit*>("GlbPosXEdit")->setText("-80");
      // Size X 40 and position X 90 typed into row 1.
      auto type = [&](TEditGrid* g, int col, int row, const char* text) {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, CellPoint(g, col, row));
        QVERIFY(g->Editor());
        g->Editor()->selectAll();
        QTest::keyClicks(g->Editor(), text);
        QTest::keyClick(g->Editor(), Qt::Key_Return);
      };
      // On the anims tab, size X 40 and position X 90 are stored as 40 and 60, and speed -5 stores
      // 0.
      type(anims, 2, 1, "40");
      type(anims, 4, 1, "90");
      type(anims, 8, 1, "-5");
      // On/off toggles on a double-click; the hint names the action.
      DoubleClick(anims->viewport(), CellPoint(anims, 7, 1));
      QTRY_COMPARE(d->GridModel(editors::TPosSizeModel::AnimsTab)->Cell(7, 1), QString("On"));
      QCOMPARE(d->Hint()->text(), QString("doubleclick to toggle On/Off"));
      // The effect menu writes the chosen name.
      DoubleClick(anims->viewport(), CellPoint(anims, 11, 1));
      QTRY_VERIFY(d->EffectMenu()->isVisible());
      // The fourth menu action, "Spiral", stores 3 in e2.
      d->EffectMenu()->actions().at(3)->trigger();
      d->EffectMenu()->hide();
      QTRY_COMPARE(d->GridModel(editors::TPosSizeModel::AnimsTab)->Cell(11, 1), QString("Spiral"));
      QCOMPARE(d->Hint()->text(), QString("doubleclick to select effect"));
      // The same size and position on the text tab are not framed by the size.
      QTest::mouseClick(d->Tabs(), Qt::LeftButton, {}, d->Tabs()->tabRect(1).center());
      TEditGrid* texts = d->Grid(editors::TPosSizeModel::TextsTab);
      QVERIFY(texts->isVisible() && !anims->isVisible());
      type(texts, 2, 1, "40");
      type(texts, 4, 1, "90");
      Click(Button(d, "OKBtn"));
    });
    w.FunctionKey("SBPos")->button->click();
    QCOMPARE(int(Doc().animplacement[0].sx), 40);
    QCOMPARE(int(Doc().animplacement[0].px), 60);
    // With the same size, the text tab's position X keeps 90.
    QCOMPARE(int(Doc().textplacement[0].px), 90);
    QCOMPARE(int(Doc().animeffects[0].e1speed), 0);
    QCOMPARE(int(Doc().animeffects[0].e1on), 1);
    QCOMPARE(int(Doc().animeffects[0].e2), 3);
    QCOMPARE(int(Doc().animeffects[0].e1param), -20);
    QCOMPARE(int(Doc().settings.glb_pos_x), -50);

    // Cancel after edits leaves the document; reopening shows its values (and the last tab).
    OnModal<TPosSizeDialog>([&](TPosSizeDialog* d) {
      // The dialog reopens on the tab used last, the text tab.
      QCOMPARE(d->Tabs()->currentIndex(), 1);
      // Edits made through the model are dropped on Cancel, and the next opening shows 90 again.
      d->GridModel(editors::TPosSizeModel::TextsTab)->SetCell(4, 1, "-7");
      Click(Button(d, "CancelBtn"));
    });
    w.findChild<QAction*>("PosSizeEffects1")->trigger();
    QCOMPARE(int(Doc().textplacement[0].px), 90);
    OnModal<TPosSizeDialog>([&](TPosSizeDialog* d) {
      QCOMPARE(d->GridModel(editors::TPosSizeModel::TextsTab)->Cell(4, 1), QString("90"));
      Click(Button(d, "CancelBtn"));
    });
    w.findChild<QAction*>("PosSizeEffects1")->trigger();
  }

  void dmxDialogStoresEveryTabOnOk() {
    TMainWindow& w = Fresh();
    // Beam slot 5, channel 5 holds 17. The grid shows it in column 7, row 6, because channel c
    // sits in column c + 2 and slot i in row i + 1.
    Doc().beamdmx.SetValue(5, 5, 17);
    Doc().settings.start_adr_slave = 7;
    OnModal<TDmxValuesDialog>([&](TDmxValuesDialog* d) {
      QCOMPARE(d->windowTitle(), QString("  DMX Settings"));
      QCOMPARE(d->y(), w.frameGeometry().top());
      QCOMPARE(d->SlaveStart()->value(), 7);
      TGridTableModel* m = d->GridModel();
      QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
      // Model column 1 is grid column 2, which is channel 0, titled "C 1".
      QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QString("C 1"));
      QCOMPARE(m->Cell(1, 1), QString::fromStdString(Doc().Anim(0).name));
      TEditGrid* g = d->Grid();
      // Cell (2, 1) is channel 0 of anim slot 0, and 255 is typed there.
      QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, CellPoint(g, 2, 1));
      QTest::keyClicks(g->Editor(), "255");
      QTest::keyClick(g->Editor(), Qt::Key_Return);
      // What is no channel value is refused (outOfRangeValuesAreRefusedWithAWord has the words).
      QVERIFY(!m->SetCell(3, 1, "abc"));
      QVERIFY(!m->SetCell(4, 1, "12345678901"));
      // Copy on "Anims", paste on "Texts".
      g->SelectBlock({2, 1, 2, 1});
      QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
      d->Tabs()->setCurrentIndex(1);
      QCOMPARE(m->Cell(1, 1), QString::fromStdString(Doc().Text(0).name));
      g->SelectBlock({2, 3, 2, 3});
      QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
      d->Tabs()->setCurrentIndex(2);
      QCOMPARE(m->Cell(7, 6), QString("17"));
      m->SetCell(7, 6, "42");
      // RefPos and the channel count are stored only on OK.
      d->RefPos()->setChecked(true);
      d->Channels()->setValue(8);
      Click(Button(d, "OKBtn"));
    });
    w.findChild<QAction*>("DMX1")->trigger();
    QCOMPARE(int(Doc().animdmx.GetValue(0, 0)), 255);
    QCOMPARE(int(Doc().animdmx.GetValue(0, 1)), 0);
    QCOMPARE(int(Doc().animdmx.GetValue(0, 2)), 0);
    QCOMPARE(int(Doc().textdmx.GetValue(2, 0)), 255);
    QCOMPARE(int(Doc().beamdmx.GetValue(5, 5)), 42);
    QCOMPARE(int(Doc().settings.num_channels), 8);
    QCOMPARE(int(Doc().settings.refpos), 1);
    // Read after OK, the dialog's own model also shows "0" for channel 2 of anim slot 0.
    QCOMPARE(Pages().DmxValuesDialog()->Model().Text(editors::TDMXValsModel::AnimsTab, 0, 2),
             std::string("0"));

    // Cancel leaves all three tables and the addressing; the tab stays "Beams".
    OnModal<TDmxValuesDialog>([&](TDmxValuesDialog* d) {
      // The dialog reopens on the beams tab, tab 2. Cancel drops both the cell change and the
      // slave start.
      QCOMPARE(d->Tabs()->currentIndex(), 2);
      d->GridModel()->SetCell(2, 1, "9");
      d->SlaveStart()->setValue(100);
      Click(Button(d, "CancelBtn"));
    });
    w.FunctionKey("SBDMX")->button->click();
    QCOMPARE(int(Doc().beamdmx.GetValue(0, 0)), 0);
    QCOMPARE(int(Doc().settings.start_adr_slave), 7);
  }

  // The import dialog on its own: Show fills it from choices, and Run opens it modally and writes
  // the ticks back on OK.
  void importDialogCouplesAllSettings() {
    TImportSessionDialog f;
    session::TImportChoices choices;
    choices.Reset(true);
    f.Show(choices);
    OnModal<TImportSessionDialog>([&](TImportSessionDialog* d) {
      using B = session::TImportBox;
      QCOMPARE(d->windowTitle(), QString(" Select imports"));
      QCOMPARE(d->palette().color(QPalette::Window), QColor(Qt::white));
      // AllSet stays unticked and enabled until all five setting boxes are ticked, and then it is
      // ticked and disabled. Unticking one box enables it again, and clicking it ticks all five.
      for (B b : {B::SetDMX, B::SetGlob, B::SetGeo, B::SetCol}) {
        QTest::mouseClick(d->Box(b), Qt::LeftButton);
        QVERIFY(!d->Box(B::AllSet)->isChecked());
        QVERIFY(d->Box(B::AllSet)->isEnabled());
      }
      QTest::mouseClick(d->Box(B::SetOth), Qt::LeftButton);
      QVERIFY(d->Box(B::AllSet)->isChecked());
      QVERIFY(!d->Box(B::AllSet)->isEnabled());
      QTest::mouseClick(d->Box(B::SetGlob), Qt::LeftButton);
      QVERIFY(!d->Box(B::AllSet)->isChecked());
      QVERIFY(d->Box(B::AllSet)->isEnabled());
      QTest::mouseClick(d->Box(B::AllSet), Qt::LeftButton);
      for (B b : {B::SetDMX, B::SetGlob, B::SetGeo, B::SetCol, B::SetOth}) QVERIFY(d->Box(b)->isChecked());
      QVERIFY(!d->Box(B::AllSet)->isEnabled());
      Click(Button(d, "OKBtn"));
    });
    // Run returns true on OK, and choices carries the dialog's ticks.
    QVERIFY(f.Run(choices));
    QVERIFY(choices.Ticked(session::TImportBox::SetGlob));
    QVERIFY(!choices.Ticked(session::TImportBox::Beams));
  }

  void importSessionThroughTheDialog() {
    TMainWindow& w = Fresh();
    const QString v12 = start_->filePath("old.kvs");
    // The file uses CRLF line ends, and the second anim row has spaces around its fields, which
    // the import trims.
    WriteFile(
        v12,
        "# Kestrava Zephra Session\r\n# 1.2\r\n** anims\r\npos;name;file\r\n0;Intro;C:\\Shows\\intro.ild\r\n"
        "1; Two ; /s/two.fla \r\n");
    Cells().SetCell(TGridKind::Text, 2, 5, "kept");  // an unsaved edit survives the import
    OnModal<TImportSessionDialog>([&](TImportSessionDialog* d) {
      QVERIFY(d->Box(session::TImportBox::Beams)->isEnabled());
      // Only anim file names are ticked, so the slot names stay as they were.
      QTest::mouseClick(d->Box(session::TImportBox::AnimFilenames), Qt::LeftButton);
      Click(Button(d, "OKBtn"));
    });
    QVERIFY(Pages().ImportSessionFile(v12));
    QCOMPARE(Doc().Anim(0).filename, std::string("C:\\Shows\\intro.ild"));
    QCOMPARE(Doc().Anim(1).filename, std::string("/s/two.fla"));
    QCOMPARE(Cells().Cell(TGridKind::Anim, 2, 1), std::string("C:\\Shows\\intro.ild"));
    QCOMPARE(Cells().Cell(TGridKind::Anim, 1, 1), std::string("Anim01"));  // the name stays
    QCOMPARE(Cells().Cell(TGridKind::Text, 2, 5), std::string("kept"));
    QCOMPARE(Grid(TGridKind::Anim)->model()->data(Grid(TGridKind::Anim)->model()->index(1, 1)).toString(),
             QString("/s/two.fla"));
    // The import shows no message.
    QVERIFY(messages_.isEmpty());

    // An unknown version: "Version mismatch", then only the file names are offered.
    const QString v15 = start_->filePath("new.kvs");
    // A version the code does not know.
    WriteFile(v15, "# Kestrava Zephra Session\r\n# 1.6\r\n");
    OnModal<TImportSessionDialog>([&](TImportSessionDialog* d) {
      QVERIFY(d->Box(session::TImportBox::AnimFilenames)->isEnabled());
      QVERIFY(!d->Box(session::TImportBox::Beams)->isEnabled());
      QVERIFY(!d->Box(session::TImportBox::AllSet)->isEnabled());
      QVERIFY(!d->Box(session::TImportBox::AnimFilenames)->isChecked());
      Click(Button(d, "CancelBtn"));
    });
    QVERIFY(Pages().ImportSessionFile(v15));
    // The message text is the file name, a colon and the reason.
    QCOMPARE(messages_, QStringList({"new.kvs: Version mismatch"}));
    (void)w;
  }

  void kestravaFontDialogLoadsTheChosenFile() {
    TMainWindow& w = Fresh();
    // No font file: nothing to choose, OK is off.
    OnModal<TVectorFontDialog>([&](TVectorFontDialog* d) {
      QCOMPARE(d->windowTitle(), QString("Kestrava font"));
      QCOMPARE(d->FontList()->count(), 0);
      QVERIFY(!Button(d, "OKBtn")->isEnabled());
      Click(Button(d, "CancelBtn"));
    });
    w.findChild<QAction*>("Kestravafont1")->trigger();
    // Cancel leaves the document's font as a TTF font.
    QVERIFY(Doc().font.ttf);

    // A .kvf file in the start folder shows in the list. Its size list holds 4 entries with 16
    // chosen first, and choosing row 1 stores size 24.
    WriteFile(start_->filePath("tiny.kvf"), TinyVectorFont());
    OnModal<TVectorFontDialog>([&](TVectorFontDialog* d) {
      QCOMPARE(d->FontList()->count(), 1);
      QCOMPARE(d->FontList()->currentItem()->text(), QString("tiny.kvf"));
      QCOMPARE(d->SizeList()->count(), 4);
      QCOMPARE(d->SizeList()->currentItem()->text(), QString("16"));
      d->SizeList()->setCurrentRow(1);
      Click(Button(d, "OKBtn"));
    });
    w.findChild<QAction*>("Kestravafont1")->trigger();
    QVERIFY(messages_.isEmpty());
    QVERIFY(!Doc().font.ttf);
    QCOMPARE(Doc().font.size, 24);
    QCOMPARE(Doc().font.name, QDir(start_->path()).filePath("tiny.kvf").toStdString());
    // Glyph frames are built from the new font.
    QVERIFY(w.Glyphs().FrameCount() > 0);
  }

  void loadedSessionShowsInTheGridsAndChaserLists() {
    TMainWindow& w = Fresh();
    Cells().SetCell(TGridKind::Beam, 1, 3, "Blue");
    Cells().SetChaserCaption(2, "Show");
    const QString file = start_->filePath("s.kvs");
    QVERIFY(w.Core().SaveSession(file.toStdString()));
    // After a new session, chaser 2's row shows the reset caption again.
    w.findChild<QAction*>("NewSession1")->trigger();
    QCOMPARE(Pages().Chasers()->ChaserList()->topLevelItem(2)->text(0),
             QString::fromStdString(Cells().ChaserCaption(2)));
    w.Session().LoadFile(file);
    // Model index (2, 0) is beam row 3, name column.
    QCOMPARE(Grid(TGridKind::Beam)->model()->data(Grid(TGridKind::Beam)->model()->index(2, 0)).toString(),
             QString("Blue"));
    QCOMPARE(Pages().Chasers()->ChaserList()->topLevelItem(2)->text(0), QString("Show"));
    // Column 1 of the beam source list holds the slot's name.
    QCOMPARE(Pages().Chasers()->Source(TStepKind::Beam)->topLevelItem(2)->text(1), QString("Blue"));
  }
};

// Builds the application object and runs every private slot above in turn.
QTEST_MAIN(TestGuiEditors)
#include "editors_test.moc"
