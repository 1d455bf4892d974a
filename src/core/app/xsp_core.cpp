#include "app/xsp_core.h"

#include "session/session_writer.h"

namespace app {

TXspCore::TXspCore(const std::filesystem::path& config_dir, host::IMessageSink* sink)
    : options_(config_dir), sink_(sink ? sink : &recorded_), doc_(std::make_unique<document::TShowDocument>()) {
  fontHook = [this](const document::TFontChoice& choice) { return RecordFontChoice(choice); };
}

bool TXspCore::RecordFontChoice(const document::TFontChoice& choice) {
  doc_->font = choice;
  return true;
}

void TXspCore::StartUp() {
  options_.ReadStartup();
  const bool new_1_3 = options_.Values().New_1_3;
  document::TShowDocument& doc = *doc_;
  for (int i = 0; i < document::kSlotsPerKind; ++i) {
    grids_.ResetGridRow(document::TGridKind::Anim, i, new_1_3);
    grids_.ResetGridRow(document::TGridKind::Text, i, new_1_3);
    grids_.ResetGridRow(document::TGridKind::Beam, i, new_1_3);
    grids_.SetChaserCaption(i, doc.Chaser(i).name);
  }
  constexpr int kLastText = document::kSlotsPerKind - 1;
  doc.Text(kLastText).val = "SMS to Laser";
  grids_.SetCell(document::TGridKind::Text, 2, kLastText + 1, "SMS to Laser");

  document::TFontChoice start_font;
  start_font.ttf = true;
  start_font.name = "Arial";
  start_font.size = 24;
  start_font.style = 0;
  if (fontHook) fontHook(start_font);

  start_mode_ = options_.ReadMode();
  doc.ResetPlayerSettings(new_1_3);
}

void TXspCore::NewSession() {
  if (stopPreview) stopPreview();
  if (resetCardImage) resetCardImage();
  doc_->NewSession(grids_, options_.Values().New_1_3);
}

session::TLoadResult TXspCore::LoadSession(const std::filesystem::path& file) {
  if (stopPreview) stopPreview();
  doc_->Anim(0).Clear();
  const session::TLoadResult result = session::LoadSessionFile(*doc_, file, *sink_, fontHook);
  if (result == session::TLoadResult::Loaded) doc_->RefreshEditors(grids_);
  return result;
}

bool TXspCore::SaveSession(const std::filesystem::path& file) {
  doc_->SyncFromEditors(grids_);
  return session::SaveSession(*doc_, file, *sink_);
}

}  // namespace app
