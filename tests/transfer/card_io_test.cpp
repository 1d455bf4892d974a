// The card transfer operations: handles, pieces, zero-filled tails,
// read-back for a start inside a sector, progress, the 2 GiB limit, the data
// origin and drive sizes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <numeric>
#include <optional>
#include <vector>

#include "common/byteorder.h"
#include "support/fake_devices.h"
#include "support/temp_dir.h"
#include "transfer/fsio.h"

namespace {

using test_support::TDeviceCall;
using test_support::TMemoryDevice;
using test_support::TTempDir;

// Counts up from start, one byte at a time; the uint8_t values wrap after 255. Neighbouring bytes
// therefore always differ, and a shifted copy shows up as a mismatch.
std::vector<uint8_t> Pattern(size_t n, uint8_t start = 1) {
  std::vector<uint8_t> v(n);
  std::iota(v.begin(), v.end(), start);
  return v;
}

// A memory card opened through the drive operations, with progress recorded.
class CardIo : public ::testing::Test {
 protected:
  // Filling the card with 0xEE makes untouched bytes look different from the zero fill that
  // WriteCardData puts in a sector's tail. The callback records each percentage that a transfer
  // reports.
  void SetUp() override {
    std::fill(card_->Bytes().begin(), card_->Bytes().end(), uint8_t{0xEE});
    const common::TResult<int> opened = io.OpenCardDrive("card", fsio::TAccess::ReadWrite);
    ASSERT_TRUE(opened) << opened.Error();
    handle_ = *opened;
    io.SetTransferCallback([this](int p) { progress_.push_back(p); });
  }
  // The callback is cleared before the drive is closed, because it captures this fixture.
  void TearDown() override {
    io.SetTransferCallback(nullptr);
    io.CloseCardDrive(handle_);
  }
  // Keeps only the write calls the memory device recorded, so the read-back of a partial sector
  // does not disturb the expected list.
  std::vector<TDeviceCall> Writes() const {
    std::vector<TDeviceCall> w;
    for (const auto& c : card_->Calls())
      if (c.write) w.push_back(c);
    return w;
  }

