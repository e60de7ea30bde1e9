/*
 * Tests NewChainManager against recorded neighbours and small hand-made trees. The fixture plugs
 * one ChainNeighbours object into four seams, writes three trees into ChainSettingData::Instance
 * and leaves building the manager to Make, so a test can first set the level, the trees or a
 * stored record. Tests then drive level-ups, merges or OnUpdate and check chain states, the shared
 * call log and the string in DB. A restart is played by resetting chains and calling Make again
 * over the same DB. DifficultyTest adds generator tables for the difficulty figures.
 */
#include <cmath>

#include "board/merge_level_manager.h"
#include "board/merge_task_manager.h"
#include "framework/db.h"
#include "progression/chains/chain_seams.h"
#include "progression/chains/new_chain_manager.h"
#include "progression_fixture.h"
#include "shell/merge_project_setting.h"
#include "shell/shell_seams.h"

namespace lk::test {
namespace {

using State = NewChainManager::UserChainState;

// One object stands in for all four neighbours, so their calls land in a single list and a test
// can compare the order across interfaces.
struct ChainNeighbours : IChainEventAnalytics, IChainContainerStore, IChainInfiniteTasks, IShellAnalytics {
  std::vector<std::string> calls;
  void Track_disuse_tree(int32_t g, std::string_view s, std::string_view t) override {
    // The blank before t is written even when t is empty, so a finish event ends in a trailing
    // blank.
    calls.push_back("disuse_tree " + std::to_string(g) + " " + std::string(s) + " " + std::string(t));
  }
  void CheckDisuseItem(const std::vector<int32_t>& groups) override {
    std::string s = "CheckDisuseItem";
    for (int32_t g : groups) s += " " + std::to_string(g);
    calls.push_back(s);
  }
  void TryUnlockStoreGrid() override { calls.push_back("TryUnlockStoreGrid"); }
  void SetItemState(int32_t g, ItemState st) override {
    calls.push_back("SetItemState " + std::to_string(g) + " " + std::to_string(int(st)));
  }
  void OnStartNewChain() override { calls.push_back("OnStartNewChain"); }
  void ResetTargetGroup() override { calls.push_back("ResetTargetGroup"); }
  void GALogEvent(std::string_view n) override { calls.push_back("GA " + std::string(n)); }
  // The value is dropped here and in the float overload, so all three leave the same entry for a
  // name.
  void GALogEvent(std::string_view n, int32_t) override { calls.push_back("GA " + std::string(n)); }
  void GALogEvent(std::string_view n, float) override { calls.push_back("GA " + std::string(n)); }
  void GALogSumEvent(std::string_view, float, float) override {}
  void AppLogEvent(std::string_view, const std::vector<Parameter>&) override {}
  void TraceDictionary(std::string_view, const TraceValues&) override {}
  std::string TraceUID() override { return ""; }
  int32_t LT() override { return 0; }
  double TotalPurchase() override { return 0; }
  std::string DeviceId() override { return ""; }
  int Count(std::string_view prefix) const {
    int n = 0;
    // rfind at position 0 matches a prefix only. A short prefix gathers a family: "GA" counts all
    // GA events, and "SetItemState 1" would match groups 1, 10 and 12 alike.
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }
};

class NewChainTest : public ProgressionTest {
 protected:
  // The base SetUp runs first, as ChainSettingData::Instance is dereferenced below without being
  // created here.
  void SetUp() override {
    ProgressionTest::SetUp();
    Seam<IChainEventAnalytics>::Replace(&n);
    Seam<IChainContainerStore>::Replace(&n);
    Seam<IChainInfiniteTasks>::Replace(&n);
    Seam<IShellAnalytics>::Replace(&n);
    // The lists are empty, so open tasks come only from Task() and nothing holds back a retirement
    // by default.
    taskManager = std::make_unique<MergeTaskManager>([](std::string_view) {
      return std::optional<std::string>(
          R"({"taskItems":[],"taskChapters":[],"infiniteTaskGroupsNew":[],"eliteTaskGroups":[],"spContainerTaskGroups":[]})");
    });
    auto& s = *ChainSettingData::Instance;
    s.isNewRule = true;
    s.chainTree.clear();
    // Group 3 (generator, top level 4) covers group 1; group 12 starts at 10; group 10 never retires.
    s.chainTree.push_back(Tree(3, 1, 5, 8, {1}));
    s.chainTree.push_back(Tree(12, 10, 0, 0, {}));
    s.chainTree.push_back(Tree(10, 1, 0, 0, {}));
    // Reads laterText at each call, so a test may fill it after SetUp; until then the hook returns
    // nullopt. The lambda holds this, so TearDown must clear the static hook before the fixture
    // goes.
    NewChainManager::ChainSettingText = [this] { return laterText; };
    LocalUser::Current->MergeLevel = 1;
  }
  void TearDown() override {
    // The manager goes first, while the seams and the task manager it was built with are still in
    // place.
    chains.reset();
    NewChainManager::Instance = nullptr;
    NewChainManager::ChainSettingText = nullptr;
    taskManager.reset();
    Seam<IChainEventAnalytics>::Replace(nullptr);
    Seam<IChainContainerStore>::Replace(nullptr);
    Seam<IChainInfiniteTasks>::Replace(nullptr);
    Seam<IShellAnalytics>::Replace(nullptr);
    MergeProjectSetting::m_current.reset();
    ProgressionTest::TearDown();
  }
  // The levels are thresholds: start gives Upgrade, active gives Active, finish gives Disuse, and
  // 0 for active or finish switches that step off. Tree(3, 1, 5, 8, {1}) is Upgrade from 1 to 4,
  // Active from 5 to 7 and Disuse from 8.
  static ChainSettingData::ChainTree Tree(int32_t g, int32_t start, int32_t active, int32_t finish,
                                          std::vector<int32_t> cover) {
    ChainSettingData::ChainTree t;
    t.containerGroupId = g;
    t.startDisuseLevel = start;
    t.activeLevel = active;
    t.finishDisuseLevel = finish;
    t.coverGroupId = std::move(cover);
    return t;
  }
  // Call chains.reset() before a second Make in one test: the assignment builds the new manager
  // while the old one is still alive, and the new one would then neither register nor load.
  NewChainManager& Make() {
    chains = std::make_unique<NewChainManager>();
    return *chains;
  }
  // Needs a record for g, since FindChain returns null for a group without one.
  State StateOf(int32_t g) { return chains->FindChain(g)->state; }
  // A merge id is the group times 100 plus the level, so {102, 1} asks for one level-2 item of
  // group 1.
  void Task(std::vector<std::pair<int32_t, int32_t>> needs) {
    auto t = std::make_shared<MergeTask::TaskItem>();
    for (auto [id, count] : needs) {
      auto c = std::make_shared<MergeTask::CollectItem>();
      c->mergeId = id;
      c->count = count;
      t->collects.push_back(c);
    }
    taskManager->currentTasks.push_back(t);
  }

