/*
 * TBeam::Reset writes each kBeamFields default through its member pointer and leaves the name.
 * TChaser's Step returns null outside 0..99, and a chaser counts as empty when every step's kind
 * is 0.
 */
#include "document/slots.h"

namespace slots {

void TText::Clear() {
  name.clear();
  val.clear();
}

void TBeam::Reset() {
  for (const TBeamField& f : kBeamFields) this->*f.field = f.byDefault;
}

TChaserStep* TChaser::Step(int i) {
  if (i < 0 || i >= kSteps) return nullptr;
  return &steps_[static_cast<size_t>(i)];
}

const TChaserStep* TChaser::Step(int i) const {
  if (i < 0 || i >= kSteps) return nullptr;
  return &steps_[static_cast<size_t>(i)];
}

void TChaser::Clear() {
  for (TChaserStep& s : steps_) s.kind = 0;
}

bool TChaser::IsEmpty() const {
  for (const TChaserStep& s : steps_)
    if (s.kind != 0) return false;
  return true;
}

}  // namespace slots
