#pragma once
// A dynamically loaded library (dlopen). Libraries are loaded once and never unloaded:
// plug-ins and the card library stay mapped until the program ends, so a function pointer
// taken from one never dangles.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "common/result.h"

namespace devices {

class TPluginLibrary {
 public:
  /// Loads the library (a path, or a bare name searched the platform's way). Loading the
  /// same library twice gives the same object, so its lock is shared. A failure carries
  /// the loader's message.
  static common::TResult<std::shared_ptr<TPluginLibrary>> Load(const std::string& pathOrName);

  /// The address of an export, or nullptr when the library does not export it.
  void* Symbol(const char* name) const;

  /// Held around every call into the library so that the library never sees two calls at
  /// the same time, whichever threads make them.
  std::mutex& CallLock() { return callLock_; }

  const std::string& Path() const { return path_; }

  TPluginLibrary(const TPluginLibrary&) = delete;
  TPluginLibrary& operator=(const TPluginLibrary&) = delete;

 private:
  TPluginLibrary(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  void* handle_;
  std::string path_;
  std::mutex callLock_;
};

/// Reads an export as a function pointer of type Fn (nullptr when missing).
template <typename Fn>
Fn LookUp(const TPluginLibrary& lib, const char* name) {
  return reinterpret_cast<Fn>(lib.Symbol(name));
}

}  // namespace devices
