#pragma once
// The slot grids' cells of a show, read and typed as the grids do it: every
// cell is the document's field (editors::SlotCellText) and typing writes it
// at once (editors::SetSlotCell). Header only; needs xsp_editors.

#include <stdexcept>
#include <string>
#include <utility>

#include "document/show_document.h"
#include "editors/slot_cells.h"

namespace test_support {

class TGridCells {
 public:
  explicit TGridCells(document::TShowDocument& doc) : doc_(&doc) {}

  std::string Cell(document::TGridKind kind, int col, int row) const {
    return editors::SlotCellText(*doc_, kind, col, row);
  }
  /// Types text into the cell; a refused text throws, failing the test with its sentence.
  void SetCell(document::TGridKind kind, int col, int row, const std::string& text) {
    if (const common::TStatus set = editors::SetSlotCell(*doc_, kind, col, row, text); !set)
      throw std::invalid_argument(set.Error());
  }
  /// The chaser list's caption of chaser i: the chaser's name.
  const std::string& ChaserCaption(int i) const { return doc_->Chaser(i).name; }
  void SetChaserCaption(int i, std::string text) { doc_->Chaser(i).name = std::move(text); }

 private:
  document::TShowDocument* doc_;
};

}  // namespace test_support
