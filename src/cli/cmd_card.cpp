// xsp-cli card: write a session to a card, read a card into a session, list a
// card's contents and its caller phone numbers. A drive is a block device or a
// FAT volume image file.
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "app/card_commands.h"
#include "app/card_drives.h"
#include "app/ilda_export.h"
#include "app/xsp_core.h"
#include "card/card_anim_frames.h"
#include "card/card_copy.h"
#include "card/card_reader.h"
#include "card/card_verifier.h"
#include "cli.h"
#include "common/win1252.h"
#include "frame_png.h"
#include "frames/anim.h"
#include "frames/frame.h"

namespace {

// One status line on a terminal, rewritten in place.
class TTerminalProgress : public app::ICardProgress {
 public:
  // Output is on only when stderr is a terminal. Otherwise the values are still stored, but
  // nothing is printed, so a redirected stderr gets no escape codes.
  TTerminalProgress() : active_(::isatty(STDERR_FILENO) == 1) {}
  void SetWorkLabel(const std::string& t) override { work_ = t, Show(); }
  // The core's action texts are Windows-1252 and are converted once, on arrival.
  void SetAction(const std::string& t) override { action_ = win1252::ToUtf8(t), Show(); }
  void SetProgress(int p) override { progress_ = p, Show(); }
  // Redraws only on a changed percent, since a copy reports its transfer far more often than the
  // percent moves.
  void SetTransfer(int p) override {
    if (p != transfer_) transfer_ = p, Show();
  }
  // Clears the status line only when one was drawn, so the next normal message starts at column 0
  // on a clean line.
  void End() override {
    if (active_ && shown_) std::cerr << "\r\033[K" << std::flush;
    shown_ = false;
  }

 private:
  void Show() {
    if (!active_) return;
    // "\r\033[K" returns to column 0 and erases the rest of the line, so a shorter status leaves
    // no characters of a longer one behind. A typical line is "Copy in progress:   40% / 75%".
    std::cerr << "\r\033[K" << work_ << ": " << action_ << "  " << progress_ << "% / " << transfer_ << "%"
              << std::flush;
    shown_ = true;
  }
  bool active_;
  bool shown_ = false;
  std::string work_, action_;
  int progress_ = 0, transfer_ = 0;
};

// The core's messages, less a failed write's "Problem" message: the command
// says why it failed itself, once.
class TCardMessages : public cli::TStderrMessages {
 public:
  void ShowMessage(const std::string& caption, const std::string& text) override {
    // rfind(prefix, 0) == 0 is a prefix test. Only a Problem message whose text starts with
    // kCardWriteError is dropped; any other message goes to the base class and is counted there.
    if (caption == app::kCardProblemCaption && text.rfind(app::kCardWriteError, 0) == 0) return;
    cli::TStderrMessages::ShowMessage(caption, text);
  }
};

// The start-up show with its glyph set and card image, as the window program has it.
struct TCommandCore {
  // Members are built in declaration order, so messages exists before core receives its address.
  // Moving messages below core would hand the core a pointer to an object not yet constructed.
  // StartUp runs before any command uses the core.
  explicit TCommandCore(const std::string& config) : core(cli::ConfigDir(config), &messages) {
    core.StartUp();
  }
  TCardMessages messages;
  app::TXspCore core;
  TTerminalProgress progress;
};

bool LoadInto(TCommandCore& s, const std::string& file) {
  // Any load result other than Loaded counts as a failure.
  return s.core.LoadSession(file) == session::TLoadResult::Loaded;
}

// One argument set shared by all card subcommands; only the subcommand that runs reads it. format
// and size hold their defaults ("5", "216x212") until an option overrides them.
struct TCardArgs {
  std::string config;
  std::vector<std::string> files;
  std::string to;
  std::string session;
  std::string csv;
  bool json = false;
  bool noOverwrite = false;
  bool noVerify = false;
  bool unmount = false;
  bool eject = false;
  std::string anim;
  std::string anims;
  std::string text;
  std::string frame;
  std::string out;
  std::string format = "5";
  std::string size = "216x212";
};

// The signals that stop a write or copy as the window's Cancel does: Ctrl+C,
// a termination, Ctrl+\\, a terminal or SSH session that goes away (SIGHUP) and
// a reader of stdout or stderr that goes away (SIGPIPE). The card then holds
// an empty show, never half of one. SIGKILL cannot be caught: the write order
// keeps the card whole then (the old show, an empty one or the new one).
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGPIPE};

