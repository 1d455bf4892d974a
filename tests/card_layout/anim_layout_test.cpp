// Layout and serialization of card animations: frame headers across sector
// boundaries, the byte image, files, the format's 16-bit limits and a card
// round trip through the drive operations.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "anim_fixtures.h"
#include "card/card_anim_convert.h"
#include "card/card_image.h"
#include "support/temp_dir.h"
#include "transfer/fsio.h"

namespace {

using card_test::AddFrame;
using card_test::LaidOutSectors;
using card_test::Lit;

// A card frame with `colour` 4-word and `plain` 3-word records.
card::TCardFrame* Frame(card::TCardAnim& a, int colour, int plain) {
  // Colour records get control 0x40 and plain ones 0x10, so the counts alone fix the size: 4 words
  // per colour, 3 per plain record.
  card::TCardFrame* f = a.AddFrame();
  for (int i = 0; i < colour; ++i) f->AddPoint(0x40, 1, 1, 1, 1, 1);
  for (int i = 0; i < plain; ++i) f->AddPoint(0x10, 1, 1, 0, 0, 0);
  return f;
}

// Whole file as bytes, read in binary mode.
std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AnimLayout, FrameHeadersAcrossSectorBoundaries) {
  card::TCardAnim a;
  a.startSector = 1000;
  Frame(a, 1, 20);   // 36 + 64 words: image position 200
  Frame(a, 1, 131);  // 15 + 397 words: ends at 1024, exactly on a sector boundary (f = 0)
  Frame(a, 0, 2);    // 15 + 6 words: ends at 1066
  // Frame 0 is 21 animation header + 15 + 4 + 60 = 100 words (200 bytes), frame 1 is 15 + 4 + 393
  // = 412 words up to byte 1024, frame 2 adds 42 bytes: 1066 bytes, three 512-byte sectors.
  ASSERT_EQ(LaidOutSectors(a), 3);
  EXPECT_EQ(a.totalLength, 1066u);
  EXPECT_EQ(a.FrameCountField(), 3);
  EXPECT_EQ(a.SizeField(), 3);
  EXPECT_EQ(a.firstReadSectors, 1);

  const auto& f0 = *a.frames[0];
  const auto& f1 = *a.frames[1];
  const auto& f2 = *a.frames[2];
  EXPECT_EQ(f0.words, 100);
  EXPECT_EQ(f1.words, 412);
  EXPECT_EQ(f2.words, 21);
  // Frame 1 starts in sector 0 at word 100 and ends with the end of sector 1:
  // two sectors, no extra one.
  EXPECT_EQ((std::vector<int>{f0.nextSectorHigh, f0.nextSectorLow, f0.nextWordOffset, f0.nextSectors}),
            (std::vector<int>{0, 1000, 100, 2}));
  // Frame 2 starts at the first byte of sector 2.
  EXPECT_EQ((std::vector<int>{f1.nextSectorHigh, f1.nextSectorLow, f1.nextWordOffset, f1.nextSectors}),
            (std::vector<int>{0, 1002, 0, 1}));
  // The last frame points nowhere: sector fields and sector count 0, its word offset equal to its
  // own 21 words.
  EXPECT_EQ((std::vector<int>{f2.nextSectorHigh, f2.nextSectorLow, f2.nextWordOffset, f2.nextSectors}),
            (std::vector<int>{0, 0, 21, 0}));
  // Non-zero only for frame 1, which ends on a sector boundary: byte 1024 is word 512.
  EXPECT_EQ((std::vector<int>{f0.advance, f1.advance, f2.advance}), (std::vector<int>{0, 512, 0}));
  EXPECT_EQ((std::vector<int>{f0.followed, f1.followed, f2.followed}), (std::vector<int>{-1, -1, 0}));
}

TEST(AnimLayout, FirstReadSectorsAndHighSectorWords) {
  card::TCardAnim a;
  a.startSector = 0x12345;
  Frame(a, 55, 0);  // 36 + 220 words = exactly 512 bytes
  Frame(a, 0, 2);
  ASSERT_EQ(LaidOutSectors(a), 2);
  EXPECT_EQ(a.firstReadSectors, 1) << "no extra sector when frame 0 ends on the boundary";
  // Frame 1 starts in sector 0x12345 + 1 = 0x12346, split into the high word 0x0001 and the low
  // word 0x2346; the boundary end at 512 bytes gives advance 256 words.
  EXPECT_EQ(a.frames[0]->nextSectorHigh, 0x0001);
  EXPECT_EQ(a.frames[0]->nextSectorLow, 0x2346);
  EXPECT_EQ(a.frames[0]->advance, 256);
}

