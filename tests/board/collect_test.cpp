/*
 * Checks how items leave the board for a reward: collected by a tap through CollectItem, or handed
 * in through FinishTask, which also pays the task. The tests load the tables, create the board,
 * place items, act, and then compare the cells with what the fakes recorded. The fake n logs
 * credits, events and task reports, and view logs effects and holds back their completion
 * callbacks. Those logs keep call order, so many expectations fix the sequence as well as the
 * content.
 */
#include <algorithm>

#include "main_road_fixture.h"

namespace lk {
namespace {

using test::Credit;
using test::RoadTest;
using RT = MergeReward::RewardType;

class CollectTest : public RoadTest {
 protected:
  // Hides the base Put, which takes a finished item, and builds one from its id. A nonzero lock
  // puts the item under a cobweb, and bag stores it in the bag grid at the same kind of
  // coordinates.
  void Put(int32_t x, int32_t y, int32_t id, int32_t lock = 0, bool bag = false) {
    EngineTest::Put(x, y, Item(id, lock), bag);
  }
};

TEST_F(CollectTest, ACoinItemIsCreditedReportedAndLeavesTheBoard) {
  // The changed count of 25 must show up in both the credit and the effect, which proves that both
  // read the table.
  Reload([](MergeData& d) { d.collectConfig.find(2002)->second.count = 25; });
  Board();
  Put(1, 1, 2002);
  // Selecting the cell first lets the test see that collecting a coin clears the selection.
  logic->SetSelectPos({1, 1}, false);
  ASSERT_TRUE(logic->CollectItem({1, 1}));
  EXPECT_EQ(n.calls, (std::vector<std::string>{"AddCoin 25 CollectItem"}));
  EXPECT_EQ(n.events, (std::vector<std::string>{"ResourceItem:Use:Coin:2"}));
  EXPECT_EQ(At(1, 1), nullptr);
  EXPECT_FALSE(logic->m_selectPos.IsAvailable());
  EXPECT_TRUE(HasCall("PlayCollectResEffect 1,1 5 25"));
  EXPECT_TRUE(HasCall("CollectItem 1,1"));
  EXPECT_FALSE(logic->HasMergeItem(2002));
}

TEST_F(CollectTest, EachResourceCreditsItsCurrency) {
  struct Case {
    int32_t id;
    std::string credit;
    int flyType;
  };
  for (const Case& c : {Case{2401, "AddHeart 5 EnergyItem", 2}, Case{2201, "AddMoney 3 CollectItem", 1},
                        Case{1102, "AddMergeExp 8 CollectItem", 3}}) {
    // Each case plays on a fresh board, but n lives through the whole test, so its calls have to
    // be cleared by hand.
    Board();
    n.calls.clear();
    Put(0, 0, c.id);
    ASSERT_TRUE(logic->CollectItem({0, 0}));
    EXPECT_EQ(n.calls, (std::vector<std::string>{c.credit}));
    // The trailing space ends the number, so type 2 cannot match a type such as 20.
    EXPECT_EQ(CountCalls("PlayCollectResEffect 0,0 " + std::to_string(c.flyType) + " "), 1);
    logic.reset();
  }
}

TEST_F(CollectTest, APassItemAfterThePassIsCompleteIsConsumedWithoutCredit) {
  Board();
  n.bpFinished = true;
  Put(0, 0, 4901);
  logic->SetSelectPos({0, 0}, false);
  // The call still reports success and empties the cell; only the credit and the effect are left
  // out.
  ASSERT_TRUE(logic->CollectItem({0, 0}));
  EXPECT_TRUE(n.calls.empty());
  EXPECT_EQ(At(0, 0), nullptr);
  EXPECT_EQ(CountCalls("PlayCollectResEffect"), 0);
  EXPECT_EQ(logic->m_selectPos, Position(0, 0));  // a pass item keeps the selection
  n.bpFinished = false;
  Put(1, 0, 4901);
  ASSERT_TRUE(logic->CollectItem({1, 0}));
  EXPECT_EQ(n.calls, (std::vector<std::string>{"BattlePassOnGetExp 3"}));
}

TEST_F(CollectTest, NothingIsCollectedFromEmptyLockedBubbleOrPlainCells) {
  Board();
  Put(0, 0, 2001, 1);
  auto bubble = Item(2001);
  // A rewardCd in the future makes the item a bubble that is still running.
  bubble->rewardCd = Now() + kSec;
  EngineTest::Put(1, 0, bubble);
  Put(2, 0, 101);
  for (Position p : {Position(0, 0), Position(1, 0), Position(2, 0), Position(3, 0)})
    EXPECT_FALSE(logic->CollectItem(p));
  EXPECT_TRUE(n.calls.empty());
}

TEST_F(CollectTest, TheFlightsEndCompletesADoubleTapStepAndStarsRefreshTheBuildButton) {
  Reload([](MergeData& d) {
    // Ids are the group times 100 plus the level, so group 60 gives the item 6000.
    d.groupConfig.Add(60, test::Group(1, "star_"));
    MergeData::CollectItem star;
    star.type = MergeData::CollectType::Star;
    star.count = 2;
    d.collectConfig.Add(6000, star);
  });
  Board();
  n.kind = IBoardTutorialStep::Kind::WaitingDoubleClickItem;
  Put(0, 0, 6000);
  ASSERT_TRUE(logic->CollectItem({0, 0}));
  ASSERT_EQ(view->collectDone.size(), 1u);
  // The view only stores the callback, so the test ends the flight itself. The build button
  // refresh is expected before the tutorial step completes.
  view->collectDone[0]();
  EXPECT_EQ(n.calls, (std::vector<std::string>{"AddStar 2 CollectItem", "RefreshBuildBtn", "step.CallBack"}));
}

TEST_F(CollectTest, FinishingTakesBoardItemsInScanOrderThenTheBagAndPaysOnce) {
  Board();
  auto task = AddTask(1);  // 2 x 101, 1 x 401
  // Three 101 lie open where two are needed. The scan goes through x first and y within it, so
  // (0,5) comes before (2,1) and the one at (4,4) stays.
  Put(0, 5, 101);
  Put(2, 1, 101);
  Put(4, 4, 101);
  Put(1, 1, 401, 0, true);
  logic->FinishTask(task);
  // Each entry starts with the index of the requirement. A bag item has no board cell, so it
  // carries the placeholder position, and the final item is marked last.
  EXPECT_EQ(n.collects, (std::vector<std::string>{"0@0,5", "0@2,1", "1@-99999,-99999 bag last"}));
  EXPECT_EQ(At(0, 5), nullptr);
  EXPECT_EQ(At(2, 1), nullptr);
  EXPECT_EQ(IdAt(4, 4), 101);
  EXPECT_EQ(logic->GetBagItem(1, 1), nullptr);
  // Three items are taken, but the task is finished and paid a single time.
  EXPECT_EQ(n.finished, 1);
  EXPECT_EQ(n.credits.size(), 2u);
  EXPECT_TRUE(taskManager->currentTasks.empty());
  EXPECT_EQ(n.calls.back(), "source.FinishTask 1 1");
}

TEST_F(CollectTest, AnItemUnderACobwebIsSkipped) {
  Board();
  auto task = AddTask(3);  // 1 x 701
  // The locked item comes first in scan order, so it would be taken if the lock were ignored.
  Put(0, 0, 701, 1);
  Put(5, 5, 701);
  logic->FinishTask(task);
  EXPECT_EQ(IdAt(0, 0), 701);
  EXPECT_EQ(At(5, 5), nullptr);
  EXPECT_EQ(n.finished, 1);
}

TEST_F(CollectTest, ATaskTheOpenItemsDoNotCoverTakesNothing) {
  // Two requirements ask for the same id, 2 and 1. The two items on the board satisfy either alone
  // but not the 3 needed together, so the check has to count them jointly.
  taskText = R"({"taskItems":[{"id":9,"rewards":[{"type":5,"count":5}],
    "collects":[{"mergeId":101,"count":2},{"mergeId":101,"count":1}],"type":0}],
    "taskChapters":[],"infiniteTaskGroupsNew":[],"eliteTaskGroups":[],"spContainerTaskGroups":[]})";
  // The old manager is destroyed before the new one is constructed; a plain assignment would do it
  // the other way round.
  taskManager.reset();
  taskManager =
      std::make_unique<MergeTaskManager>([this](std::string_view) { return std::optional<std::string>(taskText); });
  Board();
  auto task = AddTask(9);
  Put(0, 0, 101);
  Put(1, 0, 101);
  logic->FinishTask(task);
  EXPECT_EQ(IdAt(0, 0), 101);
  EXPECT_EQ(IdAt(1, 0), 101);
  EXPECT_EQ(taskManager->currentTasks.size(), 1u);
  EXPECT_TRUE(n.credits.empty());
  EXPECT_EQ(Count(engine::LogLevel::Error, "do not cover"), 1);
}

