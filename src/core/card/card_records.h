#pragma once
// Text, beam, chaser, effect and parameter records of the card image, the
// glyph tables of the SMS font and the SMS and phone-number areas.
// All numbers on the card are little-endian; a record sector is 512 bytes.

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "card/card_palette.h"
#include "card/sms_areas.h"
#include "document/show_document.h"
#include "document/slots.h"

namespace card {

inline constexpr int kSectorBytes = 512;
inline constexpr int kCardSlots = 64;
using TSector = std::array<uint8_t, kSectorBytes>;

// ---------------------------------------------------------------------------
// Glyph tables of the SMS font
// ---------------------------------------------------------------------------

/// Character code -> glyph number, used to translate texts into text records.
/// Until built from a glyph set every character maps to itself.
class TTextCharMap {
 public:
  TTextCharMap();
  /// Entry c = low byte of glyphIndex[c]; a negative entry (no glyph) takes the
  /// glyph of the space character. glyphIndex needs 256 entries; missing ones
  /// count as negative.
  template <class GlyphIndexTable>
  void Build(const GlyphIndexTable& glyphIndex) {
    const size_t n = std::size(glyphIndex);
    auto at = [&](size_t c) -> long { return c < n ? static_cast<long>(glyphIndex[c]) : -1L; };
    for (size_t c = 0; c < map.size(); ++c) {
      long g = at(c);
      if (g < 0) g = at(32);
      map[c] = static_cast<uint8_t>(g & 0xFF);
    }
  }
  uint8_t operator[](uint8_t c) const { return map[c]; }
  std::array<uint8_t, 256> map{};
};

/// Glyph number -> character code for glyphs 0..127, used to translate text
/// records read from a card back into texts. Until built every glyph number
/// maps to itself.
class TGlyphCharMap {
 public:
  TGlyphCharMap();
  /// Entry j = glyphChar[j] (low byte); entries beyond the table are spaces.
  template <class GlyphCharTable>
  void Build(const GlyphCharTable& glyphChar) {
    const size_t n = std::size(glyphChar);
    for (size_t j = 0; j < map.size(); ++j)
      map[j] = j < n ? static_cast<uint8_t>(static_cast<long>(glyphChar[j]) & 0xFF) : uint8_t{0x20};
  }
  /// The character of a non-zero record byte; glyph numbers of 128 and above
  /// have no entry and read back as a space.
  uint8_t Decode(uint8_t glyph) const { return glyph < map.size() ? map[glyph] : uint8_t{0x20}; }
  std::array<uint8_t, 128> map{};
};

/// The SMS font's character table (one sector): word j = lead-in and word
/// 128 + j = advance of the character drawn by glyph j (low 16 bits each).
class TCharTable {
 public:
  template <class GlyphCharTable, class LeadInTable, class AdvanceTable>
  void Build(const GlyphCharTable& glyphChar, const LeadInTable& leadIn, const AdvanceTable& advance) {
    bytes.fill(0);
    const size_t n = std::size(glyphChar);
    for (size_t j = 0; j < 128 && j < n; ++j) {
      const auto c = static_cast<size_t>(static_cast<long>(glyphChar[j]) & 0xFF);
      const long lead = c < std::size(leadIn) ? static_cast<long>(leadIn[c]) : 0;
      const long adv = c < std::size(advance) ? static_cast<long>(advance[c]) : 0;
      SetWord(static_cast<int>(j), static_cast<uint16_t>(lead & 0xFFFF));
      SetWord(static_cast<int>(128 + j), static_cast<uint16_t>(adv & 0xFFFF));
    }
  }
  uint16_t Word(int w) const;
  void SetWord(int w, uint16_t v);
  TSector bytes{};
};

// ---------------------------------------------------------------------------
// Slot records
// ---------------------------------------------------------------------------

/// A text slot on the card: one sector holding the text as glyph numbers.
/// Names travel in the name table, not in the record.
class TTextRecord {
 public:
  static constexpr int kTextOffset = 10;
  static constexpr int kMaxChars = 160;

  std::string name;
  uint32_t sector = 0;  ///< sector of the record (relative, then card sector number)
  std::string text;     ///< Windows-1252 text

  /// The record: the first 160 characters, a space as 0x20, every other
  /// character as its glyph number; everything else zero.
  TSector BuildRecord(const TTextCharMap& charMap) const;
  /// Takes the text from a record read from the card: up to the first zero
  /// byte (at most 160 characters), each glyph number translated back.
  void ReadRecord(const TSector& record, const TGlyphCharMap& glyphMap);
};

/// A beam slot: its reserved sector is never written; the beam's values travel
/// in parameter block 3.
class TBeamRecord {
 public:
  std::string name;
  uint32_t sector = 0;
};

/// One chaser step: kind (0 empty, 1 animation, 2 text, 3 beam, 4 fourth
/// kind), slot index 0..63 and step value (beats).
class TStepRecord {
 public:
  uint8_t kind = 0;
  uint8_t slot = 0;
  uint8_t beats = 0;
};

/// A chaser slot: one sector of 100 two-byte steps.
class TChaserRecord {
 public:
  static constexpr int kSteps = 100;
  static constexpr int kStepOffset = 10;

  std::string name;
  uint32_t sector = 0;

  /// Step j (0..99), nullptr for any other j.
  TStepRecord* Step(int j);
  const TStepRecord* Step(int j) const;
  /// True when every step has kind 0.
  bool IsEmpty() const;

  /// Target code of a step: 255 for an empty step, otherwise the slot index
  /// (0..63) plus 0, 64, 128 or 192 for kinds 1..4.
  static uint8_t TargetCode(uint8_t kind, uint8_t slot);

