/*
 * Tests the slot grids model, which works over the show document and the pad model. It covers
 * block copy and paste, moving a row with all of its slot's data, dropping files onto the grid or
 * onto a pad button, clearing animations, colour cells, and the mouse and key rules of
 * TGridEditMode. The fixture's grids helper reads and writes cells through the same document.
 * gridsModel reports each stopped preview through onStopPreview, which the fixture logs in call
 * order.
 */
#include "editors/slot_grids.h"

#include <gtest/gtest.h>

#include "editors/grid_edit_mode.h"
#include "show_fixture.h"

namespace {

using document::TGridKind;
using editors::TEditorPage;
using editors::TGridKey;
using editors::TGridKeyAction;
using editors::TGridRect;
using editors::TPadMode;
using editors::TPadModel;
using editors::TSlotGrids;

class Grids : public ::testing::Test, protected TShowFixture {
 protected:
  Grids() {
    // Logs the slot index of every preview stopped, so tests can check which slots a move, drop or
    // clear touched.
    gridsModel.onStopPreview = [this](int slot) { stopped.push_back(slot); };
  }
  std::string Anim(int col, int row) const { return grids.Cell(TGridKind::Anim, col, row); }
  // A point 20 pixels in from the button's top-left corner, which lies inside the button.
  std::pair<int, int> Centre(int i) {
    const auto r = TPadModel::ButtonRect(i);
    return {r.left + 20, r.top + 20};
  }

