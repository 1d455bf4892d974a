/*
 * Builds the chaser editor page. It has a list of chasers, the steps of the chosen chaser, and
 * three tabbed source lists (anims, texts, beams), all kept in step with a TChaserEditor. User
 * actions go to the editor through Edit, so that one core action and one undo cover each change;
 * the Fill functions then rebuild the lists from the editor. The filling_ flag is raised around
 * every change the code makes to a list, so that the list's own change signals do not feed back
 * into the editor. Drags carry a short text tag that names the list they came from.
 */
#include "pages/chaser_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/xsp_core.h"
#include "widgets/ansi_validator.h"
#include "widgets/field_help_ui.h"
#include "window/qt_host.h"
#include "window/show_events.h"

using editors::TStepKind;

namespace {

constexpr int kRowHeight = 16;
// Built once when the file's statics are set up, then shared by the step header and the Time cell
// of every step row.
const QString kTimeTip = fieldhelp::ToolTip(editors::FindFieldHelp("chaser.time"));

/// In-place editing of a list's first column only, with a validator made for
/// each editor: chaser names, or a step's "Time" (digits only: a number outside
/// what the player plays is committed and refused with a message rather than
/// reverted without a word).
class TFirstColumnDelegate : public QStyledItemDelegate {
 public:
  TFirstColumnDelegate(QObject* parent, std::function<QValidator*(QObject*)> validator)
      : QStyledItemDelegate(parent), validator_(std::move(validator)) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    // Returning no editor keeps every other column read-only, even on items flagged as editable.
    if (index.column() != 0) return nullptr;
    auto* e = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
    // The factory runs once per editor with that editor as parent, so each validator is deleted
    // along with its editor.
    if (e) e->setValidator(validator_(e));
    return e;
  }

 private:
  std::function<QValidator*(QObject*)> validator_;
};

// Gives every list the same flat look: whole-row selection, fixed column order and a fixed row
// height.
void SetupTree(QTreeWidget* t, const QStringList& headers, const std::vector<int>& widths) {
  t->setColumnCount(static_cast<int>(headers.size()));
  t->setHeaderLabels(headers);
  t->setRootIsDecorated(false);
  t->setUniformRowHeights(true);
  t->setAllColumnsShowFocus(true);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->header()->setStretchLastSection(true);
  t->header()->setSectionsMovable(false);
  // Columns without a given width keep the default width; the last column stretches.
  for (size_t c = 0; c < widths.size(); ++c) t->setColumnWidth(static_cast<int>(c), widths[c]);
  t->setStyleSheet(QString("QTreeView::item { height: %1px; }").arg(kRowHeight));
}

}  // namespace

// --- TChaserTree ---

TChaserTree::TChaserTree(const QString& origin, QWidget* parent) : QTreeWidget(parent), origin_(origin) {
  // Drop events reach the viewport, so both the tree and its viewport must accept drops.
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDropIndicatorShown(true);
}

// Returns the row indexes in list order, not in the order the rows were selected.
std::vector<int> TChaserTree::SelectedRows() const {
  std::vector<int> rows;
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (topLevelItem(i)->isSelected()) rows.push_back(i);
  return rows;
}

QStringList TChaserTree::mimeTypes() const { return {kMimeType}; }

// A source list sends only its tag, such as "A". The step list with rows 3 and 5 selected sends
// "S:3", and with nothing selected it sends "S:-1".
QMimeData* TChaserTree::DragData() const {
  // The step list's drag is its first selected row when the drag began.
  QString payload = origin_;
  if (origin_ == "S") {
    const std::vector<int> rows = SelectedRows();
    payload += ":" + QString::number(rows.empty() ? -1 : rows.front());
  }
  auto* mime = new QMimeData;
  // Latin-1 is enough, because a payload holds only a tag letter, a colon and digits.
  mime->setData(kMimeType, payload.toLatin1());
  return mime;
}

// Whatever items the view passes in, the payload is built from the current selection.
QMimeData* TChaserTree::mimeData(const QList<QTreeWidgetItem*>&) const { return DragData(); }

