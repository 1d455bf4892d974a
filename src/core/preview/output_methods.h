#pragma once
// The three output operations of the preview and the values the preview thread shares with
// the user-interface thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "devices/laser_point.h"

namespace preview {

/// A show start or show halt operation (nothing when empty).
using TOperation = std::function<void()>;
/// A draw operation: receives one step's LaserPoint records (nothing when empty).
using TDrawOperation = std::function<void(const devices::TLaserPointArray& points)>;

/// The three operations installed by SetOutputMethods.
struct TOutputMethods {
  TOperation stop;
  TDrawOperation draw;
  TOperation start;
};

/// Values written by the user-interface thread and read by the preview thread once per step.
/// A step may see the old or the new value, never a torn one.
class TPreviewShared {
 public:
  /// Steps per second; 0 (or less) pauses.
  std::atomic<int32_t> frameRate{10};
  /// When on, a preview starts again from its beginning after the end.
  std::atomic<bool> loop{false};

  void SetOutputMethods(TOutputMethods methods) {
    std::lock_guard<std::mutex> guard(lock_);
    methods_ = std::move(methods);
  }
  TOutputMethods OutputMethods() const {
    std::lock_guard<std::mutex> guard(lock_);
    return methods_;
  }
  bool HasDraw() const {
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<bool>(methods_.draw);
  }

 private:
  mutable std::mutex lock_;
  TOutputMethods methods_;
};

}  // namespace preview
