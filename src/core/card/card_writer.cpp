#include "card/card_writer.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "card/card_anim_convert.h"
#include "card/card_anim_decoder.h"
#include "card/card_reader.h"
#include "common/byteorder.h"
#include "common/regular_file.h"
#include "document/show_document.h"
#include "frames/anim.h"
#include "frames/frame_stream.h"

namespace card {

namespace {

std::string SlotLabel(int slot, const std::string& name) {
  return "Anim " + std::to_string(slot + 1) + (name.empty() ? std::string() : " (" + name + ")");
}

// Sector counts as users read sizes: "0.6 MB" below 10 MB, "812 MB" above.
// What is needed rounds up and what is there rounds down, so the two never
// read the same when the card is too small.
std::string MegabytesText(uint32_t sectors, bool roundUp) {
  const double megabytes = static_cast<double>(sectors) * kSectorBytes / (1024.0 * 1024.0);
  const double scale = megabytes < 10.0 ? 10.0 : 1.0;
  const double scaled = roundUp ? std::ceil(megabytes * scale) : std::floor(megabytes * scale);
  char text[32];
  std::snprintf(text, sizeof text, scale > 1.0 ? "%.1f MB" : "%.0f MB", scaled / scale);
  return text;
}

// Converts the frame file of the next animation slot on a second thread while
// the current one is written: one conversion at a time, so at most the
// animation being written and the next one are held. It only reads the file;
// the slot and the card image are changed on the writing thread when the
// conversion is taken, and a conversion whose slot changed in between (or
// whose file could not be opened, which may ask the user) is done again there.
class TNextSlotConverter {
 public:
  TNextSlotConverter() : thread_([this](const std::stop_token& stop) { Run(stop); }) {}
  ~TNextSlotConverter() {
    stop_ = true;
    thread_.request_stop();
  }
  TNextSlotConverter(const TNextSlotConverter&) = delete;
  TNextSlotConverter& operator=(const TNextSlotConverter&) = delete;

  bool Idle() {
    std::lock_guard lock(mutex_);
    return !job_;
  }

  void Start(int slot, const std::string& path, const std::string& name, const TConvertOptions& options) {
    std::lock_guard lock(mutex_);
    job_ = TJob{slot, path, name, options};
    result_.reset();
    done_ = false;
    percent_ = 0;
    wake_.notify_all();
  }

  // The conversion of slot's file, when it was started for that file, name
  // and options and finished readable; waits for it, calling pump with the
  // share read about every 50 ms (a window keeps answering). Nothing when the
  // writer must convert the slot itself; cancel stops the wait.
  std::optional<TFileConversion> Take(int slot, const std::string& path, const std::string& name,
                                      const TConvertOptions& options, const std::atomic<bool>* cancel,
                                      const fsio::TTransferCallback& pump) {
    std::unique_lock lock(mutex_);
    if (!job_ || job_->slot != slot) return std::nullopt;
    while (!done_) {
      if (cancel && cancel->load()) {
        stop_ = true;  // the conversion in progress ends early; its result is dropped
        wake_.wait(lock, [&] { return done_; });
        stop_ = false;
        break;
      }
      wake_.wait_for(lock, std::chrono::milliseconds(50), [&] { return done_; });
      if (!done_ && pump) {
        const int percent = percent_;
        lock.unlock();
        pump(percent);
        lock.lock();
      }
    }
    const TJob job = *job_;
    job_.reset();
    std::optional<TFileConversion> out = std::move(result_);
    result_.reset();
    if (!out || out->read.stopped || !out->read.opened || job.path != path || job.name != name ||
        job.options.v13AnimFormat != options.v13AnimFormat || job.options.keepColour != options.keepColour)
      return std::nullopt;
    return out;
  }

 private:
  struct TJob {
    int slot = 0;
    std::string path;
    std::string name;
    TConvertOptions options;
  };

  void Run(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, stop, [&] { return job_ && !done_; });
      if (stop.stop_requested()) return;
      const TJob job = *job_;
      lock.unlock();
      std::optional<TFileConversion> out;
      try {
        anim::TFrameStreamOptions read;  // no dialog and no progress from this thread
        read.slotFile = job.path;
        read.readProgress = [this](int percent) { percent_ = percent; };
        out = ConvertFrameFile(job.path, job.name, job.options, read, &stop_);
      } catch (const std::exception&) {
        out.reset();  // the writer converts the slot itself and meets the same fault there
      }
      lock.lock();
      result_ = std::move(out);
      done_ = true;
      wake_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::optional<TJob> job_;
  std::optional<TFileConversion> result_;
  bool done_ = false;
  std::atomic<int> percent_{0};
  std::atomic<bool> stop_{false};
  std::jthread thread_;  // last: started once everything it uses exists
};

class TWriter {
 public:
  TWriter(fsio::TCardIo& io, TCardImage& card, document::TShowDocument& show, TWriteReport& report,
          const std::atomic<bool>* cancel, const TWriteOptions& options)
      : io_(io), card_(card), show_(show), report_(report), cancel_(cancel), options_(options) {}