// Installs handler for kStopSignals while it lives and puts the previous
// handlers back.
class TStopOnSignals {
 public:
  // previous_[i] saves the handler that kStopSignals[i] had, so the destructor can restore each
  // one by the same index. With sa_flags left at zero, no extra flag is set on the new handler.
  explicit TStopOnSignals(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kStopSignals); ++i) ::sigaction(kStopSignals[i], &action, &previous_[i]);
  }
  ~TStopOnSignals() {
    for (size_t i = 0; i < std::size(kStopSignals); ++i) ::sigaction(kStopSignals[i], &previous_[i], nullptr);
  }
  // Copying is refused because two owners would each restore the same saved handlers.
  TStopOnSignals(const TStopOnSignals&) = delete;
  TStopOnSignals& operator=(const TStopOnSignals&) = delete;

 private:
  struct sigaction previous_[std::size(kStopSignals)]{};
};

// A signal handler receives no context, so the commands object being written is published here; it
// is null whenever no write runs.
std::atomic<app::TCardCommands*> g_writing{nullptr};

// The handler only asks for a cancel. A signal that arrives while g_writing is null does nothing.
extern "C" void CancelWrite(int) {
  if (app::TCardCommands* cards = g_writing.load()) cards->RequestCancel();
}

// A signal from the moment it is made on stops the write: one that comes
// before the first card write leaves the card as it was.
class TCancelOnSignal {
 public:
  // The pointer is published before the handlers go in, so a signal arriving right after
  // installation already finds the commands object.
  explicit TCancelOnSignal(app::TCardCommands& cards) {
    g_writing.store(&cards);
    signals_.emplace(CancelWrite);
  }
  // The handlers are removed before the pointer is cleared, so no handler can run between the two
  // steps and find null.
  ~TCancelOnSignal() {
    signals_.reset();
    g_writing.store(nullptr);
  }
  TCancelOnSignal(const TCancelOnSignal&) = delete;
  TCancelOnSignal& operator=(const TCancelOnSignal&) = delete;

 private:
  // Held in an optional so the destructor can restore the handlers at a chosen point, before
  // clearing g_writing, rather than after its body.
  std::optional<TStopOnSignals> signals_;
};

// A mounted card is written only with --unmount, which unmounts it first.
common::TStatus ReadyToWrite(fsio::TCardIo& io, const std::string& drive, bool unmount, const char* nothing) {
  // An unmounted drive passes without being touched. A mounted one fails, naming its first mount
  // point, unless unmount was asked for; then the unmount's own status decides.
  const fsio::TDriveInfo info = app::DescribeCardDrive(io, drive);
  if (!info.Mounted()) return {};
  if (!unmount)
    return common::Failure(info.Name() + " is mounted at " + info.mountPoints.front() + "; " + nothing +
                           " (give --unmount to unmount it first)");
  return app::UnmountCardDrive(io, drive);
}

// Exit code of a write or copy that went onto the card but whose --eject failed.
constexpr int kNotEjected = 4;

// --eject after a successful write or copy: says the card can be removed.
int EjectAfter(fsio::TCardIo& io, const std::string& drive, const char* command) {
  // A failed eject returns 4, not 1, because by then the card already holds the new data.
  const common::TResult<std::string> ejected = app::EjectCardDrive(io, drive);
  if (!ejected) {
    cli::Fail(std::string(command) + ": " + ejected.Error());
    return kNotEjected;
  }
  std::cout << *ejected << "\n";
  return 0;
}

