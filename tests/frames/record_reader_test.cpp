/*
 * Checks the reader of .fla, .flx and .flc point files by building their bytes record by record
 * with the fixture's Record helper and reading them into an animation slot. OneFrame lays out the
 * header records of a one-frame file, Pt one point record, and Read keeps the returned status in a
 * Loaded beside the slot. The cases cover coordinate scaling, status values and hold, colour and
 * repeat per kind, short files, the per-frame point limit with its warning, progress reporting,
 * and choosing the kind from a file name.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frame_fixtures.h"
#include "frames/frame_readers.h"

using anim::TAnimSlot;
using anim::TRecordKind;
using fixtures::Bytes;
using fixtures::Record;

namespace {

// A file of one frame whose point records are given.
Bytes OneFrame(TRecordKind kind, const std::vector<Bytes>& points, uint16_t repeatWord = 0) {
  Bytes b;
  if (kind == TRecordKind::Fla) Record(b, 0);  // the first header record of .fla carries nothing used
  // The frame count comes first; the next record gives the point count, which must match the
  // records appended after it, and in its second word the value .fla reads as Repeat.
  Record(b, 1);
  Record(b, static_cast<uint16_t>(points.size()), repeatWord);
  for (const auto& p : points) b.insert(b.end(), p.begin(), p.end());
  return b;
}

Bytes Pt(uint16_t x, uint16_t y, uint8_t status, uint16_t z = 0, uint8_t r = 0, uint8_t g = 0,
         uint8_t b = 0) {
  Bytes out;
  // Status is the third parameter but the last field written; z and the colour default to 0.
  Record(out, x, y, z, r, g, b, status);
  return out;
}

struct Loaded {
  TAnimSlot anim;
  bool ok = false;
  std::string error;
};

void Read(Loaded& l, TRecordKind kind, const Bytes& bytes) {
  // Both the status and the slot are kept, because a failed read can still leave frames in the
  // slot.
  const common::TStatus read = anim::ReadRecordFile(l.anim, bytes, kind);
  l.ok = read.Ok();
  l.error = read.Error();
}

}  // namespace

TEST(RecordReader, FlaPointsColoursHoldAndRepeat) {
  Loaded l;
  Read(l, TRecordKind::Fla,
       OneFrame(TRecordKind::Fla,
                {Pt(32051, 64102, 1, 65535, 1, 2, 3), Pt(0, 0, 2, 0, 4, 5, 6), Pt(10, 10, 3), Pt(20, 20, 9)},
                4));
  ASSERT_TRUE(l.ok) << l.error;
  ASSERT_EQ(l.anim.FrameCount(), 1);
  const frame::TFrameObj* f = l.anim.GetFrame(0);
  EXPECT_EQ(f->repeat, 5);  // w1 + 1
  ASSERT_EQ(f->Count(), 4);
  const auto& p = f->PointAt(0);
  // Words scale to frame units: 32051 gives 2047, 64102 gives 4094, and the top word 65535 gives
  // 4186, above 4095.
  EXPECT_EQ(std::tie(p.x, p.y, p.z), std::make_tuple(2047, 4094, 4186));
  EXPECT_EQ(std::tie(p.r, p.g, p.b, p.status, p.hold), std::make_tuple(1, 2, 3, 1, 0));
  EXPECT_EQ(f->PointAt(1).status, 2);
  // Status 2 marks a held point, read back with hold 4.
  EXPECT_EQ(f->PointAt(1).hold, 4);
  EXPECT_EQ(f->PointAt(1).r, 4);
  EXPECT_EQ(f->PointAt(2).hold, 4);    // status 3 holds too
  EXPECT_EQ(f->PointAt(3).status, 9);  // any other value is lit, without hold
  EXPECT_EQ(f->PointAt(3).hold, 0);
}

TEST(RecordReader, CoordinateConversion) {
  // The word 1 already reads as 0, so small words lose their value in the scaling.
  const std::pair<uint16_t, int> cases[] = {{0, 0}, {1, 0}, {32051, 2047}, {64102, 4094}, {65535, 4186}};
  for (auto [word, units] : cases) {
    Loaded l;
    // Flc has no leading header record; x, y and z all take the same word, so z's scaling is
    // checked alongside x.
    Read(l, TRecordKind::Flc, OneFrame(TRecordKind::Flc, {Pt(word, word, 1, word)}));
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.anim.GetFrame(0)->Count(), 1);
    EXPECT_EQ(l.anim.GetFrame(0)->PointAt(0).x, units) << word;
    EXPECT_EQ(l.anim.GetFrame(0)->PointAt(0).z, units) << word;
  }
}

TEST(RecordReader, DarkFirstPointNearTheOriginIsSkipped) {
  struct Case {
    std::vector<Bytes> points;
    int count;
  };
  // Only a dark first point whose raw x and y are both small is dropped: 150 and 10 go, while 200
  // in either word keeps the point.
  const Case cases[] = {
      {{Pt(150, 10, 0), Pt(300, 300, 1)}, 1},  // dropped
      {{Pt(150, 10, 1), Pt(300, 300, 1)}, 2},  // lit: kept
      {{Pt(300, 300, 1), Pt(150, 10, 0)}, 2},  // second point: kept
      {{Pt(200, 10, 0), Pt(300, 300, 1)}, 2},  // raw words, not frame units, are compared
      {{Pt(10, 200, 0), Pt(300, 300, 1)}, 2},
  };
  for (const auto& c : cases) {
    Loaded l;
    Read(l, TRecordKind::Fla, OneFrame(TRecordKind::Fla, c.points));
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.anim.GetFrame(0)->Count(), c.count);
  }
}

TEST(RecordReader, FlxIsAlwaysGreenAndFlcKeepsColourAndRepeat) {
  Loaded flx;
  // Red is written and the repeat word is set to 7; .flx turns the colour to green, and both
  // readers ignore the word and give Repeat 10.
  Read(flx, TRecordKind::Flx, OneFrame(TRecordKind::Flx, {Pt(500, 500, 1, 0, 255, 0, 0)}, 7));
  ASSERT_TRUE(flx.ok);
  const auto& g = flx.anim.GetFrame(0)->PointAt(0);
  EXPECT_EQ(std::tie(g.r, g.g, g.b), std::make_tuple(0, 255, 0));
  EXPECT_EQ(flx.anim.GetFrame(0)->repeat, 10);  // only .fla carries Repeat

  Loaded flc;
  Read(flc, TRecordKind::Flc, OneFrame(TRecordKind::Flc, {Pt(500, 500, 1, 0, 255, 0, 0)}, 7));
  ASSERT_TRUE(flc.ok);
  EXPECT_EQ(flc.anim.GetFrame(0)->PointAt(0).r, 255);
  EXPECT_EQ(flc.anim.GetFrame(0)->repeat, 10);
}

TEST(RecordReader, FileEndingEarlyFailsButKeepsFramesReadSoFar) {
  Bytes b;
  // The frames read before the file runs out stay in the slot, including the partial second one,
  // but the slot is not marked loaded.
  Record(b, 3);  // three frames promised
  Record(b, 1);
  Record(b, 1000, 1000, 0, 1, 1, 1, 1);
  Record(b, 5);  // the second frame promises 5 points, has 1
  Record(b, 2000, 2000, 0, 1, 1, 1, 1);
  Loaded l;
  Read(l, TRecordKind::Flc, b);
  EXPECT_FALSE(l.ok);
  EXPECT_EQ(l.error, "Read beyond end of file");
  ASSERT_EQ(l.anim.FrameCount(), 2);
  EXPECT_EQ(l.anim.GetFrame(0)->Count(), 1);
  EXPECT_EQ(l.anim.GetFrame(1)->Count(), 1);
  EXPECT_FALSE(l.anim.loaded);

  // An empty file, ten zero bytes and a file cut 16 bytes in all fail when read as .fla.
  for (const Bytes& cut : {Bytes{}, Bytes(10, 0), Bytes(b.begin(), b.begin() + 16)}) {
    Loaded short_;
    Read(short_, TRecordKind::Fla, cut);
    EXPECT_FALSE(short_.ok);
  }
}

TEST(RecordReader, HugeCountsAreBoundedByTheFrameLimit) {
  Bytes b;
  Record(b, 1);
  // The count alone does not size the frame: 65535 points are promised and 3000 present, so the
  // read fails at the end of the file while the frame is cut to kMaxFramePoints, 2150 in the
  // warning.
  Record(b, 65535);
  for (int i = 0; i < 3000; ++i) Record(b, static_cast<uint16_t>(i * 20), 300, 0, 1, 1, 1, 1);
  TAnimSlot a;
  std::vector<std::string> warnings;
  EXPECT_FALSE(anim::ReadRecordFile(a, b, TRecordKind::Flc, &warnings));  // 65535 points promised
  EXPECT_EQ(a.GetFrame(0)->Count(), frame::kMaxFramePoints);
  // The frame kept is cut all the same, and said so.
  EXPECT_EQ(warnings,
            (std::vector<std::string>{"Frame 1 is cut to its first 2150 points, the most a frame holds "
                                      "(65535 points in the file, before long dark moves are filled in)"}));
}

// Frames over the point limit are cut, and one warning names the first of
// them and the counts.
TEST(RecordReader, FramesOverThePointLimitAreCutWithAWarning) {
  // Builds one file with a frame per entry; only the last frame's point count record is replaced
  // by promised, so a count other than the records present can be written.
  auto file = [](const std::vector<int>& points, int promised) {
    Bytes b;
    Record(b, static_cast<uint16_t>(points.size()));
    for (size_t f = 0; f < points.size(); ++f) {
      Record(b, static_cast<uint16_t>(f + 1 == points.size() ? promised : points[f]));
      for (int i = 0; i < points[f]; ++i) Record(b, static_cast<uint16_t>(i * 20), 300, 0, 1, 1, 1, 1);
    }
    return b;
  };
  const std::string limit = " is cut to its first 2150 points, the most a frame holds (";
  struct Case {
    const char* what;
    Bytes bytes;
    std::vector<std::string> warnings;
  };
  // 2150 points is still within the limit; past it, one warning names the first frame cut with its
  // count in the file and counts the other frames cut.
  const Case cases[] = {
      {"at the limit", file({2150}, 2150), {}},
      {"one point over",
       file({5, 2151}, 2151),
       {"Frame 2" + limit + "2151 points in the file, before long dark moves are filled in)"}},
      {"three frames over",
       file({3000, 10, 2200, 2500}, 2500),
       {"Frame 1" + limit +
        "3000 points in the file, before long dark moves are filled in); so are 2 more frames"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TAnimSlot a;
    std::vector<std::string> warnings;
    ASSERT_TRUE(anim::ReadRecordFile(a, c.bytes, TRecordKind::Flc, &warnings));
    EXPECT_EQ(warnings, c.warnings);
    for (int i = 0; i < a.FrameCount(); ++i) EXPECT_LE(a.GetFrame(i)->Count(), frame::kMaxFramePoints);
  }
  TAnimSlot whole;  // frames for another frame file take every point, without a word
  // kFileFramePoints raises the limit, so the 3000-point frame is kept whole.
  whole.framePointLimit = frame::kFileFramePoints;
  std::vector<std::string> warnings;
  ASSERT_TRUE(anim::ReadRecordFile(whole, file({3000}, 3000), TRecordKind::Flc, &warnings));
  EXPECT_EQ(whole.GetFrame(0)->Count(), 3000);
  EXPECT_TRUE(warnings.empty());
}

TEST(RecordReader, ReportsProgressPerFrameAndZeroAtTheEnd) {
  const test_support::TTempDir dir;
  Bytes b;
  Record(b, 3);
  // Three frames of zero points each: progress rises per frame in integer percent, 100*1/3 = 33,
  // then 66 and 100, and 0 once loading ends.
  for (int i = 0; i < 3; ++i) Record(b, 0);
  test_support::WriteFileBytes(dir / "three.flc", b);
  std::vector<int> seen;
  anim::TFrameLoadHooks hooks;
  hooks.progress = [&](int p) { seen.push_back(p); };
  TAnimSlot a;
  EXPECT_TRUE(a.Load((dir / "three.flc").string(), hooks));
  EXPECT_EQ(a.FrameCount(), 3);
  EXPECT_EQ(seen, (std::vector<int>{33, 66, 100, 0}));

  seen.clear();
  // A load without hooks must not reuse the callback given to the earlier load.
  EXPECT_TRUE(a.Load((dir / "three.flc").string()));
  EXPECT_TRUE(seen.empty()) << "hooks belong to one load, not to every animation";
}

TEST(RecordReader, KindByExtension) {
  EXPECT_EQ(anim::RecordKindOf("/a/b.fla"), TRecordKind::Fla);
  EXPECT_EQ(anim::RecordKindOf("/a/B.FLX"), TRecordKind::Flx);
  EXPECT_EQ(anim::RecordKindOf("/a/b.flc"), TRecordKind::Flc);
  EXPECT_EQ(anim::RecordKindOf("/x.fla/b.ild"), TRecordKind::Flc);
  EXPECT_EQ(anim::RecordKindOf("C:\\shows\\b.Fla"), TRecordKind::Fla);
}
