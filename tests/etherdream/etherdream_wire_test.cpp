// The Ether Dream driver's encoding and settings, checked without a network.
#include "etherdream_wire.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "devices/laser_point.h"
#include "etherdream_settings.h"

namespace {

using etherdream::TDacPoint;

devices::TLaserPointArray Array(const std::vector<devices::TLaserPointValues>& values) {
  devices::TLaserPointArray a;
  a.Resize(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) a.Set(i, values[i]);
  return a;
}

std::vector<TDacPoint> Convert(const devices::TLaserPointArray& a) {
  return etherdream::FramePoints(reinterpret_cast<const LaserPoint*>(a.Data()),
                                 static_cast<int32_t>(a.Count()));
}

TEST(EtherDreamWire, PointsSpanTheDacsRangeWithYUpwardsAndHoldsRepeated) {
  devices::TLaserPointValues corner{};
  corner.x = 0;
  corner.y = 4095;
  corner.red = 255;
  corner.green = 1;
  corner.blue = 0;
  corner.lit = true;
  // A hold of 2 adds two copies, so this one point becomes the first three of the output.
  corner.hold = 2;
  devices::TLaserPointValues dark{};
  dark.x = 4095;
  dark.y = 0;
  dark.red = 200;
  dark.lit = false;
  devices::TLaserPointValues outside{};  // frame y may reach 4096
  outside.x = 2048;
  outside.y = 4096;
  outside.blue = 10;
  outside.lit = true;
  const auto points = Convert(Array({corner, dark, outside}));
  ASSERT_EQ(points.size(), 5u);  // the first point three times
  EXPECT_EQ(points[0], (TDacPoint{0, -32768, -32768, 65535, 257, 0, 65535, 0, 0}));
  EXPECT_EQ(points[2], points[0]);
  // Dark x 4095 and y 0 both give 32767, and its red of 200 is dropped because it is unlit.
  EXPECT_EQ(points[3], (TDacPoint{0, 32767, 32767, 0, 0, 0, 0, 0, 0}));  // dark: no colour
  // y 4096 lands at -32768 like 4095, x 2048 lands at 8, and blue 10 becomes 2570, which is also
  // the largest colour.
  EXPECT_EQ(points[4], (TDacPoint{0, 8, -32768, 0, 0, 2570, 2570, 0, 0}));
  // No points: one dark point at the centre.
  EXPECT_THAT(etherdream::FramePoints(nullptr, 0),
              ::testing::ElementsAre(TDacPoint{0, 8, -9, 0, 0, 0, 0, 0, 0}));
  // Blanking keeps the position and control word and zeroes every colour field.
  EXPECT_EQ(etherdream::Blanked(points[0]), (TDacPoint{0, -32768, -32768, 0, 0, 0, 0, 0, 0}));
}

// Both axes map 0..4095 onto the signed 16-bit range, with x rising and y falling. Corner x 0 and
// y 4095 both give -32768. Colours are multiplied by 257, so 255 gives 65535 and 1 gives 257. The
// field after the three colours carries the largest of them.
TEST(EtherDreamWire, CommandsAreLittleEndian) {
  EXPECT_THAT(etherdream::SimpleCommand(etherdream::kPrepare), ::testing::ElementsAre('p'));
  // 30000 is 0x7530, sent low byte first after two zero bytes that follow 'b'.
  EXPECT_THAT(etherdream::BeginCommand(30000), ::testing::ElementsAre('b', 0, 0, 0x30, 0x75, 0, 0));
  // 100000 is 0x0186A0, so it goes out as A0 86 01 00 after the command byte 0x71.
  EXPECT_THAT(etherdream::QueueRateCommand(100000), ::testing::ElementsAre(0x71, 0xA0, 0x86, 0x01, 0));
  const TDacPoint p{0x8000, -2, 3, 0x0102, 4, 5, 6, 7, 8};
  // After 'd' and a little-endian count of 1, each field goes out low byte first: -2 as FE FF and
  // 0x0102 as 02 01.
  EXPECT_THAT(etherdream::DataCommand(&p, 1), ::testing::ElementsAre('d', 1, 0, 0, 0x80, 0xFE, 0xFF, 3, 0, 2,
                                                                     1, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0));
}

TEST(EtherDreamWire, RepliesAndStatusDatagramsAreRead) {
  const uint8_t reply[] = {'F', 'd', 0, 3, 2, 0, 1, 0, 4, 0, 0, 0, 0x08, 0x07, 0x30, 0x75, 0, 0, 1, 0, 0, 0};
  const auto r = etherdream::ParseReply(reply, sizeof reply);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->response, etherdream::kNakFull);
  EXPECT_EQ(r->command, 'd');
  EXPECT_EQ(r->status.lightEngineState, 3);
  EXPECT_EQ(r->status.playbackState, 2);
  EXPECT_EQ(r->status.lightEngineFlags, 1);
  EXPECT_EQ(r->status.playbackFlags, 4);
  EXPECT_EQ(r->status.bufferFullness, 0x0708);
  EXPECT_EQ(r->status.pointRate, 30000u);
  EXPECT_EQ(r->status.pointCount, 1u);
  EXPECT_TRUE(r->status.EmergencyStopped());
  // A reply one byte short of its full length yields nothing.
  EXPECT_FALSE(etherdream::ParseReply(reply, sizeof reply - 1));

