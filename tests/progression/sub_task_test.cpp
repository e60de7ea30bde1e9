// The side task source: when it opens, what a side task asks for and pays, the day's first
// reward, the cool-down and skipping.
#include <cmath>

#include "board/config/merge_data_manager.h"
#include "framework/app.h"
#include "framework/db.h"
#include "progression/tasks/sub_task_manager.h"
#include "progression/tasks/task_sources.h"
#include "task_sources_fixture.h"

namespace lk::test {
namespace {

using TaskType = MergeTask::TaskType;

// One main task (id 5) whose hand-in moves the player from chapter 2 to chapter 3.
constexpr const char* kConfig = R"({"taskItems":[{"id":5,"rewards":[],"collects":[{"mergeId":101,"count":1}],"type":1}],
 "taskChapters":[],"infiniteTaskGroupsNew":[],"eliteTaskGroups":[],"spContainerTaskGroups":[]})";

// Runs the real side task source against a stubbed main source. Tests set the chapter and the
// owned items first, then either call Start() or hand in main task 5, because the items a side
// task asks for are chosen when it is made.
class SubTaskTest : public TaskSourceTest {
 protected:
  void SetUp() override {
    TaskSourceTest::SetUp();
    // Today counts as the last login day, so only a test that moves the clock itself meets a new
    // day.
    App::LastLoginDay = engine::Clock::Get().Now().DayOfYear();
    auto settings = std::make_shared<SubTaskSettingData>();
    settings->firstReward.type = 4;
    settings->firstReward.count = 1;
    settings->firstReward.mergeId = 2100;
    SubTaskSettingData::Instance = settings;
    // The one current chain (generator 3) lets side tasks ask for groups 1 and 4 up to level 7
    // and tops them up from 405.
    auto& tree = ChainSettingData::Instance->chainTree[0];
    tree.subTaskId = {107, 407};
    tree.forceSubTaskId = {405};
    currentChains = {3};
    LocalUser::Current->MergeLevel = 7;

    // The registry is shared by the whole process, so it is emptied before the stub and the real
    // side source are registered.
    TaskSources& sources = TaskSources::Get();
    sources.Clear();
    TaskSources::Source main;
    main.exists = [] { return true; };
    // Handing in any main task only raises the chapter to 3, which is what the opening condition
    // looks at through mainChapterId below.
    main.finishTask = [this](int32_t) { chapter = 3; };
    sources.Register(TaskType::Main, main);
    sources.extras().mainChapterId = [this] { return chapter; };
    SubTaskManager::RegisterSource();
    TaskSources::Install();
    MakeCoordinator(kConfig);
  }
  // The side source goes first, while the coordinator and the countdowns it works with still
  // exist; the base TearDown destroys those. Clearing the registry also matters because the stub's
  // lambdas capture this fixture.
  void TearDown() override {
    TaskSources::Get().ClearInstance(TaskType::Sub);
    TaskSources::Get().Clear();
    SubTaskSettingData::Instance.reset();
    App::LastLoginDay = 0;
    TaskSourceTest::TearDown();
  }
  // The reference is valid only until ClearInstance(TaskType::Sub); a test that restarts the
  // source must take a new one.
  SubTaskManager& Start() {
    SubTaskManager::CreateAndStart();
    return *SubTaskManager::Instance;
  }
  // Replaces the counts instead of adding to them, so a second call leaves just the new ids, one
  // of each.
  void Own(std::vector<int32_t> ids) {
    logic->dictItemCount.clear();
    for (int32_t id : ids) logic->dictItemCount[id] = 1;
  }
  // Returns the asked ids in the task's own order, so callers compare order as well as content.
  // The count check is an EXPECT because ASSERT macros cannot be used in a function that returns a
  // value.
  static std::vector<int32_t> Asks(const MergeTask::TaskItem& task) {
    std::vector<int32_t> ids;
    for (const auto& c : task.collects) {
      EXPECT_EQ(c->count, 1);
      ids.push_back(c->mergeId);
    }
    return ids;
  }
  int32_t chapter = 2;
};

