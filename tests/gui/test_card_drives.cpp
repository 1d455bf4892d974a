// The drive box follows cards coming and going through the desktop's disk
// service (udisks2 on a system bus the test starts where none runs): a loop
// device card attached shows up, the user's choice stays, a detached card goes.
#include <QComboBox>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "support/desktop_disks.h"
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
    QVERIFY(disks.Detach(second));
    QTRY_VERIFY_WITH_TIMEOUT(box->findText(QString::fromStdString(second)) < 0, 10000);
    QCOMPARE(box->currentText(), device);
    QVERIFY(disks.Detach(card));
    QTRY_VERIFY_WITH_TIMEOUT(box->findText(device) < 0, 10000);
  }
};

QTEST_MAIN(TestCardDrives)
#include "test_card_drives.moc"
