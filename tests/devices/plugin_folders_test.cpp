/*
 * Tests which folders are searched for plug-ins and in what order: the start directory, then the
 * user data folder, then the package folder. It also checks how the package folder is found from
 * the program's path, and that a plug-in file name found in an earlier folder hides later copies.
 * TLaserDevices::StartUp takes the folder list, and Files() reports every file seen with its
 * folder index and state.
 */
#include "devices/plugin_folders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/devices.h"
#include "kvd_fixture.h"

using kvd_test::TPluginDir;
using std::filesystem::path;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

struct FolderCase {
  const char* label;
  // Going by the cases, places holds the start directory, the XDG_DATA_HOME value, the home
  // directory and the package folder, in that order.
  devices::TPluginPlaces places;
  std::vector<path> expected;
};

class PluginFolderOrder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(PluginFolderOrder, StartThenUserThenPackage) {
  EXPECT_EQ(devices::PluginFolders(GetParam().places), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Places, PluginFolderOrder,
    ::testing::Values(FolderCase{"XdgDataHome",
                                 {"/work/show", "/x/data", "/home/u", "/usr/lib/xsp/plugins"},
                                 {"/work/show", "/x/data/xsp/plugins", "/usr/lib/xsp/plugins"}},
                      FolderCase{"HomeWithoutXdg",
                                 {"/work/show", "", "/home/u", "/usr/lib/xsp/plugins"},
                                 {"/work/show", "/home/u/.local/share/xsp/plugins", "/usr/lib/xsp/plugins"}},
                      // A relative XDG_DATA_HOME is invalid and counts as unset.
                      FolderCase{"RelativeXdgIgnored",
                                 {"/work/show", "data", "/home/u", "/usr/lib/xsp/plugins"},
                                 {"/work/show", "/home/u/.local/share/xsp/plugins", "/usr/lib/xsp/plugins"}},
                      FolderCase{"NoHomeNoUserFolder",
                                 {"/work/show", "", "", "/usr/lib/xsp/plugins"},
                                 {"/work/show", "/usr/lib/xsp/plugins"}},
                      FolderCase{"NoStartDir", {"", "/x/data", "", ""}, {"/x/data/xsp/plugins"}},
                      // Started inside the package's folder: it is searched once, as the start directory.
                      FolderCase{"StartDirIsPackageDir",
                                 {"/usr/lib/xsp/plugins/", "", "/home/u", "/usr/lib/xsp/plugins"},
                                 {"/usr/lib/xsp/plugins/", "/home/u/.local/share/xsp/plugins"}}),
    [](const auto& p) { return std::string(p.param.label); });

// A program inside a bin folder gives bin's parent joined with XSP_PLUGIN_SUBDIR. A program under
// XSP_BUILD_DIR gives the build tree's plug-ins, and anything else, including an empty path, gives
// the built install prefix.
TEST(PackagePluginDir, FollowsTheProgramsBinFolderOrBuildTreeElseTheBuiltPrefix) {
  EXPECT_EQ(devices::PackagePluginDir("/opt/xsp/bin/xsp"), path("/opt/xsp") / XSP_PLUGIN_SUBDIR);
  // An unpacked package keeps its own layout.
  EXPECT_EQ(devices::PackagePluginDir("/tmp/unpacked/usr/bin/xsp-cli"),
            path("/tmp/unpacked/usr") / XSP_PLUGIN_SUBDIR);
  const path built = path(XSP_INSTALL_PREFIX) / XSP_PLUGIN_SUBDIR;
  EXPECT_EQ(devices::PackagePluginDir("/home/u/xsp/build/src/gui/xsp"), built);
  EXPECT_EQ(devices::PackagePluginDir(""), built);
  // Run from the build tree: the plug-ins built there.
  const path tree = path(XSP_BUILD_DIR).lexically_normal();
  EXPECT_EQ(devices::PackagePluginDir(tree / "src/gui/xsp"), tree / XSP_PLUGIN_SUBDIR);
  EXPECT_EQ(devices::PackagePluginDir(tree / "src/cli/../cli/xsp-cli"), tree / XSP_PLUGIN_SUBDIR);
  // A folder beside the build tree is not inside it, so the install prefix is used.
  EXPECT_EQ(devices::PackagePluginDir(tree.parent_path() / "elsewhere/xsp"), built);
}

// Gives the name of the folder holding device i's file. For the user folder this is "plugins".
std::string Folder(const devices::TLaserDevices& list, int i) {
  return path(list.Device(i)->Path()).parent_path().filename().string();
}

// Three folders as the program searches them: the start directory, the user's
// $XDG_DATA_HOME/xsp/plugins and the package's folder, each with a plug-in of its own
// and names that also occur in an earlier folder.
TEST(PluginFolders, EachFolderIsSearchedInOrderAndANameLoadsOnce) {
  TPluginDir root;
  const path start = root.Path() / "start";
  const path data = root.Path() / "data";
  const path package = root.Path() / "package";
  // The home directory does not exist, but because XDG_DATA_HOME is given, the user folder comes
  // from data.
  const devices::TPluginPlaces places{start, data.string(), "/nonexistent-home", package};
  const std::vector<path> folders = devices::PluginFolders(places);
  ASSERT_EQ(folders, (std::vector<path>{start, data / "xsp" / "plugins", package}));
  for (const auto& f : folders) std::filesystem::create_directories(f);

  // copy_file without options throws if the target exists, so every name is placed exactly once.
  auto add = [](const path& built, const path& to) {
    std::filesystem::copy_file(built, to);
    return to;
  };
  const path startOwn = add(KVD_RECORDER, start / "start.kvd");
  const path startShared = add(KVD_RECORDER, start / "shared.kvd");
  const path userShared = add(KVD_RECORDER, folders[1] / "shared.kvd");
  const path userOwn = add(KVD_RECORDER, folders[1] / "user.kvd");
  const path userNotDevice = add(KVD_LOWER_CASE, folders[1] / "lower.kvd");
  const path packageOwn = add(KVD_RECORDER, package / "package.kvd");
  const path packageShared = add(KVD_RECORDER, package / "user.kvd");

  devices::TLaserDevices list;
  list.StartUp(folders);

  // Devices come folder by folder; within a folder the file system's order holds.
  ASSERT_EQ(list.Count(), 4);
  std::vector<std::string> order;
  for (int i = 0; i < list.Count(); ++i) order.push_back(Folder(list, i));
  EXPECT_THAT(order, ElementsAre("start", "start", "plugins", "package"));
  EXPECT_EQ(list.Current(), list.Device(0));

  // The copies found later were never loaded.
  EXPECT_THAT(TPluginDir::ReadLog(userShared), IsEmpty());
  EXPECT_THAT(TPluginDir::ReadLog(packageShared), IsEmpty());
  // The user folder's own plug-in is registered and named but not initialised, because it is not
  // current.
  EXPECT_THAT(TPluginDir::ReadLog(userOwn), ElementsAre("KVRegisterDriver", "KVGetName"));

  using TState = devices::TPluginFile::TState;
  std::vector<std::tuple<path, std::size_t, TState>> seen;
  // Files() lists every plug-in file found, including skipped and refused ones, with the index of
  // its folder.
  for (const auto& f : list.Files()) seen.emplace_back(f.file, f.folder, f.state);
  EXPECT_THAT(
      seen, UnorderedElementsAre(
                std::tuple{startOwn, 0u, TState::Listed}, std::tuple{startShared, 0u, TState::Listed},
                std::tuple{userShared, 1u, TState::SameNameEarlier}, std::tuple{userOwn, 1u, TState::Listed},
                std::tuple{userNotDevice, 1u, TState::NotADevice}, std::tuple{packageOwn, 2u, TState::Listed},
                std::tuple{packageShared, 2u, TState::SameNameEarlier}));
  EXPECT_EQ(list.Folders(), folders);
}

TEST(PluginFolders, MissingFoldersAreSkipped) {
  TPluginDir root;
  std::filesystem::copy_file(KVD_RECORDER, root.Path() / "only.kvd");
  devices::TLaserDevices list;
  list.StartUp({root.Path() / "missing", root.Path(), root.Path() / "also-missing"});
  ASSERT_EQ(list.Count(), 1);
  // Folder indices count the missing folders too, so the only plug-in is in folder 1, and
  // Folders() keeps all three.
  EXPECT_EQ(list.Files().at(0).folder, 1u);
  EXPECT_EQ(list.Folders().size(), 3u);
}

}  // namespace
