// The map popup queue: its order, its quiet-screen and once-a-second gates, the place, start-up
// delay and ad tests of an entry, registration mistakes, the map screen's own entries, and the
// chain of offers opened on a diamond shortfall.
#include <map>
#include <string>
#include <vector>

#include "board/board_seams.h"
#include "framework/app.h"
#include "framework/flow_manager.h"
#include "hud/hud_fixture.h"
#include "hud/hud_manager.h"
#include "hud/map_pop_manager.h"
#include "hud/pop_seams.h"
#include "shell/merge_project_setting.h"

namespace {

using lk::MapPopManager;
using P = lk::MapPopManager::PopPriority;
using Place = lk::MapPopManager::PopPlace;

class Ads : public lk::IPopAds {
 public:
  bool ready = false;
  int asks = 0;
  bool IsActive(std::string_view) override {
    ++asks;
    return ready;
  }
  // The callback is dropped, so no completed show is ever reported to the queue.
  void SubscribeCompletedShows(std::function<void()>) override {}
};

// The queue and the HUD state are static, so they outlive a test; SetUp and TearDown both reset
// them. Each test starts with an empty queue and the HUD shown, which an OnlyMap entry needs to
// open.
class MapPopTest : public hudtest::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    MapPopManager::Reset();
    lk::HudManager::hudState = lk::HudManager::HudState::Show;
    lk::Seam<lk::IPopAds>::Replace(&ads);
  }
  // The entries' callbacks hold `this`, so the queue is emptied before the fixture goes away.
  // Developer mode is switched off here because the start-up delay test ends with it on.
  void TearDown() override {
    MapPopManager::Reset();
    lk::HudManager::hudState = lk::HudManager::HudState::Noane;
    lk::App::SetDevelopMode(false);
    HudTest::TearDown();
  }
  // An entry that records its opening.
  MapPopManager::PopItem& Entry(const std::string& name, P priority = P::Normal, int order = 0) {
    // The item is returned by reference so that a test can go on with SetPlace, SetTimeUp or
    // SetAdsPoint. The callback keeps its own copy of `name`, since the argument is often a
    // temporary that is gone when the entry opens.
    return MapPopManager::Add(name)
        .SetPriority(priority)
        .SetOrder(order)
        .SetCondition([] { return true; })
        .SetPop([this, name] { opened.push_back(name); });
  }
  // Names in queue order, the next entry to be tried first.
  std::vector<std::string> PendingNames() const {
    std::vector<std::string> out;
    for (auto* item : MapPopManager::Pending()) out.push_back(item->GetName());
    return out;
  }
  // Frames of 0.1 s of game time, each offering the queue its chance.
  void Frames(double seconds) {
    // The small margin absorbs the rounding of repeated 0.1 steps: nine of them sum to just under
    // 0.9, and without it Frames(0.9) would run a tenth frame. A length between steps rounds up,
    // so Frames(1.05) runs 11 frames, or 1.1 s.
    for (double t = 0; t < seconds - 1e-9; t += 0.1) {
      engine::Clock::Get().Advance(0.1);
      MapPopManager::NeedPopWindow();
    }
  }

  Ads ads;
  std::vector<std::string> opened;
};

// The entries are registered in mixed order, so the expected list cannot come from insertion
// order. Priority outweighs order: hMinus5 with -5 stands before n1000 with 1000.
TEST_F(MapPopTest, HighComesFirstThenTheLargerOrder) {
  Entry("n1000", P::Normal, 1000);
  Entry("hMinus5", P::High, -5);
  Entry("n0", P::Normal, 0);
  Entry("h1000", P::High, 1000);
  Entry("nMinus1", P::Normal, -1);
  MapPopManager::CheckPopWindow();
  EXPECT_EQ(PendingNames(), (std::vector<std::string>{"h1000", "hMinus5", "n1000", "n0", "nMinus1"}));
  // 51 frames leave room for five openings a second apart; each opened entry also leaves the
  // registry, which ends at zero.
  Frames(5.05);
  EXPECT_EQ(opened, (std::vector<std::string>{"h1000", "hMinus5", "n1000", "n0", "nMinus1"}));
  EXPECT_EQ(MapPopManager::RegisteredCount(), 0u);
}

