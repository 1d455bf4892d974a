// The card page through its widgets: a card written by the window is listed,
// and what is selected plays on the preview screen from the card's own bytes.
#include "card/card_page.h"

#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "../support/gui_test_support.h"
#include "pad/display.h"
#include "pages/file_browser.h"
#include "support/files.h"
#include "support/memory_card.h"
#include "widgets/hint_label.h"
#include "window/main_window.h"

class TestCardPage : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir files_;

  // The window's messages, collected instead of shown.
  static void Catch(TMainWindow& w, QStringList& messages) {
    w.Messages().interceptor = [&messages](const QString& caption, const QString& text) {
      messages << caption + text;
    };
  }

  // Clicks row of a list as a user does.
  static void ClickRow(QListWidget* list, int row) {
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }

 private Q_SLOTS:

  void selectedAnimationAndTextPlayFromTheCard() {
    QTemporaryDir config;
    TMainWindow w(config.path().toStdString(), files_.path().toStdString(), {},
                  guitest::NoCardDrives(files_.filePath("nosys")));
    QStringList messages;
    Catch(w, messages);
    w.show();

    // A card image holding a show with a square in animation slot 1.
    std::vector<uint8_t> volume(8u << 20);
    test_support::FormatBoot(volume);
    const QString image = files_.filePath("card.img");
    test_support::WriteFileBytes(image.toStdString(), volume);
    w.Core().Document().Anim(0).filename = guitest::WriteSquareIlda(files_.path());
    w.Core().Document().Anim(0).name = "square";
    QVERIFY(w.Core().WriteCard(image.toStdString()));
    // Another show in the editor: what plays comes from the card.
    w.Core().Document().Anim(0).filename.clear();
    w.CardDriveBox()->setEditText(image);

    w.findChild<QAction*>("cardPage1")->trigger();
    auto* page = w.findChild<TCardPage*>("CardPage");
    QVERIFY(page);
    QVERIFY(page->isVisible());
    QCOMPARE(page->animList->count(), 64);
    QCOMPARE(page->animList->item(0)->text(), QString("1: square  "));
    QCOMPARE(page->textList->item(63)->text(), QString("64: SMS to Laser"));

    const int before = w.Display()->FramesDrawn();
    ClickRow(page->animList, 0);
    QTRY_VERIFY(w.Display()->FramesDrawn() > before);
    QTRY_COMPARE(w.Display()->Picture().pixelColor(108, 212 * 1048 / 4096), QColor(255, 0, 0));
    QVERIFY(w.Player().Running());
    QVERIFY2(page->Hint().startsWith("Animation 1 (square): 1 frames"), qPrintable(page->Hint()));
    QVERIFY(page->findChild<QPushButton*>("ExportIldaButton")->isEnabled());

    // An empty slot says so and plays nothing.
    ClickRow(page->animList, 1);
    QVERIFY(!w.Player().Running());
    QCOMPARE(page->Hint(), QString("Animation slot 2 is empty on the card"));
    QVERIFY(!page->findChild<QPushButton*>("ExportIldaButton")->isEnabled());

    // The running text, scrolled with the card's SMS font.
    const int textBefore = w.Display()->FramesDrawn();
    ClickRow(page->textList, 63);
    QTRY_VERIFY(w.Display()->FramesDrawn() > textBefore + 2);
    QVERIFY2(page->Hint().startsWith("Text 64 (Text64): "), qPrintable(page->Hint()));
    QCOMPARE(page->animList->currentRow(), -1);

    // Closing the page stops what it plays.
    page->close();
    QVERIFY(!w.Player().Running());
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join("\n")));
  }

  // The window's own results on the hint line: whole (the end elided, the
  // whole in the tooltip) from the line's start even after the file list's
  // hint moved the label, and none left standing beside a show it is not about.
  void cardResultsStayReadableAndGoWhenStale() {
    QTemporaryDir config;
    TMainWindow w(config.path().toStdString(), files_.path().toStdString(), {},
                  guitest::NoCardDrives(files_.filePath("nosys")));
    QStringList messages;
    Catch(w, messages);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* hint = w.findChild<THintLabel*>("HintLabel");
    QWidget* line = hint->parentWidget();
    // A card image whose path alone is wider than the line.
    QDir(files_.path()).mkpath(QString(150, 'd'));
    std::vector<uint8_t> volume(8u << 20);
    test_support::FormatBoot(volume);
    const QString image = files_.filePath(QString(150, 'd') + "/card.img");
    test_support::WriteFileBytes(image.toStdString(), volume);
    w.Core().Document().Anim(0).filename = guitest::WriteSquareIlda(files_.path());
    w.Core().Document().Anim(0).name = "square";
    w.CardDriveBox()->setEditText(image);

    // The file list's hint stands near the list, whole.
    w.FPSSpin()->setFocus();
    w.FileBrowser()->Files()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY2(hint->x() > 300, qPrintable(hint->FullText()));
    QCOMPARE(hint->geometry().right(), line->width() - THintLabel::kMargin - 1);
    QCOMPARE(hint->text(), QString("Use drag & drop to assign anims to buttons"));

    w.findChild<QAction*>("writetoCFcard1")->trigger();
    QVERIFY2(hint->FullText().startsWith("Wrote 1 animation, 1 text, 0 beams and 0 chasers to " + image),
             qPrintable(hint->FullText()));
    QCOMPARE(hint->x(), THintLabel::kMargin);
    QCOMPARE(hint->width(), line->width() - 2 * THintLabel::kMargin);
    QVERIFY(hint->fontMetrics().horizontalAdvance(hint->text()) <= hint->width());
    QVERIFY2(hint->text().endsWith(QChar(0x2026)), qPrintable(hint->text()));
    QCOMPARE(hint->toolTip(), hint->FullText());

    // Writing over the show on the card, answered No: the result of the write before goes.
    guitest::WhenModal<QMessageBox>([](QMessageBox* box) {
      QCOMPARE(box->objectName(), QString("OverwriteCardBox"));
      guitest::Click(static_cast<QPushButton*>(box->button(QMessageBox::No)));
    });
    w.findChild<QAction*>("writetoCFcard1")->trigger();
    QCOMPARE(hint->FullText(), QString());

    // A card read says what it read.
    w.Core().Document().Anim(0).name.clear();
    w.Core().Document().Anim(0).filename.clear();
    auto discard = [] {
      guitest::WhenModal<QMessageBox>([](QMessageBox* box) {
        QCOMPARE(box->objectName(), QString("SaveChangesBox"));
        guitest::Click(static_cast<QPushButton*>(box->button(QMessageBox::Discard)));
      });
    };
    discard();
    w.findChild<QAction*>("readfromCFcard1")->trigger();
    QVERIFY2(hint->FullText().startsWith("Read 1 animation, 1 text, 0 beams and 0 chasers from " + image),
             qPrintable(hint->FullText()));

    // New session: the read is no word on the new show.
    discard();
    w.findChild<QAction*>("NewSession1")->trigger();
    QCOMPARE(hint->FullText(), QString());
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join("\n")));
  }

  void aCardThatCannotBeReadOpensNoPage() {
    QTemporaryDir config;
    TMainWindow w(config.path().toStdString(), files_.path().toStdString(), {},
                  guitest::NoCardDrives(files_.filePath("nosys")));
    QStringList messages;
    Catch(w, messages);
    const QString image = files_.filePath("blank.img");
    std::ofstream(image.toStdString(), std::ios::binary) << std::string(4096, '\0');
    w.CardDriveBox()->setEditText(image);
    w.findChild<QAction*>("cardPage1")->trigger();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].startsWith("Problem:Error while reading the CF card\n"), qPrintable(messages[0]));
    auto* page = w.findChild<TCardPage*>("CardPage");
    QVERIFY(!page || !page->isVisible());
  }
};

QTEST_MAIN(TestCardPage)
#include "card_page_test.moc"
