// The pinata party's task source: when the event opens and plays, the order and make of its
// tasks, its targets paid once each, its end, and a damaged record.
#include <algorithm>

#include "board/config/reward_pipeline.h"
#include "framework/db.h"
#include "framework/ks_json.h"
#include "progression/tasks/main_task_manager.h"
#include "progression/tasks/new_infinite_task_manager.h"
#include "progression/tasks/sp_container_task_manager.h"
#include "shell/module_switch.h"
#include "task_sources_fixture.h"

namespace lk::test {
namespace {

using Source = SpContainerTaskManager;
using Kind = SpContainerSettingData::SpContainer;

// Event task 301 is the one configured task of the event's chapter.
constexpr const char* kConfig =
    R"({"taskItems":[{"id":301,"rewards":[],"collects":[{"mergeId":101,"count":1}],"type":0}],
 "taskChapters":[],"infiniteTaskGroupsNew":[],"eliteTaskGroups":[],
 "spContainerTaskGroups":[{"chapterId":1,"groups":[{"groupId":1201,"preGroups":[],"tasks":[301]}]}]})";

// The reward pipeline, recording what it credits and from where.
struct Pipeline : IGameRewardManager {
  std::vector<std::string> credited;  // "<source> <type> <count>"
  IGameRewardManager& Append(const MergeReward& r, std::string_view sources) override {
    credited.push_back(std::string(sources) + " " + std::to_string(static_cast<int>(r.type)) + " " +
                       std::to_string(r.count));
    return *this;
  }
  IGameRewardManager& BoxId(int32_t) override { return *this; }
};

struct Bundles : IMainTaskBundles {
  bool loaded = true;
  bool ExistInLocal(const std::string&) override { return true; }
  bool HasLoaded(const std::string& b) override { return loaded && b == Source::kBundle; }
  void Download(const std::string&, std::function<void()>) override {}
  void LoadWithAtlas(const std::string&) override {}
};

class SpContainerTaskTest : public TaskSourceTest {
 protected:
  void SetUp() override {
    TaskSourceTest::SetUp();
    Seam<IMainTaskBundles>::Replace(&bundles);
    Seam<IGameRewardManager>::Replace(&pipeline);
    SetSwitch(&ModuleSwitch::SpContainerTask, true);
    LocalUser::Current->SetFinishMainChapter(true);
    auto infinite = std::make_shared<NewInfiniteTaskSettingData>();
    infinite->taskValueConfig = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512};
    auto& row = infinite->ConfigItems.emplace_back();
    row.maxLevel = 99;
    row.levelConfig = {1, 2, 3, 4};
    NewInfiniteTaskSettingData::Instance = infinite;
    auto settings = std::make_shared<SpContainerSettingData>();
    auto& pinata = settings->configs.emplace_back();
    pinata.spContainer = Kind::Pinata;
    pinata.preOpenTaskCount = 20;
    pinata.magicWandId = 300;
    pinata.useGroupId = {1};
    pinata.taskTargetGroup = {1, 4, 7, 10};
    pinata.difficultyTime = {1};
    for (int32_t n : {1, 1, 3}) {
      auto& t = pinata.targets.emplace_back();
      t.finishCount = n;
      t.rewards.mergeRewards.push_back({5, 10 * n, 0});
      t.rewards.iconId = 2;
    }
    SpContainerSettingData::Instance = settings;
    MakeCoordinator(kConfig);
  }
  void TearDown() override {
    Source::Drop();
    SpContainerSettingData::Instance.reset();
    NewInfiniteTaskSettingData::Instance.reset();
    Seam<IMainTaskBundles>::Replace(nullptr);
    Seam<IGameRewardManager>::Replace(nullptr);
    TaskSourceTest::TearDown();
  }
  // A source whose event plays: opened and past its opening tasks.
  Source& Playing() {
    Source::Create();
    Source& s = *Source::Instance;
    s.data().openTaskCount = 0;
    return s;
  }
  int32_t Ga(const std::string& name) const {
    return static_cast<int32_t>(std::count(analytics.ga.begin(), analytics.ga.end(), name));
  }

  Bundles bundles;
  Pipeline pipeline;
};

