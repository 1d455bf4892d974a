// A card read, write, check or copy that fails says what failed and why: the
// reason the drive gave reaches the caller, and a copy that stopped after it
// began to write says whether the target holds an empty show.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "card/card_anim_frames.h"
#include "card/card_copy.h"
#include "card/card_image.h"
#include "card/card_reader.h"
#include "card/card_verifier.h"
#include "card/card_writer.h"
#include "common/byteorder.h"
#include "document/show_document.h"
#include "support/fake_devices.h"
#include "support/memory_card.h"
#include "transfer/fsio.h"

namespace {

using test_support::TFaultyDevice;
using test_support::TMemoryDevice;

// Drive names opening the devices given; any other name opens nothing.
fsio::TDeviceOpener Drives(std::map<std::string, std::shared_ptr<fsio::TSectorDevice>> drives) {
  // The opener keeps its own copy of the map; openers built from the same devices share them, so a
  // copy's writes stay visible through the test's own pointers.
  return [drives = std::move(drives)](const std::string& name) -> std::shared_ptr<fsio::TSectorDevice> {
    const auto found = drives.find(name);
    return found == drives.end() ? nullptr : found->second;
  };
}

// A 4 MiB memory device whose boot sector FormatBoot has written.
std::shared_ptr<TMemoryDevice> FormattedCard() {
  auto device = std::make_shared<TMemoryDevice>(4u << 20);
  test_support::FormatBoot(device->Bytes());
  return device;
}

// The header's marker word, read little-endian from the card origin sector at word kMarker.
uint16_t MarkerOf(TMemoryDevice& device) {
  return byteorder::GetLE16(device.Bytes().data() + test_support::TMemoryCard::kOrigin * 512 +
                            2 * card::header_word::kMarker);
}

TEST(CardFailures, AFailedOpenSaysWhichDriveAndWhy) {
  auto device = FormattedCard();
  device->refuseOpen = true;
  fsio::TCardIo io(Drives({{"card", device}}));
  // An open the device refuses carries its reason after the drive name; a name the opener does not
  // know gets nullptr, reported as No card drive.
  const std::string busy = "Cannot open the card drive \"card\": Device busy";
  const std::string none = "Cannot open the card drive \"E:\": No card drive E:";
  struct TCase {
    const char* what;
    std::function<std::string(const std::string& drive)> error;
  };
  const TCase cases[] = {
      {"read",
       [&](const std::string& d) {
         card::TCardImage image;
         return card::ReadCard(io, image, d).Error();
       }},
      {"peek", [&](const std::string& d) { return card::PeekCardShow(io, d).Error(); }},
      {"check", [&](const std::string& d) { return card::VerifyCard(io, d).error; }},
      {"animation", [&](const std::string& d) { return card::ReadCardAnim(io, d, 0).Error(); }},
      {"text", [&](const std::string& d) { return card::ReadCardText(io, d, 0).Error(); }},
      {"write",
       [&](const std::string& d) {
         card::TCardImage image;
         document::TShowDocument show;
         return card::WriteCard(io, image, d, show).Error();
       }},
      {"copy from",
       [&](const std::string& d) {
         card::TCopyReport report;
         // The target "other" is unknown too, but the expected message names d, so the source's
         // failure is the one reported.
         return card::CopyCard(io, d, "other", {}, report).Error();
       }},
  };
  // Each operation, given a busy drive and an unknown one, reports the same two messages.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.error("card"), busy);
    EXPECT_EQ(c.error("E:"), none);
  }
}

