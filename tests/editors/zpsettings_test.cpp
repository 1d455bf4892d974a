/*
 * Tests the zero-point settings model. Its static Fill turns a TPlayerSettings record into a
 * TZPSettingsForm of text fields, ticks and spin values. Commit parses the form back into the
 * record, clamping values and keeping the old value where a text is not a number. An instance also
 * watches for a hidden sequence of Ctrl+letter keys that switches Oem on.
 */
#include "editors/zpsettings.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using document::TPlayerSettings;
using editors::TZPSettingsForm;
using editors::TZPSettingsModel;

// The non-zero values here are what the "not a number" cases expect to survive, such as pps 20000
// and gain 200.
TPlayerSettings Defaults() {
  TPlayerSettings ps;
  ps.start_adr_slave = 1;
  ps.start_adr_master = 1;
  ps.num_channels = 16;
  ps.glb_pps = 20000;
  ps.glb_size_x = 100;
  ps.glb_size_y = 100;
  ps.input_gain = 200;
  ps.r_int = ps.g_int = ps.b_int = ps.i_int = 255;
  ps.r_gamma = ps.g_gamma = ps.b_gamma = ps.i_gamma = 5;
  ps.glbbpm = 10;
  ps.glbbpc = 4;
  return ps;
}

// Fill, change the form, commit; returns the record.
TPlayerSettings CommitWith(const std::function<void(TZPSettingsForm&)>& edit) {
  TPlayerSettings ps = Defaults();
  TZPSettingsForm f = TZPSettingsModel::Fill(ps);
  edit(f);
  // Commits into the same record that was filled, so untouched fields keep their Defaults values.
  TZPSettingsModel::Commit(f, ps);
  return ps;
}

TEST(ZPSettings, CommitRules) {
  struct Case {
    const char* what;
    std::function<void(TZPSettingsForm&)> edit;
    std::function<int(const TPlayerSettings&)> field;
    int expected;
  };
  // Position is held within the size's magnitude: size 40 or −40 turns pos 70 into 40. The other
  // cases check clamps and kept values one field at a time.
  const Case cases[] = {
      {"pos within size",
       [](auto& f) {
         f.size_x = "40";
         f.pos_x = "70";
       },
       [](auto& p) { return p.glb_pos_x; }, 40},
      {"neg pos within size",
       [](auto& f) {
         f.size_x = "40";
         f.pos_x = "-70";
       },
       [](auto& p) { return p.glb_pos_x; }, -40},
      {"neg size bounds",
       [](auto& f) {
         f.size_x = "-40";
         f.pos_x = "70";
       },
       [](auto& p) { return p.glb_pos_x; }, 40},
      {"size y", [](auto& f) { f.size_y = "-250"; }, [](auto& p) { return p.glb_size_y; }, -100},
      {"size not a number", [](auto& f) { f.size_x = "big"; }, [](auto& p) { return p.glb_size_x; }, 100},
      {"pos not a number", [](auto& f) { f.pos_y = "x"; }, [](auto& p) { return p.glb_pos_y; }, 0},
      {"pps low", [](auto& f) { f.pps = "4000"; }, [](auto& p) { return p.glb_pps; }, 5000},
      {"pps not a number", [](auto& f) { f.pps = "fast"; }, [](auto& p) { return p.glb_pps; }, 20000},
      {"int 1 forces low 0",
       [](auto& f) {
         // Intensity 1 forces low to 0, and low is otherwise capped one below intensity: 300 under
         // 255 gives 254, and 10 under 10 gives 9.
         f.intensity[0] = "1";
         f.low[0] = "50";
       },
       [](auto& p) { return p.r_lo; }, 0},
      {"int 300", [](auto& f) { f.intensity[0] = "300"; }, [](auto& p) { return p.r_int; }, 255},
      {"low below int", [](auto& f) { f.low[0] = "300"; }, [](auto& p) { return p.r_lo; }, 254},
      {"hidden i low",
       [](auto& f) {
         f.intensity[3] = "10";
         f.low[3] = "10";
       },
       [](auto& p) { return p.i_lo; }, 9},
      {"int not a number", [](auto& f) { f.intensity[1] = ""; }, [](auto& p) { return p.g_int; }, 255},
      {"gamma 11", [](auto& f) { f.gamma[2] = "11"; }, [](auto& p) { return p.b_gamma; }, 10},
      {"gain -5", [](auto& f) { f.input_gain = "-5"; }, [](auto& p) { return p.input_gain; }, 0},
      {"gain not a number", [](auto& f) { f.input_gain = "?"; }, [](auto& p) { return p.input_gain; }, 200},
      {"flash ad ticked", [](auto& f) { f.flashad = true; }, [](auto& p) { return p.flashad; }, 0},
      {"flash ad unticked", [](auto& f) { f.flashad = false; }, [](auto& p) { return p.flashad; }, 1},
      {"shift -20", [](auto& f) { f.glbshift = "-20"; }, [](auto& p) { return p.glbshift; }, -16},
      {"bpc 30", [](auto& f) { f.glbbpc = "30"; }, [](auto& p) { return p.glbbpc; }, 24},
      {"bpm default", [](auto& f) { f.glbbpm = "-"; }, [](auto& p) { return p.glbbpm; }, 10},
      {"beamblanks", [](auto& f) { f.beamblanks = "17"; }, [](auto& p) { return p.beamblankshift; }, 16},
      {"pinch -30 byte", [](auto& f) { f.pin_x = "-30"; }, [](auto& p) { return p.pin_x; }, 226},
      {"lin 120", [](auto& f) { f.lin_y = "120"; }, [](auto& p) { return p.lin_y; }, 100},
      {"slave spin", [](auto& f) { f.start_adr_slave = 600; }, [](auto& p) { return p.start_adr_slave; },
       504},
      {"channels spin", [](auto& f) { f.num_channels = 0; }, [](auto& p) { return p.num_channels; }, 1},
      {"ref pos", [](auto& f) { f.refpos = true; }, [](auto& p) { return p.refpos; }, 1},
      {"pmode", [](auto& f) { f.pmode = 4; }, [](auto& p) { return p.pmode; }, 4},
      {"player", [](auto& f) { f.player = true; }, [](auto& p) { return p.player; }, 1},
  };
  // Each case runs its own fresh Fill/Commit, so cases do not affect one another.
  for (const Case& c : cases) EXPECT_EQ(c.field(CommitWith(c.edit)), c.expected) << c.what;
}

