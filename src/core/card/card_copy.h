#pragma once
// Copying the show on one card to another: every sector of the card image,
// from the card header to the end of the last animation, goes to the target's
// data area. Card sector numbers count from each card's own data origin, so
// the header's sector numbers and the animations' next-frame sectors are moved
// by the difference of the two origins; the SMS font's pointers count from
// its layout and stay. The source is checked first and the target afterwards,
// so a copy only ever puts a card the player can follow on the target.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "common/result.h"

namespace fsio {
class TCardIo;
}

namespace card {

struct TCopyOptions {
  /// After the flush, read every sector written back from the card itself
  /// and compare ("Verification failed at card sector N").
  bool verify = true;
  /// Progress over the sectors to copy, 0..100 (optional).
  std::function<void(int percent)> progress;
  /// Looked at before every piece; once set the copy ends as a failed one
  /// with the error "Cancelled".
  const std::atomic<bool>* cancel = nullptr;
};

struct TCopyReport {
  uint32_t sourceOrigin = 0;  ///< data origin D of the source
  uint32_t targetOrigin = 0;  ///< and of the target
  uint32_t sectors = 0;       ///< sectors of the card image copied
  int animations = 0;         ///< animation slots in use
  bool emptyShow = false;     ///< the source holds a cleared header
  /// The copy failed after it began to write: the target holds an empty show.
  bool cleared = false;
};

/// Copies the show on the card in source to the card in target (block
/// devices or FAT volume image files). Refused, with the target untouched,
/// when both name the same drive, the source cannot be read or does not pass
/// the card check, or the show does not fit the target by the writer's rule.
/// A failure after the first write leaves the target with a cleared header.
/// Fails with what failed and why; report holds the figures of the copy (as
/// far as it got) and whether the target was cleared.
common::TStatus CopyCard(fsio::TCardIo& io, const std::string& source, const std::string& target,
                         const TCopyOptions& options, TCopyReport& report);

}  // namespace card
