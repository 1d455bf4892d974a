/*
 * Tests the position, size and effect editor model. Fill copies a show document into two grids
 * (one per tab, row r being slot r−1) and a set of global text fields. Edits go into those grids
 * and fields only. Commit parses them back into the document with clamping, so skipping Commit
 * leaves the document as it was. The fixture's show supplies the start-up values that the grids
 * are compared against.
 */
#include "editors/possize.h"

#include <gtest/gtest.h>

#include "show_fixture.h"

namespace {

using editors::TGridRect;
using editors::TPosSizeModel;

class PosSize : public ::testing::Test, protected TShowFixture {
 protected:
  // Fill once at construction, so tests that only type into the grids start from the fixture's
  // show; a test that changes doc first must call Fill again.
  PosSize() { model.Fill(doc); }
  // Row 1 is slot 0: the RowCommit test writes row 1 and reads back animplacement[0].
  void Set(TPosSizeModel::Tab tab, int col, int row, const std::string& text) {
    model.Grid(tab).SetCell(col, row, text);
  }
  // Not bound to a document: Fill and Commit both take it explicitly, which is why the Cancel test
  // can just refill.
  TPosSizeModel model;
};

TEST_F(PosSize, FillShowsNamesSignedNumbersAndEffectNames) {
  doc.animeffects[3].e2 = 8;
  doc.animeffects[3].e2on = 1;
  doc.animeffects[3].e1param = -20;
  doc.texteffects[0].e3 = 12;  // no name for it
  doc.animplacement[3].px = -5;
  // Refill, because the constructor's Fill ran before the edits above.
  model.Fill(doc);
  const auto& g = model.Grid(TPosSizeModel::AnimsTab);
  EXPECT_EQ(g.Cell(1, 4), "Anim04");
  // Column 2 is untouched here and still shows the start-up value.
  EXPECT_EQ(g.Cell(2, 4), "70");
  EXPECT_EQ(g.Cell(4, 4), "-5");
  // e2 = 8 is shown by its effect name; e3 = 12 on the texts tab has no name and is shown as the
  // plain number.
  EXPECT_EQ(g.Cell(11, 4), "Wobble X");
  EXPECT_EQ(g.Cell(12, 4), "On");
  EXPECT_EQ(g.Cell(7, 4), "Off");
  EXPECT_EQ(g.Cell(10, 4), "-20");
  // The corner cell is empty; row 0 holds the column headers, as the next check shows for column
  // 16.
  EXPECT_EQ(g.Cell(0, 0), "");
  EXPECT_EQ(g.Cell(16, 0), "Eff. 3");
  EXPECT_EQ(model.Grid(TPosSizeModel::TextsTab).Cell(16, 1), "12");
  EXPECT_EQ(model.Globals().size_x, "100");
  // A zero width keeps column 15 out of sight.
  EXPECT_EQ(TPosSizeModel::ColumnWidth(15), 0);

  // Opening and OK leave every value as it was, parameters and unnamed effects included.
  model.Commit(doc);
  // The round trip must also keep the effect parameter, which has no visible name.
  EXPECT_EQ(doc.animeffects[3].e1param, -20);
  EXPECT_EQ(doc.animeffects[3].e2, 8);
  EXPECT_EQ(doc.texteffects[0].e3, 12);
  EXPECT_EQ(doc.animplacement[3].px, -5);
  EXPECT_EQ(doc.settings.glb_size_x, 100);
}

TEST_F(PosSize, GlobalCommit) {
  struct Case {
    const char *size, *pos, *pps;
    int sizeOut, posOut, ppsOut;
  };
  // Position is framed by 100 minus the size's magnitude: size −40 leaves room 60, so pos 90
  // becomes 60; pos −80 under size 50 becomes −50. pps is held to 5000..50000, and a non-number
  // keeps the old 20000.
  const Case cases[] = {
      {"50", "80", "60000", 50, 50, 50000},
      {"50", "-80", "100", 50, -50, 5000},
      {"abc", "x", "70000", 100, 0, 5000},  // size kept at 100; pos 70 then framed to 0; 70000 -> 4464 ->
                                            // 5000
      {"-40", "90", "zz", -40, 60, 20000},
      {"70000", "0", "20000", 100, 0, 20000},  // 70000 -> int16 4464 -> 100
  };
  for (const Case& c : cases) {
    // Reset before each Fill, because the previous case's Commit changed these fields and the
    // "abc" case expects the old size 100 to survive.
    doc.settings.glb_size_x = 100;
    doc.settings.glb_pps = 20000;
    model.Fill(doc);
    model.Globals().size_x = c.size;
    model.Globals().pos_x = c.pos;
    model.Globals().pps = c.pps;
    model.Commit(doc);
    EXPECT_EQ(doc.settings.glb_size_x, c.sizeOut) << c.size;
    EXPECT_EQ(doc.settings.glb_pos_x, c.posOut) << c.pos;
    EXPECT_EQ(doc.settings.glb_pps, c.ppsOut) << c.pps;
  }
  // Uses the globals still filled by the loop's last Fill; 40 is capped at 16, and an empty field
  // becomes 0.
  model.Globals().beamblankshift = "40";
  model.Commit(doc);
  EXPECT_EQ(doc.settings.beamblankshift, 16);
  model.Globals().beamblankshift = "";
  model.Commit(doc);
  EXPECT_EQ(doc.settings.beamblankshift, 0);
}

TEST_F(PosSize, RowCommit) {
  // The same row is typed on both tabs to show where texts and animations clamp differently.
  for (auto tab : {TPosSizeModel::AnimsTab, TPosSizeModel::TextsTab}) {
    Set(tab, 2, 1, "40");
    Set(tab, 4, 1, "90");
    Set(tab, 8, 1, "-5");
    Set(tab, 9, 1, "150");
    Set(tab, 13, 1, "fast");
    Set(tab, 7, 1, "on");
    Set(tab, 6, 1, "Spiral ");
    Set(tab, 11, 1, "Sin V");
    Set(tab, 5, 1, "abc");
  }
  model.Commit(doc);
  EXPECT_EQ(doc.animplacement[0].px, 60);  // framed by size 40
  EXPECT_EQ(doc.textplacement[0].px, 90);  // texts: only -100..100
  // Column 8 "-5" clamps to 0, column 9 "150" clamps to 100, and the non-number "fast" in column
  // 13 gives 70.
  EXPECT_EQ(doc.animplacement[0].py, 30);  // "abc" counts as 70, framed by size Y 70
  EXPECT_EQ(doc.animeffects[0].e1speed, 0);
  EXPECT_EQ(doc.animeffects[0].e1int, 100);
  EXPECT_EQ(doc.animeffects[0].e2speed, 70);
  // Lower-case "on" and the name "Spiral " with a trailing space both leave effect 1 off and
  // unset, while "Sin V" matches effect 11.
  EXPECT_EQ(doc.animeffects[0].e1on, 0);
  EXPECT_EQ(doc.animeffects[0].e1, 0);
  EXPECT_EQ(doc.animeffects[0].e2, 11);
  EXPECT_EQ(doc.texteffects[0].e2, 11);
}

TEST_F(PosSize, DoubleClickEffectMenuAndHints) {
  const auto cell = TGridRect::Cell(7, 2);
  EXPECT_EQ(model.Grid(TPosSizeModel::AnimsTab).Cell(7, 2), "Off");
  // A single On/Off cell toggles at once and returns false, meaning no menu is wanted.
  EXPECT_FALSE(model.DoubleClick(cell));
  EXPECT_EQ(model.Grid(TPosSizeModel::AnimsTab).Cell(7, 2), "On");
  model.DoubleClick(cell);
  EXPECT_EQ(model.Grid(TPosSizeModel::AnimsTab).Cell(7, 2), "Off");
  EXPECT_FALSE(model.DoubleClick({7, 2, 7, 3}));  // a block: nothing
  EXPECT_EQ(model.Grid(TPosSizeModel::AnimsTab).Cell(7, 2), "Off");

  // An effect column returns true so the caller opens the effect menu, and ChooseEffect then
  // writes the chosen effect's name.
  EXPECT_TRUE(model.DoubleClick(TGridRect::Cell(16, 5)));
  model.ChooseEffect(TGridRect::Cell(16, 5), 9);
  EXPECT_EQ(model.Grid(TPosSizeModel::AnimsTab).Cell(16, 5), "Wobble Y");
  // Column 17 is not an effect column, so the choice is ignored and the cell keeps its "Off".
  model.ChooseEffect(TGridRect::Cell(17, 5), 3);  // not an effect column any more
  EXPECT_EQ(model.Grid(TPosSizeModel::AnimsTab).Cell(17, 5), "Off");

  EXPECT_STREQ(TPosSizeModel::HintFor(11), "doubleclick to select effect");
  EXPECT_STREQ(TPosSizeModel::HintFor(12), "doubleclick to toggle On/Off");
  EXPECT_STREQ(TPosSizeModel::HintFor(8), "");
}

TEST_F(PosSize, CopyPastesAcrossTabsAndCancelChangesNothing) {
  Set(TPosSizeModel::AnimsTab, 8, 1, "11");
  Set(TPosSizeModel::AnimsTab, 8, 2, "22");
  // Copies rows 1–2 of column 8 from the animations tab.
  model.Copy({8, 1, 8, 2});
  model.SelectTab(TPosSizeModel::TextsTab);
  // The paste target spans columns 7–9 and rows 10–12. Only column 8 is filled, repeating the two
  // rows downwards, so row 12 gets "11" again and column 7 is untouched.
  model.Paste({7, 10, 9, 12});
  const auto& t = model.Grid(TPosSizeModel::TextsTab);
  EXPECT_EQ(t.Cell(8, 10), "11");
  EXPECT_EQ(t.Cell(8, 11), "22");
  EXPECT_EQ(t.Cell(8, 12), "11");
  EXPECT_EQ(t.Cell(7, 10), "Off");
  // Cancel: the document is never touched; reopening shows it again.
  model.Fill(doc);
  // Refilling discards the pasted cells, and the selected tab survives Fill.
  EXPECT_EQ(model.Grid(TPosSizeModel::TextsTab).Cell(8, 10), "0");
  EXPECT_EQ(model.SelectedTab(), TPosSizeModel::TextsTab);
}

}  // namespace
