/*
 * Packs laser points into frame records and frames into the byte image of one card animation.
 * ComputeLayout must come first: it fills each frame header's sector pointers and sizes, the
 * animation header's frame count and size, totalLength and layoutError_. Serialize and SaveToFile
 * both check that state through ImageUsable. EmitImage then writes the 42-byte header and, for
 * each frame, its 30-byte header and 6- or 8-byte records.
 */
#include "card/card_anim.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "common/atomic_save.h"
#include "common/byteorder.h"

namespace card {

using byteorder::GetLE16;
using byteorder::PutLE16;

// ---- points -----------------------------------------------------------------

TCardPoint* TCardPointList::GetPoint(int i) {
  if (i < 0 || i >= Count()) return nullptr;
  // Gives scratch_, not an element: edits do not reach the stored point, and the next GetPoint or
  // AddRecord overwrites it.
  scratch_ = points_[static_cast<size_t>(i)];
  return &scratch_;
}

void TCardPointList::ReservePoints(size_t n) {
  if (n > points_.capacity()) points_.reserve(n);
}

void TCardPointList::ClearPoints() {
  std::vector<TCardPoint>().swap(points_);
  words_ = 0;
}

// ---- frame header -----------------------------------------------------------

void TCardFrame::PutHeader(uint8_t* out) const {
  // Offsets 0..20 hold 11 words and 22..29 the reserved bytes; GetHeader reads the same layout, so
  // the two change together.
  PutLE16(out + 0, nextSectors);
  PutLE16(out + 2, nextSectorHigh);
  PutLE16(out + 4, nextSectorLow);
  PutLE16(out + 6, nextWordOffset);
  PutLE16(out + 8, words);
  PutLE16(out + 10, colourWord0);
  PutLE16(out + 12, colourLength);
  PutLE16(out + 14, colourWord3);
  PutLE16(out + 16, static_cast<uint16_t>(followed));
  PutLE16(out + 18, static_cast<uint16_t>(repeat));
  PutLE16(out + 20, advance);
  std::memcpy(out + 22, reserved.data(), reserved.size());
}

void TCardFrame::GetHeader(const uint8_t* in) {
  nextSectors = GetLE16(in + 0);
  nextSectorHigh = GetLE16(in + 2);
  nextSectorLow = GetLE16(in + 4);
  nextWordOffset = GetLE16(in + 6);
  words = GetLE16(in + 8);
  colourWord0 = GetLE16(in + 10);
  colourLength = GetLE16(in + 12);
  colourWord3 = GetLE16(in + 14);
  followed = static_cast<int16_t>(GetLE16(in + 16));
  repeat = static_cast<int16_t>(GetLE16(in + 18));
  advance = GetLE16(in + 20);
  std::memcpy(reserved.data(), in + 22, reserved.size());
}

// ---- animation --------------------------------------------------------------

uint16_t TCardAnim::FrameCountField() const { return GetLE16(header.data() + 10); }
uint16_t TCardAnim::SizeField() const { return GetLE16(header.data() + 12); }

std::string TCardAnim::Name() const {
  const char* p = reinterpret_cast<const char*>(header.data());
  return std::string(p, strnlen(p, kAnimNameBytes));
}

void TCardAnim::SetName(std::string_view name) {
  // Zeroing first removes the rest of a longer old name; a name over 8 bytes is cut, "FIREWORKS"
  // becoming "FIREWORK".
  std::fill(header.begin(), header.begin() + kAnimNameBytes, uint8_t{0});
  std::memcpy(header.data(), name.data(), std::min<size_t>(kAnimNameBytes, name.size()));
}

TCardFrame* TCardAnim::AddFrame() {
  auto frame = std::make_unique<TCardFrame>();
  frame->firstFrame = frames.empty();
  frames.push_back(std::move(frame));
  return frames.back().get();
}

void TCardAnim::ClearFrames() { std::vector<std::unique_ptr<TCardFrame>>().swap(frames); }

common::TResult<uint16_t> TCardAnim::ComputeLayout() {
  // Cleared first, so a layout that succeeds after a refusal makes the image usable again.
  layoutError_.clear();
  // Kept for Serialize and SaveToFile, which must not give a refused image.
  auto refuse = [this](std::string why) {
    layoutError_ = why;
    return common::Failure(std::move(why));
  };
  if (readBack || raw) {
    if (storedSectors > kMaxAnimSectors) {
      return refuse("Animation \"" + Name() + "\" needs " + std::to_string(storedSectors) +
                    " sectors; a card animation holds at most 65535.");
    }
    return static_cast<uint16_t>(storedSectors);
  }
  totalLength = 0;
  // totalLength stays 0, so ImageUsable is false and SaveToFile reports "Empty animation".
  if (frames.empty()) return uint16_t{0};
  const size_t m = frames.size();
  if (m > kMaxAnimFrames) {
    return refuse("Animation \"" + Name() + "\" has " + std::to_string(m) +
                  " frames; a card animation holds at most 65535.");
  }
  PutLE16(header.data() + 10, static_cast<uint16_t>(m));

  // 64-bit so that an oversized animation is measured, not wrapped.
  uint64_t total = 0;
  uint64_t previousSector = 0;
  TCardFrame* previous = nullptr;
  for (size_t k = 0; k < m; ++k) {
    TCardFrame& f = *frames[k];
    f.followed = -1;
    f.colourWord0 = f.colourPoint.w[0];
    f.colourLength = static_cast<uint16_t>(0xFF00 + f.colourPoint.WordLength());
    f.colourWord3 = f.colourPoint.w[3];
    // Frame 0 also counts the 21 words of the animation header.
    uint64_t words =
        uint64_t{f.Words()} + (k == 0 ? kAnimHeaderWords + kFrameHeaderWords : kFrameHeaderWords);
    if (words > kMaxFrameWords) {
      return refuse("Frame " + std::to_string(k + 1) + " of animation \"" + Name() + "\" has " +
                    std::to_string(words) + " words; a card frame holds at most 65535.");
    }
    f.words = static_cast<uint16_t>(words);
    // total is the byte position just after frame k. Example: frame 0 with 30 record words gives
    // 30 + 21 + 15 = 66 words, total 132, g 0, rest 132, and a first read of 1 sector.
    total += 2 * words;
    uint64_t g = total / 512;  // sector holding the image position after this frame
    uint64_t rest = total % 512;
    if (k == 0) firstReadSectors = static_cast<uint16_t>(std::min<uint64_t>(g + (rest != 0), 0xFFFF));
    if (k + 1 < m) {
      // The next frame starts where this one ends: sector startSector + g, word rest / 2 (66 in
      // the example).
      uint32_t next = static_cast<uint32_t>(startSector + g);
      f.nextSectorHigh = static_cast<uint16_t>(next >> 16);
      f.nextSectorLow = static_cast<uint16_t>(next & 0xFFFF);
    } else {
      f.nextSectorHigh = 0;
      f.nextSectorLow = 0;
    }
    f.nextWordOffset = static_cast<uint16_t>(rest / 2);
    f.nextSectors = 0;
    // Set one frame late, once this frame's end is known: the sectors from g of the previous frame
    // up to the one holding this frame's end. Example: a second frame of 300 record words ends at
    // 132 + 630 = 762, g 1, rest 250, so frame 0 gets 1 - 0 + 1 = 2.
    if (previous) previous->nextSectors = static_cast<uint16_t>(g - previousSector + (rest != 0));
    f.advance = static_cast<uint16_t>((g - previousSector) * 256);
    previousSector = g;
    previous = &f;
  }
  frames.back()->followed = 0;

  uint64_t sectors = (total + 511) / 512;
  if (sectors > kMaxAnimSectors) {
    return refuse("Animation \"" + Name() + "\" needs " + std::to_string(sectors) +
                  " sectors; a card animation holds at most 65535.");
  }
  totalLength = static_cast<uint32_t>(total);
  PutLE16(header.data() + 12, static_cast<uint16_t>(sectors));
  return static_cast<uint16_t>(sectors);
}

namespace {

// Appends the image to a byte buffer, calling flush whenever it holds at
// least flushAt bytes; what is left at the end stays in buf. flush returns
// false to stop.
template <class Flush>
bool EmitImage(const TCardAnim& a, std::vector<uint8_t>& buf, size_t flushAt, Flush flush) {
  buf.insert(buf.end(), a.header.begin(), a.header.end());
  for (const auto& framePtr : a.frames) {
    const TCardFrame& f = *framePtr;
    size_t at = buf.size();
    // Words() counts the records only, so the 30 header bytes are added.
    buf.resize(at + kFrameHeaderBytes + 2 * size_t{f.Words()});
    uint8_t* out = buf.data() + at;
    f.PutHeader(out);
    out += kFrameHeaderBytes;
    for (const TCardPoint& p : f.Points()) {
      PutLE16(out + 0, p.w[0]);
      PutLE16(out + 2, p.w[1]);
      PutLE16(out + 4, p.w[2]);
      // Word 0 puts the control byte first and red second; only a colour record writes the fourth
      // word.
      if (p.WordLength() == 4) {
        PutLE16(out + 6, p.w[3]);
        out += 8;
      } else {
        out += 6;
      }
    }
    // Checked only between frames: flush always gets whole frames, and buf may pass flushAt by up
    // to one frame.
    if (buf.size() >= flushAt) {
      if (!flush(buf)) return false;
      buf.clear();
    }
  }
  return true;
}

}  // namespace

std::vector<uint8_t> TCardAnim::Serialize() const {
  std::vector<uint8_t> image;
  if (!ImageUsable()) return image;
  image.reserve(totalLength);
  // SIZE_MAX never flushes, so image holds everything: 42 bytes plus, per frame, 30 + 2 * Words()
  // bytes, the totalLength ComputeLayout summed.
  EmitImage(*this, image, SIZE_MAX, [](std::vector<uint8_t>&) { return true; });
  return image;
}

common::TStatus TCardAnim::SaveToFile(const std::filesystem::path& path) const {
  // An empty layoutError_ here means the image is under 10 bytes, as after a layout with no
  // frames.
  if (!ImageUsable()) return common::Failure(layoutError_.empty() ? "Empty animation" : layoutError_);
  const std::vector<uint8_t> image = Serialize();
  return common::SaveFileAtomically(
      path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}

// ---- control bytes and names ------------------------------------------------

std::string CardAnimName(std::string_view slotName) {
  std::string upper(slotName);
  // toupper keeps each position, so an index found in upper also cuts slotName, whose case is
  // kept.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  size_t cut = upper.find(".FLX");
  // ".ILD" is looked for only without ".FLX": "A.ILD.FLX" gives "A.ILD". With neither, the whole
  // name is kept.
  if (cut == std::string::npos) cut = upper.find(".ILD");
  return std::string(slotName.substr(0, cut == std::string::npos ? slotName.size() : cut));
}

}  // namespace card
