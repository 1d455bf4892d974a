#pragma once
// Checks a card the way the player reads it: the boot sector and data origin,
// the card header and its map of regions, every animation (header, frame
// chain, frame sizes, first-read sectors, end records), the SMS font and its
// character table, the text and chaser records, the beam values, the name
// table and the player-wide block. Each fault found is one finding naming the
// region, the card sector and what is wrong; a valid card gives none.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fsio {
class TCardIo;
}

namespace card {

struct TFinding {
  std::string region;       ///< "card header", "Anim 3 (logo)", "text record 5", ...
  uint32_t cardSector = 0;  ///< card sector number (volume sector + 32) where the fault lies
  std::string what;
};

/// An animation slot the name table names but that holds no animation.
struct TNamedSlot {
  int slot = 0;  ///< 0..63
  std::string name;
};

struct TVerifyReport {
  /// False when the card could not be read at all (error says why); the
  /// findings then say nothing about the card.
  bool readable = false;
  std::string error;
  std::vector<TFinding> findings;
  uint32_t dataOrigin = 0;  ///< D, volume sector of the first data sector
  int animations = 0;       ///< animation slots in use
  uint64_t points = 0;      ///< points decoded from all animations
  /// The header holds no show (cleared, or a volume never written): nothing
  /// more is checked.
  bool emptyShow = false;
  /// Animation slots the show named (card::ShowAnimName) that hold no
  /// animation on the card, as a write that left them out leaves them.
  std::vector<TNamedSlot> notOnCard;

  bool Valid() const { return readable && findings.empty(); }
  /// One line per finding: "<region>, card sector <n>: <what>".
  std::string Text() const;
  /// One sentence: why the card cannot be checked, "This card holds no show",
  /// "The card is valid (14 animations, 5120 points); 3 named slots hold no
  /// animation: 15 laserboy, ..." or the number of findings.
  std::string Summary() const;
};

/// Reads length bytes at a volume byte offset (whole sectors); false when
/// they cannot be read.
using TVolumeRead = std::function<bool(uint8_t* dst, size_t length, int64_t offset)>;

/// Verifies the card held by a volume of volumeBytes bytes; driveName, when
/// given, is named in the error of a card that cannot be read.
TVerifyReport VerifyCardVolume(const TVolumeRead& read, uint64_t volumeBytes,
                               const std::string& driveName = {});

/// Verifies the card in driveName (a block device or an image file), opened
/// for reading only.
TVerifyReport VerifyCard(fsio::TCardIo& io, const std::string& driveName);

}  // namespace card
