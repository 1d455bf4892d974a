/*
 * Tests session::FindSessionFile, which maps a stored frame-file path to an existing file or to
 * nullopt. The path as stored is tried first, then the path with backslashes read as separators.
 * After that comes the file name beside the session folder, then each search folder in order, with
 * a Windows-1252 name also matched against its UTF-8 spelling. SplitFolders turns a semicolon list
 * into paths.
 */
#include "session/frame_search.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class FrameSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every case resolves under this one temporary root.
    for (const char* d : {"session", "sub", "first", "second"}) fs::create_directories(root / d);
  }
  fs::path Touch(const fs::path& p) {
    std::ofstream(p) << "x";
    return p;
  }
  // The search folders are passed as first, then second, which sets the order they are tried in.
  std::optional<std::string> Find(const std::string& stored) {
    return session::FindSessionFile(stored, root / "session", {root / "first", root / "second"});
  }
  test_support::TTempDir temp;
  const fs::path root = temp.Path();
};

}  // namespace

TEST_F(FrameSearch, LooksInTheOrderAndUnderBothSpellings) {
  const fs::path here = Touch(root / "sub" / "here.ild");
  Touch(root / "session" / "here.ild");
  Touch(root / "sub" / "slashed.ild");
  Touch(root / "session" / "slashed.ild");
  const fs::path beside = Touch(root / "session" / "tron1.ild");
  // This copy in second must lose to the one beside the session.
  Touch(root / "second" / "tron1.ild");
  const fs::path second = Touch(root / "second" / "only.ild");
  const fs::path cafe = Touch(root / "first" / "caf\xC3\xA9.ild");  // as a file system here names it
  struct Case {
    std::string stored;
    std::optional<std::string> found;
  };
  const Case cases[] = {
      {here.string(), here.string()},  // found as stored: nothing else is asked
      {(root / "sub").string() + "\\slashed.ild", (root / "sub" / "slashed.ild").string()},
      {"C:\\Shows\\Laser\\tron1.ild", beside.string()},  // beside the session before the folders
      {"D:\\only.ild", second.string()},
      {"C:\\Shows\\caf\xE9.ild", cafe.string()},  // Windows-1252 é
      {"C:\\Shows\\missing.ild", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Find(c.stored), c.found) << c.stored;
}

TEST(FramePaths, SplitsAtSemicolonsSkippingEmptyParts) {
  EXPECT_EQ(session::SplitFolders("/a;;/b c;"), (std::vector<fs::path>{"/a", "/b c"}));
  EXPECT_TRUE(session::SplitFolders("").empty());
}