// The steps run in order: check the arguments, load the session, check the drive is not mounted,
// look for a show already on the card, apply --no-overwrite, write with signals able to cancel,
// report, and eject if asked.
int Write(const TCardArgs& a) {
  const std::vector<std::string>& args = a.files;
  const std::string& drive = a.to;
  const std::string& config = a.config;
  if (args.size() != 1 || drive.empty())
    return cli::Fail("card write: give SESSION.kvs and --to DRIVE (see --help)");
  TCommandCore s(config);
  if (!LoadInto(s, args[0])) return cli::Fail("card write: cannot load " + args[0]);
  if (const common::TStatus ready =
          ReadyToWrite(s.core.Cards().CardIo(), drive, a.unmount, "nothing written");
      !ready)
    return cli::Fail("card write: " + ready.Error());
  // Scripts are never asked: the write goes ahead and says what it replaced,
  // unless --no-overwrite keeps a show that is on the card.
  const auto onCard = s.core.Cards().ShowOnCard(drive);
  // If the card's contents cannot be told, only --no-overwrite refuses. Without it the write goes
  // ahead, and replaces stays false.
  if (!onCard && a.noOverwrite)
    return cli::Fail("card write: " + std::string(app::kCannotTellShow) + onCard.Error() +
                     "; nothing written");
  // replaces is true only when the look succeeded and found a show; it decides the "replaced" note
  // below.
  const bool replaces = onCard && onCard->holdsShow;
  if (replaces && a.noOverwrite)
    return cli::Fail("card write: " + drive + " holds a show with " + std::to_string(onCard->animations) +
                     " animation(s); nothing written (leave out --no-overwrite to replace it)");
  // For this write only: the setting in xsp.ini stays as it is.
  s.core.Options().Values().verifyAfterWrite = !a.noVerify;
  common::TStatus written;
  {
    // The cancelling handlers exist only for the WriteCard call. Leaving this block restores the
    // previous handlers before anything is reported.
    TCancelOnSignal cancel(s.core.Cards());
    written = s.core.WriteCard(drive, &s.progress);
  }
  if (!written) {
    const auto& failed = s.core.Cards().LastWriteReport();
    std::string why = "card write: " + written.Error();
    // cleared reports that the failed write left an empty show on the card.
    if (failed.cleared) why += " (" + drive + " now holds an empty show)";
    return cli::Fail(why);
  }
  const auto& r = s.core.Cards().LastWriteReport();
  std::cout << "wrote " << r.animationsWritten << " animation(s) to " << drive;
  if (r.animationsInPlace) std::cout << ", " << r.animationsInPlace << " left in place";
  if (!r.skipped.empty()) std::cout << ", " << r.skipped.size() << " skipped";
  if (!a.noVerify) std::cout << ", verified";
  if (replaces) std::cout << "; replaced a show with " << onCard->animations << " animation(s)";
  std::cout << "\n";
  // Ejecting happens only after a successful write. A failed eject returns 4 even when slots were
  // skipped, so 4 takes precedence over 3.
  if (a.eject) {
    if (const int ejected = EjectAfter(s.core.Cards().CardIo(), drive, "card write"); ejected != 0)
      return ejected;
  }
  // The report of what was left out went to stderr; a script sees it in the code.
  return r.Complete() ? 0 : 3;
}

