// Drive discovery on a fake /sys/block tree.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "transfer/fsio_drives.h"

namespace {

using test_support::TTempDir;

// Sizes below are given in MiB so that the sysfs size files, which count 512-byte sectors, come
// out whole: 64 * kMiB is written as 131072 sectors.
constexpr uint64_t kMiB = 1024 * 1024;

// Builds /sys/block entries and a mounts table below a scratch folder.
class FakeSys {
 public:
  // Points the lister's roots at the scratch folder: sysfs lives under sys, device nodes keep
  // their real /dev names, and the one mounts table starts empty, so nothing counts as in use
  // until Mount replaces it.
  FakeSys() {
    roots.sys = dir.Path() / "sys";
    roots.dev = "/dev";
    roots.inUse = {dir.Path() / "mounts"};
    std::filesystem::create_directories(roots.sys / "block");
    dir.Write("mounts", "");
  }

  // Describes one fake disk. Each chained setter changes one attribute and returns the disk, so a
  // test can write D("sdb", 64 * kMiB).Removable().Part("sdb1", 63 * kMiB).
  struct Disk {
    Disk(std::string n, uint64_t b) : name(std::move(n)), bytes(b) {}
    Disk& Removable() { return removable = true, *this; }
    Disk& Virtual() { return hardware = false, *this; }
    Disk& ReadOnly() { return readOnly = true, *this; }
    Disk& Type(std::string t) { return mmcType = std::move(t), *this; }
    Disk& Part(std::string n, uint64_t b) { return partitions.emplace_back(std::move(n), b), *this; }
    Disk& HeldBy(std::string h) { return holder = std::move(h), *this; }

    std::string name;
    uint64_t bytes = 0;
    bool removable = false;
    bool hardware = true;  // has a device link
    bool readOnly = false;
    std::string mmcType;  // device/type
    std::vector<std::pair<std::string, uint64_t>> partitions;
    std::string holder;  // a holders entry on the disk
  };

  // Device numbers use a major no real device has, so that the real root
  // (found through its mount point) never matches a fake one.
  void Add(const Disk& d) {
    std::filesystem::path base = std::filesystem::path("sys/block") / d.name;
    dir.Write(base / "size", std::to_string(d.bytes / 512) + "\n");
    dir.Write(base / "removable", d.removable ? "1\n" : "0\n");
    dir.Write(base / "ro", d.readOnly ? "1\n" : "0\n");
    // One counter serves disks and their partitions alike, so every entry added to a FakeSys gets
    // distinct device numbers.
    dir.Write(base / "dev", "4000:" + std::to_string(minor_++) + "\n");
    std::filesystem::create_directories(dir.Path() / base / "holders");
    // A virtual disk gets no device folder at all; a hardware disk gets one through its vendor
    // file.
    if (d.hardware) dir.Write(base / "device" / "vendor", "CARD\n");
    if (!d.mmcType.empty()) dir.Write(base / "device" / "type", d.mmcType + "\n");
    if (!d.holder.empty()) dir.Write(base / "holders" / d.holder, "");
    for (const auto& [part, bytes] : d.partitions) {
      // Each partition is a subfolder of its disk, marked by a partition file, as in the kernel's
      // own layout.
      dir.Write(base / part / "partition", "1\n");
      dir.Write(base / part / "size", std::to_string(bytes / 512) + "\n");
      dir.Write(base / part / "ro", "0\n");
      dir.Write(base / part / "dev", "4000:" + std::to_string(minor_++) + "\n");
      std::filesystem::create_directories(dir.Path() / base / part / "holders");
    }
  }
  void Mount(const std::string& lines) { dir.Write("mounts", lines); }
  // Overwrites the dev file of an entry that was already added; the path is relative to sys/block,
  // such as mmcblk0/mmcblk0p1.
  void SetDevNumbers(const std::filesystem::path& relative, const std::string& numbers) {
    dir.Write(std::filesystem::path("sys/block") / relative / "dev", numbers + "\n");
  }

  TTempDir dir;
  fsio::TDriveRoots roots;

