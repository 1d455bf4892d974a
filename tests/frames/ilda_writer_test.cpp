// Frames written as ILDA files and read back by the ILDA reader.
#include "frames/ilda_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "common/byteorder.h"
#include "frame_fixtures.h"
#include "frames/anim.h"
#include "frames/frame_readers.h"
#include "support/files.h"
#include "support/temp_dir.h"

using anim::TIldaFormat;
using anim::TIldaFrame;
using anim::TIldaPoint;

namespace {

// Two frames covering the corners, blanking, repeated points and colours
// (blanked moves kept short: the reader fills long ones with travel points).
std::vector<TIldaFrame> Sample() {
  return {
      {{0, 1, 0, 255, 0, 0, true},
       {4095, 4096, 4095, 255, 0, 0, false},
       {4095, 4096, 4095, 255, 0, 0, false},
       {2048, 2048, 2048, 0, 255, 0, false},
       {2100, 2150, 1000, 0, 0, 255, true}},
      {{17, 33, 2048, 10, 20, 30, false}, {17, 33, 2048, 10, 20, 30, true}},
  };
}

}  // namespace

// What the reader takes back equals what was written, in every format: 2D
// formats lose z, indexed formats keep their colours through the palette.
TEST(IldaWriter, ReadsBackInEveryFormat) {
  for (int code : {5, 4, 1, 0}) {
    SCOPED_TRACE(code);
    const TIldaFormat format = *anim::IldaFormatOf(code);
    const std::vector<TIldaFrame> frames = Sample();
    const auto bytes = anim::BuildIlda(frames, format, "Logo");
    ASSERT_TRUE(bytes) << bytes.Error();

    anim::TAnimSlot a;
    const common::TStatus read = anim::ReadIlda(a, *bytes);
    ASSERT_TRUE(read) << read.Error();
    ASSERT_EQ(a.FrameCount(), 2);
    const bool is3D = code == 0 || code == 4;
    for (int k = 0; k < 2; ++k) {
      // The reader folds the repeated point into Hold: expand it again.
      const TIldaFrame back = anim::IldaFramesOf(a)[static_cast<size_t>(k)];
      const TIldaFrame& sent = frames[static_cast<size_t>(k)];
      ASSERT_EQ(back.size(), sent.size());
      for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(back[i].x, sent[i].x) << k << "/" << i;
        // y = 0 cannot be written: the top ILDA row reads back as 1.
        EXPECT_EQ(back[i].y, sent[i].y) << k << "/" << i;
        EXPECT_EQ(back[i].z, is3D ? sent[i].z : 2048) << k << "/" << i;
        EXPECT_EQ(back[i].blanked, sent[i].blanked) << k << "/" << i;
        EXPECT_EQ(std::tuple(back[i].r, back[i].g, back[i].b), std::tuple(sent[i].r, sent[i].g, sent[i].b));
      }
    }
    EXPECT_EQ(a.GetFrame(0)->PointAt(1).hold, 1);

    // Layout: an indexed file starts with its palette of the 4 colours used;
    // the last point of each frame carries bit 7; a header of 0 records closes.
    const std::vector<uint8_t>& b = *bytes;
    const bool indexed = code <= 1;
    size_t at = 0;
    if (indexed) {
      EXPECT_EQ(b[7], 2);
      EXPECT_EQ(byteorder::GetBE16(&b[24]), 4);
      at = 32 + 4 * 3;
    }
    EXPECT_EQ(std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4), "ILDA");
    EXPECT_EQ(b[at + 7], code);
    EXPECT_EQ(std::string(b.begin() + static_cast<long>(at) + 8, b.begin() + static_cast<long>(at) + 12),
              "Logo");
    const size_t record = (is3D ? 6 : 4) + (indexed ? 2 : 4);
    const size_t status = at + 32 + (is3D ? 6 : 4);
    EXPECT_EQ(b[status], 0x40);                      // first point: blanked
    EXPECT_EQ(b[status + 4 * record], 0x80 | 0x40);  // last point: blanked and last
    EXPECT_EQ(b.size() - 32, at + 32 + 5 * record + 32 + 2 * record);
    EXPECT_EQ(byteorder::GetBE16(&b[b.size() - 8]), 0);
  }
}

TEST(IldaWriter, LimitsAndUnknownFormats) {
  for (int code : {2, 3, 6, -1}) EXPECT_FALSE(anim::IldaFormatOf(code)) << code;
  const std::vector<TIldaFrame> big(1, TIldaFrame(65536));
  const auto refused = anim::BuildIlda(big, TIldaFormat::TrueColour2D, "");
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.Error().find("frame 1 has 65536 points"), std::string::npos) << refused.Error();

  // More than 256 colours in an indexed file: each takes the nearest in the palette.
  TIldaFrame many;
  for (int i = 0; i < 300; ++i)
    many.push_back({i, 5, 2048, static_cast<uint8_t>(i % 256), static_cast<uint8_t>(i / 256), 0});
  const auto bytes = anim::BuildIlda(std::vector<TIldaFrame>{many}, TIldaFormat::Indexed2D, "");
  ASSERT_TRUE(bytes);
  anim::TAnimSlot a;
  ASSERT_TRUE(anim::ReadIlda(a, *bytes));
  const frame::TFramePoint& p = a.GetFrame(0)->PointAt(299);
  EXPECT_EQ(std::tuple(p.r, p.g, p.b), std::tuple(43, 0, 0));
}

// An export replaces its file as every save does: in one piece, keeping the
// old file's permissions, without touching a file of the user's that is named
// like a temporary file, and leaving the old file when the frames cannot be
// written.
TEST(IldaWriter, FileIsReplacedInOnePiece) {
  const test_support::TTempDir dir;
  const auto file = dir / "logo.ild";
  const test_support::TBytes old = {'o', 'l', 'd'};
  const test_support::TBytes users = {'m', 'i', 'n', 'e'};
  test_support::WriteFileBytes(file, old);
  test_support::WriteFileBytes(dir / "logo.ild.tmp", users);
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);

  const common::TStatus written = anim::WriteIldaFile(file, Sample(), TIldaFormat::TrueColour2D, "Logo");
  ASSERT_TRUE(written) << written.Error();
  EXPECT_EQ(test_support::ReadFileBytes(file), *anim::BuildIlda(Sample(), TIldaFormat::TrueColour2D, "Logo"));
  EXPECT_EQ(test_support::ReadFileBytes(dir / "logo.ild.tmp"), users);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  const std::vector<TIldaFrame> tooMany(65536);
  const test_support::TBytes before = test_support::ReadFileBytes(file);
  EXPECT_EQ(anim::WriteIldaFile(file, tooMany, TIldaFormat::TrueColour2D, "").Error(),
            "65536 frames; an ILDA file holds at most 65535");
  EXPECT_EQ(test_support::ReadFileBytes(file), before);
  EXPECT_EQ(anim::WriteIldaFile(dir.Path(), Sample(), TIldaFormat::TrueColour2D, "").Error(),
            "Cannot create file " + dir.Path().string() + ": not a regular file (a folder)");
}
