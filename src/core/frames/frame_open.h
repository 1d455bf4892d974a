#pragma once
// Opening a frame file for a reader: when the file cannot be opened, the
// load's "locate this file" hook may offer another path.

#include <memory>
#include <string>

#include "common/result.h"
#include "frames/anim.h"
#include "frames/byte_source.h"

namespace anim {

/// A frame file opened for reading and the path it was opened from.
struct TOpenedFrameFile {
  std::unique_ptr<TByteSource> source;
  std::string path;
};

/// Opens path as a regular file. On failure asks locate (when given and set)
/// with the file-name part of slotFile and filter, and tries again with the
/// path it returns (an empty answer asks again). A failure when there is no
/// locate hook or it gives up.
common::TResult<TOpenedFrameFile> OpenFrameFile(const std::string& slotFile, const std::string& path,
                                                const char* filter, const TLocateFrameFile* locate);

/// The part of a path after its last '/' or '\'.
std::string FileNamePart(const std::string& path);

}  // namespace anim
