#include "text/vec_font.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "common/regular_file.h"
#include "document/show_document.h"
#include "frames/linalg2d.h"

namespace vec_font {
namespace {

int32_t Trunc(double v) { return static_cast<int32_t>(v); }

// Frame coordinates of a design-grid point. Bit 0 of each word is unused; the
// halved grid is scaled by q, x 0 lands on the origin column and y 1024 on the
// baseline. The sums are 16-bit unsigned as the file's words are.
struct TGlyphMapper {
  double q;
  int32_t X(uint16_t x) const { return static_cast<uint16_t>(Trunc((x >> 1) * q) + 2048); }
  int32_t Y(uint16_t y) const { return static_cast<uint16_t>(2048 - Trunc(1024 * q) + Trunc((y >> 1) * q)); }
};

void BuildGlyph(frame::TFrameObj& f, const std::vector<TPolyline>& polylines, const TGlyphMapper& map,
                int spacing, int32_t& advance) {
  int32_t minX = 4192;
  int32_t maxX = -1000;
  auto track = [&](int32_t x) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
  };
  // A glyph's points number about two per polyline point (the lit step
  // points are more); one reservation spares most regrowth.
  size_t estimate = 0;
  for (const TPolyline& line : polylines) estimate += 2 * line.size() + 3;
  f.ReservePoints(static_cast<int32_t>(std::min<size_t>(estimate, frame::kMaxFramePoints)));
  for (const TPolyline& line : polylines) {
    if (line.empty()) continue;
    if (f.Count() >= frame::kMaxFramePoints) {
      // The frame is full and takes no more points; only the glyph's width
      // still depends on the rest (a hostile file holds millions of points).
      for (const TVecPoint& point : line) track(map.X(point.x));
      continue;
    }
    int32_t px = map.X(line[0].x);
    int32_t py = map.Y(line[0].y);
    track(px);
    f.AddGlyphPoint(px, py, 0, 0, 1);
    for (size_t p = 1; p < line.size(); ++p) {
      if (f.Count() >= frame::kMaxFramePoints) {
        for (size_t rest = p; rest < line.size(); ++rest) track(map.X(line[rest].x));
        break;
      }
      const int32_t qx = map.X(line[p].x);
      const int32_t qy = map.Y(line[p].y);
      track(qx);
      const linalg2d::T2DVector d(qx - px, qy - py);
      if (p == 1) {
        f.AddGlyphPoint(px, py, 0, 0, 4);
        f.AddGlyphPoint(px, py, 0, 1, 1);
      }
      f.AddGlyphPoint(px, py, 0, 1, 3);
      const double len = d.Length();
      if (len > 1e-6) {
        const int m = Trunc(len / spacing + 0.5);
        for (int s = 1; s < m; ++s) {
          f.AddGlyphPoint(Trunc(px + s * d.X() / m), Trunc(py + s * d.Y() / m), 0, 1, 0);
        }
      }
      f.AddGlyphPoint(qx, qy, 0, 1, 0);
      px = qx;
      py = qy;
    }
    f.AddGlyphPoint(px, py, 0, 1, 7);
    f.AddGlyphPoint(px, py, 0, 0, 1);
  }
  if (maxX - minX < 10) maxX = minX + Trunc(10 * map.q);
  advance = Trunc((100 * map.q + maxX - minX) / 4);
}

}  // namespace

int SegmentSpacing(int size) {
  const double q = size / 48.0;
  int spacing = 200;
  if (q < 0.6) {
    spacing = 200 * 2 / 3;
    if (q < 0.3) spacing /= 3;
  }
  return spacing;
}

void BuildVectorGlyphs(const TVecFontData& data, int size, text::TGlyphSet& glyphs) {
  const TGlyphMapper map{size / 48.0};
  const int spacing = SegmentSpacing(size);
  glyphs.Clear();
  // The glyph order fixes these tables whatever font the set comes from.
  glyphs.SetOrderTables();
  for (const uint8_t c : text::kGlyphOrder) {
    frame::TFrameObj* f = glyphs.AddFrame();
    glyphs.leadIn[c] = 0;
    if (c >= kFirstCode && c <= kLastCode && !data.glyphs[c].empty()) {
      BuildGlyph(*f, data.glyphs[c], map, spacing, glyphs.advance[c]);
      if (f->Count() > 0) continue;
    }
    glyphs.advance[c] = Trunc(100 * map.q);
    text::AddBlankGlyph(*f, glyphs.advance[c]);
  }
}

common::TStatus LoadVectorFont(std::span<const uint8_t> bytes, int size, text::TGlyphSet& glyphs) {
  if (common::TStatus served = text::FontSizeServed(size); !served) return served;
  auto data = std::make_unique<TVecFontData>();
  if (common::TStatus parsed = ParseVectorFont(bytes, *data); !parsed) return parsed;
  BuildVectorGlyphs(*data, size, glyphs);
  return {};
}

common::TStatus LoadVectorFont(const std::filesystem::path& path, int size, text::TGlyphSet& glyphs,
                               document::TFontChoice* choice) {
  if (choice) {
    choice->ttf = false;
    choice->name = path.string();
    choice->size = size;
  }
  if (common::TStatus served = text::FontSizeServed(size); !served) return served;
  const common::TResult<std::string> bytes = common::ReadRegularFile(path, kMaxVectorFontBytes);
  if (!bytes) return bytes;
  const std::span<const uint8_t> words(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
  const common::TStatus loaded = LoadVectorFont(words, size, glyphs);
  if (!loaded) return common::Failure(path.filename().string() + ": " + loaded.Error());
  return {};
}

std::vector<std::string> VectorFontFiles(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string ext = it->path().extension().string();
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (ext == ".kvf") names.push_back(it->path().filename().string());
  }
  return names;
}

}  // namespace vec_font