void TChaserTree::mousePressEvent(QMouseEvent* e) {
  // The base class handles the press first, so listeners hear of it only after the view has acted
  // on it.
  QTreeWidget::mousePressEvent(e);
  Q_EMIT listPressed();
}

// Only lists set to take rows accept drags in this page's own format; file drags and other drags
// are refused.
void TChaserTree::dragEnterEvent(QDragEnterEvent* e) {
  if (takesRows_ && e->mimeData()->hasFormat(kMimeType))
    e->acceptProposedAction();
  else
    e->ignore();
}

void TChaserTree::dragMoveEvent(QDragMoveEvent* e) {
  if (takesRows_ && e->mimeData()->hasFormat(kMimeType))
    e->acceptProposedAction();
  else
    e->ignore();
}

void TChaserTree::dropEvent(QDropEvent* e) {
  if (!takesRows_ || !e->mimeData()->hasFormat(kMimeType)) {
    e->ignore();
    return;
  }
  // A drop below the last row hits no item, and that is passed on as row -1.
  const QModelIndex at = indexAt(e->position().toPoint());
  // The list itself does the drop; the view must not move items on its own.
  e->setDropAction(Qt::CopyAction);
  e->accept();
  // The receiver is connected directly and reads the payload during this call, while the event
  // still owns the mime data.
  Q_EMIT rowsDropped(e->mimeData(), at.isValid() ? at.row() : -1);
}

// --- TChaserView ---

