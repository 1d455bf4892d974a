// A new user's first show, built from the window alone: frame files dropped
// onto the pad, texts typed, a beam colour picked, a chaser of three steps,
// DMX values and player settings; then saved and loaded back, and written to a
// card image and read back.
//
// With XSP_WALKTHROUGH_PICTURES=DIR on a real display (QT_QPA_PLATFORM=xcb
// under Xvfb), the window covers the screen and the pictures of
// docs/walkthrough.md are saved to DIR as the steps go by; `make
// walkthrough-pictures` runs it so.
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <cstdlib>

#include "../support/gui_test_support.h"
#include "card/card_contents_dialog.h"
#include "dialogs/colour_picker_dialog.h"
#include "dialogs/dmx_values_dialog.h"
#include "dialogs/player_settings_dialog.h"
#include "editor_window_fixture.h"
#include "pad/pad_widgets.h"
#include "pages/chaser_view.h"
#include "pages/editor_pages.h"
#include "pages/file_browser.h"
#include "pages/slot_grids_view.h"
#include "window/main_window.h"

using document::TGridKind;
using editors::TStepKind;
using guitest::Click;
using guitest::DoubleClick;
using guitest::OnModal;

class TestShowFromScratch : public QObject, protected guitest::TEditorWindowFixture {
  Q_OBJECT

