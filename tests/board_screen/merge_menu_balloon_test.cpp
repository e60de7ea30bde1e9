// The side menu's flight of the hot-air balloon over its shipped template: a leg from the start
// marker to the end marker over the record's duration, pauses, the slowed rest of a leg after a
// pop, and the crash back to the start that restarts the spacing at 3 s and opens the offer once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board_screen/windows/balloon_flight_seams.h"
#include "board_screen/windows/ui_merge_menu.h"
#include "framework/app_extensions.h"
#include "framework/count_down_manager.h"
#include "shell/setting_records.h"
#include "tests/board_screen/task_strip_fixture.h"

namespace lk::test {
namespace {

// Keeps the position the menu writes and returns it on request, so a leg that starts from the
// balloon's current place works as with a real one. Vanish and offer share one list to show their
// order.
class FakeBalloon : public IMenuBalloon {
 public:
  std::vector<std::string> calls;
  engine::Vector3 at{};
  void SetBalloonPos(engine::Vector3 world) override { at = world; }
  engine::Vector3 GetBalloonPos() override { return at; }
  void BalloonVanish() override { calls.push_back("vanish"); }
  void OnClickBalloon() override { calls.push_back("offer"); }
};

class MenuBalloonTest : public TaskStripFixture {
 protected:
  void SetUp() override {
    TaskStripFixture::SetUp();
    auto setting = std::make_shared<HotAirBloonSettingData>();
    setting->duration = 30;
    setting->slowTime = 1.3f;
    HotAirBloonSettingData::Instance = setting;
    countDowns = std::make_unique<CountDownManager>();
    countDowns->Load();
    // The fake is in place before the menu is created, so the menu can't reach another balloon.
    Seam<IMenuBalloon>::Replace(&balloon);
    menu = windows->Create<UIMergeMenu>(std::string());
    ASSERT_NE(menu, nullptr);
    start = AppExtensions::FindTransform(menu->transform(), "BalloonStart")->position();
    end = AppExtensions::FindTransform(menu->transform(), "BalloonEnd")->position();
    // With markers at the same place every position check would pass without any movement.
    ASSERT_GT(end.x - start.x, 100) << "the template's path runs left to right";
  }
  // The seam is emptied before the fixture's balloon is destroyed. The menu is not owned here, so
  // its pointer is only dropped.
  void TearDown() override {
    Seam<IMenuBalloon>::Replace(nullptr);
    countDowns.reset();
    HotAirBloonSettingData::Instance.reset();
    menu = nullptr;
    TaskStripFixture::TearDown();
  }
  static void Near(engine::Vector3 a, engine::Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 0.01) << what;
    EXPECT_NEAR(a.y, b.y, 0.01) << what;
  }
  FakeBalloon balloon;
  std::unique_ptr<CountDownManager> countDowns;
  UIMergeMenu* menu = nullptr;
  engine::Vector3 start{}, end{};
};

TEST_F(MenuBalloonTest, ALegCrossesFromStartToEndAndEndsWithoutAnOffer) {
  menu->StartDownBalloon();
  menu->UpdateBalloon(15);
  Near(balloon.at, start + (end - start) * 0.5f, "halfway at half the duration");
  menu->PauseBalloon();
  // If paused time counted, the balloon would be at 25 of 30 seconds, well past halfway.
  menu->UpdateBalloon(10);
  Near(balloon.at, start + (end - start) * 0.5f, "no time passes while paused");
  menu->ContinueBalloon();
  // 15 s before the pause and 15 s now complete the 30 s leg, which ends in "vanish" alone.
  menu->UpdateBalloon(15);
  EXPECT_EQ(balloon.calls, (std::vector<std::string>{"vanish"}));
  menu->UpdateBalloon(1);
  EXPECT_EQ(balloon.calls.size(), 1u) << "the flight is over";
}

TEST_F(MenuBalloonTest, PopsSlowTheRestAndTheLastBringsItBackAndOpensTheOfferOnce) {
  menu->StartDownBalloon();
  menu->UpdateBalloon(10);
  const engine::Vector3 popped = balloon.at;
  menu->SlowDownBalloon();
  // The 20 s that remain are stretched by 1.3 to 26 s, so the 13 s that follow cover half of the
  // remaining path.
  EXPECT_FLOAT_EQ(menu->duration, (30 - 10) * 1.3f);
  menu->UpdateBalloon(13);
  Near(balloon.at, popped + (end - popped) * 0.5f, "the slowed leg runs from where the balloon was");
  menu->SlowDownBalloon();
  // A second pop stretches what is left now, 13 s to 16.9 s, and not the original leg.
  EXPECT_FLOAT_EQ(menu->duration, 13 * 1.3f);

  // Starts far above 3 s, so the value read after the crash can only come from a restart.
  countDowns->StartCountDown("GenerateHotAirBloonTime", 330, CountDownManager::CountDownType::Local);
  menu->CrashBalloon();
  countDowns->Update();
  EXPECT_FLOAT_EQ(menu->duration, 0.3f);
  EXPECT_TRUE(countDowns->HasCountDown("GenerateHotAirBloonTime", CountDownManager::CountDownType::Local));
  EXPECT_NEAR(countDowns->GetCountDownTimeSpan("GenerateHotAirBloonTime", CountDownManager::CountDownType::Local)
                  .TotalSeconds(),
              3, 0.5);
  // Half of the 0.3 s return, so nothing may be reported yet; the next 0.2 s carries it past the
  // end.
  menu->UpdateBalloon(0.15f);
  EXPECT_TRUE(balloon.calls.empty());
  menu->UpdateBalloon(0.2f);
  EXPECT_EQ(balloon.calls, (std::vector<std::string>{"vanish", "offer"}));
  // A full leg after the crash checks that the pending offer was used up: 31 s passes the 30 s
  // duration and adds only "vanish".
  menu->StartDownBalloon();
  menu->UpdateBalloon(31);
  EXPECT_EQ(balloon.calls, (std::vector<std::string>{"vanish", "offer", "vanish"})) << "the next leg opens nothing";
}

}  // namespace
}  // namespace lk::test
