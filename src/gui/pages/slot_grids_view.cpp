/*
 * Shows the document's animation, text and beam slots as editable grids and sends every edit back
 * through editors::TSlotGrids. TGridTableModel maps a grid, whose row 0 holds titles and column 0
 * holds numbers, onto a Qt table whose indexes start one lower; all reads and writes go through
 * two callbacks. TGridDelegate gives each cell a validated line editor. TEditGrid adds the
 * selection and editing mode, copy and paste, row moves by header drag, and forwarding of drag
 * events. TSlotGridsView builds the three grids, installs them in the notebook pages, and wraps
 * each change in a show action ended with events_.Done.
 */
#include "pages/slot_grids_view.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "app/xsp_core.h"
#include "dialogs/colour_picker_dialog.h"
#include "frames/frame_file_list.h"
#include "pad/pad_overlay.h"
#include "pages/file_browser.h"
#include "widgets/ansi_validator.h"
#include "widgets/field_help_ui.h"
#include "widgets/hint_label.h"
#include "window/qt_host.h"
#include "window/show_events.h"

using document::TGridKind;
using editors::TGridRect;

namespace {
// The row height in pixels, used for both the cells and the headers; the horizontal header is 2
// pixels taller.
constexpr int kRowHeight = 16;
}  // namespace

// --- TGridTableModel ---

TGridTableModel::TGridTableModel(int gridColumns, int gridRows, TReader read, TWriter write, QObject* parent)
    : QAbstractTableModel(parent),
      columns_(gridColumns),
      rows_(gridRows),
      read_(std::move(read)),
      write_(std::move(write)) {}

// This form never refuses an edit: the writer returns an empty reason after SetCell. Both lambdas
// keep a reference, so cells must outlive the model.
TGridTableModel::TGridTableModel(editors::TCellGrid& cells, QObject* parent)
    : TGridTableModel(
          cells.Columns(), cells.Rows(), [&cells](int c, int r) { return cells.Cell(c, r); },
          [&cells](int c, int r, const std::string& text) {
            cells.SetCell(c, r, text);
            return std::string();
          },
          parent) {}

// The grid's title row and number column become Qt's headers. A grid of 8 columns and 65 rows
// therefore shows 7 by 64 cells.
int TGridTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_ - 1; }
int TGridTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_ - 1;
}

QVariant TGridTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Qt index (0,0) is grid cell (1,1). Column 0 and row 0 of the grid are reached only through
  // headerData.
  const int col = index.column() + 1, row = index.row() + 1;
  if (role == Qt::DisplayRole || role == Qt::EditRole)
    return col == pathColumn_ ? qthost::FromPath(read_(col, row)) : qthost::FromAnsi(read_(col, row));
  if (role == Qt::ToolTipRole && col == pathColumn_ && !read_(col, row).empty())
    return qthost::FromPath(read_(col, row));
  // Read-only columns are shaded grey. IsReadOnly is always asked with the grid's column number,
  // not Qt's.
  if (role == Qt::BackgroundRole && IsReadOnly(col)) return QColor(224, 224, 224);
  return {};
}

bool TGridTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || IsReadOnly(index.column() + 1)) return false;
  return SetCell(index.column() + 1, index.row() + 1, value.toString());
}

bool TGridTableModel::SetCell(int gridCol, int gridRow, const QString& text) {
  // A character 1252 cannot hold is refused rather than changed; a path
  // passes as the file system names it.
  const std::optional<std::string> ansi =
      gridCol == pathColumn_ ? std::optional<std::string>(qthost::ToPath(text)) : qthost::ToAnsi(text);
  // A text that cannot be converted, or a cell outside columns 1..columns_-1 and rows 1..rows_-1,
  // returns false without a signal. A non-empty reason from the writer is emitted as refused, and
  // the cell is not reported as changed.
  if (!ansi || gridCol < 1 || gridCol >= columns_ || gridRow < 1 || gridRow >= rows_) return false;
  if (const std::string why = write_(gridCol, gridRow, *ansi); !why.empty()) {
    Q_EMIT refused(qthost::FromAnsi(why));
    return false;
  }
  // Only a successful write reports its single cell as changed, so the view repaints that cell
  // from read_.
  const QModelIndex i = index(gridRow - 1, gridCol - 1);
  Q_EMIT dataChanged(i, i);
  return true;
}

QString TGridTableModel::Cell(int gridCol, int gridRow) const {
  return qthost::FromAnsi(read_(gridCol, gridRow));
}

Qt::ItemFlags TGridTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  if (!IsReadOnly(index.column() + 1)) f |= Qt::ItemIsEditable;
  return f;
}

