#pragma once
// A show as the window has it right after start-up: document defaults, the
// grids' start-up rows and "SMS to Laser" in text slot 64.

#include "document/show_document.h"
#include "editors/slot_cells.h"
#include "support/grid_cells.h"

struct TShowFixture {
  document::TShowDocument doc;
  test_support::TGridCells grids{doc};
  TShowFixture() {
    doc.ResetPlayerSettings(false);
    for (int i = 0; i < 64; ++i)
      for (auto k : {document::TGridKind::Anim, document::TGridKind::Text, document::TGridKind::Beam})
        editors::ResetSlotRow(doc, k, i, false);
    doc.Text(63).val = "SMS to Laser";
  }
};
