/*
 * Scans plug-in folders, registers each ".kvd" library that answers KVRegisterDriver with the
 * signature, and keeps the current device with its presence flag and points-per-second value.
 * StartUp runs ScanPlugins and then Choose. Choose turns a name into an index, and ChooseIndex
 * switches through SelectDevice, which ends any presence watch and halts the old device before it
 * initialises the new one. After a switch, presence is asked once and the stored points-per-second
 * value is sent again. WatchPresence hands the current device to TPresenceWatch and copies its
 * last answer back into present_ when it stops.
 */
#include "devices/devices.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <mutex>
#include <set>
#include <system_error>

namespace devices {

namespace {

// The extension is lowercased before comparing, so "A.KVD" and "b.Kvd" both match; a file without
// an extension gives an empty string and is rejected.
bool HasKvdExtension(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".kvd";
}

}  // namespace

void TLaserDevices::ScanPlugins(const std::filesystem::path& directory) {
  ScanPlugins(std::vector<std::filesystem::path>{directory});
}

void TLaserDevices::ScanPlugins(const std::vector<std::filesystem::path>& folders) {
  list_.clear();
  folders_ = folders;
  files_.clear();
  // File names without their folder. A name is inserted before it is loaded, so even a failed
  // start/foo.kvd shadows pkg/foo.kvd, which is then recorded as SameNameEarlier and never loaded.
  std::set<std::filesystem::path> names;
  for (std::size_t f = 0; f < folders.size(); ++f) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folders[f], ec);
    // A missing or unreadable folder is skipped, but f still counts it, so each file's folder
    // index keeps matching Folders().
    if (ec) continue;
    // increment(ec) reports errors through ec instead of throwing, and an error ends only this
    // folder's listing.
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
      if (ec) break;
      if (!HasKvdExtension(it->path())) continue;
      TPluginFile found{it->path(), f, TPluginFile::TState::SameNameEarlier, {}};
      if (names.insert(it->path().filename()).second) {
        const bool listed = RegisterPlugin(it->path());
        found.state = listed ? TPluginFile::TState::Listed : TPluginFile::TState::NotADevice;
        // list_.back() is the entry that RegisterPlugin has just appended.
        if (listed) found.deviceName = list_.back().first;
      }
      files_.push_back(std::move(found));
    }
  }
}

bool TLaserDevices::RegisterPlugin(const std::filesystem::path& file) {
  std::error_code ec;
  // An absolute path keeps dlopen from searching; if that fails, the given path is used as it is.
  std::filesystem::path full = std::filesystem::absolute(file, ec);
  if (ec) full = file;
  // dlopen searches the library path for a name without a slash; a plug-in is always a file.
  if (!full.has_parent_path()) full = std::filesystem::path(".") / full;
  const auto loaded = TPluginLibrary::Load(full.string());
  if (!loaded) return false;
  const std::shared_ptr<TPluginLibrary>& library = *loaded;
  auto registerDriver = LookUp<KVRegisterDriverFn>(*library, "KVRegisterDriver");
  if (registerDriver == nullptr) return false;

  // The plug-in fills 11 bytes; the slack keeps a sloppy plug-in off our stack.
  std::array<char, KV_SIGNATURE_BUFFER_SIZE + 64> signature{};
  int16_t number;
  {
    // Registration is a call into the library, so it takes the same per-library lock as every
    // device call.
    std::lock_guard<std::mutex> guard(library->CallLock());
    number = registerDriver(signature.data());
  }
  // Only -1 refuses. Any other negative value is cast below, so -2 becomes device number 65534.
  if (number == -1) return false;
  // The buffer starts zeroed, so a plug-in that writes nothing fails this compare.
  if (std::memcmp(signature.data(), KV_SIGNATURE, KV_SIGNATURE_LENGTH) != 0) return false;

  auto device = std::make_shared<TLaserDevice>(library, static_cast<uint16_t>(number));
  // The list name is the device's KVGetName result, so two plug-ins may share a name.
  list_.emplace_back(device->Name(), device);
  return true;
}

void TLaserDevices::SelectDevice(int index) {
  // The watch stops first, so its thread no longer asks the old device once it is halted, and its
  // last answer goes into present_.
  WatchPresence(false);
  if (current_ != nullptr) {
    current_->HaltShow();
    current_->Halt();
  }
  current_.reset();
  // A negative or out-of-range index leaves no device current.
  if (index >= 0 && index < Count()) {
    current_ = Device(index);
    current_->InitDevice();
  }
}

void TLaserDevices::StartUp(const std::filesystem::path& directory, int32_t pps, const std::string& choice) {
  StartUp(std::vector<std::filesystem::path>{directory}, pps, choice);
}

void TLaserDevices::StartUp(const std::vector<std::filesystem::path>& folders, int32_t pps,
                            const std::string& choice) {
  ScanPlugins(folders);
  // Stored before Choose, because ChooseIndex sends pps_ to the new device.
  pps_ = pps;
  Choose(choice);
}

int TLaserDevices::IndexOfChoice(const std::string& choice) const {
  if (choice.empty()) return Count() > 0 ? 0 : -1;
  for (int i = 0; i < Count(); ++i)
    if (Name(i) == choice) return i;
  return -1;
}

bool TLaserDevices::Choose(const std::string& choice) { return ChooseIndex(IndexOfChoice(choice)); }

std::string TLaserDevices::WhyCurrentAbsent() const {
  if (current_ == nullptr) return "no laser output device is chosen";
  const auto problem = current_->Info(KV_INFO_PROBLEM);
  // An empty problem string is treated like no answer.
  return problem && !problem->empty()
             ? *problem
             : std::string("switch it on, check its connection and its driver's settings");
}

bool TLaserDevices::ChooseIndex(int index) {
  // Any index that is not valid ends as nullptr: a too-large one here, and a negative one such as
  // -5 through the check below.
  if (index >= Count()) index = -1;
  const auto wanted = index >= 0 ? Device(index) : nullptr;
  // Choosing the current device again does nothing: no halt, no init, and points per second is not
  // re-sent.
  if (wanted == current_) return false;
  SelectDevice(index);
  // Asked once, on the caller's thread.
  present_ = current_ != nullptr && current_->DevicePresent();
  SetPPS(pps_);
  return true;
}

void TLaserDevices::WatchPresence(bool on, std::chrono::milliseconds period) {
  if (on && current_ != nullptr) {
    // The watch starts from the last known answer. Run then asks at once and replaces it.
    watch_->Start(current_, CurrentPresent(), period);
  } else if (watch_->Watching()) {
    watch_->Stop();
    // The watch's last answer is kept, so CurrentPresent does not fall back to the value from when
    // the device was chosen.
    present_ = watch_->Present();
  }
}

void TLaserDevices::SetPPS(int32_t value) {
  pps_ = value;
  if (current_ != nullptr) current_->SetPPS(value);
}

}  // namespace devices
