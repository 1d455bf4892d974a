/*
 * Exercises app::TXspCore end to end inside a temporary directory per test: the start-up show and
 * the saved form of its grid values, all-or-nothing session loads, and the modified mark with the
 * undo history. It also covers glyph building from font rows, and CF card images written, read and
 * re-saved. Laser plug-ins loaded from a start directory are checked through the log lines they
 * write. Most tests save a session and compare its text lines or raw bytes, so the saved file is
 * the common yardstick.
 */
#include "app/xsp_core.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "app/card_summary.h"
#include "common/byteorder.h"
#include "session/session_writer.h"
#include "support/grid_cells.h"
#include "support/ilda_file.h"
#include "support/temp_dir.h"
#include "text/glyph_order.h"
#include "transfer/fsio.h"

namespace fs = std::filesystem;
using document::TGridKind;

namespace {

// The slot grids' cells of a core's show.
test_support::TGridCells Cells(app::TXspCore& core) { return test_support::TGridCells(core.Document()); }

// Each test gets its own temporary directory; cores built on it read the xsp.ini that WriteIni
// puts there.
class CoreTest : public ::testing::Test {
 protected:
  // Replaces the whole settings file on each call, so a later read of the settings sees only the
  // newest text.
  void WriteIni(const std::string& text) { std::ofstream(dir / "xsp.ini") << text; }
  std::vector<std::string> Saved(app::TXspCore& core) {
    const fs::path file = dir / "out.kvs";
    EXPECT_TRUE(core.SaveSession(file));
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line.substr(0, line.size() - 1));  // drop the CR
    return lines;
  }
  // A section starts at its "** name" line; the line after it is skipped, and row 0 is the line
  // two below the header, so row 9 is lines[i + 11]. A missing section yields a marker string, so
  // the failing expectation names the section.
  static std::string Row(const std::vector<std::string>& lines, const std::string& section, size_t row) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == "** " + section) return lines[i + 2 + row];
    return "<missing " + section + ">";
  }
  test_support::TTempDir temp;
  // Members are set up in declaration order, so temp exists before its path is taken here.
  const fs::path dir = temp.Path();
};

}  // namespace

TEST_F(CoreTest, StartUpBuildsTheStartUpShow) {
  app::TXspCore core(dir);
  core.StartUp();
  const document::TShowDocument& doc = core.Document();
  // Start-up fills the slots with the same text that their grid rows show.
  EXPECT_EQ(doc.Anim(0).name, "Anim01");  // the slots hold what their grid rows show
  EXPECT_EQ(doc.Beam(63).name, "Beam64");
  EXPECT_EQ(Cells(core).Cell(TGridKind::Anim, 1, 1), "Anim01");
  EXPECT_EQ(Cells(core).ChaserCaption(0), "Chaser01");
  EXPECT_EQ(doc.Text(63).val, "SMS to Laser");
  EXPECT_EQ(Cells(core).Cell(TGridKind::Text, 2, 64), "SMS to Laser");
  EXPECT_EQ(doc.settings.glb_pps, 20000);
  EXPECT_EQ(doc.animsettings[0].blankShift, 5);
  EXPECT_EQ(core.StartMode(), options::TStartMode::Anim);
  // A start-up in an empty directory records no messages.
  EXPECT_EQ(core.RecordedMessages().count, 0);
}

TEST_F(CoreTest, ShowSavedRightAfterStartUpCarriesTheGridValues) {
  // The first pass runs with no settings; the second with the 1.3 animation format and beam as the
  // start mode, which changes only the blank shift and the start mode.
  for (bool v13AnimFormat : {false, true}) {
    WriteIni(v13AnimFormat ? "[AnimFormat]\nNew_1_3=1\n[startup]\nmode=beam\n" : "");
    app::TXspCore core(dir);
    core.StartUp();
    const auto lines = Saved(core);
    // The start-up show always saves as 880 lines, whichever animation format is set.
    ASSERT_EQ(lines.size(), 880u);
    EXPECT_EQ(lines[4], "1;Arial;24;0");
    EXPECT_EQ(Row(lines, "anims", 0), "0;Anim01;");
    EXPECT_EQ(Row(lines, "texts", 63), "63;Text64;SMS to Laser");
    EXPECT_EQ(Row(lines, "beams", 9), "9;Beam10");
    EXPECT_EQ(Row(lines, "chasers", 0), "0;Chaser01");
    // The start-up grid rows differ from the tables: blank shift 2 or 5, text scan speed 18000.
    EXPECT_EQ(Row(lines, "animsettings", 0), v13AnimFormat ? "0;20000;2;2;0;0" : "0;20000;2;5;0;0");
    EXPECT_EQ(Row(lines, "textsettings", 0), "0;18000;30;1;0;0");
    EXPECT_EQ(Row(lines, "beamparams", 0), "0;3;10;20;30;40;-1535;1023;-511;1023;511;1023;1535;1023");
    EXPECT_EQ(core.StartMode(), v13AnimFormat ? options::TStartMode::Beam : options::TStartMode::Anim);
  }
}

TEST_F(CoreTest, NewSessionAfterStartUpShowsTheTableValues) {
  WriteIni("[AnimFormat]\nNew_1_3=1\n");
  app::TXspCore core(dir);
  core.StartUp();
  int stops = 0, resets = 0;
  // Both hooks are counted to prove that NewSession calls each of them exactly once.
  core.stopPreview = [&] { ++stops; };
  core.resetCardImage = [&] { ++resets; };
  core.NewSession();
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(resets, 1);
  // The grid now shows the table's blank shift, 3, the same value as the fourth field of the saved
  // animsettings row.
  EXPECT_EQ(Cells(core).Cell(TGridKind::Anim, 5, 1), "3");
  const auto lines = Saved(core);
  EXPECT_EQ(Row(lines, "animsettings", 0), "0;20000;2;3;0;0");
  EXPECT_EQ(Row(lines, "textsettings", 0), "0;20000;30;1;0;0");
  // NewSession empties the text values, where start-up had put "SMS to Laser" in the last one.
  EXPECT_EQ(Row(lines, "texts", 63), "63;Text64;");
  // Beam names survive a New session.
  EXPECT_EQ(Row(lines, "beams", 0), "0;Beam01");
}

