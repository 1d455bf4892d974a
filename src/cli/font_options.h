#pragma once
// The font options shared by the commands that build a glyph set.

#include <string>

#include "cli.h"
#include "document/show_document.h"

namespace cli {

/// What the font options named.
struct TFontOptions {
  bool fontGiven = false;  ///< --ttf or --kvf was given
  bool sizeGiven = false;  ///< --size was given
};

/// Takes --ttf FACE | --kvf FILE, --bold, --italic and --size N out of args
/// into choice; what is not given keeps choice's value. Returns an empty text,
/// or why the options are wrong.
std::string TakeFontOptions(Args& args, document::TFontChoice& choice, TFontOptions& given);

}  // namespace cli
