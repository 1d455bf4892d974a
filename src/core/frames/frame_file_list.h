#pragma once
// The frame files of a directory, as the main window's file list shows them.

#include <filesystem>
#include <string>
#include <vector>

namespace anim {

/// Names (without directory) of the frame files in dir: "*.ara", then "*.fla",
/// "*.flc", "*.flx", "*.ild", each group in natural order (SortFrameFiles);
/// extensions match without regard to case; hidden files count, directories
/// do not. An unreadable directory gives an empty list.
std::vector<std::string> ListFrameFiles(const std::filesystem::path& dir);

/// Natural order of names: letters without regard to case, runs of digits by
/// their value ("b2" before "b10"); names equal that way fall back to their bytes.
bool NaturalLess(const std::string& a, const std::string& b);

/// Frame file names in the file list's order: grouped by extension as
/// ListFrameFiles groups them (other names last), each group in natural order.
void SortFrameFiles(std::vector<std::string>& names);

/// Whether name has one of the frame files' extensions (.ara, .fla, .flc,
/// .flx, .ild), without regard to case.
bool IsFrameFileName(const std::string& name);

}  // namespace anim
