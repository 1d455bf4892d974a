// What a card command is pointed at: only a FAT16 volume that holds the whole
// show is written, nothing else is touched; reading never opens for writing;
// a write is done only once it is flushed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "card/card_reader.h"
#include "card_fixture.h"
#include "common/byteorder.h"
#include "support/fake_devices.h"

namespace fs = std::filesystem;

namespace {

using cardtest::FailedWith;
using cardtest::Succeeded;
using cardtest::TShow;

// The stream is a temporary, so the file is closed and complete when the statement ends; an
// existing file is replaced.
void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The byte count fixes the sector count FormatBoot sees, e.g. 4 << 20 bytes is 8192 sectors of 512
// bytes.
std::vector<uint8_t> Volume(size_t bytes) {
  std::vector<uint8_t> v(bytes, 0);
  test_support::FormatBoot(v);
  return v;
}

// A shared library of this system, to stand for a file that is no card.
fs::path SomeSharedLibrary() {
  // The paths are tried in order and the first regular file is used; if none exists the empty path
  // makes the test skip this case.
  for (const char* p : {"/lib/x86_64-linux-gnu/libc.so.6", "/usr/lib/x86_64-linux-gnu/libc.so.6",
                        "/lib/aarch64-linux-gnu/libc.so.6", "/usr/lib/libc.so.6", "/lib64/libc.so.6"})
    if (fs::is_regular_file(p)) return p;
  return {};
}

struct TTargetCase {
  const char* name;
  std::function<fs::path(const fs::path& dir)> make;  ///< empty path: skip the case
  const char* why;                                    ///< part of the command's error
};

TEST(CardTargets, NothingButAFat16VolumeThatHoldsTheShowIsWritten) {
  const TTargetCase cases[] = {
      {"copy of a shared library",
       [](const fs::path& d) {
         const fs::path lib = SomeSharedLibrary();
         if (lib.empty()) return fs::path();
         fs::copy_file(lib, d / "lib.so");
         return d / "lib.so";
       },
       "no boot sector signature"},
      {"zeros",
       [](const fs::path& d) {
         // 1 MiB of zeros carries no boot sector signature.
         WriteBytes(d / "zero.img", std::vector<uint8_t>(1 << 20, 0));
         return d / "zero.img";
       },
       "no boot sector signature"},
      {"FAT32 volume",
       [](const fs::path& d) {
         auto v = Volume(1 << 20);
         // Zeroes the 16-bit root entry count and sectors-per-FAT fields, which are both zero on a
         // FAT32 boot sector.
         byteorder::PutLE16(v.data() + 17, 0);
         byteorder::PutLE16(v.data() + 22, 0);
         WriteBytes(d / "fat32.img", v);
         return d / "fat32.img";
       },
       "formatted FAT32"},
      {"FAT16 image cut short",
       [](const fs::path& d) {
         // Formatted for 4 MiB, i.e. 8192 sectors, then cut to 1 MiB, which is 2048 sectors,
         // matching the numbers in the expected error.
         auto v = Volume(4 << 20);
         v.resize(1 << 20);
         WriteBytes(d / "cut.img", v);
         return d / "cut.img";
       },
       "claims 8192 sectors but the drive holds only 2048"},
      {"FAT16 volume too small for the show",
       [](const fs::path& d) {
         // 200 sectors formatted as FAT16, too small for even the start-up show.
         WriteBytes(d / "small.img", Volume(200 * 512));
         return d / "small.img";
       },
       "The show needs 0.2 MB; the card holds 0.0 MB. Use a larger card"},
      {"FIFO",
       [](const fs::path& d) {
         ::mkfifo((d / "card.fifo").c_str(), 0644);
         // A FIFO is not a regular file, so no before-snapshot is taken and only the error is
         // checked.
         return d / "card.fifo";
       },
       "No card drive"},
      {"folder",
       [](const fs::path& d) {
         fs::create_directory(d / "card");
         return d / "card";
       },
       "No card drive"},
  };
  for (const TTargetCase& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TTempDir dir;
    const fs::path target = c.make(dir.Path());
    if (target.empty()) continue;
    // Only regular files are snapshotted and compared afterwards; the FIFO and the folder have no
    // bytes to compare.
    const bool regular = fs::is_regular_file(target);
    const std::vector<uint8_t> before =
        regular ? test_support::ReadFileBytes(target) : std::vector<uint8_t>{};
    TShow show;
    // Built without an opener, unlike the memory-card tests, so the command is pointed at the real
    // path on disk.
    app::TCardCommands cmd;
    auto ctx = show.Context();
    // rfind with position 0 matches only at the start, so the message must begin with the caption
    // and a newline, with the cause on the following line.
    EXPECT_TRUE(FailedWith(cmd.WriteToCard(ctx, target.string()), c.why));
    // The caption, then the cause on the line under it.
    EXPECT_EQ(show.messages.lastText.rfind(std::string(app::kCardWriteError) + "\n", 0), 0u)
        << show.messages.lastText;
    EXPECT_NE(show.messages.lastText.find(c.why), std::string::npos) << show.messages.lastText;
    if (regular) {
      EXPECT_EQ(test_support::ReadFileBytes(target), before) << "not one byte written";
    }
  }
}

TEST(CardTargets, ReadingWorksOnAnImageThatMayOnlyBeRead) {
  test_support::TTempDir dir;
  const fs::path image = dir / "card.img";
  WriteBytes(image, Volume(4 << 20));
  {
    TShow show;
    show.doc.Text(4).val = "hello";
    app::TCardCommands cmd;
    auto ctx = show.Context();
    ASSERT_TRUE(Succeeded(cmd.WriteToCard(ctx, image.string())));
  }
  // The writing commands are gone by now; the image is made read-only only after the show is on
  // it.
  ASSERT_EQ(::chmod(image.c_str(), 0444), 0);
  const std::vector<uint8_t> before = test_support::ReadFileBytes(image);

  TShow show;
  app::TCardCommands cmd;
  auto ctx = show.Context();
  EXPECT_TRUE(Succeeded(cmd.ShowContents(ctx, image.string())));
  ASSERT_TRUE(Succeeded(cmd.ReadFromCard(ctx, image.string())));
  EXPECT_EQ(show.doc.Text(4).val, "hello");
  // A process running as root is not stopped by file permissions, so the refused write is only
  // expected for other users.
  if (::geteuid() != 0) {
    EXPECT_TRUE(FailedWith(cmd.WriteToCard(ctx, image.string()), "Permission denied"));
  }
  // Even the refused write must leave every byte as it was.
  EXPECT_EQ(test_support::ReadFileBytes(image), before);
}

TEST(CardTargets, ReadsOpenForReadingAndAWriteEndsFlushed) {
  // OpenerOf makes every command use this 4 MiB memory device whatever path it is given, which is
  // why the target is just "card".
  auto dev = std::make_shared<test_support::TMemoryDevice>(4u << 20);
  test_support::FormatBoot(dev->Bytes());
  TShow show;
  app::TCardCommands cmd(fsio::OpenerOf(dev));

  struct : app::ICardProgress {
    void SetAction(const std::string& t) override {
      // Repeats of the same action are collapsed, so the last two entries are the final two
      // distinct steps.
      if (actions.empty() || actions.back() != t) actions.push_back(t);
    }
    std::vector<std::string> actions;
  } progress;
  auto ctx = show.Context(&progress);
  ASSERT_TRUE(Succeeded(cmd.WriteToCard(ctx, "card")));
  EXPECT_EQ(dev->access(), fsio::TAccess::ReadWrite);
  EXPECT_GE(dev->flushes(), 1);
  // Flushed, then read back from the card.
  ASSERT_GE(progress.actions.size(), 2u);
  EXPECT_EQ(progress.actions[progress.actions.size() - 2], "Finishing");
  EXPECT_EQ(progress.actions.back(), "Verifying");

  // A write-protected card: reads and listings work, a write is refused before anything.
  dev->writeProtected = true;
  const std::vector<uint8_t> written = dev->Bytes();
  EXPECT_TRUE(Succeeded(cmd.ShowContents(ctx, "card")));
  EXPECT_TRUE(Succeeded(cmd.ReadFromCard(ctx, "card")));
  EXPECT_EQ(dev->access(), fsio::TAccess::Read);
  // The write is refused with "Read-only" and the device bytes stay exactly as the earlier write
  // left them.
  EXPECT_TRUE(FailedWith(cmd.WriteToCard(ctx, "card"), "Read-only"));
  EXPECT_EQ(dev->Bytes(), written);
}

TEST(CardTargets, AFailedFlushIsAFailedWrite) {
  // The faulty device wraps the memory device, so after the failed flush the bytes can still be
  // inspected through inner.
  auto inner = std::make_shared<test_support::TMemoryDevice>(4u << 20);
  test_support::FormatBoot(inner->Bytes());
  auto faulty = std::make_shared<test_support::TFaultyDevice>(inner);
  faulty->failFlush = true;
  TShow show;
  app::TCardCommands cmd(fsio::OpenerOf(faulty));
  auto ctx = show.Context();
  EXPECT_TRUE(FailedWith(cmd.WriteToCard(ctx, "card"), "Cannot finish writing to the card"));
  EXPECT_EQ(show.messages.lastText.rfind(std::string(app::kCardWriteError) + "\n", 0), 0u)
      << show.messages.lastText;
  // The header at data origin 97 must equal the cleared header that the cancel tests also expect.
  const auto header = cardtest::HeaderOnCard(inner->Bytes(), 97);
  std::vector<uint16_t> cleared(768, 0);
  cleared[21] = 256;
  EXPECT_EQ(header, cleared) << "the player finds an empty show, not one that may be half on the card";
}

}  // namespace
