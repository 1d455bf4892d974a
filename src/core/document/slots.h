#pragma once
// Text, beam and chaser slots of the show.

#include <array>
#include <cstdint>
#include <string>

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
