// Card verification speed, two figures in one run:
//  (a) a volume image holding about --mb MB of animations (64 slots of one
//      generated raw animation) verified, against a plain read of the same
//      bytes from the page cache; both read the file warm;
//  (b) decoding one card animation into points, on one core: points/s.
// Usage: bench_card_verify [--mb N] [--dir DIR]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/card_commands.h"
#include "card/card_anim.h"
#include "card/card_anim_decoder.h"
#include "card/card_verifier.h"
#include "card/card_writer.h"
#include "common/byteorder.h"
#include "document/options.h"
#include "document/show_document.h"
#include "editors/slot_cells.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// CPU time of this thread (user and system): on a shared machine the wall
// clock also counts the time other processes had the core.
double CpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A card animation of about `bytes` bytes: frames of 2000 points on a turning
// figure, every 40th point dark, a new colour every 8th point.
card::TCardAnim MakeAnim(size_t bytes) {
  card::TCardAnim a;
  a.SetName("bench");
  for (int k = 0; bytes > 0; ++k) {
    card::TCardFrame* f = a.AddFrame();
    f->colourPoint.SetControl(card::kColourMove);
    for (int i = 0; i < 1999; ++i) {
      const double t = 6.283185 * i / 2000 + 0.01 * k;
      const auto x = static_cast<uint16_t>(2048 + 1500 * std::cos(3 * t));
      const auto y = static_cast<uint16_t>(2048 + 1500 * std::sin(2 * t));
      if (i % 40 == 0)
        f->AddRecord(card::kBlankMove, x, y, 0, 0, 0);
      else if (i % 8 == 0)
        f->AddRecord(card::kColourMove | 1, x, y, static_cast<uint8_t>(i), static_cast<uint8_t>(k), 90);
      else
        f->AddRecord(card::kLitMove, x, y, 0, 0, 0);
    }
    f->AddRecord(card::kEndOfFrame, 2048, 2048, 0, 0, 0);
    const size_t frameBytes = 30 + 2 * size_t{f->Words()};
    bytes = bytes > frameBytes ? bytes - frameBytes : 0;
  }
  a.startSector = 1000;
  (void)a.ComputeLayout();
  return a;
}

double PlainRead(const fs::path& file, uint64_t& bytes, double& cpu) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  std::vector<char> buf(1 << 20);
  bytes = 0;
  const double c0 = CpuSeconds();
  const auto t0 = Clock::now();
  for (ssize_t n; (n = ::read(fd, buf.data(), buf.size())) > 0;) bytes += static_cast<uint64_t>(n);
  const auto t1 = Clock::now();
  cpu = CpuSeconds() - c0;
  ::close(fd);
  return Seconds(t0, t1);
}

}  // namespace

