// Extra stars: how many a finished task earns from the event and the paid battle pass, the
// opening level, and the event day's countdown on the virtual clock.
#include <gtest/gtest.h>

#include <memory>

#include "economy/battle_pass_manager.h"
#include "economy/economy_seams.h"
#include "engine/clock.h"
#include "events/extra_star_manager.h"
#include "hud/activity_manager.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"
#include "tests/framework/db_test_support.h"

namespace {

using lk::ExtraStarManager;

// The battle pass's view of the switches and the calendar: both open.
struct Open : lk::IModuleSwitch, lk::IActivityManager {
  bool IsActive(std::string_view) override { return true; }
  std::string GetCountDownStr(std::string_view) override { return ""; }
};

// The switches, the player's level and endTick are global or static, so SetUp puts each at a known
// value and TearDown undoes it. Without that, one test's event flag or level would leak into the
// next.
class ExtraStarTest : public lk_test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    lk::SeamRegistry::ResetAll();
    // One object answers for both seams. The registry is handed a pointer to a fixture member, so
    // TearDown must reset the seams before the fixture is destroyed.
    lk::Seam<lk::IModuleSwitch>::Replace(&open);
    lk::Seam<lk::IActivityManager>::Replace(&open);
    activities = std::make_unique<lk::ActivityManager>(nullptr, [] {});  // no calendar: every day is open
    lk::ModuleSwitch::Instance = std::make_shared<lk::ModuleSwitch>();
    lk::ModuleSwitch::Instance->ExtraStar.cloudKey = "x";
    // Level 10 is the lowest at which the event counts; the opening-level test drops it to 9.
    lk::LocalUser::Current->MergeLevel = 10;
    ExtraStarManager::endTick = 0;
  }
  void TearDown() override {
    pass.reset();
    activities.reset();
    lk::ModuleSwitch::Instance.reset();
    lk::LocalUser::Current->MergeLevel = 0;
    ExtraStarManager::endTick = 0;
    lk::SeamRegistry::ResetAll();
    StoreTest::TearDown();
  }
  void Event(bool on) { lk::ModuleSwitch::Instance->ExtraStar.m_active = on ? 1 : 0; }
  void PaidPass(bool paid) {
    pass = std::make_unique<lk::BattlePassManager>();
    pass->CurrentData = std::make_shared<lk::BattlePassData>();
    pass->CurrentData->paid = paid;
  }
  // Moves the virtual clock forward to the next local `weekday` at `hour`:00.
  static void To(engine::DayOfWeek weekday, int hour) {
    engine::DateTime now = lk::GlobalVars::TimeNow();
    // Adding 7 before the remainder keeps the count from 0 to 6: Thursday to Tuesday is -2 + 7 = 5
    // days, and the same weekday gives 0.
    int days = (static_cast<int>(weekday) - static_cast<int>(now.GetDayOfWeek()) + 7) % 7;
    const engine::DateTime target = now.Date().AddDays(days).Add(engine::TimeSpan(hour, 0, 0));
    // If today is the wanted weekday but the hour has passed, the difference is negative and a
    // week is added: from Wednesday 18:00 to Wednesday 12:00 is -21600 + 604800 = 583200 seconds.
    engine::Clock::Get().Advance(static_cast<double>((target - now).ticks) / engine::TimeSpan::kTicksPerSecond +
                                 (target < now ? 7 * 86400.0 : 0));
  }

  Open open;
  std::unique_ptr<lk::ActivityManager> activities;
  std::unique_ptr<lk::BattlePassManager> pass;
};

TEST_F(ExtraStarTest, EachSourceAddsOneStar) {
  struct Case {
    bool event, paid;
    int count;
  };
  const Case cases[] = {{true, true, 2}, {true, false, 1}, {false, true, 1}, {false, false, 0}};
  for (const Case& c : cases) {
    Event(c.event);
    PaidPass(c.paid);
    EXPECT_EQ(ExtraStarManager::AddCount(), c.count) << c.event << c.paid;
    // The pass adds a star but does not make the event active, so this follows the event flag
    // alone.
    EXPECT_EQ(ExtraStarManager::IsTimeActive(), c.event);
  }
}

TEST_F(ExtraStarTest, BelowTheOpeningLevelOnlyThePaidPassCounts) {
  Event(true);
  PaidPass(true);
  // One level short, the event's star is withheld although its switch is on; the pass's star has
  // no such limit.
  lk::LocalUser::Current->MergeLevel = 9;
  EXPECT_FALSE(ExtraStarManager::IsActive());
  EXPECT_FALSE(ExtraStarManager::IsTimeActive());
  EXPECT_EQ(ExtraStarManager::AddCount(), 1);
  lk::LocalUser::Current->MergeLevel = 10;
  EXPECT_EQ(ExtraStarManager::AddCount(), 2);
}

TEST_F(ExtraStarTest, TheCountdownRunsOnlyToTheEndOfAWednesday) {
  To(engine::DayOfWeek::Tuesday, 12);
  EXPECT_EQ(ExtraStarManager::GetTimeStr(), "00:00:00");
  // Asking on a Tuesday must leave no end time behind.
  EXPECT_EQ(ExtraStarManager::endTick, 0);
  To(engine::DayOfWeek::Wednesday, 18);
  EXPECT_EQ(ExtraStarManager::GetTimeStr(), "06:00:00");
  // Past its midnight, Thursday shows nothing left.
  To(engine::DayOfWeek::Thursday, 0);
  // One second past 00:00 puts the clock beyond the event's end, not exactly on it.
  engine::Clock::Get().Advance(1);
  EXPECT_EQ(ExtraStarManager::GetTimeStr(), "00:00:00");
}

}  // namespace