  ChainNeighbours n;
  std::unique_ptr<MergeTaskManager> taskManager;
  std::unique_ptr<NewChainManager> chains;
  std::optional<std::string> laterText;
};

TEST_F(NewChainTest, FreshInstallMakesRecordsByTheCurrentLevelWithoutRetiringOrOpeningGrids) {
  Make();
  ASSERT_EQ(chains->userData.userChains.size(), 3u);
  EXPECT_EQ(StateOf(3), State::Upgrade);  // L = 1, no + 1
  EXPECT_EQ(StateOf(12), State::None);
  EXPECT_EQ(StateOf(10), State::Upgrade);
  for (const auto& c : chains->userData.userChains) {
    EXPECT_EQ(c.startLevel, 1);
    EXPECT_EQ(c.difficulty, 1.0f);
  }
  EXPECT_EQ(n.Count("TryUnlockStoreGrid"), 0);
  EXPECT_EQ(n.Count("SetItemState"), 0);
  EXPECT_EQ(n.Count("GA StartDisuse:3:Upgrade"), 1);
  EXPECT_EQ(n.Count("disuse_tree 3 Start Upgrade"), 1);
  // One call for each chain that enters Upgrade, here 3 and 10; group 12 stays None and adds none.
  EXPECT_EQ(n.Count("OnStartNewChain"), 2);
  EXPECT_EQ(n.Count("CheckDisuseItem"), 1);  // with no retired group
}

TEST_F(NewChainTest, RecordIsWrittenOnTheFrameAfterItWasMarked) {
  Make();
  EXPECT_FALSE(DB::HasKey(NewChainManager::DATA_STRING));
  // Making the records only marks them for saving; OnUpdate does the write and clears the flag.
  chains->OnUpdate();
  EXPECT_EQ(DB::GetString(NewChainManager::DATA_STRING),
            R"({"userChains":[{"groupId":3,"state":1,"difficulty":1.0,"curTaskIndex":0,"startLevel":1},)"
            R"({"groupId":12,"state":0,"difficulty":1.0,"curTaskIndex":0,"startLevel":1},)"
            R"({"groupId":10,"state":1,"difficulty":1.0,"curTaskIndex":0,"startLevel":1}]})");
  EXPECT_FALSE(chains->m_waittingSave);
  // A second manager neither registers nor loads.
  NewChainManager second;
  EXPECT_EQ(NewChainManager::Instance, chains.get());
  EXPECT_TRUE(second.userData.userChains.empty());
}

TEST_F(NewChainTest, RecordSurvivesARestart) {
  Make();
  chains->userData.userChains[0].difficulty = 0.5f;
  chains->userData.userChains[0].curTaskIndex = 2;
  chains->SaveData();
  chains->OnUpdate();
  chains.reset();
  n.calls.clear();
  // Level 20 is past group 3's finish level 8, so judging the chain again would give Disuse.
  LocalUser::Current->MergeLevel = 20;  // a stored record is not re-run at load
  Make();
  EXPECT_EQ(StateOf(3), State::Upgrade);
  EXPECT_EQ(chains->FindChain(3)->difficulty, 0.5f);
  EXPECT_EQ(chains->FindChain(3)->curTaskIndex, 2);
  EXPECT_EQ(n.Count("GA"), 0);
}

// OnLevelUp runs while MergeLevel still holds the old level and judges by one more, so 9 reaches
// group 12's start at 10. Group 7 is added after Make and gets its record only in this call.
TEST_F(NewChainTest, LevelUpReachesThresholdsAndNewRecordsTakeTheLevelBefore) {
  Make();
  LocalUser::Current->MergeLevel = 9;
  ChainSettingData::Instance->chainTree.push_back(Tree(7, 2, 0, 0, {}));
  n.calls.clear();
  chains->OnLevelUp(false);  // 9 -> 10
  EXPECT_EQ(StateOf(12), State::Upgrade);
  EXPECT_EQ(StateOf(3), State::Disuse);  // past activeLevel 5 and finishDisuseLevel 8 at once
  EXPECT_EQ(chains->FindChain(7)->startLevel, 9);
  EXPECT_EQ(chains->FindChain(7)->state, State::Upgrade);
  EXPECT_EQ(n.calls.front(), "TryUnlockStoreGrid");
  EXPECT_EQ(n.Count("GA StartDisuse:3:Disuse"), 1);
  EXPECT_EQ(n.Count("disuse_tree 3 Start Disuse"), 1);
  EXPECT_EQ(n.Count("ResetTargetGroup"), 1);
  EXPECT_EQ(n.Count("GA StartDisuse:12:Upgrade"), 1);
  EXPECT_TRUE(chains->m_waittingSave);
}

// Thresholds see level + 1: 3 is judged as 4 and stays Upgrade, 4 as 5 turns Active, 7 as 8 turns
// Disuse.
struct JumpCase {
  int32_t level;  // before the level-up
  State expected;
};

TEST_F(NewChainTest, StatesFollowTheLevelReached) {
  const JumpCase cases[] = {{0, State::Upgrade}, {3, State::Upgrade}, {4, State::Active},
                            {6, State::Active},  {7, State::Disuse},  {30, State::Disuse}};
  for (const auto& c : cases) {
    chains.reset();
    // Make must find no stored record, or it would keep that state; the new record is made at
    // level 0, below the start level 1.
    DB::DeleteKey(NewChainManager::DATA_STRING);
    LocalUser::Current->MergeLevel = 0;
    ChainSettingData::Instance->chainTree = {Tree(3, 1, 5, 8, {})};
    Make();
    LocalUser::Current->MergeLevel = c.level;
    chains->OnLevelUp(false);
    EXPECT_EQ(StateOf(3), c.expected) << c.level;
  }
}

// With activeLevel 0 the step to Active is off, so level 7, still below finish 8, falls back to
// Upgrade. Disused is then set by hand and holds at a level where the thresholds alone would give
// Upgrade.
TEST_F(NewChainTest, ConfigurationChangeMovesAChainBackButRetiredIsFinal) {
  LocalUser::Current->MergeLevel = 6;
  Make();
  EXPECT_EQ(StateOf(3), State::Active);
  ChainSettingData::Instance->chainTree[0].activeLevel = 0;
  chains->OnLevelUp(false);
  EXPECT_EQ(StateOf(3), State::Upgrade);
  chains->FindChain(3)->state = State::Disused;
  LocalUser::Current->MergeLevel = 1;
  chains->OnLevelUp(false);
  EXPECT_EQ(StateOf(3), State::Disused);
}

TEST_F(NewChainTest, DatesClosedTreesAreSkipped) {
  ChainSettingData::ChainDate date;
  date.groupId = 12;
  date.year = 2030;
  date.month = 1;
  date.day = 1;
  // The tree stays in chainTree, but its date keeps a record from being made at all: FindChain
  // gives null, not a record in state None.
  ChainSettingData::Instance->chainsOpenDate.push_back(date);
  Make();
  EXPECT_EQ(chains->FindChain(12), nullptr);
  EXPECT_NE(chains->FindChain(3), nullptr);
}

// A chain is complete once its top generator has been merged, level 4 for group 3 and level 7 for
// group 10. At the second call both are complete, yet group 10 has to wait for the third.
TEST_F(NewChainTest, TryDisuseRetiresOneCompleteChainPerCall) {
  LocalUser::Current->MergeLevel = 9;
  ChainSettingData::Instance->chainTree = {Tree(3, 1, 0, 8, {1}), Tree(10, 1, 0, 8, {})};
  Make();
  ASSERT_EQ(StateOf(3), State::Disuse);
  ASSERT_EQ(StateOf(10), State::Disuse);
  Merged(3, 3);
  chains->TryDisuse();  // 3 not at its top level 4 yet; 10 not either
  EXPECT_EQ(StateOf(3), State::Disuse);
  Merged(3, 4);
  Merged(10, 7);
  n.calls.clear();
  chains->TryDisuse();
  EXPECT_EQ(StateOf(3), State::Disused);
  EXPECT_EQ(StateOf(10), State::Disuse);
  // The exact list fixes the order: the item state changes before the two reports go out.
  EXPECT_EQ(n.calls, (std::vector<std::string>{"SetItemState 3 1", "GA FinishDisuse:3", "disuse_tree 3 Finish "}));
  chains->TryDisuse();
  EXPECT_EQ(StateOf(10), State::Disused);
  EXPECT_TRUE(chains->IsDisusedItem(3));
  EXPECT_TRUE(chains->IsDisusedItem(1));  // covered group
  EXPECT_FALSE(chains->IsDisusedItem(12));
  // The retired groups reach the store at the next load.
  chains->OnUpdate();
  chains.reset();
  n.calls.clear();
  Make();
  // This is the only neighbour call of the load. It names the retired chains' own groups, not the
  // covered group 1.
  EXPECT_EQ(n.calls, (std::vector<std::string>{"CheckDisuseItem 3 10"}));
}

// Group 3 has reached its top level, so the open task alone holds it back, through an item of a
// group it covers.
TEST_F(NewChainTest, ChainStillAskedForByATaskStaysRetiring) {
  LocalUser::Current->MergeLevel = 9;
  ChainSettingData::Instance->chainTree = {Tree(3, 1, 0, 8, {1})};
  Make();
  Merged(3, 4);
  Task({{102, 1}});  // covered group 1
  chains->TryDisuse();
  EXPECT_EQ(StateOf(3), State::Disuse);
  EXPECT_FALSE(chains->IsDisusedItem(3));
  taskManager->currentTasks.clear();
  chains->TryDisuse();
  EXPECT_EQ(StateOf(3), State::Disused);
  MergeTask::TaskItem asks;
  auto c = std::make_shared<MergeTask::CollectItem>();
  c->mergeId = 105;
  asks.collects.push_back(c);
  // Id 105 belongs to group 1, which counts as retired through the chain covering it.
  EXPECT_TRUE(chains->IsDisuseTask(asks));
  EXPECT_TRUE(ChainSettingData::Instance->IsDisuseTask(105));
}

// At level 0 neither start level is reached, so no chain is current. The manager then returns the
// chains in None instead of an empty list and logs two errors.
TEST_F(NewChainTest, CurrentChainsFallBackToNotStartedOnes) {
  LocalUser::Current->MergeLevel = 0;
  ChainSettingData::Instance->chainTree = {Tree(3, 1, 0, 0, {}), Tree(12, 10, 0, 0, {})};
  Make();
  logs.clear();
  EXPECT_EQ(chains->GetCurrentChains(), (std::vector<int32_t>{3, 12}));
  EXPECT_EQ(Count(engine::LogLevel::Error, "没有当前正活跃的链,检查等级或配置是否正确"), 1);
  EXPECT_EQ(Count(engine::LogLevel::Error, "容错处理"), 1);
  // With no records the mean is 1 instead of a division by a count of 0, and a missing record
  // scores 1 too.
  chains->userData.userChains.clear();
  EXPECT_EQ(chains->GetAverangeDifficult(), 1.0f);
  EXPECT_EQ(chains->GetDifficultScore(3), 1.0f);
}

TEST_F(NewChainTest, DifficultyScoresAndTheirMean) {
  Make();  // 3 and 10 current
  chains->FindChain(3)->difficulty = 0.5f;
  chains->FindChain(10)->difficulty = 0;  // a stored 0 reads as 1
  logs.clear();
  EXPECT_EQ(chains->GetDifficultScore(10), 1.0f);
  EXPECT_EQ(Count(engine::LogLevel::Info, "组ID:3 当前难度:0.5"), 0);
  // Group 12 is still None and stays out: (0.5 + 1) / 2 = 0.75. A raw 0 for group 10 would give
  // 0.25.
  EXPECT_FLOAT_EQ(chains->GetAverangeDifficult(), 0.75f);
  EXPECT_EQ(Count(engine::LogLevel::Info, "组ID:3 当前难度:0.5"), 1);
  EXPECT_EQ(ChainSettingData::Instance->GetCurrentTrees().size(), 2u);
}

TEST_F(NewChainTest, LastestGroupAndLaterTasks) {
  ChainSettingData::Instance->chainTree = {Tree(3, 0, 0, 0, {}), Tree(10, 0, 0, 0, {})};
  Make();
  // The values compared are the trees' startDisuseLevel; one must be above 0 to be picked,
  // otherwise the result is -1.
  EXPECT_EQ(chains->GetLastestGroup(), -1);  // 0 and 0 never win
  chains.reset();
  DB::DeleteKey(NewChainManager::DATA_STRING);
  ChainSettingData::Instance->chainTree = {Tree(3, 1, 0, 0, {}), Tree(10, 1, 0, 0, {}), Tree(12, 10, 0, 0, {})};
  laterText = R"({"chainTree":[{"containerGroupId":3,"taskItemLater":[{"id":41,"collects":[{"mergeId":101,"count":1}]},
                 {"id":42,"collects":[{"mergeId":102,"count":2}]}]}]})";
  Make();
  // Group 12 has the highest start level but is not current at level 1, so the tie is between 3
  // and 10.
  EXPECT_EQ(chains->GetLastestGroup(), 3);  // equal values: the first
  // Each call hands out the item at curTaskIndex and moves the index on, 0 to 1 to 2. Past the
  // last item the result is null and the index stays at 2.
  auto first = chains->GetLaterTaskItem();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->id, 41);
  EXPECT_EQ(chains->GetLaterTaskItem()->id, 42);
  EXPECT_EQ(chains->GetLaterTaskItem(), nullptr);
  EXPECT_EQ(chains->FindChain(3)->curTaskIndex, 2);
}

