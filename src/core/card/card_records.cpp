/*
 * Converts the card's per-slot records and tables between their in-memory form and their byte
 * layout on the card. This covers text records (glyph numbers through a character map), chaser
 * records (a code byte and a beat byte per step), and effect tables (five bytes per effect, three
 * effects per slot). It also covers the parameter blocks, whose per-slot words lie in runs of 64,
 * along with beam positions and colours, chaser speeds, the palette, the name table and the player
 * block. Words are little-endian throughout. The slot-indexed setters and getters check the slot
 * against 0..63 and, outside it, do nothing or return a default value.
 */
#include "card/card_records.h"

#include <algorithm>

#include "common/byteorder.h"

namespace card {

using byteorder::GetLE16;
using byteorder::PutLE16;

namespace {

bool ValidSlot(int s) { return s >= 0 && s < kCardSlots; }

}  // namespace

// --- glyph tables -----------------------------------------------------------

TTextCharMap::TTextCharMap() {
  // The default map is the identity, so each character code maps to the glyph of the same number
  // until the table is filled.
  for (size_t c = 0; c < map.size(); ++c) map[c] = static_cast<uint8_t>(c);
}

TGlyphCharMap::TGlyphCharMap() {
  for (size_t j = 0; j < map.size(); ++j) map[j] = static_cast<uint8_t>(j);
}

uint16_t TCharTable::Word(int w) const {
  // There are kSectorBytes / 2 words in the one-sector table; an index outside that range reads as
  // 0.
  if (w < 0 || w >= kSectorBytes / 2) return 0;
  return GetLE16(&bytes[static_cast<size_t>(2 * w)]);
}

void TCharTable::SetWord(int w, uint16_t v) {
  if (w < 0 || w >= kSectorBytes / 2) return;
  PutLE16(&bytes[static_cast<size_t>(2 * w)], v);
}

// --- text record --------------------------------------------------------------

TSector TTextRecord::BuildRecord(const TTextCharMap& charMap) const {
  TSector rec{};
  // Text longer than kMaxChars is cut. The rest of the sector stays zero, which is where
  // ReadRecord stops.
  const size_t n = std::min(text.size(), static_cast<size_t>(kMaxChars));
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    // A space is always stored as 0x20; every other byte goes through the character map.
    rec[kTextOffset + i] = c == 0x20 ? uint8_t{0x20} : charMap[c];
  }
  return rec;
}

void TTextRecord::ReadRecord(const TSector& record, const TGlyphCharMap& glyphMap) {
  // The record's text field holds 160 glyph numbers; a zero ends the text.
  text.clear();
  // Reading stops at the first zero glyph or after kMaxChars glyphs, whichever comes first.
  for (int i = 0; i < kMaxChars; ++i) {
    const uint8_t g = record[static_cast<size_t>(kTextOffset + i)];
    if (g == 0) break;
    text.push_back(static_cast<char>(glyphMap.Decode(g)));
  }
}

// --- chaser record ------------------------------------------------------------

TStepRecord* TChaserRecord::Step(int j) {
  // An out-of-range step gives nullptr rather than a reference.
  return j >= 0 && j < kSteps ? &steps_[static_cast<size_t>(j)] : nullptr;
}
const TStepRecord* TChaserRecord::Step(int j) const {
  return j >= 0 && j < kSteps ? &steps_[static_cast<size_t>(j)] : nullptr;
}

bool TChaserRecord::IsEmpty() const {
  // A chaser with every step of kind 0 is empty.
  return std::all_of(steps_.begin(), steps_.end(), [](const TStepRecord& c) { return c.kind == 0; });
}

uint8_t TChaserRecord::TargetCode(uint8_t kind, uint8_t slot) {
  // Kind 0 or a kind above 4 gives 255, which ReadRecord reads back as kind 0.
  if (kind == 0 || kind > 4) return 255;
  // The index keeps to its six bits so that a stray number cannot change the kind.
  return static_cast<uint8_t>(((kind - 1) << 6) | (slot & 63));
}

