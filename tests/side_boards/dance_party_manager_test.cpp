// The dance party's run: drops from generator taps, the run record and its store, the end of a
// run with its consolation rewards across processes, damaged saved texts, the configuration's
// checks, the gate and the start window.
#include "dance_party_fixture.h"

#include <set>

#include "board/merge_logic.h"
#include "board/user_merge_data.h"
#include "shell/global_vars.h"

namespace dptest {
namespace {

// Checks the manager through what it leaves behind: stored texts, reward lists, queued popups and
// the open board. A test first sets up settings, calendar, cells or saved keys, then builds a
// manager, because the state is read when the manager starts. Starting the party a second time
// within a test plays the part of a new process, so whatever survives must have come from the
// store. Only one manager may live at a time, and references to an earlier one must not be used
// after a restart. The helpers write an ended run, flatten rewards to text and look up a queued
// popup.
class DancePartyManagerTest : public DancePartyTest {
 protected:
  // The ended run's board, as the process that played it saved it.
  void SaveEndedBoard(const std::map<int, int>& counts) {
    // The record takes whatever the cells hold at this moment, so a test has to put its items down
    // before it calls this helper.
    lk::sideboards::DancingPartyGameData record;
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y) record.mergeItems(x, y) = cells[x][y];
    record.SaveUserData();
    // The counts are stored under their own key, apart from the board. The rewards are worked out
    // from these numbers, so a test can count items that have no cell on the board.
    DB::SetString(DancePartyManager::kItemCountKey, DancePartyManager::ItemCountsJson({counts.begin(), counts.end()}));
    lk::sideboards::DancePartyManager::GameData run;
    run.totalTaskCount = 4;
    run.completeTaskCount = 2;
    run.levelAndCount = {1};
    // One tick in the past is enough for the next start to find the run over and close it.
    run.finishTicks = lk::GlobalVars::TimeNow().Ticks() - 1;
    run.Save();
    // Set to 1 so that a test can see the closing put it back to 0.
    DB::SetInt(DancePartyManager::kFinishTaskKey, 1);
  }
  static std::vector<std::string> Rewards(const lk::MergeRewards& r) {
    // A reward becomes type:mergeId x count, so 75 coins read "5:0x75" and two items 3100 read
    // "4:3100x2". The order of the list is kept and therefore checked too.
    std::vector<std::string> out;
    for (const auto& m : r.mergeRewards)
      out.push_back(std::to_string(static_cast<int>(m->type)) + ":" + std::to_string(m->mergeId) + "x" +
                    std::to_string(m->count));
    return out;
  }
  static std::shared_ptr<lk::MergeReward> Reward(lk::MergeReward::RewardType type, int count, int mergeId) {
    auto r = std::make_shared<lk::MergeReward>();
    r->type = type;
    r->count = count;
    r->mergeId = mergeId;
    return r;
  }
  static const lk::MapPopManager::PopItem* Queued(std::string_view name) {
    // The check has to run first, as it is what brings the pending list up to date. The returned
    // pointer is borrowed from the manager and should not be used after a Reset.
    lk::MapPopManager::CheckPopWindow();
    for (const auto* item : lk::MapPopManager::Pending())
      if (item->GetName() == name) return item;
    return nullptr;
  }
};

// With a cycle of 15, 150 taps give ten drops and a store of 4 + 10 = 14 items. With a cycle of 1
// every tap drops, and 20 taps leave 24.
TEST_F(DancePartyManagerTest, OneItemDropsInEachCycleOfTapsAtAVaryingTap) {
  struct Case {
    int cycle;
    int taps;
  };
  for (Case c : {Case{15, 150}, Case{1, 20}}) {
    UseSettings(SettingsWith({{"DancePartyClickCount", c.cycle}}));
    DancePartyManager& dp = StartParty();
    std::set<int> dropTaps;
    int drops = 0;
    for (int i = 0; i < c.taps; ++i) {
      const bool dropped = dp.GenMergeItem();
      drops += dropped;
      // The position within the cycle is kept, not the tap's number: taps 3 and 18 of a 15-tap
      // cycle both count as position 3.
      if (dropped) dropTaps.insert(i % c.cycle);
      // The total is compared only on a cycle's last tap, since within a cycle the drop may or may
      // not have happened yet.
      if ((i + 1) % c.cycle == 0) EXPECT_EQ(drops, (i + 1) / c.cycle) << "cycle " << c.cycle << " after tap " << i + 1;
    }
    EXPECT_EQ(dp.GetStoreCount(), 4 + c.taps / c.cycle);
    // A cycle of one tap has position 0 and no other, so there is nothing to vary.
    if (c.cycle > 1) EXPECT_GT(dropTaps.size(), 1u) << "the dropping tap is drawn anew each cycle";
    // Without this the next case would load the run just played and start from its 14 items
    // instead of the four basic ones.
    DB::DeleteKey(DancePartyManager::kGameDataKey);
  }
}

// A cycle of one tap makes every tap drop, so the levels can be read one after another without
// waiting for a drawn tap.
TEST_F(DancePartyManagerTest, DropsFollowTheLevelListAndANewProcessStartsItAgain) {
  UseSettings(SettingsWith({{"DancePartyClickCount", 1}}));
  DancePartyManager& dp = StartParty();
  std::vector<int> levels;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(dp.GenMergeItem());
    levels.push_back(dp.GenMergeLevel());
  }
  EXPECT_EQ(levels, (std::vector<int>{1, 1, 2, 1}));
  // The position in the level list is not saved but the store is: the new manager drops level 1
  // again, and its item joins the four basic ones and the four earlier drops, nine in all.
  DancePartyManager& next = StartParty();
  ASSERT_TRUE(next.GenMergeItem());
  EXPECT_EQ(next.GenMergeLevel(), 1);
  EXPECT_EQ(next.CurrentData()->levelAndCount, (std::vector<int>{1, 1, 1, 2, 1, 1, 2, 1, 1}))
      << "the run kept every drop";
}

