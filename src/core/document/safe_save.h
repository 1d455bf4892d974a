#pragma once
// Saving a whole file so that a failure never leaves a broken or half-written
// target: the bytes go to a temporary file in the same folder, which is then
// renamed over the target.

#include <filesystem>
#include <string_view>

namespace document {

/// Writes bytes to file atomically. False when any step failed; the previous
/// file (if any) is then untouched and no temporary file is left behind.
bool SaveFileAtomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace document
