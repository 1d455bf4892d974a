/*
 * Manages card drives by number. TCardIo keeps a table of open sector devices under one lock,
 * reusing numbers freed by close, and makes devices with a replaceable opener or, when none is
 * set, a drive device that connects to the disk service when asked. The lock guards only the
 * shared state; opener, factory and device calls run outside it. Transfers stay in the first 2
 * GiB: reads must start on a sector and go through a bounce buffer or straight into the caller's
 * memory, writes send whole sectors directly and merge partial ones. The boot sector checks locate
 * the FAT16 data area.
 */
#include "transfer/fsio.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <vector>

#include "common/byteorder.h"

namespace fsio {

namespace {

// With 512-byte sectors: 1 gives 512, 512 stays 512, 0 stays 0.
uint64_t RoundUpToSector(uint64_t bytes) { return (bytes + kSectorSize - 1) / kSectorSize * kSectorSize; }

// True when the sectors touched by a transfer lie below 2 GiB.
bool WithinCardRange(int64_t offset, size_t length) {
  if (offset < 0 || offset >= kMaxCardOffset) return false;
  uint64_t sectorStart = static_cast<uint64_t>(offset) / kSectorSize * kSectorSize;
  uint64_t inSector = static_cast<uint64_t>(offset) - sectorStart;
  if (length > static_cast<uint64_t>(kMaxCardOffset)) return false;
  // Offset 1000 and length 100 give sector start 512, 488 bytes in, 588 rounded to 1024, so the
  // touched sectors end at 1536. The earlier length check keeps the sum from overflowing.
  return sectorStart + RoundUpToSector(inSector + length) <= static_cast<uint64_t>(kMaxCardOffset);
}

}  // namespace

TDeviceOpener OpenerOf(std::shared_ptr<TSectorDevice> device) {
  // The drive name is ignored; every call hands back the same shared device.
  return [device = std::move(device)](const std::string&) { return device; };
}

// ---- the table, callbacks and openers ---------------------------------------

TCardIo::TCardIo(TDeviceOpener opener) : opener_(std::move(opener)) {}

std::shared_ptr<TSectorDevice> TCardIo::DeviceOf(int handle) const {
  std::lock_guard guard(lock_);
  if (handle < 0 || static_cast<size_t>(handle) >= open_.size()) return nullptr;
  // A copy of the shared pointer keeps the device alive even if the drive is closed meanwhile.
  return open_[static_cast<size_t>(handle)];
}

common::TResult<std::shared_ptr<TSectorDevice>> TCardIo::OpenDeviceOf(int handle) const {
  std::shared_ptr<TSectorDevice> device = DeviceOf(handle);
  if (!device) return common::Failure("Card drive not open");
  return device;
}

std::shared_ptr<TSectorDevice> TCardIo::MakeDevice(const std::string& driveName) {
  TDeviceOpener opener;
  {
    std::lock_guard guard(lock_);
    opener = opener_;
  }
  if (opener) return opener(driveName);
  // The lambda captures this, and the disk service is looked up only when the device asks for it.
  return MakeDriveDevice(driveName, [this]() -> std::shared_ptr<IDriveService> {
    common::TResult<std::shared_ptr<IDriveService>> service = DriveService();
    return service ? *service : nullptr;
  });
}

void TCardIo::SetDriveServiceFactory(TDriveServiceFactory factory) {
  std::lock_guard guard(lock_);
  serviceFactory_ = std::move(factory);
  // The connected service is dropped, so the next DriveService call uses the new factory.
  service_ = nullptr;
}

common::TResult<std::shared_ptr<IDriveService>> TCardIo::DriveService() {
  TDriveServiceFactory factory;
  {
    std::lock_guard guard(lock_);
    if (service_) return service_;
    factory = serviceFactory_;
  }
  if (!factory) return common::Failure("No disk service");
  // A failed connection is not kept: the service may be started later.
  common::TResult<std::shared_ptr<IDriveService>> connected = factory();
  if (!connected) return connected;
  std::lock_guard guard(lock_);
  service_ = *connected;
  return service_;
}

void TCardIo::Report(uint64_t done, uint64_t length) const {
  TTransferCallback callback = GetTransferCallback();
  if (!callback) return;
  // Gives a percentage with done clamped to length; this file calls it only inside write loops,
  // where length is positive.
  callback(static_cast<int>(std::min(done, length) * 100 / length));
}

void TCardIo::SetTransferCallback(TTransferCallback callback) {
  std::lock_guard guard(lock_);
  transfer_ = std::move(callback);
}

TTransferCallback TCardIo::TakeTransferCallback() {
  std::lock_guard guard(lock_);
  // The stored callback is left empty, so later reports go nowhere.
  TTransferCallback taken = std::move(transfer_);
  transfer_ = nullptr;
  return taken;
}

TTransferCallback TCardIo::GetTransferCallback() const {
  std::lock_guard guard(lock_);
  return transfer_;
}

TDeviceOpener TCardIo::SetDeviceOpener(TDeviceOpener opener) {
  std::lock_guard guard(lock_);
  TDeviceOpener previous = std::move(opener_);
  opener_ = std::move(opener);
  // The previous opener is returned so a caller can restore it, as TScopedDeviceOpener does.
  return previous;
}

TScopedDeviceOpener::TScopedDeviceOpener(TCardIo& io, TDeviceOpener opener)
    : io_(io), previous_(io.SetDeviceOpener(std::move(opener))) {}

TScopedDeviceOpener::TScopedDeviceOpener(TCardIo& io, std::shared_ptr<TSectorDevice> device)
    : TScopedDeviceOpener(io, OpenerOf(std::move(device))) {}

// Restores whatever opener was set before this object was made.
TScopedDeviceOpener::~TScopedDeviceOpener() { io_.SetDeviceOpener(std::move(previous_)); }

// ---- open and close ---------------------------------------------------------

common::TResult<int> TCardIo::OpenCardDrive(const std::string& driveName, TAccess access) {
  std::shared_ptr<TSectorDevice> device = MakeDevice(driveName);
  if (!device) return common::Failure("No card drive " + driveName);
  // The device is opened before the lock is taken; a failed open enters nothing in the table.
  if (common::TStatus opened = device->Open(access); !opened) return common::TResult<int>(opened);
  std::lock_guard guard(lock_);
  // The first empty slot is reused, so a closed drive's number can be handed out again.
  for (size_t i = 0; i < open_.size(); ++i) {
    if (!open_[i]) {
      open_[i] = std::move(device);
      return static_cast<int>(i);
    }
  }
  open_.push_back(std::move(device));
  return static_cast<int>(open_.size() - 1);
}

common::TStatus TCardIo::FlushCardDrive(int handle) {
  const common::TResult<std::shared_ptr<TSectorDevice>> device = OpenDeviceOf(handle);
  if (!device) return device;
  return (*device)->Flush();
}

void TCardIo::CloseCardDrive(int handle) {
  std::shared_ptr<TSectorDevice> device;
  {
    std::lock_guard guard(lock_);
    if (handle < 0 || static_cast<size_t>(handle) >= open_.size()) return;
    // The slot is emptied under the lock and Close runs outside it.
    device = std::move(open_[static_cast<size_t>(handle)]);
    open_[static_cast<size_t>(handle)] = nullptr;
  }
  if (device) device->Close();
}

// ---- transfers --------------------------------------------------------------

namespace {

// The bounce buffer of one transfer: whole sectors, at most one chunk. Most
// transfers are a sector or two, and a chunk-sized buffer for each of them
// was most of a card read's work.
size_t ChunkFor(size_t length) {
  const uint64_t sectors = (static_cast<uint64_t>(length) + kSectorSize - 1) / kSectorSize;
  // Length 1000 gives two sectors, 1024 bytes; length 0 still gives one sector; the cap is
  // kChunkSectors.
  return static_cast<size_t>(std::min<uint64_t>(kChunkSectors, std::max<uint64_t>(sectors, 1)) * kSectorSize);
}

}  // namespace

// The device of a read of length bytes at offset; why not when the drive is
// not open or the read is not allowed there.
common::TResult<std::shared_ptr<TSectorDevice>> TCardIo::DeviceForRead(int handle, size_t length,
                                                                       int64_t offset) const {
  common::TResult<std::shared_ptr<TSectorDevice>> device = OpenDeviceOf(handle);
  // Only a successful lookup can be turned into this failure.
  if (device && (offset % kSectorSize != 0 || !WithinCardRange(offset, length)))
    return common::Failure("Card read outside the first 2 GiB or not at a sector start");
  return device;
}

namespace {

// Reads some of length bytes at offset: how many (at least one); fails with
// the device's reason, or at the end of the drive.
common::TResult<uint64_t> ReadSome(TSectorDevice& device, uint8_t* dst, size_t length, uint64_t offset) {
  common::TResult<uint64_t> got = device.Read(dst, length, offset);
  // A zero count would make the callers loop forever.
  if (got && *got == 0) return common::Failure("Card read beyond the end of the drive");
  return got;
}

}  // namespace

common::TStatus TCardIo::ReadCardData(int handle, void* dst, size_t length, int64_t offset) {
  const common::TResult<std::shared_ptr<TSectorDevice>> opened = DeviceForRead(handle, length, offset);
  if (!opened) return opened;
  TSectorDevice& device = **opened;
  auto* out = static_cast<uint8_t*>(dst);
  std::vector<uint8_t> chunk(ChunkFor(length));
  uint64_t done = 0;
  while (done < length) {
    // The remainder is rounded up to whole sectors, so the last read may run past length; only
    // take bytes are copied and done may pass length, which ends the loop.
    uint64_t sectors = std::min<uint64_t>(kChunkSectors, (length - done + kSectorSize - 1) / kSectorSize);
    const common::TResult<uint64_t> got =
        ReadSome(device, chunk.data(), sectors * kSectorSize, static_cast<uint64_t>(offset) + done);
    if (!got) return got;
    size_t take = static_cast<size_t>(std::min<uint64_t>(*got, length - done));
    std::memcpy(out + done, chunk.data(), take);
    done += *got;
  }
  return {};
}

common::TStatus TCardIo::ReadCardBulk(int handle, void* dst, size_t length, int64_t offset) {
  const common::TResult<std::shared_ptr<TSectorDevice>> opened = DeviceForRead(handle, length, offset);
  if (!opened) return opened;
  TSectorDevice& device = **opened;
  auto* out = static_cast<uint8_t*>(dst);
  // Whole sectors go straight into the caller's memory: length 1300 reads 1024 here and the last
  // 276 through ReadCardData at offset + 1024.
  const uint64_t whole = length / kSectorSize * kSectorSize;
  uint64_t done = 0;
  while (done < whole) {
    const uint64_t n = std::min<uint64_t>(uint64_t{kCopySectors} * kSectorSize, whole - done);
    const common::TResult<uint64_t> got =
        ReadSome(device, out + done, n, static_cast<uint64_t>(offset) + done);
    if (!got) return got;
    done += *got;
  }
  // The rest of a last sector (or of a short read) as ReadCardData reads it.
  if (done >= length) return {};
  return ReadCardData(handle, out + done, length - done, offset + static_cast<int64_t>(done));
}

common::TStatus TCardIo::DropCardCache(int handle) {
  const common::TResult<std::shared_ptr<TSectorDevice>> device = OpenDeviceOf(handle);
  if (!device) return device;
  return (*device)->DropCache();
}

common::TStatus TCardIo::WriteCardData(int handle, const void* src, size_t length, int64_t offset) {
  const common::TResult<std::shared_ptr<TSectorDevice>> opened = OpenDeviceOf(handle);
  if (!opened) return opened;
  if (!WithinCardRange(offset, length))
    return common::Failure("Card write outside the first 2 GiB of the drive");
  TSectorDevice& device = **opened;
  const auto* in = static_cast<const uint8_t*>(src);
  // Offset 700 gives 188 bytes into the sector at 512.
  uint64_t inSector = static_cast<uint64_t>(offset) % kSectorSize;
  uint64_t position = static_cast<uint64_t>(offset) - inSector;
  uint64_t done = 0;
  while (done < length) {
    // Only an aligned position with at least one whole sector left takes the direct path.
    if (inSector == 0 && length - done >= kSectorSize) {
      // Whole sectors go to the device straight from the caller's bytes.
      const uint64_t bytes = std::min<uint64_t>(uint64_t{kCopySectors} * kSectorSize,
                                                (length - done) / kSectorSize * kSectorSize);
      if (common::TStatus written = device.Write(in + done, static_cast<size_t>(bytes), position); !written)
        return written;
      position += bytes;
      done += bytes;
      Report(done, length);
      continue;
    }
    // A sector the write covers only in part: a start inside it keeps the
    // bytes before the start, and the rest after the end is written as zeros.
    std::array<uint8_t, kSectorSize> sector{};
    if (inSector > 0) {
      // Offset 700 and length 100: read the sector at 512, copy 100 bytes at 188, write all 512
      // bytes back; done becomes 100.
      const common::TResult<uint64_t> got = device.Read(sector.data(), kSectorSize, position);
      if (!got) return common::Failure("Cannot read back the first sector of a card write: " + got.Error());
      // A short read-back is refused instead of writing stale bytes.
      if (*got != kSectorSize) return common::Failure("Cannot read back the first sector of a card write");
    }
    const uint64_t take = std::min<uint64_t>(kSectorSize - inSector, length - done);
    std::memcpy(sector.data() + inSector, in + done, static_cast<size_t>(take));
    if (common::TStatus written = device.Write(sector.data(), kSectorSize, position); !written)
      return written;
    position += kSectorSize;
    done += take;
    inSector = 0;
    Report(done, length);
  }
  return {};
}

uint32_t DataOriginOf(const uint8_t* boot) {
  uint32_t reserved = byteorder::GetLE16(boot + 14);
  uint32_t fats = boot[16];
  uint32_t sectorsPerFat = byteorder::GetLE16(boot + 22);
  uint32_t rootEntries = byteorder::GetLE16(boot + 17);
  // Reserved sectors, then each FAT copy, then the root directory of 32-byte entries: 1 + 2 × 200
  // + 512 × 32 / 512 = 433.
  return reserved + fats * sectorsPerFat + rootEntries * 32 / kSectorSize;
}

common::TResult<uint32_t> CheckedDataOrigin(const uint8_t* boot, uint64_t driveBytes) {
  constexpr char kFormat[] = "; format the card with FAT16";
  // The boot sector must end in the 0x55 0xAA signature.
  if (boot[510] != 0x55 || boot[511] != 0xAA)
    return common::Failure(std::string("No FAT volume on the drive (no boot sector signature)") + kFormat);
  if (byteorder::GetLE16(boot + 11) != kSectorSize)
    return common::Failure(std::string("No FAT16 volume on the drive (sectors are not 512 bytes)") + kFormat);
  const uint32_t reserved = byteorder::GetLE16(boot + 14);
  const uint32_t sectorsPerFat = byteorder::GetLE16(boot + 22);
  const uint32_t rootEntries = byteorder::GetLE16(boot + 17);
  if (sectorsPerFat == 0 && reserved != 0 && rootEntries == 0) {
    // FAT32 keeps its FAT size elsewhere (the 16-bit field is 0), so the origin
    // would fall on the FATs and the show would overwrite them.
    return common::Failure("The card is formatted FAT32; format it with FAT16");
  }
  const uint32_t perCluster = boot[13];
  // Sectors per cluster must be a nonzero power of two.
  const bool powerOfTwo = perCluster != 0 && (perCluster & (perCluster - 1)) == 0;
  if (!powerOfTwo || reserved == 0 || boot[16] == 0 || sectorsPerFat == 0 || rootEntries == 0)
    return common::Failure(
        std::string("No FAT16 volume on the drive (the boot sector's layout fields are not valid)") +
        kFormat);
  const uint32_t total =
      byteorder::GetLE16(boot + 19) != 0 ? byteorder::GetLE16(boot + 19) : byteorder::GetLE32(boot + 32);
  const uint64_t driveSectors = driveBytes / kSectorSize;
  const uint32_t origin = DataOriginOf(boot);
  // The data area must start inside the volume.
  if (total == 0 || origin >= total)
    return common::Failure(std::string("No FAT16 volume on the drive (the volume has no data area)") +
                           kFormat);
  if (total > driveSectors) {
    // An image cut short, or a boot sector that belongs to something else.
    return common::Failure("The FAT16 volume claims " + std::to_string(total) +
                           " sectors but the drive holds only " + std::to_string(driveSectors) +
                           "; format the card again");
  }
  return origin;
}

common::TResult<uint32_t> TCardIo::CardDataOrigin(int handle) {
  const common::TResult<std::shared_ptr<TSectorDevice>> device = OpenDeviceOf(handle);
  if (!device) return common::TResult<uint32_t>(device);
  // Four sectors are read from the start, though the checks only look at the first 512 bytes.
  uint8_t boot[2048];
  if (const common::TStatus read = ReadCardData(handle, boot, sizeof boot, 0); !read)
    return common::TResult<uint32_t>(read);
  return CheckedDataOrigin(boot, (*device)->Size());
}

uint64_t TCardIo::OpenDriveBytes(int handle) {
  std::shared_ptr<TSectorDevice> device = DeviceOf(handle);
  // Zero when the number names no open drive.
  return device ? device->Size() : 0;
}

uint64_t TCardIo::DriveCapacity(const std::string& driveName) {
  // A new device is made only to ask its size; it is neither opened nor put into the table.
  std::shared_ptr<TSectorDevice> device = MakeDevice(driveName);
  return device ? device->Size() : 0;
}

}  // namespace fsio