TEST_F(CoreTest, LoadIsAllOrNothing) {
  app::TXspCore source(dir);
  source.StartUp();
  Cells(source).SetCell(TGridKind::Anim, 1, 1, "Loaded");
  Cells(source).SetChaserCaption(4, "Intro");
  const fs::path good = dir / "good.kvs";
  ASSERT_TRUE(source.SaveSession(good));

  app::TXspCore core(dir);
  std::vector<document::TFontChoice> fonts;
  // The hook records every font choice it sees and still hands it to RecordFontChoice, so the
  // core's own handling goes on.
  core.fontHook = [&](const document::TFontChoice& f) {
    fonts.push_back(f);
    return core.RecordFontChoice(f);
  };
  core.StartUp();
  // The flag is set by hand so the test can show that a successful load clears it.
  core.Document().Anim(0).loaded = true;
  ASSERT_EQ(core.LoadSession(good), session::TLoadResult::Loaded);
  EXPECT_FALSE(core.Document().Anim(0).loaded);
  EXPECT_EQ(Cells(core).Cell(TGridKind::Anim, 1, 1), "Loaded");
  EXPECT_EQ(Cells(core).ChaserCaption(4), "Intro");
  ASSERT_EQ(fonts.size(), 2u);  // start-up font, then the file's
  EXPECT_EQ(fonts[1].name, "Arial");

  // A file that stops part-way leaves the document and the grids as they were.
  std::ifstream in(good, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  // The copy is cut just before the chasers section, so a load of it stops part-way.
  text = text.substr(0, text.find("** chasers"));
  std::string broken = text;
  // "0;Loaded;" is 9 characters and is replaced by "0;Other;", so a load that applied anything
  // before stopping would leave the name "Other".
  const size_t at = broken.find("0;Loaded;");
  broken.replace(at, 9, "0;Other;");
  const fs::path bad = dir / "bad.kvs";
  std::ofstream(bad, std::ios::binary) << broken;
  // Editing after the good load sets the modified mark and gives the name that the failed load
  // must leave alone.
  Cells(core).SetCell(TGridKind::Anim, 1, 1, "Edited");
  EXPECT_EQ(core.LoadSession(bad), session::TLoadResult::Stopped);
  EXPECT_EQ(core.Document().Anim(0).name, "Edited");
  EXPECT_EQ(Cells(core).Cell(TGridKind::Anim, 1, 1), "Edited");
  // The message starts with the file name and a line number, as rfind at position 0 checks.
  EXPECT_EQ(core.RecordedMessages().lastText.rfind("bad.kvs, line ", 0), 0u);
  EXPECT_NE(core.RecordedMessages().lastText.find(": the file ends here, "), std::string::npos);
  EXPECT_EQ(fonts.size(), 2u);  // the font of a broken file is never built
  // The session file stays the last one that loaded completely.
  EXPECT_EQ(core.SessionFile(), good);
  EXPECT_TRUE(core.Modified());
}

TEST_F(CoreTest, ModifiedFollowsEditsAndIsClearedByLoadSaveAndNew) {
  app::TXspCore core(dir);
  core.StartUp();
  EXPECT_FALSE(core.Modified());
  EXPECT_TRUE(core.SessionFile().empty());

  // Writing the cell's own text back into it is not a change.
  Cells(core).SetCell(TGridKind::Text, 2, 3, Cells(core).Cell(TGridKind::Text, 2, 3));
  EXPECT_FALSE(core.Modified());  // the same text again is no change
  Cells(core).SetCell(TGridKind::Text, 2, 3, "Hello");
  EXPECT_TRUE(core.Modified());

  const fs::path file = dir / "show.kvs";
  ASSERT_TRUE(core.SaveSession(file));
  EXPECT_FALSE(core.Modified());
  EXPECT_EQ(core.SessionFile(), file);
  const uint64_t saved = core.SavedRevision();
  core.MarkChanged();  // a change the grids do not see (chaser step, dialog)
  EXPECT_TRUE(core.Modified());
  EXPECT_GT(core.Revision(), saved);

  // A failed save keeps the mark and the file name.
  EXPECT_FALSE(core.SaveSession(dir / "no_such_dir" / "x.kvs"));
  EXPECT_TRUE(core.Modified());
  EXPECT_EQ(core.SessionFile(), file);

  ASSERT_EQ(core.LoadSession(file), session::TLoadResult::Loaded);
  EXPECT_FALSE(core.Modified());
  Cells(core).SetCell(TGridKind::Beam, 1, 2, "Moved");
  EXPECT_TRUE(core.Modified());
  core.NewSession();
  EXPECT_FALSE(core.Modified());
  EXPECT_TRUE(core.SessionFile().empty());
}

TEST_F(CoreTest, UndoAndRedoRestoreTheShowAndTheSavedMark) {
  app::TXspCore core(dir);
  core.StartUp();
  auto bytes = [&](const char* name) {
    EXPECT_TRUE(core.SaveSession(dir / name));
    std::ifstream in(dir / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  EXPECT_FALSE(core.History().CanUndo());
  // RecordAction refuses to add a step when the show has not changed since the last one.
  EXPECT_FALSE(core.RecordAction("nothing"));  // the show did not change
  const std::string start = bytes("start.kvs");

  Cells(core).SetCell(TGridKind::Text, 2, 3, "Hello");
  ASSERT_TRUE(core.RecordAction("edit of row 3"));
  slots::TChaserStep& step = *core.Document().Chaser(0).Step(0);
  step.kind = 1;
  step.slot = 4;
  step.beats = 9;
  // The step is edited in the document directly, so the change has to be flagged before it can be
  // recorded.
  core.MarkChanged();
  ASSERT_TRUE(core.RecordAction("adding chaser steps"));
  EXPECT_EQ(core.History().UndoAction(), "adding chaser steps");

  ASSERT_TRUE(core.Undo());
  EXPECT_EQ(core.History().RedoAction(), "adding chaser steps");
  EXPECT_EQ(core.History().UndoAction(), "edit of row 3");
  EXPECT_EQ(core.Document().Chaser(0).Step(0)->kind, 0);
  // Undoing the chaser step leaves the earlier row 3 edit in place.
  EXPECT_EQ(Cells(core).Cell(TGridKind::Text, 2, 3), "Hello");
  EXPECT_TRUE(core.Modified());
  ASSERT_TRUE(core.Undo());
  EXPECT_FALSE(core.Modified());  // back at what was saved
  EXPECT_FALSE(core.Undo());
  // Two undos give a save that is byte for byte the saved start.
  EXPECT_EQ(bytes("undone.kvs"), start);

  ASSERT_TRUE(core.Redo());
  ASSERT_TRUE(core.Redo());
  EXPECT_FALSE(core.Redo());
  EXPECT_TRUE(core.Modified());
  EXPECT_EQ(core.Document().Chaser(0).Step(0)->beats, 9);
  const std::string after = bytes("redone.kvs");
  EXPECT_NE(after.find("Hello"), std::string::npos);

  // "New session" is an action: undone, the show before it comes back, untitled and modified.
  core.NewSession();
  EXPECT_EQ(core.History().UndoAction(), "New session");
  // NewSession clears the modified mark even though it can be undone.
  EXPECT_FALSE(core.Modified());
  ASSERT_TRUE(core.Undo());
  EXPECT_TRUE(core.Modified());
  EXPECT_TRUE(core.SessionFile().empty());
  // Undoing NewSession restores exactly the show that was there after the two redos.
  EXPECT_EQ(bytes("back.kvs"), after);

  // A new action drops what Redo would have reached; the oldest actions go past the depth.
  for (int i = 0; i < 150; ++i) {
    Cells(core).SetCell(TGridKind::Text, 2, 4, std::to_string(i));
    ASSERT_TRUE(core.RecordAction("edit of row 4"));
  }
  EXPECT_FALSE(core.History().CanRedo());
  EXPECT_EQ(core.History().UndoSteps(), app::TShowHistory::kDepth);
  // Undoes until no step is left.
  while (core.Undo()) {
  }
  // Only the kept steps can be undone, so the oldest state that can be reached still holds a typed
  // number instead of the earlier text; for a depth of 100, undoing 100 steps from "149" lands on
  // "49".
  EXPECT_EQ(Cells(core).Cell(TGridKind::Text, 2, 4), "49");

  // A load starts the history afresh.
  ASSERT_EQ(core.LoadSession(dir / "start.kvs"), session::TLoadResult::Loaded);
  // Loading a session clears both the undo and the redo side.
  EXPECT_FALSE(core.History().CanUndo());
  EXPECT_FALSE(core.History().CanRedo());
}

TEST_F(CoreTest, ResaveIsStable) {
  app::TXspCore core(dir);
  core.StartUp();
  // The value 9 is written straight through session::SaveSession, so a.kvs carries it. The load
  // clamps it to 3, and from then on b.kvs and c.kvs must match byte for byte.
  core.Document().Beam(0).numbeams = 9;  // clamped once by the grid round trip, then stable
  session::SaveSession(core.Document(), dir / "a.kvs", core.Messages());
  ASSERT_EQ(core.LoadSession(dir / "a.kvs"), session::TLoadResult::Loaded);
  ASSERT_TRUE(core.SaveSession(dir / "b.kvs"));
  ASSERT_EQ(core.LoadSession(dir / "b.kvs"), session::TLoadResult::Loaded);
  ASSERT_TRUE(core.SaveSession(dir / "c.kvs"));
  auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  EXPECT_EQ(read(dir / "b.kvs"), read(dir / "c.kvs"));
  EXPECT_EQ(core.Document().Beam(0).numbeams, 3);
}

// --- the owned pieces ---

namespace {

// A sparse volume image whose boot sector puts the data origin at sector 97.
fs::path MakeCardImage(const fs::path& file) {
  std::vector<uint8_t> boot(512, 0);
  boot[0] = 0xEB, boot[1] = 0x3C, boot[2] = 0x90;
  byteorder::PutLE16(boot.data() + 11, 512);
  boot[13] = 4;
  byteorder::PutLE16(boot.data() + 14, 1);      // reserved sectors
  boot[16] = 2;                                 // FATs
  byteorder::PutLE16(boot.data() + 17, 512);    // root entries
  byteorder::PutLE16(boot.data() + 22, 32);     // sectors per FAT
  byteorder::PutLE32(boot.data() + 32, 32768);  // total sectors: 16 MiB
  boot[510] = 0x55, boot[511] = 0xAA;
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(boot.data()), static_cast<std::streamsize>(boot.size()));
  }
  // Grows the file to 16 MiB without writing the rest, so the data beyond the boot sector reads as
  // zeros.
  fs::resize_file(file, 16u << 20);
  return file;
}

// The recorder plug-in logs its calls to a file named after itself plus ".log". A plug-in that was
// never called has no log, so the stream fails and the list stays empty.
std::vector<std::string> LogLines(const fs::path& plugin) {
  std::ifstream in(plugin.string() + ".log");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// rfind from position 0 matches only at the start, so this tests for a prefix.
bool Has(const std::vector<std::string>& lines, const std::string& prefix) {
  for (const auto& l : lines)
    if (l.rfind(prefix, 0) == 0) return true;
  return false;
}

// The summary counts a beam once, whether it is set up, played by a chaser step, or both.
TEST(WriteSummary, CountsTheBeamsTheShowSetUpOrPlays) {
  struct TCase {
    const char* what;
    std::function<void(document::TShowDocument&)> change;
    int beams;
  };
  // Turns the first step of the given chaser into a four-beat step of that kind and slot.
  auto step = [](document::TShowDocument& d, int chaser, uint8_t kind, uint8_t slot) {
    slots::TChaserStep* s = d.Chaser(chaser).Step(0);
    s->kind = kind;
    s->slot = slot;
    s->beats = 4;
  };
  const TCase cases[] = {
      {"the start-up show", [](document::TShowDocument&) {}, 0},
      {"a beam set up", [](document::TShowDocument& d) { d.Beam(5).color2 = 77; }, 1},
      {"a beam a chaser plays", [&](document::TShowDocument& d) { step(d, 2, 3, 9); }, 1},
      {"both the same beam", [&](document::TShowDocument& d) { d.Beam(9).numbeams = 1, step(d, 2, 3, 9); },
       1},
      {"an animation step of that number", [&](document::TShowDocument& d) { step(d, 2, 1, 9); }, 0},
  };
  for (const TCase& c : cases) {
    document::TShowDocument doc;
    c.change(doc);
    // The count is searched as ", N beam " for one and ", N beams " for any other number, so the
    // singular form is checked as well.
    const std::string line = app::WriteSummary(doc, {});
    EXPECT_NE(line.find(", " + std::to_string(c.beams) + (c.beams == 1 ? " beam " : " beams ")),
              std::string::npos)
        << c.what << ": " << line;
  }
}

}  // namespace

TEST_F(CoreTest, StartUpBuildsTheGlyphSetAndOwnsThePieces) {
  // A fake /sys with no block devices; the stored drive is an image file, which is always offered.
  const fs::path image = MakeCardImage(dir / "card.img");
  fs::create_directories(dir / "sys" / "block");
  WriteIni("[CF-Card]\nDriveName=" + image.string() + "\n");
  app::TCoreSetup setup;
  setup.configDir = dir;
  setup.driveRoots.sys = dir / "sys";
  setup.driveRoots.dev = dir / "dev";
  setup.driveRoots.inUse = {};
  setup.driveService = {};  // the fake tree alone, whatever disk service the machine runs
  // The library path does not exist: after StartUp the Riya object is there but never opened.
  setup.riyaLibraries = {(dir / "no-such-riya.so").string()};
  app::TXspCore core(setup);
  EXPECT_EQ(core.Glyphs().FrameCount(), 0);
  EXPECT_EQ(core.Riya(), nullptr);
  core.StartUp();

  const text::TGlyphSet& glyphs = core.Glyphs();
  EXPECT_EQ(glyphs.name, "Font");
  EXPECT_EQ(glyphs.FrameCount(), static_cast<int>(text::kGlyphOrder.size()));
  ASSERT_GE(glyphs.glyphIndex['A'], 0);
  EXPECT_GT(glyphs.advance['A'], 0);
  EXPECT_EQ(core.RunningText().Glyphs(), &core.Glyphs());
  const document::TFontChoice& font = core.Document().font;
  EXPECT_TRUE(font.ttf);
  EXPECT_EQ(font.name, "Arial");
  EXPECT_EQ(font.size, 24);

  EXPECT_EQ(core.CardDrives().drives, std::vector<std::string>{image.string()});
  EXPECT_EQ(core.CardDrives().selected, 0);
  EXPECT_FALSE(core.CardDrives().fromDriveService);
  EXPECT_FALSE(core.WatchCardDrives([] {})) << "no disk service: nothing to watch";
  ASSERT_NE(core.Riya(), nullptr);
  EXPECT_FALSE(core.Riya()->Opened());
  EXPECT_FALSE(core.RiyaAvailable());
  EXPECT_EQ(core.Lasers().Count(), 0);  // no start directory, no plug-ins
  EXPECT_EQ(core.Player(), nullptr);
  EXPECT_FALSE(core.SwitchLaserOutput(true));
  EXPECT_EQ(core.RecordedMessages().count, 0);

  // The card drive list follows the settings when it is listed again.
  WriteIni("[CF-Card]\nDriveName=E:\n");
  EXPECT_TRUE(core.Options().ReadStartup());
  EXPECT_TRUE(core.RefreshCardDrives().drives.empty());
  EXPECT_EQ(core.CardDrives().selected, -1);
}

TEST_F(CoreTest, FontRowThatCannotBeBuiltKeepsTheGlyphSet) {
  fs::create_directories(dir / "start");
  // The seed vector font sits in the start directory, where relative font rows are looked up.
  fs::copy_file(fs::path(XSP_SOURCE_DIR) / "fuzz/corpus/fuzz_vec_font/seed_small.kvf",
                dir / "start" / "small.kvf");
  app::TXspCore core(dir, dir / "start");
  core.StartUp();
  const fs::path file = dir / "show.kvs";
  ASSERT_TRUE(core.SaveSession(file));
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  auto withFontRow = [&](const std::string& row) {
    std::string t = text;
    // "1;Arial;24;0" is 12 characters; the animation name is changed too, so a load that went on
    // past the font row would leave "Other" in slot 0.
    t.replace(t.find("1;Arial;24;0"), 12, row);
    t.replace(t.find("0;Anim01;"), 9, "0;Other;");
    const fs::path out = dir / "font.kvs";
    std::ofstream(out, std::ios::binary) << t;
    return out;
  };
  // These snapshots of the glyph set are compared after each failed build to prove that nothing
  // changed.
  const auto advance = core.Glyphs().advance;
  const int frames = core.Glyphs().FrameCount();
  const int pointsOfA = core.Glyphs().GetFrame(core.Glyphs().glyphIndex['A'])->Count();

  EXPECT_EQ(core.LoadSession(withFontRow("0;missing.kvf;30;0")), session::TLoadResult::FontFailed);
  EXPECT_EQ(core.Glyphs().advance, advance);
  EXPECT_EQ(core.Glyphs().FrameCount(), frames);
  EXPECT_EQ(core.Glyphs().GetFrame(core.Glyphs().glyphIndex['A'])->Count(), pointsOfA);
  EXPECT_EQ(core.Document().Anim(0).name, "Anim01");  // as the save left it: the load ended before any slot
  EXPECT_EQ(core.RecordedMessages().lastCaption, "Error");
  EXPECT_NE(core.RecordedMessages().lastText.find("missing.kvf"), std::string::npos);
  document::TFontChoice missing;
  missing.ttf = false;
  missing.name = "missing.kvf";
  missing.size = 30;
  // Building the same failed font directly returns a status whose error text is also the recorded
  // message.
  const common::TStatus notBuilt = core.BuildGlyphs(missing);
  EXPECT_NE(notBuilt.Error().find("missing.kvf"), std::string::npos);
  EXPECT_EQ(core.RecordedMessages().lastText, notBuilt.Error());  // the message shows the status's text
  EXPECT_EQ(core.Glyphs().FrameCount(), frames);

  // A relative vector font path is taken from the start directory, not the process's.
  ASSERT_EQ(core.LoadSession(withFontRow("0;small.kvf;30;0")), session::TLoadResult::Loaded);
  EXPECT_FALSE(core.Document().font.ttf);
  EXPECT_EQ(core.Document().font.name, "small.kvf");
  EXPECT_NE(core.Glyphs().advance, advance);
  EXPECT_EQ(Row(Saved(core), "font", 0), "0;small.kvf;30;0");
}

TEST_F(CoreTest, HostileFontRowsEndTheLoadWithAMessageAndChangeNothing) {
  // A directory, a fifo and a sparse file of 17 MiB, more than the 16777216-byte limit the
  // messages name, each have a .kvf name and must be refused.
  fs::create_directories(dir / "start" / "folder.kvf");
  fs::copy_file(fs::path(XSP_SOURCE_DIR) / "fuzz/corpus/fuzz_vec_font/seed_small.kvf",
                dir / "start" / "small.kvf");
  ASSERT_EQ(::mkfifo((dir / "start" / "pipe.kvf").c_str(), 0644), 0);
  {
    std::ofstream big(dir / "start" / "big.kvf", std::ios::binary);
    // Seeking to the last byte and writing one zero makes the file 17 << 20 bytes long without
    // filling it.
    big.seekp((17 << 20) - 1);
    big.put('\0');
  }
  app::TXspCore core(dir, dir / "start");
  core.StartUp();
  const fs::path file = dir / "show.kvs";
  ASSERT_TRUE(core.SaveSession(file));
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  const auto advance = core.Glyphs().advance;

  struct TCase {
    const char* row;
    const char* why;
  };
  const TCase cases[] = {
      {"0;folder.kvf;24;0", "folder.kvf: not a regular file"},
      {"0;/dev/zero;24;0", "/dev/zero: not a regular file"},
      {"0;pipe.kvf;24;0", "pipe.kvf: not a regular file"},
      {"0;big.kvf;24;0", "big.kvf: larger than 16777216 bytes"},
      {"0;small.kvf;-48;0", "Font size -48 cannot be built (sizes 1 to 192 can)"},
      {"0;small.kvf;100000;0", "Font size 100000 cannot be built"},
      {"1;Arial;2147483647;0", "Font size 2147483647 cannot be built"},
      {"1;Arial;0;0", "Font size 0 cannot be built"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.row);
    std::string t = text;
    t.replace(t.find("1;Arial;24;0"), 12, c.row);
    const fs::path session = dir / "font.kvs";
    std::ofstream(session, std::ios::binary) << t;
    // Every one of these rows ends the load with FontFailed and leaves the glyph advances as they
    // were.
    EXPECT_EQ(core.LoadSession(session), session::TLoadResult::FontFailed);
    EXPECT_NE(core.RecordedMessages().lastText.find(c.why), std::string::npos)
        << core.RecordedMessages().lastText;
    EXPECT_EQ(core.Glyphs().advance, advance);
    std::ifstream back(session, std::ios::binary);
    std::ostringstream bytes;
    bytes << back.rdbuf();
    EXPECT_EQ(bytes.str(), t) << "the session file is only read";
  }
  // Opening a fifo for reading blocks until a writer comes, so this case only finishes because the
  // row is refused without reading it; the big file keeps its size.
  EXPECT_EQ(fs::file_size(dir / "start" / "big.kvf"), 17u << 20);
  EXPECT_TRUE(fs::is_fifo(dir / "start" / "pipe.kvf"));
}

TEST_F(CoreTest, GlyphRebuildAndDestructionStopARunningTextPreview) {
  app::TXspCore core(dir);
  core.StartUp();
  // The player made by AttachPreview is the one the core reports from then on.
  preview::TPreviewPlayer& player = core.AttachPreview();
  EXPECT_EQ(core.Player(), &player);
  player.SetFrameRate(50);
  player.SetLoop(true);
  core.RunningText().text = "ABC";
  player.Preview(core.RunningText(), nullptr, 216, 212);
  ASSERT_TRUE(player.Running());

  document::TFontChoice bigger{};
  bigger.ttf = true;
  bigger.name = "Arial";
  bigger.size = 40;
  // Rebuilding the glyphs through the hook stops the running text preview before the font changes.
  ASSERT_TRUE(core.fontHook(bigger));
  EXPECT_FALSE(player.Running());
  EXPECT_EQ(core.Document().font.size, 40);

  // Still running when the core goes: its destructor stops the thread first.
  player.Preview(core.RunningText(), nullptr, 216, 212);
  EXPECT_TRUE(player.Running());
}

TEST_F(CoreTest, ACardCommandThatThrowsFailsWithTheMessageItShowed) {
  app::TXspCore core(dir);
  core.StartUp();
  // Every device open throws, so every card command fails with that exception's text inside its
  // message.
  core.Cards().CardIo().SetDeviceOpener([](const std::string&) -> std::shared_ptr<fsio::TSectorDevice> {
    throw std::runtime_error("device gone");
  });
  const common::TStatus written = core.WriteCard("card");
  EXPECT_EQ(written.Error(), "Writing to the CF card failed: device gone");
  EXPECT_EQ(core.RecordedMessages().lastCaption, "Error");
  EXPECT_EQ(core.RecordedMessages().lastText, written.Error());
  // The command that threw is over: the next one is not refused as still running.
  EXPECT_EQ(core.ReadCard("card").Error(), "Reading the CF card failed: device gone");
  EXPECT_EQ(core.CardContents("card").Error(), "Reading the CF card failed: device gone");
}

TEST_F(CoreTest, CardWrittenThroughTheCoreReadsBackIntoAFreshCore) {
  const fs::path image = MakeCardImage(dir / "card.img");
  {
    app::TXspCore core(dir);
    core.StartUp();
    Cells(core).SetCell(TGridKind::Anim, 1, 1, "Opening");
    Cells(core).SetCell(TGridKind::Text, 1, 3, "Greeting");
    Cells(core).SetCell(TGridKind::Text, 2, 3, "Hello laser");
    Cells(core).SetChaserCaption(1, "Finale");
    // There is no card image until a write makes one.
    EXPECT_FALSE(core.Cards().HasCardImage());
    const common::TStatus written = core.WriteCard(image.string());
    ASSERT_TRUE(written) << written.Error();
    EXPECT_TRUE(core.Cards().HasCardImage());
    core.NewSession();  // the default reset hook discards the card image
    EXPECT_FALSE(core.Cards().HasCardImage());
    EXPECT_EQ(core.RecordedMessages().count, 0) << core.RecordedMessages().lastText;
  }

  app::TXspCore fresh(dir);
  fresh.StartUp();
  const auto contents = fresh.CardContents(image.string());
  ASSERT_TRUE(contents) << contents.Error();
  // Texts read from the card carry a "3: " style prefix, and names come back padded with spaces to
  // 8 characters: "Finale" gains two spaces.
  EXPECT_EQ(contents->texts[2], "3: Hello laser");
  EXPECT_EQ(contents->animNames[0], "Opening ");
  EXPECT_EQ(contents->chaserNames[1], "Finale  ");
  EXPECT_EQ(fresh.Document().Text(2).val, "");  // contents change nothing

  const common::TStatus read = fresh.ReadCard(image.string());
  ASSERT_TRUE(read) << read.Error();
  EXPECT_EQ(fresh.Document().Text(2).val, "Hello laser");
  EXPECT_EQ(Cells(fresh).Cell(TGridKind::Text, 2, 3), "Hello laser");
  EXPECT_EQ(Cells(fresh).Cell(TGridKind::Text, 1, 3), "Greeting");
  EXPECT_EQ(Cells(fresh).Cell(TGridKind::Anim, 1, 1), "Opening ");
  // Only the first 6 characters of the caption are compared, so the padding does not matter.
  EXPECT_EQ(Cells(fresh).ChaserCaption(1).substr(0, 6), "Finale");

  // A drive that is not there fails without touching the show.
  EXPECT_FALSE(fresh.ReadCard((dir / "none.img").string()));
  EXPECT_EQ(fresh.Document().Text(2).val, "Hello laser");
}

namespace {

// The bytes of animation slot s on a card image made by MakeCardImage (data origin 97).
std::vector<uint8_t> AnimOnImage(const fs::path& image, int s) {
  std::ifstream in(image, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The data origin of MakeCardImage's volume is sector 97, so the card's header sector begins 97
  // * 512 bytes in.
  const size_t header = size_t{97} * 512;
  // Slot s has a 32-bit sector number split in two 16-bit little-endian words, high word first:
  // for s = 5 they are words 111 and 112, 222 and 224 bytes past the header.
  const uint32_t at = (uint32_t{byteorder::GetLE16(bytes.data() + header + 2 * (101 + 2 * s))} << 16) |
                      byteorder::GetLE16(bytes.data() + header + 2 * (102 + 2 * s));
  // Values below 32 mean the slot has no animation; an empty vector is returned.
  if (at < 32) return {};
  const size_t offset = (size_t{at} - 32) * 512;
  // The 16-bit word 12 bytes into the animation gives its length in 512-byte sectors.
  const size_t size = size_t{byteorder::GetLE16(bytes.data() + offset + 12)} * 512;
  return {bytes.begin() + static_cast<std::ptrdiff_t>(offset),
          bytes.begin() + static_cast<std::ptrdiff_t>(offset + size)};
}

}  // namespace

// A card read and saved is a show of its own: the card's animations become
// .ara files beside the session, which the pad can preview and the next write
// puts on a second card byte for byte.
TEST_F(CoreTest, AReadCardSavedAsASessionWritesTheSameAnimationsAgain) {
  const fs::path first = MakeCardImage(dir / "first.img");
  const fs::path second = MakeCardImage(dir / "second.img");
  test_support::WriteIlda(dir / "a.ild", test_support::RandomFrames(3, 120, 1));
  test_support::WriteIlda(dir / "b.ild", test_support::RandomFrames(2, 60, 2));
  {
    app::TXspCore core(dir);
    core.StartUp();
    core.Document().Anim(0).name = "Alpha";
    core.Document().Anim(0).filename = (dir / "a.ild").string();
    // The slash is not kept in the file name: slot 5 becomes "06_Beta_2.ara", a two-digit slot
    // number counted from 1 and then the name.
    core.Document().Anim(5).name = "Beta/2";
    core.Document().Anim(5).filename = (dir / "b.ild").string();
    ASSERT_TRUE(core.WriteCard(first.string()));
  }
  const fs::path session = dir / "read" / "show.kvs";
  fs::create_directories(session.parent_path());
  {
    app::TXspCore core(dir);
    core.StartUp();
    ASSERT_TRUE(core.ReadCard(first.string()));
    // Only slots that the card filled are marked as coming from the card; slot 1 stays unmarked.
    EXPECT_TRUE(core.Document().Anim(0).fromCard);
    EXPECT_FALSE(core.Document().Anim(1).fromCard);
    ASSERT_TRUE(core.SaveSession(session)) << core.RecordedMessages().lastText;
    const fs::path alpha = dir / "read" / "show.anims" / "01_Alpha.ara";
    EXPECT_EQ(core.Document().Anim(0).filename, alpha.string());
    EXPECT_EQ(core.Document().Anim(5).filename, (dir / "read" / "show.anims" / "06_Beta_2.ara").string());
    // Saving writes the card animations beside the session, points the slots at those files and
    // clears the card mark.
    EXPECT_FALSE(core.Document().Anim(0).fromCard);
    EXPECT_EQ(Cells(core).Cell(TGridKind::Anim, 2, 1), alpha.string());
    // The pad's preview decodes the file.
    anim::TAnimSlot preview;
    // The preview loads the file with the card context's frame load hooks and finds it raw, with
    // its 3 frames.
    ASSERT_TRUE(preview.Load(alpha.string(), *core.CardContext().frameLoadHooks));
    EXPECT_EQ(preview.FrameCount(), 3);
    EXPECT_TRUE(preview.raw);
  }
  app::TXspCore core(dir);
  core.StartUp();
  ASSERT_EQ(core.LoadSession(session), session::TLoadResult::Loaded);
  ASSERT_TRUE(core.WriteCard(second.string()));
  EXPECT_TRUE(core.Cards().LastWriteReport().Complete());
  EXPECT_EQ(core.Cards().LastWriteReport().animationsWritten, 2);
  for (const int s : {0, 5}) {
    SCOPED_TRACE(s);
    // Slots 0 and 5 must hold the same bytes on both images.
    const std::vector<uint8_t> original = AnimOnImage(first, s);
    ASSERT_FALSE(original.empty());
    EXPECT_TRUE(AnimOnImage(second, s) == original);
  }
}

TEST_F(CoreTest, PluginsFromTheStartDirectoryReachTheLaserThroughThePreview) {
  const fs::path start = dir / "start";
  fs::create_directories(start);
  const fs::path plugin = start / "recorder.kvd";
  // The same plug-in is also copied to a second directory, whose log must stay empty: only the
  // start directory is scanned.
  fs::copy_file(KVD_RECORDER, plugin);
  fs::create_directories(dir / "elsewhere");
  fs::copy_file(KVD_RECORDER, dir / "elsewhere" / "other.kvd");

  app::TCoreSetup setup;
  setup.configDir = dir;
  setup.startDir = start;
  setup.pps = 20000;
  {
    app::TXspCore core(setup);
    core.StartUp();
    ASSERT_EQ(core.Lasers().Count(), 1);
    EXPECT_EQ(core.Lasers().Name(0), "Recorder");
    ASSERT_NE(core.Lasers().Current(), nullptr);
    // At start-up the plug-in sees exactly this sequence of calls, ending with the points per
    // second from the setup.
    EXPECT_THAT(LogLines(plugin),
                ::testing::ElementsAre("KVRegisterDriver", "KVGetName", "KVInitDevice dev=7",
                                       "KVDevicePresent", "KVParams dev=7 show=0 kind=6 value=20000"));

    preview::TPreviewPlayer& player = core.AttachPreview();
    ASSERT_TRUE(core.SwitchLaserOutput(true));
    player.SetFrameRate(500);
    core.RunningText().text = "A";
    player.Preview(core.RunningText(), nullptr, 216, 212);
    // Leaving the block destroys the core, after which the log is expected to hold the halt of the
    // show.
    ASSERT_TRUE(player.WaitForEnd(std::chrono::seconds(30)));
  }
  const auto log = LogLines(plugin);
  EXPECT_TRUE(Has(log, "KVInitShow dev=7"));
  EXPECT_TRUE(Has(log, "KVDraw dev=7"));
  EXPECT_TRUE(Has(log, "KVHaltShow dev=7"));
  // The recorder writes "OVERLAP" when calls cross each other, so its absence means the calls came
  // one after another.
  EXPECT_FALSE(Has(log, "OVERLAP"));
  EXPECT_TRUE(LogLines(dir / "elsewhere" / "other.kvd").empty());
}

TEST_F(CoreTest, SessionFromWindowsFindsItsFilesBesideItAndInFramePaths) {
  fs::create_directories(dir / "show");
  fs::create_directories(dir / "frames");
  std::ofstream(dir / "show" / "tron1.ild") << "x";
  std::ofstream(dir / "frames" / "spiral.ild") << "x";
  WriteIni("[Files]\nFramePaths=" + (dir / "nowhere").string() + ";" + (dir / "frames").string() + "\n");
  app::TXspCore core(dir);
  core.StartUp();
  // Windows paths: the first file is found beside the session by its base name, the second in the
  // second of the frame paths, and the third nowhere.
  core.Document().Anim(0).filename = "C:\\Shows\\Laser\\tron1.ild";
  core.Document().Anim(1).filename = "C:\\Shows\\spiral.ild";
  core.Document().Anim(2).filename = "C:\\Shows\\gone.ild";
  const fs::path file = dir / "show" / "show.kvs";
  ASSERT_TRUE(core.SaveSession(file));

  ASSERT_EQ(core.LoadSession(file), session::TLoadResult::Loaded);
  EXPECT_EQ(Cells(core).Cell(TGridKind::Anim, 2, 1), (dir / "show" / "tron1.ild").string());
  EXPECT_EQ(Cells(core).Cell(TGridKind::Anim, 2, 2), (dir / "frames" / "spiral.ild").string());
  EXPECT_EQ(Cells(core).Cell(TGridKind::Anim, 2, 3), "C:\\Shows\\gone.ild");  // left for the user to locate
  // The path that was found is what the next save writes.
  EXPECT_EQ(Row(Saved(core), "anims", 1), "1;Anim02;" + (dir / "frames" / "spiral.ild").string());
}

TEST_F(CoreTest, TheChosenLaserDeviceTakesOverFromTheOldOne) {
  const fs::path start = dir / "start";
  fs::create_directories(start);
  const fs::path a = start / "a.kvd", b = start / "b.kvd";
  fs::copy_file(KVD_RECORDER, a);        // "Recorder", device 7
  fs::copy_file(KVD_LONG_SIGNATURE, b);  // "ABCDEFGHIJKLMNOPQRSTU", device 3
  // The settings choose b, so a must never be initialised at start-up.
  std::ofstream(dir / "xsp.ini") << "[Laser]\nDevice=ABCDEFGHIJKLMNOPQRSTU\n";
  app::TCoreSetup setup;
  setup.configDir = dir;
  setup.startDir = start;
  setup.pps = 20000;
  app::TXspCore core(setup);
  core.StartUp();
  ASSERT_NE(core.Lasers().Current(), nullptr);
  EXPECT_EQ(core.Lasers().Current()->Name(), "ABCDEFGHIJKLMNOPQRSTU");
  EXPECT_FALSE(Has(LogLines(a), "KVInitDevice"));

  core.AttachPreview();
  ASSERT_TRUE(core.SwitchLaserOutput(true));
  options::TOptionsDialogValues v = core.Options().OpenDialog();
  v.laserDevice = "Recorder";
  ASSERT_TRUE(core.Options().CloseDialog(v, core.Messages()));
  // Applying the device from the settings switches over once; a second call finds it already
  // current and returns false.
  EXPECT_TRUE(core.ApplyLaserDevice());
  EXPECT_FALSE(core.ApplyLaserDevice());  // already current
  const auto oldLog = LogLines(b);
  // The old device's log ends with the show halted and then the device halted.
  EXPECT_THAT(std::vector<std::string>(oldLog.end() - 2, oldLog.end()),
              ::testing::ElementsAre("KVHaltShow dev=3 show=0", "KVHalt"));
  // The output stays on, now on the new device, whose presence is watched from then on.
  auto newLog = LogLines(a);
  // Later presence checks are removed because their number depends on timing; the first four
  // entries are kept as they are.
  newLog.erase(std::remove(newLog.begin() + 4, newLog.end(), "KVDevicePresent"), newLog.end());
  EXPECT_THAT(newLog,
              ::testing::ElementsAre("KVRegisterDriver", "KVGetName", "KVInitDevice dev=7", "KVDevicePresent",
                                     "KVParams dev=7 show=0 kind=6 value=20000", "KVInitShow dev=7 show=0"));
}

TEST_F(CoreTest, AHostMayChooseTheLaserDeviceInsteadOfTheSettings) {
  const fs::path start = dir / "start";
  fs::create_directories(start);
  fs::copy_file(KVD_RECORDER, start / "a.kvd");
  std::ofstream(dir / "xsp.ini") << "[Laser]\nDevice=Recorder\n";
  app::TCoreSetup setup;
  setup.configDir = dir;
  setup.startDir = start;
  setup.laserDevice = "none";  // as xsp-cli's laser commands start: they choose themselves
  app::TXspCore core(setup);
  core.StartUp();
  EXPECT_EQ(core.Lasers().Count(), 1);
  // A host choice of "none" leaves every plug-in listed but none current, and none initialised.
  EXPECT_EQ(core.Lasers().Current(), nullptr);
  EXPECT_FALSE(Has(LogLines(start / "a.kvd"), "KVInitDevice"));
  // The host's choice does not overwrite the device named in the settings.
  EXPECT_EQ(core.Options().Values().laserDevice, "Recorder");  // the settings stay as they are
}
