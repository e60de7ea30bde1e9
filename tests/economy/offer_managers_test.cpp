// The offer managers: flash sales, piggy bank, battle pass, the gates, the daily resets and the
// starter gift's expiry.
#include "economy/offer_managers.h"
#include "board/merge_logic.h"
#include "board/user_merge_data.h"
#include "economy/battle_pass_manager.h"
#include "economy/piggy_bank_manager.h"
#include "economy_fixture.h"
#include "framework/ks_json.h"

#include <set>

namespace econtest {
namespace {

using lk::BattlePassManager;
using lk::FlashSalesManager;
using lk::PiggyBankManager;
using RT = lk::MergeReward::RewardType;
using lk::HeartManager;

// Only the type and the count are filled in; the other members keep what the default constructor
// gives them.
std::shared_ptr<lk::MergeReward> Reward(RT t, int n) {
  auto r = std::make_shared<lk::MergeReward>();
  r->type = t;
  r->count = n;
  return r;
}

// Loads settings for seven offers, each with an open level of its own from 3 (starter gift) to 9
// (energy booster). The settings sit behind static Instance pointers and four managers keep static
// state, so both outlive a test and have to be put back by hand.
class OfferTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    auto flash = std::make_shared<lk::FlashSalesSettingData>();
    flash->OpenFlashSalesLevel = 4;
    flash->refreshSeconds = 3600;
    // Three coin items and three diamond items make the six slots of a sale. The two lists share
    // no id, so the cost type asked for by item id has one answer.
    flash->coinItems = {{101, 200, 3}, {102, 400, 2}, {201, 150, 3}};
    flash->diamondItems = {{103, 20, 1}, {203, 25, 1}, {402, 15, 2}};
    lk::FlashSalesSettingData::Instance = flash;
    auto piggy = std::make_shared<lk::PiggyBankSettingData>();
    piggy->OpenLevel = 7;
    // The first number is diamonds per star, the second the cap, the last the running time in
    // seconds. At level 0, 10 stars give 10 * 1.5 = 15 diamonds; at level 1 they give 10 * 2.0 =
    // 20.
    piggy->levels = {{1.5f, 100, "p", 3600}, {2.0f, 200, "p", 3600}};
    lk::PiggyBankSettingData::Instance = piggy;
    auto pass = std::make_shared<lk::BattlePassSettingData>();
    pass->OpenLevel = 6;
    // Twenty levels of 10 experience, each with one free and one paid reward, so a pass at level n
    // has n free rewards to claim and, once paid, n more.
    for (int i = 0; i < 20; ++i) {
      lk::BattlePassSettingData::LevelRow row;
      row.exp = 10;
      row.freeRewards = {Reward(RT::Coin, 5)};
      row.paidRewards = {Reward(RT::Diamond, 7)};
      pass->levels.push_back(row);
    }
    lk::BattlePassSettingData::Instance = pass;
    auto ir = std::make_shared<lk::InfiniteRewardSettingData>();
    ir->openLevel = 8;
    ir->steps = {{lk::InfiniteRewardSettingData::StepKind::Free, "", {Reward(RT::Coin, 10)}}};
    lk::InfiniteRewardSettingData::Instance = ir;
    auto booster = std::make_shared<lk::EnergyBoosterSettingData>();
    booster->openLevel = 9;
    lk::EnergyBoosterSettingData::Instance = booster;
    auto start = std::make_shared<lk::StartGiftSettingData>();
    start->openLevel = 3;
    start->durationSeconds = 600;
    lk::StartGiftSettingData::Instance = start;
    auto gift = std::make_shared<lk::EnergyGiftSettingData>();
    gift->openLevel = 5;
    gift->dayLimit = 2;
    lk::EnergyGiftSettingData::Instance = gift;
    // Flash sales remember that they were initialised and the booster remembers its first answer.
    // Left over from an earlier test, either would hide the settings loaded above.
    FlashSalesManager::Reset();
    lk::StartGiftManager::Reset();
    lk::EnergyBoosterManager::Reset();
    lk::EnergyGiftManager::Reset();
  }
  // Mirrors SetUp: the static managers are reset first, then each settings pointer is emptied, so
  // a later suite in the same process finds none of these offers configured.
  void TearDown() override {
    FlashSalesManager::Reset();
    lk::StartGiftManager::Reset();
    lk::EnergyBoosterManager::Reset();
    lk::EnergyGiftManager::Reset();
    lk::FlashSalesSettingData::Instance.reset();
    lk::PiggyBankSettingData::Instance.reset();
    lk::BattlePassSettingData::Instance.reset();
    lk::InfiniteRewardSettingData::Instance.reset();
    lk::EnergyBoosterSettingData::Instance.reset();
    lk::StartGiftSettingData::Instance.reset();
    lk::EnergyGiftSettingData::Instance.reset();
    EconomyTest::TearDown();
  }
};

