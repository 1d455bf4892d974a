#pragma once
// A driver plug-in's settings file: one INI section of "Key=Value" lines, found next to the
// program's own xsp.ini unless an environment variable names another file (tests use that);
// and the plug-ins' answer to KVGetInfo.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kvd {

/// $<environmentVariable>, else fileName next to xsp.ini ($XDG_CONFIG_HOME/xsp or ~/.config/xsp).
std::filesystem::path SettingsPath(const char* environmentVariable, const char* fileName);

/// The "key=value" lines of section [section] in text, in order: section names and keys compared
/// without regard to case (keys come back in lower case), values trimmed, ';' and '#' start
/// comments.
std::vector<std::pair<std::string, std::string>> ReadSection(const std::string& text,
                                                             const std::string& section);

/// Largest settings file read.
inline constexpr uint64_t kMaxSettingsFileBytes = 64u << 10;

/// The whole file at path: a regular file of at most kMaxSettingsFileBytes (a
/// FIFO or a device is refused at once, never read). Empty when the file is
/// missing; empty and a warning naming the file (and the line) when it cannot
/// be read or a line is no INI line (a control byte, or text that is no
/// section, key=value or comment).
std::string ReadText(const std::filesystem::path& path, std::string* warning = nullptr);

/// The points-per-second value a KVParams record carries, or nothing for a record of another
/// kind. The record is packed and little-endian (kind: 2 bytes, value: 4 bytes), read byte by byte.
std::optional<int32_t> PointsPerSecondParam(const void* record, uint16_t pointsPerSecondKind);

/// text in lower case (ASCII).
std::string Lower(std::string text);

/// A whole decimal number from min to max into out; false (out unchanged) for anything else.
bool ParseNumber(const std::string& text, long min, long max, long& out);

/// KVGetInfo's answer: value with its zero byte into text (at most size bytes, cut short if
/// need be); its length, or -1 without a buffer.
int32_t PutInfo(const std::string& value, char* text, int32_t size);

}  // namespace kvd
