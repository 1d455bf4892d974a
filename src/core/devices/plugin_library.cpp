#include "devices/plugin_library.h"

#include <dlfcn.h>

#include <map>

namespace devices {

namespace {
// The one table in the core that belongs to the process rather than to a core,
// on purpose: the dynamic loader maps a library once per process and hands out one
// handle for it, and the library's own state is shared by everyone who loaded it.
// Keeping one TPluginLibrary per handle makes the call lock a per-library lock for
// the whole process, so two cores (or two registrations) driving the same library
// still never call into it at the same time. The table only grows, as libraries
// are never unloaded.
std::mutex registryLock;
std::map<void*, std::shared_ptr<TPluginLibrary>>& Registry() {
  static auto* registry =
      new std::map<void*, std::shared_ptr<TPluginLibrary>>();  // never freed, like the libraries
  return *registry;
}
}  // namespace

common::TResult<std::shared_ptr<TPluginLibrary>> TPluginLibrary::Load(const std::string& pathOrName) {
  std::lock_guard<std::mutex> guard(registryLock);
  void* handle = dlopen(pathOrName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* msg = dlerror();
    return common::Failure(msg != nullptr ? msg : "cannot load " + pathOrName);
  }
  auto& registry = Registry();
  auto it = registry.find(handle);
  if (it != registry.end()) {
    // Already mapped: drop the extra reference count dlopen just took (the library stays).
    dlclose(handle);
    return it->second;
  }
  std::shared_ptr<TPluginLibrary> lib(new TPluginLibrary(handle, pathOrName));
  registry.emplace(handle, lib);
  return lib;
}

void* TPluginLibrary::Symbol(const char* name) const { return dlsym(handle_, name); }

}  // namespace devices