TEST_F(NewChainTest, ProjectFixDropsGroup66Once) {
  MergeProjectSetting::m_current = std::make_shared<KsProject>();
  MergeProjectSetting::m_current->code = 319;
  DB::SetString(NewChainManager::DATA_STRING,
                R"({"userChains":[{"groupId":66,"state":2,"difficulty":0.5,"curTaskIndex":0,"startLevel":3},)"
                R"({"groupId":3,"state":1,"difficulty":1,"curTaskIndex":0,"startLevel":1}]})");
  ChainSettingData::Instance->chainTree.push_back(Tree(66, 1, 0, 0, {}));
  // The fix runs during the load, so the project code and the stored record must be set before
  // this. The load drops the record for 66 but makes no new one, though its tree exists; that
  // waits for the next level-up.
  Make();
  EXPECT_EQ(chains->FindChain(66), nullptr);
  // This key stops a second run, which would drop the record rebuilt below at the next Make.
  EXPECT_EQ(DB::GetInt(NewChainManager::kFixKey), 1);
  EXPECT_TRUE(chains->m_waittingSave);
  chains->OnLevelUp(false);
  ASSERT_NE(chains->FindChain(66), nullptr);
  EXPECT_EQ(StateOf(66), State::Upgrade);
  // Once only.
  chains->OnUpdate();
  chains.reset();
  Make();
  EXPECT_NE(chains->FindChain(66), nullptr);
}

