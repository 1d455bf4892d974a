/*
 * Works out where plug-ins are searched for. PluginPlacesOfProcess gathers the start directory,
 * XDG_DATA_HOME, HOME and the package folder from /proc/self/exe. PluginFolders turns these into
 * an ordered list without duplicates. PackagePluginDir places the package folder by where the
 * executable lies, checked against the build tree and install layout fixed at compile time.
 */
#include "devices/plugin_folders.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#ifndef XSP_INSTALL_PREFIX
#error "XSP_INSTALL_PREFIX and XSP_PLUGIN_SUBDIR come from the install directories in CMake"
#endif
#ifndef XSP_BUILD_DIR
#error "XSP_BUILD_DIR is the build tree the program is built in"
#endif

namespace devices {

namespace {

std::filesystem::path UserPluginDir(const TPluginPlaces& places) {
  std::filesystem::path base;
  // A relative XDG_DATA_HOME is ignored, and the HOME default is used instead.
  if (!places.xdgDataHome.empty() && std::filesystem::path(places.xdgDataHome).is_absolute()) {
    base = places.xdgDataHome;
  } else if (!places.home.empty()) {
    base = std::filesystem::path(places.home) / ".local" / "share";
  } else {
    // With neither variable there is no user folder; PluginFolders skips the empty path.
    return {};
  }
  return base / "xsp" / "plugins";
}

// Two names of one folder compare equal once both are made absolute and normal; a folder that
// does not exist yet is compared by its name.
std::filesystem::path Comparable(const std::filesystem::path& dir) {
  std::error_code ec;
  // Resolves the symlinks of the part of the path that exists and keeps the rest lexically.
  std::filesystem::path p = std::filesystem::weakly_canonical(dir, ec);
  if (ec) p = std::filesystem::absolute(dir, ec).lexically_normal();
  std::string text = p.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::vector<std::filesystem::path> PluginFolders(const TPluginPlaces& places) {
  std::vector<std::filesystem::path> folders;
  std::vector<std::filesystem::path> seen;
  // This order is the search order, and ScanPlugins lets an earlier folder's file name win.
  for (const auto& dir : {places.startDir, UserPluginDir(places), places.packageDir}) {
    if (dir.empty()) continue;
    std::filesystem::path key = Comparable(dir);
    // The first spelling is kept. If the start directory is the package folder, it is listed once,
    // in the start position.
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
    seen.push_back(key);
    folders.push_back(dir);
  }
  return folders;
}

std::filesystem::path PackagePluginDir(const std::filesystem::path& executable) {
  // A program run from its build tree finds the plug-ins built beside it.
  const std::filesystem::path buildDir = std::filesystem::path(XSP_BUILD_DIR).lexically_normal();
  const std::filesystem::path inBuild = executable.lexically_normal().lexically_relative(buildDir);
  // lexically_relative starts with ".." outside the build tree and is empty when there is no
  // relation, for example for a relative or empty executable path.
  if (executable.is_absolute() && !inBuild.empty() && *inBuild.begin() != "..")
    return buildDir / XSP_PLUGIN_SUBDIR;
  const std::filesystem::path binDir = executable.parent_path();
  // Only the last part of the install bin directory is compared: /opt/x/bin/xsp gives /opt/x/ plus
  // the plug-in subfolder.
  if (binDir.filename() == std::filesystem::path(XSP_INSTALL_BINDIR).filename() && binDir.has_parent_path())
    return binDir.parent_path() / XSP_PLUGIN_SUBDIR;
  return std::filesystem::path(XSP_INSTALL_PREFIX) / XSP_PLUGIN_SUBDIR;
}

TPluginPlaces PluginPlacesOfProcess(const std::filesystem::path& startDir) {
  TPluginPlaces places;
  places.startDir = startDir;
  places.xdgDataHome = Env("XDG_DATA_HOME");
  places.home = Env("HOME");
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // If read_symlink fails, an empty path is passed; it is not absolute and has no parent, so the
  // compiled-in prefix is used.
  places.packageDir = PackagePluginDir(ec ? std::filesystem::path() : self);
  return places;
}

}  // namespace devices
