/*
 * Converts between the player-wide settings record and the dialog's text, tick and list-index
 * controls, and tracks a Ctrl-letter sequence that switches an OEM flag on. Fill renders each
 * field for its control. Commit parses them back through WholeNumber or Clamped, with a range
 * looked up by field name and a fallback for text that is not a number. Commit writes sizes before
 * positions and intensities before low levels, because the later ranges come from the values just
 * written. The letters and the sequence's progress live in the model between calls.
 */
#include "editors/zpsettings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "editors/int_cell.h"

namespace editors {

namespace {

// Shows a geometry byte as its two's-complement value, so 200 reads as "-56".
std::string Signed(uint8_t b) { return std::to_string(static_cast<int8_t>(b)); }

template <size_t N>
int ListIndex(uint8_t value, const char* const (&)[N]) {
  // A stored value past the list's end, such as 7 for the five projection modes, gives -1 so no
  // entry is chosen.
  return value < N ? value : -1;
}

template <size_t N>
void TakeListIndex(int index, const char* const (&)[N], uint8_t& field) {
  // Only an index that names an entry is written, so -1 from an unselected list leaves the
  // record's value as it was.
  if (index >= 0 && static_cast<size_t>(index) < N) field = static_cast<uint8_t>(index);
}

using document::PlayerSettingField;
using document::TPlayerSettingField;

// The whole number in text if it lies in field's range, else fallback.
int Number(const std::string& text, const TPlayerSettingField& field, int fallback) {
  return WholeNumber(text, field.low, field.high, fallback);
}

uint8_t GeoByte(const std::string& text) {
  // Every geometry byte is read with pin_x's range and a fallback of 0. The cast back to a byte
  // undoes Signed: -56 is stored as 200.
  return static_cast<uint8_t>(Number(text, PlayerSettingField("pin_x"), 0));
}

}  // namespace

TZPSettingsForm TZPSettingsModel::Fill(const document::TPlayerSettings& ps) {
  TZPSettingsForm f;
  f.start_adr_slave = ps.start_adr_slave;
  f.start_adr_master = ps.start_adr_master;
  f.num_channels = ps.num_channels;
  f.refpos = ps.refpos != 0;
  f.size_x = std::to_string(ps.glb_size_x);
  f.size_y = std::to_string(ps.glb_size_y);
  f.pos_x = std::to_string(ps.glb_pos_x);
  f.pos_y = std::to_string(ps.glb_pos_y);
  f.pps = std::to_string(ps.glb_pps);
  f.pin_x = Signed(ps.pin_x);
  f.pin_y = Signed(ps.pin_y);
  f.key_x = Signed(ps.key_x);
  f.key_y = Signed(ps.key_y);
  f.shear_x = Signed(ps.shear_x);
  f.shear_y = Signed(ps.shear_y);
  f.lin_x = Signed(ps.lin_x);
  f.lin_y = Signed(ps.lin_y);
  const uint8_t ints[4] = {ps.r_int, ps.g_int, ps.b_int, ps.i_int};
  const uint8_t lows[4] = {ps.r_lo, ps.g_lo, ps.b_lo, ps.i_lo};
  const uint8_t gammas[4] = {ps.r_gamma, ps.g_gamma, ps.b_gamma, ps.i_gamma};
  for (size_t c = 0; c < 4; ++c) {
    f.intensity[c] = std::to_string(ints[c]);
    f.low[c] = std::to_string(lows[c]);
    f.gamma[c] = std::to_string(gammas[c]);
  }
  f.input_gain = std::to_string(ps.input_gain);
  f.pmode = ListIndex(ps.pmode, kProjectionModes);
  f.lmode = ListIndex(ps.lmode, kLoopModes);
  // Flash ad is ticked for a stored 0, while player and chaser are ticked only for exactly 1.
  f.flashad = ps.flashad == 0;
  f.player = ps.player == 1;
  f.chaser = ps.chaser == 1;
  f.beamblanks = std::to_string(ps.beamblankshift);
  f.glbbpm = std::to_string(ps.glbbpm);
  f.glbbpc = std::to_string(ps.glbbpc);
  f.glbshift = std::to_string(ps.glbshift);
  f.oemtext = ps.OemText();
  f.maxconn = ListIndex(ps.maxconn, kConnectionSpeeds);
  f.mobilekind = ListIndex(ps.mobilekind, kMobileKinds);
  return f;
}

void TZPSettingsModel::Commit(const TZPSettingsForm& f, document::TPlayerSettings& ps) {
  ps.start_adr_slave =
      static_cast<uint16_t>(Clamped(f.start_adr_slave, PlayerSettingField("start_adr_slave")));
  ps.start_adr_master =
      static_cast<uint16_t>(Clamped(f.start_adr_master, PlayerSettingField("start_adr_master")));
  ps.num_channels = static_cast<uint16_t>(Clamped(f.num_channels, PlayerSettingField("num_channels")));
  ps.refpos = f.refpos ? 1 : 0;

  ps.glb_size_x = static_cast<int16_t>(Number(f.size_x, PlayerSettingField("glb_size_x"), 100));
  ps.glb_size_y = static_cast<int16_t>(Number(f.size_y, PlayerSettingField("glb_size_y"), 100));
  // The sizes are widened before abs so that -32768 gives 32768. The positions are then bounded by
  // the new sizes: a size_x of 300 accepts pos_x from -300 to 300 and turns anything else into 0.
  const int32_t sx = std::abs(static_cast<int32_t>(ps.glb_size_x));
  const int32_t sy = std::abs(static_cast<int32_t>(ps.glb_size_y));
  ps.glb_pos_x = static_cast<int16_t>(WholeNumber(f.pos_x, -sx, sx, 0));
  ps.glb_pos_y = static_cast<int16_t>(WholeNumber(f.pos_y, -sy, sy, 0));
  ps.glb_pps = static_cast<uint16_t>(Number(f.pps, PlayerSettingField("glb_pps"), 20000));

  ps.pin_x = GeoByte(f.pin_x);
  ps.pin_y = GeoByte(f.pin_y);
  ps.key_x = GeoByte(f.key_x);
  ps.key_y = GeoByte(f.key_y);
  ps.shear_x = GeoByte(f.shear_x);
  ps.shear_y = GeoByte(f.shear_y);
  ps.lin_x = GeoByte(f.lin_x);
  ps.lin_y = GeoByte(f.lin_y);

  uint8_t* ints[4] = {&ps.r_int, &ps.g_int, &ps.b_int, &ps.i_int};
  uint8_t* lows[4] = {&ps.r_lo, &ps.g_lo, &ps.b_lo, &ps.i_lo};
  uint8_t* gammas[4] = {&ps.r_gamma, &ps.g_gamma, &ps.b_gamma, &ps.i_gamma};
  // All four channels use r_int's range (and the gammas r_gamma's). The intensities are written
  // first because the low levels below use them as their bound: an intensity of 100 lets the low
  // level take 0..99.
  for (size_t c = 0; c < 4; ++c)
    *ints[c] = static_cast<uint8_t>(Number(f.intensity[c], PlayerSettingField("r_int"), 255));
  // Each low level stays below its colour's new intensity.
  for (size_t c = 0; c < 4; ++c) *lows[c] = static_cast<uint8_t>(WholeNumber(f.low[c], 0, *ints[c] - 1, 0));
  for (size_t c = 0; c < 4; ++c)
    *gammas[c] = static_cast<uint8_t>(Number(f.gamma[c], PlayerSettingField("r_gamma"), 0));

  ps.input_gain = static_cast<uint16_t>(Number(f.input_gain, PlayerSettingField("input_gain"), 200));
  TakeListIndex(f.pmode, kProjectionModes, ps.pmode);
  TakeListIndex(f.lmode, kLoopModes, ps.lmode);
  ps.flashad = f.flashad ? 0 : 1;
  ps.player = f.player ? 1 : 0;
  ps.chaser = f.chaser ? 1 : 0;
  ps.glbbpm = static_cast<uint16_t>(Number(f.glbbpm, PlayerSettingField("glbbpm"), 10));
  ps.glbbpc = static_cast<uint16_t>(Number(f.glbbpc, PlayerSettingField("glbbpc"), 4));
  ps.glbshift = static_cast<int8_t>(Number(f.glbshift, PlayerSettingField("glbshift"), 0));
  ps.beamblankshift = static_cast<uint8_t>(Number(f.beamblanks, PlayerSettingField("beamblankshift"), 0));
  TakeListIndex(f.maxconn, kConnectionSpeeds, ps.maxconn);
  TakeListIndex(f.mobilekind, kMobileKinds, ps.mobilekind);
  ps.SetOemText(f.oemtext.substr(0, kOemTextLength));
}

void TZPSettingsModel::SetOemLetters(const std::string& letters) {
  std::string up;
  // Only letters are kept, upper-cased, so "o-e-m" becomes "OEM". A result of any other length
  // than three keeps the old letters, but progress is reset either way.
  for (char c : letters)
    if (std::isalpha(static_cast<unsigned char>(c)))
      up += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (up.size() == 3) letters_ = up;
  progress_ = 0;
}

bool TZPSettingsModel::KeyPress(char letter, bool ctrl) {
  // With "OEM", Ctrl+O, Ctrl+O, Ctrl+E, Ctrl+M completes the sequence. The second O does not match
  // E, but it restarts progress at 1.
  if (oem_ || !ctrl) return false;
  const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (key == letters_[progress_]) {
    ++progress_;
  } else {
    // A wrong key starts the sequence again; it may itself be its first letter.
    progress_ = key == letters_[0] ? 1 : 0;
  }
  // Completion resets progress and sets the flag, and later keys return false until SetOem clears
  // it.
  if (progress_ < letters_.size()) return false;
  progress_ = 0;
  oem_ = true;
  return true;
}

}  // namespace editors
