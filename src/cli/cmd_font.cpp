// xsp-cli font: the glyph set a TrueType face or a vector font file gives.
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>

#include "cli.h"
#include "common/win1252.h"
#include "document/show_document.h"
#include "font_options.h"
#include "text/font_choice.h"
#include "text/glyph_set.h"
#include "text/ttf2vct.h"
#include "text/ttf_glyphs.h"
#include "text/vec_font.h"

namespace {

constexpr char kHelp[] =
    "Usage: xsp-cli font info (--ttf FACE [--bold] [--italic] | --kvf FILE) --size N [--json]\n"
    "Builds the glyph set of the show's texts from a TrueType face (resolved through fontconfig;\n"
    "\"Arial\" gives a metric-compatible face) or from a Kestrava vector font file, and prints\n"
    "its tables: per glyph frame the character code, lead-in and advance (text units of 4 frame\n"
    "units) and the number of points, plus the character-to-glyph table.\n"
    "  --size N  TrueType: points (the font dialog offers 6..48); vector font: 16, 24, 32 or 48\n";

int Info(cli::Args args) {
  const bool json = cli::TakeFlag(args, "--json");
  document::TFontChoice wanted;
  cli::TFontOptions given;
  const std::string wrong = cli::TakeFontOptions(args, wanted, given);
  if (!wrong.empty()) return cli::Fail("font info: " + wrong);
  if (!args.empty()) return cli::Fail("font info: unexpected argument '" + args[0] + "' (see --help)");
  if (!given.fontGiven) return cli::Fail("font info: give either --ttf FACE or --kvf FILE");
  if (!given.sizeGiven) return cli::Fail("font info: --size N needs a positive number");
  const int size = wanted.size;
  const bool bold = (wanted.style & document::TFontChoice::Bold) != 0;
  const bool italic = (wanted.style & document::TFontChoice::Italic) != 0;

  text::TGlyphSet glyphs;
  document::TFontChoice record;
  std::string error;
  if (!text::ApplyFontChoice(wanted, glyphs, record, error)) return cli::Fail(error);

  std::string file;
  std::string family;
  std::string style;
  if (wanted.ttf) {
    ttf2vct::TTTFToVectorConverter conv({wanted.name, size, wanted.style});
    file = conv.FacePath();
    family = conv.FamilyName();
    style = conv.StyleName();
  }
  const ttf2vct::TGlyphParams p = ttf2vct::GlyphParams(size);
  const int spacing = wanted.ttf ? p.spacing : vec_font::SegmentSpacing(size);

  std::ostringstream out;
  if (json) {
    out << "{\"kind\": \"" << (wanted.ttf ? "ttf" : "kvf") << "\", \"name\": " << cli::JsonString(wanted.name)
        << ", \"size\": " << size;
    if (wanted.ttf) {
      out << ", \"bold\": " << (bold ? "true" : "false") << ", \"italic\": " << (italic ? "true" : "false")
          << ", \"file\": " << cli::JsonString(file) << ", \"family\": " << cli::JsonString(family)
          << ", \"style\": " << cli::JsonString(style) << ", \"precision\": " << p.precision
          << ", \"cornerBase\": " << p.cornerBase << ", \"holdCap\": " << p.holdCap;
    }
    out << ", \"segmentSpacing\": " << spacing << ", \"frames\": " << glyphs.FrameCount()
        << ", \"glyphs\": [";
    for (int k = 0; k < glyphs.FrameCount(); ++k) {
      const uint8_t c = glyphs.GlyphChar[static_cast<size_t>(k)];
      out << (k ? ", " : "") << "{\"frame\": " << k << ", \"code\": " << int(c)
          << ", \"char\": " << cli::JsonString(std::string(1, static_cast<char>(c)))
          << ", \"leadIn\": " << glyphs.LeadIn[c] << ", \"advance\": " << glyphs.Advance[c]
          << ", \"points\": " << glyphs.GetFrame(k)->Count() << "}";
    }
    out << "], \"glyphIndex\": [";
    for (int c = 0; c < 256; ++c) out << (c ? ", " : "") << glyphs.GlyphIndex[static_cast<size_t>(c)];
    out << "]}\n";
  } else {
    if (wanted.ttf) {
      out << "TrueType \"" << win1252::ToUtf8(wanted.name) << "\"" << (bold ? " bold" : "")
          << (italic ? " italic" : "") << ", " << size << " points: " << family << " " << style << " ("
          << file << ")\n";
      out << "precision " << p.precision << ", corner base " << p.cornerBase << ", segment spacing "
          << spacing << ", hold cap " << p.holdCap << "\n";
    } else {
      out << "vector font " << wanted.name << ", size " << size << ", segment spacing " << spacing << "\n";
    }
    long total = 0;
    for (int k = 0; k < glyphs.FrameCount(); ++k) total += glyphs.GetFrame(k)->Count();
    out << glyphs.FrameCount() << " glyph frames, " << total << " points\n";
    out << "frame  code char  leadin advance points\n";
    for (int k = 0; k < glyphs.FrameCount(); ++k) {
      const uint8_t c = glyphs.GlyphChar[static_cast<size_t>(k)];
      // Every character of the glyph order takes one column.
      const std::string ch = "'" + win1252::ToUtf8(std::string(1, static_cast<char>(c))) + "'";
      out << std::setw(5) << k << std::setw(6) << int(c) << "  " << ch << std::setw(8) << glyphs.LeadIn[c]
          << std::setw(8) << glyphs.Advance[c] << std::setw(7) << glyphs.GetFrame(k)->Count() << "\n";
    }
  }
  std::cout << out.str();
  return 0;
}

int RunFont(const cli::Args& all) { return cli::RunSubcommands(all, kHelp, "font", {{"info", Info}}); }

cli::Command font_command{"font", "Glyph sets from TrueType or vector fonts: info", RunFont};

}  // namespace
