/*
 * Opens only regular files for reading and reads whole ones up to a byte bound, reporting each
 * failure as a "Cannot open file" text. The file type is checked on the opened descriptor.
 * ReadRegularFile reuses OpenRegularFile and then adds its own size check.
 */
#include "common/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace common {

namespace {

TFailure Fail(const std::filesystem::path& path, const char* why) {
  std::string text = "Cannot open file ";
  text.append(path.native());
  if (why) text.append(": ").append(why);
  return Failure(std::move(text));
}

}  // namespace

TResult<int> OpenRegularFile(const std::filesystem::path& path) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Fail(path, nullptr);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Fail(path, "not a regular file");
  }
  const int flags = ::fcntl(fd, F_GETFL);
  // Once the type is known, reads should block normally; if F_GETFL fails, the flag stays set.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

TResult<std::string> ReadRegularFile(const std::filesystem::path& path, uint64_t maxBytes) {
  const TResult<int> opened = OpenRegularFile(path);
  if (!opened) return TResult<std::string>(opened);
  const int fd = *opened;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    const std::string why = "larger than " + std::to_string(maxBytes) + " bytes";
    return Fail(path, why.c_str());
  }
  // Starts at the size fstat reported and grows by 4096 bytes, capped at maxBytes, when the file
  // has grown: with maxBytes 10000 and 8192 bytes read, it resizes to 10000, and a full buffer
  // then stops the loop.
  std::string out(static_cast<size_t>(st.st_size), '\0');
  size_t done = 0;
  // The file may change while it is read: never read more than the bound.
  for (;;) {
    if (done == out.size()) {
      if (out.size() >= maxBytes) break;
      out.resize(static_cast<size_t>(std::min<uint64_t>(maxBytes, out.size() + 4096)));
    }
    const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return Fail(path, "read error");
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  // Trims the buffer when the file shrank while it was being read.
  out.resize(done);
  return out;
}

}  // namespace common
