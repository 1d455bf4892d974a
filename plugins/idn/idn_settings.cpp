#include "idn_settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace idn {

namespace {

std::string Trim(const std::string& s) {
  const auto begin = s.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  return s.substr(begin, s.find_last_not_of(" \t\r\n") - begin + 1);
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool ParseNumber(const std::string& text, long min, long max, long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < min || v > max) return false;
  out = v;
  return true;
}

}  // namespace

std::filesystem::path SettingsPath() {
  const char* explicitFile = std::getenv("XSP_IDN_INI");
  if (explicitFile != nullptr && *explicitFile != '\0') return explicitFile;
  // The same folder as the program's own settings.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && *xdg != '\0' && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / "xsp" / "idn.ini";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return std::filesystem::path(home) / ".config" / "xsp" / "idn.ini";
  return std::filesystem::path(".config") / "xsp" / "idn.ini";
}

TSettings ParseSettings(const std::string& text) {
  TSettings settings;
  std::istringstream in(text);
  bool inSection = false;
  for (std::string line; std::getline(in, line);) {
    line = Trim(line.substr(0, line.find_first_of(";#")));
    if (line.empty()) continue;
    if (line.front() == '[') {
      inSection = Lower(line) == "[idn]";
      continue;
    }
    const auto eq = line.find('=');
    if (!inSection || eq == std::string::npos) continue;
    const std::string key = Lower(Trim(line.substr(0, eq)));
    const std::string value = Trim(line.substr(eq + 1));
    long number = 0;
    if (key == "host") {
      settings.host = value;
    } else if (key == "service") {
      if (ParseNumber(value, 0, 255, number)) settings.service = static_cast<uint8_t>(number);
    } else if (key == "scantimeoutms") {
      if (ParseNumber(value, 10, 10000, number)) settings.scanTimeoutMs = static_cast<int>(number);
    } else if (key == "scan") {
      settings.broadcast = Lower(value) == "all";
    }
  }
  return settings;
}

TSettings LoadSettings(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return TSettings{};
  std::ostringstream text;
  text << in.rdbuf();
  return ParseSettings(text.str());
}

}  // namespace idn
