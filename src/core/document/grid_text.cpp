/*
 * Holds the cell text of the animation, text and beam grids as three row-major string tables, plus
 * 64 chaser captions. Every cell access goes through At, which checks kind, column and row. A read
 * outside a grid returns a shared empty string, and a write outside it does nothing. Each real
 * change bumps a revision counter, while writing the text a cell already holds leaves the counter
 * as it is.
 */
#include "document/grid_text.h"

#include <utility>

#include "document/show_document.h"

namespace document {

namespace {

// The shared result for reads outside a grid, so a returned reference never dangles.
const std::string kEmpty;

const char* const kAnimHeaders[] = {"No.",    "Name",       "File",     "Scanspdeed",
                                    "PicRep", "BlankShift", "CornerSh", "ColShift"};
const char* const kTextHeaders[] = {"No.",   "Name",       "Value",    "Scanspdeed",
                                    "Speed", "BlankShift", "CornerSh", "ColShift"};
const char* const kBeamHeaders[] = {"No.", "Name", "Num beams", "Col 1", "Col 2", "Col 3", "Col 4", "x 1",
                                    "y 1", "x 2",  "y 2",       "x 3",   "y 3",   "x 4",   "y 4"};

// Uses the enum's value as the index into grids_: Anim 0, Text 1, Beam 2.
size_t Slot(TGridKind kind) { return static_cast<size_t>(kind); }

}  // namespace

int TGridText::Columns(TGridKind kind) {
  switch (kind) {
    case TGridKind::Anim:
      return kAnimColumns;
    case TGridKind::Text:
      return kTextColumns;
    case TGridKind::Beam:
      return kBeamColumns;
  }
  // Reached only for a value outside the three enumerators. A column count of 0 makes At refuse
  // every cell.
  return 0;
}

TGridText::TGridText() {
  for (TGridKind kind : {TGridKind::Anim, TGridKind::Text, TGridKind::Beam}) {
    const int cols = Columns(kind);
    Table& t = grids_[Slot(kind)];
    t.assign(static_cast<size_t>(kRows * cols), std::string());
    const char* const* headers = kind == TGridKind::Anim   ? kAnimHeaders
                                 : kind == TGridKind::Text ? kTextHeaders
                                                           : kBeamHeaders;
    for (int c = 0; c < cols; ++c) t[static_cast<size_t>(c)] = headers[c];
    // Column 0 of each slot row gets its slot number; for example, animation row 5 is element 5*8
    // = 40 and holds "5".
    for (int r = 1; r < kRows; ++r) t[static_cast<size_t>(r * cols)] = std::to_string(r);
  }
}

std::string* TGridText::At(TGridKind kind, int col, int row) {
  const int cols = Columns(kind);
  if (cols == 0 || col < 0 || col >= cols || row < 0 || row >= kRows) return nullptr;
  // Row-major indexing: beam grid column 2, row 3 is element 3*15+2 = 47.
  return &grids_[Slot(kind)][static_cast<size_t>(row * cols + col)];
}

const std::string& TGridText::Cell(TGridKind kind, int col, int row) const {
  // At changes nothing, so the const_cast only lets this read share its bounds check.
  const std::string* p = const_cast<TGridText*>(this)->At(kind, col, row);
  return p ? *p : kEmpty;
}

void TGridText::SetCell(TGridKind kind, int col, int row, std::string text) {
  std::string* p = At(kind, col, row);
  // Equal text is skipped so the revision does not grow for a no-op.
  if (!p || *p == text) return;
  *p = std::move(text);
  ++revision_;
}

void TGridText::ResetGridRow(TGridKind kind, int i, bool new_1_3) {
  if (i < 0 || i >= kChasers) return;
  const int row = i + 1;
  auto set = [&](int col, std::string text) { SetCell(kind, col, row, std::move(text)); };
  switch (kind) {
    case TGridKind::Anim: {
      const char* values[] = {"20000", "2", new_1_3 ? "2" : "5", "0", "0"};
      set(1, TShowDocument::SlotName("Anim", i));
      set(2, "");
      for (int c = 0; c < 5; ++c) set(3 + c, values[c]);
      break;
    }
    case TGridKind::Text: {
      const char* values[] = {"18000", "30", "1", "0", "0"};
      set(1, TShowDocument::SlotName("Text", i));
      set(2, "");
      for (int c = 0; c < 5; ++c) set(3 + c, values[c]);
      break;
    }
    case TGridKind::Beam: {
      const char* values[] = {"4",    "10",   "20",  "30",   "40",   "-1535", "1023",
                              "-511", "1023", "511", "1023", "1535", "1023"};
      set(1, TShowDocument::SlotName("Beam", i));
      // The beam grid has no file or value column, so its 13 start-up values fill columns 2..14.
      for (int c = 0; c < 13; ++c) set(2 + c, values[c]);
      break;
    }
  }
}

void TGridText::SwapRows(TGridKind kind, int a, int b) {
  if (a < 1 || a >= kRows || b < 1 || b >= kRows || a == b) return;
  // Starts at column 1 so each row keeps its own slot number. The revision grows even when both
  // rows held the same text.
  for (int c = 1; c < Columns(kind); ++c) std::swap(*At(kind, c, a), *At(kind, c, b));
  ++revision_;
}

const std::string& TGridText::ChaserCaption(int i) const {
  if (i < 0 || i >= kChasers) return kEmpty;
  return chaserCaptions_[static_cast<size_t>(i)];
}

void TGridText::SetChaserCaption(int i, std::string text) {
  if (i < 0 || i >= kChasers) return;
  std::string& caption = chaserCaptions_[static_cast<size_t>(i)];
  if (caption == text) return;
  caption = std::move(text);
  ++revision_;
}

void TGridText::CopyTextFrom(const TGridText& other) {
  // A self-copy returns early so the revision does not grow.
  if (&other == this) return;
  grids_ = other.grids_;
  chaserCaptions_ = other.chaserCaptions_;
  ++revision_;
}

}  // namespace document