TEST_F(DancePartyManagerTest, WithoutARunATapDropsNothingAndCountsNothing) {
  UseSettings(SettingsWith({{"DancePartyClickCount", 2}}));
  // Built without Init, so there is no run yet and the queries must answer zero instead of
  // reaching into a missing record.
  party = std::make_unique<DancePartyManager>();
  EXPECT_FALSE(party->GenMergeItem());
  EXPECT_EQ(party->GetStoreCount(), 0);
  EXPECT_EQ(party->GetTaskProcess(), 0);
  party->Init();
  int drops = 0;
  // Two taps fill exactly one cycle of two and must drop once. Had the earlier tap counted, they
  // would straddle two cycles and could drop none or two.
  for (int i = 0; i < 2; ++i) drops += party->GenMergeItem();
  EXPECT_EQ(drops, 1) << "the tap before the run was not counted into the first cycle";
}

TEST_F(DancePartyManagerTest, ANewRunStoresTheBasicItemsAndEndsWithTheCalendar) {
  DancePartyManager& dp = StartParty();
  const auto saved = SavedJson(DancePartyManager::kGameDataKey);
  ASSERT_TRUE(saved.is_object());
  // The whole object is compared, so a field added to or renamed in the saved run fails here, as
  // does an end that differs from the calendar's.
  EXPECT_EQ(saved, (nlohmann::json{{"totalTaskCount", 4},
                                   {"completeTaskCount", 0},
                                   {"levelAndCount", {1, 1, 1, 2}},
                                   {"finishTicks", activities->GetEndTicks("F006")}}));
  EXPECT_GT(dp.CurrentData()->finishTicks, lk::GlobalVars::TimeNow().Ticks());
  EXPECT_EQ(dp.GetCurrentMergeLevel(), 1);
  // The basic items are 1, 1, 1, 2. Three uses take the three ones from the front and leave the 2,
  // and the saved text has to follow.
  dp.UserMergeItem();
  dp.UserMergeItem();
  dp.UserMergeItem();
  EXPECT_EQ(dp.GetCurrentMergeLevel(), 2) << "the oldest goes first";
  EXPECT_EQ(SavedJson(DancePartyManager::kGameDataKey)["levelAndCount"], nlohmann::json({2}));
  // Six finishes against a total of four: the count stops at 4, which keeps the progress at 4 / 4
  // = 1 and not above it.
  for (int i = 0; i < 6; ++i) dp.FinishOneTask();
  EXPECT_EQ(dp.CurrentData()->completeTaskCount, 4);
  EXPECT_EQ(dp.GetTaskProcess(), 1.0f);
  EXPECT_THROW(DancePartyManager(), std::runtime_error);
  // The macro above proves the exception's type; this second attempt is there to read its message.
  try {
    DancePartyManager second;
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "重复初始化：DancePartyManager");
  }
}

