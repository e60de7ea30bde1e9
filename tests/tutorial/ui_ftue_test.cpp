// The tutorial overlay built from its shipped template: which mask shows, the board band's size,
// the bubble's anchor, the hands' loops and what a missing animation does.
#include <gtest/gtest.h>

#include "engine/behaviour.h"
#include "engine/object.h"
#include "engine/ui_text.h"
#include "tests/hud/hud_fixture.h"
#include "tutorial/ftue_steps.h"
#include "tutorial/ui_ftue.h"
#include "ui/agile_manager.h"

namespace {

// Opens the tutorial overlay for each test from its shipped bundle and lets it settle, so a test
// starts with the window shown and both masks off.
class Overlay : public hudtest::HudWindowTest {
 protected:
  // The bundle is loaded before the window is asked for, and both are asserted, so a missing
  // content build stops a test here and not at a null pointer later.
  void SetUp() override {
    HudWindowTest::SetUp();
    bundle = engine::AssetBundle::LoadFromFile(std::string(LK_BUILD_DIR) + "/content/ui/ui_ftue.bundle");
    ASSERT_TRUE(bundle);
    ftue = mgr->Get<lk::UIFtue>();
    ASSERT_TRUE(ftue);
    mgr->Show<lk::UIFtue>();
    SettleAll();
  }
  // Frames with the agile player ticking too.
  void Play(double seconds) {
    // Each pass is one frame at 60 per second, in a fixed order: the fixture's own step, the
    // behaviours' updates, then the agile player. Play(2.0) makes about 120 such passes.
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      Run(1.0 / 60);
      engine::BehaviourSystem::Update();
      engine::BehaviourSystem::LateUpdate();
      lk::AgileManager::Update();
    }
  }
  // A null transform counts as inactive. activeSelf looks at the object's own flag, so a hidden
  // parent does not change the answer.
  static bool Active(engine::Transform* t) { return t && t->gameObject()->activeSelf(); }
  lk::UIFtue* ftue = nullptr;
};

TEST_F(Overlay, TheFullMaskReplacesTheAreaMaskWhoseBandTakesTheBoardHeight) {
  EXPECT_FALSE(Active(ftue->ui_maskAll));
  EXPECT_FALSE(Active(ftue->ui_maskArea));
  ftue->ShowFtueMask(lk::UIFtue::kAreaMaskSize, {0, 20});
  EXPECT_TRUE(Active(ftue->ui_maskArea));
  engine::Transform* band = lk::UIWindow::Find("Mask_Y", ftue->ui_maskArea);
  ASSERT_TRUE(band);
  EXPECT_FLOAT_EQ(band->sizeDelta().y, -1340);
  EXPECT_FLOAT_EQ(band->sizeDelta().x, 0);
  // The y of the offset {0, 20} passed to ShowFtueMask ends up as the band's local y.
  EXPECT_FLOAT_EQ(band->localPosition().y, 20);
  ftue->ShowFtueMask();
  ftue->ShowFtueMask();  // already shown: no second show
  // The swap of masks is not immediate: the area mask goes when an animation ends, so time has to
  // pass before the two flags are read.
  Run(1.0);
  EXPECT_TRUE(Active(ftue->ui_maskAll));
  EXPECT_FALSE(Active(ftue->ui_maskArea)) << "the area mask hid when its animation ended";
  ftue->HideFtueMask();
  Run(1.0);
  EXPECT_FALSE(Active(ftue->ui_maskAll));
}

TEST_F(Overlay, TheBubbleMovesUnderItsAnchorWithItsOffsetAndText) {
  ftue->ShowDialog("Ftue_NoSuchKey", lk::UIFtue::DialogAnchor::BottomLeft, {10, 20}, nullptr);
  ASSERT_TRUE(ftue->ftueDialog);
  EXPECT_EQ(ftue->ftueDialog->parent()->gameObject()->name(), "BottomLeft");
  EXPECT_FLOAT_EQ(ftue->ftueDialog->localPosition().x, 10);
  EXPECT_FLOAT_EQ(ftue->ftueDialog->localPosition().y, 20);
  EXPECT_TRUE(ftue->ftueDialog->gameObject()->activeInHierarchy());
  EXPECT_EQ(ftue->content->text(), "Ftue_NoSuchKey") << "a missing key shows the key";
  ftue->ShowDialog("Ftue_NoSuchKey", lk::UIFtue::DialogAnchor::Top, {0, 0}, nullptr);
  EXPECT_EQ(ftue->ftueDialog->parent()->gameObject()->name(), "Top");
}

TEST_F(Overlay, AHiddenTapHandStaysHiddenWhenItsAnimationEnds) {
  engine::Transform* target = ftue->m_lightPanel;
  ftue->PlayClickFinger(target, {0, 0}, false);
  // The field reads 1 once a tap is asked for, 0 after OnUpdate has started it, and -1 when
  // nothing is left to play.
  EXPECT_EQ(ftue->m_fingerClickPlay, 1);
  ftue->OnUpdate();
  EXPECT_EQ(ftue->m_fingerClickPlay, 0) << "playing";
  EXPECT_TRUE(ftue->fingerClick->activeSelf());
  Run(0.3);
  ftue->HideFinger();
  EXPECT_FALSE(ftue->fingerClick->activeSelf());
  // The hand was hidden 0.3 s into its animation. Running well past the end, then calling
  // OnUpdate, gives the loop its chance to show the hand again, which it must not take.
  Play(2.0);
  ftue->OnUpdate();
  EXPECT_FALSE(ftue->fingerClick->activeSelf());
  EXPECT_EQ(ftue->m_fingerClickPlay, -1);
}

TEST_F(Overlay, AMissingHideAnimationStillHidesTheBubbleAndTheMask) {
  ftue->ShowDialog("Ftue_NoSuchKey", lk::UIFtue::DialogAnchor::Center, {0, 0}, nullptr);
  ftue->ShowFtueMask();
  Run(0.5);
  // The agiles are dropped after the bubble and the mask are up, so the hide animations are what
  // is missing. Both hides then have to switch their objects off directly and log the name they
  // did not find.
  DropAgiles();
  ftue->HideDialog();
  ftue->HideFtueMask();
  EXPECT_FALSE(ftue->ftueDialog->gameObject()->activeSelf());
  EXPECT_FALSE(Active(ftue->ui_maskAll));
  EXPECT_TRUE(Error("HideFTUE is missing"));
  EXPECT_TRUE(Error("Dialog_MaskHide is missing"));
}

}  // namespace

namespace {

// Steps that could never end would hold the run, and with it every save of the player.
TEST_F(Overlay, StepsThatCannotBeSatisfiedEndAtOnce) {
  // The error flag picks the list that must hold the line: errors for the bag step, infos for the
  // story dialog.
  struct Case {
    const char* what;
    std::unique_ptr<lk::FtueManager::IFtueBehaviour> step;
    const char* logged;
    bool error;
  };
  std::vector<Case> cases;
  cases.push_back({"drag to the bag with no item on the board", std::make_unique<lk::DragItemToBag>(),
                   "DragItemToBag: no unlocked item", true});
  cases.push_back(
      {"a story dialog without its window", std::make_unique<lk::ShowDialog>(), "story dialog window", false});
  for (Case& c : cases) {
    int done = 0;
    c.step->Execute([&] { ++done; });
    // No frame runs between Execute and this check, so the step must have called back inside
    // Execute, and once: zero would leave the run waiting, two would report the same step done
    // twice.
    EXPECT_EQ(done, 1) << c.what;
    EXPECT_TRUE(HasLine(c.error ? errors : infos, c.logged)) << c.what;
  }
}

}  // namespace
