// A frame file read a frame at a time gives the frames, result and error that
// TAnimSlot::Load gives for the same file.
#include "frames/frame_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame_fixtures.h"

using fixtures::Bytes;
using test_support::AppendIldaHeader;

namespace {

// Plain snapshot of a frame's repeat and points, so loaded and streamed frames can be compared
// with ==, field by field over x, y, z, r, g, b, status and hold.
struct TFrameCopy {
  int32_t repeat = 0;
  std::vector<frame::TFramePoint> points;
  bool operator==(const TFrameCopy& o) const {
    if (repeat != o.repeat || points.size() != o.points.size()) return false;
    for (size_t i = 0; i < points.size(); ++i) {
      const frame::TFramePoint& a = points[i];
      const frame::TFramePoint& b = o.points[i];
      if (a.x != b.x || a.y != b.y || a.z != b.z || a.r != b.r || a.g != b.g || a.b != b.b ||
          a.status != b.status || a.hold != b.hold)
        return false;
    }
    return true;
  }
};

TFrameCopy Copy(const frame::TFrameObj& f) {
  TFrameCopy c;
  c.repeat = f.repeat;
  for (int32_t i = 0; i < f.Count(); ++i) c.points.push_back(f.PointAt(i));
  return c;
}

// Load and stream the same path and compare everything a caller sees.
void ExpectSameAsLoad(const std::string& path) {
  SCOPED_TRACE(path);
  anim::TAnimSlot slot;
  // The whole-file load is the reference that the streamed run below must match.
  const common::TStatus loaded = slot.Load(path);
  std::vector<TFrameCopy> whole;
  for (int i = 0; i < slot.FrameCount(); ++i) whole.push_back(Copy(*slot.GetFrame(i)));

  std::vector<TFrameCopy> streamed;
  // The callback always continues, so the stream reads to the end just as Load does.
  const anim::TFrameStreamResult r = anim::StreamFrameFile(path, [&](frame::TFrameObj& f) {
    streamed.push_back(Copy(f));
    return true;
  });
  EXPECT_EQ(r.status.Ok(), loaded.Ok());
  EXPECT_EQ(r.status.Error(), loaded.Error());
  EXPECT_EQ(r.status.Error(), slot.LoadError());
  EXPECT_EQ(r.raw, slot.raw);
  // frames counts every frame handed to the callback, and framesKept counts those Load would keep,
  // so the surplus is cut off before the frames are compared one by one.
  EXPECT_EQ(r.frames, static_cast<int64_t>(streamed.size()));
  ASSERT_LE(r.framesKept, r.frames);
  streamed.resize(static_cast<size_t>(r.framesKept));
  ASSERT_EQ(streamed.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_TRUE(streamed[i] == whole[i]) << "frame " << i;

  // What the slot is left with besides its frames.
  anim::TAnimSlot taken;
  // TakeStreamOutcome, starting from the path passed in, must give the same filename, error and
  // warnings as Load, but it brings no frames and does not set loaded.
  taken.filename = path;
  anim::TakeStreamOutcome(taken, r);
  EXPECT_EQ(taken.filename, slot.filename);
  EXPECT_EQ(taken.LoadError(), slot.LoadError());
  EXPECT_EQ(taken.warnings, slot.warnings);
  EXPECT_EQ(taken.FrameCount(), 0);
  EXPECT_FALSE(taken.loaded);
}

// Big-endian 16-bit value from the low 16 bits of v; for example, -30000 becomes 0x8A, 0xD0.
void Be16(Bytes& b, int v) {
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  b.push_back(static_cast<uint8_t>(v & 0xFF));
}

// Palette, then indexed 3D and 2D sections with held points and a long dark
// jump (travel points), then a true-colour 3D section.
Bytes MixedIlda() {
  // A format-2 header with count 2, followed by two three-byte entries.
  Bytes b;
  AppendIldaHeader(b, 2, 2);
  b.insert(b.end(), {10, 20, 30, 200, 100, 50});
  // Six format-0 points at z 7 with colour index 1: three identical at the origin, a blanked point
  // far away at (-30000, 30000), then two identical at (500, 500).
  AppendIldaHeader(b, 0, 6);
  const int pts0[6][3] = {{0, 0, 0},     {0, 0, 0},    {0, 0, 0}, {-30000, 30000, 0x40},
                          {500, 500, 0}, {500, 500, 0}};
  for (const auto& p : pts0) {
    Be16(b, p[0]), Be16(b, p[1]), Be16(b, 7);
    b.push_back(static_cast<uint8_t>(p[2])), b.push_back(1);
  }
  // Three format-1 points along y 100 at x -9000, 0 and 9000, the middle one blanked, each with
  // its own colour index.
  AppendIldaHeader(b, 1, 3);
  for (int k = 0; k < 3; ++k) {
    Be16(b, k * 9000 - 9000), Be16(b, 100);
    b.push_back(k == 1 ? 0x40 : 0), b.push_back(static_cast<uint8_t>(k));
  }
  // Two format-4 points at z 5, each with status 0 and colour bytes 1, 2, 3 in blue, green, red
  // order; at 10 bytes per record, this section's records take 20 bytes.
  AppendIldaHeader(b, 4, 2);
  for (int k = 0; k < 2; ++k) {
    Be16(b, 1000 * k), Be16(b, -1000 * k), Be16(b, 5);
    b.insert(b.end(), {0, 1, 2, 3});
  }
  // A header with count 0 closes the file.
  AppendIldaHeader(b, 0, 0);
  return b;
}

// Record-family file: an .fla gets an extra leading zero record, then the frame count, then for
// each frame a record of point count and f + 3 followed by its points at z 7 with status k % 4.
// For large k, the x and y values pass through the uint16_t cast and wrap; they only have to match
// between the two readers.
Bytes RecordFile(bool fla, int frames, int points) {
  Bytes b;
  if (fla) fixtures::Record(b, 0);
  fixtures::Record(b, static_cast<uint16_t>(frames));
  for (int f = 0; f < frames; ++f) {
    fixtures::Record(b, static_cast<uint16_t>(points), static_cast<uint16_t>(f + 3));
    for (int k = 0; k < points; ++k) {
      fixtures::Record(b, static_cast<uint16_t>(k == 0 ? 100 : 3000 * k),
                       static_cast<uint16_t>(40000 - 900 * k), 7, static_cast<uint8_t>(k), 9, 200,
                       static_cast<uint8_t>(k % 4));
    }
  }
  return b;
}

}  // namespace

TEST(FrameStream, GivesWhatLoadGives) {
  test_support::TTempDir dir;
  struct TFile {
    const char* name;
    Bytes bytes;
  };
  const Bytes mixed = MixedIlda();
  Bytes cutSection = mixed;
  // The closing header is 32 bytes and the last section's records 20, so removing 37 leaves 15
  // bytes of those records.
  cutSection.resize(cutSection.size() - 32 - 5);  // inside the last section's records
  Bytes cutHeader = mixed;
  cutHeader.resize(cutHeader.size() - 20);  // inside the closing header
  Bytes unknownFormat = test_support::IldaBytes(test_support::RandomFrames(2, 30, 4));
  // One header's worth of bytes is dropped from the end, then a format-3 header with count 1 and
  // eight zero bytes is appended.
  unknownFormat.resize(unknownFormat.size() - 32);
  AppendIldaHeader(unknownFormat, 3, 1);
  unknownFormat.resize(unknownFormat.size() + 8);
  Bytes flaCut = RecordFile(true, 3, 12);
  // Five point records (55 bytes) are removed, so the third frame ends five points short.
  flaCut.resize(flaCut.size() - 11 * 5);
  // over-the-point-limit has 2400 points per frame, more than kMaxFramePoints; header-only is five
  // bytes, shorter than one record.
  const TFile files[] = {
      {"random.ild", test_support::IldaBytes(test_support::RandomFrames(4, 300, 1))},
      {"mixed.ild", mixed},
      {"cut-section.ild", cutSection},
      {"cut-header.ild", cutHeader},
      {"unknown-format.ild", unknownFormat},
      {"show.fla", RecordFile(true, 3, 12)},
      {"show.flx", RecordFile(false, 2, 9)},
      {"show.flc", RecordFile(false, 2, 9)},
      {"cut.fla", flaCut},
      {"over-the-point-limit.flc", RecordFile(false, 2, 2400)},
      {"header-only.flc", Bytes(5, 0)},
      {"raw.ara", Bytes(1000, 1)},
      {"notes.txt", Bytes(40, 2)},
  };
  for (const TFile& f : files) {
    test_support::WriteFileBytes(dir / f.name, f.bytes);
    ExpectSameAsLoad((dir / f.name).string());
  }
  // A missing file and an empty path must fail the same way in both readers.
  ExpectSameAsLoad((dir / "missing.ild").string());
  ExpectSameAsLoad("");

  // Every .ild in the shared data folder is compared too, when that folder exists.
  const std::filesystem::path shared = std::filesystem::path(XSP_SHARED_DATA_DIR) / "ilda";
  if (std::filesystem::exists(shared)) {
    for (const auto& e : std::filesystem::directory_iterator(shared)) {
      if (e.path().extension() == ".ild") ExpectSameAsLoad(e.path().string());
    }
  }
}

// The callback returns true for the first two frames and false on the third, so three frames are
// delivered and the stream stops without an error.
TEST(FrameStream, StopsWhenAskedAndReportsTheShareRead) {
  test_support::TTempDir dir;
  test_support::WriteIlda(dir / "a.ild", test_support::RandomFrames(10, 50, 2));
  int seen = 0;
  anim::TFrameStreamResult r =
      anim::StreamFrameFile((dir / "a.ild").string(), [&](frame::TFrameObj&) { return ++seen < 3; });
  EXPECT_TRUE(r.status);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.frames, 3);

