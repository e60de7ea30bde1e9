// The build window on the room scene fixture, made from the shipped template: the icons it lays
// over the slots, a build paid and played through its flow to the end and the all-rooms-finished
// countdown.
#include <gtest/gtest.h>

#include "board/config/merge_settings.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/flow_manager.h"
#include "home/ui_build.h"
#include "home/ui_no_star.h"
#include "hud/res_fly_anim.h"
#include "hud/ui_res_panel.h"
#include "progression/chains/star_tax_manager.h"
#include "shell/module_switch.h"
#include "tests/home/room_scene_fixture.h"
#include "ui/ui_window_animation.h"
#include "ui/ui_window_manager.h"

namespace {

using lk::UIBuild;
using IconState = UIBuild::BuildIcon::BuildIconState;

class BuildWindowTest : public roomtest::RoomSceneTest {
 protected:
  void SetUp() override {
    RoomSceneTest::SetUp();
    // Window shows and hides with nothing to animate: they end inside the call.
    tables["WindowSchema"] =
        R"({"values": [{"objectId": "20211130022507960UIStage", "window": "UIStage", "Show": "", "Hide": "",
            "Idle": "", "ShowSubs": [], "HideSubs": [], "IdleSubs": []}]})";
    lk::AgileDBRuntime::ResetForTests();
    lk::AgileDB::Load();
    engine::Scene& scene = engine::Scene::Main();
    ui = scene.Create("UI");
    ui->transform()->SetIsRect(true);
    for (const char* n : {"Normal", "PopUp"}) scene.Create(n, ui->transform())->transform()->SetIsRect(true);
    windows = std::make_unique<lk::UIWindowManager>();
    windows->InitLayer(ui);
    lk::UIWindowAnimation::RegisterComponent();
    lk::UIWindowAnimation::DefaultAnimation = "20211130022507960UIStage";
    for (const char* w : {"UIBuild", "UINoStar", "UIFinishAllRoom"})
      PutTemplate(ReadText(std::string("content/ui/ui_hud/") + w + ".prefab"));
    lk::UIBuild::stepTimeout = 10;
  }
  void TearDown() override {
    lk::ResFlyAnim::SetPlayer(nullptr);
    if (taxed) {
      lk::ModuleSwitch::Instance.reset();
      lk::StarTaxManager::OldRuleAverangeDifficult = nullptr;
      lk::StarTaxManager::percent = 0;
    }
    if (base) lk::MergeBaseSettingData::Instance.reset();
    base.reset();
    windows.reset();
    lk::UIWindowAnimation::DefaultAnimation.clear();
    RoomSceneTest::TearDown();
  }
  // The room's first slot offered in `styles` styles (ids 1 to `styles`, each like the first).
  static void FirstSlotStyles(int styles) {
    lk::RoomData r = lk::RoomManager::Rooms()[0];
    for (int id = 2; id <= styles; ++id) {
      lk::FurnitureData::Item style = r.furnitures[0].iconDatas[0];
      style.id = id;
      r.furnitures[0].iconDatas.push_back(style);
    }
    lk::RoomManager::SetCatalogue({r});
  }
  // `n` slots of which `built` are built; every slot is offered in its own group.
  void Room(int n, std::vector<int> built, int stars) {
    Home(n, built);
    lk::RoomData r = lk::RoomManager::Rooms()[0];
    for (auto& f : r.furnitures) {
      f.unlockGroup = f.id;
      f.unlockOrder = 1;
    }
    lk::RoomManager::SetCatalogue({r});
    lk::LocalUser::Current->Star = stars;
  }
  UIBuild* Open() {
    lk::State* state = lk::App::Instance->CurentState();
    return state->UI().Pop<UIBuild>();
  }
  // Frames of the fixture with the window tick.
  void Play(float seconds) {
    const double end = engine::Clock::Get().Time() + seconds - 1e-6;
    while (engine::Clock::Get().Time() < end) {
      Frame();
      windows->Update();
    }
  }
  lk::FlowManager& Flows() { return *lk::App::Instance->GlobalFlowManager; }
  // Slots priced 4 stars at every room level (the test catalogue has no prices of its own).
  void PricedSlots() {
    base = std::make_shared<lk::MergeBaseSettingData>();
    base->ftueRoomGoldConfig = {4, 4, 4};
    lk::MergeBaseSettingData::Instance = base;
  }

  // The star tax on at `percent`; a finished room sets it to `next`.
  void Tax(float percent, float next) {
    taxed = true;
    lk::ModuleSwitch::Instance = std::make_shared<lk::ModuleSwitch>();
    lk::ModuleSwitch::Instance->TaxCoin.cloudKey = "TaxCoin";
    lk::ModuleSwitch::Instance->TaxCoin.m_active = 1;
    lk::StarTaxManager::percent = percent;
    lk::StarTaxManager::OldRuleAverangeDifficult = [next] { return next; };
  }
  // The currency panel from the shipped template, its flights counted by animation and landed
  // 0.1 s after they start.
  void CountedFlights() {
    lk::ResFlyAnim::SetPlayer(&flights);
    PutTemplate(ReadText("content/ui/ui_hud/UIResPanel.prefab"));
    for (const char* fly : {"Effect_StarFly", "Effect_Fly_Experience1", "Effect_Fly_Experience2",
                            "Effect_Fly_Experience3", "Effect_Fly_Experience4"})
      PutTemplate(std::string(R"({"name": ")") + fly + R"("})");
    ASSERT_NE(windows->Get<lk::UIResPanel>(), nullptr);
  }
  struct CountingFlights : lk::IResFlyPlayer {
    std::map<std::string, int> count;
    void Play(lk::FlySpec flight) override {
      ++count[flight.agile];
      lk::Timer::AddDelayFunc(flight.delay + 0.1f, [flight] {
        if (flight.onStart) flight.onStart();
        if (flight.onComplete) flight.onComplete();
      });
    }
  };

  engine::GameObject* ui = nullptr;
  std::unique_ptr<lk::UIWindowManager> windows;
  CountingFlights flights;
  bool taxed = false;
  std::shared_ptr<lk::MergeBaseSettingData> base;
};