  /// The record: per step the target code and the step value (0 written as 1).
  TSector BuildRecord() const;
  /// Decodes a record: code 255 makes the step empty and leaves index and
  /// value alone; any other code sets kind, index and value.
  void ReadRecord(const TSector& record);

  /// Kind, index and value of all 100 steps from / to the show's chaser.
  void Assign(const slots::TChaser& from);
  void AssignTo(slots::TChaser& to) const;

 private:
  std::array<TStepRecord, kSteps> steps_{};
};

// ---------------------------------------------------------------------------
// Effect tables
// ---------------------------------------------------------------------------

/// Three effects per slot: an effect number and four parameter bytes each.
/// The card form puts slot s, effect k at byte 5 * (3s + k): number, on,
/// intensity, speed, parameter (note: intensity before speed, unlike the session).
class TEffects {
 public:
  static constexpr int kCardBytes = 1024;
  static constexpr int kUsedBytes = 960;

  /// Effect number of slot s, effect k.
  std::array<std::array<uint8_t, 3>, kCardSlots> effect{};
  /// Parameters of slot s, effect k in card order: on, intensity, speed, parameter.
  std::array<std::array<std::array<uint8_t, 4>, 3>, kCardSlots> param{};
  /// The card form: written from here after Pack, read into here before Unpack.
  std::array<uint8_t, kCardBytes> card{};

  /// Tables -> card form (bytes 960..1023 zero).
  void Pack();
  /// Card form -> tables.
  void Unpack();

  /// The 15 effect bytes of slot s from / to a show table entry.
  void SetSlot(int s, const document::TSlotEffects& e);
  document::TSlotEffects GetSlot(int s) const;
};

// ---------------------------------------------------------------------------
// Parameter object
// ---------------------------------------------------------------------------

/// Playback settings and placement of one animation or text slot as the
/// parameter blocks 1 and 2 hold them.
struct TSlotParams {
  document::TSlotSettings settings;
  document::TSlotPlacement placement;
};

/// The fixed blocks of the card image, held as the card bytes themselves.
class TParameterBlocks {
 public:
  static constexpr int kBlockBytes = 1536;  ///< parameter blocks 1..3
  static constexpr int kBlock4Bytes = 512;
  static constexpr int kDMXBytes = 1024;
  static constexpr int kPaletteBytes = 1024;
  static constexpr int kNameBytes = 2048;
  static constexpr int kNameWidth = 8;
  static constexpr int kPlayerBytes = 512;
  static constexpr int kPlayerUsed = document::TPlayerSettings::kSize;  // 114

  TParameterBlocks();

  std::array<uint8_t, kBlockBytes> block1{};   ///< animation slot settings, words 0..767
  std::array<uint8_t, kBlockBytes> block2{};   ///< text slot settings, words 768..1535
  std::array<uint8_t, kBlockBytes> block3{};   ///< beam positions (512 words), colours and counts (512 bytes)
  std::array<uint8_t, kBlock4Bytes> block4{};  ///< chaser speeds
  std::array<uint8_t, kDMXBytes> animdmx{};
  std::array<uint8_t, kDMXBytes> textdmx{};
  std::array<uint8_t, kDMXBytes> beamdmx{};
  std::array<uint8_t, kDMXBytes> dmx4{};  ///< fourth table, always zero
  std::array<uint8_t, kPaletteBytes> palette{};
  std::array<uint8_t, kNameBytes> names{};  ///< 256 entries of 8 bytes
  std::array<uint8_t, kPlayerBytes> player{};
  TEffects animeffects;
  TEffects texteffects;

  // Parameter blocks 1 and 2: a word per slot for each field; px..sy are
  // signed bytes sign-extended to 16 bits.
  void SetAnimSlot(int s, const TSlotParams& p) { SetSlot(block1, s, p); }
  void SetTextSlot(int s, const TSlotParams& p) { SetSlot(block2, s, p); }
  TSlotParams AnimSlot(int s) const { return GetSlot(block1, s); }
  TSlotParams TextSlot(int s) const { return GetSlot(block2, s); }
  /// Word w (0..767) of a 1536-byte block.
  static uint16_t BlockWord(const std::array<uint8_t, kBlockBytes>& block, int w);

  // Parameter block 3: the low 16 bits of each position, the low byte of each
  // colour and of numbeams. GetBeam keeps the beam's name.
  void SetBeam(int s, const slots::TBeam& b);
  void GetBeam(int s, slots::TBeam& b) const;

  // Parameter block 4: bpm at word s, bpca at word 64 + s (low 16 bits).
  void SetChaserSpeeds(int s, int32_t bpm, int32_t bpca);
  uint16_t ChaserBpm(int s) const;
  uint16_t ChaserBpca(int s) const;

  /// Palette back to the fixed table, then 256 zero bytes.
  void ResetPalette();
  TRgb PaletteColour(int i) const;

  /// Name table entries: e = 0..255 (animations, texts, beams, chasers).
  void ClearNames();  ///< all spaces
  /// First 8 characters of name, padded with spaces. A control byte (below
  /// 0x20, NUL among them, or 0x7F) has no place in the table, which the
  /// player shows as it stands: it becomes a space.
  void SetName(int e, std::string_view name);
  /// The 8 bytes of entry e, padding included.
  std::string Name(int e) const;

  /// The player-wide block: bytes 0..113 as given, the rest zero.
  void SetPlayerSettings(const std::array<uint8_t, kPlayerUsed>& record);
  std::array<uint8_t, kPlayerUsed> PlayerSettings() const;

 private:
  static void SetSlot(std::array<uint8_t, kBlockBytes>& block, int s, const TSlotParams& p);
  static TSlotParams GetSlot(const std::array<uint8_t, kBlockBytes>& block, int s);
};

}  // namespace card
