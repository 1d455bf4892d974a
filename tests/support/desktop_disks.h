#pragma once
// The desktop's disk services (system bus, udev, udisks2) for a test, started
// by scripts/desktop-disks.sh where they are not running and stopped again by
// the process ids it noted; loop devices attached to image files stand in for
// card readers.

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace test_support {

class TDesktopDisks {
 public:
  /// Starts what is missing; SkipReason() says why a test cannot use them.
  TDesktopDisks();
  /// Detaches what Attach attached, then stops what was started.
  ~TDesktopDisks();
  TDesktopDisks(const TDesktopDisks&) = delete;
  TDesktopDisks& operator=(const TDesktopDisks&) = delete;

  /// Empty when the services run; else why not (not root, not installed, ...).
  const std::string& SkipReason() const { return skip_; }

  /// A FAT16 volume image of megabytes MB labelled label (mkfs.fat) attached
  /// through udisks as the calling user: its loop device, or empty.
  std::string AttachFatImage(const std::string& label, int megabytes);
  /// The same with an ext4 file system, mounted through udisks (a card the
  /// desktop mounted: this kernel may have no FAT file system to mount).
  std::string AttachMountedExt4Image(const std::string& label, int megabytes);
  /// Detaches a loop device this object attached; false when it could not.
  bool Detach(const std::string& device);

 private:
  std::string Attach(const std::string& label, int megabytes, const std::string& mkfs);

  TTempDir dir_;
  std::string script_;
  std::string skip_;
  bool started_ = false;
  std::vector<std::string> attached_;
};

}  // namespace test_support
