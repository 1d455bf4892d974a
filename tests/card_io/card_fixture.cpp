/*
 * Builds the shared pieces of the card tests: a show document put back to its start-up rows, a
 * card context tying that show's document, settings, recorded messages and optional progress
 * together, and readers for the header words on a raw volume. The two assertion helpers turn a
 * command's status into a gtest pass or failure that carries the error text. Tests build a TShow,
 * take its Context and hand it to the card commands.
 */
#include "card_fixture.h"

#include "common/byteorder.h"

namespace cardtest {

// Player settings are reset before the slot rows, and every slot of all three grid kinds gets its
// start-up row in the animation format from the settings.
TShow::TShow() {
  doc.ResetPlayerSettings(settings.v13AnimFormat);
  for (int i = 0; i < document::kSlotsPerKind; ++i)
    for (auto kind : {document::TGridKind::Anim, document::TGridKind::Text, document::TGridKind::Beam})
      editors::ResetSlotRow(doc, kind, i, settings.v13AnimFormat);
}

app::TCardContext TShow::Context(app::ICardProgress* progress) {
  return app::TCardContext{doc, settings, nullptr, messages, progress};
}

void TShow::SetAnimFile(int s, const std::filesystem::path& file, const std::string& name) {
  doc.Anim(s).filename = file.string();
  doc.Anim(s).name = name;
  // The slot is marked not loaded after its file changes.
  doc.Anim(s).loaded = false;
}

// Reads kHeaderWords little-endian 16-bit words starting at sector d; for example d = 97 starts at
// byte 97 × 512 = 49664.
std::vector<uint16_t> HeaderOnCard(const std::vector<uint8_t>& volume, uint32_t d) {
  std::vector<uint16_t> words(card::kHeaderWords);
  for (size_t k = 0; k < words.size(); ++k) words[k] = byteorder::GetLE16(volume.data() + d * 512 + 2 * k);
  return words;
}

// Word w is the high half and word w + 1 the low half, so 0x0001 followed by 0x0002 gives
// 0x00010002.
uint32_t PairOf(const std::vector<uint16_t>& header, int w) {
  return (uint32_t{header[static_cast<size_t>(w)]} << 16) | header[static_cast<size_t>(w) + 1];
}

::testing::AssertionResult Succeeded(const common::TStatus& status) {
  if (status) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "failed: " << status.Error();
}

::testing::AssertionResult FailedWith(const common::TStatus& status, const std::string& part) {
  if (status) return ::testing::AssertionFailure() << "succeeded";
  if (status.Error().find(part) == std::string::npos)
    return ::testing::AssertionFailure() << "failed with \"" << status.Error() << "\"";
  return ::testing::AssertionSuccess();
}

}  // namespace cardtest
