/*
 * Tests TRiyaDevice's loading of its driver library from a list of candidate paths against a stub
 * library. The stub counts its open calls, so a test can check that a complete library is opened
 * once and an incomplete one is never opened.
 */
#include "devices/riya.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "kvd_fixture.h"

namespace {

// RTLD_NOLOAD returns a handle only if the library is already loaded, without loading it. The
// result is -1 when it is not loaded or lacks the counter. dlclose drops the reference taken here.
int StubOpenCount(const std::string& path) {
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h == nullptr) return -1;
  auto count = reinterpret_cast<int (*)()>(dlsym(h, "RiyaStubOpenCount"));
  const int n = count != nullptr ? count() : -1;
  dlclose(h);
  return n;
}

// With no library paths nothing opens, and the name, rate and period keep their defaults.
TEST(RiyaDevice, AbsentLibraryLeavesTheLightDark) {
  devices::TRiyaDevice riya;
  EXPECT_FALSE(riya.Opened());
  EXPECT_FALSE(riya.LibraryAvailable());
  EXPECT_EQ(riya.deviceName, "RIYA PCI Pro");
  EXPECT_EQ(riya.rate, 10000);
  EXPECT_EQ(riya.period, 3333);
}

TEST(RiyaDevice, CompleteLibraryIsOpenedOnce) {
  kvd_test::TPluginDir dir;
  const auto lib = dir.Add(RIYA_STUB, "DeviceLaser.so").string();
  // Candidates are tried in order, so the missing first path is passed over for the stub.
  devices::TRiyaDevice riya({dir.Path() / "absent.so", lib});
  EXPECT_TRUE(riya.Opened());
  EXPECT_EQ(riya.OpenResult(), 1);
  EXPECT_TRUE(riya.LibraryAvailable());
  // A second availability check must not open the library again, so the stub's count stays 1.
  EXPECT_TRUE(riya.LibraryAvailable());
  EXPECT_EQ(StubOpenCount(lib), 1);
}

TEST(RiyaDevice, MissingFunctionMeansAbsentAndNoOpenCall) {
  kvd_test::TPluginDir dir;
  const auto lib = dir.Add(RIYA_STUB_INCOMPLETE, "DeviceLaser.so").string();
  devices::TRiyaDevice riya({lib});
  EXPECT_FALSE(riya.Opened());
  EXPECT_FALSE(riya.LibraryAvailable());
  // The incomplete stub is loaded, but because a function is missing its open call is never made.
  EXPECT_EQ(StubOpenCount(lib), 0);
}

}  // namespace
