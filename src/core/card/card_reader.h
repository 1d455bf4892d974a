#pragma once
// The card reader: reads a card image back into the card image object.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "card/card_image.h"
#include "common/result.h"

namespace card {

struct TReadOptions {
  /// Keep the bytes of every animation found on the card, so that a later
  /// write can put them on any card. Off for a contents listing.
  bool keepAnimations = true;
};

/// Reads the header, the phone-number area, the fixed blocks, the animation
/// headers (marking those slots as read back), and the text and chaser
/// records. Succeeds when every fixed block was read. The drive is closed on
/// every path.
common::TStatus ReadCard(fsio::TCardIo& io, TCardImage& card, const std::string& driveName,
                         const TReadOptions& options = {});

/// What the header of a card says about the show on it.
struct TShowOnCard {
  /// The header has the marker and points at records or animations (a
  /// cleared header or a volume never written holds none).
  bool holdsShow = false;
  int animations = 0;  ///< animation slots the directory points at
};

/// What a card header (its 768 words) says about the show on it. A cleared
/// header (the marker alone) and a volume never written (no marker) hold none.
TShowOnCard ShowInHeader(const std::array<uint16_t, kHeaderWords>& header);

/// The name the show gave animation slot s, from the card's name table entry
/// tableName without its padding; empty when the entry is blank or the
/// start-up name ("Anim 01"), as every slot of a new show has.
std::string ShowAnimName(int s, std::string_view tableName);

/// What every card command says of a card whose header holds no show.
inline constexpr char kNoShow[] = "This card holds no show";

/// " — not on the card": said after the name of an animation slot the show
/// named but that holds no animation on the card (left out of a write).
inline constexpr char kNotOnCard[] = " \x97 not on the card";

/// What the card in driveName holds, from its card header alone (the drive is
/// opened for reading and closed again); why not when the header cannot be read.
common::TResult<TShowOnCard> PeekCardShow(fsio::TCardIo& io, const std::string& driveName);

/// Reads the first sector of the animation at volume sector volumeSector,
/// copies its 42-byte header, takes the size in sectors from header offset 12
/// and the first-read sectors given, and sets the read-back marker. Why not
/// (anim untouched) when the sector cannot be read.
common::TStatus LoadHeaderFromCard(fsio::TCardIo& io, TCardAnim& anim, int handle, uint32_t volumeSector,
                                   uint32_t firstRead);

}  // namespace card
