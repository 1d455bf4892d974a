#pragma once
// The text of the three slot grids (animations, texts, beams) and the captions
// of the chaser list. While a show is edited these cells, not the document,
// hold the slot names, text values and settings columns; the document takes
// them over with SyncFromEditors and rewrites them with RefreshEditors.
//
// Cells are addressed as in the grids: Cell(kind, column, row), row 0 is the
// header, rows 1..64 are slots 0..63, column 0 shows the slot number.

#include <array>
#include <string>
#include <vector>

namespace document {

enum class TGridKind { Anim = 0, Text = 1, Beam = 2 };

class TGridText {
 public:
  static constexpr int kRows = 65;         ///< header row + 64 slots
  static constexpr int kAnimColumns = 8;   ///< No., Name, File, 5 settings
  static constexpr int kTextColumns = 8;   ///< No., Name, Value, 5 settings
  static constexpr int kBeamColumns = 15;  ///< No., Name, Num beams, 4 colours, 8 positions
  static constexpr int kChasers = 64;

  /// Headers and slot numbers filled in; every other cell empty.
  TGridText();

  static int Columns(TGridKind kind);

  /// The cell text; an empty string for a cell outside the grid.
  const std::string& Cell(TGridKind kind, int col, int row) const;
  /// Sets the cell text; does nothing for a cell outside the grid.
  void SetCell(TGridKind kind, int col, int row, std::string text);

  /// Writes the start-up values into row i + 1 for slot i (0..63): the name
  /// SlotName("Anim"/"Text"/"Beam", i), an empty file or value, and the start-up
  /// settings, which differ from the table defaults (animation blank shift "2"
  /// with new_1_3 and "5" without, text scan speed "18000", beams "4", "10" ...).
  void ResetGridRow(TGridKind kind, int i, bool new_1_3 = false);

  /// Exchanges all cells of rows a and b (1..64) except the slot number column.
  void SwapRows(TGridKind kind, int a, int b);

  /// Caption of item i (0..63) of the chaser list; empty outside 0..63.
  const std::string& ChaserCaption(int i) const;
  void SetChaserCaption(int i, std::string text);

  /// Takes every cell and caption of other (a state kept for undo); the
  /// revision grows rather than being copied.
  void CopyTextFrom(const TGridText& other);
  /// Whether every cell and caption of other holds the same text (revisions aside).
  bool SameText(const TGridText& other) const {
    return grids_ == other.grids_ && chaserCaptions_ == other.chaserCaptions_;
  }

  /// Grows on every change of a cell or caption (setting the text a cell
  /// already holds is no change), so views can tell that they must reload.
  unsigned Revision() const { return revision_; }

 private:
  using Table = std::vector<std::string>;  // row-major, kRows x Columns(kind)
  std::string* At(TGridKind kind, int col, int row);

  std::array<Table, 3> grids_;
  std::array<std::string, kChasers> chaserCaptions_;
  unsigned revision_ = 0;
};

}  // namespace document
