#pragma once
// The fixed character list of the glyph set. The card's character tables
// address glyphs by their position in this list, so it never changes.

#include <array>
#include <cstdint>

namespace text {

/// Number of glyph frames in a glyph set.
inline constexpr int kGlyphCount = 107;

/// Windows-1252 code of glyph frame k. The space is built six times
/// (frames 0, 32, 52, 53, 104 and 105).
inline constexpr std::array<uint8_t, kGlyphCount> kGlyphOrder = {
    32,                                                                       // 0
    65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,           // 1..13 A..M
    78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,           // 14..26 N..Z
    196, 214, 220,                                                            // 27..29 Ä Ö Ü
    46,  44,  32,                                                             // 30..32
    49,  50,  51,  52,  53,  54,  55,  56,  57,                               // 33..41 1..9
    48,  33,  63,  58,  60,  62,  38,  64,  40,  41,  32,  32,                // 42..53
    37,  59,  43,  45,  42,  61,  47,  35,  128, 36,  163,                    // 54..64
    97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109,          // 65..77 a..m
    110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122,          // 78..90 n..z
    228, 252, 223, 165, 167, 34,  39,  95,  123, 91,  93,  125, 124, 32, 32,  // 91..105
    246,                                                                      // 106
};

}  // namespace text
