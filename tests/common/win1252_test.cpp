/*
 * Checks that Windows-1252 text survives a trip through UTF-8, and that characters outside the
 * code page or broken UTF-8 are refused.
 */
#include "common/win1252.h"

#include <gtest/gtest.h>

TEST(Win1252, RoundTripsEveryByte) {
  std::string all;
  // Byte 0 is left out, so the string holds bytes 1 to 255.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  auto back = win1252::FromUtf8(win1252::ToUtf8(all));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, all);
}

TEST(Win1252, EuroAndRefusal) {
  EXPECT_EQ(win1252::ToUnicode(0x80), U'\u20AC');
  EXPECT_EQ(win1252::FromUnicode(U'\u20AC'), std::optional<uint8_t>(0x80));
  EXPECT_FALSE(win1252::FromUtf8("\xE4\xB8\xAD").has_value());  // a CJK character
  EXPECT_FALSE(win1252::FromUtf8("\xC3").has_value());          // cut UTF-8
}