// Each case switches one kind of busy screen on and off again, so that it does not leak into the
// next case. The same sequence of checks then runs for all of them.
TEST_F(MapPopTest, OneAttemptASecondAndNoneWhileTheScreenIsBusy) {
  struct Busy {
    const char* what;
    std::function<void(bool)> set;
  };
  const Busy cases[] = {
      {"a popup",
       [&](bool on) {
         if (on)
           PopShown<wintest::WinA>();
         else
           mgr->ClosePop();
       }},
      {"a level-up waits", [&](bool on) { User().WaittingShowLevelUp = on; }},
      {"a global flow runs",
       [&](bool on) {
         // The manager is created only when the fixture has none. The flow starts running after
         // Update, and the assertions prove that the screen really is busy or quiet; a failed one
         // leaves this lambda only, not the whole test.
         if (!app->GlobalFlowManager) app->GlobalFlowManager = std::make_unique<lk::FlowManager>("GlobalFlowManager");
         lk::FlowManager& flows = *app->GlobalFlowManager;
         if (on) {
           flows.Begin("Build_Flow");
           flows.Charge("Play");
           flows.End();
           flows.Update();
           ASSERT_TRUE(flows.IsRunning());
         } else {
           flows.GoToNextFlow();
           flows.Update();
           ASSERT_FALSE(flows.IsRunning());
         }
       }},
  };
  // A side board up over the map, either kind.
  struct SideBoards : lk::IBoardSideBoards {
    bool sub = false, mini = false;
    int32_t TimeMergeFlow() override { return -1; }
    bool SubGamePlaying() override { return sub; }
    bool MiniGamePlaying() override { return mini; }
    float GetXPos(Board, float) override { return 0; }
    float GetYPos(Board, float) override { return 0; }
    engine::Vector3 GameAreaOffset(Board) override { return {}; }
  } side;
  // Declared after `side`, so it is destroyed first and never outlives the object it points to.
  lk::Seam<lk::IBoardSideBoards>::Override sideSeam(&side);
  const Busy boards[] = {
      {"a sub-game board is up", [&](bool on) { side.sub = on; }},
      {"the dance board is up", [&](bool on) { side.mini = on; }},
  };
  // The side board cases capture `side` and stand in an array of their own after it; both arrays
  // are joined here for one loop.
  std::vector<Busy> all(std::begin(cases), std::end(cases));
  all.insert(all.end(), std::begin(boards), std::end(boards));
  for (const Busy& c : all) {
    SCOPED_TRACE(c.what);
    MapPopManager::Reset();
    opened.clear();
    Entry("first");
    Entry("second");
    MapPopManager::CheckPopWindow();
    c.set(true);
    // Three seconds would be enough to open both entries on a quiet screen, so an empty list shows
    // that the busy state held them back.
    Frames(3);
    EXPECT_TRUE(opened.empty());
    c.set(false);
    // The timer did not run meanwhile: the first quiet frame opens the next entry.
    EXPECT_TRUE(MapPopManager::NeedPopWindow());
    EXPECT_EQ(opened.size(), 1u);
    // 0.9 s after the first opening is still within the second; the 0.2 s below bring it to 1.1 s,
    // and the next attempt opens the other entry.
    Frames(0.9);
    EXPECT_EQ(opened.size(), 1u);
    Frames(0.2);
    EXPECT_EQ(opened.size(), 2u);
  }
}

// An entry in the wrong place is passed over, not dropped: it stays registered and can open later.
// AnyWhere opens even with the HUD hidden and no board in play.
TEST_F(MapPopTest, PlaceTestsSkipAnEntryThatStaysRegistered) {
  struct Case {
    Place place;
    bool hudShown, boardPlaying, opens;
  };
  const Case cases[] = {
      {Place::OnlyMap, false, false, false},  {Place::OnlyMap, true, false, true},
      {Place::OnlyMerge, true, false, false}, {Place::OnlyMerge, false, true, true},
      {Place::AnyWhere, false, false, true},
  };
  for (const Case& c : cases) {
    MapPopManager::Reset();
    opened.clear();
    lk::HudManager::hudState = c.hudShown ? lk::HudManager::HudState::Show : lk::HudManager::HudState::Hide;
    n.playing = c.boardPlaying;
    // The place is set through the returned reference, before CheckPopWindow puts the entry in the
    // queue.
    Entry("e").SetPlace(c.place);
    MapPopManager::CheckPopWindow();
    Frames(1.05);
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << static_cast<int>(c.place);
    EXPECT_EQ(MapPopManager::IsRegistered("e"), !c.opens);
  }
}

