/*
 * Checks a card volume that is read only through a byte-reading callback and collects what it
 * finds in a TVerifyReport. TVerifier first reads the boot sector to find the data origin, then
 * reads the card header. A failure at that stage sets report.error and ends the run. Otherwise it
 * checks, in order, the header words, the name table, parameter block 3 and the player settings,
 * then the regions the header records, each animation image, the SMS font with its character
 * table, and the text and chaser records. Each finding names a region and a card sector, and
 * checking carries on after it.
 */
#include "card/card_verifier.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

#include "card/card_anim.h"
#include "card/card_anim_decoder.h"
#include "card/card_image.h"
#include "card/card_reader.h"
#include "common/byteorder.h"
#include "document/player_settings.h"
#include "transfer/fsio.h"

namespace card {

using byteorder::GetLE16;

// One line per finding, as region, card sector and description, each ending in a newline. The
// result is empty when there are no findings.
std::string TVerifyReport::Text() const {
  std::string text;
  for (const TFinding& f : findings)
    text += f.region + ", card sector " + std::to_string(f.cardSector) + ": " + f.what + "\n";
  return text;
}

// The first case that applies gives the text: a read error, then no show, then a count of
// findings, then the valid summary. Slots are shown 1-based, so notOnCard {2, "INTRO"} appears as
// " 3 INTRO".
std::string TVerifyReport::Summary() const {
  if (!readable) return error;
  if (emptyShow) return kNoShow;
  if (!findings.empty()) return std::to_string(findings.size()) + " finding(s)";
  std::string text = "The card is valid (" + std::to_string(animations) +
                     (animations == 1 ? " animation, " : " animations, ") + std::to_string(points) +
                     " points)";
  if (!notOnCard.empty()) {
    text += "; " + std::to_string(notOnCard.size()) +
            (notOnCard.size() == 1 ? " named slot holds" : " named slots hold") + " no animation:";
    for (size_t i = 0; i < notOnCard.size(); ++i)
      text += (i == 0 ? " " : ", ") + std::to_string(notOnCard[i].slot + 1) + " " + notOnCard[i].name;
  }
  return text;
}

namespace {

// A uint32_t copy of the sector size, so sector arithmetic with card sector numbers stays
// unsigned.
constexpr uint32_t kSector = kSectorBytes;

// One allocated region of the header's map, in card sector numbers.
struct TRegion {
  std::string name;
  uint32_t start = 0;
  uint32_t sectors = 0;
  int headerWord = 0;
};

// The slot is shown 1-based, and the name appears in parentheses only when it is non-empty. For
// example, (0, "DOG") gives "Anim 1 (DOG)".
std::string AnimLabel(int s, const std::string& name) {
  return "Anim " + std::to_string(s + 1) + (name.empty() ? std::string() : " (" + name + ")");
}

// Holds the state the checks share. Run calls them in an order that state needs: names_ is filled
// before the regions are checked, hasFont_ before the font check, and fontFrames_ before the
// records are checked.
class TVerifier {
 public:
  TVerifier(const TVolumeRead& read, uint64_t volumeBytes, TVerifyReport& report, std::string of)
      : read_(read), volumeBytes_(volumeBytes), report_(report), of_(std::move(of)) {}

  void Run();

 private:
  // Only records the finding; checking goes on.
  void Find(const std::string& region, uint32_t cardSector, std::string what) {
    report_.findings.push_back({region, cardSector, std::move(what)});
  }
  // relative is a sector number counted from the data origin found in the boot sector.
  bool ReadRelative(uint8_t* dst, size_t length, uint32_t relative) {
    return read_(dst, length, RelativeSectorOffset(origin_, relative));
  }
  // Card sector numbers below the base lie before the volume.
  bool ReadCardSectors(uint8_t* dst, size_t length, uint32_t cardSector) {
    // The length is rounded up to whole sectors for the bounds check, so 513 bytes count as 2
    // sectors.
    return cardSector >= kSectorBaseOffset && InsideVolume(cardSector, (length + kSector - 1) / kSector) &&
           read_(dst, length, CardSectorOffset(cardSector));
  }
  // Card sector c starts at volume byte (c - kSectorBaseOffset) * 512. The range fits when its end
  // does not pass volumeBytes_. The sum is formed in 64 bits so a large start cannot wrap.
  bool InsideVolume(uint32_t cardSector, uint64_t sectors) const {
    return cardSector >= kSectorBaseOffset &&
           (uint64_t{cardSector} - kSectorBaseOffset + sectors) * kSector <= volumeBytes_;
  }
  // Word w holds the high 16 bits and word w + 1 the low 16. For example, words 1 and 2 give
  // 65538.
  uint32_t Pair(int w) const {
    return (uint32_t{header_[static_cast<size_t>(w)]} << 16) | header_[static_cast<size_t>(w) + 1];
  }
  // Valid only after CheckBoot has set base_ to origin_ + kSectorBaseOffset.
  uint32_t CardSectorOfRelative(uint32_t relative) const { return base_ + relative; }

