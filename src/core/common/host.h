#pragma once
// What the core asks of its host (the window program, the command line, a test).
// The core never opens a window and never prints: it calls these.

#include <string>

namespace host {

/// A modal message with a caption ("Load error", "Problem:", ...) and an OK button.
class IMessageSink {
 public:
  virtual ~IMessageSink() = default;
  virtual void ShowMessage(const std::string& caption, const std::string& text) = 0;
};

/// Keeps the host responsive during long work; called from progress callbacks.
class IEventPump {
 public:
  virtual ~IEventPump() = default;
  virtual void ProcessPendingEvents() = 0;
};

/// A message sink that remembers the last message; for tests and headless use.
class TRecordingMessages : public IMessageSink {
 public:
  void ShowMessage(const std::string& caption, const std::string& text) override;
  std::string lastCaption;
  std::string lastText;
  int count = 0;
};

}  // namespace host
