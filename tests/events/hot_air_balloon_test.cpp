// The hot-air balloon's rules: the spacing between balloons by merge level, which task a balloon
// serves and what it carries, when a balloon may fly, the stored list of served tasks (with a
// damaged one), the record's checks and the offer's price.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "events/hot_air_balloon_manager.h"
#include "events/ui_hot_air_balloon.h"
#include "framework/cloud_flag.h"
#include "framework/count_down_manager.h"
#include "framework/db.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"
#include "shell/setting_records.h"
#include "tests/framework/db_test_support.h"

namespace {

using lk::HotAirBalloonManager;
using Task = lk::MergeTask::TaskItem;
using Type = lk::MergeTask::TaskType;
using CDT = lk::CountDownManager::CountDownType;

// Stands in for the board's stock: an id missing from values is worth 0 and one missing from held
// is not held, so a test lists just what matters to it. The count() test before values[id] keeps a
// lookup from inserting an entry.
struct Counts : HotAirBalloonManager::IItemCounts {
  std::map<int32_t, int32_t> values;
  std::set<int32_t> held;
  int32_t SellValue(int32_t id) override { return values.count(id) ? values[id] : 0; }
  int32_t HeldCount(int32_t id) override { return held.count(id) ? 1 : 0; }
};

// Every collect asks for one piece, so a task's worth in these tests depends on its item ids and
// the values in Counts alone. The type defaults to Main because a Sub task is passed over.
std::shared_ptr<Task> MakeTask(int32_t id, std::vector<int32_t> items, Type type = Type::Main) {
  auto t = std::make_shared<Task>();
  t->id = id;
  t->type = type;
  for (int32_t m : items) {
    auto c = std::make_shared<lk::MergeTask::CollectItem>();
    c->mergeId = m;
    c->count = 1;
    t->collects.push_back(c);
  }
  return t;
}

// The balloon's load: what the choice of the strip's tasks gives.
std::vector<int32_t> Carried(const std::vector<std::shared_ptr<Task>>& tasks, Counts& counts,
                             const std::vector<int32_t>& appeared = {}, int32_t last = 0, int32_t* chosen = nullptr) {
  int32_t value = 0;
  // ChooseTask answers with an index into tasks, negative when none qualifies, and writes the
  // chosen task's worth into value. ChooseItems needs that worth, so the two calls must keep this
  // order.
  const int32_t index = HotAirBalloonManager::ChooseTask(tasks, appeared, last, counts, value);
  // The id is reported, not the index, and 0 means no task; a test's task ids must therefore
  // differ from 0.
  if (chosen) *chosen = index < 0 ? 0 : tasks[static_cast<size_t>(index)]->id;
  std::vector<int32_t> out;
  if (index >= 0) HotAirBalloonManager::ChooseItems(*tasks[static_cast<size_t>(index)], value, 32, counts, out);
  return out;
}

// Each row gives a single task, so only the choice of items varies. The rows pin two branches by
// the missing items' total: 30 loads the first two missing items, 40 loads one, the most valuable.
// That one may then be lowered by its worth: 25 stays, 35 drops a level (1005 to 1004), 70 drops
// two (1005 to 1003). The level is read from the end of the id, and ids at level 1 or 0 are not
// lowered, whatever their worth.
TEST(HotAirBalloonChoice, WhatABalloonCarriesFollowsTheMissingItemsValue) {
  struct Case {
    const char* what;
    std::vector<int32_t> items;
    std::map<int32_t, int32_t> values;
    std::set<int32_t> held;
    std::vector<int32_t> carried;
  };
  const std::vector<Case> cases = {
      {"40 in total, the most valuable worth 25: that one as it is",
       {1003, 2004},
       {{1003, 25}, {2004, 15}},
       {},
       {1003}},
      {"40 in total, the most valuable worth 35: one level lower", {2004, 1005}, {{1005, 35}, {2004, 5}}, {}, {1004}},
      {"one missing item worth 70: two levels lower", {1005}, {{1005, 70}}, {}, {1003}},
      {"worth 70 at level 1 in the id: it stays", {1001}, {{1001, 70}}, {}, {1001}},
      {"worth 40 at level 0: it stays", {1000}, {{1000, 40}}, {}, {1000}},
      {"ties between missing items: the first", {1004, 2004}, {{1004, 20}, {2004, 20}}, {}, {1004}},
      {"30 in total: the first two missing items",
       {1002, 2002, 3002},
       {{1002, 10}, {2002, 10}, {3002, 10}},
       {},
       {1002, 2002}},
      {"an item the player holds is neither worth nor carried",
       {1002, 2002, 3002},
       {{1002, 10}, {2002, 10}, {3002, 10}},
       {1002},
       {2002, 3002}},
      {"held items do not count toward the line", {1005, 2005}, {{1005, 30}, {2005, 30}}, {2005}, {1005}},
  };
  for (const Case& c : cases) {
    // A fresh Counts for each row, so values and held items of one row can't reach the next.
    Counts counts;
    counts.values = c.values;
    counts.held = c.held;
    EXPECT_EQ(Carried({MakeTask(7, c.items)}, counts), c.carried) << c.what;
  }
}

TEST(HotAirBalloonChoice, WhichTaskABalloonServes) {
  Counts counts;
  // The side task's item is worth 50 against 20 for the others, so a choice by value alone would
  // take it; the second row fails if the type check goes missing.
  counts.values = {{1003, 20}, {2003, 20}, {3003, 50}};
  const auto first = MakeTask(1, {1003});
  const auto second = MakeTask(2, {2003});
  const auto side = MakeTask(3, {3003}, Type::Sub);
  struct Case {
    const char* what;
    std::vector<std::shared_ptr<Task>> tasks;
    // One entry for each balloon of the day, so an id that stands twice has served twice.
    std::vector<int32_t> appeared;
    int32_t last;
    int32_t chosen;
  };
  // In the {1, 2, 1} row both tasks are out: task 1 has two entries and task 2 served last. Being
  // last rules task 2 out there although task 1 can't serve either, whereas the lone task of the
  // fourth row serves again right after itself. A change to the repeat rule has to keep both
  // results.
  const std::vector<Case> cases = {
      {"equal values: the earlier task", {first, second}, {}, 0, 1},
      {"a side task is skipped however valuable", {side, second}, {}, 0, 2},
      {"not the last task again while another qualifies", {first, second}, {1}, 1, 2},
      {"the only task serves again", {first}, {1}, 1, 1},
      {"a task that carried two balloons today waits for tomorrow", {first, second}, {1, 2, 1}, 2, 0},
      {"once today is not enough to skip it", {first, second}, {1}, 0, 1},
  };
  for (const Case& c : cases) {
    // Carried writes 0 or a task id, so a -1 that survives would show that nothing was reported.
    int32_t chosen = -1;
    Carried(c.tasks, counts, c.appeared, c.last, &chosen);
    EXPECT_EQ(chosen, c.chosen) << c.what;
  }
  // The task's one item has a value but is held, so nothing is missing. The task must then be
  // passed over altogether rather than chosen with an empty load.
  Counts all;
  all.values = {{1003, 20}};
  all.held = {1003};
  int32_t chosen = -1;
  EXPECT_TRUE(Carried({first}, all, {}, 0, &chosen).empty());
  EXPECT_EQ(chosen, 0) << "a task the board fully holds carries nothing";
}

// Cloud flags without a server: loading is a no-op and reported as complete. A key not in ints
// yields the caller's default, or 0 through the overload without one. The std::less<> comparator
// lets find() take a string_view without building a string.
struct Flags : lk::CloudFlagInterface {
  std::map<std::string, int32_t, std::less<>> ints;
  void LoadServerFlag(std::string_view) override {}
  void SetLoadCondition(std::function<bool()>) override {}
  int32_t GetIntFlag(std::string_view key) override { return GetIntFlag(key, 0); }
  int32_t GetIntFlag(std::string_view key, int32_t d) override {
    auto it = ints.find(key);
    return it == ints.end() ? d : it->second;
  }
  std::string GetStringFlag(std::string_view) override { return ""; }
  bool IsActive() override { return true; }
  bool IsLoadComplete() override { return true; }
  void Update() override {}
  void ClearCache() override {}
  void OnComplete(std::function<void()>) override {}
};

// The manager reads its surroundings through process-wide objects: flags, clock, settings, module
// switch and user. SetUp installs a known state for each of them, in which a balloon is held back
// only by the age of the process, and TearDown undoes it. The manager is left for the tests to
// create, since some need to prepare the store or the countdowns first.
class HotAirBalloonTest : public lk_test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    lk::CloudFlag::m_instance = std::make_unique<Flags>();
    engine::Clock::Get().UseVirtual(engine::DateTime(2026, 3, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc));
    engine::Clock::Get().Reset();  // the process starts now
    lk::HotAirBloonSettingData::Instance = std::make_shared<lk::HotAirBloonSettingData>();
    lk::ModuleSwitch::Instance = std::make_shared<lk::ModuleSwitch>();
    lk::ModuleSwitch::Instance->HotAirBalloon.cloudKey = "HotAirBalloon";
    lk::ModuleSwitch::Instance->HotAirBalloon.state = true;
    countDowns = std::make_unique<lk::CountDownManager>();
    countDowns->Load();
    // High enough for balloons; the tests drop it to 5 to get below the opening level.
    lk::LocalUser::Current->MergeLevel = 9;
  }
  void TearDown() override {
    // The manager goes first, while the countdowns and settings it works with still exist.
    manager.reset();
    countDowns.reset();
    // The user object is not replaced by this fixture, so the fields the tests change are put back
    // by hand.
    lk::LocalUser::Current->MergeLevel = 0;
    lk::LocalUser::Current->WaittingShowLevelUp = false;
    lk::ModuleSwitch::Instance.reset();
    lk::HotAirBloonSettingData::Instance.reset();
    lk::CloudFlag::m_instance.reset();
    engine::Clock::Get().Reset();
    StoreTest::TearDown();
  }
  std::unique_ptr<lk::CountDownManager> countDowns;
  std::unique_ptr<HotAirBalloonManager> manager;
};

