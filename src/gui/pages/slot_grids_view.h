#pragma once
// The string grids of the editors as Qt views: a table model over cell texts
// addressed like the editors' grids (row 0 the header, column 0 the slot
// number), a table view with the selection and editing modes of those grids,
// and the three slot grids of the main window's notebook.

#include <QAbstractTableModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/grid_kind.h"
#include "editors/cell_grid.h"
#include "editors/field_help.h"
#include "editors/grid_edit_mode.h"
#include "editors/slot_grids.h"
#include "pages/file_browser.h"

class QAction;
class QMenu;
class QToolButton;
class QMimeData;
class QDropEvent;
class TColourPickerDialog;
class QStackedWidget;
class TPadOverlay;
class THintLabel;
class TShowEvents;
namespace app {
class TXspCore;
}

/// A grid of cell texts as a table model. Grid cell (col, row) is model cell
/// (row - 1, col - 1): the grid's header row becomes the horizontal header and
/// its number column the vertical header. Texts are Windows-1252 bytes in the
/// grid; a text that 1252 cannot hold is refused.
class TGridTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  /// The text of a grid cell, from what the grid shows (the document, a dialog's cells).
  using TReader = std::function<std::string(int col, int row)>;
  /// Writes a cell's text where it belongs, or refuses it: why, in a sentence;
  /// empty when the text was taken.
  using TWriter = std::function<std::string(int col, int row, const std::string& text)>;
  TGridTableModel(int gridColumns, int gridRows, TReader read, TWriter write, QObject* parent = nullptr);
  /// A model over the whole of cells, read and written as they are (a dialog's grid).
  TGridTableModel(editors::TCellGrid& cells, QObject* parent);

  /// Grid columns 1..lastReadOnly are shown but not editable (a name column of a dialog).
  void SetReadOnlyColumns(int lastReadOnly) { lastReadOnly_ = lastReadOnly; }
  bool IsReadOnly(int gridCol) const { return gridCol <= lastReadOnly_; }
  /// A column of file paths: shown as the file system names them (UTF-8),
  /// not as Windows-1252 show text.
  void SetPathColumn(int gridCol) { pathColumn_ = gridCol; }
  /// The explanation of each grid column (index = grid column, 0 the number
  /// column), shown as the headers' tooltip and "What's This" text.
  void SetColumnHelp(std::vector<const editors::TFieldHelp*> help) { columnHelp_ = std::move(help); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  /// The cells changed underneath (a load, a paste, a row move): every view repaints.
  void Reload();

  /// Writes a grid cell as the user's edit does; false when the text was
  /// refused (the cell stays as it was).
  bool SetCell(int gridCol, int gridRow, const QString& text);

 Q_SIGNALS:
  /// The writer refused a typed text: why, to be shown to the user.
  void refused(const QString& why);

 public:
  QString Cell(int gridCol, int gridRow) const;

 private:
  int columns_, rows_;
  TReader read_;
  TWriter write_;
  int lastReadOnly_ = 0;
  int pathColumn_ = -1;
  std::vector<const editors::TFieldHelp*> columnHelp_;
};

class TEditGrid;

/// The in-place editor of the grids: a line edit that takes only what
/// Windows-1252 can hold.
class TGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit TGridDelegate(TEditGrid* grid);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  TEditGrid* grid_;
};

/// A string grid with two modes. In selection mode dragging the mouse or
/// Shift with the arrow keys selects a block; a click (press and release at
/// most 2 pixels apart) or a typed key switches to editing mode, where typing
/// edits the current cell; a change of the current cell returns to selection
/// mode. Ctrl+C / Ctrl+Insert copy and Ctrl+V / Shift+Insert paste, as do the
/// items of the context menu. What the grid means to the page it is on reaches
/// the page through its signals.
class TEditGrid : public QTableView {
  Q_OBJECT
 public:
  explicit TEditGrid(QWidget* parent = nullptr);

  /// Sets the model and the pixel widths of the grid columns (column 0 is the
  /// vertical header).
  void SetGridModel(TGridTableModel* model, const std::vector<int>& widths);
  TGridTableModel* GridModel() const { return model_; }
  /// The grid's context menu (copy, paste and what a page adds).
  QMenu* ContextMenu() const { return menu_; }
  /// The grid column that takes the width the others leave (never narrower
  /// than its width now), so the grid fills a wider window.
  void SetStretchColumn(int gridCol);
  /// A grid column whose long texts lose their middle rather than their end (paths).
  int elidedColumn = -1;

  /// The selected block in grid coordinates; the current cell when nothing else is selected.
  editors::TGridRect Selection() const;
  /// Makes (col, row) current and selects the block from there to (col2, row2).
  void SelectBlock(editors::TGridRect block);
  /// The current cell in grid coordinates.
  QPoint CurrentCell() const;
  /// The rectangle of a grid cell in viewport pixels.
  QRect CellRect(int gridCol, int gridRow) const;
  bool Editing() const { return mode_.Editing(); }
  /// The open in-place editor, or nullptr.
  QLineEdit* Editor() const { return editor_; }
  /// Commits and closes an open in-place editor.
  void CommitEditor();

