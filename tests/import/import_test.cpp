/*
 * Covers importing a saved session into a show. TImportChoices decides which boxes can be ticked.
 * TSessionImport opens the text, works out from its version line whether it is a full file, and
 * copies the ticked groups into a TShowDocument. ImportSession wraps all of this for the window:
 * it reads the file, asks the choose hook, and refreshes through the other hooks. SessionText
 * builds a synthetic file in the layout the import reads, and the fixture starts from the grids'
 * start-up rows so tests can tell imported values from kept ones.
 */
#include "session/import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/host.h"
#include "editors/slot_cells.h"
#include "session/session_writer.h"
#include "support/grid_cells.h"
#include "support/temp_dir.h"

namespace {

using document::TGridKind;
using session::TImportBox;
using session::TImportChoices;
using session::TSessionImport;

// Produces "** section", the header and n rows, each ending in CRLF as in a saved file; row(k)
// supplies row k's text.
std::string Rows(const std::string& section, const std::string& header, int n,
                 const std::function<std::string(int)>& row) {
  std::string s = "** " + section + "\r\n" + header + "\r\n";
  for (int k = 0; k < n; ++k) s += row(k) + "\r\n";
  return s;
}

// A session file of the layout the import reads; globals2 in the short or full form.
std::string SessionText(const std::string& version, bool short_globals2 = false) {
  // Two lines: the session marker, then the version line, given as "# 1.2" and so on.
  std::string s = "# Kestrava Zephra Session\r\n" + version + "\r\n";
  s += "** font\r\nttf;name;size;kind\r\n1;Arial;24;0\r\n";
  // Slot 0 gets an absolute path and slot k gets f<k>.ild, so tests can check both the first and
  // the last slot.
  s += Rows("anims", "pos;name;filename", 64, [](int k) {
    return std::to_string(k) + ";Imp" + std::to_string(k) + ";" +
           (k == 0 ? "C:\\Shows\\intro.ild" : "f" + std::to_string(k) + ".ild");
  });
  // The name itself contains ';', which shows that a beam's name is the whole rest of its row.
  s += Rows("beams", "pos;name", 64, [](int k) { return std::to_string(k) + ";Beam;" + std::to_string(k); });
  s += Rows("animdmx", "pos;c1;c2;c3;c4;c5;c6;c7;c8;c9;c10;c11;c12;c13;c14;c15;c16", 64, [](int k) {
    std::string r = std::to_string(k);
    // Row 1, column 1 holds 300, which cannot fit a byte; every other cell is its column number
    // plus one.
    for (int c = 0; c < 16; ++c) r += ";" + std::to_string(k == 1 && c == 0 ? 300 : c + 1);
    return r;
  });
  s += Rows("globals",
            "start_adr_slave;start_adr_master;num_channels;c_d_1;c_d_2;c_d_3;glb_pps;glb_size_x;glb_size_y;"
            "glb_pos_x;"
            "glb_pos_y;ugc_on_off;invert_x;invert_y;lin_x;lin_y;key_x;key_y;shear_x;shear_y;pin_x;pin_y",
            1, [](int) { return "5;6;7;0;0;0;30000;40;50;90;-90;1;0;0;1;2;3;4;5;6;7;251"; });
  if (short_globals2)
    s += Rows("globals2", "input_gain;refpos", 1, [](int) { return "180;1"; });
  else
    s += Rows("globals2",
              "input_gain;refpos;r_lo;g_lo;b_lo;i_lo;r_int;g_int;b_int;i_int;r_gamma;g_gamma;b_gamma;i_gamma",
              1, [](int) { return "180;1;1;2;3;4;200;201;202;203;6;7;8;9"; });
  s += Rows("beamparams",
            "beamnum;numbeams;color1;color2;color3;color4;posx1;posy1;posx2;posy2;posx3;posy3;posx4;posy4",
            64, [](int k) { return std::to_string(k) + ";2;1;2;3;4;-5;6;7;8;9;10;11;" + std::to_string(k); });
  s += Rows("chasers", "pos;name", 64, [](int k) { return std::to_string(k) + ";C"; });
  // The chaser steps section has a header but no rows.
  s += "** chasersteps\r\nchasernum;posnum;art;num;bpm\r\n";
  return s;
}

// A show as the window starts with (the grids' start-up rows), the messages
// it would show, and a scratch folder for session files.
class SessionImportTest : public ::testing::Test {
 protected:
  // Gives all 64 anim, text and beam slots their start-up rows, so any value a test finds
  // unchanged is a known start-up value.
  SessionImportTest() {
    doc.ResetPlayerSettings(false);
    for (int i = 0; i < 64; ++i)
      for (TGridKind k : {TGridKind::Anim, TGridKind::Text, TGridKind::Beam})
        editors::ResetSlotRow(doc, k, i, false);
  }

