/*
 * Builds the one-line success summaries of a card write and a card read. Both count the texts in
 * use, the non-empty chasers, and the beams that either differ from a default-constructed TBeam or
 * are named by a chaser step of kind kBeamStep. Only the animation count differs between them: the
 * write takes it from the writer's report, and the read counts the slots that came from the card
 * or name a file.
 */
#include "app/card_summary.h"

#include <array>

namespace app {

namespace {

// Compares field by field with a default-constructed beam; any single difference counts.
bool DiffersFromStartUp(const slots::TBeam& b) {
  const slots::TBeam d;
  return b.numbeams != d.numbeams || b.color1 != d.color1 || b.color2 != d.color2 || b.color3 != d.color3 ||
         b.color4 != d.color4 || b.posx1 != d.posx1 || b.posy1 != d.posy1 || b.posx2 != d.posx2 ||
         b.posy2 != d.posy2 || b.posx3 != d.posx3 || b.posy3 != d.posy3 || b.posx4 != d.posx4 ||
         b.posy4 != d.posy4;
}

// Count(1, "text", "texts") gives "1 text"; 0 and 2 take the plural.
std::string Count(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The beams a chaser step plays.
std::array<bool, document::kSlotsPerKind> PlayedByChasers(const document::TShowDocument& show) {
  std::array<bool, document::kSlotsPerKind> played{};
  // Only steps of this kind play a beam, and their slot field is the beam's index.
  constexpr uint8_t kBeamStep = 3;
  for (int c = 0; c < document::kSlotsPerKind; ++c) {
    for (int k = 0; k < slots::TChaser::kSteps; ++k) {
      const slots::TChaserStep* step = show.Chaser(c).Step(k);
      // The bound check drops slot numbers past the table, so a stray step cannot write outside
      // played.
      if (step->kind == kBeamStep && step->slot < played.size()) played[step->slot] = true;
    }
  }
  return played;
}

// "<verb> N animations, T texts, B beams and C chasers".
std::string ShowSummary(const char* verb, int animations, const document::TShowDocument& show) {
  int texts = 0, beams = 0, chasers = 0;
  const auto played = PlayedByChasers(show);
  for (int i = 0; i < document::kSlotsPerKind; ++i) {
    if (show.Text(i).IsUsed()) ++texts;
    // Every beam slot goes to the card; one counts as the show's when it was
    // set up or a chaser plays it.
    if (DiffersFromStartUp(show.Beam(i)) || played[static_cast<size_t>(i)]) ++beams;
    if (!show.Chaser(i).IsEmpty()) ++chasers;
  }
  return std::string(verb) + " " + Count(animations, "animation", "animations") + ", " +
         Count(texts, "text", "texts") + ", " + Count(beams, "beam", "beams") + " and " +
         Count(chasers, "chaser", "chasers");
}

}  // namespace

std::string WriteSummary(const document::TShowDocument& show, const card::TWriteReport& report) {
  // Animations newly written and those found unchanged on the card both count: 10 written and 2 in
  // place give "Wrote 12 animations".
  return ShowSummary("Wrote", report.animationsWritten + report.animationsInPlace, show);
}

std::string ReadSummary(const document::TShowDocument& show) {
  int animations = 0;
  for (int i = 0; i < document::kSlotsPerKind; ++i)
    if (show.Anim(i).fromCard || !show.Anim(i).filename.empty()) ++animations;
  return ShowSummary("Read", animations, show);
}

}  // namespace app
