/*
 * Drives one Helios DAC from a worker thread. The public calls only change state under stateMutex_
 * and wake the thread through wake_. Run takes the newest pending frame and, holding usbMutex_,
 * opens a DAC, polls its status, and sends the frame once the DAC will take it. Any failed
 * transfer goes through Lost, which closes the handle, so the loop falls back to looking for a
 * DAC. Locks are taken usbMutex_ then stateMutex_, never the reverse, and Run releases usbMutex_
 * between status polls so HaltShow can get the bus.
 */
#include "helios_usb.h"

#include <libusb.h>

#include <chrono>
#include <utility>

namespace helios {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Time-outs of one transfer (a frame of 4095 points is 28 kB, well under a second at full speed).
constexpr unsigned kCommandTimeoutMs = 32;
// A bulk frame gets much longer than a two-byte command; a time-out on either counts as the DAC
// being lost.
constexpr unsigned kFrameTimeoutMs = 500;
// How often an idle DAC is asked for its status (to notice it going), and a missing one looked for.
constexpr auto kIdlePoll = 500ms;
constexpr auto kScanInterval = 1s;

constexpr char kUdevHint[] =
    " (the udev rule 60-xsp-laser-dacs.rules that the package installs lets the user at the desk "
    "open it: reinstall the package or copy the rule to /etc/udev/rules.d, then plug the DAC in again)";

// libusb runs this from libusb_handle_events_timeout_completed in Run, which holds no lock at that
// point. It only flags a rescan, and Run opens the device itself.
int LIBUSB_CALL OnHotplug(libusb_context* /*context*/, libusb_device* /*device*/,
                          libusb_hotplug_event /*event*/, void* link) {
  static_cast<TLink*>(link)->Rescan();
  return 0;  // stay registered
}

std::string Describe(int error) { return libusb_strerror(static_cast<libusb_error>(error)); }

// Index 0 means the device has no serial string. Any failure returns empty, and the caller then
// uses bus and port instead.
std::string SerialOf(libusb_device_handle* handle, uint8_t index) {
  if (index == 0) return {};
  unsigned char text[128] = {};
  const int n = libusb_get_string_descriptor_ascii(handle, index, text, sizeof text);
  return n > 0 ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(n))
               : std::string();
}

}  // namespace

// If libusb_init fails, context_ stays null and the thread still starts. OpenFirst then returns at
// once every time, so the problem text set here stays.
TLink::TLink() {
  const int result = libusb_init(&context_);
  if (result != LIBUSB_SUCCESS) {
    context_ = nullptr;
    SetProblem("USB could not be used: " + Describe(result));
    return;
  }
  if (libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) != 0) {
    hasHotplug_ = libusb_hotplug_register_callback(
                      context_,
                      static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED |
                                                        LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
                      static_cast<libusb_hotplug_flag>(0), kVendorId, kProductId, LIBUSB_HOTPLUG_MATCH_ANY,
                      OnHotplug, this, &hotplug_) == LIBUSB_SUCCESS;
  }
  {
    // Nothing else runs yet, but OpenFirst expects usbMutex_ held, so the lock keeps that rule.
    const std::lock_guard usb(usbMutex_);
    OpenFirst();
  }
  // The thread starts last, so context_ and hasHotplug_ are settled before Run reads them.
  thread_ = std::thread([this] { Run(); });
}

