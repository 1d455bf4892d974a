/*
 * Checks the text the session writer produces. Covered are the fixed section layout and default
 * rows of a new show, CR LF on every line, how signed and unsigned fields print, the order of
 * chaser step rows, the font kind, and how separators and line breaks inside names are replaced.
 * Also checked is how SaveSession replaces a file or reports a failure. Each test starts from
 * NewShow, changes a few fields, then compares the lines SessionLines returns with expected
 * strings, finding rows through SectionLine.
 */
#include "session/session_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "session_test_util.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using document::TShowDocument;
using session_test::SectionLine;

namespace {

// Returns the same document so a call can be passed straight to SessionLines.
TShowDocument& NewShow(TShowDocument& doc) {
  doc.NewSession(false);
  return doc;
}

}  // namespace

TEST(SessionWriter, NewShowHasTheFixedLayout) {
  TShowDocument doc;
  const std::vector<std::string> lines = session::SessionLines(NewShow(doc));
  // 2 header lines, 20 sections of 2 lines each, 13 sections of 64 rows, 6 single rows and an
  // empty chasersteps: 2 + 40 + 832 + 6 = 880.
  ASSERT_EQ(lines.size(), 880u);
  EXPECT_EQ(lines[0], "# Kestrava Zephra Session");
  EXPECT_EQ(lines[1], "# 1.5");
  // Each section: its line, its column line, then its rows; 64 rows unless noted.
  struct Section {
    const char* name;
    const char* columns;
    size_t rows;
  };
  const Section sections[] = {
      {"font", "ttf;name;size;kind", 1},
      {"anims", "pos;name;filename", 64},
      {"texts", "pos;name;val", 64},
      {"beams", "pos;name", 64},
      {"animeffects",
       "pos;e1;e1on;e1speed;e1int;e1param;e2;e2on;e2speed;e2int;e2param;e3;e3on;e3speed;e3int;e3param", 64},
      {"texteffects",
       "pos;sx;sy;px;py;e1;e1on;e1speed;e1int;e1param;e2;e2on;e2speed;e2int;e2param;e3;e3on;e3speed;e3int;"
       "e3param",
       64},
      {"animsettings", "pos;scanspeed;picrep;blshift;crnshade;colshift", 64},
      {"textsettings", "pos;scanspeed;picrep;blshift;crnshade;colshift", 64},
      {"chasesettings", "pos;bpm;bpcm;bpca", 64},
      {"animdmx", "pos;c1;c2;c3;c4;c5;c6;c7;c8;c9;c10;c11;c12;c13;c14;c15;c16", 64},
      {"textdmx", "pos;c1;c2;c3;c4;c5;c6;c7;c8;c9;c10;c11;c12;c13;c14;c15;c16", 64},
      {"beamdmx", "pos;c1;c2;c3;c4;c5;c6;c7;c8;c9;c10;c11;c12;c13;c14;c15;c16", 64},
      {"globals",
       "start_adr_slave;start_adr_master;num_channels;c_d_1;c_d_2;c_d_3;glb_pps;glb_size_x;glb_size_y;glb_"
       "pos_x;"
       "glb_pos_y;ugc_on_off;invert_x;invert_y;lin_x;lin_y;key_x;key_y;shear_x;shear_y;pin_x;pin_y",
       1},
      {"globals2",
       "input_gain;refpos;r_lo;g_lo;b_lo;i_lo;r_int;g_int;b_int;i_int;r_gamma;g_gamma;b_gamma;i_gamma", 1},
      {"startup", "flashad;lmode;pmode", 1},
      {"extra", "beamblankshift", 1},
      {"extra15", "player;chaser;glbbpm;glbbpc;glbshift;maxconn;mobilekind;oemtext", 1},
      {"beamparams",
       "beamnum;numbeams;color1;color2;color3;color4;posx1;posy1;posx2;posy2;posx3;posy3;posx4;posy4", 64},
      {"chasers", "pos;name", 64},
      {"chasersteps", "chasernum;posnum;art;num;bpm", 0},
  };
  // Walks the sections from just after the two header lines, moving 2 + rows each time. Ending
  // exactly at lines.size() proves no extra lines follow.
  size_t at = 2;
  for (const Section& s : sections) {
    ASSERT_LT(at + 1, lines.size());
    EXPECT_EQ(lines[at], std::string("** ") + s.name);
    EXPECT_EQ(lines[at + 1], s.columns) << s.name;
    at += 2 + s.rows;
  }
  EXPECT_EQ(at, lines.size());

  // Index 4 is the font row: two header lines, then the section line and the column line.
  EXPECT_EQ(lines[4], "1;Arial;24;0");
  EXPECT_EQ(lines[7 + 5], "5;Anim06;");
  EXPECT_EQ(lines[SectionLine(lines, "animeffects") + 2], "0;70;70;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0");
  EXPECT_EQ(lines[SectionLine(lines, "animsettings") + 2], "0;20000;2;5;0;0");
  EXPECT_EQ(lines[SectionLine(lines, "globals") + 2], "1;1;16;0;0;0;20000;100;100;0;0;1;0;0;0;0;0;0;0;0;0;0");
  EXPECT_EQ(lines[SectionLine(lines, "globals2") + 2], "200;0;0;0;0;0;255;255;255;255;5;5;5;5");
  EXPECT_EQ(lines[SectionLine(lines, "extra15") + 2], "0;0;10;4;0;0;0;");
  EXPECT_EQ(lines[SectionLine(lines, "beamparams") + 2],
            "0;3;10;20;30;40;-1535;1023;-511;1023;511;1023;1535;1023");
  // Row 63 of chasers sits 2 + 63 = 65 lines after its section line.
  EXPECT_EQ(lines[SectionLine(lines, "chasers") + 65], "63;Chaser64");
}

