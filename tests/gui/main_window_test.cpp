// The main window driven through its real widgets, offscreen.
#include "window/main_window.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <thread>

#include "../support/gui_test_support.h"
#include "card/card_contents_dialog.h"
#include "card/card_controller.h"
#include "card/card_drive_box.h"
#include "card/phone_numbers_dialog.h"
#include "dialogs/about_dialog.h"
#include "dialogs/options_dialog.h"
#include "editors/slot_cells.h"
#include "frames/frame.h"
#include "pad/display.h"
#include "pad/pad_widgets.h"
#include "pages/file_browser.h"
#include "widgets/ansi_validator.h"
#include "window/held_messages.h"
#include "window/session_print.h"

namespace {

// Returns an empty string when the file cannot be opened, so a missing settings file fails the
// following contains() checks instead of stopping the test; the bytes are read as UTF-8.
QString ReadText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

using guitest::OnModal;

}  // namespace

// Each test builds its own window, mostly through Fresh(), and cleanup() destroys it after every
// test. The start and block-device folders are shared by all tests, while the settings folder is
// renewed for each window.
class TestMainWindow : public QObject {
  Q_OBJECT

 private:
  // Held by pointer so Fresh() and the laser-device test can swap in a new, empty settings folder
  // for each window.
  std::unique_ptr<QTemporaryDir> config_;
  QTemporaryDir start_;
  QTemporaryDir sys_;
  // Declared after the three folders, so the language destroys the window before any folder it was
  // built over when the test object goes.
  std::unique_ptr<TMainWindow> win_;
  // The number of messages the window reported since Fresh(); tests that expect a quiet start
  // compare it with 0.
  int messages_ = 0;

  // A window over an empty settings folder, an empty start folder and a
  // machine without block devices.
  TMainWindow& Fresh() {
    // The old window goes first, so it is gone before its settings folder is deleted along with
    // the old QTemporaryDir on the next line.
    win_.reset();
    config_ = std::make_unique<QTemporaryDir>();
    win_ = std::make_unique<TMainWindow>(config_->path().toStdString(), start_.path().toStdString(),
                                         std::vector<std::filesystem::path>{},
                                         guitest::NoCardDrives(sys_.path()));
    messages_ = 0;
    // Every message the window reports lands in this counter, so no test waits on a message box; a
    // test can put its own interceptor in place to read caption and text.
    win_->Messages().interceptor = [this](const QString&, const QString&) { ++messages_; };
    return *win_;
  }

  // Reads the file the options object really uses, so the checks follow wherever the core puts its
  // settings.
  QString IniText() const { return ReadText(QString::fromStdString(win_->Core().Options().File().string())); }

 private Q_SLOTS:
  // Runs after each test, so a window never outlives its test or stays open into the next one.
  void cleanup() { win_.reset(); }
  void cleanupTestCase() { win_.reset(); }

  void startUpWithNothingGivesTheDefaultShow() {
    TMainWindow& w = Fresh();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(messages_, 0);
    QCOMPARE(w.windowTitle(), QString("   XSP Zephra - Untitled"));
    // 860 by 616 is the front (Image2, 430 high from y 1) plus Panel3 (25 high at y 431) plus
    // Panel1 (160 high at y 456): 456 + 160 = 616.
    QCOMPARE(w.centralWidget()->size(), QSize(860, 616));
    // 32 keys, the lower block hidden.
    for (int i = 0; i < 64; ++i) {
      // With the default settings only the upper 32 of the 64 slot keys and their lights are
      // shown.
      QCOMPARE(w.SlotKey(i).button->isVisible(), i < 32);
      QCOMPARE(w.SlotKey(i).light->isVisible(), i < 32);
    }
    // Default 10 frames a second, range 0 to 50.
    QCOMPARE(w.FPSSpin()->value(), 10);
    QCOMPARE(w.FPSSpin()->minimum(), 0);
    QCOMPARE(w.FPSSpin()->maximum(), 50);
    // NoCardDrives leaves the machine without block devices, so the drive box has no entry and no
    // text.
    QCOMPARE(w.CardDriveBox()->count(), 0);
    QCOMPARE(w.CardDriveBox()->currentText(), QString());
    const auto& doc = w.Core().Document();
    // Text(63) is the last of the 64 text slots, which holds its own default.
    QCOMPARE(doc.Text(63).val, std::string("SMS to Laser"));
    QCOMPARE(editors::SlotCellText(doc, document::TGridKind::Anim, 1, 1), std::string("Anim01"));
    QCOMPARE(doc.font.name, std::string("Arial"));
    QCOMPARE(doc.font.size, 24);
    // The progress panel stays hidden until a card transfer shows it.
    QVERIFY(w.findChild<QWidget*>("ProgressPanel")->isHidden());
    QCOMPARE(w.findChild<QLabel*>("HintLabel")->text(), QString());
  }

