#pragma once
// DMX channel values of 64 slots: 16 channels each, channel-major (byte c*64+s),
// the layout the card takes unchanged.

#include <array>
#include <cstdint>

namespace dmxdata {

class TDMXData {
 public:
  static constexpr int kSlots = 64;
  static constexpr int kChannels = 16;
  static constexpr int kSize = kSlots * kChannels;

  void Clear() { buf_.fill(0); }
  /// The byte, or 0 when slot or channel is out of range.
  uint8_t GetValue(int slot, int channel) const;
  /// Stores the byte; does nothing when slot or channel is out of range.
  void SetValue(int slot, int channel, uint8_t value);
  /// Exchanges the 16 channel bytes of slots a and b.
  void SwapSlots(int a, int b);
  const std::array<uint8_t, kSize>& Buffer() const { return buf_; }
  std::array<uint8_t, kSize>& Buffer() { return buf_; }
  bool operator==(const TDMXData&) const = default;

 private:
  std::array<uint8_t, kSize> buf_{};
};

}  // namespace dmxdata
