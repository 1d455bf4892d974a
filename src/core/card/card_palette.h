#pragma once
// The fixed 256-colour table: the palette a fresh card image starts with and the
// screen colour of every beam colour number. Entries 8..205 are three colour
// rings of 66 entries each, running round the hue circle in six legs.

#include <array>
#include <cstdint>

#include "common/rgb.h"

namespace card {

using common::TRgb;

namespace palette_detail {

using Ramp = std::array<uint8_t, 12>;

inline constexpr Ramp kRampP{128, 140, 151, 163, 174, 186, 197, 209, 220, 232, 243, 255};
inline constexpr Ramp kRampF{0, 23, 46, 70, 93, 116, 139, 162, 185, 209, 232, 255};
inline constexpr Ramp kRampH{0, 12, 23, 35, 47, 58, 70, 81, 93, 105, 116, 128};

// One ring of 66 entries from position `at`: green rising, red falling, blue
// rising, green falling, red rising, blue falling.
constexpr int Ring(std::array<TRgb, 256>& t, int at, uint8_t hi, uint8_t lo, const Ramp& r) {
  for (int i = 0; i <= 11; ++i) t[at++] = {hi, r[i], lo};
  for (int i = 10; i >= 0; --i) t[at++] = {r[i], hi, lo};
  for (int i = 1; i <= 11; ++i) t[at++] = {lo, hi, r[i]};
  for (int i = 10; i >= 0; --i) t[at++] = {lo, r[i], hi};
  for (int i = 1; i <= 11; ++i) t[at++] = {r[i], lo, hi};
  for (int i = 10; i >= 1; --i) t[at++] = {hi, lo, r[i]};
  return at;
}

constexpr std::array<TRgb, 256> MakeColourPalette() {
  std::array<TRgb, 256> t{};
  constexpr TRgb kBasic[8] = {{0, 0, 0},   {255, 255, 255}, {255, 0, 0}, {255, 255, 0},
                              {0, 255, 0}, {0, 255, 255},   {0, 0, 255}, {255, 0, 255}};
  int at = 0;
  for (const auto& c : kBasic) t[at++] = c;
  at = Ring(t, at, 255, 128, kRampP);
  at = Ring(t, at, 255, 0, kRampF);
  at = Ring(t, at, 128, 0, kRampH);
  constexpr TRgb kTints[26] = {
      {255, 192, 192}, {255, 64, 64},  {192, 0, 0},     {64, 0, 0},     {255, 255, 192}, {255, 255, 64},
      {192, 192, 0},   {64, 64, 0},    {192, 255, 192}, {64, 255, 64},  {0, 192, 0},     {0, 64, 0},
      {192, 255, 255}, {64, 255, 255}, {0, 192, 192},   {0, 64, 64},    {192, 192, 255}, {64, 64, 255},
      {0, 0, 192},     {0, 0, 64},     {255, 192, 255}, {255, 64, 255}, {192, 0, 192},   {64, 0, 64},
      {255, 96, 96},   {255, 255, 255}};
  for (const auto& c : kTints) t[at++] = c;
  constexpr uint8_t kGreys[24] = {245, 235, 224, 213, 203, 192, 181, 171, 160, 149, 139, 128,
                                  117, 107, 96,  85,  75,  64,  53,  43,  32,  21,  11,  0};
  for (uint8_t v : kGreys) t[at++] = {v, v, v};
  return t;
}

}  // namespace palette_detail

/// The fixed palette (entry i = colour number i).
inline constexpr std::array<TRgb, 256> kColourPalette = palette_detail::MakeColourPalette();

static_assert(kColourPalette[8] == TRgb{255, 128, 128});
static_assert(kColourPalette[19] == TRgb{255, 255, 128});
static_assert(kColourPalette[73] == TRgb{255, 128, 140});
static_assert(kColourPalette[96] == TRgb{0, 255, 0});
static_assert(kColourPalette[139] == TRgb{255, 0, 23});
static_assert(kColourPalette[205] == TRgb{128, 0, 12});
static_assert(kColourPalette[231] == TRgb{255, 255, 255});
static_assert(kColourPalette[255] == TRgb{0, 0, 0});

}  // namespace card