// No test code creates the side source here: the coordinator's FinishTask runs the main stub, the
// chapter goes from 2 to 3, and the source appears with a task already on the strip and saved.
TEST_F(SubTaskTest, OpensWithTheHandInThatStartsChapterThree) {
  Own({101, 102, 401});
  EXPECT_FALSE(SubTaskManager::IsActive());
  auto main = coordinator->GetTaskItem(5);
  coordinator->currentTasks.push_back(main);
  coordinator->FinishTask(main);
  ASSERT_NE(SubTaskManager::Instance, nullptr);
  const auto& held = SubTaskManager::Instance->subTaskData.taskItem;
  EXPECT_EQ(Asks(*held), (std::vector<int32_t>{101, 102, 401}));
  EXPECT_EQ(held->type, TaskType::Sub);
  EXPECT_EQ(held->id, 0);
  ASSERT_EQ(coordinator->currentTasks.size(), 1u);
  EXPECT_EQ(coordinator->currentTasks[0], held);
  EXPECT_TRUE(DB::HasKey(SubTaskManager::KEY_DATA));
}

TEST_F(SubTaskTest, AsksForTheFirstSixCandidatesInTableOrder) {
  chapter = 3;
  // Generator 301, an item out of range (108) and a group-12 item are no candidates.
  Own({101, 102, 103, 104, 108, 301, 401, 402, 403, 1201});
  // Seven candidates remain, 101 to 104 and 401 to 403; the cut at six drops 403.
  EXPECT_EQ(Asks(*Start().subTaskData.taskItem), (std::vector<int32_t>{101, 102, 103, 104, 401, 402}));
}

// Ids are group * 100 + level, so Merged(4, 5) covers the forced id 405. The two owned candidates
// then grow to three asked items, although 405 itself is not in the owned counts.
TEST_F(SubTaskTest, TooFewCandidatesAreToppedUpToTheMinimum) {
  chapter = 3;
  Own({101, 102});
  Merged(4, 5);
  EXPECT_EQ(Asks(*Start().subTaskData.taskItem), (std::vector<int32_t>{101, 102, 405}));
}

// Walks one source through three tasks: the day's first, a second on the same day, and the first
// of the next day. finishedCount tells them apart, going from 0 to 1 and back to 0 when the day
// changes.
TEST_F(SubTaskTest, DaysFirstTaskPaysTheFirstRewardAndLaterOnesPayCoins) {
  chapter = 3;
  Own({101, 102, 401});
  SubTaskManager& sub = Start();
  // A copy of the shared pointer, so the handed-in task can still be inspected after the source
  // has moved on.
  auto first = sub.subTaskData.taskItem;
  ASSERT_EQ(first->rewards.size(), 1u);
  EXPECT_EQ(first->rewards[0]->type, MergeReward::RewardType::MergeItem);
  EXPECT_EQ(first->rewards[0]->mergeId, 2100);
  first->rewards[0]->count = 9;  // the task's own copy: the settings keep theirs
  EXPECT_EQ(SubTaskSettingData::Instance->firstReward.count, 1);

  coordinator->currentTasks.clear();
  sub.FinishTask();
  EXPECT_EQ(first->rewards.size(), 1u);  // the handed-in task keeps its reward for the flight
  EXPECT_EQ(sub.subTaskData.finishedCount, 1);
  EXPECT_NEAR(Left(SubTaskManager::REFRESH_SUBTASK), 30 * 60, 1);
  // Removing the countdown stands in for its 30 minutes running out, so the next task is made on
  // the same day without moving the clock.
  clocks->RemoveCountDown(SubTaskManager::REFRESH_SUBTASK, CountDownManager::CountDownType::Local);
  sub.InitRunningData(true);
  const auto& next = sub.subTaskData.taskItem;
  ASSERT_EQ(next->rewards.size(), 1u);
  int32_t sum = 0;
  for (int32_t id : {101, 102, 401}) sum += MergeDataManager::Instance->GetItemSellValue(id);
  EXPECT_EQ(next->rewards[0]->type, MergeReward::RewardType::Coin);
  // The coins are the summed sell values of the three asked items times 1.3, rounded up.
  EXPECT_EQ(next->rewards[0]->count, static_cast<int32_t>(std::ceil(1.3f * static_cast<float>(sum))));

  // A new day pays the first reward again, whatever was handed in the day before.
  coordinator->currentTasks.clear();
  sub.FinishTask();
  clocks->RemoveCountDown(SubTaskManager::REFRESH_SUBTASK, CountDownManager::CountDownType::Local);
  // A new day takes all three steps: the clock moves on 24 hours, the login day follows it, and
  // the daily flag is gone.
  engine::Clock::Get().Advance(24 * 3600);
  App::LastLoginDay = engine::Clock::Get().Now().DayOfYear();
  DB::DeleteKey("EveryDayFlag");  // what the new login day does
  sub.InitRunningData(true);
  EXPECT_EQ(sub.subTaskData.finishedCount, 0);
  EXPECT_EQ(sub.subTaskData.taskItem->rewards[0]->mergeId, 2100);
}

