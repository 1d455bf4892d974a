#pragma once
// A scratch folder of its own for one test, removed with everything in it at
// the end.

#include <filesystem>
#include <string>

namespace test_support {

class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

  /// Writes content to a file below the folder, creating its folders; its path.
  std::filesystem::path Write(const std::filesystem::path& relative, const std::string& content) const;

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