TEST_F(CollectTest, AMainTaskPaysItsRewardsWithTheExtraStarAndTheRaceGrows) {
  Board();
  n.extraStars = 1;
  n.raceActive = true;
  n.chapter = 3;
  auto task = AddTask(1);
  logic->SendTaskRewards(task);
  // The extra star is a credit of its own with its own source name, placed right after the 10 base
  // stars.
  EXPECT_EQ(n.credits,
            (std::vector<Credit>{
                {RT::Star, 10, "MainTask_3"}, {RT::Star, 1, "MainTask_3ExtraStar"}, {RT::Coin, 50, "MainTask_3"}}));
  // The extra is also added to the task's reward, 10 + 1 = 11, and the race score uses that sum.
  EXPECT_EQ(task->rewards[0]->count, 11);
  EXPECT_EQ(n.raceScore, 11);
  EXPECT_EQ(n.finished, 1);
}

TEST_F(CollectTest, ARacePointRewardCountsInsteadOfStars) {
  Board();
  n.extraStars = 2;
  n.raceActive = true;
  auto task = AddTask(3, MergeTask::TaskType::Infinite);  // RacePoint 5, Star 10
  logic->SendTaskRewards(task);
  // RacePoint 5 plus the 2 extra makes 7. The 10 stars are not counted once a race point reward
  // exists.
  EXPECT_EQ(n.raceScore, 7);
  EXPECT_EQ(n.credits.front().source, "InfiniteTask");
}

TEST_F(CollectTest, ASideTaskGetsNoExtraAndNoRankingPoints) {
  Board();
  n.extraStars = 1;
  n.rankingRunning = true;
  auto task = taskManager->GetTaskItem(1);
  task->type = MergeTask::TaskType::Sub;
  logic->SendTaskRewards(task);
  EXPECT_EQ(n.credits, (std::vector<Credit>{{RT::Star, 10, "SubTask"}, {RT::Coin, 50, "SubTask"}}));
  // The ranking gets the 10 stars of the reward, without the extra one.
  EXPECT_EQ(n.rankingPoints, (std::vector<int32_t>{10}));
}

TEST_F(CollectTest, IsTaskNeedItemComparesGroupAndAtLeastTheLevel) {
  Board();
  AddTask(2);  // 102
  // 102 is level 2 of group 1. Asking for level 2 or lower matches and level 3 does not.
  EXPECT_TRUE(logic->IsTaskNeedItem(1, 2));
  EXPECT_TRUE(logic->IsTaskNeedItem(1, 1));
  EXPECT_FALSE(logic->IsTaskNeedItem(1, 3));
  EXPECT_FALSE(logic->IsTaskNeedItem(4, 0));
}

}  // namespace
}  // namespace lk