QVariant TGridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role == Qt::ToolTipRole || role == Qt::WhatsThisRole) {
    // The number column is the vertical header.
    const size_t col = orientation == Qt::Horizontal ? static_cast<size_t>(section + 1) : 0;
    if (section < 0 || col >= columnHelp_.size()) return {};
    return role == Qt::ToolTipRole ? fieldhelp::ToolTip(columnHelp_[col])
                                   : fieldhelp::WhatsThis(columnHelp_[col]);
  }
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= columns_ - 1) return {};
    // Column titles come from row 0 of the grid; row numbers come from column 0.
    return qthost::FromAnsi(read_(section + 1, 0));
  }
  if (section < 0 || section >= rows_ - 1) return {};
  return qthost::FromAnsi(read_(0, section + 1));
}

void TGridTableModel::Reload() {
  // A grid without at least one data row and one data column has no index to report. Reload
  // reports every cell and both headers as changed without resetting the model, so the selection
  // and the current cell stay where they are.
  if (rows_ < 2 || columns_ < 2) return;
  Q_EMIT dataChanged(index(0, 0), index(rows_ - 2, columns_ - 2));
  Q_EMIT headerDataChanged(Qt::Horizontal, 0, columns_ - 2);
  Q_EMIT headerDataChanged(Qt::Vertical, 0, rows_ - 2);
}

// --- TGridDelegate ---

TGridDelegate::TGridDelegate(TEditGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

QWidget* TGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                     const QModelIndex& index) const {
  auto* editor = new QLineEdit(parent);
  editor->setFrame(false);
  // Column 1 of every slot grid holds the slot's name.
  const auto field =
      index.column() + 1 == 1 ? TAnsiValidator::TField::SlotName : TAnsiValidator::TField::Text;
  // The validator limits length to the grid's maxCellLength and applies slot-name rules in column
  // 1 and text rules elsewhere. EditorCreated then lets the grid track the open editor.
  editor->setValidator(new TAnsiValidator(editor, grid_->maxCellLength, field));
  grid_->EditorCreated(editor, index);
  return editor;
}

void TGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
  QStyleOptionViewItem opt(option);
  if (index.column() + 1 == grid_->elidedColumn) opt.textElideMode = Qt::ElideMiddle;
  QStyledItemDelegate::paint(painter, opt, index);
  painter->save();
  // After the stock painting, listeners of cellPainted can draw over the cell in grid coordinates.
  // save and restore keep their changes to the painter from reaching the next cell.
  Q_EMIT grid_->cellPainted(painter, option.rect, index.column() + 1, index.row() + 1);
  painter->restore();
}

// --- TEditGrid ---

TEditGrid::TEditGrid(QWidget* parent) : QTableView(parent) {
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  // Editing starts only when the mode allows it; ApplyMode switches the triggers whenever the mode
  // may have changed.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  // Narrow cells clip their text as a string grid does, rather than eliding it.
  setTextElideMode(Qt::ElideNone);
  setTabKeyNavigation(true);
  setItemDelegate(new TGridDelegate(this));
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(kRowHeight);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setMinimumSectionSize(0);
  horizontalHeader()->setFixedHeight(kRowHeight + 2);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->setHighlightSections(false);
  // A row dragged by its header is caught here and turned back in RowSectionMoved.
  connect(verticalHeader(), &QHeaderView::sectionMoved, this, &TEditGrid::RowSectionMoved);

  copyAction_ = new QAction("&copy", this);
  copyAction_->setObjectName("Copy1");
  pasteAction_ = new QAction("&paste", this);
  pasteAction_->setObjectName("Paste1");
  connect(copyAction_, &QAction::triggered, this, [this] {
    CommitEditor();
    Q_EMIT copyRequested(Selection());
  });
  // Paste commits any open editor and returns the mode to selection before the block goes to the
  // paste listener.
  connect(pasteAction_, &QAction::triggered, this, [this] {
    CommitEditor();
    mode_.EnterSelection();
    ApplyMode();
    Q_EMIT pasteRequested(Selection());
  });
  auto* menu = new QMenu(this);
  menu_ = menu;
  menu->setObjectName("PopupMenu1");
  menu->addAction(copyAction_);
  menu->addAction(pasteAction_);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this, menu](QPoint p) { menu->popup(viewport()->mapToGlobal(p)); });

  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDropIndicatorShown(false);
}

void TEditGrid::SetGridModel(TGridTableModel* model, const std::vector<int>& widths) {
  model_ = model;
  setModel(model);
  // widths[0] is the width of the number column (the vertical header). widths[c] for c≥1 belongs
  // to grid column c, which is section c-1. For example, the animation grid's {20, 55, …} gives a
  // 20-pixel number column and a 55-pixel column 1. A width of 0 hides the column.
  for (size_t c = 0; c < widths.size(); ++c) {
    if (c == 0) {
      verticalHeader()->setFixedWidth(widths[0]);
      continue;
    }
    const int section = static_cast<int>(c) - 1;
    if (widths[c] == 0)
      setColumnHidden(section, true);  // zero-width columns hold values the user does not see
    else                               // never narrower than the column's title
      setColumnWidth(section, std::max(widths[c], horizontalHeader()->sectionSizeHint(section)));
  }
}

