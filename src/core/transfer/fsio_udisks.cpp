/*
 * Talks to the udisks2 disk service over the D-Bus system bus through sd-bus, so that card drives
 * can be listed, opened, unmounted and ejected without direct access to the device. TUdisks owns
 * one bus connection and, in each public method, re-reads the service's whole object tree with
 * GetManagedObjects, parses it into TObject maps, and then filters or searches the block device
 * objects it finds. Calls that change state allow interactive authorization, so a password prompt
 * may hold them for a while. TUdisksWatch gets a second connection and thread of its own and turns
 * bursts of signals into single callbacks. ConnectUdisks pings the service before handing out a
 * TUdisks, and KernelMountPoints reads a mount table file without the service.
 */
#include "transfer/fsio_udisks.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace fsio {

// Exported advice that names both ways out: a running disk service, or direct access to the
// device.
const char kNoDriveServiceAdvice[] =
    "no disk service (udisks2) on the system bus can open it for you: start udisks2 (a desktop session "
    "has it), or run with access to the device (root, or a member of its group)";

namespace fs = std::filesystem;

namespace {

// An object's interfaces classify it: Block for any block device, PartitionTable for a partitioned
// whole disk, Partition for each of its parts, Loop for an image-backed device, and Drive for the
// hardware that holds the medium.
constexpr char kService[] = "org.freedesktop.UDisks2";
constexpr char kRoot[] = "/org/freedesktop/UDisks2";
constexpr char kBlock[] = "org.freedesktop.UDisks2.Block";
constexpr char kFilesystem[] = "org.freedesktop.UDisks2.Filesystem";
constexpr char kLoop[] = "org.freedesktop.UDisks2.Loop";
constexpr char kPartition[] = "org.freedesktop.UDisks2.Partition";
constexpr char kPartitionTable[] = "org.freedesktop.UDisks2.PartitionTable";
constexpr char kDrive[] = "org.freedesktop.UDisks2.Drive";

// A waiting authentication prompt holds a call: the user may take a while.
constexpr uint64_t kInteractiveTimeoutUs = uint64_t{300} * 1000 * 1000;
// Used by CallOn for unmount, detach, power off and eject: 120 x 1000 x 1000 = 120,000,000
// microseconds, which is two minutes.
constexpr uint64_t kDriveTimeoutUs = uint64_t{120} * 1000 * 1000;

// One property value, of the few kinds udisks' properties have.
struct TValue {
  std::string text;                // strings, object paths, byte strings
  uint64_t number = 0;             // integers; booleans as 0 and 1
  std::vector<std::string> texts;  // arrays of strings or of byte strings
};

using TProperties = std::map<std::string, TValue>;

// One object path of the service with each of its interfaces' properties. Get hands back a static
// empty TValue for a missing interface or property, so an absent property reads as "", 0 or an
// empty list; callers rely on that, for instance treating a missing HintSystem as not a system
// device.
struct TObject {
  std::string path;
  std::map<std::string, TProperties> interfaces;

