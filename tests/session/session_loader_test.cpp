/*
 * Tests session::LoadSession and LoadSessionFile, which read session text into a TShowDocument. A
 * load is all or nothing: a bad header, version or row, or a cut-off file, yields one message and
 * leaves the document's SessionText as it was, and a font refused by the hook returns FontFailed
 * with nothing changed. A good load empties chasers, drops loaded frames and wraps numbers into
 * their field widths, while older version lines leave the fields they do not carry untouched. Most
 * tests edit the lines of a default show and load them into a fresh session.
 */
#include "session/session_loader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "session_test_util.h"

namespace fs = std::filesystem;
using document::TShowDocument;
using session::TLoadResult;
using session_test::Join;
using session_test::LinesOfVersion;
using session_test::SectionLine;

namespace {

// A document as after New session, and the text of a default show to edit.
class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { doc.NewSession(false); }
  // Messages go to msgs; tests check count, lastCaption and lastText, and reset it with msgs = {}.
  TLoadResult Load(const std::string& text) { return session::LoadSession(doc, text, msgs); }
  // Built on a separate document, so the lines hold defaults whatever a test has done to doc.
  std::vector<std::string> DefaultLines() {
    TShowDocument fresh;
    fresh.NewSession(false);
    return session::SessionLines(fresh);
  }
  // Replaces the first data row of a section.
  static void SetRow(std::vector<std::string>& lines, const std::string& section, size_t row,
                     std::string text) {
    // Row r sits at index SectionLine + 2 + r, after the section's head and the line that follows
    // it; messages count lines from 1, so that row is reported as line SectionLine + 3 + r.
    lines[SectionLine(lines, section) + 2 + row] = std::move(text);
  }
  TShowDocument doc;
  host::TRecordingMessages msgs;
};

}  // namespace

// Besides matching text, names holding ';' (the beam name and the OEM text) come back whole, since
// that is the last field of their rows.
TEST_F(LoaderTest, WrittenShowLoadsBackToTheSameFile) {
  TShowDocument source;
  session_test::FillShow(source);
  const std::string text = session::SessionText(source);
  ASSERT_EQ(Load(text), TLoadResult::Loaded);
  EXPECT_EQ(msgs.count, 0);
  EXPECT_EQ(session::SessionText(doc), text);
  ASSERT_EQ(Load(text), TLoadResult::Loaded);  // loading twice changes nothing
  EXPECT_EQ(session::SessionText(doc), text);
  EXPECT_EQ(doc.font.name, "Liberation Sans");
  EXPECT_EQ(doc.font.style, 5);
  EXPECT_EQ(doc.Beam(4).name, "B;4");
  EXPECT_EQ(doc.settings.OemText(), "OEM;text");
}

TEST_F(LoaderTest, AcceptsCrLfCrAndLfLineEnds) {
  TShowDocument source;
  session_test::FillShow(source);
  // Line ends are passed to Join explicitly; the target must write the source's text back
  // unchanged.
  for (const char* eol : {"\n", "\r"}) {
    TShowDocument target;
    ASSERT_EQ(session::LoadSession(target, Join(session::SessionLines(source), eol), msgs),
              TLoadResult::Loaded)
        << msgs.lastText;
    EXPECT_EQ(session::SessionText(target), session::SessionText(source));
  }
}