  /// Rows can be dragged by their number cell onto another row (rowDragged).
  void SetRowMoves(bool on);
  /// The longest text a cell takes (characters); -1 for no limit.
  int maxCellLength = -1;

  QAction* CopyAction() const { return copyAction_; }
  QAction* PasteAction() const { return pasteAction_; }

 Q_SIGNALS:
  void copyRequested(editors::TGridRect selection);
  void pasteRequested(editors::TGridRect selection);
  /// A double-click, with the selection and the pointer in global coordinates.
  void selectionDoubleClicked(editors::TGridRect selection, QPoint global);
  /// A row was dragged by its number cell onto another row (grid rows 1..).
  void rowDragged(int fromRow, int toRow);
  /// The current cell changed (grid coordinates).
  void currentCellChanged(int col, int row);
  /// Every change of the in-place editor's text, as typed (grid coordinates);
  /// Escape sends the text the cell had.
  void typed(int col, int row, const QString& text);
  /// A cell's text was drawn: a receiver may draw over it (grid coordinates;
  /// the painter is restored afterwards).
  void cellPainted(QPainter* painter, const QRect& cell, int col, int row);
  /// Focus gained (true) or lost (false) by the user's doing.
  void focusChanged(bool in);
  /// A drag over the grid and its drop: the drag is ignored unless a receiver
  /// accepts the event (acceptProposedAction), the drop is done by a receiver
  /// that accepts it.
  void dragArrived(QDropEvent* e);
  void dropArrived(QDropEvent* e);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  friend class TGridDelegate;
  void ApplyMode();
  void EditorCreated(QLineEdit* editor, const QModelIndex& index);
  void DoubleClickAt(QPoint global);
  void RowSectionMoved(int logical, int oldVisual, int newVisual);
  void FitStretchColumn();

  TGridTableModel* model_ = nullptr;
  QMenu* menu_ = nullptr;
  editors::TGridEditMode mode_;
  QPointer<QLineEdit> editor_;
  QString editorOriginal_;
  QPoint editorCell_;
  QAction* copyAction_ = nullptr;
  QAction* pasteAction_ = nullptr;
  bool revertingMove_ = false;
  int stretchColumn_ = -1;
  int stretchMinimum_ = 0;
};

/// The three slot grids of the main window ("Anims", "Texte", "Beams"), the
/// "Clear anim" button and the drops from the file list onto the grid and the pad.
class TSlotGridsView : public QObject {
  Q_OBJECT
 public:
  /// Where the grids go and what they work with.
  struct TViews {
    QWidget* window = nullptr;  ///< parents the colour picker
    QStackedWidget* notebook = nullptr;
    QWidget* anims = nullptr;  ///< the notebook's pages
    QWidget* texts = nullptr;
    QWidget* beams = nullptr;
    TFileBrowser* files = nullptr;      ///< drops come from its list
    TPadOverlay* padOverlay = nullptr;  ///< takes drops too
    THintLabel* hint = nullptr;         ///< the hint line
  };
  TSlotGridsView(app::TXspCore& core, TShowEvents& events, editors::TSlotGrids& model, const TViews& views,
                 QObject* parent = nullptr);

  TEditGrid* Grid(document::TGridKind kind) const { return grids_[static_cast<size_t>(kind)]; }
  TGridTableModel* Model(document::TGridKind kind) const { return models_[static_cast<size_t>(kind)]; }
  QToolButton* ClearButton() const { return delanim_; }
  /// Every grid shows the cell texts again (after the document replaced them).
  void ReloadAll();

  /// Files of a drop: a drag of the file list gives its directory and
  /// selected names in list order; a drag from another application gives the
  /// folder and names of its frame files when they all exist and share one
  /// folder, in the file list's order. Nothing for other drags.
  static bool FilesOfDrag(const QList<QUrl>& urls, const TAnimFilesList* list, std::string& dir,
                          std::vector<std::string>& names);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  static bool FilesOfListDrag(const QList<QUrl>& urls, const TAnimFilesList& list, std::string& dir,
                              std::vector<std::string>& names);
  /// The name of a drop for the Edit menu: "drop of tron1.ild", "drop of 3 files".
  static QString DropName(const std::vector<std::string>& names);
  TEditGrid* MakeGrid(document::TGridKind kind, const char* name, const std::vector<int>& widths);
  editors::TEditorPage CurrentPage() const;
  TAnimFilesList* AnimFiles() const { return views_.files ? views_.files->Files() : nullptr; }
  // Drops of frame files onto the animation grid and onto the pad (client position).
  void onDropOnGrid(QDropEvent* e);
  void onDropOnPad(QPoint clientPos, QDropEvent* e);
  void onBeamDoubleClick(editors::TGridRect selection);
  void onClearAnim();
  void ShowHint(QWidget* over, const char* text);

  app::TXspCore& core_;
  TShowEvents& events_;
  TViews views_;
  editors::TSlotGrids& model_;
  std::array<TEditGrid*, 3> grids_{};
  std::array<TGridTableModel*, 3> models_{};
  QToolButton* delanim_ = nullptr;
  QPointer<THintLabel> hint_;
  QPointer<QWidget> list_;  // the file list (a QWidget pointer stays valid while it is being destroyed)
  TColourPickerDialog* picker_ = nullptr;
};
