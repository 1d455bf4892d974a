/*
 * Answers questions about a card drive and acts on it, asking the disk service from the TCardIo
 * first and falling back to stat and the kernel's mount table when there is none. Image files
 * (regular files) are kept apart from block devices: the service is never asked about them, they
 * never get mount points, and they have nothing to eject. Unmount and eject go through the
 * service. Without one, unmount fails only when the drive is mounted, and eject fails for every
 * real drive, with what to do by hand.
 */
#include "app/card_drives.h"

#include <sys/stat.h>

namespace app {

namespace {

// Only a regular file that stat can reach counts as an image file; a missing path or a device node
// does not.
bool IsImageFile(const std::string& driveName) {
  struct stat st {};
  return ::stat(driveName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

fsio::TDriveInfo DescribeCardDrive(fsio::TCardIo& io, const std::string& driveName) {
  // The service is asked only about real drives; when it knows nothing of the drive (an empty
  // optional), the description is built below instead.
  if (const auto service = io.DriveService(); service && !IsImageFile(driveName)) {
    if (std::optional<fsio::TDriveInfo> known = (*service)->Describe(driveName)) return *known;
  }
  fsio::TDriveInfo info;
  info.device = driveName;
  info.bytes = io.DriveCapacity(driveName);
  // Image files get no mount points, so Mounted() is false for them.
  if (!IsImageFile(driveName)) info.mountPoints = fsio::KernelMountPoints(driveName);
  return info;
}

std::string UnmountQuestion(const fsio::TDriveInfo& drive, const std::string& action) {
  // front() is read only when Mounted() is true, so an empty mount list is never indexed.
  return drive.Name() + " is mounted at " + (drive.Mounted() ? drive.mountPoints.front() : std::string("?")) +
         ". Unmount it and " + action + "?";
}

common::TStatus UnmountCardDrive(fsio::TCardIo& io, const std::string& driveName) {
  const auto service = io.DriveService();
  if (!service) {
    const fsio::TDriveInfo drive = DescribeCardDrive(io, driveName);
    // Without a service, a drive that is not mounted needs nothing, so the result is success.
    if (!drive.Mounted()) return {};
    return common::Failure(
        "Cannot unmount " + drive.Name() +
        ": there is no disk service (udisks2) on the system bus; unmount it yourself (umount " +
        drive.mountPoints.front() + ") and try again");
  }
  return (*service)->Unmount(driveName);
}

bool IsRemovableCardDrive(const std::string& driveName) {
  struct stat st {};
  return ::stat(driveName.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
}

common::TResult<std::string> EjectCardDrive(fsio::TCardIo& io, const std::string& driveName) {
  // Checked first, and given as a success value rather than a failure.
  if (IsImageFile(driveName)) return driveName + " is an image file: there is nothing to eject";
  if (!IsRemovableCardDrive(driveName)) return common::Failure("No card drive " + driveName);
  const auto service = io.DriveService();
  if (!service)
    return common::Failure("Cannot eject " + driveName +
                           ": there is no disk service (udisks2) on the system bus; make sure nothing has it "
                           "mounted (sync) before you remove the card");
  return (*service)->Eject(driveName);
}

}  // namespace app
