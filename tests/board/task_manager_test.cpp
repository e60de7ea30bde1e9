/*
 * Checks the list of current tasks and what happens when tasks are added, retired or finished.
 * Make() builds a MergeTaskManager from a JSON text, and its constructor already creates the
 * active sources, which hand their task ids back through AddCurrentTasks; so active, handOnCreate
 * and stored DB values have to be set before Make(). One double, TaskNeighbours, stands behind
 * seven seams and records calls in order, which is how the tests see dispatch and sequence. The
 * last test loads the built game data instead of the small sample.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "board/config/item_values.h"
#include "board/main_road_seams.h"
#include "board/merge_task_manager.h"
#include "engine/bundle.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "tests/common/private_data_dir.h"

namespace lk {
namespace {

using TaskType = MergeTask::TaskType;

// Every neighbour of the task manager in one recording double.
class TaskNeighbours : public IMergeTaskSources,
                       public IMergeTaskChains,
                       public IMergeTaskStrip,
                       public IBoardRoadAnalytics,
                       public IBoardProfile,
                       public IBoardEvents,
                       public IItemValueManager {
 public:
  MergeTaskManager* manager = nullptr;
  // active says whether a source should run, exists whether its instance is there; a type never
  // set reads as false.
  std::map<TaskType, bool> active, exists;
  std::map<TaskType, std::vector<int32_t>> handOnCreate;  // ids a source adds while constructed
  std::vector<std::string> calls;
  // Two separate lists, because adding and saving go by IsDisuseTask while
  // TryFinishCurrentDisuseTask goes by IsRealDisuseTask.
  std::vector<int32_t> retired, realRetired;
  bool newRule = false;
  std::map<int32_t, Tree> trees;
  std::vector<std::pair<int32_t, bool>> cards;
  int32_t tmpId = -1;
  int removeRefreshes = 0;
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> traces;
  int32_t star = 0, level = 7;
  bool finishedMain = false;
  int32_t chapter = 3, group = 12;
  bool weekActive = false;
  int weekFinishes = 0;

  static std::string Name(TaskType t) { return std::to_string(static_cast<int>(t)); }
  // Sources.
  bool IsActive(TaskType s) override { return active[s]; }
  bool Exists(TaskType s) override { return exists[s]; }
  void Create(TaskType s) override {
    calls.push_back("create" + Name(s));
    exists[s] = true;
    // Runs inside the manager's constructor as well, so Instance has to be set there before the
    // first source is created. A type without ids hands over an empty list.
    if (MergeTaskManager::Instance) MergeTaskManager::Instance->AddCurrentTasks(handOnCreate[s], s);
  }
  void ClearInstance(TaskType s) override {
    calls.push_back("clear" + Name(s));
    exists[s] = false;
  }
  void FinishTask(TaskType s, int32_t id) override { calls.push_back("finish" + Name(s) + ":" + std::to_string(id)); }
  void SubInitRunningData(bool r) override { calls.push_back(std::string("subInit") + (r ? "1" : "0")); }
  void EliteFillTask() override { calls.push_back("eliteFill"); }
  void TryCreateCoverTask(const MergeTask::TaskItem& t) override { calls.push_back("cover" + std::to_string(t.id)); }
  void TryCreateCoverTask(int32_t id) override { calls.push_back("coverId" + std::to_string(id)); }
  int32_t MainCurrentChapterId() override { return chapter; }
  int32_t MainCurrentGroupId() override { return group; }
  // Chains.
  bool IsNewRule() override { return newRule; }
  bool IsDisuseTask(const MergeTask::TaskItem& t) override {
    return std::find(retired.begin(), retired.end(), t.id) != retired.end();
  }
  bool IsRealDisuseTask(const MergeTask::TaskItem& t) override {
    return std::find(realRetired.begin(), realRetired.end(), t.id) != realRetired.end();
  }
  bool GetTree(int32_t g, Tree& tree) override {
    auto it = trees.find(g);
    if (it == trees.end()) return false;
    tree = it->second;
    return true;
  }
  // Strip.
  void OnTaskAdd(const std::shared_ptr<MergeTask::TaskItem>& item, bool sort) override {
    cards.emplace_back(item->id, sort);
  }
  void SetTmpId(int32_t id) override { tmpId = id; }
  void OnTaskRemoveRefreshTask() override { ++removeRefreshes; }
  void PlayCollect(int32_t, const std::shared_ptr<MergeTask::TaskItem>&, Position, bool, bool) override {}
  void RefreshBuildBtn() override {}
  // Analytics.
  void LogEvent(std::string_view) override {}
  void LogEvent(std::string_view, float) override {}
  void LogSumEvent(std::string_view, float, float) override {}
  void AppLogEvent(std::string_view) override {}
  std::string TAGetUID() override { return "uid1"; }
  void TraceDictionary(std::string_view key, const std::map<std::string, std::string>& v) override {
    traces.emplace_back(std::string(key), v);
  }
  void Track_first_merge() override {}
  void Track_Unlock_space(int32_t, std::string_view) override {}
  // Profile.
  int32_t MergeLevel() override { return level; }
  // Fixed by the test: AddStar below does nothing, so the star count in a trace is the value set
  // beforehand.
  int32_t Star() override { return star; }
  bool FinishMainChapter() override { return finishedMain; }
  void AddCoin(int32_t, std::string_view, bool) override {}
  void AddMoney(int32_t, std::string_view) override {}
  void AddStar(int32_t, std::string_view, bool) override {}
  void AddMergeExp(int32_t, std::string_view, bool) override {}
  bool UseDiamond(int32_t, std::string_view) override { return false; }
  void RefreshUseDiamond(int32_t) override {}
  bool UseCoin(int32_t, std::string_view) override { return false; }
  void RefreshUseCoin(int32_t) override {}
  int32_t FreeCDChance() override { return 0; }
  void SetFreeCDChance(int32_t) override {}
  bool UsedInfiniteHeart() override { return false; }
  double TotalPurchase() override { return 0; }
  void SetPurchaseSource(std::string_view) override {}
  // Events.
  bool WeekChallengeActive() override { return weekActive; }
  void WeekChallengeOnFinishTask() override { ++weekFinishes; }
  void WeekChallengeOnMergeItem() override {}
  bool WeekChallengeExists() override { return weekActive; }
  int32_t ExtraStarAddCount() override { return 0; }
  bool RaceActive() override { return false; }
  void RaceAddPlayerScore(int32_t) override {}
  bool RankingRunning() override { return false; }
  int32_t RankingGetTaskValue(int32_t) override { return 0; }
  void RankingOnTaskComplete(int32_t) override {}
  bool TaskDailyRewardActive() override { return false; }
  void TaskDailyRewardTrySendReward(int32_t) override {}
  bool DancePartyExists() override { return false; }
  bool DancePartyGenMergeItem() override { return false; }
  // Item values: the merge id itself.
  bool UseNewConfig() const override { return true; }
  // With the id as value, sums in the tests can be checked by eye: 101 + 202 = 303.
  int32_t GetBaseDifficultyValue(int32_t id) const override { return id; }
  int32_t GetDifficultyValue(int32_t id) const override { return id; }
  int32_t GetTransactionValue(int32_t id) const override { return id; }

  // The seams get a plain pointer to this object, so Uninstall() has to run before it is
  // destroyed.
  void Install() {
    Seam<IMergeTaskSources>::Replace(this);
    Seam<IMergeTaskChains>::Replace(this);
    Seam<IMergeTaskStrip>::Replace(this);
    Seam<IBoardRoadAnalytics>::Replace(this);
    Seam<IBoardProfile>::Replace(this);
    Seam<IBoardEvents>::Replace(this);
    Seam<IItemValueManager>::Replace(this);
  }
  static void Uninstall() {
    Seam<IMergeTaskSources>::Replace(nullptr);
    Seam<IMergeTaskChains>::Replace(nullptr);
    Seam<IMergeTaskStrip>::Replace(nullptr);
    Seam<IBoardRoadAnalytics>::Replace(nullptr);
    Seam<IBoardProfile>::Replace(nullptr);
    Seam<IBoardEvents>::Replace(nullptr);
    Seam<IItemValueManager>::Replace(nullptr);
  }
};

// Task 5 asks for 3 x 101 and 1 x 202 and pays Star 10; task 6 pays only coins; task 7 Star 0.
const char* kTasks = R"({"taskItems":[
  {"id":5,"rewards":[{"type":5,"count":20},{"type":0,"count":10}],
   "collects":[{"mergeId":101,"count":3},{"mergeId":202,"count":1}],"type":0},
  {"id":6,"rewards":[{"type":5,"count":20}],"collects":[{"mergeId":303,"count":1}],"type":0},
  {"id":7,"rewards":[{"type":0,"count":0}],"collects":[{"mergeId":404,"count":1}],"type":0}],
 "taskChapters":[],"infiniteTaskGroupsNew":[{"chapterId":4,"groups":[]}],"eliteTaskGroups":[],
 "spContainerTaskGroups":[{"chapterId":8,"groups":[]}]})";

class TaskManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The private directory is opened before DB::Init(), so that the saved values of a test stay
    // apart from other runs.
    dataDir_.Open("lk_tasks_", engine::DateTime(2026, 3, 2, 10, 0, 0, 0, engine::DateTimeKind::Utc));
    GameDebug::CloseLog = false;
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view t) {
      if (level == engine::LogLevel::Error) errors.emplace_back(t);
    });
    // The manager reads its protected task list when built, so the DB must be ready before Make().
    DB::Init();
    n.Install();
    MergeTaskManager::BoardEngineExists = [] { return true; };
  }
  void TearDown() override {
    // Goes first, while the neighbours and the DB are still there, and frees the single instance
    // for the next test.
    manager.reset();
    MergeTaskManager::BoardEngineExists = nullptr;
    TaskNeighbours::Uninstall();
    DB::File().Clear();
    // The sink holds this fixture's pointer and must not outlive it.
    engine::Log::SetSink({});
    dataDir_.Close();
  }
  // Call it once per test: make_unique builds the new manager while the old one still lives, and a
  // second instance throws. An empty text acts as a missing config.
  MergeTaskManager& Make(std::string text = kTasks) {
    manager = std::make_unique<MergeTaskManager>([text](std::string_view) -> std::optional<std::string> {
      if (text.empty()) return std::nullopt;
      return text;
    });
    n.manager = manager.get();
    return *manager;
  }
  std::vector<int32_t> Ids() {
    std::vector<int32_t> ids;
    for (auto& t : manager->currentTasks) ids.push_back(t->id);
    return ids;
  }

  lk_test::PrivateDataDir dataDir_;
  TaskNeighbours n;
  std::unique_ptr<MergeTaskManager> manager;
  std::vector<std::string> errors;
};

TEST_F(TaskManagerTest, SecondInstanceThrowsAndMissingConfigIsLogged) {
  Make("");
  EXPECT_EQ(manager->mergeTask, nullptr);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find(MergeTaskManager::kMissingConfig), std::string::npos);
  // The text is valid here, so the throw comes from the first instance still being alive and not
  // from the config.
  EXPECT_THROW(MergeTaskManager([](std::string_view) { return std::optional<std::string>(kTasks); }),
               std::runtime_error);
}

TEST_F(TaskManagerTest, SourcesAreCreatedInOrderAndHandInTheirTasks) {
  n.active = {{TaskType::Main, true}, {TaskType::Sub, true}, {TaskType::Infinite, false}, {TaskType::Elite, true}};
  n.handOnCreate[TaskType::Main] = {5, 6};
  n.handOnCreate[TaskType::Elite] = {7};
  Make();
  // Infinite is inactive, so number 3 is missing; the rest follow the order of the type numbers.
  EXPECT_EQ(n.calls, (std::vector<std::string>{"create1", "create2", "create4"}));
  EXPECT_EQ(Ids(), (std::vector<int32_t>{5, 6, 7}));
  // Its record says type 0; the source that hands a task in decides the type.
  EXPECT_EQ(manager->currentTasks[2]->type, TaskType::Elite);
  // The list holds the configuration's own records.
  EXPECT_EQ(manager->currentTasks[0], manager->GetTaskItem(5));

  n.calls.clear();
  manager->Reload();
  // Each source is cleared right before it is made again, not all cleared first. The inactive one
  // is left alone, and no task ends up listed twice.
  EXPECT_EQ(n.calls, (std::vector<std::string>{"clear1", "create1", "clear2", "create2", "clear4", "create4"}));
  EXPECT_EQ(Ids(), (std::vector<int32_t>{5, 6, 7}));
}

TEST_F(TaskManagerTest, AddingTwiceGivesOneCard) {
  Make();
  manager->AddCurrentTasks(5, TaskType::Main);
  manager->AddCurrentTasks(5, TaskType::Main);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{5}));
  EXPECT_EQ(n.cards, (std::vector<std::pair<int32_t, bool>>{{5, true}}));
}

TEST_F(TaskManagerTest, NoCardWhileTheBoardEngineIsMissing) {
  Make();
  MergeTaskManager::BoardEngineExists = [] { return false; };
  manager->AddCurrentTasks(std::vector<int32_t>{5, 6}, TaskType::Main);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{5, 6}));
  EXPECT_TRUE(n.cards.empty());
}

TEST_F(TaskManagerTest, UnknownIdIsLoggedAndSkipped) {
  Make();
  manager->AddCurrentTasks(std::vector<int32_t>{42, 6}, TaskType::Main);
  // 42 is in no list of the config; it is skipped and the ids after it are still added.
  EXPECT_EQ(Ids(), (std::vector<int32_t>{6}));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find("42"), std::string::npos);
}

TEST_F(TaskManagerTest, UnprotectedRetiredTaskNeverShows) {
  n.retired = {5};
  n.active[TaskType::Elite] = true;
  Make();
  manager->AddCurrentTasks(5, TaskType::Main);
  EXPECT_TRUE(Ids().empty());
  EXPECT_TRUE(n.cards.empty());
  // create4 comes from the constructor. The retired task is then finished at its source, so that
  // the source can go on, and the elite list is refilled.
  EXPECT_EQ(n.calls, (std::vector<std::string>{"create4", "finish1:5", "eliteFill"}));
  // The player did not complete it, so it counts for nothing and leaves no trace, though task 5
  // pays stars.
  EXPECT_EQ(DB::GetInt(MergeTaskManager::KEY_TOTAL_FINISH_TASK, 0), 0);
  EXPECT_TRUE(n.traces.empty());
}

TEST_F(TaskManagerTest, ProtectedRetiredTaskShowsAndFinishingForgetsIt) {
  n.retired = {5};
  // Stored before Make(), which loads it. Being on this list lets a retired task stay visible.
  DB::SetString(MergeTaskManager::KEY_BEFORE_DISUSE_TASKS, R"({"data":[5,9]})");
  Make();
  manager->AddCurrentTasks(5, TaskType::Main);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{5}));
  manager->FinishTask(manager->currentTasks[0]);
  // Only the finished id goes; 9 stays, although the config has no such task.
  EXPECT_EQ(DB::GetString(MergeTaskManager::KEY_BEFORE_DISUSE_TASKS), R"({"data":[9]})");
}

TEST_F(TaskManagerTest, ProtectingTwiceStoresTwiceAndOneRemovalLeavesOne) {
  n.retired = {6};
  Make();
  manager->AddCurrentTasks(5, TaskType::Main);
  // 6 is taken off the retired list for the moment of adding, or it would be finished at once and
  // never become current.
  n.retired = {};
  manager->AddCurrentTasks(6, TaskType::Main);
  n.retired = {6};
  manager->TrySaveBeforeDisuseTask();
  manager->TrySaveBeforeDisuseTask();
  // Saving appends without looking for an earlier entry, so two saves give 6 twice; task 5 is not
  // retired and is not saved.
  EXPECT_EQ(DB::GetString(MergeTaskManager::KEY_BEFORE_DISUSE_TASKS), R"({"data":[6,6]})");
  manager->RemoveBeforeDisuseTask(6);
  EXPECT_EQ(DB::GetString(MergeTaskManager::KEY_BEFORE_DISUSE_TASKS), R"({"data":[6]})");
}

TEST_F(TaskManagerTest, UnreadableProtectedListIsKeptAsideAndAnEmptyListUsed) {
  DB::SetString(MergeTaskManager::KEY_BEFORE_DISUSE_TASKS, "{not json");
  Make();
  EXPECT_TRUE(manager->beforeDisuseTasks.data.empty());
  // The text is kept under a second key, so that later saves of the list cannot destroy it.
  EXPECT_EQ(DB::GetString(MergeTaskManager::KEY_BEFORE_DISUSE_TASKS_CORRUPT), "{not json");
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find("BeforeDisuseTasks"), std::string::npos);
}

TEST_F(TaskManagerTest, FinishingCountsDispatchesAndReports) {
  struct Case {
    TaskType type;
    std::string finish;
    int total;
  };
  // None is handled as Main, and Sub is the one type that leaves the total at 0.
  const Case cases[] = {{TaskType::Main, "finish1:5", 1},  {TaskType::None, "finish1:5", 1},
                        {TaskType::Sub, "finish2:5", 0},   {TaskType::Infinite, "finish3:5", 1},
                        {TaskType::Elite, "finish4:5", 1}, {TaskType::SpContainer, "finish5:5", 1}};
  Make();
  for (const Case& c : cases) {
    DB::SetInt(MergeTaskManager::KEY_TOTAL_FINISH_TASK, 0);
    n.calls.clear();
    // Task 5 is reused: adding it sets the type of the shared record anew, and that type picks the
    // source.
    manager->AddCurrentTasks(5, c.type);
    manager->FinishTask(manager->GetTaskItem(5));
    EXPECT_TRUE(Ids().empty());
    EXPECT_EQ(n.tmpId, 5);
    ASSERT_FALSE(n.calls.empty());
    EXPECT_EQ(n.calls[0], c.finish);
    EXPECT_EQ(DB::GetInt(MergeTaskManager::KEY_TOTAL_FINISH_TASK, 0), c.total) << static_cast<int>(c.type);
  }
}

TEST_F(TaskManagerTest, FinishMakesAMissingSideSourceAndFillsEliteAndCountsTheWeek) {
  n.active = {{TaskType::Sub, true}, {TaskType::Elite, true}};
  Make();
  // Sub is active but its instance is gone, so finishing makes it again with create2 and then
  // starts it with false, seen as subInit0.
  n.exists[TaskType::Sub] = false;
  n.exists[TaskType::Infinite] = true;
  n.weekActive = true;
  n.calls.clear();
  manager->AddCurrentTasks(6, TaskType::Main);
  manager->FinishTask(manager->GetTaskItem(6));
  // The order matters to this check: the finished source first, then the side source, the elite
  // refill and last the cover task for 6.
  EXPECT_EQ(n.calls, (std::vector<std::string>{"finish1:6", "create2", "subInit0", "eliteFill", "cover6"}));
  EXPECT_EQ(n.weekFinishes, 1);
}

TEST_F(TaskManagerTest, OrderTraceOnlyForAStarRewardOfOneOrMore) {
  Make();
  n.star = 40;
  for (int id : {5, 6, 7}) {
    manager->AddCurrentTasks(id, TaskType::Main);
    manager->FinishTask(manager->GetTaskItem(id));
  }
  // 6 has no star reward and 7 one of 0, so only 5 is traced: S_ADD is its reward 10, SN the star
  // total 40, L the level 7.
  ASSERT_EQ(n.traces.size(), 1u);
  EXPECT_EQ(n.traces[0].first, "T0_ORDER");
  EXPECT_EQ(n.traces[0].second, (std::map<std::string, std::string>{
                                    {"U", "uid1"}, {"ORDER_ID", "5"}, {"S_ADD", "10"}, {"SN", "40"}, {"L", "7"}}));
}

TEST_F(TaskManagerTest, RetiredTasksOfTheOldRuleAreDroppedAtOnce) {
  Make();
  manager->AddCurrentTasks(std::vector<int32_t>{5, 6}, TaskType::Main);
  n.realRetired = {6};
  manager->TryFinishCurrentDisuseTask();
  EXPECT_EQ(Ids(), (std::vector<int32_t>{5}));
  EXPECT_EQ(n.removeRefreshes, 1);
  EXPECT_EQ(DB::GetInt(MergeTaskManager::KEY_TOTAL_FINISH_TASK, 0), 0);
  // Under the new rule the same call drops nothing, so 5 stays although it is marked as retired.
  n.newRule = true;
  n.realRetired = {5};
  manager->TryFinishCurrentDisuseTask();
  EXPECT_EQ(Ids(), (std::vector<int32_t>{5}));
}

TEST_F(TaskManagerTest, QueriesValueChapterAndChains) {
  Make();
  n.exists[TaskType::Main] = true;
  // Sums one value per wanted item without the count: 3 x 101 and 1 x 202 give 303, not 505.
  EXPECT_EQ(manager->GetTaskValue(*manager->GetTaskItem(5)), 101 + 202);
  EXPECT_EQ(manager->GetCurrentChapterId(), 3);
  EXPECT_EQ(manager->GetCurrentGroupId(), 12);
  n.finishedMain = true;
  // Once the main chapters are finished, 99 and 999 replace the source's 3 and 12.
  EXPECT_EQ(manager->GetCurrentChapterId(), 99);
  EXPECT_EQ(manager->GetCurrentGroupId(), 999);
  EXPECT_EQ(manager->GetInfiniteTaskGroup(4)->chapterId, 4);
  EXPECT_EQ(manager->GetInfiniteTaskGroup(5), nullptr);
  EXPECT_EQ(manager->GetSpContainerTaskGroup(8)->chapterId, 8);

  manager->AddCurrentTasks(5, TaskType::Main);
  // Task 5 wants groups 1 and 2. Tree 1 matches by its own group, tree 30 through its member 2,
  // tree 40 by neither, and 77 has no tree at all.
  n.trees[1] = {1, {}};
  n.trees[30] = {30, {2}};
  n.trees[40] = {40, {41}};
  EXPECT_TRUE(manager->HasDisuseTask(1));
  EXPECT_TRUE(manager->HasDisuseTask(30));
  EXPECT_FALSE(manager->HasDisuseTask(40));
  EXPECT_FALSE(manager->HasDisuseTask(77));
}

TEST_F(TaskManagerTest, TheShippedTasksLoadAndAskForSampleChainItems) {
  // Reads the bundle from the build directory, so the game content has to be built before this
  // test runs.
  auto datas = engine::AssetBundle::LoadFromFile(std::string(LK_BUILD_DIR) + "/content/datas/gamedatas.bundle");
  ASSERT_TRUE(datas);
  auto text = datas->LoadText("MergeTask");
  ASSERT_TRUE(text);
  Make(*text);
  ASSERT_NE(manager->mergeTask, nullptr);
  EXPECT_TRUE(errors.empty());
  const MergeTask& config = *manager->mergeTask;
  ASSERT_GE(config.taskChapters.size(), 3u);
  EXPECT_FALSE(config.infiniteTaskGroupsNew.empty());
  EXPECT_FALSE(config.eliteTaskGroups.empty());
  EXPECT_FALSE(config.spContainerTaskGroups.empty());
  for (const auto& chapter : config.taskChapters)
    for (const auto& group : chapter->groups)
      for (int32_t id : group->tasks) {
        // Each id named by a chapter must lead to a task record; the first gap ends the test.
        auto task = manager->GetTaskItem(id);
        ASSERT_NE(task, nullptr) << id;
        // Stars, and coins or experience.
        bool star = false, coin = false, exp = false;
        // The flags gather over all rewards, since stars and coins or experience are separate
        // entries of one task.
        for (const auto& r : task->rewards) {
          star |= r->type == MergeReward::RewardType::Star;
          coin |= r->type == MergeReward::RewardType::Coin;
          exp |= r->type == MergeReward::RewardType::Exp;
        }
        EXPECT_TRUE(star && (coin || exp)) << id;
        // The first chains of the sample board: tools, flowers, pastry and their side items.
        for (const auto& c : task->collects)
          EXPECT_TRUE(c->mergeId / 100 == 1 || c->mergeId / 100 == 2 || c->mergeId / 100 == 4 ||
                      c->mergeId / 100 == 5 || c->mergeId / 100 == 7)
              << c->mergeId;
      }
}

}  // namespace
}  // namespace lk
