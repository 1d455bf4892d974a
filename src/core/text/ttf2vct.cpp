/*
 * Converts characters of a font into stroke collections through FreeType. SetFont resolves a name
 * and style bits through fontconfig to a file, a face index and synthetic bold or slant;
 * SetFontBytes takes the file's bytes instead. Both pass a prepared Face to OpenFace, which keeps
 * it only if it opens, is scalable and has a Unicode map; otherwise face_ stays empty and error_
 * is set. Convert walks one glyph's slightly skewed outline into strokes, AbcWidths gives spacing
 * at a requested size, and CheckGlyphs tests the face before a build.
 */
#include "text/ttf2vct.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>

#include <cmath>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include "common/win1252.h"
#include "text/outline_walk.h"

namespace ttf2vct {
namespace {

// Outlines are taken at 1024 points so that the integer strokes keep enough
// precision before the glyph builders scale them down.
constexpr int kOutlinePoints = 1024;

// The outline is requested with a matrix whose every entry is off by 1/65536
// from the identity; a non-identity transform is what makes the Windows font
// services hand out the unhinted outline, and we keep its (tiny) effect so the
// rounded strokes come out the same.
constexpr double kSkew = 1.0 / 65536.0;

// Why the glyph locations (loca) of a face with TrueType outlines do not fit
// its glyph table (glyf); empty when they do or the face has other outlines.
std::string GlyphLocationFault(FT_Face face) {
  // A read with no buffer only asks for the table's length. When it fails, the face has no glyf
  // table and nothing is checked.
  FT_ULong glyfBytes = 0;
  if (FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &glyfBytes) != 0) return {};
  FT_ULong locaBytes = 0;
  if (FT_Load_Sfnt_Table(face, TTAG_loca, 0, nullptr, &locaBytes) != 0)
    return "it has a glyph table but no glyph locations";
  const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
  if (head == nullptr) return "its font header cannot be read";
  // Format 0 stores halved 16-bit offsets, and any other value stores 32-bit offsets. There are
  // num_glyphs + 1 entries, so 100 glyphs in short form need at least 202 bytes.
  const size_t entry = head->Index_To_Loc_Format != 0 ? 4 : 2;
  const auto glyphs = static_cast<size_t>(face->num_glyphs);
  if (locaBytes < (glyphs + 1) * entry) return "its glyph locations are cut short";
  std::vector<FT_Byte> loca(locaBytes);
  if (FT_Load_Sfnt_Table(face, TTAG_loca, 0, loca.data(), &locaBytes) != 0)
    return "its glyph locations cannot be read";
  // Offsets may repeat for empty glyphs but never fall, and none may pass the glyf size. Example:
  // short entry bytes 0x01 0x00 give 256 × 2 = 512.
  uint64_t previous = 0;
  for (size_t g = 0; g <= glyphs; ++g) {
    const FT_Byte* e = loca.data() + g * entry;
    const uint64_t at = entry == 4
                            ? (uint64_t{e[0]} << 24) | (uint64_t{e[1]} << 16) | (uint64_t{e[2]} << 8) | e[3]
                            : ((uint64_t{e[0]} << 8) | e[1]) * 2;
    if (at < previous || at > glyfBytes)
      return "glyph " + std::to_string(g == glyphs ? g - 1 : g) + " lies outside its glyph table";
    previous = at;
  }
  return {};
}

}  // namespace

int PixelsPerEm(int points) {
  // MulDiv(points, 96, 72): rounded to nearest, halves away from zero.
  const long long num = static_cast<long long>(points) * 96;
  // Example: 1024 points give (98304 + 36) / 72 = 1365 pixels, and 24 points give 32.
  return static_cast<int>(num >= 0 ? (num + 36) / 72 : -((-num + 36) / 72));
}

// Owns one FreeType library and one face opened in it, and frees the face before the library. For
// a memory face, bytes must outlive face, since FreeType reads the face from that buffer.
struct TTTFToVectorConverter::Face {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  bool embolden = false;
  bool transform = false;
  // Identity in 16.16 fixed point; SetFont replaces it with fontconfig's matrix when the match
  // carries one.
  FT_Matrix matrix{0x10000, 0, 0, 0x10000};
  std::string file;
  bool inMemory = false;       ///< opened from bytes (file is then only a label)
  std::vector<uint8_t> bytes;  ///< the font file's bytes when opened from memory
  int index = 0;
  std::string family;
  std::string style;
  // The pixel size last set, 0 before any. SetPixels skips FreeType when asked for the same size
  // again, and records a size only after success.
  int ppem = 0;

