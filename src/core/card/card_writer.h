#pragma once
// The card writer: puts a complete card image on a drive.
//
// Order on the card, so that a write stopped at any instant (a failure, a
// kill, a pulled card, a power cut) leaves the old show, no show or the new
// show, never part of one: nothing is written before the drive is open and
// the show is known to fit; then the cleared header (an empty show), flushed;
// the fixed blocks, the SMS font and its character table, the SMS and
// phone-number areas, the text and chaser records, the animations one slot at
// a time (each loaded, converted, written and released before the next) and
// the name table, flushed; the complete header last, flushed. On any failed
// write the cleared header is written again, so the player finds an empty
// show rather than a directory pointing at sectors that were never written.
// An animation whose file cannot be read or decoded is skipped with the
// reason, like one that does not fit: inputs never end a write part-way.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "card/card_image.h"
#include "common/result.h"
#include "frames/anim.h"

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
  /// What reading the slots' frame files repaired, left out or cut (frames of
  /// more points than a frame holds), each as "Anim 3 (name): what".
  std::vector<std::string> warnings;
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

/// The failure of a write that stopped because it was asked to.
inline constexpr char kCancelled[] = "Cancelled";

/// Stage words of the stage callback.
inline constexpr char kStageLoading[] = "loading";
inline constexpr char kStageConverting[] = "converting";
inline constexpr char kStageWriting[] = "writing";
/// The last stage of a write: the data goes from the system's caches to the card.
inline constexpr char kStageFinishing[] = "Finishing";
/// Slot index 0..63 and a stage word; stage is empty for "no stage word".
using TStageCallback = std::function<void(int slot, const std::string& stage)>;

/// How a write goes.
struct TWriteOptions {
  /// After the last write, read every sector written back from the card
  /// itself (its cached pages dropped first) and compare; a difference fails
  /// the write with "Verification failed at card sector N".
  bool verify = true;
  /// The animation format switches ("New_1_3" and "keepcolor" of the settings).
  bool v13AnimFormat = false;
  bool keepColour = false;
  /// Handed to every frame file the write loads.
  anim::TFrameLoadHooks frameLoadHooks;
  /// Gets each stage of the write (empty: nothing is reported).
  TStageCallback stage;
};

/// Where a write puts the card image on its drive.
struct TDirectoryLayout {
  uint32_t sectorBase = 0;  ///< B = D + 32
  uint32_t capacity = 0;    ///< drive sectors minus the sector base (at most kCardWindowEnd)
  uint32_t cursor = 0;      ///< allocation cursor: after the layout, the sector after chaser 63
  /// Why the SMS font got no sectors (it does not fit the format); empty when it fits.
  std::string fontError;
};

/// Lays out the directory of card for a drive of driveBytes bytes whose
/// sector base is sectorBase: clears the header, computes the capacity, lays
/// out the font animation and allocates the character table, font animation,
/// SMS areas, phone area and the text, beam and chaser sectors (relative
/// sector numbers). A font animation that does not fit the format gets no
/// sectors.
TDirectoryLayout LayOutDirectory(TCardImage& card, uint32_t sectorBase, uint64_t driveBytes);

/// Start of the error of a write whose read-back differs: "... at card sector N".
inline constexpr char kVerificationFailed[] = "Verification failed at card sector ";
/// Stage word of the verify pass (reported with slot -1).
inline constexpr char kStageVerifying[] = "Verifying";

/// The sectors a write put on a card, as a 64-bit hash of each sector's 512
/// bytes as they were sent (the rest of a last partial sector as zeros).
class TWrittenSectors {
 public:
  /// Notes a sector-aligned write of length bytes at volume byte offset.
  void Add(int64_t offset, const uint8_t* data, size_t length);
  /// Reads every noted sector back and compares it with its last write. The
  /// card sector number (volume sector + 32) of the first difference, or of
  /// the first sector that cannot be read; nothing when all agree.
  /// progress (when set) gets 0..100.
  std::optional<uint32_t> FirstDifference(fsio::TCardIo& io, int handle,
                                          const std::function<void(int)>& progress) const;
  size_t Count() const { return sectors_.size(); }

 private:
  std::vector<std::pair<uint64_t, uint64_t>> sectors_;  // volume sector, hash
};

/// Writes the card image to driveName. The records, tables, names of texts,
/// beams and chasers, the SMS font and the phone buffer must be filled
/// already; the animations come from the show's animation slots (loaded when
/// needed and released again). Succeeds only when every write succeeded. The
/// drive is closed on every path. cancel, when given, is looked at before
/// every write: once it is set the write ends as a failed one (kCancelled);
/// before the drive was opened the card is not touched at all.
common::TStatus WriteCard(fsio::TCardIo& io, TCardImage& card, const std::string& driveName,
                          document::TShowDocument& show, TWriteReport* report = nullptr,
                          const std::atomic<bool>* cancel = nullptr, const TWriteOptions& options = {});

/// Writes bytes to the card in chunks of kCopySectors sectors, reporting
/// sectors done * 100 / sectors to the transfer callback (which the chunk
/// writes themselves do not call). Fails with the first failed chunk's reason
/// (no chunk after it is written), or with kCancelled before the next chunk
/// once cancel is set. Each chunk written is noted in written when given.
common::TStatus CopyBytesToCard(fsio::TCardIo& io, int handle, std::span<const uint8_t> bytes, int64_t offset,
                                const std::atomic<bool>* cancel = nullptr,
                                TWrittenSectors* written = nullptr);

/// Rewrites the next-frame sector numbers in the frame headers of an animation
/// image for its placement at card sector newStart. False, leaving the image
/// untouched, when the frame sizes do not describe the image.
bool RelocateImage(std::span<uint8_t> image, uint32_t newStart);

}  // namespace card
