// Card write speed, two figures in one run:
//  (a) 64 raw .ara animations (about --mb MB in all) written to a volume image
//      file, against dd of the same bytes into an image of the same size on
//      the same disk (conv=notrunc,fsync: both end flushed);
//  (b) 64 generated ILDA animations of the same size written to a volume image
//      (the frame files from the page cache): input MB/s of the whole write and
//      the share of loading, converting and writing, beside dd of the written
//      bytes into an image of the same size; the write runs in a process of
//      its own, whose peak memory is set against the largest animation.
// Neither write verifies the card afterwards (dd does not either).
// Usage: bench_card_write [--mb N] [--dir DIR]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/card_commands.h"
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

long PeakRssKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// An ILDA file (format 5) of `frames` frames of `points` points on a slowly
// turning figure: neighbouring points are close (no travel points), every
// 40th point is dark and the colour changes on every point.
uint64_t WriteIlda(const fs::path& path, int frames, int points, int seed) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::vector<uint8_t> buf;
  auto header = [&](uint16_t records, uint16_t number) {
    uint8_t h[32] = {'I', 'L', 'D', 'A', 0, 0, 0, 5};
    byteorder::PutBE16(h + 24, records);
    byteorder::PutBE16(h + 26, number);
    byteorder::PutBE16(h + 28, static_cast<uint16_t>(frames));
    buf.insert(buf.end(), h, h + 32);
  };
  uint64_t total = 0;
  for (int fr = 0; fr < frames; ++fr) {
    buf.clear();
    header(static_cast<uint16_t>(points), static_cast<uint16_t>(fr));
    for (int i = 0; i < points; ++i) {
      const double a = 6.283185 * i / points + 0.01 * fr + seed;
      const double r = 12000 + 4000 * std::sin(7 * a + seed);
      uint8_t rec[8];
      byteorder::PutBE16(rec, static_cast<uint16_t>(static_cast<int16_t>(r * std::cos(a))));
      byteorder::PutBE16(rec + 2, static_cast<uint16_t>(static_cast<int16_t>(r * std::sin(a))));
      rec[4] = static_cast<uint8_t>((i % 40 == 0 ? 0x40 : 0) | (i == points - 1 ? 0x80 : 0));
      rec[5] = static_cast<uint8_t>(i * 3 + seed);
      rec[6] = static_cast<uint8_t>(i * 5 + fr);
      rec[7] = static_cast<uint8_t>(255 - i);
      buf.insert(buf.end(), rec, rec + 8);
    }
    total += std::fwrite(buf.data(), 1, buf.size(), f);
  }
  buf.clear();
  header(0, static_cast<uint16_t>(frames));
  total += std::fwrite(buf.data(), 1, buf.size(), f);
  std::fclose(f);
  return total;
}

// A volume image with a FAT16-style boot sector (data origin 1 + 2*250 + 32 = 533)
// and room for `bytes` of animations.
bool MakeVolume(const fs::path& path, uint64_t bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  uint8_t boot[512] = {0xEB, 0x3C, 0x90};
  byteorder::PutLE16(boot + 11, 512);
  boot[13] = 64;
  byteorder::PutLE16(boot + 14, 1);
  boot[16] = 2;
  byteorder::PutLE16(boot + 17, 512);
  byteorder::PutLE16(boot + 22, 250);
  byteorder::PutLE32(boot + 32, static_cast<uint32_t>((bytes + (64u << 20)) / 512));  // total sectors
  boot[510] = 0x55;
  boot[511] = 0xAA;
  bool ok = std::fwrite(boot, 1, sizeof boot, f) == sizeof boot;
  std::fclose(f);
  std::error_code ec;
  fs::resize_file(path, bytes + (64u << 20), ec);
  return ok && !ec;
}

struct Show {
  Show() {
    doc.ResetPlayerSettings(false);
    for (int i = 0; i < 64; ++i)
      for (auto kind : {document::TGridKind::Anim, document::TGridKind::Text, document::TGridKind::Beam})
        editors::ResetSlotRow(doc, kind, i, false);
  }
  void SetFile(int s, const fs::path& file, bool raw) {
    doc.Anim(s).filename = file.string();
    doc.Anim(s).raw = raw;
    doc.Anim(s).loaded = false;
    doc.Anim(s).name = "Anim" + std::to_string(s);
  }
  app::TCardContext Context(app::ICardProgress* p) {
    settings.verifyAfterWrite = false;
    return {doc, settings, nullptr, messages, p};
  }
  document::TShowDocument doc;
  options::TProgramSettings settings;
  host::TRecordingMessages messages;
};

