// A show written to a card and read back into a fresh show gives back what
// the card carries; the commands around the writer and reader.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "card/card_reader.h"
#include "card/card_writer.h"
#include "card_fixture.h"
#include "common/byteorder.h"
#include "support/fake_devices.h"
#include "text/font_choice.h"
#include "text/glyph_set.h"

namespace {

using cardtest::Succeeded;
using cardtest::TShow;
using document::TGridKind;

constexpr size_t kCardBytes = 8u << 20;
// The data origin is the byte offset 97 * 512 on the card, so block rel of the header area lies at
// (kOrigin + rel) * 512.
constexpr uint32_t kOrigin = 97;  // 1 reserved + 2 FATs of 32 + 512 root entries / 16

// An 8 MiB card formatted by the TMemoryCard fixture; the tests read its bytes through device.
struct MemoryCard : test_support::TMemoryCard {
  MemoryCard() : TMemoryCard(kCardBytes) {}
};

// Fills every kind of value with something that is not a default.
void Populate(TShow& s, const test_support::TTempDir& dir) {
  document::TShowDocument& d = s.doc;
  for (int i = 0; i < 64; ++i) {
    const auto k = static_cast<size_t>(i);
    // The first and last values depend on i, so data that lands in the wrong slot shows up as a
    // mismatch.
    d.animeffects[k] = {int8_t(i), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, int8_t(-i)};
    d.texteffects[k] = {int8_t(-i), 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1, -2, -3, int8_t(i)};
    d.animplacement[k] = {int8_t(i - 32), int8_t(32 - i), 70, int8_t(i)};
    d.textplacement[k] = {int8_t(-i), int8_t(i), int8_t(i + 1), 60};
    // The i % 4 and i % 3 terms vary the small fields from slot to slot as well as scanspeed.
    d.animsettings[k] = {20000 + i, 2 + i, 3, i % 4, i % 3};
    d.textsettings[k] = {18000 - i, 30, 1, 2, 3};
    d.chasesettings[k] = {10 + i, 4, 4};
    slots::TBeam& b = d.Beam(i);
    b.numbeams = 1 + i % 3;
    b.color1 = i, b.color2 = 255 - i, b.color3 = 7, b.color4 = 200;
    b.posx1 = -2048 + i, b.posy1 = 2047 - i, b.posx4 = -i;
    for (int c = 0; c < 16; ++c) {
      d.animdmx.SetValue(i, c, static_cast<uint8_t>(i + c));
      d.textdmx.SetValue(i, c, static_cast<uint8_t>(i * c));
      d.beamdmx.SetValue(i, c, static_cast<uint8_t>(255 - c));
    }
    d.Text(i).name = "Txt" + std::to_string(i);
    // Every fifth text, starting at slot 0, is left empty, so empty texts also make the round
    // trip.
    d.Text(i).val = i % 5 == 0 ? "" : "Hello " + std::to_string(i) + " world";
    d.Beam(i).name = "Beam_" + std::to_string(i);
    d.Chaser(i).name = "Chs" + std::to_string(i);
    d.Anim(i).name = "An" + std::to_string(i);
    if (i % 4 == 1) {
      slots::TChaser& c = d.Chaser(i);
      for (int j = 0; j < 100; j += 3)
        *c.Step(j) = slots::TChaserStep{uint8_t(1 + j % 3), uint8_t(j % 64), uint8_t(j)};
    }
  }
  document::TPlayerSettings& p = d.settings;
  p.start_adr_slave = 17, p.num_channels = 12, p.glb_size_x = -80, p.glb_pos_y = -100;
  p.invert_y = 1, p.r_gamma = 9, p.lmode = 2, p.glbshift = -3, p.glbbpm = 0x1234, p.maxconn = 5;
  p.SetOemText("Laser OEM");
  test_support::WriteIlda(dir / "a.ild", test_support::RandomFrames(3, 40, 1));
  test_support::WriteIlda(dir / "b.ild", test_support::RandomFrames(5, 300, 2));
  // Only slots 0 and 2 get files, which is why the write reports two animations.
  s.SetAnimFile(0, dir / "a.ild", "Logo.ild");
  s.SetAnimFile(2, dir / "b.ild", "Twister");
}

TEST(CardRoundTrip, EverythingComesBackIntoAFreshShow) {
  MemoryCard card;
  test_support::TTempDir dir;
  TShow src;
  Populate(src, dir);
  app::TCardCommands writer(card.Opener());
  auto wctx = src.Context();
  ASSERT_TRUE(Succeeded(writer.WriteToCard(wctx, "card")));
  EXPECT_EQ(src.messages.count, 0);
  EXPECT_EQ(writer.LastWriteReport().animationsWritten, 2);

  TShow dst;
  app::TCardCommands reader(card.Opener());
  auto rctx = dst.Context();
  ASSERT_TRUE(Succeeded(reader.ReadFromCard(rctx, "card")));
  const document::TShowDocument& a = src.doc;
  const document::TShowDocument& b = dst.doc;
  // The read-back names are padded with spaces to eight characters; resize would also cut a longer
  // name to eight, though none here is longer.
  auto pad8 = [](std::string n) {
    n.resize(8, ' ');
    return n;
  };
  for (int i = 0; i < 64; ++i) {
    const auto k = static_cast<size_t>(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(b.Text(i).name, pad8(a.Text(i).name));
    EXPECT_EQ(b.Text(i).val, a.Text(i).val);
    EXPECT_EQ(b.Beam(i).name, pad8(a.Beam(i).name));
    EXPECT_EQ(b.Chaser(i).name, pad8(a.Chaser(i).name));
    EXPECT_EQ(b.Anim(i).name, pad8(a.Anim(i).name));
    // Column 2 of the text grid, row i + 1, must show the value read back for slot i.
    EXPECT_EQ(dst.grids.Cell(TGridKind::Text, 2, i + 1), a.Text(i).val);
    for (int j = 0; j < 100; ++j) {
      const slots::TChaserStep* x = a.Chaser(i).Step(j);
      const slots::TChaserStep* y = b.Chaser(i).Step(j);
      // The kind must match at every step, while slot and beats are compared only for steps that
      // are used.
      ASSERT_EQ(y->kind, x->kind);
      if (x->kind != 0) {
        EXPECT_EQ(y->slot, x->slot);
        EXPECT_EQ(y->beats, x->beats == 0 ? 1 : x->beats);
      }
    }
    // memcmp compares the whole structs byte for byte, including any bytes between fields.
    EXPECT_EQ(std::memcmp(&b.animeffects[k], &a.animeffects[k], sizeof a.animeffects[k]), 0);
    EXPECT_EQ(std::memcmp(&b.texteffects[k], &a.texteffects[k], sizeof a.texteffects[k]), 0);
    EXPECT_EQ(std::memcmp(&b.animplacement[k], &a.animplacement[k], sizeof a.animplacement[k]), 0);
    EXPECT_EQ(std::memcmp(&b.textplacement[k], &a.textplacement[k], sizeof a.textplacement[k]), 0);
    EXPECT_EQ(b.animsettings[k].scanspeed, a.animsettings[k].scanspeed);
    EXPECT_EQ(b.animsettings[k].pictureRepeat, a.animsettings[k].pictureRepeat);
    EXPECT_EQ(b.animsettings[k].colourShift, a.animsettings[k].colourShift);
    EXPECT_EQ(b.textsettings[k].scanspeed, a.textsettings[k].scanspeed);
    EXPECT_EQ(b.textsettings[k].cornerShade, a.textsettings[k].cornerShade);
    EXPECT_EQ(b.Beam(i).numbeams, a.Beam(i).numbeams);
    EXPECT_EQ(b.Beam(i).color2, a.Beam(i).color2);
    EXPECT_EQ(b.Beam(i).posx1, a.Beam(i).posx1);
    EXPECT_EQ(b.Beam(i).posy1, a.Beam(i).posy1);
    EXPECT_EQ(b.Beam(i).posx4, a.Beam(i).posx4);
  }
  // The DMX tables are compared as whole buffers, which covers all 16 channels of every slot at
  // once.
  EXPECT_EQ(b.animdmx.Buffer(), a.animdmx.Buffer());
  EXPECT_EQ(b.textdmx.Buffer(), a.textdmx.Buffer());
  EXPECT_EQ(b.beamdmx.Buffer(), a.beamdmx.Buffer());
  // Comparing the packed form checks every player setting in one step.
  EXPECT_EQ(b.settings.Pack(), a.settings.Pack());
  EXPECT_EQ(b.settings.OemText(), "Laser OEM");
  // The grids show what the document now holds; a stored 3 beams shows as "4".
  EXPECT_EQ(dst.grids.Cell(TGridKind::Beam, 2, 3), "4");
  // The animations stayed on the card; the slots keep their (empty) files.
  EXPECT_TRUE(b.Anim(0).filename.empty());
  // Slot 0 had a file and was read back from the card; slot 1 never had one.
  EXPECT_TRUE(reader.CardImage().anims[0].readBack);
  EXPECT_FALSE(reader.CardImage().anims[1].readBack);
}

TEST(CardRoundTrip, TheCardCarriesTheDocumentsStartUpSettings) {
  MemoryCard card;
  TShow s;
  // Text that is no number never reaches the show: the grids refuse it.
  EXPECT_FALSE(editors::SetSlotCell(s.doc, TGridKind::Anim, 3, 1, "fast"));
  EXPECT_FALSE(editors::SetSlotCell(s.doc, TGridKind::Text, 3, 1, ""));
  EXPECT_FALSE(editors::SetSlotCell(s.doc, TGridKind::Anim, 5, 2, "x"));
  // The placement is the only value set directly; the three refused grid edits above must have
  // left the document unchanged.
  s.doc.textplacement[4].px = -5;
  app::TCardCommands cmd(card.Opener());
  auto ctx = s.Context();
  ASSERT_TRUE(cmd.WriteToCard(ctx, "card"));
  const auto& v = card.device->Bytes();
  // Reads little-endian word w of block rel counted from the data origin.
  auto word = [&](uint32_t rel, int w) {
    return byteorder::GetLE16(v.data() + (kOrigin + rel) * 512 + 2 * w);
  };
  // Word 0 of blocks 3 and 6 holds the starting animation and text scanspeeds of a fresh document.
  EXPECT_EQ(word(3, 0), 20000);
  EXPECT_EQ(word(6, 0), 18000);
  EXPECT_EQ(word(3, 384 + 1), 5);  // blank shift default without "New_1_3"
  // The -5 is stored as the 16-bit two's complement 0xFFFB; its place, 128 + 4, suggests one word
  // per slot with slot 4 at the fifth word.
  EXPECT_EQ(word(6, 128 + 4), 0xFFFB);
}

// The write itself corrects the show: size 0 and 50 both become 100 and position 7 becomes 0.
// Block 27 then carries the size word at byte 14 and the slowCF flag at byte 113.
TEST(CardRoundTrip, SmallGlobalSizeIsCorrectedInTheShowAndSlowCFIsCarried) {
  for (bool slow : {false, true}) {
    MemoryCard card;
    TShow s;
    s.doc.settings.glb_size_x = 0;
    s.doc.settings.glb_size_y = 50;
    s.doc.settings.glb_pos_x = 7;
    s.settings.slowCF = slow;
    app::TCardCommands cmd(card.Opener());
    auto ctx = s.Context();
    ASSERT_TRUE(cmd.WriteToCard(ctx, "card"));
    EXPECT_EQ(s.doc.settings.glb_size_x, 100);
    EXPECT_EQ(s.doc.settings.glb_size_y, 100);
    EXPECT_EQ(s.doc.settings.glb_pos_x, 0);
    const uint8_t* block = card.device->Bytes().data() + (kOrigin + 27) * 512;
    EXPECT_EQ(block[113], slow ? 1 : 0);
    EXPECT_EQ(byteorder::GetLE16(block + 14), 100);
  }
}

// The second write of the same show must leave every byte of the card as the first did.
TEST(CardRoundTrip, WritingTwiceGivesIdenticalFixedBlocks) {
  MemoryCard card;
  test_support::TTempDir dir;
  TShow s;
  Populate(s, dir);
  app::TCardCommands cmd(card.Opener());
  auto ctx = s.Context();
  ASSERT_TRUE(cmd.WriteToCard(ctx, "card"));
  const std::vector<uint8_t> first = card.device->Bytes();
  ASSERT_TRUE(cmd.WriteToCard(ctx, "card"));
  EXPECT_EQ(card.device->Bytes(), first);
}

// The opener returns nullptr, so the write cannot open a device. Progress Begin and End must still
// each run once, and the message must start with the writing-error caption text.
TEST(CardCommands, FailedWriteShowsTheProblemMessage) {
  TShow s;
  app::TCardCommands cmd;
  cmd.CardIo().SetDeviceOpener([](const std::string&) { return nullptr; });
  struct Progress : app::ICardProgress {
    void Begin() override { ++begun; }
    void End() override { ++ended; }
    int begun = 0, ended = 0;
  } progress;
  auto ctx = s.Context(&progress);
  EXPECT_FALSE(cmd.WriteToCard(ctx, ""));
  EXPECT_EQ(s.messages.lastCaption, "Problem:");
  EXPECT_EQ(s.messages.lastText.rfind("Error while writing to CF card\n", 0), 0u);
  EXPECT_EQ(progress.begun, 1);
  EXPECT_EQ(progress.ended, 1);
}

// Listing lines are numbered from 1 and use the padded name. A chaser with no steps lists as
// "-empty-", and a chaser with steps but no name lists under its default name.
TEST(CardCommands, ContentsListTheCardWithoutTouchingShowOrCardImage) {
  MemoryCard card;
  test_support::TTempDir dir;
  TShow s;
  test_support::WriteIlda(dir / "l.ild", test_support::RandomFrames(2, 30, 3));
  s.SetAnimFile(3, dir / "l.ild", "Laser");
  s.doc.Text(0).val = "Hi there";
  *s.doc.Chaser(1).Step(5) = slots::TChaserStep{1, 3, 2};
  app::TCardCommands cmd(card.Opener());
  auto ctx = s.Context();
  ASSERT_TRUE(cmd.WriteToCard(ctx, "card"));

  const auto before = s.doc.Anim(3).name;
  auto contents = cmd.ShowContents(ctx, "card");
  ASSERT_TRUE(contents);
  EXPECT_EQ(contents->anims[3], "4: Laser   ");
  EXPECT_EQ(contents->texts[0], "1: Hi there");
  EXPECT_EQ(contents->chasers[16], "17: -empty-");
  EXPECT_EQ(contents->chasers[1], "2: Chaser02");
  // Listing changes neither the slot names in the show nor the card image, so the next write still
  // converts slot 3's file.
  EXPECT_EQ(s.doc.Anim(3).name, before);
  // The next write still converts the slot's file: the listing marked nothing.
  EXPECT_FALSE(cmd.CardImage().anims[3].readBack);
  ASSERT_TRUE(cmd.WriteToCard(ctx, "card"));
  EXPECT_EQ(cmd.LastWriteReport().animationsWritten, 1);
}

// 4096 bytes hold no FAT volume, so the origin is 0 and the read fails. The show, the message
// count and a following listing all show that nothing was taken in.
TEST(CardCommands, ReadFailureChangesNothing) {
  auto dev = std::make_shared<test_support::TMemoryDevice>(4096);  // no FAT volume: origin 0
  TShow s;
  s.doc.Text(3).val = "keep";
  app::TCardCommands cmd(fsio::OpenerOf(dev));
  auto ctx = s.Context();
  EXPECT_FALSE(cmd.ReadFromCard(ctx, "card").Error().empty()) << "a failure says why";
  EXPECT_EQ(s.doc.Text(3).val, "keep");
  EXPECT_EQ(s.messages.count, 0);
  EXPECT_FALSE(cmd.ShowContents(ctx, "card"));
}

// The file name uses the year modulo 100 without a leading zero, the month counted from 1 and the
// day, so the year 2000 gives "0".
TEST(CardCommands, PhoneFileNameAndSave) {
  std::tm date{};
  date.tm_year = 2025 - 1900;
  date.tm_mon = 0;
  date.tm_mday = 9;
  EXPECT_EQ(app::TCardCommands::ProposedPhoneFileName(date), "Numbers_25_1_9.csv");
  date.tm_year = 2000 - 1900;
  date.tm_mon = 11;
  date.tm_mday = 31;
  EXPECT_EQ(app::TCardCommands::ProposedPhoneFileName(date), "Numbers_0_12_31.csv");

  test_support::TTempDir dir;
  // Each line is ended by CR LF, and a file in a directory that does not exist cannot be saved.
  ASSERT_TRUE(app::TCardCommands::SavePhoneNumbers(dir / "n.csv", {"05.03.04; 14:07; +123", "x"}));
  const auto bytes = test_support::ReadFileBytes(dir / "n.csv");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "05.03.04; 14:07; +123\r\nx\r\n");
  EXPECT_FALSE(app::TCardCommands::SavePhoneNumbers(dir / "missing" / "n.csv", {}));
}

// The raw name swaps the file's extension for .ara, so "intro.ild" and "intro" both map to
// "intro.ara". A dot in a directory name, as in "v1.2", is not taken for an extension.
TEST(CardCommands, RawExportNextToEachFrameFile) {
  test_support::TTempDir dir;
  TShow s;
  test_support::WriteIlda(dir / "intro.ild", test_support::RandomFrames(2, 50, 4));
  test_support::WriteIlda(dir / "intro", test_support::RandomFrames(3, 50, 5));
  std::filesystem::create_directories(dir / "sub");
  test_support::WriteIlda(dir / "sub" / "x.ild", test_support::RandomFrames(1, 10, 6));
  s.SetAnimFile(0, dir / "intro.ild", "intro");
  s.SetAnimFile(1, dir / "sub" / "x.ild", "x");
  app::TCardCommands cmd;
  auto ctx = s.Context();
  ASSERT_TRUE(cmd.CreateRawFiles(ctx));
  EXPECT_TRUE(std::filesystem::exists(dir / "intro.ara"));
  EXPECT_TRUE(std::filesystem::exists(dir / "sub" / "x.ara"));
  EXPECT_EQ(app::TCardCommands::RawFileName((dir / "intro").string()), dir / "intro.ara");
  EXPECT_EQ(app::TCardCommands::RawFileName("shows/v1.2/intro"),
            std::filesystem::path("shows/v1.2/intro.ara"));

  // The exported file holds the card image of the slot; a raw slot is never rewritten.
  const auto size = std::filesystem::file_size(dir / "intro.ara");
  // The exported file must be larger than 42 bytes.
  EXPECT_GT(size, 42u);
  s.SetAnimFile(0, "", "");
  s.SetAnimFile(1, "", "");
  // Slot 2 now points at the raw file itself; CreateRawFiles must neither rewrite it, which the
  // unchanged timestamp shows, nor derive "intro.ara.ara" from it.
  s.SetAnimFile(2, dir / "intro.ara", "introraw");
  const auto stamp = std::filesystem::last_write_time(dir / "intro.ara");
  ASSERT_TRUE(cmd.CreateRawFiles(ctx));
  EXPECT_EQ(std::filesystem::last_write_time(dir / "intro.ara"), stamp);
  EXPECT_FALSE(std::filesystem::exists(dir / "intro.ara.ara"));
}

// ProcessEvents runs while the write is under way and calls all four commands from inside it. The
// inner flag limits this to a single try, and each call must be refused with the same message.
TEST(CardCommands, ACommandCalledWhileOneRunsIsRefused) {
  MemoryCard card;
  TShow s;
  app::TCardCommands cmd(card.Opener());
  struct Reenter : app::ICardProgress {
    void ProcessEvents() override {
      if (inner || !cmd) return;
      inner = true;
      refusals = {cmd->ReadFromCard(*ctx, "card").Error(), cmd->WriteToCard(*ctx, "card").Error(),
                  cmd->ShowContents(*ctx, "card").Error(), cmd->CreateRawFiles(*ctx).Error()};
      ++tries;
    }
    app::TCardCommands* cmd = nullptr;
    app::TCardContext* ctx = nullptr;
    bool inner = false;
    std::vector<std::string> refusals;
    int tries = 0;
  } progress;
  auto ctx = s.Context(&progress);
  progress.cmd = &cmd;
  progress.ctx = &ctx;
  EXPECT_TRUE(Succeeded(cmd.WriteToCard(ctx, "card")));
  EXPECT_EQ(progress.tries, 1);
  EXPECT_EQ(progress.refusals, std::vector<std::string>(4, "Another card transfer is still running"));
  // Once the write has returned, the card I/O no longer holds a transfer callback.
  EXPECT_FALSE(cmd.CardIo().GetTransferCallback());  // the command's handlers are gone with it
}

// Skipped when no startup glyph set can be built. Otherwise each text character is written to the
// card as a glyph index in the show's font.
TEST(CardRoundTrip, TextsTravelAsGlyphNumbersOfTheShowsFont) {
  text::TGlyphSet glyphs;
  document::TFontChoice record;
  if (const common::TStatus built = text::BuildStartupGlyphs(glyphs, record); !built)
    GTEST_SKIP() << "no Arial-compatible font: " << built.Error();
  MemoryCard card;
  TShow s;
  s.doc.Text(0).val = "A B\xE9";  // a character without glyph in the set, if any
  app::TCardCommands cmd(card.Opener());
  auto ctx = s.Context();
  ctx.glyphs = &glyphs;
  ASSERT_TRUE(cmd.WriteToCard(ctx, "card"));
  const auto h = cardtest::HeaderOnCard(card.device->Bytes(), kOrigin);
  // Character table right after the fixed blocks, the font after it.
  EXPECT_EQ(cardtest::PairOf(h, 679), kOrigin + 32 + 32);
  EXPECT_EQ(cardtest::PairOf(h, 677), kOrigin + 32 + 33);
  EXPECT_GT(h[682], 0);
  // Header pair 229 points at text 0's record, whose characters start at byte 10; a space is
  // stored as 0x20, and a character with no glyph falls back to the space's glyph.
  const uint8_t* rec = card.device->Bytes().data() + (cardtest::PairOf(h, 229) - 32) * 512;
  EXPECT_EQ(rec[10], static_cast<uint8_t>(glyphs.glyphIndex['A']));
  EXPECT_EQ(rec[11], 0x20);
  EXPECT_EQ(rec[12], static_cast<uint8_t>(glyphs.glyphIndex['B']));
  const int e9 = glyphs.glyphIndex[0xE9];
  EXPECT_EQ(rec[13], static_cast<uint8_t>(e9 >= 0 ? e9 : glyphs.glyphIndex[' ']));
  // The character table holds little-endian words indexed by glyph number, with lead-in from byte
  // 0 and advance from byte 256.
  const uint8_t* table = card.device->Bytes().data() + (cardtest::PairOf(h, 679) - 32) * 512;
  const int a = glyphs.glyphIndex['A'];
  EXPECT_EQ(byteorder::GetLE16(table + 2 * a), static_cast<uint16_t>(glyphs.leadIn['A']));
  EXPECT_EQ(byteorder::GetLE16(table + 256 + 2 * a), static_cast<uint16_t>(glyphs.advance['A']));

  TShow back;
  app::TCardCommands reader(card.Opener());
  auto rctx = back.Context();
  rctx.glyphs = &glyphs;
  ASSERT_TRUE(reader.ReadFromCard(rctx, "card"));
  // Only the first three characters are checked, since the fourth may have become a space on the
  // way.
  EXPECT_EQ(back.doc.Text(0).val.substr(0, 3), "A B");
}

}  // namespace
