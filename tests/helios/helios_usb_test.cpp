// The Helios USB plug-in against USB devices scripted with umockdev: no DAC on the bus; a DAC
// plugged in (found by libusb's hot-plug, named by bus and port) whose node umockdev cannot drive
// (no ioctls behind it, so opening it fails), and one unplugged while frames stream (not present,
// no call waits); and a scripted DAC behind usbfs (TScriptedDac) that answers status requests, so
// that a known frame's bulk transfer, the status poll before it, the halt's commands and an unplug
// mid-stream are checked. This checks our reading of the Helios protocol and of libusb, not a
// device.
//
// Runs under umockdev-wrapper (see CMakeLists.txt); started any other way it skips.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <umockdev.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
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

// A Helios DAC behind usbfs, as umockdev hands the plug-in's ioctls to it (on umockdev's worker
// thread): it takes every URB, keeps what went to each OUT endpoint, answers each status request
// (0x03 on interrupt OUT 0x06) on interrupt IN 0x83 with "ready", stalls control transfers and,
// once unplugged, refuses everything with ENODEV.
class TScriptedDac {
 public:
  TScriptedDac() : handler_(umockdev_ioctl_base_new()) {
    g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(&TScriptedDac::OnIoctl), this);
  }
  ~TScriptedDac() {
    g_object_unref(handler_);
    for (auto& u : done_) g_object_unref(u.urb);
    for (auto& u : waiting_) g_object_unref(u.urb);
  }
  TScriptedDac(const TScriptedDac&) = delete;
  TScriptedDac& operator=(const TScriptedDac&) = delete;

  UMockdevIoctlBase* Handler() const { return handler_; }
  void Unplug() {
    const std::lock_guard lock(mutex_);
    unplugged_ = true;
  }
  /// What went to endpoint, one entry a transfer.
  std::vector<std::vector<uint8_t>> Sent(uint8_t endpoint) const {
    const std::lock_guard lock(mutex_);
    std::vector<std::vector<uint8_t>> out;
    for (const auto& [ep, bytes] : sent_)
      if (ep == endpoint) out.push_back(bytes);
    return out;
  }
  unsigned AlternateSetting() const {
    const std::lock_guard lock(mutex_);
    return alternateSetting_;
  }

 private:
  struct TUrb {
    UMockdevIoctlData* urb;
    UMockdevIoctlData* buffer;
  };

  static gboolean OnIoctl(UMockdevIoctlBase* /*base*/, UMockdevIoctlClient* client, gpointer self) {
    static_cast<TScriptedDac*>(self)->Handle(client);
    return TRUE;
  }

  void Answer(TUrb u) {
    auto* urb = reinterpret_cast<usbdevfs_urb*>(u.urb->data);
    if (urb->buffer_length >= 2) {
      u.buffer->data[0] = 0x83;
      u.buffer->data[1] = 1;
      urb->actual_length = 2;
    }
    urb->status = 0;
    done_.push_back(u);
  }

  void Handle(UMockdevIoctlClient* client) {
    const std::lock_guard lock(mutex_);
    const gulong request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    if (unplugged_) return umockdev_ioctl_client_complete(client, -1, ENODEV);
    const gsize size = _IOC_SIZE(request);
    UMockdevIoctlData* data = size > 0 ? umockdev_ioctl_data_resolve(arg, 0, size, nullptr) : nullptr;
    if (request == USBDEVFS_GET_CAPABILITIES && data != nullptr) {
      std::memset(data->data, 0, 4);
    } else if (request == USBDEVFS_SETINTERFACE && data != nullptr) {
      alternateSetting_ = reinterpret_cast<usbdevfs_setinterface*>(data->data)->altsetting;
    } else if (request == USBDEVFS_SUBMITURB && data != nullptr) {
      auto* urb = reinterpret_cast<usbdevfs_urb*>(data->data);
      UMockdevIoctlData* buffer = umockdev_ioctl_data_resolve(
          data, offsetof(usbdevfs_urb, buffer), static_cast<gsize>(urb->buffer_length), nullptr);
      if (buffer == nullptr) return umockdev_ioctl_client_complete(client, -1, EFAULT);
      g_object_ref(data);
      const TUrb u{data, buffer};
      if (urb->type == USBDEVFS_URB_TYPE_CONTROL) {
        urb->status = -EPIPE;
        done_.push_back(u);
      } else if ((urb->endpoint & 0x80) != 0) {
        if (answers_ > 0) {
          --answers_;
          Answer(u);
        } else {
          waiting_.push_back(u);
        }
      } else {
        sent_.emplace_back(urb->endpoint,
                           std::vector<uint8_t>(buffer->data, buffer->data + urb->buffer_length));
        urb->actual_length = urb->buffer_length;
        urb->status = 0;
        done_.push_back(u);
        if (urb->endpoint == 0x06 && urb->buffer_length >= 1 && buffer->data[0] == 0x03) {
          if (!waiting_.empty()) {
            Answer(waiting_.front());
            waiting_.pop_front();
          } else {
            ++answers_;
          }
        }
      }
    } else if (request == USBDEVFS_DISCARDURB) {
      const gulong address = *reinterpret_cast<const gulong*>(arg->data);
      for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
        if (it->urb->client_addr != address) continue;
        reinterpret_cast<usbdevfs_urb*>(it->urb->data)->status = -ENOENT;
        done_.push_back(*it);
        waiting_.erase(it);
        return umockdev_ioctl_client_complete(client, 0, 0);
      }
      return umockdev_ioctl_client_complete(client, -1, EINVAL);
    } else if (request == USBDEVFS_REAPURB || request == USBDEVFS_REAPURBNDELAY) {
      if (done_.empty() || data == nullptr) return umockdev_ioctl_client_complete(client, -1, EAGAIN);
      const TUrb u = done_.front();
      done_.pop_front();
      umockdev_ioctl_data_set_ptr(data, 0, u.urb);
      umockdev_ioctl_client_complete(client, 0, 0);
      g_object_unref(u.urb);
      return;
    } else if (request != USBDEVFS_CLAIMINTERFACE && request != USBDEVFS_RELEASEINTERFACE &&
               request != USBDEVFS_CLEAR_HALT && request != USBDEVFS_RESET && request != USBDEVFS_RESETEP) {
      return umockdev_ioctl_client_complete(client, -1, ENOTTY);
    }
    umockdev_ioctl_client_complete(client, 0, 0);
  }

  UMockdevIoctlBase* handler_;
  mutable std::mutex mutex_;
  std::deque<TUrb> done_;
  std::deque<TUrb> waiting_;
  int answers_ = 0;
  bool unplugged_ = false;
  unsigned alternateSetting_ = 0;
  std::vector<std::pair<uint8_t, std::vector<uint8_t>>> sent_;
};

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
  // Found by vendor and product, named by bus and port; with no ioctls behind its node, opening fails.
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

