#pragma once
// The card drive itself, beside what is on it: what the desktop's disk service
// (or the kernel) says of a drive, unmounting a mounted card before it is
// written, and making a card safe to remove. Both front doors call these; the
// disk service is the one of the card commands' fsio::TCardIo, so a core
// without one (tests, a headless machine) works from the kernel's view.

#include <string>

#include "common/result.h"
#include "transfer/fsio.h"

namespace app {

/// What is known of driveName: its label, size and model from the disk
/// service, its mount points from the service or the kernel's table of mounts.
fsio::TDriveInfo DescribeCardDrive(fsio::TCardIo& io, const std::string& driveName);

/// "ZEPHRA (/dev/sdb1) is mounted at /media/u/ZEPHRA. Unmount it and write the show?"
std::string UnmountQuestion(const fsio::TDriveInfo& drive, const std::string& action = "write the show");

/// Unmounts the card's file system through the disk service; why not (busy:
/// what holds it; no service: how to do it by hand). Nothing to do when it is
/// not mounted.
common::TStatus UnmountCardDrive(fsio::TCardIo& io, const std::string& driveName);

/// Whether driveName is a drive that can be made safe to remove (a block
/// device), not an image file.
bool IsRemovableCardDrive(const std::string& driveName);

/// Makes the card safe to remove (a loop device is detached, a drive powered
/// off or ejected) and gives the text that says the card can be removed; why
/// not. An image file has nothing to eject, and says so.
common::TResult<std::string> EjectCardDrive(fsio::TCardIo& io, const std::string& driveName);

}  // namespace app