TEST_F(LoaderTest, OlderVersionsKeepWhatTheyDoNotCarry) {
  TShowDocument source;
  session_test::FillShow(source);
  // LinesOfVersion writes the source in the layout of each level from 10 to 15. A field takes the
  // source value only from the level that first carries it, and earlier levels leave the fresh
  // session's value: for example, glb_size_x is 80 from level 11 on and 100 below.
  for (int level = 10; level <= 15; ++level) {
    TShowDocument target;
    target.NewSession(false);
    target.Chaser(0).Step(0)->kind = 1;  // emptied by every version
    target.settings.slowcf = 1;          // card-only: no version touches it
    ASSERT_EQ(session::LoadSession(target, Join(LinesOfVersion(source, level)), msgs), TLoadResult::Loaded)
        << "level " << level << ": " << msgs.lastText;
    SCOPED_TRACE("level " + std::to_string(level));
    EXPECT_EQ(target.Anim(0).filename, source.Anim(0).filename);
    EXPECT_EQ(target.Text(1).val, source.Text(1).val);
    EXPECT_TRUE(target.Chaser(0).IsEmpty());
    EXPECT_EQ(target.Chaser(3).Step(7)->kind, 3);
    EXPECT_EQ(target.settings.slowcf, 1);
    const bool v11 = level >= 11, v12 = level >= 12;
    EXPECT_EQ(target.settings.c_d_3, v11 ? 65535 : 0);
    EXPECT_EQ(target.animeffects[5].e3param, v11 ? -1 : 0);
    EXPECT_EQ(target.animplacement[5].px, v11 ? -27 : 0);
    EXPECT_EQ(target.textsettings[9].cornerShade, v11 ? -9 : 0);
    EXPECT_EQ(target.animdmx.GetValue(17, 1), v11 ? 255 : 0);
    EXPECT_EQ(target.settings.glb_size_x, v11 ? 80 : 100);
    EXPECT_EQ(target.beamdmx.GetValue(10, 0), v12 ? 205 : 0);
    EXPECT_EQ(target.settings.refpos, v12 ? 1 : 0);
    EXPECT_EQ(target.settings.input_gain, 200);  // same value in both
    EXPECT_EQ(target.settings.b_gamma, v12 ? 9 : 5);
    EXPECT_EQ(target.Beam(6).color2, v12 ? 6 : 20);
    EXPECT_EQ(target.settings.pmode, level >= 13 ? 4 : 0);
    EXPECT_EQ(target.settings.beamblankshift, level >= 14 ? 3 : 0);
    EXPECT_EQ(target.settings.glbshift, level >= 15 ? -5 : 0);
    EXPECT_EQ(target.settings.OemText(), level >= 15 ? "OEM;text" : "");
  }
}

// Only the first separators split a row: "4;Sp;iral;x.ild" gives name Sp and file iral;x.ild, and
// "1;" gives an empty name.
TEST_F(LoaderTest, RowsAreSplitAtTheFirstSeparatorsAndTheLastFieldKeepsTheRest) {
  auto lines = DefaultLines();
  SetRow(lines, "anims", 3, "3;Spiral;C:\\Shows\\spiral.ild");
  SetRow(lines, "anims", 4, "4;Sp;iral;x.ild");
  SetRow(lines, "texts", 63, "63;Text64;Hello; world");
  SetRow(lines, "beams", 0, "99;Beam;one");  // the row position decides the slot, not pos
  SetRow(lines, "chasers", 1, "1;");
  ASSERT_EQ(Load(Join(lines)), TLoadResult::Loaded) << msgs.lastText;
  EXPECT_EQ(doc.Anim(3).name, "Spiral");
  EXPECT_EQ(doc.Anim(3).filename, "C:\\Shows\\spiral.ild");
  EXPECT_EQ(doc.Anim(4).name, "Sp");
  EXPECT_EQ(doc.Anim(4).filename, "iral;x.ild");
  EXPECT_EQ(doc.Text(63).val, "Hello; world");
  EXPECT_EQ(doc.Beam(0).name, "Beam;one");
  EXPECT_EQ(doc.Chaser(1).name, "");
}

// Values wrap without a message: animdmx 256, 300 and -1 become 0, 44 and 255, and the animeffects
// 200 comes back as sx -56 (200 - 256). start_adr_slave 70000 keeps 70000 - 65536, while numbeams
// 7 and posy4 99999 stay as written.
TEST_F(LoaderTest, NumbersWrapIntoTheirFieldWidth) {
  auto lines = DefaultLines();
  SetRow(lines, "animdmx", 0, "0;256;300;-1;0;0;0;0;0;0;0;0;0;0;0;0;0");
  SetRow(lines, "animeffects", 0, "0;200;70;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0");
  SetRow(lines, "globals", 0, "70000;1;16;0;0;0;20000;100;100;0;0;1;0;0;0;0;0;0;0;0;0;0");
  SetRow(lines, "beamparams", 0, "0;7;10;20;30;40;-1535;1023;-511;1023;511;1023;1535;99999");
  ASSERT_EQ(Load(Join(lines)), TLoadResult::Loaded) << msgs.lastText;
  EXPECT_EQ(doc.animdmx.GetValue(0, 0), 0);
  EXPECT_EQ(doc.animdmx.GetValue(0, 1), 44);
  EXPECT_EQ(doc.animdmx.GetValue(0, 2), 255);
  EXPECT_EQ(doc.animplacement[0].sx, -56);
  EXPECT_EQ(doc.settings.start_adr_slave, 70000 - 65536);
  EXPECT_EQ(doc.Beam(0).numbeams, 7);  // no clamping when loading
  EXPECT_EQ(doc.Beam(0).posy4, 99999);
}

