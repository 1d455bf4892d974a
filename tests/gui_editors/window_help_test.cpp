// Every control explains itself: walks each notebook page of the main window
// and every dialog offscreen and fails on an enabled input control, a column
// header or a pad key without a tooltip or an accessible name, or whose
// tooltip only repeats its caption. Tab goes through the controls of each page
// and dialog in the order they are read.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QWhatsThis>
#include <QtTest>
#include <functional>
#include <memory>

#include "card/card_contents_dialog.h"
#include "card/card_findings_dialog.h"
#include "card/card_page.h"
#include "card/phone_numbers_dialog.h"
#include "dialogs/colour_picker_dialog.h"
#include "dialogs/dmx_values_dialog.h"
#include "dialogs/import_session_dialog.h"
#include "dialogs/options_dialog.h"
#include "dialogs/player_settings_dialog.h"
#include "dialogs/pos_size_dialog.h"
#include "dialogs/true_type_font_dialog.h"
#include "dialogs/vector_font_dialog.h"
#include "editor_window_fixture.h"
#include "pad/pad_widgets.h"

namespace {

// The text a control shows as its own caption, without '&' and a trailing ':'.
QString Caption(QWidget* w) {
  QString text;
  if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
  for (QLabel* l : w->window()->findChildren<QLabel*>())
    if (l->buddy() == w) text = l->text();
  text.remove('&');
  while (text.endsWith(':')) text.chop(1);
  return text.trimmed();
}

bool InsideCompound(QWidget* w) {
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QTabBar*>(p) ||
        qobject_cast<QAbstractItemView*>(p))
      return true;
  return false;
}

// What the user edits or presses: not the dialogs' push buttons, whose
// caption is the command, nor the parts of a combo box, spin box or view.
bool IsInputControl(QWidget* w) {
  if (qobject_cast<QPushButton*>(w) || qobject_cast<QScrollBar*>(w) || qobject_cast<QHeaderView*>(w))
    return false;
  if (InsideCompound(w)) return false;
  return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
         qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
         qobject_cast<QAbstractItemView*>(w) || qobject_cast<QTabBar*>(w) ||
         qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractSlider*>(w);
}

// Longer than this, a tooltip must wrap.
constexpr int kLongTip = 80;

// A tooltip's text without its markup and line breaks.
QString PlainText(const QString& tip) {
  return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText().simplified() : tip;
}

QString AccessibleName(QWidget* w) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  return a ? a->text(QAccessible::Name) : QString();
}

QString Name(QWidget* w) {
  return QString("%1 %2 in %3").arg(w->metaObject()->className(), w->objectName(), w->window()->objectName());
}

// The problems of the controls of root that are shown now.
QStringList Problems(QWidget* root) {
  QStringList problems;
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    if (!w->isVisible() || !w->isEnabled() || !IsInputControl(w)) continue;
    if (AccessibleName(w).isEmpty()) problems << Name(w) + ": no accessible name";
    if (auto* table = qobject_cast<QTableView*>(w)) {
      // A grid explains itself column by column.
      QAbstractItemModel* m = table->model();
      for (int c = 0; c < m->columnCount(); ++c) {
        if (table->isColumnHidden(c) || table->columnWidth(c) == 0) continue;
        const QString tip = PlainText(m->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString());
        const QString header = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (tip.isEmpty() || tip == header)
          problems << Name(w) + QString(": column \"%1\" has no explanation").arg(header);
      }
      continue;
    }
    const QString tip = PlainText(w->toolTip()).trimmed();
    if (tip.isEmpty())
      problems << Name(w) + ": no tooltip";
    else if (QString(tip).remove('&').remove(':').trimmed() == Caption(w))
      problems << Name(w) + ": the tooltip only repeats the caption";
    // A plain-text tooltip stands on one line as wide as the screen allows.
    else if (tip.size() > kLongTip && !Qt::mightBeRichText(w->toolTip()))
      problems << Name(w) + ": a long tooltip that does not wrap";
  }
  return problems;
}

// The controls Tab stops at on a page or dialog: the input controls and the
// push buttons. The pad's keys take no focus, as on the player: they are
// worked with the mouse.
bool IsTabStop(QWidget* w) {
  return (IsInputControl(w) || (qobject_cast<QPushButton*>(w) && !InsideCompound(w))) &&
         !qobject_cast<TSpeedButton*>(w);
}

