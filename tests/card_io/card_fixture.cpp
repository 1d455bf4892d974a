#include "card_fixture.h"

#include "common/byteorder.h"

namespace cardtest {

TShow::TShow() {
  for (int i = 0; i < document::kSlotsPerKind; ++i) {
    grids.ResetGridRow(document::TGridKind::Anim, i, settings.v13AnimFormat);
    grids.ResetGridRow(document::TGridKind::Text, i, settings.v13AnimFormat);
    grids.ResetGridRow(document::TGridKind::Beam, i, settings.v13AnimFormat);
    grids.SetChaserCaption(i, document::TShowDocument::SlotName("Chaser", i));
  }
  doc.ResetPlayerSettings(settings.v13AnimFormat);
  doc.SyncFromEditors(grids);
}

app::TCardContext TShow::Context(app::ICardProgress* progress) {
  return app::TCardContext{doc, grids, settings, nullptr, messages, progress};
}

void TShow::SetAnimFile(int s, const std::filesystem::path& file, const std::string& name) {
  doc.Anim(s).filename = file.string();
  doc.Anim(s).name = name;
  doc.Anim(s).loaded = false;
  grids.SetCell(document::TGridKind::Anim, 1, s + 1, name);
  grids.SetCell(document::TGridKind::Anim, 2, s + 1, file.string());
}

std::vector<uint16_t> HeaderOnCard(const std::vector<uint8_t>& volume, uint32_t d) {
  std::vector<uint16_t> words(card::kHeaderWords);
  for (size_t k = 0; k < words.size(); ++k) words[k] = byteorder::GetLE16(volume.data() + d * 512 + 2 * k);
  return words;
}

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
