#pragma once
// Builders of small frame files for the reader tests (ILDA headers, scratch
// folders and files come from tests/support).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/ilda_file.h"
#include "support/temp_dir.h"

namespace fixtures {

using Bytes = std::vector<uint8_t>;

/// One eleven-byte record (little-endian words).
void Record(Bytes& out, uint16_t w0, uint16_t w1 = 0, uint16_t w2 = 0, uint8_t c0 = 0, uint8_t c1 = 0,
            uint8_t c2 = 0, uint8_t status = 0);

}  // namespace fixtures