  bool CheckBoot();
  void CheckHeaderWords();
  void CheckRegions();
  void CheckAnimation(int slot, uint32_t start);
  void CheckImage(const std::string& region, std::span<const uint8_t> image, uint32_t start,
                  uint32_t pointerBase, std::optional<uint16_t> firstRead, TDecodedAnim& decoded);
  void CheckFont();
  void CheckRecords();
  void CheckBlocks();
  void CheckZero(const std::string& region, const uint8_t* bytes, size_t from, size_t to,
                 uint32_t cardSector);

  const TVolumeRead& read_;
  uint64_t volumeBytes_;
  TVerifyReport& report_;
  std::string of_;  // ' of "<drive>"' after what could not be read, or nothing
  // Data origin in volume sectors, taken from the boot sector.
  uint32_t origin_ = 0;
  uint32_t base_ = 0;
  // The header words, decoded little-endian by CheckBoot.
  std::array<uint16_t, kHeaderWords> header_{};
  // Frame count of the SMS font, set by CheckFont. It stays 0 when there is no font or the font is
  // not decoded.
  uint32_t fontFrames_ = 0;
  // Set by CheckRegions when the header records a font sector. CheckFont and CheckRecords read it.
  bool hasFont_ = false;
  std::vector<uint8_t> buffer_;                                // the animation being checked
  std::array<uint8_t, TParameterBlocks::kNameBytes> names_{};  // the name table, blank when it cannot be read
};

// Needs a volume of at least 4 sectors and a readable boot sector at offset 0. It returns false
// with report_.error set whenever the header cannot be reached, which ends Run before any check.
bool TVerifier::CheckBoot() {
  std::array<uint8_t, kSector> boot{};
  if (volumeBytes_ < 4 * kSector || !read_(boot.data(), boot.size(), 0)) {
    report_.error = "Cannot read the boot sector" + of_;
    return false;
  }
  // A boot sector the card commands refuse is refused here too, in their words.
  const common::TResult<uint32_t> d = fsio::CheckedDataOrigin(boot.data(), volumeBytes_);
  if (!d) {
    report_.error = WithReason("Cannot find the data area" + of_, d.Error());
    return false;
  }
  origin_ = *d;
  // Card sector numbers count from base_, so every later read turns a card sector into a volume
  // offset through it.
  base_ = origin_ + kSectorBaseOffset;
  report_.dataOrigin = origin_;
  // The whole fixed area, up to relative sector kAllocated, must fit in the volume before the
  // header is read.
  if (!InsideVolume(base_, region_sector::kAllocated)) {
    report_.error =
        "The data area (sector " + std::to_string(origin_) + ")" + of_ + " leaves no room for a card header";
    return false;
  }
  std::array<uint8_t, kHeaderBytes> bytes{};
  if (!ReadRelative(bytes.data(), bytes.size(), region_sector::kHeader)) {
    report_.error = "Cannot read the card header" + of_;
    return false;
  }
  // Each word is two consecutive little-endian bytes: word w comes from bytes 2w and 2w + 1.
  for (int w = 0; w < kHeaderWords; ++w) header_[static_cast<size_t>(w)] = GetLE16(bytes.data() + 2 * w);
  return true;
}

// Checks the header's fixed words: the marker, the ranges that must be zero and the sizes of the
// SMS and phone areas. A word's sector is at + w / 256, so word 700 is reported at at + 2.
void TVerifier::CheckHeaderWords() {
  const uint32_t at = CardSectorOfRelative(region_sector::kHeader);
  if (header_[header_word::kMarker] != kHeaderMarker)
    Find("card header", at,
         "word 21 is " + std::to_string(header_[header_word::kMarker]) + ", not the header marker 256");
  struct TZeroRange {
    int from, to;
  };
  // Both ends of each range are included. Only the first non-zero word of a range is reported.
  for (const TZeroRange r : {TZeroRange{0, 10}, {13, 18}, {22, 100}, {692, 767}}) {
    for (int w = r.from; w <= r.to; ++w)
      if (header_[static_cast<size_t>(w)] != 0) {
        Find("card header", at + static_cast<uint32_t>(w / 256),
             "word " + std::to_string(w) + " is " + std::to_string(header_[static_cast<size_t>(w)]) +
                 ", words " + std::to_string(r.from) + "-" + std::to_string(r.to) + " must be 0");
        break;
      }
  }
  const struct {
    int word;
    uint16_t size;
    const char* what;
  } sizes[] = {{header_word::kAreaASize, 4, "SMS area A"},
               {header_word::kAreaBSize, 2, "SMS area B"},
               {header_word::kPhoneSize, 34, "the phone-number area"}};
  // Each size word must equal the fixed size of its area. Findings for these words are placed at
  // the third header sector.
  for (const auto& s : sizes)
    if (header_[static_cast<size_t>(s.word)] != s.size)
      Find("card header", at + 2,
           "word " + std::to_string(s.word) + " gives " + s.what + " " +
               std::to_string(header_[static_cast<size_t>(s.word)]) + " sectors, not " +
               std::to_string(s.size));
}

// Builds the list of every region the header records: the character table, the font, the SMS
// areas, the phone area, 64 text, beam and chaser sectors each, and the animations. It checks each
// region against the fixed area, the volume and its neighbours, and checks the header's totals.
// Animations that pass are then handed to CheckAnimation.
void TVerifier::CheckRegions() {
  const uint32_t at = CardSectorOfRelative(region_sector::kHeader);
  std::vector<TRegion> regions;
  const uint32_t fontSector = Pair(header_word::kFontAnim);
  const uint32_t charSector = Pair(header_word::kCharTable);
  hasFont_ = fontSector != 0;
  // The font and its character table must both be zero or both be set; a mismatch is reported. A
  // character table alone still counts as a region.
  if (hasFont_ != (charSector != 0))
    Find("card header", at + 2, "the SMS font and its character table must be recorded together");
  if (charSector != 0) regions.push_back({"character table", charSector, 1, header_word::kCharTable});
  if (fontSector != 0)
    regions.push_back({"SMS font", fontSector, header_[header_word::kFontSize], header_word::kFontAnim});
  regions.push_back(
      {"SMS area A", Pair(header_word::kAreaA), header_[header_word::kAreaASize], header_word::kAreaA});
  regions.push_back(
      {"SMS area B", Pair(header_word::kAreaB), header_[header_word::kAreaBSize], header_word::kAreaB});
  regions.push_back({"phone-number area", Pair(header_word::kPhone), header_[header_word::kPhoneSize],
                     header_word::kPhone});
  const struct {
    int first;
    const char* name;
  } records[] = {{header_word::kTextPairs, "text record "},
                 {header_word::kBeamPairs, "beam sector "},
                 {header_word::kChaserPairs, "chaser record "}};
  for (const auto& r : records)
    for (int s = 0; s < kCardSlots; ++s)
      regions.push_back({r.name + std::to_string(s + 1), Pair(r.first + 2 * s), 1, r.first + 2 * s});
  // The animations start one sector after the record sector of chaser slot 64.
  const uint32_t firstAnim = Pair(header_word::kChaserPairs + 2 * (kCardSlots - 1)) + 1;
  const uint32_t endOfData = Pair(header_word::kEndOfData);
  const uint32_t animSectors = Pair(header_word::kAnimSectors);
  std::vector<std::pair<int, uint32_t>> anims;
  // Starting at firstAnim means that with no animations the end of data must equal firstAnim.
  uint32_t lastEnd = firstAnim;
  for (int s = 0; s < kCardSlots; ++s) {
    const uint32_t start = Pair(header_word::kAnimPairs + 2 * s);
    const uint16_t firstRead = header_[static_cast<size_t>(header_word::kFirstRead + s)];
    // An empty slot is listed in notOnCard when its name-table entry names it. names_ is blank
    // when the table could not be read, so nothing is listed then.
    if (start == 0) {
      const std::string named =
          ShowAnimName(s, std::string_view(reinterpret_cast<const char*>(names_.data()) + 8 * s, 8));
      if (!named.empty()) report_.notOnCard.push_back({s, named});
      if (firstRead != 0)
        Find("card header", at + 2,
             "Anim " + std::to_string(s + 1) + " is empty but its first-read sectors (word " +
                 std::to_string(header_word::kFirstRead + s) + ") are " + std::to_string(firstRead));
      continue;
    }
    std::array<uint8_t, kSector> first{};
    uint32_t sectors = 0;
    // The size comes from offset 12 of the animation's first sector. It stays 0 when that sector
    // cannot be read, and CheckAnimation reports the read failure.
    if (ReadCardSectors(first.data(), first.size(), start)) sectors = GetLE16(first.data() + 12);
    regions.push_back({AnimLabel(s, {}), start, sectors, header_word::kAnimPairs + 2 * s});
    anims.emplace_back(s, start);
    lastEnd = std::max(lastEnd, start + sectors);
  }

  // Every region lies inside the volume, after the fixed regions and apart
  // from every other.
  const uint32_t allocated = CardSectorOfRelative(region_sector::kAllocated);
  // Only the first problem that applies is reported for each region.
  for (const TRegion& r : regions) {
    if (r.start == 0) {
      Find("card header", at + static_cast<uint32_t>(r.headerWord / 256),
           r.name + " has no sector (words " + std::to_string(r.headerWord) + "-" +
               std::to_string(r.headerWord + 1) + ")");
    } else if (r.start < allocated) {
      Find(r.name, r.start,
           "lies inside the fixed regions (before card sector " + std::to_string(allocated) + ")");
    } else if (!InsideVolume(r.start, r.sectors)) {
      Find(r.name, r.start, "runs past the end of the volume (" + std::to_string(r.sectors) + " sectors)");
    }
  }
  // Regions with no start or no size are left out. After sorting by start, each region is compared
  // only with the one just before it. For example, a region at 100 of 5 sectors and one at 103
  // gives "overlaps ... (card sectors 100-104)".
  std::vector<const TRegion*> sorted;
  for (const TRegion& r : regions)
    if (r.start != 0 && r.sectors != 0) sorted.push_back(&r);
  std::sort(sorted.begin(), sorted.end(),
            [](const TRegion* a, const TRegion* b) { return a->start < b->start; });
  for (size_t i = 1; i < sorted.size(); ++i) {
    const TRegion& a = *sorted[i - 1];
    const TRegion& b = *sorted[i];
    if (uint64_t{a.start} + a.sectors > b.start)
      Find(b.name, b.start,
           "overlaps " + a.name + " (card sectors " + std::to_string(a.start) + "-" +
               std::to_string(uint64_t{a.start} + a.sectors - 1) + ")");
  }

  // The totals: the animations lie between the first animation sector and
  // the end of data the header records.
  if (endOfData != lastEnd)
    Find("card header", at,
         "the end of data (words 19-20) is card sector " + std::to_string(endOfData) +
             ", the animations end at " + std::to_string(lastEnd));
  // The sum is formed in 64 bits so it cannot wrap before the comparison.
  if (uint64_t{endOfData} != uint64_t{firstAnim} + animSectors)
    Find("card header", at,
         "the animation sectors (words 11-12) are " + std::to_string(animSectors) +
             ", the animations take card sectors " + std::to_string(firstAnim) + "-" +
             std::to_string(endOfData));
  // An animation that starts before firstAnim is only reported, not decoded.
  for (const auto& [s, start] : anims) {
    if (start < firstAnim)
      Find(AnimLabel(s, {}), start, "starts before the first animation sector " + std::to_string(firstAnim));
    else
      CheckAnimation(s, start);
  }
}

// The name is the first sector's bytes up to the first NUL, at most 8. The whole image is read
// into buffer_ and checked with frame pointers counted from its own start sector. The slot's
// first-read header word is checked too.
void TVerifier::CheckAnimation(int s, uint32_t start) {
  std::array<uint8_t, kSector> first{};
  if (!ReadCardSectors(first.data(), first.size(), start)) {
    Find(AnimLabel(s, {}), start, "cannot be read");
    return;
  }
  const uint32_t sectors = GetLE16(first.data() + 12);
  std::string name(reinterpret_cast<const char*>(first.data()),
                   strnlen(reinterpret_cast<const char*>(first.data()), 8));
  const std::string region = AnimLabel(s, name);
  // A zero size or a size that runs past the volume ends the check for this animation without
  // reading the image.
  if (sectors == 0 || !InsideVolume(start, sectors)) {
    Find(region, start,
         "its size (" + std::to_string(sectors) + " sectors, header offset 12) does not fit the volume");
    return;
  }
  // One buffer for every animation: it grows to the largest and is not cleared.
  const size_t bytes = size_t{sectors} * kSector;
  if (buffer_.size() < bytes) buffer_.resize(bytes);
  // The span covers exactly this image, so bytes left in buffer_ by a larger earlier animation lie
  // outside it.
  const std::span<const uint8_t> image(buffer_.data(), bytes);
  if (!ReadCardSectors(buffer_.data(), bytes, start)) {
    Find(region, start, "cannot be read");
    return;
  }
  ++report_.animations;
  TDecodedAnim decoded;
  CheckImage(region, image, start, start, header_[static_cast<size_t>(header_word::kFirstRead + s)], decoded);
}

// Shared by animations and the font. It checks the fixed animation header bytes, decodes in
// check-only mode and adds the points to the report. It then compares each frame's size, advance
// and next-read fields with where its records really end. decoded is returned so callers can use
// its fields.
void TVerifier::CheckImage(const std::string& region, std::span<const uint8_t> image, uint32_t start,
                           uint32_t pointerBase, std::optional<uint16_t> firstRead, TDecodedAnim& decoded) {
  const uint8_t* h = image.data();
  // Maps an image byte offset to its card sector, so offset 1030 gives start + 2.
  auto sectorOf = [&](uint64_t offset) { return start + static_cast<uint32_t>(offset / kSector); };
  // The bytes after the name's first NUL, up to byte 8, must all be zero.
  for (size_t i = strnlen(reinterpret_cast<const char*>(h), 8); i < 8; ++i)
    if (h[i] != 0) {
      Find(region, start, "the name is not zero-padded");
      break;
    }
  if (GetLE16(h + 8) != 0) Find(region, start, "animation header offset 8 is not 0");
  if (std::any_of(h + 14, h + kAnimHeaderBytes, [](uint8_t b) { return b != 0; }))
    Find(region, start, "animation header bytes 14-41 are not 0");

  decoded = DecodeCardAnim(image, pointerBase, TDecodeMode::CheckOnly);
  report_.points += decoded.PointCount();
  // A decode error is reported at the sector holding the byte where decoding failed. The frames
  // before it are still checked below.
  if (decoded.error) Find(region, sectorOf(decoded.error->offset), decoded.error->what);

  // Frame sizes, the sectors to read for each next frame and the sectors advanced.
  uint64_t previousEndSector = 0;
  for (size_t k = 0; k < decoded.frames.size(); ++k) {
    const TDecodedFrame& f = decoded.frames[k];
    if (f.recordEnd == 0) break;  // decoding stopped inside this frame
    const std::string frame = "frame " + std::to_string(k + 1);
    // The first frame is measured from image byte 0, so the animation header counts toward its
    // size. Later frames are measured from their own header.
    const uint64_t begin = k == 0 ? 0 : f.offset;
    const uint64_t words = (f.recordEnd - begin) / 2;
    // The player walks the records to the end record; the size in the frame
    // header says where that end record must be. Either may be the damage, so
    // the finding names both places.
    const uint64_t sizeEnd = begin + 2 * uint64_t{f.words};
    const std::string header = "frame header at card sector " + std::to_string(sectorOf(f.offset)) +
                               ", byte " + std::to_string(f.offset);
    // This applies when the records run past the end the size gives, and that end still leaves
    // room for the frame header and a 6-byte end record. For example, with begin 0, a size of 40
    // words and records ending at byte 120, the finding points to byte 74.
    if (f.words < words && sizeEnd >= f.offset + kFrameHeaderBytes + 6)
      Find(region, sectorOf(sizeEnd - 6),
           std::string(frame)
               .append(" has no end record where its size (")
               .append(std::to_string(f.words))
               .append(" words, ")
               .append(header)
               .append(") ends, at byte ")
               .append(std::to_string(sizeEnd - 6))
               .append("; its records run on to byte ")
               .append(std::to_string(f.recordEnd)));
    else if (f.words != words)
      Find(region, sectorOf(f.recordEnd - 6),
           std::string(frame)
               .append(" ends (end record at byte ")
               .append(std::to_string(f.recordEnd - 6))
               .append(") before or after its size (")
               .append(std::to_string(f.words))
               .append(" words, ")
               .append(header)
               .append(") says: its records take ")
               .append(std::to_string(words))
               .append(" words"));
    const uint8_t* fh = image.data() + f.offset;
    const uint16_t colourLength = GetLE16(fh + 12);
    // Header byte 10 with high nibble kColourMove means a 4-word colour point; otherwise it has 3
    // words. The field stores 0xFF00 plus that count, for example 0xFF03.
    const int expectedLength = (fh[10] & 0xF0) == kColourMove ? 4 : 3;
    if (colourLength != 0xFF00 + expectedLength)
      Find(region, sectorOf(f.offset),
           frame + " gives its colour point " + std::to_string(colourLength & 0xFF) + " words, it has " +
               std::to_string(expectedLength));
    if (std::any_of(fh + 22, fh + kFrameHeaderBytes, [](uint8_t b) { return b != 0; }))
      Find(region, sectorOf(f.offset), frame + " header bytes 22-29 are not 0");
    // The advance is the sectors advanced times 256. Records ending at byte 1500 lie in sector 2,
    // so from a previous end sector of 0 the advance must be 512.
    const uint64_t endSector = f.recordEnd / kSector;
    if (f.advance != static_cast<uint16_t>((endSector - previousEndSector) * 256))
      Find(region, sectorOf(f.offset),
           frame + " gives " + std::to_string(f.advance / 256) + " sectors advanced, its records advance " +
               std::to_string(endSector - previousEndSector));
    previousEndSector = endSector;
    if (k + 1 < decoded.frames.size()) {
      const TDecodedFrame& next = decoded.frames[k + 1];
      // Each frame must begin exactly where the previous frame's records end.
      if (next.offset != f.recordEnd)
        Find(region, sectorOf(f.offset),
             frame + " points to byte " + std::to_string(next.offset) +
                 " of the image, its records end at byte " + std::to_string(f.recordEnd));
      if (next.recordEnd != 0) {
        // This counts the sectors from the next frame's start sector to its last byte. With a
        // start of 1500 and an end of 2100, ceil(2100 / 512) - 1500 / 512 = 5 - 2 = 3.
        const uint64_t need = (next.recordEnd + kSector - 1) / kSector - next.offset / kSector;
        if (f.nextSectors != need)
          Find(region, sectorOf(f.offset),
               frame + " gives " + std::to_string(f.nextSectors) +
                   " sectors to read for the next frame, it needs " + std::to_string(need));
      }
    } else if (f.nextSectors != 0) {
      Find(region, sectorOf(f.offset),
           "the last frame gives " + std::to_string(f.nextSectors) + " sectors to read for a next frame");
    }
  }
  // The total size is checked only when decoding ran to the end without error.
  if (!decoded.error && !decoded.frames.empty()) {
    const uint64_t length = decoded.frames.back().recordEnd;
    const uint64_t need = (length + kSector - 1) / kSector;
    if (decoded.sizeField != need)
      Find(region, start,
           "its size is " + std::to_string(decoded.sizeField) +
               " sectors (header offset 12), its frames take " + std::to_string(need));
  }
  // Checked only when a first-read count is given and the first frame decoded fully. For example,
  // records ending at byte 700 need 2 sectors.
  if (firstRead && !decoded.frames.empty() && decoded.frames[0].recordEnd != 0) {
    const uint64_t need = (decoded.frames[0].recordEnd + kSector - 1) / kSector;
    if (*firstRead != need)
      Find(region, start,
           "its first-read sectors are " + std::to_string(*firstRead) + ", its first frame needs " +
               std::to_string(need));
  }
}

// Does nothing without a font. A font with a bad size or position is skipped silently, since
// CheckRegions has already reported it. fontFrames_ is taken from the decoded frame-count field
// even when the image has findings.
void TVerifier::CheckFont() {
  if (!hasFont_) return;
  const uint32_t fontSector = Pair(header_word::kFontAnim);
  const uint32_t sectors = header_[header_word::kFontSize];
  if (sectors == 0 || !InsideVolume(fontSector, sectors)) return;  // named with the regions
  std::vector<uint8_t> image(size_t{sectors} * kSector);
  if (!ReadCardSectors(image.data(), image.size(), fontSector)) {
    Find("SMS font", fontSector, "cannot be read");
    return;
  }
  // The font's frame pointers count from relative sector 32 without the base.
  TDecodedAnim decoded;
  CheckImage("SMS font", image, fontSector, region_sector::kAllocated, header_[header_word::kFontFirstRead],
             decoded);
  fontFrames_ = decoded.frameCountField;

  std::array<uint8_t, kSector> table{};
  const uint32_t charSector = Pair(header_word::kCharTable);
  if (!ReadCardSectors(table.data(), table.size(), charSector)) {
    Find("character table", charSector, "cannot be read");
    return;
  }
  // A glyph is drawn from the origin at frame x 2048: its lead-in and advance
  // (text units of 4 frame units) keep the pen inside the frame.
  const uint32_t glyphs = std::min<uint32_t>(fontFrames_, 128);
  // Only the glyphs the font has, at most 128, are range-checked. Lead-ins are signed 16-bit words
  // at bytes 0..255 and advances at bytes 256..511, as TCharTable lays them out.
  for (uint32_t j = 0; j < glyphs; ++j) {
    const auto leadIn = static_cast<int16_t>(GetLE16(table.data() + 2 * j));
    const auto advance = static_cast<int16_t>(GetLE16(table.data() + 256 + 2 * j));
    if (leadIn < -511 || leadIn > 511 || advance < 0 || advance > 511)
      Find("character table", charSector,
           "glyph " + std::to_string(j) + " has lead-in " + std::to_string(leadIn) + " and advance " +
               std::to_string(advance) + ", outside the frame (-511..511, 0..511)");
  }
  // Glyphs beyond the font's frame count must have zero lead-in and advance. Only the first such
  // glyph is reported.
  for (uint32_t j = glyphs; j < 128; ++j)
    if (GetLE16(table.data() + 2 * j) != 0 || GetLE16(table.data() + 256 + 2 * j) != 0) {
      Find("character table", charSector,
           "glyph " + std::to_string(j) + " has spacing but the SMS font has only " +
               std::to_string(fontFrames_) + " glyphs");
      break;
    }
}

// Checks the half-open range [from, to), reports only the first non-zero byte and stops. The
// sector is derived from the byte index, so bytes may span several sectors.
void TVerifier::CheckZero(const std::string& region, const uint8_t* bytes, size_t from, size_t to,
                          uint32_t cardSector) {
  for (size_t i = from; i < to; ++i)
    if (bytes[i] != 0) {
      Find(region, cardSector + static_cast<uint32_t>(i / kSector),
           "byte " + std::to_string(i) + " is " + std::to_string(bytes[i]) + ", bytes " +
               std::to_string(from) + "-" + std::to_string(to - 1) + " must be 0");
      return;
    }
}

// A text record must have bytes 0..9 zero, then up to 160 glyph bytes ending at the first zero,
// then zeros. With a font, every glyph other than the space 0x20 must be below fontFrames_. A
// chaser record must have bytes 0..9 zero, every step value (odd bytes 11..209) at least 1, and
// zeros from byte 210.
void TVerifier::CheckRecords() {
  TSector rec{};
  for (int s = 0; s < kCardSlots; ++s) {
    const uint32_t n = Pair(header_word::kTextPairs + 2 * s);
    const std::string region = "text record " + std::to_string(s + 1);
    // A missing record or one outside the volume was already reported with the regions.
    if (n == 0 || !InsideVolume(n, 1)) continue;  // named with the regions
    if (!ReadCardSectors(rec.data(), rec.size(), n)) {
      Find(region, n, "cannot be read");
      continue;
    }
    CheckZero(region, rec.data(), 0, 10, n);
    size_t length = 0;
    while (length < TTextRecord::kMaxChars && rec[10 + length] != 0) ++length;
    CheckZero(region, rec.data(), 10 + length, rec.size(), n);
    if (!hasFont_) continue;
    for (size_t i = 0; i < length; ++i) {
      const uint8_t g = rec[10 + i];
      if (g != 0x20 && g >= fontFrames_) {
        Find(region, n,
             "character " + std::to_string(i + 1) + " is glyph " + std::to_string(g) + ", the SMS font has " +
                 std::to_string(fontFrames_) + " glyphs");
        break;
      }
    }
  }
  for (int s = 0; s < kCardSlots; ++s) {
    const uint32_t n = Pair(header_word::kChaserPairs + 2 * s);
    const std::string region = "chaser record " + std::to_string(s + 1);
    if (n == 0 || !InsideVolume(n, 1)) continue;
    if (!ReadCardSectors(rec.data(), rec.size(), n)) {
      Find(region, n, "cannot be read");
      continue;
    }
    CheckZero(region, rec.data(), 0, 10, n);
    for (int j = 0; j < TChaserRecord::kSteps; ++j)
      if (rec[static_cast<size_t>(11 + 2 * j)] == 0) {
        Find(region, n, "step " + std::to_string(j + 1) + " lasts 0 beats (at least 1)");
        break;
      }
    CheckZero(region, rec.data(), 10 + 2 * TChaserRecord::kSteps, rec.size(), n);
  }
}

// Reads the name table, parameter block 3 and the player block through a scratch TParameterBlocks.
// Each unreadable block is reported and the rest are still checked. The name table is copied into
// names_ only when it is read, and CheckRegions depends on that copy.
void TVerifier::CheckBlocks() {
  TParameterBlocks p;
  const uint32_t namesAt = CardSectorOfRelative(region_sector::kNames);
  if (!ReadRelative(p.names.data(), p.names.size(), region_sector::kNames)) {
    Find("name table", namesAt, "cannot be read");
  } else {
    names_ = p.names;
    // The 2048 bytes hold 256 entries of 8. Only the first entry holding a zero byte is reported.
    for (size_t e = 0; e < p.names.size() / 8; ++e)
      if (std::find(p.names.begin() + static_cast<std::ptrdiff_t>(8 * e),
                    p.names.begin() + static_cast<std::ptrdiff_t>(8 * e + 8),
                    0) != p.names.begin() + static_cast<std::ptrdiff_t>(8 * e + 8)) {
        Find("name table", namesAt + static_cast<uint32_t>(8 * e / kSector),
             "entry " + std::to_string(e) + " holds a zero byte (names are padded with spaces)");
        break;
      }
  }

  const uint32_t beamsAt = CardSectorOfRelative(region_sector::kBlock3);
  if (!ReadRelative(p.block3.data(), p.block3.size(), region_sector::kBlock3)) {
    Find("parameter block 3", beamsAt, "cannot be read");
  } else {
    const uint8_t* bytes = p.block3.data() + 1024;  // after the 512 position words
    for (int s = 0; s < kCardSlots; ++s)
      if (bytes[256 + s] > 3) {
        Find("parameter block 3", beamsAt + 2,
             "beam " + std::to_string(s + 1) + " has beam count code " + std::to_string(bytes[256 + s]) +
                 " (0-3)");
        break;
      }
    // Everything from block byte 1344, after the counts, must be zero.
    CheckZero("parameter block 3", p.block3.data(), 1024 + 320, p.block3.size(), beamsAt);
  }

  const uint32_t playerAt = CardSectorOfRelative(region_sector::kPlayer);
  if (!ReadRelative(p.player.data(), p.player.size(), region_sector::kPlayer)) {
    Find("player settings", playerAt, "cannot be read");
    return;
  }
  const uint8_t* b = p.player.data();
  // The OEM text in bytes 69..110 must contain a zero byte.
  if (std::find(b + 69, b + 111, 0) == b + 111)
    Find("player settings", playerAt, "the OEM text is not terminated");
  // Only the first 114 bytes are used; the rest of the sector must be zero.
  CheckZero("player settings", b, 114, p.player.size(), playerAt);
  // Each player field's value, read from the block, must lie within its own low..high range.
  for (const document::TPlayerSettingField& f : document::kPlayerSettingFields) {
    const int v = f.ValueIn(b);
    if (!f.InRange(v))
      Find("player settings", playerAt,
           std::string(f.name) + " is " + std::to_string(v) + ", outside " + std::to_string(f.low) + ".." +
               std::to_string(f.high));
  }
}

// readable stays false when the boot sector or header cannot be read. The show is empty when the
// header holds no show and is either all zero or carries the marker; the later checks are then
// skipped.
void TVerifier::Run() {
  if (!CheckBoot()) return;
  report_.readable = true;
  // A card without a show (a cleared header, a volume never written) is what
  // every card command calls "no show": nothing of a show is there to check.
  // A header without its marker but with other words set is a damaged one
  // and is checked as a show.
  const bool blank = std::all_of(header_.begin(), header_.end(), [](uint16_t v) { return v == 0; });
  report_.emptyShow =
      !ShowInHeader(header_).holdsShow && (blank || header_[header_word::kMarker] == kHeaderMarker);
  if (report_.emptyShow) return;
  CheckHeaderWords();
  CheckBlocks();
  CheckRegions();
  CheckFont();
  CheckRecords();
}

}  // namespace

// of_ is ' of "<drive>"' only when a drive name is given, and is empty otherwise.
TVerifyReport VerifyCardVolume(const TVolumeRead& read, uint64_t volumeBytes, const std::string& driveName) {
  TVerifyReport report;
  TVerifier(read, volumeBytes, report, driveName.empty() ? std::string() : " of \"" + driveName + "\"").Run();
  return report;
}

// An open failure returns a report with only error set, so readable stays false. The guard lives
// until the report is returned.
TVerifyReport VerifyCard(fsio::TCardIo& io, const std::string& driveName) {
  const common::TResult<int> opened = OpenDrive(io, driveName, fsio::TAccess::Read);
  if (!opened) {
    TVerifyReport report;
    report.error = opened.Error();
    return report;
  }
  const int handle = *opened;
  fsio::TCardDriveGuard guard(io, handle);
  const uint64_t size = io.DriveCapacity(driveName);
  TVerifyReport report = VerifyCardVolume(
      [&](uint8_t* dst, size_t length, int64_t offset) {
        // Negative offsets are refused without a read; any other read succeeds only when
        // ReadCardBulk reports Ok.
        return offset >= 0 && io.ReadCardBulk(handle, dst, length, offset).Ok();
      },
      size, driveName);
  return report;
}

}  // namespace card
