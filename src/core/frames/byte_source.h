#pragma once
// Sequential reading of frame file bytes from memory or from a file, through
// one buffer, so that readers take whole records without a call per byte.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace anim {

class TByteSource {
 public:
  /// Reads from memory the caller keeps alive.
  explicit TByteSource(std::span<const uint8_t> bytes);
  /// Reads from a regular file; Opened() tells whether that worked.
  explicit TByteSource(const std::string& path);
  ~TByteSource();
  TByteSource(const TByteSource&) = delete;
  TByteSource& operator=(const TByteSource&) = delete;

  bool Opened() const { return fd_ >= 0 || memory_; }
  /// Why a file could not be opened ("Cannot open file <path>", with ": not a
  /// regular file" for a folder, FIFO or device); empty once opened.
  const std::string& OpenError() const { return error_; }
  /// The path names something, but not a regular file: no other path helps.
  bool NotRegular() const { return notRegular_; }

  /// The next n bytes (n at most kMaxTake), or nullptr when fewer remain; then
  /// the remaining bytes are consumed, as a short read leaves a file at its end.
  const uint8_t* Take(size_t n) {
    if (static_cast<size_t>(end_ - pos_) >= n) {
      const uint8_t* p = pos_;
      pos_ += n;
      return p;
    }
    return TakeSlow(n);
  }

  /// True when no byte is left.
  bool AtEnd() { return pos_ == end_ && !Refill(); }

  /// Bytes not yet taken, as far as known (the file size minus what was taken).
  uint64_t Remaining() const;
  /// The size of the file (or of the memory) read.
  uint64_t Size() const { return fileSize_; }

  static constexpr size_t kMaxTake = 4096;

 private:
  const uint8_t* TakeSlow(size_t n);
  bool Refill();

  int fd_ = -1;
  bool memory_ = false;
  std::vector<uint8_t> buffer_;
  const uint8_t* pos_ = nullptr;
  const uint8_t* end_ = nullptr;
  uint64_t fileSize_ = 0;
  uint64_t fileRead_ = 0;  // bytes of the file moved into the buffer so far
  std::string error_;
  bool notRegular_ = false;
};

}  // namespace anim