QString Label(QWidget* w) {
  if (!w->objectName().isEmpty()) return w->objectName();
  const QString caption = Caption(w);
  return QString("%1 \"%2\"")
      .arg(w->metaObject()->className(), caption.isEmpty() ? AccessibleName(w) : caption);
}

struct TUnit {
  QWidget* w;
  QRect r;
};

// Splits units at the lines of free space across them, along y (rows) or x
// (columns), in reading order; one part where no such line runs.
QList<QList<TUnit>> Cut(QList<TUnit> units, bool rows) {
  auto from = [rows](const TUnit& u) { return rows ? u.r.top() : u.r.left(); };
  auto to = [rows](const TUnit& u) { return rows ? u.r.top() + u.r.height() : u.r.left() + u.r.width(); };
  std::stable_sort(units.begin(), units.end(),
                   [&](const TUnit& a, const TUnit& b) { return from(a) < from(b); });
  QList<QList<TUnit>> parts;
  int end = 0;
  for (const TUnit& u : units) {
    if (parts.isEmpty() || from(u) >= end) parts.push_back({});
    parts.back().push_back(u);
    end = parts.back().size() == 1 ? to(u) : std::max(end, to(u));
  }
  return parts;
}

// Reading order by cutting along free space: into rows first, top to bottom,
// and a part that does not split into rows into columns, left to right, so
// that side-by-side columns of boxes are read one after the other while the
// controls of a form are read row by row.
void CutOrder(const QList<TUnit>& units, QList<QWidget*>& out) {
  if (units.size() == 1) {
    out << units.front().w;
    return;
  }
  for (bool rows : {true, false}) {
    const QList<QList<TUnit>> parts = Cut(units, rows);
    if (parts.size() < 2) continue;
    for (const QList<TUnit>& part : parts) CutOrder(part, out);
    return;
  }
  // Overlapping places: top to bottom, then left to right.
  QList<TUnit> rest = units;
  std::stable_sort(rest.begin(), rest.end(), [](const TUnit& a, const TUnit& b) {
    return std::pair(a.r.top(), a.r.left()) < std::pair(b.r.top(), b.r.left());
  });
  for (const TUnit& u : rest) out << u.w;
}

// The controls of container that are shown and enabled, in reading order. A
// child widget holding several controls (a group box, a column, a page) is a
// box read through before what lies beside or below it.
void ReadingOrder(QWidget* container, const QSet<QWidget*>& controls, QList<QWidget*>& out) {
  QList<TUnit> units;
  for (QObject* o : container->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || !w->isVisible() || w->isWindow()) continue;
    bool holds = controls.contains(w);
    for (QWidget* c : controls) holds = holds || w->isAncestorOf(c);
    if (holds) units.push_back({w, w->geometry()});
  }
  if (units.isEmpty()) return;
  QList<QWidget*> order;
  CutOrder(units, order);
  for (QWidget* w : order) {
    if (controls.contains(w))
      out << w;
    else
      ReadingOrder(w, controls, out);
  }
}

// The controls of region that are shown, enabled or not, in reading order.
QList<QWidget*> ReadTabStops(QWidget* region) {
  QSet<QWidget*> controls;
  for (QWidget* w : region->findChildren<QWidget*>())
    if (w->isVisible() && IsTabStop(w)) controls.insert(w);
  QList<QWidget*> read;
  ReadingOrder(region, controls, read);
  return read;
}

// The control a focus-chain stop belongs to: a combo box's line edit is the combo box.
QWidget* OwningControl(QWidget* w) {
  QWidget* owner = w;
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (IsTabStop(p)) owner = p;
  return owner;
}

// Where Tab goes from first on, within region, as QWidget::focusNextPrevChild
// picks the next widget of the focus chain, until it comes round again. A
// control that is disabled for now keeps its place.
QList<QWidget*> TabWalk(QWidget* region, QWidget* first) {
  QWidget* top = region->window();
  QList<QWidget*> walk{first};
  for (QWidget* w = first->nextInFocusChain(); w && w != first; w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy() || !w->isVisibleTo(top) ||
        !region->isAncestorOf(w))
      continue;
    QWidget* control = OwningControl(w);
    if (control == first) continue;
    if (walk.back() != control) walk << control;
  }
  return walk;
}