// A card written by the writer, which the copy takes as its source.
class CardCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    fsio::TCardIo io(Drives({{"source", source_}}));
    card::TCardImage image;
    document::TShowDocument show;
    // Default player settings packed into the image params, then written and checked, so every
    // copy test starts from a card that verifies.
    show.ResetPlayerSettings(false);
    image.params.SetPlayerSettings(show.settings.Pack());
    const common::TStatus written = card::WriteCard(io, image, "source", show);
    ASSERT_TRUE(written) << written.Error();
    ASSERT_TRUE(card::VerifyCard(io, "source").Valid()) << card::VerifyCard(io, "source").Text();
  }

  // Each call builds an opener with the source and the given target; report_ is shared by all
  // calls within one test.
  common::TStatus CopyTo(const std::shared_ptr<fsio::TSectorDevice>& target) {
    fsio::TCardIo io(Drives({{"source", source_}, {"target", target}}));
    return card::CopyCard(io, "source", "target", {}, report_);
  }

  std::shared_ptr<TMemoryDevice> source_ = FormattedCard();
  std::shared_ptr<TMemoryDevice> target_ = FormattedCard();
  card::TCopyReport report_;
};

TEST_F(CardCopy, CopiesAndReportsTheFigures) {
  const common::TStatus copied = CopyTo(target_);
  ASSERT_TRUE(copied) << copied.Error();
  // The report gives the source's origin sector, kOrigin for these cards.
  EXPECT_EQ(report_.sourceOrigin, test_support::TMemoryCard::kOrigin);
  EXPECT_GT(report_.sectors, 0u);
  EXPECT_FALSE(report_.cleared);
}

TEST_F(CardCopy, AFailedWriteGivesTheDevicesReasonAndClearsTheTarget) {
  // The faulty device wraps target_, so what did reach the card can be read from target_ itself.
  auto faulty = std::make_shared<TFaultyDevice>(target_, /*failWrite=*/2);
  const common::TStatus copied = CopyTo(faulty);
  EXPECT_EQ(copied.Error(), "Cannot write the card image to \"target\": Injected device failure");
  EXPECT_TRUE(report_.cleared);
  // Cleared: target_ holds the header marker, so a header was written before the copy stopped.
  EXPECT_EQ(MarkerOf(*target_), card::kHeaderMarker);
}

TEST_F(CardCopy, ATargetThatCannotBeFlushedIsNotSaidToBeCleared) {
  auto faulty = std::make_shared<TFaultyDevice>(target_);
  // Writes pass but the final flush fails, so nothing written is known to be on the card.
  faulty->failFlush = true;
  const common::TStatus copied = CopyTo(faulty);
  EXPECT_EQ(copied.Error(), "Cannot finish writing to \"target\": Injected device failure");
  EXPECT_FALSE(report_.cleared) << "the cleared header never reached the card";
}

TEST_F(CardCopy, RefusedOnTheSameDriveAndOnATargetWithoutAVolume) {
  fsio::TCardIo io(Drives({{"source", source_}}));
  EXPECT_EQ(card::CopyCard(io, "source", "source", {}, report_).Error(),
            "\"source\" and \"source\" are the same card; nothing copied");
  // No boot sector signature: the copy stops after the target's first read.
  auto blank = std::make_shared<TMemoryDevice>(4u << 20);
  EXPECT_EQ(CopyTo(blank).Error(),
            "Cannot find the data area of \"target\": No FAT volume on the drive (no boot sector signature); "
            "format the card with FAT16");
  EXPECT_FALSE(report_.cleared);
  EXPECT_EQ(blank->Calls().size(), 1u) << "only the boot sector was read";
}

TEST(CardWriteFailures, ACardThatCannotBeFlushedIsNotSaidToBeCleared) {
  auto faulty = std::make_shared<TFaultyDevice>(FormattedCard());
  faulty->failFlush = true;
  fsio::TCardIo io(Drives({{"card", faulty}}));
  card::TCardImage image;
  document::TShowDocument show;
  card::TWriteReport report;
  // WriteCard fills the report when one is given; a failed flush leaves cleared false, as in the
  // copy.
  const common::TStatus written = card::WriteCard(io, image, "card", show, &report);
  EXPECT_EQ(written.Error(), "Cannot finish writing to the card: Injected device failure");
  EXPECT_FALSE(report.cleared);
}

}  // namespace
