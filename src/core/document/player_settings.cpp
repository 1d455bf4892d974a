/*
 * Converts TPlayerSettings between its typed members and the 114-byte little-endian record.
 * Offsets come at compile time from kPlayerSettingFields through PlayerSettingField. Static
 * asserts check three things: each member is as wide as the table says, each field starts where
 * the previous one ends, and the last field ends at kSize. XSP_FIELDS lists every member once in
 * record order, and Pack and Unpack expand it with put or get helpers, so both directions walk the
 * same layout. ValueIn reads a single number straight from a packed record, and OemText and
 * SetOemText handle the zero-terminated text.
 */
#include "document/player_settings.h"

#include <algorithm>
#include <cstddef>

#include "common/byteorder.h"

namespace document {

namespace {

// Byte offsets of the record as the player reads it: the numbers' from the
// table of fields, the rest here. Each offset is checked against the previous
// field's width so that a type change in the struct cannot silently shift the
// card layout.
using P = TPlayerSettings;

// The table gives a negative width for a signed value, so the byte count is its magnitude: -2
// gives 2 and 1 gives 1.
constexpr size_t ByteCount(int width) { return static_cast<size_t>(width < 0 ? -width : width); }

namespace off {
// Defines off::f as the table's offset for f. The build fails if the table's width differs from
// sizeof the member, or if f is missing from the table, since the consteval lookup throws.
#define XSP_AT(f)                                                           \
  constexpr size_t f = PlayerSettingField(#f).offset;                       \
  static_assert(ByteCount(PlayerSettingField(#f).width) == sizeof(P::f), #f \
                " is as wide as the table "                                 \
                "says");
// The reserved blocks and the OEM text are not numbers and are absent from the table, so their
// offsets are literal constants below; only the XSP_NEXT chain checks them.
XSP_AT(start_adr_slave)
XSP_AT(start_adr_master)
XSP_AT(num_channels)
XSP_AT(c_d_1)
XSP_AT(c_d_2)
XSP_AT(c_d_3)
XSP_AT(glb_pps)
XSP_AT(glb_size_x)
XSP_AT(glb_size_y)
XSP_AT(glb_pos_x)
XSP_AT(glb_pos_y)
XSP_AT(input_gain)
XSP_AT(ugc_on_off)
XSP_AT(invert_x)
XSP_AT(invert_y)
XSP_AT(lin_x)
XSP_AT(lin_y)
XSP_AT(key_x)
XSP_AT(key_y)
XSP_AT(shear_x)
XSP_AT(shear_y)
XSP_AT(pin_x)
XSP_AT(pin_y)
constexpr size_t reserved35 = 35;
XSP_AT(refpos)
XSP_AT(r_lo)
XSP_AT(g_lo)
XSP_AT(b_lo)
XSP_AT(i_lo)
XSP_AT(r_int)
XSP_AT(g_int)
XSP_AT(b_int)
XSP_AT(i_int)
XSP_AT(r_gamma)
XSP_AT(g_gamma)
XSP_AT(b_gamma)
XSP_AT(i_gamma)
constexpr size_t reserved54 = 54;
XSP_AT(flashad)
XSP_AT(lmode)
XSP_AT(pmode)
XSP_AT(player)
XSP_AT(chaser)
constexpr size_t reserved60 = 60;
XSP_AT(beamblankshift)
XSP_AT(glbshift)
XSP_AT(glbbpm)
XSP_AT(glbbpc)
constexpr size_t oemtext = 69;
XSP_AT(maxconn)
XSP_AT(mobilekind)
XSP_AT(slowcf)
#undef XSP_AT
}  // namespace off

// Each field must begin exactly where the previous one ends, so a gap or overlap stops the build.
// For example, pin_y sits at 34 and is 1 byte, so reserved35 must be 35; reserved35 is 5 bytes, so
// refpos must be 40.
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
// Closes the chain: slowcf at 113 plus its 1 byte must equal kSize, 114.
static_assert(off::slowcf + sizeof(P::slowcf) == static_cast<size_t>(P::kSize), "record is 114 bytes");

using Bytes = std::array<uint8_t, TPlayerSettings::kSize>;

// The overloads are picked by the member's type, so the field macros need not know signedness. A
// signed value keeps its two's-complement bits: -100 becomes 0xFF9C and is stored as 9C FF.
void Put16(Bytes& b, size_t at, uint16_t v) { byteorder::PutLE16(b.data() + at, v); }
void Put16(Bytes& b, size_t at, int16_t v) { byteorder::PutLE16(b.data() + at, static_cast<uint16_t>(v)); }
void Put8(Bytes& b, size_t at, uint8_t v) { b[at] = v; }
void Put8(Bytes& b, size_t at, int8_t v) { b[at] = static_cast<uint8_t>(v); }
template <size_t N>
void PutN(Bytes& b, size_t at, const std::array<uint8_t, N>& v) {
  // Copies all N bytes of an array member, such as reserved or OEM bytes, to its offset. The
  // static asserts above are what keep this inside the record.
  std::copy(v.begin(), v.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}

// Mirrors the Put overloads: the member's type picks the signed or unsigned reading of the same
// bytes.
void Get16(const Bytes& b, size_t at, uint16_t& v) { v = byteorder::GetLE16(b.data() + at); }
void Get16(const Bytes& b, size_t at, int16_t& v) { v = byteorder::GetLES16(b.data() + at); }
void Get8(const Bytes& b, size_t at, uint8_t& v) { v = b[at]; }
void Get8(const Bytes& b, size_t at, int8_t& v) { v = static_cast<int8_t>(b[at]); }
template <size_t N>
void GetN(const Bytes& b, size_t at, std::array<uint8_t, N>& v) {
  std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(at), N, v.begin());
}

}  // namespace

// Reads the field by its width without unpacking the whole record. Width 1 is an unsigned byte.
// Width -1 is a signed byte converted by hand, so 0xF0 (240) gives 240 - 256 = -16. Width 2 is
// unsigned 16-bit, and any other width, meaning -2 in the table, is signed 16-bit. The record must
// hold at least offset plus the byte count.
int TPlayerSettingField::ValueIn(const uint8_t* record) const {
  switch (width) {
    case 1:
      return record[offset];
    case -1:
      return record[offset] < 0x80 ? record[offset] : record[offset] - 0x100;  // a signed byte
    case 2:
      return byteorder::GetLE16(record + offset);
    default:
      return byteorder::GetLES16(record + offset);
  }
}

// Stops at the first zero or after 41 bytes, whichever comes first, so the 42nd byte is never read
// and a text with no zero still yields 41 characters.
std::string TPlayerSettings::OemText() const {
  size_t n = 0;
  while (n < static_cast<size_t>(kOemTextMax) && oemtext[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(oemtext.data()), n);
}

// Zero-filling first means a shorter text leaves none of the old one behind. The cut to 41 keeps
// the last byte zero: a 50-character text stores its first 41. Characters are copied as bytes,
// with no encoding change.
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
  // b starts all zero. One Put per member follows in record order, reserved bytes included, so a
  // record that is unpacked and packed again keeps them.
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

// Overwrites every member, reserved and OEM bytes included, exactly as the record holds them. A
// text with no zero in its 42 bytes is still read back by OemText as at most 41 characters.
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