void TEditGrid::SetStretchColumn(int gridCol) {
  stretchColumn_ = gridCol;
  // The width SetGridModel gave the column becomes its minimum, so SetStretchColumn must come
  // after SetGridModel.
  stretchMinimum_ = columnWidth(gridCol - 1);
  FitStretchColumn();
}

void TEditGrid::FitStretchColumn() {
  if (stretchColumn_ < 1 || !model_) return;
  const int section = stretchColumn_ - 1;
  int others = 0;
  for (int c = 0; c < model_->columnCount(); ++c)
    if (c != section && !isColumnHidden(c)) others += columnWidth(c);
  // The stretch column takes what the viewport leaves after the other visible columns. If the
  // animation grid's other columns keep their given widths (55, 66 and four of 53, so 333 in all),
  // a 600-pixel viewport gives column 2 267 pixels, and never less than its minimum.
  setColumnWidth(section, std::max(stretchMinimum_, viewport()->width() - others));
}

void TEditGrid::resizeEvent(QResizeEvent* e) {
  QTableView::resizeEvent(e);
  FitStretchColumn();
}

void TEditGrid::SetRowMoves(bool on) {
  verticalHeader()->setSectionsMovable(on);
  // Sections stay clickable, so a row header can be pressed to start a drag.
  verticalHeader()->setSectionsClickable(true);
}

TGridRect TEditGrid::Selection() const {
  const QModelIndex cur = currentIndex();
  const QModelIndexList sel = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList{};
  if (sel.isEmpty()) {
    // With no selection, the current cell stands for the block, or cell (1,1) when there is no
    // current cell.
    if (!cur.isValid()) return TGridRect::Cell(1, 1);
    return TGridRect::Cell(cur.column() + 1, cur.row() + 1);
  }
  // The block is the bounding rectangle of the selected cells in grid coordinates. It starts
  // inverted, so the first selected cell sets every side.
  TGridRect r{INT32_MAX, INT32_MAX, -1, -1};
  for (const QModelIndex& i : sel) {
    r.left = std::min(r.left, i.column() + 1);
    r.right = std::max(r.right, i.column() + 1);
    r.top = std::min(r.top, i.row() + 1);
    r.bottom = std::max(r.bottom, i.row() + 1);
  }
  return r;
}

void TEditGrid::SelectBlock(TGridRect block) {
  if (!model_) return;
  // Grid coordinates drop by one to become Qt indexes. A block with either corner outside the
  // model is ignored as a whole.
  const QModelIndex tl = model_->index(block.top - 1, block.left - 1);
  const QModelIndex br = model_->index(block.bottom - 1, block.right - 1);
  if (!tl.isValid() || !br.isValid()) return;
  // The current index moves to the top-left corner without touching the selection, and then the
  // block replaces the selection.
  selectionModel()->setCurrentIndex(tl, QItemSelectionModel::NoUpdate);
  selectionModel()->select(QItemSelection(tl, br), QItemSelectionModel::ClearAndSelect);
}

QPoint TEditGrid::CurrentCell() const {
  const QModelIndex cur = currentIndex();
  return cur.isValid() ? QPoint(cur.column() + 1, cur.row() + 1) : QPoint(1, 1);
}

QRect TEditGrid::CellRect(int gridCol, int gridRow) const {
  return model_ ? visualRect(model_->index(gridRow - 1, gridCol - 1)) : QRect();
}

void TEditGrid::ApplyMode() {
  setEditTriggers(mode_.Editing() ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                  : QAbstractItemView::NoEditTriggers);
}

void TEditGrid::CommitEditor() {
  if (!editor_) return;
  QLineEdit* e = editor_;
  commitData(e);
  // commitData writes the editor's text through setData before the editor closes; NoHint leaves
  // the current cell where it is.
  closeEditor(e, QAbstractItemDelegate::NoHint);
}

void TEditGrid::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  // The mode is given the press position, so MouseRelease can tell a click from a drag.
  mode_.MousePress(p.x(), p.y());
  ApplyMode();
  QTableView::mousePressEvent(e);
}

void TEditGrid::mouseReleaseEvent(QMouseEvent* e) {
  QTableView::mouseReleaseEvent(e);
  if (e->button() != Qt::LeftButton) return;
  const QPoint p = e->position().toPoint();
  // A click rather than a drag opens the editor on the current cell.
  if (mode_.MouseRelease(p.x(), p.y())) {
    ApplyMode();
    const QModelIndex cur = currentIndex();
    // The editor opens only on an editable cell, and only when no editor is already open.
    if (cur.isValid() && (model()->flags(cur) & Qt::ItemIsEditable) && state() != EditingState) edit(cur);
  }
}