TEST(ZPSettings, RoundTripsAndLists) {
  TPlayerSettings ps = Defaults();
  // −30 is stored as the byte 226, and Fill shows it back as "-30".
  ps.pin_x = static_cast<uint8_t>(-30);
  // The tick is inverted: a stored 1 fills as unticked.
  ps.flashad = 1;
  ps.maxconn = 9;  // beyond the list: shown with no entry, kept on OK
  ps.lmode = 2;
  ps.c_d_2 = 77;
  ps.SetOemText("Hello");
  TZPSettingsForm f = TZPSettingsModel::Fill(ps);
  EXPECT_EQ(f.pin_x, "-30");
  EXPECT_FALSE(f.flashad);
  // An index beyond the list fills as −1, and Commit keeps the stored 9.
  EXPECT_EQ(f.maxconn, -1);
  EXPECT_EQ(f.lmode, 2);
  EXPECT_EQ(f.oemtext, "Hello");
  const TPlayerSettings before = ps;
  TZPSettingsModel::Commit(f, ps);
  // Comparing packed records checks every field at once.
  EXPECT_EQ(ps.Pack(), before.Pack());  // opening and OK change nothing

  f.oemtext = std::string(50, 'x');
  TZPSettingsModel::Commit(f, ps);
  // Commit cuts the text to 40 characters.
  EXPECT_EQ(ps.OemText(), std::string(40, 'x'));
}

TEST(ZPSettings, HiddenOemSequence) {
  TZPSettingsModel m;
  // Letters are stored in upper case.
  m.SetOemLetters("kvz");
  EXPECT_EQ(m.OemLetters(), "KVZ");
  EXPECT_FALSE(m.KeyPress('K', true));
  EXPECT_FALSE(m.KeyPress('V', false));  // without Ctrl: ignored, the sequence goes on
  // A lower-case letter with Ctrl still counts.
  EXPECT_FALSE(m.KeyPress('v', true));
  EXPECT_FALSE(m.KeyPress('Q', true));  // wrong letter: start again
  EXPECT_FALSE(m.KeyPress('Z', true));
  EXPECT_FALSE(m.Oem());
  EXPECT_FALSE(m.KeyPress('K', true));
  // A repeated first letter restarts the sequence, so K, K, V, Z completes it. Only the last key
  // returns true.
  EXPECT_FALSE(m.KeyPress('K', true));  // a repeated first letter starts the sequence anew
  EXPECT_FALSE(m.KeyPress('V', true));
  EXPECT_TRUE(m.KeyPress('Z', true));
  EXPECT_TRUE(m.Oem());
  // Once on, keys are no longer watched and KeyPress returns false.
  EXPECT_FALSE(m.KeyPress('K', true));  // stays on; no more watching
}

}  // namespace
