#pragma once
// The frame files of a directory, as the main window's file list shows them.

#include <filesystem>
#include <string>
#include <vector>

namespace anim {

/// Names (without directory) of the frame files in dir: "*.ara", then "*.fla",
/// "*.flc", "*.flx", "*.ild", each group in the order the file system lists
/// it; extensions match without regard to case; hidden files count,
/// directories do not. An unreadable directory gives an empty list.
std::vector<std::string> ListFrameFiles(const std::filesystem::path& dir);

/// Whether name has one of the frame files' extensions (.ara, .fla, .flc,
/// .flx, .ild), without regard to case.
bool IsFrameFileName(const std::string& name);

}  // namespace anim