TEST_F(BuildWindowTest, IconsShowEachSlotAsBuiltOfferedOrLockedAtItsPlace) {
  // Slots 1 to 3 form one group and 4 and 5 another; a group offers its lowest unbuilt slot.
  Home(5, {1});
  lk::RoomData r = lk::RoomManager::Rooms()[0];
  for (auto& f : r.furnitures) f.unlockGroup = f.id <= 3 ? 1 : 2, f.unlockOrder = f.id;
  r.furnitures[2].buildPos = {40, 50, 0};
  r.furnitures[1].baseView.pos = {70, 20, 0};
  lk::RoomManager::SetCatalogue({r});
  UIBuild* w = Open();
  ASSERT_NE(w, nullptr);
  const auto& icons = w->Icons();
  EXPECT_EQ(icons[0].state, IconState::Select);
  EXPECT_EQ(icons[0].trans->gameObject()->name(), "build_flag1");
  EXPECT_EQ(icons[1].state, IconState::Build);
  EXPECT_EQ(icons[2].state, IconState::Lock) << "slot 3 waits behind slot 2 in its group";
  EXPECT_EQ(icons[3].state, IconState::Build);
  EXPECT_EQ(icons[2].trans->localPosition().x, 40) << "buildPos when set";
  EXPECT_EQ(icons[1].trans->localPosition().x, 70) << "the base view's place when buildPos is zero";
  EXPECT_FALSE(icons[5].trans->gameObject()->activeSelf()) << "icons past the room's slots stay hidden";
  EXPECT_EQ(w->ProgressText()->text(), "1/5");
  EXPECT_FLOAT_EQ(w->ProgressBar()->transform()->sizeDelta().y, UIBuild::kProgressHeight);
  // The same state twice is refused with a log line.
  w->ChangeState(UIBuild::BuildState::Preview);
  EXPECT_TRUE(LogHas("Can't change same state twice!"));
}

TEST_F(BuildWindowTest, AZeroCostBuildRunsItsWholeFlowAndTheWindowTakesInputAgain) {
  // The test catalogue carries no prices and the room level is outside 1 to 7: the build costs 0.
  Room(3, {}, 0);
  UIBuild* w = Open();
  ASSERT_EQ(w->Icons()[0].state, IconState::Build);
  ASSERT_EQ(UIBuild::CostOf(Slot(1)), 0);
  w->OnClickIcon(0);
  ASSERT_NE(users->GetFurniture(0, 1), nullptr) << "the build is recorded at the tap";
  Play(5);
  EXPECT_FALSE(Flows().IsRunning()) << "the flow ended";
  EXPECT_EQ(Flows().WaitingCount(), 0u);
  EXPECT_FALSE(w->IsEventLocked());
  EXPECT_EQ(w->Icons()[0].state, IconState::Select) << "the icons came back with slot 1 built";
  EXPECT_TRUE(w->Icons()[0].trans->gameObject()->activeInHierarchy());
  EXPECT_FALSE(LogHas("did not end in time"));
}

