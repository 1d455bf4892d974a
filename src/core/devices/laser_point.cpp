/*
 * Builds and reads the byte records of TLaserPointArray. Resize zero-fills the array, Set writes
 * one record's fields at fixed offsets with little-endian coordinates, and Get reads them back.
 * The static asserts tie the offset table to the packed LaserPoint struct.
 */
#include "devices/laser_point.h"

#include <algorithm>
#include <cstddef>

#include "common/byteorder.h"
#include "xsp/kvdriver.h"

namespace devices {

// If the struct and the offset table ever differ, the build fails, so plug-ins and this code
// always see one layout.
static_assert(sizeof(LaserPoint) == kLaserPointSize);
static_assert(offsetof(LaserPoint, x) == laser_point::kX);
static_assert(offsetof(LaserPoint, y) == laser_point::kY);
static_assert(offsetof(LaserPoint, red) == laser_point::kRed);
static_assert(offsetof(LaserPoint, green) == laser_point::kGreen);
static_assert(offsetof(LaserPoint, blue) == laser_point::kBlue);
static_assert(offsetof(LaserPoint, lit) == laser_point::kLit);
static_assert(offsetof(LaserPoint, hold) == laser_point::kHold);

void TLaserPointArray::Resize(std::size_t count) {
  // For example, 100 points take 1500 bytes.
  bytes_.resize(count * kLaserPointSize);
  // resize only zeroes new bytes; the fill also clears reused ones, so the unnamed bytes of every
  // record are 0.
  std::fill(bytes_.begin(), bytes_.end(), uint8_t{0});
}

void TLaserPointArray::Set(std::size_t k, const TLaserPointValues& p) {
  uint8_t* r = bytes_.data() + k * kLaserPointSize;
  // A negative coordinate is stored in two's complement: -1 becomes bytes FF FF.
  byteorder::PutLE16(r + laser_point::kX, static_cast<uint16_t>(p.x));
  byteorder::PutLE16(r + laser_point::kY, static_cast<uint16_t>(p.y));
  r[laser_point::kRed] = p.red;
  r[laser_point::kGreen] = p.green;
  r[laser_point::kBlue] = p.blue;
  r[laser_point::kLit] = p.lit ? KV_POINT_LIT : KV_POINT_DARK;
  r[laser_point::kHold] = p.hold;
}

TLaserPointValues TLaserPointArray::Get(std::size_t k) const {
  const uint8_t* r = bytes_.data() + k * kLaserPointSize;
  TLaserPointValues p;
  // The signed read turns FF FF back into -1.
  p.x = byteorder::GetLES16(r + laser_point::kX);
  p.y = byteorder::GetLES16(r + laser_point::kY);
  p.red = r[laser_point::kRed];
  p.green = r[laser_point::kGreen];
  p.blue = r[laser_point::kBlue];
  // Any non-zero lit byte reads as lit.
  p.lit = r[laser_point::kLit] != 0;
  p.hold = r[laser_point::kHold];
  return p;
}

}  // namespace devices
