/*
 * Lists the drives a card image may be written to and tells which disk holds a drive, from the
 * kernel's view under roots or from the desktop's disk service. ListCardDrives reads the mount and
 * swap tables into names and device numbers and walks the block devices in natural order. It skips
 * disks without hardware (loop devices excepted) and any disk whose whole device or partition is
 * in use. It offers each writable, non-empty partition, or the disk itself when it has none.
 * ListDesktopCardDrives prefers the service's list and falls back on the kernel view; both finish
 * with SelectStored, so drives and info stay index-parallel.
 */
#include "transfer/fsio_drives.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

namespace fsio {

namespace fs = std::filesystem;

namespace {

// Only the first line is kept, with trailing whitespace and newline stripped; a missing or
// unreadable file gives an empty string.
std::string ReadSysText(const fs::path& file) {
  std::ifstream in(file);
  std::string text;
  std::getline(in, text);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

// Any non-digit makes the whole value 0, and empty text is 0 too, so a malformed or missing size
// reads as no size.
uint64_t ReadSysNumber(const fs::path& file) {
  std::string text = ReadSysText(file);
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
}

// Orders sdb2 before sdb10 and mmcblk0p2 before mmcblk0p10.
bool NaturalLess(const std::string& a, const std::string& b) {
  // Runs of digits compare as numbers, other characters one by one: for "sdb2" and "sdb10" the
  // runs "2" and "10" differ in length after stripping, so "sdb2" comes first.
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    bool da = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
    bool db = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
    if (da && db) {
      size_t ei = i, ej = j;
      while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
      while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
      std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
      // An all-zero run such as "00" becomes empty (find_first_not_of gives npos, capped at the
      // size), so it sorts below any nonzero number.
      na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
      nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ei;
      j = ej;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  // When one name is used up, the one with less left over is smaller; equal names give false, as a
  // strict order requires.
  return a.size() - i < b.size() - j;
}

// A missing or unreadable directory counts as having no entries.
bool HasEntries(const fs::path& dir) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  return !ec && it != fs::directory_iterator();
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

// One block device of /sys/block or one of its partitions.
struct TBlock {
  std::string name;  // kernel name (sdb, sdb1)
  fs::path dir;
  std::string devNumbers;  // "major:minor"
  uint64_t bytes = 0;
  bool readOnly = false;
};

TBlock ReadBlock(const fs::path& dir) {
  TBlock b;
  b.name = dir.filename().string();
  b.dir = dir;
  b.devNumbers = ReadSysText(dir / "dev");
  // For example, a size of 2048 units gives 1,048,576 bytes.
  b.bytes = ReadSysNumber(dir / "size") * 512;  // the kernel counts 512-byte units here
  b.readOnly = ReadSysText(dir / "ro") == "1";
  return b;
}

// Only subdirectories holding a "partition" file are partitions; an unreadable disk directory
// yields none.
std::vector<TBlock> PartitionsOf(const fs::path& diskDir) {
  std::vector<TBlock> parts;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(diskDir, ec)) {
    if (Exists(e.path() / "partition")) parts.push_back(ReadBlock(e.path()));
  }
  std::sort(parts.begin(), parts.end(),
            [](const TBlock& x, const TBlock& y) { return NaturalLess(x.name, y.name); });
  return parts;
}

bool DiskIsRemovable(const fs::path& diskDir) {
  if (ReadSysText(diskDir / "removable") == "1") return true;
  // SD cards in a built-in slot report removable 0 but are cards all the same.
  return ReadSysText(diskDir / "device" / "type") == "SD";
}

// Kernel names and device numbers of everything mounted or swapped on.
struct TInUse {
  std::set<std::string> names;
  std::set<std::string> numbers;
};

// Only sources starting with '/' count, so pseudo file systems are skipped; symlinked sources
// resolve to their kernel name, or keep their own last component when they cannot be resolved.
TInUse ReadInUse(const TDriveRoots& roots) {
  TInUse used;
  for (const auto& table : roots.inUse) {
    std::ifstream in(table);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string source, mountPoint;
      fields >> source >> mountPoint;
      if (source.empty() || source[0] != '/') continue;
      std::error_code ec;
      fs::path resolved = fs::canonical(source, ec);
      used.names.insert((ec ? fs::path(source) : resolved).filename().string());
      // Sources like /dev/root name no node: ask the mount point for its device.
      if (source.rfind("/dev/", 0) == 0 && !mountPoint.empty() && mountPoint[0] == '/') {
        struct stat st {};
        if (::stat(mountPoint.c_str(), &st) == 0) {
          used.numbers.insert(std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev)));
        }
      }
    }
  }
  return used;
}

