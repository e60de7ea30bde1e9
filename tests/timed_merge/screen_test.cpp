// The timed run's screen: its time texts and clip choices, the gauges' fill, the board view's
// missing bag, the start, offer, win and quit windows driving the run, and the panel's score bar,
// star marks and record tag.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/object.h"
#include "engine/ui_image.h"
#include "framework/db.h"
#include "hud/activity_manager.h"
#include "tests/timed_merge/timed_fixture.h"
#include "timed_merge/merge_view_time.h"
#include "timed_merge/time_merge_manager.h"
#include "timed_merge/time_merge_popups.h"
#include "timed_merge/ui_time_merge.h"

namespace {

using lk::MergeViewTime;
using lk::UITimeMerge;
using timedtest::Flow;
using timedtest::Position;

// The fraction is cut, not rounded, and anything below zero is shown as zero. 65.5 becomes 65
// whole seconds, 1 * 60 + 5, so the text is 01:05; 4.9 gives 00:04.
TEST(TimedScreenTexts, TimeTextShowsWholeMinutesAndSeconds) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {{90, "01:30"}, {65.5f, "01:05"}, {4.9f, "00:04"}, {0, "00:00"}, {-3, "00:00"}, {600, "10:00"}};
  for (const auto& c : cases) EXPECT_EQ(MergeViewTime::TimeText(c.seconds), c.text) << c.seconds;
}

// 59.99 is the telling row: rounding would give 01:00, a minute the run no longer has, while
// cutting the fraction gives 00:59.
TEST(TimedScreenTexts, PauseWindowShowsWhatIsLeft) {
  const struct {
    float seconds;
    const char* text;
  } cases[] = {{65.9f, "01:05"}, {9, "00:09"}, {59.99f, "00:59"}, {0, "00:00"}};
  for (const auto& c : cases) EXPECT_EQ(lk::UITimeMergePause::RemainText(c.seconds), c.text) << c.seconds;
}

// Counts 0 and 1 share the first clip, 2 takes the second, and 3 or more stay on the third. Fever
// is decided before the count, so even 0 taps give the third clip then.
TEST(TimedScreenTexts, GeneratorClipFollowsTheQuickTapsAndFever) {
  const struct {
    int32_t quickTaps;
    bool fever;
    const char* clip;
  } cases[] = {{0, false, "AniUI_Time_bao1"}, {1, false, "AniUI_Time_bao1"}, {2, false, "AniUI_Time_bao2"},
               {3, false, "AniUI_Time_bao3"}, {7, false, "AniUI_Time_bao3"}, {0, true, "AniUI_Time_bao3"},
               {1, true, "AniUI_Time_bao3"}};
  for (const auto& c : cases)
    EXPECT_EQ(MergeViewTime::ProduceClip(c.quickTaps, c.fever), c.clip) << c.quickTaps << " " << c.fever;
}

// The top level is tested before the cap of seven: level 5 of 5 plays the max sound although
// sound_merge5 would be in range, and level 9 of 12 falls back to sound_merge7.
TEST(TimedScreenTexts, MergeSoundStopsAtSevenBelowTheTop) {
  const struct {
    int32_t level, top;
    const char* sound;
  } cases[] = {{2, 12, "sound_merge2"},
               {7, 12, "sound_merge7"},
               {9, 12, "sound_merge7"},
               {12, 12, "sound_mergemax"},
               {5, 5, "sound_mergemax"}};
  for (const auto& c : cases) EXPECT_EQ(MergeViewTime::MergeSound(c.level, c.top), c.sound) << c.level;
}

// The fill is linear between -13.3 and -2.7, a travel of 10.6. Half way is -13.3 + 0.5 * 10.6 =
// -8.0.
TEST(TimedScreenTexts, GaugeFillRunsFromEmptyToTheThreshold) {
  EXPECT_FLOAT_EQ(MergeViewTime::FeverBar::FillY(0), -13.3f);
  EXPECT_FLOAT_EQ(MergeViewTime::FeverBar::FillY(1), -2.7f);
  EXPECT_FLOAT_EQ(MergeViewTime::FeverBar::FillY(0.5f), -8.0f);
}

