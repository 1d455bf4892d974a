#pragma once
// Raw sector access to the card drive. The card image is written to and read
// from a FAT volume without its file system: a drive is opened, the data
// origin is found from the boot sector, bytes move at volume byte offsets in
// whole sectors (at most 50 per device call, through one buffer), and the
// drive is closed again within the same command.
//
// A drive name is the path of a block device or of a FAT volume image file.
// The drives open at a moment, the opener that turns drive names into devices
// and the transfer callback belong to one TCardIo: each core (and each
// command-line run) has its own, so two never see each other's.
//
// An operation that can fail returns a common::TStatus, or a common::TResult
// with the handle or value, whose Error() says why (callers put it after their
// own "Cannot ... : "); nothing is printed or thrown. The sizes are 0 when
// they cannot be measured.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/result.h"
#include "transfer/fsio_device.h"
#include "transfer/fsio_udisks.h"

namespace fsio {

/// Sectors moved per device call in reads and small transfers; also the
/// largest transfer buffer.
constexpr uint32_t kChunkSectors = 50;
constexpr uint32_t kChunkBytes = kChunkSectors * kSectorSize;
/// Sectors per device call of a bulk copy (animations): 1 MiB moves at the
/// device's speed while progress still moves several times a second.
constexpr uint32_t kCopySectors = 2048;
/// Offsets are signed 32-bit byte positions on the card: nothing at or past
/// 2 GiB of the volume can be read or written.
constexpr int64_t kMaxCardOffset = int64_t{1} << 31;

/// Percentage 0..100, reported after each chunk of a write.
using TTransferCallback = std::function<void(int percent)>;

/// Turns a drive name into a device. The default is MakeDriveDevice; tests and
/// tools install their own (for example one handing out a memory device or a
/// device that fails on the k-th write).
using TDeviceOpener = std::function<std::shared_ptr<TSectorDevice>(const std::string& driveName)>;

/// An opener that hands out device for every drive name.
TDeviceOpener OpenerOf(std::shared_ptr<TSectorDevice> device);

/// D from a boot sector already in memory (at least 24 bytes).
uint32_t DataOriginOf(const uint8_t* bootSector);

/// D from a boot sector already in memory (512 bytes) on a drive of
/// driveBytes bytes, or why the drive holds no FAT16 volume a card can use
/// (the checks of TCardIo::CardDataOrigin).
common::TResult<uint32_t> CheckedDataOrigin(const uint8_t* bootSector, uint64_t driveBytes);

/// The card drive operations of one core: the drives it has open (by handle),
/// its device opener and its transfer callback.
/// Card transfers run on one thread; the lock only keeps the table consistent.
class TCardIo {
 public:
  /// opener empty: drive names open real drives (MakeDriveDevice, through the
  /// disk service when the user may not open a device).
  explicit TCardIo(TDeviceOpener opener = {});
  TCardIo(const TCardIo&) = delete;
  TCardIo& operator=(const TCardIo&) = delete;

  /// Installs opener (empty: the default) and gives the one it replaces.
  TDeviceOpener SetDeviceOpener(TDeviceOpener opener);

  /// Where the desktop's disk service comes from (default: udisks2 on the
  /// system bus; empty: none). It is connected on first need and kept.
  void SetDriveServiceFactory(TDriveServiceFactory factory);
  /// The disk service: the drive list, unmounting, ejecting and opening a
  /// device the user may not open themselves go through it. Why not when
  /// there is none.
  common::TResult<std::shared_ptr<IDriveService>> DriveService();

  /// The transfer callback (empty: nothing is reported). A card command
  /// installs it; a file copy takes it out while it writes and puts it back.
  void SetTransferCallback(TTransferCallback callback);
  TTransferCallback TakeTransferCallback();
  TTransferCallback GetTransferCallback() const;

