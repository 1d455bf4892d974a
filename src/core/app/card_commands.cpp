/*
 * Copies a show between the editor's TShowDocument and a card image, and runs the card commands
 * (write, read, list contents, save read-back animations, export raw files) on one TCardIo.
 * FillCardFromShow and RestoreShowFromCard move names, texts, chasers, beams, DMX buffers, effects
 * and player settings slot by slot in the two directions. Write, read, contents and raw export
 * refuse with kBusy while another runs. They then hold a TBusyScope and a TProgressScope, so the
 * busy flag, the transfer callback and the progress display are reset on every return. The card
 * image is created lazily and kept between commands, and its kept data ties a slot to the frame
 * file it had when read.
 */
#include "app/card_commands.h"

#include <algorithm>
#include <cstdlib>

#include "card/card_anim_convert.h"
#include "card/card_reader.h"
#include "common/atomic_save.h"
#include "document/messages.h"
#include "editors/slot_cells.h"
#include "text/glyph_set.h"
#include "text/sms_font.h"

namespace app {

namespace {

// Empty-bodied stand-in when the host gives no progress display.
ICardProgress& ProgressOf(TCardContext& ctx) {
  // One shared instance serves every context that has no progress display.
  static ICardProgress none;
  return ctx.progress ? *ctx.progress : none;
}

// Ends the progress display on every path out of a command.
class TProgressScope {
 public:
  // Begin runs here and End in the destructor; copying is deleted so End runs exactly once per
  // scope.
  explicit TProgressScope(ICardProgress& p) : p_(p) { p_.Begin(); }
  ~TProgressScope() { p_.End(); }
  TProgressScope(const TProgressScope&) = delete;
  TProgressScope& operator=(const TProgressScope&) = delete;

 private:
  ICardProgress& p_;
};

// Marks a card command as running and takes its transfer callback out again
// at the end: it points at the command's progress display, which need not
// outlive it.
class TBusyScope {
 public:
  // The destructor also drops the transfer callback, because InstallTransferProgress makes it
  // capture a pointer to the command's progress display.
  TBusyScope(bool& busy, fsio::TCardIo& io) : busy_(busy), io_(io) { busy_ = true; }
  ~TBusyScope() {
    busy_ = false;
    io_.SetTransferCallback(nullptr);
  }
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

