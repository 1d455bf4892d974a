#pragma once
// Text, beam, chaser, effect and parameter records of the card image.
// (Declared here so the card image can hold them; filled in with their layouts.)

namespace cf_daten {

class TText {};
class TBeam {};
class TChaser {};
class TEffects {};
class TXSPParams {};
class TSMSDaten {};

}  // namespace cf_daten
