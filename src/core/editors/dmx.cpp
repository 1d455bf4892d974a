/*
 * Holds a text copy of the three DMX tables while the DMX dialog is open, with one grid that shows
 * the text copy of a single tab at a time. Open fills the texts and the addressing from the
 * document. SelectTab stores the grid into the old tab's texts before showing the new tab. Close
 * stores the grid and, on OK only, converts every text into a byte and copies the addressing back.
 * Copy and paste go through a shared block buffer, so a block copied on one tab can be pasted on
 * another. A paste is first checked cell by cell and is applied only when no cell is refused.
 */
#include "editors/dmx.h"

#include <algorithm>

#include "editors/int_cell.h"

namespace editors {

namespace {

constexpr int kSlots = document::kSlotsPerKind;
constexpr int kChannels = dmxdata::TDMXData::kChannels;

// Kind 0 is animations and 1 is texts; any other number selects the beam table.
const dmxdata::TDMXData& Table(const document::TShowDocument& doc, int kind) {
  return kind == 0 ? doc.animdmx : kind == 1 ? doc.textdmx : doc.beamdmx;
}
dmxdata::TDMXData& Table(document::TShowDocument& doc, int kind) {
  return kind == 0 ? doc.animdmx : kind == 1 ? doc.textdmx : doc.beamdmx;
}

const std::string kEmpty;

using document::PlayerSettingField;

}  // namespace

// Bounds begin at the first channel column and row 1, so the number column, the name column and
// the header row are never copied.
void TDMXCopyPaste::Copy(const TCellGrid& grid, TGridRect selection) {
  block.Copy([&](int c, int r) -> const std::string& { return grid.Cell(c, r); }, selection,
             TDMXValsModel::kFirstChannelColumn, grid.Columns() - 1, 1, grid.Rows() - 1);
}

std::string TDMXCopyPaste::Paste(
    TCellGrid& grid, TGridRect selection,
    const std::function<std::string(int col, int row, const std::string& text)>& refused) const {
  // Rows are clamped to 1..Rows()-1, so a paste neither overwrites the header nor repeats the
  // block past the last slot. Columns are already limited by the block's own columns.
  const int top = std::max(std::min(selection.top, selection.bottom), 1);
  const int bottom = std::min(std::max(selection.top, selection.bottom), grid.Rows() - 1);
  selection.top = top;
  selection.bottom = bottom;
  // Every cell is checked before the first one changes.
  std::string why;
  // This first pass is a dry run that writes nothing. Only the first refusal is kept, and the
  // message names the column by its header text, for example "Nothing was pasted: row 7, C 3: …".
  block.Paste(
      [&](int c, int r, const std::string& text) {
        if (why.empty() && refused) {
          if (const std::string cell = refused(c, r, text); !cell.empty())
            why = "Nothing was pasted: row " + std::to_string(r) + ", " + grid.Cell(c, 0) + ": " + cell;
        }
      },
      selection);
  if (!why.empty()) return why;
  // The second pass runs only when every cell passed the check, so a paste is all or nothing.
  block.Paste([&](int c, int r, const std::string& text) { grid.SetCell(c, r, text); }, selection);
  return {};
}

// Row 0 holds the headers ("Name", then "C 1".."C 16"), and column 0 holds the slot numbers 1..64.
// Grid row s + 1 shows slot s.
TDMXValsModel::TDMXValsModel() : grid_(kColumns, kRows) {
  grid_.SetCell(1, 0, "Name");
  for (int c = 0; c < kChannels; ++c) grid_.SetCell(kFirstChannelColumn + c, 0, "C " + std::to_string(c + 1));
  for (int r = 1; r < kRows; ++r) grid_.SetCell(0, r, std::to_string(r));
}

void TDMXValsModel::Open(const document::TShowDocument& doc) {
  for (int k = 0; k < 3; ++k) {
    const dmxdata::TDMXData& t = Table(doc, k);
    for (int s = 0; s < kSlots; ++s) {
      for (int c = 0; c < kChannels; ++c)
        texts_[static_cast<size_t>(k)][static_cast<size_t>(s)][static_cast<size_t>(c)] =
            std::to_string(t.GetValue(s, c));
      names_[static_cast<size_t>(k)][static_cast<size_t>(s)] = k == 0   ? doc.Anim(s).name
                                                               : k == 1 ? doc.Text(s).name
                                                                        : doc.Beam(s).name;
    }
  }
  ShowTab();  // the grid is not stored first: its old contents are stale
  const document::TPlayerSettings& ps = doc.settings;
  // Values read from the document are clamped to the ranges of the player settings fields, so the
  // spin boxes start inside their limits.
  addressing_.start_adr_slave = Clamped(ps.start_adr_slave, PlayerSettingField("start_adr_slave"));
  addressing_.start_adr_master = Clamped(ps.start_adr_master, PlayerSettingField("start_adr_master"));
  addressing_.num_channels = Clamped(ps.num_channels, PlayerSettingField("num_channels"));
  addressing_.refpos = ps.refpos != 0;
}

// Texts longer than 10 characters are cut when stored, so the grid never carries more into the
// text copy.
void TDMXValsModel::StoreGrid() {
  TTexts& t = texts_[tab_];
  for (int s = 0; s < kSlots; ++s)
    for (int c = 0; c < kChannels; ++c)
      t[static_cast<size_t>(s)][static_cast<size_t>(c)] =
          grid_.Cell(kFirstChannelColumn + c, s + 1).substr(0, kCellLength);
}

void TDMXValsModel::ShowTab() {
  const TTexts& t = texts_[tab_];
  for (int s = 0; s < kSlots; ++s) {
    grid_.SetCell(1, s + 1, names_[tab_][static_cast<size_t>(s)]);
    for (int c = 0; c < kChannels; ++c)
      grid_.SetCell(kFirstChannelColumn + c, s + 1, t[static_cast<size_t>(s)][static_cast<size_t>(c)]);
  }
}

// The store must happen while tab_ still names the shown tab; otherwise the grid's texts would be
// saved under the new tab.
void TDMXValsModel::SelectTab(Tab tab) {
  if (tab < AnimsTab || tab > BeamsTab) return;
  StoreGrid();
  tab_ = tab;
  ShowTab();
}

// Cancel also stores the grid, but leaves the document unchanged; the next Open refills the texts
// anyway.
void TDMXValsModel::Close(bool ok, document::TShowDocument& doc) {
  StoreGrid();
  if (!ok) return;
  for (int k = 0; k < 3; ++k) {
    dmxdata::TDMXData& t = Table(doc, k);
    for (int s = 0; s < kSlots; ++s)
      for (int c = 0; c < kChannels; ++c)
        t.SetValue(
            s, c,
            ChannelValue(texts_[static_cast<size_t>(k)][static_cast<size_t>(s)][static_cast<size_t>(c)]));
  }
  document::TPlayerSettings& ps = doc.settings;
  ps.start_adr_slave =
      static_cast<uint16_t>(Clamped(addressing_.start_adr_slave, PlayerSettingField("start_adr_slave")));
  ps.start_adr_master =
      static_cast<uint16_t>(Clamped(addressing_.start_adr_master, PlayerSettingField("start_adr_master")));
  ps.num_channels =
      static_cast<uint16_t>(Clamped(addressing_.num_channels, PlayerSettingField("num_channels")));
  ps.refpos = addressing_.refpos ? 1 : 0;
}

const std::string& TDMXValsModel::Text(Tab kind, int slot, int channel) const {
  // A tab or index outside range returns the empty string held for the lifetime of the program.
  if (kind < AnimsTab || kind > BeamsTab || slot < 0 || slot >= kSlots || channel < 0 || channel >= kChannels)
    return kEmpty;
  return texts_[kind][static_cast<size_t>(slot)][static_cast<size_t>(channel)];
}

std::string TDMXValsModel::Paste(TGridRect selection) {
  return copy_.Paste(grid_, selection, [this](int col, int row, const std::string& text) {
    return CellRefusal(col, row, text);
  });
}

std::string TDMXValsModel::CellRefusal(int col, int row, const std::string& text) const {
  // The number and name columns are never refused. For channel cells, RangeRefusal also gets the
  // cell's current text.
  if (col < kFirstChannelColumn) return {};
  return RangeRefusal("A DMX value", text, kChannelValueLimits, grid_.Cell(col, row));
}

// "300" gives 255, "-4" gives 0, and text that is not a whole number gives 0 through value_or.
uint8_t TDMXValsModel::ChannelValue(const std::string& text) {
  return static_cast<uint8_t>(
      std::clamp(CellInt(text).value_or(0), kChannelValueLimits.low, kChannelValueLimits.high));
}

}  // namespace editors
