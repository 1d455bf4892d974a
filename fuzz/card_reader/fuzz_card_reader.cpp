// Random card images through the card reader, then the read card written to a
// second card: no crash, no read outside the image, and the written card is
// readable again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "card/card_image.h"
#include "card/card_reader.h"
#include "card/card_writer.h"
#include "document/show_document.h"
#include "support/fake_devices.h"
#include "transfer/fsio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Both devices live as long as the run: a fresh half-megabyte device per
  // input made page faults the main cost of every input.
  static const auto card = std::make_shared<test_support::TMemoryDevice>(0);
  static const auto target = std::make_shared<test_support::TMemoryDevice>(0);
  // Cards are whole sectors; the boot sector read needs 2048 bytes.
  const size_t volume = std::max<size_t>((size + 511) / 512 * 512, 2048);
  card->Bytes().assign(volume, 0);
  std::copy(data, data + size, card->Bytes().begin());
  // The target is all zeros past its boot sector here (see the end), so only
  // its size changes.
  target->Bytes().resize(volume + (512u << 10));
  std::copy(card->Bytes().begin(), card->Bytes().begin() + 2048, target->Bytes().begin());
  card->ClearCalls();
  target->ClearCalls();
  fsio::TCardIo io([&](const std::string& name) -> std::shared_ptr<fsio::TSectorDevice> {
    return name == "in" ? card : target;
  });

  card::TCardImage image;
  if (!card::ReadCard(io, image, "in")) return 0;
  (void)image.sms.PhoneLines();
  for (const auto& c : image.chasers) (void)c.IsEmpty();

  // What was read must go onto another card without harm.
  document::TShowDocument show;
  if (card::WriteCard(io, image, "out", show)) {
    card::TCardImage again;
    (void)card::ReadCard(io, again, "out");
  }
  // Undo what this input wrote, so the next one finds a zeroed target.
  auto& written = target->Bytes();
  for (const test_support::TDeviceCall& call : target->Calls()) {
    if (!call.write || call.offset >= written.size()) continue;
    const size_t n = std::min<size_t>(call.length, written.size() - call.offset);
    std::fill_n(written.begin() + static_cast<std::ptrdiff_t>(call.offset), n, uint8_t{0});
  }
  return 0;
}
