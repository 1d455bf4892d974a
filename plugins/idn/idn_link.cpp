#include "idn_link.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace idn {

namespace {

uint64_t NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec) / 1000000u;
}

uint32_t NowUs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint32_t>(static_cast<uint64_t>(t.tv_sec) * 1000000u +
                               static_cast<uint64_t>(t.tv_nsec) / 1000u);
}

sockaddr_in Address(in_addr host) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(kPort);
  a.sin_addr = host;
  return a;
}

// The configured host as an IPv4 address (a name is looked up through the system resolver).
std::optional<in_addr> Resolve(const std::string& host) {
  if (host.empty()) return std::nullopt;
  in_addr numeric{};
  if (inet_pton(AF_INET, host.c_str(), &numeric) == 1) return numeric;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return std::nullopt;
  const in_addr result = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return result;
}

// The broadcast address of every up IPv4 interface that has one (the loopback has none).
std::vector<in_addr> BroadcastAddresses() {
  std::vector<in_addr> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET || i->ifa_broadaddr == nullptr) continue;
    if ((i->ifa_flags & IFF_UP) == 0 || (i->ifa_flags & IFF_BROADCAST) == 0 ||
        (i->ifa_flags & IFF_LOOPBACK) != 0)
      continue;
    out.push_back(reinterpret_cast<const sockaddr_in*>(i->ifa_broadaddr)->sin_addr);
  }
  freeifaddrs(list);
  return out;
}

struct TAnswer {
  in_addr from{};
  std::vector<uint8_t> data;
};

// A request is sent again this often while no answer came (a datagram may be lost, a server
// may just be starting).
constexpr uint64_t kResendMs = 100;

// Waits until deadlineMs for one datagram from port kPort that starts with command and carries
// sequence; other datagrams are skipped. Calls resend every kResendMs without an answer.
template <typename Resend>
std::optional<TAnswer> Receive(int socket, uint8_t command, uint16_t sequence, uint64_t deadlineMs,
                               Resend resend) {
  std::array<uint8_t, 2048> buffer{};
  uint64_t resendAt = NowMs() + kResendMs;
  for (uint64_t now = NowMs(); now < deadlineMs; now = NowMs()) {
    if (now >= resendAt) {
      resend();
      resendAt = now + kResendMs;
    }
    pollfd p{socket, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::min(deadlineMs, resendAt) - now)) <= 0) continue;
    sockaddr_in from{};
    socklen_t fromSize = sizeof from;
    const ssize_t n =
        recvfrom(socket, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromSize);
    if (n < 4 || from.sin_port != htons(kPort) || buffer[0] != command) continue;
    if (((buffer[2] << 8) | buffer[3]) != sequence) continue;
    return TAnswer{from.sin_addr, std::vector<uint8_t>(buffer.begin(), buffer.begin() + n)};
  }
  return std::nullopt;
}

std::string Dotted(in_addr a) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

}  // namespace

TLink::~TLink() { Close(); }

std::string TLink::Problem() const {
  if (Present()) return {};
  if (lost_)
    return "the IDN server " + description_ + " stopped answering; it is looked for again at the next start";
  const std::string within = " within " + std::to_string(settings_.scanTimeoutMs) + " ms";
  if (!settings_.host.empty() && !settings_.broadcast)
    return "no IDN server with a laser projector answered at " + settings_.host + within;
  if (!settings_.broadcast) return "no IDN server is configured: give its Host in idn.ini, or Scan=all";
  return "no IDN server with a laser projector answered the scan" + within;
}

bool TLink::OpenSocket() {
  if (socket_ >= 0) {
    // Forget the server chosen before, so that answers from any unit arrive again.
    sockaddr unspecified{};
    unspecified.sa_family = AF_UNSPEC;
    connect(socket_, &unspecified, sizeof unspecified);
    return true;
  }
  socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket_ < 0) return false;
  sockaddr_in any{};
  any.sin_family = AF_INET;
  if (bind(socket_, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
    close(socket_);
    socket_ = -1;
    return false;
  }
  // Without this option the system refuses every broadcast: Scan=none can never send one.
  const int broadcast = settings_.broadcast ? 1 : 0;
  setsockopt(socket_, SOL_SOCKET, SO_BROADCAST, &broadcast, sizeof broadcast);
  return true;
}

