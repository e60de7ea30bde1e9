// The item bar's event panels and flights over the shipped bar template, with recording doubles
// of the features they show. Animations are recorded by the strip's player and landed by the
// tests; fills and clips run on the virtual clock. Localisation is not loaded, so texts read as
// their keys.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "board_screen/windows/item_bar_panel_seams.h"
#include "board_screen/windows/ui_item_bar_flows.h"
#include "board_screen/windows/ui_item_bar_panels.h"
#include "board_screen/windows/ui_merge_item_bar.h"
#include "engine/clock.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/timer.h"
#include "shell/merge_project_setting.h"
#include "shell/module_switch.h"
#include "tests/board_screen/task_strip_fixture.h"

namespace lk::test {
namespace {

using Bar = UIMergeItemBar;
using Banner = UIMergeItemBar::BannerType;
// SetUp installs a panel factory for each banner listed here and TearDown clears the same ones, so
// both loops stay in step when a banner is added.
constexpr Banner kEventBanners[] = {Banner::BP, Banner::WeekChallenge, Banner::Race, Banner::Dance, Banner::Ranking};

// Tests write these public fields and then ask the panel to redraw. level and progress are the
// settled values, while tmpLevel and tmpProgress are where a gain's fill starts: with tmpLevel 3
// and level 5 the panel first reads "3" and ends on "5".
class FakePass : public IItemBarBattlePass {
 public:
  bool active = true, finished = false, popTip = false;
  int32_t level = 3, exp = 20, need = 80, tmpLevel = 3, waiting = 0;
  // Progress is a field of its own and is not computed from exp and need. The defaults agree, 20 /
  // 80 = 0.25, so a test that changes one side has to change the other to keep text and fill
  // consistent.
  float progress = 0.25f, tmpProgress = 0.25f;
  int pops = 0;
  bool IsActive() override { return active; }
  int32_t Level() override { return level; }
  int32_t Exp() override { return exp; }
  bool FinishPass() override { return finished; }
  float GetLevelProgress() override { return progress; }
  int32_t GetNextLevelExp(int32_t) override { return need; }
  int32_t TmpLevel() override { return tmpLevel; }
  float GetTmpProgress() override { return tmpProgress; }
  int32_t WaittingCollectRewardCount() override { return waiting; }
  bool NeedPopTipWindow() override { return popTip; }
  std::string GetDeltaTime() override { return "1d2h"; }
  void PopBattlePass() override { ++pops; }
};

// Builds a reward with a single coin entry. The amounts differ between uses, so a journal line
// such as "PlayCollectEffect 5" tells which reward flew.
MergeRewards Coins(int32_t n) {
  MergeRewards r;
  auto c = std::make_shared<MergeReward>();
  c->type = MergeReward::RewardType::Coin;
  c->count = n;
  r.mergeRewards.push_back(c);
  return r;
}

// The record behind the weekly panel. collected counts the week rewards already taken and doubles
// as the index of the next one, so setting it moves the whole ladder; pending stands for a reached
// reward whose effect has not been played.
class FakeWeek : public IItemBarWeekChallenge {
 public:
  bool firstLadder = true, collectedDaily = false, pending = false;
  int32_t finished = 2, ladder = 5, weekCoin = 0, collected = 0;
  float difficulty = 1;
  std::vector<ItemBarChallenge> playing;
  std::vector<ItemBarWeekReward> rewards{{30, Coins(5)}, {60, Coins(9)}};
  int grants = 0;
  bool IsActive() override { return true; }
  bool IsFirstLadder() override { return firstLadder; }
  bool CollectedDailyReward() override { return collectedDaily; }
  int32_t FinishedCount() override { return finished; }
  int32_t FirstLadderCount() override { return ladder; }
  float DifficultyTime() override { return difficulty; }
  std::vector<ItemBarChallenge> GetPlayingTask() override { return playing; }
  int32_t WeekCoin() override { return weekCoin; }
  std::vector<ItemBarWeekReward> WeekRewards() override { return rewards; }
  bool CollectedAllWeekGift() override { return collected >= static_cast<int32_t>(rewards.size()); }
  // With one reward collected this gives rewards[1], the 60-coin one. The check comes first
  // because collected equals the vector's size once all are taken, which would index past its end.
  std::optional<ItemBarWeekReward> GetNextWeekChallenge() override {
    if (CollectedAllWeekGift()) return std::nullopt;
    return rewards[static_cast<size_t>(collected)];
  }
  // Counts back from the next reward: collected 1 and last 1 give index 0, the 30-coin reward.
  // With nothing collected the index is -1 and the result is empty; it is also empty once every
  // reward is taken.
  std::optional<ItemBarWeekReward> GetLastWeekChallenge(int32_t last) override {
    const int32_t i = collected - last;
    if (CollectedAllWeekGift() || i < 0) return std::nullopt;
    return rewards[static_cast<size_t>(i)];
  }
  bool WaittingPlayWeekGiftEffect() override { return pending; }
  void ClearWaittingPlayWeekGiftEffect() override { pending = false; }
  std::string GetDayTimeStr() override { return "5h"; }
  // Flips the day's state as well as counting the call, so a redraw after the button press sees
  // the reward as collected.
  void GetDailyChallengeRewrad() override {
    ++grants;
    collectedDaily = true;
  }
  void PopWeekChallenge() override {}
};

class FakeRace : public IItemBarMergeRace {
 public:
  bool active = true, racing = true, processing = false;
  int32_t score = 10, rank = 3;
  int tryPopFinish = 0;
  bool IsActive() override { return active; }
  bool IsRacingState() override { return racing; }
  bool IsProcessing() override { return processing; }
  int32_t GetPlayerScore() override { return score; }
  int32_t GetPlayerRank() override { return rank; }
  // Follows the score on a scale of 100, matching the "/100" text: a score of 40 fills 0.4 of the
  // bar.
  float GetPlayerProgress() override { return static_cast<float>(score) / 100.0f; }
  std::string GetTotalProgressStr() override { return "/100"; }
  std::string GetCountdownStr() override { return "3h"; }
  void TryPopFinish() override { ++tryPopFinish; }
  void PopMergeRace() override {}
};

class FakeDance : public IItemBarDanceParty {
 public:
  int32_t store = 0;
  // Keeps the calls in order, because the test checks that entering the dance board comes before
  // closing the HUD.
  std::vector<std::string> calls;
  bool IsActive() override { return true; }
  int32_t GetStoreCount() override { return store; }
  float GetTaskProcess() override { return 0.3f; }
  int32_t CompleteTaskCount() override { return 3; }
  int32_t TotalTaskCount() override { return 10; }
  std::string GetCountdownStr() override { return "1h"; }
  std::string CollectItemIcon() override { return "dance_item"; }
  void EnterGame() override { calls.push_back("EnterGame"); }
  void SetHudOpen(bool open) override { calls.push_back(open ? "hud open" : "hud closed"); }
};

class FakeRanking : public IItemBarRanking {
 public:
  bool active = true, finish = false, maxExp = false, claim = false;
  int32_t exp = 40, need = 100;
  std::string id = "Garden";
  bool IsActive() override { return active; }
  bool IsFinish() override { return finish; }
  // The parameter hides the member of the same name, so the result depends on the argument alone.
  // Ten times the task id lets a test trace the number on a flight: id 3 shows as 30.
  int32_t GetTaskValue(int32_t id) override { return id * 10; }
  std::string GetCurrentIdentifier() override { return id; }
  int32_t GetCurrentExp() override { return exp; }
  int32_t GetCurrentLevelExp() override { return need; }
  bool IsMaxExp() override { return maxExp; }
  bool IsNeedClaimProgressReward() override { return claim; }
  bool IsNeedClaimRankingRewards() override { return false; }
  engine::TimeSpan GetLeftTime() override { return engine::TimeSpan::FromSeconds(3600); }
  void PopRanking() override {}
};

// Gives each test a real bar over the doubles below. Tests change a double's fields, call the
// panel or the bar's events, then move the clock with Run and finish recorded animations with the
// player's Land calls.
class ItemBarPanelsTest : public TaskStripFixture {
 protected:
  // The doubles, module switches, project and panel factories are in place before the bar is
  // created, and the journal is cleared last. Lines written during creation would otherwise be
  // counted by the tests that count journal entries.
  void SetUp() override {
    TaskStripFixture::SetUp();
    // The game's deferred calls run on its frame hook.
    Timer::ResetForTests();
    // The capture copies the hook that is already there before the assignment replaces it, so the
    // base fixture's frame work still runs, and runs first. The timer's clocks move on before its
    // Update, which lets a call that falls due within this frame run in this frame.
    app->onUpdate = [tick = app->onUpdate] {
      tick();
      Timer::AdvanceClocks(engine::Clock::Get().DeltaTime());
      Timer::Update();
    };
    Seam<IItemBarBattlePass>::Replace(&pass);
    Seam<IItemBarWeekChallenge>::Replace(&week);
    Seam<IItemBarMergeRace>::Replace(&race);
    Seam<IItemBarDanceParty>::Replace(&dance);
    Seam<IItemBarRanking>::Replace(&ranking);
    // Every event banner with its panel and tab: the dance party and the ranking switched on, in
    // the build that has the ranking tab.
    savedSwitch = ModuleSwitch::Instance;
    // A new instance takes the switches set below, so the saved one is left untouched and TearDown
    // can simply put it back.
    ModuleSwitch::Instance = std::make_shared<ModuleSwitch>();
    // Pointers to members let one loop set the same two fields on four separate switches.
    for (auto item :
         {&ModuleSwitch::MergeRace, &ModuleSwitch::WeekChallenge, &ModuleSwitch::DanceParty, &ModuleSwitch::Ranking}) {
      auto& sw = (*ModuleSwitch::Instance).*item;
      sw.cloudKey = "x";
      sw.m_active = 1;
    }
    savedProject = MergeProjectSetting::m_current;
    auto project = std::make_shared<KsProject>();
    project->code = 319;
    MergeProjectSetting::m_current = project;
    // The factories are static to the bar class, so they outlive this bar; TearDown has to set
    // them back to null.
    for (Banner b : kEventBanners) Bar::SetPanelFactory(b, ItemBarEventPanelFactory(b));
    bar = windows->Create<Bar>(std::string());
    ASSERT_NE(bar, nullptr);
    windows->ShowWithoutAnim(bar);
    // A borrowed pointer: the bar owns its events object, so ev is valid only as long as the bar
    // is.
    ev = bar->events.get();
    ASSERT_NE(ev, nullptr);
    journal.lines.clear();
  }
  // The two borrowed pointers are dropped first. The base fixture then tears down while the
  // factories, switches and project are still the ones the bar was made under, and those
  // process-wide values are restored after it.
  void TearDown() override {
    bar = nullptr;
    ev = nullptr;
    TaskStripFixture::TearDown();
    for (Banner b : kEventBanners) Bar::SetPanelFactory(b, nullptr);
    ModuleSwitch::Instance = savedSwitch;
    MergeProjectSetting::m_current = savedProject;
    Timer::ResetForTests();
  }
  // A missing image reads as -1, outside the 0 to 1 range of a fill, so an equality check on it
  // fails with a message instead of crashing.
  static float FillOf(const engine::Image* i) { return i ? i->fillAmount() : -1; }
  // Null counts as hidden. The object's own active flag is read, not its parents', so a child of a
  // hidden panel still reads as shown when its own flag is set.
  static bool Shown(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }
  static bool Shown(const engine::Transform* t) { return t && t->gameObject()->activeSelf(); }
  // A completion that counts its calls.
  static std::function<void()> Counter(int& n) {
    // Holds the counter by reference, so the int must outlive every frame in which the callback
    // could still run. The tests keep it in the scope that runs those frames.
    return [&n] { ++n; };
  }

