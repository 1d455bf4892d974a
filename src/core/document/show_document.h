#pragma once
// The one show in memory: 256 slots, the per-slot tables, three DMX tables,
// the player-wide settings and the font choice.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "document/dmxdata.h"
#include "document/player_settings.h"
#include "document/slots.h"
#include "frames/anim.h"

namespace document {

constexpr int kSlotsPerKind = 64;
constexpr int kFirstText = 64;
constexpr int kFirstBeam = 128;
constexpr int kFirstChaser = 192;

/// Playback settings of an animation or text slot.
struct TSlotSettings {
  int32_t scanspeed = 0;
  int32_t pictureRepeat = 0;
  int32_t blankShift = 0;
  int32_t cornerShade = 0;
  int32_t colourShift = 0;
  bool operator==(const TSlotSettings&) const = default;
};

/// Three effects of an animation or text slot: number, on, speed, intensity, parameter each.
struct TSlotEffects {
  int8_t e1 = 0, e1on = 0, e1speed = 0, e1int = 0, e1param = 0;
  int8_t e2 = 0, e2on = 0, e2speed = 0, e2int = 0, e2param = 0;
  int8_t e3 = 0, e3on = 0, e3speed = 0, e3int = 0, e3param = 0;
  bool operator==(const TSlotEffects&) const = default;
};

/// Size and position of an animation or text slot.
struct TSlotPlacement {
  int8_t px = 0, py = 0;
  int8_t sx = 0, sy = 0;
  bool operator==(const TSlotPlacement&) const = default;
};

/// Beat settings of a chaser slot.
struct TChaseSettings {
  int32_t bpm = 0;
  int32_t bpcm = 0;
  int32_t bpca = 0;
  bool operator==(const TChaseSettings&) const = default;
};

/// The font all texts are drawn with.
struct TFontChoice {
  enum Style : int { Bold = 1, Italic = 2, Underline = 4, Strikeout = 8 };
  bool ttf = true;
  std::string name = "Arial";
  int size = 24;
  int style = 0;  ///< sum of Style members
  bool operator==(const TFontChoice&) const = default;
};

enum class TSlotKind { Anim, Text, Beam, Chaser };

/// One entry of the 256-slot array: its kind, its number within the kind
/// (0..63) and the slot object (exactly one of the four pointers is set).
/// An index outside 0..255 gives an empty reference (all pointers null).
template <bool Const>
struct TSlotRefT {
  template <class T>
  using Ptr = std::conditional_t<Const, const T*, T*>;
  TSlotKind kind = TSlotKind::Anim;
  int num = -1;
  Ptr<anim::TAnimSlot> anim = nullptr;
  Ptr<slots::TText> text = nullptr;
  Ptr<slots::TBeam> beam = nullptr;
  Ptr<slots::TChaser> chaser = nullptr;
  Ptr<std::string> name = nullptr;  ///< the slot's name field
  explicit operator bool() const { return name != nullptr; }
};
using TSlotRef = TSlotRefT<false>;
using TConstSlotRef = TSlotRefT<true>;

/// The show: 64 slots of each kind, created once and changed in place.
class TShowDocument {
 public:
  static constexpr int kSlots = 256;

  /// Creates the 256 slot objects with their start-up names ("Anim 01",
  /// "Text 01", "Beam 01", "Chaser01"); tables and player settings are all
  /// zero and the DMX tables clear until ResetPlayerSettings runs.
  TShowDocument();
  TShowDocument(const TShowDocument&) = delete;
  TShowDocument& operator=(const TShowDocument&) = delete;

  /// prefix, then "0" when i < 9, then i + 1: SlotName("Anim", 0) is "Anim01".
  static std::string SlotName(std::string_view prefix, int i);

  /// Player-wide defaults, then per-slot sizes 70, default settings and
  /// chaser beats. new_1_3 is the program option (animation blankShift 3, else 5).
  void ResetPlayerSettings(bool new_1_3);

  /// "New session" on the document: slot resets and names (beam names are
  /// kept), effects, DMX tables, ResetPlayerSettings. Stopping the preview,
  /// the card image, the pad and the chaser editor belong to the caller.
  void NewSession(bool new_1_3);

  /// Grows whenever an edit through the slot grids' cells or the chaser list
  /// (editors::SetSlotCell) changes the document, so the owner can tell that
  /// the show changed. Not part of the show: CopyShowFrom and SameShow leave it.
  uint64_t Revision() const { return revision_; }
  void Touch() { ++revision_; }

  /// Takes everything a session file holds from other: slot names, animation
  /// file names and raw flags, texts, beams, chaser steps, every table, the
  /// player-wide settings and the font choice. Frames are not copied; this
  /// document's animations keep theirs.
  void CopyShowFrom(const TShowDocument& other);
  /// Whether other holds the same show as far as CopyShowFrom takes it
  /// (frames are not compared).
  bool SameShow(const TShowDocument& other) const;

  // --- slots ---
  /// Slot by array index 0..255 (animations, texts, beams, chasers).
  TSlotRef Slot(int index);
  TConstSlotRef Slot(int index) const;
  /// Slot by kind and number 0..63; out-of-range numbers give an empty reference.
  TSlotRef Slot(TSlotKind kind, int num) { return Slot(IndexOf(kind, num)); }
  TConstSlotRef Slot(TSlotKind kind, int num) const { return Slot(IndexOf(kind, num)); }
  /// Array index of slot num (0..63) of a kind, or -1.
  static int IndexOf(TSlotKind kind, int num);

  /// Typed access by number within the kind; i must be 0..63.
  anim::TAnimSlot& Anim(int i) { return *anims_[Checked(i)]; }
  const anim::TAnimSlot& Anim(int i) const { return *anims_[Checked(i)]; }
  slots::TText& Text(int i) { return *texts_[Checked(i)]; }
  const slots::TText& Text(int i) const { return *texts_[Checked(i)]; }
  slots::TBeam& Beam(int i) { return *beams_[Checked(i)]; }
  const slots::TBeam& Beam(int i) const { return *beams_[Checked(i)]; }
  slots::TChaser& Chaser(int i) { return *chasers_[Checked(i)]; }
  const slots::TChaser& Chaser(int i) const { return *chasers_[Checked(i)]; }

  // --- per-slot tables, indexed by slot number 0..63 ---
  std::array<TSlotSettings, kSlotsPerKind> animsettings{};
  std::array<TSlotSettings, kSlotsPerKind> textsettings{};
  std::array<TSlotEffects, kSlotsPerKind> animeffects{};
  std::array<TSlotEffects, kSlotsPerKind> texteffects{};
  std::array<TSlotPlacement, kSlotsPerKind> animplacement{};
  std::array<TSlotPlacement, kSlotsPerKind> textplacement{};
  std::array<TChaseSettings, kSlotsPerKind> chasesettings{};

  dmxdata::TDMXData animdmx;
  dmxdata::TDMXData textdmx;
  dmxdata::TDMXData beamdmx;

  TPlayerSettings settings;
  TFontChoice font;

 private:
  static size_t Checked(int i);

  std::array<std::unique_ptr<anim::TAnimSlot>, kSlotsPerKind> anims_;
  std::array<std::unique_ptr<slots::TText>, kSlotsPerKind> texts_;
  std::array<std::unique_ptr<slots::TBeam>, kSlotsPerKind> beams_;
  std::array<std::unique_ptr<slots::TChaser>, kSlotsPerKind> chasers_;
  uint64_t revision_ = 0;
};

}  // namespace document