  bool Has(const char* interface) const { return interfaces.count(interface) != 0; }
  const TValue& Get(const char* interface, const char* property) const {
    static const TValue kNone;
    auto i = interfaces.find(interface);
    if (i == interfaces.end()) return kNone;
    auto p = i->second.find(property);
    return p == i->second.end() ? kNone : p->second;
  }
};

std::string ByteString(const void* bytes, size_t size) {
  std::string text(static_cast<const char*>(bytes), size);
  // strlen cuts at the first NUL, so a 9-byte "/dev/sdb" plus NUL becomes 8 characters, and an
  // empty array becomes "".
  text.resize(std::strlen(text.c_str()));  // stored with its terminating NUL
  return text;
}

// Reads the variant at the read position into value; other kinds are skipped.
int ReadVariant(sd_bus_message* m, TValue& value) {
  char type = 0;
  const char* contents = nullptr;
  // The outer peek yields the variant's signature in contents, which the container must be entered
  // with; the second peek inside gives the actual value type.
  int r = sd_bus_message_peek_type(m, &type, &contents);
  // Zero means nothing is left at this position; it is turned into -EBADMSG so that the caller
  // stops reading.
  if (r <= 0) return r < 0 ? r : -EBADMSG;
  r = sd_bus_message_enter_container(m, SD_BUS_TYPE_VARIANT, contents);
  if (r < 0) return r;
  r = sd_bus_message_peek_type(m, &type, &contents);
  if (r < 0) return r;
  switch (type) {
    case SD_BUS_TYPE_STRING:
    case SD_BUS_TYPE_OBJECT_PATH: {
      const char* s = nullptr;
      r = sd_bus_message_read_basic(m, type, &s);
      if (r >= 0 && s != nullptr) value.text = s;
      break;
    }
    case SD_BUS_TYPE_BOOLEAN: {
      int b = 0;
      r = sd_bus_message_read_basic(m, type, &b);
      value.number = b != 0 ? 1 : 0;
      break;
    }
    case SD_BUS_TYPE_UINT32: {
      uint32_t u = 0;
      r = sd_bus_message_read_basic(m, type, &u);
      value.number = u;
      break;
    }
    case SD_BUS_TYPE_UINT64: {
      uint64_t u = 0;
      r = sd_bus_message_read_basic(m, type, &u);
      value.number = u;
      break;
    }
    case SD_BUS_TYPE_ARRAY:
      // A plain byte array becomes one text. Arrays of byte strings, strings or object paths fill
      // texts, with contents[0] == 'a' telling byte-string elements apart; any other array is
      // skipped whole.
      if (std::strcmp(contents, "y") == 0) {
        const void* bytes = nullptr;
        size_t size = 0;
        r = sd_bus_message_read_array(m, SD_BUS_TYPE_BYTE, &bytes, &size);
        if (r >= 0) value.text = ByteString(bytes, size);
      } else if (std::strcmp(contents, "ay") == 0 || std::strcmp(contents, "s") == 0 ||
                 std::strcmp(contents, "o") == 0) {
        r = sd_bus_message_enter_container(m, SD_BUS_TYPE_ARRAY, contents);
        while (r >= 0 && sd_bus_message_at_end(m, 0) == 0) {
          if (contents[0] == 'a') {
            const void* bytes = nullptr;
            size_t size = 0;
            r = sd_bus_message_read_array(m, SD_BUS_TYPE_BYTE, &bytes, &size);
            if (r >= 0) value.texts.push_back(ByteString(bytes, size));
          } else {
            const char* s = nullptr;
            r = sd_bus_message_read_basic(m, contents[0], &s);
            if (r >= 0 && s != nullptr) value.texts.emplace_back(s);
          }
        }
        if (r >= 0) r = sd_bus_message_exit_container(m);
      } else {
        r = sd_bus_message_skip(m, nullptr);
      }
      break;
    default:
      r = sd_bus_message_skip(m, nullptr);
  }
  if (r < 0) return r;
  // Every branch has read or skipped the inner value, so the variant container can be left here.
  return sd_bus_message_exit_container(m);
}

// a{sa{sv}}: the interfaces of one object with their properties.
int ReadInterfaces(sd_bus_message* m, TObject& object) {
  // Each dictionary entry holds an interface name and its property array, and both containers are
  // left again by the two exits at the end of the loop. Entering a dict entry returns 0 at the end
  // of the array, which ends the loop with r == 0.
  int r = sd_bus_message_enter_container(m, SD_BUS_TYPE_ARRAY, "{sa{sv}}");
  if (r < 0) return r;
  while ((r = sd_bus_message_enter_container(m, SD_BUS_TYPE_DICT_ENTRY, "sa{sv}")) > 0) {
    const char* interface = nullptr;
    if ((r = sd_bus_message_read_basic(m, SD_BUS_TYPE_STRING, &interface)) < 0) return r;
    TProperties& properties = object.interfaces[interface];
    if ((r = sd_bus_message_enter_container(m, SD_BUS_TYPE_ARRAY, "{sv}")) < 0) return r;
    while ((r = sd_bus_message_enter_container(m, SD_BUS_TYPE_DICT_ENTRY, "sv")) > 0) {
      const char* name = nullptr;
      if ((r = sd_bus_message_read_basic(m, SD_BUS_TYPE_STRING, &name)) < 0) return r;
      // operator[] creates the property before it is read, so a failed read leaves a default entry
      // behind in an object that is discarded anyway.
      if ((r = ReadVariant(m, properties[name])) < 0) return r;
      if ((r = sd_bus_message_exit_container(m)) < 0) return r;
    }
    if (r < 0) return r;
    if ((r = sd_bus_message_exit_container(m)) < 0) return r;
    if ((r = sd_bus_message_exit_container(m)) < 0) return r;
  }
  if (r < 0) return r;
  return sd_bus_message_exit_container(m);
}

// Resolves links such as a /dev/disk/by-label entry to the node they point at; when resolution
// fails, for example because the node is gone, the name is returned unchanged.
std::string Canonical(const std::string& device) {
  std::error_code ec;
  fs::path resolved = fs::canonical(device, ec);
  return ec ? device : resolved.string();
}

// Orders sdb2 before sdb10 and loop2 before loop10.
bool NaturalLess(const std::string& a, const std::string& b) {
  auto split = [](const std::string& s) {
    size_t digits = s.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(s[digits - 1])) != 0) --digits;
    return std::make_pair(s.substr(0, digits), s.substr(digits));
  };
  auto [ha, na] = split(a);
  auto [hb, nb] = split(b);
  if (ha != hb) return ha < hb;
  if (na.size() != nb.size()) return na.size() < nb.size();
  return na < nb;
}