TEST_F(OfferTest, FlashSalesSlotsCostsAndPurchases) {
  FlashSalesManager::Init();
  ASSERT_EQ(FlashSalesManager::currentSales.slots.size(), 6u);
  // Slots 0 to 2 come from the coin list and slots 3 to 5 from the diamond list. The cost type is
  // looked up by item id, not by slot index.
  for (int i = 0; i < 6; ++i) {
    const int id = FlashSalesManager::currentSales.GetSaleData(i)->item;
    EXPECT_EQ(FlashSalesManager::GetSaleItemCostType(id), i < 3 ? RT::Coin : RT::Diamond) << i;
  }
  // Unknown input gets a harmless answer instead of a failure: item 9999 is in neither list and
  // reads as a coin item costing 0, and slot 7 lies beyond the six slots and has nothing left to
  // buy.
  EXPECT_EQ(FlashSalesManager::GetSaleItemCostType(9999), RT::Coin);
  EXPECT_EQ(FlashSalesManager::GetSaleItemCost(9999), 0);
  EXPECT_EQ(FlashSalesManager::GetCanBuyCount(7), 0);

  const int id = FlashSalesManager::currentSales.GetSaleData(0)->item;
  const int before = FlashSalesManager::GetCanBuyCount(0);
  EXPECT_TRUE(FlashSalesManager::HasCollectItem(id));
  // A purchase is reported by item id, while the remaining count is asked by slot. The one call
  // lowers the slot's count, writes the record and raises the stored purchase total, so no
  // separate save is needed.
  FlashSalesManager::OnBuyId(id);
  EXPECT_EQ(FlashSalesManager::GetCanBuyCount(0), before - 1);
  EXPECT_NE(lk::DB::GetString(FlashSalesManager::kDataKey).find("\"count\":" + std::to_string(before - 1)),
            std::string::npos);
  EXPECT_EQ(lk::DB::GetInt(FlashSalesManager::kTotalKey, 0), 1);

  // A second Init in the run rolls nothing.
  const std::string stored = lk::DB::GetString(FlashSalesManager::kDataKey);
  // The 99 is put in memory only. It survives just if Init neither rolls nor rereads the save, and
  // since it is never stored, the record compared after the Reset below is still the old text.
  FlashSalesManager::currentSales.slots[1].count = 99;
  FlashSalesManager::Init();
  EXPECT_EQ(FlashSalesManager::currentSales.slots[1].count, 99);
  // The next run resumes the stored sale.
  FlashSalesManager::Reset();
  FlashSalesManager::Init();
  EXPECT_EQ(lk::DB::GetString(FlashSalesManager::kDataKey), stored);
}

