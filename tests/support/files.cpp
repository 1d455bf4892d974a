/*
 * Reads and writes whole files as bytes, and turns bytes into a hex listing and back.
 * ParseHexListing undoes HexListing by zero-filling each gap up to the next line's offset and then
 * up to the final size line, so left-out zero lines come back.
 */
#include "files.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace test_support {

TBytes ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const TBytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string HexListing(const TBytes& bytes) {
  std::string out;
  char buf[32];
  for (size_t at = 0; at < bytes.size(); at += 16) {
    const size_t end = std::min(bytes.size(), at + 16);
    bool zero = true;
    for (size_t k = at; k < end; ++k) zero = zero && bytes[k] == 0;
    // An all-zero line is dropped because the parser's zero padding restores it. For example, 48
    // bytes with only bytes 32..47 non-zero give one line at 00000020 and "size 30".
    if (zero) continue;
    std::snprintf(buf, sizeof buf, "%08zx:", at);
    out += buf;
    for (size_t k = at; k < end; ++k) {
      std::snprintf(buf, sizeof buf, " %02x", bytes[k]);
      out += buf;
    }
    out += '\n';
  }
  std::snprintf(buf, sizeof buf, "%zx", bytes.size());
  return out + "size " + buf + "\n";
}

std::optional<TBytes> ParseHexListing(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  TBytes bytes;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string head;
    fields >> head;
    if (head == "size") {
      size_t size = 0;
      // A size below the bytes already read means some line ran past the end, so the text is
      // refused.
      if (!(fields >> std::hex >> size) || size < bytes.size()) return std::nullopt;
      bytes.resize(size, 0);
      return bytes;
    }
    if (head.empty() || head.back() != ':') return std::nullopt;
    const size_t at = std::stoul(head.substr(0, head.size() - 1), nullptr, 16);
    // Offsets must not go backwards or overlap bytes taken from an earlier line.
    if (at < bytes.size()) return std::nullopt;
    bytes.resize(at, 0);
    unsigned value = 0;
    while (fields >> std::hex >> value) {
      if (value > 0xFF) return std::nullopt;
      bytes.push_back(static_cast<uint8_t>(value));
    }
  }
  return std::nullopt;  // no size line: cut short
}

}  // namespace test_support
