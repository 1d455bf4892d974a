// Random and mutated bytes as a card animation image (decoded with and
// without a start sector) and as a whole card (verified): no crash, and no
// read outside the bytes given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "card/card_anim_decoder.h"
#include "card/card_verifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  for (const card::TDecodedAnim& a : {card::DecodeCardAnim(bytes), card::DecodeCardAnim(bytes, 4242)}) {
    if (a.error && a.error->offset > size) std::abort();
    for (const card::TDecodedFrame& f : a.frames)
      if (f.offset > size || f.recordEnd > size) std::abort();
  }

  const card::TVolumeRead read = [&](uint8_t* dst, size_t length, int64_t offset) {
    if (offset < 0 || static_cast<uint64_t>(offset) > size || length > size - static_cast<size_t>(offset))
      return false;
    std::memcpy(dst, data + offset, length);
    return true;
  };
  const card::TVerifyReport report = card::VerifyCardVolume(read, size);
  (void)report.Text();
  return 0;
}
