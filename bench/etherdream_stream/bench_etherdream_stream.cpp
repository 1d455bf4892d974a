// The Ether Dream driver's stream against a model DAC on the loopback (a thread of this program
// that plays its buffer at the begun rate by the clock): points streamed per second of CPU, and
// the largest gap between two refills of the DAC's buffer, on a quiet machine and with two
// threads spinning beside it. Prints figures; asserts nothing.
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "etherdream_stream.h"
#include "etherdream_wire.h"

namespace {

using TClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Reads any POSIX CPU clock in seconds; main uses it both for the whole process and for each
// spinning thread's own clock, so that the spinners' time can be subtracted.
double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The DAC: takes one connection, answers every command, plays by the clock.
class TModelDac {
 public:
  // Binding to port 0 on the loopback lets the kernel choose a free port, which getsockname reads
  // back for Port(); the serving thread starts only once the listener exists.
  TModelDac() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener_, 1);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // stop_ is set before the join because Serve and Read wait in 20 ms polls and check stop_
  // between them, so the join returns within about one poll even if no client ever connected.
  ~TModelDac() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  TModelDac(const TModelDac&) = delete;
  TModelDac& operator=(const TModelDac&) = delete;

  uint16_t Port() const { return port_; }
  /// Points taken, the largest gap between two data commands while playing, underflows; since the
  /// last call.
  struct TFigures {
    uint64_t points = 0;
    double largestGapMs = 0;
    int underflows = 0;
  };
  // Each counter is swapped with zero, so one call both reads and resets; for example, 90000
  // points and a largestGapUs_ of 52300 come back as 90000 points and 52.3 ms.
  TFigures Take() {
    TFigures f{points_.exchange(0), static_cast<double>(largestGapUs_.exchange(0)) / 1000.0,
               underflows_.exchange(0)};
    return f;
  }

