// Card animation images decoded back into the points the player draws, and
// images the player could not follow refused without reading outside them.
#include <gtest/gtest.h>

#include <vector>

#include "anim_fixtures.h"
#include "card/card_anim.h"
#include "card/card_anim_convert.h"
#include "card/card_anim_decoder.h"
#include "common/byteorder.h"

namespace {

using card::TDecodedPoint;
using card_test::AddFrame;
using card_test::Dark;
using card_test::Lit;

constexpr uint32_t kStart = 5000;  // card sector the images are laid out at

std::vector<uint8_t> Image(anim::TAnimSlot& editor, bool v13 = true, bool keepColour = false) {
  card::TCardAnim card;
  card::TConvertOptions options;
  options.v13AnimFormat = v13;
  options.keepColour = keepColour;
  EXPECT_TRUE(card::ConvertEditorAnim(card, editor, options));
  card.startSector = kStart;
  EXPECT_TRUE(card.ComputeLayout());
  return card.Serialize();
}

TDecodedPoint Pt(uint16_t x, uint16_t y, bool lit, uint8_t dwell = 0, uint8_t r = 0, uint8_t g = 0,
                 uint8_t b = 0) {
  return TDecodedPoint{x, y, r, g, b, dwell, lit};
}

// Three frames of 400 points each, so frames span sectors.
std::vector<uint8_t> LongImage() {
  anim::TAnimSlot editor;
  for (int k = 0; k < 3; ++k) {
    frame::TFrameObj* f = editor.AddFrame();
    for (int i = 0; i < 400; ++i) {
      frame::TPointObj p;
      p.x = 100 + i, p.y = 200 + k, p.status = i % 7 == 0 ? 0 : 1, p.hold = static_cast<uint8_t>(i % 3);
      p.r = static_cast<uint8_t>(i), p.g = 9, p.b = static_cast<uint8_t>(k);
      f->AddShiftedCopy(p, 0, 0, 0);
    }
  }
  return Image(editor);
}

}  // namespace

// The player's view of the documented five-point frame: the colour point
// moves to point 0, each record's control byte describes the move to the
// next point, colour records set the colour the following points keep.
TEST(DecodeCardAnim, PointsAsThePlayerDrawsThem) {
  anim::TAnimSlot editor;
  editor.name = "Logo.ild";
  AddFrame(editor,
           {Dark(10, 20), Lit(200, 100, 50, 30, 40), Lit(200, 100, 50, 50, 60, 3), Lit(200, 100, 50, 70, 80),
            Lit(200, 100, 50, 90, 100)},
           7);
  AddFrame(editor, {Lit(0, 0, 255, 1000, 1000), Dark(2000, 3000)});
  const std::vector<uint8_t> image = Image(editor);

  const card::TDecodedAnim a = card::DecodeCardAnim(image, kStart);
  ASSERT_FALSE(a.error) << a.error->what;
  EXPECT_EQ(a.name, "Logo");
  ASSERT_EQ(a.frames.size(), 2u);
  EXPECT_EQ(a.frames[0].repeat, 7);
  const std::vector<TDecodedPoint> first = {
      Pt(10, 20, true),                   // colour point 0x40, black
      Pt(30, 40, true, 0, 200, 100, 50),  // 0x40 with the colour
      Pt(50, 60, true, 3, 200, 100, 50),  // 0x10, dwell 3, colour kept
      Pt(70, 80, true, 0, 200, 100, 50),  // 0x10
      Pt(90, 100, true),                  // the second-to-last record always carries black
  };
  EXPECT_EQ(a.frames[0].points, first);
  // The previous frame ended lit: the colour point carries point 0's colour.
  const std::vector<TDecodedPoint> second = {Pt(1000, 1000, true, 0, 0, 0, 255),
                                             Pt(2000, 3000, false, 0, 0, 0, 255)};
  EXPECT_EQ(a.frames[1].points, second);
  EXPECT_EQ(a.PointCount(), 7u);

  // An .ara file has no start sector of its own: frame 0's pointer gives it.
  const std::vector<uint8_t> long_ = LongImage();
  const card::TDecodedAnim placed = card::DecodeCardAnim(long_, kStart);
  const card::TDecodedAnim own = card::DecodeCardAnim(long_);
  ASSERT_FALSE(placed.error);
  ASSERT_FALSE(own.error) << own.error->what;
  EXPECT_EQ(own.startSector, kStart);
  ASSERT_EQ(own.frames.size(), 3u);
  EXPECT_EQ(own.frames[2].points, placed.frames[2].points);
  EXPECT_EQ(own.frames[2].points.size(), 400u);
  EXPECT_EQ(own.frames[2].points[8], Pt(108, 202, true, 2, 8, 9, 2));
}

// Chains the player could not follow stop the decoding with a reason and the
// place, keeping the frames decoded before.
TEST(DecodeCardAnim, BrokenChainsAreRefused) {
  const std::vector<uint8_t> good = LongImage();
  const card::TDecodedAnim ok = card::DecodeCardAnim(good, kStart);
  ASSERT_FALSE(ok.error);
  const uint32_t frame1 = ok.frames[1].offset;
  const uint32_t frame2 = ok.frames[2].offset;

  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* what;
    size_t framesKept;
  };
  auto put = [](std::vector<uint8_t>& b, size_t at, uint16_t v) { byteorder::PutLE16(b.data() + at, v); };
  const Case cases[] = {
      {"pointer past the image", [&](auto& b) { put(b, frame1 + 4, static_cast<uint16_t>(kStart + 900)); },
       "points outside the image", 2},
      {"pointer back to frame 1", [&](auto& b) { put(b, frame1 + 4, kStart), put(b, frame1 + 6, 21); },
       "points back", 2},
      {"pointer before the animation", [&](auto& b) { put(b, 42 + 4, kStart - 1); }, "points before", 1},
      {"more frames counted than chained", [&](auto& b) { put(b, 10, 4); },
       "ends the animation, but the header counts 4", 3},
      {"fewer frames counted", [&](auto& b) { put(b, 10, 2); }, "another frame follows", 2},
      {"a middle frame ends the chain", [&](auto& b) { put(b, frame1 + 16, 0); }, "ends the animation", 2},
      {"unknown point kind", [&](auto& b) { b[frame2 + 30] = 0x57; }, "unknown kind 0x57", 3},
      {"end record lost at the end", [&](auto& b) { b[ok.frames[2].recordEnd - 6] = 0x10; }, "no end record",
       3},
      {"cut inside the last frame", [&](auto& b) { b.resize(frame2 + 100); }, "no end record", 3},
      {"cut inside a header", [&](auto& b) { b.resize(frame2 + 10); }, "outside the image", 2},
      {"shorter than the animation header", [&](auto& b) { b.resize(41); },
       "shorter than the animation header", 0},
      {"no frames counted", [&](auto& b) { put(b, 10, 0); }, "counts no frames", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> image = good;
    c.damage(image);
    const card::TDecodedAnim a = card::DecodeCardAnim(image, kStart);
    ASSERT_TRUE(a.error);
    EXPECT_NE(a.error->what.find(c.what), std::string::npos) << a.error->what;
    EXPECT_LE(a.error->offset, image.size());
    EXPECT_EQ(a.frames.size(), c.framesKept);
  }
}
