#pragma once
// Helpers for card write/read tests: a start-up show with its grids and the
// card header as it stands on a volume (the memory card, scratch folders and
// ILDA files come from tests/support).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/card_commands.h"
#include "card/card_image.h"
#include "common/result.h"
#include "document/options.h"
#include "document/show_document.h"
#include "editors/slot_cells.h"
#include "support/files.h"
#include "support/grid_cells.h"
#include "support/ilda_file.h"
#include "support/memory_card.h"
#include "support/temp_dir.h"
#include "transfer/fsio.h"

namespace cardtest {

/// A show as it is right after start-up (the grids' start-up rows).
struct TShow {
  TShow();
  document::TShowDocument doc;
  test_support::TGridCells grids{doc};
  options::TProgramSettings settings;
  host::TRecordingMessages messages;
  app::TCardContext Context(app::ICardProgress* progress = nullptr);
  /// Gives animation slot s a frame file and a name.
  void SetAnimFile(int s, const std::filesystem::path& file, const std::string& name);
};

/// The card header words as they stand on a volume with data origin d.
std::vector<uint16_t> HeaderOnCard(const std::vector<uint8_t>& volume, uint32_t d);
uint32_t PairOf(const std::vector<uint16_t>& header, int w);

/// Passes when a command succeeded; otherwise shows its failure text.
::testing::AssertionResult Succeeded(const common::TStatus& status);
/// Passes when a command failed with a text containing `part`.
::testing::AssertionResult FailedWith(const common::TStatus& status, const std::string& part);

}  // namespace cardtest
