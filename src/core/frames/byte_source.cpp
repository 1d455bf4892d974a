#include "frames/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/regular_file.h"

namespace anim {
namespace {
constexpr size_t kBufferSize = 1 << 20;
}

TByteSource::TByteSource(std::span<const uint8_t> bytes)
    : memory_(true), pos_(bytes.data()), end_(bytes.data() + bytes.size()), fileSize_(bytes.size()) {}

TByteSource::TByteSource(const std::string& path) {
  // A folder, FIFO or device named like a frame file is not one (and a FIFO
  // must not block the open).
  const common::TResult<int> opened = common::OpenRegularFile(path);
  struct stat named {};
  if (!opened) {
    error_ = opened.Error();
    notRegular_ = ::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode);
    return;
  }
  const int fd = *opened;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
  fileSize_ = static_cast<uint64_t>(st.st_size);
  buffer_.resize(kBufferSize);
  pos_ = end_ = buffer_.data();
}

TByteSource::~TByteSource() {
  if (fd_ >= 0) ::close(fd_);
}

uint64_t TByteSource::Remaining() const {
  const auto buffered = static_cast<uint64_t>(end_ - pos_);
  if (memory_) return buffered;
  return buffered + (fileSize_ > fileRead_ ? fileSize_ - fileRead_ : 0);
}

bool TByteSource::Refill() {
  if (fd_ < 0) return false;
  const auto left = static_cast<size_t>(end_ - pos_);
  if (left > 0 && pos_ != buffer_.data()) std::memmove(buffer_.data(), pos_, left);
  pos_ = buffer_.data();
  end_ = buffer_.data() + left;
  ssize_t got;
  do {
    got = ::read(fd_, buffer_.data() + left, buffer_.size() - left);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) return false;  // end of file or a read error: nothing more to take
  end_ += got;
  fileRead_ += static_cast<uint64_t>(got);
  return true;
}

const uint8_t* TByteSource::TakeSlow(size_t n) {
  if (n <= kMaxTake) {
    while (static_cast<size_t>(end_ - pos_) < n) {
      if (!Refill()) break;
    }
    if (static_cast<size_t>(end_ - pos_) >= n) {
      const uint8_t* p = pos_;
      pos_ += n;
      return p;
    }
  }
  // Short: consume everything that is left.
  pos_ = end_;
  while (Refill()) pos_ = end_;
  return nullptr;
}

}  // namespace anim
