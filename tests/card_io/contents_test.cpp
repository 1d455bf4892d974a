// What a card holds, told the same way by the contents list and the verifier,
// from the card's own bytes: slots a write left out, a cleared card, a volume
// never written and boot sectors the card commands refuse.
#include <gtest/gtest.h>

#include <functional>

#include "card/card_reader.h"
#include "card/card_verifier.h"
#include "card_fixture.h"
#include "common/byteorder.h"

namespace {

using cardtest::Succeeded;
using cardtest::TShow;

// Asks the commands to stop when the panel shows the text for the nth time.
struct TCancelAt : app::ICardProgress {
  // Unlike the cancel test's version, this one only watches SetAction. nth counts down, and the
  // request is made once, when it reaches zero.
  TCancelAt(app::TCardCommands& c, std::string at, int n) : cmd(c), text(std::move(at)), nth(n) {}
  void SetAction(const std::string& t) override {
    if (t == text && --nth == 0) cmd.RequestCancel();
  }
  app::TCardCommands& cmd;
  std::string text;
  int nth;
};

// Slot 1 fits the card, slot 6 ("laserboy") does not; slot 9 is named but has no file.
struct TPartialShow {
  // The large file, 60 frames of 2000 points, does not fit the 1 MiB card used below, while the
  // small one does. The slots are zero-based here, so 0, 5 and 8 are listed as 1, 6 and 9.
  TPartialShow() {
    test_support::WriteIlda(dir / "small.ild", test_support::RandomFrames(2, 40, 1));
    test_support::WriteIlda(dir / "large.ild", test_support::RandomFrames(60, 2000, 2));
    show.SetAnimFile(0, dir / "small.ild", "Alpha");
    show.SetAnimFile(5, dir / "large.ild", "laserboy");
    // Only a name is set and no file, so this slot has nothing to write.
    show.doc.Anim(8).name = "nofile";
  }
  test_support::TTempDir dir;
  TShow show;
};

}  // namespace

TEST(CardContents, ListAndVerifierNameTheSlotsAWriteLeftOut) {
  TPartialShow p;
  test_support::TMemoryCard card(1u << 20);
  app::TCardCommands cmd(card.Opener());
  auto ctx = p.show.Context();
  ASSERT_TRUE(Succeeded(cmd.WriteToCard(ctx, "card")));
  // Only slot 5 counts as skipped by the write; the nameless-file slot 8 is not in this report but
  // is named below.
  ASSERT_EQ(cmd.LastWriteReport().skipped.size(), 1u);
  ASSERT_EQ(cmd.LastWriteReport().skipped[0].slot, 5);

  const auto contents = cmd.ShowContents(ctx, "card");
  ASSERT_TRUE(Succeeded(contents));
  EXPECT_FALSE(contents->emptyShow);
  // Entries are the one-based slot number and its name. The entry for a written slot keeps the
  // trailing spaces shown.
  EXPECT_EQ(contents->anims[0], "1: Alpha   ");
  EXPECT_EQ(contents->anims[1], "2: -empty-");
  // Both the skipped slot and the slot without a file are listed as not on the card.
  EXPECT_EQ(contents->anims[5], "6: laserboy \x97 not on the card");
  EXPECT_EQ(contents->anims[8], "9: nofile \x97 not on the card");
  EXPECT_TRUE(contents->animOnCard[0]);
  EXPECT_FALSE(contents->animOnCard[5]);

  // The verifier reads the card through card.io directly, not through cmd, yet it must name the
  // same two slots as the contents list.
  const card::TVerifyReport r = card::VerifyCard(card.io, "card");
  EXPECT_TRUE(r.Valid()) << r.error << r.Text();
  EXPECT_EQ(r.animations, 1);
  ASSERT_EQ(r.notOnCard.size(), 2u);
  EXPECT_EQ(r.notOnCard[0].slot, 5);
  EXPECT_EQ(r.notOnCard[0].name, "laserboy");
  EXPECT_NE(r.Summary().find("The card is valid (1 animation, "), std::string::npos) << r.Summary();
  EXPECT_NE(r.Summary().find("; 2 named slots hold no animation: 6 laserboy, 9 nofile"), std::string::npos)
      << r.Summary();
}

