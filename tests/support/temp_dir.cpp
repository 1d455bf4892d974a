/*
 * Creates a uniquely named scratch folder under the system temp folder with mkdtemp, and removes
 * it with its contents on destruction.
 */
#include "temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

namespace test_support {

TTempDir::TTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "xsp-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot create a folder like " + pattern);
  path_ = pattern;
}

TTempDir::~TTempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TTempDir::Write(const std::filesystem::path& relative,
                                      const std::string& content) const {
  const std::filesystem::path p = path_ / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
  return p;
}

}  // namespace test_support