TChaserView::TChaserView(editors::TChaserEditor& editor, app::TXspCore& core, TShowEvents& events,
                         QWidget* parent)
    : QWidget(parent), editor_(editor), core_(core), events_(events) {
  setObjectName("ChaserEditor");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);

  chaserList_ = new TChaserTree("C", this);
  chaserList_->setObjectName("ChaserList");
  fieldhelp::Explain(chaserList_, "chaser.ChaserList");
  SetupTree(chaserList_, {"Name", "Nr"}, {80, 25});
  chaserList_->headerItem()->setTextAlignment(1, Qt::AlignRight);
  chaserList_->setSelectionMode(QAbstractItemView::SingleSelection);
  chaserList_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::SelectedClicked);
  // Chaser names are checked as slot-name text while they are typed.
  chaserList_->setItemDelegate(new TFirstColumnDelegate(
      chaserList_, [](QObject* e) { return new TAnsiValidator(e, -1, TAnsiValidator::TField::SlotName); }));
  // Chasers are chosen and renamed in this list, never dragged out of it.
  chaserList_->setDragEnabled(false);
  // At the window's smallest size every list has the width it always had; a
  // larger window shares the added width among them.
  chaserList_->setMinimumWidth(130);
  layout->addWidget(chaserList_, 1);

  dataList_ = new TChaserTree("S", this);
  dataList_->setObjectName("ChaserDataList");
  fieldhelp::Explain(dataList_, "chaser.ChaserDataList");
  SetupTree(dataList_, {"Time", "Name", "Nr"}, {70, 95});
  dataList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Step times change in place (double-click or F2 on the row's "Time").
  dataList_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  dataList_->setItemDelegate(
      new TFirstColumnDelegate(dataList_, [](QObject* e) { return new QIntValidator(0, 999, e); }));
  dataList_->headerItem()->setToolTip(0, kTimeTip);
  dataList_->setDragEnabled(true);
  dataList_->setDragDropMode(QAbstractItemView::DragDrop);
  // Copy rather than move, so that the view never removes the dragged row itself; Drop decides
  // what happens.
  dataList_->setDefaultDropAction(Qt::CopyAction);
  dataList_->setMinimumWidth(230);
  layout->addWidget(dataList_, 2);

  auto* buttons = new QVBoxLayout;
  use_ = new QToolButton(this);
  use_->setObjectName("usechasessb");
  use_->setText("<");
  fieldhelp::Explain(use_, "chaser.usechasessb");
  use_->setFixedSize(28, 28);
  del_ = new QToolButton(this);
  del_->setObjectName("DelChasesSB");
  del_->setText("Del");
  fieldhelp::Explain(del_, "chaser.DelChasesSB");
  del_->setFixedSize(28, 28);
  buttons->addStretch(1);
  buttons->addWidget(use_);
  buttons->addWidget(del_);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  auto* right = new QVBoxLayout;
  right->setSpacing(0);
  tab_ = new QTabBar(this);
  tab_->setObjectName("ChaseSelectTab");
  fieldhelp::Explain(tab_, "chaser.ChaseSelectTab");
  tab_->setExpanding(true);  // each tab stays over its list as the lists widen
  tab_->setDrawBase(false);
  // Tab i stands for kind i + 1, the same kind as source list i. The captions, names and origin
  // tags must therefore stay in one order.
  for (const char* caption : {"Anims", "Texts", "Beams"}) tab_->addTab(caption);
  tab_->setStyleSheet("QTabBar::tab { min-width: 140px; height: 16px; }");
  right->addWidget(tab_);
  auto* lists = new QHBoxLayout;
  lists->setSpacing(4);
  const char* names[] = {"ChaseSelectAnim", "ChaseSelectText", "ChaseSelectBeam"};
  const char* origins[] = {"A", "T", "B"};
  for (size_t k = 0; k < 3; ++k) {
    auto* t = new TChaserTree(origins[k], this);
    t->setObjectName(names[k]);
    fieldhelp::Explain(t, std::string("chaser.") + names[k]);
    SetupTree(t, {"Nr", "Name"}, {25, 80});
    t->setHeaderHidden(true);
    t->setSelectionMode(QAbstractItemView::ExtendedSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setDragEnabled(true);
    t->setDragDropMode(QAbstractItemView::DragOnly);
    t->setMinimumWidth(150);
    // Kinds count from 1, so list 0 holds kind 1.
    const auto kind = static_cast<TStepKind>(k + 1);
    // Pressing a list makes it the current source without moving focus into it.
    connect(t, &TChaserTree::listPressed, this, [this, kind] { SetCurrentSource(kind, false); });
    connect(t, &QTreeWidget::itemSelectionChanged, this, [this, t, kind] {
      // Selection changes made while filling are not echoed back to the editor.
      if (filling_) return;
      editor_.SetSourceSelection(kind, t->SelectedRows());
      UpdateButtons();
    });
    connect(t, &QTreeWidget::itemDoubleClicked, this, [this, kind] {
      SetCurrentSource(kind, false);
      // Returning false means the action is kept only if the editor asked the pad to refresh while
      // adding.
      Edit("adding chaser steps", [this, kind] {
        editor_.DoubleClickSource(kind);
        return false;
      });
      FillSteps();
    });
    sources_[k] = t;
    lists->addWidget(t, 1);
  }
  right->addLayout(lists, 1);
  layout->addLayout(right, 3);

  // Choosing and renaming chasers.
  connect(chaserList_, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (filling_) return;
    const std::vector<int> rows = chaserList_->SelectedRows();
    // With no selection, the editor is told -1.
    editor_.SelectChaser(rows.empty() ? -1 : rows.front());
    FillSteps();
  });
  connect(chaserList_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    if (filling_ || column != 0) return;
    const int i = chaserList_->indexOfTopLevelItem(item);
    // A name that cannot be converted is not applied, and the caption is still reset from the
    // editor below.
    if (const std::optional<std::string> name = qthost::ToAnsi(item->text(0))) {
      // Returns true, so every converted rename records an action even if the name ends up
      // unchanged.
      Edit("renaming a chaser", [this, i, &name] {
        editor_.RenameChaser(i, *name);
        return true;
      });
    }
    // The caption shows what the list keeps (at most 8 characters).
    filling_ = true;
    item->setText(0, qthost::FromAnsi(editor_.ChaserCaption(i)));
    filling_ = false;
  });

  // Steps: selection, delete, drops.
  connect(dataList_, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (filling_) return;
    editor_.SetStepSelection(dataList_->SelectedRows());
    UpdateButtons();
  });
  connect(dataList_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    if (filling_ || column != 0) return;
    bool number = false;
    // For example, " 12 " reads as 12, while "" or "x" leaves number false and goes straight to
    // the refusal.
    const int beats = item->text(0).trimmed().toInt(&number);
    const int row = dataList_->indexOfTopLevelItem(item);
    bool taken = false;
    // taken holds whether the editor accepted the time. A refused time records no action unless
    // the editor refreshed the pad.
    if (number) Edit("step time", [&] { return taken = editor_.SetStepTime(row, beats); });
    if (!taken) {
      // The message quotes the time the row still holds, read back from the editor. A row outside
      // the editor's rows leaves that part empty.
      Q_EMIT refused(QString("A step time is a whole number of beats from %1 to %2; the step keeps %3.")
                         .arg(editors::TChaserEditor::kMinStepBeats)
                         .arg(editors::TChaserEditor::kMaxStepBeats)
                         .arg(row >= 0 && row < static_cast<int>(editor_.Rows().size())
                                  ? QString::fromLatin1(editor_.Rows()[static_cast<size_t>(row)].time.c_str())
                                  : QString()));
    }
    // The row shows what the chaser holds.
    filling_ = true;
    if (row >= 0 && row < static_cast<int>(editor_.Rows().size()))
      item->setText(0, QString::fromLatin1(editor_.Rows()[static_cast<size_t>(row)].time.c_str()));
    filling_ = false;
  });
  // The step list takes drops: row moves within it, and rows dragged in from the source lists.
  dataList_->SetTakesRows(true);
  connect(dataList_, &TChaserTree::rowsDropped, this, &TChaserView::Drop);
  connect(del_, &QToolButton::clicked, this, [this] {
    // Deleting records an action only if the editor refreshed the pad; the step list is rebuilt in
    // either case.
    Edit("deleting chaser steps", [this] {
      editor_.DeleteSelected();
      return false;
    });
    FillSteps();
  });
  connect(use_, &QToolButton::clicked, this, [this] {
    Edit("adding chaser steps", [this] {
      editor_.AddSelected();
      return false;
    });
    FillSteps();
  });
  connect(tab_, &QTabBar::currentChanged, this, [this](int index) {
    // A tab change by the user also moves focus to the list, unlike a press on the list. The
    // filling_ guard stops the echo from SetCurrentSource's own tab change.
    if (!filling_ && index >= 0) SetCurrentSource(static_cast<TStepKind>(index + 1), true);
  });

  // The 64 chasers and the three source lists, then the first chaser.
  filling_ = true;
  for (int i = 0; i < document::kSlotsPerKind; ++i) {
    auto* item = new QTreeWidgetItem(chaserList_);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // Column 1 shows 1-based slot numbers, so the first chaser shows 1.
    item->setText(1, QString::number(i + 1));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    for (TChaserTree* t : sources_) {
      auto* s = new QTreeWidgetItem(t);
      // Source rows start with only a number; FillSources adds the names.
      s->setText(0, QString::number(i + 1));
    }
  }
  filling_ = false;
  RefreshChaserEditor();
  // The lists are filled before the current source is shown, so UpdateButtons reads the editor
  // after it has been refreshed.
  SetCurrentSource(editor_.CurrentSource(), false);
}

