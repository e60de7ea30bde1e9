// The main chapters: the saved progress, groups opening behind their pre-groups, chapter changes,
// the hand-over after the last chapter, and saves that do not fit the configuration.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/main_road_seams.h"
#include "board/merge_task_manager.h"
#include "engine/bundle.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "progression/shell_bridge.h"
#include "progression/tasks/main_task_manager.h"
#include "progression/tasks/task_sources.h"
#include "shell/game_services.h"
#include "shell/local_user.h"
#include "shell/setting_records.h"
#include "shell/shell_seams.h"
#include "tests/common/private_data_dir.h"

namespace lk {
namespace {

using TaskType = MergeTask::TaskType;
using Chapters =
    std::vector<std::pair<int32_t, std::vector<std::tuple<int32_t, std::vector<int32_t>, std::vector<int32_t>>>>>;

// Chapter 1: groups 1 and 2 start; 4 starts but has no task; 3 waits for 1 and 2, 5 for 1.
// Chapter 2 holds the groups of the stored example; chapters 3 to 6 one starting group each.
Chapters SampleChapters() {
  return {{1, {{1, {}, {11, 12}}, {2, {}, {13}}, {4, {}, {}}, {3, {1, 2}, {14}}, {5, {1}, {15}}}},
          {2, {{1, {}, {21}}, {2, {}, {22}}, {3, {1, 2}, {31, 32}}}},
          {3, {{1, {}, {301}}}},
          {4, {{1, {}, {401}}}},
          {5, {{1, {}, {501}}}},
          {6, {{1, {}, {601}}}}};
}

std::string ConfigText(const Chapters& chapters) {
  MergeTask config;
  std::set<int32_t> ids;
  for (const auto& [chapterId, groups] : chapters) {
    auto chapter = std::make_shared<MergeTask::TaskChapter>();
    chapter->chapterId = chapterId;
    for (const auto& [groupId, pre, tasks] : groups) {
      auto group = std::make_shared<MergeTask::TaskGroup>();
      group->groupId = groupId;
      group->preGroups = pre;
      group->tasks = tasks;
      chapter->groups.push_back(group);
      ids.insert(tasks.begin(), tasks.end());
    }
    config.taskChapters.push_back(chapter);
  }
  for (int32_t id : ids) {
    auto task = std::make_shared<MergeTask::TaskItem>();
    task->id = id;
    auto collect = std::make_shared<MergeTask::CollectItem>();
    collect->mergeId = 101;
    collect->count = 1;
    task->collects.push_back(collect);
    config.taskItems.push_back(task);
  }
  return KsJson::ToEngineJson(config);
}

// The neighbours the main source talks to, recording what they are told.
class Neighbours : public IShellAnalytics, public IGameRewards, public IMainTaskBundles, public IMergeTaskChains {
 public:
  struct AppEvent {
    std::string name;
    std::map<std::string, int64_t> values;
  };
  std::vector<AppEvent> appEvents;
  std::vector<std::string> designEvents;
  int baskets = 0;
  bool bundleLocal = false, bundleLoaded = false;
  std::vector<std::string> bundleCalls;
  std::function<void()> pendingDownload;
  std::set<int32_t> retired;

  void GALogEvent(std::string_view name) override { designEvents.emplace_back(name); }
  void GALogEvent(std::string_view name, int32_t) override { designEvents.emplace_back(name); }
  void GALogEvent(std::string_view name, float) override { designEvents.emplace_back(name); }
  void GALogSumEvent(std::string_view, float, float) override {}
  void AppLogEvent(std::string_view name, const std::vector<Parameter>& parameters) override {
    AppEvent e{std::string(name), {}};
    for (const auto& p : parameters) e.values[p.name] = std::get<int64_t>(p.value);
    appEvents.push_back(e);
  }
  void TraceDictionary(std::string_view, const TraceValues&) override {}
  std::string TraceUID() override { return ""; }
  int32_t LT() override { return 0; }
  double TotalPurchase() override { return 0; }
  std::string DeviceId() override { return ""; }

  // The real grant marks the player as a basket user.
  void SendContainerBasket() override {
    ++baskets;
    DB::SetInt("IsBasketUser", 1);
  }

