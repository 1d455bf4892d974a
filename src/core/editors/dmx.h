#pragma once
// The DMX values dialog's logic: a text copy of the three DMX tables (3 kinds
// x 64 slots x 16 channels, each text at most 10 characters), the grid of the
// selected tab, tab switching, the copy buffer that pastes across tabs, and
// the conversion back into the tables and the DMX addressing on OK.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "document/show_document.h"
#include "editors/cell_grid.h"
#include "editors/int_cell.h"

namespace editors {

/// A channel value: one DMX byte.
inline constexpr TCellLimits kChannelValueLimits{0, 255};

/// The grid's copy buffer; blocks start at the first channel column at the earliest.
class TDMXCopyPaste {
 public:
  void Copy(const TCellGrid& grid, TGridRect selection);
  /// Pastes the block, all or nothing: refused is given a cell's refusal (a
  /// channel value outside 0..255), the first such cell is named in the
  /// returned sentence and nothing is pasted. Empty when the block was pasted.
  std::string Paste(
      TCellGrid& grid, TGridRect selection,
      const std::function<std::string(int col, int row, const std::string& text)>& refused) const;
  TBlockCopy block;
};

/// The spin boxes and check box of the bottom panel.
struct TDMXAddressing {
  int start_adr_slave = 1;   ///< 1..504
  int start_adr_master = 1;  ///< 1..504
  int num_channels = 16;     ///< 1..16
  bool refpos = false;
};

class TDMXValsModel {
 public:
  static constexpr int kColumns = 18;  ///< number, name, 16 channels
  static constexpr int kRows = 65;
  static constexpr int kFirstChannelColumn = 2;
  static constexpr size_t kCellLength = 10;
  enum Tab { AnimsTab = 0, TextsTab = 1, BeamsTab = 2 };

  TDMXValsModel();

  /// Opening: refills the text copy from the three tables, shows the selected
  /// tab's copy in the grid with its slot names, and sets the addressing.
  void Open(const document::TShowDocument& doc);
  /// Another tab: the grid goes into the copy of the tab shown so far, then
  /// shows the new tab's copy and slot names.
  void SelectTab(Tab tab);
  /// Closing: the grid goes into the text copy (by OK or Cancel); on OK every
  /// text is converted into its table and the addressing is taken back.
  void Close(bool ok, document::TShowDocument& doc);

  Tab SelectedTab() const { return tab_; }
  TCellGrid& Grid() { return grid_; }
  const TCellGrid& Grid() const { return grid_; }
  TDMXAddressing& Addressing() { return addressing_; }
  /// The stored text of kind/slot/channel (what the grid held at the last store).
  const std::string& Text(Tab kind, int slot, int channel) const;

  /// A channel text as a value: not a whole number (an empty cell included)
  /// gives 0, a number above 255 gives 255, a negative number gives 0.
  static uint8_t ChannelValue(const std::string& text);
  /// Why text cannot be typed into the grid's cell (col, row): a channel value
  /// is a whole number from 0 to 255. Empty when it can.
  std::string CellRefusal(int col, int row, const std::string& text) const;

  void Copy(TGridRect selection) { copy_.Copy(grid_, selection); }
  /// Pastes the copied block; why nothing was pasted, or empty (see TDMXCopyPaste::Paste).
  std::string Paste(TGridRect selection);
  TDMXCopyPaste& CopyBuffer() { return copy_; }

 private:
  using TTexts = std::array<std::array<std::string, 16>, document::kSlotsPerKind>;
  void StoreGrid();
  void ShowTab();

  std::array<TTexts, 3> texts_;
  std::array<std::array<std::string, document::kSlotsPerKind>, 3> names_;
  TCellGrid grid_;
  Tab tab_ = AnimsTab;
  TDMXAddressing addressing_;
  TDMXCopyPaste copy_;
};

}  // namespace editors
