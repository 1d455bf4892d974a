/*
 * Drives TChaserEditor against a show document from TShowFixture. It covers adding steps from the
 * four source lists, setting step times, filling and deleting steps, reordering by drag, showing
 * steps of unknown kind, and renaming. The editor keeps a list of rows for the used steps of the
 * selected chaser, and the tests compare those rows with the chaser's steps in the document. After
 * writing steps directly, the fixture reselects the chaser so the rows are rebuilt from the
 * document.
 */
#include "editors/chaser_editor.h"

#include <gtest/gtest.h>

#include "show_fixture.h"

namespace {

using editors::TChaserEditor;
using editors::TStepKind;

class Chaser : public ::testing::Test, protected TShowFixture {
 protected:
  Chaser() {
    // Counts calls of the editor's pad refresh callback.
    editor.onRefreshPad = [this] { ++pad_refreshes; };
  }
  slots::TChaser& C() { return doc.Chaser(editor.SelectedChaser()); }
  void UseSteps(std::initializer_list<int> steps) {
    for (int s : steps) {
      C().Step(s)->kind = 1;
      // Each step's beats is its index + 1, so Order shows which former step now sits where.
      C().Step(s)->slot = static_cast<uint8_t>(s);
      C().Step(s)->beats = static_cast<uint8_t>(s + 1);
    }
    // Reselecting the same chaser rebuilds the rows from the steps just written.
    editor.SelectChaser(editor.SelectedChaser());
  }
  // The bpm values of the used steps in step order: bpm = former step + 1.
  std::vector<int> Order() {
    std::vector<int> out;
    for (int s = 0; s < 100; ++s)
      if (C().Step(s)->kind != 0) out.push_back(C().Step(s)->beats);
    return out;
  }

