/*
 * Checks the slot types TBeam and TChaser and the DMX table TDMXData. It covers beam defaults
 * after Reset, chaser step bounds and what counts as empty, and the DMX table's layout, range
 * checks, slot swapping and clearing.
 */
#include "document/slots.h"

#include <gtest/gtest.h>

#include "document/dmxdata.h"

TEST(Beam, DefaultsAndResetKeepsName) {
  slots::TBeam b;
  b.name = "Fan";
  b.numbeams = 1;
  b.color3 = 99;
  b.posy4 = -7;
  b.Reset();
  EXPECT_EQ(b.name, "Fan");
  const int32_t got[] = {b.numbeams, b.color1, b.color2, b.color3, b.color4, b.posx1, b.posy1,
                         b.posx2,    b.posy2,  b.posx3,  b.posy3,  b.posx4,  b.posy4};
  // The four beams sit 1024 apart on x, from -1535 to 1535, all at y 1023, with colours 10 to 40.
  const int32_t want[] = {3, 10, 20, 30, 40, -1535, 1023, -511, 1023, 511, 1023, 1535, 1023};
  for (size_t i = 0; i < 13; ++i) EXPECT_EQ(got[i], want[i]) << i;
}

TEST(Chaser, StepBoundsEmptinessAndClear) {
  slots::TChaser c;
  EXPECT_TRUE(c.IsEmpty());
  EXPECT_EQ(c.Step(100), nullptr);
  EXPECT_EQ(c.Step(-1), nullptr);
  ASSERT_NE(c.Step(99), nullptr);
  // Valid steps are 0 to 99. Emptiness depends on kind alone: setting kind is what makes the
  // chaser non-empty, and Clear resets only that.
  EXPECT_EQ(c.Step(0)->slot, 255);  // steps are created unused and pointing nowhere
  c.Step(99)->kind = 2;
  c.Step(99)->slot = 7;
  c.Step(99)->beats = 9;
  EXPECT_FALSE(c.IsEmpty());
  c.Clear();
  EXPECT_TRUE(c.IsEmpty());
  EXPECT_EQ(c.Step(99)->slot, 7);  // Clear only makes steps unused
  EXPECT_EQ(c.Step(99)->beats, 9);
}

TEST(DMXData, ChannelMajorLayoutAndRangeChecks) {
  dmxdata::TDMXData d;
  d.SetValue(5, 3, 200);
  // Values are stored channel-major: channel 3 of slot 5 sits at 3 * 64 + 5 = 197.
  EXPECT_EQ(d.Buffer()[3 * 64 + 5], 200);
  EXPECT_EQ(d.GetValue(5, 3), 200);
  EXPECT_EQ(d.GetValue(64, 0), 0);
  EXPECT_EQ(d.GetValue(0, 16), 0);
  EXPECT_EQ(d.GetValue(-1, 0), 0);
  const auto before = d.Buffer();
  // Out-of-range writes are dropped without touching any byte.
  d.SetValue(-1, 0, 9);
  d.SetValue(0, 16, 9);
  d.SetValue(64, 0, 9);
  EXPECT_EQ(d.Buffer(), before);

  d.SetValue(7, 0, 1);
  d.SetValue(7, 15, 2);
  // A swap exchanges all 16 channels of the two slots.
  d.SwapSlots(5, 7);
  EXPECT_EQ(d.GetValue(5, 0), 1);
  EXPECT_EQ(d.GetValue(5, 15), 2);
  EXPECT_EQ(d.GetValue(7, 3), 200);
  EXPECT_EQ(d.GetValue(5, 3), 0);
  d.SwapSlots(5, 64);  // out of range: nothing moves
  EXPECT_EQ(d.GetValue(5, 0), 1);
  d.Clear();
  for (uint8_t b : d.Buffer()) ASSERT_EQ(b, 0);
}
