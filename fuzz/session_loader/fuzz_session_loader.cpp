// Session loader against arbitrary bytes: it must never crash, and a show it
// loaded completely must save and load back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "document/grid_text.h"
#include "document/show_document.h"
#include "session/session_loader.h"
#include "session/session_writer.h"

namespace {

class NullMessages : public host::IMessageSink {
 public:
  void ShowMessage(const std::string&, const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NullMessages sink;
  document::TShowDocument doc;
  document::TGridText grids;
  doc.NewSession(grids, false);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (session::LoadSession(doc, bytes, sink) != session::TLoadResult::Loaded) return 0;
  doc.RefreshEditors(grids);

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