 private:
  bool& busy_;
  fsio::TCardIo& io_;
};

// The stages of a write or raw export on the progress display: the stage and
// the slot's name as the action, the slot count as the progress.
card::TStageCallback StageReporter(TCardContext& ctx) {
  // The callback keeps raw pointers to the progress display and the show, so both must outlive
  // every call made during the command.
  ICardProgress* progress = &ProgressOf(ctx);
  const document::TShowDocument* show = &ctx.show;
  return [progress, show](int slot, const std::string& stage) {
    // An empty stage shows the converting stage. The finishing stage or a negative slot shows the
    // stage alone. Otherwise the slot's animation name is appended, with the slot clamped to
    // 0..63. Progress is (slot+1)*100/63, e.g. slot 5 gives 9 and slot 62 gives 100.
    if (stage.empty())
      progress->SetAction(card::kStageConverting);
    else if (stage == card::kStageFinishing || slot < 0)
      progress->SetAction(stage);
    else
      progress->SetAction(stage + " " + show->Anim(std::clamp(slot, 0, 63)).name);
    // The slot count runs to 63, so the bar is full at slot 62 already.
    if (slot >= 0) progress->SetProgress(std::min(100, (slot + 1) * 100 / 63));
    // Between slots too, so that a Cancel is seen while animations convert.
    progress->ProcessEvents();
  };
}

anim::TFrameLoadHooks LoadHooksOf(const TCardContext& ctx) {
  // Without hooks from the host, a default-constructed set is used.
  return ctx.frameLoadHooks ? *ctx.frameLoadHooks : anim::TFrameLoadHooks{};
}

constexpr char kBusy[] = "Another card transfer is still running";

// Slots are shown counted from 1: Numbered(0, "x") gives "1: x".
std::string Numbered(int s, const std::string& text) { return std::to_string(s + 1) + ": " + text; }

}  // namespace

// ---------------------------------------------------------------------------
// Show -> card image -> show
// ---------------------------------------------------------------------------

void FillCardFromShow(card::TCardImage& card, TCardContext& ctx) {
  document::TShowDocument& show = ctx.show;
  ICardProgress& progress = ProgressOf(ctx);
  card::TParameterBlocks& p = card.params;

  // The font is encoded only when the host supplies glyphs; its percentages drive the transfer
  // bar.
  if (ctx.glyphs) {
    text::EncodeGlyphSet(*ctx.glyphs, card.fontAnim, [&](int percent) {
      progress.SetTransfer(percent);
      progress.ProcessEvents();
    });
  }

  p.animdmx = show.animdmx.Buffer();
  p.textdmx = show.textdmx.Buffer();
  p.beamdmx = show.beamdmx.Buffer();

  // A size this small would make the show invisible on the player: the show
  // itself is corrected, so what the card carries is what the editor shows.
  document::TPlayerSettings& ps = show.settings;
  // If either axis is below 3 in magnitude (e.g. glb_size_x = -2), both sizes become 100 and both
  // positions 0. This changes ctx.show itself, not just the card.
  if (std::abs(ps.glb_size_x) < 3 || std::abs(ps.glb_size_y) < 3) {
    ps.glb_size_x = ps.glb_size_y = 100;
    ps.glb_pos_x = ps.glb_pos_y = 0;
  }
  // The program setting overrides whatever slowcf the show held.
  ps.slowcf = ctx.settings.slowCF ? 1 : 0;
  p.SetPlayerSettings(ps.Pack());

  // The character table and text map need glyphs; without them the card keeps its earlier tables.
  if (ctx.glyphs) {
    card.charTable.Build(ctx.glyphs->glyphChar, ctx.glyphs->leadIn, ctx.glyphs->advance);
    card.textCharMap.Build(ctx.glyphs->glyphIndex);
  }
  // The name table is cleared first, so it holds only the names this loop sets.
  p.ClearNames();

  for (int s = 0; s < card::kCardSlots; ++s) {
    const auto k = static_cast<size_t>(s);
    // The bar is scaled by kSlotsPerKind while the loop runs over kCardSlots.
    progress.SetProgress((s + 1) * 100 / document::kSlotsPerKind);
    progress.ProcessEvents();

    p.animeffects.SetSlot(s, show.animeffects[k]);
    p.texteffects.SetSlot(s, show.texteffects[k]);
    p.SetAnimSlot(s, {show.animsettings[k], show.animplacement[k]});
    p.SetTextSlot(s, {show.textsettings[k], show.textplacement[k]});

    // Beam, text and chaser names sit in the shared name table at the kFirstBeam, kFirstText and
    // kFirstChaser offsets. Animation names are not set here.
    p.SetName(document::kFirstBeam + s, show.Beam(s).name);
    card.beams[k].name = show.Beam(s).name;

    card::TTextRecord& t = card.texts[k];
    t.name = show.Text(s).name;
    t.text = show.Text(s).val;
    p.SetName(document::kFirstText + s, t.name);

    card::TChaserRecord& c = card.chasers[k];
    c.name = show.Chaser(s).name;
    p.SetName(document::kFirstChaser + s, c.name);
    c.Assign(show.Chaser(s));

    p.SetChaserSpeeds(s, show.chasesettings[k].bpm, show.chasesettings[k].bpca);
    p.SetBeam(s, show.Beam(s));
    // The transfer bar is reset after each slot, so the font encoding's percentage does not
    // linger.
    progress.SetTransfer(0);
    progress.ProcessEvents();
  }
}

// The reverse of FillCardFromShow, in its own order: texts, chasers, DMX buffers, names, slot
// parameters and beams, then player settings last. Animation names come from the name table at
// index s with no offset.
void RestoreShowFromCard(const card::TCardImage& card, TCardContext& ctx) {
  document::TShowDocument& show = ctx.show;
  ICardProgress& progress = ProgressOf(ctx);
  const card::TParameterBlocks& p = card.params;

  for (int s = 0; s < card::kCardSlots; ++s) {
    progress.SetProgress((s + 1) * 100 / document::kSlotsPerKind);
    progress.ProcessEvents();
    show.Text(s).name = p.Name(document::kFirstText + s);
    show.Text(s).val = card.texts[static_cast<size_t>(s)].text;
  }
  for (int s = 0; s < card::kCardSlots; ++s) {
    show.Chaser(s).name = p.Name(document::kFirstChaser + s);
    card.chasers[static_cast<size_t>(s)].AssignTo(show.Chaser(s));
  }
  show.animdmx.Buffer() = p.animdmx;
  show.textdmx.Buffer() = p.textdmx;
  show.beamdmx.Buffer() = p.beamdmx;
  for (int s = 0; s < card::kCardSlots; ++s) {
    progress.SetProgress((s + 1) * 100 / document::kSlotsPerKind);
    show.Beam(s).name = p.Name(document::kFirstBeam + s);
    show.Anim(s).name = p.Name(s);
    progress.SetTransfer(0);
    progress.ProcessEvents();
  }
  for (int s = 0; s < card::kCardSlots; ++s) {
    const auto k = static_cast<size_t>(s);
    show.animeffects[k] = p.animeffects.GetSlot(s);
    show.texteffects[k] = p.texteffects.GetSlot(s);
    const card::TSlotParams a = p.AnimSlot(s);
    show.animsettings[k] = a.settings;
    show.animplacement[k] = a.placement;
    const card::TSlotParams t = p.TextSlot(s);
    show.textsettings[k] = t.settings;
    show.textplacement[k] = t.placement;
    p.GetBeam(s, show.Beam(s));
  }
  show.settings.Unpack(p.PlayerSettings());
}

// ---------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------

TCardCommands::TCardCommands(fsio::TDeviceOpener opener) : io_(std::move(opener)) {}
TCardCommands::~TCardCommands() = default;

// Created on first use and kept until ResetCardImage, so read-back marks survive from a read to
// later writes and exports.
card::TCardImage& TCardCommands::CardImage() {
  if (!card_) card_ = std::make_unique<card::TCardImage>();
  return *card_;
}

void TCardCommands::ResetCardImage() { card_.reset(); }

// The callback captures a pointer into ctx's progress. TBusyScope's destructor removes it before
// that display can go away.
void TCardCommands::InstallTransferProgress(TCardContext& ctx) {
  ICardProgress* progress = &ProgressOf(ctx);
  io_.SetTransferCallback([progress](int percent) {
    progress->SetTransfer(percent);
    progress->ProcessEvents();
  });
}

common::TStatus TCardCommands::WriteToCard(TCardContext& ctx, const std::string& driveName) {
  // Cleared before the busy check, so a refused call never reports a cancel.
  cancelled_ = false;
  if (busy_) return common::Failure(kBusy);
  TBusyScope busy(busy_, io_);
  lastReport_ = {};
  // The show is adjusted before conversion, so the card and the editor see the same limited beams.
  editors::LimitBeams(ctx.show);
  ICardProgress& progress = ProgressOf(ctx);
  TProgressScope scope(progress);
  progress.SetAction(card::kStageConverting);
  progress.SetWorkLabel("Conversion in progress");

  card::TCardImage& card = CardImage();
  InstallTransferProgress(ctx);
  FillCardFromShow(card, ctx);
  progress.SetProgress(0);
  progress.SetWorkLabel("Write in progress");
  progress.ProcessEvents();

  card::TWriteOptions options;
  options.verify = ctx.settings.verifyAfterWrite;
  options.v13AnimFormat = ctx.settings.v13AnimFormat;
  options.keepColour = ctx.settings.keepColour;
  options.frameLoadHooks = LoadHooksOf(ctx);
  options.stage = StageReporter(ctx);
  // cancel_ is shared with WriteCard as the cancel request. It is reset right after, so the next
  // write starts uncancelled.
  common::TStatus written = card::WriteCard(io_, card, driveName, ctx.show, &lastReport_, &cancel_, options);
  cancel_.store(false);
  if (!written) {
    // The user asked for it: no error message, and nothing about skipped slots.
    cancelled_ = written.Error() == card::kCancelled;
    if (cancelled_) return written;
    // The cause goes under the message, so the user knows what to mend.
    ctx.messages.ShowMessage(kCardProblemCaption, written.Error().empty()
                                                      ? std::string(kCardWriteError)
                                                      : kCardWriteError + ("\n" + written.Error()));
  }
  // What the written show lost on the way (frames cut to the most a frame holds).
  if (written && !lastReport_.warnings.empty()) {
    std::string text = "Written to the CF card with changes:";
    for (const std::string& w : lastReport_.warnings) text += "\n" + w;
    ctx.messages.ShowMessage(kCardProblemCaption, text);
  }
  // The skipped slots are listed after both success and failure, but not after a cancel.
  const std::string skipped = lastReport_.SkippedText();
  if (!skipped.empty()) ctx.messages.ShowMessage(kCardProblemCaption, skipped);
  return written;
}

common::TStatus TCardCommands::ReadFromCard(TCardContext& ctx, const std::string& driveName) {
  if (busy_) return common::Failure(kBusy);
  TBusyScope busy(busy_, io_);
  ICardProgress& progress = ProgressOf(ctx);
  common::TStatus read;
  {
    TProgressScope scope(progress);
    progress.SetWorkLabel("Read in progress");
    progress.SetAction("reading...");
    card::TCardImage& card = CardImage();
    // The glyph map is built before reading, so card texts can be mapped back to the editor's
    // glyphs.
    if (ctx.glyphs) card.glyphCharMap.Build(ctx.glyphs->glyphChar);
    InstallTransferProgress(ctx);
    read = card::ReadCard(io_, card, driveName);
    // Phone lines are taken even when the read failed.
    phoneLines_ = card.sms.PhoneLines();
    if (read) {
      progress.SetWorkLabel("Conversion in progress");
      RestoreShowFromCard(card, ctx);
      // A slot keeps the card's animation only while its frame file stays the one it has now.
      for (int s = 0; s < card::kCardSlots; ++s) {
        const auto k = static_cast<size_t>(s);
        card.kept[k].editorFile = ctx.show.Anim(s).filename;
        ctx.show.Anim(s).fromCard = card.anims[k].readBack && card.kept[k].Complete();
      }
    }
  }
  // The chaser editor and pad refresh only after the progress scope has ended.
  if (read) {
    progress.RefreshChaserEditor();
    progress.RefreshPad();
  }
  return read;
}

bool TCardCommands::HoldsUnsavedCardAnimation(const TCardContext& ctx, int s) const {
  // No card image or an out-of-range slot means no card animation.
  if (!card_ || s < 0 || s >= card::kCardSlots) return false;
  const auto k = static_cast<size_t>(s);
  return ctx.show.Anim(s).fromCard && card_->anims[k].readBack && card_->kept[k].Complete() &&
         card_->kept[k].editorFile == ctx.show.Anim(s).filename;
}

namespace {

// "14_laserboy.ara": the slot number keeps two slots of one name apart; bytes
// a file name cannot hold become "_".
std::string CardAnimFileName(int s, const std::string& name) {
  // For slot 13 and name " laser:boy. ", ':' becomes '_', the trailing ". " and leading space go,
  // giving "14_laser_boy.ara". Slot 0 gives a "01_" prefix, and a name left empty gives "anim".
  std::string stem;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    stem += (u < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
             c == '>' || c == '|' || u == 0x7F)
                ? '_'
                : c;
  }
  while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.')) stem.pop_back();
  while (!stem.empty() && stem.front() == ' ') stem.erase(stem.begin());
  if (stem.empty()) stem = "anim";
  return (s < 9 ? "0" : "") + std::to_string(s + 1) + "_" + stem + ".ara";
}

}  // namespace

