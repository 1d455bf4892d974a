#pragma once
// Where the frame files and vector font of a session written elsewhere are
// found. Sessions from Windows hold paths such as C:\Shows\Laser\tron1.ild,
// with the file names in Windows-1252.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace session {

/// Folders separated by ';' (the "FramePaths" setting); empty parts are skipped.
std::vector<std::filesystem::path> SplitFolders(const std::string& folders);

/// Looks for the file a session names as stored. In this order: stored as it
/// is; stored with '\' as the separator; its base name in session_dir; its
/// base name in each of folders. Each candidate is tried with the name as
/// stored and with the name read as Windows-1252 and converted to UTF-8.
/// The first candidate that exists as a regular file, or nothing. An empty
/// name is never found.
std::optional<std::string> FindSessionFile(const std::string& stored,
                                           const std::filesystem::path& session_dir,
                                           const std::vector<std::filesystem::path>& folders);

}  // namespace session
