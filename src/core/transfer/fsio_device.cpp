#include "transfer/fsio_device.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "transfer/fsio_udisks.h"

namespace fsio {

namespace {

common::TFailure ErrnoFailure(const std::string& what, const std::filesystem::path& path) {
  return common::Failure(what + " " + path.string() + ": " + std::strerror(errno));
}

}  // namespace

// ---- image file -------------------------------------------------------------

TImageFileDevice::TImageFileDevice(std::filesystem::path path) : path_(std::move(path)) {}

TImageFileDevice::~TImageFileDevice() { Close(); }

int TImageFileDevice::ExtraOpenFlags(TAccess /*access*/) const { return 0; }

common::TFailure TImageFileDevice::NotOpen() const { return common::Failure("Not open: " + path_.string()); }

common::TResult<int> TImageFileDevice::OpenRefused(TAccess /*access*/, int err) {
  errno = err;
  return ErrnoFailure("Cannot open", path_);
}

common::TStatus TImageFileDevice::AfterOpen() {
  struct stat st {};
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
    return common::Failure("Not a volume image file: " + path_.string());
  if (flock(fd_, LOCK_EX | LOCK_NB) != 0) return ErrnoFailure("Cannot lock", path_);
  return {};
}

common::TStatus TImageFileDevice::Open(TAccess access) {
  if (fd_ >= 0) return {};
  const bool write = access == TAccess::ReadWrite;
  // O_NONBLOCK: a FIFO behind the name must not hold the open; AfterOpen
  // refuses anything but the expected kind of file.
  fd_ = ::open(path_.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK | ExtraOpenFlags(access));
  if (fd_ < 0) {
    const common::TResult<int> other = OpenRefused(access, errno);
    if (!other) return other;
    fd_ = *other;
  }
  if (common::TStatus taken = AfterOpen(); !taken) {
    ::close(fd_);
    fd_ = -1;
    return taken;
  }
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  writable_ = write;
  openSize_ = MeasureOpen();
  return {};
}

void TImageFileDevice::Close() {
  if (fd_ >= 0) {
    if (writable_) ::fsync(fd_);  // every path out of a write ends flushed
    ::close(fd_);                 // also drops the flock
    fd_ = -1;
    writable_ = false;
  }
}

common::TStatus TImageFileDevice::Flush() {
  if (fd_ < 0) return NotOpen();
  if (writable_ && ::fsync(fd_) != 0) return ErrnoFailure("Cannot flush", path_);
  return {};
}

common::TResult<uint64_t> TImageFileDevice::Read(uint8_t* dst, size_t length, uint64_t offset) {
  if (fd_ < 0) return NotOpen();
  size_t done = 0;
  while (done < length) {
    ssize_t n = ::pread(fd_, dst + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrnoFailure("Cannot read", path_);
    }
    if (n == 0) break;  // end of the volume
    done += static_cast<size_t>(n);
  }
  return static_cast<uint64_t>(done);
}

common::TStatus TImageFileDevice::Write(const uint8_t* src, size_t length, uint64_t offset) {
  if (fd_ < 0) return NotOpen();
  if (!writable_) return common::Failure("Opened for reading only: " + path_.string());
  // The size measured at open: no status call for every piece of a copy.
  const uint64_t size = openSize_;
  if (offset > size || length > size - offset)
    return common::Failure("Write beyond the end of " + path_.string());
  size_t done = 0;
  while (done < length) {
    ssize_t n = ::pwrite(fd_, src + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrnoFailure("Cannot write", path_);
    }
    if (n == 0) return common::Failure("Cannot write " + path_.string());
    done += static_cast<size_t>(n);
  }
  return {};
}

common::TStatus TImageFileDevice::DropCache() {
  if (fd_ < 0) return NotOpen();
  if (::fdatasync(fd_) != 0) return ErrnoFailure("Cannot flush", path_);
  // Clean pages only: after the flush every page of the volume is clean.
  const int rc = ::posix_fadvise(fd_, 0, 0, POSIX_FADV_DONTNEED);
  if (rc != 0) {
    errno = rc;
    return ErrnoFailure("Cannot drop the cached pages of", path_);
  }
  return {};
}

uint64_t TImageFileDevice::MeasureOpen() {
  struct stat st {};
  if (fstat(fd_, &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

uint64_t TImageFileDevice::MeasureClosed() {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<uint64_t>(st.st_size);
}

uint64_t TImageFileDevice::Size() { return fd_ >= 0 ? MeasureOpen() : MeasureClosed(); }

// ---- block device -----------------------------------------------------------

// Reading a mounted card is harmless and needs no unmount; a write takes the
// device for itself.
int TBlockDevice::ExtraOpenFlags(TAccess access) const { return access == TAccess::ReadWrite ? O_EXCL : 0; }

common::TResult<int> TBlockDevice::OpenRefused(TAccess access, int err) {
  if (err == EBUSY) {
    errno = err;
    return common::Failure(ErrnoFailure("Cannot open", path_).text +
                           "; a file system on it is mounted, or another program has it: unmount it first");
  }
  if (err != EACCES && err != EPERM) return TImageFileDevice::OpenRefused(access, err);
  if (std::shared_ptr<IDriveService> service = service_ ? service_() : nullptr)
    return service->OpenDevice(path_.string(), access);
  errno = err;
  return common::Failure(ErrnoFailure("Cannot open", path_).text + "; " + kNoDriveServiceAdvice);
}

common::TStatus TBlockDevice::AfterOpen() {
  struct stat st {};
  if (fstat(fd_, &st) != 0 || !S_ISBLK(st.st_mode))
    return common::Failure("Not a block device: " + path_.string());
  return {};
}

uint64_t TBlockDevice::MeasureOpen() {
  uint64_t bytes = 0;
  if (ioctl(fd_, BLKGETSIZE64, &bytes) != 0) return 0;
  return bytes;
}

uint64_t TBlockDevice::SizeFromKernel() const {
  // A user without access to the node (the disk service opens it for them)
  // still sees the size the kernel publishes, in 512-byte units.
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) return 0;
  std::ifstream in("/sys/dev/block/" + std::to_string(major(st.st_rdev)) + ":" +
                   std::to_string(minor(st.st_rdev)) + "/size");
  uint64_t units = 0;
  return in >> units ? units * kSectorSize : 0;
}

uint64_t TBlockDevice::MeasureClosed() {
  // A plain read-only open (no O_EXCL) succeeds on a mounted or claimed
  // device, so a drive can be measured while it is in use or already open.
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return SizeFromKernel();
  uint64_t bytes = 0;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISBLK(st.st_mode) || ioctl(fd, BLKGETSIZE64, &bytes) != 0) bytes = 0;
  ::close(fd);
  return bytes;
}

// ---- drive names ------------------------------------------------------------

std::shared_ptr<TSectorDevice> MakeDriveDevice(const std::string& driveName, TDriveServiceSource service) {
  if (driveName.empty()) return nullptr;
  struct stat st {};
  if (::stat(driveName.c_str(), &st) != 0) return nullptr;
  if (S_ISBLK(st.st_mode)) return std::make_shared<TBlockDevice>(driveName, std::move(service));
  if (S_ISREG(st.st_mode)) return std::make_shared<TImageFileDevice>(driveName);
  return nullptr;
}

}  // namespace fsio
