// The Helios USB plug-in against USB devices scripted with umockdev: what it does when no DAC is
// on the bus, when one is plugged in (found by libusb's hot-plug and named by bus and port), and
// when it is unplugged while frames are streaming (not present, and no call waits). This checks
// our reading of the protocol and of libusb's device handling, not a device. The scripted DAC
// answers no USB transfers (umockdev's usbfs emulation here cannot select alternate settings),
// so opening it fails and the frame bytes themselves are checked by test_helios_wire.
//
// Runs under umockdev-wrapper (see CMakeLists.txt); started any other way it skips.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <umockdev.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "xsp/kvdriver.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr char kSysPath[] = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-3";

// A Helios DAC as udev and sysfs show it: vendor 1209, product e500, bus 1 port 3; interface 0
// with bulk OUT 0x02, bulk IN 0x81, interrupt OUT 0x06 and interrupt IN 0x83.
constexpr char kHelios[] =
    "P: /devices/pci0000:00/0000:00:14.0/usb1/1-3\n"
    "N: bus/usb/001/007\n"
    "E: BUSNUM=001\nE: DEVNUM=007\nE: DEVNAME=/dev/bus/usb/001/007\nE: DEVTYPE=usb_device\n"
    "E: DRIVER=usb\nE: PRODUCT=1209/e500/100\nE: SUBSYSTEM=usb\nE: MAJOR=189\nE: MINOR=6\n"
    "A: busnum=1\\n\nA: devnum=7\\n\nA: devpath=3\nA: idVendor=1209\nA: idProduct=e500\nA: speed=12\n"
    "A: bConfigurationValue=1\nA: bNumConfigurations=1\nA: dev=189:6\n"
    "H: descriptors=1201000200000040091200E50001010203010902"
    "2E00010100803209040000040000000007050202400000070581024000000705060320000107058303200001\n";

struct TPlugin {
  void* library = nullptr;
  KVInitDeviceFn initDevice = nullptr;
  KVDevicePresentFn present = nullptr;
  KVInitShowFn initShow = nullptr;
  KVDrawFn draw = nullptr;
  KVHaltShowFn haltShow = nullptr;
  KVHaltFn halt = nullptr;
  KVGetInfoFn info = nullptr;

  std::string Info(int32_t what) const {
    char text[512] = {};
    return info(0, what, text, sizeof text) >= 0 ? std::string(text) : std::string("<none>");
  }
};

