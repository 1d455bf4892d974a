#pragma once
// Opening and reading files that come from outside (frame files, sessions,
// fonts): only regular files are opened, without ever blocking on a FIFO or a
// device, and a whole-file read is bounded so that /dev/zero or a huge file
// named like one of ours cannot exhaust memory.

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/result.h"

namespace common {

/// Opens path for reading when it names a regular file (following links).
/// The descriptor (the caller closes it), or a failure: "Cannot open file
/// <path>" (the file cannot be opened) or "Cannot open file <path>: not a
/// regular file" (a folder, FIFO, socket or device).
TResult<int> OpenRegularFile(const std::filesystem::path& path);

/// The bytes of a whole regular file of at most maxBytes bytes. A failure when
/// it cannot be opened (as above), is larger ("Cannot open file <path>: larger
/// than <maxBytes> bytes") or cannot be read.
TResult<std::string> ReadRegularFile(const std::filesystem::path& path, uint64_t maxBytes);

}  // namespace common