  std::vector<int> shares;
  anim::TFrameStreamOptions options;
  // readProgress is called once per frame of this ten-frame file, with a percentage that starts
  // above zero and rises with every call.
  options.readProgress = [&](int percent) { shares.push_back(percent); };
  r = anim::StreamFrameFile((dir / "a.ild").string(), [](frame::TFrameObj&) { return true; }, options);
  EXPECT_TRUE(r.status);
  ASSERT_EQ(shares.size(), 10u);
  EXPECT_GT(shares.front(), 0);
  for (size_t i = 1; i < shares.size(); ++i) EXPECT_GT(shares[i], shares[i - 1]);
  EXPECT_LT(shares.back(), 100);  // the closing header is still unread
}

// With locate set and the streamed path missing, the hook is asked about the base name of
// slotFile, not of the path passed in, and the offered file is then read in full.
TEST(FrameStream, AskedForAFileThatCannotBeOpenedReadsTheOneOffered) {
  test_support::TTempDir dir;
  test_support::WriteIlda(dir / "found.ild", test_support::RandomFrames(2, 20, 3));
  std::vector<std::string> asked;
  const anim::TLocateFrameFile locate = [&](const std::string& name, const std::string&) {
    asked.push_back(name);
    return std::optional<std::string>((dir / "found.ild").string());
  };
  anim::TFrameStreamOptions options;
  options.locate = &locate;
  options.slotFile = "/elsewhere/lost.ild";
  const anim::TFrameStreamResult r =
      anim::StreamFrameFile((dir / "gone.ild").string(), [](frame::TFrameObj&) { return true; }, options);
  EXPECT_TRUE(r.status);
  EXPECT_EQ(r.frames, 2);
  EXPECT_EQ(asked, std::vector<std::string>{"lost.ild"});
}