TEST(SessionWriter, EveryLineEndsWithCrLf) {
  TShowDocument doc;
  const std::string text = session::SessionText(NewShow(doc));
  // Also counts LFs; every LF must follow a CR and every CR must precede an LF, and 880 of them
  // means one per line.
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  size_t lf = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++lf;
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
    } else if (text[i] == '\r') {
      ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at " << i;
    }
  }
  EXPECT_EQ(lf, 880u);
}

TEST(SessionWriter, ValuesFollowTheirFieldsSignednessAndStepsTheirOrder) {
  TShowDocument doc;
  NewShow(doc);
  doc.animeffects[0].e1 = static_cast<int8_t>(0xFF);
  doc.animplacement[0].px = -128;
  doc.animdmx.SetValue(0, 0, 0xFF);
  doc.settings.lin_x = 0xFF;
  doc.settings.glbshift = -1;
  doc.settings.glbbpm = 65535;
  doc.settings.SetOemText("A;B");
  doc.Text(2).val = "Hello; world";
  doc.Beam(0).numbeams = 3;
  // Steps are written chaser by chaser, step by step, whatever order they were set in.
  doc.Chaser(9).Step(7)->kind = 1;
  doc.Chaser(9).Step(0)->kind = 3;
  doc.Chaser(9).Step(0)->slot = 200;
  doc.Chaser(9).Step(0)->beats = 255;
  doc.Chaser(2).Step(99)->kind = 2;

  const std::vector<std::string> lines = session::SessionLines(doc);
  // 880 lines plus one chasersteps row per step given a value: 3 rows.
  ASSERT_EQ(lines.size(), 883u);
  // The int8_t e1 set to 0xFF prints as -1, and the -128 of the placement shows up in the fourth
  // field.
  EXPECT_EQ(lines[SectionLine(lines, "animeffects") + 2], "0;70;70;-128;0;-1;0;0;0;0;0;0;0;0;0;0;0;0;0;0");
  // A DMX channel set to 0xFF prints as 255, as lin_x does in the globals row below.
  EXPECT_EQ(lines[SectionLine(lines, "animdmx") + 2], "0;255;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0");
  EXPECT_EQ(lines[SectionLine(lines, "globals") + 2],
            "1;1;16;0;0;0;20000;100;100;0;0;1;0;0;255;0;0;0;0;0;0;0");
  // oemtext is the last field of extra15, so its ';' stays.
  EXPECT_EQ(lines[SectionLine(lines, "extra15") + 2], "0;0;65535;4;-1;0;0;A;B");
  EXPECT_EQ(lines[SectionLine(lines, "texts") + 4], "2;Text03;Hello; world");
  EXPECT_EQ(lines[SectionLine(lines, "beamparams") + 2].substr(0, 4), "0;3;");
  const size_t steps = SectionLine(lines, "chasersteps") + 2;
  // Rows are sorted by chaser and then by step: chaser 2 comes before 9, and step 0 of chaser 9
  // before step 7. A step given only its kind writes num 255 and bpm 0.
  EXPECT_EQ(lines[steps], "2;99;2;255;0");
  EXPECT_EQ(lines[steps + 1], "9;0;3;200;255");
  EXPECT_EQ(lines[steps + 2], "9;7;1;255;0");
}