TEST(AnimLayout, ByteImage) {
  card::TCardAnim a;
  a.SetName("AB");
  card::TCardFrame* f = a.AddFrame();
  f->colourPoint.SetControl(0x40);
  f->colourPoint.SetRed(1);
  f->colourPoint.SetGreen(2);
  f->colourPoint.SetBlue(3);
  // Arguments run control, x, y, red, green, blue: the expected bytes put red beside the control,
  // then x and y little-endian (0x0102 as 02 01), then green and blue.
  f->AddPoint(0x40, 0x0102, 0x0304, 5, 6, 7);
  f->AddRecord(0x00, 9, 10, 0, 0, 0);
  // 21 + 15 header words plus a 4-word and a 3-word record make 43 words, 86 bytes, one sector.
  ASSERT_EQ(LaidOutSectors(a), 1);
  const std::vector<uint8_t> expected = {
      'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0,  // name, 0, frames, sectors
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      43, 0, 43, 0,                           // next sectors, sector pair,
                                              // word offset, words
      0x40, 1, 0x04, 0xFF, 2, 3,              // colour point: control + red, length, green + blue
      0, 0, 10, 0, 0, 0,                      // last frame, repeat, advance
      0, 0, 0, 0, 0, 0, 0, 0,                 //
      0x40, 5, 0x02, 0x01, 0x04, 0x03, 6, 7,  // colour record
      0x00, 0, 9, 0, 10, 0,                   // end record, 3 words
  };
  EXPECT_EQ(a.Serialize(), expected);

  const test_support::TTempDir dir;
  const auto path = dir / "image.ara";
  ASSERT_TRUE(a.SaveToFile(path));
  EXPECT_EQ(ReadFile(path), expected);
}

