#pragma once
// The driver's settings: idn.ini, section [IDN], in the program's configuration folder (the
// folder of xsp.ini). The environment variable XSP_IDN_INI names another file (tests use it).
//
//   [IDN]
//   Host=192.168.1.40    ; a host name or IPv4 address asked besides the scan (none by default)
//   Service=1            ; the service id to drive (default: the first laser projector)
//   ScanTimeoutMs=500    ; how long discovery waits for answers (10..10000)
//   Scan=all             ; all: broadcast on every up IPv4 interface; none: ask only Host

#include <cstdint>
#include <filesystem>
#include <string>

namespace idn {

struct TSettings {
  std::string host;
  uint8_t service = 0;  // 0: the first laser projector
  int scanTimeoutMs = 500;
  bool broadcast = true;
};

/// The settings file: $XSP_IDN_INI, else idn.ini next to xsp.ini ($XDG_CONFIG_HOME/xsp or
/// ~/.config/xsp).
std::filesystem::path SettingsPath();

/// Reads the [IDN] section of text (keys and section names without regard to case, values
/// trimmed, ';' and '#' start comments). Missing or unreadable values keep their defaults; a
/// Scan value other than "all" means "none", so a typing error never leads to a broadcast.
TSettings ParseSettings(const std::string& text);

/// ParseSettings of the file at path as kvd::ReadText reads it (a bounded
/// read of a regular file): the defaults when the file is missing; the
/// defaults and a warning naming the file (and the line) when it cannot be
/// read or a line is no INI line.
TSettings LoadSettings(const std::filesystem::path& path, std::string* warning = nullptr);

}  // namespace idn
