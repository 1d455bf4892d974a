#pragma once
// The SMS areas and the phone-number area of the card. The player fills them;
// this program reserves the SMS areas as zeros and carries the phone numbers
// it read from a card back onto the next card it writes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace card {

/// One used entry of the phone-number area (16 bytes on the card).
struct TPhoneEntry {
  uint8_t digitCount = 0;
  uint8_t day = 0, month = 0, year = 0, hour = 0, minute = 0;
  bool international = false;  ///< bit 7 of the first digit byte
  std::string digits;          ///< at most 18 digits, as characters
};

class TSmsAreas {
 public:
  static constexpr int kEntryBytesA = 10;
  static constexpr int kEntryBytesB = 9;
  static constexpr int kPhoneEntryBytes = 16;
  static constexpr int kPhoneHeadBytes = 4;
  static constexpr int kMaxDigits = 18;

  /// Capacities in entries of SMS area A, the phone-number area and SMS area B.
  TSmsAreas(int capacityA = 200, int capacityPhone = 1080, int capacityB = 110);

  /// Sizes in sectors as the card header records them: A 4, B 2, phone 34.
  int AreaASectors() const { return areaASectors_; }
  int AreaBSectors() const { return areaBSectors_; }
  int PhoneSectors() const { return phoneSectors_; }

  /// Zero-filled buffers; the writer writes AreaASectors() etc. sectors of each.
  std::vector<uint8_t> areaA;
  std::vector<uint8_t> areaB;
  std::vector<uint8_t> phone;

  /// Views into the phone buffer: the two head words the player keeps, then the entries.
  std::span<uint8_t> head0, head1, entries;

  /// Points the three views at offsets 0, 2 and 4 of the phone buffer.
  void BindAreas();

  /// Replaces the phone buffer by max(recordedSectors, PhoneSectors()) zero
  /// sectors and binds the views; recordedSectors is what the card header says.
  void ReplacePhoneBuffer(int recordedSectors);
  /// Sectors the last card read recorded for the phone area (0 before any read).
  int RecordedPhoneSectors() const { return recorded_; }

  /// Entries examined: (recorded sectors * 512 - 4) / 16, 0 when none recorded.
  int PhoneEntryCount() const;
  /// Entry i when it is used (digit count > 0).
  std::optional<TPhoneEntry> PhoneEntry(int i) const;
  /// "dd.mm.yy; hh:mm; [+]digits" of a used entry.
  static std::string PhoneLine(const TPhoneEntry& e);
  /// One line per used entry, in card order.
  std::vector<std::string> PhoneLines() const;

 private:
  int areaASectors_;
  int areaBSectors_;
  int phoneSectors_;
  int recorded_ = 0;
};

}  // namespace card
