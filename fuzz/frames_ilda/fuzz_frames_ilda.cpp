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
    if (f->Count() > frame::MaxFramePoints || f->Count() > f->Capacity()) std::abort();
    for (int k = 0; k < f->Count(); ++k) {
      const auto& p = f->PointAt(k);
      if (p.X < 0 || p.X > 4095 || p.Y < 1 || p.Y > 4096 || p.Hold > 15) std::abort();
    }
  }
  return 0;
}
