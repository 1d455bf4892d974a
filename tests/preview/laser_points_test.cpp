/*
 * Tests preview::BuildLaserPoints, which refills a TLaserPointArray from a frame. An empty or null
 * frame gives one dark point at 2048,2048 with red 255 and hold 10. Any other frame gives one
 * record per point, in frame order.
 */
#include "preview/laser_points.h"

#include <gtest/gtest.h>

#include "frames/anim.h"

namespace {

TEST(BuildLaserPoints, EmptyFrameGivesOneDarkCentrePoint) {
  anim::TAnimSlot a;
  frame::TFrameObj* f = a.AddFrame();
  devices::TLaserPointArray points;
  // Stale records are set up first; the count must drop to 1, so the call replaces the array's
  // content rather than adding to it.
  points.Resize(5);
  for (const frame::TFrameObj* frame :
       {static_cast<const frame::TFrameObj*>(f), static_cast<const frame::TFrameObj*>(nullptr)}) {
    preview::BuildLaserPoints(frame, points);
    ASSERT_EQ(points.Count(), 1u);
    const auto p = points.Get(0);
    EXPECT_EQ(p.x, 2048);
    EXPECT_EQ(p.y, 2048);
    EXPECT_EQ(p.red, 255);
    EXPECT_EQ(p.green, 0);
    EXPECT_FALSE(p.lit);
    EXPECT_EQ(p.hold, 10);
  }
}

TEST(BuildLaserPoints, OneRecordPerPointInFrameOrder) {
  anim::TAnimSlot a;
  frame::TFrameObj* f = a.AddFrame();
  f->AddPoint(100, 4095, 7, 1, 3, 10, 20, 30);
  f->AddPoint(120, 4000, 0, 0, 0, 9, 9, 9);   // dark, near enough to get no travel points
  f->AddPoint(70000, -5, 0, 2, 15, 1, 2, 3);  // coordinates keep their low 16 bits
  devices::TLaserPointArray points;
  preview::BuildLaserPoints(f, points);
  ASSERT_EQ(points.Count(), 3u);
  struct Want {
    int16_t x, y;
    uint8_t red;
    bool lit;
    uint8_t hold;
  };
  // The fourth AddPoint argument gives lit (1 or 2 are lit, 0 is dark), the fifth gives hold and
  // the sixth gives red; x of the third point is 70000 - 65536 = 4464.
  const Want want[] = {{100, 4095, 10, true, 3}, {120, 4000, 9, false, 0}, {4464, -5, 1, true, 15}};
  for (std::size_t k = 0; k < 3; ++k) {
    const auto p = points.Get(k);
    EXPECT_EQ(p.x, want[k].x) << k;
    EXPECT_EQ(p.y, want[k].y) << k;
    EXPECT_EQ(p.red, want[k].red) << k;
    EXPECT_EQ(p.lit, want[k].lit) << k;
    EXPECT_EQ(p.hold, want[k].hold) << k;
  }
}

}  // namespace