 private:
  // Where the walkthrough's pictures go; empty when none are taken.
  static QString PictureDir() { return qEnvironmentVariable("XSP_WALKTHROUGH_PICTURES"); }
  // The window as the user sees it when pictures are taken: filling the
  // screen, as a maximised window does (a bare Xvfb has no window manager to
  // maximise it).
  TMainWindow& FreshWindow() {
    TMainWindow& w = Fresh();
    if (!PictureDir().isEmpty()) w.setGeometry(w.screen()->availableGeometry());
    return w;
  }
  // The whole screen, dialogs included, as picture name of the walkthrough.
  static void Picture(const char* name) {
    const QString dir = PictureDir();
    if (dir.isEmpty()) return;
    QTest::qWait(400);  // lets the preview draw and the dialogs settle
    const QString file = QDir(dir).filePath(QString(name) + ".png");
    QVERIFY2(QGuiApplication::primaryScreen()->grabWindow(0).save(file), qPrintable(file));
  }
  // A click on pad button k, as the player's pad takes it: a preview.
  void ClickPadButton(int k) {
    const editors::TPadRect b = editors::TPadModel::ButtonRect(k);
    QWidget* pad = win_->PadOverlay();
    QTest::mouseClick(pad, Qt::LeftButton, {},
                      QPoint(b.left + b.width / 2, b.top + b.height / 2) - pad->pos());
  }
  void PressKey(const char* name) {
    QTest::mouseClick(win_->FunctionKey(name)->button, Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  static QStringList Steps(TChaserView* cv) {
    QStringList rows;
    for (int i = 0; i < cv->ChaserDataList()->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* it = cv->ChaserDataList()->topLevelItem(i);
      rows << it->text(0) + " " + it->text(2);
    }
    return rows;
  }

  // The whole show, as a user builds it.
  void BuildShow() {
    TMainWindow& w = *win_;
    guitest::WriteIldaPath(start_->path(), "square.ild",
                           {{-16000, -16000}, {16000, -16000}, {16000, 16000}, {-16000, 16000}});
    guitest::WriteIldaPath(start_->path(), "tri.ild", {{0, 16000}, {16000, -16000}, {-16000, -16000}});
    w.FileBrowser()->SetDirectory(start_->path());

    // Two files dragged from the list onto pad buttons 1 and 2; the drag
    // comes in over the pad's lower edge, between buttons.
    PressKey("SBAnim");
    TAnimFilesList* list = w.FileBrowser()->Files();
    QWidget* pad = w.PadOverlay();
    for (int k = 0; k < 2; ++k) {
      QListWidgetItem* item = list->findItems(k == 0 ? "square.ild" : "tri.ild", Qt::MatchExactly).value(0);
      QVERIFY(item);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
      std::unique_ptr<QMimeData> mime(list->model()->mimeData({list->indexFromItem(item)}));
      const editors::TPadRect b = editors::TPadModel::ButtonRect(k);
      const QPoint target = QPoint(b.left + b.width / 2, b.top + b.height / 2) - pad->pos();
      QVERIFY(guitest::DragAcross(pad, QPoint(pad->width() / 2, pad->height() - 1), target, mime.get()));
    }
    QCOMPARE(Cells().Cell(TGridKind::Anim, 1, 1), std::string("square"));
    QCOMPARE(Cells().Cell(TGridKind::Anim, 1, 2), std::string("tri"));
    QCOMPARE(w.SlotKey(1).caption->text(), QString("tri"));
    if (!PictureDir().isEmpty()) ClickPadButton(1);  // plays on the preview screen
    Picture("01-files-dropped-on-pad");

    // Two texts typed into the text grid.
    PressKey("SBText");
    TypeIntoCell(Grid(TGridKind::Text), 2, 1, "HELLO WORLD");
    TypeIntoCell(Grid(TGridKind::Text), 2, 2, "Zephra 2026");
    Picture("02-texts-typed");

    // Beam 1's first colour picked: blue, the seventh swatch of the top row.
    PressKey("SBBeam");
    TEditGrid* beams = Grid(TGridKind::Beam);
    OnModal<TColourPickerDialog>([](TColourPickerDialog* d) {
      QTest::mouseClick(d->Area(), Qt::LeftButton, {}, QPoint(6 * 15 + 7, 7));
      QCOMPARE(d->Selected(), 6);
      Picture("03-beam-colour-picker");
      Click(d->findChild<QPushButton*>("OKBtn"));
    });
    DoubleClick(beams->viewport(), beams->CellRect(3, 1).center());
    QTRY_COMPARE(Cells().Cell(TGridKind::Beam, 3, 1), std::string("6"));

    // A chaser of three steps: one of each kind, by double-clicks.
    PressKey("SBChase");
    TChaserView* cv = Pages().Chasers();
    for (TStepKind kind : {TStepKind::Anim, TStepKind::Text, TStepKind::Beam}) {
      QTreeWidget* source = cv->Source(kind);
      source->clearSelection();
      source->topLevelItem(0)->setSelected(true);
      DoubleClick(source->viewport(), source->visualItemRect(source->topLevelItem(0)).center());
    }
    QCOMPARE(Steps(cv), QStringList({"0 A 1", "0 T 1", "0 B 1"}));
    Picture("04-chaser-three-steps");

    // DMX values on the animation tab.
    OnModal<TDmxValuesDialog>([](TDmxValuesDialog* d) {
      TypeIntoCell(d->Grid(), 2, 1, "128");
      TypeIntoCell(d->Grid(), 3, 2, "255");
      Picture("05-dmx-values");
      Click(d->findChild<QPushButton*>("OKBtn"));
    });
    Trigger("DMX1");

    // Player settings.
    OnModal<TPlayerSettingsDialog>([](TPlayerSettingsDialog* d) {
      d->findChild<QLineEdit*>("SizeXEdit")->setText("80");
      d->findChild<QLineEdit*>("GlbBPMEdit")->setText("120");
      d->findChild<QComboBox*>("PModeCombo")->setCurrentIndex(1);
      Picture("06-player-settings");
      Click(d->findChild<QPushButton*>("OKBtn"));
    });
    Trigger("MenuSettings1");
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join("\n")));
  }

  // What the window shows and the show holds after the show came back: from
  // a session (file names, step times as set) or from a card (names padded
  // to eight, step time 0 stored as 1, files not on the card).
  void CheckShowCameBack(bool fromCard) {
    const QString name1 = fromCard ? "square  " : "square";
    QCOMPARE(QString::fromStdString(Cells().Cell(TGridKind::Anim, 1, 1)), name1);
    if (!fromCard)
      QCOMPARE(QString::fromStdString(Doc().Anim(1).filename), QDir(start_->path()).filePath("tri.ild"));
    QCOMPARE(Cells().Cell(TGridKind::Text, 2, 1), std::string("HELLO WORLD"));
    QCOMPARE(Cells().Cell(TGridKind::Text, 2, 2), std::string("Zephra 2026"));
    QCOMPARE(Cells().Cell(TGridKind::Beam, 3, 1), std::string("6"));
    const QString time = fromCard ? "1" : "0";
    QCOMPARE(Steps(Pages().Chasers()), QStringList({time + " A 1", time + " T 1", time + " B 1"}));
    QCOMPARE(int(Doc().animdmx.GetValue(0, 0)), 128);
    QCOMPARE(int(Doc().animdmx.GetValue(1, 1)), 255);
    QCOMPARE(int(Doc().settings.glb_size_x), 80);
    QCOMPARE(int(Doc().settings.glbbpm), 120);
    QCOMPARE(int(Doc().settings.pmode), 1);
  }

