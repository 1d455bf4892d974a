#include "app/xsp_core.h"

#include <array>
#include <exception>
#include <new>
#include <string>
#include <system_error>
#include <utility>

#include "card/card_anim_frames.h"
#include "document/messages.h"
#include "editors/slot_cells.h"
#include "preview/laser_output.h"
#include "session/frame_search.h"
#include "session/session_writer.h"
#include "text/font_choice.h"

namespace app {
namespace {

TCoreSetup SetupFor(const std::filesystem::path& config_dir, const std::filesystem::path& start_dir) {
  TCoreSetup setup;
  setup.configDir = config_dir;
  setup.startDir = start_dir;
  return setup;
}

}  // namespace

TXspCore::TXspCore(const std::filesystem::path& config_dir, host::IMessageSink* sink)
    : TXspCore(SetupFor(config_dir, {}), sink) {}

TXspCore::TXspCore(const std::filesystem::path& config_dir, const std::filesystem::path& start_dir,
                   host::IMessageSink* sink)
    : TXspCore(SetupFor(config_dir, start_dir), sink) {}

TXspCore::TXspCore(TCoreSetup setup, host::IMessageSink* sink)
    : setup_(std::move(setup)),
      options_(setup_.configDir),
      sink_(sink ? sink : &recorded_),
      doc_(std::make_unique<document::TShowDocument>()) {
  glyphs_.name = "Font";
  cards_.CardIo().SetDriveServiceFactory(setup_.driveService);
  stopPreview = [this] { StopPreviewIfAny(); };
  resetCardImage = [this] { cards_.ResetCardImage(); };
  fontHook = [this](const document::TFontChoice& choice) { return BuildGlyphs(choice).Ok(); };
  frameLoadHooks_.readRaw = card::ReadAraFrames;
}

TXspCore::~TXspCore() {
  // A preview still running would go on drawing frames of a show that is
  // about to go away; stopping it also halts the laser. The player then
  // goes first of all members (declared last).
  if (player_ && player_->Running()) player_->StopPreview(doc_->Anim(0));
  player_.reset();
}

namespace {

// The message of the exception being handled: "<what> failed: <why>".
std::string ThrownText(const char* what) {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return std::string(what) + " failed: not enough memory";
  } catch (const std::exception& e) {
    return std::string(what) + " failed: " + e.what();
  }
}

// The core's commands throw nothing at their callers: a failure inside the
// standard library (memory, a stream or file system error) ends the command
// with a message and the command's failure value.
template <class TResultValue, class TCommand>
TResultValue Guarded(host::IMessageSink& sink, const char* what, TResultValue failed, TCommand&& command) {
  try {
    return command();
  } catch (const std::exception&) {
    sink.ShowMessage(document::kErrorCaption, ThrownText(what));
  }
  return failed;
}

// The same for a command that returns a TStatus or a TResult: its failure
// then carries the message's text.
template <class TCommand>
auto GuardedStatus(host::IMessageSink& sink, const char* what, TCommand&& command) -> decltype(command()) {
  try {
    return command();
  } catch (const std::exception&) {
    const std::string text = ThrownText(what);
    sink.ShowMessage(document::kErrorCaption, text);
    return common::Failure(text);
  }
}

}  // namespace

void TXspCore::StopPreviewIfAny() {
  if (player_) player_->StopPreview(doc_->Anim(0));
}

bool TXspCore::RecordFontChoice(const document::TFontChoice& choice) {
  doc_->font = choice;
  return true;
}

common::TStatus TXspCore::BuildGlyphs(const document::TFontChoice& choice) {
  // The running text's layout points into the glyph frames being replaced.
  if (stopPreview) stopPreview();
  constexpr char kNotBuilt[] = "The font cannot be built";
  common::TStatus built =
      Guarded(*sink_, "Building the font", common::TStatus(common::Failure(kNotBuilt)),
              [&] { return text::ApplyFontChoice(choice, glyphs_, doc_->font, setup_.startDir); });
  if (built) return built;
  if (built.Error().empty()) built = common::Failure(kNotBuilt);
  if (!startingUp_) sink_->ShowMessage(document::kErrorCaption, built.Error());
  return built;
}