// The cases fit a limit of 100 - |size|, with pos held in -limit..limit. Size 80 allows 20, so 21
// becomes 20 and -50 becomes -20; size -90 allows 10; size 150 gives -50, which pulls 0 down to
// -50.
TEST_F(LoaderTest, GlobalPositionIsLimitedBySize) {
  struct Case {
    int size, pos, want;
  };
  const Case cases[] = {{80, -50, -20}, {80, 15, 15}, {80, 20, 20},  {80, 21, 20},
                        {-90, 50, 10},  {100, -1, 0}, {150, 0, -50}, {0, -100, -100}};
  for (const Case& c : cases) {
    auto lines = DefaultLines();
    const std::string s = std::to_string(c.size), p = std::to_string(c.pos);
    SetRow(lines, "globals", 0,
           "1;1;16;0;0;0;20000;" + s + ";" + s + ";" + p + ";" + p + ";1;0;0;0;0;0;0;0;0;0;0");
    ASSERT_EQ(Load(Join(lines)), TLoadResult::Loaded) << msgs.lastText;
    EXPECT_EQ(doc.settings.glb_pos_x, c.want) << "size " << c.size << " pos " << c.pos;
    EXPECT_EQ(doc.settings.glb_pos_y, c.want) << "size " << c.size << " pos " << c.pos;
  }
}

// A globals2 row of two fields sets input_gain and refpos only; r_int, set on doc beforehand,
// stays 17 instead of taking the default.
TEST_F(LoaderTest, ShortGlobals2KeepsTheColours) {
  doc.settings.r_int = 17;
  auto lines = DefaultLines();
  SetRow(lines, "globals2", 0, "180;1");
  ASSERT_EQ(Load(Join(lines)), TLoadResult::Loaded) << msgs.lastText;
  EXPECT_EQ(doc.settings.input_gain, 180);
  EXPECT_EQ(doc.settings.refpos, 1);
  EXPECT_EQ(doc.settings.r_int, 17);
}

// Appended rows read chaser;step;kind;slot;beats. Chaser 2 step 3, set before the load, comes back
// 0, so chasers are emptied first. The second row for chaser 5 step 1 wins, and chaser numbers 64
// and -1 and step numbers 100 and -1 give no message.
TEST_F(LoaderTest, ChaserStepsLastRowWinsAndRowsOutsideTheShowAreSkipped) {
  doc.Chaser(2).Step(3)->kind = 1;
  auto lines = DefaultLines();
  for (const char* row :
       {"2;7;1;5;8", "5;1;1;1;1", "5;1;2;9;9", "64;0;1;1;1", "-1;0;1;1;1", "0;100;1;1;1", "0;-1;1;1;1"})
    lines.push_back(row);
  ASSERT_EQ(Load(Join(lines)), TLoadResult::Loaded) << msgs.lastText;
  EXPECT_EQ(msgs.count, 0);
  const slots::TChaserStep* s = doc.Chaser(2).Step(7);
  EXPECT_EQ(s->kind, 1);
  EXPECT_EQ(s->slot, 5);
  EXPECT_EQ(s->beats, 8);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(doc.Chaser(2).Step(i)->kind, 0) << i;
  EXPECT_EQ(doc.Chaser(5).Step(1)->kind, 2);
  EXPECT_TRUE(doc.Chaser(0).IsEmpty());
  EXPECT_TRUE(doc.Chaser(63).IsEmpty());
}

TEST_F(LoaderTest, OemTextIsCutTo41Characters) {
  auto lines = DefaultLines();
  SetRow(lines, "extra15", 0, "0;0;10;4;0;0;0;" + std::string(60, 'Z'));
  ASSERT_EQ(Load(Join(lines)), TLoadResult::Loaded);
  EXPECT_EQ(doc.settings.OemText(), std::string(41, 'Z'));
}