TEST_F(SpContainerTaskTest, OpensWithItsBundleAndPlaysAfterTheConfiguredGeneratedHandIns) {
  bundles.loaded = false;
  Source::Create();
  EXPECT_EQ(Source::Instance->CurrentSpContainer(), Kind::None);
  Source::Drop();

  bundles.loaded = true;
  Source::Create();
  Source& s = *Source::Instance;
  ASSERT_EQ(s.CurrentSpContainer(), Kind::Pinata);
  EXPECT_TRUE(s.data().waittingStart);
  for (int i = 0; i < 19; ++i) s.OnInfiniteTaskFinished();
  EXPECT_FALSE(s.IsPlaying());
  s.OnInfiniteTaskFinished();
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_EQ(s.GetHudImgStr(), "pinata_6");
  // Saved with each count.
  auto saved = KsJson::FromEngineJson<Source::SpContainerTaskData>(DB::GetString(Source::KEY_DATA));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->openTaskCount, 0);

  // The starting item arrives once, at the first batch made while the event plays.
  logic->userMergeData->rewardItems.clear();
  s.TryStart();
  s.TryStart();
  ASSERT_EQ(logic->userMergeData->rewardItems.size(), 1u);
  EXPECT_EQ(logic->userMergeData->rewardItems.front()->mergeId, 300);

  SetSwitch(&ModuleSwitch::SpContainerTask, false);
  EXPECT_FALSE(s.IsPlaying());
}

TEST_F(SpContainerTaskTest, ConfiguredTasksComeFirstThenGeneratedOnesWithTheRowsDifficultiesInTurn) {
  Source& s = Playing();
  s.FillTask(false);
  ASSERT_EQ(s.data().taskItem.size(), 1u);
  EXPECT_EQ(s.data().taskItem[0]->id, 301);
  EXPECT_EQ(s.data().taskItem[0]->type, MergeTask::TaskType::SpContainer);
  EXPECT_EQ(coordinator->currentTasks.size(), 1u);

  // Handed in, the configured list is used up: the event fills itself no further ...
  s.FinishTask(301);
  EXPECT_TRUE(s.data().taskItem.empty());
  // ... until the generated source asks, each time for the next difficulty of its row.
  std::vector<int32_t> difficulties;
  for (int i = 0; i < 5; ++i) {
    s.FillTask(false);
    ASSERT_EQ(s.data().taskItem.size(), 1u) << i;
    const auto task = s.data().taskItem[0];
    EXPECT_EQ(task->id, 20001 + i);
    EXPECT_EQ(task->type, MergeTask::TaskType::SpContainer);
    difficulties.push_back(task->rewards.back()->count);  // race points = d
    s.data().taskItem.clear();
  }
  EXPECT_EQ(difficulties, (std::vector<int32_t>{1, 2, 3, 4, 1}));
  EXPECT_EQ(Ga("StartSpContainerTask:0"), 5);
}

TEST_F(SpContainerTaskTest, ADifficultyPastTheRowIsClampedWithAnErrorLine) {
  NewInfiniteTaskSettingData::Instance->ConfigItems[0].levelConfig = {9};
  Source& s = Playing();
  logs.clear();
  EXPECT_NO_FATAL_FAILURE(s.GenerateTask());
  EXPECT_EQ(s.data().curDifficultyIndex, 1);
  EXPECT_GE(Count(engine::LogLevel::Error, "past the end of levelConfig"), 1);
}

