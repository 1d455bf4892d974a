// Conversion of a large editor animation into a card animation image:
// 2000 frames of 2000 points converted, laid out and saved as a raw file,
// releasing the editor frames as a card write does. Prints points per second
// per step and the peak resident memory.
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "card/card_anim.h"
#include "card/card_anim_convert.h"
#include "frames/anim.h"
#include "frames/frame.h"

namespace {

constexpr int kFrames = 2000;
constexpr int kPoints = 2000;

// CPU time of this thread: the machine may be shared, and the figure is per core.
double CpuNow() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;  // KiB on Linux
}

void Build(anim::TAnimSlot& a) {
  a.name = "bench.ild";
  for (int k = 0; k < kFrames; ++k) {
    frame::TFrameObj* f = a.AddFrame();
    f->ReservePoints(kPoints);
    for (int i = 0; i < kPoints; ++i) {
      frame::TPointObj p;
      p.x = (i * 7 + k) & 4095;
      p.y = (i * 13) & 4095;
      // Mostly lit runs with a dark move every 50 points and a colour change every 100.
      p.status = static_cast<uint8_t>(i % 50 == 0 ? 0 : 1);
      p.r = static_cast<uint8_t>((i / 100) * 40);
      p.g = static_cast<uint8_t>(255 - (i / 100) * 10);
      p.b = static_cast<uint8_t>(k);
      p.hold = static_cast<uint8_t>(i % 200 == 0 ? 2 : 0);
      f->AddShiftedCopy(p, 0, 0, 0);
    }
  }
}

}  // namespace

int main() {
  const double points = double{kFrames} * kPoints;

  anim::TAnimSlot editor;
  Build(editor);
  const long afterBuild = PeakKiB();

  card::TCardAnim card;
  card::TConvertOptions options;
  options.releaseEditorFrames = true;
  const auto wallStart = std::chrono::steady_clock::now();
  double t0 = CpuNow();
  if (!card::ConvertEditorAnim(card, editor, options)) return 1;
  const double convert = CpuNow() - t0;
  const double wallConvert =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

  t0 = CpuNow();
  card.startSector = 0;
  const common::TResult<uint16_t> laidOut = card.ComputeLayout();
  const double layout = CpuNow() - t0;
  if (!laidOut) {
    std::printf("refused: %s\n", laidOut.Error().c_str());
    return 1;
  }
  const uint16_t sectors = *laidOut;

  const auto path = std::filesystem::temp_directory_path() / "xsp-bench-anim-convert.ara";
  t0 = CpuNow();
  if (const common::TStatus saved = card.SaveToFile(path); !saved) {
    std::printf("save failed: %s\n", saved.Error().c_str());
    return 1;
  }
  const double save = CpuNow() - t0;
  std::filesystem::remove(path);

  std::printf("anim_convert: %d frames x %d points, image %u bytes, %u sectors\n", kFrames, kPoints,
              card.totalLength, sectors);
  std::printf("  (CPU seconds of one thread)\n");
  std::printf("  convert           %7.3f s  %6.1f M points/s\n", convert, points / convert / 1e6);
  std::printf("  layout            %7.3f s  %6.1f M points/s\n", layout, points / layout / 1e6);
  std::printf("  save to file      %7.3f s  %6.1f M points/s\n", save, points / save / 1e6);
  std::printf("  convert + layout  %7.3f s  %6.1f M points/s\n", convert + layout,
              points / (convert + layout) / 1e6);
  std::printf("  all three         %7.3f s  %6.1f M points/s\n", convert + layout + save,
              points / (convert + layout + save) / 1e6);
  std::printf("  convert, wall clock %6.3f s  %6.1f M points/s (shared machine: load counts here)\n",
              wallConvert, points / wallConvert / 1e6);
  std::printf("  peak memory: %.1f MiB (editor animation built: %.1f MiB)\n", PeakKiB() / 1024.0,
              afterBuild / 1024.0);
  return 0;
}