bool TLink::Discover() {
  server_.reset();
  writer_.reset();
  description_.clear();
  lost_ = false;
  channelOpen_ = false;
  connected_ = false;

  const std::optional<in_addr> host = Resolve(settings_.host);
  std::vector<in_addr> targets;
  if (host) targets.push_back(*host);
  if (settings_.broadcast)
    for (in_addr a : BroadcastAddresses()) targets.push_back(a);
  if (targets.empty() || !OpenSocket()) return false;

  // The scan: every unit that hears it answers with its host name.
  const uint16_t scanSequence = helloSequence_++;
  const std::vector<uint8_t> scan = HelloRequest(kScanRequest, scanSequence);
  const auto sendScan = [&] {
    for (in_addr target : targets) {
      const sockaddr_in to = Address(target);
      sendto(socket_, scan.data(), scan.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to),
             sizeof to);
    }
  };
  sendScan();
  struct TUnit {
    in_addr address;
    std::string name;
  };
  std::vector<TUnit> units;
  const uint64_t scanDeadline = NowMs() + static_cast<uint64_t>(settings_.scanTimeoutMs);
  while (auto answer = Receive(socket_, kScanResponse, scanSequence, scanDeadline, sendScan)) {
    const auto name = ParseScanResponse(answer->data.data(), answer->data.size());
    if (!name) continue;
    const bool fromHost = host && answer->from.s_addr == host->s_addr;
    bool known = false;
    for (const auto& u : units) known = known || u.address.s_addr == answer->from.s_addr;
    if (known) continue;
    units.push_back({answer->from, *name});
    // The configured host comes first; it, or the first unit when none is
    // configured, needs no more waiting.
    if (fromHost) std::rotate(units.begin(), units.end() - 1, units.end());
    if (fromHost || !host) break;
  }

  // The first unit (in that order) with a fitting service becomes the server; a few at most.
  constexpr std::size_t kUnitsAsked = 4;
  for (std::size_t i = 0; i < units.size() && i < kUnitsAsked; ++i) {
    const uint16_t mapSequence = helloSequence_++;
    const std::vector<uint8_t> request = HelloRequest(kServiceMapRequest, mapSequence);
    const sockaddr_in to = Address(units[i].address);
    const auto sendRequest = [&] {
      sendto(socket_, request.data(), request.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to),
             sizeof to);
    };
    sendRequest();
    const uint64_t deadline = NowMs() + static_cast<uint64_t>(settings_.scanTimeoutMs);
    std::optional<TAnswer> answer;
    while ((answer = Receive(socket_, kServiceMapResponse, mapSequence, deadline, sendRequest)) &&
           answer->from.s_addr != units[i].address.s_addr) {
    }
    if (!answer) continue;
    const auto services = ParseServiceMap(answer->data.data(), answer->data.size());
    const auto service = services ? ChooseService(*services, settings_.service) : std::nullopt;
    if (!service) continue;

    // From here on the socket talks to this server only, and a refused datagram shows.
    if (connect(socket_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) continue;
    server_ = to;
    writer_.emplace(*service);
    description_ = Dotted(units[i].address) + " (" + units[i].name + "), service " + std::to_string(*service);
    return true;
  }
  return false;
}

bool TLink::Send(const std::vector<uint8_t>& datagram) {
  if (!Present() || socket_ < 0) return false;
  if (send(socket_, datagram.data(), datagram.size(), MSG_DONTWAIT | MSG_NOSIGNAL) >= 0) return true;
  // A full socket buffer only loses this frame; anything else means the server is gone
  // (on a local network the refusal comes back from the host, on the loopback at once).
  if (errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOBUFS && errno != EINTR) lost_ = true;
  return false;
}

void TLink::SendFrame(const LaserPoint* points, int32_t count) {
  if (!Present()) return;
  const auto datagrams = writer_->Frame(FrameSamples(points, count), pointsPerSecond_, NowUs());
  channelOpen_ = true;
  connected_ = true;
  for (const auto& d : datagrams)
    if (!Send(d)) return;
}

void TLink::HaltShow() {
  if (!channelOpen_ || !Present()) return;
  channelOpen_ = false;
  // A dark frame first, so that the projector never keeps showing the last picture.
  const std::vector<TSample> dark = FrameSamples(nullptr, 0);
  for (const auto& d : writer_->Frame(dark, pointsPerSecond_, NowUs()))
    if (!Send(d)) return;
  Send(writer_->CloseChannel(NowUs()));
}

void TLink::Close() {
  HaltShow();
  if (connected_ && Present()) Send(writer_->CloseConnection());
  connected_ = false;
  server_.reset();
  writer_.reset();
  if (socket_ >= 0) close(socket_);
  socket_ = -1;
}

}  // namespace idn
