/*
 * Runs the presence thread. Start stops any earlier watch, resets the answer and the count, then
 * spawns Run. Run asks the device and then sleeps up to one period on the condition variable. Stop
 * sets stopping_ under the lock, wakes the thread and joins it.
 */
#include "devices/presence_watch.h"

namespace devices {

TPresenceWatch::~TPresenceWatch() { Stop(); }

void TPresenceWatch::Start(std::shared_ptr<TLaserDevice> device, bool present,
                           std::chrono::milliseconds period) {
  Stop();
  present_ = present;
  answers_ = 0;
  // With a null device no thread starts, so Watching() is false and Present() keeps the given
  // value.
  if (device == nullptr) return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = false;
  }
  // The thread holds its own shared pointer, so the device stays alive even if the list changes.
  thread_ = std::thread([this, device = std::move(device), period] { Run(device, period); });
}

void TPresenceWatch::Stop() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TPresenceWatch::Run(const std::shared_ptr<TLaserDevice>& device, std::chrono::milliseconds period) {
  std::unique_lock<std::mutex> lock(lock_);
  while (!stopping_) {
    // The lock is released during the plug-in call, so Stop can set the flag and notify without
    // waiting for the call.
    lock.unlock();
    // The device's call lock keeps this call apart from the preview thread's draws.
    present_ = device->DevicePresent();
    ++answers_;
    lock.lock();
    // The predicate wakes the thread early on Stop and ignores spurious wakeups.
    wake_.wait_for(lock, period, [this] { return stopping_; });
  }
}

}  // namespace devices
