// The IDN driver's encoding and settings, checked without a network.
#include "idn_wire.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "devices/laser_point.h"
#include "idn_settings.h"
#include "support/temp_dir.h"

using idn::TSample;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Views the array's raw storage as LaserPoint records, giving FrameSamples the pointer-and-count
// form it takes.
const LaserPoint* Points(const devices::TLaserPointArray& a) {
  return reinterpret_cast<const LaserPoint*>(a.Data());
}

// Sizes the array first, then fills each slot with Set, so a test can write its points as value
// tuples in order.
devices::TLaserPointArray Array(const std::vector<devices::TLaserPointValues>& values) {
  devices::TLaserPointArray a;
  a.Resize(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) a.Set(i, values[i]);
  return a;
}

// Reads a big-endian 16-bit value at byte offset at: the bytes 0xC0, 0x02 give 0xC002. Be32 joins
// two such halves, the high half first.
uint16_t Be16(const std::vector<uint8_t>& d, std::size_t at) {
  return static_cast<uint16_t>(d[at] << 8 | d[at + 1]);
}
uint32_t Be32(const std::vector<uint8_t>& d, std::size_t at) {
  return static_cast<uint32_t>(Be16(d, at)) << 16 | Be16(d, at + 2);
}

// A frame message read back the way a receiver reads it.
struct TDecodedFrame {
  uint8_t serviceId = 0;
  uint8_t mode = 0;
  // Configuration words from the first datagram: byte 12 counts 4-byte words, and each word holds
  // two 16-bit tags.
  std::vector<uint16_t> tags;
  // Read from the four bytes that follow the tags.
  uint32_t durationUs = 0;
  std::vector<TSample> samples;
};

// Reads the datagrams back the way a receiver does. It checks each header, takes the configuration
// from the first datagram only, and appends every datagram's bytes after its header into one
// payload. It then cuts that payload into samples. A failed EXPECT records the failure but keeps
// decoding, so one test can report several faults.
TDecodedFrame Decode(const std::vector<std::vector<uint8_t>>& datagrams) {
  TDecodedFrame f;
  std::vector<uint8_t> payload;
  uint32_t lastTimestamp = 0;
  for (std::size_t i = 0; i < datagrams.size(); ++i) {
    const auto& d = datagrams[i];
    EXPECT_LE(d.size(), idn::kMaxDatagram);
    EXPECT_EQ(d[0], 0x40);                // channel message without acknowledge
    // The size field counts the whole message, which is the datagram minus its first four bytes.
    EXPECT_EQ(Be16(d, 4), d.size() - 4);  // total size: the whole message
    const uint16_t content = Be16(d, 6);
    const uint32_t timestamp = Be32(d, 8);
    const bool last = i + 1 == datagrams.size();
    // Later fragments carry samples straight after the 12-byte header; only the first datagram has
    // a configuration in between.
    std::size_t at = 12;
    if (i == 0) {
      EXPECT_EQ(content, datagrams.size() == 1 ? 0xC002 : 0xC003);  // config present; frame or first fragment
      f.serviceId = d[14];
      f.mode = d[15];
      EXPECT_EQ(d[13], 0x01);  // routing: opens the channel
      for (std::size_t t = 0; t < d[12] * 2u; ++t) f.tags.push_back(Be16(d, 16 + 2 * t));
      // With d[12] = 4 there are 8 tags in bytes 16..31, the duration sits in 32..35, and the
      // samples start at 36.
      at = 16 + d[12] * 4u;
      f.durationUs = Be32(d, at);
      at += 4;
    } else {
      EXPECT_EQ(content, last ? 0xC0C0 : 0x80C0);  // sequel, marked when last
      // Each later fragment's timestamp must be exactly one above the one before it, so any gap or
      // reordering fails here.
      EXPECT_EQ(timestamp, lastTimestamp + 1);     // fragments count up from the first
    }
    lastTimestamp = timestamp;
    payload.insert(payload.end(), d.begin() + static_cast<std::ptrdiff_t>(at), d.end());
  }
  // A remainder here means a fragment boundary split a sample or bytes went missing.
  EXPECT_EQ(payload.size() % idn::kSampleSize, 0u);
  // Each sample holds a signed X at offset 0, a signed Y at offset 2, then three colour bytes at
  // 4, 5 and 6.
  for (std::size_t at = 0; at + idn::kSampleSize <= payload.size(); at += idn::kSampleSize)
    f.samples.push_back({static_cast<int16_t>(Be16(payload, at)), static_cast<int16_t>(Be16(payload, at + 2)),
                         payload[at + 4], payload[at + 5], payload[at + 6]});
  return f;
}