TEST_F(OfferTest, AStoredSaleUnreadableOrExpiredIsRolledAnew) {
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"unreadable", "{not json"},
      {"expired", lk::KsJson::ToEngineJson(lk::FlashSales{std::vector<lk::FlashSaleData>(6, {101, 1, 1}), 1})},
      {"short", lk::KsJson::ToEngineJson(lk::FlashSales{std::vector<lk::FlashSaleData>(2, {101, 1, 1}),
                                                        engine::DateTime::MaxValue().Ticks()})},
  };
  // Each text fails for one reason: it does not parse, its end time of 1 tick is long past, or it
  // holds two slots instead of six. The short one ends at the largest possible time, so its slot
  // count alone must reject it.
  for (const auto& c : cases) {
    // Without the Reset, Init would do nothing after the first case, because it works once per
    // run.
    FlashSalesManager::Reset();
    lk::DB::SetString(FlashSalesManager::kDataKey, c.text);
    FlashSalesManager::Init();
    EXPECT_EQ(FlashSalesManager::currentSales.slots.size(), 6u) << c.what;
    EXPECT_GT(FlashSalesManager::currentSales.endTime, engine::Clock::Get().Now().Ticks()) << c.what;
    // The new sale has to reach the save too; held in memory alone, the next run would meet the
    // rejected text again.
    EXPECT_NE(lk::DB::GetString(FlashSalesManager::kDataKey), c.text) << c.what;
  }
  EXPECT_TRUE(HasError("unreadable FsUserDataKey"));
  // Countdown end: new offers and the refresh message.
  int* refresh = Listen("ON_FLASHSALE_REFRESH");
  // refreshSeconds is 3600, so 3601 seconds pass one end of the countdown and stay well short of a
  // second. The listener is added after the loop, so the rolls made there are not counted.
  Run(3601, 1.0);
  EXPECT_EQ(*refresh, 1);
}

TEST_F(OfferTest, PiggyBankFillsCapsDropsAndOffersALastChance) {
  n.activities["F005"] = true;
  PiggyBankManager bank;
  bank.OnUpdate();  // open: the first bank starts
  ASSERT_TRUE(bank.CurrentData);
  bank.OnGetStar(10);
  EXPECT_EQ(bank.CurrentData->diamonds, 15);
  EXPECT_NE(lk::DB::GetString(PiggyBankManager::kDataKey).find("\"diamonds\":15"), std::string::npos);
  // 100 stars are worth 150 diamonds, which with the 15 already there makes 165; the cap of level
  // 0 holds the bank at 100.
  bank.OnGetStar(100);
  EXPECT_EQ(bank.CurrentData->diamonds, 100);
  EXPECT_FLOAT_EQ(bank.CurProgress(), 1.0f);
  EXPECT_TRUE(bank.NeedPopFullWindow());

  // Over half full at the end: the last-chance popup, once, and "TimeUp" while the reset waits.
  Run(3601, 1.0);
  bank.OnUpdate();
  EXPECT_EQ(n.mapPops, (std::vector<std::string>{"PopPiggyBankLastChance/2/100/1"}));
  // The bank is past its end but still holds its diamonds, so further updates must neither repeat
  // the popup nor start a new bank.
  Run(2, 1.0);
  bank.OnUpdate();
  EXPECT_EQ(n.mapPops.size(), 1u);
  EXPECT_EQ(bank.GetTimeString(), "TimeUp");

  // Bought: paid out, a level up; at most half full at the end: a level down, never below 0.
  bank.OnBought();
  // Buying works even after the time is up. It moves the bank from level 0 to 1 and starts it
  // empty, which is why the next 10 stars leave exactly 20 diamonds.
  EXPECT_EQ(bank.CurrentLevel(), 1);
  bank.OnGetStar(10);
  EXPECT_EQ(bank.CurrentData->diamonds, 20);
  // 20 of 200 diamonds is below half, so this end brings no last chance and drops the level from 1
  // to 0. The next empty bank ends at level 0 and has to stay there.
  Run(3601, 1.0);
  bank.OnUpdate();
  EXPECT_EQ(bank.CurrentLevel(), 0);
  Run(3601, 1.0);
  bank.OnUpdate();
  EXPECT_EQ(bank.CurrentLevel(), 0);

  lk::DB::SetInt(PiggyBankManager::kPopFullKey, 1);
  PiggyBankManager::ResetPopFull();
  EXPECT_FALSE(lk::DB::HasKey(PiggyBankManager::kPopFullKey));

  // A restored save is reread; an unreadable one gives a fresh bank.
  lk::DB::SetString(PiggyBankManager::kDataKey, R"({"level":1,"diamonds":42,"endTime":0,"lastChance":false})");
  // The bank in memory is replaced by what the save now says: 42 diamonds here, although the
  // running bank held another amount.
  bank.ReloadOnSyncToClient();
  EXPECT_EQ(bank.CurrentData->diamonds, 42);
  lk::DB::SetString(PiggyBankManager::kDataKey, "garbage");
  bank.ReloadOnSyncToClient();
  EXPECT_EQ(bank.CurrentData->diamonds, 0);
  EXPECT_TRUE(HasError("unreadable UserPiggyBankData"));
}

