#include "document/slots.h"

namespace slots {

void TText::Clear() {
  name.clear();
  val.clear();
}

void TBeam::Reset() {
  numbeams = 3;
  color1 = 10;
  color2 = 20;
  color3 = 30;
  color4 = 40;
  posx1 = -1535;
  posy1 = 1023;
  posx2 = -511;
  posy2 = 1023;
  posx3 = 511;
  posy3 = 1023;
  posx4 = 1535;
  posy4 = 1023;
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
