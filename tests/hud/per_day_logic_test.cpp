// Once-a-day markers on the local calendar, their stored form, the daily ad count and the
// table of windows waiting for the end of a board.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "framework/db.h"
#include "framework/seams.h"
#include "hud/map_pop_manager.h"
#include "hud/per_day_logic_manager.h"
#include "hud/pop_seams.h"
#include "shell/global_vars.h"
#include "tests/framework/db_test_support.h"
#include "tests/ui/window_test_support.h"

namespace {

using engine::DateTime;
using lk::AdsUnlockManager;
using lk::PerDayLogicManager;

// Stands in for the ads service. Show plays one finished ad by calling each subscriber, so a
// double subscription would count one show twice.
class CompletedShows : public lk::IPopAds {
 public:
  std::vector<std::function<void()>> handlers;
  bool IsActive(std::string_view) override { return true; }
  void SubscribeCompletedShows(std::function<void()> onShow) override { handlers.push_back(std::move(onShow)); }
  void Show() {
    for (auto& h : handlers) h();
  }
};

class PerDayTest : public lk_test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    lk::GlobalVars::ResetState();
    // The clock functions read now when they are called, so assigning to it moves the time at
    // once. They capture the fixture, which is why TearDown resets them.
    lk::GlobalVars::SetClockSource({[this] { return now; }, [this] { return now; }, [] { return 0.0; }});
    PerDayLogicManager::Reset();
    AdsUnlockManager::Reset();
    lk::Seam<lk::IPopAds>::Replace(&ads);
  }
  void TearDown() override {
    PerDayLogicManager::Reset();
    AdsUnlockManager::Reset();
    lk::GlobalVars::ResetState();
    StoreTest::TearDown();
  }
  // A new process on the same save: nothing loaded, nothing subscribed.
  void NewRun() {
    // Saved and flushed before the restart, so the new run finds the markers in the store. The
    // managers are reset afterwards to drop what they hold in memory.
    ASSERT_TRUE(lk::DB::Save());
    lk::DB::Flush();
    Restart();
    PerDayLogicManager::Reset();
    AdsUnlockManager::Reset();
    // The old run's subscription ends with it. Left in place, it would count shows beside the new
    // one.
    ads.handlers.clear();
  }

  DateTime now{2026, 3, 1, 12, 0, 0};
  CompletedShows ads;
  lk::SeamScope seams;
};

TEST_F(PerDayTest, DaysCountFromTheFirstOfJanuary2000AndAreSavedAsTwoLists) {
  // One minute before midnight is still day 0 and midnight starts day 1, so calendar days are
  // counted, not spans of 24 hours.
  now = {2000, 1, 1, 23, 59, 0};
  EXPECT_EQ(PerDayLogicManager::GetToday(), 0);
  now = {2000, 1, 2, 0, 0, 0};
  EXPECT_EQ(PerDayLogicManager::GetToday(), 1);
  now = {2026, 3, 1, 12, 0, 0};
  PerDayLogicManager::SetTodayExcute("B");
  PerDayLogicManager::SetTodayExcute("A");
  const auto saved = nlohmann::json::parse(lk::DB::GetString("PerDayItems"));
  // B was set first but A is saved first: the keys are stored in sorted order. Each value belongs
  // to the key at the same position, here day 9556 for both.
  EXPECT_EQ(saved["keys"], nlohmann::json::array({"A", "B"}));
  EXPECT_EQ(saved["values"], nlohmann::json::array({PerDayLogicManager::GetToday(), PerDayLogicManager::GetToday()}));
  PerDayLogicManager::ClearTodayExcute("A");
  // Clearing a marker writes the store straight away, with no separate save.
  EXPECT_EQ(nlohmann::json::parse(lk::DB::GetString("PerDayItems"))["keys"], nlohmann::json::array({"B"}));
}