void TChaserView::FillCaptions() {
  filling_ = true;
  for (int i = 0; i < chaserList_->topLevelItemCount(); ++i)
    chaserList_->topLevelItem(i)->setText(0, qthost::FromAnsi(editor_.ChaserCaption(i)));
  const int selected = editor_.SelectedChaser();
  // Clearing and reselecting happen under filling_, so the selection handler does not call
  // SelectChaser again.
  chaserList_->clearSelection();
  if (selected >= 0) {
    chaserList_->topLevelItem(selected)->setSelected(true);
    // NoUpdate moves the current item without changing the selection just set.
    chaserList_->setCurrentItem(chaserList_->topLevelItem(selected), 0, QItemSelectionModel::NoUpdate);
  }
  filling_ = false;
}

void TChaserView::FillSources() {
  filling_ = true;
  for (size_t k = 0; k < 3; ++k) {
    const auto kind = static_cast<TStepKind>(k + 1);
    // Only column 1, the name, changes; the numbers set at construction stay.
    for (int i = 0; i < sources_[k]->topLevelItemCount(); ++i)
      sources_[k]->topLevelItem(i)->setText(1, qthost::FromAnsi(editor_.SourceName(kind, i)));
  }
  filling_ = false;
}

void TChaserView::FillSteps() {
  filling_ = true;
  dataList_->clear();
  for (const editors::TChaserStepRow& r : editor_.Rows()) {
    auto* item = new QTreeWidgetItem(dataList_);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setText(0, QString::fromLatin1(r.time.c_str()));
    item->setToolTip(0, kTimeTip);
    item->setText(1, qthost::FromAnsi(r.name));
    item->setText(2, qthost::FromAnsi(r.nr));
  }
  filling_ = false;
  // A rebuilt list has nothing selected.
  editor_.SetStepSelection({});
  UpdateButtons();
}

