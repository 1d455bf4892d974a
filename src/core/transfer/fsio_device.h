#pragma once
// Sector devices: the raw volumes a card image is written to and read from.
// A drive is a block device (a FAT partition or an unpartitioned card) or a
// FAT volume image file (tests bring their own memory devices). The card
// transfer operations in fsio.h work on this interface only. A call that can
// fail gives its status or result, whose Error() names the volume and says why.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"

namespace fsio {

constexpr uint32_t kSectorSize = 512;

/// How a volume is taken: reading a card never opens it for writing, so a
/// write-protected card or an image the user may only read can be read.
enum class TAccess { Read, ReadWrite };

/// One raw volume addressed by byte offsets. Reads and writes past the end of
/// the volume fail; a volume never grows.
class TSectorDevice {
 public:
  virtual ~TSectorDevice() = default;

  /// Takes the volume for reading, or for reading and writing, exclusively
  /// where the platform allows it; why not when it cannot be taken.
  virtual common::TStatus Open(TAccess access) = 0;
  /// Releases the volume; harmless when it is not open. A volume open for
  /// writing is flushed first (the outcome is not examined: call Flush first
  /// where it matters).
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  /// Reads up to length bytes at offset and gives the number read (0 at or
  /// past the end); fails on an error or when the device is not open.
  virtual common::TResult<uint64_t> Read(uint8_t* dst, size_t length, uint64_t offset) = 0;
  /// Writes all length bytes at offset; fails on any error, on a write past
  /// the end, or when the device is not open for writing.
  virtual common::TStatus Write(const uint8_t* src, size_t length, uint64_t offset) = 0;
  /// Puts everything written so far on the medium (fsync); fails when the
  /// medium reports an error. A volume open only for reading has nothing to flush.
  virtual common::TStatus Flush() = 0;
  /// Size of the volume in bytes, open or not; 0 when it cannot be measured.
  virtual uint64_t Size() = 0;
  /// Puts what was written on the medium and forgets cached copies, so that
  /// the next read comes from the medium itself. Nothing to do by default.
  virtual common::TStatus DropCache() { return {}; }
};

/// A FAT volume image in a regular file. Open locks the file (advisory flock)
/// so that two programs do not write one image at once.
class TImageFileDevice : public TSectorDevice {
 public:
  explicit TImageFileDevice(std::filesystem::path path);
  ~TImageFileDevice() override;
  TImageFileDevice(const TImageFileDevice&) = delete;
  TImageFileDevice& operator=(const TImageFileDevice&) = delete;

  common::TStatus Open(TAccess access) override;
  void Close() override;
  bool IsOpen() const override { return fd_ >= 0; }
  common::TResult<uint64_t> Read(uint8_t* dst, size_t length, uint64_t offset) override;
  common::TStatus Write(const uint8_t* src, size_t length, uint64_t offset) override;
  common::TStatus Flush() override;
  uint64_t Size() override;
  /// fdatasync, then drops the file's pages from the page cache.
  common::TStatus DropCache() override;

 protected:
  /// open(2) flags beyond the access mode; the block device adds O_EXCL.
  virtual int ExtraOpenFlags(TAccess access) const;
  /// Checks the file just opened is the kind this device takes (and locks an
  /// image file); why not.
  virtual common::TStatus AfterOpen();
  /// The descriptor to use when open(2) refused the file with errno err;
  /// the default says why (the refusal).
  virtual common::TResult<int> OpenRefused(TAccess access, int err);
  /// Why a call on a device that is not open fails.
  common::TFailure NotOpen() const;
  virtual uint64_t MeasureOpen();
  virtual uint64_t MeasureClosed();

  std::filesystem::path path_;
  int fd_ = -1;
  bool writable_ = false;
  uint64_t openSize_ = 0;  ///< measured at open: a card volume never grows
};

class IDriveService;

/// The desktop's disk service to open a device through that the user may not
/// open themselves (it asks them to authenticate); nullptr when there is none.
using TDriveServiceSource = std::function<std::shared_ptr<IDriveService>()>;

/// A block device (/dev/sdb1, /dev/mmcblk0p1, /dev/loop3 ...). Opened for
/// writing with O_EXCL, so a device that is mounted or otherwise claimed is
/// refused rather than written under a live file system; reading it is not. When the user may not open the
/// device node (EACCES, EPERM), the disk service opens it instead; without one
/// the refusal says what to do.
class TBlockDevice : public TImageFileDevice {
 public:
  explicit TBlockDevice(std::filesystem::path path, TDriveServiceSource service = {})
      : TImageFileDevice(std::move(path)), service_(std::move(service)) {}

 protected:
  common::TResult<int> OpenRefused(TAccess access, int err) override;
  int ExtraOpenFlags(TAccess access) const override;
  common::TStatus AfterOpen() override;
  uint64_t MeasureOpen() override;
  uint64_t MeasureClosed() override;

 private:
  uint64_t SizeFromKernel() const;

  TDriveServiceSource service_;
};

/// The device behind a drive name: a block device (opened through service's
/// disk service when the user may not open it) or a regular (image) file.
/// Nothing (nullptr) for names of anything else or of nothing.
std::shared_ptr<TSectorDevice> MakeDriveDevice(const std::string& driveName,
                                               TDriveServiceSource service = {});

}  // namespace fsio
