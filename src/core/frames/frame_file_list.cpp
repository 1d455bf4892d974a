/*
 * Finds the frame files of a directory and puts them in the file list's order. ListFrameFiles
 * collects the names of the non-directory entries and keeps those that IsFrameFileName accepts.
 * SortFrameFiles then stable-sorts them: first by Group, the index of the extension in kGroups,
 * then within a group by NaturalLess, where runs of digits compare by value.
 */
#include "frames/frame_file_list.h"

#include <algorithm>
#include <array>

namespace anim {
namespace {

// The order of this array is the group order. Group returns an index into it, and kGroups.size()
// for any other name, which puts those names last.
constexpr std::array<const char*, 5> kGroups = {".ara", ".fla", ".flc", ".flx", ".ild"};

bool HasExtension(const std::string& name, const char* ext) {
  const size_t n = std::char_traits<char>::length(ext);
  if (name.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = name[name.size() - n + i];
    // Only ASCII letters are folded, so each entry of kGroups must be written in lower case to
    // match.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ext[i]) return false;
  }
  return true;
}

size_t Group(const std::string& name) {
  for (size_t g = 0; g < kGroups.size(); ++g)
    if (HasExtension(name, kGroups[g])) return g;
  return kGroups.size();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool NaturalLess(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Compare the runs by value: skip leading zeros, then the longer run is
      // larger, then digit by digit.
      size_t ia = i, jb = j;
      while (ia < a.size() && a[ia] == '0') ++ia;
      while (jb < b.size() && b[jb] == '0') ++jb;
      size_t ea = ia, eb = jb;
      while (ea < a.size() && IsDigit(a[ea])) ++ea;
      while (eb < b.size() && IsDigit(b[eb])) ++eb;
      // After leading zeros are skipped, the longer run is the larger number. For example, "b9"
      // against "b10" compares runs of length 1 and 2, so "b9" comes first. "b007" against "b7"
      // gives runs of equal length and equal digits, so the scan goes on past both.
      if (ea - ia != eb - jb) return ea - ia < eb - jb;
      const int c = a.compare(ia, ea - ia, b, jb, eb - jb);
      if (c != 0) return c < 0;
      i = ea;
      j = eb;
      continue;
    }
    const char ca = Lower(a[i]), cb = Lower(b[j]);
    if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
    ++i;
    ++j;
  }
  // One name ran out while the other did not, so the shorter name is less.
  if (i < a.size() || j < b.size()) return j < b.size();
  // Names that only differ in case or in leading zeros, such as "a01" and "a1", still get a fixed
  // order from their bytes.
  return a < b;
}

void SortFrameFiles(std::vector<std::string>& names) {
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const size_t ga = Group(a), gb = Group(b);
    return ga != gb ? ga < gb : NaturalLess(a, b);
  });
}

std::vector<std::string> ListFrameFiles(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  if (ec) return {};
  for (const auto& entry : it) {
    std::error_code typeEc;
    // When an entry's type cannot be read, is_directory gives false, so the entry is kept if its
    // name matches.
    if (entry.is_directory(typeEc)) continue;
    names.push_back(entry.path().filename().string());
  }
  names.erase(
      std::remove_if(names.begin(), names.end(), [](const std::string& n) { return !IsFrameFileName(n); }),
      names.end());
  SortFrameFiles(names);
  return names;
}

bool IsFrameFileName(const std::string& name) {
  for (const char* ext : kGroups)
    if (HasExtension(name, ext)) return true;
  return false;
}

}  // namespace anim