// Removes spaces only, at both ends, so a Vendor of "" with a Model of "X" gives "X", and both
// empty give "".
std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // Any all-space text is already empty here; min still guards against npos.
  text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
  return text;
}

// Why a call failed, in the user's words where udisks' error has a meaning
// for them.
std::string CauseOf(const sd_bus_error& error, int r) {
  const std::string name = error.name != nullptr ? error.name : "";
  if (name == "org.freedesktop.UDisks2.Error.NotAuthorizedDismissed")
    return "the authentication was cancelled";
  if (name == "org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain")
    return "this needs authentication and no authentication agent is running (run it in a desktop session)";
  if (name == "org.freedesktop.UDisks2.Error.NotAuthorized")
    return "the system's policy does not allow it for this user";
  if (name == "org.freedesktop.UDisks2.Error.DeviceBusy")
    return std::string(error.message != nullptr ? error.message : "the device is busy") +
           " (a program has a file or folder open on it: close it and try again)";
  if (error.message != nullptr && error.message[0] != '\0') return error.message;
  return std::strerror(-r);
}

// This is a prefix match, so NotAuthorizedDismissed and NotAuthorizedCanObtain also count as not
// authorised.
bool IsNotAuthorised(const sd_bus_error& error) {
  return error.name != nullptr &&
         std::strncmp(error.name, "org.freedesktop.UDisks2.Error.NotAuthorized",
                      std::strlen("org.freedesktop.UDisks2.Error.NotAuthorized")) == 0;
}

// A connection of its own, on a thread of its own: sd-bus connections are not
// shared between threads.
class TUdisksWatch : public IDriveWatch {
 public:
  // Takes ownership of bus, which the destructor closes.
  TUdisksWatch(sd_bus* bus, TDrivesChanged changed) : bus_(bus), changed_(std::move(changed)) {}
  // The stop flag is seen within one 100 ms wait of Run. The bus is closed only after the thread
  // is joined, so Run never uses it after it is freed.
  ~TUdisksWatch() override {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
    sd_bus_flush_close_unref(bus_);
  }
  TUdisksWatch(const TUdisksWatch&) = delete;
  TUdisksWatch& operator=(const TUdisksWatch&) = delete;

