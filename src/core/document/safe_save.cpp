/*
 * Writes the bytes to a mkstemp file in the target's folder, named "." plus the file name plus a
 * random suffix. It then sets the mode, fsyncs, closes and renames the file over the target. A
 * failing step clears ok and skips the later steps, except close, and the temporary file is then
 * unlinked. Keeping the temporary file in the same folder keeps the rename within one file system.
 */
#include "document/safe_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace document {

bool SaveFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
  const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::string pattern = (dir / ("." + file.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return false;
  const std::string tmp(name.data());

  bool ok = true;
  size_t done = 0;
  // Loops because write may take only part of the buffer; it retries on EINTR and stops on any
  // other error.
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  // Keep the permissions of the file being replaced; a new file gets the usual
  // 0666 less the umask instead of mkstemp's 0600.
  struct stat st {};
  if (ok) {
    mode_t mode;
    if (::stat(file.c_str(), &st) == 0) {
      mode = st.st_mode & 07777;
    } else {
      // umask can only be read by setting it, so the old mask is put straight back.
      const mode_t mask = ::umask(0);
      ::umask(mask);
      mode = static_cast<mode_t>(0666 & ~mask);
    }
    ok = ::fchmod(fd, mode) == 0;
  }
  if (ok) ok = ::fsync(fd) == 0;
  // Close always runs, and its failure counts, because close can report a failed write.
  if (::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(tmp.c_str(), file.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

}  // namespace document