TEST(AnimLayout, EmptyImageMakesNoFile) {
  card::TCardAnim a;
  EXPECT_EQ(LaidOutSectors(a), 0);
  EXPECT_TRUE(a.Serialize().empty());
  const test_support::TTempDir dir;
  const auto path = dir / "empty.ara";
  // Nothing to lay out: SaveToFile refuses with a message and creates no file.
  EXPECT_EQ(a.SaveToFile(path).Error(), "Empty animation");
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(AnimLayout, SaveToAnUnwritablePlaceReportsIt) {
  card::TCardAnim a;
  Frame(a, 0, 2);
  ASSERT_TRUE(a.ComputeLayout());
  // The folder does not exist, so the file cannot be created and the status carries that reason.
  const common::TStatus saved = a.SaveToFile("/nonexistent-folder/x.ara");
  EXPECT_FALSE(saved);
  EXPECT_NE(saved.Error().find("Cannot create file"), std::string::npos) << saved.Error();
}

TEST(AnimLayout, SixteenBitLimitsRefuseInsteadOfCutting) {
  {
    card::TCardAnim a;
    a.SetName("big");
    Frame(a, 16400, 0);  // 65600 + 36 words
    const common::TResult<uint16_t> refused = a.ComputeLayout();
    // 16400 colour records are 65600 words, plus 36 header words: 65636, above the 65535 a 16-bit
    // word count holds; the layout refuses, and neither Serialize nor SaveToFile produces
    // anything.
    EXPECT_EQ(refused.Error(),
              "Frame 1 of animation \"big\" has 65636 words; a card frame holds at most 65535.");
    EXPECT_TRUE(a.Serialize().empty());
    const test_support::TTempDir dir;
    EXPECT_FALSE(a.SaveToFile(dir / "big.ara"));
  }
  {
    card::TCardAnim a;
    for (int k = 0; k < 263; ++k) Frame(a, 16000, 0);  // 263 frames of 250 sectors
    const common::TResult<uint16_t> refused = a.ComputeLayout();
    // Each frame is 64015 words, 128030 bytes; 263 of them need about 65766 sectors, above the
    // 16-bit sector field.
    EXPECT_NE(refused.Error().find("sectors"), std::string::npos) << refused.Error();
    EXPECT_EQ(a.totalLength, 0u);
    a.frames.pop_back();
    a.frames.pop_back();
    // 261 frames need about 65266 sectors, which fits, and the successful layout clears the
    // earlier refusal.
    EXPECT_GT(LaidOutSectors(a), 65000) << "just below the limit it fits";
    EXPECT_FALSE(a.Serialize().empty()) << "the refusal before is forgotten";
  }
  {
    card::TCardAnim a;
    for (int k = 0; k < 65536; ++k) a.AddFrame();
    const common::TResult<uint16_t> refused = a.ComputeLayout();
    // 65536 frames do not fit the 16-bit frame count.
    EXPECT_NE(refused.Error().find("frames"), std::string::npos) << refused.Error();
  }
  {
    card::TCardAnim a;
    a.raw = true;
    a.storedSectors = 70000;
    // A raw animation is sized by storedSectors; its empty name appears as "".
    EXPECT_EQ(a.ComputeLayout().Error(),
              "Animation \"\" needs 70000 sectors; a card animation holds at most 65535.");
  }
}

TEST(AnimLayout, ReadBackAnimationKeepsItsStoredSize) {
  card::TCardAnim a;
  a.readBack = true;
  a.storedSectors = 17;
  Frame(a, 0, 2);
  // A read-back animation keeps its stored 17 sectors though its one small frame needs one.
  EXPECT_EQ(LaidOutSectors(a), 17);
}

TEST(AnimLayout, ImageWrittenToACardReadsBackIdentically) {
  anim::TAnimSlot editor;
  editor.name = "roundtrip.ild";
  for (int k = 0; k < 40; ++k) {
    frame::TFrameObj* f = editor.AddFrame();
    for (int i = 0; i < 150; ++i) {
      frame::TPointObj p;
      p.x = (i * 37 + k) % 4096, p.y = (i * 91) % 4096, p.status = static_cast<uint8_t>(i % 5 == 0 ? 0 : 1);
      p.r = static_cast<uint8_t>(i), p.g = static_cast<uint8_t>(k), p.b = static_cast<uint8_t>(i / 10);
      f->AddShiftedCopy(p, 0, 0, 0);
    }
  }
  card::TCardAnim card;
  ASSERT_TRUE(card::ConvertEditorAnim(card, editor, {}));
  const uint32_t origin = 97, cardSector = origin + 32 + 264;
  card.startSector = cardSector;
  // Sector count as laid out at this card sector; the image must be exactly totalLength bytes and
  // fill that many sectors rounded up.
  const int sectors = LaidOutSectors(card);
  std::vector<uint8_t> image = card.Serialize();
  ASSERT_EQ(image.size(), card.totalLength);
  ASSERT_EQ(sectors, static_cast<int>((image.size() + 511) / 512));

  const test_support::TTempDir dir;
  // The card drive is a 2 MiB zero-filled image file opened read-write.
  const auto path = dir.Write("card.img", std::string(2 * 1024 * 1024, '\0'));
  fsio::TCardIo io;
  const common::TResult<int> h = io.OpenCardDrive(path.string(), fsio::TAccess::ReadWrite);
  ASSERT_TRUE(h) << h.Error();
  fsio::TCardDriveGuard guard(io, *h);
  ASSERT_TRUE(io.WriteCardData(*h, image.data(), image.size(), card::CardSectorOffset(cardSector)));
  std::vector<uint8_t> back(static_cast<size_t>(sectors) * 512);
  // Whole sectors are read back; only the image's length is compared, the padding after it is not.
  ASSERT_TRUE(io.ReadCardData(*h, back.data(), back.size(), card::CardSectorOffset(cardSector)));

  EXPECT_TRUE(std::equal(image.begin(), image.end(), back.begin()));
  // The first frame header points at the card sector where frame 1 starts.
  uint32_t next = (uint32_t{back[42 + 2]} | back[42 + 3] << 8) << 16 | (back[42 + 4] | back[42 + 5] << 8);
  uint32_t frame0Bytes = 2u * (back[42 + 8] | back[42 + 9] << 8);
  EXPECT_EQ(next, cardSector + frame0Bytes / 512);
}

}  // namespace
