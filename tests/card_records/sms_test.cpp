/*
 * Tests the SMS area buffers: area A of 4 sectors, area B of 2, and a phone area of 34 sectors
 * whose buffer has a header at byte 2 and 16-byte entries from byte 4. The entry count follows the
 * size recorded for the phone area, while the buffer never shrinks below 34 sectors. Phone lines
 * are built from entries whose first byte is not zero.
 */
#include <gtest/gtest.h>

#include "card/sms_areas.h"

namespace {

using card::TSmsAreas;

TEST(SMSAreas, SizesFollowTheCapacities) {
  TSmsAreas sms;
  EXPECT_EQ(sms.AreaASectors(), 4);
  EXPECT_EQ(sms.AreaBSectors(), 2);
  EXPECT_EQ(sms.PhoneSectors(), 34);
  EXPECT_EQ(sms.areaA.size(), 4u * 512);
  EXPECT_EQ(sms.phone.size(), 34u * 512);
  EXPECT_EQ(sms.entries.data(), sms.phone.data() + 4);
  EXPECT_EQ(sms.head1.data(), sms.phone.data() + 2);
  EXPECT_EQ(sms.PhoneEntryCount(), 0);
}

TEST(SMSAreas, PhoneBufferFollowsTheRecordedSize) {
  TSmsAreas sms;
  sms.ReplacePhoneBuffer(40);
  EXPECT_EQ(sms.phone.size(), 40u * 512);
  // (40 * 512 - 4) / 16 = 1279.75, so 1279 whole entries, the last at index 1278.
  EXPECT_EQ(sms.PhoneEntryCount(), 1279);
  EXPECT_EQ(sms.entries.data(), sms.phone.data() + 4);
  EXPECT_EQ(sms.entries.size(), 40u * 512 - 4);
  sms.entries[1278 * 16] = 1;  // the last examined entry is inside the buffer
  EXPECT_TRUE(sms.PhoneEntry(1278).has_value());
  EXPECT_FALSE(sms.PhoneEntry(1279).has_value());

  sms.ReplacePhoneBuffer(0);
  EXPECT_EQ(sms.phone.size(), 34u * 512);
  EXPECT_EQ(sms.PhoneEntryCount(), 0);
  EXPECT_TRUE(sms.PhoneLines().empty());

  sms.ReplacePhoneBuffer(2);  // smaller than the area: the buffer stays 34 sectors
  EXPECT_EQ(sms.phone.size(), 34u * 512);
  EXPECT_EQ(sms.PhoneEntryCount(), (2 * 512 - 4) / 16);
}

TEST(SMSAreas, PhoneLineFormat) {
  TSmsAreas sms;
  sms.ReplacePhoneBuffer(34);
  uint8_t* e = sms.entries.data() + 16 * 2;  // third entry; first two unused
  // Byte 0 is the digit count (11 here), bytes 2 to 6 date and time; 0x80 on byte 7 adds a plus
  // before 49, and later bytes give two digits each.
  const uint8_t entry[16] = {11, 0, 5, 3, 4, 14, 7, 0x80 | 49, 1, 23, 45, 67, 0, 0, 0, 0};
  std::copy(entry, entry + 16, e);
  uint8_t* f = sms.entries.data() + 16 * 5;
  const uint8_t entry2[16] = {30, 0, 31, 12, 99, 23, 59, 12, 34, 56, 78, 90, 12, 34, 56, 78};
  std::copy(entry2, entry2 + 16, f);
  const auto lines = sms.PhoneLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "05.03.04; 14:07; +49012345670");
  EXPECT_EQ(lines[0].size(), std::string("05.03.04; 14:07; +").size() + 11);
  EXPECT_EQ(lines[1], "31.12.99; 23:59; 123456789012345678");  // at most 18 digits
}

}  // namespace