  common::TStatus Run(const std::string& driveName);

 private:
  bool Write(const void* data, size_t length, int64_t offset, const char* what);
  bool WriteRelative(const void* data, size_t length, uint32_t relative, const char* what) {
    return Write(data, length, RelativeSectorOffset(origin_, relative), what);
  }
  bool WriteAtCardSector(const void* data, size_t length, uint32_t cardSector, const char* what) {
    return Write(data, length, CardSectorOffset(cardSector), what);
  }
  bool WriteFixedBlocks();
  bool WriteFontAndAreas();
  bool WriteRecords();
  bool WriteAnimations();
  common::TStatus ConvertSlot(int s, bool& loadFailed, bool& stopped);
  void ConvertNextSlotAhead(int s);
  bool KeepsCardAnimation(int s) const;
  TConvertOptions ConvertOptions() const;
  bool WriteAnimation(int s, uint16_t size, bool fromCard);
  bool ImageOf(int s, bool fromCard, std::vector<uint8_t>& image);
  bool SameOnCard(const std::vector<uint8_t>& image, uint32_t cardSector);
  void Skip(int s, TSkippedSlot::Reason reason, std::string detail);
  bool CancelRequested() const { return cancel_ && cancel_->load(); }
  bool Ok() const { return status_.Ok(); }
  // Ends the write as failed, with text unless it failed already (the first
  // failure is the one reported); false.
  bool Fail(std::string text) {
    if (Ok()) status_ = common::Failure(std::move(text));
    return false;
  }
  // Ends the write as failed when the user asked to stop.
  bool StopIfCancelled() {
    if (Ok() && CancelRequested()) Fail(kCancelled);
    return !Ok();
  }
  // Puts what was written so far on the card (unless the write failed or
  // was asked to stop); false when it cannot.
  bool FlushStep();
  bool Verify();
  void Stage(int slot, const std::string& stage) const {
    if (options_.stage) options_.stage(slot, stage);
  }

