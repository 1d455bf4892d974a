/*
 * Registers the font options shared by the glyph-set commands on a command and turns their parsed
 * values into a document::TFontChoice. It also fills a TFontOptions that records which options
 * were given. AddFontOptions binds the options to a TFontArgs. ApplyFontOptions must run after
 * parsing: it rejects conflicting combinations first, then writes only the fields the options
 * name, so the rest of the choice keeps the caller's values.
 */
#include "font_options.h"

#include "common/win1252.h"

namespace cli {

void AddFontOptions(CLI::App& command, TFontArgs& args, const std::string& sizeHelp) {
  command.add_option("--ttf", args.ttf, "TrueType face, resolved through fontconfig");
  command.add_option("--kvf", args.kvf, "Kestrava vector font file");
  command.add_flag("--bold", args.bold, "bold face (--ttf only)");
  command.add_flag("--italic", args.italic, "italic face (--ttf only)");
  command.add_option("--size", args.size, sizeHelp);
}

// Both conflict checks run before choice is touched. A later failure, such as a bad face name or
// size, can still leave choice.name and choice.ttf already written.
std::string ApplyFontOptions(const TFontArgs& args, document::TFontChoice& choice, TFontOptions& given) {
  if (!args.ttf.empty() && !args.kvf.empty()) return "give --ttf FACE or --kvf FILE, not both";
  if (!args.kvf.empty() && (args.bold || args.italic)) return "--bold and --italic apply to --ttf only";
  // sizeGiven is only about presence: it is set even when the size text fails to parse.
  given.fontGiven = !args.ttf.empty() || !args.kvf.empty();
  given.sizeGiven = !args.size.empty();
  if (!args.kvf.empty()) {
    choice.ttf = false;
    choice.name = args.kvf;
  } else if (!args.ttf.empty()) {
    const auto name = win1252::FromUtf8(args.ttf);
    if (!name) return "the face name has characters outside Windows-1252";
    choice.ttf = true;
    choice.name = *name;
  }
  // ParseCount must succeed and the result be at least 1, so "0" is refused.
  if (given.sizeGiven && (!ParseCount(args.size, choice.size) || choice.size < 1)) {
    return "--size N needs a positive number";
  }
  // When neither --ttf nor --kvf was given, choice.ttf is the caller's earlier value, so the style
  // follows it.
  if (choice.ttf) {
    choice.style =
        (args.bold ? document::TFontChoice::Bold : 0) | (args.italic ? document::TFontChoice::Italic : 0);
  }
  return {};
}

}  // namespace cli
