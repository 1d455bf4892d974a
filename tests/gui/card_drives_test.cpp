// The drive box follows cards coming and going through the desktop's disk
// service (udisks2 on a system bus the test starts where none runs): a loop
// device card attached shows up, the user's choice stays, a detached card goes.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "card/card_drive_box.h"
#include "support/desktop_disks.h"
#include "support/gui_test_support.h"
#include "transfer/fsio_udisks.h"
#include "window/main_window.h"

class TestCardDrives : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void followsAttachAndDetach() {
    test_support::TDesktopDisks disks;
    if (!disks.SkipReason().empty()) QSKIP(disks.SkipReason().c_str());
    QTemporaryDir config, start;
    // The real drives: the machine's block devices and its disk service.
    TMainWindow window(config.path().toStdString(), start.path().toStdString());
    QComboBox* box = window.CardDriveBox();

    const std::string card = disks.AttachFatImage("ZEPHRA", 32);
    QVERIFY2(!card.empty(), "udisksctl loop-setup failed");
    const QString device = QString::fromStdString(card);
    QTRY_VERIFY_WITH_TIMEOUT(box->findText(device) >= 0, 10000);
    const QString tip = box->itemData(box->findText(device), Qt::ToolTipRole).toString();
    QVERIFY2(tip.startsWith("ZEPHRA \u2014 ") && tip.endsWith("(" + device + ")"), qPrintable(tip));

    // A choice typed in stays while the list changes under it.
    box->setEditText(start.path() + "/show.img");
    const std::string second = disks.AttachFatImage("SECOND", 32);
    QVERIFY(!second.empty());
    QTRY_VERIFY_WITH_TIMEOUT(box->findText(QString::fromStdString(second)) >= 0, 10000);
    QCOMPARE(box->currentText(), start.path() + "/show.img");

    box->setCurrentIndex(box->findText(device));
    // The closed box names the card by its label and device, the whole entry its tooltip.
    QCOMPARE(qobject_cast<TCardDriveBox*>(box)->ShownText(), "ZEPHRA (" + device + ")");
    QCOMPARE(box->lineEdit()->toolTip(), tip);
    QVERIFY(disks.Detach(second));
    QTRY_VERIFY_WITH_TIMEOUT(box->findText(QString::fromStdString(second)) < 0, 10000);
    QCOMPARE(box->currentText(), device);
    // Transfer -> Eject card detaches the loop device; the hint says the card can be removed.
    auto* eject = window.findChild<QAction*>("ejectCard1");
    QVERIFY(eject);
    eject->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(box->findText(device) < 0, 10000);
  }

  // A write onto a card in a reader ends with the result and "Eject" on the
  // progress panel; Eject makes the card safe to remove (the loop device goes).
  void offersEjectAfterAWrite() {
    test_support::TDesktopDisks disks;
    if (!disks.SkipReason().empty()) QSKIP(disks.SkipReason().c_str());
    QTemporaryDir config, start;
    TMainWindow window(config.path().toStdString(), start.path().toStdString());
    int problems = 0;
    window.Messages().interceptor = [&problems](const QString&, const QString&) { ++problems; };
    const std::string card = disks.AttachFatImage("ZEPHRA", 32);
    QVERIFY2(!card.empty(), "udisksctl loop-setup failed");
    const QString device = QString::fromStdString(card);
    QComboBox* box = window.CardDriveBox();
    QTRY_VERIFY_WITH_TIMEOUT(box->findText(device) >= 0, 10000);
    box->setCurrentIndex(box->findText(device));

    auto* write = window.findChild<QAction*>("writetoCFcard1");
    QVERIFY(write);
    write->trigger();
    QCOMPARE(problems, 0);
    auto* panel = window.findChild<QWidget*>("ProgressPanel");
    auto* eject = window.findChild<QPushButton*>("EjectCardButton");
    QVERIFY(panel && eject);
    QVERIFY(!panel->isHidden() && !eject->isHidden());
    eject->click();
    QVERIFY(panel->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(box->findText(device) < 0, 10000);
    QCOMPARE(problems, 0);
  }

  void asksBeforeWritingOverAMountedCard() {
    test_support::TDesktopDisks disks;
    if (!disks.SkipReason().empty()) QSKIP(disks.SkipReason().c_str());
    QTemporaryDir config, start;
    TMainWindow window(config.path().toStdString(), start.path().toStdString());
    int problems = 0;
    window.Messages().interceptor = [&problems](const QString&, const QString&) { ++problems; };
    const std::string card = disks.AttachMountedExt4Image("EXTCARD", 32);
    QVERIFY2(!card.empty(), "no mounted ext4 loop device");
    const QString device = QString::fromStdString(card);
    QTRY_VERIFY_WITH_TIMEOUT(window.CardDriveBox()->findText(device) >= 0, 10000);
    window.CardDriveBox()->setCurrentIndex(window.CardDriveBox()->findText(device));
    auto* write = window.findChild<QAction*>("writetoCFcard1");
    QVERIFY(write);

    // No: nothing happens, the card stays mounted.
    QString asked;
    guitest::OnModal<QMessageBox>([&asked](QMessageBox* box) {
      asked = box->text();
      box->button(QMessageBox::No)->click();
    });
    write->trigger();
    QVERIFY2(asked.startsWith("EXTCARD (" + device + ") is mounted at ") &&
                 asked.endsWith(". Unmount it and write the show?"),
             qPrintable(asked));
    QCOMPARE(problems, 0);
    QVERIFY(!fsio::KernelMountPoints(card).empty());

    // Yes: unmounted, then refused as no FAT16 card (one message).
    guitest::OnModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    write->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(problems, 1, 10000);
    QVERIFY(fsio::KernelMountPoints(card).empty());
  }
};

QTEST_MAIN(TestCardDrives)
#include "card_drives_test.moc"
