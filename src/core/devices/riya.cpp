/*
 * Probes the vendor card library. LoadWithAllFunctions tries the names in order and accepts the
 * first library that loads, but only if it exports all six functions. The constructor then calls
 * RiOpenDevices once under the library's call lock and records its byte result. LibraryAvailable
 * repeats the probe without calling anything.
 */
#include "devices/riya.h"

#include <array>
#include <memory>
#include <mutex>

#include "devices/plugin_library.h"

namespace devices {

namespace {

constexpr std::array<const char*, 6> kRiyaFunctions = {"RiOpenDevices", "RiStopShow",    "RiCloseDevices",
                                                       "RiSetShowCadr", "Ri_InitChanal", "Ri_SetIntCh"};

using RiOpenDevicesFn = uint8_t (*)();

std::shared_ptr<TPluginLibrary> LoadWithAllFunctions(const std::vector<std::string>& names) {
  for (const auto& name : names) {
    const auto loaded = TPluginLibrary::Load(name);
    // A name that fails to load moves on to the next name.
    if (!loaded) continue;
    const std::shared_ptr<TPluginLibrary>& lib = *loaded;
    for (const char* fn : kRiyaFunctions) {
      // A library that loads but lacks any of the functions ends the search with nothing; later
      // names are not tried.
      if (lib->Symbol(fn) == nullptr) return nullptr;
    }
    return lib;
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> TRiyaDevice::DefaultLibraryNames() {
  return {"DeviceLaser.dll", "libDeviceLaser.so", "DeviceLaser.so"};
}

TRiyaDevice::TRiyaDevice(std::vector<std::string> libraryNames) : libraryNames_(std::move(libraryNames)) {
  auto lib = LoadWithAllFunctions(libraryNames_);
  if (lib == nullptr) return;
  auto open = LookUp<RiOpenDevicesFn>(*lib, "RiOpenDevices");
  // Load returns one object per mapped library, so this lock is shared with every other user of
  // the library.
  std::lock_guard<std::mutex> guard(lib->CallLock());
  openResult_ = open();
  opened_ = true;
}

// Load finds the library already registered and returns the same object; the six lookups are
// repeated.
bool TRiyaDevice::LibraryAvailable() const { return LoadWithAllFunctions(libraryNames_) != nullptr; }

}  // namespace devices