// The bad text is copied unchanged to kCorruptKey while the manager is built, before OnUpdate can
// write over DATA_STRING. The records are then made as on a fresh install, without the grid
// unlock.
TEST_F(NewChainTest, UnreadableRecordIsKeptAsideAndRebuilt) {
  DB::SetString(NewChainManager::DATA_STRING, "{\"userChains\":[{\"groupId\":\"x\"");
  Make();
  EXPECT_EQ(DB::GetString(NewChainManager::kCorruptKey), "{\"userChains\":[{\"groupId\":\"x\"");
  EXPECT_EQ(chains->userData.userChains.size(), 3u);
  EXPECT_EQ(StateOf(3), State::Upgrade);
  EXPECT_EQ(Count(engine::LogLevel::Error, "unreadable NewUserChainData"), 1);
  EXPECT_EQ(n.Count("TryUnlockStoreGrid"), 0);
}

class DifficultyTest : public NewChainTest {
 protected:
  // Generator group 20 (levels 0-3): level 0 makes 1101 (80) and 1201 (20); level 1 makes 1102
  // (60) and 1103 (40); level 2 makes nothing.
  std::shared_ptr<MergeData> parsed;
  // Starts from EngineTest's tables, then parses the MergeData asset again, adds the groups and
  // generators and loads the result. If the parse gives null, d starts empty.
  void LoadTables() override {
    EngineTest::LoadTables();
    MergeData d;
    KsJson::FromEngineJson<MergeData>(assets["MergeData"]).swap(parsed);
    if (parsed) d = std::move(*parsed);
    d.groupConfig.Add(11, Group(7, "a_"));
    d.groupConfig.Add(20, Group(3, "gen20_"));
    // Keys are the group times 100 plus the level: 2000 is group 20 at level 0. Level 3 has no
    // entry.
    d.containerConfig.Add(2000, Generator({Product(1101, 80), Product(1201, 20)}));
    d.containerConfig.Add(2001, Generator({Product(1102, 60), Product(1103, 40)}));
    d.containerConfig.Add(2002, Generator({}));
    manager.reset();
    Load(d);
  }
};

