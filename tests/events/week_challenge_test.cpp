// The weekly challenge over days on the virtual clock: when the day and week records end, what a
// goal needs, what each finished goal and threshold pays (once), the ladders, the daily box, the
// stored state across a new map load, and damaged or old records.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/board_seams.h"
#include "board/config/reward_pipeline.h"
#include "engine/bundle.h"
#include "engine/clock.h"
#include "engine/object.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "events/ui_week_challenge.h"
#include "events/week_challenge_manager.h"
#include "framework/db.h"
#include "framework/ks_json.h"
#include "framework/localization_manager.h"
#include "framework/scene_object_pool.h"
#include "framework/text_asset_source.h"
#include "hud/activity_manager.h"
#include "hud/hud_seams.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"
#include "tests/framework/db_test_support.h"
#include "ui/ui_window_animation.h"

namespace {

using lk::MergeReward;
using lk::WeekChallengeManager;
using lk::WeekChallengeSettingData;
using Type = WeekChallengeSettingData::ChallengeType;
using RT = MergeReward::RewardType;

// The main board, playing or not, and the task strip whose gift button a paid goal refreshes.
struct Board : lk::IHudBoard, lk::IBoardScreens {
  // What IsPlaying answers. One object serves both interfaces, so a test installs it at both
  // seams.
  bool playing = false;
  int giftRefreshes = 0;
  void AddRewardItem(const MergeReward&, bool, std::string_view) override {}
  void AddMergeExp(int32_t, std::string_view, bool) override {}
  bool IsPlaying() override { return playing; }
  int32_t GetLevelExp(int32_t) override { return 0; }
  void TrySortFinishedItem() override {}
  // Counted so that a test can tell how many paid goals refreshed the strip.
  void RefreshGiftBtn(bool) override { ++giftRefreshes; }
  void ShowEnergyBoosterTip() override {}
  void RebackBalloon() override {}
};

// Logs each credited reward as type, "x", count and source; 11 coins from a day goal read "5x11
// ChallengeDayTask".
struct Pipeline : lk::IGameRewardManager {
  std::vector<std::string> credited;
  lk::IGameRewardManager& Append(const MergeReward& r, std::string_view sources) override {
    credited.push_back(std::to_string(static_cast<int>(r.type)) + "x" + std::to_string(r.count) + " " +
                       std::string(sources));
    return *this;
  }
  lk::IGameRewardManager& BoxId(int32_t) override { return *this; }
  // Counts the entries that end in the given text, so it takes a bare source or a whole entry such
  // as "5x500 ChallengeDayGift".
  int Count(const std::string& source) const {
    int n = 0;
    // The length is compared first: for an entry shorter than the source the unsigned subtraction
    // would wrap around and `compare` would throw.
    for (const auto& c : credited)
      n += c.size() >= source.size() && c.compare(c.size() - source.size(), source.size(), source) == 0;
    return n;
  }
};

// A reward list holding a single coin reward. Tests give goals different amounts so that the log
// shows which one paid.
lk::MergeRewards Coins(int count) {
  lk::MergeRewards r;
  auto one = std::make_shared<MergeReward>();
  one->type = RT::Coin;
  one->count = count;
  r.mergeRewards.push_back(one);
  return r;
}

// By default a goal pays 10 coins and adds nothing to the week's score.
WeekChallengeSettingData::ChallengeItem Goal(Type type, int need, int coins = 10, int weekCoins = 0) {
  WeekChallengeSettingData::ChallengeItem g;
  g.type = type;
  g.needCount = need;
  g.rewards = Coins(coins);
  g.weekCoinCount = weekCoins;
  return g;
}

class WeekChallengeTest : public lk_test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    lk::SeamRegistry::ResetAll();
    lk::Seam<lk::IGameRewardManager>::Replace(&pipeline);
    activities = std::make_unique<lk::ActivityManager>(nullptr, [] {});  // no calendar: every day is open
    lk::ModuleSwitch::Instance = std::make_shared<lk::ModuleSwitch>();
    lk::ModuleSwitch::Instance->WeekChallenge.cloudKey = "x";
    lk::ModuleSwitch::Instance->WeekChallenge.m_active = 1;
    // Equal to OpenLevel below, the lowest level at which the challenge is open.
    lk::LocalUser::Current->MergeLevel = 10;
    auto s = std::make_shared<WeekChallengeSettingData>();
    s->OpenLevel = 10;
    // Each weekday gets a record with a daily box of 500 coins; its ladders stay empty until a
    // test calls Ladders().
    for (int wd = 0; wd < 7; ++wd) {
      WeekChallengeSettingData::DayChallenge d;
      d.dayOfWeek = wd;
      d.dailyReward = Coins(500);
      s->dayConfig.push_back(d);
    }
    WeekChallengeSettingData::Instance = s;
  }
  void TearDown() override {
    // The manager goes first, while the settings, switches and activities it works with still
    // exist.
    WeekChallengeManager::Instance.reset();
    WeekChallengeSettingData::Instance.reset();
    lk::ModuleSwitch::Instance.reset();
    activities.reset();
    lk::LocalUser::Current->MergeLevel = 0;
    lk::SeamRegistry::ResetAll();
    StoreTest::TearDown();
  }
  // Every weekday gets the same ladders, so the tests do not depend on the day they run on.
  void Ladders(std::vector<WeekChallengeSettingData::ChallengeItem> first,
               std::vector<WeekChallengeSettingData::ChallengeItem> second = {}) {
    // Writes into the shared settings, so the tests call this before they make the manager.
    for (auto& d : WeekChallengeSettingData::Instance->dayConfig) {
      d.ladder1 = first;
      d.ladder2 = second;
    }
  }
  // Replaces the thresholds. Each pays 1000 plus its id in coins, so "5x1002" in the log is the
  // threshold with id 2.
  void Thresholds(std::vector<std::pair<int, int>> idAndNeed) {
    auto& list = WeekChallengeSettingData::Instance->weekConfig.weekRewards;
    list.clear();
    for (auto [id, need] : idAndNeed) {
      WeekChallengeSettingData::WeekItem w;
      w.id = id;
      w.needCount = need;
      w.rewards = Coins(1000 + id);
      list.push_back(w);
    }
  }
  // Makes the manager anew from the store, as a map load does, so a second call in a test acts as
  // a restart. References to the previous manager must not be used after it.
  WeekChallengeManager& Make() { return WeekChallengeManager::Create(); }
  static engine::DateTime Now() { return lk::GlobalVars::TimeNow(); }
  // Moves the clock to the next local midnight plus `seconds`.
  static void ToNextMidnight(double seconds = 0) {
    const engine::DateTime now = Now();
    // The ticks left until midnight, turned into seconds: at 12:00 that is 43200.
    const double left =
        static_cast<double>(now.Date().AddDays(1).Ticks() - now.Ticks()) / engine::TimeSpan::kTicksPerSecond;
    engine::Clock::Get().Advance(left + seconds);
  }

  Pipeline pipeline;
  std::unique_ptr<lk::ActivityManager> activities;
};