// The beam is stopped while the DAC is still open. The hot-plug callback is removed only after the
// thread that dispatches it has ended, and the handle is closed before libusb_exit.
TLink::~TLink() {
  HaltShow();
  {
    const std::lock_guard state(stateMutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  if (context_ != nullptr) {
    if (hasHotplug_) libusb_hotplug_deregister_callback(context_, hotplug_);
    {
      const std::lock_guard usb(usbMutex_);
      Close();
    }
    libusb_exit(context_);
  }
}

// The atomic is read when a frame is sent, so a new rate applies from the next frame sent.
void TLink::SetPointRate(int32_t pointRate) { pointRate_ = ClampPointRate(pointRate); }

void TLink::StartShow() {
  {
    const std::lock_guard state(stateMutex_);
    showing_ = true;
    rescan_ = true;  // a DAC plugged in since is found now even without hot-plug
  }
  wake_.notify_all();
}

// Points are converted before the lock so the worker is not held up. A newer frame overwrites one
// not yet sent; without a show the frame is dropped.
void TLink::Draw(const LaserPoint* points, int32_t count) {
  std::vector<TDacPoint> frame = FramePoints(points, count);
  {
    const std::lock_guard state(stateMutex_);
    if (!showing_) return;
    pending_ = std::move(frame);
  }
  wake_.notify_all();
}

// Clearing showing_ makes Run's wait loop give up its frame. Shutter is only sent if Stop went
// through, because a failed Send has already closed the handle.
void TLink::HaltShow() {
  {
    const std::lock_guard state(stateMutex_);
    showing_ = false;
    pending_.reset();
  }
  // The thread gives the bus up between two status polls (a few ms at most).
  const std::lock_guard usb(usbMutex_);
  if (handle_ == nullptr) return;
  // Stop blanks and centres the output at once; the shutter closes after it.
  if (Send(kCommandEndpoint, Command(kCommandStop), false))
    Send(kCommandEndpoint, Command(kCommandShutter, 0), false);
}

void TLink::Rescan() {
  {
    const std::lock_guard state(stateMutex_);
    rescan_ = true;
  }
  wake_.notify_all();
}

bool TLink::Present() const { return present_; }

std::string TLink::Address() const {
  const std::lock_guard state(stateMutex_);
  return address_;
}

std::string TLink::Problem() const {
  const std::lock_guard state(stateMutex_);
  return problem_;
}

void TLink::SetProblem(std::string text) {
  const std::lock_guard state(stateMutex_);
  problem_ = std::move(text);
}

// Tries each device with the Helios ids in list order and keeps the first that opens, claims and
// switches. Only the last failure's text is kept for the problem.
void TLink::OpenFirst() {
  if (context_ == nullptr || handle_ != nullptr) return;
  libusb_device** list = nullptr;
  const ssize_t n = libusb_get_device_list(context_, &list);
  if (n < 0) {
    SetProblem("the USB devices could not be listed: " + Describe(static_cast<int>(n)));
    return;
  }
  std::string failure;
  for (ssize_t k = 0; k < n && handle_ == nullptr; ++k) {
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(list[k], &descriptor) != LIBUSB_SUCCESS) continue;
    if (descriptor.idVendor != kVendorId || descriptor.idProduct != kProductId) continue;
    const std::string where = "bus " + std::to_string(libusb_get_bus_number(list[k])) + " port " +
                              std::to_string(libusb_get_port_number(list[k]));
    libusb_device_handle* handle = nullptr;
    int result = libusb_open(list[k], &handle);
    if (result == LIBUSB_SUCCESS) result = libusb_claim_interface(handle, kInterface);
    if (result == LIBUSB_SUCCESS)
      result = libusb_set_interface_alt_setting(handle, kInterface, kAlternateSetting);
    if (result != LIBUSB_SUCCESS) {
      if (handle != nullptr) libusb_close(handle);
      failure = "the Helios USB DAC at " + where + " could not be opened: " + Describe(result);
      if (result == LIBUSB_ERROR_ACCESS) failure += kUdevHint;
      continue;
    }
    handle_ = handle;
    // Answers left over from an earlier program are read and dropped.
    unsigned char stale[32];
    int length = 0;
    // Up to 8 reads of 5 ms each; the first time-out or error ends the draining.
    for (int i = 0; i < 8 && libusb_interrupt_transfer(handle_, kAnswerEndpoint, stale, sizeof stale, &length,
                                                       5) == LIBUSB_SUCCESS;
         ++i) {
    }
    const std::string serial = SerialOf(handle_, descriptor.iSerialNumber);
    const std::lock_guard state(stateMutex_);
    address_ = serial.empty() ? where : serial;
    problem_.clear();
    present_ = true;
  }
  // The list's references are dropped, and the open handle keeps its own.
  libusb_free_device_list(list, 1);
  if (handle_ == nullptr) SetProblem(failure.empty() ? "no Helios USB DAC is connected" : failure);
}

void TLink::Close() {
  if (handle_ == nullptr) return;
  libusb_release_interface(handle_, kInterface);
  libusb_close(handle_);
  handle_ = nullptr;
  present_ = false;
}

void TLink::Lost(int error) {
  Close();
  SetProblem(error == LIBUSB_ERROR_NO_DEVICE ? "the Helios USB DAC was unplugged"
                                             : "the Helios USB DAC stopped answering: " + Describe(error));
}

// Any failure, time-outs included, closes the handle through Lost. After false, handle_ is null.
bool TLink::Send(uint8_t endpoint, std::vector<uint8_t> bytes, bool bulk) {
  int done = 0;
  const int size = static_cast<int>(bytes.size());
  const int result =
      bulk ? libusb_bulk_transfer(handle_, endpoint, bytes.data(), size, &done, kFrameTimeoutMs)
           : libusb_interrupt_transfer(handle_, endpoint, bytes.data(), size, &done, kCommandTimeoutMs);
  if (result != LIBUSB_SUCCESS) {
    Lost(result);
    return false;
  }
  return true;
}

// Returns nothing when the DAC was lost (handle closed), false while it still holds a frame, and
// true when it takes the next.
std::optional<bool> TLink::Ready() {
  if (!Send(kCommandEndpoint, Command(kCommandStatus), false)) return std::nullopt;
  unsigned char answer[32] = {};
  int length = 0;
  const int result =
      libusb_interrupt_transfer(handle_, kAnswerEndpoint, answer, sizeof answer, &length, kCommandTimeoutMs);
  if (result != LIBUSB_SUCCESS) {
    Lost(result);
    return std::nullopt;
  }
  // Another answer than a status counts as "not yet".
  return ParseStatus(answer, static_cast<std::size_t>(length)).value_or(false);
}

void TLink::Run() {
  auto lastScan = Clock::now();
  auto lastPoll = Clock::now();
  bool shutterOpen = false;
  for (;;) {
    std::optional<std::vector<TDacPoint>> frame;
    bool scan = false;
    {
      std::unique_lock state(stateMutex_);
      // With hot-plug the wait is shorter so that libusb events are handled often.
      wake_.wait_for(state, hasHotplug_ ? 10ms : 50ms,
                     [this] { return stopping_ || rescan_ || pending_.has_value(); });
      if (stopping_) return;
      scan = std::exchange(rescan_, false);
      // With no DAC open a frame is dropped: the next one after it is found goes out.
      frame = std::exchange(pending_, std::nullopt);
      // HaltShow closed the shutter, so the next show must open it again.
      if (!showing_) shutterOpen = false;
    }
    if (hasHotplug_) {
      timeval now{0, 0};
      libusb_handle_events_timeout_completed(context_, &now, nullptr);
    }
    std::unique_lock usb(usbMutex_);
    if (handle_ == nullptr) {
      // Scans when asked, or when kScanInterval has passed since the last try.
      if (scan || Clock::now() - lastScan >= kScanInterval) {
        lastScan = Clock::now();
        OpenFirst();
        shutterOpen = false;
      }
      continue;
    }
    if (!frame) {
      // An idle open DAC is asked for its status every 500 ms, so an unplug shows even without
      // frames.
      if (Clock::now() - lastPoll >= kIdlePoll) {
        lastPoll = Clock::now();
        Ready();  // notices a DAC that went
      }
      continue;
    }
    // The DAC takes a frame once it has started playing the one it holds.
    for (;;) {
      const std::optional<bool> ready = Ready();
      if (!ready) break;
      if (*ready) {
        // Opened once per show; a failed Send leaves handle_ null, which the next line checks.
        if (!shutterOpen) shutterOpen = Send(kCommandEndpoint, Command(kCommandShutter, 1), false);
        if (handle_ != nullptr) Send(kFrameEndpoint, FrameTransfer(std::move(*frame), pointRate_), true);
        lastPoll = Clock::now();
        break;
      }
      // The bus is freed for 1 ms so HaltShow can send Stop between polls.
      usb.unlock();
      std::this_thread::sleep_for(1ms);
      {
        const std::lock_guard state(stateMutex_);
        if (stopping_ || !showing_) break;
        if (pending_) frame = std::exchange(pending_, std::nullopt);  // a newer frame replaces it
      }
      usb.lock();
      if (handle_ == nullptr) break;
    }
  }
}

}  // namespace helios
