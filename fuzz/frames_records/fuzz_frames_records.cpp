// Eleven-byte record reader (.fla/.flx/.flc, chosen by the first byte) on
// arbitrary bytes: no crash and frames within their limit.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "frames/frame_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto kind = static_cast<anim::TRecordKind>(data[0] % 3);
  anim::TAnimSlot a;
  std::vector<std::string> warnings;
  const common::TStatus read =
      anim::ReadRecordFile(a, std::span<const uint8_t>(data + 1, size - 1), kind, &warnings);
  if (warnings.size() > 1) std::abort();  // cut frames are one line
  if (!read && read.Error().empty()) std::abort();
  for (int i = 0; i < a.FrameCount(); ++i) {
    const frame::TFrameObj* f = a.GetFrame(i);
    if (f->Count() > frame::kMaxFramePoints || f->Count() > f->Capacity()) std::abort();
    for (int k = 0; k < f->Count(); ++k) {
      const auto& p = f->PointAt(k);
      if (p.x < 0 || p.x > 4186 || p.y < 0 || p.y > 4186) std::abort();
    }
  }
  return 0;
}
