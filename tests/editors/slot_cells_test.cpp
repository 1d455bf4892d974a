#include "editors/slot_cells.h"

#include <gtest/gtest.h>

#include "show_fixture.h"

namespace {

using document::TGridKind;
using editors::SetSlotCell;
using editors::SlotCellText;

TEST(SlotCells, HeadersNumbersAndStartUpRows) {
  TShowFixture show;
  const document::TShowDocument& doc = show.doc;
  EXPECT_EQ(SlotCellText(doc, TGridKind::Anim, 0, 0), "No.");
  EXPECT_EQ(SlotCellText(doc, TGridKind::Anim, 3, 0), "Scanspdeed");
  EXPECT_EQ(SlotCellText(doc, TGridKind::Text, 4, 0), "Speed");
  EXPECT_EQ(SlotCellText(doc, TGridKind::Beam, 14, 0), "y 4");
  EXPECT_EQ(SlotCellText(doc, TGridKind::Beam, 0, 64), "64");
  EXPECT_EQ(SlotCellText(doc, TGridKind::Beam, 15, 1), "");  // outside the grid
  EXPECT_EQ(SlotCellText(doc, TGridKind::Anim, 1, 65), "");

  // The start-up rows: names without a space, settings that differ from the
  // tables, four beams stored as the code 3 and shown "4".
  EXPECT_EQ(doc.Anim(0).name, "Anim01");
  EXPECT_EQ(SlotCellText(doc, TGridKind::Anim, 1, 1), "Anim01");
  EXPECT_EQ(SlotCellText(doc, TGridKind::Anim, 5, 2), "5");
  EXPECT_EQ(SlotCellText(doc, TGridKind::Text, 1, 64), "Text64");
  EXPECT_EQ(SlotCellText(doc, TGridKind::Text, 2, 64), "SMS to Laser");
  EXPECT_EQ(SlotCellText(doc, TGridKind::Text, 3, 64), "18000");
  EXPECT_EQ(SlotCellText(doc, TGridKind::Beam, 1, 5), "Beam05");
  EXPECT_EQ(doc.Beam(4).numbeams, 3);
  EXPECT_EQ(SlotCellText(doc, TGridKind::Beam, 2, 5), "4");
  EXPECT_EQ(SlotCellText(doc, TGridKind::Beam, 7, 5), "-1535");
  document::TShowDocument v13;
  editors::ResetSlotRow(v13, TGridKind::Anim, 0, true);
  EXPECT_EQ(SlotCellText(v13, TGridKind::Anim, 5, 1), "2");
}

// Every edit writes the document field at once and the cell shows it back;
// a refused text changes nothing and says why.
TEST(SlotCells, AnEditIsInTheDocumentAtOnceOrRefusedWithWhy) {
  struct Case {
    TGridKind kind;
    int col;
    const char* typed;
    const char* shown;  ///< nullptr: refused
    const char* why = "";
  };
  const Case cases[] = {
      {TGridKind::Anim, 1, "Spiral", "Spiral"},
      {TGridKind::Text, 2, "Hello; world", "Hello; world"},
      {TGridKind::Anim, 3, "12345", "12345"},
      {TGridKind::Text, 7, "65535", "65535"},
      {TGridKind::Anim, 4, "-3", nullptr,
       "PicRep is a whole number from 0 to 65535; -3 is refused, the cell keeps 2."},
      {TGridKind::Text, 3, "abc", nullptr,
       "Scanspdeed is a whole number from 0 to 65535; abc is refused, the cell keeps 18000."},
      {TGridKind::Anim, 7, "", nullptr,
       "ColShift is a whole number from 0 to 65535; an empty cell is refused, the cell keeps 0."},
      {TGridKind::Anim, 5, "99999999999", nullptr},
      // The number of beams: 4 is the code 3, numbers are limited to 1..3, no number means four.
      {TGridKind::Beam, 2, "4", "4"},
      {TGridKind::Beam, 2, "2", "2"},
      {TGridKind::Beam, 2, "0", "1"},
      {TGridKind::Beam, 2, "abc", "4"},
      // Colours and positions: their field's range; an empty cell is the default.
      {TGridKind::Beam, 3, "300", nullptr,
       "Col 1 is a whole number from 0 to 255; 300 is refused, the cell keeps 10."},
      {TGridKind::Beam, 4, "-5", nullptr},
      {TGridKind::Beam, 6, "", "40"},
      {TGridKind::Beam, 7, "2047", "2047"},
      {TGridKind::Beam, 14, "-99999", nullptr},
      {TGridKind::Beam, 9, "x", nullptr},
      // The file is set by drops only; the number column is no field.
      {TGridKind::Anim, 2, "/typed.ild", nullptr,
       "File is set by dropping frame files onto the grid or the pad; typing is refused, the cell keeps "
       "nothing."},
      {TGridKind::Anim, 0, "7", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("grid ") + std::to_string(static_cast<int>(c.kind)) + " column " +
                 std::to_string(c.col) + " '" + c.typed + "'");
    TShowFixture show;
    document::TShowDocument before;
    before.CopyShowFrom(show.doc);
    const uint64_t revision = show.doc.Revision();
    const common::TStatus set = SetSlotCell(show.doc, c.kind, c.col, 1, c.typed);
    EXPECT_EQ(set.Ok(), c.shown != nullptr);
    if (!c.shown) {
      EXPECT_TRUE(show.doc.SameShow(before));
      EXPECT_EQ(show.doc.Revision(), revision);
      EXPECT_FALSE(set.Error().empty());
      if (*c.why) {
        EXPECT_EQ(set.Error(), c.why);
      }
      continue;
    }
    EXPECT_EQ(SlotCellText(show.doc, c.kind, c.col, 1), c.shown);
    EXPECT_EQ(show.doc.SameShow(before), SlotCellText(before, c.kind, c.col, 1) == c.shown);
  }
  TShowFixture show;
  ASSERT_TRUE(SetSlotCell(show.doc, TGridKind::Anim, 1, 3, "Spiral"));
  ASSERT_TRUE(SetSlotCell(show.doc, TGridKind::Text, 5, 64, "17"));
  ASSERT_TRUE(SetSlotCell(show.doc, TGridKind::Beam, 8, 2, "-7"));
  EXPECT_EQ(show.doc.Anim(2).name, "Spiral");
  EXPECT_EQ(show.doc.textsettings[63].blankShift, 17);
  EXPECT_EQ(show.doc.Beam(1).posy1, -7);
}

}  // namespace