// What is wrong with the tab order of region: the controls Tab does not reach,
// and an order other than the reading order.
QStringList TabOrderProblems(QWidget* region) {
  const QList<QWidget*> read = ReadTabStops(region);
  if (read.isEmpty()) return {};
  // Radio buttons of one group are one stop, where the checked one takes the
  // focus; the arrow keys move within the group.
  QHash<QWidget*, QWidget*> stop;
  QHash<QObject*, QWidget*> groups;
  QList<QWidget*> expected;
  for (QWidget* w : read) {
    auto* radio = qobject_cast<QRadioButton*>(w);
    QObject* group =
        radio ? (radio->group() ? static_cast<QObject*>(radio->group()) : radio->parent()) : nullptr;
    if (group && groups.contains(group)) {
      stop[w] = groups[group];
      continue;
    }
    if (group) groups[group] = w;
    stop[w] = w;
    expected << w;
  }
  QList<QWidget*> walk;
  for (QWidget* w : TabWalk(region, expected.front())) {
    QWidget* s = stop.value(w, w);
    if (!walk.contains(s)) walk << s;
  }
  QStringList problems;
  QStringList want;
  QStringList got;
  for (QWidget* w : expected) want << Label(w);
  for (QWidget* w : walk) got << Label(w);
  for (QWidget* w : expected)
    if (!walk.contains(w))
      problems << QString("%1 in %2: Tab does not reach it").arg(Label(w), region->objectName());
  if (got != want)
    problems << QString("%1: Tab goes %2\n  instead of %3")
                    .arg(region->objectName(), got.join(", "), want.join(", "));
  return problems;
}

constexpr int kCardPage = 100;

void DialogRows() {
  QTest::addColumn<int>("which");
  const char* names[] = {"Pos/Size/Effects", "DMX",           "Menu settings", "Options",
                         "Import session",   "TrueType font", "Kestrava font", "Card contents",
                         "Card findings",    "Phone numbers", "Colour picker"};
  for (int i = 0; i < static_cast<int>(std::size(names)); ++i) QTest::newRow(names[i]) << i;
}

std::unique_ptr<QDialog> MakeDialog(int which) {
  const std::function<QDialog*()> make[] = {
      [] { return new TPosSizeDialog; },        [] { return new TDmxValuesDialog; },
      [] { return new TPlayerSettingsDialog; }, [] { return new TOptionsDialog; },
      [] { return new TImportSessionDialog; },  [] { return new TTrueTypeFontDialog; },
      [] { return new TVectorFontDialog; },     [] { return new TCardContentsDialog; },
      [] { return new TCardFindingsDialog; },   [] { return new TPhoneNumbersDialog; },
      [] { return new TColourPickerDialog; }};
  return std::unique_ptr<QDialog>(make[which]());
}

}  // namespace

// Takes the file URLs the program would hand to the desktop's browser.
class TUrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public Q_SLOTS:
  void open(const QUrl& url) { urls << url; }
};

class TWindowHelpTest : public QObject, guitest::TEditorWindowFixture {
  Q_OBJECT
 private Q_SLOTS:
  // The walk finds what it looks for: a field without help, a tooltip that is
  // its caption again, a long one that does not wrap.
  void theWalkFindsControlsWithoutHelp() {
    QWidget form;
    form.setObjectName("Form");
    auto* bare = new QLineEdit(&form);
    bare->setObjectName("Bare");
    auto* echo = new QCheckBox("&Loop", &form);
    echo->setObjectName("Echo");
    echo->setToolTip("Loop:");
    echo->move(0, 30);
    auto* wide = new QSpinBox(&form);
    wide->setObjectName("Wide");
    wide->setToolTip(QString("Rate: ") + QString("a long explanation ").repeated(6));
    wide->move(0, 60);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QStringList problems = Problems(&form);
    QVERIFY2(problems.contains("QSpinBox Wide in Form: a long tooltip that does not wrap"),
             qPrintable(problems.join('\n')));
    QVERIFY2(problems.contains("QLineEdit Bare in Form: no tooltip"), qPrintable(problems.join('\n')));
    QVERIFY2(problems.contains("QLineEdit Bare in Form: no accessible name"),
             qPrintable(problems.join('\n')));
    QVERIFY2(problems.contains("QCheckBox Echo in Form: the tooltip only repeats the caption"),
             qPrintable(problems.join('\n')));
  }

