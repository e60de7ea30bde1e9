// The game's wiring hands the developer switches to the board: the bubble test acts only in
// developer mode, and the countdown clock gets the stored offset only then.
#include <gtest/gtest.h>

#include <memory>

#include "analytics/debug_switch.h"
#include "app/game_managers.h"
#include "board/config/new_bubble_setting_data.h"
#include "board/main_road_seams.h"
#include "framework/app.h"
#include "framework/count_down_manager.h"
#include "framework/db.h"
#include "shell/start_state.h"
#include "shell/step_table.h"
#include "tests/framework/db_test_support.h"

namespace {

// Runs two tests on real game managers built over the test store. One turns a switch on and reads
// it back through the board's interfaces; the other runs a start step and measures a countdown.
// The switch and the developer mode are static state that outlives a test, so TearDown resets
// both, and does so before it releases the managers.
class DeveloperSwitches : public lk_test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    managers = std::make_unique<app::GameManagers>(app::GameOptions{});
    ASSERT_TRUE(lk::DebugSwitch::Instance);
  }
  void TearDown() override {
    lk::DebugSwitch::Instance->OpenBubbleTest = false;
    lk::App::SetDevelopMode(false);
    managers.reset();
    StoreTest::TearDown();
  }
  std::unique_ptr<app::GameManagers> managers;
};

TEST_F(DeveloperSwitches, TheBubbleTestReachesTheBoardInDeveloperModeOnly) {
  lk::IBoardRoadShell* shell = lk::Seam<lk::IBoardRoadShell>::Find();
  lk::IBubblePlayer* bubbles = lk::Seam<lk::IBubblePlayer>::Find();
  ASSERT_TRUE(shell && bubbles);
  lk::DebugSwitch::Instance->OpenBubbleTest = true;
  // The switch is already on, so only the mode differs between the checks; the same shell pointer
  // must follow the change.
  lk::App::SetDevelopMode(false);
  EXPECT_FALSE(shell->OpenBubbleTest());
  lk::App::SetDevelopMode(true);
  EXPECT_TRUE(shell->OpenBubbleTest());
  EXPECT_TRUE(bubbles->OpenBubbleTest());
}

TEST_F(DeveloperSwitches, TheStartGivesTheCountdownsTheOffsetInDeveloperModeOnly) {
  lk::DB::SetInt(lk::DebugSwitch::kSkipMinutesKey, 240);
  for (bool developMode : {false, true}) {
    SCOPED_TRACE(developMode);
    lk::CountDownManager countDowns;
    countDowns.Load();
    ASSERT_TRUE(countDowns.StartCountDown("Daily", 5 * 3600.0));
    lk::App::SetDevelopMode(developMode);
    ASSERT_TRUE(lk::StartState::ServiceSteps().RunOne("DebugSwitch.Init"));
    countDowns.Update();  // the remaining time is refreshed by the tick
    const double left =
        countDowns.GetCountDownTimeSpan("Daily", lk::CountDownManager::CountDownType::Local).TotalHours();
    // The stored 240 minutes are 4 hours: 5 - 4 leaves 1 in developer mode, and 5 stays otherwise.
    EXPECT_NEAR(left, developMode ? 1.0 : 5.0, 1e-6) << "a daily reset keeps real time outside developer mode";
    // Both passes use the same key and store, so the countdown is removed before the next pass
    // loads and starts it.
    countDowns.RemoveCountDown("Daily", lk::CountDownManager::CountDownType::Local);
  }
}

}  // namespace
