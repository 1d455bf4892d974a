#include "devices/device.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "common/byteorder.h"

namespace devices {

namespace {
// Slack after the documented buffer sizes, so that a plug-in writing a few bytes too many
// does not run over our stack; only the documented bytes are read.
constexpr std::size_t kBufferSlack = 64;
}  // namespace

TLaserDevice::TLaserDevice(std::shared_ptr<TPluginLibrary> library, uint16_t deviceNumber)
    : library_(std::move(library)),
      deviceNumber_(deviceNumber),
      devicePresent_(LookUp<KVDevicePresentFn>(*library_, "KVDevicePresent")),
      caps_(library_->Symbol("KVCaps")),
      initDevice_(LookUp<KVInitDeviceFn>(*library_, "KVInitDevice")),
      initShow_(LookUp<KVInitShowFn>(*library_, "KVInitShow")),
      draw_(LookUp<KVDrawFn>(*library_, "KVDraw")),
      halt_(LookUp<KVHaltFn>(*library_, "KVHalt")),
      haltShow_(LookUp<KVHaltShowFn>(*library_, "KVHaltShow")),
      setupDlg_(library_->Symbol("KVSetupDlg")),
      params_(LookUp<KVParamsFn>(*library_, "KVParams")),
      getName_(LookUp<KVGetNameFn>(*library_, "KVGetName")),
      getError_(library_->Symbol("KVGetError")),
      getInfo_(LookUp<KVGetInfoFn>(*library_, "KVGetInfo")) {
  if (getName_ != nullptr) {
    std::array<char, KV_NAME_BUFFER_SIZE + kBufferSlack> buffer{};
    {
      std::lock_guard<std::mutex> guard(library_->CallLock());
      getName_(buffer.data());
    }
    const auto end = std::find(buffer.begin(), buffer.begin() + KV_NAME_BUFFER_SIZE, '\0');
    name_.assign(buffer.begin(), end);
  }
}

std::optional<std::string> TLaserDevice::Info(int32_t what) {
  if (getInfo_ == nullptr) return std::nullopt;
  constexpr int32_t kInfoSize = 256;
  std::array<char, kInfoSize + kBufferSlack> buffer{};
  int32_t length = 0;
  {
    std::lock_guard<std::mutex> guard(library_->CallLock());
    length = getInfo_(deviceNumber_, what, buffer.data(), kInfoSize);
  }
  if (length < 0) return std::nullopt;
  // Up to the zero byte within the size handed in, whatever length the plug-in claims.
  const auto end = std::find(buffer.begin(), buffer.begin() + kInfoSize, '\0');
  return std::string(buffer.begin(), end);
}

void TLaserDevice::InitDevice() {
  if (initDevice_ == nullptr) return;
  std::lock_guard<std::mutex> guard(library_->CallLock());
  initDevice_(deviceNumber_);
}

bool TLaserDevice::DevicePresent() {
  if (devicePresent_ == nullptr) return true;
  std::lock_guard<std::mutex> guard(library_->CallLock());
  return devicePresent_() != 0;
}

void TLaserDevice::SetPPS(int32_t value) {
  if (params_ == nullptr) return;
  // Offset 0: 16-bit kind; offset 2: 32-bit value; little-endian, packed.
  std::array<uint8_t, sizeof(KVParamRecord) + kBufferSlack> record{};
  byteorder::PutLE16(record.data(), KV_PARAM_POINTS_PER_SECOND);
  byteorder::PutLE32(record.data() + 2, static_cast<uint32_t>(value));
  std::lock_guard<std::mutex> guard(library_->CallLock());
  params_(deviceNumber_, showNumber_, reinterpret_cast<KVParamRecord*>(record.data()));
}

void TLaserDevice::StartShow() {
  if (initShow_ == nullptr) return;
  std::lock_guard<std::mutex> guard(library_->CallLock());
  initShow_(deviceNumber_, showNumber_);
}

void TLaserDevice::HaltShow() {
  if (haltShow_ == nullptr) return;
  std::lock_guard<std::mutex> guard(library_->CallLock());
  haltShow_(deviceNumber_, showNumber_);
}

void TLaserDevice::Halt() {
  if (halt_ == nullptr) return;
  std::lock_guard<std::mutex> guard(library_->CallLock());
  halt_();
}

void TLaserDevice::Draw(const TLaserPointArray& points) {
  if (draw_ == nullptr) return;
  std::lock_guard<std::mutex> guard(library_->CallLock());
  // The plug-in gets its own copy: it may scribble on it, and it must not keep it.
  drawCopy_.assign(points.Data(), points.Data() + points.SizeInBytes());
  if (drawCopy_.empty()) drawCopy_.resize(1);  // a valid pointer even for zero records
  draw_(deviceNumber_, showNumber_, reinterpret_cast<LaserPoint*>(drawCopy_.data()),
        static_cast<int32_t>(points.Count()));
}

}  // namespace devices