void TEditGrid::mouseDoubleClickEvent(QMouseEvent* e) {
  CommitEditor();
  // Any open editor is committed before the selection's double-click is reported with its global
  // position.
  DoubleClickAt(e->globalPosition().toPoint());
}

void TEditGrid::DoubleClickAt(QPoint global) { Q_EMIT selectionDoubleClicked(Selection(), global); }

namespace {

// The grid mode needs only these classes: control keys, Insert, C and V. Every other key, letters
// and arrows included, is Other.
editors::TGridKey Classify(int key) {
  switch (key) {
    // Keys whose Windows virtual-key code lies below 32.
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
    case Qt::Key_Pause:
    case Qt::Key_CapsLock:
    case Qt::Key_Clear:
      return editors::TGridKey::Control;
    case Qt::Key_Insert:
      return editors::TGridKey::Insert;
    case Qt::Key_C:
      return editors::TGridKey::C;
    case Qt::Key_V:
      return editors::TGridKey::V;
    default:
      return editors::TGridKey::Other;
  }
}

}  // namespace

void TEditGrid::keyPressEvent(QKeyEvent* e) {
  const Qt::KeyboardModifiers m = e->modifiers();
  const editors::TGridKeyAction action =
      mode_.KeyPress(Classify(e->key()), m & Qt::ControlModifier, m & Qt::ShiftModifier, m & Qt::AltModifier);
  switch (action) {
    case editors::TGridKeyAction::Copy:
      // What was typed into the open editor belongs to the block.
      CommitEditor();
      Q_EMIT copyRequested(Selection());
      e->accept();
      return;
    case editors::TGridKeyAction::Paste:
      CommitEditor();
      mode_.EnterSelection();
      ApplyMode();
      Q_EMIT pasteRequested(Selection());
      e->accept();
      return;
    case editors::TGridKeyAction::StartEdit:
    case editors::TGridKeyAction::None:
      break;
  }
  // In editing mode a typed character opens the editor with it; an arrow key
  // moves the current cell, which returns to selection mode.
  ApplyMode();
  QTableView::keyPressEvent(e);
  // ApplyMode runs before the key so the triggers match the mode for this key. It runs again
  // after, because moving the current cell changes the mode through currentChanged.
  ApplyMode();
}

void TEditGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // Every move of the current cell is reported to the mode, and a valid new cell is emitted in
  // grid coordinates.
  mode_.CellChanged();
  ApplyMode();
  if (current.isValid()) Q_EMIT currentCellChanged(current.column() + 1, current.row() + 1);
}

namespace {
// The hints answer the user moving into a control, not the window handing the
// focus back on activation or placing it at start-up.
bool UserFocus(const QFocusEvent* e) {
  return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::OtherFocusReason &&
         e->reason() != Qt::PopupFocusReason;
}
}  // namespace

void TEditGrid::focusInEvent(QFocusEvent* e) {
  QTableView::focusInEvent(e);
  if (UserFocus(e)) Q_EMIT focusChanged(true);
}

void TEditGrid::focusOutEvent(QFocusEvent* e) {
  QTableView::focusOutEvent(e);
  // Focus moving into the cell editor, or to a menu for a moment, does not leave the grid.
  if (e->reason() != Qt::PopupFocusReason && !(editor_ && QApplication::focusWidget() == editor_))
    Q_EMIT focusChanged(false);
}

void TEditGrid::EditorCreated(QLineEdit* editor, const QModelIndex& index) {
  editor_ = editor;
  // The text the editor opened with is kept, so Escape and the undo-key check in eventFilter can
  // compare against it.
  editorOriginal_ = index.data(Qt::EditRole).toString();
  editorCell_ = QPoint(index.column() + 1, index.row() + 1);
  editor->installEventFilter(this);
  const QPoint cell = editorCell_;
  // Each keystroke is emitted as typed with the editor's cell before any commit, so listeners can
  // follow the typing as it happens.
  connect(editor, &QLineEdit::textEdited, this,
          [this, cell](const QString& text) { Q_EMIT typed(cell.x(), cell.y(), text); });
}

void TEditGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  if (editor == editor_) {
    // Escape takes back what typing already passed on.
    if (hint == QAbstractItemDelegate::RevertModelCache)
      Q_EMIT typed(editorCell_.x(), editorCell_.y(), editorOriginal_);
    // editor_ is cleared before the base class closes the editor, so CommitEditor and eventFilter
    // stop using it.
    editor_ = nullptr;
  }
  QTableView::closeEditor(editor, hint);
}