 private:
  // Loops until exactly n bytes have arrived; a 20 ms poll timeout only rechecks stop_, while
  // stop, a closed peer or a recv error (recv <= 0) ends it with false.
  bool Read(int s, uint8_t* out, std::size_t n) {
    for (std::size_t got = 0; got < n;) {
      if (stop_) return false;
      pollfd p{s, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t r = recv(s, out + got, n - got, 0);
      if (r <= 0) return false;
      got += static_cast<std::size_t>(r);
    }
    return true;
  }

  // Fills the status byte at offset 4, fullness as little-endian 16 bits at offsets 12 and 13, and
  // the rate as little-endian 32 bits at offsets 14 to 17; the other bytes stay zero, and the cast
  // drops fractional points from fullness.
  void Reply(int s, uint8_t response, uint8_t command) {
    std::array<uint8_t, etherdream::kReplySize> r{};
    r[0] = response;
    r[1] = command;
    r[4] = state_;
    const auto fullness = static_cast<uint16_t>(fullness_);
    r[12] = static_cast<uint8_t>(fullness);
    r[13] = static_cast<uint8_t>(fullness >> 8);
    for (int k = 0; k < 4; ++k) r[14 + static_cast<std::size_t>(k)] = static_cast<uint8_t>(rate_ >> (8 * k));
    send(s, r.data(), r.size(), MSG_NOSIGNAL);
  }

  // Plays the buffer up to now.
  void Play() {
    const auto now = TClock::now();
    if (state_ == etherdream::kPlaybackPlaying) {
      // Drains rate_ points for each second since playedTo_: at 30000 points/s, 20 ms removes 600
      // points. Running dry counts one underflow and drops to idle, so data is refused until the
      // next begin.
      fullness_ -= std::chrono::duration<double>(now - playedTo_).count() * rate_;
      if (fullness_ < 0) {
        ++underflows_;
        fullness_ = 0;
        state_ = etherdream::kPlaybackIdle;
      }
    }
    // playedTo_ advances even when not playing, so a later begin does not drain the time spent
    // idle or prepared.
    playedTo_ = now;
  }

  void Serve() {
    int s = -1;
    // Takes a single connection, checking stop_ every 20 ms while waiting.
    while (!stop_ && s < 0) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 20) > 0) s = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    }
    if (s < 0) return;
    // A ping acknowledgement goes out as soon as the connection is accepted, before any command is
    // read.
    Reply(s, etherdream::kAck, etherdream::kPing);
    std::vector<uint8_t> points;
    TClock::time_point lastData{};
    for (uint8_t c = 0; Read(s, &c, 1);) {
      // Playing up to now before each command makes the fullness in its reply current.
      Play();
      uint8_t rest[6] = {};
      // Begin carries six more bytes; the rate is read little-endian from the last four, the first
      // two are ignored, and playback starts at once.
      if (c == etherdream::kBegin && Read(s, rest, 6)) {
        rate_ = static_cast<uint32_t>(rest[2] | (rest[3] << 8) | (rest[4] << 16) | (rest[5] << 24));
        state_ = etherdream::kPlaybackPlaying;
      } else if (c == etherdream::kQueueRate && Read(s, rest, 4)) {
        rate_ = static_cast<uint32_t>(rest[0] | (rest[1] << 8) | (rest[2] << 16) | (rest[3] << 24));
      } else if (c == etherdream::kPrepare) {
        state_ = etherdream::kPlaybackPrepared;
      } else if (c == etherdream::kStop) {
        state_ = etherdream::kPlaybackIdle;
        fullness_ = 0;
      } else if (c == etherdream::kData) {
        // The 16-bit little-endian count and all n points are read even when the batch is then
        // refused, so the next byte read is again a command; both refusals continue past the
        // closing acknowledgement.
        if (!Read(s, rest, 2)) break;
        const std::size_t n = rest[0] | (rest[1] << 8);
        points.resize(n * etherdream::kPointSize);
        if (!Read(s, points.data(), points.size())) break;
        if (state_ == etherdream::kPlaybackIdle) {
          Reply(s, etherdream::kNakInvalid, c);
          continue;
        }
        // At least one slot stays free: a batch is taken only while fullness plus n is at most the
        // capacity minus one.
        if (fullness_ + static_cast<double>(n) > etherdream::kDefaultCapacity - 1) {
          Reply(s, etherdream::kNakFull, c);
          continue;
        }
        fullness_ += static_cast<double>(n);
        points_ += n;
        const auto now = TClock::now();
        // lastData holds the default value until the first accepted batch, so that batch only sets
        // the reference point and records no gap.
        if (state_ == etherdream::kPlaybackPlaying && lastData != TClock::time_point{}) {
          const auto gap = std::chrono::duration_cast<std::chrono::microseconds>(now - lastData).count();
          largestGapUs_ = std::max<int64_t>(largestGapUs_, gap);
        }
        lastData = now;
      }
      Reply(s, etherdream::kAck, c);
    }
    close(s);
  }

  int listener_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  // state_, fullness_, rate_ and playedTo_ are used only by the serving thread; the three atomics
  // below are what Take reads from main. fullness_ is a double so fractional drains add up between
  // commands.
  uint8_t state_ = etherdream::kPlaybackIdle;
  double fullness_ = 0;
  uint32_t rate_ = 0;
  TClock::time_point playedTo_ = TClock::now();
  std::atomic<uint64_t> points_{0};
  std::atomic<int64_t> largestGapUs_{0};
  std::atomic<int> underflows_{0};
};

// A frame of n lit points.
std::vector<LaserPoint> Frame(int n) {
  // x wraps at 4096 and y steps by 7 modulo 4096; every point is full green and lit.
  std::vector<LaserPoint> f(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    f[static_cast<std::size_t>(k)].x = static_cast<int16_t>(k % 4096);
    f[static_cast<std::size_t>(k)].y = static_cast<int16_t>((k * 7) % 4096);
    f[static_cast<std::size_t>(k)].green = 255;
    f[static_cast<std::size_t>(k)].lit = KV_POINT_LIT;
  }
  return f;
}

}  // namespace