// Splits the time of a write by stage: from "loading" to "converting" is
// loading, from "converting" to "writing" converting, from "writing" to the
// next stage writing.
struct StageClock : app::ICardProgress {
  void SetAction(const std::string& action) override {
    const auto now = Clock::now();
    if (current >= 0) spent[current] += Seconds(since, now);
    current = -1;
    if (action.rfind("loading", 0) == 0)
      current = 0;
    else if (action.rfind("converting ", 0) == 0)
      current = 1;
    else if (action.rfind("writing", 0) == 0)
      current = 2;
    since = now;
  }
  void End() override { SetAction(""); }
  double spent[3] = {0, 0, 0};
  int current = -1;
  Clock::time_point since;
};

// The (b) write in a process of its own: the show of dir/anim0..63.ild (none
// with --empty) written to volume; prints seconds and the stage shares.
int WriteIldaShow(const fs::path& dir, const fs::path& volume, bool empty) {
  Show ilda;
  for (int s = 0; s < 64 && !empty; ++s) ilda.SetFile(s, dir / ("anim" + std::to_string(s) + ".ild"), false);
  StageClock clock;
  app::TCardCommands writer;
  auto ctx = ilda.Context(&clock);
  const auto t0 = Clock::now();
  const bool ok = writer.WriteToCard(ctx, volume.string()).Ok();
  const auto t1 = Clock::now();
  const double stageSum = std::max(1e-9, clock.spent[0] + clock.spent[1] + clock.spent[2]);
  std::printf("%.6f %d %.1f %.1f %.1f\n", Seconds(t0, t1), writer.LastWriteReport().animationsWritten,
              100 * clock.spent[0] / stageSum, 100 * clock.spent[1] / stageSum,
              100 * clock.spent[2] / stageSum);
  return ok ? 0 : 1;
}

struct TChild {
  std::string out;
  long peakKiB = 0;
  bool ok = false;
};

