#pragma once
// Saving a whole file so that a failure never leaves a broken or half-written
// target, and success means the bytes are on the disk.
//
// The bytes go to a temporary file in the target's folder, which is flushed
// (fsync), given the target's permissions and renamed over the target; the
// folder is flushed last so the rename survives a power cut. A symlink is
// followed to the file it names, which is then replaced (the link stays a
// link). Anything that is not a regular file (a folder, FIFO, socket or
// device) is refused: renaming over it would replace it. So is a file the
// user may not write (or that nobody may write): "the file is read-only".
// The temporary file is named ".<name>.<8 of 0-9a-z>"; those that a save
// stopped by a kill or a power cut left behind (older than the running
// process) are removed at the next save of the same file.

#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace common {

/// Writes bytes to file atomically. A failure says what failed and why; the
/// previous file (if any) is then untouched and no temporary file is left
/// behind.
TStatus SaveFileAtomically(const std::filesystem::path& file, std::string_view bytes);

/// The file a save to `file` replaces: `file` itself, or for a symlink the
/// file at the end of its chain of links (which need not exist yet). A
/// failure for a chain that loops or is too long.
TResult<std::filesystem::path> ResolveSaveTarget(const std::filesystem::path& file);

}  // namespace common
