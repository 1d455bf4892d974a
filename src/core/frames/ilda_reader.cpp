// ILDA files: sections of a 32-byte header (big-endian numbers; format code at
// byte 7, record count at 24) followed by their records:
//   0  3D indexed      x, y, z (signed 16), status, colour index      8 bytes
//   1  2D indexed      x, y, status, colour index                      6 bytes
//   2  palette         red, green, blue                                3 bytes
//   4  3D true colour  x, y, z, status, blue, green, red              10 bytes
//   5  2D true colour  x, y, status, blue, green, red                  8 bytes
//   3  true-colour table (LaserBoy)  red, green, blue         3 bytes, skipped
// Only bit 6 (blanked) of the status byte is used.
//
// Damaged files keep what can be read: a section cut short at the end of the
// file, a header cut short and bytes that are no ILDA header after the last
// section each end the file with a warning, the complete frames kept.
#include <algorithm>
#include <climits>
#include <string>

#include "common/byteorder.h"
#include "frames/byte_source.h"
#include "frames/frame_cuts.h"
#include "frames/frame_open.h"
#include "frames/frame_readers.h"

namespace anim {
namespace {

constexpr size_t kCountOffset = 24;
constexpr size_t kFormatOffset = 7;
static_assert(kCountOffset + 8 == kIldaHeaderSize, "frame number, total frames, 2 unused bytes follow");
constexpr uint8_t kBlankedBit = 0x40;

TIldaPalette BuildDefaultPalette() {
  TIldaPalette p{};
  for (int i = 0; i <= 15; ++i) p[static_cast<size_t>(i)] = {255, static_cast<uint8_t>(16 * i), 0};
  p[16] = {255, 255, 0};
  for (int j = 0; j <= 7; ++j) p[static_cast<size_t>(17 + j)] = {static_cast<uint8_t>(224 - 32 * j), 255, 0};
  for (int j = 1; j <= 7; ++j) p[static_cast<size_t>(24 + j)] = {0, 255, static_cast<uint8_t>(32 * j)};
  const TRgb blues[8] = {{0, 130, 255}, {0, 114, 255}, {0, 104, 255}, {10, 96, 255},
                         {0, 82, 255},  {0, 98, 255},  {0, 72, 255},  {0, 32, 255}};
  for (int j = 0; j < 8; ++j) p[static_cast<size_t>(32 + j)] = blues[j];
  for (int j = 0; j <= 7; ++j) p[static_cast<size_t>(40 + j)] = {static_cast<uint8_t>(32 * j), 0, 255};
  for (int j = 0; j <= 7; ++j) p[static_cast<size_t>(48 + j)] = {255, static_cast<uint8_t>(32 * j), 255};
  const TRgb pinks[7] = {{255, 255, 255}, {255, 224, 224}, {255, 255, 255}, {254, 160, 160},
                         {255, 128, 128}, {254, 96, 96},   {255, 64, 64}};
  for (int j = 0; j < 7; ++j) p[static_cast<size_t>(56 + j)] = pinks[j];
  for (size_t i = 63; i < 256; ++i) p[i] = {255, 32, 32};
  return p;
}

// The record layouts, one per point format.
struct TFormat0Record {
  static constexpr size_t kSize = 8;
  static constexpr bool k3D = true;
  static constexpr bool kIndexed = true;
};
struct TFormat1Record {
  static constexpr size_t kSize = 6;
  static constexpr bool k3D = false;
  static constexpr bool kIndexed = true;
};
struct TFormat4Record {
  static constexpr size_t kSize = 10;
  static constexpr bool k3D = true;
  static constexpr bool kIndexed = false;
};
struct TFormat5Record {
  static constexpr size_t kSize = 8;
  static constexpr bool k3D = false;
  static constexpr bool kIndexed = false;
};

enum class TSection { Complete, CutShort, Stop };

// Reads one section of `records` points into a new frame. Repeated points
// become one point with a larger Hold. A section cut short adds no frame;
// Stop when the sink wants no more frames. A frame cut to its point limit is
// noted in cut.
template <typename Format>
TSection ReadPointSection(IFrameSink& sink, TByteSource& src, uint32_t records, const TIldaPalette& palette,
                          int64_t& frames, TCutFrames& cut) {
  if (src.Remaining() < uint64_t{records} * Format::kSize) return TSection::CutShort;
  frame::TFrameObj& f = sink.BeginFrame();
  ++frames;
  f.ReservePoints(static_cast<int32_t>(records));
  frame::TPointObj* prev = nullptr;
  bool cutHere = false;
  for (uint32_t k = 0; k < records; ++k) {
    const uint8_t* rec = src.Take(Format::kSize);
    if (rec == nullptr) {  // the file shrank while it was read
      f.Clear();
      return sink.EndFrame(f) ? TSection::CutShort : TSection::Stop;
    }
    // Signed 16-bit division truncates toward zero: X, Z 0..4095, Y 1..4096.
    const int32_t x = byteorder::GetBES16(rec);
    const int32_t y = byteorder::GetBES16(rec + 2);
    const int32_t z = Format::k3D ? byteorder::GetBES16(rec + 4) : 0;
    const uint8_t* tail = rec + (Format::k3D ? 6 : 4);
    const bool blanked = (tail[0] & kBlankedBit) != 0;
    TRgb c;
    if constexpr (Format::kIndexed) {
      c = palette[tail[1]];
    } else {
      c = {tail[3], tail[2], tail[1]};  // stored blue, green, red
    }
    const int32_t X = x / 16 + 2048;
    const int32_t Y = 2048 - y / 16;
    const int32_t Z = z / 16 + 2048;
    if (prev != nullptr && prev->hold < 15 && prev->x == X && prev->y == Y && prev->r == c.r &&
        prev->g == c.g && prev->b == c.b &&
        ((prev->status == 0 && blanked) || (prev->status == 1 && !blanked))) {
      ++prev->hold;
      f.UpdateCurrent();
      continue;
    }
    prev = f.AddPoint(X, Y, Z, blanked ? 0 : 1, 0, c.r, c.g, c.b);
    if (prev == nullptr && !cutHere) {
      cutHere = true;
      cut.Note(frames, records, f.PointLimit());
    }
  }
  return sink.EndFrame(f) ? TSection::Complete : TSection::Stop;
}

bool HasSignature(const uint8_t* header) {
  return header[0] == 'I' && header[1] == 'L' && header[2] == 'D' && header[3] == 'A';
}

std::string FrameCountText(int32_t frames) {
  return std::to_string(frames) + (frames == 1 ? " frame" : " frames");
}

}  // namespace

namespace {

common::TStatus ReadIldaSections(IFrameSink& sink, TByteSource& src, std::vector<std::string>* warnings,
                                 TCutFrames& cut) {
  auto warn = [&](std::string text) {
    if (warnings) warnings->push_back(std::move(text));
  };
  TIldaPalette palette = DefaultIldaPalette();
  int section = 0;
  int64_t frames = 0;  // frames begun, as many as a whole-file read keeps
  auto countText = [&] { return FrameCountText(static_cast<int32_t>(std::min<int64_t>(frames, INT32_MAX))); };
  while (!src.AtEnd()) {
    const uint64_t left = src.Remaining();
    const uint8_t* header = src.Take(kIldaHeaderSize);
    if (header == nullptr) {
      if (frames == 0) {
        sink.DropFrames();
        return common::Failure("Read beyond end of file");
      }
      warn("The file ends inside a section header; " + std::to_string(left) + " bytes at its end ignored, " +
           countText() + " read");
      break;
    }
    ++section;
    const uint32_t records = byteorder::GetBE16(header + kCountOffset);
    if (records == 0) {  // the closing header
      if (!src.AtEnd()) warn(std::to_string(src.Remaining()) + " bytes after the closing header ignored");
      break;
    }
    const uint8_t code = header[kFormatOffset];
    TSection read = TSection::Complete;
    switch (code) {
      case 0:
        read = ReadPointSection<TFormat0Record>(sink, src, records, palette, frames, cut);
        break;
      case 1:
        read = ReadPointSection<TFormat1Record>(sink, src, records, palette, frames, cut);
        break;
      case 4:
        read = ReadPointSection<TFormat4Record>(sink, src, records, palette, frames, cut);
        break;
      case 5:
        read = ReadPointSection<TFormat5Record>(sink, src, records, palette, frames, cut);
        break;
      case 2:
        // A palette for the indexed sections that follow; it adds no frame.
        for (uint32_t k = 0; k < records; ++k) {
          const uint8_t* e = src.Take(3);
          if (e == nullptr) break;
          if (k < palette.size()) palette[k] = {e[0], e[1], e[2]};
        }
        break;
      case 3: {
        // A true-colour table for the next indexed section: its size is known,
        // its colours are not used.
        const uint64_t bytes = uint64_t{records} * 3;
        bool complete = src.Remaining() >= bytes;
        for (uint64_t done = 0; complete && done < bytes;) {
          const size_t n = static_cast<size_t>(std::min<uint64_t>(bytes - done, TByteSource::kMaxTake));
          if (src.Take(n) == nullptr) complete = false;
          done += n;
        }
        if (!complete) read = TSection::CutShort;
        if (complete) warn("Section " + std::to_string(section) + " (format 3, a true-colour table) skipped");
        break;
      }
      default:
        if (!HasSignature(header) && frames > 0) {
          warn(std::to_string(left) + " bytes after the last section are no ILDA data and were ignored");
          return {};
        }
        sink.DropFrames();
        return common::Failure("Unknown ILDA format code " + std::to_string(code));
    }
    if (read == TSection::Stop) return {};
    if (read == TSection::CutShort) {
      if (frames == 0) {
        sink.DropFrames();
        return common::Failure("Read beyond end of file");
      }
      warn("The file ends inside section " + std::to_string(section) + "; that section was dropped, " +
           countText() + " read");
      break;
    }
  }
  return {};
}

}  // namespace

common::TStatus ReadIldaFrames(IFrameSink& sink, TByteSource& src, std::vector<std::string>* warnings) {
  TCutFrames cut;
  common::TStatus read = ReadIldaSections(sink, src, warnings, cut);
  if (read) cut.AddTo(warnings);
  return read;
}

const TIldaPalette& DefaultIldaPalette() {
  static const TIldaPalette palette = BuildDefaultPalette();
  return palette;
}

common::TStatus ReadIlda(TAnimSlot& anim, std::span<const uint8_t> bytes,
                         std::vector<std::string>* warnings) {
  anim.Clear();
  TByteSource src(bytes);
  TAnimSink sink(anim, false);
  return ReadIldaFrames(sink, src, warnings);
}

common::TStatus ReadIlda(TAnimSlot& anim, const std::string& path, std::vector<std::string>* warnings,
                         const TFrameLoadHooks& hooks) {
  anim.Clear();
  const common::TResult<TOpenedFrameFile> opened =
      OpenFrameFile(anim.filename, path, kIldaFileFilter, &hooks.locate);
  if (!opened) return opened;
  TAnimSink sink(anim, false);
  return ReadIldaFrames(sink, *opened->source, warnings);
}

}  // namespace anim
