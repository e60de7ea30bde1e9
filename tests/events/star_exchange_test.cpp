// The star exchange on the virtual clock: its two hours a day once the home is finished, the
// exchange itself, a broken rate, and the window's add button pressed and held.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "events/star_exchange_manager.h"
#include "events/ui_star_exchange.h"
#include "framework/cloud_flag.h"
#include "framework/db.h"
#include "framework/timer.h"
#include "shell/local_user.h"
#include "tests/framework/db_test_support.h"

namespace {

using lk::StarExchangeManager;

// Stands in for the cloud flags. A key missing from `ints` yields the caller's default, so the
// manager falls back on its own rate until a test stores one.
struct Flags : lk::CloudFlagInterface {
  // The transparent comparator lets `find` take a string_view without building a string.
  std::map<std::string, int32_t, std::less<>> ints;
  void LoadServerFlag(std::string_view) override {}
  void SetLoadCondition(std::function<bool()>) override {}
  int32_t GetIntFlag(std::string_view key) override { return GetIntFlag(key, 0); }
  int32_t GetIntFlag(std::string_view key, int32_t d) override {
    auto it = ints.find(key);
    return it == ints.end() ? d : it->second;
  }
  std::string GetStringFlag(std::string_view) override { return ""; }
  bool IsActive() override { return true; }
  bool IsLoadComplete() override { return true; }
  void Update() override {}
  void ClearCache() override {}
  void OnComplete(std::function<void()>) override {}
};

class StarExchangeTest : public lk_test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    auto f = std::make_unique<Flags>();
    // The raw pointer is taken before ownership moves to `m_instance`; it is valid until TearDown
    // resets that.
    flags = f.get();
    lk::CloudFlag::m_instance = std::move(f);
    StarExchangeManager::ResetCache();
    lk::Timer::ResetForTests();
    lk::LocalUser::Current->SetFinishAllRoom(true);
  }
  void TearDown() override {
    lk::LocalUser::Current->SetFinishAllRoom(false);
    lk::LocalUser::Current->Star = 0;
    lk::LocalUser::Current->Diamond = 0;
    StarExchangeManager::ResetCache();
    lk::CloudFlag::m_instance.reset();
    lk::Timer::ResetForTests();
    StoreTest::TearDown();
  }
  // Writes the count to the live user and to its stored key, so that both agree.
  static void Stars(int n) {
    lk::LocalUser::Current->Star = n;
    lk::DB::SetInt("UserStar", n);
  }
  Flags* flags = nullptr;
};

TEST_F(StarExchangeTest, TheExchangeRunsTwoHoursFromItsFirstCheckUntilTheNextDaysLaunch) {
  lk::LocalUser::Current->SetFinishAllRoom(false);
  EXPECT_FALSE(StarExchangeManager::IsActive());
  EXPECT_FALSE(lk::DB::HasKey(StarExchangeManager::kEndKey)) << "no end before the home is finished";
  lk::LocalUser::Current->SetFinishAllRoom(true);
  EXPECT_TRUE(StarExchangeManager::IsActive());
  const int64_t end = lk::DB::GetLong(StarExchangeManager::kEndKey, 0);
  EXPECT_EQ(end, StarExchangeManager::EndTick());

  // A restart the same day keeps the end.
  engine::Clock::Get().Advance(3600);
  // Dropping the cache stands in for the restart, so the end has to come back from the store. One
  // of the two hours has passed.
  StarExchangeManager::ResetCache();
  EXPECT_EQ(StarExchangeManager::EndTick(), end);
  EXPECT_FALSE(StarExchangeManager::PopedToday());
  StarExchangeManager::OnPopWindow();
  EXPECT_TRUE(StarExchangeManager::PopedToday());
  // This makes 3600 + 3600 = 7200 seconds since the first check: at the end itself the exchange is
  // already closed.
  engine::Clock::Get().Advance(3600);
  EXPECT_FALSE(StarExchangeManager::IsActive());

  // The next day's launch forgets both, and the next check starts two fresh hours.
  StarExchangeManager::PerDayLogic();
  // The clock has not reached another day here; the direct call to PerDayLogic is what clears the
  // stored state, and the cache must go too.
  StarExchangeManager::ResetCache();
  EXPECT_FALSE(StarExchangeManager::PopedToday());
  EXPECT_TRUE(StarExchangeManager::IsActive());
  EXPECT_GT(StarExchangeManager::EndTick(), end);
}