  // Opens text and imports the ticked boxes into doc; false with error set when it stops.
  bool Import(const std::string& text, std::initializer_list<TImportBox> ticked, bool allOrNothing = false) {
    // A fresh importer per call. Open must succeed, and the ticks are set only after Open, because
    // Open decides which boxes are enabled.
    TSessionImport imp;
    EXPECT_TRUE(imp.Open(text, messages));
    for (TImportBox b : ticked) imp.Choices().SetTicked(b, true);
    // Run keeps whatever was imported before a failure; RunAllOrNothing is chosen on request.
    const common::TStatus done = allOrNothing ? imp.RunAllOrNothing(doc) : imp.Run(doc);
    error = done.Error();
    return done.Ok();
  }

  document::TShowDocument doc;
  // Binds the grid view to doc, so tests can edit cells as a user would.
  test_support::TGridCells grids{doc};
  host::TRecordingMessages messages;
  std::string error;
  test_support::TTempDir dir;
};

TEST(ImportChoices, AllSettingsCoupling) {
  TImportChoices c;
  // Reset(true) enables every box, including AllSet.
  c.Reset(true);
  const TImportBox five[] = {TImportBox::SetDMX, TImportBox::SetGlob, TImportBox::SetGeo, TImportBox::SetCol,
                             TImportBox::SetOth};
  // AllSet stays unticked and clickable until the fifth settings box is ticked. It then ticks
  // itself and is disabled.
  for (TImportBox b : five) {
    EXPECT_FALSE(c.Ticked(TImportBox::AllSet));
    EXPECT_TRUE(c.Enabled(TImportBox::AllSet));
    c.SetTicked(b, true);
  }
  EXPECT_TRUE(c.Ticked(TImportBox::AllSet));
  EXPECT_FALSE(c.Enabled(TImportBox::AllSet));
  // Unticking any one of the five unticks AllSet and enables it again; ticking AllSet ticks all
  // five.
  c.SetTicked(TImportBox::SetGeo, false);
  EXPECT_FALSE(c.Ticked(TImportBox::AllSet));
  EXPECT_TRUE(c.Enabled(TImportBox::AllSet));
  c.SetTicked(TImportBox::AllSet, true);
  for (TImportBox b : five) EXPECT_TRUE(c.Ticked(b));
  EXPECT_TRUE(c.Ticked(TImportBox::AllSet));
  EXPECT_FALSE(c.Enabled(TImportBox::AllSet));
  // Reset unticks everything; the file names only for an older file.
  c.Reset(false);
  for (int i = 0; i < session::kImportBoxCount; ++i) {
    const auto b = static_cast<TImportBox>(i);
    EXPECT_FALSE(c.Ticked(b));
    EXPECT_EQ(c.Enabled(b), b == TImportBox::AnimFilenames);
  }
  c.SetTicked(TImportBox::Beams, true);
  // A disabled box ignores SetTicked.
  EXPECT_FALSE(c.Ticked(TImportBox::Beams));
}

TEST(SessionImport, VersionHandling) {
  struct Case {
    const char* version;
    bool full;
    const char* message;
  };
  // 1.2 through 1.5 are full files and 1.0 and 1.1 are not. Newer versions still open, but as not
  // full and with a "Load error" message.
  const Case cases[] = {{"# 1.2", true, ""},
                        {"# 1.0", false, ""},
                        {"# 1.1", false, ""},
                        {"# 1.3", true, ""},
                        {"# 1.4", true, ""},
                        {"# 1.5", true, ""},
                        {"# 1.6", false, "Version mismatch"},
                        {"# 2.0", false, "Version mismatch"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    host::TRecordingMessages m;
    TSessionImport imp;
    ASSERT_TRUE(imp.Open(SessionText(c.version), m));
    EXPECT_EQ(imp.Full(), c.full);
    EXPECT_EQ(m.lastText, c.message);
    if (*c.message) {
      EXPECT_EQ(m.lastCaption, "Load error");
    }
    EXPECT_TRUE(imp.Choices().Enabled(TImportBox::AnimFilenames));
    EXPECT_EQ(imp.Choices().Enabled(TImportBox::Beams), c.full);
    EXPECT_EQ(imp.Choices().Enabled(TImportBox::AllSet), c.full);
  }
  host::TRecordingMessages m;
  TSessionImport imp;
  // The marker line must match exactly; here only the case of "session" differs, and Open fails.
  EXPECT_FALSE(imp.Open("# Kestrava Zephra session\r\n# 1.2\r\n", m));
  EXPECT_EQ(m.lastCaption, "Load error");
  EXPECT_EQ(m.lastText, "No session file");
  EXPECT_FALSE(imp.Open("", m));
}

TEST_F(SessionImportTest, AnimFilenamesKeepNamesAndDropFrames) {
  // The name and the loaded flag are preset to show that the import keeps the name and clears
  // loaded.
  doc.Anim(0).name = "Mine";
  doc.Anim(0).loaded = true;
  ASSERT_TRUE(Import(SessionText("# 1.0"), {TImportBox::AnimFilenames})) << error;
  EXPECT_EQ(doc.Anim(0).filename, "C:\\Shows\\intro.ild");
  EXPECT_EQ(doc.Anim(0).name, "Mine");
  EXPECT_FALSE(doc.Anim(0).loaded);
  EXPECT_EQ(doc.Anim(63).filename, "f63.ild");
}

TEST_F(SessionImportTest, FullImportWithShortGlobals2) {
  auto& ps = doc.settings;
  // Preset values the short file cannot supply, so they must survive the import.
  ps.r_lo = 99;
  ps.i_gamma = 98;
  doc.textdmx.SetValue(3, 3, 77);
  // The file has no textdmx section.
  ASSERT_TRUE(Import(SessionText("# 1.2", true),
                     {TImportBox::Beams, TImportBox::AnimDMX, TImportBox::TextDMX, TImportBox::AllSet}))
      << error;

  // Beams: parameters without clamping and the name as the rest of the row.
  EXPECT_EQ(doc.Beam(5).numbeams, 2);
  EXPECT_EQ(doc.Beam(5).posx1, -5);
  EXPECT_EQ(doc.Beam(5).posy4, 5);
  EXPECT_EQ(doc.Beam(5).name, "Beam;5");
  // DMX values are stored into the byte without a range check.
  EXPECT_EQ(doc.animdmx.GetValue(1, 0), 300 % 256);
  EXPECT_EQ(doc.animdmx.GetValue(0, 15), 16);
  EXPECT_EQ(doc.textdmx.GetValue(3, 3), 77);
  // Settings groups.
  EXPECT_EQ(ps.start_adr_slave, 5);
  EXPECT_EQ(ps.start_adr_master, 6);
  EXPECT_EQ(ps.num_channels, 7);
  EXPECT_EQ(ps.refpos, 1);
  EXPECT_EQ(ps.glb_pps, 30000);
  EXPECT_EQ(ps.glb_size_x, 40);
  EXPECT_EQ(ps.glb_pos_x, 90);  // no geometric limit on import
  EXPECT_EQ(ps.glb_pos_y, -90);
  EXPECT_EQ(ps.lin_x, 1);
  EXPECT_EQ(ps.pin_y, 251);
  EXPECT_EQ(ps.input_gain, 180);
  // The short globals2 form carries no colours: they keep their values.
  EXPECT_EQ(ps.r_lo, 99);
  EXPECT_EQ(ps.i_gamma, 98);
  // No startup section: its fields keep their values.
  EXPECT_EQ(ps.pmode, 0);
  // Texts, chasers and names stay untouched.
  EXPECT_EQ(doc.Anim(0).filename, "");
}

TEST_F(SessionImportTest, ColourAndStartupFromFullForm) {
  // Blanks around the startup values are trimmed before they are parsed as integers.
  const std::string text = SessionText("# 1.2") + "** startup\r\nflashad;lmode;pmode\r\n 1 ; 2 ; 3 \r\n";
  ASSERT_TRUE(Import(text, {TImportBox::SetCol, TImportBox::SetOth})) << error;
  const auto& ps = doc.settings;
  EXPECT_EQ(ps.r_lo, 1);
  EXPECT_EQ(ps.i_lo, 4);
  EXPECT_EQ(ps.r_int, 200);
  EXPECT_EQ(ps.i_gamma, 9);
  EXPECT_EQ(ps.flashad, 1);
  EXPECT_EQ(ps.lmode, 2);
  EXPECT_EQ(ps.pmode, 3);
  EXPECT_EQ(ps.num_channels, 16);  // "DMX" not ticked
}

TEST_F(SessionImportTest, BadIntegerStopsAndKeepsEarlierImports) {
  std::string text = SessionText("# 1.2");
  // Row 10 of beamparams gets a bad value; the file names (imported before) stay.
  const std::string good = "\r\n10;2;1;2;3;4;-5;6;7;8;9;10;11;10\r\n";
  const size_t at = text.find(good);
  text.replace(at, good.size(), "\r\n10;2;x1;2;3;4;-5;6;7;8;9;10;11;10\r\n");
  // Counts the newlines up to and including the CRLF before the bad row, then adds one, which
  // gives the row's 1-based line number.
  const auto line = std::count(text.begin(), text.begin() + static_cast<long>(at) + 2, '\n') + 1;
  EXPECT_FALSE(Import(text, {TImportBox::AnimFilenames, TImportBox::Beams, TImportBox::AnimDMX}));
  EXPECT_EQ(error, "line " + std::to_string(line) + ": 'x1' is not a valid integer value");
  EXPECT_EQ(doc.Anim(5).filename, "f5.ild");
  EXPECT_EQ(doc.Beam(9).numbeams, 2);
  EXPECT_EQ(doc.Beam(11).numbeams, 3);
  EXPECT_EQ(doc.animdmx.GetValue(0, 0), 0);  // never reached
}

TEST_F(SessionImportTest, ShortSectionKeepsSlotsWithoutRow) {
  const std::string text =
      "# Kestrava Zephra Session\r\n# 1.1\r\n** anims\r\npos;name;filename\r\n0;A;a.ild\r\n1;B;b;c.ild\r\n";
  doc.Anim(2).filename = "keep.ild";
  ASSERT_TRUE(Import(text, {TImportBox::AnimFilenames})) << error;
  EXPECT_EQ(doc.Anim(0).filename, "a.ild");
  EXPECT_EQ(doc.Anim(1).filename, "b;c.ild");  // the file name is the row's last column
  EXPECT_EQ(doc.Anim(2).filename, "keep.ild");
}

TEST_F(SessionImportTest, CurrentFileImportsEverySettingItHoldsWithColumnsFoundByName) {
  // A 1.5 file as the writer makes it, its globals columns in another order.
  document::TShowDocument source;
  source.ResetPlayerSettings(false);
  auto& sp = source.settings;
  sp.start_adr_slave = 11;
  sp.start_adr_master = 22;
  sp.glb_pps = 12345;
  sp.pin_y = 17;
  sp.i_gamma = 33;
  sp.pmode = 2;
  sp.beamblankshift = 9;
  sp.glbbpm = 140;
  sp.glbshift = -3;
  sp.mobilekind = 4;
  sp.SetOemText("My;Club");
  source.beamdmx.SetValue(7, 15, 201);
  source.Beam(3).color4 = 77;
  std::vector<std::string> lines = session::SessionLines(source);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "** globals") continue;
    // Turns "a;b;rest" into "b;a;rest". Applied to the header and the data row, it keeps each
    // value under its column name but changes the column positions.
    auto swap_first_two = [](std::string& row) {
      const size_t a = row.find(';'), b = row.find(';', a + 1);
      row = row.substr(a + 1, b - a - 1) + ";" + row.substr(0, a) + row.substr(b);
    };
    swap_first_two(lines[i + 1]);
    swap_first_two(lines[i + 2]);
  }
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";