int main() {
  TModelDac dac;
  etherdream::TSettings settings;
  settings.host = "127.0.0.1";
  settings.port = dac.Port();
  settings.listen = false;
  etherdream::TStream stream(settings);
  stream.Start();
  if (!stream.Present()) {
    std::printf("bench_etherdream_stream: the model DAC did not answer: %s\n", stream.Problem().c_str());
    return 1;
  }
  // The two sizes alternate so consecutive Draw calls differ in length.
  const auto a = Frame(600);
  const auto b = Frame(900);
  constexpr auto kPhase = 3s;
  std::printf("Ether Dream stream, BufferMs=%d, model DAC on the loopback, %lld s per row:\n",
              settings.bufferMs, static_cast<long long>(std::chrono::seconds(kPhase).count()));
  std::printf("  %-40s %10s %14s %18s %10s\n", "", "points/s", "CPU (core)", "points/s per core", "max gap");
  // Four rows in all: quiet, then busy, each at 30000 and then 100000 points per second.
  for (const bool busy : {false, true}) {
    for (const int32_t rate : {30000, 100000}) {
      std::atomic<bool> spinning{busy};
      std::vector<std::thread> spinners;
      std::vector<clockid_t> spinnerClocks;
      for (int i = 0; busy && i < 2; ++i) {
        // Each spinner loops on a volatile counter so the loop is not optimised away; its CPU
        // clock is kept so its time can be taken out of the figure.
        spinners.emplace_back([&spinning] {
          volatile uint64_t x = 0;
          while (spinning) x = x + 1;
        });
        clockid_t c{};
        pthread_getcpuclockid(spinners.back().native_handle(), &c);
        spinnerClocks.push_back(c);
      }
      stream.SetPointRate(rate);
      stream.StartShow();
      // Discards whatever the DAC counted before this row began.
      dac.Take();
      double spinnersBefore = 0;
      for (clockid_t c : spinnerClocks) spinnersBefore += CpuSeconds(c);
      const double cpuBefore = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
      const auto start = TClock::now();
      // One Draw every 50 ms for 3 s, about 60 calls per row.
      for (int step = 0; TClock::now() - start < kPhase; ++step) {
        const auto& f = step % 2 == 0 ? a : b;
        stream.Draw(f.data(), static_cast<int32_t>(f.size()));
        std::this_thread::sleep_for(50ms);
      }
      const double seconds = std::chrono::duration<double>(TClock::now() - start).count();
      double spinnersUsed = -spinnersBefore;
      for (clockid_t c : spinnerClocks) spinnersUsed += CpuSeconds(c);
      // Process CPU time includes the model DAC, the stream and the spinners; the spinners' share
      // is subtracted. For example, 0.9 s for the process minus 0.6 s for the spinners leaves 0.3
      // s.
      const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore - spinnersUsed;
      const auto figures = dac.Take();
      stream.HaltShow();
      spinning = false;
      for (auto& t : spinners) t.join();
      // The rate counts only points the DAC accepted, over wall time; the per-core figure divides
      // the same count by CPU seconds and shows 0 when no CPU time was measured.
      const double pointsPerSecond = static_cast<double>(figures.points) / seconds;
      char label[64];
      std::snprintf(label, sizeof label, "%s, %d pt/s", busy ? "busy (2 threads spinning)" : "quiet", rate);
      std::printf("  %-40s %10.0f %13.3f %18.0f %8.1f ms%s\n", label, pointsPerSecond, cpu / seconds,
                  cpu > 0 ? static_cast<double>(figures.points) / cpu : 0.0, figures.largestGapMs,
                  figures.underflows > 0 ? "  (ran dry)" : "");
    }
  }
  std::printf("  (CPU: this program's, model DAC included, spinning threads excluded)\n");
  return 0;
}
