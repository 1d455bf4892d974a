#include "common/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace common {

namespace {

int Fail(std::string* error, const std::filesystem::path& path, const char* why) {
  if (error) {
    std::string text = "Cannot open file ";
    text.append(path.native());
    if (why) text.append(": ").append(why);
    *error = std::move(text);
  }
  return -1;
}

}  // namespace

int OpenRegularFile(const std::filesystem::path& path, std::string* error) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Fail(error, path, nullptr);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Fail(error, path, "not a regular file");
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

bool ReadRegularFile(const std::filesystem::path& path, uint64_t maxBytes, std::string& bytes,
                     std::string* error) {
  const int fd = OpenRegularFile(path, error);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    const std::string why = "larger than " + std::to_string(maxBytes) + " bytes";
    Fail(error, path, why.c_str());
    return false;
  }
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
      Fail(error, path, "read error");
      return false;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  out.resize(done);
  bytes = std::move(out);
  return true;
}

}  // namespace common
