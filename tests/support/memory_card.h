#pragma once
// A card held in memory: a volume with a FAT boot sector, which every drive
// name opens through the card's own TCardIo (or through Opener() installed in
// another one, such as a card command's).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "support/fake_devices.h"
#include "transfer/fsio.h"

namespace test_support {

/// A FAT16 boot sector over the whole volume with the data origin
/// reserved + fats * fatSectors + rootEntries / 16 (97 with the defaults).
void FormatBoot(std::vector<uint8_t>& volume, uint16_t reserved = 1, uint8_t fats = 2,
                uint16_t fatSectors = 32, uint16_t rootEntries = 512);

struct TMemoryCard {
  /// The data origin of a card formatted with FormatBoot's defaults.
  static constexpr uint32_t kOrigin = 97;

  explicit TMemoryCard(size_t bytes = 8u << 20, uint16_t reserved = 1);

  std::vector<uint8_t>& Bytes() { return device->Bytes(); }

  /// Hands out this card for every drive name.
  fsio::TDeviceOpener Opener() const { return fsio::OpenerOf(device); }

  std::shared_ptr<TMemoryDevice> device;
  fsio::TCardIo io;
};

}  // namespace test_support