  fsio::TCardIo& io_;
  TCardImage& card_;
  document::TShowDocument& show_;
  TWriteReport& report_;
  const std::atomic<bool>* cancel_;
  const TWriteOptions& options_;
  TWrittenSectors written_;
  int handle_ = -1;
  uint32_t origin_ = 0;
  TDirectoryLayout layout_;  // sector base, capacity and allocation cursor of this write
  common::TStatus status_;   // success until the write fails, then what failed and why
  bool begun_ = false;       // a write to the card was attempted
  std::optional<TNextSlotConverter> next_;
};

bool TWriter::Write(const void* data, size_t length, int64_t offset, const char* what) {
  if (StopIfCancelled()) return false;
  begun_ = true;
  const auto failed = [what] { return std::string("Cannot write ") + what + " to the card"; };
  // A card sector number below the sector base has no place on the volume.
  if (offset < 0) return Fail(failed());
  if (const common::TStatus written = io_.WriteCardData(handle_, data, length, offset); !written)
    return Fail(WithReason(failed(), written.Error()));
  if (options_.verify) written_.Add(offset, static_cast<const uint8_t*>(data), length);
  return true;
}

common::TStatus TWriter::Run(const std::string& driveName) {
  // Stopped before anything was written: the card keeps what it holds.
  if (CancelRequested()) return common::Failure(kCancelled);
  const common::TResult<int> opened = OpenDrive(io_, driveName, fsio::TAccess::ReadWrite);
  if (!opened) return opened;
  handle_ = *opened;
  fsio::TCardDriveGuard guard(io_, handle_);
  const common::TResult<uint32_t> origin = FindDataOrigin(io_, handle_, driveName);
  if (!origin) return origin;
  origin_ = *origin;
  layout_ = LayOutDirectory(card_, origin_ + kSectorBaseOffset, io_.DriveCapacity(driveName));
  if (!layout_.fontError.empty())
    report_.skipped.push_back({-1, "SMS font", TSkippedSlot::Reason::TooLarge, layout_.fontError});
  card_.DirectoryToCardSectors(layout_.sectorBase);
  // Everything but the animations must fit, or nothing is written: a write
  // that would end part-way must not start.
  const uint32_t fixedEnd = card_.Pair(header_word::kChaserPairs + 2 * (kCardSlots - 1)) + 1;
  if (fixedEnd > layout_.capacity) {
    return common::Failure("The show needs " + MegabytesText(fixedEnd, true) + "; the card holds " +
                           MegabytesText(layout_.capacity, false) + ". Use a larger card");
  }

  // From the first write on, the card holds the old show, no show or the new
  // show, whenever the write stops (a failure, a kill, a pulled card, a power
  // cut): the cleared header goes first and is flushed, so that no old
  // directory points into sectors being overwritten; the complete header goes
  // last, after everything it points at is on the card.
  TCardImage clearedImage;
  const auto cleared = clearedImage.HeaderBytes();
  WriteRelative(cleared.data(), cleared.size(), region_sector::kHeader, "the card header");
  FlushStep();
  WriteFixedBlocks();
  WriteFontAndAreas();
  // Records and animations only follow complete fixed blocks.
  if (Ok()) WriteRecords();
  const uint32_t firstAnim = layout_.cursor;
  if (Ok()) WriteAnimations();
  if (Ok()) {
    WriteRelative(card_.params.names.data(), card_.params.names.size(), region_sector::kNames,
                  "the name table");
  }
  card_.SetPair(header_word::kAnimSectors, layout_.cursor - firstAnim);
  card_.SetPair(header_word::kEndOfData, layout_.cursor);
  if (Ok()) {
    // Written means on the card: what is still in the system's caches is not.
    Stage(kCardSlots - 1, kStageFinishing);
    FlushStep();
  }
  if (Ok()) {
    const auto complete = card_.HeaderBytes();
    WriteRelative(complete.data(), complete.size(), region_sector::kHeader, "the card header");
    FlushStep();
  }
  // A card that does not hold what was written fails like any other write.
  if (Ok() && options_.verify) Verify();
  if (!Ok()) {
    // Whatever failed, the directory must not point at sectors that were not
    // written: the player then finds an empty show. The failure reported is
    // the one that ended the write; the card is said to hold an empty show
    // only when the cleared header reached it. A write that never began
    // leaves the card as it was.
    card_.ClearHeader();
    if (!begun_) return status_;
    report_.cleared = io_.WriteCardData(handle_, cleared.data(), cleared.size(),
                                        RelativeSectorOffset(origin_, region_sector::kHeader)) &&
                      io_.FlushCardDrive(handle_);
  }
  return status_;
}

bool TWriter::FlushStep() {
  if (StopIfCancelled()) return false;
  if (const common::TStatus flushed = io_.FlushCardDrive(handle_); !flushed)
    return Fail(WithReason("Cannot finish writing to the card", flushed.Error()));
  return true;
}

bool TWriter::Verify() {
  Stage(-1, kStageVerifying);
  if (const common::TStatus dropped = io_.DropCardCache(handle_); !dropped)
    return Fail(WithReason("Cannot read the card back for verification", dropped.Error()));
  const fsio::TTransferCallback progress = io_.GetTransferCallback();
  const std::optional<uint32_t> bad = written_.FirstDifference(io_, handle_, progress);
  if (!bad) return true;
  return Fail(kVerificationFailed + std::to_string(*bad));
}

bool TWriter::WriteFixedBlocks() {
  TParameterBlocks& p = card_.params;
  WriteRelative(p.block1.data(), p.block1.size(), region_sector::kBlock1, "parameter block 1");
  WriteRelative(p.block2.data(), p.block2.size(), region_sector::kBlock2, "parameter block 2");
  WriteRelative(p.block3.data(), p.block3.size(), region_sector::kBlock3, "parameter block 3");
  WriteRelative(p.block4.data(), p.block4.size(), region_sector::kBlock4, "parameter block 4");
  WriteRelative(p.animdmx.data(), p.animdmx.size(), region_sector::kAnimDMX, "the animation DMX table");
  WriteRelative(p.textdmx.data(), p.textdmx.size(), region_sector::kTextDMX, "the text DMX table");
  WriteRelative(p.beamdmx.data(), p.beamdmx.size(), region_sector::kBeamDMX, "the beam DMX table");
  p.dmx4.fill(0);
  WriteRelative(p.dmx4.data(), p.dmx4.size(), region_sector::kFourthDMX, "the fourth DMX table");
  WriteRelative(p.palette.data(), p.palette.size(), region_sector::kPalette, "the palette");
  WriteRelative(p.player.data(), p.player.size(), region_sector::kPlayer, "the player settings");
  p.animeffects.Pack();
  WriteRelative(p.animeffects.card.data(), p.animeffects.card.size(), region_sector::kAnimEffects,
                "the animation effects");
  p.texteffects.Pack();
  WriteRelative(p.texteffects.card.data(), p.texteffects.card.size(), region_sector::kTextEffects,
                "the text effects");
  return Ok();
}

bool TWriter::WriteFontAndAreas() {
  const uint32_t fontSector = card_.Pair(header_word::kFontAnim);
  if (Ok() && fontSector != 0 && card_.fontAnim.totalLength >= 10) {
    const std::vector<uint8_t> font = card_.fontAnim.Serialize();
    WriteAtCardSector(font.data(), font.size(), fontSector, "the SMS font");
    WriteAtCardSector(card_.charTable.bytes.data(), card_.charTable.bytes.size(),
                      card_.Pair(header_word::kCharTable), "the character table");
  }
  TSmsAreas& sms = card_.sms;
  WriteAtCardSector(sms.areaA.data(), static_cast<size_t>(sms.AreaASectors()) * kSectorBytes,
                    card_.Pair(header_word::kAreaA), "SMS area A");
  WriteAtCardSector(sms.areaB.data(), static_cast<size_t>(sms.AreaBSectors()) * kSectorBytes,
                    card_.Pair(header_word::kAreaB), "SMS area B");
  // A buffer read from a card may be larger; the area keeps its own size.
  WriteAtCardSector(sms.phone.data(), static_cast<size_t>(sms.PhoneSectors()) * kSectorBytes,
                    card_.Pair(header_word::kPhone), "the phone-number area");
  return Ok();
}

bool TWriter::WriteRecords() {
  uint32_t last = 0;
  for (int s = 0; s < kCardSlots && Ok(); ++s) {
    const uint32_t sector = card_.Pair(header_word::kTextPairs + 2 * s);
    const TSector rec = card_.texts[static_cast<size_t>(s)].BuildRecord(card_.textCharMap);
    Stage(s, "");
    if (WriteAtCardSector(rec.data(), rec.size(), sector, "a text record")) last = sector;
  }
  for (int s = 0; s < kCardSlots && Ok(); ++s) {
    const uint32_t sector = card_.Pair(header_word::kChaserPairs + 2 * s);
    const TSector rec = card_.chasers[static_cast<size_t>(s)].BuildRecord();
    Stage(s, "");
    if (WriteAtCardSector(rec.data(), rec.size(), sector, "a chaser record")) last = sector;
  }
  layout_.cursor = last + 1;
  return Ok();
}

void TWriter::Skip(int s, TSkippedSlot::Reason reason, std::string detail) {
  report_.skipped.push_back({s, show_.Anim(s).name, reason, std::move(detail)});
}

// A slot read back from a card keeps the card's animation while its file is
// the one it had then.
bool TWriter::KeepsCardAnimation(int s) const {
  const auto k = static_cast<size_t>(s);
  return card_.anims[k].readBack && card_.kept[k].Complete() &&
         card_.kept[k].editorFile == show_.Anim(s).filename;
}

TConvertOptions TWriter::ConvertOptions() const {
  TConvertOptions options;
  options.v13AnimFormat = options_.v13AnimFormat;
  options.keepColour = options_.keepColour;
  options.releaseEditorFrames = true;
  return options;
}

// Starts converting the next slot after s whose frames come from a frame file.
void TWriter::ConvertNextSlotAhead(int s) {
  if (!next_) next_.emplace();
  if (!next_->Idle()) return;
  for (int t = s + 1; t < kCardSlots; ++t) {
    const anim::TAnimSlot& editor = show_.Anim(t);
    if (KeepsCardAnimation(t) || editor.loaded || editor.filename.empty()) continue;
    const anim::TFrameFileKind kind = anim::FrameFileKindOf(editor.filename);
    if (kind != anim::TFrameFileKind::Ilda && kind != anim::TFrameFileKind::RecordFamily) continue;
    next_->Start(t, editor.filename, editor.name, ConvertOptions());
    return;
  }
}

// Fills card animation s from its editor animation: a loaded one from its
// frames, any other from its file, read and converted a frame at a time
// (ahead on the second thread when it could be). A failure ends the write.
common::TStatus TWriter::ConvertSlot(int s, bool& loadFailed, bool& stopped) {
  anim::TAnimSlot& editor = show_.Anim(s);
  TCardAnim& ca = card_.anims[static_cast<size_t>(s)];
  const TConvertOptions options = ConvertOptions();
  // Taken even when it is not used, so that the next slot can be started.
  std::optional<TFileConversion> conversion;
  if (next_) {
    conversion = next_->Take(s, editor.filename, editor.name, options, cancel_, io_.GetTransferCallback());
  }
  if (editor.loaded || editor.filename.empty()) {
    TConvertOptions fromFrames = options;
    fromFrames.progress = io_.GetTransferCallback();
    return ConvertEditorAnim(ca, editor, fromFrames);
  }
  if (!conversion) {
    anim::TFrameStreamOptions read = anim::TFrameStreamOptions::From(options_.frameLoadHooks);
    read.progress = nullptr;  // the share of the file read is the progress
    read.slotFile = editor.filename;
    const fsio::TTransferCallback progress = io_.GetTransferCallback();
    if (progress) read.readProgress = progress;
    conversion = ConvertFrameFile(editor.filename, editor.name, options, read, cancel_);
  }
  if (conversion->read.stopped) {
    stopped = true;
    editor.Clear();
    return {};
  }
  const bool framesKept = conversion->read.framesKept > 0;
  common::TStatus converted = TakeFileConversion(ca, editor, std::move(*conversion));
  loadFailed = !editor.raw && !framesKept && !editor.LoadError().empty();
  return converted;
}

bool TWriter::WriteAnimations() {
  for (int s = 0; s < kCardSlots && !StopIfCancelled(); ++s) {
    const auto k = static_cast<size_t>(s);
    anim::TAnimSlot& editor = show_.Anim(s);
    TCardAnim& ca = card_.anims[k];

    // Given another file, a slot read back from a card is converted like any slot.
    const bool fromCard = KeepsCardAnimation(s);
    if (ca.readBack && !fromCard) {
      ca.readBack = false;
      card_.kept[k].Clear();
    }

    if (!fromCard && LooksReadFromCard(s, editor.name, editor.filename)) ++report_.withoutFrameFile;
    Stage(s, kStageLoading);
    Stage(s, kStageConverting);
    bool loadFailed = false;
    if (!fromCard) {
      bool stopped = false;
      const common::TStatus converted = ConvertSlot(s, loadFailed, stopped);
      if (stopped) continue;  // the loop's test ends the write as cancelled
      if (!converted) {
        // A raw animation file that cannot be read is left out like a frame
        // file that cannot be read: an input never ends a write part-way.
        ConvertNextSlotAhead(s);
        card_.params.SetName(s, editor.name);
        Skip(s, TSkippedSlot::Reason::Unreadable, converted.Error());
        editor.Clear();
        ca.ClearFrames();
        continue;
      }
    }
    for (const std::string& w : editor.warnings)
      report_.warnings.push_back(SlotLabel(s, editor.name) + ": " + w);
    // The next slot is read and converted while this one goes to the card.
    ConvertNextSlotAhead(s);
    card_.params.SetName(s, editor.name);
    if (loadFailed) Skip(s, TSkippedSlot::Reason::Unreadable, editor.LoadError());
    editor.Clear();

    ca.startSector = layout_.cursor;
    const common::TResult<uint16_t> laidOut = ca.ComputeLayout();
    const uint16_t size = laidOut ? *laidOut : 0;
    if (!laidOut) {
      Skip(s, TSkippedSlot::Reason::TooLarge, laidOut.Error());
    } else if (uint64_t{layout_.cursor} + size > layout_.capacity) {
      Skip(s, TSkippedSlot::Reason::NoSpace,
           "needs " + std::to_string(size) + " sectors, the card has " +
               std::to_string(layout_.capacity > layout_.cursor ? layout_.capacity - layout_.cursor : 0) +
               " left");
    } else if (size > 0) {
      Stage(s, kStageWriting);
      card_.SetPair(header_word::kAnimPairs + 2 * s, layout_.cursor);
      card_.header[static_cast<size_t>(header_word::kFirstRead + s)] =
          fromCard ? static_cast<uint16_t>(ca.storedFirstRead) : ca.firstReadSectors;
      if (WriteAnimation(s, size, fromCard)) layout_.cursor += size;
    }
    ca.ClearFrames();
  }
  return Ok();
}

bool TWriter::ImageOf(int s, bool fromCard, std::vector<uint8_t>& image) {
  const auto k = static_cast<size_t>(s);
  TCardAnim& ca = card_.anims[k];
  if (fromCard) return card_.kept[k].Load(image);
  if (ca.raw) {
    // A raw animation file goes to the card byte for byte, apart from the
    // next-frame sector numbers, which must point into its new place.
    const std::string& path = show_.Anim(s).filename;
    const common::TResult<int> opened = common::OpenRegularFile(path);
    const int fd = opened ? *opened : -1;
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!f) {
      if (fd >= 0) ::close(fd);
      return false;
    }
    image.resize(static_cast<size_t>(ca.storedSectors) * kSectorBytes);
    const size_t got = std::fread(image.data(), 1, image.size(), f);
    const bool readOk = !std::ferror(f);
    std::fclose(f);
    image.resize(got);
    return readOk && got > 0;
  }
  image = ca.Serialize();
  return !image.empty();
}

bool TWriter::SameOnCard(const std::vector<uint8_t>& image, uint32_t cardSector) {
  std::vector<uint8_t> chunk(fsio::kChunkBytes);
  const size_t padded = (image.size() + kSectorBytes - 1) / kSectorBytes * kSectorBytes;
  for (size_t done = 0; done < padded; done += chunk.size()) {
    const size_t n = std::min(chunk.size(), padded - done);
    if (!io_.ReadCardData(handle_, chunk.data(), n,
                          CardSectorOffset(cardSector) + static_cast<int64_t>(done)))
      return false;
    const size_t cmp = std::min(n, image.size() - std::min(image.size(), done));
    if (!std::equal(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(cmp),
                    image.begin() + static_cast<std::ptrdiff_t>(done)))
      return false;
  }
  return true;
}

// Why the image of a raw animation file (read when imaged) cannot go to a
// card; empty when it decodes as the player reads it.
std::string RawImageFault(std::span<const uint8_t> image, bool imaged) {
  if (!imaged) return "the file cannot be read";
  const TDecodedAnim decoded = DecodeCardAnim(image, std::nullopt, TDecodeMode::CheckOnly);
  if (decoded.error) return decoded.error->what + " at byte " + std::to_string(decoded.error->offset);
  if (decoded.frames.empty()) return "it holds no frame";
  return {};
}

bool TWriter::WriteAnimation(int s, uint16_t size, bool fromCard) {
  const auto k = static_cast<size_t>(s);
  TCardAnim& ca = card_.anims[k];
  std::vector<uint8_t> image;
  const bool imaged = ImageOf(s, fromCard, image);
  ca.ClearFrames();  // the image holds them now
  if (!imaged && !ca.raw) return Fail("Cannot read the animation of " + SlotLabel(s, show_.Anim(s).name));
  if (image.size() > static_cast<size_t>(size) * kSectorBytes)
    image.resize(static_cast<size_t>(size) * kSectorBytes);
  if (ca.raw) {
    // A raw file goes to the card only when the player can play it: it is
    // decoded first, and one that does not decode is left out with the reason.
    std::string refused = RawImageFault(image, imaged);
    if (refused.empty() && !RelocateImage(image, layout_.cursor))
      refused = "its frame sizes do not describe the file";
    if (!refused.empty()) {
      card_.SetPair(header_word::kAnimPairs + 2 * s, 0);
      card_.header[static_cast<size_t>(header_word::kFirstRead + s)] = 0;
      Skip(s, TSkippedSlot::Reason::Unreadable, show_.Anim(s).filename + ": " + refused);
      return false;
    }
  }
  if (fromCard) RelocateImage(image, layout_.cursor);
  // A read-back animation that is still where it was on this card is left alone.
  if (fromCard && layout_.cursor == card_.kept[k].originalStart && SameOnCard(image, layout_.cursor)) {
    ++report_.animationsInPlace;
    return true;
  }
  if (StopIfCancelled()) return false;
  const common::TStatus copied = CopyBytesToCard(io_, handle_, image, CardSectorOffset(layout_.cursor),
                                                 cancel_, options_.verify ? &written_ : nullptr);
  if (!copied) {
    if (CancelRequested()) return Fail(kCancelled);
    return Fail(
        WithReason("Cannot write the animation of " + SlotLabel(s, show_.Anim(s).name) + " to the card",
                   copied.Error()));
  }
  ++report_.animationsWritten;
  return true;
}

}  // namespace