int Read(const TCardArgs& a) {
  const std::vector<std::string>& args = a.files;
  const std::string& out = a.session;
  const std::string& config = a.config;
  if (args.size() != 1 || out.empty())
    return cli::Fail("card read: give DRIVE and --session OUT.kvs (see --help)");
  TCommandCore s(config);
  // The card is read into the start-up show of the core, which then supplies both the animations
  // and the session saved below.
  if (const common::TStatus read = s.core.ReadCard(args[0], &s.progress); !read)
    return cli::Fail("card read: " + read.Error());
  // The card's animations as files of their own (S.anims/ unless --anims
  // names the folder), so that the session can be written to a card again.
  const std::filesystem::path anims =
      a.anims.empty() ? app::TXspCore::CardAnimationFolder(out) : std::filesystem::path(a.anims);
  // The animations are saved before the session, so a failure here writes no session at all.
  const common::TResult<int> saved = s.core.SaveCardAnimations(anims);
  if (!saved) return cli::Fail("card read: " + saved.Error());
  if (!s.core.SaveSession(out)) return cli::Fail("card read: cannot save " + out);
  std::cout << "read " << args[0] << " into " << out;
  // With zero animations saved, the folder is not mentioned.
  if (*saved > 0) std::cout << ", " << *saved << " animation(s) saved in " << anims.string();
  std::cout << "\n";
  return 0;
}

// Slots are numbered from 1. When empty is given, it is indexed in parallel with values and must
// be at least as long.
cli::Json JsonList(const std::vector<std::string>& values, const char* key,
                   const std::vector<bool>* empty = nullptr) {
  cli::Json list = cli::Json::array();
  for (size_t i = 0; i < values.size(); ++i) {
    cli::Json entry{{"slot", i + 1}, {key, cli::Utf8(values[i])}};
    // bool{} turns the vector<bool> element proxy into a plain bool that the JSON value can take.
    if (empty) entry["empty"] = bool{(*empty)[i]};
    list.push_back(std::move(entry));
  }
  return list;
}

int List(const TCardArgs& a) {
  const std::vector<std::string>& args = a.files;
  const bool json = a.json;
  const std::string& config = a.config;
  if (args.size() != 1) return cli::Fail("card list: give DRIVE (see --help)");
  TCommandCore s(config);
  const auto c = s.core.CardContents(args[0], &s.progress);
  if (!c) return cli::Fail("card list: " + c.Error());
  if (json) {
    cli::Json anims = JsonList(c->animNames, "name");
    // animOnCard is read in parallel with animNames, one flag per listed animation.
    for (size_t i = 0; i < anims.size(); ++i) anims[i]["onCard"] = bool{c->animOnCard[i]};
    return cli::PrintJson({{"empty", c->emptyShow},
                           {"anims", std::move(anims)},
                           {"texts", JsonList(c->textValues, "text")},
                           {"chasers", JsonList(c->chaserNames, "name", &c->chaserEmpty)}});
  }
  // Only the text form prints just kNoShow; JSON still carries the lists alongside "empty".
  if (c->emptyShow) {
    std::cout << args[0] << ": " << card::kNoShow << "\n";
    return 0;
  }
  // Card names and texts are Windows-1252, and each line is converted for the terminal.
  auto section = [](const char* title, const std::vector<std::string>& lines) {
    std::cout << title << "\n";
    for (const auto& l : lines) std::cout << "  " << win1252::ToUtf8(l) << "\n";
  };
  section("Anims:", c->anims);
  section("Texts:", c->texts);
  section("Chasers:", c->chasers);
  return 0;
}

int Phones(const TCardArgs& a) {
  const std::vector<std::string>& args = a.files;
  const std::string& csv = a.csv;
  const std::string& config = a.config;
  if (args.size() != 1) return cli::Fail("card phones: give DRIVE (see --help)");
  TCommandCore s(config);
  // Only whether the read succeeds matters here; the phone lines are then taken from
  // s.core.Cards().
  if (const auto read = s.core.CardContents(args[0], &s.progress); !read)
    return cli::Fail("card phones: " + read.Error());
  const auto& lines = s.core.Cards().PhoneLines();
  if (!csv.empty()) {
    // With --csv the numbers go only to the file; stdout stays empty on success.
    const common::TStatus saved = app::TCardCommands::SavePhoneNumbers(csv, lines);
    if (!saved) return cli::Fail("card phones: " + saved.Error());
    return 0;
  }
  for (const auto& l : lines) std::cout << l << "\n";
  return 0;
}

// Exit codes of card verify.
constexpr int kValid = 0;
constexpr int kFindings = 1;
constexpr int kUnreadable = 2;

