#include "fake_devices.h"

#include <algorithm>
#include <cstring>

namespace test_support {

bool TMemoryDevice::Open(fsio::TAccess access) {
  if (refuseOpen) {
    error_ = "Device busy";
    return false;
  }
  if (writeProtected && access == fsio::TAccess::ReadWrite) {
    error_ = "Read-only file system";
    return false;
  }
  open_ = true;
  access_ = access;
  return true;
}

bool TMemoryDevice::Flush() {
  if (!open_) return false;
  ++flushes_;
  return true;
}

int64_t TMemoryDevice::Read(uint8_t* dst, size_t length, uint64_t offset) {
  if (!open_) return -1;
  calls_.push_back({false, offset, length});
  if (offset >= bytes_.size()) return 0;
  size_t n = std::min<uint64_t>(length, bytes_.size() - offset);
  std::memcpy(dst, bytes_.data() + offset, n);
  return static_cast<int64_t>(n);
}

bool TMemoryDevice::Write(const uint8_t* src, size_t length, uint64_t offset) {
  if (!open_) return false;
  if (access_ != fsio::TAccess::ReadWrite) {
    error_ = "Opened for reading only";
    return false;
  }
  calls_.push_back({true, offset, length});
  if (offset > bytes_.size() || length > bytes_.size() - offset) {
    error_ = "Write beyond the end of the volume";
    return false;
  }
  if (length > 0) std::memcpy(bytes_.data() + offset, src, length);
  return true;
}

TFaultyDevice::TFaultyDevice(std::shared_ptr<fsio::TSectorDevice> inner, int failWriteAt, int failReadAt)
    : failWrite(failWriteAt), failRead(failReadAt), inner_(std::move(inner)) {}

bool TFaultyDevice::Open(fsio::TAccess access) {
  if (failOpen) {
    injected_ = true;
    return false;
  }
  return inner_->Open(access);
}

bool TFaultyDevice::Flush() {
  if (failFlush) {
    injected_ = true;
    return false;
  }
  return inner_->Flush();
}

int64_t TFaultyDevice::Read(uint8_t* dst, size_t length, uint64_t offset) {
  if (++reads_ == failRead) {
    injected_ = true;
    return -1;
  }
  return inner_->Read(dst, length, offset);
}

bool TFaultyDevice::Write(const uint8_t* src, size_t length, uint64_t offset) {
  if (++writes_ == failWrite) {
    injected_ = true;
    return false;
  }
  return inner_->Write(src, length, offset);
}

std::string TFaultyDevice::LastError() const {
  return injected_ ? std::string("Injected device failure") : inner_->LastError();
}

}  // namespace test_support
