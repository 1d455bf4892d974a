// The card writer fed arbitrary bytes as a raw animation file (.ara): the
// write never crashes, and the card it leaves passes the card check. A file
// that does not decode as the player reads it is left out of the show (with
// its reason); it never reaches the card.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/card_commands.h"
#include "card/card_verifier.h"
#include "document/options.h"
#include "document/show_document.h"
#include "editors/slot_cells.h"
#include "support/memory_card.h"

namespace {

class TNoMessages : public host::IMessageSink {
 public:
  void ShowMessage(const std::string&, const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("xsp-fuzz-" + std::to_string(::getpid()) + ".ara");
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  document::TShowDocument doc;
  options::TProgramSettings settings;
  doc.ResetPlayerSettings(false);
  for (int i = 0; i < document::kSlotsPerKind; ++i)
    for (auto kind : {document::TGridKind::Anim, document::TGridKind::Text, document::TGridKind::Beam})
      editors::ResetSlotRow(doc, kind, i, false);
  doc.Anim(0).filename = file.string();
  doc.Anim(0).name = "Fuzzed";
  doc.Anim(0).raw = true;

  test_support::TMemoryCard card(4u << 20);
  TNoMessages messages;
  app::TCardCommands commands(card.Opener());
  app::TCardContext ctx{doc, settings, nullptr, messages, nullptr};
  const common::TStatus written = commands.WriteToCard(ctx, "card");
  std::filesystem::remove(file);
  if (!written) std::abort();  // the input is skipped, the write itself cannot fail
  const card::TVerifyReport check = card::VerifyCard(card.io, "card");
  if (!check.Valid()) std::abort();
  return 0;
}
