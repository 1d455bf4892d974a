/*
 * Helpers shared by the plugins' settings files: locating the file, reading it with a size bound
 * and a line check, splitting one INI section into lowercased keys and trimmed values, and small
 * parsing and copying utilities. ReadText is the gate: only a regular file that fits the limit and
 * has only INI-shaped lines yields text. In every other case it yields empty text, so ReadSection
 * finds nothing and callers keep their defaults. PutInfo copies a string into a caller's buffer,
 * and PointsPerSecondParam decodes one little-endian parameter record.
 */
#include "settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace kvd {

namespace {

// A string of only whitespace gives npos here and so yields empty; e.g. " \tab\r" gives "ab".
std::string Trim(const std::string& s) {
  const auto begin = s.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  return s.substr(begin, s.find_last_not_of(" \t\r\n") - begin + 1);
}

// The bytes of the regular file at path, at most kMaxSettingsFileBytes; why not.
bool ReadSettingsFile(const std::filesystem::path& path, std::string& text, std::string& why) {
  // Non-blocking, so that a FIFO cannot hold the open; it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  // A FIFO, device or directory is refused before any read, and an oversized file is refused from
  // its stat size.
  if (ok && !S_ISREG(st.st_mode)) {
    why = "not a regular file";
    ok = false;
  } else if (ok && static_cast<uint64_t>(st.st_size) > kMaxSettingsFileBytes) {
    why = "larger than " + std::to_string(kMaxSettingsFileBytes) + " bytes";
    ok = false;
  }
  char buffer[4096];
  while (ok) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    // A read interrupted by a signal is retried rather than treated as a failure.
    if (n < 0 && errno == EINTR) continue;
    // The size is checked again while reading, because the file can grow after fstat.
    if (n < 0 || text.size() + static_cast<size_t>(n) > kMaxSettingsFileBytes) {
      why = n < 0 ? std::strerror(errno) : "larger than " + std::to_string(kMaxSettingsFileBytes) + " bytes";
      ok = false;
      break;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
}

// The 1-based number of the first line that is no INI line, 0 when all are.
size_t FirstBadLine(const std::string& text) {
  size_t number = 0;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    // Any control byte other than tab or CR marks the line bad, so binary content fails on the
    // first such line.
    const bool control = std::any_of(raw.begin(), raw.end(), [](char c) {
      const auto u = static_cast<unsigned char>(c);
      return (u < 0x20 && c != '\t' && c != '\r') || u == 0x7F;
    });
    const std::string line = Trim(raw);
    // An acceptable line is empty, a comment, a bracketed header, or contains '='.
    const bool fine = line.empty() || line.front() == ';' || line.front() == '#' ||
                      (line.front() == '[' && line.back() == ']') || line.find('=') != std::string::npos;
    if (control || !fine) return number;
  }
  return 0;
}

}  // namespace

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool ParseNumber(const std::string& text, long min, long max, long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // end must reach the terminator, so "12abc" fails; out is left unchanged on failure, and an
  // overflow clamped by strtol fails the range check.
  if (*end != '\0' || v < min || v > max) return false;
  out = v;
  return true;
}

std::filesystem::path SettingsPath(const char* environmentVariable, const char* fileName) {
  const char* explicitFile = std::getenv(environmentVariable);
  if (explicitFile != nullptr && *explicitFile != '\0') return explicitFile;
  // The same folder as the program's own settings.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, and the search falls through to HOME.
  if (xdg != nullptr && *xdg != '\0' && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / "xsp" / fileName;
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return std::filesystem::path(home) / ".config" / "xsp" / fileName;
  // Without HOME, the path is relative and resolves against the current directory.
  return std::filesystem::path(".config") / "xsp" / fileName;
}

std::vector<std::pair<std::string, std::string>> ReadSection(const std::string& text,
                                                             const std::string& section) {
  const std::string header = "[" + Lower(section) + "]";
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream in(text);
  bool inSection = false;
  for (std::string line; std::getline(in, line);) {
    // Everything from the first ';' or '#' is dropped, even inside a value: "Host=a#b" gives "a".
    line = Trim(line.substr(0, line.find_first_of(";#")));
    if (line.empty()) continue;
    if (line.front() == '[') {
      // Headers are compared in lowercase, so [idn] matches; any other header ends the section,
      // and a repeated one resumes it.
      inSection = Lower(line) == header;
      continue;
    }
    const auto eq = line.find('=');
    if (!inSection || eq == std::string::npos) continue;
    // Duplicate keys are all kept in order, so a caller that assigns in a loop keeps the last one.
    out.emplace_back(Lower(Trim(line.substr(0, eq))), Trim(line.substr(eq + 1)));
  }
  return out;
}

std::string ReadText(const std::filesystem::path& path, std::string* warning) {
  std::error_code ec;
  // A missing file gives empty text and no warning; a dangling symlink is not not_found and is
  // reported by the read.
  if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) return {};
  std::string text;
  std::string why;
  if (!ReadSettingsFile(path, text, why)) {
    if (warning) *warning = "Cannot read " + path.string() + ": " + why + "; the settings are the defaults";
    return {};
  }
  // One bad line discards the whole file, not just that line.
  if (const size_t bad = FirstBadLine(text); bad > 0) {
    if (warning)
      *warning =
          path.string() + ", line " + std::to_string(bad) + ": not a setting; the settings are the defaults";
    return {};
  }
  return text;
}

int32_t PutInfo(const std::string& value, char* text, int32_t size) {
  if (text == nullptr || size <= 0) return -1;
  // Truncates to size-1 bytes plus a NUL; e.g. "abcdef" into size 4 gives "abc" and returns 3.
  const auto n = std::min<std::size_t>(value.size(), static_cast<std::size_t>(size) - 1);
  std::memcpy(text, value.data(), n);
  text[n] = '\0';
  return static_cast<int32_t>(n);
}

std::optional<int32_t> PointsPerSecondParam(const void* record, uint16_t pointsPerSecondKind) {
  const auto* b = static_cast<const uint8_t*>(record);
  // The record holds a little-endian 16-bit kind in bytes 0..1, then a little-endian 32-bit value
  // in bytes 2..5.
  const int kind = b[0] | (b[1] << 8);
  if (kind != pointsPerSecondKind) return std::nullopt;
  return static_cast<int32_t>(static_cast<uint32_t>(b[2]) | (static_cast<uint32_t>(b[3]) << 8) |
                              (static_cast<uint32_t>(b[4]) << 16) | (static_cast<uint32_t>(b[5]) << 24));
}

}  // namespace kvd
