// xsp-cli on a real FAT16 volume image: a show with real ILDA files written,
// checked, damaged, exported and copied, each step through the program a
// script runs. What the program says is checked against the image's own bytes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "card/card_anim_decoder.h"
#include "common/byteorder.h"
#include "frames/anim.h"
#include "frames/frame.h"
#include "support/files.h"
#include "support/ilda_file.h"
#include "support/memory_card.h"
#include "support/temp_dir.h"
#include "text/font_choice.h"
#include "text/glyph_set.h"
#include "text/running_text.h"

namespace {

namespace fs = std::filesystem;

const fs::path kIlda = fs::path(XSP_SHARED_DATA_DIR) / "ilda";

struct TRun {
  int code = -1;
  std::string output;  ///< stdout and stderr
};

// Runs xsp-cli with the arguments (each quoted) and the test's own
// configuration folder; env holds further "NAME='value' " assignments.
TRun Cli(const std::vector<std::string>& args, const std::string& env = {}) {
  std::string command = env + "XDG_CONFIG_HOME='" +
                        (fs::temp_directory_path() / "xsp-cli-card-test").string() + "' '" XSP_CLI "'";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " 2>&1";
  TRun r;
  std::FILE* p = ::popen(command.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0) r.output.append(buffer.data(), n);
  const int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  return r;
}

bool HaveMkfs() { return std::system("command -v mkfs.fat >/dev/null 2>&1") == 0; }

// A FAT volume image (FAT16 unless extra says otherwise) of the given size in KiB.
bool MakeVolume(const fs::path& image, int kib, const std::string& extra = "-F 16") {
  return std::system(("mkfs.fat " + extra + " -C '" + image.string() + "' " + std::to_string(kib) +
                      " >/dev/null 2>&1")
                         .c_str()) == 0;
}

// The image of a card volume and the numbers a player finds in it.
struct TVolume {
  explicit TVolume(const fs::path& file) : bytes(test_support::ReadFileBytes(file)) {
    const uint8_t* b = bytes.data();
    origin = byteorder::GetLE16(b + 14) + uint32_t{b[16]} * byteorder::GetLE16(b + 22) +
             byteorder::GetLE16(b + 17) / 16;
  }
  uint16_t Word(int w) const { return byteorder::GetLE16(bytes.data() + size_t{origin} * 512 + 2 * w); }
  uint32_t Pair(int w) const { return (uint32_t{Word(w)} << 16) | Word(w + 1); }
  size_t Offset(uint32_t cardSector) const { return (size_t{cardSector} - 32) * 512; }
  uint32_t AnimSector(int slot) const { return Pair(101 + 2 * slot); }
  uint32_t CharTableSector() const { return Pair(679); }
  // The animation of a slot, as many bytes as its header says.
  std::vector<uint8_t> AnimImage(int slot) const {
    const size_t at = Offset(AnimSector(slot));
    const size_t sectors = byteorder::GetLE16(bytes.data() + at + 12);
    return {bytes.begin() + static_cast<std::ptrdiff_t>(at),
            bytes.begin() + static_cast<std::ptrdiff_t>(at + sectors * 512)};
  }
  std::vector<uint8_t> bytes;
  uint32_t origin = 0;
};

void SaveBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct TSlotFile {
  std::string row;  ///< the slot's row in the start-up session, "0;Anim01;"
  std::string name;
  fs::path file;
};

// The start-up session with the frame files in their animation slots.
fs::path ShowWith(const test_support::TTempDir& dir, const std::vector<TSlotFile>& slots) {
  const fs::path blank = dir / "blank.kvs";
  EXPECT_EQ(Cli({"session", "new", blank.string()}).code, 0);
  const std::vector<uint8_t> bytes = test_support::ReadFileBytes(blank);
  std::string text(bytes.begin(), bytes.end());
  for (const auto& s : slots) {
    const std::string row = s.row + "\r\n";
    const size_t at = text.find(row);
    EXPECT_NE(at, std::string::npos) << s.row;
    if (at == std::string::npos) continue;
    text.replace(at, row.size(), s.row.substr(0, 2) + s.name + ";" + s.file.string() + "\r\n");
  }
  const fs::path show = dir / "show.kvs";
  std::ofstream(show, std::ios::binary) << text;
  return show;
}

// The start-up session with frame files in animation slots 1-4.
fs::path ShowWithRealFiles(const test_support::TTempDir& dir) {
  return ShowWith(dir, {{"0;Anim01;", "LINES", kIlda / "lines.ild"},
                        {"1;Anim02;", "RAINBOW", kIlda / "rainbowcircle.ild"},
                        {"2;Anim03;", "TEST12K", kIlda / "ILDA12K.ild"},
                        {"3;Anim04;", "WRITER", kIlda / "laserdac_writer_test.ild"}});
}

class CardCli : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!HaveMkfs() || !fs::exists(kIlda / "rainbowcircle.ild")) return;
    dir_ = new test_support::TTempDir;
    show_ = ShowWithRealFiles(*dir_);
    card_ = *dir_ / "card.img";
    ASSERT_TRUE(MakeVolume(card_, 32768));
    const TRun w = Cli({"card", "write", show_.string(), "--to", card_.string()});
    ASSERT_EQ(w.code, 0) << w.output;
    EXPECT_NE(w.output.find("wrote 4 animation(s)"), std::string::npos) << w.output;
    EXPECT_NE(w.output.find("verified"), std::string::npos) << w.output;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    if (!dir_) GTEST_SKIP() << "mkfs.fat (dosfstools) or the shared ILDA files are missing";
  }
  static fs::path Scratch(const std::string& name) { return *dir_ / name; }

  static test_support::TTempDir* dir_;
  static fs::path show_;
  static fs::path card_;
};

