/*
 * Turns card animations back into frames and reads them from a card or an .ara file. Card reads go
 * through TOpenCard, which opens the drive, finds its data origin and loads the card header once.
 * The header's sector pairs then locate one animation's image, or the font, character table, text
 * record and name table of a text slot. The images are handed to DecodeCardAnim, and the result
 * can become editor frames or ILDA frames. When a read or a decoding fails, each reader returns a
 * failure with a readable reason and no decoded data.
 */
#include "card/card_anim_frames.h"

#include "card/card_anim.h"
#include "card/card_image.h"
#include "card/card_records.h"
#include "common/byteorder.h"
#include "common/regular_file.h"
#include "frames/anim.h"
#include "transfer/fsio.h"

namespace card {

// Every decoded frame becomes one editor frame, also an empty one, and its points keep their frame
// units with the fixed depth 2048. The return counts the points that AddShiftedCopy refused by
// returning null, summed over all frames.
int32_t ToEditorFrames(const TDecodedAnim& decoded, anim::TAnimSlot& anim) {
  anim.Clear();
  int32_t dropped = 0;
  for (const TDecodedFrame& f : decoded.frames) {
    frame::TFrameObj* out = anim.AddFrame();
    out->repeat = f.repeat;
    for (const TDecodedPoint& p : f.points) {
      frame::TPointObj q;
      q.x = p.x, q.y = p.y, q.z = 2048;
      q.r = p.r, q.g = p.g, q.b = p.b;
      q.status = p.lit ? 1 : 0;
      q.hold = p.dwell;
      // Copied as they are: no travel points added.
      if (out->AddShiftedCopy(q, 0, 0, 0) == nullptr) ++dropped;
    }
  }
  // Set after all frames are in, also when points were dropped.
  anim.loaded = true;
  return dropped;
}

// One ILDA frame per decoded frame. A point with dwell d is written d + 1 times in a row, so dwell
// 3 gives four equal points, and its blanking flag is the inverse of lit. The reserve covers one
// copy per point; further copies grow the vector as needed.
std::vector<anim::TIldaFrame> ToIldaFrames(const TDecodedAnim& decoded) {
  std::vector<anim::TIldaFrame> frames(decoded.frames.size());
  for (size_t k = 0; k < frames.size(); ++k) {
    anim::TIldaFrame& out = frames[k];
    out.reserve(decoded.frames[k].points.size());
    for (const TDecodedPoint& p : decoded.frames[k].points)
      out.insert(out.end(), size_t{p.dwell} + 1, anim::TIldaPoint{p.x, p.y, 2048, p.r, p.g, p.b, !p.lit});
  }
  return frames;
}

namespace {

// Why a read of a card sector number below the sector base is refused.
constexpr char kBeforeTheVolume[] = "the card header points before the start of the volume";

// A card opened for reading with its data origin and header.
class TOpenCard {
 public:
  // The handle is kept as soon as the drive opens, so the destructor closes it even after a failed
  // header read. A failed origin is folded into the read status, so both give the same "Cannot
  // read the card header" message. origin_ is set only when both steps succeeded.
  common::TStatus Open(const std::string& driveName) {
    const common::TResult<int> opened = OpenDrive(io_, driveName, fsio::TAccess::Read);
    if (!opened) return opened;
    handle_ = *opened;
    const common::TResult<uint32_t> origin = io_.CardDataOrigin(handle_);
    const common::TStatus read = origin
                                     ? io_.ReadCardData(handle_, header_.data(), header_.size(),
                                                        RelativeSectorOffset(*origin, region_sector::kHeader))
                                     : common::TStatus(origin);
    if (!read)
      return common::Failure(
          WithReason("Cannot read the card header of \"" + driveName + "\"", read.Error()));
    origin_ = *origin;
    return {};
  }
  ~TOpenCard() {
    if (handle_ >= 0) io_.CloseCardDrive(handle_);
  }
  explicit TOpenCard(fsio::TCardIo& io) : io_(io) {}
  TOpenCard(const TOpenCard&) = delete;
  TOpenCard& operator=(const TOpenCard&) = delete;

