#pragma once
// A go-between on the loopback for the Ether Dream tests: the plug-in connects to it, it passes
// every command on to the emulator and every reply back, and on request does what a real DAC
// or its operator may do at any moment: answer one data command with "buffer full" (without
// passing it on), or press the emergency stop (a stop command of its own to the emulator, whose
// reply the plug-in never sees).

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "etherdream_wire.h"

namespace etherdream_test {

class TProxy {
 public:
  /// Listens on a free port of 127.0.0.1 and passes to the emulator on peerPort.
  explicit TProxy(int peerPort) : peerPort_(peerPort) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(listener_, 1) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size) != 0)
      return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~TProxy() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int s : {listener_, host_, dac_})
      if (s >= 0) close(s);
  }
  TProxy(const TProxy&) = delete;
  TProxy& operator=(const TProxy&) = delete;

  int Port() const { return port_; }
  /// The next data command is answered "buffer full" and not passed on.
  void RefuseNextData() { refuseData_ = true; }
  /// Before the next command is passed on, the emulator gets an emergency stop.
  void PressEmergencyStop() { emergencyStop_ = true; }
  int Refused() const { return refused_; }

 private:
  // Reads exactly n bytes into out; false when the socket closed or the proxy stops.
  bool Read(int s, uint8_t* out, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
      if (stop_) return false;
      pollfd p{s, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t r = recv(s, out + got, n - got, 0);
      if (r <= 0) return false;
      got += static_cast<std::size_t>(r);
    }
    return true;
  }
  bool Write(int s, const uint8_t* data, std::size_t n) {
    return send(s, data, n, MSG_NOSIGNAL) == static_cast<ssize_t>(n);
  }

  // One whole command from the plug-in.
  std::optional<std::vector<uint8_t>> Command() {
    std::vector<uint8_t> c(1);
    if (!Read(host_, c.data(), 1)) return std::nullopt;
    std::size_t rest = 0;
    if (c[0] == etherdream::kBegin) rest = 6;
    if (c[0] == etherdream::kQueueRate) rest = 4;
    if (c[0] == etherdream::kData) {
      c.resize(3);
      if (!Read(host_, c.data() + 1, 2)) return std::nullopt;
      rest = static_cast<std::size_t>(c[1] | (c[2] << 8)) * etherdream::kPointSize;
    }
    const std::size_t at = c.size();
    c.resize(at + rest);
    if (rest > 0 && !Read(host_, c.data() + at, rest)) return std::nullopt;
    return c;
  }

  void Run() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 20) > 0) break;
    }
    if (stop_) return;
    host_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    dac_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(peerPort_));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (host_ < 0 || dac_ < 0 || connect(dac_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return;
    std::array<uint8_t, etherdream::kReplySize> reply{};
    if (!Read(dac_, reply.data(), reply.size()) || !Write(host_, reply.data(), reply.size()))
      return;  // greeting
    while (auto c = Command()) {
      if (emergencyStop_.exchange(false)) {
        const uint8_t stop = 0;
        std::array<uint8_t, etherdream::kReplySize> swallowed{};
        if (!Write(dac_, &stop, 1) || !Read(dac_, swallowed.data(), swallowed.size())) return;
        reply = swallowed;
      }
      if ((*c)[0] == etherdream::kData && refuseData_.exchange(false)) {
        // "Full", with the status of the last reply (a DAC refuses points beyond its free space).
        reply[0] = etherdream::kNakFull;
        reply[1] = etherdream::kData;
        ++refused_;
        if (!Write(host_, reply.data(), reply.size())) return;
        continue;
      }
      if (!Write(dac_, c->data(), c->size()) || !Read(dac_, reply.data(), reply.size()) ||
          !Write(host_, reply.data(), reply.size()))
        return;
    }
  }

  int peerPort_;
  int port_ = 0;
  int listener_ = -1;
  int host_ = -1;
  int dac_ = -1;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> refuseData_{false};
  std::atomic<bool> emergencyStop_{false};
  std::atomic<int> refused_{0};
};

}  // namespace etherdream_test