// The 0..4095 input is stretched linearly over the whole int16 range with both ends exact: 1 gives
// -32752 and the middle value 2048 gives 8. Inputs outside the range are clamped, so -7 acts as 0
// and 5000 acts as 4095.
TEST(IdnWire, CoordinatesFillTheSignedRange) {
  const std::pair<int32_t, int16_t> cases[] = {{0, -32768}, {4095, 32767}, {2048, 8},
                                               {1, -32752}, {-7, -32768},  {5000, 32767}};
  for (auto [in, out] : cases) EXPECT_EQ(idn::MapCoordinate(in), out) << in;
}

TEST(IdnWire, SamplesRepeatHoldsFlipYAndDarkenUnlitPoints) {
  // The first point has hold 2 and so gives three samples. Its Y is flipped, so 200 is mapped as
  // 4095 - 200 = 3895.
  const auto a = Array({{100, 200, 10, 20, 30, true, 2}, {4095, 0, 9, 9, 9, false, 0}});
  const TSample lit{idn::MapCoordinate(100), idn::MapCoordinate(3895), 10, 20, 30};
  // The unlit point keeps its mapped position, since X 4095 and flipped Y 0 both map to 32767, but
  // all its colours become 0.
  const TSample dark{32767, 32767, 0, 0, 0};
  EXPECT_THAT(idn::FrameSamples(Points(a), 2), ElementsAre(lit, lit, lit, dark));
}

TEST(IdnWire, ShortFramesGiveAtLeastTwoSamples) {
  // The receiver refuses frames of fewer than two samples.
  const auto one = Array({{10, 10, 1, 2, 3, true, 0}});
  // A single point with hold 0, or no points at all, still gives two samples.
  EXPECT_EQ(idn::FrameSamples(Points(one), 1).size(), 2u);
  EXPECT_EQ(idn::FrameSamples(nullptr, 0).size(), 2u);
  // The preview's empty frame: a dark centre point held 10 times.
  const auto empty = Array({{2048, 2048, 255, 0, 0, false, 10}});
  const auto samples = idn::FrameSamples(Points(empty), 1);
  EXPECT_EQ(samples.size(), 11u);
  // X is MapCoordinate(2048) = 8. The flipped Y is 4095 - 2048 = 2047, which maps to -9. The
  // sample is dark even though the point's red is 255.
  EXPECT_EQ(samples[0], (TSample{8, -9, 0, 0, 0}));
}

TEST(IdnWire, LongFramesLoseHoldsThenTheirTail) {
  std::vector<devices::TLaserPointValues> v(15000, {1, 1, 1, 1, 1, true, 1});
  // 15000 points with hold 1 would give 30000 samples, so the holds are dropped first to fit.
  EXPECT_EQ(idn::FrameSamples(Points(Array(v)), 15000).size(), 15000u);  // 30000 with holds
  v.resize(25000);
  // Without holds, 25000 points still exceed the limit, so only the first kMaxSamples remain.
  EXPECT_EQ(idn::FrameSamples(Points(Array(v)), 25000).size(), idn::kMaxSamples);
}

// Duration is the sample count divided by the clamped point rate, in microseconds. 200 samples at
// 25000 pps take 8000 µs. A rate of 100 is raised to 5000, which gives 40000 µs, and 90000 is
// lowered to 25000, which gives 8000 µs.
TEST(IdnWire, FrameDurationFollowsThePointRate) {
  const struct {
    std::size_t samples;
    int32_t pps;
    uint32_t us;
  } cases[] = {{200, 5000, 40000}, {200, 25000, 8000}, {18000, 18000, 1000000},
               {1, 25000, 40},     {200, 100, 40000},  // below the range: clamped to 5000
               {200, 90000, 8000}};
  for (const auto& c : cases) {
    std::vector<TSample> samples(c.samples);
    // A new writer for each case, so no case can see counters left over by another.
    idn::TChannelWriter writer(1);
    EXPECT_EQ(Decode(writer.Frame(samples, c.pps, 0)).durationUs, c.us) << c.samples << " at " << c.pps;
  }
}