TEST_F(WeekChallengeTest, AWeekEndsAtTheMidnightThatStartsTheNextMonday) {
  struct Case {
    int year, month, day;  // the day the record is made
    int endDay;            // of the same month unless noted
    int endMonth;
  };
  // 2026-03-02 is a Monday.
  const Case cases[] = {
      {2026, 3, 2, 9, 3},   // Monday: the following Monday
      {2026, 3, 4, 9, 3},   // Wednesday
      {2026, 3, 8, 9, 3},   // Sunday: the next day
      {2026, 3, 7, 9, 3},   // Saturday
      {2026, 3, 31, 6, 4},  // a Tuesday at the month's end
  };
  for (const Case& c : cases) {
    // Made at 15:30, so the end must also drop the time of day: Wednesday 4 March at 15:30 gives
    // Monday 9 March at 00:00. A record made on a Monday runs to the following Monday and does not
    // end on its own day.
    const engine::DateTime made(c.year, c.month, c.day, 15, 30, 0, 0, engine::DateTimeKind::Local);
    const engine::DateTime end(WeekChallengeManager::WeekEndTick(made.Ticks()));
    EXPECT_EQ(end.Ticks(),
              engine::DateTime(c.year, c.endMonth, c.endDay, 0, 0, 0, 0, engine::DateTimeKind::Local).Ticks())
        << c.day << "." << c.month;
    // Also guards the table above against a mistyped date.
    EXPECT_EQ(end.GetDayOfWeek(), engine::DayOfWeek::Monday);
  }
}