  uint8_t datagram[36] = {1, 2, 3, 4, 5, 6, 2, 0, 3, 0, 0x08, 0x07, 0xA0, 0x86, 0x01, 0};
  const auto b = etherdream::ParseBroadcast(datagram, sizeof datagram);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->mac[5], 6);
  EXPECT_EQ(b->bufferCapacity, 1800);
  EXPECT_EQ(b->maxPointRate, 100000u);
  EXPECT_FALSE(b->status.EmergencyStopped());
  // A status datagram needs all 36 bytes, so 35 yields nothing.
  EXPECT_FALSE(etherdream::ParseBroadcast(datagram, 35));
}

TEST(EtherDreamSettings, KeysValuesAndDefaults) {
  // An empty text gives every default: no host, port 7765, listening on, a 500 ms scan timeout and
  // a 50 ms buffer.
  const auto defaults = etherdream::ParseSettings("");
  EXPECT_EQ(defaults.host, "");
  EXPECT_EQ(defaults.port, 7765);
  EXPECT_TRUE(defaults.listen);
  EXPECT_EQ(defaults.scanTimeoutMs, 500);
  EXPECT_EQ(defaults.bufferMs, 50);
  // Only the EtherDream section counts, and its name matches whatever its case, so the IDN host is
  // ignored. Keys match regardless of case and surrounding spaces, a ";" starts a trailing
  // comment, and Scan=none turns listening off.
  const auto s = etherdream::ParseSettings(
      "[IDN]\nHost=elsewhere\n[etherdream]\n host = 10.0.0.7 ; the "
      "rig\nPort=7766\nScan=none\nScanTimeoutMs=250\n"
      "BufferMs=60\n");
  EXPECT_EQ(s.host, "10.0.0.7");
  EXPECT_EQ(s.port, 7766);
  EXPECT_FALSE(s.listen);
  EXPECT_EQ(s.scanTimeoutMs, 250);
  EXPECT_EQ(s.bufferMs, 60);
  // Out of range or not a number: the default stays; a mistyped Scan never means listening.
  const auto bad =
      etherdream::ParseSettings("[EtherDream]\nPort=70000\nScanTimeoutMs=5\nBufferMs=x\nScan=lisen\n");
  // Port 70000 and ScanTimeoutMs 5 are rejected as out of range, and "x" is not a number.
  EXPECT_EQ(bad.port, 7765);
  EXPECT_EQ(bad.scanTimeoutMs, 500);
  EXPECT_EQ(bad.bufferMs, 50);
  EXPECT_FALSE(bad.listen);
}

}  // namespace