// A damaged offer record is replaced in the save as well as in memory (the next start would meet
// the damage again otherwise), the damaged text set aside beside it; a piggy bank of {} or null is
// damage too, not an empty bank. A record only mended into range is not damage.
TEST_F(OfferTest, DamagedOfferRecordsAreReplacedInTheSave) {
  n.activities["B001"] = n.activities["F005"] = true;
  struct Case {
    const char* key;
    std::string damaged;
    bool setAside;
    std::function<void()> load;
  };
  // Constructing the bank is enough to load its record, and any repair must be saved by then,
  // since no update follows before the object is gone.
  const auto bank = [] { PiggyBankManager bank; };
  const Case cases[] = {
      {BattlePassManager::kDataKey, R"({"level":"x"})", true, [] { BattlePassManager pass; }},
      {BattlePassManager::kDataKey, R"({"level":99,"exp":-5})", false, [] { BattlePassManager pass; }},
      {PiggyBankManager::kDataKey, R"({"level":"x"})", true, bank},
      {PiggyBankManager::kDataKey, "{}", true, bank},
      {PiggyBankManager::kDataKey, "null", true, bank},
      {PiggyBankManager::kDataKey, "[1]", true, bank},
      {PiggyBankManager::kDataKey, R"({"level":40,"diamonds":-3,"endTime":0,"lastChance":false})", false, bank},
      {FlashSalesManager::kDataKey, R"({"slots":"x"})", true,
       [] {
         FlashSalesManager::Reset();
         FlashSalesManager::Init();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damaged);
    const std::string corrupt = std::string(c.key) + "_Corrupt";
    // Several cases share one key, so the set-aside text of the case before must go. Otherwise the
    // level 99 record, which is only mended, would find the copy left by the unreadable battle
    // pass record. The error list is emptied for the same reason.
    lk::DB::DeleteKey(corrupt);
    errors.clear();
    lk::DB::SetString(c.key, c.damaged);
    c.load();
    const std::string saved = lk::DB::GetString(c.key);
    EXPECT_NE(saved, c.damaged);
    // With exceptions turned off, text that is not JSON gives a discarded value, which is not an
    // object, so the assertion reports it instead of the parser throwing.
    const auto record = nlohmann::json::parse(saved, nullptr, false);
    ASSERT_TRUE(record.is_object()) << saved;
    // The flash sale record has no level field, hence the condition.
    if (record.contains("level")) EXPECT_TRUE(record["level"].is_number_integer()) << saved;
    if (c.setAside) {
      EXPECT_EQ(lk::DB::GetString(corrupt), c.damaged);
      EXPECT_TRUE(HasError(std::string("unreadable ") + c.key)) << "the damage is logged";
    } else {
      EXPECT_FALSE(lk::DB::HasKey(corrupt));
    }
  }
}

TEST_F(OfferTest, BattlePassLevelsBucketsAndRewards) {
  n.activities["B001"] = true;
  BattlePassManager pass;
  pass.OnUpdate();
  ASSERT_TRUE(pass.CurrentData);
  // 19 calls of 10 experience complete 19 levels, one short of the end. The 15 that follow fill
  // the last level with 5 to spare, and experience after that leaves the level at 20.
  for (int i = 0; i < 19; ++i) pass.OnGetExp(10);
  EXPECT_EQ(pass.CurrentData->level, 19);
  EXPECT_FALSE(pass.FinishPass());
  pass.OnGetExp(15);
  EXPECT_EQ(pass.CurrentData->level, 20);
  EXPECT_TRUE(pass.FinishPass());
  pass.OnGetExp(100);
  EXPECT_EQ(pass.CurrentData->level, 20);
  EXPECT_NE(lk::DB::GetString(BattlePassManager::kDataKey).find("\"level\":20"), std::string::npos);

  // A bucket spans five levels: 0 to 4 is bucket 0, 5 opens bucket 1, 10 bucket 2 and 15 bucket 3,
  // where 19 still belongs.
  for (auto [level, bucket] : {std::pair{4, 0}, {5, 1}, {10, 2}, {15, 3}, {19, 3}})
    EXPECT_EQ(BattlePassManager::GetLogIndex(level), bucket) << level;

  // At level 3 the rows 0, 1 and 2 are reached, giving 3 free rewards and 6 once the paid ones
  // join. Claiming one leaves 5; a second claim of it is refused, as is row 3.
  pass.CurrentData->level = 3;
  EXPECT_EQ(pass.WaittingCollectRewardCount(), 3);
  pass.CurrentData->paid = true;
  EXPECT_EQ(pass.WaittingCollectRewardCount(), 6);
  EXPECT_TRUE(pass.CollectReward(0, false));
  EXPECT_FALSE(pass.CollectReward(0, false));
  EXPECT_FALSE(pass.CollectReward(3, false));  // not reached
  EXPECT_EQ(pass.WaittingCollectRewardCount(), 5);
  EXPECT_EQ(pass.GetDeltaTime(true), n.activityTime);

  // A restore rereads the record.
  pass.Save();
  lk::DB::SetString(BattlePassManager::kDataKey, R"({"level":7,"exp":3,"paid":false})");
  pass.ReloadOnSyncToClient();
  EXPECT_EQ(pass.CurrentData->level, 7);
  EXPECT_FALSE(BattlePassManager::IsPaidUser());

  // The activity ended: unclaimed rewards are credited and the record goes.
  n.credits.clear();
  n.activities["B001"] = false;
  int* timeUp = Listen("ON_BATTLEPASS_TIMEUP");
  Frame(1.1);
  pass.OnUpdate();
  EXPECT_FALSE(pass.CurrentData);
  EXPECT_EQ(n.credits.size(), 7u);
  EXPECT_EQ(*timeUp, 1);
  EXPECT_EQ(n.mapPops.back(), "PopBattlePassEnd/2/300/1");
  EXPECT_EQ(pass.GetDeltaTime(true), "");
}

TEST_F(OfferTest, TheBattlePassEndClearsItsItemsFromBoardBagAndQueue) {
  using Data = lk::UserMergeData;
  Data saved;
  saved.mergeItems(1, 1) = std::make_shared<Data::MergeItem>(49, 0);
  saved.mergeItems(2, 2) = std::make_shared<Data::MergeItem>(1, 1);
  saved.bagItems(0, 0) = std::make_shared<Data::MergeItem>(49, 1);
  auto queued = std::make_shared<Data::RewardItem>();
  queued->mergeId = 4902;
  saved.rewardItems.push_back(queued);
  // The save is written before the board is built, because the board reads it on construction.
  lk::DB::SetString(Data::kKey, saved.ToJson());
  lk::MergeLogic board;
  ASSERT_TRUE(board.userMergeData);
  // Proves the item was loaded, so its absence later comes from the end of the pass and not from a
  // failed load.
  ASSERT_TRUE(board.userMergeData->mergeItems(1, 1));

  n.activities["B001"] = true;
  BattlePassManager pass;
  pass.OnUpdate();
  ASSERT_TRUE(pass.CurrentData);
  n.activities["B001"] = false;
  Frame(1.1);
  pass.OnUpdate();
  ASSERT_FALSE(pass.CurrentData);
  EXPECT_FALSE(board.userMergeData->mergeItems(1, 1));
  EXPECT_FALSE(board.userMergeData->bagItems(0, 0));
  EXPECT_TRUE(board.userMergeData->rewardItems.empty());
  // MergeItem(1, 1), with id 101, is not a pass item and must survive, which shows that the
  // cleanup picks items and does not empty the board.
  ASSERT_TRUE(board.userMergeData->mergeItems(2, 2));
  EXPECT_EQ(board.userMergeData->mergeItems(2, 2)->MergeId(), 101);
}

TEST_F(OfferTest, GatesFollowTheirActivitySwitchAndLevel) {
  struct Gate {
    const char* what;
    std::function<bool()> open;
    const char* activity;  // nullptr: none needed
    const char* toggle;    // nullptr: none
    int level;
  } gates[] = {
      {"battle pass", [] { return BattlePassManager::IsOpenAble() && BattlePassManager::IsActive(); }, "B001",
       "BattlePass", 6},
      {"infinite reward",
       [] { return lk::InfiniteRewardManager::IsOpenAble() && lk::InfiniteRewardManager::IsActive(); }, "F002",
       "InfiniteReward", 8},
      {"piggy bank", [] { return PiggyBankManager::IsOpenAble(); }, "F005", nullptr, 7},
      {"energy booster", [] { return lk::EnergyBoosterManager::IsOpenAble(); }, nullptr, "EnergyBooster", 9},
      {"daily deals", [] { return lk::DailyRewardManager::IsActive(); }, nullptr, "DailyReward", 5},
      {"flash sales", [] { return FlashSalesManager::IsActive(); }, nullptr, nullptr, 4},
  };
  for (const auto& g : gates) {
    // Nothing may carry over from the gate before. A switch with no entry counts as on, since the
    // gates open right after the clear.
    n.activities.clear();
    n.switches.clear();
    if (g.activity) n.activities[g.activity] = true;
    n.mergeLevel = g.level;
    EXPECT_TRUE(g.open()) << g.what;
    n.mergeLevel = g.level - 1;
    EXPECT_FALSE(g.open()) << g.what << " below its level";
    n.mergeLevel = g.level;
    if (g.activity) {
      n.activities[g.activity] = false;
      EXPECT_FALSE(g.open()) << g.what << " without its activity";
      // The activity is turned back on so that the switch alone can close the gate in the next
      // check.
      n.activities[g.activity] = true;
    }
    if (g.toggle) {
      n.switches[g.toggle] = false;
      EXPECT_FALSE(g.open()) << g.what << " switched off";
    }
  }
  // The weekly gift waits for the starter gift to close for good.
  n.switches.clear();
  // The level is still 4 from the last gate in the table and stays so, which leaves closing the
  // starter gift as the one change between the two answers.
  EXPECT_FALSE(lk::WeeklyGiftManager::IsOpenAble());
  lk::StartGiftManager::Close();
  EXPECT_TRUE(lk::WeeklyGiftManager::IsOpenAble());
  EXPECT_TRUE(lk::WeeklyGiftManager::IsActive());
  n.switches["WeeklyGift"] = false;
  EXPECT_FALSE(lk::WeeklyGiftManager::IsOpenAble());
}

TEST_F(OfferTest, TheEnergyBoosterKeepsItsFirstAnswerUntilDetected) {
  // Level 5 is below the booster's open level of 9, so the first question settles on false.
  // Reaching 9 does not change that until DetectActive works it out again.
  n.mergeLevel = 5;
  lk::EnergyBoosterManager booster;
  EXPECT_FALSE(lk::EnergyBoosterManager::IsActive());
  n.mergeLevel = 9;
  EXPECT_FALSE(lk::EnergyBoosterManager::IsActive());
  lk::EnergyBoosterManager::DetectActive();
  EXPECT_TRUE(lk::EnergyBoosterManager::IsActive());
  EXPECT_EQ(n.mapPops, (std::vector<std::string>{"PopEnergyBoosterHelp/1/0/0"}));
  EXPECT_EQ(n.checks, 1);
  // Detecting again while already active must not show the help window a second time.
  lk::EnergyBoosterManager::DetectActive();
  EXPECT_EQ(n.mapPops.size(), 1u);
  EXPECT_TRUE(booster.NeedPopWindow());
  booster.SetBoosterOpen(true);
  EXPECT_TRUE(booster.IsBoosterOpen());
  EXPECT_FALSE(booster.NeedPopWindow());

  // One of each at a time.
  try {
    // The first booster is still alive, so the constructor throws, and the message ends with the
    // class name.
    lk::EnergyBoosterManager second;
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "重复的单例：EnergyBoosterManager");
  }
  lk::InfiniteRewardManager ir;
  try {
    lk::InfiniteRewardManager second;
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "重复的单例：InfiniteRewardManager");
  }
  // Unload gives up the Instance pointer while the object itself still exists.
  booster.Unload();
  EXPECT_EQ(lk::EnergyBoosterManager::Instance, nullptr);
}

