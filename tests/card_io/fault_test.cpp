// A write that fails at any device write leaves either the complete header or
// the cleared one on the card, reports failure and shows the message.
#include <gtest/gtest.h>

#include "card_fixture.h"
#include "support/fake_devices.h"

namespace {

using cardtest::HeaderOnCard;
using cardtest::TShow;

constexpr uint32_t kOrigin = 97;
constexpr size_t kCardBytes = 4u << 20;

struct FaultShow {
  FaultShow() {
    test_support::WriteIlda(dir / "a.ild", test_support::RandomFrames(6, 900, 1));
    test_support::WriteIlda(dir / "b.ild", test_support::RandomFrames(2, 50, 2));
    show.SetAnimFile(0, dir / "a.ild", "A");
    show.SetAnimFile(7, dir / "b.ild", "B");
    show.doc.Text(2).val = "text";
    show.doc.RefreshEditors(show.grids);
  }
  test_support::TTempDir dir;
  TShow show;
};

std::vector<uint8_t> OldCard() {
  // A card holding an earlier, different show.
  auto dev = std::make_shared<test_support::TMemoryDevice>(kCardBytes);
  test_support::FormatBoot(dev->Bytes());
  TShow old;
  old.doc.Text(9).val = "older";
  app::TCardCommands cmd(fsio::OpenerOf(dev));
  auto ctx = old.Context();
  EXPECT_TRUE(cmd.WriteToCard(ctx, "card"));
  return dev->Bytes();
}

TEST(CardWriteFaults, EveryFailedWriteLeavesACompleteOrClearedHeader) {
  FaultShow f;
  const std::vector<uint8_t> old = OldCard();

  // The reference run: how many writes a whole card takes, and its header.
  auto ref = std::make_shared<test_support::TMemoryDevice>(kCardBytes);
  ref->Bytes() = old;
  auto counting = std::make_shared<test_support::TFaultyDevice>(ref);
  std::vector<uint16_t> complete;
  int writes = 0;
  {
    app::TCardCommands cmd(fsio::OpenerOf(counting));
    auto ctx = f.show.Context();
    ASSERT_TRUE(cmd.WriteToCard(ctx, "card"));
    complete = HeaderOnCard(ref->Bytes(), kOrigin);
    writes = counting->writes();
  }
  ASSERT_GT(writes, 2 * 64) << "at least every text and chaser record is a write of its own";
  std::vector<uint16_t> cleared(768, 0);
  cleared[21] = 256;

  for (int k = 1; k <= writes + 1; ++k) {
    SCOPED_TRACE("failing write " + std::to_string(k));
    auto inner = std::make_shared<test_support::TMemoryDevice>(kCardBytes);
    inner->Bytes() = old;
    auto faulty = std::make_shared<test_support::TFaultyDevice>(inner, k);
    f.show.messages = {};
    app::TCardCommands cmd(fsio::OpenerOf(faulty));
    auto ctx = f.show.Context();
    const common::TStatus written = cmd.WriteToCard(ctx, "card");
    EXPECT_FALSE(faulty->IsOpen());
    const auto header = HeaderOnCard(inner->Bytes(), kOrigin);
    if (k > writes) {
      EXPECT_TRUE(written) << written.Error();
      EXPECT_EQ(header, complete);
      continue;
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(f.show.messages.lastCaption, "Problem:");
    EXPECT_EQ(f.show.messages.lastText, "Error while writing to CF card\n" + written.Error());
    EXPECT_TRUE(header == complete || header == cleared);
    if (k < writes) {
      EXPECT_EQ(header, cleared);  // only the name table comes after the complete header
    }
  }
}

}  // namespace
