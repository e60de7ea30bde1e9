// The currency panel from its shipped template: counters from the profile's messages, the energy
// states, the experience bar's queue of fills and the taps.
#include "hud_fixture.h"

#include "hud/ui_merge_level.h"

namespace hudtest {
namespace {

using RT = lk::MergeReward::RewardType;

// The currency panel is driven the way the game drives it. A test changes the profile, sends a
// message or lets frames run, then reads the result back from the texts and objects on the panel.
// The class adds no set-up of its own, so the window manager, clock and recorded lines all come
// from HudWindowTest.
class ResPanelTest : public HudWindowTest {};

TEST_F(ResPanelTest, CountersStepOrCountUpToTheProfile) {
  struct Case {
    int32_t shown, profile;
    double doneAfter;  // seconds until the text reads the profile's value
  };
  // A difference of one either way, or none at all, must be on the text within 0.04 s, while a
  // gain of 500 is a visible count of about half a second.
  const Case cases[] = {{1000, 1001, 0.02}, {1000, 999, 0.02}, {1000, 1500, 0.5}, {1000, 1000, 0.02}};
  auto* p = Panel();
  for (const Case& c : cases) {
    // RefreshAll puts the starting number on the text first, so the message below has a known
    // value to leave from.
    User().Coins = c.shown;
    p->RefreshAll();
    User().Coins = c.profile;
    lk::LocalUser::RefreshAddCoin(0);
    if (c.doneAfter > 0.1) {
      // Half of the half second: the text must be strictly between 1000 and 1500, which neither a
      // jump nor a count that has not begun would satisfy.
      Run(0.25);
      const int32_t mid = lk::AppExtensions::ToInt(Text(p->CoinText()));
      EXPECT_GT(mid, c.shown) << c.profile;
      EXPECT_LT(mid, c.profile) << c.profile;
    }
    Run(c.doneAfter + 0.02);
    EXPECT_EQ(Text(p->CoinText()), std::to_string(c.profile)) << c.profile;
  }
}

// A counter that ends on a large number shows its digits, and the next count starts from it: the
// panel never reads a number back from its own text. The last row is the most a count can hold.
TEST_F(ResPanelTest, CountersShowWholeNumbersAtAnySizeAndKeepCounting) {
  struct Case {
    int32_t start, first, second;
  };
  // 16777216 is 2^24, where a float stops holding every whole number: 16777217 would round back to
  // 16777216. In the last row 2147483600 would round up to 2147483648, which no longer fits an
  // int32_t. A count kept in float would therefore end on the wrong digits.
  const Case cases[] = {
      {10000000, 10000050, 10000100}, {16777216, 16777217, 16777300}, {2147483000, 2147483600, 2147483647}};
  auto* p = Panel();
  for (const Case& c : cases) {
    User().Coins = User().Diamond = User().Star = c.start;
    p->RefreshAll();
    EXPECT_EQ(Text(p->CoinText()), std::to_string(c.start));
    // The second value is sent with no RefreshAll in between, so its count has to start from where
    // the first one ended.
    for (int32_t value : {c.first, c.second}) {
      User().Coins = User().Diamond = User().Star = value;
      lk::LocalUser::RefreshAddCoin(0);
      lk::LocalUser::RefreshAddDiamond(0);
      lk::LocalUser::RefreshAddStar(0);
      Run(0.6);
      EXPECT_EQ(Text(p->CoinText()), std::to_string(value));
      EXPECT_EQ(Text(p->DiamondText()), std::to_string(value));
      EXPECT_EQ(Text(p->StarText()), std::to_string(value));
    }
  }
  // A count started mid-way continues from where it stands.
  User().Coins = 1000;
  p->RefreshAll();
  User().Coins = 2000;
  lk::LocalUser::RefreshAddCoin(0);
  // Stops the count to 2000 part of the way, so the next message meets a counter that is still
  // moving.
  Run(0.25);
  const int32_t mid = std::stoi(Text(p->CoinText()));
  User().Coins = 3000;
  lk::LocalUser::RefreshAddCoin(0);
  // One frame after the new target the text may not be below mid; a count that began again from
  // 1000 would drop it back.
  Run(1.0 / 60);
  EXPECT_GE(std::stoi(Text(p->CoinText())), mid);
  Run(0.6);
  EXPECT_EQ(Text(p->CoinText()), "3000");
}

TEST_F(ResPanelTest, EachCurrencyMessageMovesItsOwnCounter) {
  auto* p = Panel();
  User().Diamond = 40;
  User().Star = 9;
  lk::LocalUser::RefreshAddDiamond(0);
  // The star counter is moved here by the use message rather than by RefreshAddStar, and it must
  // reach the profile's value just the same.
  lk::MessageCenter::SendMessage(lk::MessageName::ON_STAR_USE);
  Run(0.6);
  EXPECT_EQ(Text(p->DiamondText()), "40");
  EXPECT_EQ(Text(p->StarText()), "9");
  EXPECT_EQ(Text(p->CoinText()), "0");
}

TEST_F(ResPanelTest, MessagesWhileHiddenAreMissedAndThePreShowCatchesUp) {
  auto* p = Panel();
  p->HidePanel();
  // Lets the hide finish, so the message below finds the panel fully hidden.
  Settle(p);
  User().Coins = 77;
  lk::LocalUser::RefreshAddCoin(0);
  Run(0.6);
  EXPECT_EQ(Text(p->CoinText()), "0");
  // Showing the panel again is what brings in the 77. No Run follows, so the number has to be in
  // place as soon as Panel() returns.
  Panel();
  EXPECT_EQ(Text(p->CoinText()), "77");
}

TEST_F(ResPanelTest, EnergyBelowTwoIsSetAtOnceElseCountsUp) {
  auto* p = Panel();
  // Lets any opening count finish at 10, so that 11 below is a difference of exactly one.
  Run(0.6);
  ASSERT_EQ(Text(p->HeartText()), "10");
  n.hearts = 11;
  p->RefreshHeart();
  EXPECT_EQ(Text(p->HeartText()), "11");
  // 30 is 19 away from 11, so this change is counted: the text still reads 11 right after the
  // message and reaches 30 within 0.55 s.
  n.hearts = 30;
  lk::MessageCenter::SendMessage(lk::MessageName::ON_HEART_CHANGE);
  EXPECT_EQ(Text(p->HeartText()), "11");
  Run(0.55);
  EXPECT_EQ(Text(p->HeartText()), "30");
}

TEST_F(ResPanelTest, InfiniteEnergyShowsItsPartsAndTheNextFrameAfterItEndsRestoresTheCount) {
  auto* p = Panel();
  // No message goes out for this state. The panel has to notice it on its own within a single
  // frame.
  n.infinite = true;
  Run(1.0 / 60);
  for (const char* part : {"ButtonHeart/BgInfinite", "ButtonHeart/InfiniteImg", "ButtonHeart/ImageHeartInfiniteIcon",
                           "UIEffect_power_flash"})
    EXPECT_TRUE(Shown(p, part)) << part;
  for (const char* part : {"ButtonHeart/ImageHeartIcon", "ButtonHeart/TextHeartCount", "ButtonHeart/BgCountDown",
                           "ButtonHeart/ImageAddHeart"})
    EXPECT_FALSE(Shown(p, part)) << part;
  // Kept for the second half of the test, where the same component must have stopped playing.
  auto* anim = p->transform()->Find("ButtonHeart")->gameObject()->GetComponent<engine::LegacyAnimation>();
  ASSERT_NE(anim, nullptr);
  EXPECT_TRUE(anim->IsPlaying("Ani_InfinitePowerFlashloop"));
  EXPECT_EQ(p->transform()
                ->Find("ButtonHeart/BgInfinite/TextInfiniteTime")
                ->gameObject()
                ->GetComponent<engine::Text>()
                ->text(),
            "10:00");

  n.infinite = false;
  Run(1.0 / 60);
  EXPECT_FALSE(Shown(p, "UIEffect_power_flash"));
  EXPECT_FALSE(Shown(p, "ButtonHeart/BgInfinite"));
  EXPECT_TRUE(Shown(p, "ButtonHeart/TextHeartCount"));
  EXPECT_TRUE(Shown(p, "ButtonHeart/BgCountDown"));
  EXPECT_EQ(
      p->transform()->Find("ButtonHeart/BgCountDown/TextHeartTime")->gameObject()->GetComponent<engine::Text>()->text(),
      "05:00");
  EXPECT_FALSE(anim->isPlaying());
  // Full energy has nothing left to wait for or add, so the countdown and the add icon go too.
  n.full = true;
  Run(1.0 / 60);
  EXPECT_FALSE(Shown(p, "ButtonHeart/BgCountDown"));
  EXPECT_FALSE(Shown(p, "ButtonHeart/ImageAddHeart"));
}

// Level 3 at half a bar gains enough for level 5 with 20 of 200 into it: three segments.
TEST_F(ResPanelTest, ExperienceBarPlaysOneSegmentPerLevelAtOneBarPerSecond) {
  User().MergeLevel = 3;
  User().MergeExp = 15;  // 15 of 30
  auto* p = Panel();
  ASSERT_FLOAT_EQ(p->LevelProgress()->fillAmount(), 0.5f);
  // Level 5 needs 200, so 20 experience ends the bar at 20 / 200 = 0.1. The segments are 0.5 to 1
  // on level 3, 0 to 1 on level 4 and 0 to 0.1 on level 5, or 0.5 + 1 + 0.1 = 1.6 s in all.
  n.levelExp[5] = 200;
  User().MergeLevel = 5;
  User().MergeExp = 20;
  lk::MessageCenter::SendMessage(lk::MessageName::ON_EXP_CHANGE);
  // All three segments are queued by the message itself; none is taken before a frame has run.
  EXPECT_EQ(p->QueuedFills(), 3u);
  Run(1.0 / 60);  // the first segment is taken
  Run(0.25);
  EXPECT_NEAR(p->LevelProgress()->fillAmount(), 0.75f, 0.03f);
  EXPECT_EQ(Text(p->LevelText()), "3");
  // About 0.52 s after the first segment began, its 0.5 s is over and the text moves on to level
  // 4.
  Run(0.27);
  EXPECT_EQ(Text(p->LevelText()), "4");
  // About 1.02 s in: level 4 started at 0.5 s, so its bar is close to half full.
  Run(0.5);
  EXPECT_NEAR(p->LevelProgress()->fillAmount(), 0.5f, 0.05f);
  // About 1.57 s in: level 4 ended at 1.5 s, and the short last segment is running under the text
  // 5.
  Run(0.55);
  EXPECT_EQ(Text(p->LevelText()), "5");
  Run(0.15);
  EXPECT_FLOAT_EQ(p->LevelProgress()->fillAmount(), 0.1f);
  EXPECT_FALSE(p->PlayingProgress());
  EXPECT_EQ(p->QueuedFills(), 0u);
}

TEST_F(ResPanelTest, TapsTraceFirstThenOpenTheirWindow) {
  struct Case {
    const char* button;
    bool hudShown, extraStar;
    // Compared as a whole and in order, so the trace has to come before the window or page, and an
    // extra entry fails the row as well.
    std::vector<std::string> journal;
    const char* source;
  };
  // With the HUD showing, coin and diamond turn its pages to page 0; without it they pop the shop
  // as a window. The purchase source follows the same split.
  const std::vector<Case> cases = {
      {"ButtonCoin", true, false, {"TraceClick 9", "PageTo 0"}, "HUD"},
      {"ButtonDiamond", true, false, {"TraceClick 10", "PageTo 0"}, "HUD"},
      {"ButtonCoin", false, false, {"TraceClick 9", "Pop UIShop"}, "InGame"},
      {"ButtonDiamond", false, false, {"TraceClick 10", "Pop UIShop"}, "InGame"},
      {"ButtonHeart", false, false, {"TraceClick 8", "Pop UIGetMoreHeart"}, ""},
      {"ButtonStar", false, true, {"TraceClick 11", "Pop UIExtraStar"}, ""},
      {"ButtonStar", false, false, {"TraceClick 11"}, ""},
      {"ButtonLevel", false, false, {"TraceClick 7"}, ""},
  };
  auto* p = Panel();
  for (const Case& c : cases) {
    // The journal, the error lines and the purchase source outlive a tap, so they are cleared for
    // each row to see only its own.
    n.journal.clear();
    errors.clear();
    lk::GlobalVars::PurchaseSource.clear();
    n.hudActive = c.hudShown;
    n.extraStar = c.extraStar;
    Tap(p, c.button);
    EXPECT_EQ(n.journal, c.journal) << c.button;
    EXPECT_EQ(lk::GlobalVars::PurchaseSource, c.source) << c.button;
  }
  // The no-star window opens by name once it is registered. Until then a tap only leaves an
  // ordinary line: the error log is read for faults in every build.
  n.extraStar = false;
  errors.clear();
  Tap(p, "ButtonStar");
  EXPECT_TRUE(HasLine(infos, "Window UINoStar is not registered"));
  // The level button opens the merge level window.
  Tap(p, "ButtonLevel");
  EXPECT_EQ(mgr->CurrentPop, mgr->Get<lk::UIMergeLevel>());
  EXPECT_TRUE(errors.empty());
}

TEST_F(ResPanelTest, RewardPositionsAndObjectsByType) {
  auto* p = Panel();
  EXPECT_EQ(p->GetRewardObj(RT::Coin), p->transform()->Find("ButtonCoin/ImageCoinIcon")->gameObject());
  EXPECT_EQ(p->GetRewardObj(RT::Heart), p->transform()->Find("ButtonHeart/ImageHeartIcon")->gameObject());
  EXPECT_EQ(p->GetRewardObj(RT::Exp), p->transform()->Find("ButtonLevel/ImageLevelIcon")->gameObject());
  // A merge item has no icon on this panel, so there is no object to give.
  EXPECT_EQ(p->GetRewardObj(RT::MergeItem), nullptr);
  EXPECT_EQ(p->GetRewardPos(RT::BP), engine::Vector3(0, 0, 0));
  EXPECT_EQ(p->GetRewardPos(RT::Star), p->transform()->Find("ButtonStar/ImageStarIcon")->position());
}

TEST_F(ResPanelTest, ShowPanelSetsTheGroupsAndMovesUnderTheParentKeepingLocalPosition) {
  auto* p = mgr->Get<lk::UIResPanel>();
  // Only the local position is kept when the parent changes, so the place on screen may differ
  // under another layer.
  const engine::Vector3 local = p->transform()->localPosition();
  engine::Transform* popup = mgr->LayerRoot(lk::IWindowAnimation::LayerType::PopUp);
  // The two false flags hide heart and diamond, while the other groups show.
  p->ShowPanel(popup, false, true, false, true);
  EXPECT_EQ(p->transform()->parent(), popup);
  EXPECT_EQ(p->transform()->localPosition(), local);
  EXPECT_FALSE(Shown(p, "ButtonHeart"));
  EXPECT_FALSE(Shown(p, "ButtonDiamond"));
  EXPECT_TRUE(Shown(p, "ButtonCoin"));
  EXPECT_TRUE(Shown(p, "ButtonStar"));
  EXPECT_TRUE(Shown(p, "ButtonLevel"));
  Settle(p);
  p->HidePanel();
  // Hiding hands the panel back to the Normal layer at once; the test does not wait for an
  // animation first.
  EXPECT_EQ(p->transform()->parent(), mgr->LayerRoot(lk::IWindowAnimation::LayerType::Normal));
}

}  // namespace
}  // namespace hudtest
