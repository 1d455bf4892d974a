/*
 * Writes the eleven-byte records the record-family tests build their files from, one call per
 * record.
 */
#include "frame_fixtures.h"

namespace fixtures {

void Record(Bytes& out, uint16_t w0, uint16_t w1, uint16_t w2, uint8_t c0, uint8_t c1, uint8_t c2,
            uint8_t status) {
  // Each word goes low byte first, then the three byte values, the status and a zero byte; for
  // example, w0 1000 gives 0xE8, 0x03.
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

}  // namespace fixtures
