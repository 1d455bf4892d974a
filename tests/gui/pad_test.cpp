// The pad of the main window: modes, clicks that preview, the function keys.
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "../support/gui_test_support.h"
#include "editors/slot_cells.h"
#include "pad/display.h"
#include "pad/pad_widgets.h"
#include "window/main_window.h"

using guitest::WriteSquareIlda;

// Each test slot builds its own window through Fresh, and cleanup drops it afterwards, so no mode,
// page or preview state passes from one case to the next.
class TestPad : public QObject {
  Q_OBJECT

 private:
  // Replaced by Fresh for every window, so an xsp.ini written for one case never reaches a later
  // one.
  std::unique_ptr<QTemporaryDir> config_;
  // Lives as long as the test object: it holds the frame files the tests write, and its "nosys"
  // path is what NoCardDrives receives.
  QTemporaryDir files_;
  std::unique_ptr<TMainWindow> win_;

  // Drops the old window before its configuration folder is replaced. It writes ini, if given,
  // into the new folder before the window is built, so start-up reads it, and it turns any message
  // the window shows into a test failure.
  TMainWindow& Fresh(const char* ini = nullptr) {
    win_.reset();
    config_ = std::make_unique<QTemporaryDir>();
    // The temporary ofstream is flushed and closed at the end of this statement, so the file is
    // complete before the window is built.
    if (ini) std::ofstream(QDir(config_->path()).filePath("xsp.ini").toStdString()) << ini;
    win_ = std::make_unique<TMainWindow>(config_->path().toStdString(), files_.path().toStdString(),
                                         std::vector<std::filesystem::path>{},
                                         guitest::NoCardDrives(files_.filePath("nosys")));
    // QFAIL returns from the lambda only, but the failure is still recorded against the running
    // test.
    win_->Messages().interceptor = [](const QString& caption, const QString& text) {
      QFAIL(qPrintable("unexpected message " + caption + ": " + text));
    };
    win_->show();
    return *win_;
  }

  void Key(const char* name) { QTest::mouseClick(win_->FunctionKey(name)->button, Qt::LeftButton); }

  // A click on the pad where slot key i (0..63) lies, through the pad's paint box.
  void ClickSlot(int i) {
    QWidget* overlay = win_->PadOverlay();
    const QRect key = win_->SlotKey(i).button->geometry();
    // The key's geometry is given in its parent's coordinates; subtracting the overlay's position
    // turns its centre into a point on the overlay.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, key.center() - overlay->pos());
  }

  bool PageIs(const char* name) { return win_->Notebook()->currentWidget() == win_->NotebookPage(name); }

 private Q_SLOTS:
  void cleanup() { win_.reset(); }

  // Rows give the stored ini text, the mode and page expected at start, and how many slot keys
  // show. An empty ini means no file is written at all.
  void startsInTheStoredMode_data() {
    QTest::addColumn<QString>("ini");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("buttons");
    QTest::newRow("no file") << QString() << int(editors::TPadMode::Anims) << "Anims" << 32;
    QTest::newRow("chaser, 64") << "[startup]\nmode=chaser\nshift=1\n"
                                << int(editors::TPadMode::Chasers) << "Chaser" << 64;
    // A mode name the code does not know leaves the pad at TPadMode::None, while the Anims page is
    // shown.
    QTest::newRow("unknown mode") << "[startup]\nmode=laser\n"
                                  << int(editors::TPadMode::None) << "Anims" << 32;
  }

  void startsInTheStoredMode() {
    QFETCH(QString, ini);
    QFETCH(int, mode);
    QFETCH(QString, page);
    QFETCH(int, buttons);
    // The UTF-8 buffer lives until the end of the full expression, so the pointer stays valid for
    // the whole Fresh call.
    TMainWindow& w = Fresh(ini.isEmpty() ? nullptr : ini.toUtf8().constData());
    QCOMPARE(int(w.Pad().Mode()), mode);
    QVERIFY(PageIs(page.toUtf8().constData()));
    // Index 40 lies past the first 32 keys, so it shows only when 64 keys are shown.
    QCOMPARE(w.SlotKey(40).button->isVisible(), buttons == 64);
    if (mode == int(editors::TPadMode::Anims)) {
      // The mode key's light is lit and stays so; the other mode keys blink.
      QVERIFY(w.FunctionKey("SBAnim")->light->IsOn());
      QVERIFY(!w.Pad().Light(editors::TFunctionButton::Anim).active);
      QVERIFY(w.Pad().Light(editors::TFunctionButton::Text).active);
    }
  }