 private:
  int minor_ = 0;
};

using D = FakeSys::Disk;

class DriveList : public ::testing::Test {
 protected:
  void SetUp() override {
    // The system disk: its root partition is mounted.
    sys.Add(D("sda", 500000 * kMiB).Part("sda1", 512 * kMiB).Part("sda2", 499000 * kMiB));
    // A removable disk with a partition is expected to be offered as that partition (sdb1), while
    // sdc, which has none, is offered whole.
    sys.Add(D("sdb", 64 * kMiB).Removable().Part("sdb1", 63 * kMiB));
    sys.Add(D("sdc", 128 * kMiB).Removable());
    sys.Add(D("sdd", 300 * kMiB));
    sys.Add(D("sde", 600 * kMiB));
    sys.Add(D("sdf", 5000 * kMiB));
    // The tests expect each of the following to be left out: a read-only optical drive, an empty
    // reader slot of 0 bytes, sdh with its mounted partition, sdi held by dm-0, and a disk with no
    // device link.
    sys.Add(D("sr0", 700 * kMiB).Removable().ReadOnly());
    sys.Add(D("sdg", 0).Removable());  // reader slot without card
    // This disk is not flagged removable, but its device type is SD, and the tests expect its
    // partition among the removable offers.
    sys.Add(D("mmcblk0", 32 * kMiB).Type("SD").Part("mmcblk0p1", 31 * kMiB));
    sys.Add(D("sdh", 64 * kMiB).Removable().Part("sdh1", 63 * kMiB));
    sys.Add(D("sdi", 64 * kMiB).Removable().HeldBy("dm-0"));
    sys.Add(D("ram0", 16 * kMiB).Virtual());
    // The fixed disks of 300, 600, 4000 and 5000 MiB probe the two fixed-drive options. sda2 is
    // mounted as / below, which keeps all of sda out.
    sys.Add(D("sdj", 4000 * kMiB));
    sys.Mount(
        "/dev/sda2 / ext4 rw 0 0\n"
        "proc /proc proc rw 0 0\n"
        "/dev/sdh1 /media/card vfat rw 0 0\n");
  }
  FakeSys sys;
};

TEST_F(DriveList, OffersRemovableDrivesAndSmallFixedOnesByOption) {
  struct Case {
    bool allowHD, allowBigHD;
    std::vector<std::string> drives;
  };
  const std::vector<std::string> removable = {"/dev/mmcblk0p1", "/dev/sdb1", "/dev/sdc"};
  // With allowHD alone only sdd (300 MiB) joins. With allowBigHD as well, sde (600 MiB) and sdj
  // (4000 MiB) join, but sdf (5000 MiB) does not. allowBigHD without allowHD changes nothing.
  // Every expected list is in name order.
  const Case cases[] = {
      {false, false, removable},
      {false, true, removable},
      {true, false, {"/dev/mmcblk0p1", "/dev/sdb1", "/dev/sdc", "/dev/sdd"}},
      {true, true, {"/dev/mmcblk0p1", "/dev/sdb1", "/dev/sdc", "/dev/sdd", "/dev/sde", "/dev/sdj"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.allowHD) + std::to_string(c.allowBigHD));
    fsio::TCardDriveList list = fsio::ListCardDrives({c.allowHD, c.allowBigHD, ""}, sys.roots);
    EXPECT_EQ(list.drives, c.drives);
    // No stored drive is given, so the first offer is selected.
    EXPECT_EQ(list.selected, 0);
  }
}

// sdk is exactly 520 MiB and is refused; sdl is one 512-byte sector smaller and is offered. With
// allowHD alone, a fixed drive must therefore be strictly below that size.
TEST_F(DriveList, FixedDriveLimitIsStrict) {
  sys.Add(D("sdk", 520 * kMiB));
  sys.Add(D("sdl", 520 * kMiB - 512));
  auto list = fsio::ListCardDrives({true, false, ""}, sys.roots);
  EXPECT_EQ(std::count(list.drives.begin(), list.drives.end(), "/dev/sdk"), 0);
  EXPECT_EQ(std::count(list.drives.begin(), list.drives.end(), "/dev/sdl"), 1);
}

TEST_F(DriveList, StoredDriveIsPreselectedWhenOffered) {
  // Index 2 is /dev/sdc in the removable list mmcblk0p1, sdb1, sdc. A stored name that is mounted,
  // or that names no device, falls back to index 0.
  EXPECT_EQ(fsio::ListCardDrives({false, false, "/dev/sdc"}, sys.roots).selected, 2);
  EXPECT_EQ(fsio::ListCardDrives({false, false, "/dev/sdh1"}, sys.roots).selected, 0)
      << "mounted: not offered";
  EXPECT_EQ(fsio::ListCardDrives({false, false, "E:"}, sys.roots).selected, 0);

  // A stored image file that exists is appended after the three removable drives and becomes the
  // selection.
  auto image = sys.dir.Write("show.img", std::string(4096, '\0'));
  auto list = fsio::ListCardDrives({false, false, image.string()}, sys.roots);
  ASSERT_EQ(list.drives.size(), 4u);
  EXPECT_EQ(list.drives.back(), image.string());
  EXPECT_EQ(list.selected, 3);
}

TEST(DriveListEmpty, NothingOfferedLeavesNothingSelected) {
  FakeSys sys;
  sys.Add(D("sda", 100 * kMiB).Part("sda1", 99 * kMiB));
  sys.Mount("/dev/sda1 / ext4 rw 0 0\n");
  // The only partition is mounted as root, so nothing is offered and selected becomes -1 rather
  // than 0.
  auto list = fsio::ListCardDrives({true, true, "/dev/sda1"}, sys.roots);
  EXPECT_TRUE(list.drives.empty());
  EXPECT_EQ(list.selected, -1);

  // A sysfs root that does not exist, with no mounts tables, must give an empty list rather than a
  // failure.
  fsio::TDriveRoots nowhere{sys.dir.Path() / "missing", "/dev", {}};
  EXPECT_TRUE(fsio::ListCardDrives({true, true, ""}, nowhere).drives.empty());
}

TEST_F(DriveList, RootMountedUnderAnAliasIsFoundByItsDeviceNumbers) {
  // Some systems list the root file system as /dev/root, a name no node has.
  struct stat st {};
  // The real root's device numbers are copied onto mmcblk0p1. Only a match on those numbers, not
  // on the /dev/root name, can mark it as the system drive. sdb1 must stay offered.
  ASSERT_EQ(::stat("/", &st), 0);
  sys.SetDevNumbers("mmcblk0/mmcblk0p1",
                    std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev)));
  sys.Mount("/dev/root / ext4 rw 0 0\n");
  auto list = fsio::ListCardDrives({false, false, ""}, sys.roots);
  EXPECT_EQ(std::count(list.drives.begin(), list.drives.end(), "/dev/mmcblk0p1"), 0);
  EXPECT_EQ(std::count(list.drives.begin(), list.drives.end(), "/dev/sdb1"), 1);
}