  // Header words are little-endian, with word w at byte 2w.
  uint16_t Word(int w) const { return byteorder::GetLE16(header_.data() + 2 * w); }
  // A pair stores its high half first: words 0x0001 and 0x0200 give 0x00010200, that is 66048.
  uint32_t Pair(int w) const { return (uint32_t{Word(w)} << 16) | Word(w + 1); }
  // A negative offset is refused with kBeforeTheVolume before the drive is touched.
  common::TStatus Read(uint8_t* dst, size_t length, int64_t offset) const {
    if (offset < 0) return common::Failure(kBeforeTheVolume);
    return io_.ReadCardBulk(handle_, dst, length, offset);
  }
  common::TStatus ReadRelative(uint8_t* dst, size_t length, uint32_t relative) const {
    return Read(dst, length, RelativeSectorOffset(origin_, relative));
  }

 private:
  fsio::TCardIo& io_;
  int handle_ = -1;
  uint32_t origin_ = 0;
  std::array<uint8_t, kHeaderBytes> header_{};
};

// Card sector numbers below the sector base lie before the volume.
common::TStatus ReadAtCardSector(const TOpenCard& card, uint8_t* dst, size_t length, uint32_t cardSector) {
  // Checked before CardSectorOffset is computed from the number.
  if (cardSector < kSectorBaseOffset) return common::Failure(kBeforeTheVolume);
  return card.Read(dst, length, CardSectorOffset(cardSector));
}

std::string SlotNumber(int slot) { return std::to_string(slot + 1); }

}  // namespace

common::TResult<TCardAnimImage> ReadCardAnimImage(fsio::TCardIo& io, const std::string& driveName, int slot) {
  if (slot < 0 || slot >= kCardSlots)
    return common::Failure("There is no animation slot " + SlotNumber(slot) + " (1-64)");
  TOpenCard card(io);
  if (common::TStatus opened = card.Open(driveName); !opened) return common::TResult<TCardAnimImage>(opened);
  TCardAnimImage image;
  // Slot s uses words kAnimPairs + 2s and kAnimPairs + 2s + 1, so slot 2 reads words kAnimPairs +
  // 4 and + 5. Any value below the sector base, 0 included, counts as an empty slot.
  image.startSector = card.Pair(header_word::kAnimPairs + 2 * slot);
  if (image.startSector < kSectorBaseOffset)
    return common::Failure("Animation slot " + SlotNumber(slot) + " is empty on the card");
  TSector first{};
  if (const common::TStatus read = ReadAtCardSector(card, first.data(), first.size(), image.startSector);
      !read)
    return common::Failure("Cannot read animation " + SlotNumber(slot) + " from the card: " + read.Error());
  // The first sector is read alone to learn the image size in sectors from animation header offset
  // 12. The whole image, this sector included, is then read from the start sector; 3 sectors give
  // 3 * kSectorBytes bytes.
  const uint16_t sectors = byteorder::GetLE16(first.data() + 12);
  image.bytes.assign(size_t{sectors} * kSectorBytes, 0);
  // A size of 0 would leave an empty buffer, so it fails through the same message as a read error.
  const common::TStatus read =
      sectors == 0 ? common::Failure("its header gives no size")
                   : ReadAtCardSector(card, image.bytes.data(), image.bytes.size(), image.startSector);
  if (!read) {
    return common::Failure("Cannot read animation " + SlotNumber(slot) + " (" + std::to_string(sectors) +
                           " sectors) from the card: " + read.Error());
  }
  return image;
}

common::TResult<TCardText> ReadCardText(fsio::TCardIo& io, const std::string& driveName, int slot) {
  if (slot < 0 || slot >= kCardSlots)
    return common::Failure("There is no text slot " + SlotNumber(slot) + " (1-64)");
  TOpenCard card(io);
  if (common::TStatus opened = card.Open(driveName); !opened) return common::TResult<TCardText>(opened);
  // The font, its size and the character table apply to the whole card. If any of them is 0, no
  // text can be drawn, whatever the slot holds.
  const uint32_t fontSector = card.Pair(header_word::kFontAnim);
  const uint16_t fontSectors = card.Word(header_word::kFontSize);
  const uint32_t tableSector = card.Pair(header_word::kCharTable);
  if (fontSector == 0 || fontSectors == 0 || tableSector == 0)
    return common::Failure("The card holds no SMS font: the player cannot draw its texts");
  TCardText text;
  std::vector<uint8_t> font(size_t{fontSectors} * kSectorBytes);
  TSector table{};
  TSector record{};
  std::array<uint8_t, 2048> names{};  // the name table
  const uint32_t recordSector = card.Pair(header_word::kTextPairs + 2 * slot);
  // The reads run in order and stop at the first failure. The text record sector is not checked
  // here; a value below the sector base fails inside ReadAtCardSector.
  common::TStatus read = ReadAtCardSector(card, font.data(), font.size(), fontSector);
  if (read) read = ReadAtCardSector(card, table.data(), table.size(), tableSector);
  if (read) read = ReadAtCardSector(card, record.data(), record.size(), recordSector);
  if (read) read = card.ReadRelative(names.data(), names.size(), region_sector::kNames);
  if (!read)
    return common::Failure("Cannot read text " + SlotNumber(slot) +
                           " and the SMS font from the card: " + read.Error());
  // The font's frame pointers count from relative sector 32, without the sector base.
  text.font = DecodeCardAnim(font, region_sector::kAllocated);
  if (text.font.error)
    return common::Failure("The SMS font on the card cannot be played: " + text.font.error->what);
  // The character table holds two arrays of 128 little-endian signed words: lead-ins in bytes
  // 0..255, advances in bytes 256..511.
  for (size_t j = 0; j < text.leadIn.size(); ++j) {
    text.leadIn[j] = static_cast<int16_t>(byteorder::GetLE16(table.data() + 2 * j));
    text.advance[j] = static_cast<int16_t>(byteorder::GetLE16(table.data() + 256 + 2 * j));
  }
  text.glyphs.clear();
  // Glyph numbers end at the first zero byte or after kMaxChars bytes, whichever comes first.
  for (size_t i = TTextRecord::kTextOffset; i < size_t{TTextRecord::kTextOffset} + TTextRecord::kMaxChars;
       ++i) {
    if (record[i] == 0) break;
    text.glyphs.push_back(record[i]);
  }
  // Each name table entry is 8 bytes and the text slots' entries follow 64 others, so text slot 0
  // takes bytes 512..519 and slot 63 bytes 1016..1023.
  const size_t entry = 8 * static_cast<size_t>(64 + slot);
  text.name.assign(reinterpret_cast<const char*>(names.data() + entry), 8);
  while (!text.name.empty() && text.name.back() == ' ') text.name.pop_back();
  // This is checked only after everything else was read and decoded, so an empty slot on a card
  // without a font reports the missing font.
  if (text.glyphs.empty()) return common::Failure("Text slot " + SlotNumber(slot) + " is empty on the card");
  return text;
}

common::TResult<TDecodedAnim> ReadCardAnim(fsio::TCardIo& io, const std::string& driveName, int slot) {
  const common::TResult<TCardAnimImage> image = ReadCardAnimImage(io, driveName, slot);
  if (!image) return common::TResult<TDecodedAnim>(image);
  // Decoded with the start sector from the card header, because the frame pointers count from the
  // card sector where the image lies.
  TDecodedAnim decoded = DecodeCardAnim(image->bytes, image->startSector);
  if (decoded.error)
    return common::Failure("Animation " + SlotNumber(slot) +
                           " on the card cannot be played: " + decoded.error->what);
  return decoded;
}

common::TResult<TDecodedAnim> ReadAraFile(const std::string& path) {
  constexpr uint64_t kMaxAraBytes = uint64_t{kMaxAnimSectors} * kSectorBytes;
  const common::TResult<std::string> bytes = common::ReadRegularFile(path, kMaxAraBytes);
  if (!bytes) return common::TResult<TDecodedAnim>(bytes);
  const std::vector<uint8_t> image(bytes->begin(), bytes->end());
  // Decoded without a start sector, because an .ara file has no position on a card.
  TDecodedAnim decoded = DecodeCardAnim(image);
  if (decoded.error) return common::Failure(path + " is no playable card animation: " + decoded.error->what);
  return decoded;
}

common::TStatus ReadAraFrames(const std::string& path, anim::TAnimSlot& slot) {
  const common::TResult<TDecodedAnim> decoded = ReadAraFile(path);
  if (!decoded) return decoded;
  // The count of dropped points is not passed on; the status only tells whether the file was read
  // and decoded.
  ToEditorFrames(*decoded, slot);
  return {};
}

}  // namespace card