  // The matches are registered before the thread starts, so OnSignal only ever runs inside
  // sd_bus_process on the watch thread. On failure no thread exists and the destructor's join is
  // skipped. The last rule's arg0 limits PropertiesChanged to the Filesystem interface.
  common::TStatus Start() {
    // Devices added and removed, and mounts (a file system's MountPoints).
    static constexpr const char* kRules[] = {
        "type='signal',sender='org.freedesktop.UDisks2',path='/org/freedesktop/UDisks2',"
        "interface='org.freedesktop.DBus.ObjectManager',member='InterfacesAdded'",
        "type='signal',sender='org.freedesktop.UDisks2',path='/org/freedesktop/UDisks2',"
        "interface='org.freedesktop.DBus.ObjectManager',member='InterfacesRemoved'",
        "type='signal',sender='org.freedesktop.UDisks2',interface='org.freedesktop.DBus.Properties',"
        "member='PropertiesChanged',arg0='org.freedesktop.UDisks2.Filesystem'",
    };
    for (const char* rule : kRules) {
      const int r = sd_bus_add_match(bus_, nullptr, rule, &TUdisksWatch::OnSignal, this);
      if (r < 0)
        return common::Failure(std::string("Cannot watch the disk service's drives: ") + std::strerror(-r));
    }
    thread_ = std::thread([this] { Run(); });
    return {};
  }

 private:
  // Only sets a flag, which Run turns into one callback after the queue is drained; returning 0
  // leaves the message to any other handlers.
  static int OnSignal(sd_bus_message* /*m*/, void* self, sd_bus_error* /*error*/) {
    static_cast<TUdisksWatch*>(self)->pending_ = true;
    return 0;
  }

  // One call for each burst of signals: attaching a card sends several.
  void Run() {
    constexpr uint64_t kTickUs = 100 * 1000;
    while (!stop_.load()) {
      int r = 0;
      while ((r = sd_bus_process(bus_, nullptr)) > 0) {
      }
      if (r < 0) return;  // the bus went away
      if (pending_) {
        pending_ = false;
        changed_();
      }
      // The wait is bounded so that stop_ is checked at least once per tick.
      sd_bus_wait(bus_, kTickUs);
    }
  }

  sd_bus* bus_;
  TDrivesChanged changed_;
  std::atomic<bool> stop_{false};
  bool pending_ = false;  // the watch thread's own
  std::thread thread_;
};

// Owns its bus connection. No state is cached: every method asks for the current objects again, so
// the results follow cards that come and go.
class TUdisks : public IDriveService {
 public:
  explicit TUdisks(sd_bus* bus) : bus_(bus) {}
  ~TUdisks() override { sd_bus_flush_close_unref(bus_); }
  TUdisks(const TUdisks&) = delete;
  TUdisks& operator=(const TUdisks&) = delete;

  common::TResult<std::vector<TObject>> Objects() {
    sd_bus_error error{};  // SD_BUS_ERROR_NULL
    sd_bus_message* reply = nullptr;
    int r = sd_bus_call_method(bus_, kService, kRoot, "org.freedesktop.DBus.ObjectManager",
                               "GetManagedObjects", &error, &reply, "");
    if (r < 0) {
      std::string why = "Cannot ask the disk service (udisks2) for the drives: " + CauseOf(error, r);
      sd_bus_error_free(&error);
      return common::Failure(why);
    }
    std::vector<TObject> objects;
    r = sd_bus_message_enter_container(reply, SD_BUS_TYPE_ARRAY, "{oa{sa{sv}}}");
    // Entering returns 0 after the last entry. A failed exit still pushes the object, but the
    // negative r then ends the loop and turns the whole result into a failure.
    while (r >= 0 && (r = sd_bus_message_enter_container(reply, SD_BUS_TYPE_DICT_ENTRY, "oa{sa{sv}}")) > 0) {
      TObject object;
      const char* path = nullptr;
      if ((r = sd_bus_message_read_basic(reply, SD_BUS_TYPE_OBJECT_PATH, &path)) < 0) break;
      object.path = path;
      if ((r = ReadInterfaces(reply, object)) < 0) break;
      r = sd_bus_message_exit_container(reply);
      objects.push_back(std::move(object));
    }
    sd_bus_message_unref(reply);
    if (r < 0)
      return common::Failure(std::string("The disk service's list of drives is unreadable: ") +
                             std::strerror(-r));
    return objects;
  }