// Needs no core and no xsp.ini: the check runs straight on a TCardIo of its own. Exit codes are 0
// valid, 1 findings, 2 unreadable.
int Verify(const TCardArgs& a) {
  if (a.files.size() != 1) return cli::Fail("card verify: give DRIVE (see --help)");
  const std::string& drive = a.files[0];
  fsio::TCardIo io;
  const card::TVerifyReport r = card::VerifyCard(io, drive);
  if (a.json) {
    cli::Json findings = cli::Json::array();
    for (const card::TFinding& f : r.findings)
      findings.push_back(
          {{"region", cli::Utf8(f.region)}, {"cardSector", f.cardSector}, {"what", cli::Utf8(f.what)}});
    cli::Json notOnCard = cli::Json::array();
    for (const card::TNamedSlot& n : r.notOnCard)
      notOnCard.push_back({{"slot", n.slot + 1}, {"name", cli::Utf8(n.name)}});
    cli::Json o{{"drive", drive}, {"readable", r.readable}, {"valid", r.Valid()}};
    if (!r.readable) o["error"] = cli::Utf8(r.error);
    o["summary"] = cli::Utf8(r.Summary());
    o["dataOrigin"] = r.dataOrigin;
    o["emptyShow"] = r.emptyShow;
    o["animations"] = r.animations;
    o["points"] = r.points;
    o["notOnCard"] = std::move(notOnCard);
    o["findings"] = std::move(findings);
    // A failure to print the JSON also returns 2, the same code as an unreadable drive.
    if (cli::PrintJson(o) != 0) return kUnreadable;
  } else if (!r.readable) {
    // An unreadable drive in text form prints only its summary, on stderr, so stdout stays empty.
    std::cerr << "xsp-cli: card verify: " << win1252::ToUtf8(r.Summary()) << "\n";
  } else {
    std::cout << win1252::ToUtf8(r.Text()) << drive << ": " << win1252::ToUtf8(r.Summary()) << "\n";
  }
  if (!r.readable) return kUnreadable;
  // A readable card is valid exactly when there are no findings.
  return r.findings.empty() ? kValid : kFindings;
}

// A stop signal during a copy stops it: the target then holds an empty show,
// never half of one.
std::atomic<bool> g_copyCancel{false};

// Only sets the flag. CopyCard reads it through options.cancel and stops on its own.
extern "C" void CancelCopy(int) { g_copyCancel.store(true); }

// Works on a TCardCommands of its own without loading a core, then follows the same mount and
// --no-overwrite rules as card write, on TARGET.
int Copy(const TCardArgs& a) {
  if (a.files.size() != 2) return cli::Fail("card copy: give SOURCE and TARGET (see --help)");
  const std::string& source = a.files[0];
  const std::string& target = a.files[1];
  app::TCardCommands cards;
  if (const common::TStatus ready = ReadyToWrite(cards.CardIo(), target, a.unmount, "nothing copied"); !ready)
    return cli::Fail("card copy: " + ready.Error());
  const auto onTarget = cards.ShowOnCard(target);
  if (!onTarget && a.noOverwrite)
    return cli::Fail("card copy: " + std::string(app::kCannotTellShow) + onTarget.Error() +
                     "; nothing copied");
  const bool replaces = onTarget && onTarget->holdsShow;
  if (replaces && a.noOverwrite)
    return cli::Fail("card copy: " + target + " holds a show with " + std::to_string(onTarget->animations) +
                     " animation(s); nothing copied (leave out --no-overwrite to replace it)");
  card::TCopyOptions options;
  options.verify = !a.noVerify;
  options.cancel = &g_copyCancel;
  TTerminalProgress progress;
  // The label is set first, so the first transfer percent already shows as "Copy in progress".
  progress.SetWorkLabel("Copy in progress");
  // progress is captured by reference; it lives until the end of Copy, after CopyCard returns.
  options.progress = [&progress](int percent) { progress.SetTransfer(percent); };
  card::TCopyReport r;
  common::TStatus copied;
  {
    // The flag is reset before the handlers go in, so only a signal arriving during this copy can
    // stop it.
    g_copyCancel.store(false);
    const TStopOnSignals signals(CancelCopy);
    // r is filled even on failure, so the error message below can read r.cleared.
    copied = card::CopyCard(cards.CardIo(), source, target, options, r);
  }
  // The status line is erased before any result or error line is printed.
  progress.End();
  if (!copied)
    return cli::Fail("card copy: " + copied.Error() +
                     (r.cleared ? " (" + target + " now holds an empty show)" : ""));
  std::cout << "copied "
            << (r.emptyShow ? std::string("an empty show") : std::to_string(r.animations) + " animation(s)")
            << " (" << r.sectors << " sectors) from " << source << " to " << target;
  // The show moves when the two cards' data areas start at different sectors.
  if (r.sourceOrigin != r.targetOrigin)
    std::cout << ", moved from data sector " << r.sourceOrigin << " to " << r.targetOrigin;
  if (!a.noVerify) std::cout << ", verified";
  if (replaces) std::cout << "; replaced a show with " << onTarget->animations << " animation(s)";
  std::cout << "\n";
  return a.eject ? EjectAfter(cards.CardIo(), target, "card copy") : 0;
}

