/*
 * Tests the tasks generated once the main chapters are done. NewInfiniteTaskManager takes
 * difficulties from a settings row and target groups from a saved pool, and InfiniteTaskBuilder
 * turns candidate groups and a value band into one task by weighing what the player holds. The
 * manager numbers the tasks, passes them to the coordinator and saves them. It loads and fills in
 * its constructor, so tests prepare settings, pool and board before MakeSource. The last tests
 * cover the opening tasks of a new chain and the cover tasks made for piled-up items.
 */
#include <cmath>

#include "board/merge_task_manager.h"
#include "framework/db.h"
#include "progression/chains/chain_manager.h"
#include "progression/chains/new_chain_manager.h"
#include "progression/tasks/infinite_task_builder.h"
#include "progression/tasks/new_infinite_task_manager.h"
#include "progression_fixture.h"
#include "shell/shell_seams.h"
#include "tests/common/recording_shell_analytics.h"

namespace lk::test {
namespace {

using Builder = InfiniteTaskBuilder;
using Manager = NewInfiniteTaskManager;

using RecordingAnalytics = testsupport::RecordingShellAnalytics;

class InfiniteTaskTest : public ProgressionTest {
 protected:
  // The coordinator and the settings must exist before a source is made, because the source fills
  // its batch while it is being constructed.
  void SetUp() override {
    ProgressionTest::SetUp();
    Seam<IShellAnalytics>::Replace(&analytics);
    coordinator = std::make_unique<MergeTaskManager>([](std::string_view) {
      // The coordinator's own config is empty, so whatever appears in currentTasks came from the
      // source under test.
      return std::optional<std::string>(
          R"({"taskItems":[],"taskChapters":[],"infiniteTaskGroupsNew":[],"eliteTaskGroups":[],"spContainerTaskGroups":[]})");
    });
    auto s = std::make_shared<NewInfiniteTaskSettingData>();
    s->taskValueConfig = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512};
    // A row applies while the player's level is below maxLevel; 99 keeps this one in use for the
    // levels of these tests.
    s->ConfigItems.emplace_back().maxLevel = 99;
    NewInfiniteTaskSettingData::Instance = s;
    LocalUser::Current->SetFinishMainChapter(true);
    // Marks the one-time repair as done. Without it the first load would empty the pool that
    // SavePool has just written.
    DB::SetInt(Manager::KEY_CHECK_CHANGE_CHAIN, 1);
  }
  // Takes things down in reverse: the source before the coordinator and the settings it uses.
  // Instance is cleared by hand so that the next test can construct a source.
  void TearDown() override {
    source.reset();
    Manager::Instance = nullptr;
    coordinator.reset();
    NewInfiniteTaskSettingData::Instance.reset();
    Seam<IShellAnalytics>::Replace(nullptr);
    ProgressionTest::TearDown();
  }
  // A saved record holding this pool of target groups.
  static void SavePool(std::vector<int32_t> pool, int32_t currentId = 0) {
    // Takes effect only if called before MakeSource, since the pool is read at construction.
    Manager::NewInfiniteTaskData d;
    d.currentRandomTargetGroup = std::move(pool);
    d.currentId = currentId;
    DB::SetString(Manager::KEY_DATA, KsJson::ToEngineJson(d));
  }
  // The new source is built while the old one still lives, so a test that wants a second must
  // first reset source and clear Instance, or the constructor throws.
  Manager& MakeSource() {
    source = std::make_unique<Manager>();
    return *source;
  }
  // The fixed difficulty of 2 comes back as two race points, and the star function pays 10 for
  // each requirement, which makes the rewards easy to predict.
  Builder::Request Request(std::vector<int32_t> candidates, int32_t minValue, int32_t maxValue) {
    Builder::Request r;
    r.candidates = std::move(candidates);
    r.minValue = minValue;
    r.maxValue = maxValue;
    r.difficulty = 2;
    r.starValue = [](const Builder::Collects& c) { return static_cast<int32_t>(c.size()) * 10; };
    return r;
  }
  // Keeps the order of the requirements, so tests can tell the main item from the filler that
  // follows it.
  static std::vector<int32_t> Ids(const std::shared_ptr<MergeTask::TaskItem>& task) {
    std::vector<int32_t> ids;
    for (const auto& c : task->collects) ids.push_back(c->mergeId);
    return ids;
  }
  // Leaves exactly `empty` board cells free, the others holding level-0 items of group 10.
  void LeaveEmpty(int32_t empty) {
    // The board has 7 by 9 cells. For 13 empty ones the first 50 are filled, column by column, and
    // the rest are cleared, whatever they held before.
    int32_t left = 63 - empty;
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y) logic->userMergeData->mergeItems(x, y) = left-- > 0 ? Item(1000) : nullptr;
    // The grid was written directly, so the item counts must be rebuilt before the builder relies
    // on them.
    logic->RefreshItemCount();
  }