// A block with holders counts as in use even when nothing on it is mounted.
bool BlockInUse(const TBlock& b, const TInUse& used) {
  if (used.names.count(b.name) != 0) return true;
  if (!b.devNumbers.empty() && used.numbers.count(b.devNumbers) != 0) return true;
  return HasEntries(b.dir / "holders");  // LVM, RAID, device mapper ...
}

// DEVNAME gives the node name relative to roots.dev; without it the kernel name is used. The size
// check refuses an empty DEVNAME.
std::string DevNameOf(const TBlock& b, const TDriveRoots& roots) {
  std::ifstream in(b.dir / "uevent");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("DEVNAME=", 0) == 0 && line.size() > 8) return (roots.dev / line.substr(8)).string();
  }
  return (roots.dev / b.name).string();
}

bool IsRegularFile(const std::string& name) {
  std::error_code ec;
  return !name.empty() && fs::is_regular_file(name, ec);
}

// The /sys/block directory of the disk holding a drive; empty when none.
fs::path DiskDirOf(const std::string& driveName, const TDriveRoots& roots) {
  // Image files and empty names have no disk; an existing path that is not a block device has none
  // either, while a missing path is still looked up by its last component.
  if (driveName.empty() || IsRegularFile(driveName)) return {};
  std::error_code ec;
  fs::path p(driveName);
  if (fs::exists(p, ec)) {
    if (!fs::is_block_file(p, ec)) return {};
    fs::path resolved = fs::canonical(p, ec);
    if (!ec) p = resolved;
  }
  std::string kernelName = p.filename().string();
  if (kernelName.empty()) return {};
  fs::path block = roots.sys / "block";
  // A whole-disk name is found directly; a partition name is found by searching each disk for a
  // subdirectory of that name marked as a partition.
  if (Exists(block / kernelName)) return block / kernelName;
  for (const auto& e : fs::directory_iterator(block, ec)) {
    if (Exists(e.path() / kernelName / "partition")) return e.path();
  }
  return {};
}

// Selects the stored drive name, adding it when it is an image file.
void SelectStored(TCardDriveList& list, const std::string& storedName) {
  // Falls back to the first drive when the stored name is neither listed nor an image file; an
  // empty list leaves the selection unset.
  auto stored = std::find(list.drives.begin(), list.drives.end(), storedName);
  if (stored != list.drives.end()) {
    list.selected = static_cast<int>(stored - list.drives.begin());
  } else if (IsRegularFile(storedName)) {
    list.drives.push_back(storedName);
    TDriveInfo image;
    image.device = storedName;
    std::error_code ec;
    image.bytes = fs::file_size(storedName, ec);
    if (ec) image.bytes = 0;
    image.model = "Image file";
    list.info.push_back(std::move(image));
    list.selected = static_cast<int>(list.drives.size() - 1);
  } else if (!list.drives.empty()) {
    list.selected = 0;
  }
}

}  // namespace