int main(int argc, char** argv) {
  size_t mb = 200;
  fs::path dir = fs::temp_directory_path();
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--mb") mb = std::strtoul(argv[i + 1], nullptr, 10);
    if (a == "--dir") dir = argv[i + 1];
  }
  const fs::path work = dir / ("xsp-bench-verify-" + std::to_string(::getpid()));
  fs::create_directories(work);

  // One raw animation in all 64 slots.
  card::TCardAnim anim = MakeAnim(mb * (1u << 20) / 64);
  const fs::path ara = work / "bench.ara";
  if (!anim.SaveToFile(ara)) {
    std::fprintf(stderr, "cannot write %s\n", ara.c_str());
    return 1;
  }
  const uint64_t animBytes = fs::file_size(ara);

  // A FAT16-like volume: 1 reserved sector, 2 FATs of 256 sectors, 512 root entries.
  const fs::path image = work / "card.img";
  const uint64_t volume = 64 * (animBytes + 512) + (8u << 20);
  {
    std::vector<uint8_t> boot(512, 0);
    byteorder::PutLE16(&boot[11], 512);
    boot[13] = 64;
    byteorder::PutLE16(&boot[14], 1);
    boot[16] = 2;
    byteorder::PutLE16(&boot[17], 512);
    byteorder::PutLE16(&boot[22], 256);
    byteorder::PutLE32(&boot[32], static_cast<uint32_t>(volume / 512));  // the volume's sectors
    boot[510] = 0x55, boot[511] = 0xAA;
    std::FILE* f = std::fopen(image.c_str(), "wb");
    std::fwrite(boot.data(), 1, boot.size(), f);
    std::fclose(f);
    fs::resize_file(image, volume);
  }
  document::TShowDocument show;
  options::TProgramSettings settings;
  settings.verifyAfterWrite = false;
  host::TRecordingMessages messages;
  show.ResetPlayerSettings(false);
  for (int i = 0; i < document::kSlotsPerKind; ++i)
    for (auto kind : {document::TGridKind::Anim, document::TGridKind::Text, document::TGridKind::Beam})
      editors::ResetSlotRow(show, kind, i, false);
  for (int s = 0; s < 64; ++s) {
    show.Anim(s).name = "bench" + std::to_string(s);
    show.Anim(s).filename = ara.string();
  }
  app::TCardCommands commands;
  app::TCardContext ctx{show, settings, nullptr, messages};
  const common::TStatus written = commands.WriteToCard(ctx, image.string());
  if (!written || commands.LastWriteReport().animationsWritten != 64) {
    std::fprintf(stderr, "write failed: %s %s\n", written.Error().c_str(),
                 commands.LastWriteReport().SkippedText().c_str());
    return 1;
  }

  uint64_t readBytes = 0;
  double cpu = 0;
  PlainRead(image, readBytes, cpu);  // warm the page cache
  double plain = 1e9, verify = 1e9, plainCpu = 1e9, verifyCpu = 1e9;
  card::TVerifyReport report;
  for (int run = 0; run < 5; ++run) {
    plain = std::min(plain, PlainRead(image, readBytes, cpu));
    plainCpu = std::min(plainCpu, cpu);
    const double c0 = CpuSeconds();
    const auto t0 = Clock::now();
    report = card::VerifyCard(commands.CardIo(), image.string());
    verify = std::min(verify, Seconds(t0, Clock::now()));
    verifyCpu = std::min(verifyCpu, CpuSeconds() - c0);
  }
  std::printf("card verify: %d animations, %.1f MB of animations, %.1f M points, %s\n", report.animations,
              64.0 * static_cast<double>(animBytes) / 1e6, static_cast<double>(report.points) / 1e6,
              report.Valid() ? "valid" : "FINDINGS");
  if (!report.Valid()) std::printf("%s%s\n", report.error.c_str(), report.Text().c_str());
  std::printf("  plain read of the %.1f MB image: %.3f s (%.0f MB/s)\n", static_cast<double>(readBytes) / 1e6,
              plain, static_cast<double>(readBytes) / 1e6 / plain);
  std::printf("  verify:                          %.3f s (%.0f MB/s)\n", verify,
              static_cast<double>(readBytes) / 1e6 / verify);
  std::printf("  ratio verify / plain read: %.2fx (aim <= 1.5x)\n", verify / plain);
  std::printf("  CPU time (this thread): plain read %.3f s, verify %.3f s, ratio %.2fx\n", plainCpu,
              verifyCpu, verifyCpu / plainCpu);

  // Decoding one animation into points.
  const std::vector<uint8_t> bytes = anim.Serialize();
  double best = 1e9, bestCpu = 1e9;
  uint64_t points = 0;
  for (int run = 0; run < 20; ++run) {
    const double c0 = CpuSeconds();
    const auto t0 = Clock::now();
    const card::TDecodedAnim decoded = card::DecodeCardAnim(bytes, anim.startSector);
    best = std::min(best, Seconds(t0, Clock::now()));
    bestCpu = std::min(bestCpu, CpuSeconds() - c0);
    points = decoded.PointCount();
    if (decoded.error) std::printf("decode error: %s\n", decoded.error->what.c_str());
  }
  std::printf(
      "card animation decode: %.1f M points in %.3f s: %.1f M points/s (aim >= 50); CPU time %.3f s: %.1f M "
      "points/s\n",
      static_cast<double>(points) / 1e6, best, static_cast<double>(points) / 1e6 / best, bestCpu,
      static_cast<double>(points) / 1e6 / bestCpu);
  fs::remove_all(work);
  return 0;
}
