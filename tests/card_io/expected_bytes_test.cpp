// A small show written to a card and to a raw animation file gives exactly the
// bytes kept in tests/data. A change to the encoder shows up here as a
// difference to known-good bytes instead of agreeing with itself; after a
// deliberate change run once with XSP_UPDATE_EXPECTED=1 and review the diff.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "card_fixture.h"

namespace {

using test_support::TBytes;

const std::filesystem::path kDataDir = std::filesystem::path(XSP_SOURCE_DIR) / "tests" / "data";

// Two animations, texts, a beam, a chaser and some effects and settings.
void SmallShow(cardtest::TShow& s, const test_support::TTempDir& dir) {
  test_support::WriteIlda(dir / "logo.ild", test_support::RandomFrames(3, 40, 11));
  test_support::WriteIlda(dir / "line.ild",
                          {{{-8000, 0}, {8000, 0, false, 0, 255, 0}}, {{0, -8000, true}, {0, 8000}}});
  s.SetAnimFile(0, dir / "logo.ild", "Logo");
  s.SetAnimFile(3, dir / "line.ild", "Line");
  document::TShowDocument& d = s.doc;
  d.Text(0).name = "Hello";
  d.Text(0).val = "Hello laser";
  d.Text(1).val = "second line";
  slots::TBeam& b = d.Beam(2);
  b.name = "Fan";
  b.numbeams = 2;
  b.color1 = 17, b.color2 = 200;
  b.posx1 = -1000, b.posy1 = 500, b.posx2 = 1000, b.posy2 = -500;
  slots::TChaser& c = d.Chaser(1);
  c.name = "Intro";
  *c.Step(0) = slots::TChaserStep{1, 0, 4};
  *c.Step(1) = slots::TChaserStep{2, 1, 8};
  *c.Step(2) = slots::TChaserStep{3, 2, 2};
  d.animeffects[0] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  d.animplacement[3] = {-10, 20, 80, 5};
  d.animsettings[0].scanspeed = 24000;
  d.animdmx.SetValue(0, 3, 99);
  d.settings.glbbpm = 140;
  d.settings.SetOemText("XSP test");
}

// Compares actual with the hex listing tests/data/<name>; with
// XSP_UPDATE_EXPECTED set, writes the listing instead.
void ExpectBytes(const TBytes& actual, const std::string& name) {
  const std::filesystem::path file = kDataDir / name;
  if (std::getenv("XSP_UPDATE_EXPECTED") != nullptr) {
    std::ofstream(file, std::ios::binary) << test_support::HexListing(actual);
    GTEST_SKIP() << "wrote " << file;
  }
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << "missing " << file;
  std::stringstream text;
  text << in.rdbuf();
  const auto expected = test_support::ParseHexListing(text.str());
  ASSERT_TRUE(expected) << file << " is no hex listing";
  if (*expected == actual) return;
  const auto diff = std::mismatch(expected->begin(), expected->end(), actual.begin(), actual.end());
  ADD_FAILURE() << name << ": " << expected->size() << " bytes expected, " << actual.size()
                << " written; first difference at byte 0x" << std::hex << (diff.first - expected->begin())
                << "\nwritten:\n"
                << test_support::HexListing(actual).substr(0, 4000);
}

TEST(ExpectedBytes, SmallShowOnTheCard) {
  test_support::TMemoryCard card(2u << 20);
  test_support::TTempDir dir;
  cardtest::TShow s;
  SmallShow(s, dir);
  app::TCardCommands cmd(card.Opener());
  auto ctx = s.Context();
  ASSERT_TRUE(cardtest::Succeeded(cmd.WriteToCard(ctx, "card")));
  // From the data origin up to the end of the last sector written.
  uint64_t end = 0;
  for (const auto& call : card.device->Calls())
    if (call.write) end = std::max<uint64_t>(end, call.offset + call.length);
  const uint64_t origin = uint64_t{test_support::TMemoryCard::kOrigin} * 512;
  ASSERT_GT(end, origin);
  const TBytes written(card.Bytes().begin() + static_cast<std::ptrdiff_t>(origin),
                       card.Bytes().begin() + static_cast<std::ptrdiff_t>(end));
  ExpectBytes(written, "small_show.card.hex");
}

TEST(ExpectedBytes, SmallShowRawAnimationFile) {
  test_support::TTempDir dir;
  cardtest::TShow s;
  SmallShow(s, dir);
  app::TCardCommands cmd;
  auto ctx = s.Context();
  ASSERT_TRUE(cardtest::Succeeded(cmd.CreateRawFiles(ctx)));
  ExpectBytes(test_support::ReadFileBytes(dir / "logo.ara"), "small_show_logo.ara.hex");
}

TEST(ExpectedBytes, HexListingRoundTrip) {
  const TBytes bytes = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0xFF, 0, 0, 0, 0};
  const std::string listing = test_support::HexListing(bytes);
  EXPECT_EQ(listing, "00000010: 01 02 ff 00 00 00 00\nsize 17\n");
  EXPECT_EQ(test_support::ParseHexListing(listing), bytes);
  EXPECT_EQ(test_support::ParseHexListing("size 0\n"), TBytes{});
  EXPECT_FALSE(test_support::ParseHexListing("00000000: 01\n")) << "cut short: no size line";
  EXPECT_FALSE(test_support::ParseHexListing("00000010: 01\n00000000: 02\nsize 20\n")) << "out of order";
}

}  // namespace