TEST(IdnWire, FrameMessageCarriesTheConfigurationAndEverySample) {
  // A spread of sizes up to kMaxSamples. Decode checks whichever datagram split each size
  // produces.
  for (std::size_t count : std::initializer_list<std::size_t>{2, 200, 201, 1000, idn::kMaxSamples}) {
    std::vector<TSample> samples;
    for (std::size_t i = 0; i < count; ++i)
      samples.push_back({static_cast<int16_t>(i * 3 - 30000), static_cast<int16_t>(-static_cast<int>(i)),
                         static_cast<uint8_t>(i), 2, static_cast<uint8_t>(255 - i % 256)});
    idn::TChannelWriter writer(5);
    const auto datagrams = writer.Frame(samples, 18000, 1000);
    const TDecodedFrame f = Decode(datagrams);
    EXPECT_EQ(f.serviceId, 5);
    EXPECT_EQ(f.mode, 0x02);  // frames
    // The eight configuration tags must be exactly these words in this order.
    EXPECT_THAT(f.tags, ElementsAre(0x4200, 0x4010, 0x4210, 0x4010, 0x527E, 0x5214, 0x51CC, 0x0000));
    EXPECT_THAT(f.samples, ElementsAreArray(samples)) << count;
    // Packet sequence numbers count up over the fragments.
    for (std::size_t i = 0; i < datagrams.size(); ++i) EXPECT_EQ(Be16(datagrams[i], 2), i);
  }
}

// The same caller timestamp is passed three times near the 32-bit wrap. The writer still numbers
// on from its own last timestamp, and the uint32 "+ 1" in the checks wraps the same way.
TEST(IdnWire, TimestampsAlwaysMoveForward) {
  idn::TChannelWriter writer(1);
  const std::vector<TSample> big(1000);
  const auto first = writer.Frame(big, 18000, 0xFFFFFFF0u);  // fragments run over the clock's wrap
  const auto second = writer.Frame(big, 18000, 0xFFFFFFF0u);
  const auto close = writer.CloseChannel(0xFFFFFFF0u);
  EXPECT_EQ(Be32(second[0], 8), Be32(first.back(), 8) + 1);
  EXPECT_EQ(Be32(close, 8), Be32(second.back(), 8) + 1);
}

TEST(IdnWire, ClosingMessages) {
  idn::TChannelWriter writer(3);
  // The close-channel message is a 16-byte message (size field 12) with content 0xC000 and the
  // caller's timestamp. Its configuration has no tags, routing byte 0x02 instead of a frame's
  // 0x01, service 3 and mode 0x02.
  EXPECT_THAT(writer.CloseChannel(0x01020304),
              ElementsAre(0x40, 0, 0, 0, 0, 12, 0xC0, 0x00, 1, 2, 3, 4, 0, 0x02, 3, 0x02));
  // Its sequence number 1 follows the 0 used by the close-channel message, so both messages share
  // one counter.
  EXPECT_THAT(writer.CloseConnection(), ElementsAre(0x44, 0, 0, 1));
}

TEST(IdnWire, ScanAndServiceMapAnswers) {
  // A 0x11 answer needs 44 bytes, with the name NUL-padded from offset 24. One byte fewer gives no
  // result.
  std::vector<uint8_t> scan = {0x11, 0, 0, 7, 40, 0x01, 0x01, 0};
  scan.resize(8 + 16, 0);
  for (char c : std::string("HeliosPRO")) scan.push_back(static_cast<uint8_t>(c));
  scan.resize(44, 0);
  EXPECT_EQ(idn::ParseScanResponse(scan.data(), scan.size()), "HeliosPRO");
  EXPECT_FALSE(idn::ParseScanResponse(scan.data(), scan.size() - 1));

  // One relay, then a DMX service and two laser projectors (the second one the default).
  std::vector<uint8_t> map = {0x13, 0, 0, 1, 4, 24, 1, 3};
  auto entry = [&](uint8_t id, uint8_t type, uint8_t flags, const char* name) {
    map.insert(map.end(), {id, type, flags, 0});
    std::string n(name);
    n.resize(20, '\0');
    map.insert(map.end(), n.begin(), n.end());
  };
  entry(0, 0, 0, "relay");
  entry(1, 0x05, 0, "DMX");
  entry(2, 0x80, 0, "Dummy");
  entry(3, 0x80, 0x01, "Main");
  const auto services = idn::ParseServiceMap(map.data(), map.size());
  ASSERT_TRUE(services);
  // The relay entry is left out; DMX, Dummy and Main stay, in file order.
  ASSERT_EQ(services->size(), 3u);
  EXPECT_EQ((*services)[1].name, "Dummy");
  EXPECT_FALSE(idn::ParseServiceMap(map.data(), map.size() - 1));

  // With 0 the entry flagged 0x01 wins. A non-zero number picks that service id if it is listed.
  EXPECT_EQ(idn::ChooseService(*services, 0), 3);  // the default laser projector
  EXPECT_EQ(idn::ChooseService(*services, 2), 2);
  EXPECT_EQ(idn::ChooseService(*services, 9), std::nullopt);
  // With no flagged entry, 0 takes the first type 0x80 service. With none of that type there is no
  // choice.
  EXPECT_EQ(idn::ChooseService({(*services)[0], (*services)[1]}, 0), 2);
  EXPECT_EQ(idn::ChooseService({(*services)[0]}, 0), std::nullopt);
}

