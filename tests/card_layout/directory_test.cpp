// Directory layout of the card image: the allocated regions, the header pairs
// and their conversion to card sector numbers.
#include <gtest/gtest.h>

#include "card/cf_daten.h"

namespace {

using cf_daten::TCFDaten;
namespace hw = cf_daten::hw;

constexpr uint64_t k64MiB = 64ull * 1024 * 1024;

// The card of the example: reserved 1, two FATs of 32 sectors, 512 root
// entries: D = 97, B = 129.
std::unique_ptr<TCFDaten> PreparedCard(bool withFont) {
  auto card = std::make_unique<TCFDaten>();
  card->sectorBase = 97 + 32;
  if (withFont) {
    // Two small frames: 42 + (30 + 2*10) + (30 + 2*6) = 134 bytes, one sector.
    cf_daten::TFrame* f = card->fontAnim.AddFrame();
    f->AddPoint(0x10, 1, 1, 0, 0, 0);
    f->AddPoint(0x40, 2, 2, 9, 9, 9);
    f->AddRecord(0, 3, 3, 0, 0, 0);
    f = card->fontAnim.AddFrame();
    f->AddPoint(0x10, 1, 1, 0, 0, 0);
    f->AddRecord(0, 3, 3, 0, 0, 0);
  }
  EXPECT_TRUE(card->PrepareDirectoryFor(k64MiB));
  return card;
}

TEST(Directory, RegionsWithoutFontAnimation) {
  auto card = PreparedCard(false);
  EXPECT_EQ(card->header[hw::kMarker], 256);
  for (int w : {677, 678, 679, 680, 681, 682}) EXPECT_EQ(card->header[w], 0) << w;
  EXPECT_EQ(card->Pair(hw::kAreaA), 32u);
  EXPECT_EQ(card->Pair(hw::kAreaB), 36u);
  EXPECT_EQ(card->Pair(hw::kPhone), 38u);
  EXPECT_EQ(card->header[hw::kAreaASize], 4);
  EXPECT_EQ(card->header[hw::kAreaBSize], 2);
  EXPECT_EQ(card->header[hw::kPhoneSize], 34);
  EXPECT_EQ(card->Pair(hw::kTextPairs), 72u);
  EXPECT_EQ(card->texts[0].sector, 72u);
  EXPECT_EQ(card->Pair(hw::kBeamPairs), 136u);
  EXPECT_EQ(card->beams[63].sector, 199u);
  EXPECT_EQ(card->Pair(hw::kChaserPairs + 2 * 63), 263u);
  EXPECT_EQ(card->chasers[63].sector, 263u);
  EXPECT_EQ(card->cursor, 264u) << "the first animation goes after chaser 63";
  EXPECT_EQ(card->headerIndex, 101u);
  EXPECT_EQ(card->capacity, k64MiB / 512 - 129);

  card->DirectoryToCardSectors();
  EXPECT_EQ(card->Pair(hw::kTextPairs), 201u) << "relative 72 + base 129";
  EXPECT_EQ(card->Pair(hw::kAreaA), 129u + 32u);
  EXPECT_EQ(card->Pair(hw::kFontAnim), 0u) << "zero pairs stay zero";
  for (int s = 0; s < 64; ++s) EXPECT_EQ(card->Pair(hw::kAnimPairs + 2 * s), 0u);
  EXPECT_EQ(card->header[hw::kAreaASize], 4) << "sizes are not sector numbers";
  EXPECT_EQ(card->texts[0].sector, 72u) << "records keep their relative sector";
}

TEST(Directory, FontAnimationComesFirstAndCountsFromSector32) {
  auto card = PreparedCard(true);
  EXPECT_EQ(card->Pair(hw::kCharTable), 32u);
  EXPECT_EQ(card->Pair(hw::kFontAnim), 33u);
  EXPECT_EQ(card->header[hw::kFontSize], 1);
  EXPECT_EQ(card->header[hw::kFontFirstRead], 1);
  EXPECT_EQ(card->Pair(hw::kAreaA), 34u);
  EXPECT_EQ(card->Pair(hw::kTextPairs), 34u + 4u + 2u + 34u);
  // The font's own frame pointer counts from relative 32, without the base,
  // although the font lies at 33.
  EXPECT_EQ(card->fontAnim.frames[0]->nextSectorLow, 32);
  card->DirectoryToCardSectors();
  EXPECT_EQ(card->Pair(hw::kFontAnim), 33u + 129u);
  EXPECT_EQ(card->fontAnim.frames[0]->nextSectorLow, 32) << "not converted";
}

TEST(Directory, PreparingAgainStartsFromAClearedHeader) {
  auto card = PreparedCard(false);
  card->SetPair(hw::kAnimPairs, 999);
  card->header[hw::kFirstRead] = 5;
  card->SetPair(hw::kAnimSectors, 7);
  EXPECT_TRUE(card->PrepareDirectoryFor(k64MiB));
  EXPECT_EQ(card->Pair(hw::kAnimPairs), 0u);
  EXPECT_EQ(card->header[hw::kFirstRead], 0);
  EXPECT_EQ(card->Pair(hw::kAnimSectors), 0u);
}

TEST(Directory, CapacityIsDriveSectorsMinusTheBase) {
  TCFDaten card;
  card.sectorBase = 129;
  card.PrepareDirectoryFor(1000 * 512 + 100);
  EXPECT_EQ(card.capacity, 1000u - 129u);
  card.PrepareDirectoryFor(0);  // drive could not be measured
  EXPECT_EQ(card.capacity, 0u) << "no room, not 4 G sectors";
  card.PrepareDirectoryFor(100 * 512);
  EXPECT_EQ(card.capacity, 0u);
  // A 4 GB card: nothing may end beyond the 2 GiB that transfers reach.
  card.PrepareDirectoryFor(4150ull * 1024 * 1024);
  EXPECT_EQ(card.capacity, (1u << 22) + 32u);
  EXPECT_LE(cf_daten::CardSectorOffset(card.capacity), int64_t{1} << 31);
}

TEST(Directory, PrepareDirectoryMeasuresTheNamedDrive) {
  auto drive = std::make_shared<fsio::TMemoryDevice>(2000 * 512);
  fsio::TScopedDeviceOpener opener(drive);
  TCFDaten card;
  card.sectorBase = 129;
  card.PrepareDirectory("card");
  EXPECT_EQ(card.capacity, 2000u - 129u);
}

TEST(Directory, HeaderBytesAreLittleEndianWordsAndPairsHighWordFirst) {
  TCFDaten card;
  card.SetPair(hw::kEndOfData, 0x00012345);
  auto bytes = card.HeaderBytes();
  EXPECT_EQ(bytes[2 * 19 + 0], 0x01);
  EXPECT_EQ(bytes[2 * 19 + 1], 0x00);
  EXPECT_EQ(bytes[2 * 20 + 0], 0x45);
  EXPECT_EQ(bytes[2 * 20 + 1], 0x23);
  EXPECT_EQ(bytes[42], 0x00);
  EXPECT_EQ(bytes[43], 0x01) << "word 21 = 256";

  TCFDaten copy;
  copy.SetHeaderBytes(bytes.data());
  EXPECT_EQ(copy.header, card.header);
  card.ClearHeader();
  EXPECT_EQ(card.Pair(hw::kEndOfData), 0u);
  EXPECT_EQ(card.header[hw::kMarker], 256);
}

TEST(Directory, OffsetsOfCardAndRelativeSectors) {
  EXPECT_EQ(cf_daten::CardSectorOffset(201), (201 - 32) * 512);
  EXPECT_EQ(cf_daten::RelativeSectorOffset(97, 0), 97 * 512);
  EXPECT_EQ(cf_daten::CardSectorOffset(0x80000000u), (int64_t{0x80000000} - 32) * 512) << "no 32-bit wrap";
}

}  // namespace
