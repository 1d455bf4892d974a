#pragma once
// Decimal integers as the grids and session files hold them.

#include <cstdint>
#include <string>
#include <string_view>

namespace document {

/// An optional '+' or '-' and one or more decimal digits, nothing else, within
/// the 32-bit signed range. Gives false for anything else (empty text, spaces,
/// a trailing ';', an overflow).
bool ParseInt32(std::string_view text, int32_t& value);

/// Decimal text of a value, '-' for negatives, no leading zeros.
inline std::string IntText(int64_t value) { return std::to_string(value); }

}  // namespace document
