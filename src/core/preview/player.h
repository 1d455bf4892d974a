#pragma once
// The preview player: at most one preview thread, the shared frame rate, loop setting and
// output operations, and the Preview / StopPreview operations on animations.
//
// Preview is an operation of the player rather than a virtual of anim::TAnimSlot, so that the
// frames library does not depend on threads, devices or text: the player looks at the
// animation's dynamic type and plays a text::TRunningTextAnim as running text.

#include <chrono>
#include <cstdint>
#include <memory>

#include "frames/anim.h"
#include "frames/canvas.h"
#include "preview/draw_thread.h"
#include "preview/output_methods.h"
#include "preview/ui_thread.h"

namespace preview {

/// Frame rate at start-up, steps per second.
inline constexpr int32_t kDefaultFrameRate = 10;

/// One per program. All operations are called from the user-interface thread.
class TPreviewPlayer {
 public:
  explicit TPreviewPlayer(TUiThreadCalls ui = {});
  /// Ends a running preview (without calling the stop operation).
  ~TPreviewPlayer();
  TPreviewPlayer(const TPreviewPlayer&) = delete;
  TPreviewPlayer& operator=(const TPreviewPlayer&) = delete;

  /// Starts a preview of animation on canvas (width x height pixels), after stopping the one
  /// that runs. An animation that is not loaded is loaded from its filename first; one
  /// without frames ends at once. A text::TRunningTextAnim plays its Text as running text with
  /// its glyph set (nothing happens without a glyph set). canvas may be null (laser only).
  void Preview(anim::TAnimSlot& animation, frame::ICanvas* canvas, int32_t width, int32_t height);

  /// Ends the preview thread if one exists (waiting for it) and then calls the stop
  /// operation; finally Clears animation (any animation stops whatever is playing).
  void StopPreview(anim::TAnimSlot& animation);

  /// Installs the three output operations (any may be empty). A running preview picks them
  /// up after its current step.
  void SetOutputMethods(TOperation stop, TDrawOperation draw, TOperation start);

  /// Handed to the load of an animation that is not loaded yet.
  void SetFrameLoadHooks(anim::TFrameLoadHooks hooks) { frameLoadHooks_ = std::move(hooks); }

  /// Steps per second; 0 pauses the preview until the rate is positive again.
  void SetFrameRate(int32_t fps) { shared_.frameRate = fps; }
  int32_t FrameRate() const { return shared_.frameRate.load(); }
  /// The "Loop" setting: a preview starts again from its beginning after the end.
  void SetLoop(bool on) { shared_.loop = on; }
  bool Loop() const { return shared_.loop.load(); }

  /// Whether a preview thread exists and has not ended yet.
  bool Running() const { return thread_ != nullptr && !thread_->Finished(); }
  /// Waits up to timeout for the current run to end by itself (true when none runs). A run
  /// without loop that holds its last frame on the laser ends only when stopped or when the
  /// output is switched off.
  bool WaitForEnd(std::chrono::milliseconds timeout);
  /// Whether the current run has played its last frame and keeps sending it to the laser
  /// (output on, no loop), as the screen keeps showing it, until the preview is stopped.
  bool Holding() const { return Running() && thread_->Holding(); }
  /// Waits up to timeout until the current run has played its last frame: it has ended or
  /// holds that frame (true when none runs).
  bool WaitForLastFrame(std::chrono::milliseconds timeout);
  /// Frame index of the current step of the current (or last) preview; -1 when none.
  int32_t CurrentIndex() const { return thread_ != nullptr ? thread_->CurrentIndex() : -1; }

 private:
  void CallStart();
  /// Asks the current thread to end and waits for it, with the host's stop gate open.
  void EndThread();

  TUiThreadCalls ui_;
  anim::TFrameLoadHooks frameLoadHooks_;
  TPreviewShared shared_;
  std::unique_ptr<TDrawThread> thread_;
};

}  // namespace preview
