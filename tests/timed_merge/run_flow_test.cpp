// A run's life: opening, the clock, pause and extensions, time up, winning, the reward and the
// unload with its best score, and the run's analytics.
#include "timed_fixture.h"

#include "engine/object.h"

namespace timedtest {
namespace {

// Virtual time drives these tests: Advance moves the clock, and the run reacts to it at the next
// Tick. A flow set with ChangeFlow is likewise carried on by later ticks, through the reward to
// the unload that empties Instance. The fixture's d records windows, events and credits as text,
// so the tests can check both what happened and in which order. Since a second run is refused
// while one exists, a test that opens several must see each one unloaded first.
TEST_F(TimedTest, OpeningShowsTheStartWindowLocksThePanelAndASecondRunIsRefused) {
  engine::GameObject* root = engine::Scene::Main().Create("Scene");
  engine::GameObject* room = engine::Scene::Main().Create("Room", root->transform());
  engine::GameObject* mask = engine::Scene::Main().Create("RoomMask", room->transform());
  mask->SetActive(false);
  lk::TimeMergeLogic::LoadSubMergeGame(false, 0);
  ASSERT_NE(lk::TimeMergeLogic::Instance, nullptr);
  EXPECT_TRUE(mask->activeSelf());
  EXPECT_EQ(lk::TimeMergeLogic::Instance->GetFlow(), Flow::WaittingStart);
  // The whole journal is compared, so the order counts: the panel is locked before the start
  // window opens, and the join event comes last.
  EXPECT_EQ(d.journal, (std::vector<std::string>{"lock", "PopStart", "GA JoinTimeMergeNormal"}));
  // Before its first start a run never times out.
  Advance(500);
  Tick();
  EXPECT_EQ(lk::TimeMergeLogic::Instance->GetFlow(), Flow::WaittingStart);

  lk::TimeMergeLogic* first = lk::TimeMergeLogic::Instance;
  // The exception is caught by hand because its message is checked too, not just that something
  // was thrown.
  try {
    lk::TimeMergeLogic::LoadSubMergeGame(true, 0);
    ADD_FAILURE() << "a second run opened";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "重复的单例：TimeMergeLogic");
  }
  // The refused call must leave the first run as it was, still in normal mode although a challenge
  // was asked for.
  EXPECT_EQ(lk::TimeMergeLogic::Instance, first);
  EXPECT_FALSE(first->challengeMode);
  // The HUD's entry logs the refusal instead of passing it on.
  lk::TimeMergeEntry entry;
  EXPECT_NO_THROW(entry.LoadSubMergeGame(true, 20));
  EXPECT_EQ(lk::TimeMergeLogic::Instance, first);
  engine::Scene::Main().Clear();
}

TEST_F(TimedTest, TheClockRunsFromStartGameAndTimeIsUpOnlyOnceEndTimeHasPassed) {
  auto& run = Run();
  EXPECT_TRUE(d.Has("T07 TimeMerge 0"));
  EXPECT_FLOAT_EQ(run.endTime, Now() + 90);
  // This lands exactly on the end time, where the run still plays; the next hundredth of a second
  // ends it.
  Advance(90);
  Tick();
  EXPECT_EQ(run.GetFlow(), Flow::Playing);  // endTime == now is not yet up
  Advance(0.01);
  Tick();
  EXPECT_EQ(run.GetFlow(), Flow::WaittingAction);
  EXPECT_TRUE(d.Has("PopTimeUp"));
}

TEST_F(TimedTest, APauseKeepsTheRemainingTimeAndAnExtensionReplacesWhatWasLeft) {
  auto& run = Run();
  Advance(30);
  run.PauseGame();
  // After 30 of the 90 seconds, 60 are left. Pausing for another 30 must move the end time by the
  // same 30.
  const float left = run.endTime - Now();
  Advance(30);
  run.ResumeGame();
  EXPECT_FLOAT_EQ(run.endTime - Now(), left);

  // One second more than the 60 that were left.
  Advance(61);
  Tick();
  ASSERT_EQ(run.GetFlow(), Flow::WaittingAction);
  run.OnAddTime(20, 10);
  EXPECT_EQ(run.GetFlow(), Flow::WaittingStart);
  EXPECT_TRUE(d.Has("PopAddTime 20"));
  EXPECT_EQ(lk::TimeMergeLogic::challengeCost, 10);
  Advance(7);  // the start window stays up a while; that time is not the run's
  run.OnAddTimeResume(20);
  // The extension counts from the moment of resuming: 20 seconds remain, neither reduced by the 7
  // spent in the window nor joined to the old end time.
  EXPECT_FLOAT_EQ(run.endTime - Now(), 20);
  Advance(20.01);
  Tick();
  EXPECT_EQ(run.GetFlow(), Flow::WaittingAction);
}

TEST_F(TimedTest, TheUnloadKeepsABetterScoreInBothModesLogsItsBucketAndClearsTheRun) {
  struct Case {
    bool challenge;
    int32_t score;
    const char* event;
  };
  // The pairs sit on bucket edges, and the upper edge belongs to the lower bucket: 5000 is still
  // bucket 0 and 5001 is 1, 11000 is 3 and 11001 is 4. A challenge logs under its own event name.
  const Case cases[] = {{false, 5000, "GA TimeMergeScore0"},          {false, 5001, "GA TimeMergeScore1"},
                        {false, 11000, "GA TimeMergeScore3"},         {false, 11001, "GA TimeMergeScore4"},
                        {true, 13001, "GA TimeMergeChallengeScore5"}, {true, 15001, "GA TimeMergeChallengeScore6"}};
  for (const Case& c : cases) {
    // An earlier case may have raised the best score, so each one starts again from 5000.
    lk::LocalUser::Current->TimeMergeScore = 5000;
    d.journal.clear();
    auto& run = Run(c.challenge);
    run.userMergeData->Score = c.score;
    run.ChangeFlow(Flow::Fail);
    // The tick limit keeps a run that never unloads from hanging the test; the check below then
    // fails instead.
    for (int i = 0; i < 4 && lk::TimeMergeLogic::Instance; ++i) Tick();
    EXPECT_EQ(lk::TimeMergeLogic::Instance, nullptr) << c.score;
    EXPECT_TRUE(d.Has(c.event)) << c.event;
    EXPECT_TRUE(d.Has("unlock"));
    EXPECT_TRUE(d.Has("clear view"));
    // The better score is kept even though the run ended in Fail, and an equal one changes
    // nothing.
    EXPECT_EQ(lk::LocalUser::Current->TimeMergeScore, std::max(5000, c.score)) << c.score;
  }
}

TEST_F(TimedTest, ANormalRunQuitWithoutAStarPaysNothingAndUnloadsTheNextFrame) {
  auto& run = Run();
  run.ChangeFlow(Flow::Fail);
  // Each tick takes one step: to the reward, then to closing the popup with nothing to show, then
  // to the unload.
  Tick();
  EXPECT_EQ(run.GetFlow(), Flow::GetReward);
  Tick();
  EXPECT_TRUE(d.Has("close pop"));
  EXPECT_FALSE(d.Has("show rewards"));
  EXPECT_TRUE(d.credits.empty());
  Tick();
  EXPECT_EQ(lk::TimeMergeLogic::Instance, nullptr);
}

TEST_F(TimedTest, StarRewardsPayTheReachedStarsCappedAtTheLastRewardAndNeverInAChallenge) {
  struct Case {
    bool challenge;
    int32_t score;
    std::vector<std::string> credits;
    const char* event;
  };
  // The first star is reached at exactly 3000, so 2999 pays nothing. With three stars the event
  // still names the third, while the credit stays at the second reward.
  const Case cases[] = {
      {false, 2999, {}, nullptr},
      {false, 3000, {"1x10 TimeMerge"}, "GA GetTimeMergeReward1"},
      {false, 6500, {"1x20 TimeMerge"}, "GA GetTimeMergeReward2"},
      {false, 10000, {"1x20 TimeMerge"}, "GA GetTimeMergeReward3"},  // three stars, two rewards: the second
      {true, 10000, {}, nullptr},
  };
  for (const Case& c : cases) {
    d.journal.clear();
    d.credits.clear();
    auto& run = Run(c.challenge);
    run.userMergeData->Score = c.score;
    // Set to match the expected credits, so the reward window is only waited for when something
    // was paid.
    d.hasReward = !c.credits.empty();
    run.ChangeFlow(Flow::Fail);
    Tick();
    // The credit is already made on the first tick, before the reward window has been shown or
    // closed.
    EXPECT_EQ(d.credits, c.credits) << c.score;
    if (c.event) EXPECT_TRUE(d.Has(c.event)) << c.event;
    Tick();
    if (d.hasReward) {
      EXPECT_EQ(run.GetFlow(), Flow::WaittingAction);
      ASSERT_TRUE(d.rewardEnd);
      // Calling the kept callback plays the part of the reward window closing; until then the run
      // stays in WaittingAction.
      d.rewardEnd();
      EXPECT_EQ(run.GetFlow(), Flow::WaittingUnload);
    }
    for (int i = 0; i < 3 && lk::TimeMergeLogic::Instance; ++i) Tick();
    ASSERT_EQ(lk::TimeMergeLogic::Instance, nullptr);
  }
}

TEST_F(TimedTest, WinOrFailRequestedTwiceSendsTheFinishEventTwice) {
  auto& run = Run(true);
  run.userMergeData->Score = 700;
  run.AnalyticsSetWin_Challenge(true);
  run.ChangeFlow(Flow::Win);
  // No tick runs between the two requests. The second logs the same text as the first, S1
  // included, although it asks for Fail.
  run.ChangeFlow(Flow::Fail);
  EXPECT_EQ(d.Count("T07_F TimeMergeChallenge id0 finish0 score700 cost0 S1"), 2);
}

TEST_F(TimedTest, WithoutItsWindowsARunStartsAtOnceAndTimeUpEndsIt) {
  // With these seams empty nobody can press start or answer the time-up window, so the run has to
  // move on by itself.
  lk::Seam<lk::ITimeMergeStartPopup>::Replace(nullptr);
  lk::Seam<lk::ITimeMergeTimeUpPopup>::Replace(nullptr);
  lk::Seam<lk::ITimeMergeViewFactory>::Replace(nullptr);
  lk::LocalUser::Current->TimeMergeScore = 100;
  lk::TimeMergeLogic::LoadSubMergeGame(true, 10);
  ASSERT_NE(lk::TimeMergeLogic::Instance, nullptr);
  EXPECT_EQ(lk::TimeMergeLogic::Instance->GetFlow(), Flow::Playing);
  EXPECT_TRUE(d.Has("T07 TimeMergeChallenge 0 pay"));
  lk::TimeMergeLogic::Instance->userMergeData->Score = 150;
  // One second past the 90 of a run, so the first tick finds the time up.
  Advance(91);
  for (int i = 0; i < 5 && lk::TimeMergeLogic::Instance; ++i) Tick();
  EXPECT_EQ(lk::TimeMergeLogic::Instance, nullptr);
  // A challenge whose score beats the best ends as won.
  EXPECT_TRUE(d.Has("T07_F TimeMergeChallenge id0 finish0 score150 cost10 S1 pay"));
  EXPECT_EQ(lk::LocalUser::Current->TimeMergeScore, 150);
}

}  // namespace
}  // namespace timedtest