  ~Face() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }

  bool SetPixels(int px) {
    if (px == ppem) return true;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) != 0) return false;
    ppem = px;
    return true;
  }

  // Loads glyph gi unhinted at the current size with the synthetic bold or slant
  // that fontconfig asks for; false when it has no outline.
  bool Load(FT_UInt gi) {
    // Hinting off keeps the scaled points unmoved; the format check still rejects any glyph that
    // is not an outline.
    if (FT_Load_Glyph(face, gi, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    if (embolden) FT_GlyphSlot_Embolden(face->glyph);
    if (transform) FT_Outline_Transform(&face->glyph->outline, &matrix);
    return true;
  }
};

TTTFToVectorConverter::TTTFToVectorConverter() { SetFont(TTTFont{}); }

TTTFToVectorConverter::TTTFToVectorConverter(const TTTFont& font) { SetFont(font); }

TTTFToVectorConverter::TTTFToVectorConverter(const TTTFont& font, std::span<const uint8_t> bytes,
                                             const std::string& label) {
  SetFontBytes(font, bytes, label);
}

TTTFToVectorConverter::~TTTFToVectorConverter() = default;

void TTTFToVectorConverter::SetPrecision(int p) {
  if (p >= 1 && p <= 100) precision_ = p;
}

bool TTTFToVectorConverter::HasHandle() const { return face_ != nullptr; }
std::string TTTFToVectorConverter::FacePath() const { return face_ ? face_->file : std::string(); }
int TTTFToVectorConverter::FaceIndex() const { return face_ ? face_->index : 0; }
std::string TTTFToVectorConverter::FamilyName() const { return face_ ? face_->family : std::string(); }
std::string TTTFToVectorConverter::StyleName() const { return face_ ? face_->style : std::string(); }

void TTTFToVectorConverter::SetFont(const TTTFont& font) {
  font_ = font;
  // The previous face is dropped first, so every failure below leaves HasHandle false with error_
  // saying why.
  face_.reset();
  error_.clear();

  // Ask fontconfig for the face the name and style resolve to (so "Arial" gives
  // a metric-compatible face where Arial itself is not installed).
  FcPattern* pat = FcPatternCreate();
  if (!pat) {
    error_ = "Font lookup failed";
    return;
  }
  // Names are held as Windows-1252 and fontconfig takes UTF-8. An empty name adds no family and
  // leaves the choice to fontconfig's defaults.
  const std::string utf8 = win1252::ToUtf8(font.name);
  if (!utf8.empty()) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, (font.style & TTTFont::Bold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, (font.style & TTTFont::Italic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  // Configuration substitution, then default substitution, must fill the pattern before
  // FcFontMatch compares fonts against it.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!match) {
    error_ = "No font found for face \"" + utf8 + "\"";
    return;
  }

  auto f = std::make_unique<Face>();
  FcChar8* s = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &s) == FcResultMatch) f->file = reinterpret_cast<const char*>(s);
  if (FcPatternGetString(match, FC_FAMILY, 0, &s) == FcResultMatch)
    f->family = reinterpret_cast<const char*>(s);
  if (FcPatternGetString(match, FC_STYLE, 0, &s) == FcResultMatch)
    f->style = reinterpret_cast<const char*>(s);
  int index = 0;
  if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) f->index = index;
  FcBool bold = FcFalse;
  if (FcPatternGetBool(match, FC_EMBOLDEN, 0, &bold) == FcResultMatch) f->embolden = bold == FcTrue;
  FcMatrix* m = nullptr;
  // fontconfig matrices are doubles, and multiplying by 65536 gives FreeType's 16.16 form, so an
  // xy of 0.2 becomes 13107. transform is set only for a non-identity result, so Load skips a
  // plain matrix.
  if (FcPatternGetMatrix(match, FC_MATRIX, 0, &m) == FcResultMatch && m) {
    f->matrix.xx = static_cast<FT_Fixed>(std::lround(m->xx * 65536));
    f->matrix.xy = static_cast<FT_Fixed>(std::lround(m->xy * 65536));
    f->matrix.yx = static_cast<FT_Fixed>(std::lround(m->yx * 65536));
    f->matrix.yy = static_cast<FT_Fixed>(std::lround(m->yy * 65536));
    f->transform =
        f->matrix.xx != 0x10000 || f->matrix.xy != 0 || f->matrix.yx != 0 || f->matrix.yy != 0x10000;
  }
  FcPatternDestroy(match);

  if (f->file.empty()) {
    error_ = "No font file for face \"" + utf8 + "\"";
    return;
  }
  OpenFace(std::move(f));
}

