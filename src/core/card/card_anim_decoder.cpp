/*
 * Checks a card animation image and decodes it back into frames and points, following each frame's
 * sector pointer rather than assuming the frames lie back to back. DecodeCardAnim reads the
 * animation header and takes or works out the start sector. For each frame it then reads the
 * header, turns the colour point into the first move and hands the records to DecodeRecords. The
 * first fault stops decoding and sets error with its byte offset, keeping the frames read so far.
 * In Points mode each record also yields a point; otherwise only counts and record ends are kept.
 */
#include "card/card_anim_decoder.h"

#include <algorithm>
#include <cstring>

#include "card/card_anim.h"
#include "common/byteorder.h"

namespace card {

using byteorder::GetLE16;

uint64_t TDecodedAnim::PointCount() const {
  uint64_t n = 0;
  for (const TDecodedFrame& f : frames) n += f.pointCount;
  return n;
}

namespace {

constexpr uint32_t kSectorSize = 512;

std::string Hex(uint8_t v) {
  static const char digits[] = "0123456789ABCDEF";
  return std::string("0x") + digits[v >> 4] + digits[v & 15];
}

// The move to the next point: what record i says about point i + 1.
struct TMove {
  // Carried from record to record: a 3-word record changes dwell and lit but keeps the colour, so
  // later lit moves inherit it.
  uint8_t r = 0, g = 0, b = 0;
  uint8_t dwell = 0;
  bool lit = false;
};

bool KnownKind(uint8_t kind) {
  // Kind 0x00 is not among them: only control 0x00 exactly ends a frame, so 0x05 is reported as
  // unknown, as are 0x50..0xF0.
  return kind == kLitMove || kind == kLitEdgeMove || kind == kBlankMove || kind == kColourMove;
}

// Reads the records of one frame from `at` (just after its header) up to and
// including the end record. False with error set when the records run past
// the image or carry an unknown kind.
template <bool kKeepPoints>
bool DecodeRecords(std::span<const uint8_t> image, uint32_t at, TMove move, int frameNumber,
                   TDecodedFrame& frame, std::optional<TDecodeError>& error) {
  const uint8_t* data = image.data();
  const size_t size = image.size();
  if constexpr (kKeepPoints) {
    // Records are 3 words at least: the frame's size bounds its points (a
    // size that lies only costs a regrowth).
    const size_t headerWords = frameNumber == 1 ? 36 : 15;
    const size_t bySize = frame.words > headerWords ? (frame.words - headerWords) / 3 : 1;
    // (size - at) / 6 bounds it by the bytes left; at never exceeds size, since the caller checked
    // that the frame header fits.
    frame.points.reserve(std::min({bySize, (size - at) / 6, size_t{65535}}));
  }
  size_t p = at;
  uint32_t count = 0;
  for (;; ++count) {
    if (p + 6 > size) {
      error = TDecodeError{static_cast<uint32_t>(p), "frame " + std::to_string(frameNumber) +
                                                         " has no end record before the end of the image"};
      return false;
    }
    const uint8_t control = data[p];
    if constexpr (kKeepPoints) {
      TDecodedPoint point;
      point.x = GetLE16(data + p + 2);
      // Point i gets the move that record i - 1 described, and point 0 the colour point's; y' is
      // turned back into editor y.
      point.y = static_cast<uint16_t>(4095 - GetLE16(data + p + 4));
      point.r = move.r;
      point.g = move.g;
      point.b = move.b;
      point.dwell = move.dwell;
      point.lit = move.lit;
      frame.points.push_back(point);
    }
    // The end record's point was stored above: pointCount counts it, and recordEnd is the byte
    // after it.
    if (control == kEndOfFrame) {
      frame.recordEnd = static_cast<uint32_t>(p + 6);
      frame.pointCount = count + 1;
      return true;
    }
    const uint8_t kind = control & 0xF0;
    if (!KnownKind(kind)) {
      error = TDecodeError{static_cast<uint32_t>(p), "frame " + std::to_string(frameNumber) +
                                                         " has a point of unknown kind " + Hex(control)};
      return false;
    }
    move.dwell = control & 0x0F;
    move.lit = kind != kBlankMove;
    if (kind == kColourMove) {
      if (p + 8 > size) {
        error = TDecodeError{static_cast<uint32_t>(p), "frame " + std::to_string(frameNumber) +
                                                           " has no end record before the end of the image"};
        return false;
      }
      // Red is the high byte of word 0, and green and blue are the two bytes of word 3.
      move.r = data[p + 1];
      move.g = data[p + 6];
      move.b = data[p + 7];
      p += 8;
    } else {
      p += 6;
    }
  }
}

}  // namespace

TDecodedAnim DecodeCardAnim(std::span<const uint8_t> image, std::optional<uint32_t> startSector,
                            TDecodeMode mode) {
  TDecodedAnim anim;
  auto fail = [&](size_t offset, std::string what) {
    anim.error = TDecodeError{static_cast<uint32_t>(offset), std::move(what)};
    return anim;
  };
  if (image.size() < static_cast<size_t>(kAnimHeaderBytes))
    return fail(0, "the image is shorter than the animation header");
  const uint8_t* data = image.data();
  anim.name.assign(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), 8));
  anim.frameCountField = GetLE16(data + 10);
  anim.sizeField = GetLE16(data + 12);
  const uint32_t frames = anim.frameCountField;
  if (frames == 0) return fail(10, "the animation header counts no frames");

  // An image of its own (.ara) counts its pointers from where it was laid
  // out: frame 0's pointer names the sector in which frame 1 starts.
  if (startSector) {
    anim.startSector = *startSector;
  } else if (frames > 1 && image.size() >= kAnimHeaderBytes + kFrameHeaderBytes) {
    const uint8_t* h = data + kAnimHeaderBytes;
    const uint32_t next = (uint32_t{GetLE16(h + 2)} << 16) | GetLE16(h + 4);
    const uint32_t frameEnd = 2u * GetLE16(h + 8);
    // Frame 0's pointer is startSector plus the sector holding the byte after frame 0, whose words
    // include the animation header. Example: pointer 1000, words 300, frameEnd 600, 600 / 512 = 1,
    // start 999. A smaller pointer gives 0.
    anim.startSector = next >= frameEnd / kSectorSize ? next - frameEnd / kSectorSize : 0;
  }

  // Each frame needs at least a 30-byte header and a 6-byte record, so a false frame count cannot
  // over-reserve.
  anim.frames.reserve(std::min<size_t>(frames, image.size() / (kFrameHeaderBytes + 6)));
  uint64_t pos = kAnimHeaderBytes;
  for (uint32_t k = 0; k < frames; ++k) {
    const int number = static_cast<int>(k) + 1;
    if (pos + kFrameHeaderBytes > image.size())
      return fail(pos, "frame " + std::to_string(number) + " lies outside the image");
    const uint8_t* h = data + pos;
    TDecodedFrame& frame = anim.frames.emplace_back();
    frame.offset = static_cast<uint32_t>(pos);
    frame.nextSectors = GetLE16(h + 0);
    frame.words = GetLE16(h + 8);
    frame.followed = static_cast<int16_t>(GetLE16(h + 16));
    frame.repeat = static_cast<int16_t>(GetLE16(h + 18));
    frame.advance = GetLE16(h + 20);

    // The colour point: the move to point 0.
    const uint16_t word0 = GetLE16(h + 10);
    const uint16_t word3 = GetLE16(h + 14);
    TMove move;
    const auto control = static_cast<uint8_t>(word0 & 0xFF);
    // The colour point must be a move: a control of 0x00..0x0F is refused here, unlike in the
    // records.
    if (!KnownKind(control & 0xF0))
      return fail(pos + 10,
                  "frame " + std::to_string(number) + " has a colour point of unknown kind " + Hex(control));
    move.lit = (control & 0xF0) != kBlankMove;
    move.dwell = control & 0x0F;
    move.r = static_cast<uint8_t>(word0 >> 8);
    move.g = static_cast<uint8_t>(word3 & 0xFF);
    move.b = static_cast<uint8_t>(word3 >> 8);
    const auto records = static_cast<uint32_t>(pos + kFrameHeaderBytes);
    const bool complete = mode == TDecodeMode::Points
                              ? DecodeRecords<true>(image, records, move, number, frame, anim.error)
                              : DecodeRecords<false>(image, records, move, number, frame, anim.error);
    if (!complete) return anim;

    const uint32_t nextSector = (uint32_t{GetLE16(h + 2)} << 16) | GetLE16(h + 4);
    const uint16_t wordOffset = GetLE16(h + 6);
    const bool last = k + 1 == frames;
    if (last) {
      // Only the last frame may carry followed 0 and sector 0; nextSectors and advance are read
      // but checked in no frame.
      if (frame.followed != 0 || nextSector != 0)
        return fail(pos + 16, "frame " + std::to_string(number) +
                                  " says another frame follows, but the header counts " +
                                  std::to_string(frames));
      break;
    }
    if (frame.followed == 0)
      return fail(pos + 16, "frame " + std::to_string(number) +
                                " ends the animation, but the header counts " + std::to_string(frames) +
                                " frames");
    if (nextSector < anim.startSector)
      return fail(pos + 2, "frame " + std::to_string(number) + " points before the animation (card sector " +
                               std::to_string(nextSector) + ")");
    // Byte offset of the next frame in the image. Example: start 999, sector 1000, word 44 gives
    // 512 + 88 = 600.
    const uint64_t next = uint64_t{nextSector - anim.startSector} * kSectorSize + 2u * wordOffset;
    if (next < frame.recordEnd)
      return fail(pos + 2,
                  "frame " + std::to_string(number) +
                      (next <= pos ? " points back to an earlier place" : " points into its own records"));
    if (next >= image.size())
      return fail(pos + 2, "frame " + std::to_string(number) + " points outside the image (card sector " +
                               std::to_string(nextSector) + ", word " + std::to_string(wordOffset) + ")");
    // Frames are followed by pointer, so pos may skip unused bytes after recordEnd; bytes after
    // the last frame are not checked.
    pos = next;
  }
  return anim;
}

}  // namespace card