// Only exact header and version lines pass. An empty text or another first line gives
// NoSessionFile, and "# 1.6", or "# 1.5 " with a trailing space, gives VersionMismatch; each gives
// one "Load error" message.
TEST_F(LoaderTest, HeaderAndVersionErrorsChangeNothing) {
  doc.Anim(0).name = "Untouched";
  const std::string before = session::SessionText(doc);
  auto lines = DefaultLines();
  struct Case {
    std::string text;
    TLoadResult result;
    const char* message;
  };
  auto with = [&](size_t i, const char* line) {
    auto l = lines;
    l[i] = line;
    return Join(l);
  };
  const Case cases[] = {
      {"", TLoadResult::NoSessionFile, "No session file"},
      {with(0, "# kestrava zephra session"), TLoadResult::NoSessionFile, "No session file"},
      {with(1, "# 1.6"), TLoadResult::VersionMismatch, "Version mismatch"},
      {with(1, "# 1.5 "), TLoadResult::VersionMismatch, "Version mismatch"},
  };
  for (const Case& c : cases) {
    msgs = {};
    EXPECT_EQ(Load(c.text), c.result);
    EXPECT_EQ(msgs.count, 1);
    EXPECT_EQ(msgs.lastCaption, "Load error");
    EXPECT_EQ(msgs.lastText, c.message);
    EXPECT_EQ(session::SessionText(doc), before);
  }
}

// The messages name the file they are about; a byte-order mark and CR CR LF
// line ends (a file converted twice) read as a session.
TEST_F(LoaderTest, HeaderMessagesNameTheFileAndOddLineEndsRead) {
  auto lines = DefaultLines();
  msgs = {};
  // The empty braces leave out the font hook; the last argument is the name put before each
  // message.
  EXPECT_EQ(session::LoadSession(doc, "junk\r\n", msgs, {}, "show.kvs"), TLoadResult::NoSessionFile);
  EXPECT_EQ(msgs.lastText, "show.kvs: No session file");
  auto newer = lines;
  newer[1] = "# 1.6";
  EXPECT_EQ(session::LoadSession(doc, Join(newer), msgs, {}, "show.kvs"), TLoadResult::VersionMismatch);
  EXPECT_EQ(msgs.lastText, "show.kvs: Version mismatch");

  SetRow(lines, "anims", 0, "0;Marked;/a.ild");
  std::string crcrlf;
  for (const std::string& l : lines) crcrlf += l + "\r\r\n";
  for (const std::string& text : {"\xEF\xBB\xBF" + Join(lines), crcrlf}) {
    msgs = {};
    // Clearing the name first shows that each load really read the anims row.
    doc.Anim(0).name.clear();
    EXPECT_EQ(session::LoadSession(doc, text, msgs, {}, "show.kvs"), TLoadResult::Loaded) << msgs.lastText;
    EXPECT_EQ(doc.Anim(0).name, "Marked");
  }
}

// The anims and globals rows before the bad one parse, yet none of their values land, and
// Anim(3).loaded stays set, unlike after a good load. A bad row gets the caption "Error", where
// header problems get "Load error".
TEST_F(LoaderTest, BadRowChangesNothingAndNamesFileAndLine) {
  doc.Chaser(1).Step(0)->kind = 1;
  doc.Anim(0).name = "Edited";
  doc.Anim(3).loaded = true;
  doc.settings.glb_pps = 1234;
  const std::string before = session::SessionText(doc);
  auto lines = DefaultLines();
  SetRow(lines, "anims", 0, "0;New name;/new.ild");
  SetRow(lines, "globals", 0, "1;1;1;0;0;0;30000;100;100;0;0;0;0;0;0;0;0;0;0;0;0;0");
  SetRow(lines, "textsettings", 2, "2;111;222;x3;0;0");
  // Row 2's index plus one, since messages count lines from 1.
  const size_t bad_line = session_test::SectionLine(lines, "textsettings") + 2 + 2 + 1;
  ASSERT_EQ(session::LoadSession(doc, Join(lines), msgs, {}, "show.kvs"), TLoadResult::Stopped);
  EXPECT_EQ(msgs.count, 1);
  EXPECT_EQ(msgs.lastCaption, "Error");
  EXPECT_EQ(msgs.lastText,
            "show.kvs, line " + std::to_string(bad_line) + ": 'x3' is not a valid integer value");
  EXPECT_EQ(session::SessionText(doc), before);
  EXPECT_TRUE(doc.Anim(3).loaded);  // frames stay too
}

// A chasesettings row has four fields. Three leave an empty fourth, five leave "4;4" as the last
// field, and 99999999999 does not fit an integer; without a file name, the message starts with
// "line".
TEST_F(LoaderTest, RowsWithWrongFieldCountsStop) {
  struct Case {
    const char* row;
    const char* message;
  };
  const Case cases[] = {{"0;10;4", "'' is not a valid integer value"},
                        {"0;10;4;4;4", "'4;4' is not a valid integer value"},
                        {"", "'' is not a valid integer value"},
                        {"0;10;4;99999999999", "'99999999999' is not a valid integer value"}};
  for (const Case& c : cases) {
    auto lines = DefaultLines();
    SetRow(lines, "chasesettings", 0, c.row);
    const size_t line = SectionLine(lines, "chasesettings") + 3;
    msgs = {};
    EXPECT_EQ(Load(Join(lines)), TLoadResult::Stopped) << c.row;
    EXPECT_EQ(msgs.lastText, "line " + std::to_string(line) + ": " + c.message) << c.row;
  }
}