// A divisor of zero or below returns 1 before any division. Above the divisor the fraction is not
// capped: 8001 over 8000 stays slightly more than 1, so a caller must not take 1 as its upper
// limit.
TEST(TimedScreenTexts, ScoreBarWithoutADivisorIsFull) {
  EXPECT_FLOAT_EQ(UITimeMerge::ScoreFraction(0, 0), 1);
  EXPECT_FLOAT_EQ(UITimeMerge::ScoreFraction(50, -4), 1);
  EXPECT_FLOAT_EQ(UITimeMerge::ScoreFraction(3000, 10000), 0.3f);
  EXPECT_FLOAT_EQ(UITimeMerge::ScoreFraction(8001, 8000), 8001.0f / 8000.0f);
}

TEST(TimedScreenView, EveryBagOperationIsRefused) {
  MergeViewTime view;
  // The calls go through the base type because that is what the view factory hands to the run. A
  // bag call reaching this view is a logic error and has to surface as an exception, not pass
  // unnoticed.
  lk::MergeView& v = view;
  EXPECT_THROW(v.OpenMergeBag(nullptr), std::logic_error);
  EXPECT_THROW(v.CloseMergeBag(nullptr), std::logic_error);
  EXPECT_THROW(v.IsInBagBtnArea({}), std::logic_error);
  EXPECT_THROW(v.RefreshBag(), std::logic_error);
  EXPECT_THROW(v.RefreshBag(Position(1, 1)), std::logic_error);
  EXPECT_THROW(v.RefreshBag(1, 1), std::logic_error);
  EXPECT_THROW(v.PlayUnlockBag(0, 0, true), std::logic_error);
  EXPECT_THROW(v.MoveBagBlock(Position(0, 0), {}), std::logic_error);
  EXPECT_THROW(v.ExchangeBagBlock(Position(0, 0), Position(1, 0)), std::logic_error);
  EXPECT_THROW(v.UpdateBagBlockCd(0, 0, engine::TimeSpan(0)), std::logic_error);
  EXPECT_THROW(v.GetBagGridView(0, 0), std::logic_error);
  EXPECT_THROW(v.AddItemToMergeArea(401, Position(0, 0)), std::logic_error);
  EXPECT_THROW(v.OnPushToBag(true, Position(0, 0)), std::logic_error);
  // Clearing a bag selection is the exception among these calls: it must return quietly even
  // though the view has no bag.
  EXPECT_NO_THROW(v.ResetSelectBagBlock(Position(0, 0)));
}

class TimedWindows : public timedtest::TimedTest {};

TEST_F(TimedWindows, StartWindowStartsOrResumesOnlyWhenItHasClosed) {
  // The run is loaded directly instead of through Run(), because Run() also calls StartGame and
  // would skip the waiting state that the window has to end.
  lk::TimeMergeLogic::LoadSubMergeGame(false, 0);
  auto& run = *lk::TimeMergeLogic::Instance;
  ASSERT_EQ(run.GetFlow(), Flow::WaittingStart);
  lk::UITimeMergeStart start;
  start.isAddTime = false;
  start.OnHideOver();
  EXPECT_EQ(run.GetFlow(), Flow::Playing);
  // 90 is the duration in TestRecord. endTime is an absolute reading of the same realtime clock as
  // Now(), not a remaining length.
  EXPECT_FLOAT_EQ(run.endTime, Now() + 90);
  // After an extension the window resumes with the extension's seconds.
  run.OnAddTime(30, 0);
  EXPECT_EQ(run.GetFlow(), Flow::WaittingStart);
  // Five seconds pass while the window is still up. The end time is expected at 30 seconds after
  // the closing, so waiting in the window costs the player nothing.
  Advance(5);
  start.isAddTime = true;
  // The window's fields are filled by hand, since the PopAddTime double just writes a journal line
  // and opens nothing.
  start.tmp_time = 30;
  start.OnHideOver();
  EXPECT_EQ(run.GetFlow(), Flow::Playing);
  EXPECT_FLOAT_EQ(run.endTime, Now() + 30);
}

// A win needs both conditions, and the comparison is strict: 8001 against 8000 wins, 8000 against
// 8000 fails. A normal run fails even with 9000 against a best of 0.
TEST_F(TimedWindows, GivingUpTheOfferWinsOnlyAChallengeAboveTheBest) {
  const struct {
    bool challenge;
    int32_t score, best;
    Flow flow;
  } cases[] = {{false, 9000, 0, Flow::Fail},
               {true, 8001, 8000, Flow::Win},
               {true, 8000, 8000, Flow::Fail},
               {true, 10, 8000, Flow::Fail}};
  for (const auto& c : cases) {
    auto& run = Run(c.challenge);
    run.userMergeData->Score = c.score;
    lk::LocalUser::Current->TimeMergeScore = c.best;
    lk::UITimeMergeAddTime offer;
    offer.OnQuit();
    EXPECT_EQ(run.GetFlow(), c.flow) << c.challenge << " " << c.score;
    // The run is a static instance, so it is dropped before the next row opens its own; otherwise
    // a finished flow could reach into the following case.
    lk::TimeMergeLogic::DropInstance();
  }
}

