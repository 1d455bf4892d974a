// Slots whose frame files are read and converted as the card is written (the
// next one ahead on a second thread) put the same bytes on the card as slots
// loaded beforehand, and leave the show as a write after loading leaves it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_fixture.h"
#include "frames/anim.h"

namespace {

using cardtest::TShow;

struct TSlotFile {
  int slot;
  std::string file;
};

struct TWritten {
  bool ok = false;
  std::vector<uint8_t> bytes;
  std::string skipped;
  std::vector<std::string> filenames;
  std::vector<std::string> errors;
  std::vector<std::vector<std::string>> warnings;
};

TWritten Write(const std::vector<TSlotFile>& slots, bool preload, bool v13, bool keepColour,
               const anim::TFrameLoadHooks* hooks = nullptr) {
  test_support::TMemoryCard card;
  TShow show;
  show.settings.v13AnimFormat = v13;
  show.settings.keepColour = keepColour;
  for (const TSlotFile& s : slots) {
    show.SetAnimFile(s.slot, s.file, "Anim" + std::to_string(s.slot));
    if (preload) (void)show.doc.Anim(s.slot).Load(s.file);  // a file that cannot be read is part of the test
  }
  app::TCardCommands cmd(card.Opener());
  auto ctx = show.Context();
  ctx.frameLoadHooks = hooks;
  TWritten w;
  w.ok = cmd.WriteToCard(ctx, "card").Ok();
  w.bytes = card.Bytes();
  w.skipped = cmd.LastWriteReport().SkippedText();
  for (const TSlotFile& s : slots) {
    const anim::TAnimSlot& a = show.doc.Anim(s.slot);
    EXPECT_FALSE(a.loaded);
    EXPECT_EQ(a.FrameCount(), 0);
    w.filenames.push_back(a.filename);
    w.errors.push_back(a.LoadError());
    w.warnings.push_back(a.warnings);
  }
  return w;
}

}  // namespace

TEST(CardWriteStreamed, SameCardAsSlotsLoadedBeforehand) {
  test_support::TTempDir dir;
  std::vector<TSlotFile> slots;
  // Neighbouring slots of different sizes, so that the one converted ahead is
  // sometimes ready first and sometimes not; gaps and slots that are no frame
  // file in between.
  const int sizes[][2] = {{40, 300}, {3, 2000}, {1, 2}, {60, 150}, {7, 900}};
  for (int k = 0; k < 5; ++k) {
    const auto path = dir / ("a" + std::to_string(k) + ".ild");
    test_support::WriteIlda(path, test_support::RandomFrames(sizes[k][0], sizes[k][1], k));
    slots.push_back({k == 4 ? 40 : k, path.string()});
  }
  // A file cut short inside its first section (unreadable), one cut short at
  // its end (its complete frames kept, with a warning), one that is missing,
  // a record-family file and a raw animation file.
  std::vector<uint8_t> cut = test_support::IldaBytes(test_support::RandomFrames(5, 80, 9));
  test_support::WriteFileBytes(dir / "damaged.ild", std::vector<uint8_t>(cut.begin(), cut.end() - 50));
  slots.push_back({9, (dir / "damaged.ild").string()});
  cut.resize(40);
  test_support::WriteFileBytes(dir / "cut.ild", cut);
  slots.push_back({5, (dir / "cut.ild").string()});
  slots.push_back({6, (dir / "missing.ild").string()});
  std::vector<uint8_t> flc;
  auto record = [&](uint16_t w0, uint16_t w1, uint8_t status) {
    const uint8_t r[11] = {static_cast<uint8_t>(w0),
                           static_cast<uint8_t>(w0 >> 8),
                           static_cast<uint8_t>(w1),
                           static_cast<uint8_t>(w1 >> 8),
                           0,
                           0,
                           200,
                           100,
                           50,
                           status,
                           0};
    flc.insert(flc.end(), r, r + 11);
  };
  record(2, 0, 0);
  for (int f = 0; f < 2; ++f) {
    record(30, 0, 0);
    for (int k = 0; k < 30; ++k)
      record(static_cast<uint16_t>(2000 * k), static_cast<uint16_t>(60000 - 1500 * k), 1);
  }
  test_support::WriteFileBytes(dir / "show.flc", flc);
  slots.push_back({7, (dir / "show.flc").string()});
  test_support::WriteFileBytes(dir / "raw.ara", std::vector<uint8_t>(1500, 0));
  slots.push_back({8, (dir / "raw.ara").string()});

  std::vector<std::vector<uint8_t>> cards;  // one for each pair of switches
  for (const bool v13 : {false, true}) {
    for (const bool keepColour : {false, true}) {
      SCOPED_TRACE(std::string(v13 ? "New_1_3 " : "") + (keepColour ? "keepcolor" : ""));
      const TWritten loaded = Write(slots, true, v13, keepColour);
      const TWritten streamed = Write(slots, false, v13, keepColour);
      EXPECT_TRUE(loaded.ok);
      EXPECT_EQ(streamed.ok, loaded.ok);
      EXPECT_TRUE(streamed.bytes == loaded.bytes) << "the card bytes differ";
      EXPECT_EQ(streamed.skipped, loaded.skipped);
      EXPECT_NE(streamed.skipped.find("Anim 6"), std::string::npos) << streamed.skipped;
      EXPECT_NE(streamed.skipped.find("Anim 7"), std::string::npos) << streamed.skipped;
      EXPECT_EQ(streamed.filenames, loaded.filenames);
      EXPECT_EQ(streamed.errors, loaded.errors);
      EXPECT_EQ(streamed.warnings, loaded.warnings);
      EXPECT_EQ(streamed.warnings[5].size(), 1u);  // the damaged file
      cards.push_back(streamed.bytes);
    }
  }
  // The switches reach the animations: each pair writes a card of its own.
  for (size_t i = 0; i < cards.size(); ++i)
    for (size_t j = i + 1; j < cards.size(); ++j) EXPECT_TRUE(cards[i] != cards[j]) << i << " and " << j;
}

// A file that cannot be opened is asked for on the writing thread, as a load
// asks for it, and the file offered goes to the card.
TEST(CardWriteStreamed, AMissingFileIsAskedForOnTheWritingThread) {
  test_support::TTempDir dir;
  test_support::WriteIlda(dir / "first.ild", test_support::RandomFrames(4, 100, 1));
  test_support::WriteIlda(dir / "found.ild", test_support::RandomFrames(3, 100, 2));
  const TWritten expected =
      Write({{0, (dir / "first.ild").string()}, {1, (dir / "found.ild").string()}}, true, false, false);

  std::vector<std::string> asked;
  const std::thread::id writing = std::this_thread::get_id();
  bool sameThread = true;
  anim::TFrameLoadHooks hooks;
  hooks.locate = [&](const std::string& name, const std::string&) {
    asked.push_back(name);
    sameThread = sameThread && std::this_thread::get_id() == writing;
    return std::optional<std::string>((dir / "found.ild").string());
  };
  const TWritten streamed = Write({{0, (dir / "first.ild").string()}, {1, (dir / "lost.ild").string()}},
                                  false, false, false, &hooks);
  EXPECT_TRUE(streamed.ok);
  EXPECT_EQ(asked, std::vector<std::string>{"lost.ild"});
  EXPECT_TRUE(sameThread);
  EXPECT_TRUE(streamed.bytes == expected.bytes);
}
