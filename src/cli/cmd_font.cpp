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

struct TInfoArgs {
  cli::TFontArgs font;
  bool json = false;
};

// Works in three steps: it checks the font options, builds the glyph set the show's texts would
// use, and then prints that set either as JSON or as an aligned table. Every failure goes through
// cli::Fail, and only a full report returns 0.
int Info(const TInfoArgs& args) {
  const bool json = args.json;
  document::TFontChoice wanted;
  cli::TFontOptions given;
  // A non-empty result is the text of the first bad option. When it is empty, wanted holds the
  // font and given records which options were present.
  const std::string wrong = cli::ApplyFontOptions(args.font, wanted, given);
  if (!wrong.empty()) return cli::Fail("font info: " + wrong);
  // A size alone names no font, so a face or a file has to be given before anything is built.
  if (!given.fontGiven) return cli::Fail("font info: give either --ttf FACE or --kvf FILE");
  if (!given.sizeGiven) return cli::Fail("font info: --size N needs a positive number");
  const int size = wanted.size;
  const bool bold = (wanted.style & document::TFontChoice::Bold) != 0;
  const bool italic = (wanted.style & document::TFontChoice::Italic) != 0;

  text::TGlyphSet glyphs;
  document::TFontChoice record;
  // The same call that builds the show's glyph set is used here, so the printed tables are those
  // of the real glyph set and not a copy made for this command.
  if (const common::TStatus built = text::ApplyFontChoice(wanted, glyphs, record); !built)
    return cli::Fail(built.Error());

  std::string file;
  std::string family;
  std::string style;
  if (wanted.ttf) {
    // The converter is built only for a TrueType face, to learn the file the face resolves to and
    // its family and style. A vector font has no such names, so the three strings stay empty.
    ttf2vct::TTTFToVectorConverter conv({wanted.name, size, wanted.style});
    file = conv.FacePath();
    family = conv.FamilyName();
    style = conv.StyleName();
  }
  const ttf2vct::TGlyphParams p = ttf2vct::GlyphParams(size);
  // TrueType spacing comes from the glyph parameters for the size. A vector font takes its spacing
  // from vec_font instead, while the other parameters are printed for TrueType only.
  const int spacing = wanted.ttf ? p.spacing : vec_font::SegmentSpacing(size);

  if (json) {
    cli::Json info{{"kind", wanted.ttf ? "ttf" : "kvf"},
                   {"name", wanted.ttf ? cli::Utf8(wanted.name) : wanted.name},
                   {"size", size}};
    if (wanted.ttf) {
      info["bold"] = bold;
      info["italic"] = italic;
      info["file"] = file;
      info["family"] = family;
      info["style"] = style;
      info["precision"] = p.precision;
      info["cornerBase"] = p.cornerBase;
      info["holdCap"] = p.holdCap;
    }
    info["segmentSpacing"] = spacing;
    info["frames"] = glyphs.FrameCount();
    cli::Json& frames = info["glyphs"] = cli::Json::array();
    for (int k = 0; k < glyphs.FrameCount(); ++k) {
      // glyphChar maps a frame to its character code, and leadIn and advance are indexed by that
      // code. For example, a frame k with code 65 reports leadIn[65] and advance[65].
      const uint8_t c = glyphs.glyphChar[static_cast<size_t>(k)];
      frames.push_back({{"frame", k},
                        {"code", int{c}},
                        {"char", cli::Utf8(std::string(1, static_cast<char>(c)))},
                        {"leadIn", glyphs.leadIn[c]},
                        {"advance", glyphs.advance[c]},
                        {"points", glyphs.GetFrame(k)->Count()}});
    }
    info["glyphIndex"] = glyphs.glyphIndex;
    return cli::PrintJson(info);
  }
  std::ostringstream out;
  {
    if (wanted.ttf) {
      out << "TrueType \"" << win1252::ToUtf8(wanted.name) << "\"" << (bold ? " bold" : "")
          << (italic ? " italic" : "") << ", " << size << " points: " << family << " " << style << " ("
          << file << ")\n";
      out << "precision " << p.precision << ", corner base " << p.cornerBase << ", segment spacing "
          << spacing << ", hold cap " << p.holdCap << "\n";
    } else {
      out << "vector font " << wanted.name << ", size " << size << ", segment spacing " << spacing << "\n";
    }
    // The points of all frames are summed first, because the heading line needs the total before
    // the rows are written.
    long total = 0;
    for (int k = 0; k < glyphs.FrameCount(); ++k) total += glyphs.GetFrame(k)->Count();
    out << glyphs.FrameCount() << " glyph frames, " << total << " points\n";
    out << "frame  code char  leadin advance points\n";
    for (int k = 0; k < glyphs.FrameCount(); ++k) {
      const uint8_t c = glyphs.glyphChar[static_cast<size_t>(k)];
      // Every character of the glyph order takes one column.
      const std::string ch = "'" + win1252::ToUtf8(std::string(1, static_cast<char>(c))) + "'";
      // The widths match the heading above. Frame 3 with code 65 starts as "    3    65  'A'", and
      // the columns that follow are 8, 8 and 7 wide.
      out << std::setw(5) << k << std::setw(6) << int(c) << "  " << ch << std::setw(8) << glyphs.leadIn[c]
          << std::setw(8) << glyphs.advance[c] << std::setw(7) << glyphs.GetFrame(k)->Count() << "\n";
    }
  }
  std::cout << out.str();
  return 0;
}

void AddFont(CLI::App& group) {
  CLI::App* info = group.add_subcommand("info", "The glyph set's tables and point counts");
  info->footer(
      "Builds the glyph set of the show's texts from a TrueType face (resolved through fontconfig;\n"
      "\"Arial\" gives a metric-compatible face) or from a Kestrava vector font file, and prints\n"
      "its tables: per glyph frame the character code, lead-in and advance (text units of 4 frame\n"
      "units) and the number of points, plus the character-to-glyph table.");
  // The arguments are shared with the run callback, so they outlive AddFont. CLI11 writes the
  // parsed values into them before Info reads them.
  auto args = std::make_shared<TInfoArgs>();
  cli::AddFontOptions(*info, args->font,
                      "TrueType: points (the font dialog offers 6..48); vector font: 16, 24, 32 or 48");
  info->add_flag("--json", args->json, "print the tables as JSON");
  cli::OnRun(*info, [args] { return Info(*args); });
}

const cli::TCommandGroup kFont{"font", "Glyph sets from TrueType or vector fonts: info", AddFont};

}  // namespace