// Three items 2000 pay 30 coins and one 2001 pays 25; with the 20 waiting on the board that makes
// 75. The waiting item 2000 is handed over as an item and not turned into coins, which is why
// "4:2000x1" stands last.
TEST_F(DancePartyManagerTest, AnEndedRunPaysItsItemsAndPendingRewardsOnceEvenAcrossARestart) {
  Put(0, 0, 20, 0);                                                                                    // counted below
  // The item 6001 pays nothing itself, but the rewards still held by its cell are owed to the
  // player.
  Put(1, 0, 60, 1)->unissuedRewards.mergeRewards = {Reward(lk::MergeReward::RewardType::Coin, 20, 0),  // still waiting
                                                    Reward(lk::MergeReward::RewardType::MergeItem, 1, 2000)};
  SaveEndedBoard({{2000, 3}, {2001, 1}, {3100, 2}, {2400, 1}, {4900, 4}, {6001, 1}});
  DancePartyManager& dp = StartParty();
  EXPECT_EQ(Rewards(dp.GetLostRewards()), (std::vector<std::string>{"5:0x75", "2:0x2", "4:3100x2", "4:2000x1"}))
      << "coins 10 + 10 + 10 + 25 and the waiting 20 in one reward; battle-pass tickets and chain items pay nothing";
  const auto* end = Queued(DancePartyManager::kPopEnd);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->GetPriority(), lk::MapPopManager::PopPriority::High);
  EXPECT_FALSE(DB::HasKey(DancePartyManager::kBoardKey));
  EXPECT_FALSE(DB::HasKey(DancePartyManager::kItemCountKey)) << "the counts belonged to the closed board";
  // The default of -1 tells a key that was reset to 0 from one that was deleted.
  EXPECT_EQ(DB::GetInt(DancePartyManager::kFinishTaskKey, -1), 0);
  EXPECT_FALSE(dp.IsFinishAllTask());
  EXPECT_EQ(dp.CurrentData()->levelAndCount, (std::vector<int>{1, 1, 1, 2})) << "a new run";

  // The process ends before the player claims: the next one offers the same rewards again.
  lk::MapPopManager::Reset();
  // The board and the counts are already gone, so this second offer can come only from the saved
  // rewards.
  DancePartyManager& again = StartParty();
  EXPECT_EQ(Rewards(again.GetLostRewards()), (std::vector<std::string>{"5:0x75", "2:0x2", "4:3100x2", "4:2000x1"}));
  ASSERT_TRUE(Queued(DancePartyManager::kPopEnd));
  again.ClaimLoseRewards();
  // The second claim must add nothing: the credited list below holds exactly four entries.
  again.ClaimLoseRewards();
  EXPECT_EQ(pipeline.credited,
            (std::vector<std::string>{"5:0x75 DanceParty_LoseReward", "2:0x2 DanceParty_LoseReward",
                                      "4:3100x2 DanceParty_LoseReward", "4:2000x1 DanceParty_LoseReward"}));
  EXPECT_FALSE(DB::HasKey(DancePartyManager::kLoseRewardsKey));

  // After the claim a further start must find no rewards and queue no popup, or the player would
  // be paid twice.
  lk::MapPopManager::Reset();
  DancePartyManager& later = StartParty();
  EXPECT_TRUE(later.GetLostRewards().mergeRewards.empty());
  EXPECT_FALSE(Queued(DancePartyManager::kPopEnd));
}

// Items 6000 pay nothing, so the reward list is empty and the popup is not even registered. The
// ended run had two finished tasks, so a count of 0 proves that it was replaced.
TEST_F(DancePartyManagerTest, ARunThatLeavesNothingStillClosesWithoutAPopup) {
  SaveEndedBoard({{6000, 2}});
  DancePartyManager& dp = StartParty();
  EXPECT_TRUE(dp.GetLostRewards().mergeRewards.empty());
  EXPECT_FALSE(lk::MapPopManager::IsRegistered(DancePartyManager::kPopEnd));
  EXPECT_EQ(dp.CurrentData()->completeTaskCount, 0) << "a new run";
}

// A missing calendar row leaves the party active but gives the run no length: its end equals the
// current time, so the next start already finds it over. A row whose window is closed shuts the
// party instead.
TEST_F(DancePartyManagerTest, WithoutACalendarRowEveryStartClosesTheRunItFinds) {
  activities->LoadText(R"({"values": []})");
  DancePartyManager& dp = StartParty();
  EXPECT_TRUE(dp.IsActive());
  ASSERT_TRUE(dp.CurrentData());
  EXPECT_EQ(dp.CurrentData()->finishTicks, lk::GlobalVars::TimeNow().Ticks()) << "a run ends where it began";
}

