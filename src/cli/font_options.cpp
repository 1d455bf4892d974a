#include "font_options.h"

#include "common/win1252.h"

namespace cli {

std::string TakeFontOptions(Args& args, document::TFontChoice& choice, TFontOptions& given) {
  const bool bold = TakeFlag(args, "--bold");
  const bool italic = TakeFlag(args, "--italic");
  const std::string face = TakeOption(args, "--ttf");
  const std::string kvf = TakeOption(args, "--kvf");
  const std::string sizeText = TakeOption(args, "--size");
  if (!face.empty() && !kvf.empty()) return "give --ttf FACE or --kvf FILE, not both";
  if (!kvf.empty() && (bold || italic)) return "--bold and --italic apply to --ttf only";
  given.fontGiven = !face.empty() || !kvf.empty();
  given.sizeGiven = !sizeText.empty();
  if (!kvf.empty()) {
    choice.ttf = false;
    choice.name = kvf;
  } else if (!face.empty()) {
    const auto name = win1252::FromUtf8(face);
    if (!name) return "the face name has characters outside Windows-1252";
    choice.ttf = true;
    choice.name = *name;
  }
  if (given.sizeGiven && (!ParseCount(sizeText, choice.size) || choice.size < 1)) {
    return "--size N needs a positive number";
  }
  if (choice.ttf) {
    choice.style = (bold ? document::TFontChoice::Bold : 0) | (italic ? document::TFontChoice::Italic : 0);
  }
  return {};
}

}  // namespace cli