  // Preset values that differ from the source's 11 and 22, so taking columns by position would
  // give the wrong numbers.
  doc.settings.start_adr_slave = 5;
  doc.settings.start_adr_master = 6;
  ASSERT_TRUE(Import(text, {TImportBox::Beams, TImportBox::BeamDMX, TImportBox::AllSet}, true)) << error;
  // Output from the writer is a known version, so no message is shown.
  EXPECT_EQ(messages.count, 0);
  const auto& ps = doc.settings;
  EXPECT_EQ(ps.start_adr_slave, 11);
  EXPECT_EQ(ps.start_adr_master, 22);
  EXPECT_EQ(ps.glb_pps, 12345);
  EXPECT_EQ(ps.pin_y, 17);
  EXPECT_EQ(ps.i_gamma, 33);
  EXPECT_EQ(ps.pmode, 2);
  EXPECT_EQ(ps.beamblankshift, 9);
  EXPECT_EQ(ps.glbbpm, 140);
  EXPECT_EQ(ps.glbshift, -3);
  EXPECT_EQ(ps.mobilekind, 4);
  EXPECT_EQ(ps.OemText(), "My;Club");
  EXPECT_EQ(doc.beamdmx.GetValue(7, 15), 201);
  EXPECT_EQ(doc.Beam(3).color4, 77);
}

