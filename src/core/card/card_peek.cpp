// What a card holds, from its header alone: the question before a write.
#include <array>

#include "card/card_reader.h"
#include "common/byteorder.h"

namespace card {

namespace {

// The card header of an open drive, as a card read begins.
common::TResult<std::array<uint8_t, kHeaderBytes>> ReadHeaderOf(fsio::TCardIo& io, int handle,
                                                                const std::string& driveName) {
  const common::TResult<uint32_t> origin = FindDataOrigin(io, handle, driveName);
  if (!origin) return common::TResult<std::array<uint8_t, kHeaderBytes>>(origin);
  std::array<uint8_t, kHeaderBytes> bytes{};
  const common::TStatus read = io.ReadCardData(handle, bytes.data(), bytes.size(),
                                               RelativeSectorOffset(*origin, region_sector::kHeader));
  if (!read) return common::Failure(WithReason("Cannot read the card header from the card", read.Error()));
  return bytes;
}

}  // namespace

common::TResult<TShowOnCard> PeekCardShow(fsio::TCardIo& io, const std::string& driveName) {
  const common::TResult<int> handle = OpenDrive(io, driveName, fsio::TAccess::Read);
  if (!handle) return common::TResult<TShowOnCard>(handle);
  fsio::TCardDriveGuard guard(io, *handle);
  const common::TResult<std::array<uint8_t, kHeaderBytes>> header = ReadHeaderOf(io, *handle, driveName);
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
