#pragma once
// The stream to one Ether Dream DAC. A thread of its own owns the TCP connection: it keeps the
// DAC's buffer filled to BufferMs ahead from the last frame handed in (repeating it until the
// next one, which starts at a frame boundary), recovers from an underflow and a refused command,
// reconnects in the background when the connection is lost, and stops for good on an emergency
// stop the DAC reports (only a new show start clears it). The calls from XSP never wait for the
// network, except Start (at most ScanTimeoutMs) and HaltShow and the destructor (at most about
// a second each).

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "etherdream_settings.h"
#include "etherdream_wire.h"
#include "xsp/kvdriver.h"

namespace etherdream {

class TStream {
 public:
  explicit TStream(TSettings settings);
  /// Halts the show, closes the connection and ends the thread.
  ~TStream();
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  /// Connects to the DAC (Host, else the first one heard on UDP port 7654 with Scan=listen),
  /// waiting at most ScanTimeoutMs, then starts the thread.
  void Start();
  /// Whether the connection to the DAC stands.
  bool Present() const;
  /// "address:port" of the DAC (the one last connected or configured); empty when unknown.
  std::string Address() const;
  /// Why the DAC is not there or its output stopped; empty when all is well.
  std::string Problem() const;

  /// The point rate, clamped to what the DAC accepts; a show that plays changes over at once.
  void SetPointRate(int32_t pointsPerSecond);
  /// Laser output starts with the next frame; after an emergency stop, asks the DAC to clear it.
  void StartShow();
  /// The frame played from the next frame boundary on, repeated until the next one.
  void Draw(const LaserPoint* points, int32_t count);
  /// Ends the frame being played, then blanked points, then the stop command; waits at most a
  /// second for it.
  void HaltShow();

 private:
  class TWorker;
  struct TShared {
    mutable std::mutex lock;
    std::condition_variable wake;  // to the thread: something to do
    std::condition_variable done;  // from the thread: a halt was carried out
    bool quit = false;
    bool showOn = false;
    bool clearEmergencyStop = false;
    bool connected = false;
    uint64_t haltsAsked = 0;
    uint64_t haltsDone = 0;
    std::shared_ptr<const std::vector<TDacPoint>> pending;  // the frame handed in last
    int32_t pointRate = 18000;
    std::string address;
    std::string problem;
  };

  TSettings settings_;
  TShared shared_;
  std::unique_ptr<TWorker> worker_;
  std::thread thread_;
};

}  // namespace etherdream