  // The core starts up on a second thread; what it says waits for the window's.
  void startUpMessagesWaitForTheWindowThread() {
    // THeldMessages sits in front of a recording sink; calls made before Release() are kept, not
    // passed on.
    host::TRecordingMessages shown;
    THeldMessages held(shown);
    // join() makes sure both calls are finished before the check, so a count of 0 shows the
    // messages were held and not merely late.
    std::thread([&] {
      held.ShowMessage("Error", "first");
      held.ShowMessage("Error", "second");
    }).join();
    QCOMPARE(shown.count, 0);
    // Release passes the held messages on in order: the count becomes 2 and the last text is
    // "second".
    held.Release();
    QCOMPARE(shown.count, 2);
    QCOMPARE(QString::fromStdString(shown.lastText), QString("second"));
    held.ShowMessage("Load error", "later");  // straight through once released
    QCOMPARE(shown.count, 3);
    QCOMPARE(QString::fromStdString(shown.lastCaption), QString("Load error"));
  }

  void windowIsLaidOutAsThePlayer() {
    TMainWindow& w = Fresh();
    // The window can be maximised.
    QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    struct Place {
      const char* name;
      QRect rect;
    };
    // Rects are x, y, width, height in the parent's coordinates, as QWidget::geometry gives them.
    const Place places[] = {
        {"SBAnim", {6, 114, 40, 40}},          {"SBChase", {126, 114, 40, 40}},
        {"SBDMX", {143, 174, 40, 40}},         {"SBEsc", {579, 27, 40, 40}},
        {"SBminus", {619, 107, 40, 40}},       {"SBSize", {660, 172, 40, 40}},
        {"SBLoop", {775, 238, 80, 46}},        {"SBBeat", {775, 384, 80, 46}},
        {"SpeedButton2", {10, 10, 70, 40}},    {"Sel01", {7, 239, 46, 46}},
        {"Sel05", {199, 239, 46, 46}},         {"Sel20", {145, 285, 46, 46}},
        {"Sel33", {7, 339, 46, 46}},           {"Sel64", {721, 385, 46, 46}},
        {"DisplayPanel", {329, 10, 220, 216}}, {"ProgressPanel", {251, 239, 321, 161}},
        {"Panel3", {0, 431, 860, 25}},         {"Panel1", {0, 456, 860, 160}},
        {"Image2", {0, 1, 860, 430}},          {"Image1", {68, 10, 250, 114}},
    };
    // QVERIFY2 names a widget that cannot be found before its geometry is read, so a renamed
    // widget fails with its name and not with a null pointer.
    for (const Place& p : places) {
      auto* widget = w.findChild<QWidget*>(p.name);
      QVERIFY2(widget, p.name);
      QCOMPARE(widget->geometry(), p.rect);
    }
    // The display is 216 by 212 inside the 220 by 216 DisplayPanel, 2 pixels in on each side.
    QCOMPARE(w.Display()->size(), QSize(216, 212));
    // The paint box covers the whole pad, even while the lower block is hidden.
    QCOMPARE(w.PadOverlay()->geometry(), QRect(QPoint(7, 239), QPoint(766, 430)));
    // Lights and captions of a function key and a slot key.
    const TMainWindow::TKey* anim = w.FunctionKey("SBAnim");
    // FunctionKey returns null for an unknown name; checked before the light and caption are used.
    QVERIFY(anim);
    // The light sits 4 pixels in from SBAnim's corner at (6, 114).
    QCOMPARE(anim->light->pos(), QPoint(10, 118));
    QCOMPARE(anim->light->size(), QSize(10, 10));
    QCOMPARE(anim->caption->pos(), QPoint(8, 141));
    QCOMPARE(anim->caption->text(), QString("Anim"));
    // A key's caption need not follow its name: SBReserve reads "ScanSet" and SBE has none.
    QCOMPARE(w.FunctionKey("SBReserve")->caption->text(), QString("ScanSet"));
    QCOMPARE(w.FunctionKey("SBE")->caption->text(), QString());
    QCOMPARE(w.SlotKey(0).light->pos(), QPoint(11, 243));
    QCOMPARE(w.SlotKey(0).caption->text(), QString());
    // Slot buttons let mouse events through to the pad overlay above them; the overlay runs from
    // Sel01's corner (7, 239) to Sel64's last pixel (721 + 46 - 1, 385 + 46 - 1) = (766, 430),
    // which the check above compares.
    QVERIFY(w.SlotKey(0).button->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The notebook and its four pages.
    for (const char* page : {"anims", "TEXTE", "Beams", "chaser"}) QVERIFY2(w.NotebookPage(page), page);
    // Menus by name.
    for (const char* item :
         {"LoadSession1", "SaveSession1", "NewSession1", "ImportSession1", "Print1", "Exit1",
          "writetoCFcard1", "readfromCFcard1", "showCFcardcontents1", "createrawfiles1", "Defaultsettings1",
          "Truetypefont1", "Kestravafont1", "About1"})
      QVERIFY2(w.findChild<QAction*>(item), item);
  }

  // The drive box names a found card by its label and device, its list shows
  // every entry whole, and it stays clear of the cursor keys.
  void cardDriveBoxShowsTheCardsLabelAndWholeEntries() {
    // Shown, so font metrics, widths and the popup are real.
    TMainWindow& w = Fresh();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The drive list is built by hand rather than found on the machine: one reader with no mount
    // point and one mounted multi-card reader.
    fsio::TCardDriveList list;
    fsio::TDriveInfo reader;
    reader.device = "/dev/sdb1";
    reader.label = "ZEPHRA";
    // 64 << 20 = 67,108,864 bytes, 64 MiB.
    reader.bytes = 64ull << 20;
    reader.model = "Generic CF Reader";
    fsio::TDriveInfo mounted = reader;
    mounted.device = "/dev/sdc1";
    mounted.label = "SHOW_DEC_26";  // eleven characters, the most a FAT label holds
    mounted.model = "Generic Multi-Card Reader USB3";
    mounted.mountPoints = {"/media/someone/SHOW_DEC_26"};
    list.drives = {reader.device, mounted.device};
    list.info = {reader, mounted};
    // Selected index 0 makes the unmounted reader the current entry.
    list.selected = 0;
    w.Cards().ShowDrives(list);

    // qobject_cast yields null if the drive box is not a TCardDriveBox, which the next check
    // catches.
    auto* box = qobject_cast<TCardDriveBox*>(w.CardDriveBox());
    QVERIFY(box);
    QCOMPARE(box->currentText(), QString("/dev/sdb1"));  // what a write uses and the exit stores
    const QString caption = QString::fromStdString(reader.Caption());
    // The line shows "label (device)" while currentText() stays the bare device path.
    QCOMPARE(box->ShownText(), QString("ZEPHRA (/dev/sdb1)"));
    QCOMPARE(box->lineEdit()->toolTip(), caption);
    // The closed box has room for the longest label with a device path.
    const QFontMetrics metrics(box->lineEdit()->font());
    const int room = box->lineEdit()->contentsRect().width() - 4;  // the line's text margins
    // Both entries must fit; the loop ends on index 1, which is why the next checks see the
    // mounted card.
    for (int i = 0; i < 2; ++i) {
      box->setCurrentIndex(i);
      QVERIFY2(metrics.horizontalAdvance(box->ShownText()) <= room,
               qPrintable(box->ShownText() + " in " + QString::number(room)));
    }
    QCOMPARE(box->ShownText(), QString("SHOW_DEC_26 (/dev/sdc1)"));
    QCOMPARE(box->lineEdit()->toolTip(), QString::fromStdString(mounted.Caption()));

    // The list: each entry whole, as wide as the longest.
    box->showPopup();
    // The popup opens through the event loop, hence QTRY_VERIFY to wait until the view is visible.
    QAbstractItemView* view = box->view();
    QTRY_VERIFY(view->isVisible());
    const QString longest = QString::fromStdString(mounted.Caption());
    // Each entry carries its full caption under kCaptionRole, and row 1 holds the longest one.
    QCOMPARE(view->model()->index(1, 0).data(TCardDriveBox::kCaptionRole).toString(), longest);
    const int needed = QFontMetrics(view->font()).horizontalAdvance(longest);
    QVERIFY2(view->viewport()->width() >= needed,
             qPrintable(QString("%1 < %2").arg(view->viewport()->width()).arg(needed)));
    // The popup is closed before text is typed into the line.
    box->hidePopup();

    // A typed image path is shown and explained as it stands.
    box->setEditText("/tmp/card.img");
    // A path that matches no drive is shown, and given as a tooltip, unchanged.
    QCOMPARE(box->ShownText(), QString("/tmp/card.img"));
    QCOMPARE(box->lineEdit()->toolTip(), QString("/tmp/card.img"));

    // Clear of the cursor keys' frame and the screen, inside the front.
    const QRect closed = box->geometry();
    // 860 by 431 is the front above Panel3, which starts at y 431.
    QVERIFY(QRect(0, 0, 860, 431).contains(closed));
    for (const char* other :
         {"DisplayPanel", "SBEsc", "SBDel", "CFCardNameLabel", "CFImageButton", "FPSSpin"}) {
      const QRect r = w.findChild<QWidget*>(other)->geometry().adjusted(-2, -2, 2, 2);  // with the key frame
      // CFCardNameLabel is compared at its own geometry: the inner adjust undoes the 2-pixel
      // key-frame margin that the other widgets get.
      QVERIFY2(!closed.intersects(std::string(other) == "CFCardNameLabel" ? r.adjusted(2, 2, -2, -2) : r),
               other);
    }
  }

  void exitWritesDriveFpsAndOem() {
    TMainWindow& w = Fresh();
    w.FPSSpin()->setValue(25);
    w.CardDriveBox()->setEditText("/tmp/card.img");
    // close() writes the settings before it returns, so the file can be read right away.
    w.close();
    const QString ini = IniText();
    QVERIFY2(ini.contains("DriveName=/tmp/card.img"), qPrintable(ini));
    QVERIFY(ini.contains("fps=25"));
    QVERIFY(ini.contains("oem=0"));

    // An empty card drive box is written as an empty name.
    TMainWindow& again = Fresh();
    again.close();
    // The key is followed by an empty value; the pattern accepts both CRLF and LF line ends.
    QVERIFY(QRegularExpression("DriveName=\\r?\\n").match(IniText()).hasMatch());
  }

  void optionsDialogWritesTheKeys() {
    TMainWindow& w = Fresh();
    // The handler is set up first because triggering "Defaultsettings1" opens the dialog as a
    // modal; the handler then sets the controls and presses OK (BitBtn1).
    OnModal<TOptionsDialog>([](TOptionsDialog* d) {
      // Opening shows the stored mode (default "anim").
      QVERIFY(d->findChild<QRadioButton*>("StartRadioBox_0")->isChecked());
      QVERIFY(d->findChild<QCheckBox*>("SlowCFCheckBox")->isHidden());
      // Radio 3, start64, HD and NewFormat show up in the file as mode=chaser, shift=1, AllowHD=1
      // and New_1_3=1; the boxes not touched keep writing 0.
      d->findChild<QRadioButton*>("StartRadioBox_3")->setChecked(true);
      d->findChild<QCheckBox*>("start64checkbox")->setChecked(true);
      d->findChild<QCheckBox*>("HDCheckBox")->setChecked(true);
      d->findChild<QCheckBox*>("NewFormatCB")->setChecked(true);
      QTest::mouseClick(d->findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
    });
    w.findChild<QAction*>("Defaultsettings1")->trigger();
    const QString ini = IniText();
    for (const char* key :
         {"mode=chaser", "shift=1", "AllowHD=1", "AllowBigHD=0", "SlowCF=0", "New_1_3=1", "keepcolor=0"})
      QVERIFY2(ini.contains(key), key);
    // The values in memory change together with the file.
    QVERIFY(w.Core().Options().Values().allowHD);
    // shift counts from the next start only.
    QVERIFY(!w.SlotKey(40).button->isVisibleTo(&w));

    // Cancel writes nothing.
    OnModal<TOptionsDialog>([](TOptionsDialog* d) {
      // BitBtn2 is Cancel: the change to radio 1 must not reach the file, which still says
      // mode=chaser.
      d->findChild<QRadioButton*>("StartRadioBox_1")->setChecked(true);
      QTest::mouseClick(d->findChild<QPushButton*>("BitBtn2"), Qt::LeftButton);
    });
    w.findChild<QAction*>("Defaultsettings1")->trigger();
    QVERIFY(IniText().contains("mode=chaser"));
  }

  // Two plug-ins give two devices, and the combo adds "none" as a third entry.
  void laserDeviceChoiceReachesTheDevicesAndThePreviewLight() {
    // Two recording plug-ins in the start folder: "Recorder" and "ABCDEFGHIJKLMNOPQRSTU".
    QTemporaryDir plugins;
    const std::filesystem::path dir = plugins.path().toStdString();
    std::filesystem::copy_file(KVD_RECORDER, dir / "a.kvd");
    std::filesystem::copy_file(KVD_LONG_SIGNATURE, dir / "b.kvd");
    config_ = std::make_unique<QTemporaryDir>();
    win_ = std::make_unique<TMainWindow>(config_->path().toStdString(), dir,
                                         std::vector<std::filesystem::path>{},
                                         guitest::NoCardDrives(sys_.path()));
    TMainWindow& w = *win_;
    // With no device stored in the settings, the first device found is current.
    QVERIFY(w.LaserDevices().Current() != nullptr);
    QVERIFY(w.Pad().Light(editors::TFunctionButton::Preview).active);  // the device is there

    // The second device's name is kept to look for "Device=" plus that name in the file.
    const std::string second = w.LaserDevices().Name(1);
    OnModal<TOptionsDialog>([&](TOptionsDialog* d) {
      auto* combo = d->findChild<QComboBox*>("LaserDeviceCombo");
      QCOMPARE(combo->count(), 3);
      QCOMPARE(combo->currentIndex(), 0);  // never chosen: the first device
      QCOMPARE(combo->itemText(2), QString("none"));
      combo->setCurrentIndex(1);
      QTest::mouseClick(d->findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
    });
    w.findChild<QAction*>("Defaultsettings1")->trigger();
    // After OK the choice is the current device at once, with no restart.
    QVERIFY(w.LaserDevices().Current() == w.LaserDevices().Device(1));
    QVERIFY2(IniText().contains(QString::fromStdString("Device=" + second)), qPrintable(IniText()));

    OnModal<TOptionsDialog>([&](TOptionsDialog* d) {
      auto* combo = d->findChild<QComboBox*>("LaserDeviceCombo");
      QCOMPARE(combo->currentIndex(), 1);
      // Index 2 is "none": no device, so the preview light goes inactive.
      combo->setCurrentIndex(2);
      QTest::mouseClick(d->findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
    });
    w.findChild<QAction*>("Defaultsettings1")->trigger();
    QVERIFY(w.LaserDevices().Current() == nullptr);
    QVERIFY(!w.Pad().Light(editors::TFunctionButton::Preview).active);
    QVERIFY(IniText().contains("Device=none"));

    // The choice holds at the next start.
    win_.reset();
    // A new window over the same settings folder reads Device=none back.
    win_ = std::make_unique<TMainWindow>(config_->path().toStdString(), dir,
                                         std::vector<std::filesystem::path>{},
                                         guitest::NoCardDrives(sys_.path()));
    QVERIFY(win_->LaserDevices().Current() == nullptr);
  }

  void aboutBoxOpensBelowTheWindowTop() {
    TMainWindow& w = Fresh();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Two window positions show that the about box follows the window and does not sit at a fixed
    // place.
    for (QPoint at : {QPoint(40, 30), QPoint(200, 120)}) {
      w.move(at);
      QPoint seen;
      QString version;
      QString plugins;
      OnModal<TAboutDialog>([&](TAboutDialog* box) {
        seen = box->pos();
        version = box->findChild<QLabel*>("Version")->text();
        plugins = box->findChild<QLabel*>("PluginFolders")->text();
        QVERIFY(!box->findChild<QLabel*>("BetaLabel")->isVisible());
        box->accept();
      });
      w.findChild<QAction*>("About1")->trigger();
      // frameGeometry includes the title bar, so the box's top is 100 pixels below the window's
      // outer edge.
      QCOMPARE(seen.y(), w.frameGeometry().top() + 100);
      QCOMPARE(version, QString("1.60b Build Dec 23 05"));
      // The start folder is the only plug-in folder of this window, and it holds none.
      QVERIFY2(plugins.contains("\n  " + start_.path() + "\n      (none)"), qPrintable(plugins));
    }
  }

  void phoneShortcutAnywhereInTheWindow() {
    TMainWindow& w = Fresh();
    int asked = 0;
    guitest::WhenModal<TPhoneNumbersDialog>([&](TPhoneNumbersDialog* d) {
      ++asked;
      d->accept();
    });
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Focus sits in the file list, a child widget, so the shortcut has to work from anywhere in
    // the window.
    w.FileBrowser()->Files()->setFocus();
    // Ctrl+Shift+F9 opens the phone numbers dialog; Ctrl+F9 alone does not, so the count stays at
    // 1.
    QTest::keyClick(w.FileBrowser()->Files(), Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(asked, 1);
    QTest::keyClick(&w, Qt::Key_F9, Qt::ControlModifier);
    QCOMPARE(asked, 1);
  }

  void cardWriteWithoutDriveSaysSoAndHidesTheProgress() {
    TMainWindow& w = Fresh();
    QStringList seen;
    // This interceptor replaces the counter from Fresh() and records each message as
    // "caption|text".
    w.Messages().interceptor = [&](const QString& caption, const QString& text) {
      seen << caption + "|" + text;
    };
    QCOMPARE(w.CardDriveBox()->currentText(), QString());
    w.findChild<QAction*>("writetoCFcard1")->trigger();
    // The failed write reports exactly one message.
    QCOMPARE(seen.size(), 1);
    // The cause follows on its own line.
    QVERIFY2(seen[0].startsWith("Problem:|Error while writing to CF card\nCannot open the card drive"),
             qPrintable(seen[0]));
    // After the failure the progress panel is hidden again, the bar is back at 0 and the menus are
    // usable.
    QVERIFY(w.findChild<QWidget*>("ProgressPanel")->isHidden());
    QCOMPARE(w.findChild<QProgressBar*>("Progress")->value(), 0);
    QVERIFY(w.menuBar()->isEnabled());

    // A card image file that is not a FAT volume cannot be read: no empty
    // lists but the cause, the show unchanged.
    QTemporaryDir dir;
    const QString image = dir.filePath("card.img");
    // 4096 zero bytes: a file with no FAT volume in it.
    std::ofstream(image.toStdString(), std::ios::binary) << std::string(4096, '\0');
    w.CardDriveBox()->setEditText(image);
    // -1 stays only if the contents dialog never opens; an opened dialog would write its list
    // count here.
    int listed = -1;
    guitest::WhenModal<TCardContentsDialog>([&](TCardContentsDialog* d) {
      listed = d->findChild<QListWidget*>("animLB")->count();
      d->accept();
    });
    w.findChild<QAction*>("showCFcardcontents1")->trigger();
    QCOMPARE(listed, -1);
    QCOMPARE(seen.size(), 2);
    QVERIFY2(seen[1].startsWith("Problem:|Error while reading the CF card\n"), qPrintable(seen[1]));
    // The failed read leaves the document as it was.
    QCOMPARE(w.Core().Document().Text(63).val, std::string("SMS to Laser"));
  }

  void printoutIsOnePageWithSixtyFourRows() {
    TMainWindow& w = Fresh();
    // A Windows path and a Unix path: the printout keeps only the file name of each.
    w.Core().Document().Anim(0).filename = "C:\\Shows\\intro.ild";
    w.Core().Document().Anim(1).filename = "/home/show/laser.fla";
    // Typed into the grid, not yet saved.
    QVERIFY(editors::SetSlotCell(w.Core().Document(), document::TGridKind::Text, 2, 3, "Hello \x80"));
    // One row for each of the 64 slots.
    const auto rows = session_print::Rows(w.Core().Document());
    QCOMPARE(rows.size(), size_t(64));
    QCOMPARE(rows[0].file, QString("intro.ild"));
    QCOMPARE(rows[1].file, QString("laser.fla"));
    QCOMPARE(rows[2].text, QString::fromUtf8("Hello \u20ac"));
    QCOMPARE(rows[63].text, QString("SMS to Laser"));
    QCOMPARE(w.Core().Document().Text(2).val, std::string("Hello \x80"));

    const auto items =
        session_print::Layout(4960, 7016, 100, 75, rows, QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
    // One title, three column heads and three items for each of the 64 rows: 1 + 3 + 192 = 196.
    QCOMPARE(items.size(), size_t(1 + 3 + 64 * 3));
    QCOMPARE(items[0].x, 248);  // 0.05 x 4960
    QCOMPARE(items[0].y, 210);  // 0.03 x 7016 = 210.48
    QVERIFY(items[0].text.startsWith("Zephra Session "));
    QCOMPARE(items[1].text, QString("Pos"));
    QCOMPARE(items[1].y, 210 + 110 * 3 / 2);
    QCOMPARE(items[2].x, 496);
    QCOMPARE(items[3].x, 1488);
    const int step = session_print::Round(1.1 * 75);  // 82.5 rounds to even: 82
    QCOMPARE(step, 82);
    // Integer steps: 82 * 5 / 4 = 102, so with heads at 210 + 165 = 375 the first row lies at 477
    // and the last at 477 + 63 * 82 = 5643.
    QCOMPARE(items[4].y, items[1].y + step * 5 / 4);
    QCOMPARE(items.back().y, items[4].y + 63 * step);
    // The first item of the last row is its position, "64".
    QCOMPARE(items[4 + 63 * 3].text, QString("64"));

    QTemporaryDir out;
    const QString pdf = out.filePath("show.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QVERIFY(w.PrintSession(printer));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The page object may be followed by a newline or a space; the sum counts exactly one page.
    QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), 1);
    const QString title = "Kestrava Zephra Session";
    // The title may be stored as UTF-16BE after the FE FF mark; this builds that byte form for the
    // ASCII title.
    QByteArray utf16("\xFE\xFF", 2);
    for (QChar c : title) utf16 += QByteArray(1, '\0') + QByteArray(1, static_cast<char>(c.unicode()));
    QVERIFY(bytes.contains(title.toLatin1()) || bytes.contains(utf16));
  }

  void previewScreenDrawsFrames() {
    TMainWindow& w = Fresh();
    TDisplay* d = w.Display();
    frame::TFrameObj f;
    f.AddPoint(0, 2048, 0, 1, 0, 255, 0, 0);
    f.AddPoint(4095, 2048, 0, 1, 0, 255, 0, 0);  // a red line across the middle
    f.AddPoint(2048, 0, 0, 0, 0, 0, 0, 255);     // dark move: nothing drawn
    f.DrawOn(*d, d->width(), d->height());
    // The display is 212 high, so 2048 * 212 / 4096 = 106 is the middle row; x 108 is the middle
    // of its 216 columns.
    const int y = 2048 * 212 / 4096;
    QCOMPARE(d->Picture().pixelColor(108, y), QColor(255, 0, 0));
    QCOMPARE(d->Picture().pixelColor(108, 20), QColor(Qt::black));
    QCOMPARE(d->PenColor(), frame::TCanvasColor(0));
    // The next frame wipes the screen.
    frame::TFrameObj empty;
    // Drawing a frame clears the screen first, so an empty frame leaves it black.
    empty.DrawOn(*d, d->width(), d->height());
    QCOMPARE(d->Picture().pixelColor(108, y), QColor(Qt::black));
  }

  // "accepted" is for a plain field and "acceptedAsName" for a slot name, which also refuses ';'
  // and line breaks; Greek and emoji lie outside Windows-1252.
  void textEditsRefuseWhatWindows1252CannotHold_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("acceptedAsName");
    QTest::newRow("plain") << "Laser 01" << true << true;
    QTest::newRow("latin-1") << QString::fromUtf8("Gr\u00fc\u00dfe") << true << true;
    QTest::newRow("euro and quotes") << QString::fromUtf8("\u20ac \u201ehi\u201c") << true << true;
    QTest::newRow("greek") << QString::fromUtf8("\u03a9") << false << false;
    QTest::newRow("emoji") << QString::fromUtf8("\U0001F600") << false << false;
    QTest::newRow("semicolon") << "a;b" << true << false;
    QTest::newRow("line feed") << "a\nb" << true << false;
    QTest::newRow("carriage return") << "a\rb" << true << false;
  }

  void textEditsRefuseWhatWindows1252CannotHold() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(bool, acceptedAsName);
    // Limit of 8 characters: "Laser 01" is exactly 8 and passes.
    TAnsiValidator v(nullptr, 8);
    int pos = 0;
    QCOMPARE(v.validate(text, pos) == QValidator::Acceptable, accepted);
    TAnsiValidator name(nullptr, 8, TAnsiValidator::TField::SlotName);
    QCOMPARE(name.validate(text, pos) == QValidator::Acceptable, acceptedAsName);
    QString tooLong = "123456789";
    // Nine characters are Invalid, not Intermediate, so typing past the limit is refused.
    QCOMPARE(v.validate(tooLong, pos), QValidator::Invalid);
  }

  // A frame file previewed from the file list whose frames the card's point
  // limit cuts says so in the hint line, a record-family file as an ILDA one.
  void previewedFileSaysWhichFramesWereCut() {
    TMainWindow& w = Fresh();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTemporaryDir dir;
    std::string flc;
    // Each record is 11 bytes: two 16-bit words, low byte first, then five zero bytes, the status
    // byte at offset 9 and one more zero.
    auto record = [&flc](int w0, int w1, char status) {
      const char r[11] = {static_cast<char>(w0),
                          static_cast<char>(w0 >> 8),
                          static_cast<char>(w1),
                          static_cast<char>(w1 >> 8),
                          0,
                          0,
                          0,
                          0,
                          0,
                          status,
                          0};
      flc.append(r, 11);
    };
    // The first record holds the frame count; each frame starts with a record holding its point
    // count.
    record(2, 0, 0);  // two frames: 5 and 2400 lit points
    for (int points : {5, 2400}) {
      record(points, 0, 0);
      // x runs up to 1000 + 20 * 2399 = 48980, within 16 bits; status 1 marks a lit point.
      for (int i = 0; i < points; ++i) record(1000 + 20 * i, 30000, 1);
    }
    std::ofstream(dir.filePath("big.flc").toStdString(), std::ios::binary) << flc;
    auto* browser = w.findChild<TFileBrowser*>();
    QVERIFY(browser);
    browser->SetDirectory(dir.path());
    const QList<QListWidgetItem*> items = browser->Files()->findItems("big.flc", Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    const QRect r = browser->Files()->visualItemRect(items.front());
    // The click selects the entry, and the double click asks for the preview.
    QTest::mouseClick(browser->Files()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(browser->Files()->viewport(), Qt::LeftButton, {}, r.center());
    const QString hint = w.findChild<QLabel*>("HintLabel")->text();
    QVERIFY2(
        hint.startsWith("Frame 2 is cut to its first 2150 points, the most a frame holds (2400 points in "
                        "the file"),
        qPrintable(hint));
    // The cut is told in the hint line only, never as a message.
    QCOMPARE(messages_, 0);
  }

  void fileListShowsFrameFilesInGroups() {
    QTemporaryDir dir;
    // notes.txt must not be listed; D.FLX in capitals still counts as a frame file.
    for (const char* name : {"b.ild", "a.fla", "c.ara", "notes.txt", "D.FLX", "e.flc"}) {
      std::ofstream(dir.filePath(name).toStdString()) << "x";
    }
    QDir(dir.path()).mkdir("sub");
    TFileBrowser browser;
    // The trailing slash is dropped: Directory() gives the cleaned path.
    browser.SetDirectory(dir.path() + "/");
    QCOMPARE(browser.Directory(), QDir::cleanPath(dir.path()));
    QStringList shown;
    for (int i = 0; i < browser.Files()->count(); ++i) shown << browser.Files()->item(i)->text();
    // Sorted by extension, not by name: c.ara comes before a.fla, and D.FLX falls between flc and
    // ild regardless of case.
    QCOMPARE(shown, (QStringList{"c.ara", "a.fla", "e.flc", "D.FLX", "b.ild"}));
    QVERIFY(!browser.Directories()->findItems("sub", Qt::MatchExactly).isEmpty());
    QSignalSpy preview(&browser, &TFileBrowser::PreviewRequested);
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    // Item 4 is b.ild, the last one in the sorted list.
    const QRect r = browser.Files()->visualItemRect(browser.Files()->item(4));
    QTest::mouseClick(browser.Files()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(browser.Files()->viewport(), Qt::LeftButton, {}, r.center());
    // One double click sends exactly one PreviewRequested, with the full path of the file.
    QCOMPARE(preview.count(), 1);
    QCOMPARE(preview.at(0).at(0).toString(), QDir(dir.path()).filePath("b.ild"));
  }
};

// QTEST_MAIN creates the application and runs every private slot as a test, with cleanup() after
// each one.
QTEST_MAIN(TestMainWindow)
#include "main_window_test.moc"
