#include "card/card_image.h"

#include <algorithm>

#include "common/byteorder.h"

namespace card {

TCardImage::TCardImage() { ClearHeader(); }

uint32_t TCardImage::Pair(int w) const {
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

bool TCardImage::PrepareDirectory(fsio::TCardIo& io, const std::string& driveName) {
  return PrepareDirectoryFor(io.DriveCapacity(driveName));
}

bool TCardImage::PrepareDirectoryFor(uint64_t driveBytes) {
  lastError.clear();
  ClearHeader();
  cursor = region_sector::kAllocated;
  // A drive smaller than the base (or one that could not be measured) has
  // room for nothing rather than for 4 G sectors.
  uint64_t driveSectors = driveBytes / kSectorBytes;
  uint64_t room = driveSectors > sectorBase ? driveSectors - sectorBase : 0;
  // Card transfers end at 2 GiB of the volume: an animation at card sector N
  // of s sectors must keep N - 32 + s within that window, so on a bigger card
  // it is skipped like one that does not fit instead of failing the write.
  capacity = static_cast<uint32_t>(std::min<uint64_t>(room, kCardWindowEnd));

  // The font animation numbers its frames from relative sector 32, without
  // the base, although it is placed after the character table.
  bool fontOk = true;
  fontAnim.startSector = region_sector::kAllocated;
  uint16_t fontSize = fontAnim.ComputeLayout();
  if (!fontAnim.layoutError.empty()) {
    lastError = fontAnim.layoutError;
    fontOk = false;
  }
  if (fontSize > 0) {
    SetPair(header_word::kCharTable, cursor);
    cursor += 1;
    SetPair(header_word::kFontAnim, cursor);
    cursor += fontSize;
    header[header_word::kFontFirstRead] = fontAnim.firstReadSectors;
    header[header_word::kFontSize] = fontSize;
  }

  auto area = [&](int pairWord, int sizeWord, int sectors) {
    SetPair(pairWord, cursor);
    header[static_cast<size_t>(sizeWord)] = static_cast<uint16_t>(sectors);
    cursor += static_cast<uint32_t>(sectors);
  };
  area(header_word::kAreaA, header_word::kAreaASize, sms.AreaASectors());
  area(header_word::kAreaB, header_word::kAreaBSize, sms.AreaBSectors());
  area(header_word::kPhone, header_word::kPhoneSize, sms.PhoneSectors());

  for (int s = 0; s < kCardSlots; ++s) {
    texts[static_cast<size_t>(s)].sector = cursor;
    SetPair(header_word::kTextPairs + 2 * s, cursor++);
  }
  for (int s = 0; s < kCardSlots; ++s) {
    beams[static_cast<size_t>(s)].sector = cursor;
    SetPair(header_word::kBeamPairs + 2 * s, cursor++);
  }
  for (int s = 0; s < kCardSlots; ++s) {
    chasers[static_cast<size_t>(s)].sector = cursor;
    SetPair(header_word::kChaserPairs + 2 * s, cursor++);
  }
  headerIndex = header_word::kAnimPairs;
  return fontOk;
}

void TCardImage::PairToCardSector(int w) {
  uint32_t value = Pair(w);
  if (value != 0) SetPair(w, value + sectorBase);
}

void TCardImage::DirectoryToCardSectors() {
  for (int w = 1; w <= 9; w += 2) PairToCardSector(w);
  for (int w = header_word::kAnimPairs; w < header_word::kFirstRead; w += 2) PairToCardSector(w);
  for (int w : {header_word::kFontAnim, header_word::kCharTable, header_word::kAreaA, header_word::kAreaB,
                header_word::kPhone})
    PairToCardSector(w);
}

bool TCardImage::ConvertAnim(TCardAnim& card, anim::TAnimSlot& editor, bool releaseEditorFrames,
                             const fsio::TTransferCallback& progress) {
  TConvertOptions options;
  options.v13AnimFormat = v13AnimFormat;
  options.keepColor = keepColour;
  options.releaseEditorFrames = releaseEditorFrames;
  options.progress = progress;
  lastError.clear();
  return ConvertEditorAnim(card, editor, options, &lastError);
}

void TCardImage::Stage(int slot, const std::string& stage) const {
  if (stageCallback) stageCallback(slot, stage);
}

}  // namespace card
