/*
 * Checks that the byteorder helpers write and read 32-bit little-endian and 16-bit big-endian
 * values, both unsigned and signed.
 */
#include "common/byteorder.h"

#include <gtest/gtest.h>

TEST(ByteOrder, LittleAndBigEndian) {
  uint8_t b[4];
  byteorder::PutLE32(b, 0x12345678u);
  EXPECT_EQ(b[0], 0x78);
  EXPECT_EQ(byteorder::GetLE32(b), 0x12345678u);
  byteorder::PutBE16(b, 0xABCD);
  EXPECT_EQ(b[0], 0xAB);
  EXPECT_EQ(byteorder::GetBE16(b), 0xABCD);
  // The signed reader gives the same two bytes back as a negative int16_t, since 0xABCD has its
  // top bit set.
  EXPECT_EQ(byteorder::GetBES16(b), static_cast<int16_t>(0xABCD));
}
