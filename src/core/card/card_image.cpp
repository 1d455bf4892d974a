/*
 * Holds the card header in memory as 768 16-bit words and converts it to and from the 1536
 * little-endian bytes that go on the card. Sector numbers sit in word pairs, high word first, read
 * and written through Pair and SetPair. DirectoryToCardSectors turns the relative sector numbers
 * in those pairs into card sector numbers by adding a base, and leaves zero pairs as they are. Two
 * helpers open a drive and find its data origin, and put the drive name in front of any failure
 * reason.
 */
#include "card/card_image.h"

#include "common/byteorder.h"

namespace card {

std::string WithReason(const std::string& what, const std::string& why) {
  // An empty reason gives the bare message, so callers can pass on an error text that may be blank
  // without leaving a dangling ": ".
  return why.empty() ? what : what + ": " + why;
}

common::TResult<int> OpenDrive(fsio::TCardIo& io, const std::string& driveName, fsio::TAccess access) {
  common::TResult<int> handle = io.OpenCardDrive(driveName, access);
  if (!handle)
    return common::Failure(WithReason("Cannot open the card drive \"" + driveName + "\"", handle.Error()));
  return handle;
}

common::TResult<uint32_t> FindDataOrigin(fsio::TCardIo& io, int handle, const std::string& driveName) {
  common::TResult<uint32_t> origin = io.CardDataOrigin(handle);
  if (!origin)
    return common::Failure(WithReason("Cannot find the data area of \"" + driveName + "\"", origin.Error()));
  return origin;
}

TCardImage::TCardImage() { ClearHeader(); }

uint32_t TCardImage::Pair(int w) const {
  // The high word comes first. For example, words 0x0001 and 0x0020 give 0x00010020, which is
  // 65568.
  return (uint32_t{header[static_cast<size_t>(w)]} << 16) | header[static_cast<size_t>(w) + 1];
}

void TCardImage::SetPair(int w, uint32_t value) {
  header[static_cast<size_t>(w)] = static_cast<uint16_t>(value >> 16);
  header[static_cast<size_t>(w) + 1] = static_cast<uint16_t>(value & 0xFFFF);
}

void TCardImage::ClearHeader() {
  header.fill(0);
  header[header_word::kMarker] = kHeaderMarker;
}

std::array<uint8_t, kHeaderBytes> TCardImage::HeaderBytes() const {
  std::array<uint8_t, kHeaderBytes> bytes{};
  for (size_t k = 0; k < header.size(); ++k) byteorder::PutLE16(bytes.data() + 2 * k, header[k]);
  return bytes;
}

void TCardImage::SetHeaderBytes(const uint8_t* bytes) {
  for (size_t k = 0; k < header.size(); ++k) header[k] = byteorder::GetLE16(bytes + 2 * k);
}

void TCardImage::DirectoryToCardSectors(uint32_t sectorBase) {
  const auto toCardSector = [&](int w) {
    const uint32_t value = Pair(w);
    // Zero means "no sector" and stays zero. For example, relative sector 5 with base D + 32 on a
    // card with D = 100 becomes 137.
    if (value != 0) SetPair(w, value + sectorBase);
  };
  // The pairs at words 1, 3, 5, 7 and 9 cover words 1..10 only; words 11..100 are not touched
  // here.
  for (int w = 1; w <= 9; w += 2) toCardSector(w);
  // This covers words 101..612: the animation, text, beam and chaser pairs, 64 each. It stops
  // before the first-read table, whose entries are single words, not pairs.
  for (int w = header_word::kAnimPairs; w < header_word::kFirstRead; w += 2) toCardSector(w);
  for (int w : {header_word::kFontAnim, header_word::kCharTable, header_word::kAreaA, header_word::kAreaB,
                header_word::kPhone})
    toCardSector(w);
}

}  // namespace card
