/*
 * Implements the in-memory sector device and the failure-injecting wrapper. TMemoryDevice checks
 * its open state, and for writes its access mode, on each call, logs the call, then copies to or
 * from bytes_. TFaultyDevice counts reads and writes from 1 upward, fails the call whose count
 * equals the configured number, and otherwise forwards to the wrapped device.
 */
#include "fake_devices.h"

#include <algorithm>
#include <cstring>

namespace test_support {

common::TStatus TMemoryDevice::Open(fsio::TAccess access) {
  if (refuseOpen) return common::Failure("Device busy");
  // Only opens for ReadWrite are refused; read opens still succeed.
  if (writeProtected && access == fsio::TAccess::ReadWrite) return common::Failure("Read-only file system");
  open_ = true;
  access_ = access;
  return {};
}

common::TStatus TMemoryDevice::Flush() {
  if (!open_) return common::Failure("Device not open");
  ++flushes_;
  return {};
}

common::TResult<uint64_t> TMemoryDevice::Read(uint8_t* dst, size_t length, uint64_t offset) {
  if (!open_) return common::Failure("Device not open");
  calls_.push_back({false, offset, length});
  // Reading at or past the end returns 0 bytes rather than failing. Near the end the read is
  // short: with 1024 bytes, offset 1000 and length 100, it copies 24.
  if (offset >= bytes_.size()) return uint64_t{0};
  const uint64_t n = std::min<uint64_t>(length, bytes_.size() - offset);
  std::memcpy(dst, bytes_.data() + offset, static_cast<size_t>(n));
  return n;
}

common::TStatus TMemoryDevice::Write(const uint8_t* src, size_t length, uint64_t offset) {
  if (!open_) return common::Failure("Device not open");
  if (access_ != fsio::TAccess::ReadWrite) return common::Failure("Opened for reading only");
  calls_.push_back({true, offset, length});
  // offset is checked first so that bytes_.size() - offset cannot wrap. With 512 bytes at offset
  // 500, a length of 12 fits and 13 fails with nothing copied.
  if (offset > bytes_.size() || length > bytes_.size() - offset)
    return common::Failure("Write beyond the end of the volume");
  if (length > 0) std::memcpy(bytes_.data() + offset, src, length);
  return {};
}

TFaultyDevice::TFaultyDevice(std::shared_ptr<fsio::TSectorDevice> inner, int failWriteAt, int failReadAt)
    : failWrite(failWriteAt), failRead(failReadAt), inner_(std::move(inner)) {}

common::TStatus TFaultyDevice::Open(fsio::TAccess access) {
  if (failOpen) return common::Failure(kInjectedFailure);
  return inner_->Open(access);
}

common::TStatus TFaultyDevice::Flush() {
  if (failFlush || dead_) return common::Failure(kInjectedFailure);
  return inner_->Flush();
}

common::TResult<uint64_t> TFaultyDevice::Read(uint8_t* dst, size_t length, uint64_t offset) {
  // The count is raised before comparing, so the first read is 1 and a failRead of 0 never
  // matches. A failed read is counted but not forwarded.
  if (++reads_ == failRead) return common::Failure(kInjectedFailure);
  return inner_->Read(dst, length, offset);
}

common::TStatus TFaultyDevice::Write(const uint8_t* src, size_t length, uint64_t offset) {
  if (++writes_ == failWrite) {
    // Only with dies set does this failure carry over to later writes and flushes; reads keep
    // going to the inner device.
    dead_ = dies;
    return common::Failure(kInjectedFailure);
  }
  if (dead_) return common::Failure(kInjectedFailure);
  return inner_->Write(src, length, offset);
}

}  // namespace test_support