// Runs this program again with args; its output and peak memory.
TChild RunSelf(const std::vector<std::string>& args) {
  TChild c;
  int fds[2];
  if (::pipe(fds) != 0) return c;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    std::vector<char*> argv{const_cast<char*>("/proc/self/exe")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  char buf[256];
  ssize_t got;
  while ((got = ::read(fds[0], buf, sizeof buf)) > 0) c.out.append(buf, static_cast<size_t>(got));
  ::close(fds[0]);
  int status = 0;
  rusage usage{};
  if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid) {
    c.peakKiB = usage.ru_maxrss;
    c.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  double mb = 200;
  fs::path dir;
  if (argc == 5 && std::string(argv[1]) == "--write-ilda-show")
    return WriteIldaShow(argv[2], argv[3], std::string(argv[4]) == "empty");
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--mb")
      mb = std::atof(argv[i + 1]);
    else if (a == "--dir")
      dir = argv[i + 1];
  }
  bool own = false;
  if (dir.empty()) {
    std::string tmpl = (fs::temp_directory_path() / "xsp-bench-card-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return 1;
    dir = tmpl;
    own = true;
  }
  const int points = 2000;
  const int frames = std::max(1, static_cast<int>(mb * 1e6 / 64 / (points * 8.0)));

  // The show's input: 64 ILDA files, then their raw export.
  uint64_t ildaBytes = 0;
  Show ilda;
  for (int s = 0; s < 64; ++s) {
    const fs::path p = dir / ("anim" + std::to_string(s) + ".ild");
    ildaBytes += WriteIlda(p, frames, points, s);
    ilda.SetFile(s, p, false);
  }
  app::TCardCommands exporter;
  auto ectx = ilda.Context(nullptr);
  if (const common::TStatus exported = exporter.CreateRawFiles(ectx); !exported) {
    std::fprintf(stderr, "raw export failed: %s\n", exported.Error().c_str());
    return 1;
  }
  Show raw;
  uint64_t rawBytes = 0, largest = 0;
  const fs::path all = dir / "all.ara";
  std::FILE* cat = std::fopen(all.c_str(), "wb");
  std::vector<char> buf(1 << 20);
  for (int s = 0; s < 64; ++s) {
    const fs::path p = dir / ("anim" + std::to_string(s) + ".ara");
    raw.SetFile(s, p, true);
    const uint64_t n = fs::file_size(p);
    rawBytes += n;
    largest = std::max(largest, n);
    std::FILE* in = std::fopen(p.c_str(), "rb");
    size_t got;
    while ((got = std::fread(buf.data(), 1, buf.size(), in)) > 0) std::fwrite(buf.data(), 1, got, cat);
    std::fclose(in);
  }
  std::fclose(cat);
  const long rssBefore = PeakRssKiB();

  // (a) raw animations to an image file, against dd of the same bytes.
  const fs::path volA = dir / "cardA.img";
  MakeVolume(volA, rawBytes);
  app::TCardCommands writerA;
  auto actx = raw.Context(nullptr);
  // Each timed part starts with no dirty pages left by the one before.
  ::sync();
  const auto a0 = Clock::now();
  const bool okA = writerA.WriteToCard(actx, volA.string()).Ok();
  const auto a1 = Clock::now();
  // Like with like: dd into an image of the same size that already exists,
  // ending flushed as the card write does.
  MakeVolume(dir / "copy.img", rawBytes);
  const std::string dd = "dd if=" + all.string() + " of=" + (dir / "copy.img").string() +
                         " bs=1M conv=notrunc,fsync 2>/dev/null";
  ::sync();
  const auto d0 = Clock::now();
  const int ddrc = std::system(dd.c_str());
  const auto d1 = Clock::now();
  // The same copy in-process (1 MiB reads and writes), in case dd's own start dominates.
  MakeVolume(dir / "copy2.img", rawBytes);
  ::sync();
  const auto c0 = Clock::now();
  {
    std::FILE* in = std::fopen(all.c_str(), "rb");
    std::FILE* out = std::fopen((dir / "copy2.img").c_str(), "r+b");
    size_t got;
    while (in && out && (got = std::fread(buf.data(), 1, buf.size(), in)) > 0)
      std::fwrite(buf.data(), 1, got, out);
    if (in) std::fclose(in);
    if (out) {
      std::fflush(out);
      ::fsync(::fileno(out));
      std::fclose(out);
    }
  }
  const auto c1 = Clock::now();
  const long rssA = PeakRssKiB();

  // (b) the ILDA show to an image file, in a process of its own; then an
  // empty show the same way, for the memory a write needs without animations.
  uint64_t largestIlda = 0;
  for (int s = 0; s < 64; ++s)
    largestIlda = std::max<uint64_t>(largestIlda, fs::file_size(dir / ("anim" + std::to_string(s) + ".ild")));
  const fs::path volB = dir / "cardB.img";
  MakeVolume(volB, rawBytes);
  ::sync();
  const TChild b = RunSelf({"--write-ilda-show", dir.string(), volB.string(), "show"});
  double tB = 0, share[3] = {0, 0, 0};
  int writtenB = 0;
  const bool okB = b.ok && std::sscanf(b.out.c_str(), "%lf %d %lf %lf %lf", &tB, &writtenB, &share[0],
                                       &share[1], &share[2]) == 5;
  const fs::path volE = dir / "cardE.img";
  MakeVolume(volE, rawBytes);
  const TChild e = RunSelf({"--write-ilda-show", dir.string(), volE.string(), "empty"});
  // dd of the bytes the write put on the volume, into an image of the same size.
  MakeVolume(dir / "copyB.img", rawBytes);
  const uint64_t written = rawBytes + (2u << 20);
  const std::string ddB = "dd if=" + volB.string() + " of=" + (dir / "copyB.img").string() +
                          " bs=1M count=" + std::to_string(written >> 20) + " conv=notrunc,fsync 2>/dev/null";
  ::sync();
  const auto db0 = Clock::now();
  const int ddBrc = std::system(ddB.c_str());
  const auto db1 = Clock::now();
  const double tDDB = Seconds(db0, db1);

  const double tA = Seconds(a0, a1), tDD = Seconds(d0, d1), tCopy = Seconds(c0, c1);
  std::printf(
      "card_write: (a) %d raw animations, %.1f MB: write %.3f s, dd into an image %.3f s, ratio %.2f%s\n",
      writerA.LastWriteReport().animationsWritten, rawBytes / 1e6, tA, tDD, tA / tDD,
      okA && ddrc == 0 ? "" : " (FAILED)");
  std::printf("card_write: (a) in-process copy of the same bytes %.3f s, ratio %.2f\n", tCopy, tA / tCopy);
  std::printf(
      "card_write: (b) %d ILDA animations, %.1f MB input: %.3f s, %.1f MB/s; loading %.0f%%, converting "
      "%.0f%%, "
      "writing %.0f%%%s\n",
      writtenB, ildaBytes / 1e6, tB, ildaBytes / 1e6 / tB, share[0], share[1], share[2],
      okB ? "" : " (FAILED)");
  std::printf("card_write: (b) dd of the %.1f MB written into an image %.3f s, %.1f MB/s; ratio %.2f%s\n",
              written / 1e6, tDDB, written / 1e6 / tDDB, tB / tDDB, ddBrc == 0 ? "" : " (FAILED)");
  std::printf(
      "card_write: (b) peak memory %.1f MB, %.1f MB with an empty show: %.1f MB for the animations; largest "
      "animation %.1f MB as ILDA, %.1f MB on the card\n",
      b.peakKiB / 1024.0, e.peakKiB / 1024.0, (b.peakKiB - e.peakKiB) / 1024.0, largestIlda / 1048576.0,
      largest / 1048576.0);
  std::printf("card_write: (a) peak RSS %.1f MB after setup, %.1f MB after (a)\n", rssBefore / 1024.0,
              rssA / 1024.0);
  if (own) fs::remove_all(dir);
  return okA && okB && e.ok ? 0 : 1;
}
