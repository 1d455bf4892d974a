/*
 * Builds TSettings from the key and value pairs of the [IDN] section; unknown keys are ignored,
 * and each setting keeps its default unless a valid value overrides it.
 */
#include "idn_settings.h"

#include "settings_file.h"

namespace idn {

std::filesystem::path SettingsPath() { return kvd::SettingsPath("XSP_IDN_INI", "idn.ini"); }

TSettings ParseSettings(const std::string& text) {
  TSettings settings;
  for (const auto& [key, value] : kvd::ReadSection(text, "IDN")) {
    long number = 0;
    if (key == "host") {
      settings.host = value;
    } else if (key == "service") {
      // ParseNumber rejects a value that is not a plain decimal in range, e.g. Service=300, so
      // service stays 0.
      if (kvd::ParseNumber(value, 0, 255, number)) settings.service = static_cast<uint8_t>(number);
    } else if (key == "scantimeoutms") {
      if (kvd::ParseNumber(value, 10, 10000, number)) settings.scanTimeoutMs = static_cast<int>(number);
    } else if (key == "scan") {
      settings.broadcast = kvd::Lower(value) == "all";
    }
  }
  return settings;
}

TSettings LoadSettings(const std::filesystem::path& path, std::string* warning) {
  return ParseSettings(kvd::ReadText(path, warning));
}

}  // namespace idn
