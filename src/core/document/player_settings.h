#pragma once
// The player-wide settings: a 114-byte little-endian record copied byte for
// byte into the card's parameter block. Fields are held typed; Pack/Unpack
// move them to and from the record (offsets checked at compile time).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace document {

struct TPlayerSettings {
  static constexpr int kSize = 114;

  uint16_t start_adr_slave = 0;                                // 0
  uint16_t start_adr_master = 0;                               // 2
  uint16_t num_channels = 0;                                   // 4
  uint16_t c_d_1 = 0;                                          // 6
  uint16_t c_d_2 = 0;                                          // 8
  uint16_t c_d_3 = 0;                                          // 10
  uint16_t glb_pps = 0;                                        // 12
  int16_t glb_size_x = 0;                                      // 14
  int16_t glb_size_y = 0;                                      // 16
  int16_t glb_pos_x = 0;                                       // 18
  int16_t glb_pos_y = 0;                                       // 20
  uint16_t input_gain = 0;                                     // 22
  uint8_t ugc_on_off = 0;                                      // 24
  uint8_t invert_x = 0;                                        // 25
  uint8_t invert_y = 0;                                        // 26
  uint8_t lin_x = 0, lin_y = 0;                                // 27, 28
  uint8_t key_x = 0, key_y = 0;                                // 29, 30
  uint8_t shear_x = 0, shear_y = 0;                            // 31, 32
  uint8_t pin_x = 0, pin_y = 0;                                // 33, 34
  std::array<uint8_t, 5> reserved35{};                         // 35
  uint16_t refpos = 0;                                         // 40
  uint8_t r_lo = 0, g_lo = 0, b_lo = 0, i_lo = 0;              // 42..45
  uint8_t r_int = 0, g_int = 0, b_int = 0, i_int = 0;          // 46..49
  uint8_t r_gamma = 0, g_gamma = 0, b_gamma = 0, i_gamma = 0;  // 50..53
  uint8_t reserved54 = 0;                                      // 54
  uint8_t flashad = 0;                                         // 55
  uint8_t lmode = 0;                                           // 56
  uint8_t pmode = 0;                                           // 57
  uint8_t player = 0;                                          // 58
  uint8_t chaser = 0;                                          // 59
  std::array<uint8_t, 3> reserved60{};                         // 60
  uint8_t beamblankshift = 0;                                  // 63
  int8_t glbshift = 0;                                         // 64
  uint16_t glbbpm = 0;                                         // 65
  uint16_t glbbpc = 0;                                         // 67
  std::array<uint8_t, 42> oemtext{};                           // 69, zero-terminated within the 42 bytes
  uint8_t maxconn = 0;                                         // 111
  uint8_t mobilekind = 0;                                      // 112
  uint8_t slowcf = 0;                                          // 113

  /// Room for the OEM text: 41 characters and the terminating zero.
  static constexpr int kOemTextMax = 41;

  /// The OEM text up to its terminating zero (at most 41 characters).
  std::string OemText() const;
  /// Stores text cut to 41 characters, zero-filled to the end of the field.
  void SetOemText(std::string_view text);

  /// The 114-byte record.
  std::array<uint8_t, kSize> Pack() const;
  /// Every field from a 114-byte record.
  void Unpack(const std::array<uint8_t, kSize>& bytes);
};

}  // namespace document
