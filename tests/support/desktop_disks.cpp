/*
 * Implements the test fixture that brings up the desktop disk services and attaches image files as
 * loop devices. Every action is a shell command run by Run through popen, with arguments
 * single-quoted by Quoted. The constructor runs the project script's start with a state folder
 * inside the fixture's temporary folder. The destructor detaches each device still listed in
 * attached_, then runs stop with the same folder. Attach makes the image with truncate and an mkfs
 * command, attaches it with udisksctl, and records the device name it parses so Detach can undo
 * it.
 */
#include "support/desktop_disks.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace test_support {

namespace {

// Runs a shell command line; its exit code and what it printed on stdout.
int Run(const std::string& command, std::string* out = nullptr) {
  // All output is read before pclose, so a command that prints a lot cannot block on a full pipe.
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[512];
  std::string text;
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  const int status = ::pclose(pipe);
  if (out != nullptr) *out = text;
  // Gives -1 both when popen fails and when the command did not exit normally (for example, killed
  // by a signal).
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  // Each ' becomes '\'' (close the quote, an escaped quote, reopen), so it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

TDesktopDisks::TDesktopDisks() : script_(std::string(XSP_SOURCE_DIR) + "/scripts/desktop-disks.sh") {
  // Returns with started_ still false, so the destructor does not run stop.
  if (::geteuid() != 0) {
    skip_ = "not root: the disk services cannot be started";
    return;
  }
  std::string why;
  const int rc = Run("bash " + Quoted(script_) + " start " + Quoted((dir_ / "state").string()), &why);
  started_ = true;  // whatever it managed to start is stopped again
  while (!why.empty() && why.back() == '\n') why.pop_back();
  // On exit 77 the script's own output, with trailing newlines removed, is the whole skip reason.
  if (rc == 77)
    skip_ = why;
  else if (rc != 0)
    skip_ = "the disk services did not start (exit " + std::to_string(rc) + "): " + why;
}

TDesktopDisks::~TDesktopDisks() {
  // Iterates over a copy, because Detach erases entries from attached_.
  for (const std::string& device : std::vector<std::string>(attached_)) Detach(device);
  if (started_)
    Run("bash " + Quoted(script_) + " stop " + Quoted((dir_ / "state").string()) + " >/dev/null 2>&1");
}

std::string TDesktopDisks::AttachFatImage(const std::string& label, int megabytes) {
  return Attach(label, megabytes, "mkfs.fat -F 16 -n " + Quoted(label));
}

std::string TDesktopDisks::AttachMountedExt4Image(const std::string& label, int megabytes) {
  const std::string device = Attach(label, megabytes, "mkfs.ext4 -q -L " + Quoted(label));
  // On a failed mount the device stays in attached_, so the destructor still detaches it.
  if (device.empty() ||
      Run("udisksctl mount --no-user-interaction -b " + Quoted(device) + " >/dev/null 2>&1") != 0)
    return {};
  return device;
}

std::string TDesktopDisks::Attach(const std::string& label, int megabytes, const std::string& mkfs) {
  const std::filesystem::path image = dir_ / (label + ".img");
  if (Run("truncate -s " + std::to_string(megabytes) + "M " + Quoted(image.string()) + " && " + mkfs + " " +
          Quoted(image.string()) + " >/dev/null 2>&1") != 0)
    return {};
  std::string out;
  if (Run("udisksctl loop-setup --no-user-interaction -f " + Quoted(image.string()) + " 2>&1", &out) != 0)
    return {};
  // "Mapped file X as /dev/loopN."
  const size_t at = out.rfind(" as ");
  if (at == std::string::npos) return {};
  std::string device = out.substr(at + 4);
  while (!device.empty() && (device.back() == '\n' || device.back() == '.')) device.pop_back();
  // Waits for udev to finish handling the new device; its result is ignored.
  Run("udevadm settle --timeout=10 >/dev/null 2>&1");
  attached_.push_back(device);
  return device;
}

bool TDesktopDisks::Detach(const std::string& device) {
  auto it = std::find(attached_.begin(), attached_.end(), device);
  if (it == attached_.end()) return false;
  // Removed from the list before the udisksctl calls, so a detach that fails is not retried by the
  // destructor.
  attached_.erase(it);
  // The result is ignored because a FAT image is never mounted here; only loop-delete decides what
  // Detach returns.
  Run("udisksctl unmount --no-user-interaction -b " + Quoted(device) + " >/dev/null 2>&1");
  return Run("udisksctl loop-delete --no-user-interaction -b " + Quoted(device) + " >/dev/null 2>&1") == 0;
}

}  // namespace test_support
