// ILDA reader on arbitrary bytes: no crash, frames within their limit, and a
// failed load leaves no frames.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "frames/frame_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  anim::TAnimSlot a;
  const bool ok = anim::ReadIlda(a, std::span<const uint8_t>(data, size)).Ok();
  if (!ok && a.FrameCount() != 0) std::abort();
  for (int i = 0; i < a.FrameCount(); ++i) {
    const frame::TFrameObj* f = a.GetFrame(i);
    if (f->Count() > frame::kMaxFramePoints || f->Count() > f->Capacity()) std::abort();
    for (int k = 0; k < f->Count(); ++k) {
      const auto& p = f->PointAt(k);
      if (p.x < 0 || p.x > 4095 || p.y < 1 || p.y > 4096 || p.hold > 15) std::abort();
    }
  }
  return 0;
}
