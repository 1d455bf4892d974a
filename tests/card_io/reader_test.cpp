// The card reader on hand-made card images.
#include <gtest/gtest.h>

#include <cstring>

#include "card/card_reader.h"
#include "card/card_writer.h"
#include "card_fixture.h"
#include "common/byteorder.h"
#include "support/fake_devices.h"

namespace {

using cardtest::TShow;
namespace header_word = card::header_word;

// Card addresses run 32 ahead of volume sectors, as AtCard shows, so kBase is the card address of
// the header sector and kBase + r is Rel(r).
constexpr uint32_t kOrigin = 97;
constexpr uint32_t kBase = kOrigin + 32;

// The header is little-endian 16-bit words at Rel(0), and Pair stores a 32-bit value with its high
// half first; for example, Pair(w, 0x00010002) puts 1 in word w and 2 in word w + 1.
struct Card : test_support::TMemoryCard {
  Card() : TMemoryCard(2u << 20) {}
  uint8_t* Rel(uint32_t r) { return Bytes().data() + (kOrigin + r) * 512; }
  uint8_t* AtCard(uint32_t n) { return Bytes().data() + (n - 32) * 512; }
  void Word(int w, uint16_t v) { byteorder::PutLE16(Rel(0) + 2 * w, v); }
  void Pair(int w, uint32_t v) {
    Word(w, static_cast<uint16_t>(v >> 16));
    Word(w + 1, static_cast<uint16_t>(v));
  }
};

// A phone area of 40 sectors is 20480 bytes; after the 4 head bytes it holds (20480 - 4) / 16 =
// 1279 whole entries. Index 1278 is the last one read and yields the single line, while the copy
// at 1279 would end at byte 20484 and is ignored.
TEST(CardReader, PhoneAreaTakesTheRecordedSize) {
  Card c;
  c.Word(header_word::kMarker, 256);
  c.Word(header_word::kPhoneSize, 40);
  c.Pair(header_word::kPhone, kBase + 500);
  uint8_t* area = c.AtCard(kBase + 500);
  area[0] = 0x11;  // head words are carried, not read
  const uint8_t entry[16] = {11, 0, 5, 3, 4, 14, 7, 0x80 | 49, 1, 23, 45, 67, 0, 0, 0, 0};
  std::copy(entry, entry + 16, area + 4 + 16 * 1278);  // the last entry examined
  std::copy(entry, entry + 16, area + 4 + 16 * 1279);  // past the recorded area

  card::TCardImage card;
  ASSERT_TRUE(card::ReadCard(c.io, card, "card"));
  EXPECT_EQ(card.sms.phone.size(), 40u * 512);
  EXPECT_EQ(card.sms.PhoneEntryCount(), 1279);
  const auto lines = card.sms.PhoneLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "05.03.04; 14:07; +49012345670");

  // A later write carries the first 34 sectors back.
  TShow s;
  auto dev2 = std::make_shared<test_support::TMemoryDevice>(2u << 20);
  test_support::FormatBoot(dev2->Bytes());
  fsio::TCardIo io(fsio::OpenerOf(dev2));
  // The image is written to a second, freshly formatted device, so anything in its phone area
  // there can only have been carried over from the read.
  ASSERT_TRUE(card::WriteCard(io, card, "other", s.doc));
  // The phone area's card address is rebuilt from its header pair, high word first, and then
  // turned back into a byte offset with (at - 32) * 512.
  const uint32_t at =
      (uint32_t{byteorder::GetLE16(dev2->Bytes().data() + kOrigin * 512 + 2 * header_word::kPhone)} << 16) |
      byteorder::GetLE16(dev2->Bytes().data() + kOrigin * 512 + 2 * (header_word::kPhone + 1));
  const uint8_t* written = dev2->Bytes().data() + (at - 32) * 512;
  EXPECT_EQ(written[0], 0x11);
  EXPECT_TRUE(std::equal(written, written + 34 * 512, area));
  // Only 34 sectors are written back although 40 were read; 34 is also the size the reader gives a
  // cleared header.
  EXPECT_EQ(byteorder::GetLE16(dev2->Bytes().data() + kOrigin * 512 + 2 * header_word::kPhoneSize), 34);
}

// With only the marker word set, the reader still sets up a 34-sector phone area but finds no
// entries in it.
TEST(CardReader, ClearedHeaderGivesAnEmptyShow) {
  Card c;
  c.Word(header_word::kMarker, 256);
  card::TCardImage card;
  card.texts[3].text = "old";
  ASSERT_TRUE(card::ReadCard(c.io, card, "card"));
  EXPECT_EQ(card.sms.phone.size(), 34u * 512);
  EXPECT_TRUE(card.sms.PhoneLines().empty());
  // No animation is marked as read back, and a text that has no record on the card keeps whatever
  // the image held before the read.
  for (const auto& a : card.anims) EXPECT_FALSE(a.readBack);
  EXPECT_TRUE(card.chasers[0].IsEmpty());
  EXPECT_EQ(card.texts[3].text, "old");  // no record on the card: nothing read
}

