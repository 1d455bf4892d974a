/*
 * Turns animation frames into the bytes of an ILDA file and saves them. IldaFramesOf expands each
 * point by its Hold. BuildIlda checks the 16-bit limits, then writes an optional palette section,
 * a header plus fixed-size records for each frame, and a closing header without records. Indexed
 * formats build TIndexedPalette from all frames before any record is written.
 */
#include "frames/ilda_writer.h"

#include <algorithm>
#include <array>
#include <map>

#include "common/atomic_save.h"
#include "common/byteorder.h"
#include "frames/anim.h"
#include "frames/frame_readers.h"

namespace anim {
namespace {

constexpr uint8_t kLastPointBit = 0x80;
constexpr uint8_t kBlankedBit = 0x40;
// Section counts and points per section are stored in 16-bit header fields, so neither may exceed
// this.
constexpr size_t kMaxRecords = 0xFFFF;

bool Is3D(TIldaFormat f) { return f == TIldaFormat::Indexed3D || f == TIldaFormat::TrueColour3D; }
bool IsIndexed(TIldaFormat f) { return f == TIldaFormat::Indexed3D || f == TIldaFormat::Indexed2D; }

// Takes an offset from the centre in frame units, scales it by 16 and clamps it to int16: x = 100
// gives (100 - 2048) * 16 = -31168, and y = 0 gives 32768, which clamps to 32767.
int16_t ToIlda(int32_t units) {
  return static_cast<int16_t>(std::clamp(units * 16, int32_t{-32768}, int32_t{32767}));
}

void PutHeader(std::vector<uint8_t>& out, uint8_t code, std::string_view name, size_t records, size_t number,
               size_t total) {
  // Appends one zero-filled header, so unwritten bytes such as the rest of a short name stay 0.
  // Counts are truncated to 16 bits, and BuildIlda keeps them in range.
  const size_t at = out.size();
  out.resize(at + kIldaHeaderSize, 0);
  uint8_t* h = out.data() + at;
  h[0] = 'I';
  h[1] = 'L';
  h[2] = 'D';
  h[3] = 'A';
  h[7] = code;
  std::copy_n(name.begin(), std::min<size_t>(8, name.size()), h + 8);
  std::copy_n("XSP", 3, h + 16);
  byteorder::PutBE16(h + 24, static_cast<uint16_t>(records));
  byteorder::PutBE16(h + 26, static_cast<uint16_t>(number));
  byteorder::PutBE16(h + 28, static_cast<uint16_t>(total));
}

uint32_t Key(const TIldaPoint& p) { return uint32_t{p.r} << 16 | uint32_t{p.g} << 8 | p.b; }

// The palette of an indexed file: the colours in order of first use; past
// 256 colours a point takes the nearest one already in the palette.
struct TIndexedPalette {
  std::vector<TRgb> colours;
  std::map<uint32_t, uint8_t> index;