// The whole import command as the window runs it: file, choices, hooks.
TEST_F(SessionImportTest, CancelKeepsWhatWasTypedAndStillRefreshes) {
  const auto path = dir.Write("show.kvs", SessionText("# 1.2"));
  // A grid edit not yet stored in doc. ImportSession must take it into doc even when the user
  // cancels.
  grids.SetCell(TGridKind::Text, 2, 3, "typed, not saved");
  std::vector<std::string> calls;
  session::TImportHooks hooks;
  hooks.stopPreview = [&] { calls.push_back("stop"); };
  hooks.choose = [&](TImportChoices&) {
    calls.push_back("choose");
    return false;
  };
  hooks.refreshChaserEditor = [&] { calls.push_back("chaser"); };
  hooks.refreshPad = [&] { calls.push_back("pad"); };
  EXPECT_TRUE(session::ImportSession(path, doc, hooks, messages));
  // Preview stops before the dialog, and both refresh hooks run even after a cancel. ImportSession
  // still returns true.
  EXPECT_EQ(calls, (std::vector<std::string>{"stop", "choose", "chaser", "pad"}));
  EXPECT_EQ(grids.Cell(TGridKind::Text, 2, 3), "typed, not saved");
  EXPECT_EQ(doc.Text(2).val, "typed, not saved");
  EXPECT_EQ(messages.count, 0);
}

