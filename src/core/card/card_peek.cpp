// What a card holds, from its header alone: the question before a write.
#include <array>

#include "card/card_reader.h"
#include "common/byteorder.h"
#include "document/show_document.h"

namespace card {

namespace {

// The card header of an open drive, as a card read begins.
common::TResult<std::array<uint8_t, kHeaderBytes>> ReadHeaderOf(fsio::TCardIo& io, int handle,
                                                                const std::string& driveName) {
  // The header lies at relative sector 0, so its offset needs the data origin first. A failure
  // passes on the origin's own message.
  const common::TResult<uint32_t> origin = FindDataOrigin(io, handle, driveName);
  if (!origin) return common::TResult<std::array<uint8_t, kHeaderBytes>>(origin);
  std::array<uint8_t, kHeaderBytes> bytes{};
  const common::TStatus read = io.ReadCardData(handle, bytes.data(), bytes.size(),
                                               RelativeSectorOffset(*origin, region_sector::kHeader));
  if (!read) return common::Failure(WithReason("Cannot read the card header from the card", read.Error()));
  return bytes;
}

}  // namespace

TShowOnCard ShowInHeader(const std::array<uint16_t, kHeaderWords>& header) {
  // This is the same high-word-first pair as TCardImage::Pair, so a bare word array can be read
  // without building a card image.
  auto pair = [&](int w) {
    return (uint32_t{header[static_cast<size_t>(w)]} << 16) | header[static_cast<size_t>(w) + 1];
  };
  TShowOnCard show;
  // Without the marker (a volume never written) the result stays empty: no show and zero
  // animations.
  if (header[header_word::kMarker] != kHeaderMarker) return show;
  for (int s = 0; s < kCardSlots; ++s) {
    // A pair below 32 cannot be a card sector, because it would lie before the volume. So 0 and
    // small stray values count as empty slots.
    if (pair(header_word::kAnimPairs + 2 * s) >= kSectorBaseOffset) ++show.animations;
    if (pair(header_word::kTextPairs + 2 * s) >= kSectorBaseOffset) show.holdsShow = true;
  }
  // Text records alone are enough for a show, with animations still 0.
  show.holdsShow = show.holdsShow || show.animations > 0;
  return show;
}

std::string ShowAnimName(int s, std::string_view tableName) {
  // Trailing spaces and NUL bytes are cut. An entry made only of padding gives npos and so an
  // empty name.
  const size_t end = tableName.find_last_not_of(std::string_view(" \0", 2));
  const std::string name(tableName.substr(0, end == std::string_view::npos ? 0 : end + 1));
  // The document names a new slot "Anim 01", its grid row "Anim01".
  const bool startUp = name == document::TShowDocument::SlotName("Anim ", s) ||
                       name == document::TShowDocument::SlotName("Anim", s);
  return startUp ? std::string() : name;
}

common::TResult<TShowOnCard> PeekCardShow(fsio::TCardIo& io, const std::string& driveName) {
  const common::TResult<int> handle = OpenDrive(io, driveName, fsio::TAccess::Read);
  if (!handle) return common::TResult<TShowOnCard>(handle);
  // The guard closes the drive on every return below.
  fsio::TCardDriveGuard guard(io, *handle);
  const common::TResult<std::array<uint8_t, kHeaderBytes>> header = ReadHeaderOf(io, *handle, driveName);
  if (!header) return common::TResult<TShowOnCard>(header);
  std::array<uint16_t, kHeaderWords> words{};
  // The bytes are decoded as little-endian words, the same way SetHeaderBytes does.
  for (size_t w = 0; w < words.size(); ++w) words[w] = byteorder::GetLE16(header->data() + 2 * w);
  return ShowInHeader(words);
}

}  // namespace card
