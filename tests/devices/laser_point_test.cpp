/*
 * Checks the packed 15-byte little-endian record that TLaserPointArray keeps for each point, and
 * that Resize clears records.
 */
#include "devices/laser_point.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LaserPointArray, RecordLayoutIsFifteenLittleEndianBytes) {
  devices::TLaserPointArray a;
  a.Resize(2);
  a.Set(1, {0x0102, -2, 0xAA, 0xBB, 0xCC, true, 15});
  ASSERT_EQ(a.SizeInBytes(), 30u);
  const std::vector<uint8_t> second(a.Data() + 15, a.Data() + 30);
  EXPECT_THAT(second,
              ::testing::ElementsAre(0x02, 0x01, 0xFE, 0xFF, 0, 0, 0xAA, 0xBB, 0xCC, 0, 0, 0, 255, 0, 15));
  // The first record was never set and stays all zero.
  EXPECT_THAT(std::vector<uint8_t>(a.Data(), a.Data() + 15), ::testing::Each(0));
  const auto back = a.Get(1);
  EXPECT_EQ(back.x, 0x0102);
  EXPECT_EQ(back.y, -2);
  EXPECT_TRUE(back.lit);
  EXPECT_EQ(back.hold, 15);
}

TEST(LaserPointArray, ResizeZeroesReusedRecords) {
  devices::TLaserPointArray a;
  a.Resize(1);
  a.Set(0, {1, 2, 3, 4, 5, true, 6});
  // Resizing to the same count still zeroes the record set before.
  a.Resize(1);
  EXPECT_THAT(std::vector<uint8_t>(a.Data(), a.Data() + 15), ::testing::Each(0));
}

}  // namespace
