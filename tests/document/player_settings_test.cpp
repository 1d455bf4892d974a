/*
 * Checks the 114-byte player settings record. Pack must write each field at a fixed offset in
 * little-endian order, and Unpack followed by Pack must give back any record byte for byte. The
 * OEM text field must always end in a zero, and the table of fields must agree with the record's
 * layout. Each test either builds a TPlayerSettings directly or takes the one a new TShowDocument
 * gets from ResetPlayerSettings, then packs it and reads bytes or table values back from the
 * packed array.
 */
#include "document/player_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string_view>

#include "document/show_document.h"

using document::TPlayerSettings;

// Each field gets its own value, so a byte written at the wrong offset shows up. Offsets left out
// of the expectation table are not checked.
TEST(PlayerSettings, PackPutsEveryFieldAtItsOffsetLittleEndian) {
  TPlayerSettings p;
  p.start_adr_slave = 0x0102;
  p.start_adr_master = 0x0304;
  p.num_channels = 0x0506;
  p.c_d_1 = 0x0708;
  p.c_d_2 = 0x090A;
  p.c_d_3 = 0x0B0C;
  // 20000 is 0x4E20, so offset 12 must hold 0x20 and offset 13 must hold 0x4E.
  p.glb_pps = 20000;
  // As a 16-bit two's complement value, -2 is 0xFFFE, giving 0xFE then 0xFF at offsets 14 and 15.
  p.glb_size_x = -2;
  p.glb_size_y = 0x1112;
  p.glb_pos_x = 0x1314;
  p.glb_pos_y = 0x1516;
  p.input_gain = 0x1718;
  p.ugc_on_off = 0x19;
  p.invert_x = 0x1A;
  p.invert_y = 0x1B;
  p.lin_x = 0x1C;
  p.lin_y = 0x1D;
  p.key_x = 0x1E;
  p.key_y = 0x1F;
  p.shear_x = 0x20;
  p.shear_y = 0x21;
  p.pin_x = 0x22;
  p.pin_y = 0x23;
  p.reserved35 = {0x24, 0x25, 0x26, 0x27, 0x28};
  p.refpos = 0x292A;
  p.r_lo = 0x2B;
  p.i_lo = 0x2E;
  p.r_int = 0x2F;
  p.i_int = 0x32;
  p.r_gamma = 0x33;
  p.i_gamma = 0x36;
  p.reserved54 = 0x37;
  p.flashad = 0x38;
  p.lmode = 0x39;
  p.pmode = 0x3A;
  p.player = 0x3B;
  p.chaser = 0x3C;
  p.reserved60 = {0x3D, 0x3E, 0x3F};
  p.beamblankshift = 0x40;
  p.glbshift = -1;
  p.glbbpm = 0x4243;
  p.glbbpc = 0x4445;
  // The three letters land at offsets 69 to 71 and the zero after them at 72; the field runs on to
  // offset 110.
  p.SetOemText("OEM");
  p.maxconn = 0x46;
  p.mobilekind = 0x47;
  p.slowcf = 0x48;

  const auto b = p.Pack();
  ASSERT_EQ(b.size(), 114u);
  const std::pair<int, int> expect[] = {
      {0, 0x02},  {1, 0x01},  {2, 0x04},   {3, 0x03},   {4, 0x06},  {6, 0x08},  {8, 0x0A},  {10, 0x0C},
      {12, 0x20}, {13, 0x4E}, {14, 0xFE},  {15, 0xFF},  {16, 0x12}, {18, 0x14}, {20, 0x16}, {22, 0x18},
      {23, 0x17}, {24, 0x19}, {25, 0x1A},  {26, 0x1B},  {27, 0x1C}, {34, 0x23}, {35, 0x24}, {39, 0x28},
      {40, 0x2A}, {41, 0x29}, {42, 0x2B},  {45, 0x2E},  {46, 0x2F}, {49, 0x32}, {50, 0x33}, {53, 0x36},
      {54, 0x37}, {55, 0x38}, {56, 0x39},  {57, 0x3A},  {58, 0x3B}, {59, 0x3C}, {60, 0x3D}, {62, 0x3F},
      {63, 0x40}, {64, 0xFF}, {65, 0x43},  {66, 0x42},  {67, 0x45}, {68, 0x44}, {69, 'O'},  {71, 'M'},
      {72, 0},    {110, 0},   {111, 0x46}, {112, 0x47}, {113, 0x48}};
  for (auto [off, v] : expect) EXPECT_EQ(b[static_cast<size_t>(off)], v) << "offset " << off;
}

