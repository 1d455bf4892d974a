#pragma once
// ILDA files made for tests: true-colour sections (format 5), one per frame,
// or single section headers for hand-made files of any format.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace test_support {

/// One point in ILDA coordinates (-32768..32767, y upwards).
struct TIldaPoint {
  int16_t x = 0;
  int16_t y = 0;
  bool blank = false;
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
};
using TIldaFrame = std::vector<TIldaPoint>;

/// Appends a 32-byte section header: format, number of records, section
/// number and total number of sections (name and company left empty).
void AppendIldaHeader(std::vector<uint8_t>& out, uint8_t format, uint16_t records, uint16_t number = 0,
                      uint16_t total = 0);

/// A whole file: one format-5 section per frame (the last point of each
/// carries the last-point bit), then the empty end section.
std::vector<uint8_t> IldaBytes(const std::vector<TIldaFrame>& frames);
void WriteIlda(const std::filesystem::path& path, const std::vector<TIldaFrame>& frames);

/// frames frames of points points each, the same for the same seed: points
/// close together (so that no travel points are inserted), every seventh one
/// blanked, colours at random.
std::vector<TIldaFrame> RandomFrames(int frames, int points, int seed);

}  // namespace test_support
