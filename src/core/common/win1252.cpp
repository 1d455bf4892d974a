/*
 * Converts between Windows-1252 bytes, Unicode code points and UTF-8. Only 0x80–0x9F differ from
 * Latin-1, so a 32-entry table covers them. Undefined bytes map to the code point of the same
 * value, so every byte round-trips through ToUnicode and FromUnicode. The two UTF-8 readers share
 * one decoder and differ only in how they treat malformed input and code points that 1252 cannot
 * hold: FromUtf8 gives up, FromUtf8Lossy substitutes.
 */
#include "common/win1252.h"

namespace win1252 {
namespace {

// 0x80..0x9F; 0 marks the bytes Windows-1252 leaves undefined.
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

char32_t ToUnicode(uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) {
    char32_t cp = kHigh[byte - 0x80];
    return cp != 0 ? cp : static_cast<char32_t>(byte);
  }
  return static_cast<char32_t>(byte);
}

std::optional<uint8_t> FromUnicode(char32_t cp) {
  // ASCII and 0xA0–0xFF equal their code points; anything else is a reverse search of the table,
  // e.g. U+20AC gives 0x80.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<uint8_t>(cp);
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == cp && cp != 0) return static_cast<uint8_t>(0x80 + i);
  }
  // U+0081 maps back to 0x81, but U+0080 has no byte because 0x80 holds the euro sign.
  if (cp >= 0x80 && cp <= 0x9F && kHigh[cp - 0x80] == 0) return static_cast<uint8_t>(cp);
  return std::nullopt;
}

std::string ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    char32_t cp = ToUnicode(static_cast<uint8_t>(c));
    // Table values stay below 0x10000, so three bytes are enough: byte 0x80 becomes U+20AC,
    // written as E2 82 AC.
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

namespace {

// Decodes UTF-8 one code point at a time; on malformed input calls bad() for
// the offending byte and goes on after it. Returns false when on_char refused.
template <class OnChar, class OnBad>
bool DecodeUtf8(std::string_view utf8, OnChar on_char, OnBad on_bad) {
  size_t i = 0;
  while (i < utf8.size()) {
    auto b = static_cast<uint8_t>(utf8[i]);
    char32_t cp = 0;
    size_t len = 0;
    if (b < 0x80) {
      cp = b;
      len = 1;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      len = 4;
    }
    // A bad lead byte (len 0), a cut-off sequence or a byte that is not a continuation byte makes
    // the sequence malformed.
    bool ok = len > 0 && i + len <= utf8.size();
    for (size_t k = 1; ok && k < len; ++k) {
      auto cb = static_cast<uint8_t>(utf8[i + k]);
      ok = (cb & 0xC0) == 0x80;
      cp = (cp << 6) | (cb & 0x3F);
    }
    if (!ok) {
      if (!on_bad()) return false;
      // Only one byte is skipped, so decoding resumes right after the lead: lossy "\xC3A" gives
      // the replacement, then 'A'.
      ++i;
      continue;
    }
    if (!on_char(cp)) return false;
    i += len;
  }
  return true;
}

}  // namespace

std::optional<std::string> FromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  const bool ok = DecodeUtf8(
      utf8,
      [&](char32_t cp) {
        auto byte = FromUnicode(cp);
        if (byte) out.push_back(static_cast<char>(*byte));
        return byte.has_value();
      },
      [] { return false; });
  if (!ok) return std::nullopt;
  return out;
}

std::string FromUtf8Lossy(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  DecodeUtf8(
      utf8,
      [&](char32_t cp) {
        auto byte = FromUnicode(cp);
        out.push_back(byte ? static_cast<char>(*byte) : replacement);
        return true;
      },
      [&] {
        out.push_back(replacement);
        return true;
      });
  return out;
}

}  // namespace win1252
