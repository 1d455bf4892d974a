// Nothing a user made is lost without a question: the unsaved-changes question
// on every path that replaces the show or closes the window, the title's mark,
// a failed load that leaves an edited show alone, a close during a card write,
// and failures that say why.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>
#include <csignal>
#include <fstream>

#include "../support/gui_test_support.h"
#include "card/card_contents_dialog.h"
#include "card/card_verifier.h"
#include "editor_window_fixture.h"
#include "pages/file_browser.h"
#include "window/quit_signals.h"
#include "window/session_controller.h"

using document::TGridKind;
using guitest::WhenModal;

class TestUnsavedChanges : public QObject, protected guitest::TEditorWindowFixture {
  Q_OBJECT

 private:
  static std::string Bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
  }
  QString Hint() { return win_->findChild<QLabel*>("HintLabel")->text(); }
  QString MakeCardImage() {
    QString mkfs = QStandardPaths::findExecutable("mkfs.fat");
    if (mkfs.isEmpty()) mkfs = QStandardPaths::findExecutable("mkfs.fat", {"/sbin", "/usr/sbin"});
    if (mkfs.isEmpty()) return {};
    const QString image = QDir(start_->path()).filePath("card.img");
    QProcess format;
    format.start(mkfs, {"-F", "16", "-C", image, "32768"});
    format.waitForFinished(30000);
    return format.exitCode() == 0 ? image : QString();
  }

 private Q_SLOTS:
  void cleanup() { win_.reset(); }

  void titleShowsFileAndMark() {
    TMainWindow& w = Fresh();
    QCOMPARE(w.windowTitle(), QString("   XSP Zephra - Untitled"));
    TypeText("Hello");
    QCOMPARE(w.windowTitle(), QString("   XSP Zephra - Untitled *"));
    AnswerFileDialog(start_->filePath("first"));
    Trigger("SaveSession1");
    QCOMPARE(w.windowTitle(), QString("   XSP Zephra - first.kvs"));
    // A change the grids do not see: the player settings dialog's OK.
    w.Core().MarkChanged();
    w.ShowPadState();
    QCOMPARE(w.windowTitle(), QString("   XSP Zephra - first.kvs *"));
  }

  void everyPathAsksAndCancelKeepsTheShow_data() {
    QTest::addColumn<QString>("action");
    for (const char* a : {"NewSession1", "LoadSession1", "ImportSession1", "readfromCFcard1", "Exit1"})
      QTest::newRow(a) << a;
  }
  void everyPathAsksAndCancelKeepsTheShow() {
    QFETCH(QString, action);
    TMainWindow& w = Fresh();
    TypeText("Unsaved");
    QString asked;
    Answer(QMessageBox::Cancel, &asked);
    Trigger(action.toLatin1().constData());
    QCOMPARE(asked, QString("Save changes to Untitled?"));
    QCOMPARE(TextCell(), std::string("Unsaved"));
    QVERIFY(w.Core().Modified());
    QVERIFY(w.isVisible());
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join("\n")));
  }

  void discardAndSaveGoOn() {
    TMainWindow& w = Fresh();
    // Nothing changed: no question.
    Trigger("NewSession1");
    TypeText("Gone");
    QString asked;
    Answer(QMessageBox::Discard, &asked);
    Trigger("NewSession1");
    QVERIFY(!asked.isEmpty());
    QCOMPARE(TextCell(), std::string());
    QVERIFY(!w.Core().Modified());

    // Save of an untitled show asks for the file, then the new show comes.
    TypeText("Kept");
    Answer(QMessageBox::Save, &asked);
    AnswerFileDialog(start_->filePath("kept.kvs"));
    Trigger("NewSession1");
    QCOMPARE(TextCell(), std::string());
    QVERIFY(QFile::exists(start_->filePath("kept.kvs")));

    // A show that has a file is saved there without a dialog; closing goes on.
    w.Session().LoadFile(start_->filePath("kept.kvs"));
    QCOMPARE(TextCell(), std::string("Kept"));
    TypeText("Kept again");
    asked.clear();
    Answer(QMessageBox::Save, &asked);
    QVERIFY(w.close());
    QCOMPARE(asked, QString("Save changes to kept.kvs?"));
    const std::string saved = Bytes(start_->filePath("kept.kvs"));
    QVERIFY(saved.find("0;Text01;Kept again\r\n") != std::string::npos);
  }

  void failedLoadLeavesAnEditedShowUntouched() {
    TMainWindow& w = Fresh();
    TypeText("Saved");
    const QString good = start_->filePath("show.kvs");
    QVERIFY(w.Core().SaveSession(good.toStdString()));
    std::string text = Bytes(good);
    text.replace(text.find("0;Text01;Saved"), 14, "0;Text01;Other");
    text.replace(text.find("\r\n5;", text.find("** chasesettings")), 4, "\r\nx;");
    const QString bad = start_->filePath("bad.kvs");
    std::ofstream(bad.toStdString(), std::ios::binary) << text;

    w.Session().LoadFile(good);
    TypeText("Edited");
    w.Session().LoadFile(bad);
    QCOMPARE(messages_.size(), 1);
    QVERIFY2(QRegularExpression("^bad\\.kvs, line \\d+: 'x' is not a valid integer value$")
                 .match(messages_.first())
                 .hasMatch(),
             qPrintable(messages_.first()));
    QCOMPARE(TextCell(), std::string("Edited"));
    QCOMPARE(Doc().Text(0).val, std::string("Edited"));  // the grid's edit is the document's at once
    QCOMPARE(w.windowTitle(), QString("   XSP Zephra - show.kvs *"));
  }

  void cardFailuresSayWhy() {
    TMainWindow& w = Fresh();
    const QString missing = start_->filePath("no_such_card.img");
    w.CardDriveBox()->setEditText(missing);
    Trigger("writetoCFcard1");
    bool listed = false;
    guitest::WhenModal<TCardContentsDialog>([&](TCardContentsDialog* d) {
      listed = true;
      d->accept();
    });
    Trigger("showCFcardcontents1");
    Trigger("readfromCFcard1");
    QCOMPARE(messages_.size(), 3);
    const QStringList heads = {"Error while writing to CF card", "Error while reading the CF card",
                               "Error while reading the CF card"};
    for (int i = 0; i < 3; ++i) {
      const QStringList lines = messages_[i].split('\n');
      QCOMPARE(lines.size(), 2);
      QCOMPARE(lines[0], heads[i]);
      QVERIFY2(!lines[1].isEmpty(), qPrintable(messages_[i]));
    }
    QVERIFY(!listed);  // no empty lists instead of the cause
  }

  void closeDuringACardWriteHappensAfterIt() {
    TMainWindow& w = Fresh();
    const QString image = MakeCardImage();
    if (image.isEmpty()) QSKIP("mkfs.fat (dosfstools) is not installed");
    TypeText("On the card");
    w.CardDriveBox()->setEditText(image);
    // The close arrives while the write lets events through.
    bool closedDuring = true;
    QTimer::singleShot(0, &w, [&] {
      w.close();
      closedDuring = !w.isVisible();
    });
    Trigger("writetoCFcard1");
    QVERIFY(!closedDuring);
    // The close comes once the command has returned, question first.
    QString asked;
    Answer(QMessageBox::Discard, &asked);
    QVERIFY2(QRegularExpression("^Wrote 0 animations, 2 texts, 0 beams and 0 chasers to .*card\\.img in "
                                "\\d+\\.\\d s$")
                 .match(Hint())
                 .hasMatch(),
             qPrintable(Hint() + "\n" + messages_.join("\n")));
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(asked, QString("Save changes to Untitled?"));
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join("\n")));
  }

  void writingOverAShowAsksAndCancelLeavesAnEmptyShow() {
    TMainWindow& w = Fresh();
    const QString image = MakeCardImage();
    if (image.isEmpty()) QSKIP("mkfs.fat (dosfstools) is not installed");
    w.CardDriveBox()->setEditText(image);
    guitest::WriteSquareIlda(start_->path());
    Pages().SlotGrids().DropOnGrid(start_->path().toStdString(), {"square.ild"});
    // A card that holds no show is written without a question.
    Trigger("writetoCFcard1");
    QVERIFY2(Hint().startsWith("Wrote 1 animation, "), qPrintable(Hint() + messages_.join("\n")));
    const std::string written = Bytes(image);

    // No: the card stays as it was.
    QString asked;
    WhenModal<QMessageBox>([&asked](QMessageBox* box) {
      QCOMPARE(box->objectName(), QString("OverwriteCardBox"));
      asked = box->text();
      guitest::Click(static_cast<QPushButton*>(box->button(QMessageBox::No)));
    });
    Trigger("writetoCFcard1");
    QCOMPARE(asked, image + " holds a show with 1 animation; overwrite it?");
    QVERIFY(Bytes(image) == written);

    // A card that cannot be read for the check (held by another program) is
    // not taken for one without a show: nothing is written, and the message says why.
    {
      const int held = ::open(image.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
      QVERIFY(held >= 0 && ::flock(held, LOCK_EX | LOCK_NB) == 0);
      Trigger("writetoCFcard1");
      ::close(held);
    }
    QCOMPARE(messages_.size(), 1);
    QVERIFY2(messages_.first().startsWith("Error while writing to CF card\n" + image +
                                          ": cannot tell whether the card holds a show: "),
             qPrintable(messages_.first()));
    QVERIFY2(messages_.first().contains("Cannot lock"), qPrintable(messages_.first()));
    QVERIFY2(messages_.first().endsWith("; nothing written"), qPrintable(messages_.first()));
    QVERIFY(Bytes(image) == written);
    messages_.clear();

    // Yes, then Cancel while the animation is written: an empty show, not half of one.
    WhenModal<QMessageBox>(
        [](QMessageBox* box) { guitest::Click(static_cast<QPushButton*>(box->button(QMessageBox::Yes))); });
    auto* cancel = w.findChild<QPushButton*>("CancelWriteButton");
    QVERIFY(cancel && cancel->isHidden());
    auto* action = w.findChild<QLabel*>("ActionLabel");
    bool clicked = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
      if (!clicked && cancel->isVisible() && action->text().startsWith("loading")) {
        guitest::Click(cancel);
        clicked = true;
      }
    });
    watch.start(0);
    Trigger("writetoCFcard1");
    watch.stop();
    QVERIFY(clicked);
    QVERIFY2(Hint().startsWith("Cancelled: " + image + " holds an empty show now"), qPrintable(Hint()));
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join("\n")));
    QVERIFY(w.findChild<QWidget*>("ProgressPanel")->isHidden());
    QVERIFY(cancel->isHidden());
    const auto onCard = w.CardCommands().ShowOnCard(image.toStdString());
    QVERIFY(onCard && !onCard->holdsShow);

    // The next write asks nothing and puts the whole show there.
    Trigger("writetoCFcard1");
    QVERIFY2(Hint().startsWith("Wrote 1 animation, "), qPrintable(Hint()));
    QVERIFY(Bytes(image) == written);
  }

  // SIGINT, SIGTERM and SIGHUP during a card write cancel it as the Cancel
  // button does (the card holds an empty show, never half of one), then close
  // the window the normal way: an edited show is not dropped without the
  // question, a saved one closes at once.
  void aSignalDuringACardWriteCancelsItAndClosesTheNormalWay() {
    TMainWindow& w = Fresh();
    const QString image = MakeCardImage();
    if (image.isEmpty()) QSKIP("mkfs.fat (dosfstools) is not installed");
    w.CardDriveBox()->setEditText(image);
    guitest::WriteSquareIlda(start_->path());
    Pages().SlotGrids().DropOnGrid(start_->path().toStdString(), {"square.ild"});
    TQuitSignals quitSignals;
    connect(&quitSignals, &TQuitSignals::quitRequested, &w, [&w] { w.CloseOnSignal(); });
    auto* action = w.findChild<QLabel*>("ActionLabel");
    auto cardHolds = [&] { return card::VerifyCard(w.CardCommands().CardIo(), image.toStdString()); };
    // Writes over the show on the card and raises signal while the animation is written.
    auto writeStoppedBy = [&](int signal, QString* asked) {
      WhenModal<QMessageBox>([asked](QMessageBox* box) {
        QCOMPARE(box->objectName(), QString("OverwriteCardBox"));
        if (asked != nullptr) Answer(QMessageBox::Cancel, asked);
        guitest::Click(static_cast<QPushButton*>(box->button(QMessageBox::Yes)));
      });
      bool raised = false;
      QTimer watch;
      connect(&watch, &QTimer::timeout, [&] {
        if (!raised && action->text().startsWith("loading")) {
          raised = true;
          ::raise(signal);
        }
      });
      watch.start(0);
      Trigger("writetoCFcard1");
      watch.stop();
      QVERIFY(raised);
    };

    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      Trigger("writetoCFcard1");  // onto a card without a show: no question
      QVERIFY2(Hint().startsWith("Wrote 1 animation, "), qPrintable(Hint() + messages_.join("\n")));
      const card::TVerifyReport written = cardHolds();
      QVERIFY2(written.Valid() && written.animations == 1,
               qPrintable(QString::fromStdString(written.Text())));
      QString asked;
      writeStoppedBy(signal, &asked);
      QTRY_COMPARE(asked, QString("Save changes to Untitled?"));  // answered Cancel: the window stays
      QVERIFY(w.isVisible());
      QVERIFY2(Hint().startsWith("Cancelled: " + image + " holds an empty show now"), qPrintable(Hint()));
      const card::TVerifyReport report = cardHolds();
      QVERIFY2(report.readable && report.emptyShow, qPrintable(QString::fromStdString(report.Summary())));
      QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join("\n")));
    }

    // A saved show: the window closes without a question once the write has stopped.
    Trigger("writetoCFcard1");
    QVERIFY2(Hint().startsWith("Wrote 1 animation, "), qPrintable(Hint()));
    AnswerFileDialog(start_->filePath("signalled"));
    Trigger("SaveSession1");
    QCOMPARE(w.windowTitle(), QString("   XSP Zephra - signalled.kvs"));
    writeStoppedBy(SIGTERM, nullptr);
    QTRY_VERIFY(!w.isVisible());
    const card::TVerifyReport report = cardHolds();
    QVERIFY2(report.readable && report.emptyShow, qPrintable(QString::fromStdString(report.Summary())));
  }

  void nonAsciiFileNamesShowAsTheFileSystemNamesThem() {
    Fresh();
    // A drop gives the slot a Windows-1252 name and keeps the path's own bytes.
    Pages().SlotGrids().DropOnGrid("/shows", {"caf\xC3\xA9 \xE6\x9D\xB1.ild"});
    Pages().Grids()->ReloadAll();
    QAbstractItemModel* m = Grid(TGridKind::Anim)->model();
    QCOMPARE(m->data(m->index(0, 0)).toString(), QString::fromUtf8("caf\u00e9 _"));
    QCOMPARE(m->data(m->index(0, 1)).toString(), QString::fromUtf8("/shows/caf\u00e9 \u6771.ild"));
  }

  void unreadableFrameFileSaysSoInTheHintLine() {
    TMainWindow& w = Fresh();
    const QString file = start_->filePath("tron1.ild");
    std::ofstream(file.toStdString(), std::ios::binary) << "not frames at all";
    Q_EMIT w.FileBrowser()->PreviewRequested(file);
    QVERIFY2(Hint().startsWith("tron1.ild: ") && Hint().size() > 11, qPrintable(Hint()));
  }
};

QTEST_MAIN(TestUnsavedChanges)
#include "unsaved_changes_test.moc"
