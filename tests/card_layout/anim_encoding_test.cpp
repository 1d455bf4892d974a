// Conversion of editor animations into card animations: control bytes,
// colour records, the two format switches, names, raw files and the mends
// (end records kept).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "anim_fixtures.h"
#include "card/card_anim_convert.h"
#include "card/card_image.h"
#include "support/temp_dir.h"
#include "transfer/fsio.h"

namespace {

using card::TRgb;
using card_test::AddFrame;
using card_test::Dark;
using card_test::LaidOutSectors;
using card_test::Lit;

// One record as (control, red, green, blue); colours of 3-word records are 0.
struct Rec {
  // Only the control byte must be given; colours default to 0, so Rec{0x10} equals a 3-word record
  // as Records lists it.
  int control, r = 0, g = 0, b = 0;
  bool operator==(const Rec&) const = default;
};
// Control in hex, colours in decimal, so a failed comparison reads like the case tables.
std::ostream& operator<<(std::ostream& os, const Rec& r) {
  return os << "{0x" << std::hex << r.control << std::dec << " " << r.r << "," << r.g << "," << r.b << "}";
}

// Only 4-word records keep their colours; every other record is reduced to its control byte.
std::vector<Rec> Records(const card::TCardFrame& f) {
  std::vector<Rec> out;
  for (const auto& p : f.Points())
    out.push_back(p.WordLength() == 4 ? Rec{p.Control(), p.Red(), p.Green(), p.Blue()} : Rec{p.Control()});
  return out;
}

Rec ColourPoint(const card::TCardFrame& f) {
  const auto& c = f.colourPoint;
  return Rec{c.Control(), c.Red(), c.Green(), c.Blue()};
}

// Fresh card with only the two format switches set; a refused conversion is a non-fatal failure
// and the card is returned anyway.
card::TCardAnim Convert(anim::TAnimSlot& editor, bool v13AnimFormat, bool keepColour) {
  card::TCardAnim card;
  card::TConvertOptions options;
  options.v13AnimFormat = v13AnimFormat;
  options.keepColour = keepColour;
  EXPECT_TRUE(card::ConvertEditorAnim(card, editor, options));
  return card;
}

TEST(MoveControl, KindDwellAndColourMemory) {
  const TRgb c{10, 20, 30}, d{1, 2, 3}, black{};
  struct Case {
    int target, hold, from;
    TRgb colour;
    int after;
    bool v13AnimFormat;
    int control;
    TRgb lastAfter;
  };
  // In the expected values the high nibble is the move kind (0x10 lit, 0x20 lit next to a dark
  // point, 0x30 blanked, 0x40 new colour) and the low nibble the dwell; with v13AnimFormat off a
  // 0x2x or 0x4x move of hold 0 gets dwell 1, so hold 7 from dark gives 0x27 and hold 0 gives
  // 0x21.
  const Case cases[] = {
      {0, 0, 1, c, 1, true, 0x30, black},   // blanked: the colour memory goes black
      {0, 4, 1, c, 1, false, 0x34, black},  // blanked moves keep dwell 0..15 as given, never bumped
      {1, 0, 1, c, 1, true, 0x10, c},       // lit between lit points
      {2, 0, 1, c, 255, true, 0x10, c},     // no point after the target counts as lit
      {1, 0, 0, c, 1, true, 0x20, c},       // from a dark point
      {1, 0, 1, c, 0, true, 0x20, c},       // towards a dark point
      {1, 0, 0, c, 1, false, 0x21, c},      // older players need a dwell
      {1, 7, 0, c, 1, false, 0x27, c},
      {1, 0, 1, d, 1, true, 0x40, d},  // a new colour
      {1, 0, 1, d, 1, false, 0x41, d},
      {3, 0, 1, c, 1, true, 0x40, c},  // Status 3 always carries its colour
      {3, 2, 1, c, 1, false, 0x42, c},
      {4, 0, 1, d, 1, false, 0x30, d},  // 4 and above are blanked
      {200, 1, 1, c, 1, true, 0x31, c},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "target " << k.target << " hold " << k.hold << " from " << k.from);
    // Memory starts at c each time, so an expected d or black shows MoveControl rewrote it: status
    // 0 leaves black, status 4 and above the colour passed in.
    TRgb last = c;
    EXPECT_EQ(card::MoveControl(static_cast<uint8_t>(k.target), static_cast<uint8_t>(k.hold),
                                static_cast<uint8_t>(k.from), k.colour, static_cast<uint8_t>(k.after), last,
                                k.v13AnimFormat),
              k.control);
    EXPECT_EQ(last, k.lastAfter);
  }
}

