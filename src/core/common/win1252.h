#pragma once
// Texts of the show are 8-bit Windows-1252 strings, as session files and cards
// store them. Only the front doors convert to Unicode, through these.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace win1252 {

/// Unicode code point of a Windows-1252 byte; the five undefined bytes
/// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value.
char32_t ToUnicode(uint8_t byte);

/// The Windows-1252 byte of a code point, or nothing when 1252 cannot hold it.
std::optional<uint8_t> FromUnicode(char32_t cp);

/// Windows-1252 bytes to UTF-8.
std::string ToUtf8(std::string_view bytes);

/// UTF-8 to Windows-1252 bytes; nothing when a character has no 1252 byte
/// or the UTF-8 is malformed.
std::optional<std::string> FromUtf8(std::string_view utf8);

/// UTF-8 to Windows-1252 bytes, each character 1252 cannot hold and each
/// malformed byte becoming replacement.
std::string FromUtf8Lossy(std::string_view utf8, char replacement);

}  // namespace win1252
