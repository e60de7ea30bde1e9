// The saved board of a sub-game, its settlement, the rewards waiting for the settlement window
// and the day's schedule.
#include "side_board_fixture.h"

#include "framework/db.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "hud/map_pop_manager.h"

namespace sbtest {
namespace {

using lk::DB;
using lk::sideboards::JewelMinerGameData;

class RecordTest : public SideBoardTest {};

// Both generators hold two products where the config allows ten, and only the second has a charge
// pending. Loading them first as a fresh layout and then as saved text shows that the top-up
// depends on where the board came from as well as on the generator's state.
TEST_F(RecordTest, AFreshLayoutIsNotRepairedButTheFirstLoadOfSavedTextTopsUpOnlyIdleGenerators) {
  auto idle = Put(1, 1, 42, 1);
  idle->products = {4300, 4300};
  auto waiting = Put(2, 2, 42, 1);
  waiting->products = {4300, 4300};
  waiting->containerCdPart = {NowTicks() + Seconds(100)};
  // The config's `times` is 10 here; a fresh layout keeps what it says.
  JewelMinerGameData fresh;
  fresh.LoadUserData();
  EXPECT_EQ(fresh.mergeItems(1, 1)->products.size(), 2u);
  // No saved text existed, and taking the layout does not by itself count as having a saved board.
  EXPECT_FALSE(fresh.HasUserData());

  DB::SetString("JewelMinerUserData", Layout());
  // From here a fallback to the layout could not pass unnoticed, so the products checked below
  // must come from the saved text.
  layoutReady = false;  // the saved text alone is read
  JewelMinerGameData saved;
  saved.LoadUserData();
  EXPECT_EQ(saved.mergeItems(1, 1)->products.size(), 10u) << "topped up to times";
  EXPECT_EQ(saved.mergeItems(2, 2)->products.size(), 2u) << "a pending part leaves it alone";
  const auto stored = nlohmann::json::parse(DB::GetString("JewelMinerUserData"));
  // Cells are stored flat at x * 9 + y, so (1, 1) is entry 10. The text is read back from the
  // store because the top-up has to reach the save during the load, not at a later save.
  EXPECT_EQ(stored["mergeItems"]["values"][1 * 9 + 1]["products"].size(), 10u) << "saved at once";
  EXPECT_EQ(stored["mergeItems"]["row"], 7);
  EXPECT_EQ(stored["mergeItems"]["col"], 9);
  EXPECT_EQ(stored.size(), 1u) << "only mergeItems is saved";
}

TEST_F(RecordTest, AMissingOrDamagedLayoutFailsTheLoadWithItsMessage) {
  // In order: no layout at all, blank text, JSON cut off midway, and well-formed JSON whose 9 by 7
  // size is the reverse of the board's 7 by 9 and which has no cells.
  for (const char* layout :
       {"", "   ", "{\"mergeItems\": [", R"({"mergeItems": {"row": 9, "col": 7, "values": []}})"}) {
    lk::sideboards::SubGameData::AreaTextLoader = [layout](std::string_view) -> std::optional<std::string> {
      // Only the empty string starts with the terminator and becomes nullopt; the blank one is
      // handed over as text and has to fail in parsing.
      if (!*layout) return std::nullopt;
      return std::string(layout);
    };
    JewelMinerGameData record;
    try {
      record.LoadUserData();
      ADD_FAILURE() << "no exception for [" << layout << "]";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "加载游戏区数据失败，请检查游戏区数据配置文件");
    }
    EXPECT_THROW(SubGameLogic board(SubGame::JewelMiner), std::runtime_error);
    // The constructor threw, so no board object exists; a static pointer left set here would
    // dangle.
    EXPECT_EQ(SubGameLogic::Instance, nullptr);
  }
  EXPECT_TRUE(AnyErrorContains("JewelMinerAreaData")) << "a damaged layout is named";
}

TEST_F(RecordTest, ADamagedSavedBoardIsKeptAsideOnceAndItsRunClosesPayingNothing) {
  Put(0, 0, 43, 2);  // the layout would meet task B
  for (const char* damaged : {"{\"mergeItems\": 5", R"({"mergeItems": {"row": 3, "col": 3, "values": []}})"}) {
    DB::SetString("JewelMinerUserData", damaged);
    // Each damaged text needs its own copy put aside, so the one from the previous pass must not
    // be there already.
    DB::DeleteKey("JewelMinerUserData_Corrupt");
    errors_.clear();
    JewelMinerGameData record;
    ASSERT_NO_THROW(record.LoadUserData());
    EXPECT_TRUE(record.LoadedFromDamage());
    EXPECT_EQ(record.mergeItems(0, 0)->MergeId(), 4302) << "the layout stands in";
    EXPECT_EQ(DB::GetString("JewelMinerUserData_Corrupt"), damaged);
    EXPECT_TRUE(AnyErrorContains("JewelMinerUserData cannot be read"));
    // The menu's reminder reads the same board without harm.
    EXPECT_NO_THROW(SubGameManager::NeedPopTips(SubGame::JewelMiner));
    SubGameManager::Settlement(SubGame::JewelMiner);
    EXPECT_FALSE(SubGameManager::HasReward(SubGame::JewelMiner));
    EXPECT_FALSE(DB::HasKey("JewelMinerUserData")) << "the run is closed";
    EXPECT_EQ(analytics.ga.back(), "SubGameSettlement:JewelMiner0");
    SubGameManager::Reset();
  }
}

// The digit at the end of the analytics names is the number of the highest task met, with 0 for
// none. In the first case only one of the two 4303 items is free, so C fails, while the free 4302
// meets B and gives 2.
TEST_F(RecordTest, SettlementPaysTheLastMetTaskCountingFreeItemsOnly) {
  struct Case {
    const char* what;
    std::vector<std::tuple<int, int, int>> items;  // merge id, lock level, how many
    int n;
    std::vector<std::string> credited;
  };
  const std::vector<Case> cases = {
      {"C needs two X, one is under a cobweb: B",
       {{4303, 0, 1}, {4303, 1, 1}, {4302, 0, 1}, {4301, 0, 1}},
       2,
       {"5x150 JewelMiner"}},
      {"the final task wins over the lower ones", {{4303, 0, 2}, {4302, 0, 1}, {4301, 0, 1}}, 3, {"1x7 JewelMiner"}},
      {"crated items count for nothing", {{4301, 2, 3}}, 0, {}},
  };
  for (const Case& c : cases) {
    // The cells outlive a pass of the loop, so items of the previous case would otherwise count in
    // this one.
    for (auto& column : cells) column.fill(nullptr);
    // Runs on across all items of a case, filling seven cells along x before moving to the next y:
    // the eighth item would land on (0, 1). An id splits into group and level, 4303 into 43 and 3.
    int x = 0;
    for (auto [id, lock, count] : c.items)
      for (int i = 0; i < count; ++i, ++x) Put(x % 7, x / 7, id / 100, id % 100, lock);
    DB::SetString("JewelMinerUserData", Layout());
    analytics.ga.clear();
    analytics.app.clear();
    pipeline.credited.clear();
    SubGameManager::Settlement(SubGame::JewelMiner);
    EXPECT_EQ(analytics.ga, std::vector<std::string>{"SubGameSettlement:JewelMiner" + std::to_string(c.n)}) << c.what;
    EXPECT_EQ(analytics.app, std::vector<std::string>{"SubGameSettlement_JewelMiner" + std::to_string(c.n)}) << c.what;
    EXPECT_FALSE(DB::HasKey("JewelMinerUserData")) << c.what;
    EXPECT_TRUE(pipeline.credited.empty()) << c.what << ": nothing is credited before the window";
    SubGameManager::AcceptReward(SubGame::JewelMiner);
    EXPECT_EQ(pipeline.credited, c.credited) << c.what;
    SubGameManager::Reset();
  }
  // Coin 100 and Coin 50 became one pending entry; the configured task still lists both.
  const auto& task = lk::sideboards::SubGameSettingData::Get().JewelMinerTask[1];
  // Index 1 is task B. Its two coin rewards were credited as one entry of 150, and that sum must
  // not be written back into the shared config, or later settlements would pay from altered
  // amounts.
  ASSERT_EQ(task->rewards.size(), 2u);
  EXPECT_EQ(task->rewards[0]->count, 100);
  EXPECT_EQ(task->rewards[1]->count, 50);
}

TEST_F(RecordTest, SettledRewardsWaitInTheSaveUntilTheWindowCreditsThemOnce) {
  Put(0, 0, 43, 2);
  DB::SetString("JewelMinerUserData", Layout());
  SubGameManager::Settlement(SubGame::JewelMiner);
  ASSERT_TRUE(DB::HasKey("JewelMinerPendingRewards"));
  EXPECT_FALSE(DB::HasKey("JewelMinerUserData"));
  // A restart: memory is gone, the map's arrival reads the save and queues the popup again.
  SubGameManager::Reset();
  // Emptied so that the registration found below can only come from this arrival.
  lk::MapPopManager::Reset();
  SubGameManager::OnEnterGame();
  ASSERT_TRUE(SubGameManager::HasReward(SubGame::JewelMiner));
  EXPECT_TRUE(lk::MapPopManager::IsRegistered("PopSettlementJewelMiner"));
  SubGameManager::AcceptReward(SubGame::JewelMiner);
  // The second call stands for a repeated press and must find nothing left to credit.
  SubGameManager::AcceptReward(SubGame::JewelMiner);
  EXPECT_EQ(pipeline.credited, std::vector<std::string>{"5x150 JewelMiner"}) << "paid exactly once";
  EXPECT_FALSE(DB::HasKey("JewelMinerPendingRewards"));
  // Memory is dropped once more, so this arrival would bring the reward back if its saved entry
  // had survived the payment.
  SubGameManager::Reset();
  SubGameManager::OnEnterGame();
  EXPECT_FALSE(SubGameManager::HasReward(SubGame::JewelMiner));
}

TEST_F(RecordTest, DamagedWaitingRewardsAreKeptAsideAndReadAsNone) {
  DB::SetString("JewelMinerPendingRewards", "[not json");
  SubGameManager::OnEnterGame();
  EXPECT_FALSE(SubGameManager::HasReward(SubGame::JewelMiner));
  EXPECT_EQ(DB::GetString("JewelMinerPendingRewards_Corrupt"), "[not json");
  EXPECT_FALSE(DB::HasKey("JewelMinerPendingRewards"));
}

TEST_F(RecordTest, ARefreshBeforeMidnightStartsTheRunThatSettlesAtMidnight) {
  // Thirty seconds before midnight UTC, which is where the "00m 30s" below comes from.
  engine::Clock::Get().SetUtcNow(engine::DateTime(2026, 3, 1, 23, 59, 30, 0, engine::DateTimeKind::Utc));
  int refreshes = 0;
  int owner = 0;
  // The listener keeps references to two locals of this test, so it has to be removed before they
  // go out of scope; the ClearMessage at the end does that.
  lk::MessageCenter::AddListener(lk::MessageName::ON_SUBGAMEBOARD_REFRESH,
                                 lk::MessageCenter::MessageNoParam(&owner, [&] { ++refreshes; }));
  Put(0, 0, 43, 1);
  DB::SetString("JewelMinerUserData", Layout());
  SubGameManager::InitCountDown();
  ASSERT_TRUE(SubGameManager::HasCountDown(SubGame::JewelMiner));
  EXPECT_EQ(SubGameManager::GetTimeStr(SubGame::JewelMiner), "00m 30s");
  // This stops at 23:59:59 with the board still saved; the two seconds after it reach 00:00:01,
  // and the next countdown update settles the run.
  Wait(29);
  countdowns->Update();
  EXPECT_TRUE(DB::HasKey("JewelMinerUserData"));
  Wait(2);
  countdowns->Update();
  EXPECT_FALSE(DB::HasKey("JewelMinerUserData")) << "settled";
  EXPECT_EQ(analytics.ga.back(), "SubGameSettlement:JewelMiner1");
  // A lower bound, since the number of refreshes sent along the way is not part of the rule.
  EXPECT_GE(refreshes, 1);
  lk::MessageCenter::ClearMessage();
}

TEST_F(RecordTest, TheMapArrivalSettlesAJoinedGameWhoseRunEnded) {
  Put(0, 0, 43, 1);
  DB::SetString("JewelMinerUserData", Layout());
  lk::MapPopManager::Reset();
  // No countdown was started here: the arrival alone has to notice the ended run, settle it and
  // queue its popup.
  SubGameManager::OnEnterGame();
  EXPECT_FALSE(DB::HasKey("JewelMinerUserData"));
  EXPECT_TRUE(SubGameManager::HasReward(SubGame::JewelMiner));
  EXPECT_TRUE(lk::MapPopManager::IsRegistered("PopSettlementJewelMiner"));
}

TEST_F(RecordTest, TheTimeLeftText) {
  using TS = engine::TimeSpan;
  // From an hour up the text shows hours and minutes; below that, minutes and seconds, each padded
  // to two digits.
  EXPECT_EQ(SubGameManager::FormatTimeLeft(TS(1, 5, 0)), "01h 05m");
  EXPECT_EQ(SubGameManager::FormatTimeLeft(TS(0, 59, 7)), "59m 07s");
  EXPECT_EQ(SubGameManager::GetTimeStr(SubGame::JewelMiner), "") << "no run";
}

}  // namespace
}  // namespace sbtest