bool TEditGrid::eventFilter(QObject* watched, QEvent* e) {
  if (watched == editor_ && e->type() == QEvent::ShortcutOverride) {
    // Undo and redo belong to the cell editor only while it holds typing of
    // its own; opened by a click, it leaves them to the show's Edit menu and
    // goes without writing the text it was opened with back over the show.
    auto* key = static_cast<QKeyEvent*>(e);
    const bool undoKey = key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo);
    // Example: a click opens the editor on a cell holding "Intro". Ctrl+Z while the text is still
    // "Intro" and the editor has no history closes the editor without a commit and gives focus
    // back to the grid. Ignoring the override lets the shortcut reach the window's action.
    if (undoKey && editor_->text() == editorOriginal_ && !editor_->isUndoAvailable() &&
        !editor_->isRedoAvailable()) {
      closeEditor(editor_, QAbstractItemDelegate::NoHint);
      setFocus(Qt::ShortcutFocusReason);
      e->ignore();
      return true;
    }
  }
  if (watched == editor_ && e->type() == QEvent::MouseButtonDblClick) {
    // A double-click lands on the editor the first click opened.
    const QPoint global = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
    CommitEditor();
    // The double-click is reported on a later pass of the event loop, after the editor has closed.
    QTimer::singleShot(0, this, [this, global] { DoubleClickAt(global); });
    return true;
  }
  return QTableView::eventFilter(watched, e);
}

void TEditGrid::RowSectionMoved(int, int oldVisual, int newVisual) {
  // The flag stops the moveSection call below from re-entering this slot.
  if (revertingMove_) return;
  // The header only shows the move; the rows' contents move in the model.
  revertingMove_ = true;
  verticalHeader()->moveSection(newVisual, oldVisual);
  revertingMove_ = false;
  // Visual positions start at 0 and the signal carries grid rows. Dragging the third row above the
  // first emits rowDragged(3, 1).
  Q_EMIT rowDragged(oldVisual + 1, newVisual + 1);
  // Reload shows the contents once the listener has moved them in the document.
  if (model_) model_->Reload();
}

void TEditGrid::dragEnterEvent(QDragEnterEvent* e) {
  // The event is ignored first, so it stays refused unless a listener of dragArrived or
  // dropArrived accepts it.
  e->ignore();
  Q_EMIT dragArrived(e);
}

void TEditGrid::dragMoveEvent(QDragMoveEvent* e) {
  e->ignore();
  Q_EMIT dragArrived(e);
}

void TEditGrid::dropEvent(QDropEvent* e) {
  e->ignore();
  Q_EMIT dropArrived(e);
}

// --- TSlotGridsView ---