// The pairs point at Rel(100) to Rel(102). A text whose byte 10 is 0 reads as empty. The chaser
// steps are 2 bytes each from byte 10, with 255 filling the unused ones. The animation header
// gives a name and words 1 and 2, and kFirstRead + 2 gives 3.
TEST(CardReader, RecordsAndAnimationHeaders) {
  Card c;
  c.Word(header_word::kMarker, 256);
  c.Pair(header_word::kTextPairs + 2 * 5, kBase + 100);
  c.Pair(header_word::kChaserPairs + 2 * 7, kBase + 101);
  c.Pair(header_word::kAnimPairs + 2 * 2, kBase + 102);
  c.Word(header_word::kFirstRead + 2, 3);
  c.AtCard(kBase + 100)[10] = 0;  // empty text
  uint8_t* chaser = c.AtCard(kBase + 101);
  for (int j = 0; j < 100; ++j) chaser[10 + 2 * j] = 255;
  chaser[10] = 0x85;
  chaser[11] = 6;
  uint8_t* anim = c.AtCard(kBase + 102);
  std::memcpy(anim, "Logo", 4);
  byteorder::PutLE16(anim + 10, 1);
  byteorder::PutLE16(anim + 12, 2);

  card::TCardImage card;
  card.texts[5].text = "old";
  ASSERT_TRUE(card::ReadCard(c.io, card, "card"));
  EXPECT_EQ(card.texts[5].text, "");
  EXPECT_EQ(card.chasers[7].Step(0)->kind, 3);
  EXPECT_EQ(card.chasers[7].Step(0)->slot, 5);
  EXPECT_EQ(card.chasers[7].Step(0)->beats, 6);
  EXPECT_FALSE(card.chasers[7].IsEmpty());
  const card::TCardAnim& a = card.anims[2];
  EXPECT_TRUE(a.readBack);
  // Two stored sectors make the kept data 2 * 512 = 1024 bytes, and it is complete straight after
  // the read.
  EXPECT_EQ(a.storedSectors, 2u);
  EXPECT_EQ(a.storedFirstRead, 3u);
  EXPECT_EQ(a.Name(), "Logo");
  EXPECT_TRUE(card.kept[2].Complete());
  EXPECT_EQ(card.kept[2].Size(), 1024u);
}

TEST(CardReader, FailsAndClosesTheDriveWhenABlockCannotBeRead) {
  auto inner = std::make_shared<test_support::TMemoryDevice>(2u << 20);
  test_support::FormatBoot(inner->Bytes());
  // Each pass builds the faulty device with a different k as its third argument. Every read must
  // fail with a non-empty message and leave the device closed.
  for (int k = 1; k <= 4; ++k) {
    auto faulty = std::make_shared<test_support::TFaultyDevice>(inner, 0, k);
    fsio::TCardIo io(fsio::OpenerOf(faulty));
    card::TCardImage card;
    const common::TStatus read = card::ReadCard(io, card, "card");
    EXPECT_FALSE(read) << k;
    EXPECT_FALSE(read.Error().empty());
    EXPECT_FALSE(faulty->IsOpen());
  }
}

// The declared size is just over kMemoryLimit. Complete stays false until every declared byte has
// arrived, and one byte more is refused. Load can be called again with the same result, and after
// a move only the target is complete.
TEST(CardReader, LargeAnimationsAreSpooledAndLoadBack) {
  card::TKeptImage kept;
  const size_t size = card::TKeptImage::kMemoryLimit + 1000;
  ASSERT_TRUE(kept.Begin(size));
  std::vector<uint8_t> data(size);
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 7);
  ASSERT_TRUE(kept.Append(data.data(), 5000));
  EXPECT_FALSE(kept.Complete());
  ASSERT_TRUE(kept.Append(data.data() + 5000, size - 5000));
  EXPECT_FALSE(kept.Append(data.data(), 1));
  std::vector<uint8_t> back;
  ASSERT_TRUE(kept.Load(back));
  EXPECT_EQ(back, data);
  ASSERT_TRUE(kept.Load(back));  // again
  EXPECT_EQ(back, data);
  card::TKeptImage moved = std::move(kept);
  EXPECT_TRUE(moved.Complete());
  EXPECT_FALSE(kept.Complete());
}

}  // namespace