TEST_F(DancePartyManagerTest, DamagedTextsAreKeptAsideAndStartFresh) {
  struct Case {
    const char* key;
    const char* text;
  };
  // The three texts fail in different ways: one is cut off before its closing brace, one is an
  // array where an object is expected, and one has a key that is no number.
  for (Case c :
       {Case{DancePartyManager::kGameDataKey, "{\"totalTaskCount\": \"many\""},
        Case{DancePartyManager::kItemCountKey, "[1, 2]"}, Case{DancePartyManager::kItemCountKey, "{\"six\": 1}"}}) {
    DB::SetString(c.key, c.text);
    // Cleared for each case so that an error reported by an earlier one cannot satisfy the check
    // below.
    errors_.clear();
    DancePartyManager& dp = StartParty();
    EXPECT_EQ(DB::GetString(std::string(c.key) + "_Corrupt", ""), c.text) << c.key;
    EXPECT_FALSE(errors_.empty()) << c.key;
    EXPECT_EQ(dp.CurrentData()->levelAndCount, (std::vector<int>{1, 1, 1, 2})) << c.key;
    EXPECT_FALSE(dp.ItemCounts()) << c.key;
    // The next case must begin without a saved run, as it expects the four basic items again.
    DB::DeleteKey(DancePartyManager::kGameDataKey);
  }
}

// The unreadable text must not empty the board: the cell keeps the layout's item, group 60 at
// level 0, which gives the id 6000.
TEST_F(DancePartyManagerTest, ADamagedBoardIsKeptAsideAndTheLayoutStands) {
  DB::SetString(DancePartyManager::kBoardKey, "not a board");
  Put(2, 2, 60, 0);
  Open();
  EXPECT_EQ(CellId(2, 2), 6000);
  EXPECT_EQ(DB::GetString(std::string(DancePartyManager::kBoardKey) + "_Corrupt", ""), "not a board");
}

TEST_F(DancePartyManagerTest, TablesThatCannotBeUsedKeepThePartyClosed) {
  struct Case {
    nlohmann::json change;
    const char* problem;
  };
  nlohmann::json eleven = nlohmann::json::array();
  // Ids 0 to 10 make eleven steps, one more than the limit. The doubled braces make the collects
  // an array holding one object.
  for (int i = 0; i < 11; ++i) eleven.push_back({{"id", i}, {"collects", {{{"mergeId", 6000}, {"count", 1}}}}});
  for (const Case& c : {Case{{{"DancePartyClickCount", 0}}, "DancePartyClickCount 0 is below 1"},
                        Case{{{"DancePartyGenLevel", nlohmann::json::array()}}, "DancePartyGenLevel is empty"},
                        Case{{{"DancePartyGenLevel", {1, 0}}}, "DancePartyGenLevel holds the level 0"},
                        Case{{{"DancePartyTask", nlohmann::json::array()}}, "DancePartyTask is empty"},
                        Case{{{"DancePartyTask", eleven}}, "DancePartyTask has more than 10 steps"},
                        Case{{{"DancePartyItemRewards", {{{"mergeLevel", 2}, {"genProbability", 1.5}}}}},
                             "DancePartyItemRewards of level 2 has the probability 1.500000"}}) {
    UseSettings(SettingsWith(c.change));
    const auto problems = lk::sideboards::SubGameSettingData::Get().DancePartyProblems();
    // Each change spoils one table, and the list must hold that one problem alone, so a check that
    // also complains about sound tables fails.
    EXPECT_EQ(problems, std::vector<std::string>{c.problem});
    party = std::make_unique<DancePartyManager>();
    EXPECT_FALSE(party->IsActive()) << c.problem;
    // Released before the next round because make_unique builds the new manager before the
    // assignment frees the old one, and a second living manager throws.
    party.reset();
  }
  // The same steps with sound settings open the party, which shows that the refusals above came
  // from the changed tables.
  UseSettings(kSettings);
  party = std::make_unique<DancePartyManager>();
  EXPECT_TRUE(party->IsActive());
}

TEST_F(DancePartyManagerTest, ARemoteRecordWithBadTablesTakesTheBundledOnes) {
  struct Case {
    bool bundledSound;
    bool usable;
    int clickCount;
  };
  // When both records are bad nothing is taken over: the click count stays at the remote 0,
  // although the bundled text spoils only its task table.
  for (Case c : {Case{true, true, 15}, Case{false, false, 0}}) {
    UseSettings(SettingsWith({{"DancePartyClickCount", 0}}));
    auto& record = *lk::sideboards::SubGameSettingData::Instance;
    const std::string bundled =
        c.bundledSound ? std::string(kSettings) : SettingsWith({{"DancePartyTask", nlohmann::json::array()}});
    record.CheckDanceParty(bundled, true);
    EXPECT_EQ(record.DancePartyUsable(), c.usable);
    EXPECT_EQ(record.DancePartyClickCount, c.clickCount);
  }
}

