// The task daily reward over the virtual clock: the day's period offered, begun, ended and offered
// again after midnight, no period that would run past midnight, the pools a task draws from, a
// task's reward paid once, the stored archive with a damaged text, the record's checks and the
// level-up that opens the feature.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "board/config/reward_pipeline.h"
#include "engine/clock.h"
#include "events/events_seams.h"
#include "events/task_daily_reward_manager.h"
#include "framework/count_down_manager.h"
#include "framework/db.h"
#include "framework/ks_json.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "hud/map_pop_manager.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"
#include "tests/framework/db_test_support.h"

namespace {

using lk::TaskDailyRewardManager;
using lk::TaskDailyRewardSettingData;
using CDT = lk::CountDownManager::CountDownType;
using RT = lk::MergeReward::RewardType;

// Records each credited reward as type, "x", count, a space and the source, so tests can compare
// whole payments as text.
struct Pipeline : lk::IGameRewardManager {
  std::vector<std::string> credited;
  lk::IGameRewardManager& Append(const lk::MergeReward& r, std::string_view sources) override {
    credited.push_back(std::to_string(static_cast<int>(r.type)) + "x" + std::to_string(r.count) + " " +
                       std::string(sources));
    return *this;
  }
  lk::IGameRewardManager& BoxId(int32_t) override { return *this; }
};
// Keeps the pool number of each tracked reward, in order.
struct Analytics : lk::ITaskDailyRewardAnalytics {
  std::vector<int32_t> pools;
  void Track_TaskDailyReward(int32_t pool) override { pools.push_back(pool); }
};

lk::MergeReward R(RT type, int32_t count) {
  lk::MergeReward r;
  r.type = type;
  r.count = count;
  return r;
}
// A `max` of 0 leaves the pool open at the top: with Pool(101, 0) a task worth 5000 still finds
// its place.
TaskDailyRewardSettingData::TaskReward Pool(int32_t min, int32_t max, std::vector<lk::MergeReward> rewards) {
  TaskDailyRewardSettingData::TaskReward p;
  p.minValue = min;
  p.maxValue = max;
  p.rewards = std::move(rewards);
  return p;
}

class TaskDailyRewardTest : public lk_test::StoreTest {
 protected:
  // The store fixture's clock stands at 12:00 on 1 March (local time is the clock's).
  void SetUp() override {
    StoreTest::SetUp();
    // Seams and messages are global, so what an earlier test left is cleared before this fixture
    // installs its own. The manager is not made here: a test first sets the clock, level or
    // settings it needs and then calls Make().
    lk::SeamRegistry::ResetAll();
    lk::MessageCenter::ClearMessage();
    lk::MapPopManager::Reset();
    setting = std::make_shared<TaskDailyRewardSettingData>();
    // In minutes, so a period lasts 7200 seconds.
    setting->duration = 120;
    setting->taskRewards = {Pool(0, 100, {R(RT::Coin, 20), R(RT::Heart, 5), R(RT::Diamond, 1)}),
                            Pool(101, 0, {R(RT::Coin, 200)})};
    // The settings are built by hand and do not pass through Read, so the flag is set here.
    setting->usable = true;
    TaskDailyRewardSettingData::Instance = setting;
    lk::ModuleSwitch::Instance = std::make_shared<lk::ModuleSwitch>();
    lk::ModuleSwitch::Instance->TaskDailyReward.cloudKey = "x";
    lk::ModuleSwitch::Instance->TaskDailyReward.m_active = 1;
    lk::Seam<lk::IGameRewardManager>::Replace(&pipeline);
    lk::Seam<lk::ITaskDailyRewardAnalytics>::Replace(&analytics);
    countDowns = std::make_unique<lk::CountDownManager>();
    countDowns->Load();
    changes = lk::MessageCenter::MessageNoParam(this, [this] { ++stateMessages; });
    lk::MessageCenter::AddListener(lk::MessageName::ON_TASK_DAILY_REWARD_STATE_CHANGE, changes);
    // The user object outlives the test, so its level is remembered and put back in TearDown.
    level = lk::LocalUser::Current->MergeLevel;
  }
  void TearDown() override {
    lk::LocalUser::Current->MergeLevel = level;
    // The manager goes before the countdown manager that runs its periods.
    manager.reset();
    countDowns.reset();
    lk::MapPopManager::Reset();
    lk::MessageCenter::ClearMessage();
    lk::ModuleSwitch::Instance.reset();
    TaskDailyRewardSettingData::Instance.reset();
    lk::SeamRegistry::ResetAll();
    StoreTest::TearDown();
  }
  TaskDailyRewardManager& Make() {
    // The old manager must be gone before the new one is constructed, because a second one beside
    // a living one throws. Assigning alone would construct first and destroy afterwards.
    // References from an earlier Make() are invalid from here on.
    manager.reset();
    manager = std::make_unique<TaskDailyRewardManager>();
    return *manager;
  }
  // Moves the clock and then updates the countdowns once, so that one which has run out takes
  // effect.
  void Pass(double seconds) {
    engine::Clock::Get().Advance(seconds);
    countDowns->Update();
  }
  // The same countdown key serves a running period and the wait for midnight, so what this
  // measures depends on the state the manager is in.
  double Left() const {
    return countDowns->GetCountDownTimeSpan(TaskDailyRewardManager::KEY_COUNTDOWN, CDT::Local).TotalSeconds();
  }
  // Only the id and type are set. With the rest at its defaults the task draws from the first
  // pool, which the analytics check below relies on.
  static lk::MergeTask::TaskItem Task(int32_t id) {
    lk::MergeTask::TaskItem t;
    t.id = id;
    t.type = lk::MergeTask::TaskType::Infinite;
    return t;
  }
  // Asks the map's popup queue, whereas IsOffered() asks the manager; the tests compare both.
  static bool Offered() { return lk::MapPopManager::IsRegistered(TaskDailyRewardManager::kPopName); }