const fsio::TCardDriveList& TXspCore::RefreshCardDrives() {
  const options::TProgramSettings& s = options_.Values();
  fsio::TDriveListOptions list_options;
  list_options.allowHD = s.allowHD;
  list_options.allowBigHD = s.allowBigHD;
  list_options.storedName = s.driveName;
  const auto service = cards_.CardIo().DriveService();
  cardDrives_ =
      fsio::ListDesktopCardDrives(list_options, service ? service->get() : nullptr, setup_.driveRoots);
  return cardDrives_;
}

common::TStatus TXspCore::WatchCardDrives(fsio::TDrivesChanged changed) {
  driveWatch_.reset();
  const auto service = cards_.CardIo().DriveService();
  if (!service) return service;
  common::TResult<std::unique_ptr<fsio::IDriveWatch>> watch = (*service)->Watch(std::move(changed));
  if (!watch) return watch;
  driveWatch_ = std::move(*watch);
  return {};
}

preview::TPreviewPlayer& TXspCore::AttachPreview(preview::TUiThreadCalls ui) {
  DetachPreview();
  player_ = std::make_unique<preview::TPreviewPlayer>(std::move(ui));
  player_->SetFrameRate(options_.Values().fps);
  player_->SetFrameLoadHooks(frameLoadHooks_);
  return *player_;
}

void TXspCore::SetFrameLoadHooks(anim::TFrameLoadHooks hooks) {
  // The pad previews raw card animations (.ara) whatever the host hands in.
  if (!hooks.readRaw) hooks.readRaw = card::ReadAraFrames;
  frameLoadHooks_ = std::move(hooks);
  if (player_) player_->SetFrameLoadHooks(frameLoadHooks_);
}

void TXspCore::DetachPreview() {
  if (!player_) return;
  player_->StopPreview(doc_->Anim(0));
  player_.reset();
}

bool TXspCore::SwitchLaserOutput(bool on) {
  if (!player_) return false;
  laserOutputOn_ = on;
  preview::SwitchLaserOutput(*player_, lasers_, on);
  lasers_.WatchPresence(on);
  return true;
}

bool TXspCore::ApplyLaserDevice() {
  const std::string& choice = options_.Values().laserDevice;
  const int index = lasers_.IndexOfChoice(choice);
  if ((index >= 0 ? lasers_.Device(index) : nullptr) == lasers_.Current()) return false;
  // The preview thread must be done with the old device before it is halted.
  if (player_) player_->StopPreview(doc_->Anim(0));
  lasers_.Choose(choice);
  if (player_) preview::SwitchLaserOutput(*player_, lasers_, laserOutputOn_);
  lasers_.WatchPresence(player_ && laserOutputOn_);
  return true;
}

void TXspCore::StartUp() {
  startingUp_ = true;
  if (const common::TStatus settings = options_.ReadStartup(); !settings)
    sink_->ShowMessage(kSettingsWarningCaption, settings.Error());
  const bool new_1_3 = options_.Values().v13AnimFormat;
  RefreshCardDrives();

  // The probe opens the library's devices once, so it is made once per core.
  if (!riya_) riya_ = std::make_unique<devices::TRiyaDevice>(setup_.riyaLibraries);
  riyaAvailable_ = !setup_.riyaLibraries.empty() && riya_->LibraryAvailable();

  if (player_) player_->SetFrameRate(options_.Values().fps);

  document::TShowDocument& doc = *doc_;

  // Plug-ins are code: only from folders the host named.
  std::vector<std::filesystem::path> pluginDirs = setup_.pluginDirs;
  if (pluginDirs.empty() && !setup_.startDir.empty()) pluginDirs.push_back(setup_.startDir);
  if (!pluginDirs.empty())
    lasers_.StartUp(pluginDirs, setup_.pps, setup_.laserDevice.value_or(options_.Values().laserDevice));

  document::TFontChoice start_font;
  start_font.ttf = true;
  start_font.name = "Arial";
  start_font.size = 24;
  start_font.style = 0;
  if (fontHook) fontHook(start_font);

  startMode_ = options_.ReadMode();
  doc.ResetPlayerSettings(new_1_3);
  // The slots as the grids start: their rows' names and start-up settings.
  for (int i = 0; i < document::kSlotsPerKind; ++i)
    for (document::TGridKind kind :
         {document::TGridKind::Anim, document::TGridKind::Text, document::TGridKind::Beam})
      editors::ResetSlotRow(doc, kind, i, new_1_3);
  doc.Text(document::kSlotsPerKind - 1).val = "SMS to Laser";
  // The start-up show is nothing the user could lose.
  history_.Reset(*doc_);
  recordedRevision_ = Revision();
  MarkSaved();
  startingUp_ = false;
}

