#pragma once
// The card animation: the byte image in which one animation is stored on the
// card and in a raw animation file (.ara), and the classes that hold it.
//
// Image (all numbers little-endian, a word is 16 bits):
//   animation header, 42 bytes
//   per frame: frame header, 30 bytes, then its point records (3 or 4 words each)
// Frames follow each other without gaps and may span sectors; the image takes
// ceil(length / 512) sectors from the first byte of its first sector.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "common/rgb.h"

namespace card {

inline constexpr int kAnimHeaderBytes = 42;
inline constexpr int kAnimHeaderWords = kAnimHeaderBytes / 2;  // 21
inline constexpr int kFrameHeaderBytes = 30;
inline constexpr int kFrameHeaderWords = kFrameHeaderBytes / 2;  // 15
inline constexpr int kAnimNameBytes = 8;
/// The 16-bit fields of the format bound one animation and one frame.
inline constexpr uint32_t kMaxAnimSectors = 0xFFFF;
inline constexpr uint32_t kMaxFrameWords = 0xFFFF;
inline constexpr uint32_t kMaxAnimFrames = 0xFFFF;

/// Kinds of a move: the high nibble of a point's control byte. The low nibble
/// is the dwell count (the Hold of the point moved to).
inline constexpr uint8_t kEndOfFrame = 0x00;   ///< the last point of a frame
inline constexpr uint8_t kLitMove = 0x10;      ///< lit, with lit neighbours on both sides
inline constexpr uint8_t kLitEdgeMove = 0x20;  ///< lit, from or before a dark point
inline constexpr uint8_t kBlankMove = 0x30;    ///< blanked
inline constexpr uint8_t kColourMove = 0x40;   ///< lit with a new colour: a 4-word record

/// One point value of 8 bytes: word 0 = control byte + red * 256, word 1 = x,
/// word 2 = y' (4095 - editor y), word 3 = green + blue * 256.
class TCardPoint {
 public:
  std::array<uint16_t, 4> w{};

  uint8_t Control() const { return static_cast<uint8_t>(w[0] & 0xFF); }
  uint8_t Red() const { return static_cast<uint8_t>(w[0] >> 8); }
  uint16_t X() const { return w[1]; }
  uint16_t Y() const { return w[2]; }
  uint8_t Green() const { return static_cast<uint8_t>(w[3] & 0xFF); }
  uint8_t Blue() const { return static_cast<uint8_t>(w[3] >> 8); }

  void SetControl(uint8_t c) { w[0] = static_cast<uint16_t>((w[0] & 0xFF00) | c); }
  void SetRed(uint8_t r) { w[0] = static_cast<uint16_t>((w[0] & 0x00FF) | (r << 8)); }
  void SetX(uint16_t x) { w[1] = x; }
  void SetY(uint16_t y) { w[2] = y; }
  void SetGreen(uint8_t g) { w[3] = static_cast<uint16_t>((w[3] & 0xFF00) | g); }
  void SetBlue(uint8_t b) { w[3] = static_cast<uint16_t>((w[3] & 0x00FF) | (b << 8)); }
  uint16_t Word(int i) const { return w[static_cast<size_t>(i)]; }
  void SetWord(int i, uint16_t v) { w[static_cast<size_t>(i)] = v; }

  /// 4 for a colour record (control high nibble 0x40), else 3.
  int WordLength() const { return (Control() & 0xF0) == kColourMove ? 4 : 3; }
};

/// A growable list of point values (grows by 200 entries when full) with the
/// total word count of its records.
class TCardPointList {
 public:
  static constexpr size_t kGrowBy = 200;

