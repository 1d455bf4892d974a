// The card verifier on written cards and damaged ones, and the verify pass
// that reads a written card back.
#include <gtest/gtest.h>

#include <functional>

#include "card/card_anim_decoder.h"
#include "card/card_verifier.h"
#include "card/card_writer.h"
#include "card_fixture.h"
#include "common/byteorder.h"
#include "support/fake_devices.h"
#include "text/font_choice.h"
#include "text/glyph_set.h"

namespace {

using cardtest::HeaderOnCard;
using cardtest::PairOf;
using cardtest::Succeeded;

constexpr uint32_t kOrigin = 97;
constexpr uint32_t kBase = kOrigin + 32;
constexpr size_t kCardBytes = 8u << 20;

int64_t CardSectorOffset(uint32_t cardSector) { return (int64_t{cardSector} - 32) * 512; }

// A show with two animations (frames spanning sectors), texts, a chaser and,
// when a font is found, the SMS font.
struct WrittenCard {
  WrittenCard() {
    test_support::FormatBoot(device->Bytes());
    test_support::WriteIlda(dir / "a.ild", test_support::RandomFrames(4, 300, 1));
    test_support::WriteIlda(dir / "b.ild", test_support::RandomFrames(2, 40, 2));
    show.SetAnimFile(0, dir / "a.ild", "Alpha");
    show.SetAnimFile(5, dir / "b.ild", "Beta");
    show.doc.Text(2).val = "Hello world";
    *show.doc.Chaser(1).Step(0) = slots::TChaserStep{1, 5, 4};
    document::TFontChoice record;
    hasFont = text::BuildStartupGlyphs(glyphs, record).Ok();
    auto ctx = show.Context();
    if (hasFont) ctx.glyphs = &glyphs;
    app::TCardCommands cmd(fsio::OpenerOf(device));
    written = cmd.WriteToCard(ctx, "card").Ok();
    header = HeaderOnCard(device->Bytes(), kOrigin);
  }
  card::TVerifyReport Verify() { return card::VerifyCard(io, "card"); }
  uint8_t* AtCardSector(uint32_t n) { return device->Bytes().data() + CardSectorOffset(n); }

  std::shared_ptr<test_support::TMemoryDevice> device =
      std::make_shared<test_support::TMemoryDevice>(kCardBytes);
  fsio::TCardIo io{fsio::OpenerOf(device)};
  test_support::TTempDir dir;
  cardtest::TShow show;
  text::TGlyphSet glyphs;
  bool hasFont = false;
  bool written = false;
  std::vector<uint16_t> header;
};

std::string Describe(const card::TVerifyReport& r) { return r.error + "\n" + r.Text(); }

}  // namespace

TEST(CardVerifier, WrittenCardsAreValid) {
  WrittenCard c;
  ASSERT_TRUE(c.written);
  const card::TVerifyReport r = c.Verify();
  EXPECT_TRUE(r.Valid()) << Describe(r);
  EXPECT_EQ(r.dataOrigin, kOrigin);
  EXPECT_EQ(r.animations, 2);
  EXPECT_GE(r.points, 4u * 300 + 2 * 40);  // and the SMS font's
  EXPECT_FALSE(r.emptyShow);

  // A cleared header is an empty show, and valid.
  std::vector<uint8_t> cleared(1536, 0);
  cleared[42] = 0, cleared[43] = 1;  // word 21 = 256
  std::copy(cleared.begin(), cleared.end(), c.device->Bytes().begin() + kOrigin * 512);
  const card::TVerifyReport empty = c.Verify();
  EXPECT_TRUE(empty.Valid()) << Describe(empty);
  EXPECT_TRUE(empty.emptyShow);

  // A volume that is no FAT volume, or none at all, cannot be verified.
  std::fill(c.device->Bytes().begin(), c.device->Bytes().begin() + 512, 0);
  EXPECT_FALSE(c.Verify().readable);
  EXPECT_FALSE(card::VerifyCard(c.io, "").readable);
}