TEST(ConvertAnim, FivePointFrameWithTheFormatSwitches) {
  struct Case {
    bool v13AnimFormat, keepColour;
    Rec colourPoint;
    std::vector<Rec> records;
  };
  const Rec end{0x00};
  const Case cases[] = {
      {true, false, {0x40, 0, 0, 0}, {{0x40, 10, 20, 30}, {0x10}, {0x10}, {0x40, 0, 0, 0}, end}},
      {false, false, {0x41, 0, 0, 0}, {{0x41, 10, 20, 30}, {0x10}, {0x10}, {0x41, 0, 0, 0}, end}},
      // keepColour: a blanked colour point carrying the first lit colour.
      {true, true, {0x30, 10, 20, 30}, {{0x40, 10, 20, 30}, {0x10}, {0x10}, {0x40, 0, 0, 0}, end}},
      {false, true, {0x30, 10, 20, 30}, {{0x41, 10, 20, 30}, {0x10}, {0x10}, {0x41, 0, 0, 0}, end}},
  };
  // In all four cases the first record carries 10,20,30 and the second-to-last black;
  // v13AnimFormat picks dwell 0 (0x40) or 1 (0x41), and keepColour makes the colour point a
  // blanked 0x30 move already holding the first lit colour.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "New_1_3 " << c.v13AnimFormat << " keepcolor " << c.keepColour);
    anim::TAnimSlot editor;
    editor.name = "five";
    AddFrame(editor, {Dark(100, 100), Lit(10, 20, 30, 200, 100), Lit(10, 20, 30, 300, 100),
                      Lit(10, 20, 30, 400, 100), Lit(10, 20, 30, 500, 100)});
    card::TCardAnim card = Convert(editor, c.v13AnimFormat, c.keepColour);
    ASSERT_EQ(card.frames.size(), 1u);
    EXPECT_EQ(ColourPoint(*card.frames[0]), c.colourPoint);
    EXPECT_EQ(Records(*card.frames[0]), c.records);
    // Coordinates: x as given, y' = 4095 - y.
    EXPECT_EQ(card.frames[0]->Point(0).X(), 100);
    EXPECT_EQ(card.frames[0]->Point(0).Y(), 4095 - 100);
    EXPECT_EQ(card.frames[0]->Point(4).X(), 500);
  }
}

