// The disk service itself (udisks2 on a system bus the test starts where none
// runs): loop device cards listed with their labels, opened through the
// service, and the watch following a card attached and detached.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "support/desktop_disks.h"
#include "transfer/fsio_udisks.h"

namespace {

bool Listed(fsio::IDriveService& service, const std::string& device) {
  const auto drives = service.CardDrives();
  return drives && std::any_of(drives->begin(), drives->end(),
                               [&](const fsio::TDriveInfo& d) { return d.device == device; });
}

// Waits up to ten seconds for done.
template <typename F>
bool Eventually(F done) {
  for (int i = 0; i < 100; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

TEST(Udisks, ListsOpensAndWatchesLoopDeviceCards) {
  test_support::TDesktopDisks disks;
  if (!disks.SkipReason().empty()) GTEST_SKIP() << disks.SkipReason();
  auto connected = fsio::ConnectUdisks();
  ASSERT_TRUE(connected) << connected.Error();
  fsio::IDriveService& service = **connected;

  std::atomic<int> changes{0};
  auto watch = service.Watch([&] { ++changes; });
  ASSERT_TRUE(watch) << watch.Error();

  const std::string card = disks.AttachFatImage("ZEPHRA", 32);
  ASSERT_FALSE(card.empty()) << "udisksctl loop-setup failed";
  EXPECT_TRUE(Eventually([&] { return changes.load() > 0; })) << "no change seen for the attached card";
  const auto drives = service.CardDrives();
  ASSERT_TRUE(drives) << drives.Error();
  auto found = std::find_if(drives->begin(), drives->end(),
                            [&](const fsio::TDriveInfo& d) { return d.device == card; });
  ASSERT_NE(found, drives->end()) << card << " not listed";
  EXPECT_EQ(found->label, "ZEPHRA");
  EXPECT_EQ(found->bytes, 32u * 1024 * 1024);
  EXPECT_TRUE(found->loop);
  EXPECT_FALSE(found->Mounted());
  EXPECT_NE(found->Caption().find("ZEPHRA \u2014 34 MB \u2014 Disk image ZEPHRA.img (" + card + ")"),
            std::string::npos)
      << found->Caption();

  // Opened through the service: the descriptor is the card, taken for writing.
  const auto fd = service.OpenDevice(card, fsio::TAccess::ReadWrite);
  ASSERT_TRUE(fd) << fd.Error();
  struct stat st {};
  EXPECT_EQ(::fstat(*fd, &st), 0);
  EXPECT_TRUE(S_ISBLK(st.st_mode));
  EXPECT_LT(::open(card.c_str(), O_RDWR | O_EXCL), 0) << "not taken exclusively";
  ::close(*fd);

  changes.store(0);
  ASSERT_TRUE(disks.Detach(card));
  EXPECT_TRUE(Eventually([&] { return changes.load() > 0; })) << "no change seen for the detached card";
  EXPECT_TRUE(Eventually([&] { return !Listed(service, card); })) << card << " still listed";
}

}  // namespace
