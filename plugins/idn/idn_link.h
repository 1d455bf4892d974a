#pragma once
// The connection to one IDN server: discovery, then a stream of frames on one channel.
// One UDP socket for everything; nothing is sent but the discovery requests until the first
// frame, and after discovery only to the chosen server.

#include <netinet/in.h>

#include <cstdint>
#include <optional>
#include <string>

#include "idn_settings.h"
#include "idn_wire.h"
#include "xsp/kvdriver.h"

namespace idn {

class TLink {
 public:
  explicit TLink(TSettings settings) : settings_(std::move(settings)) {}
  /// Ends the show and the connection, and closes the socket.
  ~TLink();
  TLink(const TLink&) = delete;
  TLink& operator=(const TLink&) = delete;

  /// Asks for IDN servers (a scan request to Host and, with Scan=all, to the broadcast address
  /// of every up IPv4 interface), then asks the first that answers (Host preferred) for its
  /// services and picks one. Waits at most ScanTimeoutMs for the scan and again for each
  /// service map. The result says whether a server and service were found.
  bool Discover();
  /// Whether a server was found and has not been lost since.
  bool Present() const { return server_.has_value() && !lost_; }
  /// "address (host name), service n" of the chosen server; empty when none.
  const std::string& Description() const { return description_; }
  /// Why no server is there; empty when one is.
  std::string Problem() const;

  void SetPointsPerSecond(int32_t pointsPerSecond) { pointsPerSecond_ = pointsPerSecond; }
  /// Sends one frame. Never waits: a datagram the socket cannot take at once is dropped with
  /// the rest of the frame, and a server that refused a datagram counts as lost.
  void SendFrame(const LaserPoint* points, int32_t count);
  /// Blanks the output and closes the channel (nothing when no frame was sent since).
  void HaltShow();
  /// HaltShow, then ends the connection (nothing when nothing was sent) and closes the socket.
  void Close();

 private:
  bool OpenSocket();
  bool Send(const std::vector<uint8_t>& datagram);

  TSettings settings_;
  int socket_ = -1;
  std::optional<sockaddr_in> server_;
  std::optional<TChannelWriter> writer_;
  std::string description_;
  int32_t pointsPerSecond_ = 18000;
  uint16_t helloSequence_ = 0;
  bool channelOpen_ = false;
  bool connected_ = false;  // something was streamed since discovery
  bool lost_ = false;
};

}  // namespace idn