  /// Appends a point unless both x and y' are 0 (such points are not stored).
  /// Returns the scratch point holding it, or nullptr when it was not stored.
  /// (Inline, as AddRecord: the convert step adds every point through them.)
  TCardPoint* AddPoint(uint8_t control, uint16_t x, uint16_t y, uint8_t red, uint8_t green, uint8_t blue) {
    if (x == 0 && y == 0) return nullptr;
    return AddRecord(control, x, y, red, green, blue);
  }
  /// Appends a point even at x 0, y' 0: the end record of a frame must be stored.
  TCardPoint* AddRecord(uint8_t control, uint16_t x, uint16_t y, uint8_t red, uint8_t green, uint8_t blue) {
    if (points_.size() == points_.capacity()) points_.reserve(points_.capacity() + kGrowBy);
    scratch_.w = {static_cast<uint16_t>(control | (red << 8)), x, y,
                  static_cast<uint16_t>(green | (blue << 8))};
    points_.push_back(scratch_);
    words_ += (control & 0xF0) == kColourMove ? 4u : 3u;
    return &scratch_;
  }

  int Count() const { return static_cast<int>(points_.size()); }
  const TCardPoint& Point(int i) const { return points_[static_cast<size_t>(i)]; }
  const std::vector<TCardPoint>& Points() const { return points_; }
  /// Copies point i into the scratch point and returns it; nullptr outside 0..Count()-1.
  TCardPoint* GetPoint(int i);
  /// Sum of the word lengths of all points.
  uint32_t Words() const { return words_; }
  /// Frees the points.
  void ClearPoints();
  /// Room for n points at once, for a caller that knows the count.
  void ReservePoints(size_t n);

 protected:
  std::vector<TCardPoint> points_;
  TCardPoint scratch_;
  uint32_t words_ = 0;
};

/// One card frame: the 30-byte frame header and its point records.
class TCardFrame : public TCardPointList {
 public:
  // Frame header fields, in byte order (offsets in the comments).
  uint16_t nextSectors = 0;     ///< 0: sectors to read from nextSector to get the whole next frame
  uint16_t nextSectorHigh = 0;  ///< 2: card sector number where the next frame starts, high word
  uint16_t nextSectorLow = 0;   ///< 4: ... low word (both 0 in the last frame)
  uint16_t nextWordOffset = 0;  ///< 6: word offset of the next frame in that sector
  uint16_t words = 0;  ///< 8: frame size in words incl. its header (and the animation header for frame 0)
  uint16_t colourWord0 = 0;           ///< 10: colour point control byte + red * 256
  uint16_t colourLength = 0;          ///< 12: 0xFF00 + word length of the colour point
  uint16_t colourWord3 = 0;           ///< 14: colour point green + blue * 256
  int16_t followed = 0;               ///< 16: -1 when another frame follows, 0 in the last
  int16_t repeat = 10;                ///< 18: the editor frame's Repeat
  uint16_t advance = 0;               ///< 20: sectors advanced by this frame * 256
  std::array<uint8_t, 8> reserved{};  ///< 22..29: zero

  bool firstFrame = false;  ///< the first frame added to its animation
  TCardPoint colourPoint;   ///< becomes header words 10..14

  /// The 30 header bytes.
  void PutHeader(uint8_t* out) const;
  void GetHeader(const uint8_t* in);
};

/// One animation as the card stores it.
class TCardAnim {
 public:
  TCardAnim() = default;
  TCardAnim(TCardAnim&&) = default;
  TCardAnim& operator=(TCardAnim&&) = default;

  /// The 42-byte animation header: name (8 bytes, zero-padded), 0, frame
  /// count (offset 10), size in sectors (offset 12), zeros.
  std::array<uint8_t, kAnimHeaderBytes> header{};
  std::vector<std::unique_ptr<TCardFrame>> frames;

  bool readBack = false;       ///< the header was read from a card: never converted or written again
  uint32_t storedSectors = 0;  ///< size in sectors of a card animation or raw file
  uint32_t storedFirstRead =
      0;  ///< first-read sectors of a card animation / first-frame word count of a raw file
  uint32_t totalLength = 0;  ///< bytes of the image after ComputeLayout
  uint32_t startSector = 0;  ///< card sector number the image is placed at
  uint16_t firstReadSectors =
      0;             ///< sectors holding the animation header, first frame header and first frame
  bool raw = false;  ///< the slot's file is a raw animation file, copied unchanged