  // byPath points into *objects, which outlives the loop. Whole partitioned disks are skipped in
  // favour of their partitions, and so are hidden, empty (no medium) and read-only devices. For
  // /dev/sdb with sdb1 and sdb2, each partition is judged on its own HintSystem, and on the Drive
  // its own Block names.
  common::TResult<std::vector<TDriveInfo>> CardDrives() override {
    common::TResult<std::vector<TObject>> objects = Objects();
    if (!objects) return common::TResult<std::vector<TDriveInfo>>(common::TStatus(objects));
    std::map<std::string, const TObject*> byPath;
    for (const TObject& o : *objects) byPath[o.path] = &o;
    std::vector<TDriveInfo> drives;
    for (const TObject& o : *objects) {
      if (!o.Has(kBlock) || o.Has(kPartitionTable)) continue;  // a partitioned disk: its partitions
      if (o.Get(kBlock, "HintIgnore").number != 0 || o.Get(kBlock, "Size").number == 0) continue;
      if (o.Get(kBlock, "ReadOnly").number != 0) continue;
      // A partition belongs to the loop device or drive of its table.
      const TObject* whole = &o;
      if (o.Has(kPartition)) {
        auto table = byPath.find(o.Get(kPartition, "Table").text);
        if (table != byPath.end()) whole = table->second;
      }
      bool offer = false;
      if (whole->Has(kLoop)) {
        // udisks marks every loop device a system device: the user's own
        // images are the ones to offer.
        offer = whole->Get(kLoop, "SetupByUID").number == static_cast<uint64_t>(::getuid());
      } else if (o.Get(kBlock, "HintSystem").number == 0) {
        auto drive = byPath.find(o.Get(kBlock, "Drive").text);
        offer = drive != byPath.end() && (drive->second->Get(kDrive, "Removable").number != 0 ||
                                          drive->second->Get(kDrive, "MediaRemovable").number != 0);
      }
      if (offer) drives.push_back(InfoOf(o, byPath));
    }
    std::sort(drives.begin(), drives.end(),
              [](const TDriveInfo& a, const TDriveInfo& b) { return NaturalLess(a.device, b.device); });
    return drives;
  }

  // Gives nullopt both when the service cannot be asked and when the device is unknown; callers
  // cannot tell the two apart.
  std::optional<TDriveInfo> Describe(const std::string& device) override {
    common::TResult<std::vector<TObject>> objects = Objects();
    if (!objects) return std::nullopt;
    std::map<std::string, const TObject*> byPath;
    for (const TObject& o : *objects) byPath[o.path] = &o;
    const TObject* o = Find(*objects, device);
    if (o == nullptr) return std::nullopt;
    return InfoOf(*o, byPath);
  }

