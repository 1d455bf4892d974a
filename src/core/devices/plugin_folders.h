#pragma once
// Where laser driver plug-ins are looked for: the start directory, the user's data folder and
// the folder installed with the program.

#include <filesystem>
#include <string>
#include <vector>

namespace devices {

/// What decides the plug-in folders. The front doors fill it from the running process
/// (PluginPlacesOfProcess); tests fill it by hand.
struct TPluginPlaces {
  /// The folder the program was started in; empty: not searched.
  std::filesystem::path startDir;
  /// $XDG_DATA_HOME as found; empty or relative means unset.
  std::string xdgDataHome;
  /// $HOME, for the default data folder ~/.local/share.
  std::string home;
  /// The plug-in folder of the installed program; empty: none.
  std::filesystem::path packageDir;
};

/// The plug-in folders in search order: the start directory, $XDG_DATA_HOME/xsp/plugins
/// (~/.local/share/xsp/plugins when XDG_DATA_HOME is unset), the package's folder. A folder
/// named twice (the start directory may be the package's folder) is listed once.
std::vector<std::filesystem::path> PluginFolders(const TPluginPlaces& places);

/// The package's plug-in folder for a program at executable: <prefix>/<libdir>/xsp/plugins,
/// where prefix is the folder above the program's "bin" folder, so that a moved or unpacked
/// installation finds its own plug-ins; a program inside the build tree it was built in gets
/// that tree's <build>/<libdir>/xsp/plugins, where the plug-ins are built; any other program
/// outside a "bin" folder gets the folder of the prefix it was built for.
std::filesystem::path PackagePluginDir(const std::filesystem::path& executable);

/// The places of this process: startDir, XDG_DATA_HOME, HOME and the package folder of the
/// running executable.
TPluginPlaces PluginPlacesOfProcess(const std::filesystem::path& startDir);

}  // namespace devices
