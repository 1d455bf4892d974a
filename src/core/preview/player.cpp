#include "preview/player.h"

#include "text/lauftext.h"

namespace preview {

TPreviewPlayer::TPreviewPlayer(TUiThreadCalls ui) : ui_(std::move(ui)) { shared_.frameRate = kDefaultFrameRate; }

TPreviewPlayer::~TPreviewPlayer() {
  EndThread();
  thread_.reset();
}

void TPreviewPlayer::EndThread() {
  if (thread_ == nullptr) return;
  thread_->Terminate();
  if (ui_.beginStop) ui_.beginStop();
  thread_->WaitFor();
  if (ui_.endStop) ui_.endStop();
}

void TPreviewPlayer::CallStart() {
  const TOutputMethods m = shared_.OutputMethods();
  if (m.start) m.start();
}

void TPreviewPlayer::Preview(anim::TAnim& animation, frame::ICanvas* canvas, int32_t width, int32_t height) {
  StopPreview(animation);

  if (auto* lauftext = dynamic_cast<text::TLauftextAnim*>(&animation)) {
    text::TFontAnim* glyphs = lauftext->Glyphs();
    if (glyphs == nullptr) return;
    CallStart();
    EndThread();
    thread_.reset();
    thread_ = std::make_unique<TLauftextDrawThread>(shared_, ui_, lauftext, canvas, width, height, lauftext->Text,
                                                    glyphs);
    thread_->Start();
    return;
  }

  CallStart();
  EndThread();
  thread_.reset();
  thread_ = std::make_unique<TDrawThread>(shared_, ui_, &animation, canvas, width, height);
  if (!animation.loaded) animation.Load(animation.filename);
  thread_->Start();
  if (animation.FrameCount() == 0) StopPreview(animation);
}

void TPreviewPlayer::StopPreview(anim::TAnim& animation) {
  if (thread_ != nullptr) {
    EndThread();
    const TOutputMethods m = shared_.OutputMethods();
    if (m.stop) m.stop();
  }
  animation.Clear();
}

void TPreviewPlayer::SetOutputMethods(TOperation stop, TDrawOperation draw, TOperation start) {
  shared_.SetOutputMethods({std::move(stop), std::move(draw), std::move(start)});
}

bool TPreviewPlayer::WaitForEnd(std::chrono::milliseconds timeout) {
  return thread_ == nullptr || thread_->WaitForEnd(timeout);
}

}  // namespace preview