  // Interactive authorization lets the service prompt for a password, which is why the 300-second
  // timeout applies. The arguments are a mode string plus an options dictionary with one "flags"
  // int. For writing, O_EXCL on a Linux block device makes the open fail while the device is
  // mounted or held exclusively.
  common::TResult<int> OpenDevice(const std::string& device, TAccess access) override {
    common::TResult<std::vector<TObject>> objects = Objects();
    if (!objects) return common::TResult<int>(common::TStatus(objects));
    const TObject* o = Find(*objects, device);
    if (o == nullptr) return common::Failure("The disk service (udisks2) does not know " + device);
    const std::string name = NameOf(*o);
    const bool write = access == TAccess::ReadWrite;
    sd_bus_message* call = nullptr;
    int r = sd_bus_message_new_method_call(bus_, &call, kService, o->path.c_str(), kBlock, "OpenDevice");
    if (r >= 0) r = sd_bus_message_set_allow_interactive_authorization(call, 1);
    if (r >= 0)
      r = sd_bus_message_append(call, "sa{sv}", write ? "rw" : "r", 1, "flags", "i",
                                write ? O_EXCL | O_CLOEXEC : O_CLOEXEC);
    sd_bus_error error{};  // SD_BUS_ERROR_NULL
    sd_bus_message* reply = nullptr;
    if (r >= 0) r = sd_bus_call(bus_, call, kInteractiveTimeoutUs, &error, &reply);
    sd_bus_message_unref(call);
    int fd = -1;
    if (r >= 0) {
      int passed = -1;
      r = sd_bus_message_read(reply, "h", &passed);
      // The descriptor belongs to the message: keep a copy of our own.
      if (r >= 0) fd = ::fcntl(passed, F_DUPFD_CLOEXEC, 3);
      if (r >= 0 && fd < 0) r = -errno;
    }
    sd_bus_message_unref(reply);
    if (r < 0) {
      // When the failure came from reading the reply or from fcntl, error is empty and CauseOf
      // falls back to strerror.
      std::string why = IsNotAuthorised(error)
                            ? std::string("Not authorised to ") + (write ? "write to " : "read ") + name +
                                  ": " + CauseOf(error, r)
                            : "The disk service cannot open " + name + ": " + CauseOf(error, r);
      sd_bus_error_free(&error);
      return common::Failure(why);
    }
    return fd;
  }

  // A device with no file system, or one that is not mounted, counts as done. Only this device is
  // unmounted, not its siblings.
  common::TStatus Unmount(const std::string& device) override {
    common::TResult<std::vector<TObject>> objects = Objects();
    if (!objects) return objects;
    const TObject* o = Find(*objects, device);
    if (o == nullptr) return common::Failure("The disk service (udisks2) does not know " + device);
    if (!o->Has(kFilesystem) || o->Get(kFilesystem, "MountPoints").texts.empty()) return {};
    return CallOn(o->path, kFilesystem, "Unmount", "Cannot unmount " + NameOf(*o));
  }

  // Unmounts every mounted file system on the same loop device or drive, then detaches a loop
  // device, or else powers off or ejects the drive. The first unmount failure returns at once, and
  // file systems already unmounted stay unmounted.
  common::TResult<std::string> Eject(const std::string& device) override {
    common::TResult<std::vector<TObject>> objects = Objects();
    if (!objects) return common::TResult<std::string>(common::TStatus(objects));
    std::map<std::string, const TObject*> byPath;
    for (const TObject& o : *objects) byPath[o.path] = &o;
    const TObject* o = Find(*objects, device);
    if (o == nullptr) return common::Failure("The disk service (udisks2) does not know " + device);
    const std::string name = NameOf(*o);
    const TObject* whole = o;
    if (o->Has(kPartition)) {
      auto table = byPath.find(o->Get(kPartition, "Table").text);
      if (table != byPath.end()) whole = table->second;
    }
    const std::string drive = o->Get(kBlock, "Drive").text;
    // Every file system on the same loop device or drive comes off first.
    for (const TObject& other : *objects) {
      if (!other.Has(kFilesystem) || other.Get(kFilesystem, "MountPoints").texts.empty()) continue;
      const bool sameLoop = other.path == whole->path || other.Get(kPartition, "Table").text == whole->path;
      // An empty or "/" Drive is treated as no drive, so unrelated devices without one are not
      // matched to each other.
      const bool sameDrive = !drive.empty() && drive != "/" && other.Get(kBlock, "Drive").text == drive;
      if (!sameLoop && !sameDrive) continue;
      if (common::TStatus off = CallOn(other.path, kFilesystem, "Unmount", "Cannot unmount " + NameOf(other));
          !off)
        return common::TResult<std::string>(off);
    }
    if (whole->Has(kLoop)) {
      if (common::TStatus deleted = CallOn(whole->path, kLoop, "Delete", "Cannot detach " + name); !deleted)
        return common::TResult<std::string>(deleted);
      return name + " is detached: the card can be removed";
    }
    auto d = byPath.find(drive);
    if (d == byPath.end()) return name + " is unmounted: the card can be removed";
    // A failed power off is not reported: its text is dropped and ejecting is tried next, if the
    // drive allows it.
    if (d->second->Get(kDrive, "CanPowerOff").number != 0 &&
        CallOn(drive, kDrive, "PowerOff", "Cannot power off " + name)) {
      return name + " is powered off: the card can be removed";
    }
    if (d->second->Get(kDrive, "Ejectable").number != 0) {
      if (common::TStatus ejected = CallOn(drive, kDrive, "Eject", "Cannot eject " + name); !ejected)
        return common::TResult<std::string>(ejected);
      return name + " is ejected: the card can be removed";
    }
    return name + " is unmounted: the card can be removed";
  }