  bool ExistInLocal(const std::string& b) override { return bundleLocal && b == MainTaskManager::kSpContainerBundle; }
  bool HasLoaded(const std::string& b) override { return bundleLoaded && b == MainTaskManager::kSpContainerBundle; }
  void Download(const std::string& b, std::function<void()> done) override {
    bundleCalls.push_back("download " + b);
    pendingDownload = std::move(done);
  }
  void LoadWithAtlas(const std::string& b) override { bundleCalls.push_back("load " + b); }

  bool IsNewRule() override { return false; }
  bool IsDisuseTask(const MergeTask::TaskItem& t) override { return retired.count(t.id) != 0; }
  bool IsRealDisuseTask(const MergeTask::TaskItem&) override { return false; }
  bool GetTree(int32_t, Tree&) override { return false; }
};

class MainTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir_.Open("lk_maintasks_", engine::DateTime(2026, 3, 2, 10, 0, 0, 0, engine::DateTimeKind::Utc));
    GameDebug::CloseLog = false;
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view t) {
      (level == engine::LogLevel::Error ? errors : infos).emplace_back(t);
    });
    DB::Init();
    LocalUser::Current->ResetState();
    LocalUser::Current->MergeLevel = 8;
    App::LT = 3;
    Seam<IShellAnalytics>::Replace(&n);
    Seam<IGameRewards>::Replace(&n);
    Seam<IMainTaskBundles>::Replace(&n);
    Seam<IMergeTaskChains>::Replace(&n);
    MergeTaskManager::BoardEngineExists = [] { return false; };

    // The registry as the game sets it up, with recording generated and elite sources that
    // become active once the main chapters are finished, as theirs do.
    TaskSources::Get().Clear();
    MainTaskManager::RegisterSource();
    for (TaskType type : {TaskType::Infinite, TaskType::Elite}) {
      TaskSources::Source s;
      s.isActive = [] { return LocalUser::Current->FinishMainChapter(); };
      s.exists = [this, type] { return made[type] > 0; };
      s.create = [this, type] { ++made[type]; };
      s.clearInstance = [this, type] { made[type] = 0; };
      TaskSources::Get().Register(type, std::move(s));
    }
    TaskSources::Install();
  }

  void TearDown() override {
    coordinator.reset();
    TaskSources::Get().ClearInstance(TaskType::Main);
    TaskSources::Uninstall();
    TaskSources::Get().Clear();
    MergeTaskManager::BoardEngineExists = nullptr;
    Seam<IMergeTaskChains>::Replace(nullptr);
    Seam<IMainTaskBundles>::Replace(nullptr);
    Seam<IGameRewards>::Replace(nullptr);
    Seam<IShellAnalytics>::Replace(nullptr);
    ChainSettingData::Instance.reset();
    App::LT = 1;
    LocalUser::Current->ResetState();
    DB::File().Clear();
    engine::Log::SetSink({});
    dataDir_.Close();
  }

  // A start of the board: the coordinator reads the configuration and creates its sources.
  MainTaskManager* Start(std::optional<std::string> config) {
    coordinator.reset();
    TaskSources::Get().ClearInstance(TaskType::Main);
    coordinator = std::make_unique<MergeTaskManager>([config](std::string_view) { return config; });
    return MainTaskManager::Instance;
  }
  MainTaskManager* Start() { return Start(ConfigText(SampleChapters())); }

  std::vector<int32_t> Strip() const {
    std::vector<int32_t> ids;
    for (const auto& t : coordinator->currentTasks) ids.push_back(t->id);
    return ids;
  }
  // The player hands a task on the strip in.
  void HandIn(int32_t id) {
    for (const auto& t : coordinator->currentTasks)
      if (t->id == id) {
        auto task = t;
        coordinator->FinishTask(task);
        return;
      }
    ADD_FAILURE() << "task " << id << " is not on the strip";
  }
  static std::string Saved() { return DB::GetString(MainTaskManager::KEY_CURRENT_TASKS, "<none>"); }
  static void Save(const std::string& text) { DB::SetString(MainTaskManager::KEY_CURRENT_TASKS, text); }
  static std::string AtChapter(int32_t chapter, int32_t task) {
    return R"({"chapterId":)" + std::to_string(chapter) + R"(,"groups":[{"groupId":1,"preGroups":[],"tasks":[)" +
           std::to_string(task) + R"(]}],"finishGroups":[]})";
  }
  bool Logged(const std::vector<std::string>& lines, std::string_view part) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }

  Neighbours n;
  std::map<TaskType, int> made;
  std::unique_ptr<MergeTaskManager> coordinator;
  std::vector<std::string> errors, infos;
  lk_test::PrivateDataDir dataDir_;
};

