/*
 * Writes a minimal FAT boot sector into a byte volume, and builds a memory card whose TCardIo
 * opens that same shared device.
 */
#include "memory_card.h"

#include "common/byteorder.h"

namespace test_support {

void FormatBoot(std::vector<uint8_t>& volume, uint16_t reserved, uint8_t fats, uint16_t fatSectors,
                uint16_t rootEntries) {
  uint8_t* b = volume.data();
  b[0] = 0xEB;
  b[1] = 0x3C;
  b[2] = 0x90;
  byteorder::PutLE16(b + 11, 512);
  b[13] = 4;
  byteorder::PutLE16(b + 14, reserved);
  b[16] = fats;
  byteorder::PutLE16(b + 17, rootEntries);
  byteorder::PutLE16(b + 22, fatSectors);
  // The sector count goes into the 16-bit field when it fits, else into the 32-bit one. The
  // default 8 MiB card has 16384 sectors and uses the 16-bit field.
  const uint64_t total = volume.size() / 512;
  if (total < 0x10000)
    byteorder::PutLE16(b + 19, static_cast<uint16_t>(total));
  else
    byteorder::PutLE32(b + 32, static_cast<uint32_t>(total));
  b[510] = 0x55;
  b[511] = 0xAA;
}

TMemoryCard::TMemoryCard(size_t bytes, uint16_t reserved)
    : device(std::make_shared<TMemoryDevice>(bytes)), io(fsio::OpenerOf(device)) {
  FormatBoot(device->Bytes(), reserved);
}

}  // namespace test_support