TEST_F(OfferTest, EachDailyResetClearsItsOwnKeys) {
  const char* all[] = {"GetDailyRewardA",        "GetDailyRewardB",
                       "BattlePass_PopTip",      "EnergyGiftCount",
                       "PiggyBank_PopTip",       "PiggyBank_PopFull",
                       "StartGift_PopTip",       "WeeklyGift_PopTip",
                       "WeeklyGift_BoughtToday", "HasAnalyticsOpen_InfiniteReward",
                       "WatchAdsTime",           "AddHeartTime"};
  PiggyBankManager bank;
  BattlePassManager pass;
  lk::WeeklyGiftManager weekly;
  lk::InfiniteRewardManager ir;
  struct Reset {
    const char* what;
    std::function<void()> run;
    std::set<std::string> keys;
  } resets[] = {
      {"daily deals", [] { lk::DailyRewardManager::PreDayLogic(); }, {"GetDailyRewardA", "GetDailyRewardB"}},
      {"battle pass", [&] { pass.PerDayLogic(); }, {"BattlePass_PopTip"}},
      {"energy gift", [] { lk::EnergyGiftManager::PredayLogic(); }, {"EnergyGiftCount"}},
      {"piggy bank", [&] { bank.PerDayLogic(); }, {"PiggyBank_PopTip", "PiggyBank_PopFull"}},
      {"starter gift", [] { lk::StartGiftManager::PredayLogic(); }, {"StartGift_PopTip"}},
      {"weekly gift", [&] { weekly.PerDayLogic(); }, {"WeeklyGift_PopTip", "WeeklyGift_BoughtToday"}},
      {"infinite reward", [&] { ir.PerDayLogic(); }, {"HasAnalyticsOpen_InfiniteReward"}},
      {"hearts", [] { HeartManager::PerDayLogic(); }, {"WatchAdsTime", "AddHeartTime"}},
  };
  for (const auto& r : resets) {
    // Each round starts with every key set, so a reset that clears too little or touches a
    // neighbour's key fails under its own name.
    for (const char* k : all) lk::DB::SetInt(k, 1);
    r.run();
    for (const char* k : all) {
      // Reading with a default of 0 treats a deleted key and a stored 0 alike, so a reset may do
      // either.
      const bool cleared = lk::DB::GetInt(k, 0) == 0;
      EXPECT_EQ(cleared, r.keys.count(k) == 1) << r.what << " " << k;
    }
  }
  // The weekly reset runs once per day flag.
  for (const char* k : all) lk::DB::SetInt(k, 1);
  // The weekly reset already ran in the loop and used up its day flag, so this call must leave the
  // key at 1.
  weekly.PerDayLogic();
  EXPECT_EQ(lk::DB::GetInt("WeeklyGift_PopTip", 0), 1);
}