TSector TChaserRecord::BuildRecord() const {
  TSector rec{};
  for (int j = 0; j < kSteps; ++j) {
    const TStepRecord& c = steps_[static_cast<size_t>(j)];
    rec[static_cast<size_t>(kStepOffset + 2 * j)] = TargetCode(c.kind, c.slot);
    // A beat count of 0 is written as 1, so a step on the card always lasts at least one beat.
    rec[static_cast<size_t>(kStepOffset + 2 * j + 1)] = c.beats == 0 ? uint8_t{1} : c.beats;
  }
  return rec;
}

void TChaserRecord::ReadRecord(const TSector& record) {
  for (int j = 0; j < kSteps; ++j) {
    TStepRecord& c = steps_[static_cast<size_t>(j)];
    const uint8_t code = record[static_cast<size_t>(kStepOffset + 2 * j)];
    // Code 255 sets the kind to 0 and leaves that step's slot and beats as they were.
    if (code == 255) {
      c.kind = 0;
      continue;
    }
    // The top two bits give a kind of 1..4 and the low six bits give the slot.
    c.kind = static_cast<uint8_t>(1 + code / 64);
    c.slot = static_cast<uint8_t>(code & 63);
    c.beats = record[static_cast<size_t>(kStepOffset + 2 * j + 1)];
  }
}

void TChaserRecord::Assign(const slots::TChaser& from) {
  for (int j = 0; j < kSteps; ++j) {
    const slots::TChaserStep* s = from.Step(j);
    TStepRecord& c = steps_[static_cast<size_t>(j)];
    c.kind = s->kind;
    c.slot = s->slot;
    c.beats = s->beats;
  }
}

void TChaserRecord::AssignTo(slots::TChaser& to) const {
  for (int j = 0; j < kSteps; ++j) {
    slots::TChaserStep* s = to.Step(j);
    const TStepRecord& c = steps_[static_cast<size_t>(j)];
    s->kind = c.kind;
    s->slot = c.slot;
    s->beats = c.beats;
  }
}

// --- effects --------------------------------------------------------------------

void TEffects::Pack() {
  // Slot s, effect k starts at byte 5 * (3s + k): an effect byte, then four parameter bytes. For
  // example, s = 2 and k = 1 start at byte 35. The fill first makes any bytes past the slots zero.
  card.fill(0);
  for (size_t s = 0; s < kCardSlots; ++s)
    for (size_t k = 0; k < 3; ++k) {
      uint8_t* p = &card[5 * (3 * s + k)];
      p[0] = effect[s][k];
      for (size_t i = 0; i < 4; ++i) p[1 + i] = param[s][k][i];
    }
}

void TEffects::Unpack() {
  for (size_t s = 0; s < kCardSlots; ++s)
    for (size_t k = 0; k < 3; ++k) {
      const uint8_t* p = &card[5 * (3 * s + k)];
      effect[s][k] = p[0];
      for (size_t i = 0; i < 4; ++i) param[s][k][i] = p[1 + i];
    }
}

void TEffects::SetSlot(int s, const document::TSlotEffects& e) {
  if (!ValidSlot(s)) return;
  // The signed-to-unsigned cast keeps the bit pattern (-1 becomes 255), and GetSlot casts it back.
  auto b = [](int8_t v) { return static_cast<uint8_t>(v); };
  const auto i = static_cast<size_t>(s);
  effect[i] = {b(e.e1), b(e.e2), b(e.e3)};
  param[i][0] = {b(e.e1on), b(e.e1int), b(e.e1speed), b(e.e1param)};
  param[i][1] = {b(e.e2on), b(e.e2int), b(e.e2speed), b(e.e2param)};
  param[i][2] = {b(e.e3on), b(e.e3int), b(e.e3speed), b(e.e3param)};
}

document::TSlotEffects TEffects::GetSlot(int s) const {
  document::TSlotEffects e;
  if (!ValidSlot(s)) return e;
  auto v = [](uint8_t x) { return static_cast<int8_t>(x); };
  const auto i = static_cast<size_t>(s);
  e.e1 = v(effect[i][0]);
  e.e1on = v(param[i][0][0]);
  e.e1int = v(param[i][0][1]);
  e.e1speed = v(param[i][0][2]);
  e.e1param = v(param[i][0][3]);
  e.e2 = v(effect[i][1]);
  e.e2on = v(param[i][1][0]);
  e.e2int = v(param[i][1][1]);
  e.e2speed = v(param[i][1][2]);
  e.e2param = v(param[i][1][3]);
  e.e3 = v(effect[i][2]);
  e.e3on = v(param[i][2][0]);
  e.e3int = v(param[i][2][1]);
  e.e3speed = v(param[i][2][2]);
  e.e3param = v(param[i][2][3]);
  return e;
}