TDirectoryLayout LayOutDirectory(TCardImage& card, uint32_t sectorBase, uint64_t driveBytes) {
  TDirectoryLayout layout;
  layout.sectorBase = sectorBase;
  card.ClearHeader();
  uint32_t& cursor = layout.cursor;
  cursor = region_sector::kAllocated;
  // A drive smaller than the base (or one that could not be measured) has
  // room for nothing rather than for 4 G sectors.
  const uint64_t driveSectors = driveBytes / kSectorBytes;
  const uint64_t room = driveSectors > sectorBase ? driveSectors - sectorBase : 0;
  // Card transfers end at 2 GiB of the volume: an animation at card sector N
  // of s sectors must keep N - 32 + s within that window, so on a bigger card
  // it is skipped like one that does not fit instead of failing the write.
  layout.capacity = static_cast<uint32_t>(std::min<uint64_t>(room, kCardWindowEnd));

  // The font animation numbers its frames from relative sector 32, without
  // the base, although it is placed after the character table.
  TCardAnim& font = card.fontAnim;
  font.startSector = region_sector::kAllocated;
  const common::TResult<uint16_t> fontLaidOut = font.ComputeLayout();
  const uint16_t fontSize = fontLaidOut ? *fontLaidOut : 0;
  layout.fontError = fontLaidOut.Error();
  if (fontSize > 0) {
    card.SetPair(header_word::kCharTable, cursor);
    cursor += 1;
    card.SetPair(header_word::kFontAnim, cursor);
    cursor += fontSize;
    card.header[header_word::kFontFirstRead] = font.firstReadSectors;
    card.header[header_word::kFontSize] = fontSize;
  }

  auto area = [&](int pairWord, int sizeWord, int sectors) {
    card.SetPair(pairWord, cursor);
    card.header[static_cast<size_t>(sizeWord)] = static_cast<uint16_t>(sectors);
    cursor += static_cast<uint32_t>(sectors);
  };
  area(header_word::kAreaA, header_word::kAreaASize, card.sms.AreaASectors());
  area(header_word::kAreaB, header_word::kAreaBSize, card.sms.AreaBSectors());
  area(header_word::kPhone, header_word::kPhoneSize, card.sms.PhoneSectors());

  for (int s = 0; s < kCardSlots; ++s) {
    card.texts[static_cast<size_t>(s)].sector = cursor;
    card.SetPair(header_word::kTextPairs + 2 * s, cursor++);
  }
  for (int s = 0; s < kCardSlots; ++s) {
    card.beams[static_cast<size_t>(s)].sector = cursor;
    card.SetPair(header_word::kBeamPairs + 2 * s, cursor++);
  }
  for (int s = 0; s < kCardSlots; ++s) {
    card.chasers[static_cast<size_t>(s)].sector = cursor;
    card.SetPair(header_word::kChaserPairs + 2 * s, cursor++);
  }
  return layout;
}

