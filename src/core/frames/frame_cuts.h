#pragma once
// What the frame file readers say about frames that had more points than a
// frame holds: the first such frame, its points in the file and how many
// frames were cut, as one warning line for the load's warnings.

#include <cstdint>
#include <string>
#include <vector>

namespace anim {

/// Frames cut to their point limit while a file was read.
struct TCutFrames {
  int64_t first = 0;  ///< 1-based; 0: no frame was cut
  uint32_t firstRecords = 0;
  int32_t limit = 0;  ///< the first cut frame's limit
  int64_t count = 0;

  /// Frame `frame` (1-based) of `records` points in the file lost points
  /// beyond pointLimit; call once per cut frame.
  void Note(int64_t frame, uint32_t records, int32_t pointLimit) {
    if (count++ == 0) first = frame, firstRecords = records, limit = pointLimit;
  }
  std::string Text() const {
    std::string text = "Frame " + std::to_string(first) + " is cut to its first " + std::to_string(limit) +
                       " points, the most a frame holds (" + std::to_string(firstRecords) +
                       " points in the file, before long dark moves are filled in)";
    if (count > 1) text += "; so are " + std::to_string(count - 1) + " more frames";
    return text;
  }
  /// Adds Text() to *warnings when a frame was cut and warnings is given.
  void AddTo(std::vector<std::string>* warnings) const {
    if (count > 0 && warnings != nullptr) warnings->push_back(Text());
  }
};

}  // namespace anim