  explicit TIndexedPalette(std::span<const TIldaFrame> frames) {
    for (const TIldaFrame& f : frames)
      for (const TIldaPoint& p : f) {
        // Once the palette is full, the whole scan stops, and Of approximates any later new
        // colours.
        if (colours.size() == 256) return;
        if (index.emplace(Key(p), static_cast<uint8_t>(colours.size())).second)
          colours.push_back({p.r, p.g, p.b});
      }
  }
  // An exact colour maps to its own index. Any other colour takes the entry with the least squared
  // RGB distance, the first one on a tie: (10,0,0) against (0,0,0) and (20,0,0) is 100 from both
  // and gets index 0.
  uint8_t Of(const TIldaPoint& p) const {
    auto it = index.find(Key(p));
    if (it != index.end()) return it->second;
    size_t best = 0;
    int bestDistance = INT32_MAX;
    for (size_t i = 0; i < colours.size(); ++i) {
      const int dr = colours[i].r - p.r, dg = colours[i].g - p.g, db = colours[i].b - p.b;
      const int d = dr * dr + dg * dg + db * db;
      if (d < bestDistance) bestDistance = d, best = i;
    }
    return static_cast<uint8_t>(best);
  }
};

}  // namespace

// Only 0, 1, 4 and 5 map to a format. Any other code gives nullopt, including 2, which BuildIlda
// uses for the palette section.
std::optional<TIldaFormat> IldaFormatOf(int code) {
  switch (code) {
    case 0:
      return TIldaFormat::Indexed3D;
    case 1:
      return TIldaFormat::Indexed2D;
    case 4:
      return TIldaFormat::TrueColour3D;
    case 5:
      return TIldaFormat::TrueColour2D;
    default:
      return std::nullopt;
  }
}

std::vector<TIldaFrame> IldaFramesOf(const TAnimSlot& anim) {
  std::vector<TIldaFrame> frames(static_cast<size_t>(anim.FrameCount()));
  for (int32_t k = 0; k < anim.FrameCount(); ++k) {
    const frame::TFrameObj& f = *anim.GetFrame(k);
    TIldaFrame& out = frames[static_cast<size_t>(k)];
    out.reserve(static_cast<size_t>(f.Count()));
    for (int32_t i = 0; i < f.Count(); ++i) {
      const frame::TFramePoint& p = f.PointAt(i);
      // Status 0 becomes a blanked point, and the point is repeated Hold + 1 times, so Hold 2
      // gives three identical records.
      const TIldaPoint q{p.x, p.y, p.z, p.r, p.g, p.b, p.status == 0};
      out.insert(out.end(), size_t{p.hold} + 1, q);
    }
  }
  return frames;
}

common::TResult<std::vector<uint8_t>> BuildIlda(std::span<const TIldaFrame> frames, TIldaFormat format,
                                                std::string_view name) {
  if (frames.size() > kMaxRecords)
    return common::Failure(std::to_string(frames.size()) + " frames; an ILDA file holds at most 65535");
  for (size_t k = 0; k < frames.size(); ++k)
    if (frames[k].size() > kMaxRecords)
      return common::Failure("frame " + std::to_string(k + 1) + " has " + std::to_string(frames[k].size()) +
                             " points; an ILDA frame holds at most 65535");
  const auto code = static_cast<uint8_t>(format);
  const bool is3D = Is3D(format);
  // x and y take 4 bytes and z 2 more, then a status byte plus one index byte or three colour
  // bytes. That gives 8, 6, 10 and 8 bytes for codes 0, 1, 4 and 5.
  const size_t recordSize = (is3D ? 6 : 4) + (IsIndexed(format) ? 2 : 4);
  size_t points = 0;
  for (const TIldaFrame& f : frames) points += f.size();

  std::vector<uint8_t> out;
  // Reserves room for the palette header, every frame header, the closing header, up to 256
  // three-byte colours and all point records.
  out.reserve(kIldaHeaderSize * (frames.size() + 2) + 768 + points * recordSize);
  std::optional<TIndexedPalette> palette;
  if (IsIndexed(format)) {
    palette.emplace(frames);
    // The palette section counts its colours as records and is numbered 0 of 1; frame sections are
    // numbered from 0 as well.
    PutHeader(out, 2, name, palette->colours.size(), 0, 1);
    for (const TRgb& c : palette->colours) out.insert(out.end(), {c.r, c.g, c.b});
  }
  for (size_t k = 0; k < frames.size(); ++k) {
    const TIldaFrame& f = frames[k];
    PutHeader(out, code, name, f.size(), k, frames.size());
    for (size_t i = 0; i < f.size(); ++i) {
      const TIldaPoint& p = f[i];
      const size_t at = out.size();
      out.resize(at + recordSize);
      uint8_t* rec = out.data() + at;
      // Y is flipped, so frame row 0 becomes the largest ILDA y.
      byteorder::PutBE16(rec, static_cast<uint16_t>(ToIlda(p.x - 2048)));
      byteorder::PutBE16(rec + 2, static_cast<uint16_t>(ToIlda(2048 - p.y)));
      uint8_t* tail = rec + 4;
      if (is3D) {
        byteorder::PutBE16(rec + 4, static_cast<uint16_t>(ToIlda(p.z - 2048)));
        tail = rec + 6;
      }
      // Only the last point of each frame gets the last-point bit; blanked points also get the
      // blanked bit.
      tail[0] = static_cast<uint8_t>((p.blanked ? kBlankedBit : 0) | (i + 1 == f.size() ? kLastPointBit : 0));
      if (palette) {
        tail[1] = palette->Of(p);
      } else {
        tail[1] = p.b;
        tail[2] = p.g;
        tail[3] = p.r;
      }
    }
  }
  // The closing header has no records and takes the frame count as its number.
  PutHeader(out, code, name, 0, frames.size(), frames.size());
  return out;
}

common::TStatus WriteIldaFile(const std::filesystem::path& file, std::span<const TIldaFrame> frames,
                              TIldaFormat format, std::string_view name) {
  const common::TResult<std::vector<uint8_t>> bytes = BuildIlda(frames, format, name);
  if (!bytes) return bytes;
  return common::SaveFileAtomically(
      file, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace anim
