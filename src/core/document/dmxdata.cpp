/*
 * Stores DMX bytes for 64 slots of 16 channels in one flat channel-major buffer. Reads outside the
 * grid give 0, and writes or swaps outside it do nothing.
 */
#include "document/dmxdata.h"

#include <cstddef>
#include <utility>

namespace dmxdata {

namespace {
bool InRange(int slot, int channel) {
  return slot >= 0 && slot < TDMXData::kSlots && channel >= 0 && channel < TDMXData::kChannels;
}
// Channel-major order: slot 3, channel 2 lands at 2*64+3 = 131.
size_t Index(int slot, int channel) { return static_cast<size_t>(channel * TDMXData::kSlots + slot); }
}  // namespace

uint8_t TDMXData::GetValue(int slot, int channel) const {
  return InRange(slot, channel) ? buf_[Index(slot, channel)] : 0;
}

void TDMXData::SetValue(int slot, int channel, uint8_t value) {
  if (InRange(slot, channel)) buf_[Index(slot, channel)] = value;
}

void TDMXData::SwapSlots(int a, int b) {
  if (!InRange(a, 0) || !InRange(b, 0) || a == b) return;
  for (int c = 0; c < kChannels; ++c) std::swap(buf_[Index(a, c)], buf_[Index(b, c)]);
}

}  // namespace dmxdata
