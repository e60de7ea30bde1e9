// The hat lottery's rules over a seeded random source and the virtual clock: the record's checks,
// draws and prices, the scripted first play, the split on giving up, payment and the day's reset.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "board/config/reward_pipeline.h"
#include "engine/clock.h"
#include "engine/random.h"
#include "events/hat_lottery_manager.h"
#include "framework/cloud_flag.h"
#include "framework/count_down_manager.h"
#include "framework/db.h"
#include "framework/seams.h"
#include "tests/framework/db_test_support.h"

namespace {

using lk::HatLotteryManager;
using lk::HatLotterySettingData;
using lk::MergeReward;
using RT = MergeReward::RewardType;
using CDT = lk::CountDownManager::CountDownType;

// Stands in for the reward pipeline: it records what would be credited, in order, so a test can
// compare the whole payment at once. Each call returns the same object because the interface is
// chained.
struct Pipeline : lk::IGameRewardManager {
  std::vector<std::string> credited;
  lk::IGameRewardManager& Append(const MergeReward& r, std::string_view sources) override {
    // The entry is the type's number, the count and the source: three coins read "5x3
    // HatLotteryManager". The merge id is left out, so two board items of equal count would look
    // alike.
    credited.push_back(std::to_string(static_cast<int>(r.type)) + "x" + std::to_string(r.count) + " " +
                       std::string(sources));
    return *this;
  }
  lk::IGameRewardManager& BoxId(int32_t) override { return *this; }
};

std::string Bundled() {
  std::ifstream in(std::string(LK_SOURCE_DIR) + "/content/datas/gamedatas/HatLotterySettingData.json");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The id matters for board items; other kinds leave it at 0.
MergeReward R(RT type, int count, int id = 0) {
  MergeReward r;
  r.type = type;
  r.count = count;
  r.mergeId = id;
  return r;
}

// The manager keeps its play in static members, so it is reset both before and after each test.
// The settings are read anew each time, which lets a test change prices or chances in place.
class HatLotteryTest : public lk_test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    lk::SeamRegistry::ResetAll();
    HatLotteryManager::ResetForTests();
    HatLotterySettingData::Instance = HatLotterySettingData::Read(Bundled(), "");
    // A fatal failure here makes gtest skip the test body, so no test runs on a closed record.
    ASSERT_TRUE(HatLotterySettingData::Instance->usable);
    lk::Seam<lk::IGameRewardManager>::Replace(&pipeline);
    // A fixed seed makes the reward draws repeat from run to run.
    engine::Random::InitState(7);
  }
  void TearDown() override {
    HatLotteryManager::ResetForTests();
    HatLotterySettingData::Instance.reset();
    lk::SeamRegistry::ResetAll();
    StoreTest::TearDown();
  }
  // Gives the live record, not a copy: what a test writes here is what the manager reads next.
  // Instance must be set.
  HatLotterySettingData& S() { return *HatLotterySettingData::Instance; }
  // A second play of the device, so the rounds are drawn.
  void StartDrawnPlay() {
    // The mark has to be stored before StartPlay, which looks at it to choose between the scripted
    // play and a drawn one.
    lk::DB::SetInt(HatLotteryManager::kFirstTimeKey, 1);
    HatLotteryManager::StartPlay();
  }
  Pipeline pipeline;
};