TEST_F(DriveList, DriveKinds) {
  auto image = sys.dir.Write("show.img", std::string(4096, '\0'));
  struct Case {
    std::string name;
    bool removable, fixed;
  };
  // sda2 counts as fixed even though it holds the root. An image file, an unknown node and an
  // empty name are neither kind.
  const Case cases[] = {
      {"/dev/sdb1", true, false},    {"/dev/sdc", true, false},  {"/dev/mmcblk0p1", true, false},
      {"/dev/sdd", false, true},     {"/dev/sda2", false, true}, {image.string(), false, false},
      {"/dev/nosuch", false, false}, {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fsio::IsRemovableDrive(c.name, sys.roots), c.removable);
    EXPECT_EQ(fsio::IsFixedDrive(c.name, sys.roots), c.fixed);
  }
}

// ---- the desktop's disk service ---------------------------------------------

// Lists what it is given, or fails as a service that cannot be asked.
class FakeDriveService : public fsio::IDriveService {
 public:
  common::TResult<std::vector<fsio::TDriveInfo>> CardDrives() override {
    // Setting answers to false makes CardDrives fail, as a service that cannot be reached would.
    if (!answers) return common::Failure("no answer");
    return drives;
  }
  // Describe knows no drive, and the device calls either fail or do nothing.
  std::optional<fsio::TDriveInfo> Describe(const std::string&) override { return std::nullopt; }
  common::TResult<int> OpenDevice(const std::string&, fsio::TAccess) override {
    return common::Failure("no");
  }
  common::TStatus Unmount(const std::string&) override { return {}; }
  common::TResult<std::string> Eject(const std::string&) override { return std::string(); }
  common::TResult<std::unique_ptr<fsio::IDriveWatch>> Watch(fsio::TDrivesChanged) override {
    return common::Failure("no");
  }

  bool answers = true;
  std::vector<fsio::TDriveInfo> drives;
};

// Builds a drive record. An empty mounted list means the drive is not mounted.
fsio::TDriveInfo Info(std::string device, std::string label, uint64_t bytes, std::string model,
                      std::vector<std::string> mounted = {}) {
  fsio::TDriveInfo info;
  info.device = std::move(device);
  info.label = std::move(label);
  info.bytes = bytes;
  info.model = std::move(model);
  info.mountPoints = std::move(mounted);
  return info;
}