 private Q_SLOTS:
  void cleanup() { win_.reset(); }

  void showSavedNewSessionAndLoadedBack() {
    TMainWindow& w = FreshWindow();
    BuildShow();
    if (QTest::currentTestFailed()) return;
    const QString saved = QDir(start_->path()).filePath("first.kvs");
    AnswerFileDialog(QDir(start_->path()).filePath("first"));  // ".kvs" is added
    Trigger("SaveSession1");
    QVERIFY(QFile::exists(saved));

    Trigger("NewSession1");
    QCOMPARE(Cells().Cell(TGridKind::Text, 2, 1), std::string());
    QCOMPARE(Steps(Pages().Chasers()), QStringList());

    AnswerFileDialog(saved);
    Trigger("LoadSession1");
    CheckShowCameBack(false);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(w.SlotKey(0).caption->text(), QString("Chaser01"));  // the pad stays in chaser mode

    // Saved again, the file is the same to the byte.
    const QString again = QDir(start_->path()).filePath("again.kvs");
    AnswerFileDialog(again);
    Trigger("SaveSession1");
    QFile a(saved), b(again);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), a.readAll());
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join("\n")));
  }

  void showWrittenToACardImageAndReadBack() {
    QString mkfs = QStandardPaths::findExecutable("mkfs.fat");
    if (mkfs.isEmpty()) mkfs = QStandardPaths::findExecutable("mkfs.fat", {"/sbin", "/usr/sbin"});
    if (mkfs.isEmpty()) QSKIP("mkfs.fat (dosfstools) is not installed");
    TMainWindow& w = FreshWindow();
    BuildShow();
    if (QTest::currentTestFailed()) return;
    const QString image = QDir(start_->path()).filePath("card.img");
    QProcess format;
    format.start(mkfs, {"-F", "16", "-C", image, "32768"});
    QVERIFY(format.waitForFinished(30000));
    QCOMPARE(format.exitCode(), 0);

    // The card image is chosen with the button beside the drive box.
    AnswerFileDialog(image);
    QTest::mouseClick(w.findChild<QToolButton*>("CFImageButton"), Qt::LeftButton);
    QCOMPARE(w.CardDriveBox()->currentText(), image);
    Trigger("writetoCFcard1");
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join("\n")));

    // The contents dialog lists the slots of the card.
    QStringList anims, texts, chasers;
    guitest::WhenModal<TCardContentsDialog>([&](TCardContentsDialog* form) {
      auto lines = [&](const char* name) {
        QStringList l;
        auto* lb = form->findChild<QListWidget*>(name);
        for (int i = 0; i < 2; ++i) l << lb->item(i)->text();
        return l;
      };
      anims = lines("animLB");
      texts = lines("textLB");
      chasers = lines("chaseLB");
      Picture("07-card-contents");
      form->accept();
    });
    Trigger("showCFcardcontents1");
    QCOMPARE(anims, QStringList({"1: square  ", "2: tri     "}));
    QCOMPARE(texts, QStringList({"1: HELLO WORLD", "2: Zephra 2026"}));
    QCOMPARE(chasers, QStringList({"1: Chaser01", "2: -empty-"}));

    // Read into a new show; the show built here was never saved.
    OnModal<QMessageBox>(
        [](QMessageBox* box) { Click(static_cast<QPushButton*>(box->button(QMessageBox::Discard))); });
    Trigger("NewSession1");
    QCOMPARE(Cells().Cell(TGridKind::Beam, 3, 1), std::string("10"));
    Trigger("readfromCFcard1");
    CheckShowCameBack(true);
    Picture("08-read-back-from-card");
    if (!PictureDir().isEmpty()) {
      PressKey("SBText");
      ClickPadButton(0);  // runs text 1 on the preview screen
      Picture("09-text-preview");
    }
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join("\n")));
  }
};

QTEST_MAIN(TestShowFromScratch)
#include "show_from_scratch_test.moc"