  TChaserEditor editor{doc};
  int pad_refreshes = 0;
};

TEST_F(Chaser, AddUsesTheCurrentSourceList) {
  EXPECT_EQ(editor.SelectedChaser(), 0);
  editor.SetSourceSelection(TStepKind::Anim, {6, 2});
  editor.SetSourceSelection(TStepKind::Text, {0});
  editor.SetCurrentSource(TStepKind::Text);
  // Only the list set as current is added, here the text selection {0}, which shows as T 1 with
  // time 0.
  editor.AddSelected();
  ASSERT_EQ(editor.Rows().size(), 1u);
  EXPECT_EQ(editor.Rows()[0].nr, "T 1");
  EXPECT_EQ(editor.Rows()[0].time, "0");
  EXPECT_EQ(editor.Rows()[0].name, "Text01");
  editor.SetCurrentSource(TStepKind::Anim);
  EXPECT_TRUE(editor.AddEnabled());
  editor.AddSelected();
  // The anim selection {6, 2} is added in ascending order, A 3 then A 7. Three added steps gave
  // three pad refreshes.
  ASSERT_EQ(editor.Rows().size(), 3u);
  EXPECT_EQ(editor.Rows()[1].nr, "A 3");
  EXPECT_EQ(editor.Rows()[2].nr, "A 7");
  EXPECT_EQ(pad_refreshes, 3);

  editor.SetSourceSelection(TStepKind::Beam, {});
  editor.SetCurrentSource(TStepKind::Beam);
  EXPECT_FALSE(editor.AddEnabled());
  editor.DoubleClickSource(TStepKind::Beam);  // no selection: nothing
  EXPECT_EQ(editor.Rows().size(), 3u);
  editor.SetSourceSelection(TStepKind::Beam, {63, 5});
  // The lowest selected row, 5, is taken even though 63 was listed first.
  editor.DoubleClickSource(TStepKind::Beam);  // the first selected row
  EXPECT_EQ(editor.Rows().back().nr, "B 6");
  editor.DropFromSource(TStepKind::Text);
  EXPECT_EQ(editor.Rows().back().nr, "T 1");
}

TEST_F(Chaser, StepTimesWithinWhatThePlayerPlays) {
  UseSteps({0, 2});  // row 1 stands for step 2
  struct TCase {
    int row, beats;
    bool taken;
  };
  // Times from 1 to 255 are taken. 0, 256, a negative time, and rows 2 or -1, which have no step,
  // are refused and change nothing.
  const TCase cases[] = {{1, 1, true},    {1, 255, true}, {0, 120, true}, {1, 0, false},
                         {1, 256, false}, {1, -4, false}, {2, 10, false}, {-1, 10, false}};
  for (const TCase& c : cases) {
    const std::vector<int> before = Order();
    EXPECT_EQ(editor.SetStepTime(c.row, c.beats), c.taken) << c.row << ": " << c.beats;
    if (!c.taken) {
      EXPECT_EQ(Order(), before);
      continue;
    }
    // Row 1 is step 2 because the unused step 1 has no row.
    EXPECT_EQ(C().Step(c.row == 0 ? 0 : 2)->beats, c.beats);
    EXPECT_EQ(editor.Rows()[static_cast<size_t>(c.row)].time, std::to_string(c.beats));
  }
  // A rebuild shows what the chaser holds.
  editor.SelectChaser(editor.SelectedChaser());
  EXPECT_EQ(editor.Rows()[0].time, "120");
  EXPECT_EQ(editor.Rows()[1].time, "255");
}

TEST_F(Chaser, FullChaserAndGaps) {
  UseSteps({0, 2});
  ASSERT_EQ(editor.Rows().size(), 2u);
  // The new step fills the first free index, 1, with kind 3 for a beam and slot 9, shown as B 10.
  editor.AddChaserStep(9, TStepKind::Beam);
  EXPECT_EQ(C().Step(1)->kind, 3);
  EXPECT_EQ(C().Step(1)->slot, 9);
  EXPECT_EQ(editor.Rows()[1].nr, "B 10");

  // Steps 3 to 99 are filled, so all 100 steps are in use.
  for (int i = 3; i < 100; ++i) editor.AddChaserStep(0, TStepKind::Anim);
  EXPECT_EQ(editor.Rows().size(), 100u);
  editor.AddChaserStep(1, TStepKind::Anim);  // full: nothing
  EXPECT_EQ(editor.Rows().size(), 100u);
  editor.AddChaserStep(64, TStepKind::Anim);
  editor.SelectChaser(-1);
  editor.AddChaserStep(1, TStepKind::Anim);  // no chaser selected
  // With no chaser selected the rows are empty and the add does nothing.
  EXPECT_TRUE(editor.Rows().empty());
}

TEST_F(Chaser, DeleteClosesGaps) {
  UseSteps({0, 2});
  editor.SetStepSelection({1});
  EXPECT_TRUE(editor.DeleteEnabled());
  // Deleting row 1 removes step 2; the remaining steps stay packed from index 0.
  editor.DeleteSelected();
  EXPECT_EQ(Order(), std::vector<int>{1});
  EXPECT_EQ(C().Step(0)->kind, 1);
  EXPECT_EQ(C().Step(2)->kind, 0);
  EXPECT_FALSE(editor.DeleteEnabled());

  editor.SelectChaser(1);
  UseSteps({0, 1, 2, 3, 4});
  editor.SetStepSelection({0, 2});
  editor.DeleteSelected();
  // Rows 0 and 2 of five go, and the rest move down to steps 0 to 2, leaving beats 2, 4 and 5.
  EXPECT_EQ(Order(), (std::vector<int>{2, 4, 5}));
  for (int s = 3; s < 100; ++s) EXPECT_EQ(C().Step(s)->kind, 0);
}

TEST_F(Chaser, ReorderByDrag) {
  struct Case {
    int from, to;
    std::vector<int> order;
  };
  const Case cases[] = {
      {0, 2, {2, 3, 1, 4, 5}}, {4, 1, {1, 5, 2, 3, 4}}, {2, -1, {1, 2, 3, 4, 5}}, {2, 5, {1, 2, 3, 4, 5}}};
  for (const Case& c : cases) {
    C().Clear();
    UseSteps({0, 1, 2, 3, 4});
    editor.MoveStep(c.from, c.to);
    EXPECT_EQ(Order(), c.order) << c.from << "->" << c.to;
  }
  // Steps with gaps are compacted by a reorder.
  C().Clear();
  UseSteps({3, 50});
  // Moving the second used step to the front writes both steps to indices 0 and 1 and frees step
  // 50.
  editor.MoveStep(1, 0);
  EXPECT_EQ(C().Step(0)->beats, 51);
  EXPECT_EQ(C().Step(1)->beats, 4);
  EXPECT_EQ(C().Step(50)->kind, 0);
}

TEST_F(Chaser, UnknownStepsShownUnchanged) {
  C().Step(0)->kind = 4;
  C().Step(0)->slot = 69;
  C().Step(0)->beats = 7;
  C().Step(1)->kind = 2;
  C().Step(1)->slot = 200;
  editor.SelectChaser(0);
  ASSERT_EQ(editor.Rows().size(), 2u);
  // Kind 4 has no letter, so the row shows ?4 and slot + 1. A text slot of 200 has no name and
  // shows ?.
  EXPECT_EQ(editor.Rows()[0].nr, "?4 70");
  EXPECT_EQ(editor.Rows()[0].time, "7");
  EXPECT_EQ(editor.Rows()[1].nr, "T 201");
  EXPECT_EQ(editor.Rows()[1].name, "?");
  EXPECT_EQ(C().Step(0)->kind, 4);
  EXPECT_EQ(C().Step(0)->slot, 69);
  // Reordering carries them as they are.
  editor.MoveStep(0, 1);
  EXPECT_EQ(C().Step(1)->kind, 4);
  EXPECT_EQ(C().Step(1)->slot, 69);
  EXPECT_EQ(C().Step(1)->beats, 7);
}

TEST_F(Chaser, RenameAndRefresh) {
  editor.RenameChaser(2, "Spotlights1");
  // The name is cut to eight characters.
  EXPECT_EQ(editor.ChaserCaption(2), "Spotligh");
  EXPECT_EQ(doc.Chaser(2).name, "Spotligh");  // the caption is the chaser's name

  doc.Anim(0).name = "NewName";
  // Source names are cached: the rename shows only after RefreshChaserEditor, which also reloads
  // chaser captions.
  EXPECT_EQ(editor.SourceName(TStepKind::Anim, 0), "Anim01");
  doc.Chaser(5).name = "FromFile";
  editor.RefreshChaserEditor();
  EXPECT_EQ(editor.SourceName(TStepKind::Anim, 0), "NewName");
  EXPECT_EQ(editor.ChaserCaption(5), "FromFile");
}

}  // namespace