  /// Opens the drive for a card transfer, for reading only (card reads) or for
  /// reading and writing (card writes), and gives its handle (0 or more); why
  /// not on any failure (no such drive, not a block device or image file, in
  /// use or mounted, write-protected for a write).
  common::TResult<int> OpenCardDrive(const std::string& driveName, TAccess access);
  /// Puts everything written to the drive on the card; fails when the device
  /// reports a failure, which makes the write a failed one.
  common::TStatus FlushCardDrive(int handle);
  /// Releases the drive (flushing a drive open for writing); harmless for -1
  /// or a handle already closed.
  void CloseCardDrive(int handle);

  /// Reads length bytes at a sector-aligned volume byte offset into dst.
  common::TStatus ReadCardData(int handle, void* dst, size_t length, int64_t offset);
  /// Writes length bytes at a volume byte offset. The rest of the last sector
  /// is written as zeros; for an offset inside a sector, the bytes of that
  /// sector before it are read back first and kept.
  common::TStatus WriteCardData(int handle, const void* src, size_t length, int64_t offset);
  /// ReadCardData for checks and copies of whole regions: whole sectors go
  /// straight into dst in 1 MiB device calls (kCopySectors), only a last
  /// sector read in part through a buffer.
  common::TStatus ReadCardBulk(int handle, void* dst, size_t length, int64_t offset);
  /// Flushes what was written to the drive and drops its cached pages, so that
  /// the reads that follow come from the card itself.
  common::TStatus DropCardCache(int handle);

  /// Data origin D (first sector of the data area) from the volume's boot
  /// sector. Why not unless the drive holds a FAT16 volume: the boot sector
  /// signature 0x55AA, 512-byte sectors, FAT12/16 layout fields that make
  /// sense (FAT32 is refused: its data area would fall on the FATs) and a
  /// volume no larger than the drive, whose data area lies inside it.
  common::TResult<uint32_t> CardDataOrigin(int handle);

  /// Size of the drive in bytes (image file: its size; block device: the
  /// kernel's size); 0 when it cannot be measured (the device gives no reason).
  uint64_t DriveCapacity(const std::string& driveName);
  /// Size in bytes of an open card drive; 0 for a handle that is not open.
  uint64_t OpenDriveBytes(int handle);

 private:
  std::shared_ptr<TSectorDevice> DeviceOf(int handle) const;
  std::shared_ptr<TSectorDevice> MakeDevice(const std::string& driveName);
  common::TResult<std::shared_ptr<TSectorDevice>> OpenDeviceOf(int handle) const;
  common::TResult<std::shared_ptr<TSectorDevice>> DeviceForRead(int handle, size_t length,
                                                                int64_t offset) const;
  void Report(uint64_t done, uint64_t length) const;

  mutable std::mutex lock_;
  std::vector<std::shared_ptr<TSectorDevice>> open_;
  TDeviceOpener opener_;
  TTransferCallback transfer_;
  TDriveServiceFactory serviceFactory_ = ConnectUdisks;
  std::shared_ptr<IDriveService> service_;
};

/// Installs an opener in a TCardIo for the lifetime of the object and
/// restores the previous one.
class TScopedDeviceOpener {
 public:
  TScopedDeviceOpener(TCardIo& io, TDeviceOpener opener);
  /// Every drive name opens this one device.
  TScopedDeviceOpener(TCardIo& io, std::shared_ptr<TSectorDevice> device);
  ~TScopedDeviceOpener();
  TScopedDeviceOpener(const TScopedDeviceOpener&) = delete;
  TScopedDeviceOpener& operator=(const TScopedDeviceOpener&) = delete;

 private:
  TCardIo& io_;
  TDeviceOpener previous_;
};

/// Closes a card drive when the scope ends, whatever the path out.
class TCardDriveGuard {
 public:
  TCardDriveGuard(TCardIo& io, int handle) : io_(io), handle_(handle) {}
  ~TCardDriveGuard() { io_.CloseCardDrive(handle_); }
  TCardDriveGuard(const TCardDriveGuard&) = delete;
  TCardDriveGuard& operator=(const TCardDriveGuard&) = delete;

 private:
  TCardIo& io_;
  int handle_;
};

}  // namespace fsio
