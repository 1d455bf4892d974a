#pragma once
// The position, size and effects dialog's logic: two grids (animation and
// text slots) of size, position and three effects per slot, six player-wide
// fields, the effect names, the double-click rules, the copy buffer that
// pastes across the two tabs, and the commit with its limits.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "document/show_document.h"
#include "editors/cell_grid.h"
#include "editors/int_cell.h"

namespace editors {

/// Effect names by number 0..11.
inline constexpr std::array<const char*, 12> kEffectNames = {"Rot X",    "Rot Y",    "Rot Z",  "Spiral",
                                                             "Tumble",   "Pump X",   "Pump Y", "Bounce",
                                                             "Wobble X", "Wobble Y", "Sin H",  "Sin V"};

// What the dialog's commit limits its number cells to.
inline constexpr TCellLimits kPlacementLimits{-100, 100};  ///< size and position, per cent
inline constexpr TCellLimits kEffectSpeedLimits{0, 100};
inline constexpr TCellLimits kEffectLevelLimits{-100, 100};  ///< intensity and parameter
/// A number cell that is not a number counts as this before the limits.
inline constexpr int32_t kNotANumberCell = 70;

/// Hints of the dialog's HintLabel.
inline constexpr char kHintSelectEffect[] = "doubleclick to select effect";
inline constexpr char kHintToggleOnOff[] = "doubleclick to toggle On/Off";

/// The contents of the global fields at the bottom of the dialog.
struct TPosSizeGlobals {
  std::string size_x, size_y, pos_x, pos_y, pps;
  std::string beamblankshift;  ///< the spin box's text (0..16)
};

/// The grid copy buffer of the dialog: pastes into the grid of the selected
/// tab whatever grid the block was copied from.
class TSizePosCopyPaste {
 public:
  void Copy(const TCellGrid& grid, TGridRect selection);
  void Paste(TCellGrid& grid, TGridRect selection) const;
  TBlockCopy block;
};

class TPosSizeModel {
 public:
  static constexpr int kColumns = 21;
  static constexpr int kRows = 65;
  enum Tab { AnimsTab = 0, TextsTab = 1 };

  TPosSizeModel();

  /// Header text of a column ("", "Name", "Size X", ... "Param").
  static const char* ColumnHeader(int col);
  /// Width of a column in pixels (0 for the hidden parameter columns).
  static int ColumnWidth(int col);
  static bool IsEffectColumn(int col) { return col == 6 || col == 11 || col == 16; }
  static bool IsOnOffColumn(int col) { return col == 7 || col == 12 || col == 17; }
  /// The effect's name, or the decimal number for a number without a name.
  static std::string EffectText(int number);
  /// The number of an effect cell: the name's number (compared exactly), a
  /// decimal number as it stands (so numbers without a name survive), else 0.
  static int EffectNumber(const std::string& text);

  /// Fills both grids and the global fields from the document. The selected tab stays.
  void Fill(const document::TShowDocument& doc);
  /// OK: takes the global fields, then every row of both grids, into the document.
  void Commit(document::TShowDocument& doc) const;

  TCellGrid& Grid(Tab tab) { return grids_[tab]; }
  const TCellGrid& Grid(Tab tab) const { return grids_[tab]; }
  Tab SelectedTab() const { return tab_; }
  void SelectTab(Tab tab) { tab_ = tab; }
  TCellGrid& CurrentGrid() { return grids_[tab_]; }
  TPosSizeGlobals& Globals() { return globals_; }
  const TPosSizeGlobals& Globals() const { return globals_; }

  /// The hint for the current cell's column.
  static const char* HintFor(int col);
  /// Double-click with exactly one cell selected in the current grid: an
  /// on/off cell toggles ("On" becomes "Off", anything else "On"). Returns
  /// true when the effect menu must open (an effect column).
  bool DoubleClick(TGridRect selection);
  /// An item of the effect menu was chosen: the selected cell (when still in an
  /// effect column) receives the effect's name.
  void ChooseEffect(TGridRect selection, int number);

  void Copy(TGridRect selection) { copy_.Copy(grids_[tab_], selection); }
  void Paste(TGridRect selection) { copy_.Paste(grids_[tab_], selection); }
  TSizePosCopyPaste& CopyBuffer() { return copy_; }

 private:
  std::array<TCellGrid, 2> grids_;
  TPosSizeGlobals globals_;
  Tab tab_ = AnimsTab;
  TSizePosCopyPaste copy_;
};

}  // namespace editors