// Builds a full core, so --config affects which drives are found and which one is marked as
// selected.
int Drives(const TCardArgs& a) {
  if (!a.files.empty()) return cli::Fail("card drives: takes no drive (see --help)");
  TCommandCore s(a.config);
  const fsio::TCardDriveList& list = s.core.CardDrives();
  if (a.json) {
    cli::Json drives = cli::Json::array();
    for (size_t i = 0; i < list.drives.size(); ++i) {
      const fsio::TDriveInfo& d = list.info[i];
      cli::Json entry{{"device", list.drives[i]}, {"label", d.label},
                      {"bytes", d.bytes},         {"model", d.model},
                      {"loop", d.loop},           {"mountPoints", d.mountPoints},
                      {"caption", d.Caption()},   {"selected", list.selected == static_cast<int>(i)}};
      if (!d.backingFile.empty()) entry["backingFile"] = d.backingFile;
      drives.push_back(std::move(entry));
    }
    // Reports whether the list came from the udisks2 disk service or from the kernel's own
    // devices.
    return cli::PrintJson({{"source", list.fromDriveService ? "udisks2" : "kernel"}, {"drives", drives}});
  }
  if (list.drives.empty()) std::cout << "no card drive found\n";
  for (size_t i = 0; i < list.drives.size(); ++i)
    std::cout << (list.selected == static_cast<int>(i) ? "* " : "  ") << list.info[i].Caption() << "\n";
  return 0;
}

int Eject(const TCardArgs& a) {
  if (a.files.size() != 1) return cli::Fail("card eject: give DRIVE (see --help)");
  fsio::TCardIo io;
  const common::TResult<std::string> ejected = app::EjectCardDrive(io, a.files[0]);
  if (!ejected) return cli::Fail("card eject: " + ejected.Error());
  std::cout << *ejected << "\n";
  return 0;
}

// --anim N (1..64) as a slot index.
bool SlotOf(const std::string& text, int& slot) {
  int n = 0;
  if (!cli::ParseCount(text, n) || n < 1 || n > 64) return false;
  slot = n - 1;
  return true;
}

