#pragma once
// What a slot name may hold. Session rows are ';'-separated lines without
// quoting, so a ';' inside a name field splits the row and a CR or LF inside
// any field ends it early.

#include <cstddef>
#include <string>
#include <string_view>

namespace document {

/// Whether c may stand in a slot name typed by the user.
constexpr bool IsNameChar(char c) { return c != ';' && c != '\r' && c != '\n'; }

/// name with each ';', CR and LF replaced by '_'.
std::string NameFieldText(std::string_view name);
/// text with each CR and LF replaced by '_' (the last field of a row may hold ';').
std::string LastFieldText(std::string_view text);

/// The slot name a dropped file gives: the stem of file_name (UTF-8, as file
/// systems hand names out) in Windows-1252, each character 1252 cannot hold
/// and each ';', CR and LF becoming '_', cut to max_chars characters.
std::string SlotNameFromFile(std::string_view file_name, size_t max_chars = 8);

}  // namespace document