constexpr const char* kExample =
    R"({"chapterId":2,"groups":[{"groupId":3,"preGroups":[1,2],"tasks":[31,32]}],"finishGroups":[1,2]})";

TEST_F(MainTaskTest, TheStoredRecordRoundTripsAndComesBackAfterARestart) {
  Save(kExample);
  MainTaskManager* main = Start();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(Strip(), (std::vector<int32_t>{31, 32}));
  EXPECT_EQ(main->GetCurrentChapterId(), 2);
  EXPECT_EQ(main->GetCurrentGroupId(), 3);
  EXPECT_EQ(coordinator->GetCurrentChapterId(), 2);
  EXPECT_EQ(coordinator->GetCurrentGroupId(), 3);
  main->SaveUserData();
  EXPECT_EQ(Saved(), kExample);

  HandIn(31);
  const std::string afterHandIn =
      R"({"chapterId":2,"groups":[{"groupId":3,"preGroups":[1,2],"tasks":[32]}],"finishGroups":[1,2]})";
  EXPECT_EQ(Saved(), afterHandIn);
  Start();
  EXPECT_EQ(Strip(), std::vector<int32_t>{32});
  EXPECT_EQ(Saved(), afterHandIn);
}

TEST_F(MainTaskTest, ANewPlayerGetsTheStartingGroupsThatHaveTasksAndNothingIsSavedYet) {
  MainTaskManager* main = Start();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(Strip(), (std::vector<int32_t>{11, 12, 13}));
  ASSERT_EQ(main->userData().groups.size(), 2u);
  EXPECT_EQ(main->userData().groups[0]->groupId, 1);
  EXPECT_EQ(main->userData().groups[1]->groupId, 2);
  EXPECT_EQ(main->GetCurrentChapterId(), 1);
  EXPECT_EQ(main->GetCurrentGroupId(), 1);
  EXPECT_FALSE(DB::HasKey(MainTaskManager::KEY_CURRENT_TASKS));
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(MainTaskTest, GroupsOpenOnlyBehindAllTheirPreGroupsAndEachFinishedGroupIsCounted) {
  Start();
  // One task of a group that still has another: nothing new, only the saved group shrinks.
  HandIn(11);
  EXPECT_EQ(Strip(), (std::vector<int32_t>{12, 13}));
  EXPECT_EQ(Saved(), R"({"chapterId":1,"groups":[{"groupId":1,"preGroups":[],"tasks":[12]},)"
                     R"({"groupId":2,"preGroups":[],"tasks":[13]}],"finishGroups":[]})");
  EXPECT_TRUE(n.appEvents.empty());
  // The configured group keeps all its tasks: the open one is a copy.
  EXPECT_EQ(coordinator->mergeTask->taskChapters[0]->groups[0]->tasks, (std::vector<int32_t>{11, 12}));

  HandIn(12);  // group 1 done: 5 (behind 1) opens, 3 (behind 1 and 2) waits
  EXPECT_EQ(Strip(), (std::vector<int32_t>{13, 15}));
  EXPECT_EQ(MainTaskManager::Instance->GetCurrentGroupId(), 2);
  HandIn(13);  // group 2 done: 3 opens
  EXPECT_EQ(Strip(), (std::vector<int32_t>{15, 14}));
  EXPECT_EQ(MainTaskManager::Instance->userData().finishGroups, (std::vector<int32_t>{1, 2}));

  ASSERT_EQ(n.appEvents.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(n.appEvents[i].name, "finish_group");
    EXPECT_EQ(n.appEvents[i].values,
              (std::map<std::string, int64_t>{{"level", 8}, {"LT", 3}, {"chapter", 1}, {"groupCount", i + 1}}));
  }
  EXPECT_EQ(n.designEvents, (std::vector<std::string>{"FinishChapter1:Group1", "FinishChapter1:Group2"}));
  EXPECT_TRUE(Logged(infos, "FinishChapter1:Group2"));

  // The last two groups finish the chapter: chapter 2 starts with its own starting groups.
  HandIn(15);
  HandIn(14);
  EXPECT_EQ(Strip(), (std::vector<int32_t>{21, 22}));
  EXPECT_EQ(n.designEvents.back(), "FinishChapter1:Group4");
  EXPECT_EQ(Saved(), R"({"chapterId":2,"groups":[{"groupId":1,"preGroups":[],"tasks":[21]},)"
                     R"({"groupId":2,"preGroups":[],"tasks":[22]}],"finishGroups":[]})");
  EXPECT_EQ(coordinator->GetCurrentGroupId(), 1);
}

TEST_F(MainTaskTest, AnIdInNoOpenGroupIsIgnoredButTheRecordIsStillSaved) {
  MainTaskManager* main = Start();
  main->FinishTask(999);
  EXPECT_EQ(Strip(), (std::vector<int32_t>{11, 12, 13}));
  EXPECT_EQ(Saved(), R"({"chapterId":1,"groups":[{"groupId":1,"preGroups":[],"tasks":[11,12]},)"
                     R"({"groupId":2,"preGroups":[],"tasks":[13]}],"finishGroups":[]})");
}

// Reaching chapter 6 gives the basket to a player who has none, once.
TEST_F(MainTaskTest, TheBasketComesWithTheStartOfChapterSixForAPlayerWithoutOne) {
  struct Case {
    int32_t fromChapter;
    bool basketUser;
    bool newRule;
    int baskets;
  };
  for (const Case& c :
       {Case{5, false, false, 1}, Case{5, true, false, 0}, Case{5, false, true, 0}, Case{4, false, false, 0}}) {
    SCOPED_TRACE(std::to_string(c.fromChapter) + (c.basketUser ? " basket user" : "") + (c.newRule ? " new rule" : ""));
    DB::File().Clear();
    n.baskets = 0;
    ChainSettingData::Instance = std::make_shared<ChainSettingData>();
    ChainSettingData::Instance->isNewRule = c.newRule;
    if (c.basketUser) DB::SetInt("IsBasketUser", 1);
    const int32_t task = c.fromChapter * 100 + 1;
    Save(AtChapter(c.fromChapter, task));
    Start();
    HandIn(task);
    EXPECT_EQ(MainTaskManager::Instance->GetCurrentChapterId(), c.fromChapter + 1);
    EXPECT_EQ(Strip(), std::vector<int32_t>{(c.fromChapter + 1) * 100 + 1});
    EXPECT_EQ(n.baskets, c.baskets);
  }
}

TEST_F(MainTaskTest, TheLastGroupOfTheLastChapterHandsTheStripOverInTheSameCall) {
  Save(AtChapter(6, 601));
  Start();
  EXPECT_EQ(made[TaskType::Infinite], 0);
  HandIn(601);
  EXPECT_TRUE(LocalUser::Current->FinishMainChapter());
  EXPECT_EQ(DB::GetInt("FinishMainChapter", 0), 1);
  EXPECT_FALSE(DB::HasKey(MainTaskManager::KEY_CURRENT_TASKS));
  EXPECT_EQ(made[TaskType::Infinite], 1);
  EXPECT_EQ(made[TaskType::Elite], 1);
  EXPECT_EQ(n.designEvents, std::vector<std::string>{"FinishChapter6:Group1"});
  EXPECT_EQ(MainTaskManager::Instance->GetCurrentChapterId(), 99);
  EXPECT_EQ(coordinator->GetCurrentChapterId(), 99);
  EXPECT_EQ(coordinator->GetCurrentGroupId(), 999);
  EXPECT_FALSE(MainTaskManager::IsActive());
  EXPECT_EQ(n.baskets, 0);

  // The instance stays inert: a stray hand-in writes no record back.
  MainTaskManager::Instance->FinishTask(601);
  EXPECT_FALSE(DB::HasKey(MainTaskManager::KEY_CURRENT_TASKS));
  // The next start has no main source; the generated and elite sources take over.
  Start();
  EXPECT_EQ(MainTaskManager::Instance, nullptr);
  EXPECT_EQ(made[TaskType::Infinite], 2);
}

// The special-container bundle is fetched, loaded or left alone by where it is.
TEST_F(MainTaskTest, TheHandOverMakesSureTheSpecialContainerBundleIsAtHand) {
  struct Case {
    bool local, loaded;
    std::vector<std::string> beforeDownloadEnds, after;
  };
  const std::string b = MainTaskManager::kSpContainerBundle;
  for (const Case& c : {Case{false, false, {"download " + b}, {"download " + b, "load " + b}},
                        Case{true, false, {"load " + b}, {"load " + b}}, Case{true, true, {}, {}}}) {
    SCOPED_TRACE(std::string(c.local ? "local" : "remote") + (c.loaded ? " loaded" : ""));
    DB::File().Clear();
    LocalUser::Current->ResetState();
    n.bundleLocal = c.local;
    n.bundleLoaded = c.loaded;
    n.bundleCalls.clear();
    n.pendingDownload = nullptr;
    Save(AtChapter(6, 601));
    Start();
    HandIn(601);
    EXPECT_EQ(n.bundleCalls, c.beforeDownloadEnds);
    if (n.pendingDownload) n.pendingDownload();
    EXPECT_EQ(n.bundleCalls, c.after);
  }
}

TEST_F(MainTaskTest, ASaveBeyondTheLastConfiguredChapterLoadsAsFinished) {
  Save(AtChapter(7, 701));
  MainTaskManager* main = Start();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(LocalUser::Current->FinishMainChapter());
  EXPECT_FALSE(DB::HasKey(MainTaskManager::KEY_CURRENT_TASKS));
  EXPECT_EQ(main->GetCurrentChapterId(), 99);
  EXPECT_TRUE(Strip().empty());
  // The coordinator makes the generated source in the same start-up.
  EXPECT_EQ(made[TaskType::Infinite], 1);
  EXPECT_TRUE(errors.empty());
}

// A chapter the configuration lacks, short of the 7-of-6 case, ends nothing: the run offers no
// main tasks, the saved progress and the flag stay as they are, and a configuration that has the
// chapter again picks the progress up.
TEST_F(MainTaskTest, ASavedChapterTheConfigurationLacksKeepsTheProgressAndOffersNothing) {
  Chapters gap = SampleChapters();
  gap.erase(gap.begin() + 2);  // chapter 3 missing, 6 still last
  struct Case {
    const char* name;
    std::optional<std::string> config;
    std::string saved;
  };
  for (const Case& c :
       {Case{"gap", ConfigText(gap), AtChapter(3, 301)}, Case{"no configuration", std::nullopt, AtChapter(3, 301)},
        Case{"empty configuration", ConfigText({}), AtChapter(3, 301)},
        Case{"chapter 0", ConfigText(SampleChapters()), AtChapter(0, 11)}}) {
    SCOPED_TRACE(c.name);
    DB::File().Clear();
    errors.clear();
    Save(c.saved);
    MainTaskManager* main = Start(c.config);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->IsSuspended());
    EXPECT_TRUE(Logged(errors, "no main tasks this run")) << (errors.empty() ? "" : errors.back());
    EXPECT_FALSE(LocalUser::Current->FinishMainChapter());
    EXPECT_FALSE(DB::HasKey("FinishMainChapter"));
    EXPECT_TRUE(Strip().empty());
    main->FinishTask(301);
    main->FinishTask(11);
    EXPECT_EQ(Saved(), c.saved);
    EXPECT_EQ(made[TaskType::Infinite], 0);
  }
  // The full configuration again: chapter 3 resumes.
  Save(AtChapter(3, 301));
  MainTaskManager* main = Start();
  EXPECT_FALSE(main->IsSuspended());
  EXPECT_EQ(Strip(), std::vector<int32_t>{301});
}

