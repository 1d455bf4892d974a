#pragma once
// The RIYA PCI Pro output card. Its vendor library is only probed: whether it loads and
// offers the six functions decides whether the pad's "Preview" light is active. No frames
// are ever sent to the card.

#include <cstdint>
#include <string>
#include <vector>

namespace devices {

class TRiyaDevice {
 public:
  /// The names the vendor library is looked for under, in order ("DeviceLaser.dll" and the
  /// usual shared-object spellings), searched the platform's way.
  static std::vector<std::string> DefaultLibraryNames();

  /// Probes the library: when it loads and all six functions are found, RiOpenDevices is
  /// called once without arguments.
  explicit TRiyaDevice(std::vector<std::string> libraryNames = DefaultLibraryNames());

  /// Loads the library again and looks the six functions up again: true exactly when it
  /// loads and all six exist (the "Preview" light is then active).
  bool LibraryAvailable() const;

  /// Whether the probe at construction found the library and called RiOpenDevices.
  bool Opened() const { return opened_; }
  /// RiOpenDevices' byte result (0 when it was not called); nothing else uses it.
  uint8_t OpenResult() const { return openResult_; }

  std::string deviceName = "RIYA PCI Pro";
  uint16_t rate = 10000;
  int32_t period = 1000000000 / (10000 * 30);  // 3333
  bool flag = true;

 private:
  std::vector<std::string> libraryNames_;
  bool opened_ = false;
  uint8_t openResult_ = 0;  // RiOpenDevices' byte result; kept, never used
};

}  // namespace devices
