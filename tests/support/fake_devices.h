#pragma once
// Sector devices for tests and fuzz targets: a volume held in memory, and a
// wrapper that makes a chosen call fail.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "transfer/fsio_device.h"

namespace test_support {

/// One call seen by a memory device: a read or a write of length bytes at offset.
struct TDeviceCall {
  bool write = false;
  uint64_t offset = 0;
  size_t length = 0;
  bool operator==(const TDeviceCall&) const = default;
};

/// A volume held in memory. Keeps its bytes across Open/Close and logs every
/// read and write call.
class TMemoryDevice : public fsio::TSectorDevice {
 public:
  explicit TMemoryDevice(size_t size) : bytes_(size, 0) {}

  common::TStatus Open(fsio::TAccess access) override;
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  common::TResult<uint64_t> Read(uint8_t* dst, size_t length, uint64_t offset) override;
  common::TStatus Write(const uint8_t* src, size_t length, uint64_t offset) override;
  common::TStatus Flush() override;
  uint64_t Size() override { return bytes_.size(); }

  std::vector<uint8_t>& Bytes() { return bytes_; }
  const std::vector<TDeviceCall>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  /// Makes Open fail, as a card that is in use or missing.
  bool refuseOpen = false;
  /// Makes Open for writing fail, as a write-protected card.
  bool writeProtected = false;
  /// How the device was last opened, and how often it was flushed.
  fsio::TAccess access() const { return access_; }
  int flushes() const { return flushes_; }

 private:
  std::vector<uint8_t> bytes_;
  std::vector<TDeviceCall> calls_;
  bool open_ = false;
  fsio::TAccess access_ = fsio::TAccess::Read;
  int flushes_ = 0;
};

/// The failure of a call a TFaultyDevice was told to fail.
inline constexpr char kInjectedFailure[] = "Injected device failure";

/// Wraps a device and makes chosen calls fail: the k-th write (1-based,
/// counted from construction or ResetCounts), the k-th read, every open or
/// every flush (each failing with kInjectedFailure). 0 means never.
class TFaultyDevice : public fsio::TSectorDevice {
 public:
  explicit TFaultyDevice(std::shared_ptr<fsio::TSectorDevice> inner, int failWrite = 0, int failRead = 0);

  common::TStatus Open(fsio::TAccess access) override;
  void Close() override { inner_->Close(); }
  bool IsOpen() const override { return inner_->IsOpen(); }
  common::TResult<uint64_t> Read(uint8_t* dst, size_t length, uint64_t offset) override;
  common::TStatus Write(const uint8_t* src, size_t length, uint64_t offset) override;
  common::TStatus Flush() override;
  uint64_t Size() override { return inner_->Size(); }
  common::TStatus DropCache() override { return inner_->DropCache(); }

  int failWrite;
  int failRead;
  bool failOpen = false;
  bool failFlush = false;
  /// From the failing write on, every write and flush fails too: the card was
  /// pulled or the writer killed just before that write reached it.
  bool dies = false;
  int writes() const { return writes_; }
  int reads() const { return reads_; }
  void ResetCounts() { writes_ = reads_ = 0; }

 private:
  std::shared_ptr<fsio::TSectorDevice> inner_;
  int writes_ = 0;
  int reads_ = 0;
  bool dead_ = false;
};

}  // namespace test_support