  // The card is 4 MiB and is shared with the opener, so tests can inspect and preset its bytes
  // directly.
  std::shared_ptr<TMemoryDevice> card_ = std::make_shared<TMemoryDevice>(4 * 1024 * 1024);
  fsio::TCardIo io{fsio::OpenerOf(card_)};
  int handle_ = -1;
  std::vector<int> progress_;
};

TEST_F(CardIo, LongWriteGoesInPiecesOf1MiBWithProgressAfterEach) {
  // Two whole pieces, 58 whole sectors, then the 304 bytes of a last sector.
  auto data = Pattern(2 * 1048576 + 30000);
  // The offset 5120 is sector 10. 2 * 1048576 + 30000 = 2127152 bytes, and 30000 = 58 * 512 + 304.
  ASSERT_TRUE(io.WriteCardData(handle_, data.data(), data.size(), 512 * 10));
  // After the two 1 MiB pieces, the 58 whole sectors go out in one call. The last 304 bytes go out
  // as a full 512-byte sector.
  EXPECT_EQ(Writes(), (std::vector<TDeviceCall>{{true, 5120, 1048576},
                                                {true, 5120 + 1048576, 1048576},
                                                {true, 5120 + 2097152, 58 * 512},
                                                {true, 5120 + 2097152 + 58 * 512, 512}}));
  // Progress is truncated: 1048576 / 2127152 is 49.3 %, 2097152 / 2127152 is 98.6 %, and after the
  // 58 sectors 2126848 / 2127152 is 99.99 %, which reports 99.
  EXPECT_EQ(progress_, (std::vector<int>{49, 98, 99, 100}));
  EXPECT_TRUE(std::equal(data.begin(), data.end(), card_->Bytes().begin() + 5120));
  // 4155 sectors were written: the tail of the last one is zero, the next sector untouched.
  const size_t end = 5120 + data.size();
  EXPECT_TRUE(std::all_of(card_->Bytes().begin() + static_cast<std::ptrdiff_t>(end),
                          card_->Bytes().begin() + 5120 + 4155 * 512, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(card_->Bytes()[5120 + 4155 * 512], 0xEE);
}

TEST_F(CardIo, WholeSectorsAndZeroFilledTail) {
  auto three = Pattern(1536);
  // 1536 bytes is exactly three sectors, so the write is a single call and reports 100 once.
  ASSERT_TRUE(io.WriteCardData(handle_, three.data(), three.size(), 512 * 97));
  EXPECT_EQ(Writes(), (std::vector<TDeviceCall>{{true, 512 * 97, 1536}}));
  EXPECT_EQ(progress_, (std::vector<int>{100}));

  // Calls are cleared so that only the second write is compared.
  card_->ClearCalls();
  auto small = Pattern(100);
  // 100 bytes still cost one whole 512-byte sector, whose last 412 bytes become zero.
  ASSERT_TRUE(io.WriteCardData(handle_, small.data(), small.size(), 512 * 200));
  EXPECT_EQ(Writes(), (std::vector<TDeviceCall>{{true, 512 * 200, 512}}));
  const uint8_t* sector = card_->Bytes().data() + 512 * 200;
  EXPECT_EQ(std::memcmp(sector, small.data(), 100), 0);
  EXPECT_TRUE(std::all_of(sector + 100, sector + 512, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(progress_.back(), 100) << "never above 100 although a whole sector went out";
}

TEST_F(CardIo, StartInsideASectorKeepsThatSectorsLeadingBytes) {
  struct Case {
    size_t length;
    int64_t offset;
    size_t sectorsWritten;
  };
  // 10 bytes at 700 stay inside sector 1, which spans 512..1023. 600 bytes at 700 reach 1300, so
  // sectors 1 and 2 are written. 25600 bytes at 2148 run from sector 4 (byte 2048) to byte 27748:
  // 25700 bytes, or 51 sectors.
  for (const Case& c : {Case{10, 700, 1}, Case{600, 700, 2}, Case{25600, 512 * 4 + 100, 51}}) {
    SCOPED_TRACE(c.length);
    std::fill(card_->Bytes().begin(), card_->Bytes().end(), uint8_t{0xEE});
    card_->ClearCalls();
    auto data = Pattern(c.length, 3);
    ASSERT_TRUE(io.WriteCardData(handle_, data.data(), data.size(), c.offset));
    const auto& bytes = card_->Bytes();
    size_t sectorStart = static_cast<size_t>(c.offset) / 512 * 512;
    EXPECT_TRUE(std::all_of(bytes.begin() + static_cast<long>(sectorStart), bytes.begin() + c.offset,
                            [](uint8_t b) { return b == 0xEE; }));
    EXPECT_TRUE(std::equal(data.begin(), data.end(), bytes.begin() + c.offset));
    // The read-back sector keeps its old bytes after the data too; a later
    // last sector is zero-filled.
    size_t end = sectorStart + c.sectorsWritten * 512;
    // When one sector holds both the start and the end, it is the read-back sector, so the bytes
    // after the data keep 0xEE. Otherwise the last sector is new and its tail is zero.
    uint8_t tail = c.sectorsWritten == 1 ? 0xEE : 0;
    EXPECT_TRUE(std::all_of(bytes.begin() + c.offset + static_cast<long>(c.length),
                            bytes.begin() + static_cast<long>(end), [&](uint8_t b) { return b == tail; }));
    EXPECT_EQ(bytes[end], 0xEE);
    // Only the first sector is read back.
    size_t reads =
        std::count_if(card_->Calls().begin(), card_->Calls().end(), [](auto& k) { return !k.write; });
    // Only the sector containing the start is read back, even when the write spans 51 sectors.
    EXPECT_EQ(reads, 1u);
  }
}

TEST_F(CardIo, ReadsWholeSectorsFromAlignedOffsets) {
  auto boot = Pattern(2048, 9);
  std::copy(boot.begin(), boot.end(), card_->Bytes().begin());
  std::vector<uint8_t> back(2048);
  ASSERT_TRUE(io.ReadCardData(handle_, back.data(), back.size(), 0));
  EXPECT_EQ(back, boot);

  std::vector<uint8_t> longRead(30000);
  card_->ClearCalls();
  ASSERT_TRUE(io.ReadCardData(handle_, longRead.data(), longRead.size(), 0));
  // 30000 bytes are rounded up to 59 sectors (30208). The read goes as 50 sectors (25600) and then
  // the remaining 9 (4608).
  EXPECT_EQ(card_->Calls(), (std::vector<TDeviceCall>{{false, 0, 25600}, {false, 25600, 4608}}));
  EXPECT_TRUE(progress_.empty()) << "reads report no progress";
  // A bulk read (checks and copies) takes whole sectors in one call, the part of the last apart.
  std::vector<uint8_t> bulk(30000);
  card_->ClearCalls();
  ASSERT_TRUE(io.ReadCardBulk(handle_, bulk.data(), bulk.size(), 0));
  // 29696 is the 58 whole sectors inside 30000 bytes. The last 304 bytes come from a separate
  // one-sector read.
  EXPECT_EQ(card_->Calls(), (std::vector<TDeviceCall>{{false, 0, 29696}, {false, 29696, 512}}));
  EXPECT_EQ(bulk, longRead);

  EXPECT_FALSE(io.ReadCardData(handle_, back.data(), 512, 100)) << "offset inside a sector";
  EXPECT_FALSE(io.ReadCardBulk(handle_, back.data(), 512, 100)) << "offset inside a sector";
  // Starting at the drive's last sector, 1024 bytes would run 512 bytes past the end.
  EXPECT_FALSE(io.ReadCardData(handle_, back.data(), 1024, static_cast<int64_t>(card_->Size()) - 512))
      << "beyond the end of the drive";
}

TEST_F(CardIo, NothingAtOrBeyondTwoGiB) {
  std::vector<uint8_t> buf(1024);
  // 2 GiB is 1 << 31, so the allowed offsets run from 0 up to but not including 2147483648.
  const int64_t twoGiB = int64_t{1} << 31;
  const common::TStatus refused = io.WriteCardData(handle_, buf.data(), 512, twoGiB);
  EXPECT_EQ(refused.Error(), "Card write outside the first 2 GiB of the drive");
  EXPECT_FALSE(io.WriteCardData(handle_, buf.data(), 1024, twoGiB - 512)) << "crosses the limit";
  // The 10 bytes at 2 GiB - 5 end 5 bytes past the limit.
  EXPECT_FALSE(io.WriteCardData(handle_, buf.data(), 10, twoGiB - 5)) << "its sector crosses the limit";
  EXPECT_FALSE(io.WriteCardData(handle_, buf.data(), 512, -512));
  EXPECT_EQ(io.ReadCardData(handle_, buf.data(), 512, twoGiB).Error(),
            "Card read outside the first 2 GiB or not at a sector start");
  // All of these are rejected on their arguments alone; the memory device records no call.
  EXPECT_TRUE(card_->Calls().empty()) << "refused before the device is touched";
}

TEST_F(CardIo, FailedChunkEndsTheWrite) {
  // The faulty device wraps the same card and fails its second write. TScopedDeviceOpener makes io
  // use it while it is in scope.
  auto faulty = std::make_shared<test_support::TFaultyDevice>(card_, /*failWrite=*/2);
  fsio::TScopedDeviceOpener useFaulty(io, faulty);
  const common::TResult<int> h = io.OpenCardDrive("card", fsio::TAccess::ReadWrite);
  ASSERT_TRUE(h);
  // The handle differs from the one the fixture still holds open.
  EXPECT_NE(*h, handle_);
  auto data = Pattern(3 * 1048576);
  EXPECT_FALSE(io.WriteCardData(*h, data.data(), data.size(), 0));
  EXPECT_EQ(faulty->writes(), 2) << "no piece after the failed one";
  // Of the three 1 MiB pieces only the first succeeds and reports 33, which is 1/3 truncated.
  // Nothing is reported for the failed piece.
  EXPECT_EQ(progress_, (std::vector<int>{33}));
  io.CloseCardDrive(*h);
}

TEST(CardDrive, HandlesAndFailures) {
  auto card = std::make_shared<TMemoryDevice>(8192);
  fsio::TCardIo io(fsio::OpenerOf(card));
  const common::TResult<int> opened = io.OpenCardDrive("card", fsio::TAccess::ReadWrite);
  ASSERT_TRUE(opened);
  const int h = *opened;
  EXPECT_GE(h, 0);
  io.CloseCardDrive(h);
  uint8_t buf[512] = {};
  // A handle stops working once it is closed, and every operation on it reports the same error.
  EXPECT_EQ(io.ReadCardData(h, buf, 512, 0).Error(), "Card drive not open") << "closed handle";
  EXPECT_EQ(io.WriteCardData(-1, buf, 512, 0).Error(), "Card drive not open");
  EXPECT_EQ(io.FlushCardDrive(h).Error(), "Card drive not open");
  EXPECT_EQ(io.DropCardCache(h).Error(), "Card drive not open");
  EXPECT_EQ(io.CardDataOrigin(h).Error(), "Card drive not open");
  // Closing -1 or a handle that is already closed is accepted without any effect that the test can
  // see.
  io.CloseCardDrive(-1);
  io.CloseCardDrive(h);  // twice is harmless

  // refuseOpen makes the memory device refuse to open, and its own reason becomes the error text.
  card->refuseOpen = true;
  EXPECT_EQ(io.OpenCardDrive("card", fsio::TAccess::ReadWrite).Error(), "Device busy")
      << "the device's reason";
  // While the opener returns null, opening fails with the drive name in the message and
  // DriveCapacity reports 0.
  fsio::TScopedDeviceOpener none(io, fsio::TDeviceOpener([](const std::string&) { return nullptr; }));
  EXPECT_EQ(io.OpenCardDrive("E:", fsio::TAccess::ReadWrite).Error(), "No card drive E:");
  EXPECT_EQ(io.DriveCapacity("E:"), 0u);
}

// Builds a 512-byte FAT boot sector. It has the jump bytes, 512 bytes per sector at offset 11, one
// sector per cluster at 13, reserved sectors at 14, the FAT count at 16, root entries at 17, the
// 16-bit total at 19, sectors per FAT at 22 and the 0x55 0xAA signature at 510. Multi-byte fields
// are little-endian.
std::vector<uint8_t> BootSector(uint16_t reserved, uint8_t fats, uint16_t sectorsPerFat, uint16_t rootEntries,
                                uint16_t totalSectors) {
  std::vector<uint8_t> boot(512, 0);
  boot[0] = 0xEB, boot[1] = 0x3C, boot[2] = 0x90;
  byteorder::PutLE16(boot.data() + 11, 512);
  boot[13] = 1;
  byteorder::PutLE16(boot.data() + 14, reserved);
  boot[16] = fats;
  byteorder::PutLE16(boot.data() + 17, rootEntries);
  byteorder::PutLE16(boot.data() + 19, totalSectors);
  byteorder::PutLE16(boot.data() + 22, sectorsPerFat);
  boot[510] = 0x55, boot[511] = 0xAA;
  return boot;
}

TEST(CardDrive, DataOriginOnlyFromAFat16VolumeThatFitsTheDrive) {
  using TEdit = std::function<void(std::vector<uint8_t>&)>;
  struct TCase {
    const char* name;
    TEdit edit;
    std::optional<uint32_t> origin;
    const char* why;  ///< part of the error when refused
  };
  const TCase cases[] = {
      {"FAT16 over the whole drive", [](auto&) {}, 97u, ""},
      {"FAT32", [](auto& b) { b = BootSector(32, 2, 0, 0, 0); }, std::nullopt, "formatted FAT32"},
      {"no signature", [](auto& b) { b[511] = 0; }, std::nullopt, "no boot sector signature"},
      {"all zeros", [](auto& b) { std::fill(b.begin(), b.end(), uint8_t{0}); }, std::nullopt,
       "no boot sector signature"},
      {"4096-byte sectors", [](auto& b) { byteorder::PutLE16(b.data() + 11, 4096); }, std::nullopt,
       "not 512 bytes"},
      {"3 sectors per cluster", [](auto& b) { b[13] = 3; }, std::nullopt, "layout fields"},
      {"no FATs", [](auto& b) { b[16] = 0; }, std::nullopt, "layout fields"},
      {"no total size", [](auto& b) { byteorder::PutLE16(b.data() + 19, 0); }, std::nullopt, "no data area"},
      {"data area past the end", [](auto& b) { byteorder::PutLE16(b.data() + 19, 97); }, std::nullopt,
       "no data area"},
      {"larger than the drive", [](auto& b) { byteorder::PutLE16(b.data() + 19, 129); }, std::nullopt,
       "claims 129 sectors but the drive holds only 128"},
      {"32-bit total size",
       [](auto& b) {
         // A zero 16-bit total makes the 32-bit total at offset 32 count. Its 128 sectors fit the
         // drive, so the origin is again 97.
         byteorder::PutLE16(b.data() + 19, 0);
         byteorder::PutLE32(b.data() + 32, 128);
       },
       97u, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // 128 sectors of 512 bytes, the size the default boot sector claims.
    auto card = std::make_shared<TMemoryDevice>(128 * 512);
    auto boot = BootSector(1, 2, 32, 512, 128);
    c.edit(boot);
    std::copy(boot.begin(), boot.end(), card->Bytes().begin());
    fsio::TCardIo io(fsio::OpenerOf(card));
    const common::TResult<int> h = io.OpenCardDrive("card", fsio::TAccess::Read);
    ASSERT_TRUE(h);
    const common::TResult<uint32_t> origin = io.CardDataOrigin(*h);
    ASSERT_EQ(origin.Ok(), c.origin.has_value()) << origin.Error();
    if (c.origin) {
      EXPECT_EQ(*origin, *c.origin);
    } else {
      EXPECT_NE(origin.Error().find(c.why), std::string::npos) << origin.Error();
    }
    io.CloseCardDrive(*h);
  }

  // 32-bit arithmetic, no 16-bit wrap.
  const auto big = BootSector(4, 2, 0xF000, 0xFFF0, 0);
  // 4 + 2 * 61440 + 4095 = 126979, which is above 65535, so a 16-bit sum would wrap.
  EXPECT_EQ(fsio::DataOriginOf(big.data()), 4u + 2u * 0xF000u + 0xFFF0u / 16u);

  // CardDataOrigin reads 2048 bytes from the start of the drive, and this device holds only 1024.
  auto tiny = std::make_shared<TMemoryDevice>(1024);  // no room for the 2048 bytes read
  fsio::TCardIo io(fsio::OpenerOf(tiny));
  const common::TResult<int> h = io.OpenCardDrive("card", fsio::TAccess::Read);
  ASSERT_TRUE(h);
  EXPECT_EQ(io.CardDataOrigin(*h).Error(), "Card read beyond the end of the drive");
  io.CloseCardDrive(*h);
}

TEST(CardDrive, ReadingOpensTheImageForReadingOnly) {
  fsio::TCardIo io;
  TTempDir dir;
  const std::string content(64 * 1024, 'x');
  auto image = dir.Write("card.img", content);
  // Mode 0444 makes the image read-only, so a read-write open can fail on permissions.
  ASSERT_EQ(::chmod(image.c_str(), 0444), 0);
  const common::TResult<int> opened = io.OpenCardDrive(image.string(), fsio::TAccess::Read);
  ASSERT_TRUE(opened) << opened.Error();
  const int h = *opened;
  uint8_t sector[512];
  EXPECT_TRUE(io.ReadCardData(h, sector, sizeof sector, 0));
  const common::TStatus written = io.WriteCardData(h, sector, sizeof sector, 0);
  EXPECT_NE(written.Error().find("reading only"), std::string::npos) << written.Error();
  EXPECT_TRUE(io.FlushCardDrive(h)) << "nothing to flush";
  // While the image is open, a second open is refused even for reading.
  EXPECT_FALSE(io.OpenCardDrive(image.string(), fsio::TAccess::Read)) << "still taken exclusively";
  io.CloseCardDrive(h);
  // The root user bypasses file permissions, so the permission check is made only for other users.
  if (::geteuid() != 0) {
    const common::TResult<int> refused = io.OpenCardDrive(image.string(), fsio::TAccess::ReadWrite);
    EXPECT_NE(refused.Error().find("Permission denied"), std::string::npos) << refused.Error();
  }
  // One extra byte is asked for, so growth of the file would show up as a longer string.
  std::string back(content.size() + 1, '\0');
  std::ifstream in(image, std::ios::binary);
  in.read(back.data(), static_cast<std::streamsize>(back.size()));
  back.resize(static_cast<size_t>(in.gcount()));
  EXPECT_EQ(back, content);
}

TEST(CardDrive, TransferCallbackCanBeTakenOutAndPutBack) {
  fsio::TCardIo io;
  int calls = 0;
  io.SetTransferCallback([&](int) { ++calls; });
  // Taking the callback leaves none installed; setting the taken one again restores it, and the
  // single call reaches the same counter.
  fsio::TTransferCallback taken = io.TakeTransferCallback();
  EXPECT_FALSE(io.GetTransferCallback());
  io.SetTransferCallback(taken);
  io.GetTransferCallback()(50);
  EXPECT_EQ(calls, 1);
  io.SetTransferCallback(nullptr);
}

TEST(CardDrive, ImageFileRoundTripThroughTheDriveOperations) {
  fsio::TCardIo io;
  TTempDir dir;
  auto image = dir.Write("card.img", std::string(1024 * 1024, '\0'));
  // For an image file, the capacity is its size in bytes; a missing file gives 0.
  EXPECT_EQ(io.DriveCapacity(image.string()), 1024u * 1024u);
  EXPECT_EQ(io.DriveCapacity((dir.Path() / "none.img").string()), 0u);

  common::TResult<int> h = io.OpenCardDrive(image.string(), fsio::TAccess::ReadWrite);
  ASSERT_TRUE(h) << h.Error();
  EXPECT_FALSE(io.OpenCardDrive(image.string(), fsio::TAccess::ReadWrite)) << "a drive is taken once";
  auto data = Pattern(70001, 5);
  // 70001 bytes at sector 129 is not a whole number of sectors, so the last sector gets a zero
  // tail inside the image.
  ASSERT_TRUE(io.WriteCardData(*h, data.data(), data.size(), 512 * 129));
  io.CloseCardDrive(*h);

  h = io.OpenCardDrive(image.string(), fsio::TAccess::ReadWrite);
  ASSERT_TRUE(h) << h.Error();
  std::vector<uint8_t> back(data.size());
  ASSERT_TRUE(io.ReadCardData(*h, back.data(), back.size(), 512 * 129));
  EXPECT_EQ(back, data);
  // 1024 bytes starting at the image's last sector would pass its end, so the write is refused.
  EXPECT_FALSE(io.WriteCardData(*h, data.data(), 1024, 1024 * 1024 - 512)) << "the image never grows";
  io.CloseCardDrive(*h);
  EXPECT_EQ(std::filesystem::file_size(image), 1024u * 1024u);
}

// Two cores in one process: each TCardIo has its own opener, handles and
// transfer callback.
TEST(CardIoContexts, TwoNeverSeeEachOthersDrivesOrOpener) {
  auto card = std::make_shared<TMemoryDevice>(64 * 1024);
  fsio::TCardIo first(fsio::OpenerOf(card));
  // The second context's opener finds no device at all, while the first one's opener serves the
  // memory card.
  fsio::TCardIo second([](const std::string&) { return nullptr; });
  int secondCalls = 0;
  second.SetTransferCallback([&](int) { ++secondCalls; });

  const common::TResult<int> opened = first.OpenCardDrive("card", fsio::TAccess::ReadWrite);
  ASSERT_TRUE(opened) << opened.Error();
  const int handle = *opened;
  // The second context cannot reach the drive through its own opener, although the first context
  // holds it.
  EXPECT_EQ(second.OpenCardDrive("card", fsio::TAccess::Read).Error(), "No card drive card");

  const std::vector<uint8_t> data = Pattern(1024);
  EXPECT_TRUE(first.WriteCardData(handle, data.data(), data.size(), 0));
  EXPECT_EQ(secondCalls, 0) << "the other core's progress stays still";
  std::vector<uint8_t> back(512);
  // Handles belong to the context that opened them; the other context treats the same number as
  // not open.
  EXPECT_EQ(second.ReadCardData(handle, back.data(), back.size(), 0).Error(), "Card drive not open")
      << "a handle of the other core";
  EXPECT_TRUE(first.ReadCardData(handle, back.data(), back.size(), 0));
  EXPECT_TRUE(std::equal(back.begin(), back.end(), data.begin()));
  first.CloseCardDrive(handle);
}

}  // namespace
