// The card writer: directory, animation placement, raw files, read-back
// animations carried to the same or another card, skipped slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "card/card_reader.h"
#include "card/card_writer.h"
#include "card_fixture.h"
#include "common/byteorder.h"
#include "support/fake_devices.h"

namespace {

using cardtest::HeaderOnCard;
using cardtest::PairOf;
using cardtest::Succeeded;
using cardtest::TShow;
namespace header_word = card::header_word;

// Volume sector that holds the card header when the card is formatted with one reserved sector.
// Card sector numbers run 32 ahead of volume sectors, so kBase is the header's own card sector,
// and the header's sector pairs use that numbering (area A is expected at kBase + 32).
constexpr uint32_t kOrigin = 97;
constexpr uint32_t kBase = kOrigin + 32;

// Formats an in-memory card. reserved sets the count of reserved sectors: the default of 1 puts
// the data origin at kOrigin, while 9 moves it, and every card sector, up by 8, as the second-card
// test reads it.
std::shared_ptr<test_support::TMemoryDevice> NewCard(size_t bytes = 8u << 20, uint16_t reserved = 1) {
  auto dev = std::make_shared<test_support::TMemoryDevice>(bytes);
  test_support::FormatBoot(dev->Bytes(), reserved);
  return dev;
}

// Progress sink that keeps stage names apart for lookup. Its log keeps them interleaved with
// transfer percentages, so a test can pick out the reports that follow one stage.
struct Stages : app::ICardProgress {
  void SetAction(const std::string& t) override {
    actions.push_back(t);
    log.push_back(t);
  }
  void SetTransfer(int p) override { log.push_back(std::to_string(p)); }
  std::vector<std::string> actions;
  std::vector<std::string> log;  ///< actions and transfer percentages in order
};

// Follows the next-frame sector numbers of an animation on a card and checks
// that each lands on the next frame's header.
void ExpectFramesChained(const std::vector<uint8_t>& vol, uint32_t cardSector) {
  // The animation image starts at the card sector's volume byte, (cardSector - 32) * 512. Its
  // frame count is the little-endian word at byte 10, and the first frame header sits at byte 42.
  const uint8_t* img = vol.data() + (cardSector - 32) * 512;
  const int frames = byteorder::GetLE16(img + 10);
  size_t start = 42, end = 0;
  for (int k = 0; k < frames; ++k) {
    const uint8_t* fh = img + start;
    // Frame 0's size word counts from the image start, taking in the 42-byte image header, while
    // later frames count from their own header. For example, frame 0 of 300 words ends at byte
    // 600, so its successor is at cardSector + 1, word offset (600 % 512) / 2 = 44.
    end = (k == 0 ? 0 : start) + 2 * byteorder::GetLE16(fh + 8);
    // The next frame's card sector is split over two words, the high one at +2 and the low one at
    // +4.
    const uint32_t next = (uint32_t{byteorder::GetLE16(fh + 2)} << 16) | byteorder::GetLE16(fh + 4);
    if (k + 1 < frames) {
      EXPECT_EQ(next, cardSector + end / 512) << "frame " << k;
      EXPECT_EQ(byteorder::GetLE16(fh + 6), (end % 512) / 2) << "frame " << k;
    } else {
      // The last frame closes the chain with sector 0.
      EXPECT_EQ(next, 0u);
    }
    start = end;
  }
}

TEST(CardWriter, ShowWithoutAnimations) {
  auto dev = NewCard();
  TShow s;
  app::TCardCommands cmd(fsio::OpenerOf(dev));
  auto ctx = s.Context();
  ASSERT_TRUE(cmd.WriteToCard(ctx, "card"));
  const auto h = HeaderOnCard(dev->Bytes(), kOrigin);
  // Word 21 holds 256 in every header written here, as it does in the cleared header of an empty
  // show.
  EXPECT_EQ(h[21], 256);
  EXPECT_EQ(PairOf(h, header_word::kAnimSectors), 0u);
  // No font: SMS area A at relative 32, first text record at 32 + 4 + 2 + 34.
  EXPECT_EQ(PairOf(h, header_word::kAreaA), kBase + 32);
  EXPECT_EQ(PairOf(h, header_word::kTextPairs), kBase + 72);
  // The pair at word 229 is the same first text record, given as the absolute number 129 + 72 =
  // 201.
  EXPECT_EQ(PairOf(h, 229), 201u);
  // With no animations, data ends one sector past the last chaser record, pair index 63.
  EXPECT_EQ(PairOf(h, header_word::kEndOfData), PairOf(h, header_word::kChaserPairs + 2 * 63) + 1);
  // Without a font these words stay zero; the character table pair at word 679 is among them.
  for (int w = 677; w <= 682; ++w) EXPECT_EQ(h[static_cast<size_t>(w)], 0) << w;
  int headerWrites = 0;
  for (const auto& c : dev->Calls())
    if (c.write && c.offset == kOrigin * 512) ++headerWrites;
  // The header sector is written twice: cleared before anything else and complete after everything
  // else.
  EXPECT_EQ(headerWrites, 2);
  // The complete header was written last (the verify pass only reads), the
  // cleared one first.
  auto lastWrite =
      std::find_if(dev->Calls().rbegin(), dev->Calls().rend(), [](const auto& c) { return c.write; });
  ASSERT_NE(lastWrite, dev->Calls().rend());
  EXPECT_EQ(lastWrite->offset, kOrigin * 512);
  auto firstWrite =
      std::find_if(dev->Calls().begin(), dev->Calls().end(), [](const auto& c) { return c.write; });
  EXPECT_EQ(firstWrite->offset, kOrigin * 512);
}

TEST(CardWriter, EmptySlotBetweenTwoAnimationsShiftsNothing) {
  auto dev = NewCard();
  test_support::TTempDir dir;
  TShow s;
  test_support::WriteIlda(dir / "a.ild", test_support::RandomFrames(4, 100, 1));
  test_support::WriteIlda(dir / "c.ild", test_support::RandomFrames(2, 500, 2));
  s.SetAnimFile(0, dir / "a.ild", "A");
  s.SetAnimFile(2, dir / "c.ild", "C");
  Stages stages;
  app::TCardCommands cmd(fsio::OpenerOf(dev));
  auto ctx = s.Context(&stages);
  ASSERT_TRUE(cmd.WriteToCard(ctx, "card"));
  const auto h = HeaderOnCard(dev->Bytes(), kOrigin);
  // The first animation begins one sector past the last chaser record.
  const uint32_t first = PairOf(h, header_word::kChaserPairs + 126) + 1;
  EXPECT_EQ(PairOf(h, header_word::kAnimPairs), first);
  EXPECT_EQ(PairOf(h, header_word::kAnimPairs + 2), 0u);
  EXPECT_EQ(h[header_word::kFirstRead + 1], 0);
  // Each image stores its own length in sectors at byte 12. Slot 2 is therefore expected directly
  // after slot 0, with no room kept for the empty slot 1.
  const uint32_t sizeA = byteorder::GetLE16(dev->Bytes().data() + (first - 32) * 512 + 12);
  EXPECT_EQ(PairOf(h, header_word::kAnimPairs + 4), first + sizeA);
  const uint32_t sizeC = byteorder::GetLE16(dev->Bytes().data() + (first + sizeA - 32) * 512 + 12);
  EXPECT_EQ(PairOf(h, header_word::kAnimSectors), sizeA + sizeC);
  EXPECT_EQ(PairOf(h, header_word::kEndOfData), first + sizeA + sizeC);
  ExpectFramesChained(dev->Bytes(), first);
  ExpectFramesChained(dev->Bytes(), first + sizeA);
  // Slot 1: loading and converting, never writing.
  auto has = [&](const std::string& a) {
    return std::find(stages.actions.begin(), stages.actions.end(), a) != stages.actions.end();
  };
  // Slot 1 has no file but appears as Anim02 (display numbers are slot + 1); it still passes
  // through the loading and converting stages, only writing is left out.
  EXPECT_TRUE(has("loading Anim02"));
  EXPECT_TRUE(has("converting Anim02"));
  EXPECT_FALSE(has("writing Anim02"));
  EXPECT_TRUE(has("writing A"));
  // The names of the animations were entered while writing.
  const uint8_t* names = dev->Bytes().data() + (kOrigin + 23) * 512;
  // The name table at volume sector kOrigin + 23 holds 8-byte entries padded with spaces, slot 0's
  // first.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(names), 8), "A       ");
  // The editor animations were released again.
  EXPECT_EQ(s.doc.Anim(0).FrameCount(), 0);
}

TEST(CardWriter, RawFileIsCopiedAndPointsIntoItsNewPlace) {
  test_support::TTempDir dir;
  TShow s;
  test_support::WriteIlda(dir / "r.ild", test_support::RandomFrames(6, 200, 9));
  s.SetAnimFile(0, dir / "r.ild", "R");
  app::TCardCommands cmd;
  auto ctx = s.Context();
  ASSERT_TRUE(cmd.CreateRawFiles(ctx));  // laid out from sector 0
  // Slot 0 is emptied so that only the raw file, written next to the source as r.ara, reaches the
  // card through slot 5.
  s.SetAnimFile(0, "", "");
  s.SetAnimFile(5, dir / "r.ara", "Raw");
  s.doc.Anim(5).raw = true;

  auto dev = NewCard();
  cmd.CardIo().SetDeviceOpener(fsio::OpenerOf(dev));
  ASSERT_TRUE(Succeeded(cmd.WriteToCard(ctx, "card")));
  const auto h = HeaderOnCard(dev->Bytes(), kOrigin);
  // Slot 5's pair sits ten words past the first animation pair.
  const uint32_t at = PairOf(h, header_word::kAnimPairs + 10);
  ASSERT_NE(at, 0u);
  const std::vector<uint8_t> file = test_support::ReadFileBytes(dir / "r.ara");
  // File bytes 50-51 are frame 0's size word (its header at 42, size at +8), counted in words.
  // First read rounds it up to 256-word sectors, so 300 words give 2.
  const uint16_t firstWords = byteorder::GetLE16(file.data() + 50);
  EXPECT_EQ(h[header_word::kFirstRead + 5], firstWords / 256 + (firstWords % 256 != 0));
  EXPECT_EQ(PairOf(h, header_word::kAnimSectors), (file.size() + 511) / 512);
  ExpectFramesChained(dev->Bytes(), at);
  // Apart from the next-frame sectors the bytes are the file's.
  const uint8_t* img = dev->Bytes().data() + (at - 32) * 512;
  // Only 44 bytes are compared: the image header and the first word of frame 0's header. The next
  // bytes hold the next-frame sector, which is rewritten for the card position.
  EXPECT_TRUE(std::equal(file.begin(), file.begin() + 42 + 2, img));
}

TEST(CardWriter, RawFileSizeAndFirstReadComeFromTheFile) {
  test_support::TTempDir dir;
  TShow s;
  test_support::WriteIlda(dir / "t.ild", test_support::RandomFrames(1, 40, 4));
  s.SetAnimFile(0, dir / "t.ild", "T");
  app::TCardCommands cmd;
  auto ctx = s.Context();
  ASSERT_TRUE(cmd.CreateRawFiles(ctx));
  const std::vector<uint8_t> file = test_support::ReadFileBytes(dir / "t.ara");
  // Both assertions force the round-ups below onto their +1 branch, so a truncating division would
  // fail.
  ASSERT_GT(file.size() % 512, 0u) << "the last sector is a part one";
  const uint16_t firstWords = byteorder::GetLE16(file.data() + 50);
  ASSERT_GT(firstWords % 256, 0) << "the first frame ends inside a sector";
  s.SetAnimFile(0, dir / "t.ara", "T");
  s.doc.Anim(0).raw = true;
  auto dev = NewCard();
  cmd.CardIo().SetDeviceOpener(fsio::OpenerOf(dev));
  ASSERT_TRUE(cmd.WriteToCard(ctx, "card"));
  const auto h = HeaderOnCard(dev->Bytes(), kOrigin);
  EXPECT_EQ(PairOf(h, header_word::kAnimSectors), file.size() / 512 + 1);
  EXPECT_EQ(h[header_word::kFirstRead], firstWords / 256 + 1);  // whole sectors plus a part
}

// A raw file goes to the card only when it decodes as the player reads it;
// one that does not (too short, garbage, a broken frame chain) is left out
// with the reason, and the rest of the show is written. Names lose the bytes
// the name table cannot hold.
TEST(CardWriter, RawFilesThatDoNotDecodeAreSkippedWithTheReason) {
  test_support::TTempDir dir;
  TShow s;
  test_support::WriteIlda(dir / "good.ild", test_support::RandomFrames(2, 80, 5));
  s.SetAnimFile(0, dir / "good.ild", "Good");
  app::TCardCommands cmd;
  auto ctx = s.Context();
  ASSERT_TRUE(cmd.CreateRawFiles(ctx));
  std::vector<uint8_t> good = test_support::ReadFileBytes(dir / "good.ara");
  std::vector<uint8_t> kindless = good;
  // A copy of the good file with one byte changed, so it fails only on decoding and not on length.
  kindless[42 + 10] = 0x96;  // frame 1 colour point of an unknown kind
  std::vector<uint8_t> garbage(3000);
  // A fixed byte pattern, so the garbage case is the same on every run.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 7 + 3);
  const struct {
    const char* file;
    std::vector<uint8_t> bytes;
  } bad[] = {{"empty.ara", {}},
             {"short.ara", std::vector<uint8_t>(51, 1)},
             {"kindless.ara", kindless},
             {"garbage.ara", garbage}};
  int slot = 1;
  for (const auto& b : bad) {
    test_support::WriteFileBytes(dir / b.file, b.bytes);
    s.SetAnimFile(slot, dir / b.file, "Bad");
    s.doc.Anim(slot++).raw = true;
  }
  // The good file's name carries a zero, a DEL and an escape byte, to check what the name table
  // keeps.
  s.SetAnimFile(0, dir / "good.ara", std::string("Go\0d\x7f\x1b", 6));
  s.doc.Anim(0).raw = true;
  auto dev = NewCard();
  cmd.CardIo().SetDeviceOpener(fsio::OpenerOf(dev));
  // Messages are cleared so that lastText can only come from this write.
  s.messages = {};
  ASSERT_TRUE(Succeeded(cmd.WriteToCard(ctx, "card")));
  const auto h = HeaderOnCard(dev->Bytes(), kOrigin);
  EXPECT_NE(PairOf(h, header_word::kAnimPairs), 0u) << "the good raw file is on the card";
  for (int k = 1; k < slot; ++k) EXPECT_EQ(PairOf(h, header_word::kAnimPairs + 2 * k), 0u) << bad[k - 1].file;
  const card::TWriteReport& r = cmd.LastWriteReport();
  ASSERT_EQ(r.skipped.size(), 4u) << r.SkippedText();
  // Every bad file (empty, short, corrupt or garbage) is reported as Unreadable, not as a lack of
  // space.
  for (const card::TSkippedSlot& k : r.skipped) EXPECT_EQ(k.reason, card::TSkippedSlot::Reason::Unreadable);
  EXPECT_NE(r.skipped[2].detail.find("kindless.ara: "), std::string::npos) << r.skipped[2].detail;
  // Display numbers are slot + 1, so Anim 4 is slot 3, the garbage file.
  EXPECT_NE(s.messages.lastText.find("Anim 4 (Bad): cannot be read"), std::string::npos)
      << s.messages.lastText;
  const uint8_t* names = dev->Bytes().data() + (kOrigin + 23) * 512;
  // The three unusable bytes do not reach the table as themselves: the entry reads "Go d" padded
  // to eight bytes.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(names), 8), "Go d    ");
}

TEST(CardWriter, AnimationsThatDoNotFitAreSkippedAndReported) {
  test_support::TTempDir dir;
  TShow s;
  test_support::WriteIlda(dir / "big.ild", test_support::RandomFrames(40, 2000, 1));
  test_support::WriteIlda(dir / "small.ild", test_support::RandomFrames(1, 20, 2));
  s.SetAnimFile(1, dir / "big.ild", "Big");
  s.SetAnimFile(2, dir / "small.ild", "Small");
  // Room for the fixed part and a few sectors more, not for the big animation.
  auto dev = NewCard((97 + 32 + 40 + 192 + 2 * 129 + 20) * 512);
  app::TCardCommands cmd(fsio::OpenerOf(dev));
  auto ctx = s.Context();
  // The write still succeeds when an animation is skipped; the skip only shows in the report and
  // the message.
  ASSERT_TRUE(cmd.WriteToCard(ctx, "card"));
  const auto h = HeaderOnCard(dev->Bytes(), kOrigin);
  // The skipped slot leaves a zero pair and a zero first read, and slot 2 takes the first
  // animation sector right after the chasers.
  EXPECT_EQ(PairOf(h, header_word::kAnimPairs + 2), 0u);
  EXPECT_EQ(h[header_word::kFirstRead + 1], 0);
  EXPECT_EQ(PairOf(h, header_word::kAnimPairs + 4), PairOf(h, header_word::kChaserPairs + 126) + 1);
  ASSERT_EQ(cmd.LastWriteReport().skipped.size(), 1u);
  // The report keeps the slot index, 1, while the message names it Anim 2.
  EXPECT_EQ(cmd.LastWriteReport().skipped[0].slot, 1);
  EXPECT_EQ(s.messages.lastCaption, "Problem:");
  EXPECT_NE(s.messages.lastText.find("Anim 2 (Big): not enough space"), std::string::npos)
      << s.messages.lastText;
}

TEST(CardWriter, ReadBackAnimationsStayInPlaceOnTheSameCard) {
  test_support::TTempDir dir;
  auto dev = NewCard();
  TShow s;
  test_support::WriteIlda(dir / "a.ild", test_support::RandomFrames(3, 300, 1));
  test_support::WriteIlda(dir / "b.ild", test_support::RandomFrames(4, 300, 2));
  s.SetAnimFile(0, dir / "a.ild", "A");
  s.SetAnimFile(3, dir / "b.ild", "B");
  app::TCardCommands first(fsio::OpenerOf(dev));
  auto ctx = s.Context();
  ASSERT_TRUE(first.WriteToCard(ctx, "card"));
  const auto before = HeaderOnCard(dev->Bytes(), kOrigin);

  TShow fresh;
  app::TCardCommands cmd(fsio::OpenerOf(dev));
  auto fctx = fresh.Context();
  ASSERT_TRUE(cmd.ReadFromCard(fctx, "card"));
  // Only the calls of the second write are kept, so any write into animation data would show.
  dev->ClearCalls();
  ASSERT_TRUE(cmd.WriteToCard(fctx, "card"));
  EXPECT_EQ(cmd.LastWriteReport().animationsInPlace, 2);
  EXPECT_EQ(cmd.LastWriteReport().animationsWritten, 0);
  const auto after = HeaderOnCard(dev->Bytes(), kOrigin);
  for (int w = header_word::kAnimPairs; w < header_word::kTextPairs; ++w) EXPECT_EQ(after[w], before[w]) << w;
  for (int w = header_word::kFirstRead; w < header_word::kFirstRead + 64; ++w)
    EXPECT_EQ(after[w], before[w]) << w;
  const uint32_t firstAnim = PairOf(before, header_word::kAnimPairs);
  for (const auto& c : dev->Calls())
    if (c.write) {
      // Animation data starts at volume byte (firstAnim - 32) * 512; every write of the second
      // pass must stay below it.
      EXPECT_LT(c.offset, (firstAnim - 32) * 512u) << "animation data rewritten";
    }
}

TEST(CardWriter, WriteReadWriteToASecondCardKeepsTheAnimationsValid) {
  test_support::TTempDir dir;
  auto card1 = NewCard();
  auto card2 = NewCard(8u << 20, 9);  // another data origin: every card sector moves by 8
  // Cards are chosen by name: "one" gives card1, any other name gives card2.
  const fsio::TDeviceOpener opener = [&](const std::string& name) -> std::shared_ptr<fsio::TSectorDevice> {
    return name == "one" ? card1 : card2;
  };
  TShow s;
  test_support::WriteIlda(dir / "a.ild", test_support::RandomFrames(5, 400, 1));
  test_support::WriteIlda(dir / "b.ild", test_support::RandomFrames(7, 350, 2));
  s.SetAnimFile(1, dir / "a.ild", "A");
  s.SetAnimFile(4, dir / "b.ild", "B");
  app::TCardCommands w(opener);
  auto ctx = s.Context();
  ASSERT_TRUE(w.WriteToCard(ctx, "one"));

  TShow fresh;  // the read-back slots have no files at all
  app::TCardCommands cmd(opener);
  auto fctx = fresh.Context();
  ASSERT_TRUE(cmd.ReadFromCard(fctx, "one"));
  ASSERT_TRUE(cmd.WriteToCard(fctx, "two"));
  // Both animations are copied rather than kept in place, because the target is another card.
  EXPECT_EQ(cmd.LastWriteReport().animationsWritten, 2);

  const auto h1 = HeaderOnCard(card1->Bytes(), kOrigin);
  const auto h2 = HeaderOnCard(card2->Bytes(), kOrigin + 8);
  for (int slot : {1, 4}) {
    const uint32_t a1 = PairOf(h1, header_word::kAnimPairs + 2 * slot);
    const uint32_t a2 = PairOf(h2, header_word::kAnimPairs + 2 * slot);
    ASSERT_NE(a2, 0u);
    // The same place relative to the data origin, moved by the 8 extra reserved sectors.
    EXPECT_EQ(a2, a1 + 8);
    EXPECT_EQ(h2[header_word::kFirstRead + slot], h1[header_word::kFirstRead + slot]);
    ExpectFramesChained(card2->Bytes(), a2);
    // The point records are the same bytes.
    const uint8_t* p1 = card1->Bytes().data() + (a1 - 32) * 512;
    const uint8_t* p2 = card2->Bytes().data() + (a2 - 32) * 512;
    // Compares the whole image, whose length in sectors is at byte 12.
    const size_t len = byteorder::GetLE16(p1 + 12) * 512u;
    size_t differ = 0;
    for (size_t i = 0; i < len; ++i) differ += p1[i] != p2[i];
    EXPECT_GT(differ, 0u);   // next-frame sectors moved
    // Only the next-frame sector words change. With at most 7 frames there are six links of four
    // bytes each, well under 40 differing bytes.
    EXPECT_LT(differ, 40u);  // and nothing else
  }
  EXPECT_EQ(PairOf(h2, header_word::kAnimSectors), PairOf(h1, header_word::kAnimSectors));
}

TEST(CardWriter, ASlotGivenANewFileAfterTheReadIsConvertedFromIt) {
  test_support::TTempDir dir;
  auto dev = NewCard();
  TShow s;
  test_support::WriteIlda(dir / "a.ild", test_support::RandomFrames(3, 100, 1));
  test_support::WriteIlda(dir / "n.ild", test_support::RandomFrames(9, 100, 2));
  s.SetAnimFile(0, dir / "a.ild", "A");
  app::TCardCommands cmd(fsio::OpenerOf(dev));
  auto ctx = s.Context();
  ASSERT_TRUE(cmd.WriteToCard(ctx, "card"));
  ASSERT_TRUE(cmd.ReadFromCard(ctx, "card"));
  // The slot read back from the card gets a new file, which must be converted instead of keeping
  // the card's image.
  s.SetAnimFile(0, dir / "n.ild", "New");
  ASSERT_TRUE(cmd.WriteToCard(ctx, "card"));
  const auto h = HeaderOnCard(dev->Bytes(), kOrigin);
  const uint8_t* img = dev->Bytes().data() + (PairOf(h, header_word::kAnimPairs) - 32) * 512;
  // Nine frames, from n.ild and not from the three read back.
  EXPECT_EQ(byteorder::GetLE16(img + 10), 9);  // the new file's frames
  // The image's first bytes carry the slot name.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(img), 3), "New");
}

TEST(CardWriter, RelocateRefusesImagesItCannotWalk) {
  std::vector<uint8_t> img(600, 0);
  byteorder::PutLE16(img.data() + 10, 2);
  // Frame 0 of 5000 words would end at byte 10000, far past the 600-byte image.
  byteorder::PutLE16(img.data() + 42 + 8, 5000);  // frame 0 beyond the image
  const auto copy = img;
  EXPECT_FALSE(card::RelocateImage(img, 1234));
  // A refusal leaves the image untouched.
  EXPECT_EQ(img, copy);
  // Ten bytes cannot hold the frame count word at byte 10.
  EXPECT_FALSE(card::RelocateImage(std::span<uint8_t>(img.data(), 10), 1));
}

TEST(CardWriter, TransferProgressRunsOncePerAnimation) {
  test_support::TTempDir dir;
  auto dev = NewCard();
  TShow s;
  // This size gives more sectors than one copy piece holds, as the assertion below checks.
  test_support::WriteIlda(dir / "a.ild", test_support::RandomFrames(80, 8000, 1));  // more than one piece
  s.SetAnimFile(0, dir / "a.ild", "A");
  Stages stages;
  app::TCardCommands cmd(fsio::OpenerOf(dev));
  auto ctx = s.Context(&stages);
  ASSERT_TRUE(cmd.WriteToCard(ctx, "card"));
  // After "writing A" the copy reports once per piece, up to 100.
  auto it = std::find(stages.log.begin(), stages.log.end(), "writing A");
  ASSERT_NE(it, stages.log.end());
  std::vector<int> seen;
  // Log entries that start with a digit after "writing A" are that copy's percentages; the loop
  // stops at the next stage name.
  for (++it; it != stages.log.end() && std::isdigit(static_cast<unsigned char>((*it)[0])); ++it)
    seen.push_back(std::stoi(*it));
  const auto h = HeaderOnCard(dev->Bytes(), kOrigin);
  const uint32_t sectors = PairOf(h, header_word::kAnimSectors);
  ASSERT_GT(sectors, fsio::kCopySectors);
  // One report per piece of kCopySectors, rounded up; for example, 2.5 pieces' worth of sectors
  // gives 3 reports.
  EXPECT_EQ(seen.size(), (sectors + fsio::kCopySectors - 1) / fsio::kCopySectors);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), 100);
}

}  // namespace