TEST_F(HeliosUsb, AKnownFrameGoesOutAsTheExpectedBulkTransferAfterAStatusPoll) {
  TScriptedDac dac;
  GError* error = nullptr;
  ASSERT_TRUE(umockdev_testbed_add_from_string(testbed_, kHelios, &error)) << error->message;
  ASSERT_TRUE(umockdev_testbed_attach_ioctl(testbed_, "/dev/bus/usb/001/007", dac.Handler(), &error))
      << error->message;
  TPlugin& p = Plugin();
  ASSERT_EQ(p.initDevice(0), 1);
  ASSERT_EQ(p.present(), 1) << p.Info(KV_INFO_PROBLEM);
  EXPECT_EQ(p.Info(KV_INFO_ADDRESS), "bus 1 port 3");  // the scripted DAC has no serial number
  EXPECT_EQ(dac.AlternateSetting(), 1u);
  const uint8_t rate[6] = {KV_PARAM_POINTS_PER_SECOND, 0, 0x30, 0x75, 0, 0};  // 30000
  KVParamsFn params = reinterpret_cast<KVParamsFn>(dlsym(p.library, "KVParams"));
  params(0, 0, reinterpret_cast<KVParamRecord*>(const_cast<uint8_t*>(rate)));
  ASSERT_EQ(p.initShow(0, 0), 1);

  std::vector<LaserPoint> square = Square();
  p.draw(0, 0, square.data(), static_cast<int32_t>(square.size()));
  const auto end = Clock::now() + 3s;
  while (dac.Sent(0x02).empty() && Clock::now() < end) std::this_thread::sleep_for(10ms);
  const std::vector<std::vector<uint8_t>> frames = dac.Sent(0x02);
  ASSERT_EQ(frames.size(), 1u);
  // 8 blanked points at (1000, 4095 - 1000), the four lit green corners, 8 blanked at the last.
  std::vector<uint8_t> want;
  const auto put = [&want](int x, int y, uint8_t g, uint8_t i) {
    want.insert(want.end(), {static_cast<uint8_t>(x >> 4), static_cast<uint8_t>(((x & 15) << 4) | (y >> 8)),
                             static_cast<uint8_t>(y & 255), 0, g, 0, i});
  };
  for (int k = 0; k < 8; ++k) put(1000, 3095, 0, 0);
  put(1000, 3095, 255, 255);
  put(3000, 3095, 255, 255);
  put(3000, 1095, 255, 255);
  put(1000, 1095, 255, 255);
  for (int k = 0; k < 8; ++k) put(1000, 1095, 0, 0);
  want.insert(want.end(), {0x30, 0x75, 20, 0, 0});
  EXPECT_EQ(frames[0], want);
  // Before it: a status request, and the shutter opened.
  const std::vector<std::vector<uint8_t>> commands = dac.Sent(0x06);
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(commands.front(), (std::vector<uint8_t>{0x03, 0}));
  EXPECT_NE(std::find(commands.begin(), commands.end(), std::vector<uint8_t>{0x02, 1}), commands.end());

  // The halt stops the DAC and closes its shutter.
  p.haltShow(0, 0);
  const std::vector<std::vector<uint8_t>> after = dac.Sent(0x06);
  ASSERT_GE(after.size(), 2u);
  EXPECT_EQ(after[after.size() - 2], (std::vector<uint8_t>{0x01, 0}));
  EXPECT_EQ(after.back(), (std::vector<uint8_t>{0x02, 0}));

  // Unplugged mid-stream: not present, and no call waits.
  ASSERT_EQ(p.initShow(0, 0), 1);
  dac.Unplug();
  const auto start = Clock::now();
  for (int k = 0; k < 20; ++k) {
    p.draw(0, 0, square.data(), static_cast<int32_t>(square.size()));
    std::this_thread::sleep_for(5ms);
  }
  const auto gone = Clock::now() + 3s;
  while (p.present() != 0 && Clock::now() < gone) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(p.present(), 0);
  EXPECT_FALSE(p.Info(KV_INFO_PROBLEM).empty());
  p.haltShow(0, 0);
  EXPECT_LT(Clock::now() - start, 2s);
}

}  // namespace
