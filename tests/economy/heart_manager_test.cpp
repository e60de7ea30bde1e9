// The heart store: spending and refilling on the virtual clock, refused counts, the offline
// refill across a restart, infinite energy and the rule flag.
#include "economy_fixture.h"

namespace econtest {
namespace {

using lk::HeartManager;

class HeartTest : public EconomyTest {
 protected:
  // A game that loaded its hearts from an empty store.
  void FreshLoad() {
    HeartManager::LoadHeart();
    Frame();
  }
  int32_t StoredCount() { return lk::DB::GetInt(HeartManager::kHeartCountKey, -1); }
  // The game ends here; a new process starts `minutes` later, ticks its countdowns in the start
  // state and loads the hearts in the map state.
  void Restart(double minutes) {
    NewCountdowns();
    HeartManager::Reset();
    auto& clock = engine::Clock::Get();
    clock.SetUtcNow(clock.UtcNow().AddMinutes(minutes));
    NewCountdowns();
    Cd().Update();
    HeartManager::LoadHeart();
  }
};

TEST_F(HeartTest, SpendingArmsTheCountdownsAndTheRefillEndsThemAtTheMaximum) {
  FreshLoad();
  ASSERT_EQ(HeartManager::heartCount, 100);
  int* changes = Listen("ON_HEART_CHANGE");
  HeartManager::UseHeart("MainGame", 3, true);
  EXPECT_EQ(HeartManager::heartCount, 97);
  EXPECT_EQ(*changes, 1);
  EXPECT_NEAR(CdLeft(HeartManager::kHeartFullCountdown), 360, 0.01);
  ASSERT_FALSE(n.heartMinutes.empty());
  EXPECT_EQ(n.heartMinutes.back(), 6);
  EXPECT_EQ(n.resourceChanges.back(), "Heart:Use:3:MainGame:97");
  EXPECT_EQ(HeartManager::totalUseHeart, 3);
  EXPECT_EQ(HeartManager::PerDayUseHeart(), 3);

  // Written 3 s after the last change, not before.
  Frame(1.0);
  EXPECT_EQ(StoredCount(), -1);
  EXPECT_TRUE(HasCd(HeartManager::kHeartCountdown));
  EXPECT_NEAR(CdLeft(HeartManager::kHeartCountdown), 119, 0.2);
  const int savesBefore = n.saves;
  Frame(2.1);
  EXPECT_EQ(StoredCount(), 97);
  EXPECT_EQ(n.saves, savesBefore + 1);  // through the profile's save, with the board

  // One heart per end of the next-heart countdown.
  Run(CdLeft(HeartManager::kHeartCountdown) - 1);
  EXPECT_EQ(HeartManager::heartCount, 97);
  Run(2);
  EXPECT_EQ(HeartManager::heartCount, 98);
  Run(120);
  EXPECT_EQ(HeartManager::heartCount, 99);
  Run(121);
  EXPECT_EQ(HeartManager::heartCount, 100);
  Frame();
  EXPECT_FALSE(HasCd(HeartManager::kHeartCountdown));
  EXPECT_FALSE(HasCd(HeartManager::kHeartFullCountdown));
  Run(200);
  EXPECT_EQ(HeartManager::heartCount, 100);
  Run(4);
  EXPECT_EQ(StoredCount(), 100);

  const Sent* cost = FindSent("Heart:Cost:MainGame");
  ASSERT_NE(cost, nullptr);
  EXPECT_EQ(cost->data, 3);
}

TEST_F(HeartTest, RefusedCountsChangeNothingAndNoCallGoesBelowZero) {
  FreshLoad();
  int* changes = Listen("ON_HEART_CHANGE");
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* error;
  } cases[] = {
      {"add 0", [] { HeartManager::AddHeart(0, "Buy", true); }, HeartManager::kAddHeartError},
      {"add -5", [] { HeartManager::AddHeart(-5, "Buy", true); }, HeartManager::kAddHeartError},
      {"use 0", [] { HeartManager::UseHeart("MainGame", 0, true); }, "UseHeart needs a positive count"},
      {"use -2", [] { HeartManager::UseHeart("MainGame", -2, true); }, "UseHeart needs a positive count"},
  };
  for (const auto& c : cases) {
    errors.clear();
    c.call();
    EXPECT_EQ(HeartManager::heartCount, 100) << c.what;
    EXPECT_TRUE(HasError(c.error)) << c.what;
  }
  EXPECT_EQ(*changes, 0);
  EXPECT_EQ(HeartManager::totalGetHeart, 0);
  EXPECT_EQ(HeartManager::totalUseHeart, 0);