  // Each notebook page, with all 64 pad keys shown.
  void everyPageExplainsItsControls() {
    TMainWindow& win = Fresh();
    win.findChild<TSpeedButton*>("SBShift")->click();
    auto* notebook = win.findChild<QStackedWidget*>("EditNotebook");
    QVERIFY(notebook);
    QStringList problems;
    for (int page = 0; page < notebook->count(); ++page) {
      notebook->setCurrentIndex(page);
      QCoreApplication::processEvents();
      problems << Problems(&win);
    }
    problems.removeDuplicates();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    // The pad keys: 28 function keys and 64 slot keys, each explained.
    const QList<TSpeedButton*> keys = win.findChildren<TSpeedButton*>();
    QCOMPARE(keys.size(), 28 + 64);
    for (TSpeedButton* key : keys) {
      QVERIFY2(!key->toolTip().isEmpty() && !key->whatsThis().isEmpty(), qPrintable(key->objectName()));
      QVERIFY2(!AccessibleName(key).isEmpty(), qPrintable(key->objectName()));
    }
    QVERIFY(win.findChild<TSpeedButton*>("SBPicRepeat")->toolTip().contains("picture repeat"));
    QCOMPARE(AccessibleName(win.findChild<TSpeedButton*>("Sel17")), QString("Slot key 17"));
  }

  // The walk finds a tab order that is not the reading order and a control Tab
  // does not reach.
  void theWalkFindsATabOrderOutOfReadingOrder() {
    QWidget form;
    form.setObjectName("Form");
    auto* grid = new QGridLayout(&form);
    auto* name = new QLineEdit(&form);
    name->setObjectName("Name");
    auto* size = new QSpinBox(&form);
    size->setObjectName("Size");
    auto* loop = new QCheckBox("Loop", &form);
    loop->setObjectName("Loop");
    grid->addWidget(size, 1, 0);
    grid->addWidget(name, 0, 0);
    grid->addWidget(loop, 0, 1);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QStringList problems = TabOrderProblems(&form);
    QCOMPARE(problems, QStringList{"Form: Tab goes Name, Size, Loop\n  instead of Name, Loop, Size"});
    loop->setFocusPolicy(Qt::NoFocus);
    problems = TabOrderProblems(&form);
    QVERIFY2(problems.contains("Loop in Form: Tab does not reach it"), qPrintable(problems.join('\n')));
    loop->setFocusPolicy(Qt::StrongFocus);
    QWidget::setTabOrder(name, loop);
    QCOMPARE(TabOrderProblems(&form), QStringList{});
    // The walk is where Tab goes.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), loop);
    QTest::keyClick(loop, Qt::Key_Tab);
    QCOMPARE(OwningControl(QApplication::focusWidget()), size);
  }

  // Each notebook page and the controls at the top right of the window.
  void tabFollowsTheLayoutOnEveryPage() {
    TMainWindow& win = Fresh();
    auto* notebook = win.findChild<QStackedWidget*>("EditNotebook");
    QStringList problems;
    for (int page = 0; page < notebook->count(); ++page) {
      notebook->setCurrentIndex(page);
      QCoreApplication::processEvents();
      problems << TabOrderProblems(notebook->widget(page));
    }
    problems << TabOrderProblems(win.findChild<QWidget*>("ClientArea"));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
  }

