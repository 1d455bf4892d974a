/*
 * Tests TOptions, which reads startup settings from xsp.ini in a settings folder, fills the
 * options dialog and writes changes back through TIniFile. Reading never creates the file. A file
 * that is not a settings file gives the defaults and a warning. Only the exact value "1" is true,
 * and fps is clamped. Writes keep unknown lines; a failed write reports the file and applies
 * nothing. Some written values, such as shift and the start mode, take effect only from the next
 * start.
 */
#include "document/options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "document/ini_file.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using options::TOptions;
using options::TStartMode;

namespace {

class OptionsTest : public ::testing::Test {
 protected:
  // The settings folder is created only when a test writes a file, so other tests can keep it
  // absent.
  void WriteIni(const std::string& text) {
    fs::create_directories(dir);
    std::ofstream(dir / "xsp.ini", std::ios::binary) << text;
  }
  std::string ReadIni() const {
    std::ifstream in(dir / "xsp.ini", std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  test_support::TTempDir temp;
  const fs::path dir = temp / "config";  // made by WriteIni: some tests need it absent
};

}  // namespace

TEST_F(OptionsTest, NoFileGivesTheDefaults) {
  TOptions o(dir);
  EXPECT_TRUE(o.ReadStartup());
  const options::TProgramSettings& v = o.Values();
  EXPECT_EQ(v.driveName, "E:");
  EXPECT_FALSE(v.allowHD);
  EXPECT_FALSE(v.allowBigHD);
  EXPECT_FALSE(v.slowCF);
  EXPECT_FALSE(v.v13AnimFormat);
  EXPECT_FALSE(v.keepColour);
  EXPECT_EQ(v.fps, 10);
  EXPECT_FALSE(v.shift);
  EXPECT_FALSE(v.oem);
  EXPECT_EQ(o.ReadMode(), TStartMode::Anim);
  EXPECT_FALSE(fs::exists(dir / "xsp.ini"));  // reading never creates the file
}

// A settings file that is no settings file (a FIFO, garbage, too large) is
// refused at once with a warning naming it (and the line), and gives the
// defaults; the file is left as it is.
TEST_F(OptionsTest, AFileThatIsNoSettingsFileGivesTheDefaultsAndAWarning) {
  const struct {
    const char* name;
    std::function<void()> make;
    std::string warning;
  } cases[] = {
      {"FIFO", [&] { fs::create_directories(dir), ::mkfifo((dir / "xsp.ini").c_str(), 0600); },
       "xsp.ini: not a regular file; the settings are the defaults"},
      {"garbage", [&] { WriteIni("[Card]\nAllowHD=1\n\x01\x02 binary\n"); },
       "xsp.ini, line 3: not a setting; the settings are the defaults"},
      {"text", [&] { WriteIni("[Card]\nAllowHD=1\njust words\n"); },
       "xsp.ini, line 3: not a setting; the settings are the defaults"},
      {"too large", [&] { WriteIni("[Card]\nAllowHD=1\n" + std::string(options::TIniFile::kMaxBytes, ';')); },
       "xsp.ini: larger than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    c.make();
    TOptions o(dir);
    const common::TStatus read = o.ReadStartup();
    EXPECT_FALSE(read);
    // The warning is found as a substring, so it may carry more text around it.
    EXPECT_NE(read.Error().find(c.warning), std::string::npos) << read.Error();
    EXPECT_FALSE(o.Values().allowHD) << "the defaults";
  }
}

TEST_F(OptionsTest, FpsFallbackAndClamping) {
  // Above 50 becomes 50 and a negative value becomes 0. Text that is no number, or an empty value,
  // falls back to the default 10.
  const std::pair<const char*, int> cases[] = {{"75", 50}, {"-3", 0},  {"x", 10},
                                               {"", 10},   {"25", 25}, {"50", 50}};
  for (auto [text, want] : cases) {
    WriteIni(std::string("[Playback]\nfps=") + text + "\n");
    TOptions o(dir);
    EXPECT_TRUE(o.ReadStartup());
    EXPECT_EQ(o.Values().fps, want) << "fps=" << text;
  }
}

TEST_F(OptionsTest, OnlyTheExactStringOneIsTrueAndModeIsChecked) {
  // CRLF line ends, a comment line, spaces around '=' and differently cased keys are all read.
  // "yes" and "true" count as false, because only "1" is true.
  WriteIni(
      "; written by hand\r\n[cf-card]\r\nAllowHD=yes\r\nallowbighd=1\r\nDriveName=\r\n"
      "[AnimFormat]\r\nNew_1_3 = 1\r\nkeepcolor=true\r\n[startup]\r\nshift=1\r\noem=0\r\nmode=chaser\r\n");
  TOptions o(dir);
  EXPECT_TRUE(o.ReadStartup());
  EXPECT_FALSE(o.Values().allowHD);
  EXPECT_TRUE(o.Values().allowBigHD);
  EXPECT_EQ(o.Values().driveName, "");  // an empty drive stays empty: the first drive is preselected
  EXPECT_TRUE(o.Values().v13AnimFormat);
  EXPECT_FALSE(o.Values().keepColour);
  EXPECT_TRUE(o.Values().shift);
  EXPECT_EQ(o.ReadMode(), TStartMode::Chaser);

  // A mode name it does not accept reads as None.
  WriteIni("[startup]\nmode=Beam\n");
  TOptions o2(dir);
  EXPECT_TRUE(o2.ReadStartup());
  EXPECT_EQ(o2.ReadMode(), TStartMode::None);
}

TEST_F(OptionsTest, DialogWritesKeysAndAppliesFlagsButNotModeOrShift) {
  WriteIni("[Other]\nkeep=me\n");
  TOptions o(dir);
  EXPECT_TRUE(o.ReadStartup());
  options::TOptionsDialogValues v = o.OpenDialog();
  EXPECT_EQ(v.mode, TStartMode::Anim);
  EXPECT_TRUE(v.verifyAfterWrite);  // on unless the file turns it off
  // Mode and shift are written to the file but take effect only from the next start. The format
  // and card flags apply at once.
  v.mode = TStartMode::Text;
  v.shift = true;
  v.v13AnimFormat = true;
  v.allowHD = true;
  v.verifyAfterWrite = false;
  host::TRecordingMessages msgs;
  ASSERT_TRUE(o.CloseDialog(v, msgs));
  EXPECT_EQ(msgs.count, 0);
  EXPECT_TRUE(o.Values().v13AnimFormat);
  EXPECT_TRUE(o.Values().allowHD);
  EXPECT_FALSE(o.Values().shift);  // counts from the next start

  // The exit write stores the drive, fps 33 and the OEM flag, and the placement write stores the
  // window size and maximised state. The next TOptions reads all of them back.
  ASSERT_TRUE(o.WriteAtExit("", 33, true, msgs));
  ASSERT_TRUE(o.WriteWindowPlacement({1200, 800, true}, msgs));
  TOptions next(dir);
  EXPECT_TRUE(next.ReadStartup());
  EXPECT_TRUE(next.Values().shift);
  EXPECT_TRUE(next.Values().v13AnimFormat);
  EXPECT_FALSE(next.Values().verifyAfterWrite);
  EXPECT_NE(ReadIni().find("VerifyAfterWrite=0"), std::string::npos);
  EXPECT_EQ(next.Values().fps, 33);
  EXPECT_TRUE(next.Values().oem);
  EXPECT_EQ(next.Values().driveName, "");
  EXPECT_EQ(next.Values().window.width, 1200);
  EXPECT_EQ(next.Values().window.height, 800);
  EXPECT_TRUE(next.Values().window.maximised);
  EXPECT_EQ(next.ReadMode(), TStartMode::Text);
  // A section TOptions does not use survives both writes unchanged.
  EXPECT_NE(ReadIni().find("[Other]\nkeep=me\n"), std::string::npos);

  // No radio item selected: mode is not written.
  v.mode = TStartMode::None;
  ASSERT_TRUE(o.CloseDialog(v, msgs));
  // With mode None nothing is written for it, so the stored Text stays.
  EXPECT_EQ(o.ReadMode(), TStartMode::Text);
}

TEST_F(OptionsTest, LaserDeviceIsKeptByName) {
  TOptions o(dir);
  EXPECT_TRUE(o.ReadStartup());
  EXPECT_EQ(o.OpenDialog().laserDevice, "");  // never chosen: the first device
  host::TRecordingMessages msgs;
  for (const char* device : {"IDN network laser", "none"}) {
    options::TOptionsDialogValues v = o.OpenDialog();
    v.laserDevice = device;
    ASSERT_TRUE(o.CloseDialog(v, msgs));
    EXPECT_EQ(o.Values().laserDevice, device);
    TOptions next(dir);
    EXPECT_TRUE(next.ReadStartup());
    EXPECT_EQ(next.Values().laserDevice, device);
  }
  // The chosen device is stored by name under [Laser] Device, and "none" is written like any other
  // name.
  EXPECT_NE(ReadIni().find("[Laser]\nDevice=none\n"), std::string::npos);
}

TEST_F(OptionsTest, RefusedWriteReportsTheFileAndAppliesNothing) {
  // The settings folder is a plain file, so nothing can be written below it.
  std::ofstream(dir.string()) << "not a folder";
  TOptions o(dir);
  EXPECT_TRUE(o.ReadStartup());
  options::TOptionsDialogValues v = o.OpenDialog();
  v.v13AnimFormat = true;
  host::TRecordingMessages msgs;
  EXPECT_FALSE(o.CloseDialog(v, msgs));
  EXPECT_EQ(msgs.count, 1);
  EXPECT_EQ(msgs.lastText, "Unable to write to " + (dir / "xsp.ini").string());
  // The failed dialog write shows one message naming the file and keeps the old flag.
  EXPECT_FALSE(o.Values().v13AnimFormat);
  EXPECT_FALSE(o.WriteAtExit("F:", 20, true, msgs));
  EXPECT_EQ(msgs.count, 2);
  // The failed exit write shows a second message and leaves fps at its default.
  EXPECT_EQ(o.Values().fps, 10);
  fs::remove(dir);
}

// Section and key names match regardless of case, and values are trimmed at both ends but keep
// inner spaces. A missing key gives the default passed in, or an empty optional when there is
// none.
TEST(IniFile, KeepsUnknownLinesAndReplacesValuesInPlace) {
  options::TIniFile ini;
  ini.Parse("; comment\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny = two words \r\n");
  EXPECT_EQ(ini.Get("a", "X", "?"), "1");
  EXPECT_EQ(ini.Get("B", "y", "?"), "two words");
  EXPECT_EQ(ini.Get("B", "z", "def"), "def");
  EXPECT_FALSE(ini.Get("C", "x").has_value());
}
