// Every control explains itself: walks each notebook page of the main window
// and every dialog offscreen and fails on an enabled input control, a column
// header or a pad key without a tooltip or an accessible name, or whose
// tooltip only repeats its caption.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QWhatsThis>
#include <QtTest>
#include <functional>
#include <memory>

#include "card/card_contents_dialog.h"
#include "card/card_findings_dialog.h"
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
        const QString tip = m->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
        const QString header = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (tip.isEmpty() || tip == header)
          problems << Name(w) + QString(": column \"%1\" has no explanation").arg(header);
      }
      continue;
    }
    const QString tip = w->toolTip().trimmed();
    if (tip.isEmpty())
      problems << Name(w) + ": no tooltip";
    else if (QString(tip).remove('&').remove(':').trimmed() == Caption(w))
      problems << Name(w) + ": the tooltip only repeats the caption";
  }
  return problems;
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
  // its caption again.
  void theWalkFindsControlsWithoutHelp() {
    QWidget form;
    form.setObjectName("Form");
    auto* bare = new QLineEdit(&form);
    bare->setObjectName("Bare");
    auto* echo = new QCheckBox("&Loop", &form);
    echo->setObjectName("Echo");
    echo->setToolTip("Loop:");
    echo->move(0, 30);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QStringList problems = Problems(&form);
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

  void everyDialogExplainsItsControls_data() {
    QTest::addColumn<int>("which");
    const char* names[] = {"Pos/Size/Effects", "DMX",           "Menu settings", "Options",
                           "Import session",   "TrueType font", "Kestrava font", "Card contents",
                           "Card findings",    "Phone numbers", "Colour picker"};
    for (int i = 0; i < static_cast<int>(std::size(names)); ++i) QTest::newRow(names[i]) << i;
  }
  void everyDialogExplainsItsControls() {
    QFETCH(int, which);
    const std::function<QDialog*()> make[] = {
        [] { return new TPosSizeDialog; },        [] { return new TDmxValuesDialog; },
        [] { return new TPlayerSettingsDialog; }, [] { return new TOptionsDialog; },
        [] { return new TImportSessionDialog; },  [] { return new TTrueTypeFontDialog; },
        [] { return new TVectorFontDialog; },     [] { return new TCardContentsDialog; },
        [] { return new TCardFindingsDialog; },   [] { return new TPhoneNumbersDialog; },
        [] { return new TColourPickerDialog; }};
    std::unique_ptr<QDialog> dialog(make[which]());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const QStringList problems = Problems(dialog.get());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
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
    QVERIFY(file.readAll().contains("<title>XSP manual</title>"));
  }
};

QTEST_MAIN(TWindowHelpTest)
#include "window_help_test.moc"
