// What an Ether Dream DAC (or anything on its port) sends: a reply on the command stream and a
// status datagram, read from arbitrary bytes: no crash, a reply only of exactly its size, a
// datagram only of at least its size.
#include <cstdint>
#include <cstdlib>

#include "etherdream_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto reply = etherdream::ParseReply(data, size);
  if (reply.has_value() != (size == etherdream::kReplySize)) std::abort();
  const auto datagram = etherdream::ParseBroadcast(data, size);
  if (datagram.has_value() != (size >= etherdream::kBroadcastSize)) std::abort();
  if (reply && reply->status.EmergencyStopped() != (data[3] == etherdream::kLightEmergencyStop)) std::abort();
  return 0;
}
