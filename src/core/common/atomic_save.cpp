#include "common/atomic_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <string_view>

namespace common {

namespace {

// Links followed before a chain counts as a loop (the kernel's own limit).
constexpr int kMaxLinks = 40;

TFailure Fail(std::string_view what, const std::filesystem::path& file, std::string_view why) {
  std::string text;
  text.append(what).append(" ").append(file.string()).append(": ").append(why);
  return Failure(std::move(text));
}

TFailure FailErrno(std::string_view what, const std::filesystem::path& file, int err) {
  return Fail(what, file, std::strerror(err));
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "not a regular file (a folder)";
  if (S_ISFIFO(mode)) return "not a regular file (a FIFO)";
  if (S_ISSOCK(mode)) return "not a regular file (a socket)";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "not a regular file (a device)";
  return "not a regular file";
}

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

constexpr char kTempDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr size_t kTempSuffix = 8;

// When this process started (near enough: when its static data was set up).
// A temporary file older than that is no save of this process in progress.
// Read from the coarse clock the kernel stamps files with: the precise clock
// runs up to a tick ahead of it, so a file made a moment after the start could
// otherwise look older than the start and be removed while being written.
const timespec kProcessStart = [] {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now;
}();

// Whether leaf is a temporary file name of a save of name: "." name "."
// and eight of kTempDigits.
bool IsTemporaryOf(std::string_view leaf, std::string_view name) {
  if (leaf.size() != name.size() + 2 + kTempSuffix || leaf.front() != '.' ||
      leaf.substr(1, name.size()) != name || leaf[name.size() + 1] != '.')
    return false;
  const std::string_view suffix = leaf.substr(name.size() + 2);
  return suffix.find_first_not_of(std::string_view(kTempDigits, sizeof kTempDigits - 1)) ==
         std::string_view::npos;
}

// Removes the temporary files a save of name into dir left behind when it was
// stopped (killed, a power cut) before it could: only regular files of the
// save's own pattern that are older than this process, so a save running in
// another program now is left alone. What cannot be removed stays.
void RemoveStaleTemporaries(const std::filesystem::path& dir, const std::filesystem::path& name) {
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& path = it->path();
    if (!IsTemporaryOf(path.filename().native(), name.native())) continue;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const bool older =
        st.st_mtim.tv_sec < kProcessStart.tv_sec ||
        (st.st_mtim.tv_sec == kProcessStart.tv_sec && st.st_mtim.tv_nsec < kProcessStart.tv_nsec);
    if (older) ::unlink(path.c_str());
  }
}

// Creates a new temporary file next to the target; the kernel applies the
// umask to `mode`. -1 (errno set) when none can be made.
int CreateTemporary(const std::filesystem::path& dir, const std::filesystem::path& name, mode_t mode,
                    std::string& tempPath) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string leaf;
    leaf.reserve(name.native().size() + 2 + kTempSuffix);
    leaf.push_back('.');
    leaf.append(name.native());
    leaf.push_back('.');
    for (size_t k = 0; k < kTempSuffix; ++k) leaf.push_back(kTempDigits[random() % 36]);
    tempPath = (dir / leaf).native();
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Flushes the folder so that the rename itself reaches the disk. Folders
// that cannot be flushed on this file system (EINVAL) are taken as flushed.
bool SyncFolder(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return ok;
}

}  // namespace

TResult<std::filesystem::path> ResolveSaveTarget(const std::filesystem::path& file) {
  std::filesystem::path target = file;
  for (int links = 0; links <= kMaxLinks; ++links) {
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::symlink_status(target, ec);
    if (ec || !std::filesystem::is_symlink(st)) return target;
    const std::filesystem::path next = std::filesystem::read_symlink(target, ec);
    if (ec) return FailErrno("Cannot follow the link", target, ec.value());
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return Fail("Cannot create file", file, "too many levels of symbolic links");
}

TStatus SaveFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
  if (file.empty()) return Fail("Cannot create file", file, "no file name given");
  const TResult<std::filesystem::path> resolved = ResolveSaveTarget(file);
  if (!resolved) return resolved;
  const std::filesystem::path& target = *resolved;

  struct stat st {};
  bool exists = false;
  if (::stat(target.c_str(), &st) == 0) {
    exists = true;
    if (!S_ISREG(st.st_mode)) return Fail("Cannot create file", file, KindOf(st.st_mode));
    // Renaming over a file the user may not write would replace it all the
    // same: a file without write permission (for this user, or for anyone)
    // is refused.
    if ((st.st_mode & 0222) == 0 || (::access(target.c_str(), W_OK) != 0 && errno == EACCES))
      return Fail("Cannot create file", file, "the file is read-only");
  } else if (errno != ENOENT) {
    return FailErrno("Cannot create file", file, errno);
  }

  const std::filesystem::path dir =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  const std::filesystem::path name = target.filename();
  if (name.empty() || name == "." || name == "..")
    return Fail("Cannot create file", file, "not a regular file (a folder)");

  // A new file gets 0666 less the umask; a replaced file keeps its own mode.
  const mode_t mode = exists ? static_cast<mode_t>(st.st_mode & 07777) : static_cast<mode_t>(0666);
  RemoveStaleTemporaries(dir, name);
  std::string temp;
  const int fd = CreateTemporary(dir, name, mode & 0777, temp);
  if (fd < 0) return FailErrno("Cannot create file", file, errno);

  int err = 0;
  if (!WriteAll(fd, bytes)) err = errno;
  if (err == 0 && exists) {
    // Keep owner and group where we may (root, or a group we belong to).
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    if (::fchmod(fd, mode) != 0) err = errno;
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return FailErrno("Cannot create file", file, err);
  }
  if (!SyncFolder(dir)) return FailErrno("Cannot flush the folder of", file, errno);
  return {};
}

}  // namespace common