TEST_F(DriveList, TheDiskServiceListsMountedCardsTooAndTheKernelFillsIn) {
  FakeDriveService service;
  service.drives = {Info("/dev/loop3", "ZEPHRA", 64000000, "Disk image show.img"),
                    Info("/dev/sdh1", "ZEPHRA", 64000000, "Generic CF Reader", {"/media/u/ZEPHRA"})};
  // The service's list comes first and keeps its order. /dev/loop3 is not in the fake sysfs at
  // all, and /dev/sdh1 is offered even though the kernel view leaves it out as mounted. The stored
  // /dev/sdh1 gives index 1.
  fsio::TCardDriveList list = fsio::ListDesktopCardDrives({false, false, "/dev/sdh1"}, &service, sys.roots);
  EXPECT_TRUE(list.fromDriveService);
  EXPECT_EQ(list.drives, (std::vector<std::string>{"/dev/loop3", "/dev/sdh1"}));
  EXPECT_EQ(list.selected, 1) << "a mounted card is offered, and the stored choice kept";
  ASSERT_EQ(list.info.size(), 2u);
  EXPECT_TRUE(list.info[1].Mounted());

  // Fixed drives are the kernel's to offer; the service's own are not listed twice.
  service.drives.push_back(Info("/dev/sdd", "", 300 * kMiB, "Fixed"));
  // With allowHD, the kernel's fixed /dev/sdd is appended once; the service's own /dev/sdd entry
  // does not add a second copy. info must stay parallel to drives.
  list = fsio::ListDesktopCardDrives({true, false, ""}, &service, sys.roots);
  EXPECT_EQ(list.drives, (std::vector<std::string>{"/dev/loop3", "/dev/sdh1", "/dev/sdd"}));
  EXPECT_EQ(list.info.size(), list.drives.size());

  // A service that cannot answer, or none: the kernel's view, as before.
  service.answers = false;
  // A failing service and a null one must both yield exactly the kernel list, with info built from
  // sysfs. sdb1 at index 1 reports the size of its 63 MiB size file.
  const fsio::TCardDriveList kernel = fsio::ListCardDrives({false, false, ""}, sys.roots);
  for (fsio::IDriveService* s :
       {static_cast<fsio::IDriveService*>(&service), static_cast<fsio::IDriveService*>(nullptr)}) {
    list = fsio::ListDesktopCardDrives({false, false, ""}, s, sys.roots);
    EXPECT_FALSE(list.fromDriveService);
    EXPECT_EQ(list.drives, kernel.drives);
    ASSERT_EQ(list.info.size(), list.drives.size());
    EXPECT_EQ(list.info[1].device, "/dev/sdb1");
    EXPECT_EQ(list.info[1].bytes, 63 * kMiB);
  }
}

TEST(DriveCaption, LabelSizeModelDeviceAndWhereMounted) {
  struct Case {
    fsio::TDriveInfo info;
    const char* caption;
    const char* name;
  };
  // Sizes are shown in decimal units: 64000000 bytes is 64 MB, and 2000000000 is 2.0 GB. With no
  // label or model, only the size and device remain, and Name falls back to the device.
  const Case cases[] = {
      {Info("/dev/sdb1", "ZEPHRA", 64000000, "Generic CF Reader"),
       "ZEPHRA \u2014 64 MB \u2014 Generic CF Reader (/dev/sdb1)", "ZEPHRA (/dev/sdb1)"},
      {Info("/dev/sdb1", "ZEPHRA", 64000000, "Generic CF Reader", {"/media/u/ZEPHRA"}),
       "ZEPHRA \u2014 64 MB \u2014 Generic CF Reader (/dev/sdb1) \u2014 mounted at /media/u/ZEPHRA",
       "ZEPHRA (/dev/sdb1)"},
      {Info("/dev/sdc", "", 2000000000, ""), "2.0 GB (/dev/sdc)", "/dev/sdc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.info.Caption(), c.caption);
    EXPECT_EQ(c.info.Name(), c.name);
  }
}

TEST(KernelMountPoints, FromTheTableOfMounts) {
  TTempDir dir;
  // The mounts table escapes a space as \040, which must come back as a space. A device with no
  // line in the table gives an empty list.
  const auto table = dir.Write("mounts",
                               "/dev/sdz1 /media/u/MY\\040CARD vfat rw 0 0\n"
                               "/dev/sdz2 /mnt ext4 rw 0 0\n"
                               "tmpfs /tmp tmpfs rw 0 0\n");
  EXPECT_EQ(fsio::KernelMountPoints("/dev/sdz1", table.string()),
            std::vector<std::string>{"/media/u/MY CARD"});
  EXPECT_TRUE(fsio::KernelMountPoints("/dev/sdz3", table.string()).empty());
}

}  // namespace