TEST_F(HotAirBalloonTest, TheSpacingShortensThirtySecondsALevelDownTo240) {
  // From level 6 the spacing is 420 - 30 × (level - 6): level 9 gives 330 and level 12 gives 240.
  // Level 20 would come to 0 by that formula, so its row proves the floor.
  const std::vector<std::pair<int32_t, int32_t>> cases = {{6, 420}, {7, 390}, {9, 330}, {12, 240}, {20, 240}};
  for (auto [level, seconds] : cases) EXPECT_EQ(HotAirBalloonManager::Spacing(level), seconds) << "level " << level;
}

TEST_F(HotAirBalloonTest, TheManagerIsMadeOnceAndForgetsASavedCountdown) {
  // Started before the manager exists, as a countdown left by an earlier run would be. The virtual
  // clock is not advanced here, so its 300 s can't simply have run out when it is found gone.
  countDowns->StartCountDown(HotAirBalloonManager::GENERATE_TIME, 300, CDT::Local);
  manager = std::make_unique<HotAirBalloonManager>();
  countDowns->Update();
  EXPECT_FALSE(countDowns->HasCountDown(HotAirBalloonManager::GENERATE_TIME, CDT::Local));
  // A try block instead of EXPECT_THROW, because the message is checked as well as the type.
  try {
    HotAirBalloonManager second;
    FAIL() << "a second manager was made";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "重复的单例：HotAirBalloonManager");
  }
  // The refused construction must leave Instance on the first manager. No destructor runs for an
  // object whose constructor threw, so nothing would repair a pointer overwritten before the
  // throw.
  EXPECT_EQ(HotAirBalloonManager::Instance, manager.get());
}

