// The Helios USB driver's encoding, checked as bytes without a DAC. These check our reading of
// the DAC's published protocol (the open Helios SDK), not a device.
#include "helios_wire.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "devices/laser_point.h"

namespace {

using helios::TDacPoint;

devices::TLaserPointArray Array(const std::vector<devices::TLaserPointValues>& values) {
  devices::TLaserPointArray a;
  a.Resize(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) a.Set(i, values[i]);
  return a;
}

std::vector<TDacPoint> Convert(const devices::TLaserPointArray& a) {
  return helios::FramePoints(reinterpret_cast<const LaserPoint*>(a.Data()), static_cast<int32_t>(a.Count()));
}

devices::TLaserPointValues Point(int16_t x, int16_t y, uint8_t r, uint8_t g, uint8_t b, bool lit,
                                 uint8_t hold = 0) {
  devices::TLaserPointValues v{};
  v.x = x;
  v.y = y;
  v.red = r;
  v.green = g;
  v.blue = b;
  v.lit = lit;
  v.hold = hold;
  return v;
}

constexpr int kLead = helios::kBlankedLeadPoints;

TEST(HeliosWire, AKnownFrameIsTheExpectedBulkTransfer) {
  // A lit corner point held once, then a dark point that still carries a colour.
  const auto frame =
      Convert(Array({Point(0x123, 4095 - 0x456, 255, 16, 1, true, 1), Point(4095, 0, 200, 0, 0, false)}));
  ASSERT_EQ(frame.size(), static_cast<std::size_t>(kLead + 3 + kLead));
  const TDacPoint lit{0x123, 0x456, 255, 16, 1, 255};
  const TDacPoint darkLead{0x123, 0x456, 0, 0, 0, 0};
  const TDacPoint dark{4095, 4095, 0, 0, 0, 0};
  for (int k = 0; k < kLead; ++k) EXPECT_EQ(frame[static_cast<std::size_t>(k)], darkLead) << k;
  EXPECT_EQ(frame[kLead], lit);
  EXPECT_EQ(frame[kLead + 1], lit);  // the hold
  for (std::size_t k = kLead + 2; k < frame.size(); ++k) EXPECT_EQ(frame[k], dark) << k;

  const std::vector<uint8_t> bytes = helios::FrameTransfer(frame, 30000);
  ASSERT_EQ(bytes.size(), frame.size() * 7 + 5);
  // x 0x123 and y 0x456 packed as 12 + 12 bits, then r g b i.
  const std::vector<uint8_t> litBytes{0x12, 0x34, 0x56, 255, 16, 1, 255};
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + kLead * 7, bytes.begin() + kLead * 7 + 7), litBytes);
  const std::vector<uint8_t> darkBytes{0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 12, bytes.end() - 5), darkBytes);
  // The rate (30000 = 0x7530) and the count little-endian, then the flags: repeat until the next.
  const std::size_t n = frame.size();
  EXPECT_THAT(
      std::vector<uint8_t>(bytes.end() - 5, bytes.end()),
      testing::ElementsAre(0x30, 0x75, static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>(n >> 8), 0));
}

TEST(HeliosWire, CoordinatesAreClampedAndAnEmptyFrameIsADarkCentre) {
  const auto clamped = Convert(Array({Point(-5, 4096, 1, 2, 3, true), Point(5000, -1, 1, 2, 3, true)}));
  EXPECT_EQ(clamped[kLead].x, 0);
  EXPECT_EQ(clamped[kLead].y, 0);
  EXPECT_EQ(clamped[kLead + 1].x, 4095);
  EXPECT_EQ(clamped[kLead + 1].y, 4095);

  const auto empty = helios::FramePoints(nullptr, 0);
  ASSERT_EQ(empty.size(), static_cast<std::size_t>(2 * kLead + 1));
  for (const TDacPoint& p : empty) EXPECT_EQ(p, (TDacPoint{2048, 2047, 0, 0, 0, 0}));
}

TEST(HeliosWire, PointRatesAndFrameSizesStayWithinWhatTheDacTakes) {
  struct TCase {
    int32_t rate;
    std::size_t points;
    int32_t wantRate;
    std::size_t wantPoints;
  };
  const TCase cases[] = {
      {25000, 100, 25000, 100},
      {100000, 100, 0xFFFF, 100},  // above the DAC's maximum
      {0, 100, 7, 100},            // below its minimum
      {20000, 4095, 20000, 4095},
      {20000, 4096, 10000, 2048},  // every second point at half the rate: the same time
      {20000, 10000, 6666, 3334},
      {20000, 45 + 64, 20000, 45 + 64 + 1},  // a size the DAC cannot receive gets a blanked point
      {20000, 45, 20000, 46},
  };
  for (const TCase& c : cases) {
    std::vector<TDacPoint> points(c.points - 1, TDacPoint{1, 2, 3, 4, 5, 6});
    points.push_back(TDacPoint{7, 8, 0, 0, 0, 0});
    const std::vector<uint8_t> bytes = helios::FrameTransfer(points, c.rate);
    const std::size_t n = (bytes.size() - 5) / 7;
    EXPECT_EQ(n, c.wantPoints) << c.rate << " " << c.points;
    EXPECT_EQ(bytes.size(), n * 7 + 5);
    EXPECT_EQ(bytes[bytes.size() - 5] | (bytes[bytes.size() - 4] << 8), c.wantRate)
        << c.rate << " " << c.points;
    EXPECT_EQ(static_cast<std::size_t>(bytes[bytes.size() - 3] | (bytes[bytes.size() - 2] << 8)), n);
    // The last point on the wire is dark.
    EXPECT_THAT(std::vector<uint8_t>(bytes.end() - 9, bytes.end() - 5), testing::Each(0)) << c.points;
    EXPECT_LE(n, static_cast<std::size_t>(helios::kMaxFramePoints));
  }
}

TEST(HeliosWire, CommandsAndStatusAnswers) {
  EXPECT_THAT(helios::Command(helios::kCommandStop), testing::ElementsAre(0x01, 0));
  EXPECT_THAT(helios::Command(helios::kCommandShutter, 1), testing::ElementsAre(0x02, 1));
  EXPECT_THAT(helios::Command(helios::kCommandStatus), testing::ElementsAre(0x03, 0));

  const uint8_t ready[] = {0x83, 1};
  const uint8_t busy[] = {0x83, 0};
  const uint8_t other[] = {0x84, 1};
  EXPECT_EQ(helios::ParseStatus(ready, 2), true);
  EXPECT_EQ(helios::ParseStatus(busy, 2), false);
  EXPECT_EQ(helios::ParseStatus(other, 2), std::nullopt);
  EXPECT_EQ(helios::ParseStatus(ready, 1), std::nullopt);
  EXPECT_EQ(helios::ParseStatus(nullptr, 0), std::nullopt);
}

}  // namespace
