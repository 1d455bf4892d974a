#pragma once
// Asking a laser device, from a thread of its own, whether it is still there: a network laser
// that stops answering or a DAC pulled out while laser output is on shows at once in the window
// and ends a play of the command line, and the asking never holds up the caller's thread.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "devices/device.h"

namespace devices {

/// How often a watched device is asked (KVDevicePresent).
inline constexpr std::chrono::milliseconds kPresencePeriod{1000};

class TPresenceWatch {
 public:
  TPresenceWatch() = default;
  /// Stops the watch (see Stop).
  ~TPresenceWatch();
  TPresenceWatch(const TPresenceWatch&) = delete;
  TPresenceWatch& operator=(const TPresenceWatch&) = delete;

  /// Asks device at once and then every period on a thread of its own, after stopping a
  /// watch that runs; Present() says the last answer, present until the first one.
  void Start(std::shared_ptr<TLaserDevice> device, bool present,
             std::chrono::milliseconds period = kPresencePeriod);
  /// Ends the watch and waits for its thread: at most one KVDevicePresent call that is
  /// under way, which a plug-in answers at once. Present() keeps the last answer.
  void Stop();
  bool Watching() const { return thread_.joinable(); }
  /// The device's last answer.
  bool Present() const { return present_.load(); }
  /// How often the device was asked since Start (tests wait for a fresh answer with it).
  int Answers() const { return answers_.load(); }

 private:
  void Run(const std::shared_ptr<TLaserDevice>& device, std::chrono::milliseconds period);

  std::atomic<bool> present_{false};
  std::atomic<int> answers_{0};
  std::mutex lock_;
  std::condition_variable wake_;
  bool stopping_ = false;  // guarded by lock_
  std::thread thread_;
};

}  // namespace devices
