// Settings files against arbitrary bytes: the program's INI reader and the
// IDN driver's settings reader never crash, and what the INI reader keeps
// reads back the same from the text it writes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "document/ini_file.h"
#include "idn_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  options::TIniFile ini;
  const size_t bad = ini.Parse(text);
  if (bad > size + 1) std::abort();
  constexpr std::string_view kKeys[][2] = {
      {"Card", "DriveName"}, {"Format", "New_1_3"}, {"Startup", "mode"}, {"Files", "FramePaths"}};
  options::TIniFile again;
  (void)again.Parse(ini.Text());
  for (const auto& k : kKeys)
    if (ini.Get(k[0], k[1]) != again.Get(k[0], k[1])) std::abort();

  const idn::TSettings s = idn::ParseSettings(std::string(text));
  if (s.scanTimeoutMs < 10 || s.scanTimeoutMs > 10000) std::abort();
  return 0;
}
