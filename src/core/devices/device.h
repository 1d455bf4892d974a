#pragma once
// One laser driver plug-in that registered as a device (a ".kvd" shared object; see
// include/xsp/kvdriver.h for the calls it exports).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/laser_point.h"
#include "devices/plugin_library.h"
#include "xsp/kvdriver.h"

namespace devices {

/// The points-per-second range of the output setting and its start-up value.
inline constexpr int32_t kMinPPS = 5000;
inline constexpr int32_t kMaxPPS = 25000;
inline constexpr int32_t kDefaultPPS = 18000;

/// A registered plug-in. Every call into the plug-in holds the library's call lock, so the
/// user-interface thread and the preview thread never call into it at the same time.
/// Results of the plug-in's functions are not checked, except KVDevicePresent's, which tells
/// whether the device is there.
class TLaserDevice {
 public:
  /// Looks up the entry points and fills the name with KVGetName (empty without it).
  TLaserDevice(std::shared_ptr<TPluginLibrary> library, uint16_t deviceNumber);

  const std::string& Name() const { return name_; }
  const std::string& Path() const { return library_->Path(); }
  uint16_t DeviceNumber() const { return deviceNumber_; }
  uint16_t ShowNumber() const { return showNumber_; }

  /// KVInitDevice: the device became the current one.
  void InitDevice();
  /// KVDevicePresent: whether the plug-in sees its hardware (a non-zero byte result). A
  /// plug-in without the export cannot tell and counts as present.
  bool DevicePresent();
  /// KVParams with the 6-byte record kind 6 (points per second), value.
  void SetPPS(int32_t value);
  /// KVInitShow: the show start operation of the preview.
  void StartShow();
  /// KVHaltShow: the show halt (stop) operation of the preview.
  void HaltShow();
  /// KVHalt.
  void Halt();
  /// KVDraw with a copy of the records that is valid only during the call. A plug-in
  /// without KVDraw receives nothing.
  void Draw(const TLaserPointArray& points);
  /// KVGetInfo of one item (KV_INFO_FAMILY, KV_INFO_ADDRESS, KV_INFO_PROBLEM): nothing when the
  /// plug-in does not export it or does not know the item.
  std::optional<std::string> Info(int32_t what);

  bool HasDraw() const { return draw_ != nullptr; }
  /// The entry points that are looked up but never called.
  bool HasCaps() const { return caps_ != nullptr; }
  bool HasSetupDlg() const { return setupDlg_ != nullptr; }
  bool HasGetError() const { return getError_ != nullptr; }

 private:
  std::shared_ptr<TPluginLibrary> library_;
  uint16_t showNumber_ = 0;  // always 0
  uint16_t deviceNumber_;
  std::string name_;

  KVDevicePresentFn devicePresent_;
  void* caps_;  // looked up only
  KVInitDeviceFn initDevice_;
  KVInitShowFn initShow_;
  KVDrawFn draw_;
  KVHaltFn halt_;
  KVHaltShowFn haltShow_;
  void* setupDlg_;  // looked up only
  KVParamsFn params_;
  KVGetNameFn getName_;
  void* getError_;  // looked up only
  KVGetInfoFn getInfo_;

  std::vector<uint8_t> drawCopy_;  // the per-call copy handed to KVDraw; guarded by the call lock
};

}  // namespace devices
