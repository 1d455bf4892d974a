#pragma once
// Text, beam and chaser slots of the show.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace slots {

/// A text slot; used when val is not empty.
class TText {
 public:
  std::string name;
  std::string val;  ///< the text the player shows
  void Clear();
  bool IsUsed() const { return !val.empty(); }
  bool operator==(const TText&) const = default;
};

/// A beam slot: up to four static beams. numbeams is a code: 3 means four beams.
class TBeam {
 public:
  TBeam() { Reset(); }
  std::string name;
  int32_t numbeams, color1, color2, color3, color4;
  int32_t posx1, posy1, posx2, posy2, posx3, posy3, posx4, posy4;
  /// Back to the default beams; the name stays.
  void Reset();
  bool operator==(const TBeam&) const = default;
};

/// One number of a beam slot as the beam grid edits it (columns 2..14 in this
/// order): its name, its default (also for a cell that is not a number) and
/// the range a cell is limited to.
struct TBeamField {
  std::string_view name;
  int32_t TBeam::*field;
  int32_t byDefault, low, high;
};

inline constexpr TBeamField kBeamFields[] = {
    {"numbeams", &TBeam::numbeams, 3, 1, 3},     {"color1", &TBeam::color1, 10, 0, 255},
    {"color2", &TBeam::color2, 20, 0, 255},      {"color3", &TBeam::color3, 30, 0, 255},
    {"color4", &TBeam::color4, 40, 0, 255},      {"posx1", &TBeam::posx1, -1535, -2048, 2047},
    {"posy1", &TBeam::posy1, 1023, -2048, 2047}, {"posx2", &TBeam::posx2, -511, -2048, 2047},
    {"posy2", &TBeam::posy2, 1023, -2048, 2047}, {"posx3", &TBeam::posx3, 511, -2048, 2047},
    {"posy3", &TBeam::posy3, 1023, -2048, 2047}, {"posx4", &TBeam::posx4, 1535, -2048, 2047},
    {"posy4", &TBeam::posy4, 1023, -2048, 2047},
};

/// The beam field called name; a name that is not in the table does not compile.
consteval const TBeamField& BeamField(std::string_view name) {
  for (const TBeamField& f : kBeamFields)
    if (f.name == name) return f;
  throw "no such beam field";
}

/// One step of a chaser: kind (0 unused, 1 animation, 2 text, 3 beam), slot number, beats.
class TChaserStep {
 public:
  uint8_t kind = 0;
  uint8_t slot = 255;
  uint8_t beats = 0;
  void Assign(const TChaserStep& other) {
    kind = other.kind;
    slot = other.slot;
    beats = other.beats;
  }
  bool operator==(const TChaserStep&) const = default;
};

/// A chaser: exactly 100 steps; used when any step is used.
class TChaser {
 public:
  static constexpr int kSteps = 100;
  /// The step i (0..99), or nullptr for any other i.
  TChaserStep* Step(int i);
  const TChaserStep* Step(int i) const;
  /// Makes every step unused (kind 0); slot and beats stay.
  void Clear();
  bool IsEmpty() const;
  std::string name;
  bool operator==(const TChaser&) const = default;

 private:
  std::array<TChaserStep, kSteps> steps_{};
};

}  // namespace slots
