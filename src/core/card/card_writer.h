#pragma once
// The card writer: puts a complete card image on a drive.
//
// Order on the card: the header (everything but the animations), the fixed
// blocks, the SMS font and its character table, the SMS and phone-number
// areas, the text and chaser records, then the animations one slot at a time
// (each loaded, converted, written and released before the next), the
// complete header and the name table last. On any failed write the header is
// replaced by the cleared header, so the player finds an empty show rather
// than a directory pointing at sectors that were never written.

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "card/card_image.h"

namespace document {
class TShowDocument;
}

namespace card {

/// An animation slot that did not reach the card although it has frames.
struct TSkippedSlot {
  enum class Reason { NoSpace, TooLarge, Unreadable };
  int slot = 0;      ///< 0..63
  std::string name;  ///< the slot's name
  Reason reason = Reason::NoSpace;
  std::string detail;  ///< why, in words the user can read
};

/// What a write did besides succeeding or failing.
struct TWriteReport {
  std::vector<TSkippedSlot> skipped;
  int animationsWritten = 0;  ///< slots whose data went to the card
  int animationsInPlace = 0;  ///< read-back slots found unchanged on the card
  /// Animation slots named as a card names them but without a frame file: a
  /// show read from a card and saved as a session, whose animations stayed
  /// on that card.
  int withoutFrameFile = 0;
  /// The write failed after it began to write: the card holds an empty show.
  bool cleared = false;
  /// Every slot that holds an animation reached the card.
  bool Complete() const { return skipped.empty() && withoutFrameFile == 0; }
  /// The text for the user about skipped slots under heading; empty when
  /// the write was complete.
  std::string SkippedText(const std::string& heading = "Not written to the CF card:") const;
};

/// True for an animation slot that has a name from a card's name table (8
/// characters, not the slot's default name) but no frame file.
bool LooksReadFromCard(int slot, const std::string& name, const std::string& frameFile);

/// card.lastError of a write that stopped because it was asked to.
inline constexpr char kCancelled[] = "Cancelled";

/// Writes the card image to driveName. The records, tables, names of texts,
/// beams and chasers, the SMS font and the phone buffer must be filled
/// already; the animations come from the show's animation slots (loaded when
/// needed and released again). True only when every write succeeded; on
/// failure card.lastError says why. The drive is closed on every path.
/// cancel, when given, is looked at before every write: once it is set the
/// write ends as a failed one (lastError kCancelled); before the drive was
/// opened the card is not touched at all.
bool WriteCard(TCardImage& card, const std::string& driveName, document::TShowDocument& show,
               TWriteReport* report = nullptr, const std::atomic<bool>* cancel = nullptr);

/// Writes bytes to the card in chunks of 50 sectors, reporting sectors done
/// * 100 / sectors to the transfer callback (which the chunk writes themselves
/// do not call). Returns the result of the last chunk; stops before the next
/// chunk, false, once cancel is set.
bool CopyBytesToCard(int handle, std::span<const uint8_t> bytes, int64_t offset,
                     const std::atomic<bool>* cancel = nullptr);

/// Rewrites the next-frame sector numbers in the frame headers of an animation
/// image for its placement at card sector newStart. False, leaving the image
/// untouched, when the frame sizes do not describe the image.
bool RelocateImage(std::span<uint8_t> image, uint32_t newStart);

}  // namespace card