TEST_F(MapPopTest, StartUpDelayCountsRealMinutesOrThreeSecondsEachInDeveloperMode) {
  for (bool dev : {false, true}) {
    lk::App::SetDevelopMode(dev);
    MapPopManager::Reset();
    // For a delay of 5 this is 5 * 60 = 300 s, or 5 * 3 = 15 s in developer mode. The test looks
    // one second before the limit (299 or 14) and exactly on it, where the delay already counts as
    // over.
    const double wait = dev ? 15 : 300;
    MapPopManager::PopItem& e = Entry("late").SetTimeUp(5);
    // The entry is added before the clock is reset, so the delay runs on the clock's own time and
    // not from the moment of registration.
    engine::Clock::Get().Reset();
    engine::Clock::Get().Advance(wait - 1);
    EXPECT_FALSE(e.TimeUp()) << dev;
    engine::Clock::Get().Advance(1);
    EXPECT_TRUE(e.TimeUp()) << dev;
  }
}

TEST_F(MapPopTest, AdPlacementIsAskedOnceASecondAndIsNotReadyBetweenAsks) {
  Entry("withAd").SetAdsPoint("HatLottery");
  MapPopManager::CheckPopWindow();
  Frames(0.15);  // the first attempt asks: not ready
  // Two frames ran, but the second falls within the same second and does not ask again.
  EXPECT_EQ(ads.asks, 1);
  ads.ready = true;
  MapPopManager::PopItem* item = MapPopManager::Pending().front();
  EXPECT_FALSE(item->AdsReady());  // ready now, but not asked again within the second
  EXPECT_EQ(ads.asks, 1);
  // Ten more frames pass the one-second mark: the second ask finds the ad ready and the entry
  // opens on that attempt.
  Frames(1.0);
  EXPECT_EQ(ads.asks, 2);
  EXPECT_EQ(opened, std::vector<std::string>{"withAd"});
}

TEST_F(MapPopTest, RegistrationMistakesAreLoggedAndHandledOneWayEach) {
  Entry("dup", P::Normal, 1);
  MapPopManager::PopItem& again = MapPopManager::Add("dup");
  // A duplicate name gets a placeholder item instead of the first entry, so chained setters still
  // work but change nothing in the queue. Had High and 999 reached "dup", it would stand first
  // below.
  EXPECT_EQ(again.GetName(), "Null");
  again.SetPriority(P::High).SetOrder(999);
  MapPopManager::Add("noCondition").SetPop([this] { opened.push_back("noCondition"); });
  MapPopManager::Add("noPop").SetOrder(5).SetCondition([] { return true; });
  MapPopManager::CheckPopWindow();
  // A missing condition or pop callback does not keep an entry out of the queue; it comes to light
  // only when the entry's turn comes. "noPop" leads with order 5 over 1.
  EXPECT_EQ(PendingNames(), (std::vector<std::string>{"noPop", "dup", "noCondition"}));
  Frames(3.05);
  EXPECT_EQ(opened, std::vector<std::string>{"dup"});
  // The logged text says that the entry has no condition and that SetCondition sets one; the next
  // one says the same of the opening logic and SetPop.
  EXPECT_TRUE(Error("noCondition:弹出项没有设置弹出条件，调用SetCondition设置弹出条件"));
  EXPECT_TRUE(Error("noPop:弹出项没有具体的弹出逻辑，调用SetPop设置具体的弹出逻辑"));
  // The two mistakes end differently: an entry without an opening action is removed, while one
  // without a condition never opens but keeps its name taken.
  EXPECT_FALSE(MapPopManager::IsRegistered("noPop"));
  EXPECT_TRUE(MapPopManager::IsRegistered("noCondition"));
}

// The name must be free before the callback runs. Otherwise the inner Add would meet a duplicate,
// return the "Null" item, and the second opening would never come.
TEST_F(MapPopTest, OpenedEntryMayRegisterAgainEvenFromItsOwnWindow) {
  // The window it opens registers the same name again, as a feature that wants to come back does.
  MapPopManager::Add("again").SetCondition([] { return true; }).SetPop([this] {
    opened.push_back("again");
    if (opened.size() == 1) {
      Entry("again");
      // This runs while NeedPopWindow is still in the outer entry's callback, so the queue has to
      // bear being changed during an opening. The new entry only records its name, so the chain
      // stops at two.
      MapPopManager::CheckPopWindow();
    }
  });
  MapPopManager::CheckPopWindow();
  Frames(2.05);
  EXPECT_EQ(opened, (std::vector<std::string>{"again", "again"}));
  EXPECT_FALSE(MapPopManager::IsRegistered("again"));
}

