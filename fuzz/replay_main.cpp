// Replays saved fuzz inputs (crash reproducers and seeds) through a fuzz target
// so that every build checks them. Arguments: folders or files; a missing
// folder counts as empty.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static void RunOne(const std::filesystem::path& p, int& count) {
  std::ifstream in(p, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  ++count;
}

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path p(argv[i]);
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec)) {
      for (const auto& e : std::filesystem::recursive_directory_iterator(p, ec)) {
        if (e.is_regular_file()) RunOne(e.path(), count);
      }
    } else if (std::filesystem::is_regular_file(p, ec)) {
      RunOne(p, count);
    }
  }
  // An empty input must be handled too.
  LLVMFuzzerTestOneInput(nullptr, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("replayed %d inputs in %.3f s (%.0f inputs/s)\n", count, seconds,
              seconds > 0 ? (count + 1) / seconds : 0.0);
  return 0;
}
