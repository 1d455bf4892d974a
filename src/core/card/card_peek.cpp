// What a card holds, from its header alone: the question before a write.
#include <array>

#include "card/card_reader.h"
#include "common/byteorder.h"

namespace card {

namespace {

// The data origin of an open drive and its card header, as a card read begins.
bool ReadHeaderOf(fsio::TCardIo& io, int handle, const std::string& driveName, uint32_t& origin,
                  std::array<uint8_t, kHeaderBytes>& bytes, std::string& error) {
  const std::optional<uint32_t> d = io.CardDataOrigin(handle);
  if (!d) {
    error = "Cannot find the data area of \"" + driveName + "\": " + io.LastCardError();
    return false;
  }
  origin = *d;
  if (!io.ReadCardData(handle, bytes.data(), bytes.size(),
                       RelativeSectorOffset(origin, region_sector::kHeader))) {
    error = "Cannot read the card header from the card: " + io.LastCardError();
    return false;
  }
  return true;
}

int OpenForReading(fsio::TCardIo& io, const std::string& driveName, std::string& error) {
  const int handle = io.OpenCardDrive(driveName, fsio::TAccess::Read);
  if (handle < 0) error = "Cannot open the card drive \"" + driveName + "\": " + io.LastCardError();
  return handle;
}

}  // namespace

bool PeekCardShow(fsio::TCardIo& io, const std::string& driveName, TShowOnCard& show, std::string& error) {
  show = {};
  const int handle = OpenForReading(io, driveName, error);
  if (handle < 0) return false;
  fsio::TCardDriveGuard guard(io, handle);
  uint32_t origin = 0;
  std::array<uint8_t, kHeaderBytes> bytes{};
  if (!ReadHeaderOf(io, handle, driveName, origin, bytes, error)) return false;
  auto word = [&](int w) { return byteorder::GetLE16(bytes.data() + 2 * w); };
  auto pair = [&](int w) { return (uint32_t{word(w)} << 16) | word(w + 1); };
  // A cleared header (marker only) is an empty show; a volume never written
  // has no marker.
  if (word(header_word::kMarker) != kHeaderMarker) return true;
  for (int s = 0; s < kCardSlots; ++s) {
    if (pair(header_word::kAnimPairs + 2 * s) >= kSectorBaseOffset) ++show.animations;
    if (pair(header_word::kTextPairs + 2 * s) >= kSectorBaseOffset) show.holdsShow = true;
  }
  show.holdsShow = show.holdsShow || show.animations > 0;
  return true;
}

}  // namespace card
