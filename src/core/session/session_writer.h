#pragma once
// The session file (.kvs): the whole show but the animation frames, as
// semicolon-separated text lines with CR LF ends, version "# 1.5". The layout
// is positional (readers count lines), so every section always has all its rows.

#include <filesystem>
#include <string>
#include <vector>

#include "common/host.h"
#include "document/show_document.h"

namespace session {

inline constexpr const char* kSessionHeader = "# Kestrava Zephra Session";
inline constexpr const char* kSessionVersion = "# 1.5";

/// The lines of the session file for doc, without line ends: 880 lines plus
/// one per used chaser step.
std::vector<std::string> SessionLines(const document::TShowDocument& doc);

/// The file's bytes: every line, the last included, ends with CR LF.
std::string SessionText(const document::TShowDocument& doc);

/// Writes the session file (through a temporary file in the same folder and a
/// rename, so a failed save leaves any previous file intact). The document is
/// taken as it stands (the grids edit it directly). On failure shows
/// "Cannot create file <file>: <why>" and gives false.
bool SaveSession(const document::TShowDocument& doc, const std::filesystem::path& file,
                 host::IMessageSink& sink);

}  // namespace session