TEST_F(DifficultyTest, HardnessExampleReplacesTheOldValue) {
  ChainSettingData::Instance->chainTree = {Tree(20, 1, 0, 0, {})};
  Make();
  Merged(20, 0);
  logs.clear();
  chains->OnContainerLevelUp(20);
  // The figures fit share times two to the power of the level, over the group 11 products: the old
  // level gives 0.8 * 2 = 1.6, the new one 0.6 * 4 + 0.4 * 8 = 5.6. The new level is the highest
  // merged one plus 1.
  EXPECT_FLOAT_EQ(chains->FindChain(20)->difficulty, 1.6f / 5.6f);
  EXPECT_EQ(Count(engine::LogLevel::Info, "组ID:20 当前最高等级:1 难度更新:1=>0.2857143"), 1);
  EXPECT_TRUE(chains->m_waittingSave);
  chains->OnContainerLevelUp(20);  // replaces, does not multiply
  EXPECT_FLOAT_EQ(chains->FindChain(20)->difficulty, 1.6f / 5.6f);
  chains->OnContainerLevelUp(99);  // no record: nothing
}

// The new level's yield is the divisor, so a level that makes nothing would give an infinite
// difficulty. The old value is kept and an error logged instead.
TEST_F(DifficultyTest, NoProducingGeneratorKeepsTheMultiplier) {
  ChainSettingData::Instance->chainTree = {Tree(20, 1, 0, 0, {})};
  Make();
  Merged(20, 1);  // the new level 2 produces nothing
  chains->OnContainerLevelUp(20);
  EXPECT_EQ(chains->FindChain(20)->difficulty, 1.0f);
  EXPECT_EQ(Count(engine::LogLevel::Error, "difficulty stays 1"), 1);
  Merged(20, 3);  // beyond the top: no generator at all
  chains->OnContainerLevelUp(20);
  EXPECT_EQ(chains->FindChain(20)->difficulty, 1.0f);
  EXPECT_TRUE(std::isfinite(chains->FindChain(20)->difficulty));
}

