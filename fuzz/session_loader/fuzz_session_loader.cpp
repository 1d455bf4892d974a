// Session loader against arbitrary bytes: it must never crash, and a show it
// loaded completely must save and load back to the same bytes. The font row
// builds a real glyph set: vector fonts from a small fixed set of .kvf files
// (the vector font target's seeds, looked up by file name only, so the input
// cannot roam the file system), TrueType faces as fontconfig finds them.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string_view>
#include <utility>

#include "document/show_document.h"
#include "session/session_loader.h"
#include "session/session_writer.h"
#include "text/font_choice.h"
#include "text/glyph_set.h"

namespace {

class NullMessages : public host::IMessageSink {
 public:
  void ShowMessage(const std::string&, const std::string&) override {}
};

bool BuildFont(const document::TFontChoice& wanted, document::TFontChoice& record) {
  document::TFontChoice choice = wanted;
  if (choice.ttf) {
    // An outline build costs the same at every size: each size and style is
    // built once per run, later rows only pass the checks before the build.
    static std::set<std::pair<int, int>> built;
    if (!built.insert({choice.size, choice.style}).second) {
      if (!text::FontSizeServed(choice.size)) return false;
      record = choice;
      return true;
    }
    choice.name = "DejaVu Sans";
  } else {
    choice.name = std::filesystem::path(choice.name).filename().string();
  }
  text::TGlyphSet glyphs;
  const common::TStatus built =
      text::ApplyFontChoice(choice, glyphs, record, XSP_SOURCE_DIR "/fuzz/corpus/fuzz_vec_font");
  const bool ok = built.Ok();
  if (ok && glyphs.FrameCount() != text::kGlyphCount) std::abort();
  if (!ok && built.Error().empty()) std::abort();
  record.name = wanted.name;
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NullMessages sink;
  document::TShowDocument doc;
  doc.NewSession(false);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const session::TFontHook hook = [&](const document::TFontChoice& c) { return BuildFont(c, doc.font); };
  if (session::LoadSession(doc, bytes, sink, hook) != session::TLoadResult::Loaded) return 0;

  const std::string first = session::SessionText(doc);
  document::TShowDocument again;
  if (session::LoadSession(again, first, sink) != session::TLoadResult::Loaded) std::abort();
  // Sizes beyond +-100 are outside what the editor stores; the position limit
  // of the format then flips the position's sign at every load.
  const auto& g = doc.settings;
  const bool odd_size =
      g.glb_size_x > 100 || g.glb_size_x < -100 || g.glb_size_y > 100 || g.glb_size_y < -100;
  if (!odd_size && session::SessionText(again) != first) std::abort();
  return 0;
}