TEST_F(TimedWindows, WinWindowMovesTheRunToItsReward) {
  auto& run = Run();
  // The flow is set by hand, so the test covers just the step that the window's back key takes and
  // not the play leading up to it.
  run.ChangeFlow(Flow::WaittingAction);
  lk::UITimeMergeWin win;
  win.OnBackKey();
  EXPECT_EQ(run.GetFlow(), Flow::GetReward);
}

// Three conditions are switched off one at a time: the flag of the day, the play count and the
// opening level. Each is put back before the next is tried, so a refusal has a single cause.
TEST_F(TimedWindows, TheGuideInvitesOnceADayUntilTheNormalModeIsPlayed) {
  using M = lk::TimeMergeManager;
  lk::ActivityManager::Instance = nullptr;  // no calendar: the normal mode is open
  EXPECT_TRUE(lk::UITimeMergeGuide::Invited());
  EXPECT_FALSE(lk::UITimeMergeGuide::Due()) << "without its bundle the level-up does not try to open it";
  lk::UITimeMergeGuide guide;
  // Showing the window is what stores the flag. Invited() merely reads it, so asking twice does
  // not use up the day's invitation.
  guide.OnPreShow();
  EXPECT_EQ(lk::DB::GetInt("TimeMergeWindowPoped", 0), 1);
  EXPECT_FALSE(lk::UITimeMergeGuide::Invited()) << "shown today";
  M::PreDayLogic();
  EXPECT_TRUE(lk::UITimeMergeGuide::Invited());
  M::AddPlayTime(M::TimeMerge);
  EXPECT_FALSE(lk::UITimeMergeGuide::Invited()) << "played once";
  // The count goes back to 0 so that the level alone can refuse: 4 is below the record's openLevel
  // of 5.
  M::SetPlayTime(M::TimeMerge, 0);
  lk::LocalUser::Current->MergeLevel = 4;
  EXPECT_FALSE(lk::UITimeMergeGuide::Invited()) << "below the opening level";
}

// The panel over hand-made parts: a bar 1000 wide and the two star groups with their lights.
class TimedPanel : public timedtest::TimedTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, because the panel works from the settings record and the seams
    // that it installs.
    TimedTest::SetUp();
    engine::Scene& scene = engine::Scene::Main();
    bg = scene.Create("StarProgressBg");
    // A width of 1000 with a last threshold of 10000 turns every 10 points into one unit of x,
    // which keeps the expected positions easy to read.
    bg->transform()->rect().sizeDelta = {1000, 40};
    panel.starProgressBg = bg->transform();
    panel.starProgress = scene.Create("StarProgress")->AddComponent<engine::Image>();
    panel.newTag = scene.Create("NewTag")->transform();
    for (int i = 0; i < 2; ++i) {
      engine::GameObject* g = scene.Create("Star" + std::to_string(i));
      panel.stars[i].trans = g->transform();
      // Group 0 gets one light and group 1 gets two. The effect counts expected further down, 1
      // and 2, follow from this.
      for (int k = 0; k <= i; ++k) {
        engine::GameObject* light = scene.Create("StarLight" + std::to_string(k), g->transform());
        // The colour is set before the panel first refreshes, so that lighting a star after
        // dimming it can be checked as a return to exactly this colour.
        light->AddComponent<engine::Image>()->SetColor(kGold);
        panel.stars[i].stars.push_back(light->transform());
      }
    }
  }
  void TearDown() override {
    // The main scene is shared by the whole process. Without the clearing, these objects would
    // still be there when the next test builds its own.
    engine::Scene::Main().Clear();
    TimedTest::TearDown();
  }
  // Every light of the group shown in its own colour.
  bool Lit(int group) const {
    for (auto* light : panel.stars[group].stars)
      if (!light->gameObject()->activeSelf() || !(light->gameObject()->GetComponent<engine::Image>()->color == kGold))
        return false;
    return true;
  }
  // Every light of the group still shown, darker and fainter than lit.
  bool Dimmed(int group) const {
    for (auto* light : panel.stars[group].stars) {
      const engine::Color c = light->gameObject()->GetComponent<engine::Image>()->color;
      // The lower bound on alpha tells a dimmed light from one faded out of sight, which would
      // also be fainter than gold.
      if (!light->gameObject()->activeSelf() || c.r >= kGold.r || c.a >= kGold.a || c.a <= 0.2f) return false;
    }
    return true;
  }
  static constexpr engine::Color kGold{1, 0.85f, 0.2f, 1};
  engine::GameObject* bg = nullptr;
  UITimeMerge panel;
};

