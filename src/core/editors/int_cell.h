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

/// "<what> is a whole number from <low> to <high>; <text> is refused, the cell
/// keeps <kept>." (an empty text is "an empty cell", an empty kept "nothing").
inline std::string RefusalText(const std::string& what, const std::string& text, TCellLimits limits,
                               const std::string& kept) {
  const bool blank = text.find_first_not_of(' ') == std::string::npos;
  return what + " is a whole number from " + std::to_string(limits.low) + " to " +
         std::to_string(limits.high) + "; " + (blank ? std::string("an empty cell") : text) +
         " is refused, the cell keeps " + (kept.empty() ? std::string("nothing") : kept) + ".";
}
/// Why text cannot go into a cell limited to limits: empty when it can (a
/// whole number in range, or nothing, which stands for the default); else RefusalText.
inline std::string RangeRefusal(const std::string& what, const std::string& text, TCellLimits limits,
                                const std::string& kept) {
  if (text.find_first_not_of(' ') == std::string::npos) return {};
  if (const std::optional<int32_t> v = CellInt(text); v && *v >= limits.low && *v <= limits.high) return {};
  return RefusalText(what, text, limits, kept);
}

/// v limited to a player setting's range.
inline int32_t Clamped(int32_t v, const document::TPlayerSettingField& field) {
  return std::clamp(v, field.low, field.high);
}

}  // namespace editors
