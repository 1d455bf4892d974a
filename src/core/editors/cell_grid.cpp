/*
 * A fixed-size grid of cell texts, and a copy buffer that copies a rectangle out of any grid and
 * pastes it back. Both work through callbacks rather than a grid type. TCellGrid stores its cells
 * row by row and counts every write in a revision number. TBlockCopy::Copy first cuts the
 * selection down to the grid bounds the caller gives, then reads the cells column by column.
 * TBlockCopy::Paste writes them back only into columns the block came from, repeating the block's
 * rows down the selection.
 */
#include "editors/cell_grid.h"

#include <algorithm>
#include <utility>

namespace editors {

namespace {
// Out-of-range reads return a reference to this static string, so the reference stays valid after
// the call.
const std::string kEmpty;
}

// Negative sizes become 0, giving an empty grid in which every cell is outside. The cell count is
// computed in size_t.
TCellGrid::TCellGrid(int columns, int rows)
    : columns_(std::max(columns, 0)),
      rows_(std::max(rows, 0)),
      cells_(static_cast<size_t>(columns_) * static_cast<size_t>(rows_)) {}

// Row-major storage: in a grid of 18 columns, cell (3, 2) is at 2 * 18 + 3 = 39.
const std::string& TCellGrid::Cell(int col, int row) const {
  if (col < 0 || col >= columns_ || row < 0 || row >= rows_) return kEmpty;
  return cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(col)];
}

void TCellGrid::SetCell(int col, int row, std::string text) {
  if (col < 0 || col >= columns_ || row < 0 || row >= rows_) return;
  cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(col)] =
      std::move(text);
  // The revision grows even when the new text equals the old one.
  ++revision_;
}

// The selection is normalised first, so a drag from (5, 4) to (1, 2) copies columns 1..5 and rows
// 2..4. It is then cut to the bounds. On false the previous block, its bounds and hasBlock_ stay
// as they were.
bool TBlockCopy::Copy(const TCellReader& read, TGridRect sel, int first_col, int last_col, int first_row,
                      int last_row) {
  const int l = std::max(std::min(sel.left, sel.right), first_col);
  const int r = std::min(std::max(sel.left, sel.right), last_col);
  const int t = std::max(std::min(sel.top, sel.bottom), first_row);
  const int b = std::min(std::max(sel.top, sel.bottom), last_row);
  if (l > r || t > b) return false;
  left = l;
  top = t;
  right = r;
  bottom = b;
  width = r - l + 1;
  height = b - t + 1;
  cells.clear();
  cells.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  // Column-major order: cell (c, row) lands at (c - l) * height + (row - t), which is the index
  // Paste uses.
  for (int c = l; c <= r; ++c)
    for (int row = t; row <= b; ++row) cells.push_back(read(c, row));
  hasBlock_ = true;
  return true;
}

void TBlockCopy::Paste(const TCellWriter& write, TGridRect sel) const {
  if (!hasBlock_ || height <= 0) return;
  const int sl = std::min(sel.left, sel.right), sr = std::max(sel.left, sel.right);
  const int st = std::min(sel.top, sel.bottom), sb = std::max(sel.top, sel.bottom);
  // Only columns present in both the selection and the block are written, so a cell lands only in
  // its own column. Rows are not limited here; callers clamp them.
  for (int c = std::max(sl, left); c <= std::min(sr, right); ++c)
    for (int r = st; r <= sb; ++r) {
      // The row offset wraps every height rows to repeat the block. Example: a block of columns
      // 2..3 and rows 3..5 (height 3) pasted into rows 10..16. Cell (3, 14) takes (14 - 10) % 3 +
      // (3 - 2) * 3 = 4, which is the copy of (3, 4).
      const size_t index = static_cast<size_t>((r - st) % height + (c - left) * height);
      write(c, r, cells[index]);
    }
}

}  // namespace editors
