#pragma once
// Builders of small frame files for the reader tests.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

/// One eleven-byte record (little-endian words).
void Record(Bytes& out, uint16_t w0, uint16_t w1 = 0, uint16_t w2 = 0, uint8_t c0 = 0, uint8_t c1 = 0,
            uint8_t c2 = 0, uint8_t status = 0);

/// A 32-byte ILDA section header.
void IldaHeader(Bytes& out, uint8_t format, uint16_t records);

/// A folder under the test temp dir, emptied first.
std::filesystem::path TempDir(const std::string& name);
void WriteFile(const std::filesystem::path& p, const Bytes& bytes);

}  // namespace fixtures