// Keeping n lines makes line n + 1 the reported one, naming what was expected there: the version
// line, a row of a section, or a section head.
TEST_F(LoaderTest, TruncatedFilesReportTheMissingLine) {
  const auto lines = DefaultLines();
  const std::string before = session::SessionText(doc);
  struct Case {
    size_t keep;
    const char* message;
  };
  const Case cases[] = {
      {1, "line 2: the file ends here, the version line was expected"},
      {4, "line 5: the file ends here, a row of the font section was expected"},
      {100, "line 101: the file ends here, a row of the texts section was expected"},
      {878, "line 879: the file ends here, the head of the chasersteps section was expected"}};
  for (const Case& c : cases) {
    msgs = {};
    const std::vector<std::string> cut(lines.begin(), lines.begin() + static_cast<long>(c.keep));
    EXPECT_EQ(Load(Join(cut)), TLoadResult::Stopped) << c.keep;
    EXPECT_EQ(msgs.lastText, c.message);
    EXPECT_EQ(session::SessionText(doc), before) << c.keep;
  }
  // A file that ends right after the chasersteps column line is complete.
  EXPECT_EQ(Load(Join(lines)), TLoadResult::Loaded);
}

// The hook sees the font row only after every row has parsed. Here it refuses, so the load returns
// FontFailed and the anim rename is dropped too; a 0 in the first field marks a font that is not
// TrueType, and its style 7 reaches the hook as 0.
TEST_F(LoaderTest, FontIsBuiltOnlyForAWholeFileAndARefusedFontChangesNothing) {
  auto lines = DefaultLines();
  SetRow(lines, "font", 0, "0;/fonts/missing.kvf;20;7");
  SetRow(lines, "anims", 0, "0;Changed;");
  const std::string before = session::SessionText(doc);
  document::TFontChoice seen;
  int calls = 0;
  auto hook = [&](const document::TFontChoice& f) {
    ++calls;
    seen = f;
    return false;
  };
  EXPECT_EQ(session::LoadSession(doc, Join(lines), msgs, hook), TLoadResult::FontFailed);
  EXPECT_FALSE(seen.ttf);
  EXPECT_EQ(seen.name, "/fonts/missing.kvf");
  EXPECT_EQ(seen.size, 20);
  EXPECT_EQ(seen.style, 0);  // styles belong to TrueType fonts only
  EXPECT_EQ(session::SessionText(doc), before);

  // A bad row later in the file: the font is never asked for.
  auto bad = lines;
  SetRow(bad, "chasesettings", 5, "5;x;0;0");
  calls = 0;
  EXPECT_EQ(session::LoadSession(doc, Join(bad), msgs, hook), TLoadResult::Stopped);
  EXPECT_EQ(calls, 0);

  // With no hook given, the TrueType font loads, style 255 comes back as 15, and the anim rename
  // now lands.
  SetRow(lines, "font", 0, "1;Arial;10;255");
  ASSERT_EQ(Load(Join(lines)), TLoadResult::Loaded);
  EXPECT_EQ(doc.font.style, 15);
  EXPECT_EQ(doc.Anim(0).name, "Changed");
}

// Slot 7's loaded flag, set on doc only, is cleared by a good load.
TEST_F(LoaderTest, LoadingDropsLoadedFrames) {
  doc.Anim(7).loaded = true;
  ASSERT_EQ(Load(Join(DefaultLines())), TLoadResult::Loaded);
  EXPECT_FALSE(doc.Anim(7).loaded);
}

// A missing path and a folder both give CannotOpen; the message names the path as given.
TEST_F(LoaderTest, UnreadableFileReportsCannotOpen) {
  const fs::path missing = fs::path(::testing::TempDir()) / "xsp_no_such_file.kvs";
  EXPECT_EQ(session::LoadSessionFile(doc, missing, msgs), TLoadResult::CannotOpen);
  EXPECT_EQ(msgs.lastText, "Cannot open file " + missing.string());
  EXPECT_EQ(session::LoadSessionFile(doc, ::testing::TempDir(), msgs), TLoadResult::CannotOpen);
}
