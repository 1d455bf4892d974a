#pragma once
// What a card write tells the user when it succeeded.

#include <string>

#include "card/card_writer.h"
#include "document/show_document.h"

namespace app {

/// "Wrote 12 animations, 30 texts, 4 beams and 3 chasers": the animations the
/// write put on the card or found there unchanged, the texts with a value, the
/// beams that differ from the start-up beams or that a chaser step plays, and
/// the chasers with a step.
std::string WriteSummary(const document::TShowDocument& show, const card::TWriteReport& report);

}  // namespace app