TPlugin& Plugin() {
  static TPlugin p = [] {
    TPlugin q;
    q.library = dlopen(HELIOS_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    if (q.library == nullptr) return q;
    q.initDevice = reinterpret_cast<KVInitDeviceFn>(dlsym(q.library, "KVInitDevice"));
    q.present = reinterpret_cast<KVDevicePresentFn>(dlsym(q.library, "KVDevicePresent"));
    q.initShow = reinterpret_cast<KVInitShowFn>(dlsym(q.library, "KVInitShow"));
    q.draw = reinterpret_cast<KVDrawFn>(dlsym(q.library, "KVDraw"));
    q.haltShow = reinterpret_cast<KVHaltShowFn>(dlsym(q.library, "KVHaltShow"));
    q.halt = reinterpret_cast<KVHaltFn>(dlsym(q.library, "KVHalt"));
    q.info = reinterpret_cast<KVGetInfoFn>(dlsym(q.library, "KVGetInfo"));
    return q;
  }();
  return p;
}

bool UnderUmockdev() {
  const char* preload = std::getenv("LD_PRELOAD");
  return preload != nullptr && std::strstr(preload, "umockdev") != nullptr;
}

// Waits up to limit for the problem text to start with want.
bool ProblemBecomes(const std::string& want, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (Plugin().Info(KV_INFO_PROBLEM).rfind(want, 0) != 0) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

std::vector<LaserPoint> Square() {
  std::vector<LaserPoint> points(4);
  const int16_t xy[4][2] = {{1000, 1000}, {3000, 1000}, {3000, 3000}, {1000, 3000}};
  for (std::size_t k = 0; k < points.size(); ++k) {
    points[k] = LaserPoint{};
    points[k].x = xy[k][0];
    points[k].y = xy[k][1];
    points[k].green = 255;
    points[k].lit = KV_POINT_LIT;
  }
  return points;
}

class HeliosUsb : public testing::Test {
 protected:
  void SetUp() override {
    if (!UnderUmockdev()) GTEST_SKIP() << "needs umockdev-wrapper (the scripted USB bus)";
    ASSERT_NE(Plugin().library, nullptr) << dlerror();
    testbed_ = umockdev_testbed_new();
  }
  void TearDown() override {
    if (Plugin().halt != nullptr) Plugin().halt();
    if (testbed_ != nullptr) g_object_unref(testbed_);
  }
  UMockdevTestbed* testbed_ = nullptr;
};

TEST_F(HeliosUsb, NoDacOnTheBusIsNotPresentWithTheReasonAndNothingWaits) {
  TPlugin& p = Plugin();
  ASSERT_EQ(p.initDevice(0), 1);
  EXPECT_EQ(p.present(), 0);
  EXPECT_EQ(p.Info(KV_INFO_FAMILY), "Helios USB");
  EXPECT_EQ(p.Info(KV_INFO_ADDRESS), "");
  EXPECT_EQ(p.Info(KV_INFO_PROBLEM), "no Helios USB DAC is connected");
  const auto start = Clock::now();
  EXPECT_EQ(p.initShow(0, 0), 0);
  std::vector<LaserPoint> square = Square();
  for (int k = 0; k < 50; ++k) p.draw(0, 0, square.data(), static_cast<int32_t>(square.size()));
  p.haltShow(0, 0);
  p.halt();
  EXPECT_LT(Clock::now() - start, 1s);
}

TEST_F(HeliosUsb, ADacPluggedInIsFoundAndOneUnpluggedMidStreamGoesWithoutAWait) {
  TPlugin& p = Plugin();
  ASSERT_EQ(p.initDevice(0), 1);
  ASSERT_EQ(p.Info(KV_INFO_PROBLEM), "no Helios USB DAC is connected");
  ASSERT_EQ(p.initShow(0, 0), 0);

  GError* error = nullptr;
  ASSERT_TRUE(umockdev_testbed_add_from_string(testbed_, kHelios, &error)) << error->message;
  umockdev_testbed_uevent(testbed_, kSysPath, "add");
  // Found by vendor and product, named by bus and port; the scripted DAC refuses to be opened.
  EXPECT_TRUE(ProblemBecomes("the Helios USB DAC at bus 1 port 3 could not be opened: ", 3s))
      << p.Info(KV_INFO_PROBLEM);
  EXPECT_EQ(p.present(), 0);

  // Unplugged while frames stream: back to "none connected", and no call waits on the bus.
  std::vector<LaserPoint> square = Square();
  const auto start = Clock::now();
  for (int k = 0; k < 20; ++k) p.draw(0, 0, square.data(), static_cast<int32_t>(square.size()));
  umockdev_testbed_uevent(testbed_, kSysPath, "remove");
  umockdev_testbed_remove_device(testbed_, kSysPath);
  for (int k = 0; k < 20; ++k) p.draw(0, 0, square.data(), static_cast<int32_t>(square.size()));
  EXPECT_LT(Clock::now() - start, 500ms);
  EXPECT_TRUE(ProblemBecomes("no Helios USB DAC is connected", 3s)) << p.Info(KV_INFO_PROBLEM);
  EXPECT_EQ(p.present(), 0);
  const auto halting = Clock::now();
  p.haltShow(0, 0);
  EXPECT_LT(Clock::now() - halting, 1s);
}

}  // namespace
