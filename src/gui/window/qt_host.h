#pragma once
// The host services the core asks for, done with Qt, and the conversion
// between the show's Windows-1252 texts and the Unicode the widgets show.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "common/host.h"

namespace qthost {

/// Windows-1252 bytes as Unicode.
QString FromAnsi(const std::string& bytes);
/// Unicode as Windows-1252 bytes; nothing when a character has no 1252 byte.
std::optional<std::string> ToAnsi(const QString& text);

/// A file path as the core opens it (the file system's own bytes) and back.
/// Paths are not show texts: they pass through unconverted.
std::string ToPath(const QString& path);
QString FromPath(const std::string& path);

/// Modal message boxes with an OK button. Tests replace the box through
/// interceptor so that nothing waits for a click.
class TMessageBoxes : public host::IMessageSink {
 public:
  explicit TMessageBoxes(QWidget* parent) : parent_(parent) {}
  void ShowMessage(const std::string& caption, const std::string& text) override;

  std::function<void(const QString& caption, const QString& text)> interceptor;

 private:
  QWidget* parent_;
};

/// Lets pending window events run during long work.
class TEventPump : public host::IEventPump {
 public:
  void ProcessPendingEvents() override;
};

}  // namespace qthost
