#pragma once
// Reading numbers typed into the editors' cells and text boxes.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "document/int_text.h"
#include "document/player_settings.h"

namespace editors {

/// The text as a 32-bit decimal integer, or nothing.
inline std::optional<int32_t> CellInt(const std::string& text) {
  int32_t v = 0;
  if (!document::ParseInt32(text, v)) return std::nullopt;
  return v;
}

/// "Whole number lo..hi, default d": d for text that is not a number, else limited to lo..hi.
inline int32_t WholeNumber(const std::string& text, int32_t lo, int32_t hi, int32_t def) {
  const std::optional<int32_t> v = CellInt(text);
  return v ? std::clamp(*v, lo, hi) : def;
}

/// The range a cell's number is limited to.
struct TCellLimits {
  int32_t low, high;
};

/// v limited to a player setting's range.
inline int32_t Clamped(int32_t v, const document::TPlayerSettingField& field) {
  return std::clamp(v, field.low, field.high);
}

}  // namespace editors