TSlotGridsView::TSlotGridsView(app::TXspCore& core, TShowEvents& events, editors::TSlotGrids& model,
                               const TViews& views, QObject* parent)
    : QObject(parent), core_(core), events_(events), views_(views), model_(model) {
  setObjectName("SlotGridsView");
  hint_ = views.hint;

  // "Anims": the grid and "Clear anim" left of the file browser.
  // "File" and the text's "Value" take the width the window gives the grid;
  // a long path loses its middle, the whole of it shows as a tooltip.
  MakeGrid(TGridKind::Anim, "AnimEditStringGrid", {20, 55, 120, 66, 53, 53, 53, 53});
  // Column 2 of the animation grid is converted as a file path in both directions.
  Model(TGridKind::Anim)->SetPathColumn(2);
  Grid(TGridKind::Anim)->elidedColumn = 2;
  Grid(TGridKind::Anim)->SetStretchColumn(2);
  MakeGrid(TGridKind::Text, "TextEditSG", {20, 55, 300, 66, 53, 53, 53, 53});
  Grid(TGridKind::Text)->SetStretchColumn(2);
  MakeGrid(TGridKind::Beam, "BeamGrid", {20, 55, 60, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50});

  auto install = [&](QWidget* p, QWidget* content) {
    if (!p || !p->layout()) return;
    // The static_cast requires every page to use a box layout.
    auto* layout = static_cast<QBoxLayout*>(p->layout());
    // The page's editor goes first; a spacer that kept its place goes.
    for (int i = layout->count() - 1; i >= 0; --i) {
      // Walking backward keeps the indexes valid while spacer items are removed.
      if (layout->itemAt(i)->spacerItem()) delete layout->takeAt(i);
    }
    // Stretch factor 1 lets the editor take the page's spare room.
    layout->insertWidget(0, content, 1);
  };

  auto* animBox = new QWidget;
  animBox->setObjectName("AnimGridPanel");
  auto* animLayout = new QVBoxLayout(animBox);
  animLayout->setContentsMargins(0, 0, 0, 0);
  animLayout->setSpacing(1);
  animLayout->addWidget(Grid(TGridKind::Anim), 1);
  delanim_ = new QToolButton(animBox);
  delanim_->setObjectName("delanim");
  delanim_->setText("Clear anim");
  fieldhelp::Explain(delanim_, "anims.delanim");
  delanim_->setFixedHeight(18);
  animLayout->addWidget(delanim_, 0, Qt::AlignLeft);
  connect(delanim_, &QToolButton::clicked, this, &TSlotGridsView::onClearAnim);
  install(views.anims, animBox);
  install(views.texts, Grid(TGridKind::Text));
  install(views.beams, Grid(TGridKind::Beam));

  // Drops of frame files from the list, onto the grid and onto the pad.
  TAnimFilesList* list = views.files ? views.files->Files() : nullptr;
  list_ = list;
  TEditGrid* anim = Grid(TGridKind::Anim);
  // Over the animation grid, a drag is accepted only when its URLs resolve to frame files.
  // onDropOnGrid runs the same test again on the drop.
  connect(anim, &TEditGrid::dragArrived, this, [this](QDropEvent* e) {
    std::string dir;
    std::vector<std::string> names;
    if (e->mimeData()->hasUrls() && FilesOfDrag(e->mimeData()->urls(), AnimFiles(), dir, names))
      e->acceptProposedAction();
  });
  connect(anim, &TEditGrid::dropArrived, this, &TSlotGridsView::onDropOnGrid);
  if (TPadOverlay* pad = views.padOverlay) {
    connect(pad, &TPadOverlay::dragArrived, this, [this](QPoint p, QDropEvent* e) {
      std::string dir;
      std::vector<std::string> names;
      // Over the pad, the pointer position must also be a place the model accepts a drop.
      if (FilesOfDrag(e->mimeData()->urls(), AnimFiles(), dir, names) && model_.CanDropOnPad(p.x(), p.y()))
        e->acceptProposedAction();
    });
    connect(pad, &TPadOverlay::dropArrived, this, &TSlotGridsView::onDropOnPad);
  }

  // Hints of the animation grid and the file list.
  connect(anim, &TEditGrid::focusChanged, this,
          [this, anim](bool in) { in ? ShowHint(anim, editors::kHintAnimGrid) : ShowHint(nullptr, ""); });
  // The file list's focus events come through eventFilter, which shows or clears the list's hint.
  if (list) list->installEventFilter(this);

  // Beam colours: swatches and the picker.
  TEditGrid* beams = Grid(TGridKind::Beam);
  connect(beams, &TEditGrid::cellPainted, this, [this](QPainter* p, const QRect& cell, int col, int row) {
    // Only colour cells get a swatch. SwatchRect places it inside the cell, and a cell too small
    // for it is left plain. The cell's colour number goes through SwatchIndex to the picker's
    // screen colour.
    if (!editors::TSlotGrids::IsColourCell(col, row)) return;
    const editors::TPadRect r =
        editors::TSlotGrids::SwatchRect({cell.left(), cell.top(), cell.width(), cell.height()});
    if (r.width <= 0 || r.height <= 0) return;
    p->fillRect(
        QRect(r.left, r.top, r.width, r.height),
        TColourPickerDialog::ScreenColour(editors::TSlotGrids::SwatchIndex(model_.ColourNumber(col, row))));
  });
  connect(beams, &TEditGrid::selectionDoubleClicked, this,
          [this](TGridRect sel, QPoint) { onBeamDoubleClick(sel); });

  // The pad follows typing of a text's name and value; the other columns
  // take their numbers when the cell is committed.
  connect(Grid(TGridKind::Text), &TEditGrid::typed, this, [this](int col, int row, const QString& text) {
    constexpr int kValueColumn = 2;
    // Only column 1 and the value column are written while typing, and without a show action. A
    // text that cannot be converted to ANSI is skipped, and events_.Edited is called only when
    // SetCell succeeds.
    if (col > kValueColumn) return;
    if (const std::optional<std::string> ansi = qthost::ToAnsi(text);
        ansi && model_.SetCell(TGridKind::Text, col, row, *ansi))
      events_.Edited();
  });
}