TEST_F(OfferTest, TheEnergyGiftCountFollowsTheDayOfTheYear) {
  // An update before the purchases settles the current day; the one after them, on the same day,
  // must keep the count at 2, which is the daily limit.
  lk::EnergyGiftManager::OnUpdate();
  lk::EnergyGiftManager::OnBought();
  lk::EnergyGiftManager::OnBought();
  EXPECT_FALSE(lk::EnergyGiftManager::CanBuy());
  lk::EnergyGiftManager::OnUpdate();
  EXPECT_EQ(lk::DB::GetInt(lk::EnergyGiftManager::kCountKey, 0), 2);
  auto& clock = engine::Clock::Get();
  clock.SetUtcNow(clock.UtcNow().AddDays(1));
  lk::EnergyGiftManager::OnUpdate();
  // The default of -1 tells a stored 0 from a missing key: the new day writes 0 and does not
  // delete the entry.
  EXPECT_EQ(lk::DB::GetInt(lk::EnergyGiftManager::kCountKey, -1), 0);
  EXPECT_TRUE(lk::EnergyGiftManager::CanBuy());
}

TEST_F(OfferTest, TheStarterGiftClosesOnceAtExpiry) {
  n.mergeLevel = 5;
  lk::StartGiftManager::StartCountDown();
  ASSERT_TRUE(lk::DB::HasKey(lk::StartGiftManager::kEndKey));
  EXPECT_TRUE(lk::StartGiftManager::CanBuy());
  // The HUD's refresh asks again while the offer is closing.
  int inner = 0;
  // CanBuy refreshes the HUD as it closes the offer, and the HUD asks CanBuy again from inside
  // that call. The inner question must already get false and must not refresh again, or the two
  // would call each other without end.
  n.onHudRefresh = [&] {
    ++inner;
    EXPECT_FALSE(lk::StartGiftManager::CanBuy());
  };
  auto& clock = engine::Clock::Get();
  // One second past the 600 the offer lasts. Expiry is noticed by the CanBuy call itself, with no
  // update in between.
  clock.SetUtcNow(clock.UtcNow().AddSeconds(601));
  EXPECT_FALSE(lk::StartGiftManager::CanBuy());
  EXPECT_EQ(n.hudRefreshes, 1);
  EXPECT_EQ(inner, 1);
  EXPECT_TRUE(lk::StartGiftManager::Closed());
  EXPECT_EQ(lk::DB::GetInt(lk::StartGiftManager::kClosedKey, 0), 1);
  EXPECT_FALSE(lk::StartGiftManager::CanBuy());
  EXPECT_EQ(n.hudRefreshes, 1);
}

