/*
 * Copies a whole show from one card to another, so that the target's player finds the same
 * animations at the target's own sectors. CopyCard runs a TCopier. Prepare checks the source with
 * the card check, reads its header and each animation's extent, checks the target's room, and
 * rewrites the header's card sector numbers for the target base. CopyAll then writes a cleared
 * header, the raw data areas and the relocated animations, and last the new header. Run checks the
 * finished copy again and clears the target's header when the copy or that check failed after
 * writing began.
 */
#include "card/card_copy.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "card/card_image.h"
#include "card/card_verifier.h"
#include "card/card_writer.h"
#include "common/byteorder.h"
#include "common/result.h"
#include "transfer/fsio.h"

namespace card {

namespace {

using byteorder::GetLE16;
using byteorder::PutLE16;

// The header pairs that hold card sector numbers (words 11-12 count sectors).
bool HoldsCardSector(int w) {
  // Words 1, 3, 5, 7 and 9 each start a pair. From kAnimPairs up to kFirstRead every second word
  // starts one, matching Prepare, which reads slot s at kAnimPairs + 2s.
  if (w >= 1 && w <= 9) return w % 2 == 1;
  if (w == header_word::kEndOfData) return true;
  if (w >= header_word::kAnimPairs && w < header_word::kFirstRead)
    return (w - header_word::kAnimPairs) % 2 == 0;
  return w == header_word::kFontAnim || w == header_word::kCharTable || w == header_word::kAreaA ||
         w == header_word::kAreaB || w == header_word::kPhone;
}

bool SameDrive(const std::string& a, const std::string& b) {
  // With the error_code overload, a path that cannot be resolved yields false instead of an
  // exception, so only the string comparison decides then.
  std::error_code ec;
  return a == b || std::filesystem::equivalent(a, b, ec);
}

// An animation of the source: where it starts (relative sector) and its size.
struct TAnimExtent {
  uint32_t relative = 0;
  uint32_t sectors = 0;
};

// The header of an empty show: all zero but the marker.
std::array<uint8_t, kHeaderBytes> ClearedHeader() {
  std::array<uint8_t, kHeaderBytes> h{};
  PutLE16(h.data() + 2 * header_word::kMarker, kHeaderMarker);
  return h;
}

class TCopier {
 public:
  TCopier(fsio::TCardIo& io, const std::string& source, const std::string& target,
          const TCopyOptions& options, TCopyReport& report)
      : io_(io), source_(source), target_(target), options_(options), report_(report) {}
  ~TCopier() {
    io_.CloseCardDrive(in_);
    io_.CloseCardDrive(out_);
  }
  TCopier(const TCopier&) = delete;
  TCopier& operator=(const TCopier&) = delete;

  common::TStatus Run();

 private:
  // An atomic flag read at every check, so a cancel takes effect at the next write or flush.
  bool Cancelled() const { return options_.cancel && options_.cancel->load(); }
  common::TStatus Prepare();
  common::TStatus Write(const uint8_t* data, size_t length, uint32_t relative, const char* what);
  // Puts what was written so far on the target; fails once asked to stop.
  common::TStatus Flush();
  common::TStatus CopyRaw(uint32_t from, uint32_t to);
  common::TStatus CopyAnimation(const TAnimExtent& a);
  common::TStatus CopyAll();
  // Gives the percent of report_.sectors: relative sector 512 of 2048 gives 25. The product is
  // formed in 64 bits, so a large sector number times 100 cannot overflow. Nothing is reported
  // without a callback or when there are no sectors.
  void Progress(uint32_t relative) {
    if (options_.progress && report_.sectors > 0)
      options_.progress(static_cast<int>(uint64_t{relative} * 100 / report_.sectors));
  }