bool LooksReadFromCard(int slot, const std::string& name, const std::string& frameFile) {
  constexpr size_t kNameEntryChars = 8;  // one entry of the card's name table
  return frameFile.empty() && name.size() == kNameEntryChars && !ShowAnimName(slot, name).empty();
}

std::string TWriteReport::SkippedText(const std::string& heading) const {
  if (Complete()) return {};
  std::string text = heading;
  if (withoutFrameFile > 0) {
    text += "\n" + std::to_string(withoutFrameFile) +
            " animation slots have no frame file (read from a card; use card copy)";
  }
  for (const TSkippedSlot& s : skipped) {
    text += "\n";
    text += s.slot < 0 ? s.name : SlotLabel(s.slot, s.name);
    switch (s.reason) {
      case TSkippedSlot::Reason::NoSpace:
        text += ": not enough space on the card";
        break;
      case TSkippedSlot::Reason::TooLarge:
        text += ": too large for the card format";
        break;
      case TSkippedSlot::Reason::Unreadable:
        text += ": cannot be read";
        break;
    }
    if (!s.detail.empty()) text += " (" + s.detail + ")";
  }
  return text;
}

common::TStatus CopyBytesToCard(fsio::TCardIo& io, int handle, std::span<const uint8_t> bytes, int64_t offset,
                                const std::atomic<bool>* cancel, TWrittenSectors* written) {
  const size_t sectors = (bytes.size() + kSectorBytes - 1) / kSectorBytes;
  // The chunk writes must not report on their own: the copy reports once per chunk.
  fsio::TTransferCallback callback = io.TakeTransferCallback();
  common::TStatus status;
  size_t done = 0;
  while (done < sectors && status) {
    if (cancel && cancel->load()) {
      status = common::Failure(kCancelled);
      break;
    }
    const size_t n = std::min<size_t>(fsio::kCopySectors, sectors - done);
    const size_t from = done * kSectorBytes;
    const size_t len = std::min(n * kSectorBytes, bytes.size() - from);
    status = io.WriteCardData(handle, bytes.data() + from, len, offset);
    if (status && written) written->Add(offset, bytes.data() + from, len);
    done += n;
    if (callback) callback(static_cast<int>(done * 100 / sectors));
    offset += static_cast<int64_t>(n * kSectorBytes);
  }
  io.SetTransferCallback(std::move(callback));
  return status;
}