void TTTFToVectorConverter::SetFontBytes(const TTTFont& font, std::span<const uint8_t> bytes,
                                         const std::string& label) {
  font_ = font;
  face_.reset();
  error_.clear();
  auto f = std::make_unique<Face>();
  f->file = label;
  f->inMemory = true;
  f->bytes.assign(bytes.begin(), bytes.end());
  OpenFace(std::move(f));
}

void TTTFToVectorConverter::OpenFace(std::unique_ptr<Face> f) {
  if (FT_Init_FreeType(&f->lib) != 0) {
    f->lib = nullptr;
    error_ = "FreeType could not be initialised";
    return;
  }
  const FT_Error opened = f->inMemory
                              ? FT_New_Memory_Face(f->lib, f->bytes.data(),
                                                   static_cast<FT_Long>(f->bytes.size()), f->index, &f->face)
                              : FT_New_Face(f->lib, f->file.c_str(), f->index, &f->face);
  if (opened != 0) {
    // Returning drops f, which frees whatever it opened, and face_ stays empty from the caller's
    // reset.
    f->face = nullptr;
    error_ = "Cannot open font file " + f->file;
    return;
  }
  if (!FT_IS_SCALABLE(f->face)) {
    error_ = "Font " + f->file + " has no outlines";
    return;
  }
  // Windows-1252 codes are mapped to Unicode before the lookup.
  if (FT_Select_Charmap(f->face, FT_ENCODING_UNICODE) != 0) {
    error_ = "Font " + f->file + " has no Unicode character map";
    return;
  }
  face_ = std::move(f);
}

uint32_t TTTFToVectorConverter::CodePoint(uint32_t code) const {
  // Codes above 255, or every code when unicode is set, are taken as Unicode; lower codes go
  // through the Windows-1252 mapping.
  if (unicode || code > 255) return code;
  return win1252::ToUnicode(static_cast<uint8_t>(code));
}

bool TTTFToVectorConverter::HasGlyph(uint32_t code) const {
  // Glyph index 0 is the missing glyph, so false also means the font lacks the character.
  return face_ && FT_Get_Char_Index(face_->face, CodePoint(code)) != 0;
}

std::unique_ptr<TStrokeCollection> TTTFToVectorConverter::Convert(uint32_t code) {
  if (!face_) return nullptr;
  const FT_UInt gi = FT_Get_Char_Index(face_->face, CodePoint(code));
  if (gi == 0) return nullptr;
  // Strokes are always taken at the 1024-point size (1365 pixels), replacing whatever size
  // AbcWidths left.
  if (!face_->SetPixels(PixelsPerEm(kOutlinePoints))) return nullptr;
  if (!face_->Load(gi)) return nullptr;
  const FT_Outline& ol = face_->face->glyph->outline;
  if (ol.n_contours <= 0 || ol.n_points <= 0) return nullptr;

  TOutline outline;
  outline.points.reserve(static_cast<size_t>(ol.n_points));
  for (int i = 0; i < ol.n_points; ++i) {
    // Points are in 26.6 fixed point, so dividing by 64 gives pixels. The skew then mixes a
    // 1/65536 share of each axis into the other, so (64, 0) becomes (1 + 1/65536, 1/65536) pixels.
    const double x = ol.points[i].x / 64.0;
    const double y = ol.points[i].y / 64.0;
    TOutlinePoint p;
    p.x = x * (1 + kSkew) + y * kSkew;
    p.y = x * kSkew + y * (1 + kSkew);
    switch (FT_CURVE_TAG(ol.tags[i])) {
      case FT_CURVE_TAG_ON:
        p.kind = TPointKind::On;
        break;
      case FT_CURVE_TAG_CONIC:
        p.kind = TPointKind::Conic;
        break;
      default:
        p.kind = TPointKind::Cubic;
        break;
    }
    outline.points.push_back(p);
  }
  for (int c = 0; c < ol.n_contours; ++c) outline.contourEnds.push_back(ol.contours[c]);

  auto strokes = std::make_unique<TStrokeCollection>();
  WalkOutline(outline, precision_, *strokes);
  return strokes;
}

