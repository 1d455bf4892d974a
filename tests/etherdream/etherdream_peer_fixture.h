#pragma once
// The Ether Dream emulator (../shared/peers/etherdream-emu) for tests: started by its run script
// into a scratch folder on a free TCP port of 127.0.0.1, stopped by PID; and what it wrote to its
// dump (every command with its reply, every point received).

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "etherdream_wire.h"

namespace etherdream_test {

using namespace std::chrono_literals;

/// One CMD line of the dump with the points that followed it.
struct TCommand {
  std::string what;      // "p", "d", "b", "s", "q", "c", "?", "estop"...
  std::string response;  // "ACK", "NAK_FULL", "NAK_INVALID", "NAK_STOP"
  std::string line;
  std::vector<etherdream::TDacPoint> points;
};

struct TDump {
  std::vector<TCommand> commands;
  int underflows = 0;
  int connects = 0;
  int disconnects = 0;

  /// The points of every data command the emulator accepted, in order.
  std::vector<etherdream::TDacPoint> AckedPoints() const {
    std::vector<etherdream::TDacPoint> out;
    for (const auto& c : commands)
      if (c.what == "d" && c.response == "ACK") out.insert(out.end(), c.points.begin(), c.points.end());
    return out;
  }
  int Count(const std::string& what) const {
    int n = 0;
    for (const auto& c : commands) n += c.what == what ? 1 : 0;
    return n;
  }
};

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

/// A TCP port of 127.0.0.1 nobody listens on right now.
inline int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  int port = 0;
  if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0)
    port = ntohs(a.sin_port);
  if (s >= 0) close(s);
  return port;
}

class TPeer {
 public:
  TPeer(std::string binary, std::string runScript, std::filesystem::path dir, int port)
      : binary_(std::move(binary)), runScript_(std::move(runScript)), dir_(std::move(dir)), port_(port) {}
  ~TPeer() { Stop(); }
  TPeer(const TPeer&) = delete;
  TPeer& operator=(const TPeer&) = delete;

  /// broadcast: whether it sends its status datagram to 127.0.0.1:7654 once a second.
  bool Start(bool broadcast = false) {
    const std::string command = std::string(broadcast ? "" : "ETHERDREAM_EMU_BROADCAST=0 ") + "'" +
                                runScript_ + "' '" + binary_ + "' '" + dir_.string() + "' " +
                                std::to_string(port_);
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return false;
    char line[64] = {};
    const bool read = std::fgets(line, sizeof line, out) != nullptr;
    const int status = pclose(out);
    if (!read || status != 0) return false;
    pid_ = std::atoi(line);
    return pid_ > 0;
  }

  /// Kills the emulator (SIGKILL: as a DAC that loses power) and waits (bounded) until it has gone.
  void Kill() { Signal(SIGKILL); }
  void Stop() { Signal(SIGTERM); }
  int Port() const { return port_; }

  TDump Dump() const {
    TDump dump;
    std::istringstream in(ReadFile(dir_ / "dump.txt"));
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("CMD ", 0) == 0) {
        TCommand c;
        c.line = line;
        c.what = line.substr(4, line.find(' ', 4) - 4);
        const auto arrow = line.find("-> ");
        if (arrow != std::string::npos)
          c.response = line.substr(arrow + 3, line.find(' ', arrow + 3) - arrow - 3);
        dump.commands.push_back(std::move(c));
      } else if (line.rfind("P ", 0) == 0 && !dump.commands.empty()) {
        int v[9] = {};
        std::sscanf(line.c_str(), "P %d %d %d %d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                    &v[6], &v[7], &v[8]);
        dump.commands.back().points.push_back(
            {static_cast<uint16_t>(v[8]), static_cast<int16_t>(v[0]), static_cast<int16_t>(v[1]),
             static_cast<uint16_t>(v[2]), static_cast<uint16_t>(v[3]), static_cast<uint16_t>(v[4]),
             static_cast<uint16_t>(v[5]), static_cast<uint16_t>(v[6]), static_cast<uint16_t>(v[7])});
      } else if (line.rfind("UNDERFLOW", 0) == 0) {
        ++dump.underflows;
      } else if (line.rfind("CONNECT", 0) == 0) {
        ++dump.connects;
      } else if (line.rfind("DISCONNECT", 0) == 0) {
        ++dump.disconnects;
      }
    }
    return dump;
  }

  /// Waits (bounded: 5 s) until the dump says so.
  template <typename TWanted>
  bool WaitFor(TWanted wanted) const {
    for (int i = 0; i < 250; ++i) {
      if (wanted(Dump())) return true;
      std::this_thread::sleep_for(20ms);
    }
    return wanted(Dump());
  }

 private:
  void Signal(int signal) {
    if (pid_ <= 0) return;
    kill(pid_, signal);
    for (int i = 0; i < 100 && kill(pid_, 0) == 0; ++i) std::this_thread::sleep_for(20ms);
    if (kill(pid_, 0) == 0) kill(pid_, SIGKILL);
    pid_ = 0;
  }

  std::string binary_;
  std::string runScript_;
  std::filesystem::path dir_;
  int port_;
  int pid_ = 0;
};

}  // namespace etherdream_test
