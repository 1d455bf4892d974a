#pragma once
// Sector devices: the raw volumes a card image is written to and read from.
// A drive is a block device (a FAT partition or an unpartitioned card) or a
// FAT volume image file; tests use a memory device and a device that fails on
// a chosen call. The card transfer operations in fsio.h work on this interface
// only.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fsio {

constexpr uint32_t kSectorSize = 512;

/// One raw volume addressed by byte offsets. Reads and writes past the end of
/// the volume fail; a volume never grows.
class TSectorDevice {
 public:
  virtual ~TSectorDevice() = default;

  /// Takes the volume for reading and writing, exclusively where the platform
  /// allows it. False (with LastError set) when it cannot be taken.
  virtual bool Open() = 0;
  /// Releases the volume; harmless when it is not open.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  /// Reads up to length bytes at offset. Returns the number of bytes read
  /// (0 at or past the end), -1 on an error or when the device is not open.
  virtual int64_t Read(uint8_t* dst, size_t length, uint64_t offset) = 0;
  /// Writes all length bytes at offset; false on any error, on a write past
  /// the end, or when the device is not open.
  virtual bool Write(const uint8_t* src, size_t length, uint64_t offset) = 0;
  /// Size of the volume in bytes, open or not; 0 when it cannot be measured.
  virtual uint64_t Size() = 0;
  /// Text of the last failure, for a message the caller may show.
  virtual std::string LastError() const = 0;
};

/// A FAT volume image in a regular file. Open locks the file (advisory flock)
/// so that two programs do not write one image at once.
class TImageFileDevice : public TSectorDevice {
 public:
  explicit TImageFileDevice(std::filesystem::path path);
  ~TImageFileDevice() override;
  TImageFileDevice(const TImageFileDevice&) = delete;
  TImageFileDevice& operator=(const TImageFileDevice&) = delete;

  bool Open() override;
  void Close() override;
  bool IsOpen() const override { return fd_ >= 0; }
  int64_t Read(uint8_t* dst, size_t length, uint64_t offset) override;
  bool Write(const uint8_t* src, size_t length, uint64_t offset) override;
  uint64_t Size() override;
  std::string LastError() const override { return error_; }

 protected:
  /// open(2) flags beyond O_RDWR; the block device adds O_EXCL.
  virtual int ExtraOpenFlags() const;
  virtual bool AfterOpen();
  virtual uint64_t MeasureOpen();
  virtual uint64_t MeasureClosed();

  std::filesystem::path path_;
  int fd_ = -1;
  std::string error_;
};

/// A block device (/dev/sdb1, /dev/mmcblk0p1, /dev/loop3 ...). Opened with
/// O_EXCL, so a device that is mounted or otherwise claimed is refused rather
/// than written under a live file system.
class TBlockDevice : public TImageFileDevice {
 public:
  explicit TBlockDevice(std::filesystem::path path) : TImageFileDevice(std::move(path)) {}

 protected:
  int ExtraOpenFlags() const override;
  bool AfterOpen() override;
  uint64_t MeasureOpen() override;
  uint64_t MeasureClosed() override;
};

/// One call seen by a memory device: a read or a write of length bytes at offset.
struct TDeviceCall {
  bool write = false;
  uint64_t offset = 0;
  size_t length = 0;
  bool operator==(const TDeviceCall&) const = default;
};

/// A volume held in memory, for tests and fixtures. Keeps its bytes across
/// Open/Close and logs every read and write call.
class TMemoryDevice : public TSectorDevice {
 public:
  explicit TMemoryDevice(size_t size) : bytes_(size, 0) {}

  bool Open() override;
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  int64_t Read(uint8_t* dst, size_t length, uint64_t offset) override;
  bool Write(const uint8_t* src, size_t length, uint64_t offset) override;
  uint64_t Size() override { return bytes_.size(); }
  std::string LastError() const override { return error_; }

  std::vector<uint8_t>& Bytes() { return bytes_; }
  const std::vector<TDeviceCall>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  /// Makes Open fail, as a card that is in use or missing.
  bool refuseOpen = false;

 private:
  std::vector<uint8_t> bytes_;
  std::vector<TDeviceCall> calls_;
  bool open_ = false;
  std::string error_;
};

/// Wraps a device and makes chosen calls fail: the k-th write (1-based,
/// counted from construction or ResetCounts), the k-th read, or every open.
/// 0 means never.
class TFaultyDevice : public TSectorDevice {
 public:
  explicit TFaultyDevice(std::shared_ptr<TSectorDevice> inner, int failWrite = 0, int failRead = 0);

  bool Open() override;
  void Close() override { inner_->Close(); }
  bool IsOpen() const override { return inner_->IsOpen(); }
  int64_t Read(uint8_t* dst, size_t length, uint64_t offset) override;
  bool Write(const uint8_t* src, size_t length, uint64_t offset) override;
  uint64_t Size() override { return inner_->Size(); }
  std::string LastError() const override;

  int failWrite;
  int failRead;
  bool failOpen = false;
  int writes() const { return writes_; }
  int reads() const { return reads_; }
  void ResetCounts() { writes_ = reads_ = 0; }

 private:
  std::shared_ptr<TSectorDevice> inner_;
  int writes_ = 0;
  int reads_ = 0;
  bool injected_ = false;
};

/// The device behind a drive name: a block device or a regular (image) file.
/// Nothing (nullptr) for names of anything else or of nothing.
std::shared_ptr<TSectorDevice> MakeDriveDevice(const std::string& driveName);

}  // namespace fsio