TCardDriveList ListCardDrives(const TDriveListOptions& options, const TDriveRoots& roots) {
  TCardDriveList list;
  // The limit is in MiB and is compared in KiB below: with a 1000 MiB limit, 1,024,000 KiB, a 2
  // GiB drive (2,097,152 KiB) is not offered.
  const double limitMiB =
      static_cast<double>(options.allowBigHD ? kBigFixedDriveLimitMiB : kFixedDriveLimitMiB);
  TInUse used = ReadInUse(roots);

  std::vector<fs::path> disks;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(roots.sys / "block", ec)) disks.push_back(e.path());
  std::sort(disks.begin(), disks.end(), [](const fs::path& a, const fs::path& b) {
    return NaturalLess(a.filename().string(), b.filename().string());
  });

  for (const fs::path& diskDir : disks) {
    TBlock disk = ReadBlock(diskDir);
    // Virtual devices (ram, zram, device mapper, md) have no hardware behind
    // them; loop devices are kept because they are how images get attached.
    if (!Exists(diskDir / "device") && disk.name.rfind("loop", 0) != 0) continue;
    std::vector<TBlock> parts = PartitionsOf(diskDir);
    // One busy partition rules out the whole disk, so no other partition of a disk with a live
    // file system is offered.
    bool busy = BlockInUse(disk, used);
    for (const TBlock& part : parts) busy = busy || BlockInUse(part, used);
    if (busy) continue;  // never a disk with a live file system on it
    bool removable = DiskIsRemovable(diskDir);
    // A disk without partitions is offered as a whole.
    if (parts.empty()) parts.push_back(disk);
    for (const TBlock& candidate : parts) {
      if (candidate.readOnly || candidate.bytes == 0 || disk.readOnly) continue;
      bool offer = removable;
      if (!offer && options.allowHD) {
        offer = limitMiB * 1024.0 > static_cast<double>(candidate.bytes) / 1024.0;
      }
      if (!offer) continue;
      list.drives.push_back(DevNameOf(candidate, roots));
      TDriveInfo info;
      info.device = list.drives.back();
      info.bytes = candidate.bytes;
      list.info.push_back(std::move(info));
    }
  }

  SelectStored(list, options.storedName);
  return list;
}

TCardDriveList ListDesktopCardDrives(const TDriveListOptions& options, IDriveService* service,
                                     const TDriveRoots& roots) {
  // A missing service is treated like a failed listing, so both fall back on the kernel's list.
  common::TResult<std::vector<TDriveInfo>> listed =
      service != nullptr ? service->CardDrives()
                         : common::TResult<std::vector<TDriveInfo>>(common::Failure(""));
  if (!listed) return ListCardDrives(options, roots);
  TCardDriveList list;
  list.fromDriveService = true;
  for (TDriveInfo& info : *listed) {
    list.drives.push_back(info.device);
    list.info.push_back(std::move(info));
  }
  if (options.allowHD) {
    // The service offers removable drives only; fixed ones come from the kernel's view.
    TDriveListOptions fixedOnly = options;
    // The stored name is cleared so the kernel listing neither appends an image file nor selects;
    // selection happens once, below.
    fixedOnly.storedName.clear();
    const TCardDriveList kernel = ListCardDrives(fixedOnly, roots);
    for (size_t i = 0; i < kernel.drives.size(); ++i) {
      if (std::find(list.drives.begin(), list.drives.end(), kernel.drives[i]) != list.drives.end()) continue;
      // Removable drives from the kernel's view are left out, as the service's list already covers
      // them; names it listed are skipped above.
      if (!IsFixedDrive(kernel.drives[i], roots)) continue;
      list.drives.push_back(kernel.drives[i]);
      list.info.push_back(kernel.info[i]);
    }
  }
  SelectStored(list, options.storedName);
  return list;
}

// Both this and IsFixedDrive are false when no disk is found, so a drive such as an image file is
// neither removable nor fixed.
bool IsRemovableDrive(const std::string& driveName, const TDriveRoots& roots) {
  fs::path disk = DiskDirOf(driveName, roots);
  return !disk.empty() && DiskIsRemovable(disk);
}

bool IsFixedDrive(const std::string& driveName, const TDriveRoots& roots) {
  fs::path disk = DiskDirOf(driveName, roots);
  return !disk.empty() && !DiskIsRemovable(disk);
}

}  // namespace fsio
