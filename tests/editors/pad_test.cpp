#include "editors/pad.h"

#include <gtest/gtest.h>

#include "show_fixture.h"

namespace {

using document::TGridKind;
using editors::TFunctionButton;
using editors::TPadMode;
using editors::TPadModel;
using editors::TPadPress;

// Centre of slot button i.
std::pair<int, int> Centre(int i) {
  const auto r = TPadModel::ButtonRect(i);
  return {r.left + r.width / 2, r.top + r.height / 2};
}

class Pad : public ::testing::Test, protected TShowFixture {
 protected:
  TPadModel pad{doc, /*show64=*/true, /*riya=*/false};
};

TEST_F(Pad, GeometryAndStrictHitTest) {
  EXPECT_EQ(TPadModel::ButtonRect(0).left, 7);
  EXPECT_EQ(TPadModel::ButtonRect(0).top, 239);
  EXPECT_EQ(TPadModel::ButtonRect(20).left, 199);  // button 21: row 2, fifth column
  EXPECT_EQ(TPadModel::ButtonRect(20).top, 285);
  EXPECT_EQ(TPadModel::ButtonRect(63).left, 721);
  EXPECT_EQ(TPadModel::ButtonRect(63).top, 385);
  const auto all = TPadModel::PadRect();
  EXPECT_EQ(all.left, 7);
  EXPECT_EQ(all.top, 239);
  EXPECT_EQ(all.left + all.width, 767);
  EXPECT_EQ(all.top + all.height, 431);

  struct Case {
    int x, y, button;
  };
  const Case cases[] = {
      {8, 240, 0},    {52, 284, 0},    // just inside button 1
      {7, 260, -1},   {53, 260, -1},   // borders: 53 is the right edge of button 1 and the left edge of 2
      {54, 260, 1},   {195, 260, -1},  // gap between the groups
      {30, 286, 16},  {30, 338, -1},   // between the blocks
      {744, 408, 63}, {767, 408, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(pad.HitTest(c.x, c.y), c.button) << c.x << "," << c.y;
}

TEST_F(Pad, ModeSwitchLightsAndNamesTypedInTheGrids) {
  EXPECT_TRUE(pad.SetMode(TPadMode::Texts));
  EXPECT_FALSE(pad.SetMode(TPadMode::Texts));  // second press does nothing
  EXPECT_STREQ(TPadModel::PageName(pad.Mode()), "texte");
  EXPECT_FALSE(pad.Light(TFunctionButton::Text).active);
  EXPECT_TRUE(pad.Light(TFunctionButton::Text).on);
  EXPECT_TRUE(pad.Light(TFunctionButton::Anim).active);

  // A name typed into a grid is the slot's name at once, whatever the mode.
  grids.SetCell(TGridKind::Text, 1, 3, "Renamed");
  grids.SetCell(TGridKind::Anim, 1, 3, "Typed");
  EXPECT_EQ(doc.Text(2).name, "Renamed");
  EXPECT_EQ(doc.Anim(2).name, "Typed");
  EXPECT_TRUE(pad.SetMode(TPadMode::Anims));
  EXPECT_TRUE(pad.Light(TFunctionButton::Text).active);

  int refreshed = 0;
  pad.refreshChaserEditorHook = [&] { ++refreshed; };
  grids.SetChaserCaption(4, "Chase5");
  pad.SetMode(TPadMode::Chasers);
  EXPECT_EQ(refreshed, 1);
  pad.SetMode(TPadMode::Beams);
  EXPECT_EQ(doc.Chaser(4).name, "Chase5");
}

TEST_F(Pad, RefreshPerMode) {
  doc.Anim(5).filename = "/shows/a.ild";
  doc.Anim(5).name = "LongAnimName";
  pad.SetMode(TPadMode::Anims);
  EXPECT_EQ(pad.Caption(5), "LongAnim");
  EXPECT_TRUE(pad.Used(5));
  EXPECT_EQ(pad.Caption(4), "");
  EXPECT_FALSE(pad.Used(4));

  pad.SetMode(TPadMode::Texts);  // text slot 64 holds "SMS to Laser" after start-up
  EXPECT_TRUE(pad.Used(63));
  EXPECT_EQ(pad.Caption(63), "Text64");
  EXPECT_FALSE(pad.Used(5));

  pad.SetMode(TPadMode::Beams);  // every beam is used
  EXPECT_TRUE(pad.Used(0));
  EXPECT_EQ(pad.Caption(0), "Beam01");

  doc.Chaser(7).Step(42)->kind = 3;
  pad.SetMode(TPadMode::Chasers);
  EXPECT_TRUE(pad.Used(7));
  EXPECT_EQ(pad.Caption(7), "Chaser08");
  EXPECT_FALSE(pad.Used(6));
  EXPECT_EQ(pad.Caption(6), "");

  pad.ToggleShift();  // 32 buttons: the lower half is hidden
  EXPECT_EQ(pad.ShownButtons(), 32);
  doc.Chaser(40).Step(0)->kind = 1;
  pad.Refresh();
  EXPECT_EQ(pad.Caption(40), "");
  EXPECT_FALSE(pad.Used(40));
}

TEST_F(Pad, BlinkStepFunction) {
  doc.Anim(0).filename = "a.ild";
  doc.Anim(1).filename = "b.ild";
  pad.SetMode(TPadMode::Anims);
  pad.SetTransferRunning(true);
  auto [x, y] = Centre(1);
  ASSERT_EQ(pad.Click(x, y).button, 1);
  EXPECT_EQ(pad.BlinkInterval(), 900);

  // Dark 900 ms, then lit for 100 ms; the label "Write in progress" the other way round.
  EXPECT_EQ(pad.BlinkTick(), 100);
  EXPECT_TRUE(pad.LightOn(0));
  EXPECT_FALSE(pad.LightOn(2));  // unused
  EXPECT_TRUE(pad.Light(TFunctionButton::Shift).on);
  EXPECT_FALSE(pad.Light(TFunctionButton::Speed).on);  // never active
  EXPECT_FALSE(pad.WriteLabelVisible());
  EXPECT_EQ(pad.BlinkTick(), 900);
  EXPECT_FALSE(pad.LightOn(0));
  EXPECT_TRUE(pad.LightOn(1));  // the current button stays lit
  EXPECT_FALSE(pad.Light(TFunctionButton::Shift).on);
  EXPECT_TRUE(pad.WriteLabelVisible());
  EXPECT_TRUE(pad.Light(TFunctionButton::Anim).on);  // the mode key is inactive and lit

  // After Esc no button is current, so every used light blinks again.
  bool stopped = false;
  pad.onStopPreview = [&] { stopped = true; };
  pad.Escape();
  EXPECT_TRUE(stopped);
  EXPECT_EQ(pad.Current(), -1);
  pad.BlinkTick();
  pad.BlinkTick();
  EXPECT_FALSE(pad.LightOn(1));
}

TEST_F(Pad, ClickPressesShownUsedButtons) {
  doc.Anim(39).filename = "x.ild";
  doc.Anim(39).name = "X";
  TPadModel small(doc, /*show64=*/false, false);
  small.SetMode(TPadMode::Anims);
  auto [x, y] = Centre(39);
  EXPECT_EQ(small.Click(x, y).button, -1);  // button 40 hidden
  small.ToggleShift();
  const TPadPress p = small.Click(x, y);
  EXPECT_EQ(p.button, 39);
  EXPECT_EQ(p.action, TPadPress::Action::PreviewAnim);
  EXPECT_EQ(p.slot, 39);
  EXPECT_EQ(small.Current(), 39);
  auto [ux, uy] = Centre(3);
  EXPECT_EQ(small.Click(ux, uy).button, -1);  // unused slot does not react
  EXPECT_EQ(small.Current(), 39);

  small.SetMode(TPadMode::Texts);
  auto [tx, ty] = Centre(63);
  const TPadPress t = small.Click(tx, ty);
  EXPECT_EQ(t.action, TPadPress::Action::PreviewText);
  EXPECT_EQ(t.text, "SMS to Laser");
  EXPECT_FALSE(small.LightOn(39));
  EXPECT_TRUE(small.LightOn(63));

  small.SetMode(TPadMode::Beams);
  auto [bx, by] = Centre(0);
  const TPadPress b = small.Click(bx, by);
  EXPECT_EQ(b.button, 0);
  EXPECT_EQ(b.action, TPadPress::Action::None);
}

TEST_F(Pad, HintLoopAndPreviewLights) {
  auto [x, y] = Centre(2);
  EXPECT_FALSE(pad.HintAt(x, y).has_value());
  doc.Anim(2).name = "Loaded";
  doc.Anim(2).loaded = true;
  pad.SetMode(TPadMode::Chasers);  // the hint names the animation slot in every mode
  EXPECT_EQ(pad.HintAt(x, y).value_or(""), "Loaded");

  pad.ToggleLoop();
  EXPECT_TRUE(pad.LoopFlag());
  pad.BlinkTick();
  pad.BlinkTick();
  EXPECT_TRUE(pad.Light(TFunctionButton::Loop).on);
  pad.ToggleLoop();
  EXPECT_FALSE(pad.Light(TFunctionButton::Loop).on);
  EXPECT_FALSE(pad.Light(TFunctionButton::Loop).steady);

  EXPECT_FALSE(pad.Light(TFunctionButton::Preview).active);  // no RIYA library
  pad.TogglePreview();
  EXPECT_TRUE(pad.LaserOutput());
  EXPECT_TRUE(pad.Light(TFunctionButton::Preview).on);
  pad.TogglePreview();
  EXPECT_FALSE(pad.LaserOutput());
  EXPECT_FALSE(pad.Light(TFunctionButton::Preview).on);
  TPadModel with_riya(doc, true, true);
  EXPECT_TRUE(with_riya.Light(TFunctionButton::Preview).active);
  with_riya.SetLaserDevicePresent(false);
  EXPECT_TRUE(with_riya.Light(TFunctionButton::Preview).active);

  // A present laser device makes "Preview" blink too; once gone, the light goes dark.
  pad.SetLaserDevicePresent(true);
  EXPECT_TRUE(pad.Light(TFunctionButton::Preview).active);
  pad.BlinkTick();
  EXPECT_TRUE(pad.Light(TFunctionButton::Preview).on);
  pad.SetLaserDevicePresent(false);
  EXPECT_FALSE(pad.Light(TFunctionButton::Preview).active);
  EXPECT_FALSE(pad.Light(TFunctionButton::Preview).on);
}

}  // namespace