  // More than is there: what is there is spent, the shortfall logged.
  HeartManager::UseHeart("MainGame", 98, true);
  errors.clear();
  HeartManager::UseHeart("GrowItem", 5, true);
  EXPECT_EQ(HeartManager::heartCount, 0);
  EXPECT_TRUE(HasError("asked 5 with 2 hearts"));
  HeartManager::UseHeart("GrowItem", 1, true);
  EXPECT_EQ(HeartManager::heartCount, 0);
  EXPECT_EQ(HeartManager::totalUseHeart, 100);
  const Sent* grow = FindSent("Heart:Cost:GrowItem");
  ASSERT_NE(grow, nullptr);
  EXPECT_EQ(grow->data, 2);
  EXPECT_FALSE(HeartManager::CanUseHeart(1));
  EXPECT_TRUE(HeartManager::CanUseHeart(0));
}

TEST_F(HeartTest, AddingMayExceedTheMaximumAndCountsBoughtAndAdvertHearts) {
  FreshLoad();
  HeartManager::UseHeart("MainGame", 10, true);
  Frame();
  ASSERT_TRUE(HasCd(HeartManager::kHeartCountdown));
  HeartManager::AddHeart(30, "Buy", true);
  EXPECT_EQ(HeartManager::heartCount, 120);
  EXPECT_TRUE(HeartManager::IsFullHeart());
  Frame();
  EXPECT_FALSE(HasCd(HeartManager::kHeartCountdown));
  EXPECT_FALSE(HasCd(HeartManager::kHeartFullCountdown));
  EXPECT_EQ(HeartManager::totalBuyHeart, 30);
  HeartManager::AddHeart(5, "Shop_Heart5", false);
  HeartManager::AddHeart(7, "GetMoreHeartAds", false);
  HeartManager::AddHeart(2, "FTUE", false);
  EXPECT_EQ(HeartManager::totalBuyHeart, 35);
  EXPECT_EQ(HeartManager::totalAdsHeart, 7);
  EXPECT_EQ(HeartManager::totalGetHeart, 44);
  EXPECT_EQ(CountSent("Heart:Get:Buy"), 1);
  EXPECT_EQ(FindSent("Heart:Get:Buy")->data, 30);
  // Above the maximum nothing refills and a spend that stays full arms the reminder for an hour.
  HeartManager::UseHeart("MainGame", 4, false);
  EXPECT_EQ(n.heartMinutes.back(), 60);
  Run(300);
  EXPECT_EQ(HeartManager::heartCount, 130);
  // Adding below the maximum restarts the full countdown from the new count.
  HeartManager::UseHeart("MainGame", 40, false);
  HeartManager::AddHeart(5, "FTUE", false);
  EXPECT_NEAR(CdLeft(HeartManager::kHeartFullCountdown), 5 * 120, 0.01);
}

TEST_F(HeartTest, TheOfflineRefillFollowsTheFullCountdown) {
  FreshLoad();
  HeartManager::UseHeart("MainGame", 60, true);
  Run(4);
  ASSERT_EQ(StoredCount(), 40);

  n.resourceChanges.clear();
  Restart(50);
  EXPECT_TRUE(HeartManager::LoadedHeart);
  EXPECT_EQ(HeartManager::heartCount, 65);
  EXPECT_EQ(n.resourceChanges, (std::vector<std::string>{"Heart:Add:25:Auto:65"}));
  ASSERT_TRUE(HasCd(HeartManager::kHeartCountdown));
  EXPECT_NEAR(CdLeft(HeartManager::kHeartCountdown), 120, 4.5);
  Run(125);
  EXPECT_EQ(HeartManager::heartCount, 66);

  Run(4);
  Restart(240);
  EXPECT_EQ(HeartManager::heartCount, 100);
  Frame();
  EXPECT_FALSE(HasCd(HeartManager::kHeartCountdown));
  EXPECT_FALSE(HasCd(HeartManager::kHeartFullCountdown));
}

TEST_F(HeartTest, AFullCountdownStillPresentButEndedMeansFullToo) {
  FreshLoad();
  HeartManager::UseHeart("MainGame", 10, true);
  Run(4);
  NewCountdowns();
  HeartManager::Reset();
  auto& clock = engine::Clock::Get();
  clock.SetUtcNow(clock.UtcNow().AddMinutes(30));
  NewCountdowns();
  // No countdown tick before the load this time.
  HeartManager::LoadHeart();
  EXPECT_EQ(HeartManager::heartCount, 100);
  Run(300);
  EXPECT_EQ(HeartManager::heartCount, 100);
}

TEST_F(HeartTest, LoadingAndSaving) {
  // Nothing is written before the hearts have loaded.
  HeartManager::heartCount = 50;
  HeartManager::Save();
  EXPECT_FALSE(lk::DB::HasKey(HeartManager::kHeartCountKey));
  EXPECT_FALSE(HeartManager::LoadedHeart);
  Frame(5);
  EXPECT_FALSE(lk::DB::HasKey(HeartManager::kHeartCountKey));

  HeartManager::LoadHeart();
  EXPECT_TRUE(HeartManager::LoadedHeart);
  EXPECT_EQ(HeartManager::heartCount, 100);
  EXPECT_EQ(n.resourceChanges, (std::vector<std::string>{"Heart:Add:100:Default:100"}));
  HeartManager::Save();
  EXPECT_EQ(StoredCount(), 100);

  // The daily remaining-energy report goes out once per flag.
  EXPECT_EQ(CountSent("PerDayRemainHeart:10"), 1);
  EXPECT_EQ(CountSent("PerDayRemainHeart_10"), 1);
  HeartManager::Reset();
  HeartManager::LoadHeart();
  EXPECT_EQ(CountSent("PerDayRemainHeart:10"), 1);

  // A damaged count reads as none rather than a debt (and, with no full countdown running, as
  // refilled while away).
  lk::DB::SetInt(HeartManager::kHeartCountKey, -7);
  HeartManager::Reset();
  HeartManager::LoadHeart();
  EXPECT_EQ(HeartManager::heartCount, 100);
  EXPECT_TRUE(HasError("stored heart count -7"));

  lk::DB::SetInt(HeartManager::kHeartCountKey, 35);
  lk::DB::SetInt(HeartManager::kPerDayUseHeartKey, 12);
  lk::DB::SetInt(HeartManager::kTotalUseKey, 400);
  HeartManager::Reset();
  HeartManager::LoadHeart();
  EXPECT_EQ(HeartManager::PerDayUseHeart(), 12);
  EXPECT_EQ(HeartManager::totalUseHeart, 400);
  HeartManager::SetPerDayUseHeart(0);
  EXPECT_EQ(lk::DB::GetInt(HeartManager::kPerDayUseHeartKey, -1), 0);
}

TEST_F(HeartTest, TheDailyReportWaitsForItsFlag) {
  // On install day the start state has already taken the flag.
  ASSERT_TRUE(lk::App::StartPerDayLogic(HeartManager::kPerDayFlag));
  lk::DB::SetInt(HeartManager::kHeartCountKey, 47);
  HeartManager::LoadHeart();
  EXPECT_EQ(CountSent("PerDayRemainHeart:4"), 0);
  EXPECT_EQ(CountSent("PerDayRemainHeart_4"), 0);
}

TEST_F(HeartTest, InfiniteEnergySpendsNothing) {
  FreshLoad();
  HeartManager::StartInfiniteEnergy();
  EXPECT_NEAR(CdLeft(HeartManager::kInfiniteEnergy), 900, 0.01);
  EXPECT_TRUE(n.usedInfiniteHeart);
  Frame(100);
  HeartManager::StartInfiniteEnergy();
  EXPECT_NEAR(CdLeft(HeartManager::kInfiniteEnergy), 1700, 0.2);
  EXPECT_TRUE(HeartManager::HasInfiniteEnergy());
  EXPECT_FALSE(HeartManager::GetInfiniteEnergyStr().empty());

  EXPECT_TRUE(HeartManager::CanUseHeart(1000));
  HeartManager::UseHeart("GrowItem", 5, true);
  EXPECT_EQ(HeartManager::heartCount, 100);
  EXPECT_EQ(HeartManager::totalUseHeart, 0);
  EXPECT_EQ(CountSent("Heart:Cost:InfiniteGrowItem"), 1);
  EXPECT_EQ(CountSent("Heart:Cost:GrowItem"), 0);
  EXPECT_TRUE(n.resourceChanges.size() == 1);  // only the load's

  Run(1701, 1.0);
  EXPECT_FALSE(HeartManager::HasInfiniteEnergy());
  EXPECT_FALSE(HeartManager::CanUseHeart(1000));
  HeartManager::UseHeart("GrowItem", 5, true);
  EXPECT_EQ(HeartManager::heartCount, 95);
}

// Using the item saves the profile (with the board the item left) in the same step, the effect's
// end in it: a game killed before the countdown store wrote its copy gets the energy back from the
// save, and a second item does not find the first still on the board.
TEST_F(HeartTest, InfiniteEnergyIsSavedWithTheStepThatStartedIt) {
  FreshLoad();
  const int savesBefore = n.saves;
  HeartManager::StartInfiniteEnergy();
  EXPECT_EQ(n.saves, savesBefore + 1);
  const int64_t end = lk::DB::GetLong(HeartManager::kInfiniteEnergyEndKey, 0);
  EXPECT_EQ(end, engine::Clock::Get().Now().AddSeconds(900).Ticks());

  // Killed 1 s later: the countdown store never wrote the countdown.
  Frame(1);
  Cd().RemoveCountDown(HeartManager::kInfiniteEnergy, lk::CountDownManager::CountDownType::Local);
  Restart(0.5);
  EXPECT_TRUE(HeartManager::HasInfiniteEnergy());
  EXPECT_NEAR(CdLeft(HeartManager::kInfiniteEnergy), 900 - 1 - 30, 0.5);

  // A countdown the store kept and the save agrees with is left as it is; an ended one is forgotten.
  Restart(1);
  EXPECT_NEAR(CdLeft(HeartManager::kInfiniteEnergy), 900 - 1 - 30 - 60, 0.5);
  Restart(20);
  EXPECT_FALSE(HeartManager::HasInfiniteEnergy());
  EXPECT_FALSE(lk::DB::HasKey(HeartManager::kInfiniteEnergyEndKey));
}

// The device clock set back never stretches the free energy past what its item granted: not at
// the next start, not while the game runs, and not after part of it has run (the bound follows
// the time left down a minute at a time).
TEST_F(HeartTest, AClockSetBackNeverGivesMoreInfiniteEnergyThanTheItemGranted) {
  FreshLoad();
  HeartManager::StartInfiniteEnergy();
  Frame(1);
  Restart(-24 * 60);
  EXPECT_LE(CdLeft(HeartManager::kInfiniteEnergy), 900);
  EXPECT_GT(CdLeft(HeartManager::kInfiniteEnergy), 800) << "what the item granted stays";
  EXPECT_LE(lk::DB::GetLong(HeartManager::kInfiniteEnergyEndKey, 0), engine::Clock::Get().Now().AddSeconds(900).Ticks())
      << "the save's end follows, so the next start keeps the bound";

  auto& clock = engine::Clock::Get();
  clock.SetUtcNow(clock.UtcNow().AddHours(-5));
  Frame();
  EXPECT_LE(CdLeft(HeartManager::kInfiniteEnergy), 900) << "set back while the game runs";

  Run(600, 1.0);
  clock.SetUtcNow(clock.UtcNow().AddHours(-5));
  Frame();
  EXPECT_LE(CdLeft(HeartManager::kInfiniteEnergy), 900 - 600 + 61) << "what ran stays spent";
  Restart(-60);
  EXPECT_LE(CdLeft(HeartManager::kInfiniteEnergy), 900 - 600 + 61);

  // A second item adds its whole duration to what is left, and the bound with it.
  const double left = CdLeft(HeartManager::kInfiniteEnergy);
  HeartManager::StartInfiniteEnergy();
  EXPECT_NEAR(CdLeft(HeartManager::kInfiniteEnergy), left + 900, 0.5);
  Restart(-24 * 60);
  EXPECT_NEAR(CdLeft(HeartManager::kInfiniteEnergy), left + 900, 1.5);
}

TEST_F(HeartTest, TheNewHeartRule) {
  struct Case {
    const char* force;  // nullptr: flag absent (default 0)
    int stored;         // -100: key absent
    bool expected;
  } cases[] = {
      {"1", -100, true},  {"1", 0, true},  {"0", 1, false},  {nullptr, 1, false},
      {"-1", -100, true}, {"-1", 1, true}, {"-1", 0, false},
  };
  for (const auto& c : cases) {
    flags_->values.clear();
    if (c.force) flags_->values["ForceNewHeartRule"] = c.force;
    lk::DB::DeleteKey(HeartManager::kNewHeartRuleKey);
    if (c.stored != -100) lk::DB::SetInt(HeartManager::kNewHeartRuleKey, c.stored);
    EXPECT_EQ(HeartManager::IsNewHeartRuleUser(), c.expected) << (c.force ? c.force : "absent") << " " << c.stored;
  }
  flags_->values["ForceNewHeartRule"] = "-1";
  HeartManager::SetIsNewHeartRuleUser(false);
  EXPECT_EQ(lk::DB::GetInt(HeartManager::kNewHeartRuleKey, -1), 0);
  EXPECT_FALSE(HeartManager::IsNewHeartRuleUser());
  HeartManager::SetIsNewHeartRuleUser(true);
  EXPECT_TRUE(HeartManager::IsNewHeartRuleUser());
}

TEST_F(HeartTest, TheDailyResetZeroesTheWindowCounts) {
  lk::DB::SetInt(HeartManager::kWatchAdsTimeKey, 3);
  lk::DB::SetInt(HeartManager::kAddHeartTimeKey, 2);
  HeartManager::PerDayLogic();
  EXPECT_EQ(lk::DB::GetInt(HeartManager::kWatchAdsTimeKey, -1), 0);
  EXPECT_EQ(lk::DB::GetInt(HeartManager::kAddHeartTimeKey, -1), 0);
}

TEST_F(HeartTest, TextsComeFromTheCountdowns) {
  FreshLoad();
  EXPECT_EQ(HeartManager::GetHeartStr(), "100");
  HeartManager::UseHeart("MainGame", 1, true);
  Frame();
  Frame();
  EXPECT_EQ(HeartManager::GetHeartTimeStr(), "01:59");
  int* changes = Listen("ON_HEART_CHANGE");
  HeartManager::RefreshHeart();
  EXPECT_EQ(*changes, 1);
}

}  // namespace
}  // namespace econtest
