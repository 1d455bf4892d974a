#include "etherdream_stream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

namespace etherdream {

namespace {

using TClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Blanked points before the first point of a show (and after every restart of the DAC's
// playback) and after the last one.
// The tail lasts kTailMs (kTailPoints at least); the stop command follows once the DAC has
// played a quarter of it, so that the beam is dark and the buffer never runs dry before.
constexpr std::size_t kLeadInPoints = 16;
constexpr std::size_t kTailPoints = 64;
constexpr int kTailMs = 20;
// A show that streams nothing asks the DAC how it is this often (the DAC drops a silent host).
constexpr auto kPingEvery = 400ms;
// How long a reply may take before the connection counts as lost.
constexpr auto kReplyTimeout = 1000ms;
// A lost connection is tried again this long after the last attempt.
constexpr auto kRetryEvery = 500ms;
// How long a halt may take in all.
constexpr auto kHaltBudget = 900ms;
// The buffer is refilled once this share of the target (1/kRefillParts) has been played.
constexpr int kRefillParts = 8;

std::string Text(const sockaddr_in& a) {
  std::array<char, INET_ADDRSTRLEN> text{};
  inet_ntop(AF_INET, &a.sin_addr, text.data(), text.size());
  return std::string(text.data()) + ":" + std::to_string(ntohs(a.sin_port));
}

}  // namespace

// Everything the thread owns: the socket, the DAC's last status and the points on their way.
class TStream::TWorker {
 public:
  TWorker(const TSettings& settings, TShared& shared) : settings_(settings), shared_(shared) {}
  ~TWorker() { CloseSocket(); }
  TWorker(const TWorker&) = delete;
  TWorker& operator=(const TWorker&) = delete;

  // The connection, waiting at most ScanTimeoutMs; the result says whether it stands.
  bool Connect();
  // The thread's loop, until quit.
  void Run();

 private:
  enum class TStep { Ok, Lost };

  bool Quitting() const {
    const std::lock_guard<std::mutex> guard(shared_.lock);
    return shared_.quit;
  }
  void SetProblem(const std::string& problem) {
    const std::lock_guard<std::mutex> guard(shared_.lock);
    shared_.problem = problem;
  }
  // Waits until something is asked of the thread, at most for.
  void Sleep(TClock::duration wait) {
    std::unique_lock<std::mutex> lock(shared_.lock);
    shared_.wake.wait_for(lock, wait);
  }

  std::optional<sockaddr_in> Listen(TClock::time_point deadline);
  bool Send(const std::vector<uint8_t>& bytes);
  std::optional<TReply> Receive(TClock::time_point deadline);
  // Sends a command and reads its reply; the status is taken over.
  std::optional<TReply> Command(const std::vector<uint8_t>& bytes);
  void TakeStatus(const TDacStatus& status);
  void CloseSocket();
  void Lost(const std::string& why);

  int EstimatedFullness() const;
  int TargetFullness() const;
  int32_t Rate() const {
    const std::lock_guard<std::mutex> guard(shared_.lock);
    return std::clamp<int32_t>(shared_.pointRate, 1, maxRate_);
  }
  // Points for the outbox until it holds n; stopAtFrameEnd: none beyond the frame being played.
  void Generate(std::size_t n, bool stopAtFrameEnd);
  TStep Feed();
  TStep SendPoints(std::size_t n);
  TStep Halt();
  TStep Idle();

  const TSettings& settings_;
  TShared& shared_;
  int socket_ = -1;
  sockaddr_in dac_{};
  bool known_ = false;  // dac_ holds an address
  int capacity_ = kDefaultCapacity;
  int32_t maxRate_ = kMaxPointRate;
  TDacStatus status_;
  TClock::time_point statusAt_{};
  TClock::time_point lastCommand_{};
  bool emergencyStopped_ = false;
  std::string lost_;       // why the connection was lost, until it stands again
  bool streamed_ = false;  // points went out since the last halt
  int32_t playingRate_ = 0;
  bool rateChange_ = false;  // the next point carries the rate-change flag