common::TStatus TTTFToVectorConverter::CheckGlyphs() {
  if (!face_) return common::Failure(error_);
  const std::string cannot = "Cannot read the glyphs of font file " + face_->file + ": ";
  const char* const remedy = "; choose another font or install this one again";
  if (const std::string fault = GlyphLocationFault(face_->face); !fault.empty())
    return common::Failure(cannot + fault + remedy);
  if (!face_->SetPixels(PixelsPerEm(kOutlinePoints)))
    return common::Failure(cannot + "it cannot be scaled" + remedy);
  bool drawn = false;
  bool visible = false;
  for (uint32_t code = 0; code < 256; ++code) {
    const FT_UInt gi = FT_Get_Char_Index(face_->face, CodePoint(code));
    if (gi == 0) continue;
    // Loaded without Face::Load, so a bitmap or outline-less glyph still counts as read; only a
    // load error fails the check.
    if (FT_Load_Glyph(face_->face, gi, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
      return common::Failure(cannot + "the glyph of character " + std::to_string(code) + " cannot be read" +
                             remedy);
    // Only printable codes count: above 32, and not 127, 160 or 128..159. A face that has
    // printable glyphs, none of them with a contour, fails; a face with no printable glyph passes.
    const bool ink = code > 32 && code != 127 && code != 160 && (code < 128 || code > 159);
    visible = visible || ink;
    drawn = drawn || (ink && face_->face->glyph->format == FT_GLYPH_FORMAT_OUTLINE &&
                      face_->face->glyph->outline.n_contours > 0);
  }
  if (visible && !drawn) return common::Failure(cannot + "none of its characters has an outline" + remedy);
  return {};
}

bool TTTFToVectorConverter::AbcWidths(int points, std::array<TABC, 256>& out) {
  if (!face_) return false;
  // Example: 24 points is 32 pixels; a size that rounds below one pixel fails.
  const int px = PixelsPerEm(points);
  if (px < 1 || !face_->SetPixels(px)) return false;
  for (int code = 0; code < 256; ++code) {
    TABC abc;
    const FT_UInt gi = FT_Get_Char_Index(face_->face, CodePoint(static_cast<uint32_t>(code)));
    // A character the font lacks has index 0, so the font's missing-glyph widths are used for it;
    // a failed load leaves a default TABC.
    if (face_->Load(gi)) {
      const FT_GlyphSlot slot = face_->face->glyph;
      // The advance is in 26.6 and is rounded to whole pixels: 1000 is 15.625 pixels, and (1000 +
      // 32) >> 6 gives 16.
      const int advance = static_cast<int>((slot->advance.x + 32) >> 6);
      if (slot->outline.n_points > 0) {
        FT_BBox box;
        FT_Outline_Get_BBox(&slot->outline, &box);
        // The black box in whole pixels: its left edge rounded down, its right edge up.
        abc.a = static_cast<int>(box.xMin >> 6);
        abc.b = static_cast<int>((box.xMax + 63) >> 6) - abc.a;
        // Example: xMin 70 and xMax 700 give a = 1 and b = 11 − 1 = 10; with advance 12, c = 1.
        abc.c = advance - abc.a - abc.b;
      } else {
        // A glyph with no points, such as a space, is all trailing space.
        abc.c = advance;
      }
    }
    out[static_cast<size_t>(code)] = abc;
  }
  return true;
}

}  // namespace ttf2vct