  std::shared_ptr<TaskDailyRewardSettingData> setting;
  Pipeline pipeline;
  Analytics analytics;
  std::unique_ptr<lk::CountDownManager> countDowns;
  std::unique_ptr<TaskDailyRewardManager> manager;
  lk::MessageCenter::MessageNoParam changes;
  int stateMessages = 0;
  int32_t level = 0;
};

TEST_F(TaskDailyRewardTest, APeriodRunsItsMinutesOnceADayAndIsOfferedAgainAfterMidnight) {
  TaskDailyRewardManager& m = Make();
  EXPECT_TRUE(m.IsOffered()) << "a blank archive offers a period at once";
  EXPECT_FALSE(m.IsActive());
  EXPECT_TRUE(Offered());
  EXPECT_EQ(stateMessages, 1);

  m.StartCountDown();  // the popup has closed at 12:00
  EXPECT_TRUE(m.IsActive());
  EXPECT_NEAR(Left(), 7200, 1) << "it runs to 14:00";
  EXPECT_EQ(stateMessages, 2);

  // One second past the end, at 14:00:01, which leaves ten hours less a second until midnight.
  Pass(7201);
  EXPECT_FALSE(m.IsActive());
  EXPECT_FALSE(m.IsOffered()) << "a period ended today: the next waits for tomorrow";
  EXPECT_NEAR(Left(), 10 * 3600 - 1, 2) << "the countdown runs to midnight";

  lk::MapPopManager::Reset();  // the earlier entry opened and was forgotten
  // From 14:00:01 this reaches 00:00:01 of the next day.
  Pass(10 * 3600);
  EXPECT_TRUE(m.IsOffered());
  EXPECT_TRUE(Offered());
  // Offered, begun, ended and offered again make four messages; more are allowed.
  EXPECT_GE(stateMessages, 4);
}

TEST_F(TaskDailyRewardTest, LateInTheDayNoPeriodIsOfferedThatWouldRunPastMidnight) {
  // The clock moves before the manager exists, so its first look at the day is at 23:00. A period
  // of 120 minutes would end at 01:00, past midnight.
  Pass(11 * 3600);  // 23:00
  TaskDailyRewardManager& m = Make();
  EXPECT_FALSE(m.IsOffered());
  EXPECT_FALSE(Offered());
  EXPECT_NEAR(Left(), 3600, 1);
  Pass(3601);
  EXPECT_TRUE(m.IsOffered()) << "offered once midnight has passed";
}

TEST_F(TaskDailyRewardTest, ATaskDrawsFromThePoolOfItsValueAndKeepsItsReward) {
  struct Case {
    int32_t value, pool;
  };
  TaskDailyRewardSettingData pools;
  pools.taskRewards = {Pool(0, 100, {}), Pool(101, 0, {})};
  // 100 is the last value of the first pool and 101 the first of the second. A value below both
  // ranges, such as -5, falls to the first pool.
  for (const Case& c : {Case{100, 0}, Case{5000, 1}, Case{101, 1}, Case{-5, 0}})
    EXPECT_EQ(TaskDailyRewardManager::PoolOf(pools, c.value), c.pool) << c.value;
  struct Icon {
    int32_t index;
    const char* icon;
  };
  // A reward index is the pool times 100 plus the place within the pool: 102 is the third reward
  // of pool 1. Pools 0 and 1 share the first picture, pools 2 and 3 the second, so 399 still shows
  // the second.
  for (const Icon& i :
       {Icon{0, "task_gift_1"}, Icon{102, "task_gift_1"}, Icon{200, "task_gift_2"}, Icon{399, "task_gift_2"}})
    EXPECT_EQ(TaskDailyRewardManager::GetRewardIcon(i.index), i.icon) << i.index;

  TaskDailyRewardManager& m = Make();
  std::set<int32_t> drawn;
  // The draw is random, so it is repeated often enough for all three rewards of the pool to turn
  // up; an index outside the pool would fail the comparison as well.
  for (int i = 0; i < 200; ++i) drawn.insert(m.GenRewardIndex(0));
  EXPECT_EQ(drawn, (std::set<int32_t>{0, 1, 2}));
  // Pool 1 has a single reward, at 1 * 100 + 0.
  EXPECT_EQ(m.GenRewardIndex(1), 100);

  m.StartCountDown();
  const int32_t index = m.GetRewardIndex(Task(7));
  // The first call draws and stores the reward, and later ones return the stored index. A redraw
  // could match once by luck, hence several tries.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(m.GetRewardIndex(Task(7)), index) << "shown again, the same reward";
  ASSERT_NE(m.GetTaskReward(7), nullptr);
  m.TrySendReward(7);
  // The first payment removes the task's entry, so the second call finds nothing to pay.
  m.TrySendReward(7);
  ASSERT_EQ(pipeline.credited.size(), 1u) << "paid once";
  EXPECT_NE(pipeline.credited[0].find(" TaskDailyReward"), std::string::npos);
  EXPECT_EQ(analytics.pools, std::vector<int32_t>{0});
  EXPECT_EQ(m.Archive().rewards.count(7), 0u);
  EXPECT_EQ(m.GetTaskReward(99), nullptr) << "a task never shown has nothing";
}

TEST_F(TaskDailyRewardTest, RewardsLeftAtThePeriodsEndAreNotPaidAndTheNextPeriodEmptiesThem) {
  TaskDailyRewardManager& m = Make();
  m.StartCountDown();
  m.GetRewardIndex(Task(3));
  Pass(7201);
  // The period has ended, so nothing is credited, yet the entry stays in the archive.
  m.TrySendReward(3);
  EXPECT_TRUE(pipeline.credited.empty());
  EXPECT_EQ(m.Archive().rewards.count(3), 1u) << "kept, unshown";
  Pass(10 * 3600);
  // It is past midnight and a new period can begin; beginning it is what leaves the archive empty.
  m.StartCountDown();
  EXPECT_TRUE(m.Archive().rewards.empty());
}

TEST_F(TaskDailyRewardTest, TheArchiveIsKeptAsItsObjectAndADamagedTextIsSetAside) {
  TaskDailyRewardManager& m = Make();
  // One manager is alive already, so constructing another throws.
  EXPECT_THROW(TaskDailyRewardManager(), std::runtime_error);
  m.StartCountDown();
  m.GetRewardIndex(Task(12));
  // Saved explicitly so that the stored text is current before it is parsed. Object keys are text
  // in JSON, so task 12 is found under "12".
  m.SaveUserData();
  const auto stored = nlohmann::json::parse(lk::DB::GetString(TaskDailyRewardManager::KEY_ARCHIVE, ""));
  EXPECT_EQ(stored["startTicks"].get<int64_t>(), m.Archive().startTicks);
  EXPECT_EQ(stored["rewards"]["12"].get<int32_t>(), m.Archive().rewards.at(12));
  // The next start reads it back: the period runs on. (Make() replaces the manager `m` names.)
  const int32_t drawn = m.Archive().rewards.at(12);
  TaskDailyRewardManager& again = Make();
  EXPECT_TRUE(again.IsActive());
  EXPECT_EQ(again.Archive().rewards.at(12), drawn);

  // The text has no closing brace, and a word stands where the ticks belong. It must not stop the
  // manager from being made: the text is moved unchanged to its own key and a blank archive takes
  // its place.
  lk::DB::SetString(TaskDailyRewardManager::KEY_ARCHIVE, "{\"startTicks\": \"soon\"");
  manager.reset();
  ASSERT_NO_THROW(Make());
  EXPECT_TRUE(manager->IsOffered()) << "a new archive offers a period";
  EXPECT_TRUE(AnyErrorContains("the archive does not read"));
  EXPECT_EQ(lk::DB::GetString("TaskDailyRewardArchive_Corrupt", ""), "{\"startTicks\": \"soon\"");
}

TEST_F(TaskDailyRewardTest, AnUnusableRecordKeepsTheFeatureClosed) {
  const std::string pool = R"({"minValue": 0, "maxValue": 0, "rewards": [{"type": 5, "count": 1}]})";
  std::string many = R"({"minValue": 0, "maxValue": 0, "rewards": [)";
  // One reward over the limit. The 101st reward of pool 0 would get index 100, which already means
  // the first reward of pool 1.
  for (int i = 0; i < 101; ++i) many += std::string(i ? "," : "") + R"({"type": 5, "count": 1})";
  many += "]}";
  const std::string cases[][2] = {
      {R"({"duration": 120, "taskRewards": []})", "taskRewards is empty"},
      {R"({"duration": 0, "taskRewards": [)" + pool + "]}", "duration is below 1"},
      {R"({"duration": 120, "taskRewards": [{"minValue": 0, "maxValue": 0, "rewards": []}]})", "has no rewards"},
      {R"({"duration": 120, "taskRewards": [)" + many + "]}", "more than 100"},
  };
  for (const auto& c : cases) {
    // Cleared so that the message found belongs to this case.
    errors_.clear();
    // The first text is the bundled record and the second the remote one, left empty here so that
    // the bundled record alone is judged.
    TaskDailyRewardSettingData::Instance = TaskDailyRewardSettingData::Read(c[0], "");
    EXPECT_FALSE(TaskDailyRewardSettingData::Instance->usable) << c[1];
    EXPECT_TRUE(AnyErrorContains(c[1])) << c[1];
    EXPECT_FALSE(TaskDailyRewardManager::IsOpenAble());
    lk::MapPopManager::Reset();
    EXPECT_FALSE(Make().IsOffered());
  }
  // A failing remote text gives way to the bundled one.
  TaskDailyRewardSettingData::Instance =
      TaskDailyRewardSettingData::Read(R"({"duration": 30, "taskRewards": [)" + pool + "]}", "{broken");
  EXPECT_TRUE(TaskDailyRewardSettingData::Instance->usable);
  EXPECT_EQ(TaskDailyRewardSettingData::Instance->duration, 30);
}

TEST_F(TaskDailyRewardTest, ReachingTheOpeningLevelOffersAPeriodAndTheDeveloperResetOffersOneAgain) {
  setting->openLevel = 5;
  // Set before Make(), since the manager looks at the level when it is made.
  lk::LocalUser::Current->MergeLevel = 4;
  TaskDailyRewardManager& m = Make();
  EXPECT_FALSE(m.IsOffered());
  EXPECT_EQ(stateMessages, 0) << "closed: no state message";
  EXPECT_EQ(countDowns->Count(), 0u) << "and no countdown";
  lk::LocalUser::Current->MergeLevel = 5;
  // The test announces the level itself; on this message the manager checks again whether it may
  // open.
  lk::MessageCenter::SendMessage(lk::MessageName::ON_LEVEL_CHANGE);
  EXPECT_TRUE(m.IsOffered());

  m.StartCountDown();
  m.GetRewardIndex(Task(1));
  // Drops the running period with its rewards. A start of 0 marks a blank archive, so a period is
  // offered again on the same day.
  m.ResetDataByDev();
  EXPECT_TRUE(m.IsOffered());
  EXPECT_EQ(m.Archive().startTicks, 0);
  EXPECT_TRUE(m.Archive().rewards.empty());
}

}  // namespace