  // A separate connection, because the watch thread drives its bus alone. When Start fails, the
  // unique_ptr destroys the watch, which closes that bus.
  common::TResult<std::unique_ptr<IDriveWatch>> Watch(TDrivesChanged changed) override {
    sd_bus* bus = nullptr;
    const int r = sd_bus_open_system(&bus);
    if (r < 0) return common::Failure(std::string("No system bus: ") + std::strerror(-r));
    auto watch = std::make_unique<TUdisksWatch>(bus, std::move(changed));
    if (common::TStatus started = watch->Start(); !started)
      return common::TResult<std::unique_ptr<IDriveWatch>>(started);
    return std::unique_ptr<IDriveWatch>(std::move(watch));
  }

 private:
  // The block device object of a device node (or a link to one).
  static const TObject* Find(const std::vector<TObject>& objects, const std::string& device) {
    const std::string node = Canonical(device);
    for (const TObject& o : objects) {
      if (!o.Has(kBlock)) continue;
      if (o.Get(kBlock, "Device").text == node || o.Get(kBlock, "PreferredDevice").text == device) return &o;
      const auto& links = o.Get(kBlock, "Symlinks").texts;
      if (std::find(links.begin(), links.end(), device) != links.end()) return &o;
    }
    return nullptr;
  }

  // Fills only the fields that Name reads, giving "CARD (/dev/sdb1)" or just the device.
  static std::string NameOf(const TObject& o) {
    TDriveInfo info;
    info.device = o.Get(kBlock, "PreferredDevice").text;
    if (info.device.empty()) info.device = o.Get(kBlock, "Device").text;
    info.label = o.Get(kBlock, "IdLabel").text;
    return info.Name();
  }

  // A loop device, or a partition of one, gets a model such as "Disk image card.img" from its
  // backing file. Otherwise the model is the drive's vendor and model, trimmed, and it stays empty
  // when there is no drive object. MountPoints is empty for a device without a file system.
  static TDriveInfo InfoOf(const TObject& o, const std::map<std::string, const TObject*>& byPath) {
    TDriveInfo info;
    info.device = o.Get(kBlock, "PreferredDevice").text;
    if (info.device.empty()) info.device = o.Get(kBlock, "Device").text;
    info.label = o.Get(kBlock, "IdLabel").text;
    info.bytes = o.Get(kBlock, "Size").number;
    info.readOnly = o.Get(kBlock, "ReadOnly").number != 0;
    info.mountPoints = o.Get(kFilesystem, "MountPoints").texts;
    const TObject* whole = &o;
    if (o.Has(kPartition)) {
      auto table = byPath.find(o.Get(kPartition, "Table").text);
      if (table != byPath.end()) whole = table->second;
    }
    if (whole->Has(kLoop)) {
      info.loop = true;
      info.backingFile = whole->Get(kLoop, "BackingFile").text;
      info.model = "Disk image";
      if (!info.backingFile.empty()) info.model += " " + fs::path(info.backingFile).filename().string();
    } else {
      auto drive = byPath.find(o.Get(kBlock, "Drive").text);
      if (drive != byPath.end())
        info.model = Trimmed(drive->second->Get(kDrive, "Vendor").text + " " +
                             drive->second->Get(kDrive, "Model").text);
    }
    return info;
  }