TEST(ConvertAnim, TwoPointFramesAndColourCarriedAcrossFrames) {
  anim::TAnimSlot editor;
  editor.name = "two";
  AddFrame(editor, {Dark(10, 10), Dark(20, 20)}, /*repeat=*/3);
  AddFrame(editor, {Dark(10, 10), Lit(7, 8, 9, 20, 20, /*hold=*/3)});
  AddFrame(editor, {Lit(1, 2, 3, 30, 30), Lit(1, 2, 3, 40, 40)});
  card::TCardAnim card = Convert(editor, false, false);
  ASSERT_EQ(card.frames.size(), 3u);

  // Two dark points: a blanked 0x30 move, dwell 0 even with v13AnimFormat off, then the 0x00 end
  // record.
  EXPECT_EQ(Records(*card.frames[0]), (std::vector<Rec>{{0x30}, {0x00}}));
  EXPECT_EQ(card.frames[0]->repeat, 3);
  // Point 0 moves to a lit last point; the second-to-last record carries black.
  EXPECT_EQ(Records(*card.frames[1]), (std::vector<Rec>{{0x23}, {0x00}}));
  // The previous frame ended lit with Hold 3: the colour point is point 0's colour.
  EXPECT_EQ(ColourPoint(*card.frames[2]), (Rec{0x43, 1, 2, 3}));
  // Frame 0 ended dark, so frame 1's colour point is black, with the dwell 1 that v13AnimFormat
  // off gives.
  EXPECT_EQ(ColourPoint(*card.frames[1]), (Rec{0x41, 0, 0, 0})) << "after a dark end: black";

  ASSERT_TRUE(card.ComputeLayout());
  // 15 header words plus 3 per plain and 4 per colour record; frame 0 also holds the 21-word
  // animation header: 15 + 3 + 3 + 21 = 42.
  EXPECT_EQ(card.frames[0]->words, 15 + 3 + 3 + 21);
  EXPECT_EQ(card.frames[1]->words, 15 + 3 + 3);
  EXPECT_EQ(card.frames[2]->words, 15 + 4 + 3) << "a colour record is one word more";
}

TEST(ConvertAnim, FramesOfFewerThanTwoPointsAreSkipped) {
  anim::TAnimSlot editor;
  editor.name = "sparse";
  AddFrame(editor, {});
  AddFrame(editor, {Lit(1, 1, 1)});
  card::TCardAnim card = Convert(editor, true, false);
  // Neither the empty frame nor the one-point frame gives a card frame.
  EXPECT_TRUE(card.frames.empty());
  EXPECT_EQ(LaidOutSectors(card), 0) << "empty is not refused";
  EXPECT_TRUE(card.Serialize().empty());

  AddFrame(editor, {Lit(1, 1, 1), Lit(1, 1, 1)});
  // Convert starts a new card and meets all three editor frames again; only editor frame 2
  // qualifies, and it is still marked firstFrame.
  card = Convert(editor, true, false);
  EXPECT_EQ(card.frames.size(), 1u);
  EXPECT_TRUE(card.frames[0]->firstFrame);
}

TEST(ConvertAnim, WithoutFramesTheCardAnimationStaysAsItWas) {
  anim::TAnimSlot editor;
  editor.name = "none";
  card::TCardAnim card;
  card.SetName("old");
  card.AddFrame();
  card::TConvertOptions options;
  // No editor frames: success, and the card's earlier frame and name survive.
  EXPECT_TRUE(card::ConvertEditorAnim(card, editor, options));
  EXPECT_EQ(card.frames.size(), 1u);
  EXPECT_EQ(card.Name(), "old");
}

TEST(ConvertAnim, PointsAtCardOriginAreDroppedButTheEndRecordIsKept) {
  anim::TAnimSlot editor;
  editor.name = "origin";
  // x 0, y 4095 is x 0, y' 0 on the card.
  AddFrame(editor,
           {Lit(5, 5, 5, 100, 100), Lit(5, 5, 5, 0, 4095), Lit(5, 5, 5, 200, 200), Lit(5, 5, 5, 0, 4095)});
  card::TCardAnim card = Convert(editor, true, false);
  ASSERT_EQ(card.frames.size(), 1u);
  const auto& f = *card.frames[0];
  // Four points give three records: the middle origin point is dropped, the final one stays as the
  // end record at 0,0.
  ASSERT_EQ(f.Count(), 3);
  EXPECT_EQ(f.Point(1).X(), 200);
  EXPECT_EQ(f.Point(2).Control(), 0x00) << "the frame keeps its end marker";
  EXPECT_EQ(f.Point(2).X(), 0);
  EXPECT_EQ(f.Point(2).Y(), 0);
}

