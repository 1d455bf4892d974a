/*
 * Keeps the text of two position, size and effect grids, one for animations and one for texts,
 * plus the global placement fields, and converts them to and from the show document. Fill writes
 * each slot into rows 1 onward; Commit reads them back, limiting every value and keeping positions
 * inside the frame a size leaves. DoubleClick and ChooseEffect edit cells of the current grid, and
 * TSizePosCopyPaste copies and pastes blocks of cells.
 */
#include "editors/possize.h"

#include <algorithm>
#include <cstdlib>

#include "editors/int_cell.h"

namespace editors {

namespace {

constexpr int kSlots = document::kSlotsPerKind;

// Column 0 numbers the rows, 1 holds the name, 2..5 the sizes and positions, and 6..20 three
// groups of five effect columns.
const char* const kHeaders[TPosSizeModel::kColumns] = {
    "",       "Name",  "Size X", "Size Y", "Pos X",  "Pos Y",  "Eff. 1",
    "On/Off", "Speed", "Intens", "Param",  "Eff. 2", "On/Off", "Speed",
    "Intens", "Param", "Eff. 3", "On/Off", "Speed",  "Intens", "Param"};

// A position limited to -100..100 and then to the frame left by a size of s:
// negative positions no lower than s - 100, others no higher than 100 - s.
int32_t FramePosition(int32_t pos, int32_t s) {
  // Pos -90 with size 30 becomes max(-90, -70) = -70; pos 80 with size 30 becomes min(80, 70) =
  // 70.
  pos = std::clamp(pos, kPlacementLimits.low, kPlacementLimits.high);
  return pos < 0 ? std::max(pos, s - 100) : std::min(pos, 100 - s);
}

using document::PlayerSettingField;

int32_t CellNumber(const std::string& text) { return CellInt(text).value_or(kNotANumberCell); }

int8_t Limited(const std::string& text, TCellLimits limits) {
  return static_cast<int8_t>(std::clamp(CellNumber(text), limits.low, limits.high));
}

struct TEffectRef {
  int8_t *number, *on, *speed, *intensity, *param;
};

std::array<TEffectRef, 3> EffectRefs(document::TSlotEffects& e) {
  return {{{&e.e1, &e.e1on, &e.e1speed, &e.e1int, &e.e1param},
           {&e.e2, &e.e2on, &e.e2speed, &e.e2int, &e.e2param},
           {&e.e3, &e.e3on, &e.e3speed, &e.e3int, &e.e3param}}};
}

void FillRow(TCellGrid& g, int row, const std::string& name, const document::TSlotPlacement& p,
             document::TSlotEffects e) {
  g.SetCell(1, row, name);
  g.SetCell(2, row, std::to_string(p.sx));
  g.SetCell(3, row, std::to_string(p.sy));
  g.SetCell(4, row, std::to_string(p.px));
  g.SetCell(5, row, std::to_string(p.py));
  const auto refs = EffectRefs(e);
  for (int k = 0; k < 3; ++k) {
    // Effect k starts at column 6 + 5k: effect 3 (k = 2) fills columns 16 to 20.
    const int col = 6 + 5 * k;
    const TEffectRef& r = refs[static_cast<size_t>(k)];
    g.SetCell(col, row, TPosSizeModel::EffectText(*r.number));
    g.SetCell(col + 1, row, *r.on != 0 ? "On" : "Off");
    g.SetCell(col + 2, row, std::to_string(*r.speed));
    g.SetCell(col + 3, row, std::to_string(*r.intensity));
    g.SetCell(col + 4, row, std::to_string(*r.param));
  }
}

void CommitRow(const TCellGrid& g, int row, bool framed, document::TSlotPlacement& p,
               document::TSlotEffects& e) {
  // Sizes are stored before positions because framed positions are limited by the new absolute
  // sizes.
  p.sx = Limited(g.Cell(2, row), kPlacementLimits);
  p.sy = Limited(g.Cell(3, row), kPlacementLimits);
  if (framed) {
    // Size -40 allows positions -60..60, so a typed 75 stores 60.
    p.px = static_cast<int8_t>(FramePosition(CellNumber(g.Cell(4, row)), std::abs(p.sx)));
    p.py = static_cast<int8_t>(FramePosition(CellNumber(g.Cell(5, row)), std::abs(p.sy)));
  } else {
    // Text rows get only the placement limits, without the frame.
    p.px = Limited(g.Cell(4, row), kPlacementLimits);
    p.py = Limited(g.Cell(5, row), kPlacementLimits);
  }
  for (int k = 0; k < 3; ++k) {
    const int col = 6 + 5 * k;
    // Taken from e itself, so the writes land in the document's effects.
    const TEffectRef r = EffectRefs(e)[static_cast<size_t>(k)];
    *r.number = static_cast<int8_t>(TPosSizeModel::EffectNumber(g.Cell(col, row)));
    *r.on = g.Cell(col + 1, row) == "On" ? 1 : 0;
    *r.speed = Limited(g.Cell(col + 2, row), kEffectSpeedLimits);
    *r.intensity = Limited(g.Cell(col + 3, row), kEffectLevelLimits);
    *r.param = Limited(g.Cell(col + 4, row), kEffectLevelLimits);
  }
}

}  // namespace

// --- TSizePosCopyPaste ---

void TSizePosCopyPaste::Copy(const TCellGrid& grid, TGridRect selection) {
  // The bounds passed begin at column 2 and row 1, past the row numbers, the names and the header
  // row.
  block.Copy([&](int c, int r) -> const std::string& { return grid.Cell(c, r); }, selection, 2,
             grid.Columns() - 1, 1, grid.Rows() - 1);
}

void TSizePosCopyPaste::Paste(TCellGrid& grid, TGridRect selection) const {
  // Orders the rows and keeps them within 1..Rows()-1: top 5, bottom 0 becomes rows 1 to 5, so the
  // header row is never pasted over.
  const int top = std::max(std::min(selection.top, selection.bottom), 1);
  const int bottom = std::min(std::max(selection.top, selection.bottom), grid.Rows() - 1);
  selection.top = top;
  selection.bottom = bottom;
  block.Paste([&](int c, int r, const std::string& text) { grid.SetCell(c, r, text); }, selection);
}

// --- TPosSizeModel ---

TPosSizeModel::TPosSizeModel() : grids_{TCellGrid(kColumns, kRows), TCellGrid(kColumns, kRows)} {
  // Row 0 and column 0 are written only here; Fill leaves them alone.
  for (TCellGrid& g : grids_) {
    for (int c = 0; c < kColumns; ++c) g.SetCell(c, 0, kHeaders[c]);
    for (int r = 1; r < kRows; ++r) g.SetCell(0, r, std::to_string(r));
  }
}

const char* TPosSizeModel::ColumnHeader(int col) { return col >= 0 && col < kColumns ? kHeaders[col] : ""; }

int TPosSizeModel::ColumnWidth(int col) {
  if (col == 0) return 30;
  if (col == 1) return 65;
  // The three Param columns get width 0, hiding them while their values still pass through Fill
  // and Commit.
  if (col == 10 || col == 15 || col == 20) return 0;
  return col > 0 && col < kColumns ? 35 : 0;
}

std::string TPosSizeModel::EffectText(int number) {
  if (number >= 0 && number < static_cast<int>(kEffectNames.size()))
    return kEffectNames[static_cast<size_t>(number)];
  return std::to_string(number);
}

int TPosSizeModel::EffectNumber(const std::string& text) {
  for (size_t i = 0; i < kEffectNames.size(); ++i)
    if (text == kEffectNames[i]) return static_cast<int>(i);
  // A number the grid had no name for was shown as its decimal value: keep it.
  if (const std::optional<int32_t> v = CellInt(text)) return static_cast<int8_t>(*v);
  return 0;
}

void TPosSizeModel::Fill(const document::TShowDocument& doc) {
  const document::TPlayerSettings& ps = doc.settings;
  globals_.size_x = std::to_string(ps.glb_size_x);
  globals_.size_y = std::to_string(ps.glb_size_y);
  globals_.pos_x = std::to_string(ps.glb_pos_x);
  globals_.pos_y = std::to_string(ps.glb_pos_y);
  globals_.pps = std::to_string(ps.glb_pps);
  globals_.beamblankshift = std::to_string(ps.beamblankshift);
  for (int i = 0; i < kSlots; ++i) {
    const size_t s = static_cast<size_t>(i);
    FillRow(grids_[AnimsTab], i + 1, doc.Anim(i).name, doc.animplacement[s], doc.animeffects[s]);
    FillRow(grids_[TextsTab], i + 1, doc.Text(i).name, doc.textplacement[s], doc.texteffects[s]);
  }
}

void TPosSizeModel::Commit(document::TShowDocument& doc) const {
  document::TPlayerSettings& ps = doc.settings;
  // Sizes and the point rate keep their value for text that is not a number;
  // numbers are first reduced to the field's width, then limited.
  if (const std::optional<int32_t> v = CellInt(globals_.size_x))
    ps.glb_size_x = static_cast<int16_t>(Clamped(static_cast<int16_t>(*v), PlayerSettingField("glb_size_x")));
  // As for size_x: 70000 becomes 4464 as an int16_t before the field's limits apply.
  if (const std::optional<int32_t> v = CellInt(globals_.size_y))
    ps.glb_size_y = static_cast<int16_t>(Clamped(static_cast<int16_t>(*v), PlayerSettingField("glb_size_y")));
  // Positions use the sizes just committed, so sizes must come first; text that is not a number
  // becomes kNotANumberCell before framing.
  ps.glb_pos_x = static_cast<int16_t>(FramePosition(CellNumber(globals_.pos_x), std::abs(ps.glb_size_x)));
  ps.glb_pos_y = static_cast<int16_t>(FramePosition(CellNumber(globals_.pos_y), std::abs(ps.glb_size_y)));
  // Example: -1 becomes 65535 as a uint16_t, then falls to the field's high limit.
  if (const std::optional<int32_t> v = CellInt(globals_.pps))
    ps.glb_pps = static_cast<uint16_t>(Clamped(static_cast<uint16_t>(*v), PlayerSettingField("glb_pps")));
  // Unlike the fields above, text that is not a number sets 0 before limiting instead of keeping
  // the old value.
  ps.beamblankshift = static_cast<uint8_t>(
      Clamped(CellInt(globals_.beamblankshift).value_or(0), PlayerSettingField("beamblankshift")));

  for (int i = 0; i < kSlots; ++i) {
    const size_t s = static_cast<size_t>(i);
    CommitRow(grids_[AnimsTab], i + 1, true, doc.animplacement[s], doc.animeffects[s]);
    CommitRow(grids_[TextsTab], i + 1, false, doc.textplacement[s], doc.texteffects[s]);
  }
}

const char* TPosSizeModel::HintFor(int col) {
  if (IsEffectColumn(col)) return kHintSelectEffect;
  if (IsOnOffColumn(col)) return kHintToggleOnOff;
  return "";
}

// True only for a single data cell in an effect column; an On/Off cell flips in place and returns
// false.
bool TPosSizeModel::DoubleClick(TGridRect sel) {
  if (!sel.IsSingleCell() || sel.top < 1 || sel.top >= kRows) return false;
  if (IsOnOffColumn(sel.left)) {
    TCellGrid& g = CurrentGrid();
    g.SetCell(sel.left, sel.top, g.Cell(sel.left, sel.top) == "On" ? "Off" : "On");
    return false;
  }
  return IsEffectColumn(sel.left);
}

void TPosSizeModel::ChooseEffect(TGridRect sel, int number) {
  // Anything but a single data cell in an effect column, or a number without a name, changes
  // nothing.
  if (!sel.IsSingleCell() || !IsEffectColumn(sel.left) || sel.top < 1 || sel.top >= kRows) return;
  if (number < 0 || number >= static_cast<int>(kEffectNames.size())) return;
  CurrentGrid().SetCell(sel.left, sel.top, kEffectNames[static_cast<size_t>(number)]);
}

}  // namespace editors
