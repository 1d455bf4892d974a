/*
 * Tests the fixed-size records and parameter blocks of a card: the colour palette, text records
 * written through a character-to-glyph map and read back through a glyph-to-character map, chaser
 * records of 100 two-byte steps, packed effects, slot parameter words, the name table, the player
 * block and the character table. Text and chaser records are 512-byte sectors whose first ten
 * bytes stay zero and whose payload starts at byte 10. Most parameter block fields are arrays of
 * 64 entries, so a slot's value sits at field * 64 + slot. Most tests write through a setter, then
 * check the raw bytes and the value read back.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "card/card_records.h"
#include "common/byteorder.h"

namespace {

using card::TChaserRecord;
using card::TEffects;
using card::TGlyphCharMap;
using card::TParameterBlocks;
using card::TSector;
using card::TTextCharMap;
using card::TTextRecord;

// A small glyph set: 'A' is glyph 33, 'B' glyph 34, space glyph 32, nothing else.
std::array<int, 256> GlyphIndexAB() {
  // Every character starts at -1, the mark of no glyph; only space, 'A' and 'B' get glyph numbers.
  std::array<int, 256> gi{};
  gi.fill(-1);
  gi[' '] = 32;
  gi['A'] = 33;
  gi['B'] = 34;
  return gi;
}

TEST(kColourPalette, TintsAndGreysFollowTheRings) {
  using card::kColourPalette;
  using card::TRgb;
  EXPECT_EQ(kColourPalette[0], (TRgb{0, 0, 0}));
  EXPECT_EQ(kColourPalette[7], (TRgb{255, 0, 255}));
  EXPECT_EQ(kColourPalette[74], (TRgb{255, 0, 0}));   // ring F starts with (hi, F[0], lo)
  EXPECT_EQ(kColourPalette[140], (TRgb{128, 0, 0}));  // ring H
  EXPECT_EQ(kColourPalette[206], (TRgb{255, 192, 192}));
  EXPECT_EQ(kColourPalette[230], (TRgb{255, 96, 96}));
  EXPECT_EQ(kColourPalette[232], (TRgb{245, 245, 245}));

  // The palette holds 256 RGB triples in its first 768 bytes, so colour 96's green byte is at 3 *
  // 96 + 1, and any bytes after them are zero.
  TParameterBlocks p;
  EXPECT_EQ(p.PaletteColour(96), (TRgb{0, 255, 0}));
  EXPECT_EQ(p.palette[3 * 96 + 1], 255);
  for (size_t i = 768; i < p.palette.size(); ++i) ASSERT_EQ(p.palette[i], 0) << i;
}

// The text starts at byte 10: 'A' becomes 33, the space 0x20, 'B' 34, 'Z' the space's glyph 32,
// and a zero byte ends it.
TEST(TextRecord, TranslatesCharactersThroughTheCharMap) {
  TTextCharMap map;
  map.Build(GlyphIndexAB());
  TTextRecord t;
  t.text = "A BZ";  // Z has no glyph: it becomes the space's glyph number
  const TSector rec = t.BuildRecord(map);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(rec[i], 0);
  EXPECT_EQ(rec[10], 33);
  EXPECT_EQ(rec[11], 0x20);
  EXPECT_EQ(rec[12], 34);
  EXPECT_EQ(rec[13], 32);
  EXPECT_EQ(rec[14], 0);
}

// When the space has no glyph either, its entry -1 gives the low byte 0xFF to every character
// without a glyph; glyph 300 keeps only its low byte, 44.
TEST(TextRecord, NoGlyphForSpaceEitherTakesItsLowByte) {
  std::array<int, 256> gi{};
  gi.fill(-1);
  gi['x'] = 300;  // low byte counts
  TTextCharMap map;
  map.Build(gi);
  EXPECT_EQ(map['x'], 300 & 0xFF);
  EXPECT_EQ(map['y'], 0xFF);  // the space's own entry is -1
}

// The text field holds 160 characters at bytes 10 to 169: of 150 'a' and 50 'b' the record keeps
// the 150 'a' and ten 'b', and byte 170 is zero.
TEST(TextRecord, KeepsOnlyTheFirst160Characters) {
  TTextCharMap map;  // identity before any glyph set
  TTextRecord t;
  t.text = std::string(150, 'a') + std::string(50, 'b');
  const TSector rec = t.BuildRecord(map);
  EXPECT_EQ(rec[10 + 149], 'a');
  EXPECT_EQ(rec[10 + 159], 'b');
  EXPECT_EQ(rec[10 + 160], 0);

  TTextRecord back;
  back.ReadRecord(rec, TGlyphCharMap{});
  EXPECT_EQ(back.text, t.text.substr(0, 160));
}

// The glyph map is the identity except glyphs 33 and 34, which read as 'A' and 'B'.
TEST(TextRecord, ReadsBackThroughTheGlyphMap) {
  std::array<int, 128> glyphChar{};
  for (int j = 0; j < 128; ++j) glyphChar[j] = j;
  glyphChar[33] = 'A';
  glyphChar[34] = 'B';
  TGlyphCharMap gmap;
  gmap.Build(glyphChar);

  struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
    std::string text;
  };
  const Case cases[] = {
      {"glyphs and a space", {33, 0x20, 34}, "A B"},
      {"empty record", {}, ""},
      {"zero ends the text", {33, 0, 34}, "A"},
      {"glyph numbers from 128 read as a space", {33, 200, 0x80, 34}, "A  B"},
  };
  for (const auto& c : cases) {
    TSector rec{};
    for (size_t i = 0; i < c.bytes.size(); ++i) rec[10 + i] = c.bytes[i];
    TTextRecord t;
    // A stale text shows that reading replaces the text, also for the empty record.
    t.text = "old";
    t.ReadRecord(rec, gmap);
    EXPECT_EQ(t.text, c.text) << c.name;
  }
}

// With no zero byte in the record, reading takes exactly the 160 bytes of the text field.
TEST(TextRecord, ReadStopsAtTheTextFieldEvenWithoutTerminator) {
  TSector rec;
  rec.fill('q');
  TTextRecord t;
  t.ReadRecord(rec, TGlyphCharMap{});
  EXPECT_EQ(t.text, std::string(160, 'q'));
}

// A step is written as a code byte and a value byte at 10 + 2 * j: kind 1 gives the slot, kind 2
// 64 + slot, kind 3 128 + slot, kind 4 192 + slot and kind 0 255; a value of 0 is written as 1 and
// the slot keeps its low six bits, so 200 gives 8.
TEST(ChaserRecord, EncodesTargetsAndStepValues) {
  TChaserRecord c;
  auto set = [&](int j, uint8_t art, uint8_t num, uint8_t bpm) {
    *c.Step(j) = card::TStepRecord{art, num, bpm};
  };
  set(0, 1, 5, 4);    // animation 5
  set(1, 2, 5, 0);    // text 5, value 0 written as 1
  set(2, 3, 63, 9);   // beam 63
  set(3, 4, 62, 2);   // fourth kind
  set(4, 4, 63, 2);   // fourth kind 63 collides with the empty code
  set(5, 0, 7, 0);    // empty step keeps its value (0 as 1)
  set(6, 1, 200, 3);  // a stray index stays within its kind
  const TSector rec = c.BuildRecord();
  const std::pair<int, int> want[] = {{5, 4}, {69, 1}, {191, 9}, {254, 2}, {255, 2}, {255, 1}, {200 & 63, 3}};
  for (int j = 0; j < 7; ++j) {
    EXPECT_EQ(rec[10 + 2 * j], want[j].first) << j;
    EXPECT_EQ(rec[11 + 2 * j], want[j].second) << j;
  }
  // Steps never set stay empty, so step 99 is also 255 with value 1; bytes 0 to 9 and 210 on stay
  // zero.
  EXPECT_EQ(rec[10 + 2 * 99], 255);
  EXPECT_EQ(rec[11 + 2 * 99], 1);
  for (int i = 210; i < 512; ++i) ASSERT_EQ(rec[i], 0) << i;
  for (int i = 0; i < 10; ++i) ASSERT_EQ(rec[i], 0) << i;
}

// Codes other than 255 decode by their 64-wide range: 0x85 is kind 3 slot 5, 0xC1 kind 4 slot 1,
// 0x00 kind 1 slot 0; a value of 0 reads back as 0, not 1.
TEST(ChaserRecord, DecodesCodes) {
  TSector rec{};
  for (int j = 0; j < 100; ++j) rec[10 + 2 * j] = 255;
  rec[10] = 0x85;
  rec[11] = 7;
  rec[12] = 0xC1;
  rec[13] = 3;
  rec[14] = 0x00;
  rec[15] = 0;
  TChaserRecord c;
  *c.Step(3) = card::TStepRecord{1, 9, 8};
  c.ReadRecord(rec);
  EXPECT_EQ(c.Step(0)->kind, 3);
  EXPECT_EQ(c.Step(0)->slot, 5);
  EXPECT_EQ(c.Step(0)->beats, 7);
  EXPECT_EQ(c.Step(1)->kind, 4);
  EXPECT_EQ(c.Step(1)->slot, 1);
  EXPECT_EQ(c.Step(2)->kind, 1);
  EXPECT_EQ(c.Step(2)->slot, 0);
  EXPECT_EQ(c.Step(2)->beats, 0);
  // code 255: kind 0, index and value left as they were
  EXPECT_EQ(c.Step(3)->kind, 0);
  EXPECT_EQ(c.Step(3)->slot, 9);
  EXPECT_EQ(c.Step(3)->beats, 8);
  EXPECT_FALSE(c.IsEmpty());
  // Steps are indexed 0 to 99; any other index gives nullptr.
  EXPECT_EQ(c.Step(100), nullptr);
  EXPECT_EQ(c.Step(-1), nullptr);
}

TEST(ChaserRecord, EmptyWhenEveryStepIsKindZero) {
  TChaserRecord c;
  EXPECT_TRUE(c.IsEmpty());
  c.Step(99)->kind = 2;
  EXPECT_FALSE(c.IsEmpty());
}

// Each slot has three effects of five bytes, 15 bytes at 15 * slot, so slot 63 starts at 945;
// within an effect the order is e, on, int, speed, param, and -1 is stored as 0xFF.
TEST(Effects, CardOrderIsOnIntensitySpeedParameter) {
  TEffects fx;
  document::TSlotEffects e;
  e.e1 = 1, e.e1on = 2, e.e1speed = 3, e.e1int = 4, e.e1param = 5;
  e.e2 = 6, e.e2on = 7, e.e2speed = 8, e.e2int = 9, e.e2param = 10;
  e.e3 = -1, e.e3on = 12, e.e3speed = 13, e.e3int = 14, e.e3param = 15;
  fx.SetSlot(63, e);
  // The 0xEE fill shows Pack rewriting the whole array: unset slot 62 ends with zero at 944, and
  // bytes 960 to 1023, past the 64 slots, are zero.
  fx.card.fill(0xEE);
  fx.Pack();
  const uint8_t* p = &fx.card[5 * (3 * 63)];
  const uint8_t want[15] = {1, 2, 4, 3, 5, 6, 7, 9, 8, 10, 0xFF, 12, 14, 13, 15};
  for (int i = 0; i < 15; ++i) EXPECT_EQ(p[i], want[i]) << i;
  EXPECT_EQ(fx.card[959 - 15], 0);
  for (int i = 960; i < 1024; ++i) ASSERT_EQ(fx.card[i], 0) << i;

  TEffects back;
  back.card = fx.card;
  // Unpacking restores the field order and turns 0xFF back into -1.
  back.Unpack();
  const auto r = back.GetSlot(63);
  EXPECT_EQ(r.e1int, 4);
  EXPECT_EQ(r.e1speed, 3);
  EXPECT_EQ(r.e3, -1);
  EXPECT_EQ(r.e3param, 15);
  EXPECT_EQ(back.GetSlot(0).e1, 0);
}

// Block 1 holds the animation slots and block 2 the text slots as arrays of 64 words at field * 64
// + slot: the five settings go to arrays 0, 1, 6, 7 and 8, the four placement values to arrays 2
// to 5.
TEST(ParameterBlocks, SlotWordsAtTheirPlaces) {
  TParameterBlocks p;
  card::TSlotParams sp;
  sp.settings = {20000, 2, 5, 1, 70000};  // colourShift keeps its low 16 bits
  sp.placement = {-5, 7, 70, -128};
  p.SetAnimSlot(3, sp);
  p.SetTextSlot(63, sp);
  auto w1 = [&](int w) { return TParameterBlocks::BlockWord(p.block1, w); };
  EXPECT_EQ(w1(3), 20000);
  EXPECT_EQ(w1(64 + 3), 2);
  EXPECT_EQ(w1(128 + 3), 0xFFFB);  // px -5 sign-extended
  EXPECT_EQ(w1(192 + 3), 7);
  EXPECT_EQ(w1(256 + 3), 70);
  EXPECT_EQ(w1(320 + 3), 0xFF80);
  EXPECT_EQ(w1(384 + 3), 5);
  EXPECT_EQ(w1(448 + 3), 1);
  EXPECT_EQ(w1(512 + 3), 70000 & 0xFFFF);
  EXPECT_EQ(TParameterBlocks::BlockWord(p.block2, 512 + 63), 70000 & 0xFFFF);
  // Only nine arrays are used, so words 576 to 767 stay zero.
  for (int w = 576; w < 768; ++w) ASSERT_EQ(w1(w), 0);

  // Reading back sign-extends the 16-bit words, so 0xFFFB returns -5 and 0xFF80 returns -128.
  const auto back = p.AnimSlot(3);
  EXPECT_EQ(back.settings.scanspeed, 20000);
  EXPECT_EQ(back.placement.px, -5);
  EXPECT_EQ(back.placement.sy, -128);
  EXPECT_EQ(back.settings.blankShift, 5);
  EXPECT_EQ(p.TextSlot(63).placement.sx, 70);
  EXPECT_EQ(p.TextSlot(62).settings.scanspeed, 0);
}

// Block 3 keeps the eight beam positions as word arrays at position * 64 + beam and, from byte
// 1024, one byte array per colour at 1024 + colour * 64 + beam, with the beam count at 1024 + 256
// + beam.
TEST(ParameterBlocks, BeamsAndChaserSpeeds) {
  TParameterBlocks p;
  slots::TBeam b;
  b.numbeams = 3;
  b.color1 = 10, b.color2 = 255, b.color3 = 0, b.color4 = 40;
  b.posx1 = -1535, b.posy1 = 1023, b.posx2 = -2048, b.posy2 = 2047;
  b.posx3 = 0, b.posy3 = -1, b.posx4 = 1535, b.posy4 = 5;
  p.SetBeam(7, b);
  EXPECT_EQ(TParameterBlocks::BlockWord(p.block3, 7), static_cast<uint16_t>(-1535));
  EXPECT_EQ(TParameterBlocks::BlockWord(p.block3, 64 + 7), 1023);
  EXPECT_EQ(TParameterBlocks::BlockWord(p.block3, 7 * 64 + 7), 5);
  EXPECT_EQ(p.block3[1024 + 7], 10);
  EXPECT_EQ(p.block3[1024 + 64 + 7], 255);
  EXPECT_EQ(p.block3[1024 + 256 + 7], 3);

  slots::TBeam r;
  r.name = "keep";
  // GetBeam fills only the beam's card fields, so the name set beforehand survives.
  p.GetBeam(7, r);
  EXPECT_EQ(r.name, "keep");
  EXPECT_EQ(r.posx1, -1535);
  EXPECT_EQ(r.posx2, -2048);
  EXPECT_EQ(r.posy3, -1);
  EXPECT_EQ(r.color2, 255);
  EXPECT_EQ(r.numbeams, 3);

  // Block 4 holds one little-endian speed word per chaser at byte 2 * chaser; the second speed
  // keeps its low 16 bits, 0x12345 giving 0x2345.
  p.SetChaserSpeeds(63, 10, 0x12345);
  EXPECT_EQ(byteorder::GetLE16(&p.block4[2 * 63]), 10);
  EXPECT_EQ(p.ChaserBpca(63), 0x2345);
}

// The table starts all spaces with 8 bytes per entry: short names are space-padded, long ones cut
// to 8 without spilling into entry 3, whose first byte stays a space; index 256 lies past the
// table.
TEST(NameTable, EntriesAreEightBytesSpacePadded) {
  TParameterBlocks p;
  for (uint8_t b : p.names) ASSERT_EQ(b, 0x20);
  p.SetName(0, "Laser");
  p.SetName(1, "Exactly8");
  p.SetName(2, "MuchLongerName");
  p.SetName(255, "");
  p.SetName(256, "ignored");
  EXPECT_EQ(p.Name(0), "Laser   ");
  EXPECT_EQ(p.Name(1), "Exactly8");
  EXPECT_EQ(p.Name(2), "MuchLong");
  EXPECT_EQ(p.Name(255), "        ");
  EXPECT_EQ(p.names[8 * 3], 0x20);
}

// The 114-byte record goes to the start of the 512-byte player block, and the 0xAA fill shows the
// rest being zeroed.
TEST(PlayerBlock, CopiesTheRecordAndZeroesTheRest) {
  TParameterBlocks p;
  p.player.fill(0xAA);
  std::array<uint8_t, 114> rec{};
  for (size_t i = 0; i < rec.size(); ++i) rec[i] = static_cast<uint8_t>(i + 1);
  p.SetPlayerSettings(rec);
  EXPECT_EQ(p.player[0], 1);
  EXPECT_EQ(p.player[113], 114);
  for (size_t i = 114; i < 512; ++i) ASSERT_EQ(p.player[i], 0);
  EXPECT_EQ(p.PlayerSettings(), rec);
}

// Word j is the lead-in and word 128 + j the advance of glyph j's character, cut to 16 bits: glyph
// 0 is character 32 with 32 and 64, glyph 106 character 138 with 138 and 276; glyphs outside the
// set get 0.
TEST(CharTable, LeadInAndAdvanceOfEachGlyphsCharacter) {
  std::array<int, 107> glyphChar{};
  for (int j = 0; j < 107; ++j) glyphChar[j] = 32 + j;
  std::array<int, 256> leadIn{}, advance{};
  for (int c = 0; c < 256; ++c) {
    leadIn[c] = c;
    advance[c] = 0x10000 + 2 * c;  // only the low 16 bits are kept
  }
  card::TCharTable t;
  t.bytes.fill(0xFF);
  t.Build(glyphChar, leadIn, advance);
  EXPECT_EQ(t.Word(0), 32);
  EXPECT_EQ(t.Word(128), 64);
  EXPECT_EQ(t.Word(106), 138);
  EXPECT_EQ(t.Word(128 + 106), 276);
  EXPECT_EQ(t.Word(107), 0);  // no glyph 107 in this set
  EXPECT_EQ(t.Word(255), 0);
}

}  // namespace
