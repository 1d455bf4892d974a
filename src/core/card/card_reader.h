#pragma once
// The card reader: reads a card image back into the card image object.

#include <cstdint>
#include <string>

#include "card/card_image.h"

namespace card {

struct TReadOptions {
  /// Keep the bytes of every animation found on the card, so that a later
  /// write can put them on any card. Off for a contents listing.
  bool keepAnimations = true;
};

/// Reads the header, the phone-number area, the fixed blocks, the animation
/// headers (marking those slots as read back), and the text and chaser
/// records. True when every fixed block was read; on failure card.lastError
/// says why. The drive is closed on every path.
bool ReadCard(TCardImage& card, const std::string& driveName, const TReadOptions& options = {});

/// Reads the first sector of the animation at volume sector volumeSector,
/// copies its 42-byte header, takes the size in sectors from header offset 12
/// and the first-read sectors given, and sets the read-back marker.
bool LoadHeaderFromCard(TCardAnim& anim, int handle, uint32_t volumeSector, uint32_t firstRead);

}  // namespace card