TEST_F(SessionImportTest, OkImportsAndRefreshesGrids) {
  const auto path = dir.Write("show.kvs", SessionText("# 1.2"));
  session::TImportHooks hooks;
  hooks.choose = [](TImportChoices& c) {
    c.SetTicked(TImportBox::AnimFilenames, true);
    c.SetTicked(TImportBox::Beams, true);
    return true;
  };
  EXPECT_TRUE(session::ImportSession(path, doc, hooks, messages));
  // Row 1 of a grid is slot 0, so this cell shows slot 0's imported file name.
  EXPECT_EQ(grids.Cell(TGridKind::Anim, 2, 1), "C:\\Shows\\intro.ild");
  EXPECT_EQ(grids.Cell(TGridKind::Beam, 2, 1), "2");
  EXPECT_EQ(grids.Cell(TGridKind::Beam, 1, 1), "Beam;0");
}

TEST_F(SessionImportTest, ErrorsStopWithoutRefresh) {
  const auto path = dir / "show.kvs";
  bool refreshed = false;
  session::TImportHooks hooks;
  hooks.choose = [](TImportChoices& c) {
    c.SetTicked(TImportBox::AnimDMX, true);
    return true;
  };
  hooks.refreshPad = [&] { refreshed = true; };
  // No file has been written at this path yet.
  EXPECT_FALSE(session::ImportSession(path, doc, hooks, messages));  // no file yet
  EXPECT_EQ(messages.lastText, "Cannot open file " + path.string());

  std::string text = SessionText("# 1.2");
  const size_t at = text.find("\r\n3;1;2;3");
  // Replaces the 2 in animdmx row 3 with "zz"; the first "\r\n3;1;2;3" in the text belongs to that
  // section.
  text.replace(at, 9, "\r\n3;1;zz;3");
  const auto line = std::count(text.begin(), text.begin() + static_cast<long>(at) + 2, '\n') + 1;
  dir.Write("show.kvs", text);
  grids.SetCell(TGridKind::Anim, 1, 1, "Edited");
  EXPECT_FALSE(session::ImportSession(path, doc, hooks, messages));
  EXPECT_EQ(messages.lastText, path.filename().string() + ", line " + std::to_string(line) +
                                   ": 'zz' is not a valid integer value");
  EXPECT_FALSE(refreshed);
  // Row 2 comes before the bad row, and with Run it would hold 1, so ImportSession undoes all of
  // it.
  EXPECT_EQ(doc.animdmx.GetValue(2, 0), 0);  // a failed import changes nothing
  // The grid edit was stored into doc before the failed import, and it stays.
  EXPECT_EQ(doc.Anim(0).name, "Edited");     // what was typed stays

  dir.Write("show.kvs", "not a session\r\n");
  EXPECT_FALSE(session::ImportSession(path, doc, hooks, messages));
  // Here the message is prefixed with the file name alone.
  EXPECT_EQ(messages.lastText, "show.kvs: No session file");
}

}  // namespace
