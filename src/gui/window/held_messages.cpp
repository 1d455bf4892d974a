/*
 * Queues messages under the mutex until Release stops holding and shows the queue, in order, on
 * the caller's thread.
 */
#include "window/held_messages.h"

void THeldMessages::ShowMessage(const std::string& caption, const std::string& text) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (holding_) {
      held_.emplace_back(caption, text);
      return;
    }
  }
  target_.ShowMessage(caption, text);
}

void THeldMessages::Release() {
  std::vector<std::pair<std::string, std::string>> held;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    holding_ = false;
    held.swap(held_);
  }
  // Shown outside the lock, so a sink that blocks does not keep the mutex held.
  for (const auto& [caption, text] : held) target_.ShowMessage(caption, text);
}