test_support::TTempDir* CardCli::dir_ = nullptr;
fs::path CardCli::show_;
fs::path CardCli::card_;

// The written card is valid; one byte flipped in a frame header, in an end
// record or in the character table makes the card invalid, and the finding
// names the region and the card sector where the byte lies.
TEST_F(CardCli, VerifyFindsDamageAndNamesWhere) {
  const TVolume v(card_);
  const TRun clean = Cli({"card", "verify", card_.string()});
  EXPECT_EQ(clean.code, 0) << clean.output;
  EXPECT_NE(clean.output.find(card_.string() + ": The card is valid (4 animations, "), std::string::npos)
      << clean.output;

  const uint32_t anim1 = v.AnimSector(0);
  const size_t frameHeader = v.Offset(anim1) + 42;  // frame 1 follows the animation header
  const size_t frameWords = byteorder::GetLE16(v.bytes.data() + frameHeader + 8);
  const size_t endRecord = v.Offset(anim1) + 2 * frameWords - 6;  // the last 3-word record of frame 1
  ASSERT_EQ(v.bytes[endRecord], 0) << "frame 1 does not end with an end record";
  const uint32_t chars = v.CharTableSector();
  ASSERT_NE(chars, 0u) << "no SMS font on the card";

  const std::string endRecordAt =
      "Anim 1 (LINES), card sector " + std::to_string(anim1 + (endRecord - v.Offset(anim1)) / 512) + ": ";
  const std::string frameHeaderAt = "frame header at card sector " + std::to_string(anim1) + ", byte 42";
  const struct {
    const char* name;
    size_t offset;
    uint8_t flip;  // XOR
    std::string where;
    std::string what;
  } cases[] = {
      {"frame size in a frame header", frameHeader + 8, 0x02, endRecordAt, frameHeaderAt},
      {"end record", endRecord, 0x10, endRecordAt, "frame 1 has no end record where its size"},
      {"next-frame pointer in a frame header", v.Offset(v.AnimSector(1)) + 42 + 4, 0x01,
       "Anim 2 (RAINBOW), card sector " + std::to_string(v.AnimSector(1)) + ": ", "frame 1 points"},
      {"character table", v.Offset(chars) + 256 + 1, 0x80,
       "character table, card sector " + std::to_string(chars) + ": ", "glyph 0 has lead-in"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> damaged = v.bytes;
    damaged[c.offset] ^= c.flip;
    const fs::path file = Scratch("damaged.img");
    SaveBytes(file, damaged);
    const TRun r = Cli({"card", "verify", file.string()});
    EXPECT_EQ(r.code, 1) << r.output;
    const size_t line = r.output.find(c.where);
    ASSERT_NE(line, std::string::npos) << r.output;
    EXPECT_NE(r.output.substr(line, r.output.find('\n', line) - line).find(c.what), std::string::npos)
        << r.output;
  }
  // A drive that cannot be read at all is told apart from a damaged card.
  EXPECT_EQ(Cli({"card", "verify", Scratch("missing.img").string()}).code, 2);
}

// The point sequence an ILDA file must hold for a decoded card frame: each
// point 1 + dwell times, blanked where the move to it is dark.
struct TIldaPointSeen {
  int x, y;
  bool lit;
  uint8_t r, g, b;
  bool operator==(const TIldaPointSeen& o) const {
    return x == o.x && y == o.y && lit == o.lit && (!lit || (r == o.r && g == o.g && b == o.b));
  }
};

std::ostream& operator<<(std::ostream& os, const TIldaPointSeen& p) {
  return os << "(" << p.x << "," << p.y << (p.lit ? " lit " : " dark ") << int{p.r} << "/" << int{p.g} << "/"
            << int{p.b} << ")";
}

std::vector<TIldaPointSeen> Expected(const card::TDecodedFrame& f) {
  std::vector<TIldaPointSeen> out;
  for (const card::TDecodedPoint& p : f.points)
    out.insert(out.end(), size_t{p.dwell} + 1, TIldaPointSeen{p.x, p.y, p.lit, p.r, p.g, p.b});
  return out;
}

std::vector<TIldaPointSeen> Seen(const frame::TFrameObj& f) {
  std::vector<TIldaPointSeen> out;
  for (int i = 0; i < f.Count(); ++i) {
    // The reader gives a repeated point back as one point held longer.
    const frame::TFramePoint& p = f.PointAt(i);
    out.insert(out.end(), size_t{p.hold} + 1, TIldaPointSeen{p.x, p.y, p.status != 0, p.r, p.g, p.b});
  }
  return out;
}

std::vector<TIldaPointSeen> Lit(const std::vector<TIldaPointSeen>& points) {
  std::vector<TIldaPointSeen> out;
  for (const TIldaPointSeen& p : points)
    if (p.lit) out.push_back(p);
  return out;
}

// Positions in order with repeats run together: what the card keeps of the source file.
std::vector<std::pair<int, int>> Path(const std::vector<std::pair<int, int>>& points) {
  std::vector<std::pair<int, int>> out;
  for (const auto& p : points)
    if (out.empty() || out.back() != p) out.push_back(p);
  return out;
}

// An animation exported from the card is the card's animation: its frames,
// and in each frame the same lit points (positions, colours) in the same
// order, a dwell written as repeated points; the source file's points are
// all there in order. (The ILDA reader adds dark travel points to long
// blanked moves, so dark points are only looked for, not counted.)
TEST_F(CardCli, ExportedAnimationHoldsTheCardsPoints) {
  const TVolume v(card_);
  const struct {
    int slot;
    const char* source;
  } slots[] = {{0, "lines.ild"}, {1, "rainbowcircle.ild"}, {2, "ILDA12K.ild"}};
  for (const auto& s : slots) {
    SCOPED_TRACE(s.source);
    const fs::path out = Scratch("export.ild");
    const TRun r =
        Cli({"card", "export", card_.string(), "--anim", std::to_string(s.slot + 1), "--out", out.string()});
    ASSERT_EQ(r.code, 0) << r.output;
    const card::TDecodedAnim onCard = card::DecodeCardAnim(v.AnimImage(s.slot), v.AnimSector(s.slot));
    ASSERT_FALSE(onCard.error) << onCard.error->what;
    anim::TAnimSlot exported;
    ASSERT_TRUE(exported.Load(out.string())) << exported.LoadError();
    anim::TAnimSlot source;
    ASSERT_TRUE(source.Load((kIlda / s.source).string())) << source.LoadError();
    ASSERT_EQ(exported.FrameCount(), static_cast<int>(onCard.frames.size()));
    ASSERT_EQ(exported.FrameCount(), source.FrameCount());
    for (int k = 0; k < exported.FrameCount(); ++k) {
      const std::vector<TIldaPointSeen> seen = Seen(*exported.GetFrame(k));
      ASSERT_EQ(Lit(seen), Lit(Expected(onCard.frames[static_cast<size_t>(k)]))) << "frame " << k;
      const frame::TFrameObj& f = *source.GetFrame(k);
      size_t found = 0;
      for (int i = 0; i < f.Count(); ++i) {
        const frame::TFramePoint& p = f.PointAt(i);
        if (p.x == 0 && p.y == 4095) continue;  // not kept on a card
        while (found < seen.size() && (seen[found].x != p.x || seen[found].y != p.y)) ++found;
        ASSERT_LT(found, seen.size()) << "frame " << k << ": source point " << i << " is not in the export";
      }
    }
  }
}

// card copy: the show goes to a card of another size and layout, moved to its
// data area; the copy checks clean, lists the same contents and plays the same
// frames. Copies that cannot be made leave the target as it was.
TEST_F(CardCli, CopyToAnotherCardChecksCleanAndListsTheSame) {
  const fs::path target = Scratch("copy.img");
  ASSERT_TRUE(MakeVolume(target, 65536, "-F 16 -s 8"));
  ASSERT_NE(TVolume(target).origin, TVolume(card_).origin) << "the copy would not move";
  const TRun c = Cli({"card", "copy", card_.string(), target.string()});
  ASSERT_EQ(c.code, 0) << c.output;
  EXPECT_NE(c.output.find("copied 4 animation(s)"), std::string::npos) << c.output;
  EXPECT_NE(c.output.find(", verified"), std::string::npos) << c.output;

  const TRun check = Cli({"card", "verify", target.string()});
  EXPECT_EQ(check.code, 0) << check.output;
  const TRun listSource = Cli({"card", "list", card_.string(), "--json"});
  const TRun listCopy = Cli({"card", "list", target.string(), "--json"});
  ASSERT_EQ(listCopy.code, 0) << listCopy.output;
  EXPECT_EQ(listCopy.output, listSource.output);
  for (const char* slot : {"1", "2", "4"}) {
    ASSERT_EQ(
        Cli({"card", "export", card_.string(), "--anim", slot, "--out", Scratch("a.ild").string()}).code, 0);
    ASSERT_EQ(
        Cli({"card", "export", target.string(), "--anim", slot, "--out", Scratch("b.ild").string()}).code, 0);
    EXPECT_EQ(test_support::ReadFileBytes(Scratch("a.ild")), test_support::ReadFileBytes(Scratch("b.ild")))
        << "animation " << slot;
  }
  ASSERT_EQ(Cli({"card", "export", target.string(), "--text", "64", "--out", Scratch("t.ild").string()}).code,
            0);

  // Refused copies: the target keeps its bytes and the reason is given.
  const fs::path small = Scratch("small.img");
  ASSERT_TRUE(MakeVolume(small, 1024, "-F 12"));
  std::vector<uint8_t> damaged = TVolume(card_).bytes;
  damaged[TVolume(card_).Offset(TVolume(card_).AnimSector(0)) + 42 + 8] ^= 0x02;
  SaveBytes(Scratch("damaged.img"), damaged);
  const struct {
    const char* name;
    std::vector<std::string> args;
    fs::path target;
    const char* says;
  } refused[] = {
      {"target too small", {card_.string(), small.string()}, small, "Nothing copied; use a larger card"},
      {"same card", {card_.string(), card_.string()}, card_, "are the same card; nothing copied"},
      {"damaged source",
       {Scratch("damaged.img").string(), target.string()},
       target,
       "does not pass the card check (1 finding(s), the first: Anim 1 (LINES)"},
      {"target holds a show",
       {card_.string(), target.string(), "--no-overwrite"},
       target,
       "holds a show with 4 animation(s); nothing copied"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    const std::vector<uint8_t> before = test_support::ReadFileBytes(r.target);
    std::vector<std::string> args = {"card", "copy"};
    args.insert(args.end(), r.args.begin(), r.args.end());
    const TRun run = Cli(args);
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_NE(run.output.find(r.says), std::string::npos) << run.output;
    EXPECT_TRUE(test_support::ReadFileBytes(r.target) == before) << "the target changed";
  }
}

// A running text exported from the card is the text the player scrolls: one
// frame per step, each with the lit strokes of the glyphs the editor's running
// text shows at that step, drawn from the card's SMS font. (The ILDA reader
// adds dark travel points to long blanked moves, so dark points are not
// compared.)
TEST_F(CardCli, ExportedTextScrollsAsTheRunningText) {
  text::TGlyphSet glyphs;
  document::TFontChoice record;
  if (const common::TStatus built = text::BuildStartupGlyphs(glyphs, record); !built)
    GTEST_SKIP() << "no start-up font: " << built.Error();
  const fs::path out = Scratch("text.ild");
  const TRun r = Cli({"card", "export", card_.string(), "--text", "64", "--out", out.string()});
  ASSERT_EQ(r.code, 0) << r.output;
  anim::TAnimSlot exported;
  ASSERT_TRUE(exported.Load(out.string())) << exported.LoadError();

  const text::TTextLayout layout = text::LayoutText("SMS to Laser", glyphs);
  ASSERT_EQ(exported.FrameCount(), text::StepCount(layout));
  frame::TFrameObj step;
  for (int k = 0; k < exported.FrameCount(); ++k) {
    text::ComposeStep(step, layout, text::StepOffset(layout, k));
    std::vector<std::pair<int, int>> seen, shown;
    for (const TIldaPointSeen& p : Seen(*exported.GetFrame(k)))
      if (p.lit) seen.emplace_back(p.x, p.y);
    for (int i = 0; i < step.Count(); ++i)
      if (step.PointAt(i).status != 0) shown.emplace_back(step.PointAt(i).x, step.PointAt(i).y);
    seen = Path(seen);
    shown = Path(shown);
    ASSERT_EQ(seen, shown) << "step " << k;
  }
  // A slot without text says so.
  const TRun empty = Cli({"card", "export", card_.string(), "--text", "1", "--out", out.string()});
  EXPECT_EQ(empty.code, 1);
  EXPECT_NE(empty.output.find("Text slot 1 is empty on the card"), std::string::npos) << empty.output;
}

// Verify and list on cards without a show, on a FAT32 card and after a write
// that left a slot out: one plain sentence each, the same in both commands.
TEST(CardCliTruth, ListAndVerifySayWhatTheCardHolds) {
  if (!HaveMkfs()) GTEST_SKIP() << "mkfs.fat (dosfstools) is missing";
  test_support::TTempDir dir;
  const fs::path fresh = dir / "fresh.img";
  ASSERT_TRUE(MakeVolume(fresh, 4096, "-F 16 -s 1"));
  const fs::path fat32 = dir / "fat32.img";
  ASSERT_TRUE(MakeVolume(fat32, 40960, "-F 32"));
  const struct {
    const char* name;
    fs::path card;
    int code;
    std::string says;
  } cases[] = {
      {"never written", fresh, 0, fresh.string() + ": This card holds no show\n"},
      {"FAT32", fat32, 2, "The card is formatted FAT32; format it with FAT16"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TRun verify = Cli({"card", "verify", c.card.string()});
    EXPECT_EQ(verify.code, c.code) << verify.output;
    EXPECT_NE(verify.output.find(c.says), std::string::npos) << verify.output;
    EXPECT_EQ(std::count(verify.output.begin(), verify.output.end(), '\n'), 1) << verify.output;
    const TRun list = Cli({"card", "list", c.card.string()});
    EXPECT_EQ(list.code, c.code == 0 ? 0 : 1) << list.output;
    EXPECT_NE(list.output.find(c.says), std::string::npos) << list.output;
  }
  const TRun json = Cli({"card", "list", fresh.string(), "--json"});
  EXPECT_NE(json.output.find("\"empty\": true"), std::string::npos) << json.output;

  // A card too small for one animation: the slot is named as not on the card.
  test_support::WriteIlda(dir / "small.ild", test_support::RandomFrames(2, 40, 1));
  test_support::WriteIlda(dir / "large.ild", test_support::RandomFrames(250, 2000, 2));
  const fs::path show = ShowWith(
      dir, {{"0;Anim01;", "Alpha", dir / "small.ild"}, {"1;Anim02;", "laserboy", dir / "large.ild"}});
  const fs::path small = dir / "small.img";
  ASSERT_TRUE(MakeVolume(small, 2600, "-F 16 -s 1"));
  EXPECT_EQ(Cli({"card", "write", show.string(), "--to", small.string()}).code, 3);
  const TRun list = Cli({"card", "list", small.string()});
  EXPECT_NE(list.output.find("  2: laserboy \u2014 not on the card\n"), std::string::npos) << list.output;
  const TRun verify = Cli({"card", "verify", small.string()});
  EXPECT_EQ(verify.code, 0) << verify.output;
  EXPECT_NE(verify.output.find("The card is valid (1 animation, "), std::string::npos) << verify.output;
  EXPECT_NE(verify.output.find("; 1 named slot holds no animation: 2 laserboy\n"), std::string::npos)
      << verify.output;
  const TRun listed = Cli({"card", "list", small.string(), "--json"});
  EXPECT_NE(listed.output.find("\"empty\": false"), std::string::npos) << listed.output;
  EXPECT_NE(listed.output.find("\"onCard\": false"), std::string::npos) << listed.output;
}

// ILDA has no point limit of its own: a frame of 65535 points (the most a
// section counts) is exported whole, while the card's commands cut it and say so.
TEST(FramesCli, ExportToIldaKeepsEveryPointOfALargeFrame) {
  test_support::TTempDir dir;
  test_support::TIldaFrame big;
  for (int i = 0; i < 65535; ++i) {
    // Multiples of 16 go to frame units and back unchanged; neighbours differ.
    big.push_back({static_cast<int16_t>((i % 4000 - 2000) * 16), static_cast<int16_t>((i / 4000 - 8) * 16),
                   false, static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 7});
  }
  const fs::path source = dir / "big.ild";
  test_support::WriteIlda(source, {big, {{0, 0}}});
  const fs::path out = dir / "out.ild";
  const TRun exported = Cli({"frames", "export", source.string(), "--out", out.string()});
  EXPECT_EQ(exported.code, 0) << exported.output;
  EXPECT_EQ(exported.output.find("cut"), std::string::npos) << exported.output;

  // The records of both sections are the source's, byte for byte.
  const std::vector<uint8_t> in = test_support::ReadFileBytes(source);
  const std::vector<uint8_t> back = test_support::ReadFileBytes(out);
  ASSERT_EQ(back.size(), in.size());
  EXPECT_EQ(byteorder::GetBE16(back.data() + 24), 65535);
  EXPECT_TRUE(std::equal(in.begin() + 32, in.begin() + 32 + 8 * 65535, back.begin() + 32));
  const size_t second = 32 + 8 * 65535;
  EXPECT_EQ(byteorder::GetBE16(back.data() + second + 24), 1);
  EXPECT_TRUE(std::equal(in.begin() + second + 32, in.begin() + second + 40, back.begin() + second + 32));

  // What is read for a show still holds the card's limit, and says so.
  const TRun info = Cli({"frames", "info", out.string()});
  EXPECT_EQ(info.code, 0) << info.output;
  EXPECT_NE(info.output.find("Frame 1 is cut to its first 2150 points"), std::string::npos) << info.output;
}

// A record-family file (.flc here) with frames over the card's point limit:
// every command that reads it for a show cuts them and names the first cut
// frame and the counts, as for ILDA; an export to ILDA keeps every point.
TEST(FramesCli, RecordFileFramesOverThePointLimitAreCutWithAWarning) {
  test_support::TTempDir dir;
  std::vector<uint8_t> b;
  auto record = [&b](int w0, int w1, uint8_t status) {
    const uint8_t r[11] = {static_cast<uint8_t>(w0),
                           static_cast<uint8_t>(w0 >> 8),
                           static_cast<uint8_t>(w1),
                           static_cast<uint8_t>(w1 >> 8),
                           0,
                           0,
                           255,
                           0,
                           0,
                           status,
                           0};
    b.insert(b.end(), r, r + 11);
  };
  record(3, 0, 0);  // three frames: 10, 3000 and 2500 lit points
  for (int points : {10, 3000, 2500}) {
    record(points, 0, 0);
    for (int i = 0; i < points; ++i) record(1000 + 15 * (i % 4000), 30000, 1);
  }
  const fs::path flc = dir / "big.flc";
  SaveBytes(flc, b);
  const std::string says =
      "big.flc: Frame 2 is cut to its first 2150 points, the most a frame holds (3000 points in the file, "
      "before "
      "long dark moves are filled in); so are 1 more frames\n";

  const TRun info = Cli({"frames", "info", flc.string()});
  EXPECT_EQ(info.code, 0) << info.output;
  EXPECT_NE(info.output.find(says), std::string::npos) << info.output;
  const TRun convert = Cli({"anim", "convert", flc.string(), "--out", (dir / "big.ara").string()});
  EXPECT_EQ(convert.code, 0) << convert.output;
  EXPECT_NE(convert.output.find(says), std::string::npos) << convert.output;
  const TRun exported = Cli({"frames", "export", flc.string(), "--out", (dir / "big.ild").string()});
  EXPECT_EQ(exported.code, 0) << exported.output;
  EXPECT_EQ(exported.output.find("cut"), std::string::npos) << exported.output;
  const std::vector<uint8_t> ilda = test_support::ReadFileBytes(dir / "big.ild");
  ASSERT_GE(ilda.size(), 32 + 32 + 8 * 10u);
  EXPECT_EQ(byteorder::GetBE16(ilda.data() + 32 + 8 * 10 + 24), 3000);  // the second section's points

  if (!HaveMkfs()) GTEST_SKIP() << "no mkfs.fat for the card write";
  const fs::path show = ShowWith(dir, {{"0;Anim01;", "BIG", flc}});
  const fs::path card = dir / "card.img";
  ASSERT_TRUE(MakeVolume(card, 32768));
  const TRun write = Cli({"card", "write", show.string(), "--to", card.string()});
  EXPECT_EQ(write.code, 0) << write.output;
  EXPECT_NE(write.output.find("Frame 2 is cut to its first 2150 points"), std::string::npos) << write.output;
}

// A TrueType font whose glyph table cannot be read is an error naming the font
// file from the commands that build glyphs, never blank glyphs with exit 0.
// fontconfig is given a folder holding only that font, so every face resolves to it.
TEST(TextCli, AFontWithADamagedGlyphTableIsAnErrorNamingIt) {
  test_support::TTempDir dir;
  for (const char* seed : {"seed_loca_past_glyf.ttf", "seed_two_glyphs.ttf"}) {
    SCOPED_TRACE(seed);
    const fs::path fonts = dir / fs::path(seed).stem();
    fs::create_directories(fonts);
    fs::copy_file(fs::path(XSP_TTF_SEEDS) / seed, fonts / seed);
    std::ofstream(fonts / "fonts.conf")
        << "<?xml version=\"1.0\"?><fontconfig><dir>" << fonts.string() << "</dir><cachedir>"
        << (fonts / "cache").string() << "</cachedir></fontconfig>";
    const std::string env = "FONTCONFIG_FILE='" + (fonts / "fonts.conf").string() + "' ";
    const bool damaged = std::string(seed) == "seed_loca_past_glyf.ttf";
    const TRun render = Cli(
        {"text", "render", "AOA", "--ttf", "Arial", "--step", "3", "--out", (dir / "t.png").string()}, env);
    const TRun info = Cli({"font", "info", "--ttf", "Arial", "--size", "24"}, env);
    for (const TRun& r : {render, info}) {
      EXPECT_EQ(r.code, damaged ? 1 : 0) << r.output;
      const std::string says = damaged ? "Cannot read the glyphs of font file " + (fonts / seed).string() +
                                             ": glyph 2 lies outside its glyph table"
                                       : "Cannot read the glyphs";
      EXPECT_EQ(r.output.find(says) != std::string::npos, damaged) << r.output;
    }
  }
}

// card read saves the card's animations beside the session, so that card
// write puts the same animations on a second card.
TEST(CardCliTruth, AReadCardWritesBackTheSameAnimations) {
  if (!HaveMkfs()) GTEST_SKIP() << "mkfs.fat (dosfstools) is missing";
  test_support::TTempDir dir;
  test_support::WriteIlda(dir / "a.ild", test_support::RandomFrames(3, 200, 1));
  const fs::path show = ShowWith(dir, {{"2;Anim03;", "Gamma", dir / "a.ild"}});
  const fs::path first = dir / "first.img";
  const fs::path second = dir / "second.img";
  ASSERT_TRUE(MakeVolume(first, 8192, "-F 16 -s 1"));
  ASSERT_TRUE(MakeVolume(second, 8192, "-F 16 -s 1"));
  ASSERT_EQ(Cli({"card", "write", show.string(), "--to", first.string()}).code, 0);

  for (const bool own : {false, true}) {
    SCOPED_TRACE(own ? "--anims" : "beside the session");
    const fs::path session = dir / (own ? "own.kvs" : "back.kvs");
    const fs::path anims = own ? dir / "mine" : dir / "back.anims";
    std::vector<std::string> args = {"card", "read", first.string(), "--session", session.string()};
    if (own) args.insert(args.end(), {"--anims", anims.string()});
    const TRun read = Cli(args);
    ASSERT_EQ(read.code, 0) << read.output;
    EXPECT_NE(read.output.find("1 animation(s) saved in " + anims.string()), std::string::npos)
        << read.output;
    ASSERT_TRUE(fs::exists(anims / "03_Gamma.ara"));
    const TRun written = Cli({"card", "write", session.string(), "--to", second.string()});
    ASSERT_EQ(written.code, 0) << written.output;
    EXPECT_TRUE(TVolume(second).AnimImage(2) == TVolume(first).AnimImage(2));
  }
}

}  // namespace

namespace {

// A session of count animations (slots 1..count) made of generated frame files.
fs::path GeneratedShow(const test_support::TTempDir& dir, const std::string& name, int count, int seed) {
  std::vector<TSlotFile> slots;
  for (int s = 0; s < count; ++s) {
    char row[32];
    std::snprintf(row, sizeof row, "%d;Anim%02d;", s, s + 1);
    const fs::path file = dir / (name + std::to_string(s) + ".ild");
    test_support::WriteIlda(file, test_support::RandomFrames(2 + s % 3, 200 + 40 * s, seed + s));
    slots.push_back({row, name + std::to_string(s), file});
  }
  const fs::path show = dir / (name + ".kvs");
  fs::rename(ShowWith(dir, slots), show);
  return show;
}

// xsp-cli card write stopped before its n-th write to the card image, by
// SIGKILL (nothing after it reaches the card) or by SIGHUP (a dropped SSH
// session: the write is cancelled): the card then holds the old show, no
// show (cleared header, which card verify calls an empty show) or the new
// show, never a part of one.
TEST(CardKill, AWriteKilledOrHungUpAtAnyPointLeavesTheOldShowNoShowOrTheNewShow) {
  test_support::TTempDir dir;
  const fs::path card = dir / "card.img";
  std::vector<uint8_t> blank(8u << 20, 0);
  test_support::FormatBoot(blank);
  SaveBytes(card, blank);
  const fs::path showA = GeneratedShow(dir, "a", 3, 10);
  const fs::path showB = GeneratedShow(dir, "b", 6, 20);
  const TRun a = Cli({"card", "write", showA.string(), "--to", card.string()});
  ASSERT_EQ(a.code, 0) << a.output;
  const std::vector<uint8_t> oldCard = test_support::ReadFileBytes(card);

  // The stop is preloaded; the sanitizers' runtime need not come first then.
  const std::string stop = "LD_PRELOAD='" XSP_STOP_SHIM
                           "' ASAN_OPTIONS=verify_asan_link_order=0 XSP_STOP_FILE='" +
                           fs::canonical(card).string() + "' ";
  const fs::path countFile = dir / "count.txt";
  const TRun b = Cli({"card", "write", showB.string(), "--to", card.string()},
                     stop + "XSP_COUNT_FILE='" + countFile.string() + "' ");
  ASSERT_EQ(b.code, 0) << b.output;
  const std::vector<uint8_t> newCard = test_support::ReadFileBytes(card);
  std::ifstream countIn(countFile);
  int writes = 0;
  countIn >> writes;
  ASSERT_GT(writes, 10) << "the writes to the card were not counted";

  std::vector<uint8_t> clearedHeader(512, 0);
  clearedHeader[42] = 0;
  clearedHeader[43] = 1;  // the marker, word 21
  const size_t header = size_t{test_support::TMemoryCard::kOrigin} * 512;
  const struct {
    int signal;
    int at;
    const char* expected;
  } cases[] = {{9, 1, "old"},
               {9, 2, "cleared"},
               {9, writes / 3, "cleared"},
               {9, writes - 1, "cleared"},
               {9, writes, "cleared"},
               {1, 1, "cleared"},
               {1, writes / 2, "cleared"},
               {1, writes, "cleared"},
               {13, writes / 2, "cleared"}};
  for (const auto& c : cases) {
    SCOPED_TRACE("signal " + std::to_string(c.signal) + " before write " + std::to_string(c.at) + " of " +
                 std::to_string(writes));
    SaveBytes(card, oldCard);
    const TRun r = Cli(
        {"card", "write", showB.string(), "--to", card.string()},
        stop + "XSP_STOP_AT=" + std::to_string(c.at) + " XSP_STOP_SIGNAL=" + std::to_string(c.signal) + " ");
    const std::vector<uint8_t> now = test_support::ReadFileBytes(card);
    std::string found = "partial";
    if (now == oldCard)
      found = "old";
    else if (now == newCard)
      found = "new";
    else if (std::equal(clearedHeader.begin(), clearedHeader.end(),
                        now.begin() + static_cast<std::ptrdiff_t>(header)))
      found = "cleared";
    EXPECT_EQ(found, c.expected) << r.output;
    if (c.signal == 9) {
      EXPECT_EQ(r.code, 128 + 9) << r.output;
    } else {
      EXPECT_EQ(r.code, 1) << r.output;
      EXPECT_NE(r.output.find("Cancelled (" + card.string() + " now holds an empty show)"), std::string::npos)
          << r.output;
    }
    if (found == "cleared") {
      const TRun verify = Cli({"card", "verify", "--json", card.string()});
      EXPECT_NE(verify.output.find("\"emptyShow\": true"), std::string::npos) << verify.output;
    }
  }
}

}  // namespace