TEST_F(WeekChallengeTest, ADayRecordEndingNowIsStillCurrentAndReplacedJustAfter) {
  Ladders({Goal(Type::DoMerge, 5)});
  WeekChallengeManager& m = Make();
  // One merge marks the old record: a count of 1 means it was kept, 0 that it was replaced. The
  // goal needs five, so nothing is paid.
  m.OnMergeItem();
  lk::DB::SetInt(WeekChallengeManager::DB_HasAnalyticsOpen_DayChallenge, 1);
  // The virtual clock stands still between this line and the check, so the end is met exactly.
  m.dayData->endTick = Now().Ticks();
  m.CheckEnd();
  EXPECT_EQ(m.dayData->mergeCount, 1) << "an end equal to now still runs";
  EXPECT_TRUE(lk::DB::HasKey(WeekChallengeManager::DB_HasAnalyticsOpen_DayChallenge));

  engine::Clock::Get().Advance(1);
  m.CheckEnd();
  EXPECT_EQ(m.dayData->mergeCount, 0);
  // The new record covers the whole calendar day from midnight, not 24 hours from the moment of
  // its making.
  EXPECT_EQ(m.dayData->startTick, Now().Date().Ticks());
  EXPECT_EQ(m.dayData->endTick, Now().Date().AddDays(1).Ticks());
  // The new day's start event was sent again, which sets the key anew.
  EXPECT_EQ(lk::DB::GetInt(WeekChallengeManager::DB_HasAnalyticsOpen_DayChallenge, 0), 1);
  // Read back from the store, since the record in memory alone would not show that it was written.
  auto stored =
      lk::KsJson::FromEngineJson<WeekChallengeManager::DayData>(lk::DB::GetString(WeekChallengeManager::kDayKey));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->mergeCount, 0) << "the new record was written";
}

TEST_F(WeekChallengeTest, ProgressAndPaidGoalsOutliveANewMapLoadButNotTheDay) {
  // Two merges finish the first goal and leave the second open, so the restart has both progress
  // and a paid goal to bring back.
  Ladders({Goal(Type::DoMerge, 2, 30), Goal(Type::DoMerge, 9)});
  Make().OnMergeItem();
  WeekChallengeManager::Instance->OnMergeItem();
  ASSERT_EQ(pipeline.Count("ChallengeDayTask"), 1);

  // The next map load makes the manager anew from the store.
  WeekChallengeManager& again = Make();
  EXPECT_EQ(again.dayData->mergeCount, 2);
  EXPECT_EQ(again.GetFinishedTask().size(), 1u);
  // Both merges still count after the load; the stored finished index is what keeps the goal from
  // paying again.
  again.CheckAllTask();
  EXPECT_EQ(pipeline.Count("ChallengeDayTask"), 1) << "a finished goal is not paid again";

  // Everything of the old day goes with it, the week stays.
  const int64_t weekEnd = again.weekData->endTick;
  // One second into the next day, so the day record has ended.
  ToNextMidnight(1);
  WeekChallengeManager& tomorrow = Make();
  EXPECT_EQ(tomorrow.dayData->mergeCount, 0);
  EXPECT_TRUE(tomorrow.GetFinishedTask().empty());
  // If the next day is a Monday the week record ends too, so its end is compared on other days
  // only. That keeps the test independent of the fixture's date.
  if (Now().GetDayOfWeek() != engine::DayOfWeek::Monday) EXPECT_EQ(tomorrow.weekData->endTick, weekEnd);
}

TEST_F(WeekChallengeTest, OneSpendFinishesEveryReachedGoalOncePlayingOrNot) {
  for (bool playing : {false, true}) {
    SCOPED_TRACE(playing ? "board playing" : "board not playing");
    // Both rounds share one store. Without this the second round would find its goals already
    // finished and pay nothing.
    lk::DB::DeleteKey(WeekChallengeManager::kDayKey);
    pipeline.credited.clear();
    Board board;
    board.playing = playing;
    // The overrides are declared after the board and so are destroyed before it at the end of the
    // round.
    lk::Seam<lk::IHudBoard>::Override onBoard(&board);
    lk::Seam<lk::IBoardScreens>::Override screens(&board);
    Ladders({Goal(Type::UseDiamond, 10, 11), Goal(Type::UseDiamond, 30, 33), Goal(Type::DoMerge, 5)});
    WeekChallengeManager& m = Make();
    // One spend of 50 reaches both 10 and 30, so both goals pay within this call, in ladder order.
    // The merge goal stays in play.
    m.OnUseDiamond(50);
    EXPECT_EQ(pipeline.credited, (std::vector<std::string>{"5x11 ChallengeDayTask", "5x33 ChallengeDayTask"}));
    EXPECT_EQ(m.GetPlayingTask().size(), 1u);
    // Neither a further spend nor an explicit check pays the two goals again.
    m.OnUseDiamond(50);
    m.CheckAllTask();
    EXPECT_EQ(pipeline.Count("ChallengeDayTask"), 2);
    auto stored =
        lk::KsJson::FromEngineJson<WeekChallengeManager::DayData>(lk::DB::GetString(WeekChallengeManager::kDayKey));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->finishIndex, (std::vector<int32_t>{0, 1}));
    // The 50 was written together with the goals it finished; the second spend has not reached the
    // store.
    EXPECT_EQ(stored->diamondCount, 50) << "a spend that finishes nothing is not written on its own";
    // One refresh for each of the two paid goals while the board plays, none otherwise.
    EXPECT_EQ(board.giftRefreshes, playing ? 2 : 0) << "item rewards wait on the board while it plays";
  }
}

