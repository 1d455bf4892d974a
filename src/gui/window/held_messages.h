#pragma once
// A message sink that holds what it is told until it is released, then passes
// everything on in order: the core starts up on a second thread while the
// window is built, and message boxes can only be shown on the window's thread.

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/host.h"

class THeldMessages : public host::IMessageSink {
 public:
  explicit THeldMessages(host::IMessageSink& target) : target_(target) {}

  void ShowMessage(const std::string& caption, const std::string& text) override;
  /// Shows the held messages (on the calling thread); later ones go straight through.
  void Release();

 private:
  host::IMessageSink& target_;
  std::mutex mutex_;
  bool holding_ = true;
  std::vector<std::pair<std::string, std::string>> held_;
};