TEST_F(HatLotteryTest, ARecordThatBreaksItsLimitsIsRefused) {
  struct Case {
    const char* what;
    void (*damage)(nlohmann::json&);
  };
  // The text is a fragment expected in the logged error, and the lambda breaks just that one rule
  // in a freshly parsed copy of the bundled record.
  const Case cases[] = {
      {"LuckyRundInterval is 0", [](nlohmann::json& j) { j["LuckyRundInterval"] = 0; }},
      {"Price is empty", [](nlohmann::json& j) { j["Price"] = nlohmann::json::array(); }},
      {"randomItems has 4 blocks", [](nlohmann::json& j) { j["randomItems"].erase(4); }},
      {"rewardPool has fewer than 2",
       [](nlohmann::json& j) { j["randomItems"][2]["rewardPool"] = {j["randomItems"][2]["rewardPool"][0]}; }},
      {"forceRoundItems does not hold 4", [](nlohmann::json& j) { j["randomItems"][0]["forceRoundItems"].erase(0); }},
  };
  for (const Case& c : cases) {
    nlohmann::json j = nlohmann::json::parse(Bundled());
    c.damage(j);
    // Dropping earlier errors ensures that the message found below comes from this case.
    errors_.clear();
    // Bundled: the lottery stays closed. Remote: the bundled record stands in.
    EXPECT_FALSE(HatLotterySettingData::Read(j.dump(), "")->usable) << c.what;
    bool named = false;
    for (const auto& e : errors_) named = named || e.find(c.what) != std::string::npos;
    EXPECT_TRUE(named) << c.what;
    auto fallback = HatLotterySettingData::Read(Bundled(), j.dump());
    EXPECT_TRUE(fallback->usable) << c.what;
    EXPECT_EQ(fallback->LuckyRundInterval, 5) << c.what;
    EXPECT_EQ(fallback->randomItems.size(), 5u) << c.what;
  }
  EXPECT_FALSE(HatLotterySettingData::Read(std::nullopt, "")->usable);
  EXPECT_FALSE(HatLotterySettingData::Read(std::string("{"), "")->usable);
  // A closed record draws nothing and never wins.
  HatLotterySettingData::Instance = HatLotterySettingData::Read(std::string("{"), "");
  HatLotteryManager::StartPlay();
  EXPECT_FALSE(HatLotteryManager::OnLottery());
  EXPECT_TRUE(HatLotteryManager::OnGetReward(true).empty());
}

// The price depends on how many retries were already paid, not on the round. With these settings
// it starts at 10, doubles each time and stays at 160 from the fifth retry on.
TEST_F(HatLotteryTest, RetryPricesGrowByCostTimeUpToTheCap) {
  S().DefaultCost = 20;
  S().CostTime = 2;
  StartDrawnPlay();
  const int expected[] = {10, 20, 40, 80, 160, 160, 160};
  for (int cost : expected) {
    EXPECT_EQ(HatLotteryManager::GetCost(), cost);
    HatLotteryManager::OnCostDiamond(HatLotteryManager::GetCost());
  }
  // The saved total adds up every retry, the capped ones included: 630 diamonds.
  EXPECT_EQ(lk::DB::GetInt(HatLotteryManager::DB_UseDiamonds_HatLottery), 10 + 20 + 40 + 80 + 160 * 3);
}

TEST_F(HatLotteryTest, TheChanceFallsWithTheStreakUntilTenAdRetries) {
  StartDrawnPlay();
  S().WinPercent = {90, 80};
  S().ReducePercent = 5;
  // The chance loses ReducePercent for each win in the streak: 80 - 3 * 5 = 65. A roll equal to
  // the chance still wins, so 65 wins and 66 loses. With ten ad retries the reduction is dropped,
  // and 80 wins while 81 loses.
  HatLotteryManager::m_currentRound = 7;  // 7 / 5 = 1: base 80
  struct Case {
    int streak, ads;
    float r;
    bool won;
  };
  const Case cases[] = {{3, 0, 65, true}, {3, 0, 66, false}, {0, 0, 80, true}, {3, 10, 80, true}, {3, 10, 81, false}};
  for (const Case& c : cases) {
    // Decide changes the streak itself, so each case must set it again.
    HatLotteryManager::continuousTime = c.streak;
    HatLotteryManager::m_adsCount = c.ads;
    infos_.clear();
    EXPECT_EQ(HatLotteryManager::Decide(c.r), c.won) << c.streak << " " << c.ads << " " << c.r;
    // A win lengthens the streak by one; a loss sets it back to zero.
    EXPECT_EQ(HatLotteryManager::continuousTime, c.won ? c.streak + 1 : 0);
    bool noted = false;
    for (const auto& l : infos_) noted = noted || l.find("失败超过10次,不再减少步长") != std::string::npos;
    EXPECT_EQ(noted, c.ads >= 10);
  }
  // Round 5 takes WinPercent[1] and the first reward table; beyond the list the chance is 0.75.
  EXPECT_EQ(S().GetWinPercent(4), 90);
  EXPECT_EQ(S().GetWinPercent(5), 80);
  EXPECT_EQ(S().GetWinPercent(10), 0.75f);
  HatLotteryManager::continuousTime = 0;
  HatLotteryManager::m_adsCount = 0;
  HatLotteryManager::m_currentRound = 10;
  EXPECT_TRUE(HatLotteryManager::Decide(0));
  // The win just above raised the streak, which would lower the next chance, so it is cleared
  // first.
  HatLotteryManager::continuousTime = 0;
  EXPECT_FALSE(HatLotteryManager::Decide(1));
}

