/*
 * Checks TDMXValsModel, the grid editor for the anim, text and beam DMX tables and the DMX
 * addressing, along with TColourPicker's mapping between pixels and colour numbers. The model is
 * opened on a document and edited through its grid cells on any tab. Close with true writes the
 * grids and the addressing back, and Close with false drops them.
 */
#include <gtest/gtest.h>

#include "editors/colour_picker.h"
#include "editors/dmx.h"
#include "show_fixture.h"

namespace {

using editors::TColourPicker;
using editors::TDMXValsModel;

class DMX : public ::testing::Test, protected TShowFixture {
 protected:
  DMX() { model.Open(doc); }
  void Set(int slot, int channel, const std::string& text) {
    // Row 0 is the header, so slot s is row s + 1, and channel c sits kFirstChannelColumn + c
    // columns in.
    model.Grid().SetCell(TDMXValsModel::kFirstChannelColumn + channel, slot + 1, text);
  }
  TDMXValsModel model;
};

TEST(DMXConversion, ChannelValues) {
  struct Case {
    const char* text;
    int value;
  };
  // Numbers above 255 clamp to 255; empty, negative, non-numeric and overflowing texts give 0.
  const Case cases[] = {{"300", 255}, {"255", 255}, {"0", 0},   {"17", 17},       {"", 0},
                        {"abc", 0},   {"-3", 0},    {"12x", 0}, {"9999999999", 0}};
  for (const Case& c : cases) EXPECT_EQ(TDMXValsModel::ChannelValue(c.text), c.value) << c.text;
}

TEST_F(DMX, FillShowsTablesAndNames) {
  doc.beamdmx.SetValue(63, 15, 200);
  doc.settings.start_adr_master = 33;
  doc.settings.refpos = 1;
  model.Open(doc);
  EXPECT_EQ(model.Grid().Cell(2, 0), "C 1");
  EXPECT_EQ(model.Grid().Cell(1, 1), "Anim01");
  EXPECT_EQ(model.Grid().Cell(2, 1), "0");
  EXPECT_EQ(model.Addressing().start_adr_master, 33);
  EXPECT_TRUE(model.Addressing().refpos);
  model.SelectTab(TDMXValsModel::BeamsTab);
  // Beam slot 63, channel 15 is row 64, column 17; column 1 holds the slot name.
  EXPECT_EQ(model.Grid().Cell(17, 64), "200");
  EXPECT_EQ(model.Grid().Cell(1, 64), "Beam64");
}

TEST_F(DMX, EditsOfSeveralTabsAndCutTexts) {
  Set(0, 0, "300");
  Set(0, 1, "12345678901");  // cut to 10 characters: still a number, above 255
  Set(0, 2, "1234567890x");  // the cut drops the letter: a number again
  Set(0, 3, "12345 6789");   // 10 characters, no number
  model.SelectTab(TDMXValsModel::BeamsTab);
  // Edits on the anims tab are kept while another tab is shown.
  EXPECT_EQ(model.Text(TDMXValsModel::AnimsTab, 0, 1), "1234567890");
  Set(5, 15, "77");
  // One Close writes the edits of every tab.
  model.Close(true, doc);
  EXPECT_EQ(doc.animdmx.GetValue(0, 0), 255);
  EXPECT_EQ(doc.animdmx.GetValue(0, 1), 255);
  EXPECT_EQ(doc.animdmx.GetValue(0, 2), 255);
  EXPECT_EQ(doc.animdmx.GetValue(0, 3), 0);
  EXPECT_EQ(doc.beamdmx.GetValue(5, 15), 77);
  EXPECT_EQ(model.SelectedTab(), TDMXValsModel::BeamsTab);  // survives to the next opening
}

TEST_F(DMX, CancelLeavesDocumentAndAddressing) {
  doc.textdmx.SetValue(1, 1, 9);
  model.Open(doc);
  model.SelectTab(TDMXValsModel::TextsTab);
  Set(1, 1, "100");
  model.Addressing().num_channels = 3;
  // Cancelling drops both the cell edit and the addressing change; reopening shows the document's
  // 9 again.
  model.Close(false, doc);
  EXPECT_EQ(doc.textdmx.GetValue(1, 1), 9);
  EXPECT_EQ(doc.settings.num_channels, 16);
  model.Open(doc);
  EXPECT_EQ(model.Grid().Cell(3, 2), "9");
}

TEST_F(DMX, AddressingOnOk) {
  // As the results show, the fields are slave start, master start, channel count and refpos. 600
  // is clamped to 504, and a count of 0 is raised to 1.
  model.Addressing() = {600, 2, 0, true};
  model.Close(true, doc);
  EXPECT_EQ(doc.settings.start_adr_slave, 504);
  EXPECT_EQ(doc.settings.start_adr_master, 2);
  EXPECT_EQ(doc.settings.num_channels, 1);
  EXPECT_EQ(doc.settings.refpos, 1);
}

TEST_F(DMX, CopyAcrossTabs) {
  Set(0, 4, "5");
  Set(1, 4, "6");
  // The copied block starts at column 2, so the name column is left out.
  model.Copy({0, 1, 6, 2});  // starts at the first channel column at the earliest
  EXPECT_EQ(model.CopyBuffer().block.left, 2);
  model.SelectTab(TDMXValsModel::TextsTab);
  // The two copied rows repeat over the four target rows, and an empty string means success.
  EXPECT_EQ(model.Paste({6, 20, 6, 23}), "");
  EXPECT_EQ(model.Grid().Cell(6, 20), "5");
  EXPECT_EQ(model.Grid().Cell(6, 21), "6");
  EXPECT_EQ(model.Grid().Cell(6, 22), "5");
  EXPECT_EQ(model.Grid().Cell(5, 20), "0");
  model.Close(true, doc);
  EXPECT_EQ(doc.textdmx.GetValue(19, 4), 5);
  EXPECT_EQ(doc.textdmx.GetValue(22, 4), 6);

  // A block with a cell out of the channels' range pastes nothing and says where.
  model.SelectTab(TDMXValsModel::AnimsTab);
  Set(1, 4, "300");
  model.Copy({6, 1, 6, 2});
  model.SelectTab(TDMXValsModel::BeamsTab);
  // Row 31 receives the 300 from the second copied row. The paste is refused as a whole, so rows
  // 30 to 33 keep 0.
  EXPECT_EQ(
      model.Paste({6, 30, 6, 33}),
      "Nothing was pasted: row 31, C 5: A DMX value is a whole number from 0 to 255; 300 is refused, the "
      "cell keeps 0.");
  for (int r = 30; r <= 33; ++r) EXPECT_EQ(model.Grid().Cell(6, r), "0") << r;
}

TEST(ColourPicker, PickMath) {
  struct Case {
    int x, y, number;
  };
  // Squares are 15 pixels wide on a 16 by 16 grid, and number = (y / 15) * 16 + x / 15. So (239,
  // 239) gives 255, and anything outside 0 to 239 gives -1.
  const Case cases[] = {{0, 0, 0},   {239, 239, 255}, {15, 0, 1}, {0, 15, 16},
                        {14, 14, 0}, {240, 0, -1},    {-1, 5, -1}};
  for (const Case& c : cases) EXPECT_EQ(TColourPicker::NumberAt(c.x, c.y), c.number) << c.x << "," << c.y;
  TColourPicker p;
  p.Select(40);
  EXPECT_EQ(p.Selected(), 40);
  // A pick outside the grid returns false and keeps the selection; Select clamps to 0 to 255.
  EXPECT_FALSE(p.PickAt(300, 0));
  EXPECT_EQ(p.Selected(), 40);
  EXPECT_TRUE(p.PickAt(239, 239));
  EXPECT_EQ(p.Selected(), 255);
  p.Select(300);
  EXPECT_EQ(p.Selected(), 255);
  p.Select(-7);
  EXPECT_EQ(p.Selected(), 0);
  // Number 17 is column 1, row 1, so both edges lie 15 pixels from the origin.
  EXPECT_EQ(TColourPicker::SquareLeft(17), 15);
  EXPECT_EQ(TColourPicker::SquareTop(17), 15);
}

}  // namespace