TEST_F(WeekChallengeTest, StarAndTaskGoalsAreDividedByTheDaysDifficulty) {
  struct Case {
    float divisor;
    int target;
  };
  // A divisor of zero or less counts as 1.
  const Case cases[] = {{1.5f, 20}, {1.4f, 22}, {1.0f, 30}, {0.0f, 30}, {-2.0f, 30}};
  // The target is rounded up: 30 / 1.5 is 20, while 30 / 1.4 is about 21.4 and becomes 22. Merge
  // and diamond goals keep their 30 whatever the divisor.
  for (const Case& c : cases) {
    WeekChallengeManager& m = Make();
    m.dayData->difficultyTime = c.divisor;
    EXPECT_EQ(m.TargetOf(Goal(Type::GetStar, 30)), c.target) << c.divisor;
    EXPECT_EQ(m.TargetOf(Goal(Type::FinishTask, 30)), c.target) << c.divisor;
    EXPECT_EQ(m.TargetOf(Goal(Type::DoMerge, 30)), 30) << c.divisor;
    EXPECT_EQ(m.TargetOf(Goal(Type::UseDiamond, 30)), 30) << c.divisor;
  }
  Ladders({Goal(Type::GetStar, 30)});
  WeekChallengeManager& m = Make();
  // The manager was just made again, so the divisor is set anew. The target becomes 20: 19 stars
  // fall one short and the next one pays.
  m.dayData->difficultyTime = 1.5f;
  m.OnGetStar(19);
  EXPECT_EQ(pipeline.Count("ChallengeDayTask"), 0);
  m.OnGetStar(1);
  EXPECT_EQ(pipeline.Count("ChallengeDayTask"), 1);
}

