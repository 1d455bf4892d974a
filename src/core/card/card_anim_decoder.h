#pragma once
// Decoding of a card animation image (from a card or an .ara file) back into
// the points the player draws.
//
// The player starts each frame at its header's colour point and moves from
// record to record; the control byte of a record describes the move to the
// next point (kind in the high nibble, the dwell of the point moved to in the
// low nibble). So point 0 takes its kind, dwell and colour from the frame
// header's colour point and point i > 0 from record i - 1; a colour record
// sets the colour that the following points keep. Frames are found the way
// the player finds them: the next-frame sector pair and word offset of each
// frame header, from the animation header on.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace card {

/// One point as the player draws it, in editor frame units (x to the right,
/// y downwards, 0..4095).
struct TDecodedPoint {
  uint16_t x = 0;
  uint16_t y = 0;  ///< 4095 - y' of the record
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t dwell = 0;  ///< extra times the point is held (low nibble of the control byte)
  bool lit = false;   ///< the move to this point is drawn
  bool operator==(const TDecodedPoint&) const = default;
};

/// One frame of a card animation and where it lies in the image.
struct TDecodedFrame {
  int16_t repeat = 0;      ///< frame header offset 18
  uint32_t offset = 0;     ///< byte offset of the frame header in the image
  uint32_t recordEnd = 0;  ///< byte offset after its end record
  uint16_t words = 0;      ///< frame header offset 8, as stored
  uint16_t nextSectors = 0;
  uint16_t advance = 0;
  int16_t followed = 0;
  uint32_t pointCount = 0;  ///< points of the frame, also when they are not kept
  std::vector<TDecodedPoint> points;
};

/// Why an image cannot be played.
struct TDecodeError {
  uint32_t offset = 0;  ///< byte offset in the image where the fault lies
  std::string what;
};

struct TDecodedAnim {
  std::string name;              ///< animation header name, up to the first zero
  uint16_t frameCountField = 0;  ///< animation header offset 10
  uint16_t sizeField = 0;        ///< animation header offset 12, sectors
  uint32_t startSector = 0;      ///< the card sector number the frame pointers count from
  std::vector<TDecodedFrame> frames;
  std::optional<TDecodeError> error;  ///< set when decoding stopped early
  /// Points of all frames.
  uint64_t PointCount() const;
};

/// Whether the points are kept or only walked and counted (a check of the
/// image needs no points).
enum class TDecodeMode { Points, CheckOnly };

/// Decodes image, placed at card sector startSector. Without a start sector
/// (an .ara file, whose pointers count from wherever it was laid out) it is
/// taken from frame 0's next-frame pointer. Never reads outside image; a chain
/// that leaves the image, goes back, loops, or disagrees with the frame count,
/// a frame without end record and an unknown point kind stop the decoding with
/// error set (the frames decoded so far stay).
TDecodedAnim DecodeCardAnim(std::span<const uint8_t> image, std::optional<uint32_t> startSector = {},
                            TDecodeMode mode = TDecodeMode::Points);

}  // namespace card