TEST_F(StarExchangeTest, ExchangingTakesTheRateInStarsForEachDiamond) {
  struct Case {
    int stars, diamonds;
    bool done;
    int starsLeft;
  };
  const Case cases[] = {{350, 9, true, 260}, {95, 9, true, 5}, {89, 9, false, 89}};
  // At the default rate of 10, nine diamonds cost 90 stars: 350 leaves 260 and 95 leaves 5, while
  // 89 is one short, so the exchange is refused and both balances stay as they were.
  for (const Case& c : cases) {
    Stars(c.stars);
    lk::LocalUser::Current->Diamond = 0;
    EXPECT_EQ(StarExchangeManager::Exchange(c.diamonds), c.done) << c.stars;
    EXPECT_EQ(lk::LocalUser::Current->Star, c.starsLeft) << c.stars;
    EXPECT_EQ(lk::LocalUser::Current->Diamond, c.done ? c.diamonds : 0) << c.stars;
  }
}

TEST_F(StarExchangeTest, ARateBelowOneIsLoggedAndTheDefaultUsed) {
  for (int rate : {0, -3}) {
    flags->ints[StarExchangeManager::kRateFlag] = rate;
    // Cleared each round, so the single error belongs to this rate.
    errors_.clear();
    EXPECT_EQ(StarExchangeManager::StarToDiamond(), 10);
    EXPECT_EQ(errors_.size(), 1u);
    // Five stars are below the default price of 10. Were a rate of 0 used as it stands, the price
    // would be 0 and the exchange would go through.
    Stars(5);
    lk::LocalUser::Current->Diamond = 0;
    EXPECT_FALSE(StarExchangeManager::Exchange(1)) << "no diamonds for nothing";
    EXPECT_EQ(lk::LocalUser::Current->Diamond, 0);
  }
  flags->ints[StarExchangeManager::kRateFlag] = 20;
  EXPECT_EQ(StarExchangeManager::StarToDiamond(), 20);
}

TEST_F(StarExchangeTest, AddStopsAtWhatTheStarsBuy) {
  Stars(95);
  lk::UIStarExchange w;
  for (int i = 0; i < 10; ++i) {
    // No time passes between press and release, so each pair adds one step at most.
    w.StartAddLongPress();
    w.StopAddLongPress();
  }
  EXPECT_EQ(w.count, 9);
  EXPECT_EQ(w.limitPlays, 1) << "the tenth press hits the limit";
}

TEST_F(StarExchangeTest, HoldingAddStepsFasterEveryFewSteps) {
  // The steps below add up to 26 diamonds, or 260 stars, so the limit does not cut them short.
  Stars(100000);
  lk::UIStarExchange w;
  w.StartAddLongPress();
  std::vector<int> steps;
  int last = w.count;
  EXPECT_EQ(last, 1) << "one at the press";
  // 200 frames are about 3.3 seconds, a bound that ends the loop should the count stop moving.
  // Only changes are recorded, so the test fixes the size of the steps and not their exact timing.
  for (int frame = 0; frame < 200 && steps.size() < 9; ++frame) {
    lk::Timer::AdvanceClocks(1.0f / 60);
    w.OnUpdate();
    if (w.count != last) {
      steps.push_back(w.count - last);
      last = w.count;
    }
  }
  EXPECT_EQ(steps, (std::vector<int>{1, 1, 1, 3, 3, 3, 3, 5, 5}));
  w.StopAddLongPress();
  lk::Timer::AdvanceClocks(1.0f);
  w.OnUpdate();
  EXPECT_EQ(w.count, last) << "released, it stays";
}

}  // namespace