// A mark's x is its threshold divided by the last one, times the bar's width: 3000 / 10000 * 1000
// = 300 and 6000 / 10000 * 1000 = 600.
TEST_F(TimedPanel, StarMarksSitAtTheirThresholdsShareOfTheBar) {
  panel.PlaceStars();
  EXPECT_FLOAT_EQ(panel.stars[0].trans->anchoredPosition().x, 300);
  EXPECT_FLOAT_EQ(panel.stars[1].trans->anchoredPosition().x, 600);
  EXPECT_FLOAT_EQ(panel.stars[0].trans->anchoredPosition().y, 68);
  EXPECT_TRUE(errors.empty());
}

// With a last threshold of 0 the share cannot be formed. PlaceStars logs one error for the whole
// call, not one per star, and the later refresh gets its full bar from ScoreFraction's answer for
// a zero divisor.
TEST_F(TimedPanel, ALastThresholdOfZeroPlacesNoStarAndFillsTheBar) {
  settings->starScore = {0, 0, 0};
  panel.PlaceStars();
  EXPECT_FLOAT_EQ(panel.stars[1].trans->anchoredPosition().x, 0);
  EXPECT_EQ(errors.size(), 1u);
  auto& run = Run();
  run.userMergeData->Score = 10;
  panel.RefreshScore();
  EXPECT_FLOAT_EQ(panel.starProgress->fillAmount(), 1);
}

// The scores step over the thresholds 3000 and 6000, starting one point short. Effects are counted
// per light and not per refresh, so the last refresh at 7000, with both groups already lit, must
// add none.
TEST_F(TimedPanel, StarsLightOnceWithOneEffectPerLight) {
  auto& run = Run();
  run.userMergeData->Score = 2999;
  panel.RefreshScore();
  EXPECT_FALSE(Lit(0));
  // The marks still to reach stay on the bar, dimmed.
  EXPECT_TRUE(Dimmed(0));
  EXPECT_TRUE(Dimmed(1));
  EXPECT_FLOAT_EQ(panel.starProgress->fillAmount(), 0.2999f);
  run.userMergeData->Score = 3500;
  panel.RefreshScore();
  EXPECT_TRUE(Lit(0));
  EXPECT_TRUE(Dimmed(1));
  run.userMergeData->Score = 6500;
  panel.RefreshScore();
  EXPECT_TRUE(Lit(0));
  EXPECT_TRUE(Lit(1));
  EXPECT_EQ(panel.stars[0].effectsPlayed, 1);
  EXPECT_EQ(panel.stars[1].effectsPlayed, 2);
  run.userMergeData->Score = 7000;
  panel.RefreshScore();
  EXPECT_EQ(panel.stars[0].effectsPlayed, 1);
  EXPECT_EQ(panel.stars[1].effectsPlayed, 2);
}

// A challenge measures the bar against the best score and not against starScore: 8000 of 8000
// fills it, where the normal scale would give 0.8. Equalling the best is not yet a record.
TEST_F(TimedPanel, AChallengeShowsTheRecordTagOnlyAboveTheBest) {
  lk::LocalUser::Current->TimeMergeScore = 8000;
  auto& run = Run(true);
  run.userMergeData->Score = 8000;
  panel.RefreshScore();
  EXPECT_FALSE(panel.newTag->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(panel.starProgress->fillAmount(), 1);
  run.userMergeData->Score = 8001;
  panel.RefreshScore();
  EXPECT_TRUE(panel.newTag->gameObject()->activeSelf());
  // The fraction is now 8001 / 8000, a little above 1, yet the image's fill still reads 1.
  EXPECT_FLOAT_EQ(panel.starProgress->fillAmount(), 1);
  // 8001 is beyond both star thresholds, so a count of 0 shows that a challenge plays no star
  // effects.
  EXPECT_EQ(panel.stars[0].effectsPlayed, 0);
}

}  // namespace