  RecordingAnalytics analytics;
  std::unique_ptr<MergeTaskManager> coordinator;
  std::unique_ptr<Manager> source;
};

// Numbers run from 1 to 9999 and 0 is skipped when they wrap. Added to 10000 they give task ids
// from 10001 to 19999.
TEST_F(InfiniteTaskTest, RunningNumberWrapsAfter9999) {
  struct Case {
    int32_t before, number;
  } cases[] = {{0, 1}, {41, 42}, {9998, 9999}, {9999, 1}};
  for (const Case& c : cases) {
    Manager::NewInfiniteTaskData d;
    d.currentId = c.before;
    EXPECT_EQ(d.GetCurrentId(), c.number) << c.before;
    EXPECT_EQ(d.currentId, c.number);
  }
}

// A threshold counts only once the number has passed it: 50 against 50 gives 0, and 51 gives 1.
TEST_F(InfiniteTaskTest, RiseCountsThresholdsBelowTheRunningNumberAndBandsStopAtTheLastEntry) {
  const std::vector<int32_t> rise = {50, 100};
  EXPECT_EQ(Manager::Rise(rise, 50), 0);
  EXPECT_EQ(Manager::Rise(rise, 51), 1);
  EXPECT_EQ(Manager::Rise(rise, 101), 2);
  EXPECT_EQ(Manager::Rise({}, 500), 0);

  const std::vector<int32_t> six = {1, 2, 4, 8, 16, 32};
  // A band is two neighbouring entries of the list. Rise 1 with difficulty 2 gives 4 and 8; with
  // difficulty 5 both ends land on the last entry, 32, instead of reading past it.
  EXPECT_EQ(Manager::Band(six, 1, 5), std::make_pair(32, 32));
  EXPECT_EQ(Manager::Band(six, 0, 1), std::make_pair(1, 2));
  EXPECT_EQ(Manager::Band(six, 1, 2), std::make_pair(4, 8));
  // An empty list has no last entry to fall back on, so there is no band at all.
  EXPECT_FALSE(Manager::Band({}, 0, 1).has_value());
}

