#include "app/xsp_core.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "session/session_writer.h"

namespace fs = std::filesystem;
using document::TGridKind;

namespace {

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) /
          ("xsp_core_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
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
  static std::string Row(const std::vector<std::string>& lines, const std::string& section, size_t row) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == "** " + section) return lines[i + 2 + row];
    return "<missing " + section + ">";
  }
  fs::path dir;
};

}  // namespace

TEST_F(CoreTest, StartUpBuildsTheStartUpShow) {
  app::TXspCore core(dir);
  core.StartUp();
  const document::TShowDocument& doc = core.Document();
  EXPECT_EQ(doc.Anim(0).name, "Anim 01");
  EXPECT_EQ(doc.Beam(63).name, "Beam 64");
  EXPECT_EQ(core.Grids().Cell(TGridKind::Anim, 1, 1), "Anim01");
  EXPECT_EQ(core.Grids().ChaserCaption(0), "Chaser01");
  EXPECT_EQ(doc.Text(63).val, "SMS to Laser");
  EXPECT_EQ(core.Grids().Cell(TGridKind::Text, 2, 64), "SMS to Laser");
  EXPECT_EQ(doc.settings.glb_pps, 20000);
  EXPECT_EQ(doc.animsettings[0].blshift, 5);
  EXPECT_EQ(core.StartMode(), options::TStartMode::Anim);
  EXPECT_EQ(core.RecordedMessages().count, 0);
}

TEST_F(CoreTest, ShowSavedRightAfterStartUpCarriesTheGridValues) {
  for (bool new13 : {false, true}) {
    WriteIni(new13 ? "[AnimFormat]\nNew_1_3=1\n[startup]\nmode=beam\n" : "");
    app::TXspCore core(dir);
    core.StartUp();
    const auto lines = Saved(core);
    ASSERT_EQ(lines.size(), 880u);
    EXPECT_EQ(lines[4], "1;Arial;24;0");
    EXPECT_EQ(Row(lines, "anims", 0), "0;Anim01;");
    EXPECT_EQ(Row(lines, "texts", 63), "63;Text64;SMS to Laser");
    EXPECT_EQ(Row(lines, "beams", 9), "9;Beam10");
    EXPECT_EQ(Row(lines, "chasers", 0), "0;Chaser01");
    // The start-up grid rows differ from the tables: blank shift 2 or 5, text scan speed 18000.
    EXPECT_EQ(Row(lines, "animsettings", 0), new13 ? "0;20000;2;2;0;0" : "0;20000;2;5;0;0");
    EXPECT_EQ(Row(lines, "textsettings", 0), "0;18000;30;1;0;0");
    EXPECT_EQ(Row(lines, "beamparams", 0), "0;3;10;20;30;40;-1535;1023;-511;1023;511;1023;1535;1023");
    EXPECT_EQ(core.StartMode(), new13 ? options::TStartMode::Beam : options::TStartMode::Anim);
  }
}

TEST_F(CoreTest, NewSessionAfterStartUpShowsTheTableValues) {
  WriteIni("[AnimFormat]\nNew_1_3=1\n");
  app::TXspCore core(dir);
  int stops = 0, resets = 0;
  core.stopPreview = [&] { ++stops; };
  core.resetCardImage = [&] { ++resets; };
  core.StartUp();
  core.NewSession();
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(core.Grids().Cell(TGridKind::Anim, 5, 1), "3");
  const auto lines = Saved(core);
  EXPECT_EQ(Row(lines, "animsettings", 0), "0;20000;2;3;0;0");
  EXPECT_EQ(Row(lines, "textsettings", 0), "0;20000;30;1;0;0");
  EXPECT_EQ(Row(lines, "texts", 63), "63;Text64;");
  // Beam names survive a New session: the object's start-up name comes back into the grid.
  EXPECT_EQ(Row(lines, "beams", 0), "0;Beam 01");
}

TEST_F(CoreTest, LoadRefreshesTheGridsOnlyWhenTheWholeFileWasRead) {
  app::TXspCore source(dir);
  source.StartUp();
  source.Grids().SetCell(TGridKind::Anim, 1, 1, "Loaded");
  source.Grids().SetChaserCaption(4, "Intro");
  const fs::path good = dir / "good.kvs";
  ASSERT_TRUE(source.SaveSession(good));

  app::TXspCore core(dir);
  std::vector<document::TFontChoice> fonts;
  core.fontHook = [&](const document::TFontChoice& f) {
    fonts.push_back(f);
    return core.RecordFontChoice(f);
  };
  core.StartUp();
  core.Document().Anim(0).loaded = true;
  ASSERT_EQ(core.LoadSession(good), session::TLoadResult::Loaded);
  EXPECT_FALSE(core.Document().Anim(0).loaded);
  EXPECT_EQ(core.Grids().Cell(TGridKind::Anim, 1, 1), "Loaded");
  EXPECT_EQ(core.Grids().ChaserCaption(4), "Intro");
  ASSERT_EQ(fonts.size(), 2u);  // start-up font, then the file's
  EXPECT_EQ(fonts[1].name, "Arial");

  // A file that stops part-way leaves the grids as they were.
  std::ifstream in(good, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  text = text.substr(0, text.find("** chasers"));
  std::string broken = text;
  const size_t at = broken.find("0;Loaded;");
  broken.replace(at, 9, "0;Other;");
  const fs::path bad = dir / "bad.kvs";
  std::ofstream(bad, std::ios::binary) << broken;
  EXPECT_EQ(core.LoadSession(bad), session::TLoadResult::Stopped);
  EXPECT_EQ(core.Document().Anim(0).name, "Other");
  EXPECT_EQ(core.Grids().Cell(TGridKind::Anim, 1, 1), "Loaded");
  EXPECT_EQ(core.RecordedMessages().lastText.rfind("List index out of bounds", 0), 0u);
}

TEST_F(CoreTest, ResaveIsStable) {
  app::TXspCore core(dir);
  core.StartUp();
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