// One fault at a time, each found in its region at its card sector.
TEST(CardVerifier, DamageIsFoundAndNamed) {
  WrittenCard clean;
  ASSERT_TRUE(clean.written);
  const std::vector<uint8_t> good = clean.device->Bytes();
  const uint32_t anim1 = PairOf(clean.header, 101);
  const uint32_t anim6 = PairOf(clean.header, 101 + 10);
  const uint32_t text3 = PairOf(clean.header, 229 + 4);
  const uint32_t chaser2 = PairOf(clean.header, 485 + 2);
  const uint32_t charTable = PairOf(clean.header, 679);
  const card::TDecodedAnim decoded = card::DecodeCardAnim(
      std::span(good).subspan(static_cast<size_t>(CardSectorOffset(anim1)), 64 * 512), anim1);
  ASSERT_FALSE(decoded.error);
  ASSERT_EQ(decoded.frames.size(), 4u);
  const uint32_t frame2 = decoded.frames[1].offset;
  const uint32_t endRecord = decoded.frames[2].recordEnd - 6;

  struct Case {
    const char* name;
    std::function<void(WrittenCard&)> damage;
    std::string region;
    uint32_t cardSector;  // 0: not checked
    std::string what;
    bool needsFont = false;
  };
  const Case cases[] = {
      // Named where the end record and the size disagree, with the frame header's place.
      {"frame header size", [&](WrittenCard& c) { c.AtCardSector(anim1)[frame2 + 8] ^= 0x01; },
       "Anim 1 (Alpha)", 0,
       "frame header at card sector " + std::to_string(anim1 + frame2 / 512) + ", byte " +
           std::to_string(frame2)},
      {"frame header reserved byte", [&](WrittenCard& c) { c.AtCardSector(anim1)[frame2 + 25] = 7; },
       "Anim 1 (Alpha)", anim1 + frame2 / 512, "frame 2 header bytes 22-29 are not 0"},
      {"end record", [&](WrittenCard& c) { c.AtCardSector(anim1)[endRecord] = 0x10; }, "Anim 1 (Alpha)", 0,
       "frame 3"},
      {"frame count", [&](WrittenCard& c) { c.AtCardSector(anim6)[10] = 3; }, "Anim 6 (Beta)", 0,
       "header counts 3"},
      {"header marker", [&](WrittenCard& c) { c.AtCardSector(kBase)[43] = 2; }, "card header", kBase,
       "word 21"},
      {"overlapping animation",
       [&](WrittenCard& c) {
         byteorder::PutLE16(c.AtCardSector(kBase) + 2 * 112, static_cast<uint16_t>(anim1 + 1));
       },
       "Anim 6", anim1 + 1, "overlaps Anim 1"},
      {"first-read sectors", [&](WrittenCard& c) { c.AtCardSector(kBase)[2 * 613] += 1; }, "Anim 1 (Alpha)",
       anim1, "first-read sectors"},
      {"chaser step of 0 beats", [&](WrittenCard& c) { c.AtCardSector(chaser2)[11] = 0; }, "chaser record 2",
       chaser2, "step 1 lasts 0 beats"},
      {"name with a zero byte", [&](WrittenCard& c) { c.AtCardSector(kBase + 23)[8 * 64 + 3] = 0; },
       "name table", kBase + 24, "entry 64"},
      {"OEM text not terminated",
       [&](WrittenCard& c) { std::fill_n(c.AtCardSector(kBase + 27) + 69, 42, uint8_t{'x'}); },
       "player settings", kBase + 27, "OEM text"},
      {"player value out of range", [&](WrittenCard& c) { c.AtCardSector(kBase + 27)[57] = 9; },
       "player settings", kBase + 27, "pmode is 9"},
      {"signed player value out of range", [&](WrittenCard& c) { c.AtCardSector(kBase + 27)[33] = 0x9B; },
       "player settings", kBase + 27, "pin_x is -101, outside -100..100"},
      {"text record glyph", [&](WrittenCard& c) { c.AtCardSector(text3)[12] = 250; }, "text record 3", text3,
       "is glyph 250", true},
      {"character table", [&](WrittenCard& c) { c.AtCardSector(charTable)[256 + 2 * 40 + 1] ^= 0x40; },
       "character table", charTable, "glyph 40", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (k.needsFont && !clean.hasFont) continue;
    clean.device->Bytes() = good;
    k.damage(clean);
    const card::TVerifyReport r = clean.Verify();
    ASSERT_TRUE(r.readable) << r.error;
    ASSERT_FALSE(r.findings.empty());
    const card::TFinding& f = r.findings.front();
    EXPECT_EQ(f.region, k.region) << Describe(r);
    if (k.cardSector != 0) {
      EXPECT_EQ(f.cardSector, k.cardSector) << Describe(r);
    }
    EXPECT_NE(f.what.find(k.what), std::string::npos) << Describe(r);
  }
}

namespace {

// Hands back wrong bytes for one volume sector once the writer has asked for
// the card's own bytes (after the cache drop), as a card that lost a write.
class TForgetfulCard : public test_support::TMemoryDevice {
 public:
  TForgetfulCard(size_t size, uint64_t badSector) : TMemoryDevice(size), badSector_(badSector) {}
  common::TStatus DropCache() override {
    ++drops;
    return {};
  }
  common::TResult<uint64_t> Read(uint8_t* dst, size_t length, uint64_t offset) override {
    common::TResult<uint64_t> read = TMemoryDevice::Read(dst, length, offset);
    const uint64_t got = read ? *read : 0;
    const uint64_t bad = badSector_ * 512;
    if (drops > 0 && got > 0 && bad >= offset && bad < offset + got) dst[bad - offset + 5] ^= 1;
    if (drops > 0) readBack += got;
    return read;
  }
  int drops = 0;
  uint64_t readBack = 0;

 private:
  uint64_t badSector_;
};

}  // namespace

TEST(VerifyAfterWrite, WrongBytesOnReadBackFailTheWrite) {
  struct Case {
    const char* name;
    uint64_t badSector;  // volume sector
  };
  // A text record and a sector inside the animation.
  const Case cases[] = {{"text record", kOrigin + 72 + 2},
                        {"animation", kOrigin + 32 + 4 + 2 + 34 + 192 + 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto device = std::make_shared<TForgetfulCard>(kCardBytes, k.badSector);
    test_support::FormatBoot(device->Bytes());
    test_support::TTempDir dir;
    cardtest::TShow show;
    test_support::WriteIlda(dir / "a.ild", test_support::RandomFrames(4, 300, 1));
    show.SetAnimFile(0, dir / "a.ild", "Alpha");
    app::TCardCommands cmd(fsio::OpenerOf(device));
    auto ctx = show.Context();
    const common::TStatus written = cmd.WriteToCard(ctx, "card");
    const std::string sector = std::to_string(k.badSector + 32);
    EXPECT_EQ(written.Error(), "Verification failed at card sector " + sector);
    EXPECT_EQ(show.messages.lastText,
              "Error while writing to CF card\nVerification failed at card sector " + sector);
    // The player finds an empty show rather than a directory of wrong sectors.
    std::vector<uint16_t> cleared(768, 0);
    cleared[21] = 256;
    EXPECT_EQ(HeaderOnCard(device->Bytes(), kOrigin), cleared);

    // Without verification the same write succeeds; with it on a sound card
    // every written sector is read back after the cache drop.
    device->drops = 0;
    show.settings.verifyAfterWrite = false;
    auto quiet = show.Context();
    EXPECT_TRUE(Succeeded(cmd.WriteToCard(quiet, "card")));
    EXPECT_EQ(device->drops, 0);
  }
  auto sound = std::make_shared<TForgetfulCard>(kCardBytes, 0);
  test_support::FormatBoot(sound->Bytes());
  cardtest::TShow show;
  app::TCardCommands cmd(fsio::OpenerOf(sound));
  auto ctx = show.Context();
  ASSERT_TRUE(Succeeded(cmd.WriteToCard(ctx, "card")));
  EXPECT_EQ(sound->drops, 1);
  // Header, fixed blocks, font-less areas, 128 records and the name table.
  EXPECT_GE(sound->readBack, (3u + 28 + 40 + 128) * 512);
}
