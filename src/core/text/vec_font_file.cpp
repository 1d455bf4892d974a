/*
 * Parses a .kvf image into polylines for the codes 33..200 that the glyph order names, each once
 * even where the order repeats it. Every word index is checked against the word count before it is
 * read, so a bad file fails before any read past its end, leaving out partly filled.
 */
#include "text/vec_font_file.h"

#include "common/byteorder.h"
#include "text/glyph_order.h"

namespace vec_font {
namespace {

class TWordReader {
 public:
  explicit TWordReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  // An odd trailing byte is not counted.
  size_t Words() const { return bytes_.size() / 2; }
  uint16_t At(size_t word) const { return byteorder::GetBE16(bytes_.data() + 2 * word); }

 private:
  std::span<const uint8_t> bytes_;
};

}  // namespace

common::TStatus ParseVectorFont(std::span<const uint8_t> bytes, TVecFontData& out) {
  const TWordReader in(bytes);
  const size_t words = in.Words();
  std::array<bool, 256> done{};
  for (const uint8_t c : text::kGlyphOrder) {
    // done keeps a repeated code from being parsed twice.
    if (c < kFirstCode || c > kLastCode || done[c]) continue;
    done[c] = true;
    auto& glyph = out.glyphs[c];
    glyph.clear();

    // The index word for c must itself lie in the file.
    if (c >= words) {
      return common::Failure("The vector font file is too short (" + std::to_string(bytes.size()) +
                             " bytes) to hold the glyph table");
    }
    const size_t offset = in.At(c);
    if (offset + 4 > words) {
      return common::Failure("The glyph of character " + std::to_string(c) + " (word offset " +
                             std::to_string(offset) + ") lies outside the vector font file");
    }
    // The polyline count is the last of the four header words.
    const unsigned polylines = in.At(offset + 3);
    size_t pos = offset + 4;
    for (unsigned k = 0; k < polylines; ++k) {
      if (pos + 1 > words) {
        return common::Failure("Polyline " + std::to_string(k + 1) + " of character " + std::to_string(c) +
                               " lies outside the vector font file");
      }
      const unsigned n = in.At(pos++);
      // The first point is read even when the count is 0, so such a polyline
      // draws a dot just like a one-point polyline.
      const size_t points = n == 0 ? 1 : n;
      if (pos + 3 * points > words) {
        return common::Failure("Polyline " + std::to_string(k + 1) + " of character " + std::to_string(c) +
                               " (" + std::to_string(n) +
                               " points) runs past the end of the vector font file");
      }
      TPolyline line;
      line.reserve(points);
      for (size_t p = 0; p < points; ++p) {
        // Each point's first word is skipped; x and y follow it.
        line.push_back(TVecPoint{in.At(pos + 1), in.At(pos + 2)});
        pos += 3;
      }
      glyph.push_back(std::move(line));
    }
  }
  return {};
}

}  // namespace vec_font
