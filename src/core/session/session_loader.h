#pragma once
// Reads a session file (versions "# 1.0" to "# 1.5") into the show document,
// strictly by line position: section and column lines are skipped unread.
// Nothing is reset first; what the file's version lacks keeps its value. A
// load is all or nothing: the document changes only when the whole file was
// read and its font was built.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "common/host.h"
#include "document/show_document.h"

namespace session {

/// Called with the font row's choice (ttf, name, size, style bits 0..15) once
/// every row was read, before the document is touched. It builds the glyph set
/// (TrueType) or loads the vector font file and records the choice in the
/// document; false ends the load with nothing changed (the hook shows its own
/// message and leaves the glyph set as it was).
using TFontHook = std::function<bool(const document::TFontChoice& choice)>;

enum class TLoadResult {
  Loaded,           ///< the whole file was read
  CannotOpen,       ///< "Cannot open file"; nothing changed
  NoSessionFile,    ///< wrong first line; nothing changed
  VersionMismatch,  ///< unknown version line; nothing changed
  FontFailed,       ///< the font hook refused; nothing changed
  Stopped,          ///< a bad number or a missing line; nothing changed
};

/// Loads session bytes into doc. Messages go to sink ("No session file" and
/// "Version mismatch" with caption "Load error"; a row that cannot be read
/// with the error caption, naming source_name and the 1-based line:
/// "show.kvs, line 412: '' is not a valid integer value", or for a file that
/// ends early "show.kvs, line 412: the file ends here, a row of the beams
/// section was expected"). Chaser step rows outside
/// chaser 0..63 or step 0..99 are skipped. Refreshing the grids, chaser lists
/// and pad is the caller's, and only after Loaded. Without a font hook the
/// choice is recorded in doc.font. Every animation's frames are dropped on
/// success.
TLoadResult LoadSession(document::TShowDocument& doc, std::string_view bytes, host::IMessageSink& sink,
                        const TFontHook& font_hook = {}, std::string_view source_name = {});

/// The same from a file (messages name the file's name); a file that cannot
/// be read gives CannotOpen with "Cannot open file <file>".
TLoadResult LoadSessionFile(document::TShowDocument& doc, const std::filesystem::path& file,
                            host::IMessageSink& sink, const TFontHook& font_hook = {});

}  // namespace session