TEST(ConvertAnim, NameIsCutAtTheFrameFileExtension) {
  struct Case {
    std::string slot;
    std::array<char, 8> bytes;
  };
  const Case cases[] = {
      {"Logo.ild", {'L', 'o', 'g', 'o', 0, 0, 0, 0}},
      {"twister.flx.bak", {'t', 'w', 'i', 's', 't', 'e', 'r', 0}},
      {"a.ild.FLX", {'a', '.', 'i', 'l', 'd', 0, 0, 0}},  // .FLX is looked for first
      {"Fireworks.ild", {'F', 'i', 'r', 'e', 'w', 'o', 'r', 'k'}},
      {"Intro.fla", {'I', 'n', 't', 'r', 'o', '.', 'f', 'l'}},
      {".ild", {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  // The name is cut at .flx or .ild in either letter case, .FLX searched before .ild, then cut to
  // 8 bytes and zero-padded; .fla is no cut point, and .ild alone leaves all 8 bytes 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    anim::TAnimSlot editor;
    editor.name = c.slot;
    AddFrame(editor, {Lit(1, 1, 1), Lit(1, 1, 1)});
    card::TCardAnim card = Convert(editor, true, false);
    EXPECT_EQ(0, std::memcmp(card.header.data(), c.bytes.data(), 8));
  }
}

TEST(ConvertAnim, RawFileIsOnlyMeasured) {
  const test_support::TTempDir dir;
  const auto path = dir / "raw.ara";
  {
    // 1000 bytes round up to 2 stored sectors; bytes 50 and 51 sit at offset 8 of the first frame
    // header at byte 42, its word count, little-endian.
    std::vector<char> bytes(1000, 0);
    bytes[50] = 0x2C, bytes[51] = 0x01;  // 300 words in the first frame
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
  }
  anim::TAnimSlot editor;
  editor.name = "raw";
  editor.filename = path.string();
  editor.raw = true;
  card::TCardAnim card;
  card::TConvertOptions options;
  ASSERT_TRUE(card::ConvertEditorAnim(card, editor, options));
  EXPECT_TRUE(card.raw);
  EXPECT_TRUE(card.frames.empty());
  EXPECT_EQ(card.storedSectors, 2u);
  EXPECT_EQ(card.storedFirstRead, 300u);
  EXPECT_EQ(card.firstReadSectors, 2) << "300 words: one sector and a part";
  EXPECT_EQ(LaidOutSectors(card), 2);

  std::filesystem::resize_file(path, 40);  // too short to hold byte 50
  common::TStatus converted = card::ConvertEditorAnim(card, editor, options);
  // Too short to hold the word count: a read error, not a measurement.
  EXPECT_FALSE(converted);
  EXPECT_NE(converted.Error().find("Read error"), std::string::npos) << converted.Error();
  std::filesystem::remove(path);
  // With the file gone the conversion fails at opening.
  converted = card::ConvertEditorAnim(card, editor, options);
  EXPECT_FALSE(converted);
  EXPECT_NE(converted.Error().find("Cannot open file"), std::string::npos) << converted.Error();
}

TEST(ConvertAnim, ReleasesEditorFramesAndReportsProgressPerFrame) {
  anim::TAnimSlot editor;
  editor.name = "four";
  for (int k = 0; k < 4; ++k) AddFrame(editor, {Lit(1, 1, 1), Lit(1, 1, 1)});
  std::vector<int> progress;
  card::TConvertOptions options;
  options.progress = [&](int p) { progress.push_back(p); };

  card::TCardAnim card;
  EXPECT_TRUE(card::ConvertEditorAnim(card, editor, options));
  // Four frames: one report per frame, 25 percent each.
  EXPECT_EQ(progress, (std::vector<int>{25, 50, 75, 100}));
  EXPECT_EQ(editor.GetFrame(0)->Count(), 2) << "kept unless asked to release them";

  options.releaseEditorFrames = true;
  // The card still gets all four frames, and each editor frame is left empty.
  EXPECT_TRUE(card::ConvertEditorAnim(card, editor, options));
  EXPECT_EQ(card.frames.size(), 4u);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(editor.GetFrame(k)->Count(), 0);
}

}  // namespace