// After the age check has passed once, each condition is broken on its own and then restored, so
// every refusal has a single cause. The last one needs no restoring, because TearDown drops the
// record.
TEST_F(HotAirBalloonTest, NoBalloonBeforeTheProcessIsOldEnoughNorOverASpacingOrAWaitingLevelUp) {
  manager = std::make_unique<HotAirBalloonManager>();
  engine::Clock::Get().Advance(119);
  EXPECT_FALSE(manager->CanGenerate()) << "the first 120 s of the process";
  // 119 + 2 = 121 s, just past the limit.
  engine::Clock::Get().Advance(2);
  EXPECT_TRUE(manager->CanGenerate());
  lk::LocalUser::Current->WaittingShowLevelUp = true;
  EXPECT_FALSE(manager->CanGenerate()) << "a level-up waits";
  lk::LocalUser::Current->WaittingShowLevelUp = false;
  countDowns->StartCountDown(HotAirBalloonManager::GENERATE_TIME, 3, CDT::Local);
  EXPECT_FALSE(manager->CanGenerate()) << "the spacing runs";
  countDowns->RemoveCountDown(HotAirBalloonManager::GENERATE_TIME, CDT::Local);
  lk::LocalUser::Current->MergeLevel = 5;
  EXPECT_FALSE(manager->CanGenerate()) << "below the opening level";
  lk::LocalUser::Current->MergeLevel = 9;
  lk::HotAirBloonSettingData::Instance->usable = false;
  EXPECT_FALSE(manager->CanGenerate()) << "a refused record keeps balloons off";
}