int Export(const TCardArgs& a) {
  // a.anim.empty() == a.text.empty() is true when both or neither are given, so exactly one of
  // --anim and --text is required.
  if (a.files.size() != 1 || a.out.empty() || a.anim.empty() == a.text.empty())
    return cli::Fail("card export: give DRIVE, --anim N or --text N, and --out F.ild (see --help)");
  const bool text = !a.text.empty();
  int slot = 0;
  // The slot comes from whichever of --text or --anim was given, and the error names that option.
  if (!SlotOf(text ? a.text : a.anim, slot))
    return cli::Fail(text ? "card export: --text N needs a text slot 1..64"
                          : "card export: --anim N needs an animation slot 1..64");
  const auto format = cli::ParseIldaFormat(a.format);
  if (!format) return cli::Fail("card export: --format must be 5, 4, 1 or 0");
  fsio::TCardIo io;
  const common::TStatus exported = text ? app::ExportCardText(io, a.files[0], slot, a.out, *format)
                                        : app::ExportCardAnim(io, a.files[0], slot, a.out, *format);
  if (!exported) return cli::Fail("card export: " + exported.Error());
  return 0;
}

int Render(const TCardArgs& a) {
  if (a.files.size() != 1 || a.out.empty())
    return cli::Fail("card render: give DRIVE, --anim N, --frame K and --out F.png (see --help)");
  int slot = 0;
  if (!SlotOf(a.anim, slot)) return cli::Fail("card render: --anim N needs an animation slot 1..64");
  int index = 0;
  // Frame numbers go from 0 up to 999999, as ParseCount allows. A number past the last frame is
  // caught by GetFrame below.
  if (!cli::ParseCount(a.frame, index)) return cli::Fail("card render: --frame K needs a number from 0");
  int width = 0, height = 0;
  if (!cli::ParsePictureSize(a.size, width, height))
    return cli::Fail("card render: --size must be WxH, each 1..8192");
  fsio::TCardIo io;
  const common::TResult<card::TDecodedAnim> decoded = card::ReadCardAnim(io, a.files[0], slot);
  if (!decoded) return cli::Fail("card render: " + decoded.Error());
  anim::TAnimSlot frames;
  card::ToEditorFrames(*decoded, frames);
  // Null when index is past the last frame. The message then gives the frame count, for example
  // "has 12 frames, no frame 12".
  frame::TFrameObj* f = frames.GetFrame(index);
  if (f == nullptr) {
    return cli::Fail("card render: animation " + a.anim + " has " + std::to_string(frames.FrameCount()) +
                     " frames, no frame " + std::to_string(index));
  }
  if (const common::TStatus saved = cli::SaveFramePng(*f, width, height, a.out); !saved)
    return cli::Fail(saved.Error());
  return 0;
}

