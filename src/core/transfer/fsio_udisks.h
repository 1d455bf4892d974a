#pragma once
// The desktop's disk service (udisks2 on the system bus). A desktop session
// lists removable drives with their labels, unmounts them, opens them for a
// user without access to the device node after polkit asked the user, and
// powers them off for safe removal. A machine without the service (a headless
// one, a container) falls back to the kernel's view (fsio_drives.h) and to
// opening the device node directly.
//
// The card code reaches the service through IDriveService only, so that it
// can be tested without a bus; ConnectUdisks gives the real one.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "transfer/fsio_device.h"

namespace fsio {

/// One block device as the disk service describes it.
struct TDriveInfo {
  std::string device;  ///< the device node, /dev/sdb1
  std::string label;   ///< the file system's label; empty when none
  uint64_t bytes = 0;
  std::string model;        ///< the drive's vendor and model; a loop device: "Disk image"
  std::string backingFile;  ///< a loop device's image file
  std::vector<std::string> mountPoints;
  bool loop = false;
  bool readOnly = false;

  /// "ZEPHRA (/dev/sdb1)", or the device alone when it has no label.
  std::string Name() const;
  /// "ZEPHRA — 64 MB — Generic CF Reader (/dev/sdb1)", with
  /// " — mounted at /media/u/ZEPHRA" for a mounted one (UTF-8).
  std::string Caption() const;
  bool Mounted() const { return !mountPoints.empty(); }
};

/// Watches the disk service for drives coming and going; the watch ends when
/// this object goes.
class IDriveWatch {
 public:
  virtual ~IDriveWatch() = default;
};

/// Called from the watch's own thread when a block device came or went, or a
/// file system was mounted or unmounted: the drive list is to be read again.
/// The host carries it to the thread that reads the list.
using TDrivesChanged = std::function<void()>;

/// The operations of the disk service the card commands use. Every call says
/// why it failed in words for the user.
class IDriveService {
 public:
  virtual ~IDriveService() = default;
  /// The drives a card may be in: removable, non-system block devices (each
  /// partition of a partitioned one, else the whole device) and the loop
  /// devices the calling user attached, in device name order.
  virtual common::TResult<std::vector<TDriveInfo>> CardDrives() = 0;
  /// Any block device by its node or a link to it; nothing when the service
  /// does not know it.
  virtual std::optional<TDriveInfo> Describe(const std::string& device) = 0;
  /// Opens the device for the calling user (polkit may ask for
  /// authentication) exclusively and gives the file descriptor, which the
  /// caller owns.
  virtual common::TResult<int> OpenDevice(const std::string& device, TAccess access) = 0;
  /// Unmounts the device's file system; why not (busy: what holds it).
  virtual common::TStatus Unmount(const std::string& device) = 0;
  /// Makes the card safe to remove: a loop device is detached; a drive is
  /// unmounted and powered off where allowed, else ejected. Gives the text
  /// that says so ("... can be removed").
  virtual common::TResult<std::string> Eject(const std::string& device) = 0;
  /// Calls changed whenever the drives change (see TDrivesChanged), until
  /// the watch it gives goes; why not.
  virtual common::TResult<std::unique_ptr<IDriveWatch>> Watch(TDrivesChanged changed) = 0;
};

/// Connects to udisks2 on the system bus; why not when there is no system bus
/// or no udisks2 on it.
common::TResult<std::shared_ptr<IDriveService>> ConnectUdisks();

/// Makes the disk service a core uses; empty: none (the kernel's view only).
using TDriveServiceFactory = std::function<common::TResult<std::shared_ptr<IDriveService>>()>;

/// What a user who may not open a device is told when no disk service can
/// open it for them (after the device's own reason).
extern const char kNoDriveServiceAdvice[];

/// The mount points of a device from the kernel's table of mounts
/// (/proc/self/mounts), for a machine without the disk service.
std::vector<std::string> KernelMountPoints(const std::string& device,
                                           const std::string& mountTable = "/proc/self/mounts");

}  // namespace fsio