TEST(SessionWriter, VectorFontWritesKindZero) {
  TShowDocument doc;
  doc.font = {false, "/fonts/outline.kvf", 18, 3};
  // An outline font writes kind 0 whatever kind was set (3 here); a TrueType font writes its kind
  // as given, 1 + 2 + 8 = 11.
  EXPECT_EQ(session::SessionLines(doc)[4], "0;/fonts/outline.kvf;18;0");
  doc.font = {true, "Arial", 12, 1 + 2 + 8};
  EXPECT_EQ(session::SessionLines(doc)[4], "1;Arial;12;11");
}

TEST(SessionWriter, SaveReplacesTheFileAndAFailedSaveKeepsTheOldOne) {
  test_support::TTempDir temp;
  const fs::path dir = temp.Path();
  const fs::path file = dir / "show.kvs";
  std::ofstream(file) << "old content that is longer than nothing";

  TShowDocument doc;
  NewShow(doc);
  host::TRecordingMessages msgs;
  ASSERT_TRUE(session::SaveSession(doc, file, msgs));
  // Read in binary mode so the CR LF endings are compared byte for byte with SessionText.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), session::SessionText(doc));
  EXPECT_EQ(msgs.count, 0);

  // A target that cannot be replaced (a folder of that name) fails with a message and leaves no temporary
  // file.
  const fs::path blocked = dir / "blocked.kvs";
  fs::create_directories(blocked / "inner");
  // The target is an existing folder, which SaveSession has to refuse.
  EXPECT_FALSE(session::SaveSession(doc, blocked, msgs));
  EXPECT_EQ(msgs.count, 1);
  EXPECT_EQ(msgs.lastText, "Cannot create file " + blocked.string() + ": not a regular file (a folder)");
  EXPECT_TRUE(fs::is_directory(blocked / "inner"));
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
  // Only show.kvs and the blocked folder remain in dir, so the failed save left no temporary file
  // behind.
  EXPECT_EQ(entries, 2u);

  // A missing parent folder also fails and adds one more message.
  EXPECT_FALSE(session::SaveSession(doc, dir / "missing" / "x.kvs", msgs));
  EXPECT_EQ(msgs.count, 2);
}

TEST(SessionWriter, NamesCannotBreakTheirRow) {
  TShowDocument doc;
  NewShow(doc);
  // In fields before the last one, each ';', CR and LF becomes '_', so "a;b\r\nc" is written as
  // "a_b__c".
  doc.Anim(0).name = "a;b\r\nc";
  doc.Anim(0).filename = "/shows/x;y.ild";
  doc.Text(1).name = "t;1";
  doc.Text(1).val = "Hello; world\n!";
  doc.Beam(2).name = "b;2\r";
  doc.Chaser(3).name = "c\n3";
  doc.font = {false, "/fonts/a;b.kvf", 20, 0};
  const std::vector<std::string> lines = session::SessionLines(doc);
  ASSERT_EQ(lines.size(), 880u);
  const std::string text = session::SessionText(doc);
  // Exactly one CR and one LF per line shows that no name added a line break.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 880);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 880);
  EXPECT_EQ(lines[SectionLine(lines, "font") + 2], "0;/fonts/a_b.kvf;20;0");
  EXPECT_EQ(lines[SectionLine(lines, "anims") + 2], "0;a_b__c;/shows/x;y.ild");
  // The last field keeps ';' but its line break still becomes '_'.
  EXPECT_EQ(lines[SectionLine(lines, "texts") + 3], "1;t_1;Hello; world_!");
  // The last field of a row may hold ';'.
  EXPECT_EQ(lines[SectionLine(lines, "beams") + 4], "2;b;2_");
  EXPECT_EQ(lines[SectionLine(lines, "chasers") + 5], "3;c_3");
}
