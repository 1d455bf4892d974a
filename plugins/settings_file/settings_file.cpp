#include "settings_file.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace kvd {

namespace {

std::string Trim(const std::string& s) {
  const auto begin = s.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  return s.substr(begin, s.find_last_not_of(" \t\r\n") - begin + 1);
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
  if (*end != '\0' || v < min || v > max) return false;
  out = v;
  return true;
}

std::filesystem::path SettingsPath(const char* environmentVariable, const char* fileName) {
  const char* explicitFile = std::getenv(environmentVariable);
  if (explicitFile != nullptr && *explicitFile != '\0') return explicitFile;
  // The same folder as the program's own settings.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && *xdg != '\0' && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / "xsp" / fileName;
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return std::filesystem::path(home) / ".config" / "xsp" / fileName;
  return std::filesystem::path(".config") / "xsp" / fileName;
}

std::vector<std::pair<std::string, std::string>> ReadSection(const std::string& text,
                                                             const std::string& section) {
  const std::string header = "[" + Lower(section) + "]";
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream in(text);
  bool inSection = false;
  for (std::string line; std::getline(in, line);) {
    line = Trim(line.substr(0, line.find_first_of(";#")));
    if (line.empty()) continue;
    if (line.front() == '[') {
      inSection = Lower(line) == header;
      continue;
    }
    const auto eq = line.find('=');
    if (!inSection || eq == std::string::npos) continue;
    out.emplace_back(Lower(Trim(line.substr(0, eq))), Trim(line.substr(eq + 1)));
  }
  return out;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int32_t PutInfo(const std::string& value, char* text, int32_t size) {
  if (text == nullptr || size <= 0) return -1;
  const auto n = std::min<std::size_t>(value.size(), static_cast<std::size_t>(size) - 1);
  std::memcpy(text, value.data(), n);
  text[n] = '\0';
  return static_cast<int32_t>(n);
}

}  // namespace kvd