TEST_F(PerDayTest, FlagBelongsToItsLocalDayEvenWithinOneRun) {
  struct Case {
    DateTime setAt, askAt;
    bool done;
  };
  // A marker holds while today is not later than its stored day. Two minutes across midnight end
  // it, and a clock set back from 2 to 1 March leaves it done.
  const Case cases[] = {
      {{2026, 3, 1, 23, 59, 0}, {2026, 3, 2, 0, 1, 0}, false},  // past midnight in the same run
      {{2026, 3, 1, 8, 0, 0}, {2026, 3, 1, 23, 0, 0}, true},
      {{2026, 3, 2, 8, 0, 0}, {2026, 3, 1, 8, 0, 0}, true},  // the clock set back a day
  };
  for (const Case& c : cases) {
    // The cases share one key, and the marker left by the case before could still count as done.
    PerDayLogicManager::ClearTodayExcute("Daily");
    now = c.setAt;
    EXPECT_FALSE(PerDayLogicManager::IsTodayExcuted("Daily"));
    PerDayLogicManager::SetTodayExcute("Daily");
    now = c.askAt;
    EXPECT_EQ(PerDayLogicManager::IsTodayExcuted("Daily"), c.done);
  }
}

TEST_F(PerDayTest, AdCountStartsEachDayAtStartUpAndCountsEveryCompletedShow) {
  EXPECT_FALSE(PerDayLogicManager::IsTodayExcuted("AdsUnlockManager"));
  lk::DB::SetInt("AdsUnlockManagerAdsCount", 7);  // left from an earlier day
  // With no marker for today, Init sets one and deletes the old count, so the 7 does not leak into
  // the new day.
  AdsUnlockManager::Init();
  EXPECT_TRUE(PerDayLogicManager::IsTodayExcuted("AdsUnlockManager"));
  EXPECT_FALSE(lk::DB::HasKey("AdsUnlockManagerAdsCount"));
  for (int i = 0; i < 3; ++i) ads.Show();
  EXPECT_EQ(AdsUnlockManager::GetAdsCountToday(), 3);

  NewRun();
  AdsUnlockManager::Init();  // the same day: the count goes on
  EXPECT_EQ(AdsUnlockManager::GetAdsCountToday(), 3);
  // One subscription per run, or the next show would add more than one.
  ASSERT_EQ(ads.handlers.size(), 1u);

  NewRun();
  now = now.AddDays(1);
  AdsUnlockManager::Init();
  // The missing key reads as 0.
  EXPECT_EQ(AdsUnlockManager::GetAdsCountToday(), 0);
  EXPECT_FALSE(lk::DB::HasKey("AdsUnlockManagerAdsCount"));
  EXPECT_FALSE(AdsUnlockManager::IsIOSLATLimited());
}

TEST_F(PerDayTest, UnreadableMarkersAreLoggedAndReadAsNone) {
  // In order: broken JSON, an array instead of an object, lists of different lengths, a key that
  // is not a string and a value that is not a number.
  for (const char* text : {"{oops", "[1, 2]", R"({"keys": ["A"], "values": []})", R"({"keys": [1], "values": [2]})",
                           R"({"keys": ["A"], "values": ["x"]})"}) {
    errors_.clear();
    lk::DB::SetString("PerDayItems", text);
    // Drops the loaded table, so the next question reads the text just stored.
    PerDayLogicManager::Reset();
    EXPECT_FALSE(PerDayLogicManager::IsTodayExcuted("A")) << text;
    EXPECT_TRUE(AnyErrorContains("PerDayItems")) << text;
  }
  // Blank text means no markers yet, so it gives an empty table and logs nothing.
  for (const char* blank : {"", "  "}) {
    errors_.clear();
    lk::DB::SetString("PerDayItems", blank);
    PerDayLogicManager::Reset();
    EXPECT_TRUE(PerDayLogicManager::Load().empty());
    EXPECT_TRUE(errors_.empty());
  }
}

TEST(GamePopManagerTest, NothingWaitsForTheEndOfABoard) {
  wintest::WinPlain window;
  EXPECT_FALSE(lk::GamePopManager::HasWindow(nullptr));
  EXPECT_FALSE(lk::GamePopManager::HasWindow(&window));
  EXPECT_FALSE(lk::GamePopManager::RemoveWindow(&window));
  // The table is searched by window, so the key 14 plays no part in the calls below.
  lk::GamePopManager::m_onGameEndNeedPopWindow[14] = &window;
  EXPECT_TRUE(lk::GamePopManager::HasWindow(&window));
  EXPECT_TRUE(lk::GamePopManager::RemoveWindow(&window));
  EXPECT_FALSE(lk::GamePopManager::HasWindow(&window));
  // The table is static and the window is local to this test, so no pointer to it may stay behind.
  lk::GamePopManager::ClearWindow();
}

}  // namespace
