// The window's everyday habits: shortcuts, "Save" to the show's own file,
// frame files and session files dropped from a file manager, and the
// "Recent sessions" submenu.
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>
#include <map>

#include "../support/gui_test_support.h"
#include "card/phone_numbers_dialog.h"
#include "dialogs/dmx_values_dialog.h"
#include "dialogs/player_settings_dialog.h"
#include "dialogs/pos_size_dialog.h"
#include "editor_window_fixture.h"
#include "pad/pad_overlay.h"
#include "pages/chaser_view.h"
#include "pages/file_browser.h"
#include "widgets/hint_label.h"
#include "window/session_controller.h"

using document::TGridKind;

class TestWindowHabits : public QObject, protected guitest::TEditorWindowFixture {
  Q_OBJECT

 private:
  static std::string Bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
  }
  QStringList RecentFiles() {
    QStringList files;
    for (QAction* a : win_->findChild<QMenu*>("RecentSessions1")->actions()) files << a->data().toString();
    return files;
  }
  // The show saved to start/name.kvs with text as text slot 1, as the user
  // does it with "Save session".
  QString SavedShow(const QString& name, const QString& text) {
    TypeText(text);
    const QString file = start_->filePath(name + ".kvs");
    AnswerFileDialog(file);
    Trigger("SaveSession1");
    return file;
  }
  static std::unique_ptr<QMimeData> UriList(const QStringList& files) {
    auto mime = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& f : files) urls << QUrl::fromLocalFile(f);
    mime->setUrls(urls);
    return mime;
  }

 private Q_SLOTS:
  void cleanup() { win_.reset(); }

  void shortcutsReachTheirActions_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("action");
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    QTest::newRow("Ctrl+N") << int(Qt::Key_N) << ctrl << "NewSession1";
    QTest::newRow("Ctrl+O") << int(Qt::Key_O) << ctrl << "LoadSession1";
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << "Save1";
    QTest::newRow("Ctrl+Shift+S") << int(Qt::Key_S) << (ctrl | shift) << "SaveSession1";
    QTest::newRow("Ctrl+P") << int(Qt::Key_P) << ctrl << "Print1";
    QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << ctrl << "Exit1";
  }
  void shortcutsReachTheirActions() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, action);
    TMainWindow& w = Fresh();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The actions answer to nothing but the spy: no dialogs, no close.
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;
    for (const char* name : {"NewSession1", "LoadSession1", "Save1", "SaveSession1", "Print1", "Exit1"}) {
      auto* a = w.findChild<QAction*>(name);
      QVERIFY2(a, name);
      QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
      spies[name] = std::make_unique<QSignalSpy>(a, &QAction::triggered);
    }
    // With the focus in the file list, as anywhere in the window.
    w.FileBrowser()->Files()->setFocus();
    QTest::keyClick(w.FileBrowser()->Files(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    for (const auto& [name, spy] : spies) QCOMPARE(spy->count(), name == action ? 1 : 0);
  }

  // Within a menu (and in the menu bar) no two items share an accelerator,
  // and every item has one.
  void menuAcceleratorsDoNotClash_data() {
    QTest::addColumn<QString>("menu");
    for (const char* menu : {"MainMenu1", "File1", "Edit1", "View1", "Transfer1", "ZEPHRASettings1",
                             "Options1", "Text1", "Help1"})
      QTest::newRow(menu) << menu;
  }
  void menuAcceleratorsDoNotClash() {
    QFETCH(QString, menu);
    TMainWindow& w = Fresh();
    QWidget* owner = w.findChild<QWidget*>(menu);
    QVERIFY(owner);
    std::map<QKeySequence, QString> taken;
    for (QAction* a : owner->actions()) {
      if (a->isSeparator()) continue;
      const QKeySequence key = QKeySequence::mnemonic(a->text());
      QVERIFY2(!key.isEmpty(), qPrintable(a->text() + " has no accelerator"));
      QVERIFY2(!taken.count(key), qPrintable(a->text() + " and " + taken[key] + " share " + key.toString()));
      taken[key] = a->text();
    }
  }

  // Ctrl+Tab / Ctrl+PgDn and Ctrl+Shift+Tab / Ctrl+PgUp go through the
  // editor pages round, with their modes, from anywhere in the window.
  void pageKeysSwitchTheEditorPages_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << ctrl << "Anims"
                              << "Texte";
    QTest::newRow("Ctrl+PgDn") << int(Qt::Key_PageDown) << ctrl << "Beams"
                               << "Chaser";
    QTest::newRow("Ctrl+PgDn round") << int(Qt::Key_PageDown) << ctrl << "Chaser"
                                     << "Anims";
    QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Backtab) << (ctrl | shift) << "Texte"
                                    << "Anims";
    QTest::newRow("Ctrl+PgUp round") << int(Qt::Key_PageUp) << ctrl << "Anims"
                                     << "Chaser";
  }
  void pageKeysSwitchTheEditorPages() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, from);
    QFETCH(QString, to);
    TMainWindow& w = Fresh();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const std::map<QString, editors::TPadMode> modes = {{"Anims", editors::TPadMode::Anims},
                                                        {"Texte", editors::TPadMode::Texts},
                                                        {"Beams", editors::TPadMode::Beams},
                                                        {"Chaser", editors::TPadMode::Chasers}};
    w.SwitchMode(modes.at(from));
    // From a grid cell, where Tab and the page keys move within the grid otherwise.
    QWidget* focus = from == "Chaser" ? w.Notebook()->currentWidget() : Grid(TGridKind::Anim);
    if (from == "Texte") focus = Grid(TGridKind::Text);
    if (from == "Beams") focus = Grid(TGridKind::Beam);
    focus->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w.Notebook()->currentWidget()->objectName(), to);
    QCOMPARE(w.Pad().Mode(), modes.at(to));
  }

  // The unsaved-changes question: Alt+D discards, Escape cancels.
  void saveQuestionKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("discarded");
    QTest::newRow("Alt+D") << int(Qt::Key_D) << int(Qt::AltModifier) << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
  }
  void saveQuestionKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, discarded);
    TMainWindow& w = Fresh();
    TypeText("Kept");
    guitest::WhenModal<QMessageBox>([&](QMessageBox* box) {
      QCOMPARE(box->defaultButton(), box->button(QMessageBox::Save));
      QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    });
    Trigger("NewSession1");
    QCOMPARE(TextCell() != "Kept", discarded);
    QCOMPARE(w.Core().Modified(), !discarded);
  }

  // A number out of a cell's range is refused with a word, never changed
  // behind the user's back; one in range goes in.
  void outOfRangeValuesAreRefusedWithAWord_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");  // empty: taken
    QTest::newRow("beam colour 300") << "beam" << 3 << "300"
                                     << "Col 1 is a whole number from 0 to 255; 300 is refused";
    QTest::newRow("beam colour 200") << "beam" << 3 << "200"
                                     << "";
    QTest::newRow("beam x -3000") << "beam" << 7 << "-3000"
                                  << "from -2048 to 2047";
    QTest::newRow("beam colour word") << "beam" << 4 << "red"
                                      << "red is refused";
    QTest::newRow("DMX 999") << "dmx" << 2 << "999"
                             << "A DMX value is a whole number from 0 to 255; 999 is refused";
    QTest::newRow("DMX 17") << "dmx" << 2 << "17"
                            << "";
    // The settings columns of the animation and text grids: the card keeps 16 bits.
    QTest::newRow("anim scan speed 70000")
        << "anim" << 3 << "70000"
        << "Scanspdeed is a whole number from 0 to 65535; 70000 is refused, the cell keeps 20000.";
    QTest::newRow("anim colour shift -1") << "anim" << 7 << "-1"
                                          << "ColShift is a whole number from 0 to 65535; -1 is refused";
    QTest::newRow("text blank shift word") << "text" << 5 << "abc"
                                           << "BlankShift is a whole number from 0 to 65535; abc is refused";
    QTest::newRow("text speed 40") << "text" << 4 << "40"
                                   << "";
  }
  void outOfRangeValuesAreRefusedWithAWord() {
    QFETCH(QString, where);
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(QString, said);
    TMainWindow& w = Fresh();
    auto type = [&](TEditGrid* g) {
      const QString before = g->GridModel()->Cell(col, 1);
      QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->CellRect(col, 1).center());
      QVERIFY(g->Editor());
      g->Editor()->selectAll();
      QTest::keyClicks(g->Editor(), typed);
      QTest::keyClick(g->Editor(), Qt::Key_Return);
      QCoreApplication::processEvents();
      QCOMPARE(g->GridModel()->Cell(col, 1), said.isEmpty() ? typed : before);
    };
    if (where != "dmx") {
      const TGridKind kind = where == "beam"   ? TGridKind::Beam
                             : where == "anim" ? TGridKind::Anim
                                               : TGridKind::Text;
      w.SwitchMode(kind == TGridKind::Beam   ? editors::TPadMode::Beams
                   : kind == TGridKind::Anim ? editors::TPadMode::Anims
                                             : editors::TPadMode::Texts);
      type(Grid(kind));
      // The cell is the document's field: a refused text left it, a taken one is in it.
      QCOMPARE(QString::fromStdString(Cells().Cell(kind, col, 1)), Grid(kind)->GridModel()->Cell(col, 1));
      QCOMPARE(w.Core().History().CanUndo(), said.isEmpty());
      const QString hint = w.findChild<THintLabel*>("HintLabel")->FullText();
      QVERIFY2(said.isEmpty() ? hint.isEmpty() : hint.contains(said), qPrintable(hint));
      return;
    }
    QString hint;
    guitest::WhenModal<TDmxValuesDialog>([&](TDmxValuesDialog* d) {
      type(d->Grid());
      hint = d->findChild<QLabel*>("RangeHintLabel")->text();
      guitest::Click(d->findChild<QPushButton*>("OKBtn"));
    });
    Trigger("DMX1");
    QVERIFY2(said.isEmpty() ? hint.isEmpty() : hint.contains(said), qPrintable(hint));
    QCOMPARE(int{Doc().animdmx.GetValue(0, 0)}, said.isEmpty() ? typed.toInt() : 0);
  }

  // The grids are the document: an edit is in it as soon as the cell is
  // committed, undo and redo bring cells and document back together, and the
  // display rules hold both ways.
  void gridEditsAreTheDocumentAndUndoRestoresBoth() {
    TMainWindow& w = Fresh();
    auto type = TypeIntoCell;
    auto shown = [](TEditGrid* g, int col, int row) {
      return g->model()->data(g->model()->index(row - 1, col - 1)).toString();
    };
    w.SwitchMode(editors::TPadMode::Anims);
    TEditGrid* anims = Grid(TGridKind::Anim);
    QCOMPARE(shown(anims, 1, 2), QString("Anim02"));
    QCOMPARE(Doc().Anim(1).name, std::string("Anim02"));
    type(anims, 3, 2, "12345");
    QCOMPARE(Doc().animsettings[1].scanspeed, 12345);
    type(anims, 1, 2, "Spiral");
    QCOMPARE(Doc().Anim(1).name, std::string("Spiral"));
    QCOMPARE(w.findChild<QAction*>("Undo1")->text(), QString("&Undo edit of Name, row 2"));

    Trigger("Undo1");
    QCOMPARE(Doc().Anim(1).name, std::string("Anim02"));
    QCOMPARE(shown(anims, 1, 2), QString("Anim02"));
    QCOMPARE(Doc().animsettings[1].scanspeed, 12345);
    Trigger("Undo1");
    QCOMPARE(Doc().animsettings[1].scanspeed, 20000);
    QCOMPARE(shown(anims, 3, 2), QString("20000"));
    QVERIFY(!w.Core().Modified());
    Trigger("Redo1");
    Trigger("Redo1");
    QCOMPARE(shown(anims, 3, 2), QString("12345"));
    QCOMPARE(shown(anims, 1, 2), QString("Spiral"));
    QCOMPARE(Doc().Anim(1).name, std::string("Spiral"));

    // Four beams are the code 3 and show as "4"; numbers are limited to 1..3.
    w.SwitchMode(editors::TPadMode::Beams);
    TEditGrid* beams = Grid(TGridKind::Beam);
    QCOMPARE(shown(beams, 2, 1), QString("4"));
    QCOMPARE(Doc().Beam(0).numbeams, 3);
    type(beams, 2, 1, "2");
    QCOMPARE(Doc().Beam(0).numbeams, 2);
    type(beams, 2, 1, "9");
    QCOMPARE(Doc().Beam(0).numbeams, 3);
    QCOMPARE(shown(beams, 2, 1), QString("4"));

    // What is saved is what the grids show, with no copy at save time.
    const QString file = start_->filePath("one.kvs");
    QVERIFY(w.Core().SaveSession(file.toStdString()));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QVERIFY(bytes.contains("\r\n1;Spiral;\r\n"));
    QVERIFY(bytes.contains("\r\n1;12345;2;5;0;0\r\n"));
  }

  // A paste that a cell refuses pastes nothing and says which cell refused.
  void pasteOutOfRangeIsRefusedWhole() {
    TMainWindow& w = Fresh();
    w.SwitchMode(editors::TPadMode::Anims);
    TEditGrid* g = Grid(TGridKind::Anim);
    // Numbers a session file may hold but a cell does not take.
    Doc().animsettings[4].scanspeed = 70000;
    Doc().animsettings[4].pictureRepeat = 7;
    Pages().Grids()->ReloadAll();
    g->setFocus();
    g->SelectBlock({3, 5, 4, 5});
    QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
    g->SelectBlock({3, 10, 4, 12});
    QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
    const QString hint = w.findChild<THintLabel*>("HintLabel")->FullText();
    QCOMPARE(hint,
             QString("Nothing was pasted: row 10, Scanspdeed: Scanspdeed is a whole number from 0 to 65535; "
                     "70000 is refused, the cell keeps 20000."));
    for (int s = 9; s <= 11; ++s) {
      QCOMPARE(Doc().animsettings[static_cast<size_t>(s)].scanspeed, 20000);
      QCOMPARE(Doc().animsettings[static_cast<size_t>(s)].pictureRepeat, 2);  // nothing half-pasted
    }
    QVERIFY(!w.Core().History().CanUndo());
    // A block the cells take is pasted whole, as one step.
    Doc().animsettings[4].scanspeed = 30000;
    g->SelectBlock({3, 5, 4, 5});
    QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
    g->SelectBlock({3, 10, 4, 12});
    QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
    for (int s = 9; s <= 11; ++s) {
      QCOMPARE(Doc().animsettings[static_cast<size_t>(s)].scanspeed, 30000);
      QCOMPARE(Doc().animsettings[static_cast<size_t>(s)].pictureRepeat, 7);
    }
    QCOMPARE(w.Core().History().UndoAction(), std::string("paste"));
  }

  // The file browser goes to a folder typed or pasted into its path box and
  // starts the next time where it was left.
  void fileBrowserTakesTypedFoldersAndRemembersItsFolder() {
    TMainWindow& w = Fresh();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    TFileBrowser* browser = w.FileBrowser();
    QDir(start_->path()).mkpath("shows/lasers");
    const QString lasers = QDir(start_->filePath("shows/lasers")).canonicalPath();
    guitest::WriteSquareIlda(lasers);
    auto typeInto = [&](const QString& text) {
      browser->Path()->setFocus();
      browser->Path()->selectAll();
      QTest::keyClicks(browser->Path(), text);
      QTest::keyClick(browser->Path(), Qt::Key_Return);
    };
    typeInto("  " + QUrl::fromLocalFile(lasers).toString());  // pasted from a file manager
    QCOMPARE(browser->Directory(), lasers);
    QCOMPARE(browser->Files()->count(), 1);
    typeInto(start_->filePath("no such folder"));
    QCOMPARE(browser->Directory(), lasers);
    QCOMPARE(browser->Path()->text(), lasers);
    typeInto(start_->path());
    QCOMPARE(browser->Directory(), QDir(start_->path()).canonicalPath());
    typeInto(lasers + "/square.ild");  // a file: its folder
    QCOMPARE(browser->Directory(), lasers);
    w.close();
    TMainWindow again(config_->path().toStdString(), start_->path().toStdString(), {},
                      guitest::NoCardDrives(sys_.path()));
    QCOMPARE(again.FileBrowser()->Directory(), lasers);
  }

  void phoneNumbersHaveAMenuItem() {
    TMainWindow& w = Fresh();
    int asked = 0;
    guitest::WhenModal<TPhoneNumbersDialog>([&](TPhoneNumbersDialog* d) {
      ++asked;
      d->accept();
    });
    QAction* item = w.findChild<QAction*>("Phonenumbers1");
    QVERIFY(item);
    QCOMPARE(item->text(), QString("&Phone numbers\u2026"));
    QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9));
    QVERIFY(w.findChild<QMenu*>("Transfer1")->actions().contains(item));
    item->trigger();
    QCOMPARE(asked, 1);
  }

  void saveAsksForANameOnlyTheFirstTime() {
    TMainWindow& w = Fresh();
    TypeText("First");
    const QString file = start_->filePath("show.kvs");
    AnswerFileDialog(start_->filePath("show"));  // ".kvs" is added
    Trigger("Save1");
    QVERIFY(Bytes(file).find("First") != std::string::npos);
    QCOMPARE(w.windowTitle(), QString("   XSP Zephra - show.kvs"));

    // The second time no dialog opens: one that did would be refused here.
    TypeText("Second");
    bool dialog = false;
    QTimer watch;  // ends with this test, unlike a look-out that waits for a dialog
    connect(&watch, &QTimer::timeout, [&] {
      if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        dialog = true;
        d->reject();
      }
    });
    watch.start(10);
    Trigger("Save1");
    QVERIFY(!dialog);
    const std::string saved = Bytes(file);
    QVERIFY(saved.find("Second") != std::string::npos);
    QVERIFY(saved.find("First") == std::string::npos);
    QCOMPARE(w.windowTitle(), QString("   XSP Zephra - show.kvs"));
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join("\n")));
  }

  void frameFilesFromAFileManagerFillSlots() {
    TMainWindow& w = Fresh();
    QTemporaryDir elsewhere;  // not the file list's folder
    const QString square = QString::fromStdString(guitest::WriteSquareIlda(elsewhere.path()));
    const QString other = QString::fromStdString(
        guitest::WriteIldaPath(elsewhere.path(), "TRI.ILD", {{-16000, -16000}, {16000, -16000}, {0, 16000}}));
    TEditGrid* g = Grid(TGridKind::Anim);

    // Refused: not a frame file, a file that is not there, files of two folders.
    QFile text(elsewhere.filePath("notes.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.close();
    QTemporaryDir third;
    const QString far = QString::fromStdString(guitest::WriteSquareIlda(third.path()));
    for (const QStringList& files : {QStringList{text.fileName()},
                                     QStringList{elsewhere.filePath("gone.ild")}, QStringList{square, far}}) {
      auto mime = UriList(files);
      QVERIFY2(!guitest::DragAndDrop(g->viewport(), QPoint(40, 40), mime.get()), qPrintable(files.join(",")));
    }

    // Onto the grid: the files fill free slots in the file list's order, as a drop of the list does.
    auto mime = UriList({other, square});
    QVERIFY(guitest::DragAndDrop(g->viewport(), QPoint(40, 40), mime.get()));
    std::vector<std::string> filled;
    for (int i = 0; i < document::kSlotsPerKind; ++i)
      if (!Doc().Anim(i).filename.empty()) filled.push_back(Doc().Anim(i).filename);
    QCOMPARE(filled, (std::vector<std::string>{square.toStdString(), other.toStdString()}));

    // Onto a pad key in animation mode.
    w.SwitchMode(editors::TPadMode::Anims);
    QWidget* pad = w.PadOverlay();
    const editors::TPadRect b = editors::TPadModel::ButtonRect(9);
    const QPoint inButton = QPoint(b.left + 10, b.top + 10) - pad->pos();
    mime = UriList({other});
    QVERIFY(guitest::DragAndDrop(pad, inButton, mime.get()));
    QCOMPARE(Doc().Anim(9).filename, other.toStdString());
    QVERIFY(w.Core().Modified());
  }

  void fileListSortsNaturallyAndADropFillsSlotsInThatOrder() {
    TMainWindow& w = Fresh();
    for (const char* name : {"b10.ild", "b2.ild", "b1.ild"})
      guitest::WriteIldaPath(start_->path(), name, {{0, 0}});
    TFileBrowser* browser = w.FileBrowser();
    browser->SetDirectory(start_->path());
    QCOMPARE(browser->Path()->text(), QDir::toNativeSeparators(QDir(start_->path()).absolutePath()));
    QStringList shown, paths;
    for (int i = 0; i < browser->Files()->count(); ++i) {
      shown << browser->Files()->item(i)->text();
      paths << start_->filePath(shown.back());
      browser->Files()->item(i)->setSelected(true);
    }
    QCOMPARE(shown, (QStringList{"b1.ild", "b2.ild", "b10.ild"}));
    // Slot 1 is taken: the three go to the free slots 2, 3 and 4 in list order.
    Doc().Anim(0).filename = "/somewhere/taken.ild";
    TEditGrid* g = Grid(TGridKind::Anim);
    auto mime = UriList(paths);
    QVERIFY(guitest::DragAndDrop(g->viewport(), QPoint(40, 40), mime.get()));
    for (int i = 0; i < 3; ++i) QCOMPARE(Doc().Anim(i + 1).filename, paths[i].toStdString());
  }

  void resizingKeepsTheFrontAndGrowsTheEditors() {
    TMainWindow& w = Fresh();
    QWidget* client = w.centralWidget();
    QCOMPARE(client->size(), QSize(860, 616));
    const char* front[] = {"Sel01",        "Sel32",  "SBLoop",          "SBBeat",
                           "DisplayPanel", "Image2", "CFCardNameCombo", "FPSSpin"};
    std::map<std::string, QRect> before;
    for (const char* name : front) before[name] = w.findChild<QWidget*>(name)->geometry();
    TEditGrid* g = Grid(TGridKind::Anim);
    const int rowsBefore = g->viewport()->height() / g->rowHeight(0);

    // A maximised window on a 1920 x 1080 screen, less a title bar and a panel.
    w.resize(1920, 1040);
    QTRY_COMPARE(w.width(), 1920);
    QCoreApplication::processEvents();
    for (const char* name : front) QCOMPARE(w.findChild<QWidget*>(name)->geometry(), before[name]);
    auto* editors = w.findChild<QWidget*>("Panel1");
    QCOMPARE(editors->geometry(), QRect(0, 456, client->width(), client->height() - 456));
    QCOMPARE(w.findChild<QWidget*>("Panel3")->width(), client->width());
    const int rows = g->viewport()->height() / g->rowHeight(0);
    QVERIFY2(rows >= 30, qPrintable(QString("%1 rows, %2 before").arg(rows).arg(rowsBefore)));
    // The file column takes the added width, and so do the chaser page's lists.
    QVERIFY(g->columnWidth(1) > 800);
    w.SwitchMode(editors::TPadMode::Chasers);
    QCoreApplication::processEvents();
    int chaserPage = 0;
    for (const char* list :
         {"ChaserList", "ChaserDataList", "ChaseSelectAnim", "ChaseSelectText", "ChaseSelectBeam"})
      chaserPage += w.findChild<QWidget*>(list)->width();
    QVERIFY2(chaserPage > 1700, qPrintable(QString::number(chaserPage)));

    // Never smaller than the player's front; the size is kept in xsp.ini.
    w.resize(400, 300);
    QCoreApplication::processEvents();
    QCOMPARE(client->size().expandedTo(QSize(860, 616)), client->size());
    w.resize(1000, 700);
    QTRY_COMPARE(w.width(), 1000);
    const QSize kept = client->size();
    w.close();
    TMainWindow again(config_->path().toStdString(), start_->path().toStdString(), {},
                      guitest::NoCardDrives(sys_.path()));
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.centralWidget()->size(), kept);
  }

  // The size kept for the next start is the window's normal size, whatever
  // dialogs opened while it was maximised; the maximised state is kept beside it.
  void maximisedWindowKeepsItsNormalSizeThroughDialogs() {
    TMainWindow& w = Fresh();
    w.resize(1000, 700);
    QTRY_COMPARE(w.width(), 1000);
    const QSize normal = w.centralWidget()->size();
    w.showMaximized();
    QTRY_VERIFY(w.isMaximized());
    guitest::WhenModal<TPosSizeDialog>([](TPosSizeDialog* d) { d->reject(); });
    Trigger("PosSizeEffects1");
    guitest::WhenModal<TPlayerSettingsDialog>([](TPlayerSettingsDialog* d) { d->reject(); });
    Trigger("MenuSettings1");
    // What a window manager may send while a dialog comes up: the maximised
    // size while the window still reads as not maximised.
    w.overrideWindowState(Qt::WindowNoState);
    QResizeEvent maximisedSize(QSize(1900, 1000), w.centralWidget()->size());
    QCoreApplication::sendEvent(w.centralWidget(), &maximisedSize);
    w.overrideWindowState(Qt::WindowMaximized);
    w.close();
    const QString ini =
        QString::fromStdString(Bytes(QString::fromStdString(w.Core().Options().File().string())));
    QVERIFY2(ini.contains(QString("Width=%1\r\nHeight=%2\r\n").arg(normal.width()).arg(normal.height())) ||
                 ini.contains(QString("Width=%1\nHeight=%2\n").arg(normal.width()).arg(normal.height())),
             qPrintable(ini));
    QVERIFY2(ini.contains("Maximised=1"), qPrintable(ini));
  }

  void severalChaserStepsAddedAtOnceAreOneUndoStep() {
    TMainWindow& w = Fresh();
    w.SwitchMode(editors::TPadMode::Chasers);
    TChaserView* chasers = Pages().Chasers();
    QTreeWidget* anims = chasers->Source(editors::TStepKind::Anim);
    for (int row : {0, 2, 5}) anims->topLevelItem(row)->setSelected(true);
    QTest::mouseClick(chasers->findChild<QToolButton*>("usechasessb"), Qt::LeftButton);
    QCOMPARE(chasers->ChaserDataList()->topLevelItemCount(), 3);
    QCOMPARE(w.findChild<QAction*>("Undo1")->text().remove('&'), QString("Undo adding chaser steps"));
    Trigger("Undo1");
    QCOMPARE(chasers->ChaserDataList()->topLevelItemCount(), 0);
    QVERIFY(!w.findChild<QAction*>("Undo1")->isEnabled());
    QVERIFY(!w.Core().Modified());
  }

  void chaserStepTimesChangeInPlaceWithinThePlayersRange() {
    TMainWindow& w = Fresh();
    w.SwitchMode(editors::TPadMode::Chasers);
    TChaserView* chasers = Pages().Chasers();
    Pages().ChaserEditor().AddChaserStep(4, editors::TStepKind::Anim);
    chasers->RefreshChaserEditor();
    TChaserTree* steps = chasers->ChaserDataList();
    QCOMPARE(steps->topLevelItemCount(), 1);
    auto type = [&](const QString& text) {
      steps->editItem(steps->topLevelItem(0), 0);
      auto* editor = steps->findChild<QLineEdit*>();
      QVERIFY(editor);
      editor->selectAll();
      QTest::keyClicks(editor, text);
      QTest::keyClick(editor, Qt::Key_Return);
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed editor goes
    };
    auto* hint = w.findChild<QLabel*>("HintLabel");
    type("12");
    QCOMPARE(int{Doc().Chaser(0).Step(0)->beats}, 12);
    QVERIFY(w.Core().Modified());
    QCOMPARE(hint->text(), QString());
    // Out of range: refused with a word, the step and the row keep 12.
    for (const char* refused : {"0", "256"}) {
      type(refused);
      QCOMPARE(int{Doc().Chaser(0).Step(0)->beats}, 12);
      QCOMPARE(steps->topLevelItem(0)->text(0), QString("12"));
      QVERIFY2(hint->text().contains("1 to 255"), qPrintable(hint->text()));
    }
  }

  // Each action once through undo and redo: the session saved after the
  // undo is the one saved before the action, the one after the redo the one
  // saved right after it; back at the saved show the modified mark goes.
  void undoAndRedoRestoreTheShow_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("label");
    QTest::newRow("drop") << "drop"
                          << "Undo drop of square.ild";
    QTest::newRow("cell edit") << "cell edit"
                               << "Undo edit of Value, row 1";
    QTest::newRow("row move") << "row move"
                              << "Undo move of row 1 to 3";
    QTest::newRow("dialog OK") << "dialog OK"
                               << "Undo DMX values";
  }
  void undoAndRedoRestoreTheShow() {
    QFETCH(QString, action);
    QFETCH(QString, label);
    TMainWindow& w = Fresh();
    const QString square = QString::fromStdString(guitest::WriteSquareIlda(start_->path()));
    QAction* undo = w.findChild<QAction*>("Undo1");
    QAction* redo = w.findChild<QAction*>("Redo1");
    QVERIFY(!undo->isEnabled());
    const QString show = start_->filePath("show.kvs");
    AnswerFileDialog(show);
    Trigger("SaveSession1");
    const std::string before = Bytes(show);

    if (action == "drop") {
      auto mime = UriList({square});
      QVERIFY(guitest::DragAndDrop(Grid(TGridKind::Anim)->viewport(), QPoint(40, 40), mime.get()));
    } else if (action == "cell edit") {
      TypeText("Hello");
    } else if (action == "row move") {
      Cells().SetCell(TGridKind::Beam, 3, 1, "3");  // row 1 differs from the rows it passes
      Grid(TGridKind::Beam)->verticalHeader()->moveSection(0, 2);
    } else {
      guitest::WhenModal<TDmxValuesDialog>([](TDmxValuesDialog* d) {
        d->Channels()->setValue(8);
        guitest::Click(d->findChild<QPushButton*>("OKBtn"));
      });
      Trigger("DMX1");
    }
    QVERIFY(w.Core().Modified());
    QCOMPARE(undo->text().remove('&'), label);
    Trigger("Save1");
    const std::string after = Bytes(show);
    QVERIFY(after != before);

    Trigger("Undo1");
    QVERIFY(!undo->isEnabled());
    QCOMPARE(redo->text().remove('&'), "Redo" + label.mid(4));
    QVERIFY(w.Core().Modified());  // what is saved now is the show after the action
    const QString undone = start_->filePath("undone.kvs");
    AnswerFileDialog(undone);
    Trigger("SaveSession1");
    QCOMPARE(Bytes(undone), before);
    if (action == "drop") QVERIFY(Doc().Anim(0).filename.empty());

    Trigger("Redo1");
    QVERIFY(w.Core().Modified());
    Trigger("Undo1");
    QVERIFY(!w.Core().Modified());  // back at the saved show
    QVERIFY(!w.windowTitle().endsWith("*"));
    Trigger("Redo1");
    QVERIFY(w.windowTitle().endsWith("*"));
    Trigger("Save1");
    QCOMPARE(Bytes(undone), after);
    if (action == "drop") QCOMPARE(Doc().Anim(0).filename, square.toStdString());
  }

  void undoKeysReachTheEditMenu() {
    TMainWindow& w = Fresh();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    TypeText("One");
    TypeText("Two");
    w.FileBrowser()->Files()->setFocus();
    QTest::keyClick(w.FileBrowser()->Files(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(TextCell(), std::string("One"));
    QTest::keyClick(w.FileBrowser()->Files(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(TextCell(), std::string("Two"));
    Trigger("Undo1");
    QTest::keyClick(w.FileBrowser()->Files(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(TextCell(), std::string("Two"));
    // New session is undone like any action.
    QString asked;
    Answer(QMessageBox::Discard, &asked);
    Trigger("NewSession1");
    QVERIFY(TextCell() != "Two");
    Trigger("Undo1");
    QCOMPARE(TextCell(), std::string("Two"));
  }

  // Right after a click into a cell the undo keys undo the show; once the
  // cell editor holds typing of its own they take back that typing.
  void undoKeysAfterAClickInACell() {
    TMainWindow& w = Fresh();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    TypeText("One");
    TypeText("Two");
    TEditGrid* g = Grid(TGridKind::Text);
    auto click = [&] {
      QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->CellRect(2, 1).center());
      QVERIFY(g->Editor());
    };
    click();
    QTest::keyClick(g->Editor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(TextCell(), std::string("One"));
    QVERIFY(!g->Editor());
    QCOMPARE(g->GridModel()->Cell(2, 1), QString("One"));
    click();
    QTest::keyClick(g->Editor(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(TextCell(), std::string("Two"));
    // The editor's own typing: Ctrl+Z takes back the letter, the show keeps its last step.
    click();
    g->Editor()->end(false);
    QTest::keyClicks(g->Editor(), "X");
    QTest::keyClick(g->Editor(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(g->Editor());
    QCOMPARE(g->Editor()->text(), QString("Two"));
    QCOMPARE(w.findChild<QAction*>("Undo1")->text().remove('&'), QString("Undo edit of Value, row 1"));
    QTest::keyClick(g->Editor(), Qt::Key_Return);
    QCOMPARE(TextCell(), std::string("Two"));
  }

  void sessionFileDropLoadsAfterTheQuestion() {
    TMainWindow& w = Fresh();
    const QString file = SavedShow("dropped", "Saved");
    TypeText("Unsaved");
    auto mime = UriList(QStringList{file});
    // Dropped anywhere, here onto the text grid that takes no files itself.
    QWidget* over = Grid(TGridKind::Text)->viewport();
    QString asked;
    Answer(QMessageBox::Cancel, &asked);
    QVERIFY(guitest::DragAndDrop(over, QPoint(30, 30), mime.get()));
    QTRY_COMPARE(asked, QString("Save changes to dropped.kvs?"));
    QCOMPARE(TextCell(), std::string("Unsaved"));

    asked.clear();
    Answer(QMessageBox::Discard, &asked);
    QVERIFY(guitest::DragAndDrop(over, QPoint(30, 30), mime.get()));
    QTRY_COMPARE(TextCell(), std::string("Saved"));
    QVERIFY(!asked.isEmpty());
    QVERIFY(!w.Core().Modified());

    // Two files, or a file that is no session, are no session drop.
    mime = UriList(QStringList{file, file});
    QVERIFY(!guitest::DragAndDrop(over, QPoint(30, 30), mime.get()));
    QVERIFY2(messages_.isEmpty(), qPrintable(messages_.join("\n")));
  }

  void recentSessionsNewestFirstAtMostEightAndPruned() {
    Fresh();
    const QString first = SavedShow("s0", "Zero");
    QStringList files{first};
    for (int i = 1; i < 9; ++i) {
      files << start_->filePath(QString("s%1.kvs").arg(i));
      QVERIFY(QFile::copy(first, files.back()));
    }
    for (const QString& f : files) win_->Session().LoadFile(f);
    win_->Session().LoadFile(files[4]);  // again: it moves to the front
    const QStringList expected{files[4], files[8], files[7], files[6],
                               files[5], files[3], files[2], files[1]};
    QCOMPARE(RecentFiles(), expected);

    // Kept in xsp.ini: a new window on the same settings has the same list.
    win_.reset();
    win_ = std::make_unique<TMainWindow>(config_->path().toStdString(), start_->path().toStdString(),
                                         std::vector<std::filesystem::path>{},
                                         guitest::NoCardDrives(sys_.path()));
    win_->Messages().interceptor = [this](const QString&, const QString& text) { messages_ << text; };
    QCOMPARE(RecentFiles(), expected);

    // A file that is gone: a message, and it leaves the list.
    QVERIFY(QFile::remove(files[8]));
    win_->findChild<QAction*>("RecentSession2")->trigger();
    QCOMPARE(messages_.size(), 1);
    QVERIFY2(messages_[0].startsWith(files[8] + " no longer exists"), qPrintable(messages_[0]));
    QStringList pruned = expected;
    pruned.removeAll(files[8]);
    QCOMPARE(RecentFiles(), pruned);
    // One that is there loads and comes first.
    win_->findChild<QAction*>("RecentSession3")->trigger();
    QCOMPARE(win_->Core().SessionFile().string(), files[6].toStdString());
    QCOMPARE(RecentFiles().front(), files[6]);
    QCOMPARE(messages_.size(), 1);
  }
};

QTEST_MAIN(TestWindowHabits)
#include "window_habits_test.moc"
