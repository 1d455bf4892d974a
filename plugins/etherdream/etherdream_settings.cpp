/*
 * Reads the driver's settings from the [EtherDream] section of a text, starting from the defaults
 * in TSettings; LoadSettings feeds it the text of the file that SettingsPath names.
 */
#include "etherdream_settings.h"

#include "settings_file.h"

namespace etherdream {

std::filesystem::path SettingsPath() { return kvd::SettingsPath("XSP_ETHERDREAM_INI", "etherdream.ini"); }

TSettings ParseSettings(const std::string& text) {
  TSettings settings;
  for (const auto& [key, value] : kvd::ReadSection(text, "EtherDream")) {
    // A value that fails ParseNumber or falls outside its range leaves the default in place; when
    // a key repeats, the last usable value wins.
    long number = 0;
    if (key == "host") {
      settings.host = value;
    } else if (key == "port") {
      if (kvd::ParseNumber(value, 1, 65535, number)) settings.port = static_cast<uint16_t>(number);
    } else if (key == "scan") {
      // Compared after Lower, so "Listen" also turns listening on; any other value turns it off.
      settings.listen = kvd::Lower(value) == "listen";
    } else if (key == "scantimeoutms") {
      if (kvd::ParseNumber(value, 10, 10000, number)) settings.scanTimeoutMs = static_cast<int>(number);
    } else if (key == "bufferms") {
      if (kvd::ParseNumber(value, 10, 500, number)) settings.bufferMs = static_cast<int>(number);
    }
  }
  return settings;
}

TSettings LoadSettings(const std::filesystem::path& path) { return ParseSettings(kvd::ReadText(path)); }

}  // namespace etherdream