void TXspCore::NewSession() {
  // An action of its own: the show before it can be had back (as an untitled one).
  TShowAction action = BeginAction("New session");
  if (stopPreview) stopPreview();
  if (resetCardImage) resetCardImage();
  doc_->NewSession(options_.Values().v13AnimFormat);
  sessionFile_.clear();
  action.Commit();
  MarkSaved();
}

session::TLoadResult TXspCore::LoadSession(const std::filesystem::path& file) {
  if (stopPreview) stopPreview();
  doc_->Anim(0).Clear();
  // Files the session names where they are not (a show from another
  // computer) are looked for beside the session and in the FramePaths folders.
  const std::filesystem::path session_dir = file.parent_path();
  const std::vector<std::filesystem::path> folders = session::SplitFolders(options_.Values().framePaths);
  auto find = [&](const std::string& stored) {
    return session::FindSessionFile(stored, session_dir, folders).value_or(stored);
  };
  const session::TFontHook font_hook = [&](const document::TFontChoice& choice) {
    document::TFontChoice found = choice;
    // A relative vector font path is taken from the start directory first.
    const std::filesystem::path stored(choice.name);
    std::error_code ec;
    if (!choice.ttf &&
        !(stored.is_relative() && std::filesystem::is_regular_file(setup_.startDir / stored, ec)))
      found.name = find(choice.name);
    return fontHook ? fontHook(found) : RecordFontChoice(found);
  };
  const session::TLoadResult result =
      Guarded(*sink_, "Loading the session", session::TLoadResult::Stopped,
              [&] { return session::LoadSessionFile(*doc_, file, *sink_, font_hook); });
  if (result == session::TLoadResult::Loaded) {
    for (int k = 0; k < document::kSlotsPerKind; ++k) {
      anim::TAnimSlot& a = doc_->Anim(k);
      if (!a.filename.empty()) a.filename = find(a.filename);
    }
    sessionFile_ = file;
    history_.Reset(*doc_);
    recordedRevision_ = Revision();
    MarkSaved();
  }
  return result;
}

std::filesystem::path TXspCore::CardAnimationFolder(const std::filesystem::path& sessionFile) {
  std::filesystem::path folder = sessionFile;
  return folder.replace_extension(".anims");
}

common::TResult<int> TXspCore::SaveCardAnimations(const std::filesystem::path& dir) {
  TCardContext ctx = CardContext();
  common::TResult<int> saved = cards_.SaveCardAnimations(ctx, dir);
  if (saved && *saved > 0) MarkChanged();
  return saved;
}

bool TXspCore::SaveSession(const std::filesystem::path& file) {
  // Without files of their own, the card's animations would be lost to the session.
  if (const common::TResult<int> anims = SaveCardAnimations(CardAnimationFolder(file)); !anims) {
    sink_->ShowMessage(document::kErrorCaption,
                       "Cannot save the session " + file.string() +
                           ": the card's animations cannot be saved: " + anims.Error());
    return false;
  }
  editors::LimitBeams(*doc_);
  if (!Guarded(*sink_, "Saving the session", false,
               [&] { return session::SaveSession(*doc_, file, *sink_); }))
    return false;
  sessionFile_ = file;
  MarkSaved();
  return true;
}

TShowAction TXspCore::BeginAction(std::string name) { return TShowAction(*this, std::move(name)); }