// With no [IDN] section the defaults are: no host, service 0, a 500 ms timeout and broadcast on.
// The section name and keys ignore case, blanks and "; comments" are stripped, and CRLF is
// accepted. Service=300 and ScanTimeoutMs=0 fall back to the defaults. Scan=none or any unknown
// value turns broadcast off, while ALL keeps it on.
TEST(IdnSettings, ReadsTheIdnSection) {
  const struct {
    const char* text;
    std::string host;
    int service;
    int timeout;
    bool broadcast;
  } cases[] = {
      {"", "", 0, 500, true},
      {"[IDN]\nHost=127.0.0.1\nService=2\nScanTimeoutMs=50\nScan=none\n", "127.0.0.1", 2, 50, false},
      {"[idn]\r\n host = laser.local ; comment\r\nscan = ALL\r\n", "laser.local", 0, 500, true},
      {"[Other]\nHost=x\nScan=none\n[IDN]\nService=300\nScanTimeoutMs=0\n", "", 0, 500, true},
      {"[IDN]\nScan=nnone\n", "", 0, 500, false},  // a typing error never broadcasts
  };
  for (const auto& c : cases) {
    const idn::TSettings s = idn::ParseSettings(c.text);
    EXPECT_EQ(s.host, c.host) << c.text;
    EXPECT_EQ(s.service, c.service) << c.text;
    EXPECT_EQ(s.scanTimeoutMs, c.timeout) << c.text;
    EXPECT_EQ(s.broadcast, c.broadcast) << c.text;
  }
}

// The file is read as every other input is: a FIFO or a huge file is refused
// at once, a line that is no setting gives one warning naming the file and the
// line, and each gives the defaults.
TEST(IdnSettings, AFileThatIsNoSettingsFileGivesTheDefaultsAndAWarning) {
  test_support::TTempDir dir;
  const std::filesystem::path fifo = dir / "fifo.ini";
  // Needs POSIX mkfifo; the FIFO must be refused without being read, since an open read could
  // block.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::filesystem::path file;
    const char* warning;
  } cases[] = {
      {dir.Write("good.ini", "; mine\n[IDN]\nHost=127.0.0.1\nScan=none\n"), ""},
      {dir / "missing.ini", ""},
      {fifo, ": not a regular file; the settings are the defaults"},
      {dir.Write("big.ini", "[IDN]\n" + std::string(64u << 10, ';')), ": larger than 65536 bytes"},
      {dir.Write("junk.ini", "[IDN]\nScan=none\nthis is no setting\n"), "junk.ini, line 3: not a setting"},
      {dir.Write("binary.ini", std::string("[IDN]\nHost=a\0b\n", 15)), "binary.ini, line 2: not a setting"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string());
    std::string warning;
    const idn::TSettings s = idn::LoadSettings(c.file, &warning);
    // An empty expected warning marks a file that must load silently; a missing file counts as
    // one.
    if (*c.warning == '\0') {
      EXPECT_EQ(warning, "");
      continue;
    }
    EXPECT_NE(warning.find(c.warning), std::string::npos) << warning;
    EXPECT_NE(warning.find(c.file.string()), std::string::npos) << warning;
    // junk.ini sets Scan=none before its bad line, yet broadcast is back on, so one bad line
    // discards the whole file.
    EXPECT_TRUE(s.host.empty() && s.broadcast) << "the defaults";
  }
}

}  // namespace
