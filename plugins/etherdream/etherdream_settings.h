#pragma once
// The driver's settings: etherdream.ini, section [EtherDream], in the program's configuration
// folder (the folder of xsp.ini). The environment variable XSP_ETHERDREAM_INI names another file
// (tests use it).
//
//   [EtherDream]
//   Host=192.168.1.50    ; the DAC's host name or IPv4 address (none by default: listen for it)
//   Port=7765            ; its command port
//   Scan=listen          ; listen: take the first DAC whose status datagram reaches UDP port 7654
//                        ; (when no Host is given); none: only Host. Nothing is ever broadcast.
//   ScanTimeoutMs=500    ; how long connecting or listening waits (10..10000)
//   BufferMs=50          ; how far ahead the DAC's buffer is kept filled (10..500)

#include <cstdint>
#include <filesystem>
#include <string>

namespace etherdream {

struct TSettings {
  std::string host;
  uint16_t port = 7765;
  bool listen = true;
  int scanTimeoutMs = 500;
  int bufferMs = 50;
};

/// The settings file: $XSP_ETHERDREAM_INI, else etherdream.ini next to xsp.ini.
std::filesystem::path SettingsPath();

/// Reads the [EtherDream] section of text (see above). Missing or unreadable values keep their
/// defaults; a Scan value other than "listen" means "none".
TSettings ParseSettings(const std::string& text);

/// ParseSettings of the file at path; the defaults when it cannot be read.
TSettings LoadSettings(const std::filesystem::path& path);

}  // namespace etherdream
