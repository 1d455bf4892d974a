#pragma once
// The player-wide settings: a 114-byte little-endian record copied byte for
// byte into the card's parameter block. Fields are held typed; Pack/Unpack
// move them to and from the record (offsets checked at compile time).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace document {

/// One number of the player-wide record: its name (as `session dump` and the
/// card check call it), where it lies, and the values the settings dialogs
/// allow (and the player takes). A field with low > high takes any value.
struct TPlayerSettingField {
  std::string_view name;
  size_t offset;
  int width;  ///< 1 or 2 bytes; negative when the value is signed
  int low;
  int high;

  bool Ranged() const { return low <= high; }
  bool InRange(int v) const { return !Ranged() || (v >= low && v <= high); }
  /// This field's value in a packed record.
  int ValueIn(const uint8_t* record) const;
};

/// A field that takes any value.
constexpr TPlayerSettingField Unranged(std::string_view name, size_t offset, int width) {
  return {name, offset, width, 1, 0};
}

/// The numbers of the record in record order; the reserved bytes and the OEM
/// text are not numbers and not listed.
inline constexpr TPlayerSettingField kPlayerSettingFields[] = {
    {"start_adr_slave", 0, 2, 1, 504},
    {"start_adr_master", 2, 2, 1, 504},
    {"num_channels", 4, 2, 1, 16},
    Unranged("c_d_1", 6, 2),
    Unranged("c_d_2", 8, 2),
    Unranged("c_d_3", 10, 2),
    {"glb_pps", 12, 2, 5000, 50000},
    {"glb_size_x", 14, -2, -100, 100},
    {"glb_size_y", 16, -2, -100, 100},
    {"glb_pos_x", 18, -2, -100, 100},  // and within the size either side
    {"glb_pos_y", 20, -2, -100, 100},
    {"input_gain", 22, 2, 0, 1000},
    Unranged("ugc_on_off", 24, 1),
    Unranged("invert_x", 25, 1),
    Unranged("invert_y", 26, 1),
    {"lin_x", 27, -1, -100, 100},
    {"lin_y", 28, -1, -100, 100},
    {"key_x", 29, -1, -100, 100},
    {"key_y", 30, -1, -100, 100},
    {"shear_x", 31, -1, -100, 100},
    {"shear_y", 32, -1, -100, 100},
    {"pin_x", 33, -1, -100, 100},
    {"pin_y", 34, -1, -100, 100},
    {"refpos", 40, 2, 0, 1},
    {"r_lo", 42, 1, 0, 254},  // and below the colour's intensity
    {"g_lo", 43, 1, 0, 254},
    {"b_lo", 44, 1, 0, 254},
    {"i_lo", 45, 1, 0, 254},
    {"r_int", 46, 1, 1, 255},
    {"g_int", 47, 1, 1, 255},
    {"b_int", 48, 1, 1, 255},
    {"i_int", 49, 1, 1, 255},
    {"r_gamma", 50, 1, 0, 10},
    {"g_gamma", 51, 1, 0, 10},
    {"b_gamma", 52, 1, 0, 10},
    {"i_gamma", 53, 1, 0, 10},
    {"flashad", 55, 1, 0, 1},
    {"lmode", 56, 1, 0, 2},
    {"pmode", 57, 1, 0, 4},
    {"player", 58, 1, 0, 1},
    {"chaser", 59, 1, 0, 1},
    {"beamblankshift", 63, 1, 0, 16},
    {"glbshift", 64, -1, -16, 16},
    {"glbbpm", 65, 2, 0, 600},
    {"glbbpc", 67, 2, 0, 24},
    {"maxconn", 111, 1, 0, 4},
    {"mobilekind", 112, 1, 0, 1},
    {"slowcf", 113, 1, 0, 1},
};

/// The field called name; a name that is not in the table does not compile.
consteval const TPlayerSettingField& PlayerSettingField(std::string_view name) {
  for (const TPlayerSettingField& f : kPlayerSettingFields)
    if (f.name == name) return f;
  throw "no such player setting";
}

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

  bool operator==(const TPlayerSettings&) const = default;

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