void TChaserView::ShowRestoredState() {
  // The editor refreshes first, so every fill below reads its current data.
  editor_.RefreshChaserEditor();
  FillCaptions();
  FillSources();
  FillSteps();
}

void TChaserView::RefreshChaserEditor() {
  editor_.RefreshChaserEditor();
  FillCaptions();
  FillSources();
  FillSteps();
}

void TChaserView::SetCurrentSource(TStepKind kind, bool focus) {
  editor_.SetCurrentSource(kind);
  // Kind k is shown on tab k - 1.
  const int index = static_cast<int>(kind) - 1;
  if (tab_->currentIndex() != index) {
    // Raising filling_ stops the tab's currentChanged handler from calling back into this method.
    filling_ = true;
    tab_->setCurrentIndex(index);
    filling_ = false;
  }
  if (focus) Source(kind)->setFocus();
  UpdateButtons();
}

void TChaserView::UpdateButtons() {
  use_->setEnabled(editor_.AddEnabled());
  del_->setEnabled(editor_.DeleteEnabled());
}

void TChaserView::Edit(const char* name, const std::function<bool()>& change) {
  // The editor says after each step it changes that the pad must follow; the
  // window hears of the change once, so that one undo takes back all of it.
  app::TShowAction action = core_.BeginAction(name);
  int changes = 0;
  // The hook points at a local counter, so it is cleared again before Edit returns.
  editor_.onRefreshPad = [&changes] { ++changes; };
  const bool changed = change();
  editor_.onRefreshPad = nullptr;
  // With no change and no refresh, the action is dropped without telling the window; a refused
  // step time ends here, for example.
  if (!changed && changes == 0) return;
  events_.Done(action);
  events_.SlotsChanged();
}

void TChaserView::Drop(const QMimeData* mime, int row) {
  const QString payload = QString::fromLatin1(mime->data(TChaserTree::kMimeType));
  if (payload.startsWith("S:")) {
    // For "S:4", from is 4. "S:-1", sent from an empty selection, gives -1 and is ignored.
    const int from = QStringView(payload).mid(2).toInt();
    // A drop below the last row (row -1) moves no step.
    if (row < 0 || from < 0) return;
    Edit("moving a chaser step", [this, from, row] {
      editor_.MoveStep(from, row);
      return false;
    });
  } else if (payload == "A" || payload == "T" || payload == "B") {
    // The tags map to kinds as A to Anim, T to Text and B to Beam.
    const TStepKind kind = payload == "A"   ? TStepKind::Anim
                           : payload == "T" ? TStepKind::Text
                                            : TStepKind::Beam;
    Edit("adding chaser steps", [this, kind] {
      // DropFromSource works from the source selection the editor already holds; the payload names
      // only the kind.
      editor_.DropFromSource(kind);
      return false;
    });
  } else {
    // An unknown payload changes nothing and skips the rebuild.
    return;
  }
  // The rebuild also clears the step selection in the editor.
  FillSteps();
}
