#pragma once
// Helpers for card write/read tests: a FAT boot sector, generated ILDA files,
// a start-up show with its grids, and a memory card installed as every drive.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/card_commands.h"
#include "card/card_image.h"
#include "document/grid_text.h"
#include "document/options.h"
#include "document/show_document.h"
#include "transfer/fsio.h"

namespace cardtest {

/// A FAT16 boot sector over the whole volume with data origin
/// D = reserved + fats * fatSectors + rootEntries / 16.
void FormatBoot(std::vector<uint8_t>& volume, uint16_t reserved = 1, uint8_t fats = 2,
                uint16_t fatSectors = 32, uint16_t rootEntries = 512);

/// Writes an ILDA file (format 5) of `frames` frames of `points` points each;
/// the point pattern depends on seed.
void WriteIlda(const std::filesystem::path& path, int frames, int points, int seed);

/// A temporary folder removed at the end of the test.
class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

/// A show as it is right after start-up (grids hold the start-up rows).
struct TShow {
  TShow();
  document::TShowDocument doc;
  document::TGridText grids;
  options::TProgramSettings settings;
  host::TRecordingMessages messages;
  app::TCardContext Context(app::ICardProgress* progress = nullptr);
  /// Gives animation slot s a frame file (name and grid cells too).
  void SetAnimFile(int s, const std::filesystem::path& file, const std::string& name);
};

/// The card header words as they stand on a volume with data origin d.
std::vector<uint16_t> HeaderOnCard(const std::vector<uint8_t>& volume, uint32_t d);
uint32_t PairOf(const std::vector<uint16_t>& header, int w);

/// The bytes of a file (empty when it cannot be read).
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);

}  // namespace cardtest