TEST(PlayerSettings, UnpackPackRoundTripsAllBytes) {
  std::array<uint8_t, TPlayerSettings::kSize> in{};
  // i * 37 + 11 wraps modulo 256, so neighbouring bytes differ and a swapped or dropped byte,
  // reserved ones included, breaks the comparison.
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i * 37 + 11);
  in[110] = 0;  // the OEM text's terminating zero must lie within its field
  TPlayerSettings p;
  p.Unpack(in);
  EXPECT_EQ(p.Pack(), in);
  // Offsets 14 and 15 are read little-endian and as signed: 14 * 37 + 11 and 15 * 37 + 11 wrap to
  // 0x11 and 0x36, giving 0x3611.
  EXPECT_EQ(p.glb_size_x, static_cast<int16_t>(in[14] | (in[15] << 8)));
}

TEST(PlayerSettings, OemTextIsCutTo41AndAlwaysTerminated) {
  TPlayerSettings p;
  p.SetOemText(std::string(50, 'x'));
  // Fifty characters are cut to 41, which leaves index 41 for the zero.
  EXPECT_EQ(p.OemText(), std::string(41, 'x'));
  EXPECT_EQ(p.oemtext[41], 0);
  p.SetOemText("short");
  EXPECT_EQ(p.OemText(), "short");
  EXPECT_EQ(p.oemtext[5], 0);

  // A record from a card with no zero in the field still packs terminated.
  p.oemtext.fill('y');
  EXPECT_EQ(p.OemText(), std::string(41, 'y'));
  // Offset 110 is the field's last byte, 69 + 41, and Pack writes the zero there even when every
  // stored byte is a letter.
  EXPECT_EQ(p.Pack()[110], 0);
}

// The table of fields reads each number back from the packed record as the
// settings hold it, and the settings of a new show lie in every field's range.
TEST(PlayerSettings, FieldTableMatchesTheRecordAndANewShowIsInRange) {
  document::TShowDocument doc;
  doc.ResetPlayerSettings(false);
  TPlayerSettings p = doc.settings;
  p.glb_pos_x = -7;
  p.glbshift = -3;
  // The cast stores 251, and the table must read it back as -5.
  p.pin_y = static_cast<uint8_t>(-5);  // geometry corrections are signed bytes
  const auto b = p.Pack();
  const std::map<std::string_view, int> held = {{"start_adr_slave", p.start_adr_slave},
                                                {"num_channels", p.num_channels},
                                                {"glb_pps", p.glb_pps},
                                                {"glb_pos_x", -7},
                                                {"pin_y", -5},
                                                {"r_int", p.r_int},
                                                {"i_gamma", p.i_gamma},
                                                {"glbshift", -3},
                                                {"glbbpm", p.glbbpm},
                                                {"slowcf", p.slowcf}};
  size_t previousEnd = 0;
  // The magnitude of width is the field's byte count, so previousEnd is where this field ends.
  // Each field must start at or after the end of the one before it.
  for (const document::TPlayerSettingField& f : document::kPlayerSettingFields) {
    EXPECT_GE(f.offset, previousEnd) << f.name << " overlaps the field before";
    previousEnd = f.offset + static_cast<size_t>(f.width < 0 ? -f.width : f.width);
    // Only the names in held are compared by value; the rest of the table is checked for order and
    // range alone.
    if (auto it = held.find(f.name); it != held.end()) {
      EXPECT_EQ(f.ValueIn(b.data()), it->second) << f.name;
    }
    // This packs the unchanged new-show settings, not p, so the negative test values play no part
    // in the range check.
    EXPECT_TRUE(f.InRange(f.ValueIn(doc.settings.Pack().data()))) << f.name << " of a new show";
  }
  EXPECT_LE(previousEnd, static_cast<size_t>(TPlayerSettings::kSize));
}
