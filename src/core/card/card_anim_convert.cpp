/*
 * Turns editor frames into card frames, and measures raw animation files instead of converting
 * them. ConvertEditorAnim walks the frames of a loaded slot. ConvertFrameFile converts frames
 * while a file is streamed, and TakeFileConversion later moves that result into a slot's card
 * animation. Both paths feed one TFrameConverter per animation, whose previous_ point carries the
 * end of each frame into the colour point of the next; frame sizes and sector pointers are left
 * for ComputeLayout.
 */
#include "card/card_anim_convert.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "common/byteorder.h"
#include "common/regular_file.h"
#include "frames/anim.h"
#include "frames/frame.h"
#include "transfer/fsio.h"

namespace card {

namespace {

// Byte 50 of a raw animation file: offset 8 of the first frame header (after
// the 42-byte animation header), the word count of the first frame.
constexpr long kFirstFrameWordsAt = kAnimHeaderBytes + 8;

common::TStatus MeasureRawFile(TCardAnim& card, const std::string& path) {
  const common::TResult<int> opened = common::OpenRegularFile(path);
  const std::string& openError = opened.Error();
  const int fd = opened ? *opened : -1;
  std::FILE* file = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
  if (!file) {
    // fdopen takes over fd only when it succeeds, so on failure the descriptor is closed here.
    if (fd >= 0) ::close(fd);
    return common::Failure(openError.empty() ? "Cannot open file " + path : openError);
  }
  struct stat st {};
  uint8_t word[2];
  bool ok = fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode) &&
            std::fseek(file, kFirstFrameWordsAt, SEEK_SET) == 0 && std::fread(word, 1, 2, file) == 2;
  std::fclose(file);
  if (!ok) return common::Failure("Read error in file " + path);
  uint64_t sectors = (static_cast<uint64_t>(st.st_size) + 511) / 512;
  card.storedSectors = static_cast<uint32_t>(std::min<uint64_t>(sectors, UINT32_MAX));
  uint16_t firstWords = byteorder::GetLE16(word);
  card.storedFirstRead = firstWords;
  // 256 words fill a 512-byte sector: 300 words give 1 + 1 = 2 sectors.
  card.firstReadSectors = static_cast<uint16_t>(firstWords / 256 + (firstWords % 256 != 0));
  return {};
}

TRgb ColourOf(const frame::TFramePoint& p) { return TRgb{p.r, p.g, p.b}; }
uint32_t Packed(TRgb c) { return uint32_t{c.r} | uint32_t{c.g} << 8 | uint32_t{c.b} << 16; }
uint32_t Packed(const frame::TFramePoint& p) {
  return uint32_t{p.r} | uint32_t{p.g} << 8 | uint32_t{p.b} << 16;
}

// Card y grows the other way: y' = 4095 - y, low 16 bits.
uint16_t CardX(const frame::TFramePoint& p) { return static_cast<uint16_t>(p.x); }
// Editor y 0 becomes 4095 and 4095 becomes 0; values outside 0..4095 wrap in 16 bits.
uint16_t CardY(const frame::TFramePoint& p) { return static_cast<uint16_t>(4095 - p.y); }

}  // namespace

common::TStatus ConvertEditorAnim(TCardAnim& card, anim::TAnimSlot& editor, const TConvertOptions& options) {
  card.raw = editor.raw;
  if (editor.raw) return MeasureRawFile(card, editor.filename);

  const int32_t frameCount = editor.FrameCount();
  if (frameCount < 1) return {};

  card.ClearFrames();
  card.SetName(CardAnimName(editor.name));
  const std::function<void(int)>& progress = options.progress;
  // One converter for all frames: frame k's colour point depends on the end point of frame k - 1.
  TFrameConverter converter(card, options);
  for (int32_t k = 0; k < frameCount; ++k) {
    if (progress) progress(static_cast<int>((int64_t{k} + 1) * 100 / frameCount));
    frame::TFrameObj* source = editor.GetFrame(k);
    converter.Add(*source);
    if (options.releaseEditorFrames) source->Clear();
  }
  return {};
}

