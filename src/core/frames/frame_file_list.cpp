#include "frames/frame_file_list.h"

#include <array>

namespace anim {
namespace {

constexpr std::array<const char*, 5> kGroups = {".ara", ".fla", ".flc", ".flx", ".ild"};

bool HasExtension(const std::string& name, const char* ext) {
  const size_t n = std::char_traits<char>::length(ext);
  if (name.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = name[name.size() - n + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ext[i]) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> ListFrameFiles(const std::filesystem::path& dir) {
  // One pass over the directory keeps the file system's order inside each group.
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  if (ec) return {};
  for (const auto& entry : it) {
    std::error_code typeEc;
    if (entry.is_directory(typeEc)) continue;
    names.push_back(entry.path().filename().string());
  }
  std::vector<std::string> out;
  for (const char* ext : kGroups) {
    for (const auto& name : names) {
      if (HasExtension(name, ext)) out.push_back(name);
    }
  }
  return out;
}

bool IsFrameFileName(const std::string& name) {
  for (const char* ext : kGroups)
    if (HasExtension(name, ext)) return true;
  return false;
}

}  // namespace anim
