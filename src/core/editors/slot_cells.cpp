/*
 * Reads and writes the cells of the animation, text and beam grids directly on the show document,
 * through one column table per grid. Column picks the table entry for a grid kind and column
 * index. SlotCellText turns the field that entry names into text, and SlotCellRefusal decides
 * whether a text may replace it. SetSlotCell writes the field only after SlotCellRefusal returned
 * empty, and touches the document only when a value really changed. LimitBeams and ResetSlotRow
 * work on the document directly, outside the column table.
 */
#include "editors/slot_cells.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "document/int_text.h"

namespace editors {

namespace {

using document::TGridKind;
using document::TShowDocument;

// What a column shows of its slot.
enum class TShows { Number, Name, File, Value, Setting, NumBeams, BeamField };

// One column of a grid. Field is read only by Setting columns (an index into kSettingFields) and
// by NumBeams and BeamField columns (an index into slots::kBeamFields).
struct TColumn {
  const char* header;
  TShows shows;
  int field = 0;  // the settings field (0..4) or the beam field (index into kBeamFields)
};

// The order of entries is the grid's column order, so entry c is column c and the array size is
// the column count SlotGridColumns reports.
constexpr TColumn kAnimColumns[] = {
    {"No.", TShows::Number},          {"Name", TShows::Name},
    {"File", TShows::File},           {"Scanspdeed", TShows::Setting, 0},
    {"PicRep", TShows::Setting, 1},   {"BlankShift", TShows::Setting, 2},
    {"CornerSh", TShows::Setting, 3}, {"ColShift", TShows::Setting, 4},
};
constexpr TColumn kTextColumns[] = {
    {"No.", TShows::Number},          {"Name", TShows::Name},
    {"Value", TShows::Value},         {"Scanspdeed", TShows::Setting, 0},
    {"Speed", TShows::Setting, 1},    {"BlankShift", TShows::Setting, 2},
    {"CornerSh", TShows::Setting, 3}, {"ColShift", TShows::Setting, 4},
};
// NumBeams uses beam field 0 and the colour and position columns use fields 1 to 12, so column c
// of this table shows beam field c - 2.
constexpr TColumn kBeamColumns[] = {
    {"No.", TShows::Number},         {"Name", TShows::Name},          {"Num beams", TShows::NumBeams, 0},
    {"Col 1", TShows::BeamField, 1}, {"Col 2", TShows::BeamField, 2}, {"Col 3", TShows::BeamField, 3},
    {"Col 4", TShows::BeamField, 4}, {"x 1", TShows::BeamField, 5},   {"y 1", TShows::BeamField, 6},
    {"x 2", TShows::BeamField, 7},   {"y 2", TShows::BeamField, 8},   {"x 3", TShows::BeamField, 9},
    {"y 3", TShows::BeamField, 10},  {"x 4", TShows::BeamField, 11},  {"y 4", TShows::BeamField, 12},
};
// Keeps the table and slots::kBeamFields the same length, so every beam field has exactly one
// column after No. and Name.
static_assert(std::size(kBeamColumns) == 2 + std::size(slots::kBeamFields));

// Indexed by TColumn::field of Setting columns, in the order of the five settings columns of both
// grids (0 scanspeed to 4 colourShift).
constexpr int32_t document::TSlotSettings::*kSettingFields[] = {
    &document::TSlotSettings::scanspeed, &document::TSlotSettings::pictureRepeat,
    &document::TSlotSettings::blankShift, &document::TSlotSettings::cornerShade,
    &document::TSlotSettings::colourShift};

// The code of four beams, shown as "4".
constexpr int32_t kFourBeams = 3;

// Returns null for a column outside the grid's table, so callers treat a null as a cell that does
// not exist.
const TColumn* Column(TGridKind kind, int col) {
  if (col < 0 || col >= SlotGridColumns(kind)) return nullptr;
  const auto c = static_cast<size_t>(col);
  switch (kind) {
    case TGridKind::Anim:
      return &kAnimColumns[c];
    case TGridKind::Text:
      return &kTextColumns[c];
    case TGridKind::Beam:
      return &kBeamColumns[c];
  }
  return nullptr;
}

// Row 0 is the header, so only rows 1 to kSlotGridRows - 1 address a slot (slot row - 1).
bool IsSlotRow(int row) { return row >= 1 && row < kSlotGridRows; }

// The settings and the name of slot i, for a const or a changeable document.
template <class Doc>
auto& Settings(Doc& doc, TGridKind kind, int i) {
  // Only Setting columns call this, and they exist only in the animation and text tables; any kind
  // other than Anim reads textsettings.
  return kind == TGridKind::Anim ? doc.animsettings[static_cast<size_t>(i)]
                                 : doc.textsettings[static_cast<size_t>(i)];
}

// The beam case falls through the switch so every path returns a pointer of one type.
template <class Doc>
auto* NameOf(Doc& doc, TGridKind kind, int i) {
  switch (kind) {
    case TGridKind::Anim:
      return &doc.Anim(i).name;
    case TGridKind::Text:
      return &doc.Text(i).name;
    case TGridKind::Beam:
      break;
  }
  return &doc.Beam(i).name;
}

// True for an empty text and for a text of spaces only.
bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// The number text stands for in a column, or nothing when the column refuses it.
std::optional<int32_t> NumberFor(const TColumn& column, const std::string& text) {
  switch (column.shows) {
    case TShows::Setting: {
      const std::optional<int32_t> v = CellInt(text);
      if (v && *v >= kSlotSettingLimits.low && *v <= kSlotSettingLimits.high) return v;
      return std::nullopt;
    }
    case TShows::NumBeams: {
      const slots::TBeamField& f = slots::kBeamFields[0];
      return WholeNumber(text, f.low, f.high, f.byDefault);
    }
    case TShows::BeamField: {
      const slots::TBeamField& f = slots::kBeamFields[static_cast<size_t>(column.field)];
      if (Blank(text)) return f.byDefault;
      const std::optional<int32_t> v = CellInt(text);
      if (v && *v >= f.low && *v <= f.high) return v;
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

// The range quoted in a refusal sentence; every column that is not a beam field quotes the
// settings range.
TCellLimits LimitsOf(const TColumn& column) {
  if (column.shows == TShows::BeamField) {
    const slots::TBeamField& f = slots::kBeamFields[static_cast<size_t>(column.field)];
    return {f.low, f.high};
  }
  return kSlotSettingLimits;
}

}  // namespace

int SlotGridColumns(TGridKind kind) {
  switch (kind) {
    case TGridKind::Anim:
      return static_cast<int>(std::size(kAnimColumns));
    case TGridKind::Text:
      return static_cast<int>(std::size(kTextColumns));
    case TGridKind::Beam:
      return static_cast<int>(std::size(kBeamColumns));
  }
  return 0;
}

// Row 5 of column 0 shows "5", the slot's index 4 plus one; a stored number of beams of 3 shows
// "4".
std::string SlotCellText(const TShowDocument& doc, TGridKind kind, int col, int row) {
  const TColumn* column = Column(kind, col);
  if (!column || row < 0 || row >= kSlotGridRows) return {};
  if (row == 0) return column->header;
  const int i = row - 1;
  switch (column->shows) {
    case TShows::Number:
      return std::to_string(row);
    case TShows::Name:
      return *NameOf(doc, kind, i);
    case TShows::File:
      return doc.Anim(i).filename;
    case TShows::Value:
      return doc.Text(i).val;
    case TShows::Setting:
      return document::IntText(Settings(doc, kind, i).*kSettingFields[column->field]);
    case TShows::NumBeams: {
      const int32_t v = doc.Beam(i).numbeams;
      return v == kFourBeams ? std::string("4") : document::IntText(v);
    }
    case TShows::BeamField:
      return document::IntText(doc.Beam(i).*slots::kBeamFields[static_cast<size_t>(column->field)].field);
  }
  return {};
}

// Name, Value, NumBeams, Setting and BeamField cells of slot rows take text; the slot number and
// the animation file never do.
bool IsSlotCellWritable(TGridKind kind, int col, int row) {
  const TColumn* column = Column(kind, col);
  return column && IsSlotRow(row) && column->shows != TShows::Number && column->shows != TShows::File;
}

// Name, Value and NumBeams texts pass this check unconditionally; only Setting and BeamField texts
// are checked against their ranges.
std::string SlotCellRefusal(const TShowDocument& doc, TGridKind kind, int col, int row,
                            const std::string& text) {
  const TColumn* column = Column(kind, col);
  if (!column || !IsSlotRow(row) || column->shows == TShows::Number)
    return "Row " + std::to_string(row) + ", column " + std::to_string(col) + " cannot be edited.";
  const std::string kept = SlotCellText(doc, kind, col, row);
  if (column->shows == TShows::File)
    return std::string(column->header) +
           " is set by dropping frame files onto the grid or the pad; typing is refused, the cell keeps " +
           (kept.empty() ? std::string("nothing") : kept) + ".";
  if (column->shows != TShows::Setting && column->shows != TShows::BeamField) return {};
  // An empty sentence means the text is accepted.
  if (NumberFor(*column, text)) return {};
  // Text that is no number at all is refused the same way as a number out of range.
  return RefusalText(column->header, text, LimitsOf(*column), kept);
}

// All checks happen in SlotCellRefusal, so a refused text fails before any field is touched.
common::TStatus SetSlotCell(TShowDocument& doc, TGridKind kind, int col, int row, const std::string& text) {
  if (std::string why = SlotCellRefusal(doc, kind, col, row, text); !why.empty())
    return common::Failure(std::move(why));
  const TColumn* found = Column(kind, col);
  if (!found) return common::Failure("No such cell");  // refused above already
  const TColumn& column = *found;
  const int i = row - 1;
  bool changed = false;
  // Assigns only a value that differs, so typing the same value again leaves the revision
  // unchanged.
  auto put = [&changed](auto& field, const auto& value) {
    if (field == value) return;
    field = value;
    changed = true;
  };
  switch (column.shows) {
    case TShows::Name:
      put(*NameOf(doc, kind, i), text);
      break;
    case TShows::Value:
      put(doc.Text(i).val, text);
      break;
    case TShows::Setting:
      // SlotCellRefusal returned empty, so NumberFor holds a value here.
      put(Settings(doc, kind, i).*kSettingFields[column.field], *NumberFor(column, text));
      break;
    case TShows::NumBeams:
    case TShows::BeamField:
      put(doc.Beam(i).*slots::kBeamFields[static_cast<size_t>(column.field)].field, *NumberFor(column, text));
      break;
    case TShows::Number:
    case TShows::File:
      break;
  }
  // One Touch per call, however the field changed.
  if (changed) doc.Touch();
  return {};
}

// Clamps every beam field of every slot to its own range, whether or not the value came from the
// grids.
void LimitBeams(TShowDocument& doc) {
  for (int i = 0; i < document::kSlotsPerKind; ++i)
    for (const slots::TBeamField& f : slots::kBeamFields)
      doc.Beam(i).*f.field = std::clamp(doc.Beam(i).*f.field, f.low, f.high);
}

// An index outside the slots does nothing and does not touch the document; a valid one always
// touches it, even when the values were already the start-up ones.
void ResetSlotRow(TShowDocument& doc, TGridKind kind, int i, bool new_1_3) {
  if (i < 0 || i >= document::kSlotsPerKind) return;
  const auto k = static_cast<size_t>(i);
  switch (kind) {
    case TGridKind::Anim: {
      anim::TAnimSlot& a = doc.Anim(i);
      a.name = TShowDocument::SlotName("Anim", i);
      a.filename.clear();
      // The third value is the blank shift: 2 when new_1_3 is set, else 5.
      doc.animsettings[k] = document::TSlotSettings{20000, 2, new_1_3 ? 2 : 5, 0, 0};
      break;
    }
    case TGridKind::Text:
      doc.Text(i).name = TShowDocument::SlotName("Text", i);
      doc.Text(i).val.clear();
      doc.textsettings[k] = document::TSlotSettings{18000, 30, 1, 0, 0};
      break;
    case TGridKind::Beam:
      doc.Beam(i).name = TShowDocument::SlotName("Beam", i);
      // Each beam field goes back to its own default.
      for (const slots::TBeamField& f : slots::kBeamFields) doc.Beam(i).*f.field = f.byDefault;
      break;
  }
  doc.Touch();
}

}  // namespace editors
