// Directory layout of the card image: the allocated regions, the header pairs
// and their conversion to card sector numbers.
#include <gtest/gtest.h>

#include "card/card_image.h"
#include "card/card_writer.h"

namespace {

using card::LayOutDirectory;
using card::TCardImage;
namespace header_word = card::header_word;

// 64 MiB is 131072 sectors of 512 bytes, so the capacity after the base of 129 is 130943 sectors.
constexpr uint64_t k64MiB = 64ull * 1024 * 1024;
// The card of the example: reserved 1, two FATs of 32 sectors, 512 root
// entries: D = 97, B = 129.
constexpr uint32_t kBase = 97 + 32;

// Lays out the directory of a new card image at base 129 on a 64 MiB drive, with or without a
// two-frame font animation, and fails the calling test on a font error; the layout reaches the
// caller only when a pointer is passed.
std::unique_ptr<TCardImage> PreparedCard(bool withFont, card::TDirectoryLayout* layout = nullptr) {
  auto card = std::make_unique<TCardImage>();
  if (withFont) {
    // Two small frames: 42 + (30 + 2*10) + (30 + 2*6) = 134 bytes, one sector.
    card::TCardFrame* f = card->fontAnim.AddFrame();
    f->AddPoint(0x10, 1, 1, 0, 0, 0);
    f->AddPoint(0x40, 2, 2, 9, 9, 9);
    f->AddRecord(0, 3, 3, 0, 0, 0);
    f = card->fontAnim.AddFrame();
    f->AddPoint(0x10, 1, 1, 0, 0, 0);
    f->AddRecord(0, 3, 3, 0, 0, 0);
  }
  const card::TDirectoryLayout laidOut = LayOutDirectory(*card, kBase, k64MiB);
  EXPECT_EQ(laidOut.fontError, "");
  if (layout) *layout = laidOut;
  return card;
}

// Without a font the regions pack from relative sector 32: area A 32 to 35, area B 36 and 37, the
// 34-sector phone area from 38, then 64 text sectors from 72, 64 beam sectors from 136 (beam 63 at
// 199) and 64 chaser sectors from 200 (chaser 63 at 263).
TEST(Directory, RegionsWithoutFontAnimation) {
  card::TDirectoryLayout layout;
  auto card = PreparedCard(false, &layout);
  EXPECT_EQ(card->header[header_word::kMarker], 256);
  // These six header words stay zero when no font animation is laid out.
  for (int w : {677, 678, 679, 680, 681, 682}) EXPECT_EQ(card->header[w], 0) << w;
  EXPECT_EQ(card->Pair(header_word::kAreaA), 32u);
  EXPECT_EQ(card->Pair(header_word::kAreaB), 36u);
  EXPECT_EQ(card->Pair(header_word::kPhone), 38u);
  EXPECT_EQ(card->header[header_word::kAreaASize], 4);
  EXPECT_EQ(card->header[header_word::kAreaBSize], 2);
  EXPECT_EQ(card->header[header_word::kPhoneSize], 34);
  EXPECT_EQ(card->Pair(header_word::kTextPairs), 72u);
  EXPECT_EQ(card->texts[0].sector, 72u);
  EXPECT_EQ(card->Pair(header_word::kBeamPairs), 136u);
  EXPECT_EQ(card->beams[63].sector, 199u);
  // Each pair takes two header words, so chaser 63's pair starts 126 words after the first one.
  EXPECT_EQ(card->Pair(header_word::kChaserPairs + 2 * 63), 263u);
  EXPECT_EQ(card->chasers[63].sector, 263u);
  EXPECT_EQ(layout.cursor, 264u) << "the first animation goes after chaser 63";
  EXPECT_EQ(layout.capacity, k64MiB / 512 - 129);

  // The conversion adds the base to each non-zero pair: texts go from 72 to 201 and area A from 32
  // to 161.
  card->DirectoryToCardSectors(layout.sectorBase);
  EXPECT_EQ(card->Pair(header_word::kTextPairs), 201u) << "relative 72 + base 129";
  EXPECT_EQ(card->Pair(header_word::kAreaA), 129u + 32u);
  EXPECT_EQ(card->Pair(header_word::kFontAnim), 0u) << "zero pairs stay zero";
  for (int s = 0; s < 64; ++s) EXPECT_EQ(card->Pair(header_word::kAnimPairs + 2 * s), 0u);
  EXPECT_EQ(card->header[header_word::kAreaASize], 4) << "sizes are not sector numbers";
  EXPECT_EQ(card->texts[0].sector, 72u) << "records keep their relative sector";
}

// With a font the character table takes sector 32 and the one-sector font animation 33, which
// moves area A to 34 and the texts to 34 + 40 = 74.
TEST(Directory, FontAnimationComesFirstAndCountsFromSector32) {
  auto card = PreparedCard(true);
  EXPECT_EQ(card->Pair(header_word::kCharTable), 32u);
  EXPECT_EQ(card->Pair(header_word::kFontAnim), 33u);
  EXPECT_EQ(card->header[header_word::kFontSize], 1);
  EXPECT_EQ(card->header[header_word::kFontFirstRead], 1);
  EXPECT_EQ(card->Pair(header_word::kAreaA), 34u);
  EXPECT_EQ(card->Pair(header_word::kTextPairs), 34u + 4u + 2u + 34u);
  // The font's own frame pointer counts from relative 32, without the base,
  // although the font lies at 33.
  EXPECT_EQ(card->fontAnim.frames[0]->nextSectorLow, 32);
  card->DirectoryToCardSectors(kBase);
  EXPECT_EQ(card->Pair(header_word::kFontAnim), 33u + 129u);
  EXPECT_EQ(card->fontAnim.frames[0]->nextSectorLow, 32) << "not converted";
}

// A second layout must reset pairs and words that were set after the first one instead of keeping
// their stale values.
TEST(Directory, PreparingAgainStartsFromAClearedHeader) {
  auto card = PreparedCard(false);
  card->SetPair(header_word::kAnimPairs, 999);
  card->header[header_word::kFirstRead] = 5;
  card->SetPair(header_word::kAnimSectors, 7);
  LayOutDirectory(*card, kBase, k64MiB);
  EXPECT_EQ(card->Pair(header_word::kAnimPairs), 0u);
  EXPECT_EQ(card->header[header_word::kFirstRead], 0);
  EXPECT_EQ(card->Pair(header_word::kAnimSectors), 0u);
}

// Capacity counts whole 512-byte sectors of the drive less the base 129: 512100 bytes give 1000
// sectors and 871 free, while 100 sectors are fewer than the base and give 0.
TEST(Directory, CapacityIsDriveSectorsMinusTheBase) {
  TCardImage card;
  EXPECT_EQ(LayOutDirectory(card, kBase, 1000 * 512 + 100).capacity, 1000u - 129u);
  EXPECT_EQ(LayOutDirectory(card, kBase, 0).capacity, 0u) << "drive not measured: no room, not 4 G sectors";
  EXPECT_EQ(LayOutDirectory(card, kBase, 100 * 512).capacity, 0u);
  // A 4 GB card: nothing may end beyond the 2 GiB that transfers reach.
  const uint32_t big = LayOutDirectory(card, kBase, 4150ull * 1024 * 1024).capacity;
  // 4150 MiB are 8499200 sectors, but the capacity stops at 2^22 + 32 = 4194336, whose byte offset
  // (4194336 - 32) * 512 is exactly 2^31.
  EXPECT_EQ(big, (1u << 22) + 32u);
  EXPECT_LE(card::CardSectorOffset(big), int64_t{1} << 31);
}

// Header words are stored little-endian and a pair puts its high word first: 0x00012345 becomes
// word 19 = 0x0001 (bytes 01 00) and word 20 = 0x2345 (bytes 45 23).
TEST(Directory, HeaderBytesAreLittleEndianWordsAndPairsHighWordFirst) {
  TCardImage card;
  card.SetPair(header_word::kEndOfData, 0x00012345);
  auto bytes = card.HeaderBytes();
  EXPECT_EQ(bytes[2 * 19 + 0], 0x01);
  EXPECT_EQ(bytes[2 * 19 + 1], 0x00);
  EXPECT_EQ(bytes[2 * 20 + 0], 0x45);
  EXPECT_EQ(bytes[2 * 20 + 1], 0x23);
  EXPECT_EQ(bytes[42], 0x00);
  EXPECT_EQ(bytes[43], 0x01) << "word 21 = 256";

  TCardImage copy;
  copy.SetHeaderBytes(bytes.data());
  EXPECT_EQ(copy.header, card.header);
  // Clearing zeroes the pairs but sets the marker word back to 256.
  card.ClearHeader();
  EXPECT_EQ(card.Pair(header_word::kEndOfData), 0u);
  EXPECT_EQ(card.header[header_word::kMarker], 256);
}

// Card sectors count from 32, so card sector 201 lies at byte 169 * 512; a relative sector with 0
// as second argument is a plain multiple of 512.
TEST(Directory, OffsetsOfCardAndRelativeSectors) {
  EXPECT_EQ(card::CardSectorOffset(201), (201 - 32) * 512);
  EXPECT_EQ(card::RelativeSectorOffset(97, 0), 97 * 512);
  EXPECT_EQ(card::CardSectorOffset(0x80000000u), (int64_t{0x80000000} - 32) * 512) << "no 32-bit wrap";
}

}  // namespace