TEST_F(DancePartyManagerTest, ThePartyOpensOnItsCalendarSwitchAndLevel) {
  struct Case {
    const char* name;
    bool switchOn;
    int level;
    const char* calendar;
    bool active;
  };
  for (
      Case c :
      {Case{"open", true, 3, kCalendar, true}, Case{"switch off", false, 5, kCalendar, false},
       Case{"below its level", true, 2, kCalendar, false},
       Case{
           "calendar closed", true, 5,
           R"({"values": [{"id": "13", "identifier": "F006", "openDate": "2026.2.1", "duration": 4, "interval": 10}]})",
           false}}) {
    lk::ModuleSwitch::Instance->DanceParty.m_active = c.switchOn ? 1 : 0;
    lk::LocalUser::Current->MergeLevel = c.level;
    activities->LoadText(c.calendar);
    party = std::make_unique<DancePartyManager>();
    EXPECT_EQ(party->IsActive(), c.active) << c.name;
    // The old manager has to go first, since the next one is constructed before the pointer is
    // reassigned.
    party.reset();
  }
}

TEST_F(DancePartyManagerTest, TheStartWindowIsQueuedWhileDueAndNeverAgainOnceShown) {
  DancePartyManager& dp = StartParty();
  dp.CheckPopStart();
  const auto* start = Queued(DancePartyManager::kPopStart);
  ASSERT_TRUE(start);
  EXPECT_EQ(start->GetPriority(), lk::MapPopManager::PopPriority::Normal);
  EXPECT_EQ(start->GetPlace(), lk::MapPopManager::PopPlace::AnyWhere);
  // The lookup hands out a const item while Pop changes it, hence the cast.
  const_cast<lk::MapPopManager::PopItem*>(start)->Pop();
  EXPECT_TRUE(windows.Has("pop UIDancingPartyStart"));
  // The mark must be stored, not just held in memory: the queue is emptied and a new manager
  // started before the window is checked again.
  dp.MarkStartShown();
  lk::MapPopManager::Reset();
  DancePartyManager& next = StartParty();
  next.CheckPopStart();
  EXPECT_FALSE(lk::MapPopManager::IsRegistered(DancePartyManager::kPopStart));
}

TEST_F(DancePartyManagerTest, EnteringOpensOneBoardAndASecondBoardIsRefused) {
  Put(3, 3, 60, 0);
  MiniGameLogic& b = Open();
  EXPECT_EQ(MiniGameLogic::Instance, &b);
  EXPECT_TRUE(b.IsPlaying());
  try {
    MiniGameLogic second;
    // Without this line a constructor that did not throw would let the test pass unnoticed.
    ADD_FAILURE() << "a second board was made";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "重复的单例：MiniGameLogic");
  }
  party->EnterGame();
  EXPECT_EQ(MiniGameLogic::Instance, &b) << "entering again keeps the open board";
  // Leaving clears the instance, so b must not be used from here on; the saved text is read
  // instead.
  party->LeaveGame();
  EXPECT_FALSE(MiniGameLogic::Instance);
  EXPECT_EQ(SavedCell(3, 3), 6000) << "leaving saved the board";
}

TEST_F(DancePartyManagerTest, EnteringPausesAPlayingMainBoardAndLeavingResumesIt) {
  const std::string area = lk::UserMergeData().ToJson();
  // The loader answers every area name with the same fresh record, so the main board can be built
  // without any area file. It is static and would reach later tests, which is why the end of this
  // test clears it.
  lk::UserMergeData::AreaTextLoader = [area](std::string_view) -> std::optional<std::string> { return area; };
  auto main = std::make_unique<lk::MergeLogic>();
  // The main board has to be playing beforehand, or neither the pause nor the resume could be
  // seen.
  main->ChangePlayingState(true);
  StartParty();
  party->EnterGame();
  party->isHudOpen = false;  // from the item bar's dance panel
  EXPECT_FALSE(main->IsPlaying());
  ASSERT_TRUE(MiniGameLogic::Instance);
  party->LeaveGame();
  EXPECT_TRUE(main->IsPlaying());
  main.reset();
  lk::UserMergeData::AreaTextLoader = {};
}

}  // namespace
}  // namespace dptest
