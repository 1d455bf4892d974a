// What a card holds, from its header alone: the question before a write.
#include <array>

#include "card/card_reader.h"
#include "common/byteorder.h"

namespace card {

namespace {

// The card header of an open drive, as a card read begins.
common::TResult<std::array<uint8_t, kHeaderBytes>> ReadHeaderOf(fsio::TCardIo& io, int handle,
                                                                const std::string& driveName) {
  const std::optional<uint32_t> origin = io.CardDataOrigin(handle);
  if (!origin)
    return common::Failure("Cannot find the data area of \"" + driveName + "\": " + io.LastCardError());
  std::array<uint8_t, kHeaderBytes> bytes{};
  if (!io.ReadCardData(handle, bytes.data(), bytes.size(),
                       RelativeSectorOffset(*origin, region_sector::kHeader)))
    return common::Failure("Cannot read the card header from the card: " + io.LastCardError());
  return bytes;
}

}  // namespace

common::TResult<TShowOnCard> PeekCardShow(fsio::TCardIo& io, const std::string& driveName) {
  const int handle = io.OpenCardDrive(driveName, fsio::TAccess::Read);
  if (handle < 0)
    return common::Failure("Cannot open the card drive \"" + driveName + "\": " + io.LastCardError());
  fsio::TCardDriveGuard guard(io, handle);
  const common::TResult<std::array<uint8_t, kHeaderBytes>> header = ReadHeaderOf(io, handle, driveName);
  if (!header) return common::TResult<TShowOnCard>(header);
  const std::array<uint8_t, kHeaderBytes>& bytes = *header;
  TShowOnCard show;
  auto word = [&](int w) { return byteorder::GetLE16(bytes.data() + 2 * w); };
  auto pair = [&](int w) { return (uint32_t{word(w)} << 16) | word(w + 1); };
  // A cleared header (marker only) is an empty show; a volume never written
  // has no marker.
  if (word(header_word::kMarker) != kHeaderMarker) return show;
  for (int s = 0; s < kCardSlots; ++s) {
    if (pair(header_word::kAnimPairs + 2 * s) >= kSectorBaseOffset) ++show.animations;
    if (pair(header_word::kTextPairs + 2 * s) >= kSectorBaseOffset) show.holdsShow = true;
  }
  show.holdsShow = show.holdsShow || show.animations > 0;
  return show;
}

}  // namespace card
