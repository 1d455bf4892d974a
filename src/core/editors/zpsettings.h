#pragma once
// The player settings dialog's logic: fill the controls from the player-wide
// record, commit them back with each field's default and range, and the
// hidden key sequence that switches the OEM mode on.

#include <array>
#include <string>

#include "document/player_settings.h"

namespace editors {

/// Entries of the dialog's pick lists.
inline constexpr const char* kProjectionModes[] = {"None", "Anim", "Text", "Beam", "Chaser"};
inline constexpr const char* kLoopModes[] = {"None", "Loop", "Shift loop"};
inline constexpr const char* kConnectionSpeeds[] = {"115200", "57600", "38400", "19200", "9600"};
inline constexpr const char* kMobileKinds[] = {"normal", "GSM-modem"};

/// The contents of the dialog's controls. Colour arrays are r, g, b, i (the
/// intensity channel's boxes are hidden but filled and taken back). A pick
/// list index of -1 means no entry is chosen.
struct TZPSettingsForm {
  int start_adr_slave = 1, start_adr_master = 1, num_channels = 16;  // spin boxes
  bool refpos = false;
  std::string size_x, size_y, pos_x, pos_y, pps;
  std::string pin_x, pin_y, key_x, key_y, shear_x, shear_y, lin_x, lin_y;
  std::array<std::string, 4> intensity, low, gamma;
  std::string input_gain;
  int pmode = 0, lmode = 0;
  bool flashad = false, player = false, chaser = false;
  std::string beamblanks, glbbpm, glbbpc, glbshift;
  std::string oemtext;
  int maxconn = 0, mobilekind = 0;
};

class TZPSettingsModel {
 public:
  static constexpr size_t kOemTextLength = 40;

  /// The controls as the record shows them: geometry bytes as signed numbers,
  /// "Flash ad" ticked when flashad is 0, a list index beyond its entries as -1.
  static TZPSettingsForm Fill(const document::TPlayerSettings& ps);
  /// OK: every field back in the dialog's order, each with its default for
  /// text that is not a number and its range. A pick list without a chosen
  /// entry keeps the field's value.
  static void Commit(const TZPSettingsForm& form, document::TPlayerSettings& ps);

  // --- hidden OEM mode ---
  /// The three letters of the sequence (a setting; upper-case letters).
  void SetOemLetters(const std::string& letters);
  const std::string& OemLetters() const { return letters_; }
  /// The program's OEM flag (program setting oem).
  bool Oem() const { return oem_; }
  void SetOem(bool on) { oem_ = on; }
  /// A key pressed while the dialog is open; letter is the key's letter
  /// (either case), ctrl whether Ctrl is held. True when this key completed
  /// the sequence and switched the OEM flag on (show the OEM field now).
  bool KeyPress(char letter, bool ctrl);

 private:
  std::string letters_ = "OEM";
  size_t progress_ = 0;  // survives from one opening to the next
  bool oem_ = false;
};

}  // namespace editors
