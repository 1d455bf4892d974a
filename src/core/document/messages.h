#pragma once
// Captions and texts of the messages the document and session code show.

#include <string>

namespace document {

/// Caption of the general error box (files that cannot be opened or written,
/// numbers that cannot be read).
inline constexpr const char* kErrorCaption = "Error";
/// Caption of the session format messages.
inline constexpr const char* kLoadErrorCaption = "Load error";

inline std::string CannotOpenFile(const std::string& file) { return "Cannot open file " + file; }
inline std::string CannotCreateFile(const std::string& file) { return "Cannot create file " + file; }
inline std::string NotAnInteger(const std::string& text) {
  return "'" + text + "' is not a valid integer value";
}

}  // namespace document
