/*
 * Converts Qt's Unicode text to and from Windows-1252 bytes, and shows messages and pumps events
 * through Qt; when an interceptor is set, it takes each message instead of the modal box.
 */
#include "qt_host.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "common/win1252.h"

namespace qthost {

QString FromAnsi(const std::string& bytes) { return QString::fromStdString(win1252::ToUtf8(bytes)); }

std::optional<std::string> ToAnsi(const QString& text) { return win1252::FromUtf8(text.toStdString()); }

std::string ToAnsiLossy(const QString& text) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  for (char32_t cp : text.toUcs4()) {
    auto b = win1252::FromUnicode(cp);
    // A code point without a 1252 byte becomes '?', one byte per code point, so the lossy
    // conversion never fails.
    out.push_back(b ? static_cast<char>(*b) : '?');
  }
  return out;
}

void TMessageBoxes::ShowMessage(const std::string& caption, const std::string& text) {
  if (interceptor) {
    interceptor(FromAnsi(caption), FromAnsi(text));
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, FromAnsi(caption), FromAnsi(text), QMessageBox::Ok, parent_);
  box.exec();
}

void TEventPump::ProcessPendingEvents() { QCoreApplication::processEvents(); }

}  // namespace qthost