// --- parameter object --------------------------------------------------------------

TParameterBlocks::TParameterBlocks() {
  // A new block set starts with the fixed palette and a name table of spaces.
  ResetPalette();
  ClearNames();
}

uint16_t TParameterBlocks::BlockWord(const std::array<uint8_t, kBlockBytes>& block, int w) {
  // An out-of-range word index reads as 0.
  if (w < 0 || w >= kBlockBytes / 2) return 0;
  return GetLE16(&block[static_cast<size_t>(2 * w)]);
}

namespace {

template <size_t N>
void PutWord(std::array<uint8_t, N>& block, int w, uint16_t v) {
  PutLE16(&block[static_cast<size_t>(2 * w)], v);
}

template <size_t N>
uint16_t Word(const std::array<uint8_t, N>& block, int w) {
  return GetLE16(&block[static_cast<size_t>(2 * w)]);
}

// Only the low 16 bits are kept; for example, 70000 becomes 4464. SignExtended turns -3 into
// 0xFFFD.
uint16_t Low16(int32_t v) { return static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFF); }
uint16_t SignExtended(int8_t v) { return static_cast<uint16_t>(static_cast<int16_t>(v)); }

}  // namespace

void TParameterBlocks::SetSlot(std::array<uint8_t, kBlockBytes>& block, int s, const TSlotParams& p) {
  if (!ValidSlot(s)) return;
  // Field i of slot s is word 64 * i + s. For example, slot 5's colour shift is word 517, at byte
  // 1034.
  PutWord(block, s, Low16(p.settings.scanspeed));
  PutWord(block, 64 + s, Low16(p.settings.pictureRepeat));
  PutWord(block, 128 + s, SignExtended(p.placement.px));
  PutWord(block, 192 + s, SignExtended(p.placement.py));
  PutWord(block, 256 + s, SignExtended(p.placement.sx));
  PutWord(block, 320 + s, SignExtended(p.placement.sy));
  PutWord(block, 384 + s, Low16(p.settings.blankShift));
  PutWord(block, 448 + s, Low16(p.settings.cornerShade));
  PutWord(block, 512 + s, Low16(p.settings.colourShift));
}

TSlotParams TParameterBlocks::GetSlot(const std::array<uint8_t, kBlockBytes>& block, int s) {
  TSlotParams p;
  if (!ValidSlot(s)) return p;
  // Settings come back as unsigned words (a scan speed may exceed 32767);
  // placement bytes are the low byte of their sign-extended word.
  p.settings.scanspeed = Word(block, s);
  p.settings.pictureRepeat = Word(block, 64 + s);
  // For example, 0xFFFD keeps 0xFD, which reads back as -3.
  p.placement.px = static_cast<int8_t>(Word(block, 128 + s) & 0xFF);
  p.placement.py = static_cast<int8_t>(Word(block, 192 + s) & 0xFF);
  p.placement.sx = static_cast<int8_t>(Word(block, 256 + s) & 0xFF);
  p.placement.sy = static_cast<int8_t>(Word(block, 320 + s) & 0xFF);
  p.settings.blankShift = Word(block, 384 + s);
  p.settings.cornerShade = Word(block, 448 + s);
  p.settings.colourShift = Word(block, 512 + s);
  return p;
}

namespace {
// The eight position runs take words 0..511, bytes 0..1023, so the colour bytes start right after
// them.
constexpr int kBeamColourBase = 1024;  // byte offset of the colour bytes in block 3
}