  TPadModel pad{doc, true, false};
  // Built on the pad, so grid edits change pad captions and Used at once.
  TSlotGrids gridsModel{doc, pad};
  std::vector<int> stopped;
};

TEST_F(Grids, CopyRepeatsBlockDownwardsInItsOwnColumns) {
  // Each cell holds col*100+row, so every pasted value tells where it came from.
  for (int r = 1; r <= 64; ++r)
    for (int c = 3; c <= 7; ++c) grids.SetCell(TGridKind::Anim, c, r, std::to_string(c * 100 + r));
  // Copies columns 3–4 of rows 5–6.
  gridsModel.Copy(TEditorPage::Anims, {3, 5, 4, 6});
  // The target spans columns 3–7, but only the block's own two columns are written. Rows 10..15
  // take rows 5,6,5,6,… in turn, so even rows come from 5 and odd rows from 6.
  EXPECT_TRUE(gridsModel.Paste(TEditorPage::Anims, {3, 10, 7, 15}));
  for (int r = 10; r <= 15; ++r) {
    const int from = r % 2 == 0 ? 5 : 6;
    EXPECT_EQ(Anim(3, r), std::to_string(300 + from)) << r;
    EXPECT_EQ(Anim(4, r), std::to_string(400 + from)) << r;
    for (int c = 5; c <= 7; ++c) EXPECT_EQ(Anim(c, r), std::to_string(c * 100 + r));
  }
  // A single cell fills a whole selected column; other grids refuse the block.
  gridsModel.Copy(TEditorPage::Anims, TGridRect::Cell(4, 1));
  EXPECT_TRUE(gridsModel.Paste(TEditorPage::Anims, {4, 20, 4, 22}));
  EXPECT_EQ(Anim(4, 22), "401");
  const std::string before = grids.Cell(TGridKind::Text, 4, 20);
  // The buffer came from the animation grid, so the text page refuses it: CanPaste is false. Paste
  // still returns true but writes nothing.
  EXPECT_FALSE(gridsModel.CanPaste(TEditorPage::Texts));
  EXPECT_TRUE(gridsModel.Paste(TEditorPage::Texts, {4, 20, 4, 22}));
  EXPECT_EQ(grids.Cell(TGridKind::Text, 4, 20), before);
  // The chaser page copies nothing and keeps the last block.
  gridsModel.Copy(TEditorPage::Chaser, {1, 1, 2, 2});
  EXPECT_EQ(gridsModel.CopyBuffer().source, TGridKind::Anim);
  // A block never starts in the number column.
  gridsModel.Copy(TEditorPage::Beams, {0, 1, 2, 1});
  EXPECT_EQ(gridsModel.CopyBuffer().block.left, 1);
  EXPECT_EQ(gridsModel.CopyBuffer().block.width, 2);
}

TEST(GridCopyPaste, NothingBeforeFirstCopy) {
  TShowFixture show;
  editors::TGridCopyPaste buffer;
  // A fresh buffer cannot paste; Paste returns true but leaves cells at their start-up text.
  EXPECT_FALSE(buffer.CanPaste(TEditorPage::Anims));
  EXPECT_TRUE(buffer.Paste(show.doc, TEditorPage::Anims, {1, 1, 3, 3}));
  EXPECT_EQ(show.grids.Cell(TGridKind::Anim, 1, 1), "Anim01");
}

TEST_F(Grids, MoveRowTakesEverythingOfTheSlot) {
  doc.Anim(1).filename = "/s/two.ild";
  doc.Anim(1).name = "Two";
  doc.Anim(1).loaded = true;
  grids.SetCell(TGridKind::Anim, 1, 2, "Two");
  grids.SetCell(TGridKind::Anim, 3, 2, "12345");
  // Gives slots 0..5 distinct DMX, effect, placement and column-7 values, so the rows' new order
  // can be read back.
  for (int s = 0; s < 6; ++s) {
    doc.animdmx.SetValue(s, 0, static_cast<uint8_t>(10 + s));
    doc.animeffects[static_cast<size_t>(s)].e1 = static_cast<int8_t>(s);
    doc.animplacement[static_cast<size_t>(s)].px = static_cast<int8_t>(-s);
    grids.SetCell(TGridKind::Anim, 7, s + 1, std::to_string(100 + s));
  }
  // Moves row 2 to row 5, that is slot 1 to slot 4: slots 2..4 shift up by one.
  gridsModel.MoveRow(TGridKind::Anim, 2, 5);
  EXPECT_EQ(doc.Anim(4).filename, "/s/two.ild");
  EXPECT_EQ(doc.Anim(4).name, "Two");
  EXPECT_EQ(Anim(1, 5), "Two");
  EXPECT_EQ(Anim(3, 5), "12345");
  EXPECT_EQ(doc.animdmx.GetValue(4, 0), 11);
  EXPECT_EQ(doc.animeffects[4].e1, 1);
  EXPECT_EQ(doc.animplacement[4].px, -1);
  // Slots 3..5 moved up to 2..4; slot 1 and 6 stayed.
  const int expected_from[] = {0, 2, 3, 4, 1, 5};
  for (int s = 0; s < 6; ++s) {
    EXPECT_EQ(Anim(7, s + 1), std::to_string(100 + expected_from[s])) << s;
    EXPECT_EQ(doc.animdmx.GetValue(s, 0), 10 + expected_from[s]) << s;
  }
  // The number column is not moved; it still counts 1..64.
  for (int r = 1; r <= 64; ++r) EXPECT_EQ(Anim(0, r), std::to_string(r));
  // Loaded frames were dropped after stopping the preview, to load again from the moved file.
  EXPECT_FALSE(doc.Anim(4).loaded);
  // Only the moved slot's preview was stopped, reported by its old index 1.
  EXPECT_EQ(stopped, std::vector<int>{1});

  // Neighbouring rows exchange; beams carry their DMX values.
  doc.beamdmx.SetValue(9, 15, 7);
  grids.SetCell(TGridKind::Beam, 3, 10, "99");
  // Adjacent rows swap, and the beam's DMX value moves with it from slot 9 to slot 8.
  gridsModel.MoveRow(TGridKind::Beam, 10, 9);
  EXPECT_EQ(doc.beamdmx.GetValue(8, 15), 7);
  EXPECT_EQ(doc.beamdmx.GetValue(9, 15), 0);
  EXPECT_EQ(grids.Cell(TGridKind::Beam, 3, 9), "99");
  // Chaser steps keep their slot numbers.
  doc.Chaser(0).Step(0)->kind = 1;
  doc.Chaser(0).Step(0)->slot = 1;
  // Chaser steps still refer to slot 1 after the move; their references are not rewritten.
  gridsModel.MoveRow(TGridKind::Anim, 2, 3);
  EXPECT_EQ(doc.Chaser(0).Step(0)->slot, 1);
}

TEST_F(Grids, DropOnGridFillsFreeSlots) {
  doc.Anim(0).filename = "used1";
  doc.Anim(2).filename = "used3";
  // Free means no filename and not fromCard, so slot 4 is skipped and the three files land in
  // slots 1, 3 and 5.
  doc.Anim(4).fromCard = true;  // a card's animation, no file yet: not free
  const auto filled = gridsModel.DropOnGrid("/shows", {"a.fla", "averyverylongname.ild", "c.flx"});
  EXPECT_EQ(filled, (std::vector<int>{1, 3, 5}));
  EXPECT_TRUE(doc.Anim(4).filename.empty());
  // The slot name is the file name cut to 8 characters; the filename keeps the directory joined in
  // front.
  EXPECT_EQ(doc.Anim(3).name, "averyver");
  EXPECT_EQ(doc.Anim(3).filename, "/shows/averyverylongname.ild");
  EXPECT_EQ(Anim(1, 4), "averyver");
  EXPECT_EQ(Anim(2, 4), "/shows/averyverylongname.ild");
  EXPECT_EQ(Anim(4, 2), "2");  // PicRep untouched by a grid drop
  // The preview of each filled slot is stopped, in fill order.
  EXPECT_EQ(stopped, (std::vector<int>{1, 3, 5}));

  TShowFixture empty;
  TPadModel pad2(empty.doc, true, false);
  TSlotGrids g2(empty.doc, pad2);
  std::vector<std::string> files;
  for (int i = 0; i < 70; ++i) files.push_back("f" + std::to_string(i) + ".ild");
  // 70 files into 64 free slots: the last six find no slot and are dropped.
  EXPECT_EQ(g2.DropOnGrid("/d", files).size(), 64u);
  EXPECT_EQ(empty.doc.Anim(63).name, "f63");
}

TEST_F(Grids, DropOnPadFromTheButtonsSlot) {
  // Button index 62, so the drop starts at slot 62.
  auto [x, y] = Centre(62);
  pad.SetMode(TPadMode::Texts);
  EXPECT_TRUE(gridsModel.CanDropOnPad(x, y));
  // Dropping onto the pad is allowed in text mode but fills nothing.
  EXPECT_TRUE(gridsModel.DropOnPad(x, y, "/d", {"a.ild"}).empty());  // text mode: nothing
  EXPECT_EQ(doc.Anim(62).filename, "");

  pad.SetMode(TPadMode::Anims);
  doc.Anim(62).filename = "old.ild";
  // Filling starts at the button's slot even though it holds a file, and continues to 63. The
  // third file has no slot left.
  const auto filled = gridsModel.DropOnPad(x, y, "/d", {"show.fla", "logo.ILD", "x.flx"});
  EXPECT_EQ(filled, (std::vector<int>{62, 63}));
  EXPECT_EQ(doc.Anim(62).filename, "/d/show.fla");
  // Unlike a grid drop, a pad drop sets column 4 per file: show.fla gives 0, logo.ILD 1 and x.flx
  // (below) 2.
  EXPECT_EQ(Anim(4, 63), "0");
  EXPECT_EQ(Anim(4, 64), "1");
  EXPECT_EQ(pad.Caption(63), "logo");

  gridsModel.DropOnPad(Centre(0).first, Centre(0).second, "/d", {"x.flx", "averyverylongname.ild"});
  EXPECT_EQ(Anim(4, 1), "2");
  EXPECT_EQ(pad.Caption(1), "averyve");  // a drop labels the button with 7 characters
  // (7, 239) is the pad's top-left corner, which lies on a border and belongs to no button.
  EXPECT_FALSE(gridsModel.CanDropOnPad(7, 239));
}

TEST_F(Grids, ClearAnimResetsRowsAndKeepsDMX) {
  for (int s = 2; s <= 4; ++s) {
    doc.Anim(s).filename = "f";
    doc.Anim(s).name = "n";
    doc.animdmx.SetValue(s, 3, 42);
    grids.SetCell(TGridKind::Anim, 3, s + 1, "1");
  }
  pad.SetMode(TPadMode::Anims);
  // Rows 3–5, that is slots 2..4.
  gridsModel.ClearAnims({2, 3, 5, 5});
  for (int s = 2; s <= 4; ++s) {
    EXPECT_EQ(doc.Anim(s).filename, "");
    EXPECT_EQ(doc.Anim(s).name, "Anim0" + std::to_string(s + 1));
    EXPECT_EQ(pad.Caption(s), "");
    // Clearing resets the row's name and settings (column 3 back to 20000, column 5 to 5) and
    // empties the pad caption, but keeps DMX values.
    EXPECT_EQ(doc.animdmx.GetValue(s, 3), 42);
    EXPECT_EQ(Anim(1, s + 1), "Anim0" + std::to_string(s + 1));
    EXPECT_EQ(Anim(3, s + 1), "20000");
    EXPECT_EQ(Anim(5, s + 1), "5");
  }
  EXPECT_EQ(stopped, (std::vector<int>{2, 3, 4}));
}

TEST_F(Grids, ColourCells) {
  // Rejected texts return false and leave the start-up colours (30 and 10) in place.
  EXPECT_FALSE(gridsModel.SetCell(TGridKind::Beam, 5, 1, "abc"));
  EXPECT_FALSE(gridsModel.SetCell(TGridKind::Beam, 3, 2, "300"));
  EXPECT_EQ(gridsModel.ColourNumber(5, 1), 30);
  EXPECT_EQ(gridsModel.PickerStart(TGridRect::Cell(5, 1)), 30);
  EXPECT_EQ(gridsModel.ColourNumber(3, 2), 10);
  // A cell typed through the fixture's helper shows up in ColourNumber and in the beam's color1.
  grids.SetCell(TGridKind::Beam, 3, 2, "7");
  EXPECT_EQ(gridsModel.ColourNumber(3, 2), 7);
  EXPECT_EQ(doc.Beam(1).color1, 7);
  // SwatchIndex clamps to 0..255.
  EXPECT_EQ(TSlotGrids::SwatchIndex(300), 255);
  EXPECT_EQ(TSlotGrids::SwatchIndex(-4), 0);
  // There is no picker for a block or for column 7, which is not a colour column.
  EXPECT_FALSE(gridsModel.PickerStart({3, 1, 4, 1}).has_value());  // a block
  EXPECT_FALSE(gridsModel.PickerStart(TGridRect::Cell(7, 1)).has_value());
  gridsModel.SetPickedColour(5, 1, 231);
  EXPECT_EQ(grids.Cell(TGridKind::Beam, 5, 1), "231");
  // For a cell at left 100, width 50, top 16 and height 16, the swatch spans x 130–148 and y
  // 18–30.
  const auto r = TSlotGrids::SwatchRect({100, 16, 50, 16});
  EXPECT_EQ(r.left, 130);
  EXPECT_EQ(r.left + r.width, 148);
  EXPECT_EQ(r.top, 18);
  EXPECT_EQ(r.top + r.height, 30);
}

TEST_F(Grids, TypingInTheTextGridFollowsOnThePad) {
  pad.SetMode(TPadMode::Texts);
  EXPECT_FALSE(pad.Used(4));
  EXPECT_TRUE(gridsModel.SetCell(TGridKind::Text, 2, 5, "Hello"));
  // Typing a text makes the slot used on the pad at once; the caption is the slot's name, not the
  // typed text.
  EXPECT_TRUE(pad.Used(4));
  EXPECT_EQ(pad.Caption(4), "Text05");
}

TEST(GridEditMode, ClickOpensEditorDragSelects) {
  editors::TGridEditMode m;
  struct Case {
    int dx, dy;
    bool edits;
  };
  // A release within 2 pixels of the press on both axes is a click and opens the editor; 3 pixels
  // on either axis is a drag that only selects.
  for (const Case& c : {Case{2, 2, true}, Case{-2, 0, true}, Case{3, 0, false}, Case{0, -3, false}}) {
    m.MousePress(100, 100);
    EXPECT_FALSE(m.Editing());
    EXPECT_EQ(m.MouseRelease(100 + c.dx, 100 + c.dy), c.edits) << c.dx << "," << c.dy;
  }
  // Moving to another cell ends editing.
  m.CellChanged();
  EXPECT_FALSE(m.Editing());
}

TEST(GridEditMode, Keys) {
  struct Case {
    TGridKey key;
    bool ctrl, shift, alt;
    TGridKeyAction action;
  };
  // Copy is Ctrl+C or Ctrl+Insert, and paste is Ctrl+V or Shift+Insert. Any extra modifier, or a
  // key without Ctrl, starts editing the cell; Ctrl alone does nothing.
  const Case cases[] = {
      {TGridKey::Control, false, false, false, TGridKeyAction::None},
      {TGridKey::C, true, false, false, TGridKeyAction::Copy},
      {TGridKey::Insert, true, false, false, TGridKeyAction::Copy},
      {TGridKey::V, true, false, false, TGridKeyAction::Paste},
      {TGridKey::Insert, false, true, false, TGridKeyAction::Paste},
      {TGridKey::C, true, true, false, TGridKeyAction::StartEdit},  // Ctrl not alone
      {TGridKey::Insert, true, true, false, TGridKeyAction::StartEdit},
      {TGridKey::C, false, false, false, TGridKeyAction::StartEdit},
      {TGridKey::Other, false, false, false, TGridKeyAction::StartEdit},
  };
  for (const Case& c : cases) {
    editors::TGridEditMode m;
    EXPECT_EQ(m.KeyPress(c.key, c.ctrl, c.shift, c.alt), c.action);
    // Editing is set only when the key starts an edit.
    EXPECT_EQ(m.Editing(), c.action == TGridKeyAction::StartEdit);
  }
}

}  // namespace