TEST_F(OfferTest, DailyDealsRedDotsAndFreeEnergy) {
  HeartManager::LoadHeart();
  auto shop = std::make_shared<lk::ShopSettingData>();
  shop->dailyFreeEnergy = 10;
  lk::ShopSettingData::Instance = shop;
  // No ad facade: only the two free deals count.
  EXPECT_EQ(lk::DailyRewardManager::GetRedDotCount(), 2);
  EXPECT_TRUE(lk::DailyRewardManager::GetFreeEnergy());
  EXPECT_EQ(lk::DB::GetInt("GetDailyRewardB", 0), 1);
  // The gift is added on top of a full store of 100 and is not cut off there.
  EXPECT_EQ(HeartManager::heartCount, 110);
  EXPECT_FALSE(lk::DailyRewardManager::CanGetFreeEnergy());
  EXPECT_FALSE(lk::DailyRewardManager::GetFreeEnergy());
  EXPECT_EQ(lk::DailyRewardManager::GetRedDotCount(), 1);
  // The claim is remembered by the key GetDailyRewardB, which the daily reset clears, so the free
  // energy can be taken again.
  lk::DailyRewardManager::PreDayLogic();
  EXPECT_TRUE(lk::DailyRewardManager::CanGetFreeEnergy());
  // The shop settings are loaded by this test alone and the fixture's TearDown does not empty
  // them.
  lk::ShopSettingData::Instance.reset();
}

}  // namespace
}  // namespace econtest
