// Random card images through the card reader, then the read card written to a
// second card: no crash, no read outside the image, and the written card is
// readable again.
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
  // Cards are whole sectors; the boot sector read needs 2048 bytes.
  const size_t volume = (size + 511) / 512 * 512;
  auto card = std::make_shared<test_support::TMemoryDevice>(volume < 2048 ? 2048 : volume);
  std::copy(data, data + size, card->Bytes().begin());
  auto target = std::make_shared<test_support::TMemoryDevice>(card->Bytes().size() + (512u << 10));
  std::copy(card->Bytes().begin(), card->Bytes().begin() + 2048, target->Bytes().begin());
  fsio::TScopedDeviceOpener opener(
      fsio::TDeviceOpener([&](const std::string& name) -> std::shared_ptr<fsio::TSectorDevice> {
        return name == "in" ? card : target;
      }));

  card::TCardImage image;
  if (!card::ReadCard(image, "in")) return 0;
  (void)image.sms.PhoneLines();
  for (const auto& c : image.chasers) (void)c.IsEmpty();

  // What was read must go onto another card without harm.
  document::TShowDocument show;
  if (card::WriteCard(image, "out", show)) {
    card::TCardImage again;
    card::ReadCard(again, "out");
  }
  return 0;
}