TEditGrid* TSlotGridsView::MakeGrid(TGridKind kind, const char* name, const std::vector<int>& widths) {
  // The cells show the document; an edit writes its field at once or is refused.
  auto* model = new TGridTableModel(
      editors::SlotGridColumns(kind), editors::kSlotGridRows,
      [this, kind](int c, int r) { return model_.Cell(kind, c, r); },
      [this, kind](int c, int r, const std::string& text) {
        // Each committed cell is its own show action, named from the column's title in row 0 and
        // the row number, such as "edit of <title>, row 5". A refused write returns its reason
        // without Done, and the model emits that reason as refused, which events_.Hint shows.
        app::TShowAction action = core_.BeginAction(QString("edit of %1, row %2")
                                                        .arg(qthost::FromAnsi(model_.Cell(kind, c, 0)))
                                                        .arg(r)
                                                        .toStdString());
        const common::TStatus set = model_.SetCell(kind, c, r, text);
        if (!set) return set.Error();
        events_.Done(action);
        return std::string();
      },
      this);
  connect(model, &TGridTableModel::refused, &events_, &TShowEvents::Hint);
  std::vector<const editors::TFieldHelp*> help;
  help.reserve(static_cast<size_t>(editors::SlotGridColumns(kind)));
  // The help entries are indexed by grid column, with entry 0 belonging to the number column, as
  // headerData expects.
  for (int c = 0; c < editors::SlotGridColumns(kind); ++c) help.push_back(editors::GridColumnHelp(kind, c));
  model->SetColumnHelp(std::move(help));
  auto* grid = new TEditGrid;
  grid->setObjectName(name);
  const char* const kGridNames[] = {"Animation slots", "Text slots", "Beam slots"};
  // kGridNames, grids_ and models_ are all indexed by the kind's value, so the names must follow
  // the order of TGridKind.
  grid->setAccessibleName(kGridNames[static_cast<size_t>(kind)]);
  grid->SetGridModel(model, widths);
  const auto k = static_cast<size_t>(kind);
  grids_[k] = grid;
  models_[k] = model;
  // Copy and paste act on the page CurrentPage reports.
  connect(grid, &TEditGrid::copyRequested, this, [this](TGridRect sel) { model_.Copy(CurrentPage(), sel); });
  connect(grid, &TEditGrid::pasteRequested, this, [this, model](TGridRect sel) {
    // When there is nothing to paste, no action is begun. A failed paste shows its reason and
    // skips Done.
    if (!model_.CanPaste(CurrentPage())) return;
    app::TShowAction action = core_.BeginAction("paste");
    if (const common::TStatus pasted = model_.Paste(CurrentPage(), sel); !pasted) {
      events_.Hint(qthost::FromAnsi(pasted.Error()));
      return;
    }
    model->Reload();
    events_.Done(action);
  });
  grid->SetRowMoves(true);
  connect(grid, &TEditGrid::rowDragged, this, [this, kind](int from, int to) {
    // The slots' settings, placement and DMX values move with their rows.
    app::TShowAction action =
        core_.BeginAction(QString("move of row %1 to %2").arg(from).arg(to).toStdString());
    // MoveRow takes grid rows, as rowDragged gives them. SlotsChanged follows Done so that
    // listeners see the new order.
    model_.MoveRow(kind, from, to);
    events_.Done(action);
    events_.SlotsChanged();
  });
  return grid;
}

QString TSlotGridsView::DropName(const std::vector<std::string>& names) {
  // One file named a.ild gives "drop of a.ild"; three files give "drop of 3 files".
  if (names.size() == 1) return "drop of " + qthost::FromPath(names.front());
  return QString("drop of %1 files").arg(names.size());
}

editors::TEditorPage TSlotGridsView::CurrentPage() const {
  const QWidget* page = views_.notebook->currentWidget();
  if (page == views_.anims) return editors::TEditorPage::Anims;
  if (page == views_.texts) return editors::TEditorPage::Texts;
  if (page == views_.beams) return editors::TEditorPage::Beams;
  // Any page other than the three grid pages counts as the chaser page.
  return editors::TEditorPage::Chaser;
}

void TSlotGridsView::ReloadAll() {
  // All three models must exist, which the constructor ensures by calling MakeGrid for every kind.
  for (TGridTableModel* m : models_) m->Reload();
}

bool TSlotGridsView::FilesOfDrag(const QList<QUrl>& urls, const TAnimFilesList* list, std::string& dir,
                                 std::vector<std::string>& names) {
  if (urls.isEmpty()) return false;
  // A drag that matches the list's selection is taken as it is. Otherwise the URLs are judged on
  // their own.
  if (list && FilesOfListDrag(urls, *list, dir, names)) return true;
  // A drag from another application (a file manager): existing frame files of
  // one folder, in the file list's order.
  QString folder;
  QStringList files;
  for (const QUrl& url : urls) {
    // A single bad URL refuses the whole drag: one that is not local, is not an existing frame
    // file, or lies in a folder other than the first URL's.
    if (!url.isLocalFile()) return false;
    const QFileInfo info(url.toLocalFile());
    if (!info.isFile() || !anim::IsFrameFileName(qthost::ToPath(info.fileName()))) return false;
    if (folder.isEmpty()) folder = info.absolutePath();
    if (info.absolutePath() != folder) return false;
    files << info.fileName();
  }
  dir = qthost::ToPath(folder);
  names.clear();
  for (const QString& s : files) names.push_back(qthost::ToPath(s));
  // Slots fill in the order the file list shows, whatever order the drag had.
  anim::SortFrameFiles(names);
  return true;
}