bool RelocateImage(std::span<uint8_t> image, uint32_t newStart) {
  if (image.size() < static_cast<size_t>(kAnimHeaderBytes)) return false;
  const uint32_t frames = byteorder::GetLE16(image.data() + 10);
  // First pass: the frame sizes must walk through the image exactly.
  std::vector<size_t> ends;
  ends.reserve(frames);
  size_t start = kAnimHeaderBytes;
  size_t end = 0;
  for (uint32_t k = 0; k < frames; ++k) {
    if (start + kFrameHeaderBytes > image.size()) return false;
    const size_t words = byteorder::GetLE16(image.data() + start + 8);
    // Frame 0 counts the animation header in its words.
    end = (k == 0 ? 0 : start) + 2 * words;
    if (end < start + kFrameHeaderBytes || end > image.size()) return false;
    ends.push_back(end);
    start = end;
  }
  for (uint32_t k = 0; k + 1 < frames; ++k) {
    const size_t header = k == 0 ? kAnimHeaderBytes : ends[k - 1];
    const uint32_t next = newStart + static_cast<uint32_t>(ends[k] / kSectorBytes);
    byteorder::PutLE16(image.data() + header + 2, static_cast<uint16_t>(next >> 16));
    byteorder::PutLE16(image.data() + header + 4, static_cast<uint16_t>(next & 0xFFFF));
  }
  return true;
}

