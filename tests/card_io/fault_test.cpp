// A write stopped at any device write leaves the old show, the cleared header
// or the complete new show on the card, never part of one: whether the write
// fails there (and clears the header on the way out) or the card dies there
// (pulled, or the writer killed: nothing after it reaches the card).
#include <gtest/gtest.h>

#include <algorithm>

#include "card_fixture.h"
#include "support/fake_devices.h"

namespace {

using cardtest::HeaderOnCard;
using cardtest::TShow;

constexpr uint32_t kOrigin = 97;
constexpr size_t kCardBytes = 4u << 20;

struct FaultShow {
  FaultShow() {
    test_support::WriteIlda(dir / "a.ild", test_support::RandomFrames(6, 900, 1));
    test_support::WriteIlda(dir / "b.ild", test_support::RandomFrames(2, 50, 2));
    show.SetAnimFile(0, dir / "a.ild", "A");
    show.SetAnimFile(7, dir / "b.ild", "B");
    show.doc.Text(2).val = "text";
  }
  test_support::TTempDir dir;
  TShow show;
};

std::vector<uint8_t> OldCard(const std::filesystem::path& dir) {
  // A card holding an earlier, different show.
  auto dev = std::make_shared<test_support::TMemoryDevice>(kCardBytes);
  test_support::FormatBoot(dev->Bytes());
  test_support::WriteIlda(dir / "old.ild", test_support::RandomFrames(3, 300, 3));
  TShow old;
  old.SetAnimFile(3, dir / "old.ild", "OLD");
  old.doc.Text(9).val = "older";
  app::TCardCommands cmd(fsio::OpenerOf(dev));
  auto ctx = old.Context();
  EXPECT_TRUE(cmd.WriteToCard(ctx, "card"));
  return dev->Bytes();
}

std::vector<uint16_t> ClearedHeader() {
  std::vector<uint16_t> cleared(768, 0);
  cleared[21] = 256;
  return cleared;
}

// Logs the writes (by volume sector) and flushes that reach a device, in order.
class TLoggingDevice : public fsio::TSectorDevice {
 public:
  explicit TLoggingDevice(std::shared_ptr<fsio::TSectorDevice> inner) : inner_(std::move(inner)) {}
  common::TStatus Open(fsio::TAccess access) override { return inner_->Open(access); }
  void Close() override { inner_->Close(); }
  bool IsOpen() const override { return inner_->IsOpen(); }
  common::TResult<uint64_t> Read(uint8_t* dst, size_t length, uint64_t offset) override {
    return inner_->Read(dst, length, offset);
  }
  common::TStatus Write(const uint8_t* src, size_t length, uint64_t offset) override {
    log.push_back(static_cast<int64_t>(offset / 512));
    return inner_->Write(src, length, offset);
  }
  common::TStatus Flush() override {
    log.push_back(kFlush);
    return inner_->Flush();
  }
  uint64_t Size() override { return inner_->Size(); }

  static constexpr int64_t kFlush = -1;
  std::vector<int64_t> log;

 private:
  std::shared_ptr<fsio::TSectorDevice> inner_;
};

TEST(CardWriteFaults, AWriteStoppedAtAnyDeviceWriteLeavesTheOldShowNoShowOrTheNewShow) {
  FaultShow f;
  const std::vector<uint8_t> old = OldCard(f.dir.Path());
  ASSERT_NE(HeaderOnCard(old, kOrigin), ClearedHeader());

  // The reference run: how many writes a whole card takes, and the card it leaves.
  auto ref = std::make_shared<test_support::TMemoryDevice>(kCardBytes);
  ref->Bytes() = old;
  auto counting = std::make_shared<test_support::TFaultyDevice>(ref);
  auto logging = std::make_shared<TLoggingDevice>(counting);
  std::vector<uint8_t> complete;
  int writes = 0;
  {
    app::TCardCommands cmd(fsio::OpenerOf(logging));
    auto ctx = f.show.Context();
    ASSERT_TRUE(cmd.WriteToCard(ctx, "card"));
    complete = ref->Bytes();
    writes = counting->writes();
  }
  ASSERT_GT(writes, 2 * 64) << "at least every text and chaser record is a write of its own";

  // A power cut keeps what was flushed and any part of what was not: the
  // header goes alone between flushes, cleared first and complete last, so
  // no part of the data can reach the card without it or it without the data.
  const int64_t header = kOrigin;
  const std::vector<int64_t>& log = logging->log;
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[0], header) << "the cleared header is the first write";
  EXPECT_EQ(log[1], TLoggingDevice::kFlush);
  const auto last = std::find(log.rbegin(), log.rend(), header);
  ASSERT_NE(last, log.rend());
  EXPECT_EQ(*(last - 1), TLoggingDevice::kFlush) << "the complete header is flushed";
  EXPECT_EQ(*(last + 1), TLoggingDevice::kFlush) << "everything before the complete header is flushed first";
  EXPECT_EQ(std::count(log.begin(), log.end(), header), 2) << "the header is written twice, no more";

  for (const bool dies : {false, true}) {
    for (int k = 1; k <= writes + 1; ++k) {
      SCOPED_TRACE((dies ? "card dies at write " : "failing write ") + std::to_string(k));
      auto inner = std::make_shared<test_support::TMemoryDevice>(kCardBytes);
      inner->Bytes() = old;
      auto faulty = std::make_shared<test_support::TFaultyDevice>(inner, k);
      faulty->dies = dies;
      f.show.messages = {};
      app::TCardCommands cmd(fsio::OpenerOf(faulty));
      auto ctx = f.show.Context();
      const common::TStatus written = cmd.WriteToCard(ctx, "card");
      EXPECT_FALSE(faulty->IsOpen());
      if (k > writes) {
        EXPECT_TRUE(written) << written.Error();
        EXPECT_TRUE(inner->Bytes() == complete) << "the new show, complete";
        continue;
      }
      EXPECT_FALSE(written);
      EXPECT_EQ(f.show.messages.lastCaption, "Problem:");
      EXPECT_EQ(f.show.messages.lastText, "Error while writing to CF card\n" + written.Error());
      if (dies && k == 1) {
        EXPECT_TRUE(inner->Bytes() == old) << "nothing reached the card: the old show";
        EXPECT_FALSE(cmd.LastWriteReport().cleared);
      } else {
        EXPECT_EQ(HeaderOnCard(inner->Bytes(), kOrigin), ClearedHeader()) << "no show";
        EXPECT_EQ(cmd.LastWriteReport().cleared, !dies) << "said to be cleared only when it was written so";
      }
    }
  }
}

}  // namespace
