#include "document/player_settings.h"

#include <algorithm>
#include <cstddef>

#include "common/byteorder.h"

namespace document {

namespace {

// Byte offsets of the record as the player reads it. Each offset is checked
// against the previous field's width so that a type change in the struct
// cannot silently shift the card layout.
namespace off {
constexpr size_t start_adr_slave = 0;
constexpr size_t start_adr_master = 2;
constexpr size_t num_channels = 4;
constexpr size_t c_d_1 = 6;
constexpr size_t c_d_2 = 8;
constexpr size_t c_d_3 = 10;
constexpr size_t glb_pps = 12;
constexpr size_t glb_size_x = 14;
constexpr size_t glb_size_y = 16;
constexpr size_t glb_pos_x = 18;
constexpr size_t glb_pos_y = 20;
constexpr size_t input_gain = 22;
constexpr size_t ugc_on_off = 24;
constexpr size_t invert_x = 25;
constexpr size_t invert_y = 26;
constexpr size_t lin_x = 27;
constexpr size_t lin_y = 28;
constexpr size_t key_x = 29;
constexpr size_t key_y = 30;
constexpr size_t shear_x = 31;
constexpr size_t shear_y = 32;
constexpr size_t pin_x = 33;
constexpr size_t pin_y = 34;
constexpr size_t reserved35 = 35;
constexpr size_t refpos = 40;
constexpr size_t r_lo = 42;
constexpr size_t g_lo = 43;
constexpr size_t b_lo = 44;
constexpr size_t i_lo = 45;
constexpr size_t r_int = 46;
constexpr size_t g_int = 47;
constexpr size_t b_int = 48;
constexpr size_t i_int = 49;
constexpr size_t r_gamma = 50;
constexpr size_t g_gamma = 51;
constexpr size_t b_gamma = 52;
constexpr size_t i_gamma = 53;
constexpr size_t reserved54 = 54;
constexpr size_t flashad = 55;
constexpr size_t lmode = 56;
constexpr size_t pmode = 57;
constexpr size_t player = 58;
constexpr size_t chaser = 59;
constexpr size_t reserved60 = 60;
constexpr size_t beamblankshift = 63;
constexpr size_t glbshift = 64;
constexpr size_t glbbpm = 65;
constexpr size_t glbbpc = 67;
constexpr size_t oemtext = 69;
constexpr size_t maxconn = 111;
constexpr size_t mobilekind = 112;
constexpr size_t slowcf = 113;
}  // namespace off

using P = TPlayerSettings;
#define XSP_NEXT(a, b) static_assert(off::b == off::a + sizeof(P::a), #b " follows " #a)
XSP_NEXT(start_adr_slave, start_adr_master);
XSP_NEXT(start_adr_master, num_channels);
XSP_NEXT(num_channels, c_d_1);
XSP_NEXT(c_d_1, c_d_2);
XSP_NEXT(c_d_2, c_d_3);
XSP_NEXT(c_d_3, glb_pps);
XSP_NEXT(glb_pps, glb_size_x);
XSP_NEXT(glb_size_x, glb_size_y);
XSP_NEXT(glb_size_y, glb_pos_x);
XSP_NEXT(glb_pos_x, glb_pos_y);
XSP_NEXT(glb_pos_y, input_gain);
XSP_NEXT(input_gain, ugc_on_off);
XSP_NEXT(ugc_on_off, invert_x);
XSP_NEXT(invert_x, invert_y);
XSP_NEXT(invert_y, lin_x);
XSP_NEXT(lin_x, lin_y);
XSP_NEXT(lin_y, key_x);
XSP_NEXT(key_x, key_y);
XSP_NEXT(key_y, shear_x);
XSP_NEXT(shear_x, shear_y);
XSP_NEXT(shear_y, pin_x);
XSP_NEXT(pin_x, pin_y);
XSP_NEXT(pin_y, reserved35);
XSP_NEXT(reserved35, refpos);
XSP_NEXT(refpos, r_lo);
XSP_NEXT(r_lo, g_lo);
XSP_NEXT(g_lo, b_lo);
XSP_NEXT(b_lo, i_lo);
XSP_NEXT(i_lo, r_int);
XSP_NEXT(r_int, g_int);
XSP_NEXT(g_int, b_int);
XSP_NEXT(b_int, i_int);
XSP_NEXT(i_int, r_gamma);
XSP_NEXT(r_gamma, g_gamma);
XSP_NEXT(g_gamma, b_gamma);
XSP_NEXT(b_gamma, i_gamma);
XSP_NEXT(i_gamma, reserved54);
XSP_NEXT(reserved54, flashad);
XSP_NEXT(flashad, lmode);
XSP_NEXT(lmode, pmode);
XSP_NEXT(pmode, player);
XSP_NEXT(player, chaser);
XSP_NEXT(chaser, reserved60);
XSP_NEXT(reserved60, beamblankshift);
XSP_NEXT(beamblankshift, glbshift);
XSP_NEXT(glbshift, glbbpm);
XSP_NEXT(glbbpm, glbbpc);
XSP_NEXT(glbbpc, oemtext);
XSP_NEXT(oemtext, maxconn);
XSP_NEXT(maxconn, mobilekind);
XSP_NEXT(mobilekind, slowcf);
#undef XSP_NEXT
static_assert(off::slowcf + sizeof(P::slowcf) == static_cast<size_t>(P::kSize), "record is 114 bytes");

using Bytes = std::array<uint8_t, TPlayerSettings::kSize>;

void Put16(Bytes& b, size_t at, uint16_t v) { byteorder::PutLE16(b.data() + at, v); }
void Put16(Bytes& b, size_t at, int16_t v) { byteorder::PutLE16(b.data() + at, static_cast<uint16_t>(v)); }
void Put8(Bytes& b, size_t at, uint8_t v) { b[at] = v; }
void Put8(Bytes& b, size_t at, int8_t v) { b[at] = static_cast<uint8_t>(v); }
template <size_t N>
void PutN(Bytes& b, size_t at, const std::array<uint8_t, N>& v) {
  std::copy(v.begin(), v.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}

void Get16(const Bytes& b, size_t at, uint16_t& v) { v = byteorder::GetLE16(b.data() + at); }
void Get16(const Bytes& b, size_t at, int16_t& v) { v = byteorder::GetLES16(b.data() + at); }
void Get8(const Bytes& b, size_t at, uint8_t& v) { v = b[at]; }
void Get8(const Bytes& b, size_t at, int8_t& v) { v = static_cast<int8_t>(b[at]); }
template <size_t N>
void GetN(const Bytes& b, size_t at, std::array<uint8_t, N>& v) {
  std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(at), N, v.begin());
}

}  // namespace

std::string TPlayerSettings::OemText() const {
  size_t n = 0;
  while (n < static_cast<size_t>(kOemTextMax) && oemtext[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(oemtext.data()), n);
}

void TPlayerSettings::SetOemText(std::string_view text) {
  oemtext.fill(0);
  const size_t n = std::min(text.size(), static_cast<size_t>(kOemTextMax));
  for (size_t i = 0; i < n; ++i) oemtext[i] = static_cast<uint8_t>(text[i]);
}

// clang-format off
#define XSP_FIELDS(F16, F8, FN)                                                                     \
  F16(start_adr_slave) F16(start_adr_master) F16(num_channels) F16(c_d_1) F16(c_d_2) F16(c_d_3)     \
  F16(glb_pps) F16(glb_size_x) F16(glb_size_y) F16(glb_pos_x) F16(glb_pos_y) F16(input_gain)        \
  F8(ugc_on_off) F8(invert_x) F8(invert_y) F8(lin_x) F8(lin_y) F8(key_x) F8(key_y) F8(shear_x)      \
  F8(shear_y) F8(pin_x) F8(pin_y) FN(reserved35) F16(refpos)                                        \
  F8(r_lo) F8(g_lo) F8(b_lo) F8(i_lo) F8(r_int) F8(g_int) F8(b_int) F8(i_int)                       \
  F8(r_gamma) F8(g_gamma) F8(b_gamma) F8(i_gamma) F8(reserved54)                                    \
  F8(flashad) F8(lmode) F8(pmode) F8(player) F8(chaser) FN(reserved60) F8(beamblankshift)           \
  F8(glbshift) F16(glbbpm) F16(glbbpc) FN(oemtext) F8(maxconn) F8(mobilekind) F8(slowcf)
// clang-format on

std::array<uint8_t, TPlayerSettings::kSize> TPlayerSettings::Pack() const {
  Bytes b{};
#define P16(f) Put16(b, off::f, f);
#define P8(f) Put8(b, off::f, f);
#define PN(f) PutN(b, off::f, f);
  XSP_FIELDS(P16, P8, PN)
#undef P16
#undef P8
#undef PN
  // The player reads the OEM text up to a zero that must lie within the field.
  b[off::oemtext + oemtext.size() - 1] = 0;
  return b;
}

void TPlayerSettings::Unpack(const std::array<uint8_t, kSize>& b) {
#define G16(f) Get16(b, off::f, f);
#define G8(f) Get8(b, off::f, f);
#define GN(f) GetN(b, off::f, f);
  XSP_FIELDS(G16, G8, GN)
#undef G16
#undef G8
#undef GN
}

#undef XSP_FIELDS

}  // namespace document
