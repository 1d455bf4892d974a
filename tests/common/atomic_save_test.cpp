/*
 * Tests for common::SaveFileAtomically. They check that a new or replaced file gets its bytes,
 * that a file keeps its mode, and that links stay links. They check that targets it must not
 * replace are refused with a "Cannot create file" message while the folder stays unchanged. They
 * check that leftovers of an interrupted save are cleared, and that a read-only folder fails.
 * Read, Write and Snapshot let each test compare a folder's state before and after a save.
 */
#include "common/atomic_save.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using test_support::TTempDir;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary ofstream truncates the file, and it is flushed and closed at the end of the full
// expression, so a following Read sees all the bytes.
void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Every entry below a folder: its kind, its link target or its bytes.
void SnapshotInto(const fs::path& dir, const fs::path& top, std::map<std::string, std::string>& out) {
  // lstat rather than stat, so a link is recorded with its target instead of being followed. A
  // folder is recorded by its kind and then walked into. Keys are relative to top, e.g.
  // dir/shows/real.kvs becomes "shows/real.kvs", so two snapshots of one folder compare equal.
  for (const auto& e : fs::directory_iterator(dir)) {
    struct stat st {};
    ::lstat(e.path().c_str(), &st);
    std::string what;
    if (S_ISLNK(st.st_mode))
      what = "link " + fs::read_symlink(e.path()).string();
    else if (S_ISREG(st.st_mode))
      what = "file " + Read(e.path());
    else
      what = "kind " + std::to_string(st.st_mode & S_IFMT);
    out[e.path().lexically_relative(top).string()] = what;
    if (S_ISDIR(st.st_mode)) SnapshotInto(e.path(), top, out);
  }
}

std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  SnapshotInto(dir, dir, out);
  return out;
}

// The umask can only be read by setting it, so it is set to 022 for a moment and put back. With a
// mask of 022, a new file is expected to get 0666 & ~022 = 0644.
mode_t Umask() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

TEST(AtomicSave, WritesNewAndReplacedFilesKeepingModeAndLinks) {
  TTempDir dir;
  const fs::path fresh = dir.Path() / "new.kvs";
  ASSERT_TRUE(common::SaveFileAtomically(fresh, "one"));
  EXPECT_EQ(Read(fresh), "one");
  struct stat st {};
  ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~Umask())
      << "a new file gets the usual mode, not a temporary file's 0600";

  const fs::path kept = dir.Path() / "kept.ini";
  Write(kept, "old");
  ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
  ASSERT_TRUE(common::SaveFileAtomically(kept, "new"));
  EXPECT_EQ(Read(kept), "new");
  ASSERT_EQ(::stat(kept.c_str(), &st), 0);
  // Masking with 07777 rather than 0777 also checks that no setuid, setgid or sticky bit was
  // added.
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A link keeps being a link; the file it names gets the bytes, also when it
  // does not exist yet or sits in another folder behind a chain of links.
  fs::create_directory(dir.Path() / "shows");
  Write(dir.Path() / "shows" / "real.kvs", "old");
  // Link targets are relative to the link's own folder, so link2.kvs leads to link.kvs and then to
  // shows/real.kvs.
  fs::create_symlink("shows/real.kvs", dir.Path() / "link.kvs");
  fs::create_symlink("link.kvs", dir.Path() / "link2.kvs");
  ASSERT_TRUE(common::SaveFileAtomically(dir.Path() / "link2.kvs", "through two links"));
  EXPECT_TRUE(fs::is_symlink(dir.Path() / "link.kvs"));
  EXPECT_TRUE(fs::is_symlink(dir.Path() / "link2.kvs"));
  EXPECT_EQ(Read(dir.Path() / "shows" / "real.kvs"), "through two links");

  // This link's target does not exist yet. After this save the tree holds eight entries: new.kvs,
  // kept.ini, shows, shows/real.kvs, link.kvs, link2.kvs, dangling.kvs and shows/later.kvs.
  fs::create_symlink("shows/later.kvs", dir.Path() / "dangling.kvs");
  ASSERT_TRUE(common::SaveFileAtomically(dir.Path() / "dangling.kvs", "made"));
  EXPECT_TRUE(fs::is_symlink(dir.Path() / "dangling.kvs"));
  EXPECT_EQ(Read(dir.Path() / "shows" / "later.kvs"), "made");

  // Nothing but the targets is left in the folders.
  EXPECT_EQ(Snapshot(dir.Path()).size(), 8u);
}

// make builds the bad target inside a fresh folder and returns the path to save to; why is the
// text that the error must contain.
struct TBadTarget {
  const char* name;
  std::function<fs::path(const fs::path& dir)> make;
  const char* why;  ///< expected at the end of the message
};

