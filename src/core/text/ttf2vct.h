#pragma once
// TrueType characters as straight strokes, over FreeType with the face that
// fontconfig resolves for a face name and style.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "text/stroke_collection.h"

namespace ttf2vct {

/// A font as the user picks it: face name (Windows-1252), point size and style.
struct TTTFont {
  enum Style : int { Bold = 1, Italic = 2, Underline = 4, Strikeout = 8 };
  std::string name = "Arial";
  int size = 28;
  int style = 0;  ///< sum of Style members, as the show's font choice stores it
};

/// Spacing widths of one character in pixels at the requested size:
/// a = space before the black box, b = black box width, c = advance - a - b.
struct TABC {
  int a = 0;
  int b = 0;
  int c = 0;
};

/// Pixels per em of a point size on a 96-dpi screen (rounded like MulDiv).
int PixelsPerEm(int points);

class TTTFToVectorConverter {
 public:
  TTTFToVectorConverter();
  explicit TTTFToVectorConverter(const TTTFont& font);
  /// The face of a font file's bytes, without fontconfig (SetFontBytes).
  TTTFToVectorConverter(const TTTFont& font, std::span<const uint8_t> bytes, const std::string& label);
  ~TTTFToVectorConverter();
  TTTFToVectorConverter(const TTTFToVectorConverter&) = delete;
  TTTFToVectorConverter& operator=(const TTTFToVectorConverter&) = delete;

  /// Copies the font's attributes and opens the face fontconfig resolves for it.
  void SetFont(const TTTFont& font);
  /// Opens the first face of a font file's bytes (kept by the converter),
  /// without fontconfig; label stands for the file in messages.
  void SetFontBytes(const TTTFont& font, std::span<const uint8_t> bytes, const std::string& label);

  /// Whether the outlines of the characters 0..255 can be read: every glyph
  /// location within the glyph table and in order, every glyph the character
  /// map names loadable, and at least one visible character with an outline
  /// (FreeType takes a glyph it cannot place for an empty one, so a damaged
  /// table would give blank characters). The failure names the font file.
  common::TStatus CheckGlyphs();
  const TTTFont& Font() const { return font_; }

  /// Straight segments per quadratic (or cubic) piece; values outside 1..100 are ignored.
  int Precision() const { return precision_; }
  void SetPrecision(int p);

  /// The code passed to Convert is a Unicode code point rather than a Windows-1252 code.
  bool unicode = false;

  /// True when a face could be opened for the font.
  bool HasHandle() const;
  /// Why the face could not be opened (empty when it could).
  const std::string& Error() const { return error_; }
  /// File, face index and family name of the resolved face (UTF-8 family name).
  std::string FacePath() const;
  int FaceIndex() const;
  std::string FamilyName() const;
  std::string StyleName() const;

  /// Strokes of one character, taken from the unhinted outline at 1024 points;
  /// nothing when there is no face or the face has no outline for the code.
  std::unique_ptr<TStrokeCollection> Convert(uint32_t code);

  /// Spacing widths of the Windows-1252 codes 0..255 at the given point size;
  /// false when there is no face. A code the face lacks gets the widths of its
  /// missing-glyph box.
  bool AbcWidths(int points, std::array<TABC, 256>& out);

  /// Whether the face has its own glyph for the code (Windows-1252 or, with
  /// unicode, a code point).
  bool HasGlyph(uint32_t code) const;

 private:
  struct Face;
  uint32_t CodePoint(uint32_t code) const;
  /// Opens f's face from its file or its bytes; on success it becomes face_.
  void OpenFace(std::unique_ptr<Face> f);

  TTTFont font_;
  int precision_ = 8;
  std::string error_;
  std::unique_ptr<Face> face_;
};

}  // namespace ttf2vct