TEST_F(SpContainerTaskTest, TargetsArePaidOnePerHandInAndTheLastEndsTheEventForGood) {
  Source& s = Playing();
  logic->userMergeData->mergeItems(0, 0) = Item(102);
  EXPECT_FLOAT_EQ(s.GetCurrentProgress(), 0.0f);
  // Two targets of one task: the first hand-in pays one, the next the other.
  s.FinishTask(-1);
  EXPECT_EQ(s.data().gotReward, (std::vector<int32_t>{0}));
  EXPECT_EQ(Ga("SpContainerGetReward:Pinata:0"), 1);
  EXPECT_EQ(pipeline.credited, (std::vector<std::string>{"SpContainerTask 5 10"}));
  s.FinishTask(-1);
  EXPECT_EQ(s.data().gotReward, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Ga("SpContainerGetReward:Pinata:1"), 1);
  EXPECT_EQ(pipeline.credited, (std::vector<std::string>{"SpContainerTask 5 10", "SpContainerTask 5 10"}));
  EXPECT_NEAR(s.GetCurrentProgress(), 2.0f / 3.0f, 1e-5);
  s.FinishTask(-1);
  EXPECT_EQ(Ga("SpContainerGetReward:Pinata:2"), 1);
  EXPECT_EQ(s.CurrentSpContainer(), Kind::None);
  EXPECT_EQ(s.data().finishedContainers, (std::vector<Kind>{Kind::Pinata}));
  // The event's group became group 30 at the same level.
  ASSERT_TRUE(logic->userMergeData->mergeItems(0, 0));
  EXPECT_EQ(logic->userMergeData->mergeItems(0, 0)->MergeId(), 3002);
  // Nothing more is paid, and a new source opens nothing.
  s.FinishTask(-1);
  EXPECT_EQ(s.data().gotReward.size(), 3u);
  EXPECT_EQ(pipeline.credited.size(), 3u);
  Source::Drop();
  Source::Create();
  EXPECT_EQ(Source::Instance->CurrentSpContainer(), Kind::None);
}

TEST_F(SpContainerTaskTest, AnUnreadableRecordIsKeptAsideAndANewOneStarts) {
  DB::SetString(Source::KEY_DATA, "{not json");
  Source::Create();
  EXPECT_EQ(DB::GetString(Source::KEY_DATA_CORRUPT), "{not json");
  EXPECT_EQ(Source::Instance->CurrentSpContainer(), Kind::Pinata);
  EXPECT_EQ(Source::Instance->data().openTaskCount, 20);
}

TEST_F(SpContainerTaskTest, TheGeneratedSourceMakesTheEventWhichPlaysAfterItsOpeningHandInsWithItsStartingItem) {
  DB::SetInt(NewInfiniteTaskManager::KEY_CHECK_CHANGE_CHAIN, 1);
  NewInfiniteTaskSettingData::Instance->ConfigItems[0].levelConfig = {1};
  SpContainerSettingData::Instance->configs[0].preOpenTaskCount = 2;
  NewInfiniteTaskManager::NewInfiniteTaskData pool;
  pool.currentRandomTargetGroup = {1, 4, 7, 10, 1, 4, 7, 10};
  DB::SetString(NewInfiniteTaskManager::KEY_DATA, KsJson::ToEngineJson(pool));
  auto generated = std::make_unique<NewInfiniteTaskManager>();
  ASSERT_TRUE(Source::Instance);
  Source& s = *Source::Instance;
  EXPECT_EQ(s.data().openTaskCount, 2);
  logic->userMergeData->rewardItems.clear();
  auto handInFirst = [&] {
    ASSERT_FALSE(generated->data().taskItems.empty());
    generated->FinishTask(generated->data().taskItems[0].item->id);
  };
  handInFirst();
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_TRUE(s.data().taskItem.empty());
  EXPECT_TRUE(logic->userMergeData->rewardItems.empty());

  // The second hand-in lets the event play; the batch it brings gives the starting item once and
  // puts the configured event task on the strip beside the generated ones.
  handInFirst();
  EXPECT_TRUE(s.IsPlaying());
  ASSERT_EQ(logic->userMergeData->rewardItems.size(), 1u);
  EXPECT_EQ(logic->userMergeData->rewardItems.front()->mergeId, 300);
  ASSERT_EQ(s.data().taskItem.size(), 1u);
  EXPECT_EQ(s.data().taskItem[0]->id, 301);
  EXPECT_TRUE(std::any_of(coordinator->currentTasks.begin(), coordinator->currentTasks.end(),
                          [](const auto& t) { return t->id == 301 && t->type == MergeTask::TaskType::SpContainer; }));
  // Further generated hand-ins count nothing down and bring no second starting item.
  handInFirst();
  EXPECT_EQ(s.data().openTaskCount, 0);
  EXPECT_EQ(logic->userMergeData->rewardItems.size(), 1u);
  generated.reset();
  NewInfiniteTaskManager::Instance = nullptr;
}

}  // namespace
}  // namespace lk::test