  fsio::TCardIo& io_;
  const std::string& source_;
  const std::string& target_;
  const TCopyOptions& options_;
  TCopyReport& report_;
  int in_ = -1;
  int out_ = -1;
  std::array<uint8_t, kHeaderBytes> header_{};
  std::vector<TAnimExtent> anims_;
  // Stays at kAllocated for an empty show, so then only the fixed region is copied.
  uint32_t end_ = region_sector::kAllocated;  // relative sector after the card image
  // When verify is set, every write is recorded here with its target byte offset, to be compared
  // after the copy.
  TWrittenSectors written_;
  // Tells Run whether the target may hold part of a show, so that its header must be cleared.
  bool begun_ = false;  // the first write was made
};

common::TStatus TCopier::Prepare() {
  if (SameDrive(source_, target_))
    return common::Failure("\"" + source_ + "\" and \"" + target_ + "\" are the same card; nothing copied");
  // Only a card the player can follow is copied: what the check finds would
  // be copied along and the target would hold the same faults.
  const TVerifyReport check = VerifyCard(io_, source_);
  if (!check.readable) return common::Failure(check.error);
  if (!check.findings.empty()) {
    const TFinding& f = check.findings.front();
    return common::Failure("\"" + source_ + "\" does not pass the card check (" +
                           std::to_string(check.findings.size()) + " finding(s), the first: " + f.region +
                           ", card sector " + std::to_string(f.cardSector) + ": " + f.what +
                           "); nothing copied");
  }
  report_.emptyShow = check.emptyShow;
  report_.animations = check.animations;

  const common::TResult<int> in = OpenDrive(io_, source_, fsio::TAccess::Read);
  if (!in) return in;
  in_ = *in;
  const common::TResult<uint32_t> from = FindDataOrigin(io_, in_, source_);
  if (!from) return from;
  report_.sourceOrigin = *from;
  if (const common::TStatus read =
          io_.ReadCardData(in_, header_.data(), header_.size(), RelativeSectorOffset(*from, 0));
      !read)
    return common::Failure(WithReason("Cannot read the card header of \"" + source_ + "\"", read.Error()));
  // Card sector numbers minus sourceBase are relative sectors of the source; with sourceBase 100,
  // a start of 150 is relative sector 50.
  const uint32_t sourceBase = *from + kSectorBaseOffset;
  auto pair = [&](int w) {
    return (uint32_t{GetLE16(header_.data() + 2 * w)} << 16) | GetLE16(header_.data() + 2 * w + 2);
  };
  // For an empty show no animation is read, and end_ stays at the end of the fixed region.
  if (!check.emptyShow) {
    end_ = pair(header_word::kEndOfData) - sourceBase;
    for (int s = 0; s < kCardSlots; ++s) {
      const uint32_t start = pair(header_word::kAnimPairs + 2 * s);
      if (start == 0) continue;
      std::array<uint8_t, kSectorBytes> first{};
      if (const common::TStatus read =
              io_.ReadCardData(in_, first.data(), first.size(), CardSectorOffset(start));
          !read)
        return common::Failure(WithReason(
            "Cannot read animation " + std::to_string(s + 1) + " of \"" + source_ + "\"", read.Error()));
      // The size comes from byte 12 of the animation's first sector. Sorting by start lets CopyAll
      // walk the area once from low to high.
      anims_.push_back({start - sourceBase, GetLE16(first.data() + 12)});
    }
    std::sort(anims_.begin(), anims_.end(),
              [](const TAnimExtent& a, const TAnimExtent& b) { return a.relative < b.relative; });
  }
  report_.sectors = end_;

  const common::TResult<int> out = OpenDrive(io_, target_, fsio::TAccess::ReadWrite);
  if (!out) return out;
  out_ = *out;
  const common::TResult<uint32_t> to = FindDataOrigin(io_, out_, target_);
  if (!to) return to;
  report_.targetOrigin = *to;
  // The writer's rule: the image must end within the capacity (the drive's
  // sectors less the sector base, at most the 2 GiB card transfers reach).
  const uint32_t targetBase = *to + kSectorBaseOffset;
  // With driveSectors 1000 and targetBase 40, capacity is 960, capped at kCardWindowEnd; the check
  // then compares targetBase + end_ against it.
  const uint64_t driveSectors = io_.OpenDriveBytes(out_) / kSectorBytes;
  const uint64_t capacity =
      std::min<uint64_t>(driveSectors > targetBase ? driveSectors - targetBase : 0, kCardWindowEnd);
  if (uint64_t{targetBase} + end_ > capacity)
    return common::Failure("The show takes " + std::to_string(end_) + " sectors of the data area; \"" +
                           target_ + "\" has room for " +
                           std::to_string(capacity > targetBase ? capacity - targetBase : 0) +
                           ". Nothing copied; use a larger card");

  // The header for the target: its sector numbers moved to the target's base.
  for (int w = 0; w < kHeaderWords; ++w) {
    // Only non-zero pairs that hold card sector numbers are moved, so empty slots stay 0.
    if (!HoldsCardSector(w)) continue;
    const uint32_t n = pair(w);
    if (n == 0) continue;
    // With sourceBase 100 and targetBase 300, card sector 150 becomes 350; it is stored high half
    // first, like the source.
    const uint32_t moved = n - sourceBase + targetBase;
    PutLE16(header_.data() + 2 * w, static_cast<uint16_t>(moved >> 16));
    PutLE16(header_.data() + 2 * w + 2, static_cast<uint16_t>(moved & 0xFFFF));
  }
  return {};
}

common::TStatus TCopier::Flush() {
  // Checked first, so a cancel also stops the copy between phases, not only at the next write.
  if (Cancelled()) return common::Failure(kCancelled);
  if (const common::TStatus flushed = io_.FlushCardDrive(out_); !flushed)
    return common::Failure(WithReason("Cannot finish writing to \"" + target_ + "\"", flushed.Error()));
  return {};
}

common::TStatus TCopier::Write(const uint8_t* data, size_t length, uint32_t relative, const char* what) {
  if (Cancelled()) return common::Failure(kCancelled);
  // Set before the write is tried, so even a failed first write makes Run clear the header.
  begun_ = true;
  const int64_t offset = RelativeSectorOffset(report_.targetOrigin, relative);
  if (const common::TStatus written = io_.WriteCardData(out_, data, length, offset); !written)
    return common::Failure(
        WithReason(std::string("Cannot write ") + what + " to \"" + target_ + "\"", written.Error()));
  if (options_.verify) written_.Add(offset, data, length);
  return {};
}

// Sectors [from, to) as they are.
common::TStatus TCopier::CopyRaw(uint32_t from, uint32_t to) {
  // One buffer of kCopySectors sectors is reused and the last chunk may be shorter: were
  // kCopySectors 64, [32, 100) would go as 64 then 4 sectors. When from >= to, nothing is read or
  // written.
  std::vector<uint8_t> chunk(size_t{fsio::kCopySectors} * kSectorBytes);
  for (uint32_t r = from; r < to;) {
    const uint32_t n = std::min(fsio::kCopySectors, to - r);
    const size_t bytes = size_t{n} * kSectorBytes;
    if (const common::TStatus read =
            io_.ReadCardBulk(in_, chunk.data(), bytes, RelativeSectorOffset(report_.sourceOrigin, r));
        !read)
      return common::Failure(WithReason(
          "Cannot read relative sector " + std::to_string(r) + " of \"" + source_ + "\"", read.Error()));
    if (common::TStatus written = Write(chunk.data(), bytes, r, "the card image"); !written) return written;
    r += n;
    Progress(r);
  }
  return {};
}

common::TStatus TCopier::CopyAnimation(const TAnimExtent& a) {
  // The image is read whole because RelocateImage rewrites its frame pointers for the target card
  // sector of its first sector: target origin + sector base + relative. A false return from it
  // stops the copy before anything of this animation is written.
  std::vector<uint8_t> image(size_t{a.sectors} * kSectorBytes);
  if (const common::TStatus read = io_.ReadCardBulk(in_, image.data(), image.size(),
                                                    RelativeSectorOffset(report_.sourceOrigin, a.relative));
      !read)
    return common::Failure(WithReason("Cannot read an animation of \"" + source_ + "\"", read.Error()));
  if (!RelocateImage(image, report_.targetOrigin + kSectorBaseOffset + a.relative))
    return common::Failure("An animation of \"" + source_ +
                           "\" cannot be moved: its frame sizes do not describe it");
  if (common::TStatus written = Write(image.data(), image.size(), a.relative, "an animation"); !written)
    return written;
  Progress(a.relative + a.sectors);
  return {};
}

common::TStatus TCopier::CopyAll() {
  // Until the last write the target holds an empty show, never half of one:
  // the cleared header is on the card before anything else is written, and
  // everything else before the header that points at it (a power cut keeps
  // only what was flushed).
  const auto empty = ClearedHeader();
  if (common::TStatus written = Write(empty.data(), empty.size(), region_sector::kHeader, "the card header");
      !written)
    return written;
  if (common::TStatus flushed = Flush(); !flushed) return flushed;
  constexpr uint32_t kFixedEnd = region_sector::kAllocated;
  if (common::TStatus copied = CopyRaw(region_sector::kBlock1, kFixedEnd); !copied) return copied;
  uint32_t r = kFixedEnd;
  for (const TAnimExtent& a : anims_) {
    // Gaps between animations are copied as they are; r is the first relative sector not yet
    // written.
    if (common::TStatus copied = CopyRaw(r, a.relative); !copied) return copied;
    if (common::TStatus copied = CopyAnimation(a); !copied) return copied;
    r = a.relative + a.sectors;
  }
  // The tail after the last animation, up to end_, is copied raw, and all of it is flushed before
  // the real header points at it.
  if (common::TStatus copied = CopyRaw(r, end_); !copied) return copied;
  if (common::TStatus flushed = Flush(); !flushed) return flushed;
  if (common::TStatus written =
          Write(header_.data(), header_.size(), region_sector::kHeader, "the card header");
      !written)
    return written;
  if (common::TStatus flushed = Flush(); !flushed) return flushed;
  if (options_.verify) {
    // The cache is dropped so that the comparison reads the card itself, not buffered data; the
    // value FirstDifference returns ends the message.
    if (const common::TStatus dropped = io_.DropCardCache(out_); !dropped)
      return common::Failure(
          WithReason("Cannot read \"" + target_ + "\" back for verification", dropped.Error()));
    const std::optional<uint32_t> bad = written_.FirstDifference(io_, out_, {});
    if (bad) return common::Failure(kVerificationFailed + std::to_string(*bad));
  }
  return {};
}

common::TStatus TCopier::Run() {
  // A cancel before Prepare stops the copy before either drive is opened.
  if (Cancelled()) return common::Failure(kCancelled);
  if (common::TStatus prepared = Prepare(); !prepared) return prepared;
  common::TStatus copied = CopyAll();
  if (copied) {
    // The target is closed before VerifyCard opens it by name. It is reopened for writing only
    // when that check fails, so its header can be cleared.
    io_.CloseCardDrive(out_);
    out_ = -1;
    // The copy as the player will read it.
    const TVerifyReport check = VerifyCard(io_, target_);
    if (check.Valid()) return {};
    copied = common::Failure("The copy on \"" + target_ + "\" does not pass the card check: " +
                             (check.readable ? check.findings.front().region + ", card sector " +
                                                   std::to_string(check.findings.front().cardSector) + ": " +
                                                   check.findings.front().what
                                             : check.error));
    if (const common::TResult<int> out = io_.OpenCardDrive(target_, fsio::TAccess::ReadWrite)) out_ = *out;
  }
  // The directory must not point at sectors that were not written. Only a
  // cleared header that reached the card is reported as one.
  if (!begun_ || out_ < 0) return copied;
  const auto empty = ClearedHeader();
  // cleared is true only when both the write and the flush of the cleared header succeed. The
  // copy's failure status is returned either way.
  report_.cleared =
      io_.WriteCardData(out_, empty.data(), empty.size(), RelativeSectorOffset(report_.targetOrigin, 0)) &&
      io_.FlushCardDrive(out_);
  return copied;
}

}  // namespace

common::TStatus CopyCard(fsio::TCardIo& io, const std::string& source, const std::string& target,
                         const TCopyOptions& options, TCopyReport& report) {
  // Reset so that no value from an earlier call remains when a step fails early.
  report = {};
  TCopier copier(io, source, target, options, report);
  return copier.Run();
}

}  // namespace card
