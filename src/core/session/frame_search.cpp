/*
 * Finds the existing regular file that a stored session name points to. FindSessionFile builds up
 * to two spellings of the name, tries each as a full path and with '\' turned into '/', and then
 * tries each spelling's base name in session_dir and in each folder. SplitFolders produces those
 * folders.
 */
#include "session/frame_search.h"

#include <algorithm>
#include <system_error>

#include "common/win1252.h"

namespace session {

namespace {

bool IsFile(const std::filesystem::path& p) {
  // The error_code overload makes a missing or unreadable path give false rather than throw.
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

// The base name of a path written on Windows or here.
std::string BaseName(const std::string& path) {
  // Searching both separators gives "tron1.ild" for "C:\Shows\tron1.ild". A name ending in a
  // separator gives an empty base.
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::vector<std::filesystem::path> SplitFolders(const std::string& folders) {
  std::vector<std::filesystem::path> out;
  size_t start = 0;
  // With "<=", the part after the last ';' is read too: "a;;b" gives a and b, and "" gives
  // nothing.
  while (start <= folders.size()) {
    size_t end = folders.find(';', start);
    if (end == std::string::npos) end = folders.size();
    if (end > start) out.emplace_back(folders.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::optional<std::string> FindSessionFile(const std::string& stored,
                                           const std::filesystem::path& session_dir,
                                           const std::vector<std::filesystem::path>& folders) {
  if (stored.empty()) return std::nullopt;
  // The name as stored and, when it differs, as Windows-1252 text in UTF-8.
  std::vector<std::string> spellings{stored};
  const std::string utf8 = win1252::ToUtf8(stored);
  if (utf8 != stored) spellings.push_back(utf8);

  for (const std::string& name : spellings) {
    if (IsFile(name)) return name;
    std::string slashed = name;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    if (slashed != name && IsFile(slashed)) return slashed;
  }
  std::vector<std::filesystem::path> dirs;
  if (!session_dir.empty()) dirs.push_back(session_dir);
  dirs.insert(dirs.end(), folders.begin(), folders.end());
  // Folder order outranks spelling: both spellings are tried in one folder before the next.
  for (const std::filesystem::path& dir : dirs) {
    for (const std::string& name : spellings) {
      const std::string base = BaseName(name);
      if (base.empty()) continue;
      const std::filesystem::path candidate = dir / base;
      if (IsFile(candidate)) return candidate.string();
    }
  }
  return std::nullopt;
}

}  // namespace session
