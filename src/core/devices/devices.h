#pragma once
// The list of laser driver plug-ins found at start-up and the current device.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devices/device.h"
#include "devices/presence_watch.h"

namespace devices {

/// A "*.kvd" file met by the last scan, in scan order.
struct TPluginFile {
  enum class TState {
    Listed,           // registered as a device
    NotADevice,       // did not load, or did not answer with the signature
    SameNameEarlier,  // a plug-in of this file name was found in an earlier folder
  };
  std::filesystem::path file;
  /// Index of its folder in Folders().
  std::size_t folder = 0;
  TState state = TState::NotADevice;
  /// The device's list entry name when listed.
  std::string deviceName;
};

/// The registered plug-ins in registration order and the current device. Used from the
/// user-interface thread only; the preview thread reaches a device solely through the
/// output operations, and the presence watch through its own pointer, both holding the
/// device by shared pointer.
class TLaserDevices {
 public:
  /// Empties the list (devices in use elsewhere stay alive, libraries stay loaded), then
  /// registers every "*.kvd" file of directory in the order the file system lists them.
  /// The extension is matched without regard to case. A missing directory gives an empty list.
  void ScanPlugins(const std::filesystem::path& directory);
  /// The same over several folders in order: a file name met in an earlier folder is not
  /// loaded again, so a driver in the start directory or the user's folder takes the place
  /// of the packaged one.
  void ScanPlugins(const std::vector<std::filesystem::path>& folders);

  /// Loads one library and lists it when KVRegisterDriver returns a number other than -1 and
  /// its buffer starts with "KVDevice" (case-sensitive). Anything else is skipped silently;
  /// the result says whether the plug-in was listed.
  bool RegisterPlugin(const std::filesystem::path& file);

  /// Halts the current device (KVHaltShow, then KVHalt) and deselects it; then, for a valid
  /// index, makes that device current and calls its KVInitDevice.
  void SelectDevice(int index);

  /// The start-up sequence: ScanPlugins(folders), then Choose(choice) with pps: by default
  /// the first registered device gets KVInitDevice, KVDevicePresent and KVParams.
  void StartUp(const std::filesystem::path& directory, int32_t pps = kDefaultPPS,
               const std::string& choice = {});
  void StartUp(const std::vector<std::filesystem::path>& folders, int32_t pps = kDefaultPPS,
               const std::string& choice = {});

  /// The list index a device choice names: empty for the first device, a device's name for
  /// the first device of that name; -1 for "none", for a name not registered (a removed
  /// plug-in drives nothing rather than another laser) and without devices.
  int IndexOfChoice(const std::string& choice) const;

  /// Makes the chosen device (see IndexOfChoice) current unless it already is: the old device
  /// gets KVHaltShow and KVHalt, the new one KVInitDevice, KVDevicePresent and KVParams with
  /// the last points-per-second value. True when the current device changed.
  bool Choose(const std::string& choice);
  /// The same for the device at a list index (-1: none), so that of two devices of one name
  /// the second can be chosen too.
  bool ChooseIndex(int index);

  /// Forwards a change of the points-per-second setting to the current device, if any, and
  /// keeps it for a device chosen later.
  void SetPPS(int32_t value);

  int Count() const { return static_cast<int>(list_.size()); }
  /// The list entry's name of device i (0 <= i < Count()).
  const std::string& Name(int i) const { return list_[static_cast<std::size_t>(i)].first; }
  std::shared_ptr<TLaserDevice> Device(int i) const { return list_[static_cast<std::size_t>(i)].second; }
  /// The current device, or nullptr.
  std::shared_ptr<TLaserDevice> Current() const { return current_; }
  /// What the current device's KVDevicePresent said last (false without one): when it was
  /// chosen, or, while its presence is watched, at the watch's last question.
  bool CurrentPresent() const {
    return current_ != nullptr && (watch_->Watching() ? watch_->Present() : present_);
  }
  /// On: asks the current device whether it is there about once a second from a thread of
  /// its own (TPresenceWatch), so that CurrentPresent follows a device lost or back while
  /// laser output is on; off ends that and keeps the last answer. Choosing a device ends it.
  void WatchPresence(bool on, std::chrono::milliseconds period = kPresencePeriod);
  /// The watch of WatchPresence (tests wait for its answers).
  const TPresenceWatch& PresenceWatch() const { return *watch_; }
  /// Why the current device is not there, in the plug-in's words where it gives them
  /// ("no Ether Dream answered at 127.0.0.1:7765 within 500 ms"), else what to check.
  std::string WhyCurrentAbsent() const;

  /// The folders of the last scan, in search order, and the plug-in files found in them.
  const std::vector<std::filesystem::path>& Folders() const { return folders_; }
  const std::vector<TPluginFile>& Files() const { return files_; }

 private:
  std::vector<std::pair<std::string, std::shared_ptr<TLaserDevice>>> list_;
  std::shared_ptr<TLaserDevice> current_;
  bool present_ = false;
  std::vector<std::filesystem::path> folders_;
  std::vector<TPluginFile> files_;
  int32_t pps_ = kDefaultPPS;
  // Last: its thread ends before the devices go. Held by pointer, so that the list can be
  // moved; a moved-from list is only assigned to or destroyed.
  std::unique_ptr<TPresenceWatch> watch_ = std::make_unique<TPresenceWatch>();
};

}  // namespace devices
