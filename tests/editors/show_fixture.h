#pragma once
// A show as the window has it right after start-up: document defaults, the
// grids' start-up rows, the chaser list captions and "SMS to Laser" in text slot 64.

#include "document/grid_text.h"
#include "document/show_document.h"

struct TShowFixture {
  document::TShowDocument doc;
  document::TGridText grids;
  TShowFixture() {
    doc.ResetPlayerSettings(false);
    for (int i = 0; i < 64; ++i) {
      for (auto k : {document::TGridKind::Anim, document::TGridKind::Text, document::TGridKind::Beam})
        grids.ResetGridRow(k, i);
      grids.SetChaserCaption(i, doc.Chaser(i).name);
    }
    doc.Text(63).val = "SMS to Laser";
    grids.SetCell(document::TGridKind::Text, 2, 64, "SMS to Laser");
  }
};
