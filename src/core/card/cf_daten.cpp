#include "card/cf_daten.h"

#include <algorithm>

#include "common/byteorder.h"

namespace cf_daten {

TCFDaten::TCFDaten() { ClearHeader(); }

uint32_t TCFDaten::Pair(int w) const {
  return (uint32_t{header[static_cast<size_t>(w)]} << 16) | header[static_cast<size_t>(w) + 1];
}

void TCFDaten::SetPair(int w, uint32_t value) {
  header[static_cast<size_t>(w)] = static_cast<uint16_t>(value >> 16);
  header[static_cast<size_t>(w) + 1] = static_cast<uint16_t>(value & 0xFFFF);
}

void TCFDaten::ClearHeader() {
  header.fill(0);
  header[hw::kMarker] = kHeaderMarker;
}

std::array<uint8_t, kHeaderBytes> TCFDaten::HeaderBytes() const {
  std::array<uint8_t, kHeaderBytes> bytes{};
  for (size_t k = 0; k < header.size(); ++k) byteorder::PutLE16(bytes.data() + 2 * k, header[k]);
  return bytes;
}

void TCFDaten::SetHeaderBytes(const uint8_t* bytes) {
  for (size_t k = 0; k < header.size(); ++k) header[k] = byteorder::GetLE16(bytes + 2 * k);
}

bool TCFDaten::PrepareDirectory(const std::string& driveName) {
  return PrepareDirectoryFor(fsio::DriveCapacity(driveName));
}

bool TCFDaten::PrepareDirectoryFor(uint64_t driveBytes) {
  lastError.clear();
  ClearHeader();
  cursor = rs::kAllocated;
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
  fontAnim.startSector = rs::kAllocated;
  uint16_t fontSize = fontAnim.ComputeLayout();
  if (!fontAnim.layoutError.empty()) {
    lastError = fontAnim.layoutError;
    fontOk = false;
  }
  if (fontSize > 0) {
    SetPair(hw::kCharTable, cursor);
    cursor += 1;
    SetPair(hw::kFontAnim, cursor);
    cursor += fontSize;
    header[hw::kFontFirstRead] = fontAnim.firstReadSectors;
    header[hw::kFontSize] = fontSize;
  }

  auto area = [&](int pairWord, int sizeWord, int sectors) {
    SetPair(pairWord, cursor);
    header[static_cast<size_t>(sizeWord)] = static_cast<uint16_t>(sectors);
    cursor += static_cast<uint32_t>(sectors);
  };
  area(hw::kAreaA, hw::kAreaASize, sms.AreaASectors());
  area(hw::kAreaB, hw::kAreaBSize, sms.AreaBSectors());
  area(hw::kPhone, hw::kPhoneSize, sms.PhoneSectors());

  for (int s = 0; s < kCardSlots; ++s) {
    texts[static_cast<size_t>(s)].sector = cursor;
    SetPair(hw::kTextPairs + 2 * s, cursor++);
  }
  for (int s = 0; s < kCardSlots; ++s) {
    beams[static_cast<size_t>(s)].sector = cursor;
    SetPair(hw::kBeamPairs + 2 * s, cursor++);
  }
  for (int s = 0; s < kCardSlots; ++s) {
    chasers[static_cast<size_t>(s)].sector = cursor;
    SetPair(hw::kChaserPairs + 2 * s, cursor++);
  }
  headerIndex = hw::kAnimPairs;
  return fontOk;
}

void TCFDaten::PairToCardSector(int w) {
  uint32_t value = Pair(w);
  if (value != 0) SetPair(w, value + sectorBase);
}

void TCFDaten::DirectoryToCardSectors() {
  for (int w = 1; w <= 9; w += 2) PairToCardSector(w);
  for (int w = hw::kAnimPairs; w < hw::kFirstRead; w += 2) PairToCardSector(w);
  for (int w : {hw::kFontAnim, hw::kCharTable, hw::kAreaA, hw::kAreaB, hw::kPhone}) PairToCardSector(w);
}

bool TCFDaten::ConvertAnim(TAnim& card, anim::TAnim& editor) {
  TConvertOptions options;
  options.new13 = New_1_3;
  options.keepColor = keepcolor;
  options.releaseEditorFrames = converting;
  lastError.clear();
  return ConvertEditorAnim(card, editor, options, &lastError);
}

void TCFDaten::SetTransferCallback(fsio::TTransferCallback callback) {
  fsio::SetTransferCallback(std::move(callback));
}

void TCFDaten::Stage(int slot, const std::string& stage) const {
  if (stageCallback) stageCallback(slot, stage);
}

}  // namespace cf_daten
