#pragma once
// Opening a frame file for a reader: when the file cannot be opened, the
// shared "locate this file" callback may offer another path.

#include <memory>
#include <string>

#include "frames/anim.h"
#include "frames/byte_source.h"

namespace anim {

/// Opens path as a regular file. On failure asks TAnimSlot::LocateCallback() with
/// the file-name part of anim.filename and filter, and tries again with the
/// path it returns (an empty answer asks again). Returns nullptr with error set
/// when there is no callback or it gives up; openedPath is the path opened.
std::unique_ptr<TByteSource> OpenFrameFile(const TAnimSlot& anim, const std::string& path, const char* filter,
                                           std::string& openedPath, std::string& error);

/// The part of a path after its last '/' or '\'.
std::string FileNamePart(const std::string& path);

}  // namespace anim
