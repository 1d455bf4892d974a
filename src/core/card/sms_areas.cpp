/*
 * Sizes and zero-fills two SMS buffers and a phone-number buffer, then turns the phone entries a
 * card recorded into text lines. The spans point into phone's storage, so they are rebound after
 * each reassignment of it. Entries are counted from the header's recorded sector count, not from
 * the buffer size.
 */
#include "card/sms_areas.h"

#include <algorithm>

namespace card {

namespace {
constexpr int kSector = 512;
int CeilSectors(int bytes) { return (bytes + kSector - 1) / kSector; }
}  // namespace

// With the defaults, A's 2000 bytes give 4 sectors and B's 990 give 2, and the phone area gets
// (17280 + 4) / 512 + 1 = 34.
TSmsAreas::TSmsAreas(int capacityA, int capacityPhone, int capacityB)
    : areaASectors_(CeilSectors(capacityA * kEntryBytesA)),
      areaBSectors_(CeilSectors(capacityB * kEntryBytesB)),
      // The player sizes the phone area with a whole extra sector.
      phoneSectors_((capacityPhone * kPhoneEntryBytes + kPhoneHeadBytes) / kSector + 1) {
  areaA.assign(static_cast<size_t>(areaASectors_) * kSector, 0);
  areaB.assign(static_cast<size_t>(areaBSectors_) * kSector, 0);
  phone.assign(static_cast<size_t>(phoneSectors_) * kSector, 0);
  BindAreas();
}

void TSmsAreas::BindAreas() {
  std::span<uint8_t> all(phone);
  head0 = all.subspan(0, 2);
  head1 = all.subspan(2, 2);
  entries = all.subspan(kPhoneHeadBytes);
}

void TSmsAreas::ReplacePhoneBuffer(int recordedSectors) {
  recorded_ = std::max(recordedSectors, 0);
  // The buffer never drops below phoneSectors_: 10 recorded gives 34 sectors and 40 gives 40,
  // while a negative count is kept as 0.
  phone.assign(static_cast<size_t>(std::max(recorded_, phoneSectors_)) * kSector, 0);
  BindAreas();
}

int TSmsAreas::PhoneEntryCount() const {
  if (recorded_ == 0) return 0;
  // With 34 sectors this gives (17408 - 4) / 16 = 1087 entries.
  return (recorded_ * kSector - kPhoneHeadBytes) / kPhoneEntryBytes;
}

std::optional<TPhoneEntry> TSmsAreas::PhoneEntry(int i) const {
  if (i < 0 || i >= PhoneEntryCount()) return std::nullopt;
  const auto off = static_cast<size_t>(i) * kPhoneEntryBytes;
  if (off + kPhoneEntryBytes > entries.size()) return std::nullopt;
  const uint8_t* p = entries.data() + off;
  if (p[0] == 0) return std::nullopt;
  TPhoneEntry e;
  e.digitCount = p[0];
  e.day = p[2];
  e.month = p[3];
  e.year = p[4];
  e.hour = p[5];
  e.minute = p[6];
  e.international = (p[7] & 0x80) != 0;
  // Digit bytes from offset 7 hold two digits each as a decimal value, tens first; the cap of 18
  // keeps reads inside the 16-byte entry.
  const int n = std::min<int>(p[0], kMaxDigits);
  for (int k = 0; k < n; ++k) {
    uint8_t v = p[7 + k / 2];
    // Bit 7 of the first digit byte is the international flag, so 0x83 decodes as digits 0 and 3.
    if (k / 2 == 0) v &= 0x7F;
    e.digits.push_back(static_cast<char>('0' + (k % 2 == 0 ? v / 10 : v % 10)));
  }
  return e;
}

std::string TSmsAreas::PhoneLine(const TPhoneEntry& e) {
  auto two = [](uint8_t v) {
    return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
  };
  std::string line =
      two(e.day) + "." + two(e.month) + "." + two(e.year) + "; " + two(e.hour) + ":" + two(e.minute) + "; ";
  if (e.international) line += '+';
  return line + e.digits;
}

std::vector<std::string> TSmsAreas::PhoneLines() const {
  std::vector<std::string> lines;
  const int n = PhoneEntryCount();
  for (int i = 0; i < n; ++i)
    if (auto e = PhoneEntry(i)) lines.push_back(PhoneLine(*e));
  return lines;
}

}  // namespace card