  /// Frame count and size fields of the animation header.
  uint16_t FrameCountField() const;
  uint16_t SizeField() const;
  /// The 8 name bytes up to the first zero.
  std::string Name() const;

  /// Clears the 8 name bytes and copies the first min(8, length) bytes of name.
  void SetName(std::string_view name);
  /// Appends a frame; the first of the list gets the first-frame flag.
  TCardFrame* AddFrame();
  /// Frees all frames.
  void ClearFrames();

  /// Lays the image out from startSector: fills the animation header, the
  /// frame headers, totalLength and firstReadSectors, and gives the size in
  /// sectors. A read-back or raw animation gives its stored size; no frames
  /// give 0. Refused, with the text for the user, when the image would need
  /// more than 65535 sectors, a frame more than 65535 words, or more than
  /// 65535 frames (nothing is ever cut).
  common::TResult<uint16_t> ComputeLayout();

  /// The image, exactly totalLength bytes; empty when it is shorter than 10
  /// bytes or was refused. Call ComputeLayout first.
  std::vector<uint8_t> Serialize() const;
  /// Writes the image to path (through a temporary file in the same folder,
  /// renamed over it). Fails, creating nothing, when the image is shorter than
  /// 10 bytes or was refused ("Empty animation" or the layout error), or when
  /// the file cannot be written.
  common::TStatus SaveToFile(const std::filesystem::path& path) const;

 private:
  /// Laid out, not refused, and at least 10 bytes.
  bool ImageUsable() const { return layoutError_.empty() && totalLength >= 10; }

  std::string layoutError_;  ///< why the last ComputeLayout refused the image; empty when it did not
};

using common::TRgb;

/// Control byte of a move (the colour memory `last` is updated).
/// target/from/after: Status of the point moved to, moved from, and after the
/// target (255 when there is none); hold: Hold of the point moved to.
/// MoveControl with the colours as r | g << 8 | b << 16, which the convert
/// step keeps in registers (inline: it runs for every point).
inline uint8_t MoveControlPacked(uint8_t target, uint8_t hold, uint8_t from, uint32_t colour, uint8_t after,
                                 uint32_t& last, bool v13AnimFormat) {
  const bool changed = colour != last;
  last = target == 0 ? 0 : colour;
  uint8_t kind;
  if (target == 0) {
    kind = kBlankMove;
  } else if (target <= 2) {
    kind = (from != 0 && after != 0) ? kLitMove : kLitEdgeMove;
    if (changed) kind = kColourMove;
  } else if (target == 3) {
    kind = kColourMove;
  } else {
    kind = kBlankMove;
  }
  // Players before 1.3 need a dwell on edge and colour moves.
  if (!v13AnimFormat && (kind == kLitEdgeMove || kind == kColourMove) && hold == 0) hold = 1;
  // No masking: a Hold above 15 would change the kind bits (editor points keep 0..15).
  return static_cast<uint8_t>(kind | hold);
}

inline uint8_t MoveControl(uint8_t target, uint8_t hold, uint8_t from, TRgb colour, uint8_t after, TRgb& last,
                           bool v13AnimFormat) {
  auto pack = [](TRgb c) { return uint32_t{c.r} | uint32_t{c.g} << 8 | uint32_t{c.b} << 16; };
  uint32_t packed = pack(last);
  const uint8_t control = MoveControlPacked(target, hold, from, pack(colour), after, packed, v13AnimFormat);
  last = TRgb{static_cast<uint8_t>(packed), static_cast<uint8_t>(packed >> 8),
              static_cast<uint8_t>(packed >> 16)};
  return control;
}

/// The card name of a slot: the name cut before ".FLX", or else before ".ILD"
/// (either case).
std::string CardAnimName(std::string_view slotName);

}  // namespace card