void AddCard(CLI::App& group) {
  group.footer(
      "The show on a CompactFlash card (a block device or a FAT volume image file).\n"
      "Progress goes to stderr when it is a terminal. Writing overwrites the card's data area\n"
      "without asking and says what show it replaced; --no-overwrite refuses instead. Ctrl+C\n"
      "stops a write: the card then holds an empty show, never half of one.\n\n"
      "card copy puts the whole show of one card on another (moved to its data area, checked\n"
      "before and after); the target may be of another size or layout.\n\n"
      "In a desktop session the drives come from the disk service (udisks2): a user without access\n"
      "to the device is asked to authenticate, a mounted card is written only with --unmount, and\n"
      "--eject or card eject makes the card safe to remove. Reading a mounted card needs no unmount.\n\n"
      "Exit codes: 0 done, 1 failed (nothing or a cleared show on the card), 2 usage,\n"
      "3 written but animation slots were left out (listed on stderr), 4 written but not ejected.\n"
      "card verify: 0 the card is valid, 1 findings (listed), 2 the drive cannot be read.");
  // One argument set shared by every subcommand's callback, kept alive by the shared_ptr captures.
  auto args = std::make_shared<TCardArgs>();
  group.add_option("--config", args->config, "folder of xsp.ini (default: the user's configuration folder)");
  // The helper makes a subcommand whose positional option fills args->files and whose run function
  // receives the shared arguments. It returns the subcommand so options can be added to it.
  auto add = [&group, &args](const char* name, const char* summary, const char* files,
                             int (*run)(const TCardArgs&)) {
    CLI::App* sub = group.add_subcommand(name, summary);
    sub->fallthrough();  // --config may follow the subcommand
    sub->add_option(files, args->files, files);
    cli::OnRun(*sub, [args, run] { return run(*args); });
    return sub;
  };
  CLI::App* write =
      add("write", "load the session into the start-up show and write it to DRIVE and read it back",
          "SESSION", Write);
  write->add_option("--to", args->to, "the card drive to write");
  write->add_flag("--no-overwrite", args->noOverwrite,
                  "write nothing when DRIVE already holds a show (exit code 1)");
  write->add_flag("--no-verify", args->noVerify, "do not read the written sectors back and compare them");
  write->add_flag("--unmount", args->unmount,
                  "unmount DRIVE first when it is mounted (else a mounted card is refused)");
  write->add_flag("--eject", args->eject,
                  "after the write, make the card safe to remove (power off, eject or detach)");
  CLI::App* read = add("read",
                       "read DRIVE into the start-up show and save it as a session, the card's animations as "
                       ".ara files beside it",
                       "DRIVE", Read);
  read->add_option("--session", args->session, "the session file to save");
  read->add_option("--anims", args->anims,
                   "the folder for the card's animations (default: the session's name with .anims)");
  add("list", "the animations, texts and chasers on DRIVE", "DRIVE", List)
      ->add_flag("--json", args->json, "print the contents as JSON");
  add("phones", "the caller phone numbers the player stored on DRIVE", "DRIVE", Phones)
      ->add_option("--csv", args->csv, "save the numbers as CSV instead of printing them");
  add("verify", "check DRIVE the way the player reads it and list what is wrong", "DRIVE", Verify)
      ->add_flag("--json", args->json, "print the findings as JSON");
  CLI::App* copy = add("copy",
                       "the whole show on SOURCE to TARGET, moved to TARGET's data area, checked before and "
                       "after, and read back",
                       "SOURCE TARGET", Copy);
  copy->add_flag("--no-overwrite", args->noOverwrite,
                 "copy nothing when TARGET already holds a show (exit code 1)");
  copy->add_flag("--no-verify", args->noVerify, "do not read the written sectors back and compare them");
  copy->add_flag("--unmount", args->unmount,
                 "unmount TARGET first when it is mounted (else a mounted card is refused)");
  copy->add_flag("--eject", args->eject,
                 "after the copy, make TARGET safe to remove (power off, eject or detach)");
  add("drives", "the card drives to choose from: label, size, model, device, where mounted", "", Drives)
      ->add_flag("--json", args->json, "print the drives as JSON");
  add("eject", "make the card in DRIVE safe to remove: power it off, eject it, or detach a loop device",
      "DRIVE", Eject);
  CLI::App* exportIlda =
      add("export", "an animation or a running text on DRIVE as an ILDA file, from the card's bytes", "DRIVE",
          Export);
  exportIlda->add_option("--anim", args->anim, "the animation slot N, 1..64");
  exportIlda->add_option("--text", args->text,
                         "the text slot N, 1..64: one frame per scroll step, drawn with the card's SMS font");
  exportIlda->add_option("--out", args->out, "the ILDA file to write");
  // capture_default_str shows the default "5" in the help.
  exportIlda->add_option("--format", args->format, "ILDA format 5 (2D true colour), 4 (3D), 1 or 0 (indexed)")
      ->capture_default_str();
  CLI::App* render =
      add("render", "one frame of an animation on DRIVE drawn as the preview draws it, as a PNG", "DRIVE",
          Render);
  render->add_option("--anim", args->anim, "the animation slot N, 1..64");
  render->add_option("--frame", args->frame, "the frame K, counted from 0");
  render->add_option("--out", args->out, "the PNG picture to write");
  // The help shows the default "216x212".
  render->add_option("--size", args->size, "picture size WxH")->capture_default_str();
}

// Registers the "card" group statically, as kAnim does for "anim".
const cli::TCommandGroup kCard{
    "card", "CF card: write, read, list, phones, verify, copy, export, render, drives, eject", AddCard};

}  // namespace
