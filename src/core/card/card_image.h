#pragma once
// The card image: everything the player reads from the card, held in memory.
//
// Sector arithmetic of the card (all numbers 32-bit):
//   D  data origin: first data sector of the card's FAT volume (from its boot sector)
//   r  relative sector: counted from D, at volume byte offset (D + r) * 512
//   B  sector base = D + 32
//   every sector number recorded in the image is a card sector number B + r
//   (the volume sector plus 32), stored as a pair of 16-bit words, high word first.
// Exception: the frame headers of the SMS font animation count from relative
// sector 32 without the base.

#include <array>
#include <cstdint>
#include <string>

#include "card/card_anim.h"
#include "card/card_records.h"
#include "card/kept_image.h"
#include "common/result.h"
#include "transfer/fsio.h"

namespace card {

inline constexpr int kHeaderWords = 768;
inline constexpr int kHeaderBytes = kHeaderWords * 2;  // 1536, three sectors
inline constexpr uint16_t kHeaderMarker = 256;         // word 21, also in a cleared header

/// Words of the card header.
namespace header_word {
inline constexpr int kAnimSectors = 11;     ///< pair: sectors of all animations
inline constexpr int kEndOfData = 19;       ///< pair: card sector after the last animation
inline constexpr int kMarker = 21;          ///< 256
inline constexpr int kAnimPairs = 101;      ///< 64 pairs: first sector of animation slot s
inline constexpr int kTextPairs = 229;      ///< 64 pairs: text record of text slot s
inline constexpr int kBeamPairs = 357;      ///< 64 pairs: sector reserved for beam slot s
inline constexpr int kChaserPairs = 485;    ///< 64 pairs: chaser record of chaser slot s
inline constexpr int kFirstRead = 613;      ///< 64 words: first-read sectors of animation slot s
inline constexpr int kFontAnim = 677;       ///< pair: the SMS font animation
inline constexpr int kCharTable = 679;      ///< pair: the character table
inline constexpr int kFontFirstRead = 681;  ///< first-read sectors of the font animation
inline constexpr int kFontSize = 682;       ///< size of the font animation in sectors
inline constexpr int kAreaA = 683;          ///< pair: SMS area A
inline constexpr int kAreaB = 685;          ///< pair: SMS area B
inline constexpr int kPhone = 687;          ///< pair: phone-number area
inline constexpr int kAreaASize = 689;
inline constexpr int kAreaBSize = 690;
inline constexpr int kPhoneSize = 691;
}  // namespace header_word

/// Fixed regions, in relative sectors.
namespace region_sector {
inline constexpr uint32_t kHeader = 0;    ///< 3 sectors
inline constexpr uint32_t kBlock1 = 3;    ///< animation slot settings, 3 sectors
inline constexpr uint32_t kBlock2 = 6;    ///< text slot settings, 3 sectors
inline constexpr uint32_t kBlock3 = 9;    ///< beam positions, colours, counts, 3 sectors
inline constexpr uint32_t kBlock4 = 12;   ///< chaser speeds, 1 sector
inline constexpr uint32_t kAnimDMX = 13;  ///< 2 sectors each
inline constexpr uint32_t kTextDMX = 15;
inline constexpr uint32_t kBeamDMX = 17;
inline constexpr uint32_t kFourthDMX = 19;    ///< always zero
inline constexpr uint32_t kPalette = 21;      ///< 2 sectors
inline constexpr uint32_t kNames = 23;        ///< name table, 4 sectors
inline constexpr uint32_t kPlayer = 27;       ///< player-wide block, 1 sector
inline constexpr uint32_t kAnimEffects = 28;  ///< 2 sectors
inline constexpr uint32_t kTextEffects = 30;  ///< 2 sectors
inline constexpr uint32_t kAllocated = 32;    ///< first sector of the allocated regions
}  // namespace region_sector

inline constexpr uint32_t kSectorBaseOffset = 32;  ///< B = D + 32
/// Largest capacity: card sector numbers beyond it lie past the 2 GiB that
/// card transfers reach.
inline constexpr uint32_t kCardWindowEnd =
    static_cast<uint32_t>(fsio::kMaxCardOffset / kSectorBytes) + kSectorBaseOffset;

/// Volume byte offset of a card sector number N: (N - 32) * 512.
inline int64_t CardSectorOffset(uint32_t cardSector) {
  return (static_cast<int64_t>(cardSector) - kSectorBaseOffset) * kSectorBytes;
}
/// Volume byte offset of relative sector r on a card with data origin D.
inline int64_t RelativeSectorOffset(uint32_t origin, uint32_t relative) {
  return (static_cast<int64_t>(origin) + relative) * kSectorBytes;
}

/// "<what>: <why>", or what alone when no reason was given.
std::string WithReason(const std::string& what, const std::string& why);
/// Opens driveName for a card transfer (see fsio::TCardIo::OpenCardDrive);
/// why not as "Cannot open the card drive "<driveName>": <reason>".
common::TResult<int> OpenDrive(fsio::TCardIo& io, const std::string& driveName, fsio::TAccess access);
/// The data origin D of the open drive driveName; why not as "Cannot find the
/// data area of "<driveName>": <reason>".
common::TResult<uint32_t> FindDataOrigin(fsio::TCardIo& io, int handle, const std::string& driveName);

/// The card image: the card's data only. How a write lays it out on a drive
/// and where it stands lives in the writer (card_writer.h) for that write.
/// Only one exists at a time; "New session" replaces it.
class TCardImage {
 public:
  TCardImage();
  TCardImage(const TCardImage&) = delete;
  TCardImage& operator=(const TCardImage&) = delete;

  /// The card header, 768 words, word k at byte 2k of relative sector 0.
  std::array<uint16_t, kHeaderWords> header{};

  std::array<TCardAnim, kCardSlots> anims;  ///< card::TCardAnim of animation slots 0..63
  std::array<TTextRecord, kCardSlots> texts;
  std::array<TBeamRecord, kCardSlots> beams;
  std::array<TChaserRecord, kCardSlots> chasers;

  TCardAnim fontAnim;          ///< the SMS font as an animation
  TCharTable charTable;        ///< one sector: 128 lead-in words, then 128 advance words
  TTextCharMap textCharMap;    ///< character code -> glyph number (256 bytes)
  TGlyphCharMap glyphCharMap;  ///< glyph number -> character code (128 bytes)

  TParameterBlocks params;  ///< parameter blocks, DMX tables, palette, names, player block, effects
  TSmsAreas sms;            ///< SMS and phone-number areas and their capacities

  // ---- header ---------------------------------------------------------------
  /// The 32-bit value of the pair at word w (high word first).
  uint32_t Pair(int w) const;
  void SetPair(int w, uint32_t value);
  /// All words 0, word 21 = 256: an empty show.
  void ClearHeader();
  /// The header as it goes on the card (1536 bytes, little-endian words).
  std::array<uint8_t, kHeaderBytes> HeaderBytes() const;
  void SetHeaderBytes(const uint8_t* bytes);  ///< 1536 bytes

  // ---- directory ------------------------------------------------------------
  /// Adds sectorBase to every pair that holds a (relative) sector number and
  /// is not zero: words 1..10, 101..612, 677, 679, 683, 685, 687.
  void DirectoryToCardSectors(uint32_t sectorBase);

  // ---- records and tables filled from the show (card writer and reader) ----
  /// Bytes of the animations read back from a card, one per animation slot.
  std::array<TKeptImage, kCardSlots> kept;
};

}  // namespace card