void TParameterBlocks::SetBeam(int s, const slots::TBeam& b) {
  if (!ValidSlot(s)) return;
  const int32_t pos[8] = {b.posx1, b.posy1, b.posx2, b.posy2, b.posx3, b.posy3, b.posx4, b.posy4};
  for (int i = 0; i < 8; ++i) PutWord(block3, 64 * i + s, Low16(pos[i]));
  const int32_t bytes[5] = {b.color1, b.color2, b.color3, b.color4, b.numbeams};
  for (int i = 0; i < 5; ++i)
    block3[static_cast<size_t>(kBeamColourBase + 64 * i + s)] = static_cast<uint8_t>(bytes[i] & 0xFF);
}

void TParameterBlocks::GetBeam(int s, slots::TBeam& b) const {
  if (!ValidSlot(s)) return;
  int32_t* pos[8] = {&b.posx1, &b.posy1, &b.posx2, &b.posy2, &b.posx3, &b.posy3, &b.posx4, &b.posy4};
  // The int16 cast brings negative positions back; colours and beam counts come back as 0..255.
  for (int i = 0; i < 8; ++i) *pos[i] = static_cast<int16_t>(Word(block3, 64 * i + s));
  int32_t* bytes[5] = {&b.color1, &b.color2, &b.color3, &b.color4, &b.numbeams};
  for (int i = 0; i < 5; ++i) *bytes[i] = block3[static_cast<size_t>(kBeamColourBase + 64 * i + s)];
}

void TParameterBlocks::SetChaserSpeeds(int s, int32_t bpm, int32_t bpca) {
  if (!ValidSlot(s)) return;
  // Beats per minute go in words 0..63 and the second speed in words 64..127, both truncated to 16
  // bits.
  PutWord(block4, s, Low16(bpm));
  PutWord(block4, 64 + s, Low16(bpca));
}

uint16_t TParameterBlocks::ChaserBpm(int s) const { return ValidSlot(s) ? Word(block4, s) : 0; }
uint16_t TParameterBlocks::ChaserBpca(int s) const { return ValidSlot(s) ? Word(block4, 64 + s) : 0; }

void TParameterBlocks::ResetPalette() {
  // The fill makes any bytes beyond the 256 three-byte entries zero.
  palette.fill(0);
  for (size_t i = 0; i < kColourPalette.size(); ++i) {
    palette[3 * i] = kColourPalette[i].r;
    palette[3 * i + 1] = kColourPalette[i].g;
    palette[3 * i + 2] = kColourPalette[i].b;
  }
}

TRgb TParameterBlocks::PaletteColour(int i) const {
  // An index outside 0..255 gives a default colour.
  if (i < 0 || i > 255) return {};
  const auto k = static_cast<size_t>(3 * i);
  return {palette[k], palette[k + 1], palette[k + 2]};
}

// A cleared name table is all spaces, which ShowAnimName trims to an empty name.
void TParameterBlocks::ClearNames() { names.fill(0x20); }

void TParameterBlocks::SetName(int e, std::string_view name) {
  if (e < 0 || e >= kNameBytes / kNameWidth) return;
  uint8_t* p = &names[static_cast<size_t>(e * kNameWidth)];
  for (size_t i = 0; i < kNameWidth; ++i) {
    const auto c = i < name.size() ? static_cast<uint8_t>(name[i]) : uint8_t{0x20};
    // Control bytes and DEL become spaces. A short name is padded with spaces, and a long one is
    // cut at kNameWidth.
    p[i] = c < 0x20 || c == 0x7F ? uint8_t{0x20} : c;
  }
}

std::string TParameterBlocks::Name(int e) const {
  if (e < 0 || e >= kNameBytes / kNameWidth) return {};
  const auto* p = &names[static_cast<size_t>(e * kNameWidth)];
  // The name comes back with its padding; callers such as ShowAnimName trim it.
  return std::string(reinterpret_cast<const char*>(p), kNameWidth);
}

void TParameterBlocks::SetPlayerSettings(const std::array<uint8_t, kPlayerUsed>& record) {
  // The fill makes the bytes past kPlayerUsed zero on every set.
  player.fill(0);
  std::copy(record.begin(), record.end(), player.begin());
}

std::array<uint8_t, TParameterBlocks::kPlayerUsed> TParameterBlocks::PlayerSettings() const {
  std::array<uint8_t, kPlayerUsed> r{};
  std::copy_n(player.begin(), kPlayerUsed, r.begin());
  return r;
}

}  // namespace card
