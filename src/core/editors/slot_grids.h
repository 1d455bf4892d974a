#pragma once
// The rules of the three slot grids (animations, texts, beams) on the main
// window: copy and paste between cells, moving a slot's row with everything
// that belongs to the slot, assigning frame files by drag and drop onto the
// grid or the pad, "Clear anim" and the beam colour cells. The cells are the
// document's fields (editors/slot_cells.h); a view shows them and forwards
// the user's actions here, and every action changes the document at once.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "document/show_document.h"
#include "editors/cell_grid.h"
#include "editors/pad.h"
#include "editors/slot_cells.h"

namespace editors {

/// The pages of the editor notebook; the page shown follows the pad mode.
enum class TEditorPage { Anims, Texts, Beams, Chaser };

/// Page captions: "Anims", "Texte", "Beams", "Chaser".
const char* PageCaption(TEditorPage page);

/// Hint texts of the slot grids' page.
inline constexpr char kHintAnimGrid[] = "Use shift + arrow keys to select region";
/// The doubled ampersand displays as one "&" in a label.
inline constexpr char kHintFileList[] = "Use drag && drop to assign anims to buttons";
inline constexpr char kHintClearAnim[] = "Clear anim";

/// The grids' copy buffer: a block copied on one grid pastes only into the same grid.
class TGridCopyPaste {
 public:
  /// Copies the selected block of the page's grid (the current cell when
  /// nothing else is selected); nothing on the chaser page.
  void Copy(const document::TShowDocument& doc, TEditorPage page, TGridRect selection);
  /// Whether a block copied from the page's grid waits to be pasted.
  bool CanPaste(TEditorPage page) const;
  /// Pastes into the page's grid through SetSlotCell, all or nothing: when a
  /// cell refuses its text, nothing is pasted and the failure names the
  /// first such cell ("Nothing was pasted: row 5, Col 1: Col 1 is a whole
  /// number ..."). The animation file column keeps its files (they are set
  /// by drops only). Nothing happens before the first copy or when the
  /// page's grid is not the grid copied from (see CanPaste).
  common::TStatus Paste(document::TShowDocument& doc, TEditorPage page, TGridRect selection) const;

  /// The grid of the last copy; none until the first copy.
  std::optional<document::TGridKind> source;
  TBlockCopy block;
};

class TSlotGrids {
 public:
  TSlotGrids(document::TShowDocument& doc, TPadModel& pad);

  /// The program option v13AnimFormat (the animation blank shift default of reset rows).
  void SetV13AnimFormat(bool on) { v13AnimFormat_ = on; }

  TGridCopyPaste& CopyBuffer() { return copy_; }
  void Copy(TEditorPage page, TGridRect selection) { copy_.Copy(doc_, page, selection); }
  bool CanPaste(TEditorPage page) const { return copy_.CanPaste(page); }
  common::TStatus Paste(TEditorPage page, TGridRect selection);

  /// The cell's text (SlotCellText).
  std::string Cell(document::TGridKind kind, int col, int row) const {
    return SlotCellText(doc_, kind, col, row);
  }
  /// A cell typed by the user: the document field it shows takes the text at
  /// once (SetSlotCell), or the failure says why it refused it. Changes of the
  /// text grid refresh the pad, so the pad follows typing in text mode.
  common::TStatus SetCell(document::TGridKind kind, int col, int row, const std::string& text);

  /// Moves the slot of row from_row (1..64) to row to_row; the rows between
  /// shift by one towards from_row. The row cells and, by kind, the animation
  /// slot's name and file, the slot's settings, effects, placement and DMX
  /// values move with it. Chaser steps keep their slot numbers.
  void MoveRow(document::TGridKind kind, int from_row, int to_row);

  /// Drop of files (names in list order, from directory dir) onto the
  /// animation grid: each goes to the next free animation slot (no file and
  /// no animation read from a card, anim::TAnimSlot::fromCard); files beyond
  /// the last free slot are ignored. Returns the slots filled.
  std::vector<int> DropOnGrid(const std::string& dir, const std::vector<std::string>& files);
  /// Whether the pad accepts a drag at (x, y): strictly inside a shown button.
  bool CanDropOnPad(int x, int y) const { return pad_.HitTest(x, y) >= 0; }
  /// Drop onto the pad at (x, y) in animation mode: the k-th file goes to the
  /// button's slot + k, overwriting; files beyond slot 64 are ignored. The
  /// "PicRep" cell follows the extension (.fla "0", .ild "1", others "2").
  /// Returns the slots filled.
  std::vector<int> DropOnPad(int x, int y, const std::string& dir, const std::vector<std::string>& files);

  /// "Clear anim" for the rows of the selection of the animation grid: the
  /// slots lose name, file and frames and their rows are reset; effects,
  /// placement and DMX values stay.
  void ClearAnims(TGridRect selection);

  // --- beam colour cells (columns 3..6 of the beam grid) ---
  static bool IsColourCell(int col, int row) { return col >= 3 && col <= 6 && row >= 1 && row <= 64; }
  /// Start-up colour of a colour column (10, 20, 30, 40); 0 for other columns.
  static int ColourDefault(int col);
  /// The cell's colour number (the beam's colour field).
  int ColourNumber(int col, int row) const;
  /// The palette entry a swatch shows for a colour number: clamped to 0..255.
  static int SwatchIndex(int number);
  /// The swatch rectangle inside a cell: from 30 pixels right of its left
  /// edge to 2 pixels inside its right, top and bottom edges.
  static TPadRect SwatchRect(TPadRect cell);
  /// Double-click on the beam grid: with exactly one colour cell selected, the
  /// number the colour picker opens with; otherwise nothing.
  std::optional<int> PickerStart(TGridRect selection) const;
  /// The picker closed with OK: the beam's colour field takes the number (limited to 0..255).
  void SetPickedColour(int col, int row, int number);

  /// Stops a running preview and drops the slot's frames (StopPreview on the slot).
  std::function<void(int slot)> onStopPreview;

 private:
  void AssignFile(int slot, const std::string& dir, const std::string& file);
  void StopAndClear(int slot);
  void SwapSlots(document::TGridKind kind, int a, int b);

  document::TShowDocument& doc_;
  TPadModel& pad_;
  TGridCopyPaste copy_;
  bool v13AnimFormat_ = false;
};

}  // namespace editors
