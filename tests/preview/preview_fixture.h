#pragma once
// Helpers for the preview tests: small ILDA frame files, a canvas that notes which frame
// was drawn, output operations that count their calls, and a stand-in for a real
// user-interface thread.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frames/canvas.h"
#include "preview/ui_thread.h"
#include "support/ilda_file.h"

namespace preview_test {

struct Pt {
  int32_t x;
  int32_t y;
  bool lit = true;
  uint8_t r = 255;
  uint8_t g = 0;
  uint8_t b = 0;
};
using Frame = std::vector<Pt>;

/// Writes an ILDA file of true-colour 2D sections (format 5), one per frame. Frame
/// coordinates map back exactly: X = x / 16 + 2048, Y = 2048 - y / 16 (keep Y in 1..4095).
inline void WriteIlda(const std::filesystem::path& path, const std::vector<Frame>& frames) {
  std::vector<test_support::TIldaFrame> ilda;
  for (const Frame& frame : frames) {
    ilda.emplace_back();
    for (const Pt& p : frame)
      ilda.back().push_back({static_cast<int16_t>((p.x - 2048) * 16), static_cast<int16_t>((2048 - p.y) * 16),
                             !p.lit, p.r, p.g, p.b});
  }
  test_support::WriteIlda(path, ilda);
}

/// `count` frames of two lit points each; frame k starts at x = base + 10 k, so the canvas
/// can tell the frames apart.
inline std::vector<Frame> NumberedFrames(int count, int32_t base) {
  std::vector<Frame> frames;
  for (int k = 0; k < count; ++k) frames.push_back({{base + 10 * k, 1000}, {base + 10 * k, 3000}});
  return frames;
}

/// A canvas of 4096 x 4096 pixels (so screen and frame coordinates agree) that notes, per
/// frame drawn, the x of its first pen move (-1 for a frame drawn without lines).
class TFrameCanvas : public frame::ICanvas {
 public:
  static constexpr int32_t kSize = 4096;
  frame::TCanvasColor PenColor() const override { return pen_; }
  void SetPenColor(frame::TCanvasColor c) override { pen_ = c; }
  void Rectangle(int, int, int, int) override {
    std::lock_guard<std::mutex> g(lock_);
    frames_.push_back(-1);
    moved_ = false;
  }
  void MoveTo(int x, int) override {
    std::lock_guard<std::mutex> g(lock_);
    if (!moved_ && !frames_.empty()) frames_.back() = x;
    moved_ = true;
  }
  void LineTo(int, int) override {}
  std::vector<int> Frames() const {
    std::lock_guard<std::mutex> g(lock_);
    return frames_;
  }
  std::size_t Count() const {
    std::lock_guard<std::mutex> g(lock_);
    return frames_.size();
  }

 private:
  mutable std::mutex lock_;
  std::vector<int> frames_;
  bool moved_ = false;
  frame::TCanvasColor pen_ = 0;
};

/// A log of events from several threads ("start", "stop", "draw <count>").
class TEventLog {
 public:
  void Add(std::string e) {
    std::lock_guard<std::mutex> g(lock_);
    events_.push_back(std::move(e));
  }
  std::vector<std::string> Events() const {
    std::lock_guard<std::mutex> g(lock_);
    return events_;
  }
  void Clear() {
    std::lock_guard<std::mutex> g(lock_);
    events_.clear();
  }
  int CountOf(const std::string& e) const {
    std::lock_guard<std::mutex> g(lock_);
    int n = 0;
    for (const auto& x : events_) n += x == e;
    return n;
  }

 private:
  mutable std::mutex lock_;
  std::vector<std::string> events_;
};

/// Polls until pred holds or the timeout passes; returns pred's last value.
inline bool WaitUntil(const std::function<bool()>& pred,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return pred();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

/// A user-interface thread stand-in: runSync queues the work and waits until the owning
/// thread runs it with Pump, or until a stop opens the gate (as a real host must do).
class TQueuedUi {
 public:
  preview::TUiThreadCalls Calls() {
    return {[this](const std::function<void()>& work) { return RunSync(work); }, [this] { BeginStop(); },
            [this] { EndStop(); }};
  }

  /// Runs the queued work; call it on the thread that plays the user-interface thread.
  int Pump() {
    int ran = 0;
    std::unique_lock<std::mutex> l(lock_);
    while (!queue_.empty()) {
      auto job = queue_.front();
      queue_.pop_front();
      l.unlock();
      (*job->work)();
      ++ran;
      l.lock();
      job->done = true;
      cv_.notify_all();
    }
    return ran;
  }

 private:
  struct Job {
    const std::function<void()>* work;
    bool done = false;
  };

  bool RunSync(const std::function<void()>& work) {
    auto job = std::make_shared<Job>(Job{&work});
    std::unique_lock<std::mutex> l(lock_);
    if (stopping_ > 0) return false;
    queue_.push_back(job);
    cv_.wait(l, [&] { return job->done || stopping_ > 0; });
    return job->done;
  }
  void BeginStop() {
    std::lock_guard<std::mutex> l(lock_);
    ++stopping_;
    queue_.clear();  // their callers stop waiting now
    cv_.notify_all();
  }
  void EndStop() {
    std::lock_guard<std::mutex> l(lock_);
    --stopping_;
  }

  std::mutex lock_;
  std::condition_variable cv_;
  std::deque<std::shared_ptr<Job>> queue_;
  int stopping_ = 0;
};

}  // namespace preview_test