TEST_F(HatLotteryTest, RewardsOfOrdinaryAndLuckyRounds) {
  for (int round : {4, 5, 6, 24, 25}) {
    const auto rewards = S().GetRewards(round);
    // Subtracting one keeps a lucky round in the block it closes: rounds 4 and 5 use table 0,
    // round 6 uses table 1, rounds 24 and 25 use table 4.
    const auto& table = S().randomItems[static_cast<size_t>((round - 1) / 5)];
    if (round % 5 == 0) {
      ASSERT_EQ(rewards.size(), 4u) << round;
      for (size_t i = 0; i < 4; ++i) EXPECT_EQ(rewards[i]->count, table.forceRoundItems[i].count) << round;
      continue;
    }
    // An ordinary round offers the block's fixed item first, then two different entries of its
    // pool, which is why a pool with fewer than two entries is refused. The assertion guards the
    // indexing below.
    ASSERT_EQ(rewards.size(), 3u) << round;
    EXPECT_TRUE(rewards[0]->IsSame(&table.forceItem));
    EXPECT_EQ(rewards[0]->count, table.forceItem.count);
    EXPECT_FALSE(rewards[1]->IsSame(rewards[2].get())) << "two different pool entries";
  }
}

TEST_F(HatLotteryTest, TheFirstPlayIsScriptedAndTheSecondDraws) {
  HatLotteryManager::StartPlay();
  EXPECT_TRUE(HatLotteryManager::FirstTimePlay);
  // The mark is stored when the play starts, not when it ends, so a first play that is broken off
  // still counts as the first.
  EXPECT_EQ(lk::DB::GetInt(HatLotteryManager::kFirstTimeKey), 1);
  std::vector<int> lost;
  std::map<int, int> costs;
  // Plays through to the end: a won round keeps its rewards, a lost one is paid for and continued
  // with the first of the rewards it offered.
  while (!HatLotteryManager::IsFinish()) {
    const int round = HatLotteryManager::CurrentRound();
    if (HatLotteryManager::OnLottery()) {
      HatLotteryManager::OnGetReward(true);
      continue;
    }
    lost.push_back(round);
    // The price is read before paying, because OnCostDiamond moves it on to the next step.
    costs[round] = HatLotteryManager::GetCost();
    HatLotteryManager::OnCostDiamond(costs[round]);
    HatLotteryManager::OnGetRetryReward(*HatLotteryManager::OnGetReward(false)[0]);
  }
  EXPECT_EQ(lost, (std::vector<int>{14, 21, 24}));
  EXPECT_EQ(costs, (std::map<int, int>{{14, 10}, {21, 20}, {24, 40}}));
  EXPECT_EQ(HatLotteryManager::continuousTime, 0) << "no draw was made";
  HatLotteryManager::OnFinsh(true);
  EXPECT_FALSE(HatLotteryManager::FirstTimePlay);

  // The second play draws: with a 0 chance the first round after the rookie ones is lost.
  HatLotteryManager::StartPlay();
  EXPECT_FALSE(HatLotteryManager::FirstTimePlay);
  // A roll equal to the chance wins, so 0 could still win on a roll of 0; -1 makes the loss
  // certain.
  S().WinPercent = {-1};
  HatLotteryManager::m_currentRound = 4;
  EXPECT_FALSE(HatLotteryManager::OnLottery());
  HatLotteryManager::m_currentRound = 5;
  EXPECT_TRUE(HatLotteryManager::OnLottery()) << "a lucky round is always won";
}

TEST_F(HatLotteryTest, KeptRewardsAreSummedAndGivingUpPaysTheSmallerHalfOnce) {
  StartDrawnPlay();
  HatLotteryManager::AddReward(R(RT::Coin, 4));
  HatLotteryManager::AddReward(R(RT::Diamond, 1));
  HatLotteryManager::AddReward(R(RT::Coin, 3));
  HatLotteryManager::AddReward(R(RT::Star, 1));
  HatLotteryManager::AddReward(R(RT::MergeItem, 1, 401));
  ASSERT_EQ(HatLotteryManager::keepRewards.size(), 4u);
  // The second coin reward joins the first entry, 4 + 3 = 7, so five rewards leave four entries in
  // the order first won.
  EXPECT_EQ(HatLotteryManager::keepRewards[0]->count, 7);
  HatLotteryManager::ProcessHalfRewards();
  HatLotteryManager::ProcessHalfRewards();  // shown again: the split is made afresh, not added to
  HatLotteryManager::OnFinsh(false);
  // Seven coins halve to 7 / 2 = 3. The three single rewards are diamond, star and board item; 3 /
  // 2 = 1 of them is paid, the earliest, so the diamond goes out and the other two are lost.
  EXPECT_EQ(pipeline.credited, (std::vector<std::string>{"5x3 HatLotteryManager", "1x1 HatLotteryManager"}));
  EXPECT_TRUE(HatLotteryManager::keepRewards.empty());
  // The first finish emptied the kept list, so even a full claim finds nothing to pay.
  HatLotteryManager::OnFinsh(true);
  EXPECT_EQ(pipeline.credited.size(), 2u) << "nothing is paid twice";
}

