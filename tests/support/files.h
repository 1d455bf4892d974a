#pragma once
// Whole files as bytes, and bytes as a hex listing that a diff can show.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

using TBytes = std::vector<uint8_t>;

/// The bytes of a file (empty when it cannot be read).
TBytes ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const TBytes& bytes);

/// Sixteen bytes a line, "<offset>: <hex bytes>", lines of zeros left out, and
/// a last line "size <bytes>" (offsets and size in hex).
std::string HexListing(const TBytes& bytes);
/// The bytes of a HexListing; nothing when the text is not one.
std::optional<TBytes> ParseHexListing(const std::string& text);

}  // namespace test_support