TEST(AtomicSave, RefusesWhatItMustNotReplaceAndChangesNothing) {
  const TBadTarget cases[] = {
      {"folder",
       [](const fs::path& d) {
         fs::create_directories(d / "show.kvs" / "inner");
         return d / "show.kvs";
       },
       "not a regular file (a folder)"},
      {"FIFO",
       [](const fs::path& d) {
         ::mkfifo((d / "pipe.kvs").c_str(), 0644);
         return d / "pipe.kvs";
       },
       "not a regular file (a FIFO)"},
      {"link to a FIFO",
       [](const fs::path& d) {
         ::mkfifo((d / "pipe").c_str(), 0644);
         fs::create_symlink("pipe", d / "out.png");
         return d / "out.png";
       },
       "not a regular file (a FIFO)"},
      {"socket",
       [](const fs::path& d) {
         // Binding an AF_UNIX socket to a path creates a socket file there, and the file remains
         // after close. The zeroed addr keeps sun_path terminated, because copy stops one byte
         // short.
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         const std::string p = (d / "sock").string();
         p.copy(addr.sun_path, sizeof addr.sun_path - 1);
         ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
         ::close(s);
         return d / "sock";
       },
       "not a regular file (a socket)"},
      {"link loop",
       [](const fs::path& d) {
         // a.kvs and b.kvs name each other, so resolving either one fails with ELOOP.
         fs::create_symlink("b.kvs", d / "a.kvs");
         fs::create_symlink("a.kvs", d / "b.kvs");
         return d / "a.kvs";
       },
       "too many levels of symbolic links"},
      {"missing folder", [](const fs::path& d) { return d / "missing" / "x.kvs"; },
       "No such file or directory"},
      {"read-only file",
       [](const fs::path& d) {
         Write(d / "show.kvs", "keep");
         ::chmod((d / "show.kvs").c_str(), 0444);
         return d / "show.kvs";
       },
       "the file is read-only"},
      {"link to a read-only file",
       [](const fs::path& d) {
         Write(d / "real.ild", "keep");
         ::chmod((d / "real.ild").c_str(), 0400);
         fs::create_symlink("real.ild", d / "out.ild");
         return d / "out.ild";
       },
       "the file is read-only"},
      {"file as folder",
       [](const fs::path& d) {
         Write(d / "plain", "keep");
         // A regular file used as a folder makes the path fail with ENOTDIR.
         return d / "plain" / "x.kvs";
       },
       "Not a directory"},
  };
  for (const TBadTarget& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    // other.kvs is part of the snapshot, so the final comparison also proves that a failed save
    // left other files alone.
    Write(dir.Path() / "other.kvs", "untouched");
    const fs::path target = c.make(dir.Path());
    const auto before = Snapshot(dir.Path());
    const common::TStatus saved = common::SaveFileAtomically(target, "bytes");
    const std::string& error = saved.Error();
    EXPECT_FALSE(saved);
    // rfind from position 0 only matches at the start, so this checks that the message begins with
    // the prefix.
    EXPECT_EQ(error.rfind("Cannot create file " + target.string() + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    // An identical snapshot means the target is unchanged and no temporary file was left behind.
    EXPECT_EQ(Snapshot(dir.Path()), before);
  }
}

// A save killed before its rename leaves its temporary file; the next save of
// the same file removes it, and nothing else: not another file's, not one
// named otherwise, not one made since this program started (a save that
// another program runs now).
TEST(AtomicSave, TheNextSaveRemovesTheTemporaryFilesOfAnInterruptedOne) {
  TTempDir dir;
  // Files marked old get access and modification times an hour back, so they predate this
  // program's start.
  const auto make = [&](const std::string& leaf, bool old) {
    Write(dir.Path() / leaf, "left");
    if (!old) return;
    const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ::utimensat(AT_FDCWD, (dir.Path() / leaf).c_str(), anHourAgo, 0);
  };
  // These two are the leftovers the save is expected to remove.
  make(".show.kvs.a1b2c3d4", true);
  make(".show.kvs.zzzzzzzz", true);
  const std::vector<std::string> kept = {".show.kvs.running1",   ".show.kvs.A1B2C3D4",  ".show.kvs.a1b2c3",
                                         ".show.kvs.a1b2c3d4e5", ".other.kvs.a1b2c3d4", "show.kvs.a1b2c3d4"};
  // Only running1 keeps the current time; the other kept names are old but differ in case, length,
  // base name or leading dot.
  for (const std::string& leaf : kept) make(leaf, leaf != ".show.kvs.running1");
  ASSERT_TRUE(common::SaveFileAtomically(dir.Path() / "show.kvs", "saved"));
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir.Path())) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  // The expected listing is the kept files plus the saved file itself, so any temporary file of
  // this save would also fail the check.
  std::vector<std::string> expected = kept;
  expected.push_back("show.kvs");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
}

TEST(AtomicSave, ReadOnlyFolderFailsWithoutTouchingTheOldFile) {
  // Root ignores folder permission bits, so the failure cannot be provoked.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into a read-only folder";
  TTempDir dir;
  const fs::path file = dir.Path() / "show.kvs";
  Write(file, "old");
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
  const common::TStatus saved = common::SaveFileAtomically(file, "new");
  const std::string& error = saved.Error();
  EXPECT_FALSE(saved);
  ::chmod(dir.Path().c_str(), 0755);
  EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
  EXPECT_EQ(Read(file), "old");
}

}  // namespace