// A skip is not a hand-in: finishedCount stays 0, which is why the following task still pays item
// 2100. The remote value is in minutes and replaces the default of 30: 45 * 60 = 2700 seconds.
TEST_F(SubTaskTest, SkipLeavesTheListKeepsTheFirstRewardAndWaitsForTheRemoteCoolDown) {
  chapter = 3;
  flags->ints["SubTaskCD"] = 45;
  Own({101, 102, 401});
  SubTaskManager& sub = Start();
  sub.SkipTask();
  EXPECT_EQ(analytics.ga, (std::vector<std::string>{"SkipSubTask"}));
  EXPECT_EQ(analytics.app, (std::vector<std::string>{"SkipSubTask"}));
  EXPECT_TRUE(coordinator->currentTasks.empty());
  EXPECT_FALSE(sub.HasTask());
  EXPECT_EQ(sub.subTaskData.finishedCount, 0);
  EXPECT_NEAR(Left(SubTaskManager::REFRESH_SUBTASK), 2700, 1);
  // The cool-down's end makes the next one, still paying the first reward.
  Own({101, 102, 401});
  // One second past the 2700, and Update() is what notices the expiry; nothing in the test calls
  // InitRunningData.
  engine::Clock::Get().Advance(2701);
  clocks->Update();
  ASSERT_TRUE(sub.HasTask());
  EXPECT_EQ(sub.subTaskData.taskItem->rewards[0]->mergeId, 2100);
}

TEST_F(SubTaskTest, SavedTaskIsReadBackAndAnUnreadableOneIsKeptAside) {
  chapter = 3;
  Own({101, 102, 401});
  Start().OnPlayedShow();
  const std::string saved = DB::GetString(SubTaskManager::KEY_DATA);
  TaskSources::Get().ClearInstance(TaskType::Sub);
  coordinator->currentTasks.clear();
  // Other items are owned now, so a newly made task would ask for 103, 104 and 402; getting the
  // old ids proves the saved task was read back.
  Own({103, 104, 402});
  SubTaskManager& again = Start();
  EXPECT_EQ(Asks(*again.subTaskData.taskItem), (std::vector<int32_t>{101, 102, 401}));
  EXPECT_TRUE(again.subTaskData.PlayedEnter);
  EXPECT_EQ(coordinator->currentTasks.size(), 1u);

  TaskSources::Get().ClearInstance(TaskType::Sub);
  coordinator->currentTasks.clear();
  // The broken text takes the place of the good record, so the source has to make a new task from
  // the items owned now, with PlayedEnter back at false.
  DB::SetString(SubTaskManager::KEY_DATA, "{oops");
  SubTaskManager& fresh = Start();
  EXPECT_EQ(DB::GetString(SubTaskManager::KEY_DATA_CORRUPT), "{oops");
  EXPECT_EQ(Asks(*fresh.subTaskData.taskItem), (std::vector<int32_t>{103, 104, 402}));
  EXPECT_FALSE(fresh.subTaskData.PlayedEnter);
  (void)saved;
}

}  // namespace
}  // namespace lk::test
