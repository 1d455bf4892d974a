#pragma once
// A scratch plug-in directory for tests: a scratch folder with copies of the recording test plug-ins and a
// reader for the call logs they write next to themselves.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kvd_test {

class TPluginDir : public test_support::TTempDir {
 public:
  /// Copies a built plug-in into the directory under the given file name. Each copy is a
  /// distinct file, so the loader maps it as a library of its own with its own log.
  std::filesystem::path Add(const std::filesystem::path& built, const std::string& name) const {
    std::filesystem::copy_file(built, Path() / name, std::filesystem::copy_options::overwrite_existing);
    return Path() / name;
  }

  /// The calls the plug-in copy `name` recorded, one line each.
  std::vector<std::string> Log(const std::string& name) const { return ReadLog(Path() / name); }

  static std::vector<std::string> ReadLog(const std::filesystem::path& plugin) {
    std::vector<std::string> lines;
    std::ifstream in(plugin.string() + ".log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

/// Only the lines that start with the given call name.
inline std::vector<std::string> Calls(const std::vector<std::string>& log, const std::string& name) {
  std::vector<std::string> out;
  for (const auto& l : log) {
    if (l.compare(0, name.size(), name) == 0 && (l.size() == name.size() || l[name.size()] == ' '))
      out.push_back(l);
  }
  return out;
}

/// FNV-1a over bytes, as the recording plug-in computes it for KVDraw.
inline uint32_t Fnv1a(const uint8_t* data, std::size_t size) {
  uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
  return h;
}

}  // namespace kvd_test
