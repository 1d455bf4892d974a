/*
 * Checks anim::ListFrameFiles and anim::NaturalLess. The list holds files, not folders, whose last
 * extension is one of the five frame kinds, matched without regard to case, with hidden names
 * included. The files are grouped in the order .ara, .fla, .flc, .flx, .ild and sorted within each
 * group by NaturalLess, which compares digit runs by their value.
 */
#include "frames/frame_file_list.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "frame_fixtures.h"

TEST(FrameFileList, GroupsByExtensionInFixedOrderIgnoringCase) {
  const test_support::TTempDir dir;
  // Seven of these qualify; f.txt, g.ild.bak and h.flax have no matching last extension.
  for (const char* name : {"z.ILD", "a.ild", "b.FLX", "c.flc", "d.fla", "e.ara", ".hidden.fla", "f.txt",
                           "g.ild.bak", "h.flax"}) {
    test_support::WriteFileBytes(dir / name, {});
  }
  std::filesystem::create_directories(dir / "folder.fla");

  const auto names = anim::ListFrameFiles(dir.Path());
  ASSERT_EQ(names.size(), 7u);
  // Maps a name to the position of its lowercased last four characters in the expected group
  // order. is_sorted therefore checks only the grouping, not the order inside a group.
  auto group = [](const std::string& n) {
    std::string ext = n.substr(n.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string order[] = {".ara", ".fla", ".flc", ".flx", ".ild"};
    return std::find(std::begin(order), std::end(order), ext) - std::begin(order);
  };
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                             [&](const auto& a, const auto& b) { return group(a) < group(b); }));
  EXPECT_EQ(names.front(), "e.ara");
  EXPECT_NE(std::find(names.begin(), names.end(), ".hidden.fla"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "folder.fla"), names.end());

  // A folder that does not exist gives an empty list rather than an error.
  EXPECT_TRUE(anim::ListFrameFiles(dir / "absent").empty());
}

TEST(FrameFileList, SortsEachGroupInNaturalOrder) {
  const test_support::TTempDir dir;
  for (const char* name : {"b10.ild", "B2.ild", "b1.ild", "a.fla", "b02.ild", "b2.ild", "c.ild"})
    test_support::WriteFileBytes(dir / name, {});
  // Digit runs compare by value, so b10 follows b2; names equal by that measure still get a fixed
  // order, B2 before b02 before b2.
  const std::vector<std::string> expected = {"a.fla",  "b1.ild",  "B2.ild", "b02.ild",
                                             "b2.ild", "b10.ild", "c.ild"};
  EXPECT_EQ(anim::ListFrameFiles(dir.Path()), expected);
}

TEST(FrameFileList, NaturalOrder) {
  struct TCase {
    const char* a;
    const char* b;
    bool less;
  };
  // 007 and 8 compare as 7 and 8, and x9y precedes x10a on the number alone. a0010b against a10c
  // is settled by b and c once 10 equals 10. A shorter prefix comes first, and Tron precedes tron.
  const TCase cases[] = {
      {"b2", "b10", true},     {"b10", "b2", false},     {"B2", "b10", true},
      {"b", "b1", true},       {"b1", "b", false},       {"x9y", "x10a", true},
      {"007", "8", true},      {"a0010b", "a10c", true}, {"shot1.ild", "shot1a.ild", true},
      {"same", "same", false}, {"tron", "Tron", false},  {"Tron", "tron", true},
  };
  for (const TCase& c : cases) EXPECT_EQ(anim::NaturalLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}
