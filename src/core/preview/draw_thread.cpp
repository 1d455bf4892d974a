/*
 * Runs a preview on its own thread. Execute walks the animation's frames, and each Step draws the
 * frame through the UI thread, sends it to the laser draw operation, refreshes the output
 * operations and sleeps one frame period. Terminate, the end of a run and holding the last frame
 * each change their flag under wakeLock_ and notify wake_. That wakes both the thread's own sleeps
 * and any outside waiters.
 */
#include "preview/draw_thread.h"

#include "preview/laser_points.h"

namespace preview {

namespace {
// How often a paused preview (frame rate 0) looks for a new rate.
constexpr std::chrono::milliseconds kPausePoll{20};
}  // namespace

TDrawThread::TDrawThread(TPreviewShared& shared, const TUiThreadCalls& ui, anim::TAnimSlot* animation,
                         frame::ICanvas* canvas, int32_t width, int32_t height)
    : shared_(shared), animation_(animation), ui_(ui), canvas_(canvas), width_(width), height_(height) {}

TDrawThread::~TDrawThread() {
  Terminate();
  WaitFor();
}

void TDrawThread::Start() {
  if (thread_.joinable()) return;
  // Cleared before the thread starts, so WaitForEnd cannot report a run as finished before it has
  // begun.
  finished_ = false;
  thread_ = std::thread([this] { Run(); });
}

void TDrawThread::Terminate() {
  {
    // Set under the lock, so a Pause that has just checked the flag cannot miss the notify.
    std::lock_guard<std::mutex> guard(wakeLock_);
    terminated_ = true;
  }
  wake_.notify_all();
}

void TDrawThread::WaitFor() {
  if (thread_.joinable()) thread_.join();
}

bool TDrawThread::WaitForEnd(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(wakeLock_);
  return wake_.wait_for(lock, timeout, [this] { return finished_.load(); });
}

bool TDrawThread::WaitForLastFrame(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(wakeLock_);
  return wake_.wait_for(lock, timeout, [this] { return finished_.load() || holding_.load(); });
}

void TDrawThread::Run() {
  // Derived runs use members of the derived object, which lives until WaitFor returned.
  Execute();
  {
    std::lock_guard<std::mutex> guard(wakeLock_);
    finished_ = true;
  }
  wake_.notify_all();
}

void TDrawThread::CallStop() {
  if (stop_) stop_();
}

void TDrawThread::CopyOperations() {
  TOutputMethods m = shared_.OutputMethods();
  stop_ = std::move(m.stop);
  draw_ = std::move(m.draw);
}

void TDrawThread::Pause(std::chrono::milliseconds ms) {
  std::unique_lock<std::mutex> lock(wakeLock_);
  wake_.wait_for(lock, ms, [this] { return terminated_.load(); });
}

void TDrawThread::DrawCurrentFrame(const frame::TFrameObj* f) {
  if (canvas_ == nullptr || f == nullptr) return;
  auto work = [this, f] { f->DrawOn(*canvas_, width_, height_); };
  if (ui_.runSync) {
    ui_.runSync(work);
  } else {
    work();
  }
}

bool TDrawThread::Step(frame::TFrameObj* f) {
  if (Terminated()) {
    CallStop();
    return false;
  }
  DrawCurrentFrame(f);

  // Laser output runs only while a draw copy exists; if the shared draw was removed since, stop is
  // called instead.
  if (draw_) {
    // A failing output step is absorbed: stop, and the preview goes on.
    try {
      BuildLaserPoints(f, points_);
      if (shared_.HasDraw()) {
        draw_(points_);
      } else {
        CallStop();
      }
    } catch (...) {
      CallStop();
    }
  }

  if (Terminated()) {
    CallStop();
    return false;
  }
  CopyOperations();
  if (!PauseStep()) {
    CallStop();
    return false;
  }
  return true;
}

bool TDrawThread::PauseStep() {
  int32_t rate;
  // A rate of 0 or less polls every 20 ms; otherwise a step lasts 1000 / rate ms, so rate 10 gives
  // 100 ms.
  while ((rate = shared_.frameRate.load()) <= 0) {
    if (Terminated()) return false;
    Pause(kPausePoll);
  }
  Pause(std::chrono::milliseconds(1000 / rate));
  return !Terminated();
}

void TDrawThread::HoldLastFrame(const frame::TFrameObj* f) {
  if (!draw_ || Terminated()) return;
  {
    std::lock_guard<std::mutex> guard(wakeLock_);
    // Lets WaitForLastFrame return while the frame keeps being sent.
    holding_ = true;
  }
  wake_.notify_all();
  // The last step sent the frame already, unless the output came on during its pause.
  BuildLaserPoints(f, points_);
  while (PauseStep()) {
    CopyOperations();
    if (!draw_ || !shared_.HasDraw()) return;
    try {
      draw_(points_);
    } catch (...) {
      CallStop();  // absorbed as in a step
    }
  }
}

void TDrawThread::Execute() {
  CopyOperations();
  if (animation_ == nullptr) return;
  try {
    // The count is read again at every step.
    frame::TFrameObj* last = nullptr;
    // With loop on, the index wraps to 0 at the end, so the run ends only through a failed step.
    for (int32_t i = 0; i <= animation_->FrameCount() - 1;) {
      currentIndex_ = i;
      last = animation_->GetFrame(i);
      if (!Step(last)) return;
      ++i;
      if (shared_.loop.load() && i == animation_->FrameCount()) i = 0;
    }
    if (last != nullptr) HoldLastFrame(last);
    CallStop();
  } catch (...) {
    CallStop();
  }
}

}  // namespace preview