TEST_F(HotAirBalloonTest, TheServedTasksAreStoredUntilTheDailyResetAndADamagedListIsKeptAside) {
  manager = std::make_unique<HotAirBalloonManager>();
  // Order and repeats must survive the round trip: the double 4 is what tells that task 4 has had
  // its two balloons.
  manager->appearedTaskId = {4, 4, 9};
  manager->SaveAppearedTaskId();
  EXPECT_EQ(lk::DB::GetString(HotAirBalloonManager::kAppearedKey), R"({"values":[4,4,9]})");
  // Emptied in memory so that the values checked next can only have come from the store.
  manager->appearedTaskId.clear();
  manager->LoadAppearedTaskId();
  EXPECT_EQ(manager->appearedTaskId, (std::vector<int32_t>{4, 4, 9}));

  // A static call, yet it has to clear the live manager's list as well as the stored key;
  // otherwise the next save would bring yesterday's tasks back.
  HotAirBalloonManager::PerDayLogic();
  EXPECT_FALSE(lk::DB::HasKey(HotAirBalloonManager::kAppearedKey));
  EXPECT_TRUE(manager->appearedTaskId.empty());

  // JSON cut off in the middle of the array. The load must end with an empty list, the raw text
  // under the second key and a sound empty list under the first, which is why the second load
  // below adds no error.
  lk::DB::SetString(HotAirBalloonManager::kAppearedKey, "{\"values\":[4,");
  manager->LoadAppearedTaskId();
  EXPECT_TRUE(manager->appearedTaskId.empty());
  EXPECT_EQ(lk::DB::GetString(HotAirBalloonManager::kAppearedCorruptKey), "{\"values\":[4,");
  EXPECT_EQ(lk::DB::GetString(HotAirBalloonManager::kAppearedKey), R"({"values":[]})") << "not parsed again";
  EXPECT_EQ(errors_.size(), 1u);
  manager->LoadAppearedTaskId();
  EXPECT_EQ(errors_.size(), 1u) << "logged once";
}

TEST(HotAirBalloonRecord, ARecordThatWouldBreakTheFlightOrThePricesIsRefused) {
  const std::string sound =
      R"({"openLevel": 6, "duration": 30, "slowTime": 1.3, "diamondTime": 1.2, "minInterval": 240})";
  struct Case {
    const char* what;
    std::optional<std::string> bundled;
    std::string remote;
    bool usable;
    int32_t duration;
  };
  // Read returns a record even when it refuses one, with usable false and the default duration of
  // 30. The bundled duration is 30 too, so usable is what separates a fall back to the bundled
  // record from a refusal.
  const std::vector<Case> cases = {
      {"the shipped values", sound, "", true, 30},
      {"a sound remote record replaces it", sound, R"({"duration": 12})", true, 12},
      {"a remote duration of 0 gives way to the bundled record", sound, R"({"duration": 0})", true, 30},
      {"a remote slowTime of 0 gives way too", sound, R"({"slowTime": 0})", true, 30},
      {"a bundled diamondTime below 0 keeps balloons off", R"({"diamondTime": -1})", "", false, 30},
      {"a bundled negative minInterval keeps balloons off", R"({"minInterval": -5})", "", false, 30},
      {"no bundled record keeps balloons off", std::nullopt, "", false, 30},
  };
  for (const Case& c : cases) {
    auto record = lk::HotAirBloonSettingData::Read(c.bundled, c.remote);
    ASSERT_TRUE(record) << c.what;
    EXPECT_EQ(record->usable, c.usable) << c.what;
    EXPECT_EQ(record->duration, c.duration) << c.what;
  }
}

TEST(HotAirBalloonOffer, ThePriceRoundsUpTheValueTimesTheFactor) {
  // The float 1.2f is slightly more than 1.2, so multiplied in double precision 50 gives about
  // 60.000002, which a plain ceil would turn into 61. The price has to absorb that error and still
  // round a real fraction up, as 51 × 1.2 = 61.2 to 62 does.
  EXPECT_EQ(lk::UIHotAirBalloon::PriceOf(20 + 30, 1.2f), 60) << "ceil(50 × 1.2), not a diamond more";
  EXPECT_EQ(lk::UIHotAirBalloon::PriceOf(51, 1.2f), 62);
  EXPECT_EQ(lk::UIHotAirBalloon::PriceOf(7.5, 1.0f), 8) << "chain weights make fractions";
}

}  // namespace
