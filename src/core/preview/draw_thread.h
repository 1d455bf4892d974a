#pragma once
// The preview threads: TDrawThread plays the frames of an animation, TRunningTextThread
// composes running text step by step. Each asks the user-interface thread to draw every
// frame and hands the frame to the draw operation while laser output is on.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "devices/laser_point.h"
#include "frames/anim.h"
#include "frames/canvas.h"
#include "preview/output_methods.h"
#include "preview/ui_thread.h"

namespace text {
class TGlyphSet;
class TRunningTextAnim;
}  // namespace text

namespace preview {

class TDrawThread {
 public:
  /// A thread that is not running yet; Start runs it. The animation, canvas, shared values
  /// and host calls must outlive the thread object.
  TDrawThread(TPreviewShared& shared, const TUiThreadCalls& ui, anim::TAnimSlot* animation,
              frame::ICanvas* canvas, int32_t width, int32_t height);
  /// Asks the thread to terminate and waits for it.
  virtual ~TDrawThread();
  TDrawThread(const TDrawThread&) = delete;
  TDrawThread& operator=(const TDrawThread&) = delete;

  void Start();
  /// Asks the thread to terminate; it notices between steps and while it sleeps.
  void Terminate();
  /// Waits until the thread has ended (returns at once if it never started).
  void WaitFor();
  /// Whether the run has ended (or the thread never started).
  bool Finished() const { return finished_.load(); }
  /// Waits up to timeout for the run to end by itself; true when it has ended.
  bool WaitForEnd(std::chrono::milliseconds timeout);
  /// Whether the run has played its last frame and keeps it on the laser (see Execute).
  bool Holding() const { return holding_.load(); }
  /// Waits up to timeout until the run has ended or holds its last frame; true then.
  bool WaitForLastFrame(std::chrono::milliseconds timeout);

  /// Index of the frame of the current step.
  int32_t CurrentIndex() const { return currentIndex_.load(); }

 protected:
  /// The run; the base class plays the animation's frames. Without the loop setting the screen
  /// keeps showing the last frame until the preview is stopped, and so does the laser: while
  /// the output is on, that frame is sent again at the frame rate (HoldLastFrame) until the
  /// preview is stopped or the output is switched off, and only then is stop called.
  virtual void Execute();

  bool Terminated() const { return terminated_.load(); }
  /// Calls the thread's copy of the stop operation, if one is installed.
  void CallStop();
  /// The thread's copies of the draw and stop operations, refreshed after every step.
  void CopyOperations();
  /// One step on frame f (steps 1 to 7 of the run): returns false when the run must end
  /// (stop has then been called).
  bool Step(frame::TFrameObj* f);
  /// Sends f again once per step while the draw operation stays installed; returns when the
  /// output is switched off or termination is asked for (stop not called yet).
  void HoldLastFrame(const frame::TFrameObj* f);

  TPreviewShared& shared_;
  anim::TAnimSlot* animation_;

 private:
  void Run();
  void DrawCurrentFrame(const frame::TFrameObj* f);
  /// Sleeps up to ms or until termination is asked for.
  void Pause(std::chrono::milliseconds ms);
  /// The time of one step at the shared frame rate, waiting while it is 0; false when
  /// termination is asked for meanwhile.
  bool PauseStep();

  const TUiThreadCalls& ui_;
  frame::ICanvas* canvas_;
  int32_t width_;
  int32_t height_;
  std::atomic<int32_t> currentIndex_{0};
  TOperation stop_;
  TDrawOperation draw_;
  devices::TLaserPointArray points_;  // reused from step to step

  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{true};
  std::atomic<bool> holding_{false};
  std::mutex wakeLock_;
  std::condition_variable wake_;
  std::thread thread_;
};

/// Plays running text: the animation's single frame is composed anew at every step.
class TRunningTextThread : public TDrawThread {
 public:
  TRunningTextThread(TPreviewShared& shared, const TUiThreadCalls& ui, text::TRunningTextAnim* animation,
                     frame::ICanvas* canvas, int32_t width, int32_t height, std::string text,
                     const text::TGlyphSet* glyphs);
  ~TRunningTextThread() override;

 protected:
  void Execute() override;

 private:
  text::TRunningTextAnim* runningText_;
  std::string text_;
  const text::TGlyphSet* glyphs_;
};

}  // namespace preview
