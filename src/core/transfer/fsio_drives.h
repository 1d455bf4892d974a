#pragma once
// Which drives may be offered as the card drive. Drives are found in the
// kernel's block device tree (/sys/block); the /sys and /dev roots and the
// tables of mounted file systems are parameters so that a test can build a
// fake tree.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "transfer/fsio_udisks.h"

namespace fsio {

/// Where the kernel's view of the block devices is found.
struct TDriveRoots {
  std::filesystem::path sys = "/sys";
  std::filesystem::path dev = "/dev";
  /// Files whose lines start with a device path in use: mounts and swaps.
  std::vector<std::filesystem::path> inUse = {"/proc/self/mounts", "/proc/swaps"};
};

/// Size limits of fixed drives, in units of 1024 x 1024 bytes.
constexpr uint64_t kFixedDriveLimitMiB = 520;
constexpr uint64_t kBigFixedDriveLimitMiB = 4150;

struct TDriveListOptions {
  bool allowHD = false;     ///< also offer fixed drives below the size limit
  bool allowBigHD = false;  ///< the limit is 4150 MiB instead of 520 MiB
  std::string storedName;   ///< the stored DriveName; preselected when offered
};

/// The drives to offer and which one to show.
struct TCardDriveList {
  std::vector<std::string> drives;  ///< drive names (device paths), in name order
  std::vector<TDriveInfo> info;     ///< what is known of each drive, at the same index
  int selected = -1;                ///< index into drives; -1 when drives is empty
  bool fromDriveService = false;    ///< listed by the desktop's disk service
};

/// Card drives: removable block devices (each partition of a partitioned one,
/// else the whole device), with allowHD also fixed ones smaller than the limit.
/// Never a device that is read-only or without medium, nor any device of a
/// disk that has something mounted, swapped on or stacked on it (the system
/// disk among them). A stored name that is a regular file (a volume image) is
/// always offered.
TCardDriveList ListCardDrives(const TDriveListOptions& options, const TDriveRoots& roots = {});

/// The card drives as the desktop's disk service lists them (mounted cards
/// too, marked so), with allowHD also the fixed drives of the kernel's view
/// that it leaves out; without a service, or when it cannot list them, the
/// kernel's view alone (ListCardDrives).
TCardDriveList ListDesktopCardDrives(const TDriveListOptions& options, IDriveService* service,
                                     const TDriveRoots& roots = {});

/// A drive name's kind: a removable or fixed block device as the kernel
/// reports it (an SD card slot counts as removable); image files are neither.
bool IsRemovableDrive(const std::string& driveName, const TDriveRoots& roots = {});
bool IsFixedDrive(const std::string& driveName, const TDriveRoots& roots = {});

}  // namespace fsio
