#pragma once
// A scratch plug-in directory for tests: copies of the recording test plug-ins and a reader
// for the call logs they write next to themselves.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kvd_test {

class TPluginDir {
 public:
  TPluginDir() {
    static std::atomic<int> counter{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("xsp-kvd-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~TPluginDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TPluginDir(const TPluginDir&) = delete;
  TPluginDir& operator=(const TPluginDir&) = delete;

  const std::filesystem::path& Path() const { return dir_; }

  /// Copies a built plug-in into the directory under the given file name. Each copy is a
  /// distinct file, so the loader maps it as a library of its own with its own log.
  std::filesystem::path Add(const std::filesystem::path& built, const std::string& name) const {
    std::filesystem::copy_file(built, dir_ / name, std::filesystem::copy_options::overwrite_existing);
    return dir_ / name;
  }

  /// Writes a file with arbitrary content (for files that are not libraries at all).
  std::filesystem::path Write(const std::string& name, const std::string& content) const {
    std::ofstream(dir_ / name, std::ios::binary) << content;
    return dir_ / name;
  }

  /// The calls the plug-in copy `name` recorded, one line each.
  std::vector<std::string> Log(const std::string& name) const { return ReadLog(dir_ / name); }

  static std::vector<std::string> ReadLog(const std::filesystem::path& plugin) {
    std::vector<std::string> lines;
    std::ifstream in(plugin.string() + ".log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::filesystem::path dir_;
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