TEST_F(MainTaskTest, UnreadableProgressIsKeptAsideAndThePlayerStartsAsNew) {
  for (const std::string bad : {"{\"chapterId\":2,\"groups\":[{", "{\"chapterId\":\"two\"}", "[1,2,3]"}) {
    SCOPED_TRACE(bad);
    DB::File().Clear();
    errors.clear();
    Save(bad);
    MainTaskManager* main = Start();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(Logged(errors, "CurrentTasks unreadable, kept as CurrentTasks_Corrupt"));
    EXPECT_EQ(DB::GetString(MainTaskManager::KEY_CURRENT_TASKS_CORRUPT, ""), bad);
    EXPECT_EQ(Strip(), (std::vector<int32_t>{11, 12, 13}));
    EXPECT_FALSE(LocalUser::Current->FinishMainChapter());
    // The damaged text stays until the first hand-in saves the new progress over it.
    EXPECT_EQ(Saved(), bad);
    HandIn(11);
    EXPECT_EQ(main->userData().chapterId, 1);
    EXPECT_NE(Saved(), bad);
    EXPECT_EQ(DB::GetString(MainTaskManager::KEY_CURRENT_TASKS_CORRUPT, ""), bad);
  }
}

// The profile reads "CurrentTasks" only when it loads; the source rebuilt after a cloud restore
// must follow the restored store, not that old copy.
TEST_F(MainTaskTest, AfterACloudRestoreTheRebuiltSourceFollowsTheRestoredProgress) {
  Save(kExample);
  LocalUser::Current->LoadUserDatas();
  Start();
  HandIn(31);
  DB::SetString(MainTaskManager::KEY_CURRENT_TASKS, AtChapter(4, 401));  // the restored save
  coordinator->Reload();
  ASSERT_NE(MainTaskManager::Instance, nullptr);
  EXPECT_EQ(MainTaskManager::Instance->GetCurrentChapterId(), 4);
  EXPECT_EQ(Strip(), std::vector<int32_t>{401});
}

