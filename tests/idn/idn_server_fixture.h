#pragma once
// The IDN test server (../shared/peers/openidn) for tests: started by its run script into a
// scratch folder, listening on 127.0.0.1:7255 only, stopped by PID; and what its dummy DAC
// dumped (every point it was handed).

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace idn_test {

using namespace std::chrono_literals;

struct TDumpPoint {
  unsigned x, y, r, g, b;
  bool operator==(const TDumpPoint&) const = default;
};
using TChunk = std::vector<TDumpPoint>;

inline void PrintTo(const TDumpPoint& p, std::ostream* out) {
  *out << "(" << p.x << " " << p.y << " " << p.r << " " << p.g << " " << p.b << ")";
}

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Holds the machine-wide lock on the test server's port (127.0.0.1:7255): test runs of other
/// build folders wait for it, so no test talks to a server another run started.
class TPortLock {
 public:
  TPortLock() {
    fd_ = ::open("/tmp/xsp-idn-test-7255.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    for (int i = 0; fd_ >= 0 && i < 1200; ++i) {  // at most two minutes
      if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        held_ = true;
        return;
      }
      std::this_thread::sleep_for(100ms);
    }
  }
  ~TPortLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
  }
  TPortLock(const TPortLock&) = delete;
  TPortLock& operator=(const TPortLock&) = delete;
  bool Held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

// The IDN test server, started by its run script into a scratch folder and stopped by PID.
class TIdnServer {
 public:
  /// server: the built binary; runScript: the peer's run.sh.
  TIdnServer(std::string server, std::string runScript, std::filesystem::path dir)
      : server_(std::move(server)), runScript_(std::move(runScript)), dir_(std::move(dir)) {}
  ~TIdnServer() { Stop(); }

  bool Start() {
    lock_ = std::make_unique<TPortLock>();
    if (!lock_->Held()) return false;
    const std::string command = "'" + runScript_ + "' '" + server_ + "' '" + dir_.string() + "'";
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return false;
    char line[64] = {};
    const bool read = std::fgets(line, sizeof line, out) != nullptr;
    const int status = pclose(out);
    if (!read || status != 0) return false;
    pid_ = std::atoi(line);
    return pid_ > 0 && Answers();
  }

  /// Whether the server answers a scan request within a few seconds. The run script sees the
  /// port in use as soon as any socket on the loopback is connected to it (a client's from
  /// before), so it may report a server that is still starting.
  static bool Answers() {
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(7255);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const timeval wait{0, 50000};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    const uint8_t scan[4] = {0x10, 0, 0, 0};
    std::array<uint8_t, 64> answer{};
    bool answered = false;
    for (int i = 0; i < 100 && !answered; ++i) {
      sendto(s, scan, sizeof scan, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
      answered = recv(s, answer.data(), answer.size(), 0) > 0 && answer[0] == 0x11;
    }
    close(s);
    return answered;
  }

  /// Stops the server and waits (bounded) until it has gone.
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100 && kill(pid_, 0) == 0; ++i) std::this_thread::sleep_for(50ms);
    if (kill(pid_, 0) == 0) kill(pid_, SIGKILL);
    pid_ = 0;
    lock_.reset();
  }

  /// The chunks the dummy DAC was handed, in order.
  std::vector<TChunk> Chunks() const {
    std::vector<TChunk> chunks;
    std::istringstream in(ReadFile(dir_ / "dump.txt"));
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("CHUNK", 0) == 0) {
        chunks.emplace_back();
      } else if (line.rfind("P ", 0) == 0 && !chunks.empty()) {
        TDumpPoint p{};
        unsigned intensity = 0;
        std::sscanf(line.c_str(), "P %u %u %u %u %u %u", &p.x, &p.y, &p.r, &p.g, &p.b, &intensity);
        chunks.back().push_back(p);
      }
    }
    return chunks;
  }

  /// How often the server's laser output was opened and closed (a channel's life).
  int Count(const std::string& what) const {
    const std::string log = ReadFile(dir_ / "server.log");
    int n = 0;
    for (auto at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
    return n;
  }
  int Opened() const { return Count("LaproGraphicOutput: Open"); }
  int Closed() const { return Count("LaproGraphicOutput: Closed"); }

  /// Waits (bounded) until the dump holds at least n chunks.
  bool WaitForChunks(std::size_t n) const {
    for (int i = 0; i < 200; ++i) {
      if (Chunks().size() >= n) return true;
      std::this_thread::sleep_for(25ms);
    }
    return false;
  }
  bool WaitForClosed(int n) const {
    for (int i = 0; i < 200 && Closed() < n; ++i) std::this_thread::sleep_for(25ms);
    return Closed() >= n;
  }

 private:
  std::string server_;
  std::string runScript_;
  std::filesystem::path dir_;
  int pid_ = 0;
  std::unique_ptr<TPortLock> lock_;
};

}  // namespace idn_test
