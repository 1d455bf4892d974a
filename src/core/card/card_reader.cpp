/*
 * Reads a card back into a TCardImage. It opens the drive for reading, finds the data origin D,
 * and reads the header from relative sector 0. It then reads the phone area, the fixed blocks at
 * their relative sectors, the first sector of each animation the header points at, and the text
 * and chaser records. Fixed regions lie at (D + r) * 512, while sector numbers taken from the
 * header become offsets by subtracting 32. A failure on the header or a fixed block ends the read
 * with a message; a failure on an animation, text or chaser only skips that slot.
 */
#include "card/card_reader.h"

#include <algorithm>
#include <vector>

#include "common/byteorder.h"

namespace card {

namespace {

// Card sector numbers below the base point before the volume.
bool ReadAtCardSector(fsio::TCardIo& io, int handle, void* dst, size_t length, uint32_t cardSector) {
  // Card sector 32 maps to volume byte 0. The && rejects any number below 32 before a read, so no
  // negative offset reaches the drive.
  return cardSector >= kSectorBaseOffset &&
         io.ReadCardData(handle, dst, length, CardSectorOffset(cardSector)).Ok();
}

// Copies the animation's sectors into its kept image, 50 sectors at a time.
bool KeepImage(fsio::TCardIo& io, int handle, TKeptImage& kept, uint32_t cardSector, uint32_t sectors) {
  // For example, 120 sectors give 61440 bytes. Zero sectors fail here, so the caller drops the
  // kept image.
  const size_t bytes = static_cast<size_t>(sectors) * kSectorBytes;
  if (bytes == 0 || !kept.Begin(bytes)) return false;
  // The buffer is never larger than the image itself, so a small animation does not allocate a
  // full chunk.
  std::vector<uint8_t> chunk(std::min<size_t>(bytes, fsio::kChunkBytes));
  for (size_t done = 0; done < bytes;) {
    const size_t n = std::min(chunk.size(), bytes - done);
    // Each piece is read at the animation's start plus the bytes already done. Any failed read or
    // append ends the copy with false.
    if (!io.ReadCardData(handle, chunk.data(), n, CardSectorOffset(cardSector) + static_cast<int64_t>(done))
             .Ok() ||
        !kept.Append(chunk.data(), n))
      return false;
    done += n;
  }
  return true;
}

}  // namespace

common::TStatus LoadHeaderFromCard(fsio::TCardIo& io, TCardAnim& anim, int handle, uint32_t volumeSector,
                                   uint32_t firstRead) {
  TSector first{};
  common::TStatus read =
      io.ReadCardData(handle, first.data(), first.size(), static_cast<int64_t>(volumeSector) * kSectorBytes);
  if (!read) return read;
  std::copy_n(first.begin(), kAnimHeaderBytes, anim.header.begin());
  // The stored size in sectors is the little-endian word at byte 12 of the animation's first
  // sector.
  anim.storedSectors = byteorder::GetLE16(first.data() + 12);
  anim.storedFirstRead = firstRead;
  anim.readBack = true;
  return {};
}

common::TStatus ReadCard(fsio::TCardIo& io, TCardImage& card, const std::string& driveName,
                         const TReadOptions& options) {
  const common::TResult<int> opened = OpenDrive(io, driveName, fsio::TAccess::Read);
  if (!opened) return opened;
  const int handle = *opened;
  // The guard closes the drive on every return, including the early failures below.
  fsio::TCardDriveGuard guard(io, handle);
  const common::TResult<uint32_t> origin = FindDataOrigin(io, handle, driveName);
  if (!origin) return origin;
  const uint32_t d = *origin;
  std::string error;
  // The lambda records the message of a failed read in error. Because the && chain below stops at
  // the first false, error holds that first failure.
  auto readRelative = [&](void* dst, size_t length, uint32_t relative, const char* what) {
    const common::TStatus read = io.ReadCardData(handle, dst, length, RelativeSectorOffset(d, relative));
    if (!read) error = WithReason(std::string("Cannot read ") + what + " from the card", read.Error());
    return read.Ok();
  };

  std::array<uint8_t, kHeaderBytes> headerBytes{};
  if (!readRelative(headerBytes.data(), headerBytes.size(), region_sector::kHeader, "the card header"))
    return common::Failure(error);
  // The header is decoded before anything else, because every later read takes its sector numbers
  // or sizes from it.
  card.SetHeaderBytes(headerBytes.data());

  // Phone numbers: the buffer takes the size the card records (at least the
  // area's own size), so that a later write carries them back. An area that
  // would end past the drive is unreadable, and is not allocated first.
  const uint16_t phoneSectors = card.header[header_word::kPhoneSize];
  const uint32_t phoneSector = card.Pair(header_word::kPhone);
  const uint64_t phoneBytes = static_cast<uint64_t>(phoneSectors) * kSectorBytes;
  // The check that the sector is at least 32 runs before CardSectorOffset, so the offset cannot go
  // negative. For example, sector 1032 with 4 sectors ends at (1032 - 32) * 512 + 2048 = 514048
  // bytes, which must not exceed the drive size.
  const bool phoneOnDrive =
      phoneSectors > 0 && phoneSector >= kSectorBaseOffset &&
      static_cast<uint64_t>(CardSectorOffset(phoneSector)) + phoneBytes <= io.OpenDriveBytes(handle);
  card.sms.ReplacePhoneBuffer(phoneOnDrive ? phoneSectors : 0);
  if (phoneOnDrive &&
      !ReadAtCardSector(io, handle, card.sms.phone.data(), static_cast<size_t>(phoneBytes), phoneSector)) {
    card.sms.ReplacePhoneBuffer(0);  // unreadable numbers are not shown as zeros
  }

  TParameterBlocks& p = card.params;
  bool ok =
      readRelative(p.block1.data(), p.block1.size(), region_sector::kBlock1, "parameter block 1") &&
      readRelative(p.block2.data(), p.block2.size(), region_sector::kBlock2, "parameter block 2") &&
      readRelative(p.block3.data(), p.block3.size(), region_sector::kBlock3, "parameter block 3") &&
      readRelative(p.block4.data(), p.block4.size(), region_sector::kBlock4, "parameter block 4") &&
      readRelative(p.animdmx.data(), p.animdmx.size(), region_sector::kAnimDMX, "the animation DMX table") &&
      readRelative(p.textdmx.data(), p.textdmx.size(), region_sector::kTextDMX, "the text DMX table") &&
      readRelative(p.beamdmx.data(), p.beamdmx.size(), region_sector::kBeamDMX, "the beam DMX table") &&
      readRelative(p.dmx4.data(), p.dmx4.size(), region_sector::kFourthDMX, "the fourth DMX table") &&
      readRelative(p.palette.data(), p.palette.size(), region_sector::kPalette, "the palette") &&
      readRelative(p.names.data(), p.names.size(), region_sector::kNames, "the name table") &&
      readRelative(p.player.data(), p.player.size(), region_sector::kPlayer, "the player settings") &&
      readRelative(p.animeffects.card.data(), p.animeffects.card.size(), region_sector::kAnimEffects,
                   "the animation effects");
  // The animation effects are unpacked only once their bytes have been read. The text effects
  // follow only if everything before them succeeded.
  if (ok) p.animeffects.Unpack();
  ok = ok && readRelative(p.texteffects.card.data(), p.texteffects.card.size(), region_sector::kTextEffects,
                          "the text effects");
  if (!ok) return common::Failure(error);
  p.texteffects.Unpack();

  // Animations: only registered. The card now says which slots hold one; a
  // mark left from an earlier read would describe another card.
  for (int s = 0; s < kCardSlots; ++s) {
    const auto k = static_cast<size_t>(s);
    TCardAnim& a = card.anims[k];
    // Each slot is reset before its pair is looked at, so a slot that is empty or unreadable on
    // this card carries nothing from an earlier read.
    a.readBack = false;
    a.ClearFrames();
    card.kept[k].Clear();
    const uint32_t n = card.Pair(header_word::kAnimPairs + 2 * s);
    // A pair below the base is an empty slot.
    if (n < kSectorBaseOffset) continue;
    // The card sector becomes a volume sector by subtracting 32. The slot's first-read value is
    // the single word at 613 + s.
    if (!LoadHeaderFromCard(io, a, handle, n - kSectorBaseOffset,
                            card.header[static_cast<size_t>(header_word::kFirstRead + s)]))
      continue;  // an unreadable animation is not marked as read back
    // startSector and originalStart are set only after the header has been read.
    a.startSector = n;
    card.kept[k].originalStart = n;
    if (options.keepAnimations && !KeepImage(io, handle, card.kept[k], n, a.storedSectors)) {
      // Without its bytes the animation cannot be carried to another card.
      a.readBack = false;
      card.kept[k].Clear();
    }
  }

  TSector rec{};
  for (int s = 0; s < kCardSlots; ++s) {
    const uint32_t n = card.Pair(header_word::kTextPairs + 2 * s);
    // A zero pair is skipped. A number below 32 or a failed read leaves that slot's record
    // unchanged; rec is reused, and each successful read overwrites it.
    if (n != 0 && ReadAtCardSector(io, handle, rec.data(), rec.size(), n))
      card.texts[static_cast<size_t>(s)].ReadRecord(rec, card.glyphCharMap);
  }
  for (int s = 0; s < kCardSlots; ++s) {
    const uint32_t n = card.Pair(header_word::kChaserPairs + 2 * s);
    if (n != 0 && ReadAtCardSector(io, handle, rec.data(), rec.size(), n))
      card.chasers[static_cast<size_t>(s)].ReadRecord(rec);
  }
  // Success depends only on the header and the fixed blocks; skipped slots do not make the read
  // fail.
  return {};
}

}  // namespace card
