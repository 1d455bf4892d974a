#pragma once
// Plain text grids and the block copy buffer shared by the editors' grids.
//
// A grid is addressed as (column, row) with row 0 the header; the rows and
// columns below/right of the fixed ones hold cell texts. Selections are
// rectangles of cells, bounds inclusive, like the grid widgets report them.

#include <functional>
#include <string>
#include <vector>

namespace editors {

/// A rectangle of cells, bounds inclusive.
struct TGridRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  static TGridRect Cell(int col, int row) { return {col, row, col, row}; }
  bool Contains(int col, int row) const { return col >= left && col <= right && row >= top && row <= bottom; }
  bool IsSingleCell() const { return left == right && top == bottom; }
};

/// A grid of cell texts owned by a dialog model (rows x columns, row-major).
class TCellGrid {
 public:
  TCellGrid(int columns, int rows);
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  /// The cell text; empty for a cell outside the grid.
  const std::string& Cell(int col, int row) const;
  /// Does nothing for a cell outside the grid.
  void SetCell(int col, int row, std::string text);
  /// Grows on every change, so views can tell that they must reload.
  unsigned Revision() const { return revision_; }

 private:
  int columns_, rows_;
  std::vector<std::string> cells_;
  unsigned revision_ = 0;
};

using TCellReader = std::function<const std::string&(int col, int row)>;
using TCellWriter = std::function<void(int col, int row, const std::string& text)>;

/// An internal copy buffer (not the system clipboard): a block of cells stored
/// column by column, each column from top to bottom. Pasting keeps the copied
/// columns (a cell lands only in the column it was copied from), puts the
/// first copied row on the first selected row and repeats the block downwards
/// over a taller selection; selected columns outside the block stay unchanged.
class TBlockCopy {
 public:
  bool HasBlock() const { return hasBlock_; }

  /// Copies the selection, limited to columns first_col..last_col and rows
  /// first_row..last_row of the grid (the fixed column and header row can
  /// never be part of a block). Nothing is copied (false) when nothing is left.
  bool Copy(const TCellReader& read, TGridRect selection, int first_col, int last_col, int first_row,
            int last_row);

  /// Writes the block into the selection; nothing before the first copy.
  void Paste(const TCellWriter& write, TGridRect selection) const;

  int left = 0, top = 0, right = -1, bottom = -1;
  int width = 0, height = 0;
  std::vector<std::string> cells;

 private:
  bool hasBlock_ = false;
};

}  // namespace editors
