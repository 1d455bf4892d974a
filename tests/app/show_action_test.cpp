// User actions as transactions: what an action changes is one undo step when
// it commits and is put back when it ends without committing.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "app/xsp_core.h"
#include "editors/slot_cells.h"
#include "support/grid_cells.h"
#include "support/ilda_file.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using document::TGridKind;

namespace {

// The slot grids' cells of a core's show.
test_support::TGridCells Cells(app::TXspCore& core) { return test_support::TGridCells(core.Document()); }

class ShowActionTest : public ::testing::Test {
 protected:
  void SetUp() override { core.StartUp(); }
  test_support::TTempDir dir;
  app::TXspCore core{dir.Path()};
};

struct TEdit {
  const char* name;
  std::function<void(app::TXspCore&)> change;
  std::function<bool(const app::TXspCore&)> changed;
};

// Edits of every part of the show, none of them marked by hand.
const TEdit kEdits[] = {
    {"edit of Value, row 3", [](app::TXspCore& c) { Cells(c).SetCell(TGridKind::Text, 2, 3, "Hello"); },
     [](const app::TXspCore& c) {
       return editors::SlotCellText(c.Document(), TGridKind::Text, 2, 3) == "Hello";
     }},
    {"adding chaser steps",
     [](app::TXspCore& c) {
       slots::TChaserStep& step = *c.Document().Chaser(0).Step(0);
       step.kind = 1;
       step.slot = 4;
     },
     [](const app::TXspCore& c) { return c.Document().Chaser(0).Step(0)->kind == 1; }},
    {"Pos/Size/Effects", [](app::TXspCore& c) { c.Document().animplacement[5].sx = 42; },
     [](const app::TXspCore& c) { return c.Document().animplacement[5].sx == 42; }},
    {"DMX values", [](app::TXspCore& c) { c.Document().beamdmx.SetValue(2, 3, 99); },
     [](const app::TXspCore& c) { return c.Document().beamdmx.GetValue(2, 3) == 99; }},
    {"player settings", [](app::TXspCore& c) { c.Document().settings.glb_pps = 12345; },
     [](const app::TXspCore& c) { return c.Document().settings.glb_pps == 12345; }},
    {"rename", [](app::TXspCore& c) { c.Document().Anim(7).name = "Intro"; },
     [](const app::TXspCore& c) { return c.Document().Anim(7).name == "Intro"; }},
};

TEST_F(ShowActionTest, CommitKeepsWhatChangedAsOneStepUnderItsName) {
  for (const TEdit& edit : kEdits) {
    SCOPED_TRACE(edit.name);
    {
      app::TShowAction action = core.BeginAction(edit.name);
      edit.change(core);
      EXPECT_TRUE(action.Commit());
      EXPECT_FALSE(action.Open());
      EXPECT_FALSE(action.Commit());  // only the first call counts
    }
    EXPECT_TRUE(edit.changed(core));  // the end of a committed action puts nothing back
    EXPECT_EQ(core.History().UndoAction(), edit.name);
    EXPECT_TRUE(core.Modified());
    ASSERT_TRUE(core.Undo());
    EXPECT_FALSE(edit.changed(core));
    EXPECT_FALSE(core.Modified());  // back at the start-up show
    ASSERT_TRUE(core.Redo());
    EXPECT_TRUE(edit.changed(core));
    ASSERT_TRUE(core.Undo());
  }

  // An action that changed nothing keeps nothing.
  app::TShowAction idle = core.BeginAction("nothing");
  Cells(core).SetCell(TGridKind::Text, 2, 3, Cells(core).Cell(TGridKind::Text, 2, 3));
  EXPECT_FALSE(idle.Commit());
  EXPECT_EQ(core.History().RedoAction(), "rename");  // the redo states stay as well
}

TEST_F(ShowActionTest, AnActionThatDoesNotCommitPutsTheShowBack) {
  // A typed cell not yet kept belongs to the show the action began with.
  Cells(core).SetCell(TGridKind::Text, 2, 1, "typed");
  const fs::path ilda = dir.Path() / "a.ild";
  test_support::WriteIlda(ilda, test_support::RandomFrames(2, 10, 1));

  const std::function<void(app::TShowAction&)> endings[] = {
      [](app::TShowAction&) {},  // an early return
      [](app::TShowAction& a) { EXPECT_TRUE(a.Abandon()); },
      [](app::TShowAction&) { throw std::runtime_error("failed"); },
  };
  for (const auto& end : endings) {
    try {
      app::TShowAction action = core.BeginAction("drop of a.ild");
      ASSERT_TRUE(core.Document().Anim(0).Load(ilda.string()));
      core.Document().Anim(0).filename = ilda.string();
      core.Document().animsettings[0].scanspeed = 1;
      end(action);
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(core.Document().Anim(0).filename.empty());
    EXPECT_EQ(core.Document().Anim(0).FrameCount(), 0);  // no frames of a file the slot no longer names
    EXPECT_TRUE(Cells(core).Cell(TGridKind::Anim, 2, 1).empty());
    EXPECT_NE(core.Document().animsettings[0].scanspeed, 1);
    EXPECT_EQ(Cells(core).Cell(TGridKind::Text, 2, 1), "typed");
    EXPECT_FALSE(core.History().CanUndo());
    EXPECT_TRUE(core.Modified());  // the typing still is a change
  }

  // Back to the saved show when it was the saved show at the start.
  Cells(core).SetCell(TGridKind::Text, 2, 1, "");
  ASSERT_TRUE(core.SaveSession(dir.Path() / "s.kvs"));
  {
    app::TShowAction action = core.BeginAction("paste");
    Cells(core).SetCell(TGridKind::Beam, 1, 1, "x");
    EXPECT_TRUE(core.Modified());
  }
  EXPECT_FALSE(core.Modified());
  // An abandoned action that changed nothing has nothing to put back.
  app::TShowAction idle = core.BeginAction("paste");
  EXPECT_FALSE(idle.Abandon());
  EXPECT_FALSE(idle.Commit());
}

TEST_F(ShowActionTest, NestedActionsJoinTheOutermost) {
  {
    app::TShowAction outer = core.BeginAction("import of show.kvs");
    EXPECT_TRUE(outer.Outermost());
    core.Document().Text(0).val = "outer";
    {
      app::TShowAction inner = core.BeginAction("TrueType font");
      EXPECT_FALSE(inner.Outermost());
      core.Document().Text(1).val = "kept";
      EXPECT_FALSE(inner.Commit());  // the outer action keeps the step
    }
    EXPECT_FALSE(core.History().CanUndo());
    {
      app::TShowAction failed = core.BeginAction("DMX values");
      core.Document().Text(2).val = "put back";
      core.Document().Text(0).val = "changed by the inner one";
    }
    EXPECT_EQ(core.Document().Text(0).val, "outer");  // what the inner action found
    EXPECT_TRUE(core.Document().Text(2).val.empty());
    EXPECT_TRUE(outer.Commit());
  }
  EXPECT_EQ(core.Document().Text(1).val, "kept");
  EXPECT_EQ(core.History().UndoSteps(), 1u);
  EXPECT_EQ(core.History().UndoAction(), "import of show.kvs");

  // After the outer one, a new action is outermost again and keeps its own step.
  app::TShowAction next = core.BeginAction("Clear anim");
  EXPECT_TRUE(next.Outermost());
  core.Document().Text(3).val = "x";
  EXPECT_TRUE(next.Commit());
  EXPECT_EQ(core.History().UndoSteps(), 2u);
  // "New session" is an action of the core's own.
  core.NewSession();
  EXPECT_EQ(core.History().UndoAction(), "New session");
  EXPECT_FALSE(core.Modified());
}

}  // namespace
