/*
 * Builds ILDA byte images for tests. Each frame becomes a format-5 section of eight-byte
 * big-endian records, and an empty section ends the file. RandomFrames makes repeatable frames
 * from a seeded generator, and WriteIlda saves IldaBytes through WriteFileBytes.
 */
#include "ilda_file.h"

#include <random>

#include "files.h"

namespace test_support {

namespace {

void PutBE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

}  // namespace

void AppendIldaHeader(std::vector<uint8_t>& out, uint8_t format, uint16_t records, uint16_t number,
                      uint16_t total) {
  const size_t at = out.size();
  // Zero-filling first leaves bytes 4..6, the name and company fields and the last two bytes all
  // zero.
  out.resize(at + 32, 0);
  uint8_t* h = out.data() + at;
  h[0] = 'I', h[1] = 'L', h[2] = 'D', h[3] = 'A';
  h[7] = format;
  PutBE16(h + 24, records);
  PutBE16(h + 26, number);
  PutBE16(h + 28, total);
}

std::vector<uint8_t> IldaBytes(const std::vector<TIldaFrame>& frames) {
  std::vector<uint8_t> out;
  const auto total = static_cast<uint16_t>(frames.size());
  for (size_t f = 0; f < frames.size(); ++f) {
    const TIldaFrame& frame = frames[f];
    AppendIldaHeader(out, 5, static_cast<uint16_t>(frame.size()), static_cast<uint16_t>(f), total);
    for (size_t i = 0; i < frame.size(); ++i) {
      const TIldaPoint& p = frame[i];
      uint8_t rec[8];
      PutBE16(rec, static_cast<uint16_t>(p.x));
      PutBE16(rec + 2, static_cast<uint16_t>(p.y));
      // Status byte: 0x40 marks a blanked point and 0x80 the last point of the section. The colour
      // follows in blue, green, red order.
      rec[4] = static_cast<uint8_t>((p.blank ? 0x40 : 0) | (i + 1 == frame.size() ? 0x80 : 0));
      rec[5] = p.b;
      rec[6] = p.g;
      rec[7] = p.r;
      out.insert(out.end(), rec, rec + 8);
    }
  }
  // The end section has zero records and its number equals the total. For example, three frames
  // give sections 0..2, then an end header numbered 3 of 3.
  AppendIldaHeader(out, 5, 0, total, total);
  return out;
}

void WriteIlda(const std::filesystem::path& path, const std::vector<TIldaFrame>& frames) {
  WriteFileBytes(path, IldaBytes(frames));
}

std::vector<TIldaFrame> RandomFrames(int frames, int points, int seed) {
  std::mt19937 rng(static_cast<unsigned>(seed));
  std::vector<TIldaFrame> out(static_cast<size_t>(frames));
  for (TIldaFrame& frame : out) {
    for (int i = 0; i < points; ++i) {
      TIldaPoint p;
      // rng() % 2000 - 1000 lies in -1000..999, and times 16 gives -16000..15984, well inside
      // int16_t.
      p.x = static_cast<int16_t>((static_cast<int>(rng() % 2000) - 1000) * 16);
      p.y = static_cast<int16_t>((static_cast<int>(rng() % 2000) - 1000) * 16);
      p.blank = (i % 7) == 0;
      p.b = static_cast<uint8_t>(rng());
      p.g = static_cast<uint8_t>(rng());
      p.r = static_cast<uint8_t>(rng());
      frame.push_back(p);
    }
  }
  return out;
}

}  // namespace test_support