  // Calls method(a{sv} with no options) on an object; the failure starts with what.
  common::TStatus CallOn(const std::string& path, const char* interface, const char* method,
                         const std::string& what) {
    sd_bus_message* call = nullptr;
    int r = sd_bus_message_new_method_call(bus_, &call, kService, path.c_str(), interface, method);
    if (r >= 0) r = sd_bus_message_set_allow_interactive_authorization(call, 1);
    if (r >= 0) r = sd_bus_message_append(call, "a{sv}", 0);
    sd_bus_error error{};  // SD_BUS_ERROR_NULL
    sd_bus_message* reply = nullptr;
    if (r >= 0) r = sd_bus_call(bus_, call, kDriveTimeoutUs, &error, &reply);
    sd_bus_message_unref(call);
    sd_bus_message_unref(reply);
    if (r >= 0) return {};
    std::string why = what + ": " + CauseOf(error, r);
    sd_bus_error_free(&error);
    return common::Failure(why);
  }

  sd_bus* bus_;
};

// Uses decimal units: 31,914,983,424 bytes gives "31.9 GB" and 512,000,000 gives "512 MB".
// 999,999,999 bytes rounds to "1000 MB".
std::string SizeText(uint64_t bytes) {
  char text[32];
  if (bytes >= 1000ULL * 1000 * 1000)
    std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
  else
    std::snprintf(text, sizeof text, "%.0f MB", static_cast<double>(bytes) / 1e6);
  return text;
}

}  // namespace

std::string TDriveInfo::Name() const { return label.empty() ? device : label + " (" + device + ")"; }

// For example "CARD — 31.9 GB — Generic SD (/dev/sdb1) — mounted at /media/c"; only the first
// mount point is shown.
std::string TDriveInfo::Caption() const {
  constexpr char kDash[] = " \u2014 ";
  std::string caption = label.empty() ? std::string() : label + kDash;
  caption += SizeText(bytes);
  if (!model.empty()) caption += kDash + model;
  caption += " (" + device + ")";
  if (Mounted()) caption += std::string(kDash) + "mounted at " + mountPoints.front();
  return caption;
}

// The ping on org.freedesktop.DBus.Peer proves the service answers, and bus activation may start
// it on demand. On failure the bus is closed here, while on success the returned TUdisks owns it.
common::TResult<std::shared_ptr<IDriveService>> ConnectUdisks() {
  sd_bus* bus = nullptr;
  int r = sd_bus_open_system(&bus);
  if (r < 0) return common::Failure(std::string("No system bus: ") + std::strerror(-r));
  // Is udisks2 there (running, or started on demand by the bus)?
  sd_bus_error error{};  // SD_BUS_ERROR_NULL
  sd_bus_message* reply = nullptr;
  r = sd_bus_call_method(bus, kService, kRoot, "org.freedesktop.DBus.Peer", "Ping", &error, &reply, "");
  sd_bus_message_unref(reply);
  if (r < 0) {
    std::string why = std::string("No disk service (udisks2) on the system bus: ") + CauseOf(error, r);
    sd_bus_error_free(&error);
    sd_bus_flush_close_unref(bus);
    return common::Failure(why);
  }
  return std::shared_ptr<IDriveService>(std::make_shared<TUdisks>(bus));
}

// Reads the first two whitespace-separated fields of each line as source and mount point. Sources
// not starting with '/', such as tmpfs, are skipped, and both sides are resolved, so a by-uuid
// source matches its node. An unreadable table gives an empty list.
std::vector<std::string> KernelMountPoints(const std::string& device, const std::string& mountTable) {
  const std::string node = Canonical(device);
  std::vector<std::string> points;
  std::ifstream in(mountTable);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string source, point;
    fields >> source >> point;
    if (source.empty() || source[0] != '/' || Canonical(source) != node) continue;
    // The table writes a space in a path as \040.
    for (size_t at = point.find("\\040"); at != std::string::npos; at = point.find("\\040", at + 1))
      point.replace(at, 4, " ");
    points.push_back(point);
  }
  return points;
}

}  // namespace fsio