// The build that finishes the room sets the star tax of the next room before its flow plays: the
// flight and the selector still show what the tap paid and credited (8 stars and 40 experience,
// where the slot under the new tax would cost 2 stars and give 10).
TEST_F(BuildWindowTest, TheRoomFinishingBuildShowsWhatItsTapPaidAndCredited) {
  CountedFlights();
  Tax(0.5f, 2);
  PricedSlots();
  Room(1, {}, 20);
  FirstSlotStyles(3);
  const int exp = lk::LocalUser::Current->MergeExp;
  UIBuild* w = Open();
  ASSERT_EQ(UIBuild::CostOf(Slot(1)), 8);
  w->OnClickIcon(0);
  ASSERT_TRUE(users->IsFinishedRoom(0));
  ASSERT_EQ(UIBuild::CostOf(Slot(1)), 2) << "the next room's tax is in force";
  EXPECT_EQ(lk::LocalUser::Current->Star, 12);
  EXPECT_EQ(lk::LocalUser::Current->MergeExp, exp + 40);
  Play(3);
  ASSERT_EQ(w->CurState(), UIBuild::BuildState::BuildSelect);
  EXPECT_EQ(flights.count["UIEffect_UseCoinFly"], 8) << "a star flies for each star paid";
  EXPECT_EQ(w->ExpText()->text(), "x40");
  w->OnClickSelect();
  EXPECT_EQ(flights.count["UIEffect_DiamondFlyToPanel"], lk::UIResPanel::CapParticles(40));
  Play(8);
  EXPECT_FALSE(Flows().IsRunning());
  EXPECT_FALSE(LogHas("did not end in time"));
  EXPECT_EQ(lk::LocalUser::Current->Star, 12) << "nothing more is paid";
  EXPECT_EQ(lk::LocalUser::Current->MergeExp, exp + 40) << "nor credited";
}

// A second tap while the build's flow plays (one that passed the window's fast-click guard, on the
// same icon or another) pays nothing, credits nothing and starts no second flow; after the flow
// the window builds again.
TEST_F(BuildWindowTest, ATapWhileABuildFlowPlaysIsRefused) {
  PricedSlots();
  Room(3, {}, 20);
  UIBuild* w = Open();
  const int cost = UIBuild::CostOf(Slot(1));
  ASSERT_GT(cost, 0);
  const int exp = lk::LocalUser::Current->MergeExp;
  w->OnClickIcon(0);
  Play(0.35f);
  ASSERT_TRUE(Flows().IsRunning());
  const size_t contexts = Flows().WaitingCount();
  w->OnClickIcon(0);
  w->OnClickIcon(1);
  EXPECT_EQ(lk::LocalUser::Current->Star, 20 - cost);
  EXPECT_EQ(lk::LocalUser::Current->MergeExp, exp + cost * base->StarToExp);
  EXPECT_EQ(users->GetFurniture(0, 2), nullptr);
  EXPECT_EQ(Flows().WaitingCount(), contexts) << "no second flow";
  Play(5);
  EXPECT_FALSE(Flows().IsRunning());
  EXPECT_FALSE(LogHas("did not end in time"));

  w->OnClickIcon(1);
  EXPECT_NE(users->GetFurniture(0, 2), nullptr);
  EXPECT_EQ(lk::LocalUser::Current->Star, 20 - cost - UIBuild::CostOf(Slot(2)));
}

TEST_F(BuildWindowTest, BuildingTheLastSlotGoesOnToTheAllRoomsWindowWhenTheRoomBundleCannotLoad) {
  // One room of one slot: its build finishes the room (the home's all-rooms mark stands already).
  // The room's initial bundle is not among the game's bundles, so loading it fails; the finish
  // steps still follow.
  Room(1, {}, 0);
  lk::LocalUser::Current->SetFinishAllRoom(true);
  UIBuild* w = Open();
  w->OnClickIcon(0);
  ASSERT_TRUE(users->IsFinishedRoom(0));
  Play(8);
  EXPECT_TRUE(LogHas("room/room1_initial"));
  auto* notice = windows->Get("UIFinishAllRoom");
  ASSERT_NE(notice, nullptr) << "the all-rooms window opened";
  EXPECT_TRUE(notice->Activite());
  EXPECT_TRUE(Flows().IsRunning()) << "the flow waits for the player to close it";
  Play(6);
  notice->TriggerBackKey();
  Play(1);
  EXPECT_FALSE(Flows().IsRunning());
  EXPECT_FALSE(LogHas("did not end in time"));
}