TEST(CardContents, ACardWithoutAShowIsNoShowEverywhere) {
  TPartialShow p;
  struct TCase {
    const char* name;
    std::function<void(test_support::TMemoryCard&, app::TCardCommands&, app::TCardContext&)> make;
  };
  const TCase cases[] = {
      {"a volume never written", [](auto&, auto&, auto&) {}},
      {"a cancelled write",
       [](test_support::TMemoryCard&, app::TCardCommands& cmd, app::TCardContext& ctx) {
         // A full write comes first, so that the cancel at the second "converting" meets a card
         // that already holds a show and must clear it.
         ASSERT_TRUE(Succeeded(cmd.WriteToCard(ctx, "card")));
         TCancelAt cancel(cmd, "converting", 2);
         ctx.progress = &cancel;
         ASSERT_FALSE(cmd.WriteToCard(ctx, "card"));
         // The progress pointer is reset before cancel goes out of scope, because ctx is still
         // used after this lambda returns.
         ctx.progress = nullptr;
         ASSERT_TRUE(cmd.LastWriteReport().cleared);
       }},
  };
  // Each case gets a fresh card and fresh commands. The contents list, the verifier and ShowOnCard
  // must all report no show.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TMemoryCard card;
    app::TCardCommands cmd(card.Opener());
    auto ctx = p.show.Context();
    c.make(card, cmd, ctx);
    const auto contents = cmd.ShowContents(ctx, "card");
    ASSERT_TRUE(Succeeded(contents));
    EXPECT_TRUE(contents->emptyShow);
    EXPECT_TRUE(contents->anims.empty());
    EXPECT_TRUE(contents->texts.empty());
    const card::TVerifyReport r = card::VerifyCard(card.io, "card");
    EXPECT_TRUE(r.Valid()) << r.error << r.Text();
    EXPECT_TRUE(r.emptyShow);
    EXPECT_EQ(r.Summary(), "This card holds no show");
    EXPECT_FALSE(cmd.ShowOnCard("card")->holdsShow);
  }
}

// The verifier refuses what the other card commands refuse, in their words.
TEST(CardContents, VerifyRefusesTheBootSectorsTheOtherCommandsRefuse) {
  struct TCase {
    const char* name;
    std::function<void(uint8_t*)> damage;
    const char* says;
  } const cases[] = {
      {"no signature", [](uint8_t* b) { b[510] = 0; }, "no boot sector signature"},
      {"0 sectors per cluster", [](uint8_t* b) { b[13] = 0; }, "layout fields are not valid"},
      {"FAT32", [](uint8_t* b) { byteorder::PutLE16(b + 22, 0), byteorder::PutLE16(b + 17, 0); },
       "The card is formatted FAT32; format it with FAT16"},
      {"1024-byte sectors", [](uint8_t* b) { byteorder::PutLE16(b + 11, 1024); },
       "sectors are not 512 bytes"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TMemoryCard card;
    // The damage is applied to the card bytes before any command opens the card.
    c.damage(card.Bytes().data());
    app::TCardCommands cmd(card.Opener());
    // ShowOnCard's failure text stands for the wording the other card commands use.
    const std::string other = cmd.ShowOnCard("card").Error();
    EXPECT_NE(other.find(c.says), std::string::npos) << other;
    const card::TVerifyReport r = card::VerifyCard(card.io, "card");
    // A refused boot sector makes the report unreadable, and its summary is nothing but the error.
    EXPECT_FALSE(r.readable);
    EXPECT_EQ(r.Summary(), r.error);
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
  }
}