TEST_F(InfiniteTaskTest, RowChoiceStretchesARowWhileTheBaseGeneratorsLag) {
  NewInfiniteTaskSettingData s;
  auto& row = s.ConfigItems.emplace_back();
  row.maxLevel = 10;
  row.minContainerLevel = 4;
  struct Case {
    // The row normally ends before level 10. With the weakest base generator at level 3, below the
    // required 4, it still holds at level 12 but no longer at 13. A generator level of exactly 4
    // gives no such extension.
    int32_t level, minContainer, row;
  } cases[] = {{9, 9, 0}, {10, 9, -1}, {12, 3, 0}, {13, 3, -1}, {12, 4, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(Manager::ConfigItemIndex(s, c.level, c.minContainer), c.row) << c.level << " " << c.minContainer;

  // A factor of 0 stands for unset and reads as 1, so cooldowns are not multiplied by zero.
  NewInfiniteTaskSettingData::Instance->ConfigItems[0].difficultTime = 0;
  EXPECT_FLOAT_EQ(Manager::GetDifficultTime(), 1.0f);
  NewInfiniteTaskSettingData::Instance->ConfigItems[0].difficultTime = 1.5f;
  EXPECT_FLOAT_EQ(Manager::GetDifficultTime(), 1.5f);
}

TEST_F(InfiniteTaskTest, PoolGivesDistinctGroupsWithinOneDrawAndKeepsTheDuplicate) {
  Manager::NewInfiniteTaskData d;
  d.currentRandomTargetGroup = {1, 1, 4};
  // Three are asked for but only two different groups exist, so the draw comes out short. The
  // second 1 stays in the pool for a later draw.
  EXPECT_EQ(d.GetRandomTargetGroup(3), (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(d.currentRandomTargetGroup, (std::vector<int32_t>{1}));
  EXPECT_TRUE(d.GetRandomTargetGroup(0).empty());
}

// An item is worth 2 to the power of its level, and one at or above the band top adds nothing. A
// generator adds its factor times its own worth, but only while it holds its full set of products.
TEST_F(InfiniteTaskTest, BoardValueCountsItemsBelowTheBandTopAndFullGeneratorsOnly) {
  // Group 3's top generator 304 turns new after 6 products: factor 6 / 1 * 1 / 2^4 * 2 = 0.75.
  const auto factors = Builder::ProducerFactors(1);
  ASSERT_EQ(factors.count(3), 1u);
  EXPECT_FLOAT_EQ(factors.at(3), 0.75f);

  Put(0, 0, Item(101));        // value 2
  Put(0, 1, Item(102));        // value 4: at the band top, not counted
  Put(1, 0, Item(103), true);  // value 8 in the bag: above the top
  EXPECT_EQ(Builder::BoardValue(1, 4, factors), 2);

  auto full = Item(304);
  full->products.assign(6, 101);
  Put(2, 0, full);
  EXPECT_EQ(Builder::BoardValue(1, 4, factors), 2 + 12);  // ceil(0.75 * 1 * 2^4)
  // With five of its six products left the generator adds nothing at all, not a share of its 12.
  full->products.pop_back();                              // the charge has started
  EXPECT_EQ(Builder::BoardValue(1, 4, factors), 2);
}

// The main check is that the call returns: a walk that didn't notice generators it had already
// visited would go round between 40 and 41 without end.
TEST_F(InfiniteTaskTest, ACycleInTheProductionGraphEnds) {
  // Generators 40 and 41 produce each other.
  MergeData d;
  d.groupConfig.Add(40, Group(1, "a_"));
  d.groupConfig.Add(41, Group(1, "b_"));
  d.groupConfig.Add(1, Group(7, "g1_"));
  auto a = Generator({Product(4101, 1), Product(101, 1)});
  a.times = 4;
  a.overType = MergeData::ContainerItem::OverType::BecomeNew;
  // This one yields only 4001, so it reaches group 1 solely through the other generator, and that
  // path runs through the cycle.
  auto b = Generator({Product(4001, 1)});
  b.times = 4;
  b.overType = MergeData::ContainerItem::OverType::BecomeNew;
  d.containerConfig.Add(4001, a);
  d.containerConfig.Add(4101, b);
  manager.reset();
  Load(d);
  const auto factors = Builder::ProducerFactors(1);
  EXPECT_EQ(factors.count(40), 1u);
  EXPECT_EQ(factors.count(41), 1u);
}

// The candidates' order is part of the rule: a later group replaces an earlier one when their
// values are equal, so 7 wins on an empty board and 4 wins over 1 at 2 each.
TEST_F(InfiniteTaskTest, TheLargestBoardValueWinsAndTheLaterCandidateOnATie) {
  EXPECT_EQ(Builder::Build(Request({1, 4, 7}, 0, 64)).group, 7);  // all 0
  Put(0, 0, Item(101));
  Put(0, 1, Item(401));
  EXPECT_EQ(Builder::Build(Request({1, 4, 7}, 0, 64)).group, 4);  // 2 and 2
  Put(0, 2, Item(102));
  EXPECT_EQ(Builder::Build(Request({1, 4, 7}, 0, 64)).group, 1);  // 6 against 2
}

TEST_F(InfiniteTaskTest, RequirementsFollowTheBandAndTheRoomOnTheBoard) {
  // v within the band: the step-up item for v.
  Put(0, 0, Item(104));  // 16
  Put(0, 1, Item(104));
  // The two items of level 4 give v = 32. Level 5 is worth exactly 32 and isn't enough for a step
  // up, so level 6 is asked for.
  auto within = Builder::Build(Request({1}, 4, 64));
  ASSERT_TRUE(within.task);
  EXPECT_EQ(Ids(within.task), (std::vector<int32_t>{106}));  // the first level worth more than 32
  // v above the band: the step-down item for the band top.
  auto over = Builder::Build(Request({1}, 4, 20));
  ASSERT_TRUE(over.task);
  EXPECT_EQ(Ids(over.task), (std::vector<int32_t>{104}));  // 32 > 20; the most worth at most 20
  // Low value, roomy board: one requirement, the step-down item for the band top.
  logic->userMergeData->mergeItems(0, 0) = nullptr;
  logic->userMergeData->mergeItems(0, 1) = nullptr;
  // 13 empty cells still count as roomy and 12 don't, so the two calls of LeaveEmpty test both
  // sides of the limit.
  LeaveEmpty(13);
  auto roomy = Builder::Build(Request({1}, 8, 16));
  ASSERT_TRUE(roomy.task);
  EXPECT_EQ(Ids(roomy.task), (std::vector<int32_t>{104}));
  // Twelve empty cells: the step-up item for the band bottom plus a cheap filler of the board.
  LeaveEmpty(12);
  auto r = Request({1}, 8, 16);
  // Group 10 is what LeaveEmpty filled the board with, so the filler asks for something the player
  // can hand in and free a cell with.
  r.fillerGroups = {10};
  auto crowded = Builder::Build(r);
  ASSERT_TRUE(crowded.task);
  // The band bottom is 8, and the first level worth more is level 4 at 16, hence 104; the filler
  // follows it.
  EXPECT_EQ(Ids(crowded.task), (std::vector<int32_t>{104, 1000}));
  ASSERT_EQ(crowded.task->rewards.size(), 2u);
  EXPECT_EQ(crowded.task->rewards[0]->type, MergeReward::RewardType::Star);
  // Two requirements at 10 stars each.
  EXPECT_EQ(crowded.task->rewards[0]->count, 20);
  EXPECT_EQ(crowded.task->rewards[1]->type, MergeReward::RewardType::RacePoint);
  EXPECT_EQ(crowded.task->rewards[1]->count, 2);
  // A cheap filler the player holds only in the bag counts as well.
  Put(3, 3, Item(700), true);
  r.fillerGroups = {7};
  auto fromBag = Builder::Build(r);
  ASSERT_TRUE(fromBag.task);
  EXPECT_EQ(Ids(fromBag.task), (std::vector<int32_t>{104, 700}));
}

TEST_F(InfiniteTaskTest, UnknownItemsAreDroppedAndNoCandidateIsLogged) {
  auto unknown = Builder::Build(Request({99}, 0, 8));
  // The chosen group is reported even when no task could be made from it, so a caller must test
  // the task and not the group.
  EXPECT_EQ(unknown.group, 99);
  EXPECT_FALSE(unknown.task);
  auto none = Builder::Build(Request({}, 0, 8));
  EXPECT_EQ(none.group, -1);
  EXPECT_EQ(Count(engine::LogLevel::Error, Builder::kNoCandidate), 1);
}

// The number of difficulties matches the number of groups in the pool, so each group is used once
// and each task gets a group of its own.
TEST_F(InfiniteTaskTest, ABatchMakesOneTaskPerDifficultyForDistinctGroups) {
  NewInfiniteTaskSettingData::Instance->ConfigItems[0].levelConfig = {1, 2, 3, 4};
  SavePool({1, 4, 7, 10});
  MakeSource();
  const auto& held = source->data().taskItems;
  ASSERT_EQ(held.size(), 4u);
  std::set<int32_t> groups;
  for (size_t i = 0; i < held.size(); ++i) {
    const auto& task = held[i].item;
    EXPECT_EQ(task->id, 10001 + static_cast<int32_t>(i));
    EXPECT_EQ(task->type, MergeTask::TaskType::Infinite);
    // The race points are the last reward and equal the difficulty, which shows that the batch
    // follows the order of levelConfig.
    EXPECT_EQ(task->rewards.back()->count, static_cast<int32_t>(i) + 1);  // race points = d
    groups.insert(task->collects.front()->mergeId / 100);
  }
  EXPECT_EQ(groups.size(), 4u);
  EXPECT_EQ(coordinator->currentTasks.size(), 4u);
  EXPECT_EQ(std::count(analytics.ga.begin(), analytics.ga.end(), "StartInfiniteTask:0"), 4);
  EXPECT_EQ(std::count(analytics.app.begin(), analytics.app.end(), "StartInfiniteTask_0"), 4);
  // Saved right after loading.
  auto saved = KsJson::FromEngineJson<Manager::NewInfiniteTaskData>(DB::GetString(Manager::KEY_DATA));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->taskItems.size(), 4u);
  // The record keeps the last number given out, so ids go on from there after a restart.
  EXPECT_EQ(saved->currentId, 4);
}

TEST_F(InfiniteTaskTest, AnEntryBelowOneIsSkippedWithItsErrorLine) {
  // Only the bad entry is lost: the 0 costs one error line, and the 2 after it still makes its
  // task.
  NewInfiniteTaskSettingData::Instance->ConfigItems[0].levelConfig = {0, 2};
  SavePool({1, 4});
  MakeSource();
  EXPECT_EQ(Count(engine::LogLevel::Error, Manager::kBadDifficulty), 1);
  EXPECT_EQ(source->data().taskItems.size(), 1u);
}

TEST_F(InfiniteTaskTest, HandingTheLastTaskInMakesTheNextBatchAndSaves) {
  NewInfiniteTaskSettingData::Instance->ConfigItems[0].levelConfig = {1};
  SavePool({1, 4});
  MakeSource();
  ASSERT_EQ(source->data().taskItems.size(), 1u);
  const int32_t first = source->data().taskItems[0].item->id;
  // This was the only task held, so handing it in empties the batch, and the next one must be made
  // and saved within the same call.
  source->FinishTask(first);
  ASSERT_EQ(source->data().taskItems.size(), 1u);
  EXPECT_EQ(source->data().taskItems[0].item->id, first + 1);
  auto saved = KsJson::FromEngineJson<Manager::NewInfiniteTaskData>(DB::GetString(Manager::KEY_DATA));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->taskItems[0].item->id, first + 1);
}

TEST_F(InfiniteTaskTest, BrokenRecordsAndSettingsGiveNoTasksInsteadOfACrash) {
  // An unreadable record is kept aside and an empty one starts.
  DB::SetString(Manager::KEY_DATA, "{\"taskItems\":[{\"item\":");
  // Without values no band can be formed, so the source reports the missing setting and holds no
  // tasks.
  NewInfiniteTaskSettingData::Instance->taskValueConfig.clear();
  MakeSource();
  EXPECT_EQ(DB::GetString(Manager::KEY_DATA_CORRUPT), "{\"taskItems\":[{\"item\":");
  EXPECT_TRUE(source->data().taskItems.empty());
  EXPECT_GE(Count(engine::LogLevel::Error, "taskValueConfig"), 1);
  source.reset();
  // Needed before the second MakeSource, which would otherwise throw because an instance is still
  // registered.
  Manager::Instance = nullptr;
  NewInfiniteTaskSettingData::Instance->taskValueConfig = {1, 2};
  // This time the values exist but no row does, so there are no difficulties to make a batch from.
  NewInfiniteTaskSettingData::Instance->ConfigItems.clear();
  MakeSource();
  EXPECT_TRUE(source->data().taskItems.empty());
}

TEST_F(InfiniteTaskTest, OneTimeRepairsRunOnce) {
  DB::DeleteKey(Manager::KEY_CHECK_CHANGE_CHAIN);
  // With no difficulties no batch draws from the pool, so if it ends up empty, the repair emptied
  // it.
  NewInfiniteTaskSettingData::Instance->ConfigItems[0].levelConfig = {};
  SavePool({1, 4});
  MakeSource();
  EXPECT_TRUE(source->data().currentRandomTargetGroup.empty());
  EXPECT_EQ(DB::GetInt(Manager::KEY_CHECK_CHANGE_CHAIN), 1);
  source->data().currentRandomTargetGroup = {7};
  // The marker is now set, so a second check must leave the new pool alone.
  source->CheckData();
  EXPECT_EQ(source->data().currentRandomTargetGroup, (std::vector<int32_t>{7}));
}

// The board's factor has three sources in turn: the task source's 1.25 while it exists and the
// chapters are done, 1 before the chapters' end, and the chain manager's 1.5 once the source is
// gone.
TEST_F(InfiniteTaskTest, TheBoardTakesItsCooldownFactorFromTheSourceOnceTheChaptersAreDone) {
  NewInfiniteTaskSettingData::Instance->ConfigItems[0].levelConfig = {};
  NewInfiniteTaskSettingData::Instance->ConfigItems[0].difficultTime = 1.25f;
  MakeSource();
  EXPECT_FLOAT_EQ(logic->GetDifficultTime(), 1.25f);
  LocalUser::Current->SetFinishMainChapter(false);
  EXPECT_FLOAT_EQ(logic->GetDifficultTime(), 1.0f);
  LocalUser::Current->SetFinishMainChapter(true);
  source.reset();
  Manager::Instance = nullptr;
  EXPECT_FLOAT_EQ(logic->GetDifficultTime(), 1.5f);  // the fixture's chain-manager answer
}

// The opening tasks are put in front one at a time, so the second ends up before the first, and
// the generated task held earlier moves to third place.
TEST_F(InfiniteTaskTest, ANewChainsOpeningTasksGoInFrontLastFirstAndAreSaved) {
  auto& chainsSetting = *ChainSettingData::Instance;
  chainsSetting.isNewRule = true;
  chainsSetting.chainTree[0].startDisuseLevel = 1;
  NewChainManager::ChainSettingText = [] {
    return std::optional<std::string>(
        R"({"chainTree":[{"containerGroupId":3,"taskItem":[)"
        R"({"id":8001,"rewards":[],"collects":[{"mergeId":101,"count":1}],"type":0},)"
        R"({"id":8002,"rewards":[],"collects":[{"mergeId":102,"count":1}],"type":0}]}]})");
  };
  auto chains = std::make_unique<NewChainManager>();
  NewChainManager::UserChain chain;
  chain.groupId = 3;
  chain.state = NewChainManager::UserChainState::Upgrade;
  chains->userData.userChains = {chain};

  NewInfiniteTaskSettingData::Instance->ConfigItems[0].levelConfig = {1};
  SavePool({1, 4});
  MakeSource();
  ASSERT_EQ(source->data().taskItems.size(), 1u);
  // Gives the pool something to lose: starting a chain must empty it, so that groups drawn up
  // before the change are not used afterwards.
  source->data().currentRandomTargetGroup = {7, 10};
  source->OnStartNewChain();
  const auto& held = source->data().taskItems;
  ASSERT_EQ(held.size(), 3u);
  EXPECT_EQ(held[0].item->collects[0]->mergeId, 102);  // the tree's last task first
  EXPECT_EQ(held[1].item->collects[0]->mergeId, 101);
  for (size_t i = 0; i < 2; ++i) {
    // The ids 8001 and 8002 from the chain text are replaced by generated ones, and type 0 becomes
    // Infinite, so the source can treat them like its own tasks.
    EXPECT_GT(held[i].item->id, 10000);
    EXPECT_EQ(held[i].item->type, MergeTask::TaskType::Infinite);
  }
  EXPECT_TRUE(source->data().currentRandomTargetGroup.empty());
  EXPECT_EQ(coordinator->currentTasks.size(), 3u);
  auto saved = KsJson::FromEngineJson<Manager::NewInfiniteTaskData>(DB::GetString(Manager::KEY_DATA));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->taskItems.size(), 3u);
  // The source goes before the chain manager it asks. ChainSettingText is static and would carry
  // this text into later tests if it weren't cleared.
  source.reset();
  Manager::Instance = nullptr;
  chains.reset();
  NewChainManager::Instance = nullptr;
  NewChainManager::ChainSettingText = nullptr;
}

// The old rule has its own chain manager, but the opening tasks still come from the text that
// NewChainManager::ChainSettingText supplies. The last entry of chains names the chain that has
// just started.
TEST_F(InfiniteTaskTest, UnderTheOldRuleTheRetiredChainsSuccessorGetsItsOpeningTasks) {
  auto& chainsSetting = *ChainSettingData::Instance;
  chainsSetting.isNewRule = false;
  NewChainManager::ChainSettingText = [] {
    return std::optional<std::string>(
        R"({"chainTree":[{"containerGroupId":3,"taskItem":[)"
        R"({"id":8001,"rewards":[],"collects":[{"mergeId":101,"count":1}],"type":0},)"
        R"({"id":8002,"rewards":[],"collects":[{"mergeId":102,"count":1}],"type":0}]}]})");
  };
  auto chains = std::make_unique<ChainManager>();
  chains->userData.chains = {0, 3};  // the successor took the retired chain's place last

  NewInfiniteTaskSettingData::Instance->ConfigItems[0].levelConfig = {1};
  SavePool({1, 4});
  MakeSource();
  ASSERT_EQ(source->data().taskItems.size(), 1u);
  source->OnStartNewChain();
  const auto& held = source->data().taskItems;
  ASSERT_EQ(held.size(), 3u);
  EXPECT_EQ(held[0].item->collects[0]->mergeId, 102);
  EXPECT_EQ(held[1].item->collects[0]->mergeId, 101);
  EXPECT_EQ(held[0].item->type, MergeTask::TaskType::Infinite);
  EXPECT_TRUE(source->data().currentRandomTargetGroup.empty());
  source.reset();
  Manager::Instance = nullptr;
  chains.reset();
  NewChainManager::ChainSettingText = nullptr;
}

// The band's top of 20 divided by the score of 2 gives 10. Level 3 at 8 is then the most that
// fits, where level 4 at 16 fitted before.
TEST_F(InfiniteTaskTest, UnderTheOldRuleTheBandTopIsDividedByTheChainsDifficulty) {
  auto& chainsSetting = *ChainSettingData::Instance;
  chainsSetting.isNewRule = false;
  auto& tree = chainsSetting.chainTree.emplace_back();
  tree.containerGroupId = 1;
  tree.coverGroupId = {1};
  tree.difficultScore = {2.0f};
  Put(0, 0, Item(104));  // 16
  Put(0, 1, Item(104));
  // No chain manager: the band stands as asked, the most worth at most 20.
  EXPECT_EQ(Ids(Builder::Build(Request({1}, 4, 20)).task), (std::vector<int32_t>{104}));
  // The old rule's manager scores the chain 2: the band top is 10.
  auto chains = std::make_unique<ChainManager>();
  EXPECT_EQ(Ids(Builder::Build(Request({1}, 4, 20)).task), (std::vector<int32_t>{103}));
  chains.reset();
}

TEST_F(InfiniteTaskTest, TheSecondSourceThrows) {
  NewInfiniteTaskSettingData::Instance->ConfigItems[0].levelConfig = {};
  MakeSource();
  // The registered source must be the only one; the braces let the declaration stand as a
  // statement inside the macro.
  EXPECT_THROW({ Manager again; }, std::runtime_error);
}

// Prepares a config entry of 102 with 3 and a board that holds exactly three of that item, just
// enough for a cover task.
class CoverTaskTest : public InfiniteTaskTest {
 protected:
  void SetUp() override {
    InfiniteTaskTest::SetUp();
    SetSwitch(&ModuleSwitch::NewValueConfig, true);
    valueAssets["CoverTaskConfig"] = Table(std::vector<GenData::CoverTaskConfig>{{102, 3}});
    valueAssets["DifficultyConfig"] = Table(std::vector<GenData::DifficultyConfig>{Row(1, 1, 1, {1})});
    MakeValues();
    // No difficulties means no generated batch, so a task found in the source later is a cover
    // task.
    NewInfiniteTaskSettingData::Instance->ConfigItems[0].levelConfig = {};
    MakeSource();
    for (int y = 0; y < 3; ++y) Put(0, y, Item(102));
  }
};

// The finished task asked for 102 twice, so a cover task is tried twice, and an item already asked
// for must not get a second one.
TEST_F(CoverTaskTest, PiledUpItemsMakeOneCoverTaskOfSingleRequirements) {
  auto finished = std::make_shared<MergeTask::TaskItem>();
  for (int i = 0; i < 2; ++i) {
    auto c = std::make_shared<MergeTask::CollectItem>();
    c->mergeId = 102;
    c->count = 1;
    finished->collects.push_back(c);
  }
  source->TryCreateCoverTask(*finished);
  ASSERT_EQ(source->data().taskItems.size(), 1u);  // the second try finds the first cover task asking
  const auto& task = source->data().taskItems[0].item;
  EXPECT_EQ(task->type, MergeTask::TaskType::Infinite);
  // Three pieces become three requirements of one each, not one requirement with a count of 3.
  ASSERT_EQ(task->collects.size(), 3u);
  for (const auto& c : task->collects) EXPECT_EQ(c->count, 1);
  EXPECT_EQ(task->rewards[0]->type, MergeReward::RewardType::Star);
  EXPECT_EQ(task->rewards[0]->count, NewInfiniteTaskManager::GetTaskStarValue(task->collects));
  ASSERT_EQ(coordinator->currentTasks.size(), 1u);
  // Compares pointers: the strip and the source share one task object rather than holding copies.
  EXPECT_EQ(coordinator->currentTasks[0], task);
  auto saved = KsJson::FromEngineJson<Manager::NewInfiniteTaskData>(DB::GetString(Manager::KEY_DATA));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->taskItems.size(), 1u);
}

TEST_F(CoverTaskTest, NothingBeforeTheMainChaptersEndOrWithTooFewHeld) {
  logic->userMergeData->mergeItems(0, 2) = nullptr;
  // The cell was cleared directly, so the counts are rebuilt here; with old counts the source
  // might still see three pieces.
  logic->RefreshItemCount();
  source->TryCreateCoverTask(102);
  EXPECT_TRUE(source->data().taskItems.empty());
  // Restores the third piece, so the unfinished main chapters are the only reason left for making
  // nothing.
  Put(0, 2, Item(102));
  LocalUser::Current->SetFinishMainChapter(false);
  source->TryCreateCoverTask(102);
  EXPECT_TRUE(source->data().taskItems.empty());
}

}  // namespace
}  // namespace lk::test
