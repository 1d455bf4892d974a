/*
 * Carries out the user's actions on the three slot grids and the pad, changing the show document
 * at once. Cell texts are read and written only through the functions of slot_cells.h, so the same
 * refusal rules apply to typing, pasting and the colour picker. TGridCopyPaste keeps one copied
 * block together with the grid it came from, and it pastes in two passes: a check pass, then a
 * write pass. TSlotGrids combines that buffer with row moves, file drops and clearing. Before
 * frames are dropped it runs onStopPreview, and after text changes it refreshes the pad.
 */
#include "editors/slot_grids.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include "document/slot_names.h"
#include "editors/int_cell.h"

namespace editors {

namespace {

using document::TGridKind;

constexpr int kSlots = document::kSlotsPerKind;

// The chaser page has no slot grid, so copying and pasting there does nothing.
std::optional<TGridKind> GridOfPage(TEditorPage page) {
  switch (page) {
    case TEditorPage::Anims:
      return TGridKind::Anim;
    case TEditorPage::Texts:
      return TGridKind::Text;
    case TEditorPage::Beams:
      return TGridKind::Beam;
    case TEditorPage::Chaser:
      break;
  }
  return std::nullopt;
}

// Rows of a selection limited to the slot rows 1..64.
std::pair<int, int> SlotRows(TGridRect sel) {
  return {std::max(std::min(sel.top, sel.bottom), 1), std::min(std::max(sel.top, sel.bottom), kSlots)};
}

std::string Upper(std::string s) {
  // Casting to unsigned char keeps std::toupper defined for bytes above 127.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

const char* PageCaption(TEditorPage page) {
  switch (page) {
    case TEditorPage::Anims:
      return "Anims";
    case TEditorPage::Texts:
      return "Texte";
    case TEditorPage::Beams:
      return "Beams";
    case TEditorPage::Chaser:
      return "Chaser";
  }
  return "";
}

// --- TGridCopyPaste ---

void TGridCopyPaste::Copy(const document::TShowDocument& doc, TEditorPage page, TGridRect selection) {
  const std::optional<TGridKind> kind = GridOfPage(page);
  if (!kind) return;
  std::string text;
  // The reader fills one shared string and returns a reference to it, so each cell read replaces
  // the previous text.
  const TCellReader read = [&](int c, int r) -> const std::string& {
    text = SlotCellText(doc, *kind, c, r);
    return text;
  };
  // The copy is limited to columns 1 and up and slot rows. The source grid changes only when
  // block.Copy reports a block, so a failed copy keeps the earlier source.
  if (block.Copy(read, selection, 1, SlotGridColumns(*kind) - 1, 1, kSlots)) source = kind;
}

bool TGridCopyPaste::CanPaste(TEditorPage page) const {
  const std::optional<TGridKind> kind = GridOfPage(page);
  return block.HasBlock() && kind && kind == source;
}

common::TStatus TGridCopyPaste::Paste(document::TShowDocument& doc, TEditorPage page,
                                      TGridRect selection) const {
  // A page whose grid differs from the copied grid returns success without pasting anything.
  if (!CanPaste(page)) return {};
  const TGridKind kind = *source;
  auto [top, bottom] = SlotRows(selection);
  selection.top = top;
  selection.bottom = bottom;
  // Column 0 (the slot number) is never a paste target.
  selection.left = std::max(std::min(selection.left, selection.right), 1);
  // Every cell is checked before the first one changes, so a refused cell
  // leaves the whole grid as it was.
  std::string refused;
  block.Paste(
      [&](int c, int r, const std::string& text) {
        // After the first refused cell the remaining cells are skipped, so the failure names only
        // the first one.
        if (!refused.empty() || !IsSlotCellWritable(kind, c, r)) return;
        if (const std::string why = SlotCellRefusal(doc, kind, c, r, text); !why.empty())
          refused = "Nothing was pasted: row " + std::to_string(r) + ", " + SlotCellText(doc, kind, c, 0) +
                    ": " + why;
      },
      selection);
  if (!refused.empty()) return common::Failure(refused);
  block.Paste(
      [&](int c, int r, const std::string& text) {
        // Every cell already passed the check pass, so the results are not looked at.
        if (IsSlotCellWritable(kind, c, r)) (void)SetSlotCell(doc, kind, c, r, text);
      },
      selection);
  return {};
}

// --- TSlotGrids ---

TSlotGrids::TSlotGrids(document::TShowDocument& doc, TPadModel& pad) : doc_(doc), pad_(pad) {}

common::TStatus TSlotGrids::Paste(TEditorPage page, TGridRect selection) {
  common::TStatus pasted = copy_.Paste(doc_, page, selection);
  // A successful paste on the texts page refreshes the pad, so the button captions follow the slot
  // names.
  if (pasted && page == TEditorPage::Texts) pad_.Refresh();
  return pasted;
}

common::TStatus TSlotGrids::SetCell(TGridKind kind, int col, int row, const std::string& text) {
  common::TStatus set = SetSlotCell(doc_, kind, col, row, text);
  if (set && kind == TGridKind::Text) pad_.Refresh();
  return set;
}

void TSlotGrids::StopAndClear(int slot) {
  // The preview is stopped before the frames go away, in case it is playing them.
  if (onStopPreview) onStopPreview(slot);
  doc_.Anim(slot).Clear();
}

// Exchanges everything that belongs to two slots. The animation slot swaps its file through
// SwapFileWith, and a beam is swapped as one struct. The document is not touched here; MoveRow
// touches it once after all its swaps.
void TSlotGrids::SwapSlots(TGridKind kind, int a, int b) {
  switch (kind) {
    case TGridKind::Anim:
      doc_.Anim(a).SwapFileWith(doc_.Anim(b));
      std::swap(doc_.animsettings[static_cast<size_t>(a)], doc_.animsettings[static_cast<size_t>(b)]);
      std::swap(doc_.animeffects[static_cast<size_t>(a)], doc_.animeffects[static_cast<size_t>(b)]);
      std::swap(doc_.animplacement[static_cast<size_t>(a)], doc_.animplacement[static_cast<size_t>(b)]);
      doc_.animdmx.SwapSlots(a, b);
      break;
    case TGridKind::Text:
      std::swap(doc_.Text(a).name, doc_.Text(b).name);
      std::swap(doc_.Text(a).val, doc_.Text(b).val);
      std::swap(doc_.textsettings[static_cast<size_t>(a)], doc_.textsettings[static_cast<size_t>(b)]);
      std::swap(doc_.texteffects[static_cast<size_t>(a)], doc_.texteffects[static_cast<size_t>(b)]);
      std::swap(doc_.textplacement[static_cast<size_t>(a)], doc_.textplacement[static_cast<size_t>(b)]);
      doc_.textdmx.SwapSlots(a, b);
      break;
    case TGridKind::Beam: {
      slots::TBeam& x = doc_.Beam(a);
      slots::TBeam& y = doc_.Beam(b);
      std::swap(x, y);
      doc_.beamdmx.SwapSlots(a, b);
      break;
    }
  }
}

void TSlotGrids::MoveRow(TGridKind kind, int from_row, int to_row) {
  if (from_row < 1 || from_row > kSlots || to_row < 1 || to_row > kSlots || from_row == to_row) return;
  const int from = from_row - 1, to = to_row - 1;
  if (kind == TGridKind::Anim) {
    // Loaded frames stay with their object; drop them (after stopping a
    // preview that may be playing them) so that each slot reloads its own file.
    for (int s = std::min(from, to); s <= std::max(from, to); ++s)
      if (doc_.Anim(s).loaded || doc_.Anim(s).FrameCount() > 0) StopAndClear(s);
  }
  // A move is a chain of exchanges of neighbours, which shifts the rows in
  // between by one towards the source row.
  const int step = to > from ? 1 : -1;
  // Moving row 2 to row 5 swaps slots 1 and 2, then 2 and 3, then 3 and 4. Slot 1's contents end
  // in slot 4, and slots 2 to 4 move up by one.
  for (int s = from; s != to; s += step) SwapSlots(kind, s, s + step);
  doc_.Touch();
}

void TSlotGrids::AssignFile(int slot, const std::string& dir, const std::string& file) {
  // Stops any preview and drops old frames first, so the slot later loads the new file's frames.
  StopAndClear(slot);
  anim::TAnimSlot& a = doc_.Anim(slot);
  a.filename = (std::filesystem::path(dir) / file).string();
  a.name = document::SlotNameFromFile(file);
  // The slot now holds a file rather than an animation read from a card.
  a.fromCard = false;
  doc_.Touch();
}

std::vector<int> TSlotGrids::DropOnGrid(const std::string& dir, const std::vector<std::string>& files) {
  std::vector<int> filled;
  int next = 0;
  for (const std::string& file : files) {
    // A slot holding a card's animation without a file is not free either.
    while (next < kSlots && (!doc_.Anim(next).filename.empty() || doc_.Anim(next).fromCard)) ++next;
    if (next >= kSlots) break;
    AssignFile(next, dir, file);
    filled.push_back(next);
    // Moving past the slot just filled keeps the next file from landing on it.
    ++next;
  }
  pad_.Refresh();
  return filled;
}

std::vector<int> TSlotGrids::DropOnPad(int x, int y, const std::string& dir,
                                       const std::vector<std::string>& files) {
  std::vector<int> filled;
  const int b = pad_.HitTest(x, y);
  // Drops only onto a shown button and only in animation mode; any other drop fills nothing.
  if (b < 0 || pad_.Mode() != TPadMode::Anims) return filled;
  for (size_t k = 0; k < files.size() && b + static_cast<int>(k) < kSlots; ++k) {
    const int slot = b + static_cast<int>(k);
    AssignFile(slot, dir, files[k]);
    const std::string ext = Upper(std::filesystem::path(files[k]).extension().string());
    // The extension is compared in upper case, so ".ild" and ".ILD" both give picture repeat 1.
    doc_.animsettings[static_cast<size_t>(slot)].pictureRepeat = ext == ".FLA" ? 0 : ext == ".ILD" ? 1 : 2;
    // The button caption shows the first 7 characters of the slot name.
    pad_.SetCaption(slot, doc_.Anim(slot).name.substr(0, 7), true);
    filled.push_back(slot);
  }
  return filled;
}

void TSlotGrids::ClearAnims(TGridRect selection) {
  auto [top, bottom] = SlotRows(selection);
  for (int row = top; row <= bottom; ++row) {
    const int i = row - 1;
    StopAndClear(i);
    doc_.Anim(i).fromCard = false;
    if (pad_.Mode() == TPadMode::Anims) pad_.SetCaption(i, std::string(), false);
    // The reset uses the blank shift default chosen by SetV13AnimFormat.
    ResetSlotRow(doc_, TGridKind::Anim, i, v13AnimFormat_);
  }
}

// Column 3 gives 10, 4 gives 20, 5 gives 30 and 6 gives 40.
int TSlotGrids::ColourDefault(int col) { return col >= 3 && col <= 6 ? (col - 2) * 10 : 0; }

int TSlotGrids::ColourNumber(int col, int row) const {
  if (!IsColourCell(col, row)) return ColourDefault(col);
  // Column c of the beam grid shows beam field c - 2, so colour column 3 reads field 1 (Col 1).
  return doc_.Beam(row - 1).*slots::kBeamFields[static_cast<size_t>(col - 2)].field;
}

int TSlotGrids::SwatchIndex(int number) { return std::clamp(number, 0, 255); }

TPadRect TSlotGrids::SwatchRect(TPadRect cell) {
  // A cell 100 wide and 20 high gives a swatch 68 wide and 16 high. The width and height never go
  // below 0 for small cells.
  return {cell.left + 30, cell.top + 2, std::max(cell.width - 32, 0), std::max(cell.height - 4, 0)};
}

std::optional<int> TSlotGrids::PickerStart(TGridRect selection) const {
  if (!selection.IsSingleCell() || !IsColourCell(selection.left, selection.top)) return std::nullopt;
  return ColourNumber(selection.left, selection.top);
}

void TSlotGrids::SetPickedColour(int col, int row, int number) {
  // The number goes through SetSlotCell, so the field's range check applies and an unchanged value
  // leaves the revision alone.
  if (IsColourCell(col, row))
    (void)SetSlotCell(doc_, TGridKind::Beam, col, row, std::to_string(SwatchIndex(number)));
}

}  // namespace editors
