#pragma once
// What a card write or read tells the user when it succeeded.

#include <string>

#include "card/card_writer.h"
#include "document/show_document.h"

namespace app {

/// "Wrote 12 animations, 30 texts, 4 beams and 3 chasers": the animations the
/// write put on the card or found there unchanged, the texts with a value, the
/// beams that differ from the start-up beams or that a chaser step plays, and
/// the chasers with a step.
std::string WriteSummary(const document::TShowDocument& show, const card::TWriteReport& report);

/// "Read 12 animations, 30 texts, 4 beams and 3 chasers" after a card read:
/// the animation slots that hold an animation, the rest counted as above.
std::string ReadSummary(const document::TShowDocument& show);

}  // namespace app
