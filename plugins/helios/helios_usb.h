#pragma once
// A Helios USB DAC driven over libusb-1.0 from a thread of its own: the last frame handed to
// Draw goes to the DAC as soon as the DAC takes a new one (it repeats the one it holds until
// then), so the caller never waits on the USB bus. The DAC is looked for when the link starts,
// whenever libusb reports one plugged in (hot-plug) and, where libusb cannot report that, once a
// second while none is open; a DAC unplugged or failing shows as not present.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "helios_wire.h"

struct libusb_context;
struct libusb_device_handle;

namespace helios {

class TLink {
 public:
  TLink();
  ~TLink();  // stops the beam, closes the DAC and ends the thread
  TLink(const TLink&) = delete;
  TLink& operator=(const TLink&) = delete;

  void SetPointRate(int32_t pointRate);
  /// Output starts with the next frame.
  void StartShow();
  /// The frame the DAC plays from the end of the one it plays now, repeated until the next.
  void Draw(const LaserPoint* points, int32_t count);
  /// Blanks and stops the DAC and closes its shutter; returns within a second.
  void HaltShow();
  /// Looks for a DAC now when none is open (hot-plug may not be reported).
  void Rescan();

  bool Present() const;
  /// The open DAC's serial number, else its bus and port ("bus 1 port 4"); empty when none.
  std::string Address() const;
  /// Why no DAC is there or output stopped; empty when all is well.
  std::string Problem() const;

 private:
  void Run();
  void OpenFirst();                                                    // with usbMutex_ held
  void Close();                                                        // with usbMutex_ held
  bool Send(uint8_t endpoint, std::vector<uint8_t> bytes, bool bulk);  // with usbMutex_ held
  std::optional<bool> Ready();                                         // with usbMutex_ held
  void Lost(int error);                                                // with usbMutex_ held
  void SetProblem(std::string text);

  libusb_context* context_ = nullptr;
  libusb_device_handle* handle_ = nullptr;
  int hotplug_ = 0;
  bool hasHotplug_ = false;
  std::atomic<bool> plugged_{false};
  std::atomic<bool> present_{false};
  std::atomic<int32_t> pointRate_{18000};

  mutable std::mutex stateMutex_;  // guards the members below it
  std::condition_variable wake_;
  std::optional<std::vector<TDacPoint>> pending_;
  TDacPoint last_{2048, 2048, 0, 0, 0, 0};
  bool showing_ = false;
  bool stopping_ = false;
  bool rescan_ = true;
  std::string address_;
  std::string problem_;

  std::mutex usbMutex_;  // one transfer sequence at a time
  std::thread thread_;
};

}  // namespace helios
