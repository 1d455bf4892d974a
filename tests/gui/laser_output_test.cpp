// Laser output from the window to a real IDN server on the loopback: the "Preview" key and a pad
// click send the animation through the IDN plug-in, and the server's dump shows it. The
// plug-in's settings say Scan=none and Host=127.0.0.1: nothing leaves the loopback.
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "../idn/idn_server_fixture.h"
#include "../support/gui_test_support.h"
#include "pad/pad_widgets.h"
#include "window/main_window.h"

// XSP_SHOTS=DIR: the window is saved there as PNG at the steps a reader looks at.
void Shoot(QWidget& w, const char* name) {
  const QByteArray dir = qgetenv("XSP_SHOTS");
  if (!dir.isEmpty()) w.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

class TestLaserOutput : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void padClickSendsTheAnimationToTheServer() {
    if (!std::filesystem::exists(IDN_SERVER)) QSKIP("the IDN test server was not built");
    if (!std::filesystem::exists(IDN_RUN_SCRIPT)) QSKIP("no IDN test server to start: ../shared is absent");
    QTemporaryDir work;
    const std::filesystem::path dir = work.path().toStdString();
    // Run as root, the server drops to another user, who must reach its folder inside this one.
    std::filesystem::permissions(dir,
                                 std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    std::filesystem::create_directories(dir / "config");
    std::filesystem::create_directories(dir / "start");
    std::ofstream(dir / "idn.ini") << "[IDN]\nScan=none\nHost=127.0.0.1\nScanTimeoutMs=300\n";
    qputenv("XSP_IDN_INI", QByteArray::fromStdString((dir / "idn.ini").string()));
    std::filesystem::copy_file(IDN_PLUGIN, dir / "start" / "idn.kvd");
    idn_test::TIdnServer server(IDN_SERVER, IDN_RUN_SCRIPT, dir / "server");
    QVERIFY(server.Start());

    TMainWindow w(dir / "config", dir / "start", {}, guitest::NoCardDrives(work.filePath("nosys")));
    w.show();
    QCOMPARE(w.LaserDevices().Count(), 1);
    QCOMPARE(QString::fromStdString(w.LaserDevices().Name(0)), QString("IDN network laser"));
    QVERIFY(w.Pad().Light(editors::TFunctionButton::Preview).active);  // the server answered

    w.Core().Document().Anim(0).filename = guitest::WriteSquareIlda(work.path());
    w.Core().Document().Anim(0).name = "square";
    w.RefreshPad();
    QTest::mouseClick(w.FunctionKey("SBPreview")->button, Qt::LeftButton);
    QVERIFY(w.Pad().LaserOutput());
    QWidget* overlay = w.PadOverlay();
    QTest::mouseClick(overlay, Qt::LeftButton, {}, w.SlotKey(0).button->geometry().center() - overlay->pos());

    // The square: a dark first point, then four red ones (255 as 65535).
    // The preview thread draws through this thread's event loop: wait while processing events.
    QTRY_VERIFY_WITH_TIMEOUT(!server.Chunks().empty(), 5000);
    const idn_test::TChunk square = server.Chunks().front();
    QCOMPARE(square.size(), size_t(5));
    QCOMPARE(square[0], (idn_test::TDumpPoint{1048 * 16 + 4, 1047 * 16 + 4, 0, 0, 0}));
    for (std::size_t i = 1; i < square.size(); ++i) QCOMPARE(square[i].r, 65535u);

    // One frame without Loop: the screen keeps it, and the laser gets it at every step (10 a
    // second) instead of a flash and a halt.
    QTRY_VERIFY_WITH_TIMEOUT(server.Chunks().size() >= 8, 5000);
    for (const auto& chunk : server.Chunks()) QCOMPARE(chunk, square);
    QCOMPARE(server.Closed(), 0);
    const TLight* light = w.FunctionKey("SBPreview")->light;
    QVERIFY(light->IsOn());
    Shoot(w, "preview-on");

    // The server goes: the light goes dark and the hint line says why.
    server.Stop();
    QTRY_VERIFY_WITH_TIMEOUT(!light->IsOn(), 5000);
    QVERIFY(w.Pad().LaserOutput());
    auto* hint = w.findChild<QLabel*>("HintLabel");
    QVERIFY2(hint->text().startsWith("IDN network laser was lost: the IDN server 127.0.0.1"),
             qPrintable(hint->text()));
    Shoot(w, "preview-lost");

    // Back: the next preview start finds it again, and the light follows.
    idn_test::TIdnServer again(IDN_SERVER, IDN_RUN_SCRIPT, dir / "again");
    QVERIFY(again.Start());
    QTest::mouseClick(overlay, Qt::LeftButton, {}, w.SlotKey(0).button->geometry().center() - overlay->pos());
    QTRY_VERIFY_WITH_TIMEOUT(light->IsOn(), 5000);
    QCOMPARE(hint->text(), QString("IDN network laser is there again"));
    QTRY_VERIFY_WITH_TIMEOUT(!again.Chunks().empty(), 5000);

    // Esc stops the preview and closes the channel.
    QTest::mouseClick(w.FunctionKey("SBEsc")->button, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(again.Closed() >= 1, 5000);
    QTest::qWait(200);  // the halt's dark frame may reach the dump after the log
    const std::size_t sent = again.Chunks().size();
    QTest::qWait(300);
    QCOMPARE(again.Chunks().size(), sent);
  }

  // A device that goes away and comes back while the output is on, without a network: the
  // recording plug-in answers "not there" while a file beside it says so.
  void thePreviewLightFollowsTheDeviceWhileOutputIsOn() {
    QTemporaryDir work;
    const std::filesystem::path dir = work.path().toStdString();
    std::filesystem::create_directories(dir / "config");
    std::filesystem::create_directories(dir / "start");
    std::filesystem::copy_file(KVD_RECORDER, dir / "start" / "r.kvd");
    const std::filesystem::path absent = dir / "start" / "r.kvd.absent";
    TMainWindow w(dir / "config", dir / "start", {}, guitest::NoCardDrives(work.filePath("nosys")));
    const TLight* light = w.FunctionKey("SBPreview")->light;
    auto* hint = w.findChild<QLabel*>("HintLabel");
    const editors::TFunctionLight& state = w.Pad().Light(editors::TFunctionButton::Preview);
    QVERIFY(state.active);

    // Off, the device's presence is not watched: its light blinks on as before.
    std::ofstream(absent).put('x');
    QTest::qWait(300);
    QVERIFY(state.active);
    std::filesystem::remove(absent);

    QTest::mouseClick(w.FunctionKey("SBPreview")->button, Qt::LeftButton);
    QVERIFY(state.steady);
    QVERIFY(light->IsOn());
    std::ofstream(absent).put('x');
    QTRY_VERIFY_WITH_TIMEOUT(!light->IsOn(), 3000);
    QVERIFY(state.steady);
    QCOMPARE(hint->text(),
             QString("Recorder was lost: switch it on, check its connection and its driver's settings"));
    std::filesystem::remove(absent);
    QTRY_VERIFY_WITH_TIMEOUT(light->IsOn(), 3000);
    QCOMPARE(hint->text(), QString("Recorder is there again"));

    // Lost when the output goes off: the light blinks no more, and on again it stays dark.
    std::ofstream(absent).put('x');
    QTRY_VERIFY_WITH_TIMEOUT(!light->IsOn(), 3000);
    QTest::mouseClick(w.FunctionKey("SBPreview")->button, Qt::LeftButton);
    QVERIFY(!state.steady);
    QVERIFY(!state.active);
    QTest::mouseClick(w.FunctionKey("SBPreview")->button, Qt::LeftButton);
    QVERIFY(!light->IsOn());
    QVERIFY2(hint->text().startsWith("Recorder is not present: "), qPrintable(hint->text()));
    std::filesystem::remove(absent);
    QTRY_VERIFY_WITH_TIMEOUT(light->IsOn(), 3000);
  }

  // No server answers: "Preview" says why the laser is not there, in the plug-in's words.
  void previewOnAnAbsentLaserSaysWhy() {
    QTemporaryDir work;
    const std::filesystem::path dir = work.path().toStdString();
    std::filesystem::create_directories(dir / "config");
    std::filesystem::create_directories(dir / "start");
    // A loopback port nothing listens on (the IDN test server's fixture holds its own port).
    std::ofstream(dir / "idn.ini") << "[IDN]\nScan=none\nHost=127.0.0.1\nScanTimeoutMs=200\n";
    qputenv("XSP_IDN_INI", QByteArray::fromStdString((dir / "idn.ini").string()));
    std::filesystem::copy_file(IDN_PLUGIN, dir / "start" / "idn.kvd");

    TMainWindow w(dir / "config", dir / "start", {}, guitest::NoCardDrives(work.filePath("nosys")));
    QCOMPARE(w.LaserDevices().Count(), 1);
    QVERIFY(!w.Pad().Light(editors::TFunctionButton::Preview).active);
    QTest::mouseClick(w.FunctionKey("SBPreview")->button, Qt::LeftButton);
    auto* hint = w.findChild<QLabel*>("HintLabel");
    QVERIFY(hint);
    QVERIFY2(
        hint->text().startsWith("IDN network laser is not present: ") && hint->text().contains("127.0.0.1"),
        qPrintable(hint->text()));
    QTest::mouseClick(w.FunctionKey("SBEsc")->button, Qt::LeftButton);
  }
};

QTEST_MAIN(TestLaserOutput)
#include "laser_output_test.moc"
