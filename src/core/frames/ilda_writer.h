#pragma once
// Writing frames as an ILDA file: one section per frame, then a closing header
// with no records (all numbers big-endian):
//   5  2D true colour  x, y, status, blue, green, red          8 bytes (default)
//   4  3D true colour  x, y, z, status, blue, green, red      10 bytes
//   1  2D indexed      x, y, status, colour index              6 bytes
//   0  3D indexed      x, y, z, status, colour index           8 bytes
// Indexed files start with a palette section (format 2) holding the colours
// used. Status: bit 7 on the last point of a frame, bit 6 on a blanked point.
// Coordinates go the way the ILDA reader takes them back: x = (X - 2048) * 16,
// y = (2048 - Y) * 16, z = (Z - 2048) * 16 (y of the top row, Y = 0, is the
// largest ILDA value, which reads back as Y = 1).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace anim {

class TAnimSlot;

enum class TIldaFormat : uint8_t { Indexed3D = 0, Indexed2D = 1, TrueColour3D = 4, TrueColour2D = 5 };

/// The format of a format code given by a user (0, 1, 4 or 5).
std::optional<TIldaFormat> IldaFormatOf(int code);

/// One point in frame units (x 0..4095, y 0..4096, z 0..4095).
struct TIldaPoint {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 2048;
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  bool blanked = false;
};
using TIldaFrame = std::vector<TIldaPoint>;

/// The frames of an animation, each point repeated Hold + 1 times (the way
/// the ILDA reader folds repeated points into Hold).
std::vector<TIldaFrame> IldaFramesOf(const TAnimSlot& anim);

/// The ILDA file of frames; name (up to 8 bytes) goes into every header.
/// A failure when there are more than 65535 frames or a frame has more than
/// 65535 points (a section counts them in 16 bits).
common::TResult<std::vector<uint8_t>> BuildIlda(std::span<const TIldaFrame> frames, TIldaFormat format,
                                                std::string_view name);

/// BuildIlda saved as file with common::SaveFileAtomically.
common::TStatus WriteIldaFile(const std::filesystem::path& file, std::span<const TIldaFrame> frames,
                              TIldaFormat format, std::string_view name);

}  // namespace anim
