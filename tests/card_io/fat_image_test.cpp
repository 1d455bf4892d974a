// A real FAT16 volume image stays valid for fsck after a card write: the card
// image lives only in the data area.
#include <gtest/gtest.h>

#include <cstdlib>

#include "card_fixture.h"
#include "transfer/fsio.h"

namespace {

// Runs the shell's "command -v" with all output discarded and reports true only on exit status 0,
// which the shell gives when the tool can be found.
bool Have(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(FatImage, StaysValidAfterWriteAndReadBack) {
  if (!Have("mkfs.fat") || !Have("fsck.fat")) GTEST_SKIP() << "dosfstools not installed";
  test_support::TTempDir dir;
  const auto image = dir / "card.img";
  const auto image2 = dir / "card2.img";
  // mkfs.fat -C takes the size in 1 KiB blocks, so this makes a 32 MiB image and the next line a
  // 64 MiB one with 8 sectors per cluster; the two volumes therefore have different layouts.
  ASSERT_EQ(std::system(("mkfs.fat -F 16 -C " + image.string() + " 32768 >/dev/null").c_str()), 0);
  ASSERT_EQ(std::system(("mkfs.fat -F 16 -s 8 -C " + image2.string() + " 65536 >/dev/null").c_str()), 0);

  cardtest::TShow s;
  test_support::WriteIlda(dir / "a.ild", test_support::RandomFrames(20, 1000, 1));
  test_support::WriteIlda(dir / "b.ild", test_support::RandomFrames(5, 200, 2));
  s.SetAnimFile(0, dir / "a.ild", "A");
  s.SetAnimFile(9, dir / "b.ild", "B");
  s.doc.Text(0).val = "Hello";
  app::TCardCommands cmd;
  auto ctx = s.Context();
  ASSERT_TRUE(cardtest::Succeeded(cmd.WriteToCard(ctx, image.string())));
  // fsck.fat -n only checks and repairs nothing, so exit status 0 means the volume had no errors
  // after the card write.
  EXPECT_EQ(std::system(("fsck.fat -n " + image.string() + " >/dev/null 2>&1").c_str()), 0);

  // write -> read -> write to a second, differently laid out volume
  cardtest::TShow fresh;
  app::TCardCommands cmd2;
  auto fctx = fresh.Context();
  ASSERT_TRUE(cmd2.ReadFromCard(fctx, image.string()));
  EXPECT_EQ(fresh.doc.Text(0).val, "Hello");
  ASSERT_TRUE(cardtest::Succeeded(cmd2.WriteToCard(fctx, image2.string())));
  // The fresh show has no animation files, so both animations can only have come from what the
  // read of the first image kept.
  EXPECT_EQ(cmd2.LastWriteReport().animationsWritten, 2);
  EXPECT_EQ(std::system(("fsck.fat -n " + image2.string() + " >/dev/null 2>&1").c_str()), 0);

  cardtest::TShow third;
  app::TCardCommands cmd3;
  auto tctx = third.Context();
  ASSERT_TRUE(cmd3.ReadFromCard(tctx, image2.string()));
  // Names come back padded with spaces to eight characters.
  EXPECT_EQ(third.doc.Anim(9).name, "B       ");
  EXPECT_TRUE(cmd3.CardImage().anims[9].readBack);
  // An equal stored sector count shows that slot 0's data went unchanged from one volume to the
  // other.
  EXPECT_EQ(cmd3.CardImage().anims[0].storedSectors, cmd2.CardImage().anims[0].storedSectors);
}

}  // namespace
