#pragma once
// Frames drawn as the preview screen draws them, saved as PNG pictures.

#include <string>

#include "common/result.h"

namespace frame {
class TFrameObj;
}

namespace cli {

/// Draws f with DrawOn on a black width x height picture and saves it as PNG
/// (atomically). A failure when the file cannot be written.
common::TStatus SaveFramePng(frame::TFrameObj& f, int width, int height, const std::string& path);

/// "WxH" with each side 1..8192.
bool ParsePictureSize(const std::string& text, int& width, int& height);

}  // namespace cli