TEST_F(MapPopTest, MapScreenRegistersItsOwnEntriesInOrder) {
  struct Case {
    bool upgrade, lineNotice;
    std::vector<std::string> pending;
  };
  // The two flags each add one entry at the head of the queue; the other ten keep the same order
  // in both cases.
  const Case cases[] = {
      {false,
       false,
       {"PopUIDiscountTip", "PopUIRewardCalender", "PopUIStarExchange", "PopUIWeekChallenge", "PopUIHatLottery",
        "PopStarterGift", "PopNoviceGift", "PopWeeklyGift", "PopPiggyBank", "PopEnergyBooster"}},
      {true,
       true,
       {"PopUIUpgradeGift", "PopUILineChangeNotice", "PopUIDiscountTip", "PopUIRewardCalender", "PopUIStarExchange",
        "PopUIWeekChallenge", "PopUIHatLottery", "PopStarterGift", "PopNoviceGift", "PopWeeklyGift", "PopPiggyBank",
        "PopEnergyBooster"}},
  };
  for (const Case& c : cases) {
    MapPopManager::Reset();
    lk::GlobalVars::WaittingPopUpgradeRewardWindow = c.upgrade;
    lk::GlobalVars::SetWaittingLineChangeNotice(c.lineNotice);
    MapPopManager::AddPopInMapState();
    MapPopManager::CheckPopWindow();
    EXPECT_EQ(PendingNames(), c.pending);
  }
  // The queue left by the last case is read here: its two flagged entries come first, which puts
  // "PopUIHatLottery" at index 6. With the flags off it would be at 4.
  const auto& hat = *MapPopManager::Pending()[6];
  EXPECT_EQ(hat.m_timeUp, 5);
  EXPECT_EQ(hat.m_adsPoint, "HatLottery");
  // Without the offers and events nothing is due.
  Frames(2);
  EXPECT_FALSE(MapPopManager::NeedPopWindow());
  lk::GlobalVars::WaittingPopUpgradeRewardWindow = false;
}

class LoginPrompt : public lk::IPopLoginPrompt {
 public:
  int asks = 0;
  void TryAddLoginPop() override { ++asks; }
};

// All three conditions must hold. The first two rows pin the version limit, 31300 still asked and
// 31301 not; the others have an old enough version and fail on the install state or the build code
// alone.
TEST_F(MapPopTest, LoginPromptIsOfferedOnlyToBuild305UpgradedFromAnOldBuild) {
  using S = lk::App::InstallState;
  struct Case {
    int64_t code;
    S install;
    int32_t lastVersion;
    bool asked;
  };
  const Case cases[] = {
      {305, S::Upgrade, 31300, true},  {305, S::Upgrade, 31301, false}, {305, S::Normal, 30000, false},
      {305, S::Install, 30000, false}, {319, S::Upgrade, 30000, false},
  };
  // These are process-wide values, saved here and put back after the loop. The loop uses EXPECT,
  // which does not leave the test on a failure, so the restore is still reached.
  const auto savedProject = lk::MergeProjectSetting::m_current;
  const S savedInstall = lk::App::installState;
  const int32_t savedLast = lk::App::LastVersionNum;
  for (const Case& c : cases) {
    MapPopManager::Reset();
    // A new counter for each case, so `asks` is 0 or 1 and never a running total.
    LoginPrompt login;
    lk::Seam<lk::IPopLoginPrompt>::Override o(&login);
    auto project = std::make_shared<lk::KsProject>();
    project->code = c.code;
    lk::MergeProjectSetting::m_current = project;
    lk::App::installState = c.install;
    lk::App::LastVersionNum = c.lastVersion;
    MapPopManager::AddPopInMapState();
    EXPECT_EQ(login.asks, c.asked ? 1 : 0) << c.code << " " << c.lastVersion;
  }
  lk::MergeProjectSetting::m_current = savedProject;
  lk::App::installState = savedInstall;
  lk::App::LastVersionNum = savedLast;
}

