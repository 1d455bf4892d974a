// Frame file reading speed: generated ILDA files of about 50 MB (format 0 and
// format 5) and a .fla of similar size, read from memory and from a file.
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "frames/anim.h"
#include "frames/frame_readers.h"

namespace {

using Bytes = std::vector<uint8_t>;
// kTarget is 50 MiB, 50 × 2^20 = 52,428,800 bytes; each generator stops just short of it.
constexpr size_t kTarget = 50u << 20;
constexpr int kPointsPerFrame = 1200;

// Writes the low 16 bits of v, high byte first, so a negative coordinate lands in two's
// complement: -20000 becomes 0xB1 0xE0.
void Be16(Bytes& b, int v) {
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  b.push_back(static_cast<uint8_t>(v & 0xFF));
}

// Appends a 32-byte section header that is zero except for the "ILDA" tag, the format byte at
// offset 7, the big-endian record count at 24 and number at 26.
void IldaHeader(Bytes& b, uint8_t format, int records, int number) {
  const size_t at = b.size();
  b.resize(at + 32, 0);
  b[at] = 'I', b[at + 1] = 'L', b[at + 2] = 'D', b[at + 3] = 'A';
  b[at + 7] = format;
  b[at + 24] = static_cast<uint8_t>(records >> 8);
  b[at + 25] = static_cast<uint8_t>(records);
  b[at + 26] = static_cast<uint8_t>(number >> 8);
  b[at + 27] = static_cast<uint8_t>(number);
}

// A rotating figure: lit curve points with a blanked jump every 100 points and
// a few repeated corner points, as drawn shows have them.
void Figure(int frame, int k, int& x, int& y, bool& blanked) {
  // Both coordinates stay within ±20000, inside signed 16 bits, and each frame starts the curve 7
  // steps further along, so no two frames match; points 0, 1, 2, 100, 101, 102 and so on come out
  // blanked.
  const double t = (k + frame * 7) * 0.0131;
  x = static_cast<int>(20000 * std::sin(t * 3.0));
  y = static_cast<int>(20000 * std::cos(t * 2.0));
  blanked = (k % 100) < 3;
  if (k % 50 == 10 || k % 50 == 11) x = y = 1000;  // a held corner
}

Bytes MakeIlda(uint8_t format) {
  // Both formats take 8 bytes a point: format 0 writes x, y, z, status and a colour index, and
  // format 5 writes x, y, status and three colour bytes.
  const size_t record = format == 0 ? 8 : 8;
  Bytes b;
  b.reserve(kTarget + 64 * 1024);
  // A frame is added only if it still ends below kTarget: each takes 32 + 1200 × 8 = 9632 bytes,
  // so 5443 frames make 52,426,976 bytes, which the reserve covers along with the closing header.
  for (int f = 0; b.size() + 32 + kPointsPerFrame * record < kTarget; ++f) {
    IldaHeader(b, format, kPointsPerFrame, f);
    for (int k = 0; k < kPointsPerFrame; ++k) {
      int x, y;
      bool blanked;
      Figure(f, k, x, y, blanked);
      Be16(b, x);
      Be16(b, y);
      uint8_t status = blanked ? 0x40 : 0;
      // Bit 0x40 blanks a point and bit 0x80 marks the last point of its section.
      if (k == kPointsPerFrame - 1) status |= 0x80;
      if (format == 0) {
        Be16(b, 0);
        b.push_back(status);
        b.push_back(static_cast<uint8_t>(k % 64));
      } else {
        b.push_back(status);
        b.push_back(static_cast<uint8_t>(k));
        b.push_back(static_cast<uint8_t>(f));
        b.push_back(static_cast<uint8_t>(255 - k));
      }
    }
  }
  // A header with zero records ends the file.
  IldaHeader(b, format, 0, 0);
  return b;
}

// Appends one 11-byte record: three 16-bit words low byte first, three colour bytes, a status byte
// and a zero.
void Rec(Bytes& b, int w0, int w1, int w2, uint8_t r, uint8_t g, uint8_t bl, uint8_t status) {
  const uint8_t rec[11] = {static_cast<uint8_t>(w0),
                           static_cast<uint8_t>(w0 >> 8),
                           static_cast<uint8_t>(w1),
                           static_cast<uint8_t>(w1 >> 8),
                           static_cast<uint8_t>(w2),
                           static_cast<uint8_t>(w2 >> 8),
                           r,
                           g,
                           bl,
                           status,
                           0};
  b.insert(b.end(), rec, rec + 11);
}

Bytes MakeFla() {
  // Each frame has one heading record besides its 1200 points, so 52,428,800 / (11 × 1201) gives
  // 3968 frames, and the data comes to 22 + 3968 × 13,211 = 52,421,270 bytes, inside the reserve.
  const int frames = static_cast<int>(kTarget / (11 * (kPointsPerFrame + 1)));
  Bytes b;
  b.reserve(kTarget);
  Rec(b, 0, 0, 0, 0, 0, 0, 0);
  Rec(b, frames, 0, 0, 0, 0, 0, 0);
  for (int f = 0; f < frames; ++f) {
    Rec(b, kPointsPerFrame, 9, 0, 0, 0, 0, 0);
    for (int k = 0; k < kPointsPerFrame; ++k) {
      int x, y;
      bool blanked;
      Figure(f, k, x, y, blanked);
      // Adding 32768 moves the signed coordinates into unsigned 16 bits, 12768 to 52768; status 1
      // is a lit point and 0 a blanked one.
      Rec(b, x + 32768, y + 32768, 0, static_cast<uint8_t>(k), 100, 200, blanked ? 0 : 1);
    }
  }
  return b;
}

struct Timing {
  double wall = 1e9;
  double cpu = 1e9;  // this thread's CPU time: steadier than wall time on a shared machine
};

double ThreadCpu() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Keeps the smallest wall time and the smallest CPU time of three runs, each taken separately; ok
// holds only the last run's result.
Timing Time(const std::function<bool()>& run, bool& ok) {
  Timing best;
  for (int i = 0; i < 3; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = ThreadCpu();
    ok = run();
    const double c1 = ThreadCpu();
    const auto t1 = std::chrono::steady_clock::now();
    best.wall = std::min(best.wall, std::chrono::duration<double>(t1 - t0).count());
    best.cpu = std::min(best.cpu, c1 - c0);
  }
  return best;
}

void Report(const char* what, size_t bytes, Timing t, bool ok, const anim::TAnimSlot& a) {
  long points = 0;
  // The frame and point counts come from the slot as the last timed run left it.
  for (int i = 0; i < a.FrameCount(); ++i) points += a.GetFrame(i)->Count();
  const double mb = static_cast<double>(bytes) / 1048576.0;
  std::printf("  %-26s %5.1f MB  %7.1f MB/s cpu  %7.1f MB/s wall  %5d frames %8ld points%s\n", what, mb,
              mb / t.cpu, mb / t.wall, a.FrameCount(), points, ok ? "" : "  (FAILED)");
}

void Measure(const char* name, const Bytes& data, const std::string& ext,
             const std::function<bool(anim::TAnimSlot&, const Bytes&)>& fromMemory) {
  anim::TAnimSlot a;
  bool ok = false;
  Timing s = Time([&] { return fromMemory(a, data); }, ok);
  Report((std::string(name) + " from memory").c_str(), data.size(), s, ok, a);

  // The process id in the name keeps simultaneous runs from sharing one file.
  const auto path =
      std::filesystem::temp_directory_path() / ("xsp_bench_frames_" + std::to_string(::getpid()) + ext);
  {
    // The stream closes at the end of this block, so the whole file is written before Load reads
    // it.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  anim::TAnimSlot b;
  s = Time([&] { return b.Load(path.string()).Ok(); }, ok);
  Report((std::string(name) + " Load(file)").c_str(), data.size(), s, ok, b);
  std::filesystem::remove(path);
}

}  // namespace

int main() {
  std::printf("bench_frames: frame file reading, best of 3, one thread\n");
  auto ilda = [](anim::TAnimSlot& a, const Bytes& d) { return anim::ReadIlda(a, d).Ok(); };
  Measure("ILDA format 0", MakeIlda(0), ".ild", ilda);
  Measure("ILDA format 5", MakeIlda(5), ".ild", ilda);
  Measure(".fla", MakeFla(), ".fla", [](anim::TAnimSlot& a, const Bytes& d) {
    return anim::ReadRecordFile(a, d, anim::TRecordKind::Fla).Ok();
  });
  return 0;
}