void TFrameConverter::Add(const frame::TFrameObj& source) {
  const int32_t n = source.Count();
  // A frame with fewer than 2 points adds no card frame and leaves previous_ as it was, so the
  // next frame still sees the frame before.
  if (n < 2) return;
  const frame::TFramePoint* points = &source.PointAt(0);

  TCardFrame* f = card_.AddFrame();
  f->ReservePoints(static_cast<size_t>(n));
  f->repeat = static_cast<int16_t>(source.repeat);

  // Whether the previous frame ended dark decides the colour point.
  const bool keepColour = options_.keepColour;
  const bool v13 = options_.v13AnimFormat;
  uint32_t last = 0;  // colours as r | g << 8 | b << 16
  uint8_t after = points[1].status;
  const TRgb first = previous_.status == 0 ? TRgb{} : ColourOf(points[0]);
  // Target 3 gives a colour record carrying first, and target 0 (keepColour) a blanked one; last
  // then holds first's colour, or 0.
  uint8_t colourControl =
      MoveControlPacked(keepColour ? 0 : 3, previous_.hold, 0, Packed(first), after, last, v13);
  f->colourPoint = TCardPoint{};
  f->colourPoint.SetControl(colourControl);
  f->colourPoint.SetRed(first.r);
  f->colourPoint.SetGreen(first.g);
  f->colourPoint.SetBlue(first.b);

  bool litSeen = !keepColour;
  // The colour point carries the frame's first lit colour; its control byte stays.
  auto seeLit = [&](const frame::TFramePoint& p) {
    if (litSeen || p.status == 0) return;
    litSeen = true;
    f->colourPoint.SetRed(p.r);
    f->colourPoint.SetGreen(p.g);
    f->colourPoint.SetBlue(p.b);
  };
  for (int32_t i = 0; i < n - 1; ++i) {
    const frame::TFramePoint& p = points[i];
    seeLit(p);
    const frame::TFramePoint& target = points[i + 1];
    // The record of the second-to-last point always carries black.
    const bool beforeLast = i < n - 2;
    // Record i is stored at point i's position and describes the move to point i + 1; a dark
    // target gets colour 0.
    const uint32_t colour = (beforeLast && target.status != 0) ? Packed(target) : 0;
    after = beforeLast ? points[i + 2].status : uint8_t{255};
    // A lit target whose colour equals last becomes a 3-word lit or edge record without colour; a
    // changed colour, or Status 3, makes a 4-word colour record.
    const uint8_t control = MoveControlPacked(target.status, target.hold, p.status, colour, after, last, v13);
    if ((control & 0xF0) == kColourMove) {
      f->AddPoint(control, CardX(p), CardY(p), static_cast<uint8_t>(colour),
                  static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour >> 16));
    } else {
      // AddPoint drops a record at x 0 and editor y 4095, where both card words are 0.
      f->AddPoint(control, CardX(p), CardY(p), 0, 0, 0);
    }
  }
  // The end record is stored even at x 0, y' 0: the player needs it to find
  // the end of the frame.
  const frame::TFramePoint& end = points[n - 1];
  seeLit(end);
  f->AddRecord(kEndOfFrame, CardX(end), CardY(end), 0, 0, 0);
  // The next Add reads this point's Status, Hold and colour for its colour point.
  previous_ = end;
}

TFileConversion ConvertFrameFile(const std::string& path, const std::string& slotName,
                                 const TConvertOptions& options, const anim::TFrameStreamOptions& readOptions,
                                 const std::atomic<bool>* cancel) {
  TFileConversion out;
  out.card.SetName(CardAnimName(slotName));
  TFrameConverter converter(out.card, options);
  out.read = anim::StreamFrameFile(
      path,
      [&](frame::TFrameObj& f) {
        if (cancel && cancel->load()) return false;
        converter.Add(f);
        return true;
      },
      readOptions);
  return out;
}

common::TStatus TakeFileConversion(TCardAnim& card, anim::TAnimSlot& editor, TFileConversion&& conversion) {
  anim::TakeStreamOutcome(editor, conversion.read);
  card.raw = editor.raw;
  if (editor.raw) return MeasureRawFile(card, editor.filename);
  // Load would have kept no frame: the card animation stays as it was.
  if (conversion.read.framesKept < 1) return {};
  card.ClearFrames();
  // Only the 8 name bytes are copied: ComputeLayout fills the frame count and size, and the other
  // fields of card are kept.
  std::copy(conversion.card.header.begin(), conversion.card.header.begin() + 8, card.header.begin());
  card.frames = std::move(conversion.card.frames);
  return {};
}

}  // namespace card