// The offers, each available or not, recording the windows opened.
class Offers : public lk::IPopOffers {
 public:
  // Everything starts as unavailable, and a case switches on only what it needs. The popped-today
  // and need-pop questions below have fixed answers of false.
  bool starter = false, novice = false, energy = false, pass = false, paid = false, weekly = false, bought = false,
       piggy = false, piggyMax = false;
  float piggyProgress = 0;
  std::vector<std::string> pops;
  bool StarterGiftCanBuy() override { return starter; }
  bool StarterGiftPopedToday() override { return false; }
  bool NoviceGiftActive() override { return novice; }
  bool NoviceGiftPoped() override { return false; }
  bool EnergyGiftCanBuy() override { return energy; }
  bool BattlePassActive() override { return pass; }
  bool BattlePassPaid() override { return paid; }
  bool WeeklyGiftActive() override { return weekly; }
  bool WeeklyGiftBoughtToday() override { return bought; }
  bool WeeklyGiftNeedPop() override { return false; }
  // The weekly gift opens through its own call, which carries no window name; one is written here
  // so that it compares like the others. The " sub" suffix records that popSub was passed as true.
  void WeeklyGiftPop(bool popSub) override { pops.push_back(std::string("UIWeeklyGift") + (popSub ? " sub" : "")); }
  bool PiggyBankActive() override { return piggy; }
  float PiggyBankProgress() override { return piggyProgress; }
  bool PiggyBankMaxLevel() override { return piggyMax; }
  bool PiggyBankNeedPopTip() override { return false; }
  bool EnergyBoosterNeedPop() override { return false; }
  void PopOffer(std::string_view window, bool popSub) override {
    pops.push_back(std::string(window) + (popSub ? " sub" : ""));
  }
};

// The result is true only when an offer opened; falling back to the shop, or opening nothing with
// skipShop, gives false. Rows with two offers on show which goes first: starter before novice,
// novice before energy.
TEST_F(MapPopTest, ShortfallOpensTheFirstBuyableOfferElseTheShop) {
  struct Case {
    const char* what;
    std::function<void(Offers&)> setup;
    bool popSub, skipShop;
    bool result;
    std::vector<std::string> pops;
  };
  // In the energy gift row popSub is true yet the name has no " sub", so that window is opened
  // without the flag. The piggy bank counts from a progress of 0.5 up, 0.49 still leading to the
  // shop, and at its last level another window opens in place of the buying one.
  const Case cases[] = {
      {"nothing, shop", [](Offers&) {}, true, false, false, {"UIShop sub"}},
      {"nothing, shop skipped", [](Offers&) {}, false, true, false, {}},
      {"starter gift", [](Offers& o) { o.starter = o.novice = true; }, true, false, true, {"UIStarterGift sub"}},
      {"novice gift", [](Offers& o) { o.novice = o.energy = true; }, false, false, true, {"UINoviceGift"}},
      {"energy gift replaces", [](Offers& o) { o.energy = true; }, true, false, true, {"UIEnergyGift"}},
      {"paid pass skipped",
       [](Offers& o) { o.pass = o.paid = o.weekly = true; },
       true,
       false,
       true,
       {"UIWeeklyGift sub"}},
      {"pass ticket", [](Offers& o) { o.pass = true; }, true, false, true, {"UIBattlePassTicket sub"}},
      {"weekly bought", [](Offers& o) { o.weekly = o.bought = true; }, false, false, false, {"UIShop"}},
      {"piggy below half",
       [](Offers& o) { o.piggy = true, o.piggyProgress = 0.49f; },
       true,
       false,
       false,
       {"UIShop sub"}},
      {"piggy half",
       [](Offers& o) { o.piggy = true, o.piggyProgress = 0.5f; },
       true,
       false,
       true,
       {"UIPiggyBankBuy sub"}},
      {"piggy last level",
       [](Offers& o) { o.piggy = o.piggyMax = true, o.piggyProgress = 1; },
       false,
       true,
       true,
       {"UIPiggyBank"}},
  };
  for (const Case& c : cases) {
    // New offers for each case, declared before the override so that they outlive it; no window
    // recorded by one case is seen by the next.
    Offers offers;
    c.setup(offers);
    lk::Seam<lk::IPopOffers>::Override o(&offers);
    EXPECT_EQ(lk::ShopPopManager::PopWindow(c.popSub, c.skipShop), c.result) << c.what;
    EXPECT_EQ(offers.pops, c.pops) << c.what;
  }
}

}  // namespace
