#pragma once
// The array of 15-byte laser point records handed to a driver plug-in's KVDraw. The bytes
// are built with explicit little-endian stores; include/xsp/kvdriver.h describes the same
// layout as a packed struct for plug-in authors.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace devices {

/// Size of one LaserPoint record in bytes.
inline constexpr std::size_t kLaserPointSize = 15;

/// Byte offsets inside one record.
namespace laser_point {
inline constexpr std::size_t kX = 0;  ///< 16-bit signed, little-endian
inline constexpr std::size_t kY = 2;  ///< 16-bit signed, little-endian
inline constexpr std::size_t kRed = 6;
inline constexpr std::size_t kGreen = 7;
inline constexpr std::size_t kBlue = 8;
inline constexpr std::size_t kLit = 12;  ///< 255 lit, 0 dark
inline constexpr std::size_t kHold = 14;
}  // namespace laser_point

/// One point as the record stores it (for building and for reading back in tests).
struct TLaserPointValues {
  int16_t x = 0;
  int16_t y = 0;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool lit = false;
  uint8_t hold = 0;
};

/// A growable array of LaserPoint records. Resizing keeps the allocation, so a preview
/// thread can reuse one array for every step.
class TLaserPointArray {
 public:
  /// Sets the number of records; every record is zero-filled.
  void Resize(std::size_t count);
  std::size_t Count() const { return bytes_.size() / kLaserPointSize; }
  /// Writes record k (k < Count()); bytes the record does not name stay 0.
  void Set(std::size_t k, const TLaserPointValues& p);
  TLaserPointValues Get(std::size_t k) const;
  const uint8_t* Data() const { return bytes_.data(); }
  std::size_t SizeInBytes() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace devices