TEST_F(HatLotteryTest, ClaimingPaysEveryKeptReward) {
  StartDrawnPlay();
  HatLotteryManager::AddReward(R(RT::Coin, 20));
  HatLotteryManager::AddReward(R(RT::Coin, 30));
  HatLotteryManager::AddReward(R(RT::Heart, 5));
  HatLotteryManager::OnFinsh(true);
  // Coins won twice are credited as one sum of 50, ahead of the hearts, because they were won
  // first.
  EXPECT_EQ(pipeline.credited, (std::vector<std::string>{"5x50 HatLotteryManager", "2x5 HatLotteryManager"}));
}

TEST_F(HatLotteryTest, TheDayResetsAtLocalMidnightAndAfterARestart) {
  // The manager must exist before Init, which starts the day's countdown on it.
  auto countDowns = std::make_unique<lk::CountDownManager>();
  countDowns->Load();
  HatLotteryManager::Init();
  EXPECT_EQ(HatLotteryManager::GetPrice(), 0);
  HatLotteryManager::SetPopedToday(true);
  HatLotteryManager::StartPlay();
  HatLotteryManager::OnFinsh(true);
  // The day's first play is free; once one is counted, the next costs 20.
  EXPECT_EQ(HatLotteryManager::GetPrice(), 20);
  // A second map load the same day keeps the day's count.
  HatLotteryManager::Init();
  EXPECT_TRUE(HatLotteryManager::PopedToday());
  EXPECT_EQ(HatLotteryManager::GetPlayCount(), 1);
  const double left = countDowns->GetCountDownTimeSpan(HatLotteryManager::FREE_LOTTERY, CDT::Local).TotalSeconds();
  EXPECT_NEAR(left, 12 * 3600, 1) << "noon to midnight";

  // Midnight passes while the game runs: the countdown's end resets the day.
  engine::Clock::Get().Advance(12 * 3600 + 1);
  // Advancing the clock alone resets nothing: the countdown's end is noticed, and its callback
  // run, in Update.
  countDowns->Update();
  EXPECT_FALSE(HatLotteryManager::PopedToday());
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(lk::DB::GetInt(HatLotteryManager::kPopedKey, -1), 0);
  EXPECT_EQ(HatLotteryManager::GetPlayCount(), 0);

  // A countdown restored by a restart has no callback: the first Init after it ran out resets.
  HatLotteryManager::Init();
  HatLotteryManager::SetPopedToday(true);
  HatLotteryManager::SetPlayCount(2);
  countDowns->Save();
  // The old manager is destroyed before the new one is made, as in a real restart, so the new one
  // knows only what Save wrote.
  countDowns.reset();
  countDowns = std::make_unique<lk::CountDownManager>();
  countDowns->Load();
  // Without a restored countdown, the unchanged count below would prove nothing about the missing
  // callback.
  ASSERT_TRUE(countDowns->HasCountDown(HatLotteryManager::FREE_LOTTERY, CDT::Local));
  // The clock stands one second past midnight, so the countdown has 86399 seconds left and this
  // step carries it past its end.
  engine::Clock::Get().Advance(86400 + 1);
  countDowns->Update();
  EXPECT_EQ(HatLotteryManager::GetPlayCount(), 2) << "nothing resets without the callback";
  HatLotteryManager::Init();
  EXPECT_FALSE(HatLotteryManager::PopedToday());
  EXPECT_EQ(HatLotteryManager::GetPlayCount(), 0);
  EXPECT_EQ(lk::DB::GetInt(HatLotteryManager::kFirstTimeKey), 1) << "the first-play mark is never reset";
}

}  // namespace