  SeamScope seams;
  FakePass pass;
  FakeWeek week;
  FakeRace race;
  FakeDance dance;
  FakeRanking ranking;
  std::shared_ptr<ModuleSwitch> savedSwitch;
  std::shared_ptr<KsProject> savedProject;
  Bar* bar = nullptr;
  ItemBarEvents* ev = nullptr;
};

// ---- battle pass ----

TEST_F(ItemBarPanelsTest, BattlePassPanelShowsLevelProgressAndWaitingRewards) {
  // The dot follows the waiting count alone, also on a finished pass. A finished pass shows the
  // max text and a full bar even though the double's progress is still 0.25 and its experience
  // still 20 of 80.
  struct Case {
    bool finished;
    int32_t waiting;
    std::string text;
    float fill;
    bool dot;
    std::string dotText;
  } cases[] = {
      {false, 0, "20/80", 0.25f, false, ""},
      {false, 3, "20/80", 0.25f, true, "3"},
      {true, 1, "UI_Max", 1.0f, true, "1"},
  };
  UIBattlePassItem& p = *ev->m_bpItem;
  for (const Case& c : cases) {
    pass.finished = c.finished;
    pass.waiting = c.waiting;
    p.Refresh();
    EXPECT_EQ(TextOf(p.progressText), c.text) << c.finished;
    EXPECT_FLOAT_EQ(FillOf(p.progress), c.fill) << c.finished;
    EXPECT_EQ(TextOf(p.levelText), "3");
    EXPECT_EQ(Shown(p.redDot), c.dot) << c.waiting;
    // The number is checked only when the dot shows; the text under a hidden dot is not part of
    // the contract.
    if (c.dot) EXPECT_EQ(TextOf(p.redDotText), c.dotText);
  }
}

// A gained level fills to the end, restarts from empty and fills to the new progress: one wrap.
TEST_F(ItemBarPanelsTest, BattlePassGainFillsOneWrapThenCallsBackOnce) {
  UIBattlePassItem& p = *ev->m_bpItem;
  pass.tmpLevel = 3;
  pass.level = 5;  // two levels gained, one wrap shown
  pass.tmpProgress = 0.5f;
  pass.progress = 0.25f;
  int done = 0;
  // The call writes the old level at once, and the new one is expected only after the fill has
  // wrapped and reached its end.
  p.PlayProgress(Counter(done));
  EXPECT_EQ(TextOf(p.levelText), "3");
  Run(0.38f);  // (1 - 0.5) x 0.8 = 0.4 s to the end of the bar
  // At an even pace 0.38 s adds 0.38 / 0.8 = 0.475 to the starting 0.5, which puts the fill near
  // 0.975, just short of the wrap.
  EXPECT_GT(FillOf(p.progress), 0.9f);
  EXPECT_EQ(done, 0);
  Run(0.05f);
  // By now 0.43 s have passed, 0.03 s after the wrap, so the fill is near 0.04. Without the
  // restart it would still be close to full.
  EXPECT_LT(FillOf(p.progress), 0.25f);  // restarted from empty
  Run(0.3f);                             // 0.25 x 0.8 = 0.2 s to the new progress
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(FillOf(p.progress), 0.25f, 1e-4);
  EXPECT_EQ(TextOf(p.levelText), "5");
  // A further second shows that no leftover timer calls the completion again.
  Run(1);
  EXPECT_EQ(done, 1);

  // Without a new level the fill moves straight on, and a gain of nothing still calls back.
  pass.tmpLevel = pass.level;
  // Start and target are equal, so there is no distance to fill. The same counter goes on from 1,
  // and the callback makes it 2.
  pass.tmpProgress = pass.progress = 0.6f;
  p.PlayProgress(Counter(done));
  Run(0.1f);
  EXPECT_EQ(done, 2);
}

// Three tokens collected in quick succession fly together once the last has finished its first
// animation; each lands as one progress gain, and the pass window pops once for all three.
TEST_F(ItemBarPanelsTest, QuickBattlePassTokensFlyTogetherAndPopThePassOnce) {
  // Makes the double ask for the pass window, so that the number of pops at the end can be
  // checked.
  pass.popTip = true;
  for (int x = 0; x < 3; ++x) {
    Put(x, 0, 1, 1);
    ev->OnCollectBP(nullptr, Position(x, 0));
  }
  EXPECT_EQ(bar->curType, Banner::BP);
  EXPECT_TRUE(Shown(ev->m_bpItem->transform));
  ASSERT_EQ(player.Count("CollectElement_Before"), 3u);
  EXPECT_EQ(player.plays[player.Of("CollectElement_Before")[0]].anim.timeScale, 0.5f);
  // Two of the three first animations finish here. The tokens wait as one batch, and the flight
  // starts when as many have finished as are waiting, so two out of three must not start it.
  player.Land(player.Of("CollectElement_Before")[0]);
  player.Land(player.Of("CollectElement_Before")[1]);
  Run(0.1f);
  EXPECT_EQ(player.Count("CollectElement_Fly"), 0u);  // the third has not finished its first animation
  player.Land(player.Of("CollectElement_Before")[2]);
  Run(0.1f);
  ASSERT_EQ(player.Count("CollectElement_Fly"), 3u);
  // The waiting list and the finished count are reset together. If one kept its old value, the
  // next batch would be compared against a stale number and could fly too early or not at all.
  EXPECT_TRUE(ev->waittingBpTrans.empty());
  EXPECT_EQ(ev->finishedBeforeCount, 0);
  for (size_t i : player.Of("CollectElement_Fly")) {
    EXPECT_EQ(player.plays[i].anim.sound, "sound_bpcollect");
    EXPECT_EQ(player.plays[i].anim.endTrigger, "BpCollect");
  }
  // The flights belong to a bar flow, so the banner stays locked until they land and the flow
  // moves on.
  EXPECT_TRUE(bar->LockChangeType());
  player.LandAll("CollectElement_Fly");
  Run(1.5f);
  EXPECT_EQ(pass.pops, 1);
  EXPECT_FALSE(bar->LockChangeType());  // the flow went on; later flows are not blocked
}

// Collecting a token does not by itself take the bar from a running flow. Both the banner change
// and the flight wait their turn, even when the token's first animation has long finished.
TEST_F(ItemBarPanelsTest, TokenCollectedDuringAnotherFlowKeepsTheBannerUntilItsFlight) {
  bar->flowManager.Begin("Other");
  // This step has no action that would move the flow on, so it holds the bar locked until the test
  // calls GoToNextFlow itself.
  bar->flowManager.Charge("Hold");
  bar->flowManager.End();
  Run(0.05f);
  ASSERT_TRUE(bar->LockChangeType());
  Put(0, 0, 1, 1);
  ev->OnCollectBP(nullptr, Position(0, 0));
  EXPECT_EQ(bar->curType, Banner::MergeItem);
  player.LandAll("CollectElement_Before");
  Run(0.1f);
  EXPECT_EQ(player.Count("CollectElement_Fly"), 0u);
  EXPECT_EQ(bar->curType, Banner::MergeItem);
  // Releases the holding flow. The token's own flow is next, and it switches the banner to the
  // pass and starts the flight.
  bar->flowManager.GoToNextFlow();
  Run(0.1f);
  EXPECT_EQ(player.Count("CollectElement_Fly"), 1u);
  EXPECT_EQ(bar->curType, Banner::BP);
}

// ---- weekly challenge ----

TEST_F(ItemBarPanelsTest, WeeklyPanelFollowsTheDayRecord) {
  ItemBarChallenge goal;
  goal.rewards = Coins(7);
  // The double's counts stay at 2 finished out of 5 throughout. The first row divides them, 2 / 5
  // = 0.4, while the second reads "5/5" with a full bar because the ladder is marked done,
  // whatever the finished count says.
  struct Case {
    const char* name;
    bool firstLadder, collected;
    std::vector<ItemBarChallenge> playing;
    std::string text;
    float fill;
    bool open, collect, reward;
  } cases[] = {
      {"first ladder 2 of 5", true, false, {}, "2/5", 0.4f, true, false, false},
      {"ladder done, reward waiting", false, false, {}, "5/5", 1, false, true, false},
      {"collected, goal in play", false, true, {goal}, "0/1", 0, true, false, true},
      {"collected, nothing in play", false, true, {}, "1/1", 1, true, false, false},
  };
  UIWeeklyItem& w = *ev->m_weeklyItem;
  for (const Case& c : cases) {
    week.firstLadder = c.firstLadder;
    week.collectedDaily = c.collected;
    week.playing = c.playing;
    w.Refresh();
    EXPECT_EQ(TextOf(w.progressText), c.text) << c.name;
    EXPECT_FLOAT_EQ(FillOf(w.progress), c.fill) << c.name;
    EXPECT_EQ(Shown(w.openBtn), c.open) << c.name;
    EXPECT_EQ(Shown(w.collectBtn), c.collect) << c.name;
    EXPECT_EQ(Shown(w.rewardImg), c.reward) << c.name;
    if (c.reward) EXPECT_EQ(TextOf(w.rewardCount), goal.rewards.GetCountStr()) << c.name;
    // A plain refresh leaves both boards hidden; they appear when a goal's completion is played.
    EXPECT_FALSE(Shown(w.taskBoard->trans));
    EXPECT_FALSE(Shown(w.weekBoard->trans));
  }
}

TEST(ItemBarWeeklyTargets, StarAndTaskGoalsAreDividedByTheDayFactorRoundedUp) {
  using T = ItemBarChallenge::Type;
  struct Case {
    T type;
    int32_t need;
    float factor;
    int32_t shown;
  } cases[] = {
      {T::FinishTask, 10, 1.5f, 7},  {T::GetStar, 10, 1.5f, 7},  {T::DoMerge, 10, 1.5f, 10},
      {T::UseDiamond, 10, 1.5f, 10}, {T::FinishTask, 10, 1, 10},
  };
  for (const Case& c : cases) {
    ItemBarChallenge item;
    item.type = c.type;
    item.needCount = c.need;
    EXPECT_EQ(UIWeeklyItem::TargetOf(item, c.factor), c.shown) << static_cast<int>(c.type);
  }
}

// The board announces a finished goal, so both halves of the text are the target: 10 / 1.5 rounded
// up gives "7/7". Setting collected to 2 means both week rewards are taken, and week coins then
// have nothing left to count towards.
TEST_F(ItemBarPanelsTest, FinishTaskBoardShowsTheTargetAndTheScoreOnlyWhileWeekRewardsRemain) {
  UIWeeklyItem::FinishTaskBoard& b = *ev->m_weeklyItem->taskBoard;
  ItemBarChallenge item;
  item.type = ItemBarChallenge::Type::FinishTask;
  item.needCount = 10;
  item.weekCoinCount = 4;
  week.difficulty = 1.5f;
  b.Refresh(item);
  EXPECT_EQ(TextOf(b.f_progress), "7/7");
  EXPECT_EQ(TextOf(b.tip), "UIWeekChallenge_TaskTip");
  EXPECT_TRUE(Shown(b.scoreIcon));
  EXPECT_EQ(TextOf(b.f_scoreCount), "4");
  week.collected = 2;
  b.Refresh(item);
  EXPECT_FALSE(Shown(b.scoreIcon));
}

// A goal of one merge or one order reads in the singular ("Merge once", "Finish 1 order").
TEST_F(ItemBarPanelsTest, FinishTaskBoardTellsAGoalOfOneInTheSingular) {
  UIWeeklyItem::FinishTaskBoard& b = *ev->m_weeklyItem->taskBoard;
  using T = ItemBarChallenge::Type;
  // Merge and order goals have a separate key for a count of one. The star goal keeps its single
  // key even for one.
  const struct {
    T type;
    int32_t need;
    const char* tip;
  } cases[] = {
      {T::DoMerge, 1, "UIWeekChallenge_MergeTip_One"},   {T::DoMerge, 2, "UIWeekChallenge_MergeTip"},
      {T::FinishTask, 1, "UIWeekChallenge_TaskTip_One"}, {T::FinishTask, 3, "UIWeekChallenge_TaskTip"},
      {T::GetStar, 1, "UIWeekChallenge_StarTip"},
  };
  // A factor of 1 keeps each shown target equal to needCount, so the singular is chosen from the
  // number in the table.
  week.difficulty = 1;
  for (const auto& c : cases) {
    ItemBarChallenge item;
    item.type = c.type;
    item.needCount = c.need;
    b.Refresh(item);
    EXPECT_EQ(TextOf(b.tip), c.tip) << static_cast<int>(c.type) << " x" << c.need;
  }
}

// Rewards at 30 and 60 coins, none collected.
TEST_F(ItemBarPanelsTest, WeekBoardGrowsByTheGoalsCoinsWithoutAReward) {
  UIWeeklyItem::WeekBoard& b = *ev->m_weeklyItem->weekBoard;
  ItemBarChallenge goal;
  goal.weekCoinCount = 10;
  week.weekCoin = 15;  // 5 before the goal
  b.ShowWeekBoard(goal);
  ASSERT_TRUE(Shown(b.trans));
  // The full bar is 378 wide and stands for the 30 coins of the next reward. The board opens at
  // the coins held before the goal, 15 - 10 = 5, so 5 / 30 x 378 = 63.
  EXPECT_NEAR(b.weekProgress->sizeDelta().x, 63, 1e-3);
  EXPECT_EQ(TextOf(b.weekProgressTextFront), "5");
  EXPECT_EQ(TextOf(b.weekProgressTextBack), "30");
  int done = 0;
  b.PlayEffect(Counter(done));
  Run(1.05f);
  // The fill ends at the 15 coins now held: 15 / 30 x 378 = 189.
  EXPECT_NEAR(b.weekProgress->sizeDelta().x, 189, 1e-3);
  // The 30-coin reward was not reached, so its five coins must not fly.
  EXPECT_EQ(journal.Count("PlayCollectEffect 5"), 0);
  Run(1.5f);  // the hide clip after 0.5 s
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(Shown(b.trans));
}

// 25 coins before a goal worth 10 while the board plays: the 30-coin reward was reached.
TEST_F(ItemBarPanelsTest, WeekBoardStopsAtTheReachedRewardFliesItAndClearsTheFlag) {
  UIWeeklyItem::WeekBoard& b = *ev->m_weeklyItem->weekBoard;
  ItemBarChallenge goal;
  goal.weekCoinCount = 10;
  week.weekCoin = 35;
  // One reward counts as taken, so the next in the double is the one at 60. Because its effect is
  // still pending, the board must measure against the 30-coin reward just reached.
  week.collected = 1;
  week.pending = true;
  b.ShowWeekBoard(goal);
  // 35 - 10 = 25 coins before the goal, so the bar opens at 25 / 30 x 378 = 315.
  EXPECT_NEAR(b.weekProgress->sizeDelta().x, 25.0f / 30 * 378, 1e-3);
  int done = 0;
  b.PlayEffect(Counter(done));
  // The flag is cleared as soon as the effect starts, before a frame has run, so a second call
  // cannot play the same reward again.
  EXPECT_FALSE(week.pending);
  Run(1.05f);
  // Coins past the reward do not stretch the bar: 35 of 30 still stops at the full 378.
  EXPECT_NEAR(b.weekProgress->sizeDelta().x, 378, 1e-3);
  // The reward at 30 holds five coins and the one at 60 holds nine, so the number shows that the
  // reached reward flew, not the next one.
  EXPECT_EQ(journal.Count("PlayCollectEffect 5"), 1);
  Run(1.5f);
  EXPECT_EQ(done, 1);
}

// Every board operation calls its completion exactly once, also with nothing to animate.
TEST_F(ItemBarPanelsTest, BoardOperationsWithNothingToAnimateStillCallBackOnce) {
  UIWeeklyItem& w = *ev->m_weeklyItem;
  ItemBarChallenge goal;
  goal.weekCoinCount = 10;
  // arrange sets the state and act starts the operation with the counting callback. The rows share
  // one fixture and run in order, so a row inherits what earlier rows set; the third puts
  // collected back to 0 after the second raised it to 2.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<void(std::function<void()>)> act;
  } cases[] = {
      {"hide a hidden week board", [&] { AppExtensions::SetActive(w.weekBoard->trans->gameObject(), false); },
       [&](auto cb) { w.weekBoard->HideWeekBoard(cb); }},
      {"week effect with every reward collected", [&] { week.collected = 2; },
       [&](auto cb) { w.weekBoard->PlayEffect(cb); }},
      {"week bar already at its target",
       [&] {
         week.collected = 0;
         week.weekCoin = 15;
         AppExtensions::SetActive(w.weekBoard->trans->gameObject(), true);
         // Places the bar at 15 / 30 x 378 = 189, the width the effect would fill to, so the fill
         // has no distance to cover.
         w.weekBoard->weekProgress->SetSizeDelta({15.0f / 30 * 378, 46});
       },
       [&](auto cb) { w.weekBoard->PlayEffect(cb); }},
      {"race effect with nothing requested", [] {}, [&](auto cb) { ev->m_raceItem->PlayEffect(cb); }},
      {"race finish", [] {}, [&](auto cb) { ev->m_raceItem->PlayFinish(cb); }},
      {"dance effect", [] {}, [&](auto cb) { ev->m_danceItem->PlayEffect(cb); }},
      {"ranking effect", [] {}, [&](auto cb) { ev->m_rankingItem->PlayEffect(3, nullptr, cb); }},
      {"task board with week board", [] {},
       [&](auto cb) {
         // The board has to be filled from the goal before it is shown.
         w.taskBoard->Refresh(goal);
         w.taskBoard->ShowWithWeekBoard({1, 2, 0}, cb);
       }},
  };
  for (const Case& c : cases) {
    c.arrange();
    int done = 0;
    c.act(Counter(done));
    // Some operations chain several steps, where a landing starts a delay or another animation.
    // Four rounds of time followed by landings carry such a chain to its end, and any second
    // callback would show up as well.
    for (int i = 0; i < 4; ++i) {
      Run(0.6f);
      player.LandAll();
    }
    EXPECT_EQ(done, 1) << c.name;
  }
}

TEST_F(ItemBarPanelsTest, FinishedDailyChallengeForcesTheWeeklyBannerAndEndsOnce) {
  ItemBarChallenge goal;
  goal.weekCoinCount = 10;
  goal.rewards = Coins(3);
  week.weekCoin = 15;
  // Starting from another event's banner proves that the daily challenge really switches the bar.
  bar->ChangeType(Banner::Race, true, false);
  ASSERT_EQ(bar->curType, Banner::Race);
  int all = 0;
  ev->OnFinishDayChallenge(goal, Counter(all));
  Run(0.05f);
  EXPECT_EQ(bar->curType, Banner::WeekChallenge);
  EXPECT_TRUE(Shown(ev->m_weeklyItem->transform));
  EXPECT_FALSE(Shown(ev->m_raceItem->transform));
  EXPECT_TRUE(Shown(ev->m_weeklyItem->weekBoard->trans));
  // Each round gives timed steps half a second and then finishes the recorded animations, which
  // may start the next ones. The limit of eight rounds turns a stuck flow into a failed check
  // instead of an endless loop.
  for (int i = 0; i < 8 && all == 0; ++i) {
    Run(0.5f);
    player.LandAll();
  }
  EXPECT_EQ(all, 1);
  EXPECT_EQ(journal.Count("PlayCollectEffect 3"), 1);  // the goal's reward flew
  EXPECT_FALSE(bar->LockChangeType());
  // The score position is taken once per panel.
  const engine::Vector3 kept = ev->m_weeklyItem->weekBoard->tmp_scorePos;
  // Moving the icon by 50 and asking again must still give the first position. Flights therefore
  // keep their target even if the icon moves while an animation is playing.
  ev->m_weeklyItem->weekBoard->scoreIcon->SetPosition({kept.x + 50, kept.y, 0});
  EXPECT_EQ(ev->m_weeklyItem->weekBoard->GetScoreIconPos(), kept);
}

TEST_F(ItemBarPanelsTest, CollectButtonGrantsTheDailyRewardAndRedraws) {
  // Ladder done and daily reward not yet collected is the state that shows the collect button.
  week.firstLadder = false;
  ev->m_weeklyItem->Refresh();
  ASSERT_TRUE(Shown(ev->m_weeklyItem->collectBtn));
  ev->m_weeklyItem->collectBtn->onClick.Invoke();
  EXPECT_EQ(week.grants, 1);
  EXPECT_FALSE(Shown(ev->m_weeklyItem->collectBtn));
  // No goal is in play after the grant, so the redrawn panel shows the day as complete.
  EXPECT_EQ(TextOf(ev->m_weeklyItem->progressText), "1/1");
}

// ---- merge race ----

TEST_F(ItemBarPanelsTest, RaceBadgeShowsTheRankUpToFour) {
  // The badge picture stops at the fourth, but the number does not: rank 6 uses the picture for 4
  // and still reads "6".
  struct Case {
    int32_t rank;
    std::string sprite, text;
  } cases[] = {{6, "paiming_4", "6"}, {2, "paiming_2", "2"}, {4, "paiming_4", "4"}, {1, "paiming_1", "1"}};
  UIMergeRaceItem& r = *ev->m_raceItem;
  for (const Case& c : cases) {
    race.rank = c.rank;
    // With the last rank equal to the current one, the refresh sees no change and draws at once
    // instead of playing a rank tip.
    r.m_lastRank = c.rank;
    r.Refresh();
    EXPECT_EQ(SpriteOf(r.m_imageRank), c.sprite) << c.rank;
    EXPECT_EQ(TextOf(r.m_textRank), c.text) << c.rank;
    EXPECT_FALSE(r.m_refreshing);
  }
}

TEST_F(ItemBarPanelsTest, FirstRaceRefreshTakesScoreAndRankWithoutAnimation) {
  UIMergeRaceItem& r = *ev->m_raceItem;
  // Zero in both last values means that nothing has been shown yet. The jump from 0 to 40 is then
  // a first reading, not a gain to animate.
  r.m_lastScore = r.m_lastRank = 0;
  race.score = 40;
  race.rank = 2;
  r.Refresh();
  EXPECT_EQ(r.m_lastScore, 40);
  EXPECT_EQ(r.m_lastRank, 2);
  EXPECT_FALSE(r.m_refreshing);
  EXPECT_FALSE(bar->LockChangeType());
  EXPECT_EQ(TextOf(r.m_textProgress), "40");
  EXPECT_FLOAT_EQ(FillOf(r.m_imageProgress), 0.4f);
}

TEST_F(ItemBarPanelsTest, RaceRankChangesPlayTheirTipInTheRaceFlow) {
  // A smaller rank is better, so 3 to 1 is a rise and 2 to 5 a fall. Each picks its own text and
  // face, while the sound is the same.
  struct Case {
    int32_t from, to;
    std::string tip, emoji;
  } cases[] = {{3, 1, "UI_MergeRace_RankUp", "emoji_deyi"}, {2, 5, "UI_MergeRace_RankDown", "emoji_angry"}};
  UIMergeRaceItem& r = *ev->m_raceItem;
  for (const Case& c : cases) {
    journal.lines.clear();
    // Keeps the score unchanged, so the rank tip is the only animation that can play.
    r.m_lastScore = race.score;
    r.m_lastRank = c.from;
    race.rank = c.to;
    r.Refresh();
    Run(0.05f);
    EXPECT_TRUE(bar->LockChangeType()) << c.to;
    EXPECT_TRUE(Shown(r.m_maskTip));
    EXPECT_EQ(TextOf(r.m_textRankTip), c.tip);
    EXPECT_EQ(SpriteOf(r.m_emojiIcon), c.emoji);
    EXPECT_EQ(journal.Count("sound sound_mergerace_rank"), 1);
    Run(1);
    EXPECT_FALSE(Shown(r.m_maskTip));
    EXPECT_FALSE(r.m_refreshing);
    EXPECT_FALSE(bar->LockChangeType()) << c.to;
  }
}

// A refresh asked for during an animation runs right after it, never in parallel.
TEST_F(ItemBarPanelsTest, RaceRefreshesQueueBehindTheRunningOne) {
  UIMergeRaceItem& r = *ev->m_raceItem;
  r.m_lastScore = 10;
  r.m_lastRank = 3;
  race.score = 30;  // a score rise: the star animation
  r.Refresh();
  ASSERT_TRUE(r.m_refreshing);
  race.rank = 1;
  r.Refresh();  // queued
  EXPECT_EQ(r.m_queue.size(), 1u);
  // The queued refresh has not touched the stored rank. Had it done so, the rank change would
  // already look handled when its turn came, and no tip would play.
  EXPECT_EQ(r.m_lastRank, 3);
  Run(0.5f);
  // Half a second in, the score animation is still running and the rank tip must not yet cover it.
  EXPECT_TRUE(r.m_refreshing);  // the star's fill still runs
  EXPECT_FALSE(Shown(r.m_maskTip));
  Run(0.5f);
  EXPECT_TRUE(r.m_queue.empty());
  // After a full second the star has finished and the queue has been drained, which is when the
  // new rank is taken over.
  EXPECT_EQ(r.m_lastRank, 1);  // the queued refresh ran after the star
  Run(1);
  EXPECT_FALSE(r.m_refreshing);
  EXPECT_EQ(TextOf(r.m_textProgress), "30");
}

TEST_F(ItemBarPanelsTest, RaceFinishResetsLastValuesAndQueuesTheResultAfterTheStep) {
  UIMergeRaceItem& r = *ev->m_raceItem;
  r.m_lastScore = 10;
  r.m_lastRank = 3;
  race.processing = true;
  // The later checks compare with the count taken here, so calls made before this point do not
  // matter.
  const int before = race.tryPopFinish;
  r.Refresh();
  // Zero is the state of a panel that has shown nothing yet, so the next race's first refresh
  // takes its values without animation.
  EXPECT_EQ(r.m_lastScore, 0);
  EXPECT_EQ(r.m_lastRank, 0);
  // The refresh itself does not open the result. That happens in a later frame, after the running
  // step.
  EXPECT_EQ(race.tryPopFinish, before);
  Run(0.1f);
  EXPECT_EQ(race.tryPopFinish, before + 1);
  EXPECT_FALSE(bar->LockChangeType());
}

// ---- dance party and ranking ----

TEST_F(ItemBarPanelsTest, DancePanelShowsTheRunAndItsButtonsEnterTheDanceBoard) {
  UIDancePartyItem& d = *ev->m_danceItem;
  d.Refresh();
  EXPECT_FLOAT_EQ(FillOf(d.m_imageProgress), 0.3f);
  EXPECT_EQ(TextOf(d.m_textProgress), "3");
  EXPECT_EQ(TextOf(d.m_textProgress1), "/10");
  EXPECT_FALSE(Shown(d.m_dotBg));
  // The dot depends on the stored count: hidden at 0, shown with the number at 2.
  dance.store = 2;
  d.Refresh();
  EXPECT_TRUE(Shown(d.m_dotBg));
  EXPECT_EQ(TextOf(d.m_dotText), "2");
  ASSERT_NE(d.m_buttonOpen, nullptr);
  ASSERT_NE(d.m_buttonInfo, nullptr);
  d.m_buttonOpen->onClick.Invoke();
  Run(1);
  d.m_buttonInfo->onClick.Invoke();
  // Both buttons do the same two things in the same order: enter the dance board, then close the
  // HUD.
  EXPECT_EQ(dance.calls, (std::vector<std::string>{"EnterGame", "hud closed", "EnterGame", "hud closed"}));
}

TEST_F(ItemBarPanelsTest, RankingPanelShowsSeasonAndProgressAndIgnoresAFinishedSeason) {
  UIRankingItem& r = *ev->m_rankingItem;
  r.Refresh();
  // The sprite names come from the season's identifier in lower case, "Garden" giving the garden
  // icon and background.
  EXPECT_EQ(SpriteOf(r.m_collectIcon), "itembar_icon_garden");
  EXPECT_EQ(SpriteOf(r.m_collectBg), "itenbar_bg_garden");
  EXPECT_FLOAT_EQ(FillOf(r.m_imageProgress), 0.4f);
  EXPECT_EQ(TextOf(r.m_textProgress), "40");
  EXPECT_EQ(TextOf(r.m_textProgress1), "/100");
  // At maximum experience there is no next target. The bar is full, the first text is hidden, and
  // the second one carries the total instead of "/100".
  ranking.maxExp = true;
  ranking.exp = 900;
  r.Refresh();
  EXPECT_FLOAT_EQ(FillOf(r.m_imageProgress), 1);
  EXPECT_FALSE(Shown(r.m_textProgress));
  EXPECT_EQ(TextOf(r.m_textProgress1), "900");
  // The values below would all change the drawing. The old total and icon staying in place shows
  // that a finished season is not redrawn at all.
  ranking.finish = true;
  ranking.maxExp = false;
  ranking.exp = 1;
  ranking.id = "Harbor";
  r.Refresh();
  EXPECT_EQ(TextOf(r.m_textProgress1), "900");
  EXPECT_EQ(SpriteOf(r.m_collectIcon), "itembar_icon_garden");
}

TEST_F(ItemBarPanelsTest, RankingFlightNeedsARunningRankingAndItsTab) {
  struct Case {
    const char* name;
    bool active, finish, tab;
    size_t flights;
  } cases[] = {
      {"running with its tab", true, false, true, 1},
      {"not active", false, false, true, 0},
      {"season over", true, true, true, 0},
      {"no ranking tab", true, false, false, 0},
  };
  // The real tab is kept aside because the loop sets ev->rankTab for each row, to this tab or to
  // null.
  engine::Transform* tab = ev->rankTab;
  ASSERT_NE(tab, nullptr);
  for (const Case& c : cases) {
    player.plays.clear();
    ranking.active = c.active;
    ranking.finish = c.finish;
    ev->rankTab = c.tab ? tab : nullptr;
    ev->OnTaskFinish(2);
    Run(0.05f);
    EXPECT_EQ(player.Count("GetTargetShow"), c.flights) << c.name;
    // The flight has two recorded animations with a pause between them: the icon is shown, 0.25 s
    // pass, then it moves to the tab. Landing once would leave the second one open and the bar
    // locked.
    player.LandAll();
    Run(0.3f);
    player.LandAll();
    Run(0.1f);
    // Rows without a flight must leave the bar free too, so no flow may stay behind when the
    // flight is refused.
    EXPECT_FALSE(bar->LockChangeType()) << c.name;
  }
}

TEST_F(ItemBarPanelsTest, RankingFlightCarriesTheSeasonIconAndPointsToTheTab) {
  ranking.exp = 10;
  ev->StartRankingFlow(3);
  Run(0.05f);
  ASSERT_EQ(player.Count("GetTargetShow"), 1u);
  engine::GameObject* obj = player.plays[player.Of("GetTargetShow")[0]].anim.object;
  ASSERT_NE(obj, nullptr);
  auto* item = AppExtensions::FindComponent<engine::SpriteRenderer>(obj->transform(), "Item");
  auto* num = AppExtensions::FindComponent<engine::Text>(obj->transform(), "Num");
  ASSERT_TRUE(item && item->sprite && num);
  EXPECT_EQ(item->sprite->name, "itembar_icon_garden");
  // The task value from the double for id 3: 3 x 10 = 30.
  EXPECT_EQ(num->text(), "30");
  player.LandAll();
  Run(0.2f);
  EXPECT_EQ(player.Count("TargetGoTo"), 0u);  // 0.25 s on show first
  Run(0.1f);
  // The pause has now lasted 0.2 + 0.1 = 0.3 s, past its 0.25 s.
  ASSERT_EQ(player.Count("TargetGoTo"), 1u);
  EXPECT_EQ(player.plays[player.Of("TargetGoTo")[0]].anim.to, ev->rankTab->position());
  // The experience changes while the icon is in the air, so "55" on the panel proves a redraw
  // after the landing and not an earlier one.
  ranking.exp = 55;
  player.LandAll();
  Run(0.05f);
  EXPECT_EQ(TextOf(ev->m_rankingItem->m_textProgress), "55");  // RankingChange redrew the panel
  EXPECT_FALSE(bar->LockChangeType());
}

// The dance flight is not a bar flow: the banner changes while it flies.
TEST_F(ItemBarPanelsTest, DanceItemFlightBlocksNoBannerChange) {
  ASSERT_NE(ev->danceTab, nullptr);
  ev->OnCollectDancePartyItem(ev->m_danceItem->transform);
  ASSERT_EQ(player.Count("CollectElement_Before_New"), 1u);
  EXPECT_EQ(player.plays[0].anim.timeScale, 0.75f);
  EXPECT_FALSE(bar->LockChangeType());
  // The token's first animation has not landed yet, so this change happens in the middle of the
  // flight.
  bar->ChangeType(Banner::Ranking, true, false);
  EXPECT_EQ(bar->curType, Banner::Ranking);
  player.LandAll();
  ASSERT_EQ(player.Count("CollectElement_Fly"), 1u);
  // The flight still goes to the dance tab although the ranking banner is showing.
  EXPECT_EQ(player.plays[player.Of("CollectElement_Fly")[0]].anim.to, ev->danceTab->position());
  // Without the dance party's seam nothing flies.
  Seam<IItemBarDanceParty>::Replace(nullptr);
  ev->OnCollectDancePartyItem(ev->m_danceItem->transform);
  // The count stays at the one flight from before, so the second call started nothing.
  EXPECT_EQ(player.Count("CollectElement_Before_New"), 1u);
}

// A flow step that reaches the dance or ranking panel's effect goes on, so later flows run.
TEST_F(ItemBarPanelsTest, DanceAndRankingEffectsLetTheFlowGoOn) {
  // The second flow can run only after the first has moved on, so a bar that is unlocked at the
  // end proves that both effects called back.
  FlowManager& flows = bar->flowManager;
  flows.Begin("Dance");
  flows.Charge("Effect").Then([&] { ev->m_danceItem->PlayEffect([&] { flows.GoToNextFlow(); }); });
  flows.End();
  flows.Begin("Ranking");
  flows.Charge("Effect").Then([&] { ev->m_rankingItem->PlayEffect(1, nullptr, [&] { flows.GoToNextFlow(); }); });
  flows.End();
  Run(0.1f);
  EXPECT_FALSE(bar->LockChangeType());
  bar->ChangeType(Banner::Dance, true, false);
  EXPECT_EQ(bar->curType, Banner::Dance);
}

TEST_F(ItemBarPanelsTest, CountdownsAreWrittenWhileThePanelShows) {
  bar->ChangeType(Banner::BP, true, false);
  Run(0.05f);
  EXPECT_EQ(TextOf(ev->m_bpItem->timeText), "1d2h");
  EXPECT_EQ(TextOf(ev->m_weeklyItem->timeText), "");  // hidden panels leave theirs alone
}

}  // namespace
}  // namespace lk::test