// A task of a retired chain is handed straight back while its group is being offered; the groups
// must stay whole and the chapter must not close early.
TEST_F(MainTaskTest, ATaskHandedStraightBackWhileOfferedFinishesItsGroupCleanly) {
  n.retired = {13};
  MainTaskManager* main = Start();
  EXPECT_EQ(Strip(), (std::vector<int32_t>{11, 12}));
  EXPECT_EQ(main->userData().finishGroups, std::vector<int32_t>{2});
  ASSERT_EQ(main->userData().groups.size(), 1u);
  EXPECT_EQ(main->userData().groups[0]->groupId, 1);
  // Every task of the next chapter's first groups retired: they close one after the other as they
  // are offered, and the chapter after that opens.
  DB::File().Clear();
  n.retired = {21, 22, 31, 32};
  Save(R"({"chapterId":1,"groups":[{"groupId":3,"preGroups":[1,2],"tasks":[14]}],"finishGroups":[1,2,5]})");
  Start();
  HandIn(14);
  EXPECT_EQ(MainTaskManager::Instance->GetCurrentChapterId(), 3);
  EXPECT_EQ(Strip(), std::vector<int32_t>{301});
  EXPECT_EQ(Saved(), AtChapter(3, 301));
}

TEST_F(MainTaskTest, ASecondInstanceIsRefused) {
  Start();
  try {
    MainTaskManager second;
    FAIL() << "a second instance was made";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "重复的单例：MainTaskManager");
  }
  EXPECT_NE(MainTaskManager::Instance, nullptr);
}