bool TXspCore::IsState(const TShowState& state) const { return state.doc && doc_->SameShow(*state.doc); }

bool TXspCore::RecordAction(const std::string& action) {
  // Compared with the state kept last, so a change nobody marked is kept too.
  const TShowState* kept = history_.Current();
  if (kept ? IsState(*kept) : Revision() == recordedRevision_) return false;
  ++changes_;
  history_.Record(action, *doc_);
  recordedRevision_ = Revision();
  return true;
}

bool TXspCore::PutBack(const TShowState& state, uint64_t revision) {
  if (IsState(state)) return false;
  const bool was_saved = revision == savedRevision_;
  const bool was_kept = revision == recordedRevision_;
  RestoreShow(state);
  ++changes_;
  if (was_kept) recordedRevision_ = Revision();
  if (was_saved) savedRevision_ = Revision();
  return true;
}

bool TXspCore::Undo() {
  const TShowState* state = history_.Undo();
  if (state) RestoreState(*state);
  return state != nullptr;
}

bool TXspCore::Redo() {
  const TShowState* state = history_.Redo();
  if (state) RestoreState(*state);
  return state != nullptr;
}

void TXspCore::RestoreState(const TShowState& state) {
  RestoreShow(state);
  ++changes_;
  recordedRevision_ = Revision();
  if (history_.AtSaved()) savedRevision_ = Revision();
}

void TXspCore::RestoreShow(const TShowState& state) {
  // Frames are about to go or come back: nothing may play them meanwhile.
  if (stopPreview) stopPreview();
  std::array<std::string, document::kSlotsPerKind> files;
  for (int k = 0; k < document::kSlotsPerKind; ++k) files[static_cast<size_t>(k)] = doc_->Anim(k).filename;
  const document::TFontChoice font = doc_->font;
  doc_->CopyShowFrom(*state.doc);
  for (int k = 0; k < document::kSlotsPerKind; ++k) {
    anim::TAnimSlot& a = doc_->Anim(k);
    if (a.filename == files[static_cast<size_t>(k)]) continue;
    a.Clear();
    // A file that cannot be read now leaves the slot without frames, as a
    // session load does; the file name stays.
    if (!a.filename.empty()) {
      const std::string name = a.filename;
      (void)a.Load(name);
    }
  }
  const document::TFontChoice& now = doc_->font;
  if (now.ttf != font.ttf || now.name != font.name || now.size != font.size || now.style != font.style) {
    const document::TFontChoice wanted = now;
    if (fontHook) fontHook(wanted);
    doc_->font = wanted;  // the state's choice, even when its glyphs could not be built
  }
}

TCardContext TXspCore::CardContext(ICardProgress* progress) {
  return TCardContext{*doc_,  options_.Values(), glyphs_.FrameCount() > 0 ? &glyphs_ : nullptr,
                      *sink_, progress,          &frameLoadHooks_};
}

common::TStatus TXspCore::WriteCard(const std::string& drive, ICardProgress* progress) {
  if (stopPreview) stopPreview();
  TCardContext ctx = CardContext(progress);
  return GuardedStatus(*sink_, "Writing to the CF card", [&] { return cards_.WriteToCard(ctx, drive); });
}

common::TStatus TXspCore::ReadCard(const std::string& drive, ICardProgress* progress) {
  TCardContext ctx = CardContext(progress);
  common::TStatus read =
      GuardedStatus(*sink_, "Reading the CF card", [&] { return cards_.ReadFromCard(ctx, drive); });
  if (read) MarkChanged();
  return read;
}

common::TResult<TCardContents> TXspCore::CardContents(const std::string& drive, ICardProgress* progress) {
  TCardContext ctx = CardContext(progress);
  return GuardedStatus(*sink_, "Reading the CF card", [&] { return cards_.ShowContents(ctx, drive); });
}

common::TStatus TXspCore::CreateRawFiles(ICardProgress* progress) {
  if (stopPreview) stopPreview();
  TCardContext ctx = CardContext(progress);
  return GuardedStatus(*sink_, "Creating the raw files", [&] { return cards_.CreateRawFiles(ctx); });
}

}  // namespace app
