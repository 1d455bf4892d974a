/*
 * Feeds hand-built ILDA byte streams to anim::ReadIlda and checks the frames it stores in a
 * TAnimSlot. Coordinates are rescaled from signed 16-bit values, status comes from the blanking
 * bit, and colours come from the default palette, a palette in the file or true-colour records.
 * Runs of identical points fold into hold, and damaged or odd endings become warnings or failures.
 * P0, P1, P4 and P5 each write one point record in the big-endian layout of formats 0, 1, 4 and 5,
 * after a header from AppendIldaHeader; the last test reads real files from the shared data folder
 * when they are present.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <tuple>

#include "frame_fixtures.h"
#include "frames/frame_readers.h"

using anim::TAnimSlot;
using anim::TRgb;
using fixtures::Bytes;
using test_support::AppendIldaHeader;

namespace {

// Big-endian 16-bit value from the low 16 bits of v.
void Be16(Bytes& b, int v) {
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  b.push_back(static_cast<uint8_t>(v & 0xFF));
}
// Format-0 point: 3D, eight bytes, ending with a palette index.
void P0(Bytes& b, int x, int y, int z, uint8_t status, uint8_t index) {
  Be16(b, x), Be16(b, y), Be16(b, z);
  b.push_back(status), b.push_back(index);
}
// Format-1 point: 2D, six bytes, ending with a palette index.
void P1(Bytes& b, int x, int y, uint8_t status, uint8_t index) {
  Be16(b, x), Be16(b, y);
  b.push_back(status), b.push_back(index);
}
// Format-4 point: 3D true colour, ten bytes, with the colour stored blue, green, red.
void P4(Bytes& b, int x, int y, int z, uint8_t status, TRgb c) {
  Be16(b, x), Be16(b, y), Be16(b, z);
  b.push_back(status), b.push_back(c.b), b.push_back(c.g), b.push_back(c.r);
}
// Format-5 point: 2D true colour, eight bytes, with the colour stored blue, green, red.
void P5(Bytes& b, int x, int y, uint8_t status, TRgb c) {
  Be16(b, x), Be16(b, y);
  b.push_back(status), b.push_back(c.b), b.push_back(c.g), b.push_back(c.r);
}

// Blanking bit of the status byte; a point with it set is stored with status 0.
constexpr uint8_t kBlank = 0x40;
// Last-point bit; the reader ignores it, as the first format-0 point shows.
constexpr uint8_t kLast = 0x80;

// A slot plus the outcome of the last Read; callers assert the frame and point counts before using
// At.
struct Loaded {
  TAnimSlot anim;
  bool ok = false;
  std::string error;
  const frame::TFramePoint& At(int frame, int point) const { return anim.GetFrame(frame)->PointAt(point); }
};

// Keeps the ReadIlda result as ok and error so failed tests can print the message.
void Read(Loaded& l, const Bytes& b) {
  const common::TStatus read = anim::ReadIlda(l.anim, b);
  l.ok = read.Ok();
  l.error = read.Error();
}

TRgb Rgb(const frame::TFramePoint& p) { return {p.r, p.g, p.b}; }

}  // namespace

// Spot checks of the built-in palette; index 255 is expected to hold the same colour as 63.
TEST(IldaPalette, DefaultTable) {
  const auto& p = anim::DefaultIldaPalette();
  EXPECT_EQ(p[0], (TRgb{255, 0, 0}));
  EXPECT_EQ(p[15], (TRgb{255, 240, 0}));
  EXPECT_EQ(p[16], (TRgb{255, 255, 0}));
  EXPECT_EQ(p[17], (TRgb{224, 255, 0}));
  EXPECT_EQ(p[24], (TRgb{0, 255, 0}));
  EXPECT_EQ(p[25], (TRgb{0, 255, 32}));
  EXPECT_EQ(p[31], (TRgb{0, 255, 224}));
  EXPECT_EQ(p[35], (TRgb{10, 96, 255}));
  EXPECT_EQ(p[39], (TRgb{0, 32, 255}));
  EXPECT_EQ(p[40], (TRgb{0, 0, 255}));
  EXPECT_EQ(p[47], (TRgb{224, 0, 255}));
  EXPECT_EQ(p[55], (TRgb{255, 224, 255}));
  EXPECT_EQ(p[59], (TRgb{254, 160, 160}));
  EXPECT_EQ(p[62], (TRgb{255, 64, 64}));
  EXPECT_EQ(p[63], (TRgb{255, 32, 32}));
  EXPECT_EQ(p[255], (TRgb{255, 32, 32}));
}

// x becomes 2048 + x/16 and y becomes 2048 - y/16, the division truncating toward zero, and z maps
// like x; 2D formats get z 2048. So 32767 gives x 4095 and y 1, -32768 gives x 0 and y 4096, and
// (100, -100) gives (2054, 2054). Status is 1 unless bit 6 is set; palette index 16 is yellow, 40
// blue and 24 green.
TEST(IldaReader, Format0And1CoordinatesStatusAndPalette) {
  Bytes b;
  AppendIldaHeader(b, 0, 3);
  P0(b, 32767, 32767, 32767, kBlank | kLast, 40);  // dark first: no travel points before it
  P0(b, -32768, -32768, -32768, 0, 16);
  P0(b, -17, 17, 0, 0x3F, 200);  // only bit 6 counts
  AppendIldaHeader(b, 1, 1);
  P1(b, 100, -100, kLast, 24);
  Loaded l;
  Read(l, b);
  ASSERT_TRUE(l.ok) << l.error;
  ASSERT_EQ(l.anim.FrameCount(), 2);
  ASSERT_EQ(l.anim.GetFrame(0)->Count(), 3);
  const auto& a = l.At(0, 1);
  EXPECT_EQ(std::tie(a.x, a.y, a.z, a.status), std::make_tuple(0, 4096, 0, 1));
  EXPECT_EQ(Rgb(a), (TRgb{255, 255, 0}));
  const auto& c = l.At(0, 0);
  EXPECT_EQ(std::tie(c.x, c.y, c.z, c.status), std::make_tuple(4095, 1, 4095, 0));
  EXPECT_EQ(Rgb(c), (TRgb{0, 0, 255}));
  const auto& d = l.At(0, 2);
  EXPECT_EQ(std::tie(d.x, d.y, d.status), std::make_tuple(2047, 2047, 1));  // -17/16 -> -1
  const auto& e = l.At(1, 0);
  EXPECT_EQ(std::tie(e.x, e.y, e.z, e.status), std::make_tuple(2054, 2054, 2048, 1));
  EXPECT_EQ(Rgb(e), (TRgb{0, 255, 0}));
  EXPECT_EQ(l.anim.GetFrame(0)->repeat, 10);
}

// Consecutive points equal in position, status and colour become one point whose hold counts the
// extra copies, capped at 15. Twenty lit copies therefore give holds 15 and 3, that is 16 + 4
// points.
TEST(IldaReader, RepeatedPointsMergeIntoHold) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint8_t, uint8_t>> points;  // status byte, colour index; all at (0, 0)
    std::vector<std::pair<int, int>> want;            // Status, Hold
  };
  const std::vector<std::pair<uint8_t, uint8_t>> twentyLit(20, {0, 1});
  const Case cases[] = {
      {"twenty lit", twentyLit, {{1, 15}, {1, 3}}},
      {"dark then blanked", {{kBlank, 1}, {kBlank, 1}}, {{0, 1}}},
      {"lit then blanked", {{0, 1}, {kBlank, 1}}, {{1, 0}, {0, 0}}},
      {"dark then lit", {{kBlank, 1}, {0, 1}}, {{0, 0}, {1, 0}}},
      {"colour differs", {{0, 1}, {0, 2}}, {{1, 0}, {1, 0}}},
  };
  for (const auto& c : cases) {
    Bytes b;
    AppendIldaHeader(b, 1, static_cast<uint16_t>(c.points.size()));
    for (auto [status, index] : c.points) P1(b, 0, 0, status, index);
    Loaded l;
    Read(l, b);
    ASSERT_TRUE(l.ok) << c.what;
    const frame::TFrameObj* f = l.anim.GetFrame(0);
    std::vector<std::pair<int, int>> got;
    for (int i = 0; i < f->Count(); ++i) got.emplace_back(f->PointAt(i).status, f->PointAt(i).hold);
    EXPECT_EQ(got, c.want) << c.what;
  }
  // Z plays no part in the merge; a new section starts without a previous point.
  Bytes b;
  AppendIldaHeader(b, 0, 2);
  P0(b, 5, 5, 0, 0, 1);
  P0(b, 5, 5, 999, 0, 1);
  AppendIldaHeader(b, 0, 1);
  P0(b, 5, 5, 0, 0, 1);
  Loaded l;
  Read(l, b);
  ASSERT_TRUE(l.ok);
  // The z 999 copy still merges into the first point, while the next section's identical point
  // starts a frame of its own with hold 0.
  EXPECT_EQ(l.anim.GetFrame(0)->Count(), 1);
  EXPECT_EQ(l.At(0, 0).hold, 1);
  EXPECT_EQ(l.anim.GetFrame(1)->Count(), 1);
  EXPECT_EQ(l.At(1, 0).hold, 0);
}

// Formats 4 and 5 carry their own colour, and (160, 160, -160) maps to (2058, 2038, 2038). A
// format-2 section loads palette entries of three bytes each and adds no frame.
TEST(IldaReader, TrueColourAndPaletteSections) {
  Bytes b;
  AppendIldaHeader(b, 4, 2);
  P4(b, 160, 160, -160, 0, {1, 2, 3});
  P4(b, 320, 0, 0, kBlank, {4, 5, 6});
  AppendIldaHeader(b, 5, 1);
  P5(b, -160, -160, 0, {7, 8, 9});
  AppendIldaHeader(b, 2, 2);  // replaces entries 0 and 1 for the indexed sections after it
  b.insert(b.end(), {10, 20, 30, 40, 50, 60});
  AppendIldaHeader(b, 0, 3);
  P0(b, 0, 0, 0, 0, 1);
  P0(b, 16, 0, 0, 0, 0);
  P0(b, 32, 0, 0, 0, 2);
  Loaded l;
  Read(l, b);
  ASSERT_TRUE(l.ok) << l.error;
  ASSERT_EQ(l.anim.FrameCount(), 3);  // no frame for the palette
  EXPECT_EQ(std::tie(l.At(0, 0).x, l.At(0, 0).y, l.At(0, 0).z), std::make_tuple(2058, 2038, 2038));
  EXPECT_EQ(Rgb(l.At(0, 0)), (TRgb{1, 2, 3}));
  EXPECT_EQ(l.At(0, 1).status, 0);
  EXPECT_EQ(Rgb(l.At(0, 1)), (TRgb{4, 5, 6}));
  EXPECT_EQ(std::tie(l.At(1, 0).x, l.At(1, 0).y, l.At(1, 0).z), std::make_tuple(2038, 2058, 2048));
  EXPECT_EQ(Rgb(l.At(1, 0)), (TRgb{7, 8, 9}));
  EXPECT_EQ(Rgb(l.At(2, 0)), (TRgb{40, 50, 60}));
  EXPECT_EQ(Rgb(l.At(2, 1)), (TRgb{10, 20, 30}));
  EXPECT_EQ(Rgb(l.At(2, 2)), (TRgb{255, 32, 0}));  // beyond the new entries: the default stays

  // The next load starts from the default palette again.
  Bytes again;
  AppendIldaHeader(again, 1, 1);
  P1(again, 0, 0, 0, 0);
  // Reading into the same slot replaces its frames, so At(0, 0) is the new point.
  Read(l, again);
  EXPECT_EQ(Rgb(l.At(0, 0)), (TRgb{255, 0, 0}));
}

// One good one-point format-1 frame, followed by each damaged tail in turn.
TEST(IldaReader, EndsAndErrors) {
  Bytes one;
  AppendIldaHeader(one, 1, 1);
  P1(one, 0, 0, 0, 0);

  // Damaged files keep their complete frames and say what was left out.
  struct Damage {
    const char* name;
    Bytes tail;  // appended after the one good frame
    int frames;
    const char* warning;  // nullptr: no warning
  };
  // closing is a zero-count header plus 7 stray bytes. cutSection is a three-point header with one
  // full point and one extra byte. strayHeader is 40 bytes that do not start a header.
  // trueColourTable is a format-3 header with two three-byte entries, then a one-point format-1
  // section.
  Bytes closing, cutSection, strayHeader, trueColourTable;
  AppendIldaHeader(closing, 0, 0);
  closing.insert(closing.end(), 7, 0xEE);
  AppendIldaHeader(cutSection, 0, 3);
  P0(cutSection, 1, 1, 1, 0, 0);
  cutSection.push_back(1);
  strayHeader.assign(40, 0xEE);
  AppendIldaHeader(trueColourTable, 3, 2);
  trueColourTable.insert(trueColourTable.end(), {1, 2, 3, 4, 5, 6});
  AppendIldaHeader(trueColourTable, 1, 1);
  P1(trueColourTable, 16, 16, 0, 0);
  const Damage damages[] = {
      {"nothing after the frame", {}, 1, nullptr},
      {"bytes after the closing header", closing, 1, "7 bytes after the closing header ignored"},
      {"a section cut short", cutSection, 1, "ends inside section 2; that section was dropped, 1 frame read"},
      {"a header cut short", Bytes(31, 0), 1, "ends inside a section header; 31 bytes"},
      {"bytes that are no ILDA header", strayHeader, 1, "40 bytes after the last section are no ILDA data"},
      {"a format-3 true-colour table", trueColourTable, 2,
       "Section 2 (format 3, a true-colour table) skipped"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    Bytes b = one;
    b.insert(b.end(), d.tail.begin(), d.tail.end());
    TAnimSlot a;
    std::vector<std::string> warnings;
    const common::TStatus read = anim::ReadIlda(a, b, &warnings);
    // Every damaged tail still reads successfully, keeps only complete frames and adds at most one
    // warning that names the problem.
    EXPECT_TRUE(read) << read.Error();
    EXPECT_EQ(a.FrameCount(), d.frames);
    for (int i = 0; i < a.FrameCount(); ++i) EXPECT_EQ(a.GetFrame(i)->Count(), 1);
    if (d.warning == nullptr) {
      EXPECT_TRUE(warnings.empty());
    } else {
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_NE(warnings[0].find(d.warning), std::string::npos) << warnings[0];
    }
  }
  {  // empty input: no frames, success
    Loaded l;
    Read(l, {});
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(l.anim.FrameCount(), 0);
  }
  {  // too short for a single header: a failure
    Loaded l;
    // The same 31 bytes that only warn after a complete frame fail when nothing precedes them.
    Read(l, Bytes(31, 0));
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.anim.FrameCount(), 0);
  }
  for (uint8_t code : {6, 255}) {  // unknown format code of an ILDA header: the size is unknown, a failure
    Bytes b = one;
    AppendIldaHeader(b, code, 1);
    b.insert(b.end(), 8, 0);
    Loaded l;
    Read(l, b);
    EXPECT_FALSE(l.ok) << int(code);
    // The good frame read before the unknown header is discarded too, so the whole read fails.
    EXPECT_EQ(l.anim.FrameCount(), 0);
    EXPECT_NE(l.error.find("format code"), std::string::npos);
  }
  {  // a count far beyond the data and a frame beyond the point limit
    Bytes b;
    // The header claims 65535 points but only 3000 follow.
    AppendIldaHeader(b, 1, 65535);
    // x steps of 16 map to distinct grid x values, so no points merge.
    for (int i = 0; i < 3000; ++i) P1(b, i * 16, 0, 0, 1);
    Loaded l;
    Read(l, b);
    EXPECT_FALSE(l.ok);  // the only section ended early: nothing complete to keep
    EXPECT_EQ(l.anim.FrameCount(), 0);
    // Bytes 24 and 25 of the 32-byte header hold the big-endian point count. Setting it to 3000
    // makes the section complete, and the frame is then cut to kMaxFramePoints.
    b.resize(32 + 6 * 3000);
    b[24] = static_cast<uint8_t>(3000 >> 8);
    b[25] = static_cast<uint8_t>(3000 & 0xFF);
    Read(l, b);
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(l.anim.GetFrame(0)->Count(), frame::kMaxFramePoints);
  }
}

// Real files from public sources, read in place when the shared data folder is present.
TEST(IldaReader, RealFiles) {
  const std::filesystem::path dir = std::filesystem::path(XSP_SHARED_DATA_DIR) / "ilda";
  if (!std::filesystem::exists(dir / "rainbowcircle.ild")) GTEST_SKIP() << "no " << dir;
  struct Case {
    const char* file;
    bool ok;
    int frames;
  };
  const Case cases[] = {
      {"ILDA12K.ild", true, 1},
      {"lines.ild", true, 1},
      {"rainbowcircle.ild", true, 360},
      {"laserdac_writer_test.ild", true, 57},
      // its format-3 true-colour table is skipped, and its third frame (3120 points) is cut
      {"formatt.ild", true, 3},
  };
  for (const auto& c : cases) {
    TAnimSlot a;
    std::vector<std::string> warnings;
    const common::TStatus read = anim::ReadIlda(a, (dir / c.file).string(), &warnings);
    EXPECT_EQ(read.Ok(), c.ok) << c.file << ": " << read.Error();
    // formatt.ild is expected to give two warnings and every other file none.
    EXPECT_EQ(warnings.size(), std::string(c.file) == "formatt.ild" ? 2u : 0u) << c.file;
    EXPECT_EQ(a.FrameCount(), c.frames) << c.file;
    for (int i = 0; i < a.FrameCount(); ++i) {
      const frame::TFrameObj* f = a.GetFrame(i);
      EXPECT_GT(f->Count(), 0) << c.file << " frame " << i;
      for (int k = 0; k < f->Count(); ++k) {
        const auto& p = f->PointAt(k);
        // Every point lies inside what the mapping can give: x 0..4095 and y 1..4096.
        ASSERT_TRUE(p.x >= 0 && p.x <= 4095 && p.y >= 1 && p.y <= 4096) << c.file;
      }
    }
  }
  // rainbowcircle: the same circle in formats 0, 1, 4, 5; the true-colour
  // sections carry their colour (a rainbow), so their frames are not one colour.
  TAnimSlot a;
  ASSERT_TRUE(anim::ReadIlda(a, (dir / "rainbowcircle.ild").string()));
  const frame::TFrameObj* tc = a.GetFrame(359);
  std::set<std::tuple<int, int, int>> colours;
  for (int k = 0; k < tc->Count(); ++k)
    colours.insert({tc->PointAt(k).r, tc->PointAt(k).g, tc->PointAt(k).b});
  EXPECT_GT(colours.size(), 10u);

  // The same file without its last 10 bytes (it has no closing header, so
  // they belong to the last frame) keeps the 359 complete frames.
  std::ifstream in(dir / "rainbowcircle.ild", std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bytes.resize(bytes.size() - 10);
  std::vector<std::string> warnings;
  // Cutting into the last frame drops that frame with one warning, and the read still succeeds.
  ASSERT_TRUE(anim::ReadIlda(a, bytes, &warnings));
  EXPECT_EQ(a.FrameCount(), 359);
  EXPECT_EQ(warnings.size(), 1u);
}
