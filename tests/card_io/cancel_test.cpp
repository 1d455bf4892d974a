// A write that is asked to stop ends as a failed one: before the drive is
// opened the card keeps its show; once writing began the card holds an empty
// show (cleared header, flushed), never half of one. What a card holds is
// told from its header alone, for the question before a write.
#include <gtest/gtest.h>

#include "card/card_reader.h"
#include "card_fixture.h"

namespace {

using cardtest::Succeeded;
using cardtest::TShow;

std::vector<uint16_t> ClearedHeader() {
  std::vector<uint16_t> h(768, 0);
  h[21] = 256;
  return h;
}

// Asks the commands to stop when the panel shows the text given for the nth time.
struct TCancelAt : app::ICardProgress {
  TCancelAt(app::TCardCommands& c, std::string at, int n = 1) : cmd(c), text(std::move(at)), nth(n) {}
  void SetWorkLabel(const std::string& t) override { Seen(t); }
  void SetAction(const std::string& t) override { Seen(t); }
  void Seen(const std::string& t) {
    if (t == text && --nth == 0) cmd.RequestCancel();
  }
  app::TCardCommands& cmd;
  std::string text;
  int nth;
};

TEST(CardCancel, AStoppedWriteLeavesNoHalfShow) {
  test_support::TTempDir dir;
  test_support::WriteIlda(dir / "a.ild", test_support::RandomFrames(3, 40, 1));
  test_support::WriteIlda(dir / "b.ild", test_support::RandomFrames(2, 40, 2));
  struct TCase {
    const char* shown;  ///< what the panel shows when Cancel is clicked
    int nth;            ///< the how manieth time
    bool cardTouched;
  };
  const TCase cases[] = {
      {"Conversion in progress", 1, false},  // the show is still being prepared
      {"Write in progress", 1, false},       // the drive is not open yet
      {"converting", 2, true},               // the first text record
      {"loading B", 1, true},                // the second animation
      {"writing A", 1, true},
      {"Finishing", 1, true},  // everything written, not yet flushed
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.shown);
    test_support::TMemoryCard card;
    TShow show;
    show.SetAnimFile(0, dir / "a.ild", "A");
    show.SetAnimFile(1, dir / "b.ild", "B");
    app::TCardCommands cmd(card.Opener());
    // A show already on the card.
    auto ctx = show.Context();
    ASSERT_TRUE(Succeeded(cmd.WriteToCard(ctx, "card")));
    const std::vector<uint8_t> before = card.Bytes();
    const int flushes = card.device->flushes();

    TCancelAt progress(cmd, c.shown, c.nth);
    ctx.progress = &progress;
    show.messages = {};
    const common::TStatus cancelled = cmd.WriteToCard(ctx, "card");
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(cancelled.Error(), "Cancelled");
    EXPECT_TRUE(cmd.Cancelled());
    EXPECT_TRUE(show.messages.lastText.empty()) << "the user asked for it: " << show.messages.lastText;
    EXPECT_EQ(cmd.LastWriteReport().cleared, c.cardTouched);
    if (c.cardTouched) {
      EXPECT_EQ(cardtest::HeaderOnCard(card.Bytes(), test_support::TMemoryCard::kOrigin), ClearedHeader());
      EXPECT_GT(card.device->flushes(), flushes) << "the cleared header is on the card, not in a cache";
    } else {
      EXPECT_EQ(card.Bytes(), before);
    }
    // The next write starts without the request.
    ctx.progress = nullptr;
    EXPECT_TRUE(Succeeded(cmd.WriteToCard(ctx, "card")));
  }
}

TEST(CardCancel, TheHeaderSaysWhatShowACardHolds) {
  test_support::TTempDir dir;
  test_support::WriteIlda(dir / "a.ild", test_support::RandomFrames(2, 30, 3));
  test_support::TMemoryCard card;
  app::TCardCommands cmd(card.Opener());
  TShow show;
  auto ctx = show.Context();

  auto onCard = cmd.ShowOnCard("card");
  ASSERT_TRUE(Succeeded(onCard));
  EXPECT_FALSE(onCard->holdsShow) << "a volume never written";

  ASSERT_TRUE(Succeeded(cmd.WriteToCard(ctx, "card")));
  onCard = cmd.ShowOnCard("card");
  ASSERT_TRUE(Succeeded(onCard));
  EXPECT_TRUE(onCard->holdsShow) << "texts and chasers without animations are a show";
  EXPECT_EQ(onCard->animations, 0);

  show.SetAnimFile(0, dir / "a.ild", "A");
  show.SetAnimFile(5, dir / "a.ild", "A2");
  ASSERT_TRUE(Succeeded(cmd.WriteToCard(ctx, "card")));
  const std::vector<uint8_t> written = card.Bytes();
  onCard = cmd.ShowOnCard("card");
  ASSERT_TRUE(Succeeded(onCard));
  EXPECT_EQ(onCard->animations, 2);
  EXPECT_EQ(app::TCardCommands::OverwriteQuestion("/dev/sdc1", *onCard),
            "/dev/sdc1 holds a show with 2 animations; overwrite it?");
  EXPECT_EQ(card.device->access(), fsio::TAccess::Read);
  EXPECT_EQ(card.Bytes(), written);

  // A cleared header is an empty show.
  TCancelAt progress(cmd, "converting", 2);
  ctx.progress = &progress;
  EXPECT_FALSE(cmd.WriteToCard(ctx, "card"));
  onCard = cmd.ShowOnCard("card");
  ASSERT_TRUE(Succeeded(onCard));
  EXPECT_FALSE(onCard->holdsShow);
}

}  // namespace