  void modeKeysSwitchPageAndTakeNames() {
    TMainWindow& w = Fresh();
    Key("SBText");
    QCOMPARE(w.Pad().Mode(), editors::TPadMode::Texts);
    QVERIFY(PageIs("Texte"));
    // Text 64 ("SMS to Laser") is used, but hidden with 32 keys shown.
    QCOMPARE(w.SlotKey(63).caption->text(), QString());
    Key("SBShift");
    QVERIFY(w.SlotKey(63).button->isVisible());
    QCOMPARE(w.SlotKey(63).caption->text(), QString("Text64"));
    // A name typed into the grid is the slot's name at once.
    QVERIFY(editors::SetSlotCell(w.Core().Document(), document::TGridKind::Text, 1, 1, "Hello"));
    QCOMPARE(w.Core().Document().Text(0).name, std::string("Hello"));
    Key("SBText");  // pressed again: nothing happens
    QVERIFY(PageIs("Texte"));
    Key("SBAnim");
    QCOMPARE(w.Core().Document().Text(0).name, std::string("Hello"));
    QVERIFY(PageIs("anims"));
    Key("SBBeam");
    QVERIFY(PageIs("Beams"));
    QCOMPARE(w.SlotKey(0).caption->text(), QString("Beam01"));
    Key("SBChase");
    QVERIFY(PageIs("Chaser"));
    QCOMPARE(w.SlotKey(0).caption->text(), QString());
  }

  void padClickPreviewsTheAnimation() {
    TMainWindow& w = Fresh();
    const std::string ild = WriteSquareIlda(files_.path());
    w.Core().Document().Anim(0).filename = ild;
    w.Core().Document().Anim(0).name = "square";
    w.Core().Document().Anim(39).filename = ild;
    w.Core().Document().Anim(39).name = "forty";
    // The document was changed directly, so the pad must be refreshed before it shows the new
    // captions.
    w.RefreshPad();
    QCOMPARE(w.SlotKey(0).caption->text(), QString("square"));

    ClickSlot(0);
    QCOMPARE(w.Pad().Current(), 0);
    QVERIFY(w.SlotKey(0).light->IsOn());
    // The frame reaches the paint box through the preview thread.
    QTRY_VERIFY(w.Display()->FramesDrawn() > 0);
    // QTRY waits because the frame comes from another thread. The row is 212 * 1048 / 4096 =
    // 222176 / 4096, which integer division makes 54.
    QTRY_COMPARE(w.Display()->Picture().pixelColor(108, 212 * 1048 / 4096), QColor(255, 0, 0));

    // Key 40 is hidden with 32 keys shown: the click does nothing.
    ClickSlot(39);
    QCOMPARE(w.Pad().Current(), 0);
    Key("SBShift");
    ClickSlot(39);
    QCOMPARE(w.Pad().Current(), 39);
    // Making index 39 current puts out the light of the key that was current before.
    QVERIFY(!w.SlotKey(0).light->IsOn());

    // Esc: the preview stops, the screen goes dark, no key is current.
    Key("SBEsc");
    QCOMPARE(w.Pad().Current(), -1);
    QVERIFY(!w.Player().Running());
    QCOMPARE(w.Display()->Picture().pixelColor(108, 212 * 1048 / 4096), QColor(Qt::black));

    // Unused keys do not react.
    ClickSlot(5);
    QCOMPARE(w.Pad().Current(), -1);
  }

  void textModePlaysRunningText() {
    // shift=1 shows 64 keys, so index 63 can be clicked.
    TMainWindow& w = Fresh("[startup]\nmode=text\nshift=1\n");
    QVERIFY(w.Glyphs().FrameCount() > 0);
    const int before = w.Display()->FramesDrawn();
    ClickSlot(63);
    QCOMPARE(w.Pad().Current(), 63);
    // Counting more than two frames past the count taken before the click shows that running text
    // keeps drawing, not just one frame.
    QTRY_VERIFY(w.Display()->FramesDrawn() > before + 2);
    QVERIFY(w.Player().Running());
    Key("SBEsc");
    QVERIFY(!w.Player().Running());
  }

  void loopAndFrameRateReachThePreview() {
    TMainWindow& w = Fresh();
    Key("SBLoop");
    QVERIFY(w.Player().Loop());
    QVERIFY(w.FunctionKey("SBLoop")->light->IsOn());
    QVERIFY(w.Pad().Light(editors::TFunctionButton::Loop).steady);
    Key("SBLoop");
    QVERIFY(!w.Player().Loop());
    QVERIFY(!w.FunctionKey("SBLoop")->light->IsOn());
    // A frame rate of 0 reaches the player unchanged.
    w.FPSSpin()->setValue(0);
    QCOMPARE(w.Player().FrameRate(), 0);
    w.FPSSpin()->setValue(50);
    QCOMPARE(w.Player().FrameRate(), 50);
  }

  void usedLightsBlink() {
    TMainWindow& w = Fresh();
    w.Core().Document().Anim(2).filename = "x.ild";
    w.Core().Document().Anim(2).name = "x";
    w.RefreshPad();
    // Dark for 900 ms, lit for 100 ms: two ticks give one of each.
    w.onBlinkTimer();
    const bool first = w.SlotKey(2).light->IsOn();
    w.onBlinkTimer();
    // Two ticks give opposite states, whichever phase came first.
    QCOMPARE(w.SlotKey(2).light->IsOn(), !first);
    // Index 3 has no file, so its light stays dark through both ticks.
    QVERIFY(!w.SlotKey(3).light->IsOn());
  }
};

// Builds the application object and runs every private slot above in turn.
QTEST_MAIN(TestPad)
#include "pad_test.moc"
