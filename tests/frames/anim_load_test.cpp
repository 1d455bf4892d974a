/*
 * Exercises TAnimSlot::Load on files written to a scratch folder. FrameFileKindOf picks the reader
 * from an extension found anywhere in the path. Load then fills or clears the slot's frames,
 * loaded, raw, filename and LoadError, and it asks an optional locate hook for a replacement when
 * the named file does not exist. The tests also pin down what Clear and ClearWithNames keep, how a
 * record file that ends early is reported, and that directories, pipes and device links are
 * refused before any hook is asked.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frame_fixtures.h"
#include "frames/anim.h"

using anim::TAnimSlot;
using anim::TFrameFileKind;
using fixtures::Bytes;

namespace {

// Builds a record-family file: one record holding the frame count, then for each frame a record
// with point count 1 and one point record; with 11-byte records, SmallFlc(3) is 77 bytes.
Bytes SmallFlc(int frames) {
  Bytes b;
  fixtures::Record(b, static_cast<uint16_t>(frames));
  for (int i = 0; i < frames; ++i) {
    fixtures::Record(b, 1);
    fixtures::Record(b, 1000, 1000, 0, 1, 2, 3, 1);
  }
  return b;
}

// One format-5 section holding a single point. Its eight bytes follow the P5 layout of the reader
// test (x, y, status, blue, green, red), so the point is lit with red 7, which
// LoadsEachKindAndClears checks.
Bytes SmallIlda() {
  Bytes b;
  test_support::AppendIldaHeader(b, 5, 1);
  b.insert(b.end(), {0, 0, 0, 0, 0, 9, 8, 7});
  return b;
}

// Load hooks that only answer where a missing file went.
anim::TFrameLoadHooks Locating(anim::TLocateFrameFile locate) {
  anim::TFrameLoadHooks hooks;
  hooks.locate = std::move(locate);
  return hooks;
}

}  // namespace

// Matching ignores case, and .fla and .ara are searched before .ild even when they name a
// directory, so a file under x.fla or shows.ara is not read as ILDA; a bare "fla" without the dot
// matches nothing.
TEST(AnimLoad, DispatchByNameAnywhereInThePath) {
  const std::pair<const char*, TFrameFileKind> cases[] = {
      {"/a/b.fla", TFrameFileKind::RecordFamily},
      {"/a/b.FLX", TFrameFileKind::RecordFamily},
      {"/a/b.flc", TFrameFileKind::RecordFamily},
      {"/a/b.Ara", TFrameFileKind::Ara},
      {"/a/b.ild", TFrameFileKind::Ilda},
      {"/a/b.ilda", TFrameFileKind::Ilda},
      {"/x.fla/b.ild", TFrameFileKind::RecordFamily},  // ".FLA" is searched before ".ILD"
      {"/shows.ara/b.ild", TFrameFileKind::Ara},
      {"/a/b.txt", TFrameFileKind::None},
      {"/a/fla", TFrameFileKind::None},
  };
  for (auto [path, kind] : cases) EXPECT_EQ(anim::FrameFileKindOf(path), kind) << path;
}

TEST(AnimLoad, LoadsEachKindAndClears) {
  const test_support::TTempDir dir;
  test_support::WriteFileBytes(dir / "a.flc", SmallFlc(2));
  test_support::WriteFileBytes(dir / "b.ILD", SmallIlda());
  std::filesystem::create_directories(dir / "x.fla");
  // SmallFlc bytes under an .ild name: only the x.fla directory in the path makes Load choose the
  // record reader, so three frames come back.
  test_support::WriteFileBytes(dir / "x.fla" / "c.ild", SmallFlc(3));  // read as .flc, not as ILDA

  TAnimSlot a;
  EXPECT_TRUE(a.Load((dir / "a.flc").string()));
  EXPECT_TRUE(a.loaded);
  EXPECT_EQ(a.FrameCount(), 2);
  // Each frame points back at the slot that owns it; indices outside 0..FrameCount()-1 give
  // nullptr instead of a frame.
  EXPECT_EQ(a.GetFrame(0)->Owner(), &a);
  EXPECT_EQ(a.GetFrame(2), nullptr);
  EXPECT_EQ(a.GetFrame(-1), nullptr);

  // Loading a second file into the same slot replaces the two record frames with the single ILDA
  // frame.
  EXPECT_TRUE(a.Load((dir / "b.ILD").string()));
  ASSERT_EQ(a.FrameCount(), 1);
  EXPECT_EQ(a.GetFrame(0)->PointAt(0).r, 7);

  EXPECT_TRUE(a.Load((dir / "x.fla" / "c.ild").string()));
  EXPECT_EQ(a.FrameCount(), 3);

  // .ara: raw, loaded, no frames, the file is never opened.
  EXPECT_TRUE(a.Load((dir / "missing.ara").string()));
  EXPECT_TRUE(a.raw);
  EXPECT_TRUE(a.loaded);
  EXPECT_EQ(a.FrameCount(), 0);

  a.name = "A";
  a.Clear();
  EXPECT_FALSE(a.loaded);
  EXPECT_TRUE(a.raw);  // Clear leaves raw alone
  EXPECT_EQ(a.name, "A");
  a.ClearWithNames();
  EXPECT_TRUE(a.name.empty());
  EXPECT_TRUE(a.filename.empty());

  // An empty path keeps the loaded flag; an unknown kind fails.
  a.loaded = true;
  // Load("") fails and leaves loaded as it was, yet raw, which the .ara load set, comes back
  // false.
  EXPECT_FALSE(a.Load(""));
  EXPECT_TRUE(a.loaded);
  EXPECT_FALSE(a.raw);
  // An unsupported extension fails and clears loaded, but the path is still stored in filename.
  EXPECT_FALSE(a.Load((dir / "notes.txt").string()));
  EXPECT_FALSE(a.loaded);
  EXPECT_EQ(a.filename, (dir / "notes.txt").string());
}

// SmallFlc(3) is 77 bytes; removing 5 leaves the third frame's only point record incomplete. Load
// returns failure with the reader's message and does not set loaded, but the three frames counted
// by the first record stay, the last one empty.
TEST(AnimLoad, RecordFileEndingEarlyKeepsFramesAndReports) {
  const test_support::TTempDir dir;
  Bytes b = SmallFlc(3);
  b.erase(b.end() - 5, b.end());
  test_support::WriteFileBytes(dir / "s.flc", b);
  TAnimSlot a;
  EXPECT_FALSE(a.Load((dir / "s.flc").string()));
  EXPECT_FALSE(a.loaded);
  EXPECT_EQ(a.FrameCount(), 3);
  EXPECT_EQ(a.GetFrame(2)->Count(), 0);
  EXPECT_EQ(a.LoadError(), "Read beyond end of file");
}

TEST(AnimLoad, MissingFileAsksWhereItIs) {
  const test_support::TTempDir dir;
  // A .fla file: a leading zero record that the .flc builders lack, the frame count 1, a frame
  // record with point count 1 and second word 4, then one point. The repeat of 5 expected below
  // holds when it is read as .fla.
  test_support::WriteFileBytes(dir / "found.fla", [] {
    Bytes b;
    fixtures::Record(b, 0);
    fixtures::Record(b, 1);
    fixtures::Record(b, 1, 4);
    fixtures::Record(b, 1000, 1000, 0, 1, 1, 1, 1);
    return b;
  }());
  test_support::WriteFileBytes(dir / "found.ild", SmallIlda());
  std::filesystem::create_directories(dir / "dir.flc");

  {  // no callback (the command line): the load fails with the frames cleared
    TAnimSlot a;
    ASSERT_TRUE(a.Load((dir / "found.ild").string()));
    // The frame loaded from found.ild is gone after this failure, and the error text names the
    // missing file.
    const common::TStatus gone = a.Load((dir / "gone.ild").string());
    EXPECT_FALSE(gone);
    EXPECT_EQ(a.FrameCount(), 0);
    EXPECT_NE(gone.Error().find("gone.ild"), std::string::npos);
    EXPECT_EQ(a.LoadError(), gone.Error());
    EXPECT_FALSE(a.Load((dir / "dir.flc").string()));  // a directory is not a frame file
  }
  {  // an empty answer asks again; the record family keeps the path it opened
    std::vector<std::pair<std::string, std::string>> asked;
    // Answers are handed out in order, one per call: the empty string makes Load ask again, and
    // the second answer names the .fla file.
    std::vector<std::optional<std::string>> answers = {"", (dir / "found.fla").string()};
    // Records the name and dialog filter of each question so the test can count and check them.
    const anim::TFrameLoadHooks hooks = Locating([&](const std::string& name, const std::string& filter) {
      asked.emplace_back(name, filter);
      auto answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    });
    TAnimSlot a;
    EXPECT_TRUE(a.Load((dir / "old" / "gone.flx").string(), hooks));
    ASSERT_EQ(asked.size(), 2u);
    // Only the base name of the missing path is offered, with a filter that covers the whole
    // record family.
    EXPECT_EQ(asked[0], (std::pair<std::string, std::string>{"gone.flx", "Framelist|*.fla; *.flx; *.flc"}));
    EXPECT_EQ(a.filename, (dir / "found.fla").string());
    EXPECT_EQ(a.GetFrame(0)->repeat, 5);  // read as .fla, by the name it was found under
  }
  {  // ILDA: the replacement is read but the slot keeps its old path
    std::string filter;
    const anim::TFrameLoadHooks hooks = Locating([&](const std::string&, const std::string& f) {
      filter = f;
      return std::optional<std::string>((dir / "found.ild").string());
    });
    TAnimSlot a;
    EXPECT_TRUE(a.Load((dir / "gone.ild").string(), hooks));
    // The ILDA filter lists only .ild, unlike the record family's three extensions.
    EXPECT_EQ(filter, "Ilda-files|*.ild");
    EXPECT_EQ(a.filename, (dir / "gone.ild").string());
    EXPECT_EQ(a.FrameCount(), 1);
  }
  {  // cancel
    // Returning no value cancels at once: one question, a failed load, and loaded left false.
    int asked = 0;
    const anim::TFrameLoadHooks hooks = Locating([&](const std::string&, const std::string&) {
      ++asked;
      return std::optional<std::string>();
    });
    TAnimSlot a;
    EXPECT_FALSE(a.Load((dir / "gone.fla").string(), hooks));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(a.loaded);
  }
}

// Every name here exists but is not a regular file: a directory, two FIFOs and a symbolic link to
// /dev/zero. Each load has to return with the same "not a regular file" error and no frames.
// Opening a FIFO that has no writer waits for one, and the device never ends, so a load that read
// them would keep the test from finishing.
TEST(AnimLoad, NamesOfThingsThatAreNoFilesAreRefusedWithoutBlocking) {
  const test_support::TTempDir dir;
  std::filesystem::create_directories(dir / "folder.ild");
  ASSERT_EQ(::mkfifo((dir / "pipe.ild").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((dir / "pipe.flc").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "zero.fla");
  bool asked = false;
  const anim::TFrameLoadHooks hooks =
      Locating([&](const std::string&, const std::string&) -> std::optional<std::string> {
        asked = true;
        return std::nullopt;
      });
  for (const char* name : {"folder.ild", "pipe.ild", "pipe.flc", "zero.fla"}) {
    SCOPED_TRACE(name);
    TAnimSlot a;
    EXPECT_FALSE(a.Load((dir / name).string(), hooks));
    EXPECT_EQ(a.FrameCount(), 0);
    EXPECT_EQ(a.LoadError(), "Cannot open file " + (dir / name).string() + ": not a regular file");
  }
  EXPECT_FALSE(asked) << "something of that name exists: nobody is asked to find it";
  // The pipe is still a FIFO afterwards, so Load neither removed nor replaced it.
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe.ild"));
}
