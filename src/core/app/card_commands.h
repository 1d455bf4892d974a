#pragma once
// The card commands: write the show to a card, read a card back into the show,
// list a card's contents, show the caller phone numbers stored on a card, and
// export every animation slot as a raw animation file. Both front doors call
// these; the window program implements the progress interface.

#include <atomic>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "card/card_image.h"
#include "card/card_reader.h"
#include "card/card_writer.h"
#include "common/host.h"
#include "common/result.h"
#include "document/options.h"
#include "document/show_document.h"
#include "transfer/fsio.h"

namespace text {
class TGlyphSet;
}

namespace app {

/// Caption and text of the message after a failed card write.
inline constexpr char kCardProblemCaption[] = "Problem:";
inline constexpr char kCardWriteError[] = "Error while writing to CF card";
/// Said before the reason when the card could not be read to see whether a
/// write would replace a show: such a write is refused, not taken for one
/// onto an empty card.
inline constexpr char kCannotTellShow[] = "cannot tell whether the card holds a show: ";

/// The progress display of the card commands (the main window's progress
/// panel). Every member has an empty default, so a host shows what it wants.
class ICardProgress {
 public:
  virtual ~ICardProgress() = default;
  /// Shows the panel and sets the transfer-in-progress flag.
  virtual void Begin() {}
  /// The red work-in-progress label ("Conversion in progress", "Write in progress", ...).
  virtual void SetWorkLabel(const std::string& /*text*/) {}
  /// The current stage ("converting", "loading Anim01", "reading...").
  virtual void SetAction(const std::string& /*text*/) {}
  /// Progress over the slots, 0..100.
  virtual void SetProgress(int /*percent*/) {}
  /// Progress inside one conversion or transfer, 0..100.
  virtual void SetTransfer(int /*percent*/) {}
  /// Lets the host process pending events.
  virtual void ProcessEvents() {}
  /// Clears the flag, hides the label, sets both bars to 0 and hides the panel.
  virtual void End() {}
  /// After a card read: the chaser editor's lists and the pad show the read show.
  virtual void RefreshChaserEditor() {}
  virtual void RefreshPad() {}
};

/// What a card command works on.
struct TCardContext {
  document::TShowDocument& show;
  const options::TProgramSettings& settings;
  /// The glyph set texts are drawn with; nullptr when none was built.
  const text::TGlyphSet* glyphs = nullptr;
  host::IMessageSink& messages;
  ICardProgress* progress = nullptr;
  /// Handed to every frame file a command loads; nullptr: no hooks.
  const anim::TFrameLoadHooks* frameLoadHooks = nullptr;
};

/// The lists of the card contents dialog, from the card's own bytes. A card
/// whose header holds no show (cleared, or never written) has empty lists.
struct TCardContents {
  /// "1: name" (names keep their padding) for an animation on the card,
  /// "14: laserboy — not on the card" for a slot the show named that holds
  /// none (left out of a write), "15: -empty-" for an unnamed empty slot.
  std::vector<std::string> anims;
  std::vector<std::string> texts;    ///< "1: text"
  std::vector<std::string> chasers;  ///< "1: name" or "1: -empty-"
  std::vector<std::string> phones;   ///< the phone lines of the card
  // The same, unformatted, slot s at index s.
  std::vector<std::string> animNames;    ///< name table entries, 8 characters
  std::vector<bool> animOnCard;          ///< the header points at a readable animation
  std::vector<std::string> textValues;   ///< the card's texts
  std::vector<std::string> chaserNames;  ///< name table entries, 8 characters
  std::vector<bool> chaserEmpty;         ///< all 100 steps of kind 0
  bool emptyShow = false;                ///< the card holds no show
};

/// One instance per program. A command called while another one runs (the
/// host processes events during long transfers) fails at once.
class TCardCommands {
 public:
  /// opener turns drive names into devices (empty: real drives and image files).
  explicit TCardCommands(fsio::TDeviceOpener opener = {});
  ~TCardCommands();
  TCardCommands(const TCardCommands&) = delete;
  TCardCommands& operator=(const TCardCommands&) = delete;

  /// The card image, created on first use and kept until ResetCardImage.
  card::TCardImage& CardImage();
  bool HasCardImage() const { return card_ != nullptr; }
  /// "New session": the next command starts with a fresh card image.
  void ResetCardImage();

  /// The card drive operations of these commands (their drives, opener and
  /// transfer callback); a front door's own card tools use it too.
  fsio::TCardIo& CardIo() { return io_; }