  // The window opens with the focus on a control of the page it starts on.
  void theWindowStartsWithTheFocusOnItsPage_data() {
    QTest::addColumn<QString>("mode");
    for (const char* mode : {"anim", "text", "beam", "chaser", "none"}) QTest::newRow(mode) << QString(mode);
  }
  void theWindowStartsWithTheFocusOnItsPage() {
    QFETCH(QString, mode);
    QTemporaryDir config;
    QTemporaryDir start;
    QTemporaryDir sys;
    QFile ini(config.filePath("xsp.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(("[startup]\nmode=" + mode + "\n").toLatin1());
    ini.close();
    TMainWindow win(config.path().toStdString(), start.path().toStdString(), {},
                    guitest::NoCardDrives(sys.path()));
    win.show();
    win.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&win));
    auto* notebook = win.findChild<QStackedWidget*>("EditNotebook");
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus && focus->isVisible() && notebook->currentWidget()->isAncestorOf(focus),
             qPrintable(focus ? Label(focus) : QString("nothing")));
  }

  void everyDialogExplainsItsControls_data() { DialogRows(); }
  void everyDialogExplainsItsControls() {
    QFETCH(int, which);
    std::unique_ptr<QDialog> dialog = MakeDialog(which);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const QStringList problems = Problems(dialog.get());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
  }

  // Tab goes through each dialog in reading order, and the dialog opens with
  // the focus on its first control.
  void tabFollowsTheLayoutInEveryDialog_data() {
    DialogRows();
    QTest::newRow("Card page") << kCardPage;
  }
  void tabFollowsTheLayoutInEveryDialog() {
    QFETCH(int, which);
    std::unique_ptr<QDialog> dialog;
    if (which == kCardPage)
      dialog = std::make_unique<TCardPage>(Fresh().Cards(), std::string("no card"), nullptr);
    else
      dialog = MakeDialog(which);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->show();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    QStringList problems = TabOrderProblems(dialog.get());
    QList<QWidget*> order = ReadTabStops(dialog.get());
    order.removeIf([](QWidget* w) { return !w->isEnabled(); });
    QWidget* focus = QApplication::focusWidget() ? OwningControl(QApplication::focusWidget()) : nullptr;
    if (!order.isEmpty() && focus != order.front())
      problems << QString("the focus starts on %1, not on %2")
                      .arg(focus ? Label(focus) : "nothing", Label(order.front()));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
  }

  // A long tooltip is shown wrapped at a readable width, not as one line
  // across the screen; screen readers get its text without markup.
  void aLongTooltipIsWrapped() {
    TPlayerSettingsDialog settings;
    settings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    QWidget* longest = nullptr;
    for (QWidget* w : settings.findChildren<QWidget*>())
      if (!longest || PlainText(w->toolTip()).size() > PlainText(longest->toolTip()).size()) longest = w;
    const QString text = PlainText(longest->toolTip());
    QVERIFY2(text.size() > 150, qPrintable(text));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(longest);
    QCOMPARE(a->text(QAccessible::Description), text);
    QToolTip::showText(longest->mapToGlobal(QPoint(4, 4)), longest->toolTip(), longest);
    QWidget* tip = nullptr;
    QTRY_VERIFY((tip = [] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) return w;
      return static_cast<QWidget*>(nullptr);
    }()));
    const QFontMetrics metrics(tip->font());
    QVERIFY2(metrics.horizontalAdvance(text) > 800, "the text is long enough to need wrapping");
    QVERIFY2(tip->width() <= 80 * metrics.averageCharWidth() + 40, qPrintable(QString::number(tip->width())));
    QVERIFY2(tip->height() >= 2 * metrics.lineSpacing(), qPrintable(QString::number(tip->height())));
    QToolTip::hideText();
  }

  // Shift+F1 and the Help menu's item: the pointer asks "what's this?"; the
  // controls carry the longer explanation with range and default.
  void whatsThisShowsTheLongerExplanation() {
    TMainWindow& win = Fresh();
    auto* action = win.findChild<QAction*>("WhatsThis1");
    QVERIFY(action);
    QVERIFY(action->shortcuts().contains(QKeySequence(Qt::SHIFT | Qt::Key_F1)));
    action->trigger();
    QVERIFY(QWhatsThis::inWhatsThisMode());
    QWhatsThis::leaveWhatsThisMode();
    const QString loop = win.findChild<TSpeedButton*>("SBLoop")->whatsThis();
    QVERIFY2(loop.startsWith("Loop: "), qPrintable(loop));
    TPlayerSettingsDialog settings;
    const QString pps = settings.Control("PPSEdit")->whatsThis();
    QVERIFY2(pps.contains("Range 5000 to 50000 points per second; default 20000.") &&
                 pps.contains("Faster scanners"),
             qPrintable(pps));
  }

  // Help, Manual (F1) hands the manual's file URL to the desktop.
  void f1OpensTheManual() {
    if (TMainWindow::ManualPath().isEmpty()) QSKIP("no manual.html: the build machine has no pandoc");
    TMainWindow& win = Fresh();
    auto* manual = win.findChild<QAction*>("Manual1");
    QVERIFY(manual);
    QCOMPARE(manual->shortcut(), QKeySequence(Qt::Key_F1));
    TUrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    QTest::keyClick(&win, Qt::Key_F1);
    QDesktopServices::unsetUrlHandler("file");
    QCOMPARE(catcher.urls.size(), 1);
    const QString path = catcher.urls[0].toLocalFile();
    QVERIFY2(path.endsWith("/manual.html") && QFileInfo(path).isFile(), qPrintable(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray html = file.readAll();
    QVERIFY(html.contains("<title>XSP manual</title>"));
    // The field reference, made from the program's table at build time.
    QVERIFY(html.contains("<td>5000 to 50000 points per second</td>"));
  }
};

QTEST_MAIN(TWindowHelpTest)
#include "window_help_test.moc"
