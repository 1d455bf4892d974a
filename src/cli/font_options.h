#pragma once
// The font options shared by the commands that build a glyph set.

#include <string>

#include "cli.h"
#include "document/show_document.h"

namespace cli {

/// The font options as given on the command line.
struct TFontArgs {
  std::string ttf;   ///< --ttf FACE
  std::string kvf;   ///< --kvf FILE
  std::string size;  ///< --size N
  bool bold = false;
  bool italic = false;
};

/// What the font options named.
struct TFontOptions {
  bool fontGiven = false;  ///< --ttf or --kvf was given
  bool sizeGiven = false;  ///< --size was given
};

/// Adds --ttf FACE, --kvf FILE, --bold, --italic and --size N to command.
void AddFontOptions(CLI::App& command, TFontArgs& args, const std::string& sizeHelp);

/// Puts the font options into choice; what is not given keeps choice's value.
/// Returns an empty text, or why the options are wrong.
std::string ApplyFontOptions(const TFontArgs& args, document::TFontChoice& choice, TFontOptions& given);

}  // namespace cli