TEST_F(WeekChallengeTest, WeekCoinsPayEachReachedThresholdOnceInOrder) {
  Thresholds({{1, 100}, {2, 200}, {3, 300}});
  Ladders({Goal(Type::DoMerge, 1, 10, 120), Goal(Type::DoMerge, 2, 10, 500)});
  WeekChallengeManager& m = Make();
  // Before the first payment the threshold with id 1 is next, and nothing lies behind it to look
  // back at.
  EXPECT_EQ(m.GetNextWeekChallenge()->id, 1);
  EXPECT_EQ(m.GetLastWeekChallenge(1), nullptr);
  // The first goal adds 120 to these 90, which makes 210 and passes 100 and 200 in one step. Both
  // thresholds must pay, the lower first and after the goal that brought the coins.
  m.weekData->weekCoin = 90;
  m.OnMergeItem();
  EXPECT_EQ(m.weekData->weekCoin, 210);
  EXPECT_EQ(pipeline.credited, (std::vector<std::string>{"5x10 ChallengeDayTask", "5x1001 ChallengeWeekTask",
                                                         "5x1002 ChallengeWeekTask"}));
  EXPECT_EQ(m.GetNextWeekChallenge()->id, 3);
  // The argument counts back from the next threshold: with id 3 next, 1 gives id 2 and 2 gives id
  // 1, while 3 runs off the start and gives null.
  EXPECT_EQ(m.GetLastWeekChallenge(1)->id, 2);
  EXPECT_EQ(m.GetLastWeekChallenge(2)->id, 1);
  EXPECT_EQ(m.GetLastWeekChallenge(3), nullptr);
  EXPECT_FALSE(m.CollectedAllWeekGift());

  // The second goal adds 500, and 710 passes the last threshold at 300.
  m.OnMergeItem();
  EXPECT_EQ(pipeline.Count("ChallengeWeekTask"), 3);
  EXPECT_TRUE(m.CollectedAllWeekGift());
  EXPECT_EQ(m.GetNextWeekChallenge(), nullptr);
  // With no next threshold there is nothing to count back from, so this is null as well.
  EXPECT_EQ(m.GetLastWeekChallenge(1), nullptr);
  const int coins = m.weekData->weekCoin;
  EXPECT_EQ(coins, 710);
  // Once every threshold is paid the score stops growing; a new week starts at 0.
  auto stored =
      lk::KsJson::FromEngineJson<WeekChallengeManager::WeekData>(lk::DB::GetString(WeekChallengeManager::kWeekKey));
  ASSERT_TRUE(stored);
  // The stored list keeps the ids in the order they were paid.
  EXPECT_EQ(stored->collectedReward, (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(WeekChallengeTest, TheSecondLadderComesOneGoalAtATimeAfterTheDailyBoxOpens) {
  // Each goal pays a different number of coins, from 1 to 4, so the log shows the order in which
  // they were finished.
  Ladders({Goal(Type::DoMerge, 1, 1)},
          {Goal(Type::DoMerge, 1, 2), Goal(Type::FinishTask, 1, 3), Goal(Type::UseDiamond, 5, 4)});
  WeekChallengeManager& m = Make();
  EXPECT_TRUE(m.dayData->isFirstLadder);
  // The one merge finishes the first ladder, and the second ladder's first goal is already reached.
  m.OnMergeItem();
  EXPECT_FALSE(m.dayData->isFirstLadder);
  // Finishing the first ladder switches to the second but does not take the daily box, which needs
  // its own call below.
  EXPECT_FALSE(m.dayData->collecedReward);
  EXPECT_EQ(pipeline.credited, (std::vector<std::string>{"5x1 ChallengeDayTask", "5x2 ChallengeDayTask"}));
  // A finish-task goal that comes into play waits for the next finished task.
  ASSERT_EQ(m.GetPlayingTask().size(), 1u);
  EXPECT_EQ(m.GetPlayingTask()[0].type, Type::FinishTask);
  // The first ladder's goal and the second ladder's first goal: finished goals of both ladders are
  // listed together.
  EXPECT_EQ(m.GetFinishedTask().size(), 2u);
  m.OnFinishTask();
  ASSERT_EQ(m.GetPlayingTask().size(), 1u);
  // The second ladder shows a single goal at a time, so the diamond goal appears once the task
  // goal is done.
  EXPECT_EQ(m.GetPlayingTask()[0].type, Type::UseDiamond);
  m.OnUseDiamond(5);
  EXPECT_TRUE(m.GetPlayingTask().empty());
  // One goal from the first ladder and three from the second.
  EXPECT_EQ(m.GetFinishedTask().size(), 4u);
  EXPECT_EQ(pipeline.Count("ChallengeDayTask"), 4);

  // The daily box pays once it is taken, and is remembered.
  m.GetDailyChallengeRewrad();
  EXPECT_EQ(pipeline.Count("5x500 ChallengeDayGift"), 1);
  // A manager made from the store still knows that the box was taken, so the flag was saved.
  EXPECT_TRUE(Make().dayData->collecedReward);
}

TEST_F(WeekChallengeTest, CountersIgnoreTheGameWhileTheChallengeIsClosed) {
  Ladders({Goal(Type::DoMerge, 1)});
  // One below the opening level. The goal needs a single merge, so a counter that ignored the
  // closed state would pay at once.
  lk::LocalUser::Current->MergeLevel = 9;
  WeekChallengeManager& m = Make();
  ASSERT_TRUE(m.dayData) << "the end check still runs";
  m.OnMergeItem();
  m.OnUseDiamond(10);
  EXPECT_EQ(m.dayData->mergeCount, 0);
  EXPECT_EQ(m.dayData->diamondCount, 0);
  EXPECT_TRUE(pipeline.credited.empty());
  EXPECT_FALSE(m.NeedPopWindow());
  // The same manager is asked again: whether the challenge is open is decided at the call, not
  // when the manager is made.
  lk::LocalUser::Current->MergeLevel = 10;
  EXPECT_TRUE(m.NeedPopWindow());
  // Marks the window as shown under its stored key, after which it is not asked for again.
  m.OnPopTipWindow();
  EXPECT_FALSE(m.NeedPopWindow());
  EXPECT_EQ(lk::DB::GetInt(WeekChallengeManager::kPopTipKey, 0), 1);
}

TEST_F(WeekChallengeTest, OldAndDamagedRecords) {
  // A record from before finished tasks took over star counting: its stars count as tasks too.
  WeekChallengeManager::DayData old;
  // The record has to cover today, from midnight to midnight, or the end check would replace it
  // before its counts could be converted.
  old.startTick = Now().Date().Ticks();
  old.endTick = old.startTick + engine::TimeSpan::kTicksPerDay;
  old.starCount = 12;
  old.taskCount = 3;
  lk::DB::SetString(WeekChallengeManager::kDayKey, lk::KsJson::ToEngineJson(old));
  EXPECT_EQ(Make().dayData->taskCount, 6);
  // The stored mark tells later loads that the conversion is done. The record keeps its 12 stars,
  // so without the mark they could be counted as tasks a second time.
  EXPECT_EQ(lk::DB::GetInt(WeekChallengeManager::kUpgradeKey, 0), 1);
  auto stored =
      lk::KsJson::FromEngineJson<WeekChallengeManager::DayData>(lk::DB::GetString(WeekChallengeManager::kDayKey));
  EXPECT_EQ(stored->taskCount, 6);
  EXPECT_EQ(Make().dayData->taskCount, 6) << "the migration runs once";

  // Texts that do not read are kept aside and new records made.
  lk::DB::SetString(WeekChallengeManager::kDayKey, "{\"startTick\": [");
  // One text is cut off in the middle and the other is not JSON at all; each must be handled
  // without harming the other record.
  lk::DB::SetString(WeekChallengeManager::kWeekKey, "not a record");
  // Cleared so that the two errors counted below are one for each damaged text.
  errors_.clear();
  WeekChallengeManager& m = Make();
  ASSERT_TRUE(m.dayData && m.weekData);
  EXPECT_EQ(m.dayData->startTick, Now().Date().Ticks());
  // The damaged text is kept unchanged under its key with "_Corrupt" added, while the key itself
  // receives a new record at once.
  EXPECT_EQ(lk::DB::GetString(std::string(WeekChallengeManager::kDayKey) + "_Corrupt"), "{\"startTick\": [");
  EXPECT_EQ(lk::DB::GetString(std::string(WeekChallengeManager::kWeekKey) + "_Corrupt"), "not a record");
  EXPECT_EQ(errors_.size(), 2u);
  EXPECT_FALSE(lk::KsJson::IsBlank(lk::DB::GetString(WeekChallengeManager::kDayKey)));
}

// The window, headless, from the shipped template.
class WeekChallengeWindowTest : public WeekChallengeTest {
 protected:
  void SetUp() override {
    WeekChallengeTest::SetUp();
    // The scene is shared by the whole process, so it is emptied here and again in TearDown.
    engine::Scene::Main().Clear();
    lk::UIWindowAnimation::RegisterComponent();
    // The bundle comes from the build directory, so the content has to be built before these tests
    // can run.
    bundle = engine::AssetBundle::LoadFromFile(std::string(LK_BUILD_DIR) + "/content/ui/ui_weekchallenge.bundle");
    ASSERT_TRUE(bundle);
    // The callback reads `bundle` through this fixture, so TearDown clears the source before it
    // releases the bundle.
    lk::BundleAssets::SetSource([this](const std::string& name) { return bundle->LoadPrefab(name); }, {}, {});
    // The smallest tree the window manager gets here: a rect root with its layers as children. It
    // must stand before InitLayer is given the root.
    engine::GameObject* ui = engine::Scene::Main().Create("UI");
    ui->transform()->SetIsRect(true);
    for (const char* l : {"Normal", "PopUp"})
      engine::Scene::Main().Create(l, ui->transform())->transform()->SetIsRect(true);
    mgr = std::make_unique<lk::UIWindowManager>();
    mgr->InitLayer(ui);
    // Four goals on the first ladder and one on the second. Only the task goal carries week coins,
    // which the score check on its row uses.
    Ladders(
        {Goal(Type::DoMerge, 1), Goal(Type::UseDiamond, 20), Goal(Type::GetStar, 30), Goal(Type::FinishTask, 3, 10, 5)},
        {Goal(Type::DoMerge, 9)});
    Thresholds({{1, 100}, {2, 300}, {3, 600}});
  }
  void TearDown() override {
    // Goes before the pool, the asset source, the bundle and the scene that its windows were built
    // from.
    mgr.reset();
    lk::SceneObjectPool::ResetInstance();
    lk::BundleAssets::SetSource({}, {}, {});
    bundle.reset();
    engine::Scene::Main().Clear();
    WeekChallengeTest::TearDown();
  }
  lk::UIWeekChallenge* Show() {
    // Without a window this is null and is passed on, which the tests check before they use it.
    auto* w = mgr->Pop<lk::UIWeekChallenge>();
    using S = lk::UIWindowManager::UIWindowState;
    // No frames run here, so the end of the animation is reported by hand until the window has
    // settled. The bound of two keeps a window that does not settle from looping for ever.
    for (int i = 0; w && i < 2 && (w->State == S::Showing || w->State == S::Hiding); ++i) w->OnPlayOver();
    return w;
  }
  // Looks at the object's own switch and not at its parents'; a null object counts as not shown.
  static bool Shown(engine::GameObject* g) { return g && g->activeSelf(); }

  std::shared_ptr<engine::AssetBundle> bundle;
  std::unique_ptr<lk::UIWindowManager> mgr;
};

// The window is kept between shows: a language changed meanwhile shows at the next one.
TEST_F(WeekChallengeWindowTest, TheTitleShowsInTheLanguageOfEachShow) {
  // Changes the language by replacing the table served under the name "English" and loading it
  // again.
  auto use = [](const std::string& title) {
    const std::string table =
        R"({"LocalizationItems": [{"Key": "UIWeekChallenge_Title", "Value": ")" + title + R"("}]})";
    // The table is captured by value because the installed source outlives this call.
    lk::TextAssetSource::Install([table](std::string_view name) -> std::optional<lk::TextAsset> {
      if (name != "English") return std::nullopt;
      return lk::TextAsset{"English", table};
    });
    lk::LocalizationManager::Load();
  };
  Make();
  use("Weekly challenge");
  lk::UIWeekChallenge* w = Show();
  ASSERT_NE(w, nullptr);
  engine::Text* shown = nullptr;
  // `true` includes inactive children, so the title is found whatever is switched off.
  for (engine::Text* t : w->gameObject()->GetComponentsInChildren<engine::Text>(true))
    if (t->gameObject()->name() == "Title") shown = t;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text(), "Weekly challenge");
  mgr->ClosePop();
  use("Défi de la semaine");
  // The kept window is shown again, which is why the text component found at the first show can
  // still be read afterwards.
  Show();
  EXPECT_EQ(shown->text(), "Défi de la semaine");
  // The text source and the loaded table are global, so both are put back for the tests that
  // follow.
  lk::TextAssetSource::Install(nullptr);
  lk::LocalizationManager::Reset();
}

TEST_F(WeekChallengeWindowTest, TheFirstLadderShowsItsGoalsInPlayALockRowAndTheFinishedOnes) {
  using R = lk::UIWeekChallenge::RowState;
  WeekChallengeManager& m = Make();
  // Finishes the merge goal, the first of four, and leaves three in play.
  m.OnMergeItem();
  m.weekData->weekCoin = 150;
  lk::UIWeekChallenge* w = Show();
  ASSERT_NE(w, nullptr);
  // Goals in play come first, then the lock row that stands for the second ladder, then the
  // finished goals.
  EXPECT_EQ(w->rowStates, (std::vector<R>{R::Current, R::Current, R::Current, R::Lock, R::Finished}));
  for (size_t i = 0; i < w->rowStates.size(); ++i) {
    EXPECT_TRUE(Shown(w->rows[i].obj)) << i;
    // Exactly one of the three parts of a row is switched on, the one that matches its state.
    EXPECT_EQ(Shown(w->rows[i].current), w->rowStates[i] == R::Current) << i;
    EXPECT_EQ(Shown(w->rows[i].lock), w->rowStates[i] == R::Lock) << i;
    EXPECT_EQ(Shown(w->rows[i].finished), w->rowStates[i] == R::Finished) << i;
  }
  // With the merge goal moved to the end, row 0 is the diamond goal and row 2 the task goal with
  // its 5 week coins.
  EXPECT_EQ(w->rows[0].taskProgressText->text(), "0/20");
  EXPECT_EQ(w->rows[2].scoreCount->text(), "+5");
  EXPECT_EQ(w->dayProgressText->text(), "1/4");
  // The bar is 705 wide when full, and one of four goals is done: 176.25.
  EXPECT_FLOAT_EQ(w->dayProgress->sizeDelta().x, 705.0f / 4);
  // The scale: a marker per threshold at its share of the last one, the last without its line.
  ASSERT_EQ(w->markers.size(), 3u);
  // The last threshold, 600, sits at the full width of 979.7, so 100 stands at about 163.3 and 300
  // at about 489.9.
  EXPECT_NEAR(w->markers[0].rect->anchoredPosition().x, 979.7f * 100 / 600, 0.01);
  EXPECT_NEAR(w->markers[1].rect->anchoredPosition().x, 979.7f * 300 / 600, 0.01);
  EXPECT_NEAR(w->markers[2].rect->anchoredPosition().x, 979.7f, 0.01);
  EXPECT_TRUE(Shown(w->markers[0].line));
  EXPECT_FALSE(Shown(w->markers[2].line));
  EXPECT_EQ(w->scoreText->text(), "150");
  // 150 of the last threshold's 600.
  EXPECT_FLOAT_EQ(w->weekProgress->fillAmount(), 0.25f);
  // Showing the window is enough to store the mark that it has popped.
  EXPECT_EQ(lk::DB::GetInt(WeekChallengeManager::kPopTipKey, 0), 1);
  // The finished goal of one merge says so in the singular ("Merge once"), a goal of three orders
  // in the plural.
  EXPECT_EQ(w->rows[4].finishedText->text(), "UIWeekChallenge_MergeTip_One");
  // No text table is installed in this test, so the label shows the key itself.
  EXPECT_EQ(w->rows[2].currentText->text(), "UIWeekChallenge_TaskTip");
}

TEST_F(WeekChallengeWindowTest, WithNothingInPlayOneNextRowLeadsTheFinishedGoalsAndNoScoreShows) {
  using R = lk::UIWeekChallenge::RowState;
  WeekChallengeManager& m = Make();
  // The state is written straight into the live records instead of being played through. The
  // second ladder has one goal, so with index 0 finished nothing is left in play.
  m.weekData->collectedReward = {1, 2, 3};
  m.dayData->isFirstLadder = false;
  m.dayData->finishIndex = {0};
  lk::UIWeekChallenge* w = Show();
  ASSERT_NE(w, nullptr);
  // One lock row, then the second ladder's finished goal and the four of the first.
  EXPECT_EQ(w->rowStates, (std::vector<R>{R::Lock, R::Finished, R::Finished, R::Finished, R::Finished, R::Finished}));
  // The day's progress counts the first ladder alone, so five finished goals still read "4/4".
  EXPECT_EQ(w->dayProgressText->text(), "4/4");
  EXPECT_FLOAT_EQ(w->dayProgress->sizeDelta().x, 705.0f);

  // Back in play with every threshold paid: the goal rows show no score.
  m.dayData->finishIndex.clear();
  mgr->ClosePop();
  w = Show();
  ASSERT_EQ(w->rowStates.front(), R::Current);
  // The second ladder's goal is back in play, but with all three thresholds paid its week coins
  // have nothing left to count towards.
  EXPECT_FALSE(Shown(w->rows[0].scoreIcon));
}

TEST_F(WeekChallengeWindowTest, TheBackKeyClosesTheWindowAsItsCloseButtonDoes) {
  Make();
  lk::UIWeekChallenge* w = Show();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(mgr->CurrentPop, w);
  // The key only begins the closing; the loop below reports the end of the hide animation, as
  // Show() does for opening.
  w->TriggerBackKey();
  using S = lk::UIWindowManager::UIWindowState;
  for (int i = 0; i < 2 && w->State == S::Hiding; ++i) w->OnPlayOver();
  EXPECT_NE(mgr->CurrentPop, w);
  // Either end state will do, since a closed window may be kept or destroyed.
  EXPECT_TRUE(w->State == S::Hide || w->State == S::Destory);
}

TEST_F(WeekChallengeWindowTest, AScaleWhoseTopIsZeroPlacesNoMarkerAndShowsNoProgress) {
  // The only threshold needs 0, so the scale has no length: a marker's share would be 0 / 0 and
  // the bar's 40 / 0. The window must skip both divisions, leaving no markers and an empty bar.
  Thresholds({{1, 0}});
  WeekChallengeManager& m = Make();
  m.weekData->weekCoin = 40;
  lk::UIWeekChallenge* w = Show();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->markers.empty());
  EXPECT_FLOAT_EQ(w->weekProgress->fillAmount(), 0.0f);
}

}  // namespace
