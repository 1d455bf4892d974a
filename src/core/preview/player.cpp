/*
 * Owns at most one preview thread and the output operations it shares with that thread. Preview
 * stops any current run, calls the start operation, replaces the thread with a running-text or
 * frame thread and starts it. StopPreview ends the thread, calls stop and clears the animation.
 */
#include "preview/player.h"

#include "text/running_text.h"

namespace preview {

TPreviewPlayer::TPreviewPlayer(TUiThreadCalls ui) : ui_(std::move(ui)) {
  shared_.frameRate = kDefaultFrameRate;
}

TPreviewPlayer::~TPreviewPlayer() {
  EndThread();
  thread_.reset();
}

void TPreviewPlayer::EndThread() {
  if (thread_ == nullptr) return;
  thread_->Terminate();
  // beginStop runs after the termination request and endStop after the thread has ended.
  if (ui_.beginStop) ui_.beginStop();
  thread_->WaitFor();
  if (ui_.endStop) ui_.endStop();
}

void TPreviewPlayer::CallStart() {
  const TOutputMethods m = shared_.OutputMethods();
  if (m.start) m.start();
}

void TPreviewPlayer::Preview(anim::TAnimSlot& animation, frame::ICanvas* canvas, int32_t width,
                             int32_t height) {
  StopPreview(animation);

  if (auto* runningText = dynamic_cast<text::TRunningTextAnim*>(&animation)) {
    text::TGlyphSet* glyphs = runningText->Glyphs();
    // Running text without glyphs starts nothing; the earlier StopPreview has already cleared the
    // animation.
    if (glyphs == nullptr) return;
    CallStart();
    EndThread();
    thread_.reset();
    thread_ = std::make_unique<TRunningTextThread>(shared_, ui_, runningText, canvas, width, height,
                                                   runningText->text, glyphs);
    thread_->Start();
    return;
  }

  CallStart();
  EndThread();
  thread_.reset();
  thread_ = std::make_unique<TDrawThread>(shared_, ui_, &animation, canvas, width, height);
  // A file that cannot be read plays nothing; the window shows its LoadError().
  if (!animation.loaded) (void)animation.Load(animation.filename, frameLoadHooks_);
  thread_->Start();
  // An animation that still has no frames after loading ends the run at once, and stop is called.
  if (animation.FrameCount() == 0) StopPreview(animation);
}

void TPreviewPlayer::StopPreview(anim::TAnimSlot& animation) {
  if (thread_ != nullptr) {
    EndThread();
    const TOutputMethods m = shared_.OutputMethods();
    // Stop is sent only when a thread existed; the animation is cleared in both cases.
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

bool TPreviewPlayer::WaitForLastFrame(std::chrono::milliseconds timeout) {
  return thread_ == nullptr || thread_->WaitForLastFrame(timeout);
}

}  // namespace preview