// The game's own registration with the shipped configuration: a fresh profile entering the board
// finds chapter 1 on the strip.
TEST_F(MainTaskTest, TheGameOffersTheFirstChapterOnAFreshProfile) {
  TaskSources::Uninstall();
  TaskSources::Get().Clear();
  RegisterProgressionWithShell();
  ASSERT_EQ(Seam<IMergeTaskSources>::Find(), &TaskSources::Get());
  auto datas = engine::AssetBundle::LoadFromFile(std::string(LK_BUILD_DIR) + "/content/datas/gamedatas.bundle");
  ASSERT_TRUE(datas);
  auto shipped = KsJson::FromEngineJson<MergeTask>(*datas->LoadText("MergeTask"));
  MainTaskManager* main = Start(*datas->LoadText("MergeTask"));
  ASSERT_NE(main, nullptr);
  std::vector<int32_t> expected;
  for (const auto& g : shipped->taskChapters[0]->groups)
    if (g->preGroups.empty()) expected.insert(expected.end(), g->tasks.begin(), g->tasks.end());
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Strip(), expected);
  EXPECT_EQ(coordinator->GetCurrentChapterId(), 1);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// The shipped configuration: six chapters or more that follow each other, every group reachable,
// every task filled by what the sample generators make and paying stars or coins.
TEST(MainTaskContent, TheShippedChaptersCanBePlayedThrough) {
  auto read = [](const std::string& name) {
    std::ifstream in(std::string(LK_SOURCE_DIR) + "/content/datas/gamedatas/" + name + ".json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  auto tasks = KsJson::FromEngineJson<MergeTask>(read("MergeTask"));
  ASSERT_TRUE(tasks);
  const nlohmann::json data = nlohmann::json::parse(read("MergeData"));
  std::map<int32_t, int32_t> maxLevel;
  for (size_t i = 0; i < data["groupConfig"]["keys"].size(); ++i)
    maxLevel[data["groupConfig"]["keys"][i].get<int32_t>()] =
        data["groupConfig"]["values"][i]["maxLevel"].get<int32_t>();
  std::set<int32_t> madeGroups;
  for (const auto& container : data["containerConfig"]["values"])
    for (const char* list : {"products", "autoProducts"})
      for (const auto& p : container[list]) madeGroups.insert(p["mergeId"].get<int32_t>() / 100);

  ASSERT_GE(tasks->taskChapters.size(), 6u);
  for (size_t c = 0; c < tasks->taskChapters.size(); ++c) {
    const auto& chapter = *tasks->taskChapters[c];
    SCOPED_TRACE("chapter " + std::to_string(chapter.chapterId));
    EXPECT_EQ(chapter.chapterId, static_cast<int32_t>(c) + 1);
    // Opening groups as the source does must reach every group.
    std::set<int32_t> done;
    bool progress = true;
    while (progress) {
      progress = false;
      for (const auto& g : chapter.groups)
        if (!done.count(g->groupId) &&
            std::all_of(g->preGroups.begin(), g->preGroups.end(), [&](int32_t p) { return done.count(p) != 0; }) &&
            !g->tasks.empty()) {
          done.insert(g->groupId);
          progress = true;
        }
    }
    EXPECT_EQ(done.size(), chapter.groups.size());
    EXPECT_TRUE(
        std::any_of(chapter.groups.begin(), chapter.groups.end(), [](const auto& g) { return !g->preGroups.empty(); }));
    for (const auto& g : chapter.groups)
      for (int32_t id : g->tasks) {
        SCOPED_TRACE("task " + std::to_string(id));
        auto it =
            std::find_if(tasks->taskItems.begin(), tasks->taskItems.end(), [id](const auto& t) { return t->id == id; });
        ASSERT_NE(it, tasks->taskItems.end());
        const auto& task = **it;
        EXPECT_GE(task.collects.size(), 1u);
        EXPECT_LE(task.collects.size(), 3u);
        for (const auto& col : task.collects) {
          const int32_t group = col->mergeId / 100, level = col->mergeId % 100;
          EXPECT_TRUE(madeGroups.count(group)) << col->mergeId;
          EXPECT_LE(level, maxLevel[group]) << col->mergeId;
          EXPECT_GE(col->count, 1);
        }
        EXPECT_TRUE(std::any_of(task.rewards.begin(), task.rewards.end(), [](const auto& r) {
          return r->count > 0 && (r->type == MergeReward::RewardType::Star || r->type == MergeReward::RewardType::Coin);
        }));
      }
  }
}

}  // namespace
}  // namespace lk
