#pragma once
// The one show in memory: 256 slots, the per-slot tables, three DMX tables,
// the player-wide settings and the font choice.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "document/chase.h"
#include "document/dmxdata.h"
#include "document/player_settings.h"
#include "frames/anim.h"

namespace document {

constexpr int kSlotsPerKind = 64;
constexpr int kFirstText = 64;
constexpr int kFirstBeam = 128;
constexpr int kFirstChaser = 192;

/// Playback settings of an animation or text slot.
struct TSlotSettings {
  int32_t scanspeed = 0;
  int32_t picrep = 0;
  int32_t blshift = 0;
  int32_t crnshade = 0;
  int32_t colshift = 0;
};

/// Three effects of an animation or text slot: number, on, speed, intensity, parameter each.
struct TSlotEffects {
  int8_t e1 = 0, e1on = 0, e1speed = 0, e1int = 0, e1param = 0;
  int8_t e2 = 0, e2on = 0, e2speed = 0, e2int = 0, e2param = 0;
  int8_t e3 = 0, e3on = 0, e3speed = 0, e3int = 0, e3param = 0;
};

/// Size and position of an animation or text slot.
struct TSlotPlacement {
  int8_t px = 0, py = 0;
  int8_t sx = 0, sy = 0;
};

/// Beat settings of a chaser slot.
struct TChaseSettings {
  int32_t bpm = 0;
  int32_t bpcm = 0;
  int32_t bpca = 0;
};

/// The font all texts are drawn with.
struct TFontChoice {
  enum Style : int { Bold = 1, Italic = 2, Underline = 4, Strikeout = 8 };
  bool ttf = true;
  std::string name = "Arial";
  int size = 24;
  int style = 0;  ///< sum of Style members
};

}  // namespace document
