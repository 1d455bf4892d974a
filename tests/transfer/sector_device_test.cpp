// One contract for every sector device: image file, memory, a fault-injecting
// wrapper that injects nothing, and (when XSP_TEST_BLOCK_DEVICE names a
// scratch block device the user may destroy) a real block device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "support/fake_devices.h"
#include "support/temp_dir.h"
#include "transfer/fsio_device.h"

namespace {

using fsio::TSectorDevice;
using test_support::TTempDir;

// 64 sectors of 512 bytes, 32768 bytes in all: the size every image and memory device here is made
// with.
constexpr size_t kVolumeBytes = 64 * 512;

// Names one kind of device and how to build it; the name also becomes the suffix of each test
// instance.
struct TDeviceMaker {
  std::string name;
  // Builds a device of kVolumeBytes zero bytes (a block device: its own size).
  std::function<std::shared_ptr<TSectorDevice>(TTempDir&)> make;
};

// Lets gtest print a parameter by its name in failure messages.
std::ostream& operator<<(std::ostream& os, const TDeviceMaker& m) { return os << m.name; }

// The bytes a read gave, or -1 when it failed.
int64_t Count(const common::TResult<uint64_t>& read) { return read ? static_cast<int64_t>(*read) : -1; }

class SectorDeviceContract : public ::testing::TestWithParam<TDeviceMaker> {
 protected:
  void SetUp() override {
    device_ = GetParam().make(dir_);
    // A null device, which the block-device maker returns when no device is named, skips every
    // contract test for that kind.
    if (!device_) GTEST_SKIP() << "device not available here";
  }
  TTempDir dir_;
  std::shared_ptr<TSectorDevice> device_;
};

TEST_P(SectorDeviceContract, WritesReadBackAndPersistAcrossReopen) {
  const common::TStatus opened = device_->Open(fsio::TAccess::ReadWrite);
  ASSERT_TRUE(opened) << opened.Error();
  EXPECT_TRUE(device_->IsOpen());
  // 1536 bytes counting up from 7. uint8_t wraps after 255, so the pattern repeats every 256
  // bytes.
  std::vector<uint8_t> data(3 * 512);
  std::iota(data.begin(), data.end(), uint8_t{7});
  // Offset 5 * 512 = 2560 keeps the write sector-aligned and away from the start of the volume.
  ASSERT_TRUE(device_->Write(data.data(), data.size(), 5 * 512));
  // Closing and reopening checks that the bytes reached the volume itself, not just the open
  // handle.
  device_->Close();
  EXPECT_FALSE(device_->IsOpen());

  ASSERT_TRUE(device_->Open(fsio::TAccess::ReadWrite));
  std::vector<uint8_t> back(data.size());
  EXPECT_EQ(Count(device_->Read(back.data(), back.size(), 5 * 512)), static_cast<int64_t>(back.size()));
  EXPECT_EQ(back, data);
  device_->Close();
}

TEST_P(SectorDeviceContract, NothingMovesWhileClosed) {
  uint8_t buf[512] = {};
  // Every I/O call on a closed device must fail with a non-empty message.
  EXPECT_FALSE(device_->Read(buf, sizeof buf, 0).Error().empty());
  EXPECT_FALSE(device_->Write(buf, sizeof buf, 0).Error().empty());
  EXPECT_FALSE(device_->Flush().Error().empty());
  EXPECT_GE(device_->Size(), 512u) << "size is known while closed";
}

TEST_P(SectorDeviceContract, TheVolumeNeverGrows) {
  ASSERT_TRUE(device_->Open(fsio::TAccess::ReadWrite));
  const uint64_t size = device_->Size();
  std::vector<uint8_t> buf(1024, 0xAB);
  // From size - 512, 1024 bytes would cross the end by one sector. The write is refused outright
  // and the size stays the same; the part that fits is not written.
  EXPECT_FALSE(device_->Write(buf.data(), 1024, size - 512)) << "write across the end";
  EXPECT_FALSE(device_->Write(buf.data(), 512, size)) << "write at the end";
  EXPECT_EQ(device_->Size(), size);
  // Reads behave differently: the same range returns the 512 bytes before the end, and a read at
  // the end returns 0 bytes rather than failing.
  EXPECT_EQ(Count(device_->Read(buf.data(), 1024, size - 512)), 512) << "a read stops at the end";
  EXPECT_EQ(Count(device_->Read(buf.data(), 512, size)), 0);
  device_->Close();
}

std::shared_ptr<TSectorDevice> MakeImage(TTempDir& dir) {
  auto path = dir.Write("card.img", std::string(kVolumeBytes, '\0'));
  return std::make_shared<fsio::TImageFileDevice>(path);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, SectorDeviceContract,
    ::testing::Values(TDeviceMaker{"ImageFile", MakeImage},
                      TDeviceMaker{"Memory",
                                   [](TTempDir&) {
                                     return std::make_shared<test_support::TMemoryDevice>(kVolumeBytes);
                                   }},
                      TDeviceMaker{"FaultyWithoutFaults",
                                   [](TTempDir&) {
                                     return std::make_shared<test_support::TFaultyDevice>(
                                         std::make_shared<test_support::TMemoryDevice>(kVolumeBytes));
                                   }},
                      TDeviceMaker{"BlockDevice",
                                   [](TTempDir&) -> std::shared_ptr<TSectorDevice> {
                                     // An unset or empty variable means there is no scratch
                                     // device, so the maker returns null and the fixture skips.
                                     const char* path = std::getenv("XSP_TEST_BLOCK_DEVICE");
                                     if (!path || !*path) return nullptr;
                                     return fsio::MakeDriveDevice(path);
                                   }}),
    [](const ::testing::TestParamInfo<TDeviceMaker>& p) { return p.param.name; });

TEST(SectorDevice, ImageFileIsTakenOnlyOnce) {
  TTempDir dir;
  auto path = dir.Write("card.img", std::string(kVolumeBytes, '\0'));
  fsio::TImageFileDevice first(path), second(path);
  ASSERT_TRUE(first.Open(fsio::TAccess::ReadWrite));
  // A second handle on the same file must fail with a locking error while the first holds it, and
  // must succeed once the first is closed.
  EXPECT_NE(second.Open(fsio::TAccess::ReadWrite).Error().find("Cannot lock"), std::string::npos);
  first.Close();
  EXPECT_TRUE(second.Open(fsio::TAccess::ReadWrite));
}

TEST(SectorDevice, DriveNamesOfNothingGiveNoDevice) {
  TTempDir dir;
  // Empty names, missing paths, folders, character devices and a drive-letter name all give null
  // rather than a device.
  EXPECT_EQ(fsio::MakeDriveDevice(""), nullptr);
  EXPECT_EQ(fsio::MakeDriveDevice((dir.Path() / "missing.img").string()), nullptr);
  EXPECT_EQ(fsio::MakeDriveDevice(dir.Path().string()), nullptr) << "a folder";
  EXPECT_EQ(fsio::MakeDriveDevice("/dev/null"), nullptr) << "a character device";
  EXPECT_EQ(fsio::MakeDriveDevice("E:"), nullptr);
}

TEST(SectorDevice, FaultyDeviceFailsExactlyTheChosenCalls) {
  auto memory = std::make_shared<test_support::TMemoryDevice>(kVolumeBytes);
  // The counts are 1-based for each kind of call: the second write and the third read fail.
  test_support::TFaultyDevice faulty(memory, /*failWrite=*/2, /*failRead=*/3);
  ASSERT_TRUE(faulty.Open(fsio::TAccess::ReadWrite));
  uint8_t buf[512] = {1};
  EXPECT_TRUE(faulty.Write(buf, 512, 0));
  EXPECT_EQ(faulty.Write(buf, 512, 512).Error(), test_support::kInjectedFailure);
  EXPECT_TRUE(faulty.Write(buf, 512, 1024));
  // Only the two successful writes reach the memory device, so the injected failure is returned
  // before the call is forwarded.
  EXPECT_EQ(memory->Calls().size(), 2u) << "the failed write never reached the volume";
  EXPECT_EQ(Count(faulty.Read(buf, 512, 0)), 512);
  EXPECT_EQ(Count(faulty.Read(buf, 512, 0)), 512);
  EXPECT_EQ(faulty.Read(buf, 512, 0).Error(), test_support::kInjectedFailure);
  // failOpen takes effect on the next Open, so the device is closed first and then opened again.
  faulty.failOpen = true;
  faulty.Close();
  EXPECT_EQ(faulty.Open(fsio::TAccess::ReadWrite).Error(), test_support::kInjectedFailure);
}

}  // namespace