// Goes through the board's seam instead of the manager itself. Without a Merged call the result
// equals that for a highest level of 0.
TEST_F(DifficultyTest, BoardMergeOfANewGeneratorLevelUpdatesTheChain) {
  ChainSettingData::Instance->chainTree = {Tree(20, 1, 0, 0, {})};
  Make();
  EXPECT_EQ(Seam<IBoardChainRules>::Find()->IsNewRule(), true);
  Seam<IBoardChainRules>::Find()->OnContainerLevelUp(20);
  EXPECT_FLOAT_EQ(chains->FindChain(20)->difficulty, 1.6f / 5.6f);
}

// The manager serves this seam itself and translates its states: None and Upgrade keep their
// names, Active becomes Other.
TEST_F(NewChainTest, LevelGiftSeesThePlayersChainsWhileTheManagerLives) {
  Make();
  ASSERT_NE(Seam<ILevelGiftChains>::Find(), nullptr);
  // At level 1 the chains starting at 1 upgrade; group 12 waits for level 10.
  using CS = ILevelGiftChains::ChainState;
  std::map<int32_t, CS> seen;
  for (const auto& c : Seam<ILevelGiftChains>::Find()->UserChains()) {
    seen[c.groupId] = c.state;
    EXPECT_EQ(c.startLevel, chains->FindChain(c.groupId)->startLevel);
  }
  EXPECT_EQ(seen, (std::map<int32_t, CS>{{3, CS::Upgrade}, {10, CS::Upgrade}, {12, CS::None}}));
  chains->FindChain(3)->state = State::Active;
  // UserChains reflects the change made just above, so the list is not a snapshot from the
  // manager's start.
  EXPECT_EQ(Seam<ILevelGiftChains>::Find()->UserChains().front().state, CS::Other);
  EXPECT_FALSE(Seam<ILevelGiftChains>::Find()->IsDisuseRunning());
  chains.reset();
  // The seam empties with the manager, so users of Find must be ready for null.
  EXPECT_EQ(Seam<ILevelGiftChains>::Find(), nullptr);
}

}  // namespace
}  // namespace lk::test