namespace {

// 64-bit hash of one sector (FNV offset basis, multiply-rotate over words).
uint64_t SectorHash(const uint8_t* sector) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (size_t i = 0; i < kSectorBytes; i += 8) {
    h ^= byteorder::GetLE32(sector + i) | (uint64_t{byteorder::GetLE32(sector + i + 4)} << 32);
    h *= 0x100000001B3ull;
    h ^= h >> 29;
  }
  return h;
}

}  // namespace

void TWrittenSectors::Add(int64_t offset, const uint8_t* data, size_t length) {
  const auto first = static_cast<uint64_t>(offset) / kSectorBytes;
  for (size_t done = 0; done < length; done += kSectorBytes) {
    TSector sector{};
    std::copy_n(data + done, std::min<size_t>(kSectorBytes, length - done), sector.begin());
    sectors_.emplace_back(first + done / kSectorBytes, SectorHash(sector.data()));
  }
}

std::optional<uint32_t> TWrittenSectors::FirstDifference(fsio::TCardIo& io, int handle,
                                                         const std::function<void(int)>& progress) const {
  // The last write of a sector is what it must hold.
  std::vector<std::pair<uint64_t, uint64_t>> expected(sectors_.rbegin(), sectors_.rend());
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  expected.erase(std::unique(expected.begin(), expected.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 expected.end());
  constexpr size_t kRun = 2048;  // sectors read at once
  std::vector<uint8_t> buffer(kRun * kSectorBytes);
  int reported = -1;
  for (size_t i = 0; i < expected.size();) {
    // A run of consecutive sectors, read in one go.
    size_t n = 1;
    while (i + n < expected.size() && n < kRun && expected[i + n].first == expected[i].first + n) ++n;
    const auto cardSector = [&](size_t k) {
      return static_cast<uint32_t>(expected[k].first + kSectorBaseOffset);
    };
    if (!io.ReadCardBulk(handle, buffer.data(), n * kSectorBytes,
                         static_cast<int64_t>(expected[i].first * kSectorBytes)))
      return cardSector(i);
    for (size_t k = 0; k < n; ++k)
      if (SectorHash(buffer.data() + k * kSectorBytes) != expected[i + k].second) return cardSector(i + k);
    i += n;
    const int percent = static_cast<int>(i * 100 / expected.size());
    if (progress && percent != reported) progress(reported = percent);
  }
  return std::nullopt;
}

common::TStatus WriteCard(fsio::TCardIo& io, TCardImage& card, const std::string& driveName,
                          document::TShowDocument& show, TWriteReport* report,
                          const std::atomic<bool>* cancel, const TWriteOptions& options) {
  TWriteReport local;
  TWriter writer(io, card, show, report ? *report : local, cancel, options);
  return writer.Run(driveName);
}

}  // namespace card