bool TSlotGridsView::FilesOfListDrag(const QList<QUrl>& urls, const TAnimFilesList& list, std::string& dir,
                                     std::vector<std::string>& names) {
  // A drag of the file list carries exactly its selected entries, in list order.
  QStringList selected;
  for (int i = 0; i < list.count(); ++i) {
    const QListWidgetItem* it = list.item(i);
    if (it->isSelected()) selected << it->text();
  }
  // Example: two items selected and two URLs, each equal to the list's folder joined with the item
  // at the same position. A different count, or any mismatch, means the drag is judged as coming
  // from elsewhere.
  if (selected.size() != urls.size()) return false;
  const QDir folder(list.directory);
  for (int i = 0; i < urls.size(); ++i)
    if (!urls[i].isLocalFile() || urls[i].toLocalFile() != folder.filePath(selected[i])) return false;
  dir = qthost::ToPath(list.directory);
  names.clear();
  for (const QString& s : selected) names.push_back(qthost::ToPath(s));
  return true;
}

void TSlotGridsView::onDropOnGrid(QDropEvent* e) {
  std::string dir;
  std::vector<std::string> names;
  if (!e->mimeData()->hasUrls() || !FilesOfDrag(e->mimeData()->urls(), AnimFiles(), dir, names)) return;
  e->acceptProposedAction();
  app::TShowAction action = core_.BeginAction(DropName(names).toStdString());
  // When the grid takes no file (an empty result), the grid is not reloaded and the action gets no
  // Done.
  if (model_.DropOnGrid(dir, names).empty()) return;
  Model(TGridKind::Anim)->Reload();
  events_.Done(action);
}

void TSlotGridsView::onDropOnPad(QPoint clientPos, QDropEvent* e) {
  std::string dir;
  std::vector<std::string> names;
  if (!e->mimeData()->hasUrls()) return;
  // Any URL drop on the pad is accepted before the files are checked, so the drop is taken even
  // when the files are then refused.
  e->acceptProposedAction();
  if (!FilesOfDrag(e->mimeData()->urls(), AnimFiles(), dir, names)) return;
  app::TShowAction action = core_.BeginAction(DropName(names).toStdString());
  if (model_.DropOnPad(clientPos.x(), clientPos.y(), dir, names).empty()) return;
  Model(TGridKind::Anim)->Reload();
  events_.Done(action);
}

void TSlotGridsView::onBeamDoubleClick(TGridRect selection) {
  const std::optional<int> start = model_.PickerStart(selection);
  // PickerStart gives no value for a selection the picker does not open on.
  if (!start) return;
  // The picker is made on first use and kept afterward.
  if (!picker_) picker_ = new TColourPickerDialog(views_.window);
  picker_->Select(*start);
  if (picker_->exec() != QDialog::Accepted) return;
  app::TShowAction action = core_.BeginAction(QString("colour of row %1").arg(selection.top).toStdString());
  // The picked colour goes to the top-left cell of the selection.
  model_.SetPickedColour(selection.left, selection.top, picker_->Selected());
  Model(TGridKind::Beam)->Reload();
  events_.Done(action);
}

void TSlotGridsView::onClearAnim() {
  // An open edit is committed first, so it lands before the clear.
  Grid(TGridKind::Anim)->CommitEditor();
  // The slots lose their frames and names as well.
  app::TShowAction action = core_.BeginAction("Clear anim");
  // The option is read again here, so a change made since start-up is used.
  model_.SetV13AnimFormat(core_.Options().Values().v13AnimFormat);
  model_.ClearAnims(Grid(TGridKind::Anim)->Selection());
  Model(TGridKind::Anim)->Reload();
  events_.Done(action);
}

void TSlotGridsView::ShowHint(QWidget* over, const char* text) {
  // When the hint label is gone, ShowHint does nothing.
  THintLabel* hint = hint_.data();
  if (!hint) return;
  // The stored hint doubles its ampersand for a label that would take it as a mnemonic.
  const QString shown = QString::fromLatin1(text).replace("&&", "&");
  QWidget* line = hint->parentWidget();
  // With a widget, the hint is placed at that widget's left edge in the hint line's coordinates.
  // Without one, the text is shown as a plain message; an empty text is how the hint is cleared.
  if (over && line)
    hint->ShowAt(line->mapFromGlobal(over->mapToGlobal(QPoint(0, 0))).x(), shown);
  else
    hint->ShowMessage(shown);
}

bool TSlotGridsView::eventFilter(QObject* watched, QEvent* e) {
  if (list_ && watched == list_) {
    if (e->type() == QEvent::FocusIn && UserFocus(static_cast<QFocusEvent*>(e)))
      ShowHint(list_, editors::kHintFileList);
    // Focus lost to a popup menu keeps the hint.
    if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
      ShowHint(nullptr, "");
  }
  return QObject::eventFilter(watched, e);
}
