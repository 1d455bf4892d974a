#pragma once
// The one colour type of the core: 8 bits a channel, as frame files, the
// card's colour records and its palette hold them.

#include <cstdint>

namespace common {

struct TRgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  constexpr bool operator==(const TRgb&) const = default;
};

}  // namespace common
