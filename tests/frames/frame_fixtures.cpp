#include "frame_fixtures.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fixtures {

void Record(Bytes& out, uint16_t w0, uint16_t w1, uint16_t w2, uint8_t c0, uint8_t c1, uint8_t c2,
            uint8_t status) {
  const uint8_t rec[11] = {static_cast<uint8_t>(w0),
                           static_cast<uint8_t>(w0 >> 8),
                           static_cast<uint8_t>(w1),
                           static_cast<uint8_t>(w1 >> 8),
                           static_cast<uint8_t>(w2),
                           static_cast<uint8_t>(w2 >> 8),
                           c0,
                           c1,
                           c2,
                           status,
                           0};
  out.insert(out.end(), rec, rec + 11);
}

void IldaHeader(Bytes& out, uint8_t format, uint16_t records) {
  Bytes h(32, 0);
  h[0] = 'I';
  h[1] = 'L';
  h[2] = 'D';
  h[3] = 'A';
  h[7] = format;
  h[24] = static_cast<uint8_t>(records >> 8);
  h[25] = static_cast<uint8_t>(records);
  out.insert(out.end(), h.begin(), h.end());
}

std::filesystem::path TempDir(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string unique = name;
  if (info != nullptr) unique += std::string("_") + info->test_suite_name() + "_" + info->name();
  for (char& c : unique) {
    if (c == '/') c = '_';
  }
  auto dir = std::filesystem::temp_directory_path() / ("xsp_frames_test_" + unique);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

void WriteFile(const std::filesystem::path& p, const Bytes& bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fixtures