// Slots are collected first. With none, it returns 0 even while another command is busy. It holds
// no TBusyScope and shows no progress.
common::TResult<int> TCardCommands::SaveCardAnimations(TCardContext& ctx, const std::filesystem::path& dir) {
  std::vector<int> slots;
  for (int s = 0; s < card::kCardSlots; ++s)
    if (HoldsUnsavedCardAnimation(ctx, s)) slots.push_back(s);
  if (slots.empty()) return 0;
  if (busy_) return common::Failure(kBusy);
  std::error_code ec;
  // The folder is made absolute and created with its parents when it is not already a directory.
  const std::filesystem::path folder = std::filesystem::absolute(dir, ec);
  if (ec || (!std::filesystem::is_directory(folder, ec) && !std::filesystem::create_directories(folder, ec)))
    return common::Failure("Cannot create the folder " + dir.string() + " for the card's animations" +
                           (ec ? ": " + ec.message() : std::string()));
  int saved = 0;
  std::vector<uint8_t> image;
  for (const int s : slots) {
    const auto k = static_cast<size_t>(s);
    const std::filesystem::path file = folder / CardAnimFileName(s, ctx.show.Anim(s).name);
    // One buffer is reused for every slot. A failure stops the loop, and slots saved before it
    // stay saved and renamed.
    if (!card_->kept[k].Load(image))
      return common::Failure("Cannot read back the card's animation of slot " + std::to_string(s + 1));
    const common::TStatus written = common::SaveFileAtomically(
        file, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
    if (!written) return common::Failure(written.Error());
    // The slot now names its file; the kept bytes stay the slot's while it does.
    ctx.show.Anim(s).filename = file.string();
    ctx.show.Anim(s).raw = true;
    ctx.show.Anim(s).fromCard = false;
    card_->kept[k].editorFile = file.string();
    ++saved;
  }
  return saved;
}

common::TResult<TCardContents> TCardCommands::ShowContents(TCardContext& ctx, const std::string& driveName) {
  if (busy_) return common::Failure(kBusy);
  TBusyScope busy(busy_, io_);
  ICardProgress& progress = ProgressOf(ctx);
  TProgressScope scope(progress);
  progress.SetWorkLabel("Read in progress");
  progress.SetAction("reading...");
  // A card image of its own: the card's read-back marks must not reach the
  // image later writes use.
  auto card = std::make_unique<card::TCardImage>();
  if (ctx.glyphs) card->glyphCharMap.Build(ctx.glyphs->glyphChar);
  InstallTransferProgress(ctx);
  card::TReadOptions options;
  options.keepAnimations = false;
  const common::TStatus read = card::ReadCard(io_, *card, driveName, options);
  phoneLines_ = card->sms.PhoneLines();
  if (!read) return common::TResult<TCardContents>(read);
  TCardContents out;
  // A cleared header leaves the name table and records of the show before:
  // they are no show's any more.
  out.emptyShow = !card::ShowInHeader(card->header).holdsShow;
  if (out.emptyShow) return out;
  progress.SetWorkLabel("Conversion in progress");
  for (int s = 0; s < card::kCardSlots; ++s) {
    progress.SetProgress((s + 1) * 100 / document::kSlotsPerKind);
    progress.ProcessEvents();
    // Each list is built alongside its value vector, index by index, so index s always means slot
    // s.
    out.textValues.push_back(card->texts[static_cast<size_t>(s)].text);
    out.texts.push_back(Numbered(s, out.textValues.back()));
  }
  for (int s = 0; s < card::kCardSlots; ++s) {
    out.chaserNames.push_back(card->params.Name(document::kFirstChaser + s));
    out.chaserEmpty.push_back(card->chasers[static_cast<size_t>(s)].IsEmpty());
    out.chasers.push_back(
        Numbered(s, out.chaserEmpty.back() ? std::string("-empty-") : out.chaserNames.back()));
  }
  for (int s = 0; s < card::kCardSlots; ++s) {
    progress.SetProgress((s + 1) * 100 / document::kSlotsPerKind);
    out.animNames.push_back(card->params.Name(s));
    out.animOnCard.push_back(card->anims[static_cast<size_t>(s)].readBack);
    const std::string named = card::ShowAnimName(s, out.animNames.back());
    // A read-back animation shows its name. Otherwise the show's own name for it is marked
    // kNotOnCard, and no name at all shows "-empty-".
    if (out.animOnCard.back())
      out.anims.push_back(Numbered(s, out.animNames.back()));
    else
      out.anims.push_back(named.empty() ? Numbered(s, "-empty-") : Numbered(s, named) + card::kNotOnCard);
    progress.SetTransfer(0);
    progress.ProcessEvents();
  }
  out.phones = phoneLines_;
  return out;
}

// For each slot: loads the frame file if needed, converts it into the card image's animation,
// checks that it fits the card format, and writes it as a .ara file next to the frame file. A
// conversion or save error stops the export. A slot too large is listed and skipped.
common::TStatus TCardCommands::CreateRawFiles(TCardContext& ctx) {
  if (busy_) return common::Failure(kBusy);
  TBusyScope busy(busy_, io_);
  lastReport_ = {};
  ICardProgress& progress = ProgressOf(ctx);
  TProgressScope scope(progress);
  progress.SetAction(card::kStageConverting);
  progress.SetWorkLabel("Conversion in progress");
  card::TCardImage& card = CardImage();
  InstallTransferProgress(ctx);
  const card::TStageCallback stage = StageReporter(ctx);
  const anim::TFrameLoadHooks hooks = LoadHooksOf(ctx);
  card::TConvertOptions options;
  options.v13AnimFormat = ctx.settings.v13AnimFormat;
  options.keepColour = ctx.settings.keepColour;
  options.releaseEditorFrames = true;
  options.progress = io_.GetTransferCallback();

  for (int s = 0; s < card::kCardSlots; ++s) {
    const auto k = static_cast<size_t>(s);
    anim::TAnimSlot& editor = ctx.show.Anim(s);
    card::TCardAnim& ca = card.anims[k];
    stage(s, card::kStageLoading);
    // A slot still carrying a card's animation has nothing of its own to export.
    const bool fromCard =
        ca.readBack && card.kept[k].Complete() && card.kept[k].editorFile == editor.filename;
    if (fromCard) continue;
    // From here the slot's card animation is replaced by the editor's own, so it no longer counts
    // as read back.
    ca.readBack = false;
    if (!editor.loaded && !editor.filename.empty()) {
      const common::TStatus read = editor.Load(editor.filename, hooks);
      // An unreadable file is reported only for a non-raw slot left with no frames and a non-empty
      // error.
      if (!editor.raw && editor.FrameCount() == 0 && !read.Error().empty())
        lastReport_.skipped.push_back({s, editor.name, card::TSkippedSlot::Reason::Unreadable, read.Error()});
    }
    if (card::LooksReadFromCard(s, editor.name, editor.filename)) ++lastReport_.withoutFrameFile;
    stage(s, card::kStageConverting);
    common::TStatus converted = card::ConvertEditorAnim(ca, editor, options);
    // The editor's frames are released whether or not conversion succeeded.
    editor.Clear();
    // Files written for earlier slots stay on disk after this return.
    if (!converted) {
      ctx.messages.ShowMessage(document::kErrorCaption, converted.Error());
      ca.ClearFrames();
      return converted;
    }
    const common::TResult<uint16_t> size = ca.ComputeLayout();
    if (!size) {
      // Refused by the card format (too many frames or sectors): listed with the others.
      lastReport_.skipped.push_back({s, editor.name, card::TSkippedSlot::Reason::TooLarge, size.Error()});
    } else if (*size != 0 && !editor.raw) {
      stage(s, card::kStageWriting);
      const std::filesystem::path target = RawFileName(editor.filename);
      if (common::TStatus saved = ca.SaveToFile(target); !saved) {
        ctx.messages.ShowMessage(document::kErrorCaption, saved.Error());
        ca.ClearFrames();
        return saved;
      }
    }
    ca.ClearFrames();
  }
  const std::string skipped = lastReport_.SkippedText("Not written as raw files:");
  if (!skipped.empty()) ctx.messages.ShowMessage(kCardProblemCaption, skipped);
  return {};
}

common::TResult<card::TShowOnCard> TCardCommands::ShowOnCard(const std::string& driveName) {
  return card::PeekCardShow(io_, driveName);
}

std::string TCardCommands::OverwriteQuestion(const std::string& driveName, const card::TShowOnCard& show) {
  // E.g. one animation gives "E: holds a show with 1 animation; overwrite it?".
  return driveName + " holds a show with " + std::to_string(show.animations) +
         (show.animations == 1 ? " animation" : " animations") + "; overwrite it?";
}

std::string TCardCommands::ProposedPhoneFileName(const std::tm& date) {
  // Two-digit year, then month counted from 1 and the day, without leading zeros, so day 5 stays
  // "5".
  return "Numbers_" + std::to_string((date.tm_year + 1900) % 100) + "_" + std::to_string(date.tm_mon + 1) +
         "_" + std::to_string(date.tm_mday) + ".csv";
}

common::TStatus TCardCommands::SavePhoneNumbers(const std::filesystem::path& file,
                                                const std::vector<std::string>& lines) {
  std::string bytes;
  // Every line, the last included, ends with CR LF.
  for (const std::string& line : lines) bytes += line + "\r\n";
  return common::SaveFileAtomically(file, bytes);
}

std::filesystem::path TCardCommands::RawFileName(const std::string& frameFile) {
  std::filesystem::path p(frameFile);
  // replace_extension swaps the last extension, or appends ".ara" to a name that has none.
  p.replace_extension(".ara");
  return p;
}

}  // namespace app