  std::shared_ptr<const std::vector<TDacPoint>> frame_;
  std::size_t position_ = 0;
  std::size_t leadIn_ = 0;
  std::vector<TDacPoint> outbox_;  // generated, not yet taken by the DAC
  TDacPoint last_{};               // the last point the DAC took
};

void TStream::TWorker::CloseSocket() {
  if (socket_ >= 0) close(socket_);
  socket_ = -1;
  const std::lock_guard<std::mutex> guard(shared_.lock);
  shared_.connected = false;
  shared_.done.notify_all();
}

std::optional<sockaddr_in> TStream::TWorker::Listen(TClock::time_point deadline) {
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) return std::nullopt;
  const int yes = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  setsockopt(s, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_port = htons(kStatusPort);
  std::optional<sockaddr_in> found;
  if (bind(s, reinterpret_cast<const sockaddr*>(&any), sizeof any) == 0) {
    std::array<uint8_t, 512> buffer{};
    while (!found && TClock::now() < deadline && !Quitting()) {
      pollfd p{s, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      sockaddr_in from{};
      socklen_t fromSize = sizeof from;
      const ssize_t n =
          recvfrom(s, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
      const auto unit = n > 0 ? ParseBroadcast(buffer.data(), static_cast<std::size_t>(n)) : std::nullopt;
      if (!unit) continue;
      from.sin_port = htons(settings_.port);
      found = from;
      if (unit->bufferCapacity > 0) capacity_ = unit->bufferCapacity;
      if (unit->maxPointRate > 0)
        maxRate_ = static_cast<int32_t>(std::min<uint32_t>(unit->maxPointRate, kMaxPointRate));
    }
  }
  close(s);
  return found;
}

bool TStream::TWorker::Connect() {
  const auto deadline = TClock::now() + std::chrono::milliseconds(settings_.scanTimeoutMs);
  const std::string within = " within " + std::to_string(settings_.scanTimeoutMs) + " ms";
  if (!known_ && !settings_.host.empty()) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(settings_.host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
      SetProblem("cannot find the Ether Dream's host '" + settings_.host +
                 "' (Host in etherdream.ini): check the name or give its IPv4 address");
      return false;
    }
    dac_ = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    dac_.sin_port = htons(settings_.port);
    freeaddrinfo(found);
    known_ = true;
  }
  if (!known_) {
    if (!settings_.listen) {
      SetProblem("no Ether Dream is configured: give its Host in etherdream.ini, or Scan=listen");
      return false;
    }
    const auto heard = Listen(deadline);
    if (!heard) {
      SetProblem("no Ether Dream status reached UDP port " + std::to_string(kStatusPort) + within +
                 ": switch it on, check the network, or give its Host in etherdream.ini");
      return false;
    }
    dac_ = *heard;
    known_ = true;
  }
  {
    const std::lock_guard<std::mutex> guard(shared_.lock);
    shared_.address = Text(dac_);
  }
  const std::string noAnswer = "no Ether Dream answered at " + Text(dac_) + within;

  socket_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket_ < 0) {
    SetProblem(noAnswer + " (" + std::strerror(errno) + ")");
    return false;
  }
  bool connected = connect(socket_, reinterpret_cast<const sockaddr*>(&dac_), sizeof dac_) == 0;
  while (!connected && errno == EINPROGRESS && TClock::now() < deadline && !Quitting()) {
    pollfd p{socket_, POLLOUT, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    int error = 0;
    socklen_t size = sizeof error;
    getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &size);
    connected = error == 0;
    if (!connected) break;
  }
  // The DAC greets a new connection with its status.
  const auto greeting = connected ? Receive(deadline) : std::nullopt;
  if (!greeting) {
    CloseSocket();
    SetProblem(lost_.empty() ? noAnswer : lost_);
    return false;
  }
  const int yes = 1;
  setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  lastCommand_ = TClock::now();
  TakeStatus(greeting->status);
  streamed_ = false;
  lost_.clear();
  {
    const std::lock_guard<std::mutex> guard(shared_.lock);
    shared_.connected = true;
    if (!emergencyStopped_) shared_.problem.clear();
    // A halt asked for while there was no connection has nothing left to do.
    shared_.haltsDone = shared_.haltsAsked;
  }
  return true;
}

bool TStream::TWorker::Send(const std::vector<uint8_t>& bytes) {
  std::size_t sent = 0;
  const auto deadline = TClock::now() + kReplyTimeout;
  while (sent < bytes.size()) {
    const ssize_t n = send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    pollfd p{socket_, POLLOUT, 0};
    if (TClock::now() >= deadline) {
      errno = ETIMEDOUT;
      return false;
    }
    poll(&p, 1, 20);
  }
  lastCommand_ = TClock::now();
  return true;
}

std::optional<TReply> TStream::TWorker::Receive(TClock::time_point deadline) {
  std::array<uint8_t, kReplySize> reply{};
  std::size_t got = 0;
  while (got < reply.size()) {
    const ssize_t n = recv(socket_, reply.data() + got, reply.size() - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
      continue;
    }
    if (n == 0) errno = ECONNRESET;  // the DAC closed the connection
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return std::nullopt;
    const auto now = TClock::now();
    if (now >= deadline) {
      errno = ETIMEDOUT;
      return std::nullopt;
    }
    pollfd p{socket_, POLLIN, 0};
    poll(&p, 1,
         static_cast<int>(std::min<int64_t>(
             20, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1)));
  }
  return ParseReply(reply.data(), reply.size());
}

std::optional<TReply> TStream::TWorker::Command(const std::vector<uint8_t>& bytes) {
  if (!Send(bytes)) return std::nullopt;
  auto reply = Receive(TClock::now() + kReplyTimeout);
  if (reply) TakeStatus(reply->status);
  return reply;
}

void TStream::TWorker::TakeStatus(const TDacStatus& status) {
  status_ = status;
  statusAt_ = TClock::now();
  if (status.EmergencyStopped() && !emergencyStopped_) {
    // The DAC has stopped; nothing is sent until a new show start clears it.
    emergencyStopped_ = true;
    outbox_.clear();
    char flags[64];
    std::snprintf(flags, sizeof flags, "light engine flags 0x%04x, playback flags 0x%04x",
                  status.lightEngineFlags, status.playbackFlags);
    SetProblem("the Ether Dream at " + Text(dac_) + " reported an emergency stop (" + flags +
               "): its output stopped; remove the cause, then start the laser output again");
  }
}

void TStream::TWorker::Lost(const std::string& why) {
  CloseSocket();
  outbox_.clear();
  status_ = TDacStatus{};
  streamed_ = false;
  position_ = 0;  // a show that comes back starts at a frame boundary
  lost_ = "lost the connection to the Ether Dream at " + Text(dac_) + " (" + why + "); trying again";
  SetProblem(lost_);
}

int TStream::TWorker::EstimatedFullness() const {
  int fullness = status_.bufferFullness;
  if (status_.playbackState == kPlaybackPlaying) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(TClock::now() - statusAt_).count();
    fullness -= static_cast<int>(elapsed * static_cast<int64_t>(status_.pointRate) / 1000000);
  }
  return std::max(fullness, 0);
}

int TStream::TWorker::TargetFullness() const {
  const int64_t wanted = static_cast<int64_t>(settings_.bufferMs) * Rate() / 1000;
  return static_cast<int>(std::clamp<int64_t>(wanted, 2 * kLeadInPoints, capacity_ - 1));
}

void TStream::TWorker::Generate(std::size_t n, bool stopAtFrameEnd) {
  while (outbox_.size() < n && frame_ != nullptr) {
    if (leadIn_ > 0) {
      --leadIn_;
      outbox_.push_back(Blanked(position_ < frame_->size() ? (*frame_)[position_] : frame_->front()));
      continue;
    }
    if (position_ >= frame_->size()) {
      if (stopAtFrameEnd) return;
      // A frame boundary: the frame handed in last takes over.
      const std::lock_guard<std::mutex> guard(shared_.lock);
      if (shared_.pending != nullptr) frame_ = std::move(shared_.pending);
      position_ = 0;
    }
    outbox_.push_back((*frame_)[position_++]);
  }
}

TStream::TWorker::TStep TStream::TWorker::SendPoints(std::size_t n) {
  n = std::min(n, outbox_.size());
  if (n == 0) return TStep::Ok;
  if (rateChange_) outbox_.front().control |= kControlRateChange;
  const auto reply = Command(DataCommand(outbox_.data(), n));
  if (!reply) return TStep::Lost;
  if (reply->response == kAck) {
    rateChange_ = false;
    streamed_ = true;
    last_ = outbox_[n - 1];
    outbox_.erase(outbox_.begin(), outbox_.begin() + static_cast<std::ptrdiff_t>(n));
  }
  // A refused command (buffer full, or the DAC idle after an underflow) left the points in the
  // outbox; the status it came with is the one the next step goes by.
  return TStep::Ok;
}

TStream::TWorker::TStep TStream::TWorker::Feed() {
  if (frame_ == nullptr) {
    {
      std::unique_lock<std::mutex> lock(shared_.lock);
      frame_ = std::move(shared_.pending);
    }
    if (frame_ == nullptr || frame_->empty()) {
      frame_ = nullptr;
      return Idle();  // no frame yet
    }
    position_ = 0;
  }
  const int32_t rate = Rate();
  if (status_.playbackState == kPlaybackIdle) {
    // The start of a show, or the DAC ran dry: prepare again and lead in with blanked points.
    const auto reply = Command(SimpleCommand(kPrepare));
    if (!reply) return TStep::Lost;
    if (reply->response != kAck) return TStep::Ok;  // the status says why; the next step goes by it
    outbox_.clear();
    leadIn_ = kLeadInPoints;
    rateChange_ = false;
  }
  if (status_.playbackState == kPlaybackPlaying && rate != playingRate_) {
    const auto reply = Command(QueueRateCommand(static_cast<uint32_t>(rate)));
    if (!reply) return TStep::Lost;
    if (reply->response == kAck) {
      playingRate_ = rate;
      rateChange_ = true;
    }
  }
  const int target = TargetFullness();
  const int fullness = EstimatedFullness();
  const int space = target - fullness;
  const int batch = std::max(1, target / kRefillParts);
  if (space >= batch || status_.playbackState == kPlaybackPrepared) {
    const auto n = static_cast<std::size_t>(std::max(space, 0));
    Generate(n, false);
    if (SendPoints(n) == TStep::Lost) return TStep::Lost;
    if (status_.playbackState == kPlaybackPrepared && status_.bufferFullness > 0) {
      const auto reply = Command(BeginCommand(static_cast<uint32_t>(rate)));
      if (!reply) return TStep::Lost;
      if (reply->response == kAck) playingRate_ = rate;
    }
    return TStep::Ok;
  }
  // Until a batch has been played.
  const auto wait =
      std::chrono::microseconds(static_cast<int64_t>(batch - space) * 1000000 / std::max(rate, 1));
  Sleep(std::clamp<TClock::duration>(wait, 1ms, 5ms));
  return TStep::Ok;
}

TStream::TWorker::TStep TStream::TWorker::Halt() {
  const auto deadline = TClock::now() + kHaltBudget;
  if (streamed_ && !emergencyStopped_ && frame_ != nullptr) {
    // The frame being played to its end, then the blanked tail at the last point.
    Generate(outbox_.size() + frame_->size(), true);
    const TDacPoint tailAt = outbox_.empty() ? last_ : outbox_.back();
    const std::size_t tail =
        std::max<std::size_t>(kTailPoints, static_cast<std::size_t>(Rate() * kTailMs / 1000));
    outbox_.insert(outbox_.end(), tail, Blanked(tailAt));
    while (!outbox_.empty() && TClock::now() < deadline && !emergencyStopped_) {
      const int space = capacity_ - 1 - EstimatedFullness();
      if (space <= 0) {
        Sleep(2ms);
        continue;
      }
      if (SendPoints(static_cast<std::size_t>(space)) == TStep::Lost) return TStep::Lost;
      if (status_.playbackState == kPlaybackIdle) break;  // ran dry meanwhile: nothing plays
      if (status_.playbackState == kPlaybackPrepared) {
        const auto reply = Command(BeginCommand(static_cast<uint32_t>(Rate())));
        if (!reply) return TStep::Lost;
      }
    }
    // Stop once the DAC plays the tail.
    const int stopAt = static_cast<int>(tail * 3 / 4);
    while (status_.playbackState == kPlaybackPlaying && EstimatedFullness() > stopAt &&
           TClock::now() < deadline)
      Sleep(1ms);
  }
  if (streamed_ && !Command(SimpleCommand(kStop))) return TStep::Lost;
  streamed_ = false;
  frame_ = nullptr;
  outbox_.clear();
  leadIn_ = 0;
  return TStep::Ok;
}

TStream::TWorker::TStep TStream::TWorker::Idle() {
  const auto next = lastCommand_ + kPingEvery;
  if (TClock::now() >= next) return Command(SimpleCommand(kPing)) ? TStep::Ok : TStep::Lost;
  Sleep(std::min<TClock::duration>(next - TClock::now(), 50ms));
  return TStep::Ok;
}

void TStream::TWorker::Run() {
  auto nextAttempt = TClock::now() + kRetryEvery;
  for (;;) {
    bool showOn = false;
    bool halt = false;
    bool clear = false;
    {
      std::unique_lock<std::mutex> lock(shared_.lock);
      if (shared_.quit) break;
      showOn = shared_.showOn;
      halt = shared_.haltsDone < shared_.haltsAsked;
      clear = shared_.clearEmergencyStop;
      shared_.clearEmergencyStop = false;
    }
    if (socket_ < 0) {
      if (TClock::now() < nextAttempt) {
        Sleep(std::min<TClock::duration>(nextAttempt - TClock::now(), 50ms));
        continue;
      }
      Connect();
      nextAttempt = TClock::now() + kRetryEvery;
      continue;
    }
    TStep step = TStep::Ok;
    if (clear && emergencyStopped_) {
      const auto reply = Command(SimpleCommand(kClearEmergencyStop));
      if (!reply) {
        step = TStep::Lost;
      } else if (!reply->status.EmergencyStopped()) {
        emergencyStopped_ = false;
        SetProblem({});
      }
    } else if (halt) {
      const uint64_t asked = [&] {
        const std::lock_guard<std::mutex> guard(shared_.lock);
        return shared_.haltsAsked;
      }();
      step = Halt();
      const std::lock_guard<std::mutex> guard(shared_.lock);
      shared_.haltsDone = asked;
      shared_.done.notify_all();
    } else if (showOn && !emergencyStopped_) {
      step = Feed();
    } else {
      step = Idle();
    }
    if (step == TStep::Lost) {
      Lost(std::strerror(errno));
      nextAttempt = TClock::now() + kRetryEvery;
    }
  }
  // Leaving: the show ends as at a halt, then the connection closes.
  if (socket_ >= 0) Halt();
  CloseSocket();
}

TStream::TStream(TSettings settings) : settings_(std::move(settings)) {
  worker_ = std::make_unique<TWorker>(settings_, shared_);
}

TStream::~TStream() {
  {
    const std::lock_guard<std::mutex> guard(shared_.lock);
    shared_.quit = true;
    shared_.wake.notify_all();
  }
  if (thread_.joinable()) thread_.join();
}

void TStream::Start() {
  if (thread_.joinable()) return;
  worker_->Connect();
  thread_ = std::thread([this] { worker_->Run(); });
}

bool TStream::Present() const {
  const std::lock_guard<std::mutex> guard(shared_.lock);
  return shared_.connected;
}

std::string TStream::Address() const {
  const std::lock_guard<std::mutex> guard(shared_.lock);
  return shared_.address;
}

std::string TStream::Problem() const {
  const std::lock_guard<std::mutex> guard(shared_.lock);
  return shared_.problem;
}

void TStream::SetPointRate(int32_t pointsPerSecond) {
  const std::lock_guard<std::mutex> guard(shared_.lock);
  shared_.pointRate = pointsPerSecond;
  shared_.wake.notify_all();
}

void TStream::StartShow() {
  const std::lock_guard<std::mutex> guard(shared_.lock);
  shared_.showOn = true;
  shared_.clearEmergencyStop = true;
  shared_.wake.notify_all();
}

void TStream::Draw(const LaserPoint* points, int32_t count) {
  auto frame = std::make_shared<const std::vector<TDacPoint>>(FramePoints(points, count));
  const std::lock_guard<std::mutex> guard(shared_.lock);
  shared_.pending = std::move(frame);
  shared_.wake.notify_all();
}

void TStream::HaltShow() {
  std::unique_lock<std::mutex> lock(shared_.lock);
  const bool wasOn = shared_.showOn;
  shared_.showOn = false;
  shared_.pending = nullptr;
  if (!wasOn || !shared_.connected || !thread_.joinable()) return;
  const uint64_t asked = ++shared_.haltsAsked;
  shared_.wake.notify_all();
  shared_.done.wait_for(lock, 1s, [&] { return shared_.haltsDone >= asked || !shared_.connected; });
}

}  // namespace etherdream