  /// "&write to CF-card": the show into the card image and onto driveName.
  /// A failure is shown as "Error while writing to CF card" (caption
  /// "Problem:") with the status's text, the cause, on the next line.
  /// Animations skipped for lack of space or refused as too large are listed
  /// to the user afterwards. A write stopped by RequestCancel ends as a failed
  /// one (the card then holds an empty show, or what it held when the drive
  /// was not opened yet) with the text "Cancelled", Cancelled() and no message.
  common::TStatus WriteToCard(TCardContext& ctx, const std::string& driveName);

  /// Asks a running write to stop at its next step. Safe from any thread and
  /// from a signal handler. A request made before the write begins (a signal
  /// handler installed ahead of it) stops it before the card is touched; every
  /// write ends without the request.
  void RequestCancel() { cancel_.store(true); }
  /// Whether the last write ended because it was asked to stop.
  bool Cancelled() const { return cancelled_; }

  /// What the card on driveName holds now, from its header alone (read-only);
  /// a failure when the header cannot be read (a write then says why).
  common::TResult<card::TShowOnCard> ShowOnCard(const std::string& driveName);
  /// "<drive> holds a show with 40 animations; overwrite it?"
  static std::string OverwriteQuestion(const std::string& driveName, const card::TShowOnCard& show);

  /// "&read from CF-card": the card's names, texts, chaser steps, effects,
  /// settings, beam values, DMX tables and player settings into the show; the
  /// card's animations stay where they are and are carried by the next write.
  /// A card that cannot be read changes nothing; its failure (no message) then
  /// says why.
  common::TStatus ReadFromCard(TCardContext& ctx, const std::string& driveName);

  /// Whether animation slot s holds an animation read from a card that no
  /// file holds (anim::TAnimSlot::fromCard, the card's bytes kept, the slot
  /// given no other file since): only the next write in this run carries it.
  bool HoldsUnsavedCardAnimation(const TCardContext& ctx, int s) const;
  /// The animations of the last card read that no file holds, each saved as
  /// a raw animation file of the card's own bytes, "<dir>/14_laserboy.ara",
  /// and named in its slot (grid row too), so that a saved session carries
  /// them to the next write and the pad can preview them. dir is created when
  /// missing. How many were saved; why not when a file cannot be written
  /// (the slots saved before it keep their files).
  common::TResult<int> SaveCardAnimations(TCardContext& ctx, const std::filesystem::path& dir);

  /// "&show CF-card contents": reads into a card image of its own, so neither
  /// the show nor what a later write puts on a card changes. A failure (no
  /// message) when the card cannot be read.
  common::TResult<TCardContents> ShowContents(TCardContext& ctx, const std::string& driveName);

  /// "create &raw files": each animation slot's card image as a raw animation
  /// file next to its frame file. A failure, shown as a message too, when a
  /// file cannot be created (the command ends there). Slots whose frame file
  /// cannot be read are listed to the user afterwards (LastWriteReport).
  common::TStatus CreateRawFiles(TCardContext& ctx);

  /// The phone lines of the last card read (empty before any read).
  const std::vector<std::string>& PhoneLines() const { return phoneLines_; }
  /// The report of the last write or raw export: slots skipped, unreadable
  /// or without a frame file.
  const card::TWriteReport& LastWriteReport() const { return lastReport_; }

  /// "Numbers_<year mod 100>_<month>_<day>.csv", no zero padding.
  static std::string ProposedPhoneFileName(const std::tm& date);
  /// Saves the lines as a text file (through a temporary file and a rename).
  static common::TStatus SavePhoneNumbers(const std::filesystem::path& file,
                                          const std::vector<std::string>& lines);
  /// The raw file of a slot's frame file: its extension replaced by ".ara".
  static std::filesystem::path RawFileName(const std::string& frameFile);

 private:
  /// The transfer percentages of this command's drive operations go to its progress display.
  void InstallTransferProgress(TCardContext& ctx);

  fsio::TCardIo io_;
  std::unique_ptr<card::TCardImage> card_;
  bool busy_ = false;  ///< a command is running (the host may call in again while it pumps events)
  std::atomic<bool> cancel_{false};
  bool cancelled_ = false;  ///< the last write ended because it was asked to stop
  std::vector<std::string> phoneLines_;
  card::TWriteReport lastReport_;
};

/// Fills the card image from the show as a card write does before the writer
/// runs: the SMS font and its tables, DMX tables, the player-wide block (after
/// the size correction and the slowcf byte, both made in the show), names,
/// effects, parameter blocks, text and chaser records. Grid cells that are not
/// integers take the card defaults.
void FillCardFromShow(card::TCardImage& card, TCardContext& ctx);

/// Takes a card image that was read into the show as a card read does.
void RestoreShowFromCard(const card::TCardImage& card, TCardContext& ctx);

}  // namespace app