TEST_F(BuildWindowTest, TheStyleChoiceOfAFreshBuildWaitsForThePlayerPastTheStepTimeout) {
  Room(2, {}, 0);
  FirstSlotStyles(3);
  lk::UIBuild::stepTimeout = 2;
  UIBuild* w = Open();
  w->OnClickIcon(0);
  Play(5);
  EXPECT_EQ(w->CurState(), UIBuild::BuildState::BuildSelect);
  EXPECT_TRUE(Flows().IsRunning()) << "the flow still waits on the selector";
  EXPECT_EQ(w->SelectId(), 1) << "style 1 is previewed";
  w->OnClickItem(2);
  w->OnClickSelect();
  Play(4);
  EXPECT_FALSE(Flows().IsRunning());
  EXPECT_EQ(users->GetFurniture(0, 1)->currentObjId, 3);
  EXPECT_FALSE(LogHas("did not end in time"));
}

// The window goes while its flow still waits on it: the player closes it during the star flight
// (the bar it would move has no tick then, and the style selector opens with nobody to choose),
// or another popup takes the screen while the selector waits. The flow plays to its end without
// the window, well inside the step timeout; a fresh build keeps the style on show and a restyle
// keeps the saved one.
TEST_F(BuildWindowTest, AFlowWhoseWindowWentPlaysToItsEnd) {
  struct Case {
    const char* name;
    int styles;
    std::vector<int> built;
    float closeAfter;  // seconds after the tap
    int savedStyle;    // of slot 1 once the flow is over
  };
  const Case cases[] = {
      {"a single-style build closed at its tap", 1, {}, 0, 1},
      {"a fresh build whose selector waits", 3, {}, 2, 1},
      {"a fresh build of several styles closed before its selector opens", 3, {}, 0, 1},
      {"a restyle whose selector waits", 3, {1}, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    Room(2, c.built, 0);
    FirstSlotStyles(c.styles);
    if (!c.built.empty()) users->ChangeFurniture(0, 1, 2);
    UIBuild* w = Open();
    w->OnClickIcon(0);
    Play(c.closeAfter);
    if (c.styles > 1 && c.closeAfter > 0) {
      ASSERT_NE(w->CurState(), UIBuild::BuildState::Preview) << "the selector waits";
    }
    lk::App::Instance->CurentState()->UI().ClosePop();
    Play(4);
    EXPECT_FALSE(Flows().IsRunning());
    EXPECT_EQ(Flows().WaitingCount(), 0u);
    EXPECT_FALSE(LogHas("did not end in time"));
    ASSERT_NE(users->GetFurniture(0, 1), nullptr);
    EXPECT_EQ(users->GetFurniture(0, 1)->currentObjId, c.savedStyle);
    // Shown again, the window builds the next slot.
    w = Open();
    EXPECT_EQ(w->CurState(), UIBuild::BuildState::Preview);
    w->OnClickIcon(1);
    EXPECT_NE(users->GetFurniture(0, 2), nullptr);
    Play(4);
    EXPECT_FALSE(Flows().IsRunning());
  }
}

// After a build that leaves nothing payable the flow closes its window; one the player already
// left is not the popup on screen, and the window that is stays open.
TEST_F(BuildWindowTest, AFlowWhoseWindowWentClosesNoOtherWindow) {
  PricedSlots();
  Room(2, {}, 0);
  const int cost = UIBuild::CostOf(Slot(1));
  ASSERT_GT(cost, 0);
  lk::LocalUser::Current->Star = cost;
  UIBuild* w = Open();
  w->OnClickIcon(0);
  lk::State* state = lk::App::Instance->CurentState();
  state->UI().ClosePop();
  auto* other = state->UI().Pop<lk::UINoStar>();
  ASSERT_NE(other, nullptr);
  Play(5);
  EXPECT_FALSE(Flows().IsRunning());
  EXPECT_TRUE(other->Activite()) << "the window on screen stays";
  EXPECT_EQ(state->UI().CurrentPop(), other);
}

TEST_F(BuildWindowTest, TheFirstAllRoomsWindowCountsDownBeforeItCanBeClosed) {
  lk::State* state = lk::App::Instance->CurentState();
  auto* first = state->UI().Pop<lk::UIFinishAllRoom>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(lk::DB::GetInt(lk::UIFinishAllRoom::kShownKey, 0), 1);
  EXPECT_FALSE(first->CanQuit());
  Play(2.1f);
  EXPECT_EQ(first->CountDownText()->text(), "3");
  first->TriggerBackKey();
  EXPECT_TRUE(first->Activite()) << "the back key waits for the countdown";
  Play(4);
  EXPECT_TRUE(first->CanQuit());
  EXPECT_EQ(first->CountDownText()->text(), "0");
  state->UI().ClosePop();
  // A later showing can be closed at once.
  auto* again = state->UI().Pop<lk::UIFinishAllRoom>();
  EXPECT_TRUE(again->CanQuit());
}

}  // namespace
