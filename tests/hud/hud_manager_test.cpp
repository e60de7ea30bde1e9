// The map HUD from its shipped template: the page layout, the pager's release rules and smooth
// move, the tab bar, the click gate, show and hide with their part animations, the page-change
// calls and the start and build buttons. Drags are scripted on the virtual clock.
#include "hud_fixture.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "engine/behaviour.h"
#include "engine/bundle.h"
#include "engine/tween.h"
#include "engine/ui_button.h"
#include "engine/ui_canvas.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "engine/ui_toggle.h"
#include "framework/app_extensions.h"
#include "framework/flow_manager.h"
#include "framework/localization_manager.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "framework/screen_adaption.h"
#include "framework/text_asset_source.h"
#include "hud/hud_manager.h"
#include "hud/page_view.h"
#include "shell/merge_project_setting.h"
#include "tests/common/recording_audio.h"
#include "ui/agile_db.h"
#include "ui/game_audio_manager.h"
#include "ui/ui_agile_object.h"

namespace hudtest {
namespace {

using lk::HudManager;
using HS = HudManager::HudState;

// Every call the HUD makes into its pages, the shop view and the trace service, in one journal.
class Recorder : public lk::IHudPages, public lk::IHudShopView, public lk::IShellAnalytics {
 public:
  // The journal is borrowed, not owned: it is the fixture's `n.journal`, so page, trace and sound
  // lines land among the lines of `Neighbours` in call order, and a test can compare that order
  // directly.
  std::vector<std::string>& journal;
  explicit Recorder(std::vector<std::string>& j) : journal(j) {}
  void Rec(const std::string& s) { journal.push_back(s); }
  void SettingBoardOnCreate() override { Rec("SettingBoard.OnCreate"); }
  void SettingBoardRefreshBtn() override { Rec("SettingBoard.RefreshBtn"); }
  void SubGameBoardOnCreate() override { Rec("SubGameBoard.OnCreate"); }
  void SubGameBoardRefresh() override { Rec("SubGameBoard.Refresh"); }
  void SubGameBoardOnUpdate() override { Rec("SubGameBoard.OnUpdate"); }
  void SubGameBoardShow() override { Rec("SubGameBoard.Show"); }
  void SubGameBoardHide() override { Rec("SubGameBoard.Hide"); }
  void HudShopBoardOnCreate() override { Rec("HudShopBoard.OnCreate"); }
  void HudShopBoardRefresh() override { Rec("HudShopBoard.Refresh"); }
  void HudShopBoardOnShowPage() override { Rec("HudShopBoard.OnShowPage"); }
  void HudShopBoardOnUpdate() override { Rec("HudShopBoard.OnUpdate"); }
  void HudMenuBoardOnCreate() override { Rec("HudMenuBoard.OnCreate"); }
  void HudMenuBoardOnUpdate() override { Rec("HudMenuBoard.OnUpdate"); }
  void RefreshData() override { Rec("RefreshData"); }
  void RefreshStaticData() override { Rec("RefreshStaticData"); }
  void UpdateMainPage() override { Rec("UpdateMainPage"); }
  void OnShowPage() override { Rec("UIShopView.OnShowPage"); }
  void OnClosePage() override { Rec("UIShopView.OnClosePage"); }

  // These event calls are swallowed on purpose. Several tests compare the whole journal, so a line
  // from here would break them; of the analytics calls, TraceDictionary alone leaves a line.
  void GALogEvent(std::string_view) override {}
  void GALogEvent(std::string_view, int32_t) override {}
  void GALogEvent(std::string_view, float) override {}
  void GALogSumEvent(std::string_view, float, float) override {}
  void AppLogEvent(std::string_view, const std::vector<Parameter>&) override {}
  // Flattens a trace into one line, in the order the container yields its pairs. Key T06 with
  // U=u42 and UI=6 becomes "Trace T06 U=u42 UI=6", which the tests compare as a whole string.
  void TraceDictionary(std::string_view key, const TraceValues& values) override {
    std::string s = "Trace " + std::string(key);
    for (const auto& [k, v] : values) s += " " + k + "=" + v;
    Rec(s);
  }
  // A fixed user, so that expected trace lines can be written out as literals with U=u42.
  std::string TraceUID() override { return "u42"; }
  int32_t LT() override { return 0; }
  double TotalPurchase() override { return 0; }
  std::string DeviceId() override { return "device"; }
};

// Sounds go into the shared journal, marked as sounds.
class Sounds : public testsupport::RecordingAudio {
 public:
  using RecordingAudio::RecordingAudio;
  // `sounds` is the journal pointer handed to the constructor. The prefix keeps a sound apart from
  // a page call or trace when both stand in the same list.
  void PlaySound(const std::string& s) override { sounds->push_back("Sound " + s); }
};

// Scripted room state for the build button. SetUp does not install it: a test that needs it
// replaces the room seams itself, and the base teardown's ResetAll removes it again.
class Rooms : public lk::IHudRooms, public lk::IHudRoomDownload, public lk::IHudBuildAnalytics {
 public:
  std::vector<std::string>& journal;
  explicit Rooms(std::vector<std::string>& j) : journal(j) {}
  bool finished = false, nextRoom = false;
  int32_t built = 12, total = 30, canBuild = 2;
  // The room index is ignored here and in the other getters, so a test steers the button through
  // the flags alone, whatever room it has set on the user.
  bool IsFinishedRoom(int32_t) override { return finished; }
  bool CheckNewRoomUnlock() override { return nextRoom; }
  int32_t GetCanBuildCount(int32_t) override { return canBuild; }
  std::string GetCurrentBuildProgressStr(int32_t) override {
    return std::to_string(built) + "/" + std::to_string(total);
  }
  // Built from the same two numbers as the progress text, so label and bar agree: 12 of 30 gives
  // "12/30" and 0.4. `total` must stay above zero for the division to mean anything.
  float GetCurrentBuildCountProgress(int32_t) override { return static_cast<float>(built) / static_cast<float>(total); }
  void OpenRoomIndex(int32_t room) override {
    journal.push_back("UIDownloadingRoom.OpenRoomIndex " + std::to_string(room));
  }
  void Track_first_click_deco() override { journal.push_back("Track_first_click_deco"); }
};

// A window that records its pops, standing for the build and next-room windows.
template <const char* N>
class NamedWindow : public lk::UIWindowManager::UIWindow {
 public:
  std::string GetUIName() override { return N; }
};
// A string literal cannot be a template argument, so the names live in arrays with static storage.
// Each array makes its own NamedWindow type, which is how `mgr->Get` tells the two windows apart.
constexpr char kUIBuild[] = "UIBuild";
constexpr char kUINextRoom[] = "UINextRoom";

// HudManager keeps its state in statics, so nothing is reset by building a new fixture object.
// SetUp and TearDown both reset it, together with the behaviour system, the project setting, the
// audio and the screen size.
class HudManagerTest : public HudWindowTest {
 protected:
  void SetUp() override {
    HudWindowTest::SetUp();
    // The canvas gets a fixed 1080 x 2400 size. Each layer is then anchored to its corners with no
    // size of its own, so it fills the canvas; the page layout test counts on pages exactly 1080
    // wide.
    ui->transform()->SetSizeDelta({1080, 2400});
    for (engine::Transform* layer : ui->transform()->children()) {
      layer->SetAnchorMin({0, 0});
      layer->SetAnchorMax({1, 1});
      layer->SetSizeDelta({0, 0});
    }
    // The same size again for the code that asks ScreenAdaption instead of the canvas. It is a
    // singleton, so TearDown resets it.
    lk::ScreenAdaption::Instance().GameWidth = 1080;
    lk::ScreenAdaption::Instance().GameHeight = 2400;
    lk::PageView::RegisterComponent();
    engine::BehaviourSystem::Reset();
    HudManager::ResetForTests();
    // Stands for the room behind the HUD. The page test checks that its x follows the x of the
    // HUD's content while the pager moves.
    room = engine::Scene::Main().Create("Room");
    // One recorder answers three seams. This has to come after the base SetUp, whose ResetAll
    // would otherwise take the replacements out again.
    lk::Seam<lk::IHudPages>::Replace(&rec);
    lk::Seam<lk::IHudShopView>::Replace(&rec);
    lk::Seam<lk::IShellAnalytics>::Replace(&rec);
    // Several tests expect "Sound sound_button1" lines, so sound effects are switched on before
    // the recording audio is installed.
    lk::App::SetOpenSFX(true);
    lk::GameAudioManager::Init(std::make_unique<Sounds>(&n.journal));
    app->GlobalFlowManager = std::make_unique<lk::FlowManager>("Global");
    User().SetFixedViewRoomIndex(-1);  // as loaded for a player on the newest room
    // Code 0 is the plain project, outside the codes 319, 351 and 3192 that the tests treat as
    // dressed. Tests of the dressed look call SetCode again before they build anything.
    SetCode(0);
  }
  void TearDown() override {
    // The HUD's statics go before the base teardown, which drops the window manager, the bundles
    // and the application. The audio goes here too, since `Sounds` holds a pointer into the
    // journal of this fixture.
    lk::MergeProjectSetting::m_current = savedProject;
    HudManager::ResetForTests();
    engine::BehaviourSystem::Reset();
    lk::GameAudioManager::Init(nullptr);
    lk::ScreenAdaption::ResetInstance();
    HudWindowTest::TearDown();
  }
  void SetCode(int64_t code) {
    auto p = std::make_shared<lk::KsProject>();
    // A fresh project replaces the current one instead of having its code changed, so the project
    // kept in `savedProject` stays as it was.
    p->code = code;
    lk::MergeProjectSetting::m_current = p;
  }
  // Builds the HUD; the first pager frame lays the pages out.
  void Create() {
    HudManager::Create();
    // A fatal assertion in a helper returns from the helper, not from the test. The test body
    // still runs on after a failure here, and the same holds for ShowSettled and Press.
    ASSERT_TRUE(HudManager::isCreate);
  }
  // Frames of 1/60 s: the HUD's tick, the pager and the tab bar, the tweens.
  void Frames(double seconds) {
    // The step is never shortened, so a length is rounded up to whole frames: 0.1 s is 6 frames,
    // 0.11 s is 7 and 0.17 s is 11. The tiny subtraction keeps rounding in the clock from adding a
    // frame when the length is already whole.
    const double end = engine::Clock::Get().Time() + seconds - 1e-9;
    while (engine::Clock::Get().Time() < end) {
      const double dt = 1.0 / 60;
      engine::Clock::Get().Advance(dt);
      lk::Timer::AdvanceClocks(static_cast<float>(dt));
      lk::Timer::Update();
      // Tweens run before the HUD's tick, so an animation that ends in this frame is seen by
      // HudManager::Update in the same frame. The pager runs last, so the HUD acts on its new
      // position one frame later. The window manager is not ticked here; tests end window
      // animations with SettleAll.
      engine::TweenManager::Main().Update(static_cast<float>(dt), static_cast<float>(dt));
      HudManager::Update();
      engine::BehaviourSystem::Update();
    }
  }
  // Shows the HUD and lets the show animations end.
  void ShowSettled() {
    HudManager::Show(nullptr);
    // Half a second is ample: the show test finds the show unfinished at 0.2 s and finished at 0.3
    // s.
    Frames(0.5);
    ASSERT_TRUE(HudManager::IsShowOver());
  }
  lk::PageView& Pager() { return *HudManager::pageView; }
  lk::PageSelector& Tabs() { return *HudManager::m_pageSelector; }
  void Press(engine::Button* b) {
    ASSERT_NE(b, nullptr);
    // Unlike Tap, this does not advance the clock. The tests of the tab slide depend on that,
    // because the time since the slide began must be exactly what Frames has run.
    b->onClick.Invoke();
  }
  // A scripted drag on the pager: from `from` to `to` (normalised scroll positions) in `duration`
  // seconds of game time.
  void Drag(float from, float to, float duration) {
    // The time is set, not advanced, so BeginDrag and EndDrag are `duration` apart whatever ran
    // before. Each scroll position must be in place before its call, since the outcome of the
    // release depends on both.
    lk::Timer::s_currentGameTime = 1.0f;
    Pager().Scroll()->SetHorizontalNormalizedPosition(from);
    Pager().BeginDrag();
    lk::Timer::s_currentGameTime += duration;
    Pager().Scroll()->SetHorizontalNormalizedPosition(to);
    Pager().EndDrag();
  }
  // Indices run 0 shop, 1 menu, 2 main, 3 side game, 4 settings. With five pages, page i rests at
  // normalised scroll i / 4, so page 1 is at 0.25 and page 3 at 0.75.
  engine::GameObject* Page(int i) { return Pager().controlObjs[i].get(); }
  lk::UIAgileObject* Part(const char* name) {
    return lk::AppExtensions::FindComponent<lk::UIAgileObject>(HudManager::m_hud->transform(), name);
  }
  // `from` is a journal size taken earlier. The journal must not be cleared in between, or the
  // start would lie past its end.
  std::vector<std::string> Since(size_t from) const {
    return std::vector<std::string>(n.journal.begin() + static_cast<long>(from), n.journal.end());
  }

  // Both doubles bind to `n`, a member of a base class. It is therefore built before them and
  // destroyed after them, which keeps their references valid.
  Recorder rec{n.journal};
  Rooms rooms{n.journal};
  engine::GameObject* room = nullptr;
  // Taken while the fixture object is being constructed, so before SetUp puts a test project in
  // its place.
  std::shared_ptr<lk::KsProject> savedProject = lk::MergeProjectSetting::m_current;
};

TEST_F(HudManagerTest, PagesStandSideBySideAndThePagerStartsOnTheMainPage) {
  Create();
  const char* names[] = {"ShopBoard", "MenuBoard", "MainBoard", "SubGameBoard", "SettingBoard"};
  engine::Transform* contents = lk::AppExtensions::FindTransform(HudManager::m_hud->transform(), "Contents");
  ASSERT_NE(contents, nullptr);
  EXPECT_EQ(contents->rectSize().x, 5 * 1080.0f);
  EXPECT_EQ(contents->rectSize().y, 2400.0f);
  ASSERT_EQ(contents->childCount(), 6) << "one leading child, then the five pages";
  for (int i = 0; i < 5; ++i) {
    engine::Transform* page = contents->GetChild(i + 1);
    EXPECT_EQ(page->gameObject()->name(), names[i]);
    EXPECT_EQ(page->rectSize().x, 1080.0f);
    EXPECT_EQ(page->rectSize().y, 2400.0f);
    // Positions are measured from the middle page: page 0 stands at -2160, page 2 at 0 and page 4
    // at 2160.
    EXPECT_FLOAT_EQ(page->localPosition().x, 1080.0f * (i - 2)) << names[i];
    EXPECT_EQ(Page(i), page->gameObject());
  }
  EXPECT_EQ(Pager().curIndex, 2);
  EXPECT_EQ(HudManager::hudState, HS::Hide);
  EXPECT_FALSE(HudManager::m_hud->activeSelf());
  // The whole journal is compared, so creation may make these four calls and no others, in this
  // order.
  EXPECT_EQ(n.journal, (std::vector<std::string>{"SettingBoard.OnCreate", "SubGameBoard.OnCreate",
                                                 "HudShopBoard.OnCreate", "HudMenuBoard.OnCreate"}));
  ShowSettled();
  // Page 2 of 0 to 4 rests at 2 / 4 = 0.5.
  EXPECT_NEAR(Pager().ScrollPosition(), 0.5f, 1e-4);
  EXPECT_TRUE(Page(2)->activeSelf());
  for (int i : {0, 1, 3, 4}) EXPECT_FALSE(Page(i)->activeSelf()) << i;
  // A second build does nothing.
  engine::GameObject* hud = HudManager::m_hud;
  HudManager::Create();
  EXPECT_EQ(HudManager::m_hud, hud);
}

TEST_F(HudManagerTest, TheTabBarSlidesTheSelectedTabWideAndRaised) {
  Create();
  ShowSettled();
  lk::PageSelector& tabs = Tabs();
  // The shipped bar spans the screen; the rule is checked at the width of the tuned case too.
  engine::Transform* bar = tabs.transform();
  bar->SetAnchorMin({0, 0});
  bar->SetAnchorMax({0, 0});
  bar->SetSizeDelta({557, 200});
  // Init is run again so that the tabs are laid out for the new width, and the frames after it
  // outlast the 0.2 s slide before positions are read.
  tabs.Init();
  Frames(0.25);
  // Four narrow tabs of 100 leave 557 - 400 = 157 for the selected one. Two tabs to its left end
  // at 200, so it spans 200 to 357 with its centre at 278.5; the next two are centred at 407 and
  // 507.
  const float xs[] = {50, 150, 278.5f, 407, 507};
  const char* sprites[] = {"m_btn_shop_1", "m_btn_book_1", "m_btn_home", "m_btn_team_1", "m_btn_setting_1"};
  for (int i = 0; i < 5; ++i) {
    engine::Transform* t = tabs.buttons[i]->transform();
    EXPECT_NEAR(t->anchoredPosition().x, xs[i], 1e-3) << i;
    EXPECT_FLOAT_EQ(t->anchoredPosition().y, i == 2 ? 20.0f : -35.0f) << i;
    auto* img = t->Find("BtnImg")->gameObject()->GetComponent<engine::Image>();
    ASSERT_TRUE(img->sprite);
    EXPECT_EQ(img->sprite->name, sprites[i]);
    EXPECT_EQ(t->Find("Text")->gameObject()->activeSelf(), i == 2);
  }
  // A slide takes 0.2 s, linearly in x.
  ASSERT_TRUE(tabs.CanClickBtn(4));
  // CanClickBtn is more than a question: when it accepts a tab it also starts the slide. Six
  // frames are half of the 0.2 s, so the tab should be midway between its old place, 507, and its
  // target.
  Frames(0.1);
  EXPECT_NEAR(tabs.buttons[4]->transform()->anchoredPosition().x, (507 + tabs.MidTarget(4)) / 2, 2);
  EXPECT_TRUE(tabs.Moving());
  // Seven more frames make 13 in total, about 0.217 s, just past the end of the slide.
  Frames(0.11);
  EXPECT_FALSE(tabs.Moving());
  EXPECT_NEAR(tabs.buttons[4]->transform()->anchoredPosition().x, tabs.MidTarget(4), 1e-3);
}

TEST_F(HudManagerTest, TheSelectedTabStandsLowerForTheDressedProjects) {
  for (int64_t code : {319, 351, 3192}) {
    SetCode(code);
    engine::GameObject* bar = engine::Scene::Main().Create("Bar");
    bar->transform()->SetIsRect(true);
    auto* sel = bar->AddComponent<lk::PageSelector>();
    // Init takes the raise from the current project's code, so SetCode has to come before it. A
    // bare rectangle is enough for this; no template is needed.
    sel->Init();
    EXPECT_FLOAT_EQ(sel->deltaY, 10) << code;
  }
}

TEST_F(HudManagerTest, AReleasePicksTheFlickedNeighbourOrTheNearestPage) {
  Create();
  ShowSettled();
  // Pinned so that the cases do not depend on the shipped limit.
  Pager().dragSpeedLimit = 0.5f;
  struct Case {
    const char* what;
    int32_t startPage;
    float from, to, duration;
    int32_t expected;
  };
  // Multiply a position by 4 to see the nearest page: 0.38 gives 1.52, so page 2, and 0.1 gives
  // 0.4, so page 0, yet both short drags go to page 1. The same move to 0.38 in 0.2 s stays on
  // page 2, so the short time must be strictly below 0.2 s. 0.625 gives 2.5, a tie that goes to
  // the lower index.
  const Case cases[] = {
      {"a short fast drag moves one page though page 2 is nearer", 2, 0.5f, 0.38f, 0.15f, 1},
      {"a short fast drag moves one page though page 0 is nearer", 2, 0.5f, 0.1f, 0.15f, 1},
      {"a short fast drag right", 2, 0.5f, 0.6f, 0.15f, 3},
      {"from page 0 towards the left end: no page -1, the nearest", 0, 0.1f, 0.0f, 0.15f, 0},
      {"0.2 s is not short: the nearest page", 2, 0.5f, 0.38f, 0.2f, 2},
      {"a slow drag: the nearest page", 2, 0.5f, 0.6f, 0.5f, 2},
      {"exactly between two pages: the lower index", 2, 0.5f, 0.625f, 0.5f, 2},
  };
  for (const Case& c : cases) {
    // Each case starts at rest on its own page; the half second lets the move left over from the
    // previous case finish.
    Pager().pageTo(c.startPage);
    Frames(0.5);
    Drag(c.from, c.to, c.duration);
    EXPECT_EQ(Pager().curIndex, c.expected) << c.what;
  }
}

TEST_F(HudManagerTest, AReleaseOnTheShopPageSetsThePurchaseSourceEvenWhenItStays) {
  Create();
  ShowSettled();
  Pager().pageTo(0);
  Frames(0.5);
  lk::GlobalVars::PurchaseSource = "Other";
  const size_t mark = n.journal.size();
  // 0.05 x 4 = 0.2, so page 0 is still the nearest, and 0.5 s is too slow for a flick. The source
  // was set to "Other" first so that the write on release can be seen.
  Drag(0.0f, 0.05f, 0.5f);
  EXPECT_EQ(Pager().curIndex, 0);
  EXPECT_EQ(lk::GlobalVars::PurchaseSource, "HUD");
  for (const std::string& s : Since(mark))
    EXPECT_EQ(s.find("HudShopBoard.Refresh"), std::string::npos) << "no page change";
}

TEST_F(HudManagerTest, PageToTheCurrentPageRaisesNothingAndAChangeSettlesAQuarterSecondLater) {
  Create();
  ShowSettled();
  int changes = 0;
  auto handler = Pager().onPageChange;
  // The handler is wrapped, not replaced: it still passes the change on, so the HUD's own work on
  // a page change goes on while the test counts.
  Pager().onPageChange = [&](int32_t o, int32_t i) {
    ++changes;
    handler(o, i);
  };
  Pager().pageTo(2);
  EXPECT_EQ(changes, 0);
  int settled = 0;
  Pager().OnPageChangeComplete([&] { ++settled; });
  Pager().pageTo(1);
  EXPECT_EQ(changes, 1);
  Frames(0.1);
  // Between pages 1 and 2 exactly those two are active.
  const float p = Pager().ScrollPosition();
  // At 0.1 s of a 0.25 s move the pager must be strictly between page 1 at 0.25 and page 2 at 0.5.
  EXPECT_GT(p, 0.25f);
  EXPECT_LT(p, 0.5f);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Page(i)->activeSelf(), i == 1 || i == 2) << i;
  EXPECT_EQ(settled, 0);
  // Eleven frames after the first six come to about 0.283 s, just past the 0.25 s the move may
  // take.
  Frames(0.17);
  EXPECT_NEAR(Pager().ScrollPosition(), 0.25f, 1e-5) << "with fastRecover the move ends 0.25 s after the change";
  Frames(0.5);
  EXPECT_EQ(settled, 1) << "the settle callback fires once";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Page(i)->activeSelf(), i == 1) << i;

  // A release keeping the page long after the last change snaps back in one frame.
  Pager().Scroll()->SetHorizontalNormalizedPosition(0.3f);
  // 0.3 x 4 = 1.2, so page 1 stays the nearest. The move is timed from the last page change, which
  // is well over 0.25 s ago, so no time is left to spread it over and one frame reaches the page.
  Pager().BeginDrag();
  Pager().EndDrag();
  EXPECT_EQ(Pager().curIndex, 1);
  Frames(1.0 / 60);
  EXPECT_NEAR(Pager().ScrollPosition(), 0.25f, 1e-5);
}

TEST_F(HudManagerTest, ALockedPagerIgnoresReleasesAndStaysPut) {
  Create();
  ShowSettled();
  Pager().BeginDrag();
  // The lock comes after BeginDrag, so a drag is already under way when the release is refused.
  // The pager then still counts as dragged and is not pulled to a page, which leaves it at 0.3.
  Pager().LockEvent();
  Pager().Scroll()->SetHorizontalNormalizedPosition(0.3f);
  Pager().EndDrag();
  Frames(0.3);
  EXPECT_TRUE(Pager().IsDragging()) << "kept as in play: the release is lost";
  EXPECT_NEAR(Pager().ScrollPosition(), 0.3f, 1e-5);
  Pager().UnLockEvent();
  // A direct page change works after the unlock even though the drag's release was never taken; it
  // ends at 3 / 4 = 0.75.
  Pager().pageTo(3);
  Frames(0.3);
  EXPECT_NEAR(Pager().ScrollPosition(), 0.75f, 1e-5);
}

TEST_F(HudManagerTest, TabTapsAreRefusedOnTheCurrentTabAndDuringASlide) {
  Create();
  ShowSettled();
  lk::PageSelector& tabs = Tabs();
  size_t mark = n.journal.size();
  Press(tabs.buttons[2]);
  // The sound belongs to the tap itself and is played even when the tab bar then refuses the tap.
  // Page calls and the trace follow only an accepted tap.
  EXPECT_EQ(Since(mark), (std::vector<std::string>{"Sound sound_button1"})) << "the current tab: a tap, no page";
  lk::GlobalVars::PurchaseSource.clear();
  int32_t seenAtPage = -1;
  std::string sourceAtPage;
  auto handler = Pager().onPageChange;
  // Records the purchase source at the moment of the page change. Checking it after the tap would
  // not show whether it was set before or after paging.
  Pager().onPageChange = [&](int32_t o, int32_t i) {
    seenAtPage = i;
    sourceAtPage = lk::GlobalVars::PurchaseSource;
    handler(o, i);
  };
  Press(tabs.buttons[0]);
  EXPECT_EQ(seenAtPage, 0);
  EXPECT_EQ(sourceAtPage, "HUD") << "set before paging";
  EXPECT_EQ(Pager().curIndex, 0);
  EXPECT_EQ(n.journal.back(), "Trace T06 U=u42 UI=0");
  // Only 0.1 s of the 0.2 s slide has passed, so the next tap is refused without a trace. The 0.15
  // s run after it brings the total to 0.25 s, and the same tab is then accepted.
  Frames(0.1);
  mark = n.journal.size();
  Press(tabs.buttons[3]);
  EXPECT_EQ(Pager().curIndex, 0) << "within 0.2 s of the slide's start";
  for (const std::string& s : Since(mark)) EXPECT_EQ(s.find("Trace"), std::string::npos);
  Frames(0.15);
  Press(tabs.buttons[3]);
  EXPECT_EQ(Pager().curIndex, 3);
  EXPECT_EQ(n.journal.back(), "Trace T06 U=u42 UI=3");
}

TEST_F(HudManagerTest, TheClickGateIgnoresTapsWhileAnimatingLockedPresentingOrHeldByATutorial) {
  Create();
  int taps = 0;
  engine::Button* b = HudManager::buildBtn;
  engine::GameObject* probe = engine::Scene::Main().Create("Probe");
  auto* button = probe->AddComponent<engine::Button>();
  // A button outside the HUD, wired the way the HUD wires its own. It stays usable when the HUD
  // object is inactive, so the last gate can still be tapped after the hide has ended.
  HudManager::AddClickEvent(
      button, [&] { ++taps; }, true);
  (void)b;
  struct Gate {
    const char* what;
    std::function<void()> set, clear;
  };
  // The order matters: the HUD is hidden after Create, so the show comes first, and the hide comes
  // last because it needs a HUD that is shown. Each gate is lifted before the next, so the tap
  // that then works proves that this gate alone was blocking.
  const Gate gates[] = {
      {"show animation", [] { HudManager::Show(nullptr); }, [this] { Frames(0.5); }},
      {"input lock", [] { HudManager::LockEvent(); }, [] { HudManager::UnLockEvent(); }},
      {"reward presentation", [this] { rewards->SetFlow(lk::RewardFlow::PlayAnimation); },
       [this] { rewards->SetFlow(lk::RewardFlow::None); }},
      {"tutorial lock", [] { HudManager::SetFtueLock(true); }, [] { HudManager::SetFtueLock(false); }},
      {"hide animation", [] { HudManager::Hide(nullptr); }, [this] { Frames(0.5); }},
  };
  for (const Gate& g : gates) {
    g.set();
    const size_t mark = n.journal.size();
    button->onClick.Invoke();
    EXPECT_EQ(taps, 0) << g.what;
    EXPECT_TRUE(Since(mark).empty()) << g.what << ": no sound";
    g.clear();
    button->onClick.Invoke();
    EXPECT_EQ(taps, 1) << g.what;
    EXPECT_EQ(n.journal.back(), "Sound sound_button1");
    taps = 0;
  }
  errors.clear();
  HudManager::AddClickEvent(
      nullptr, [] {}, true);
  // A null button is reported to the log and skipped, with no exception reaching the caller.
  EXPECT_TRUE(Error("<HUD>") && Error("bt is null!"));
}

TEST_F(HudManagerTest, AThrowingToggleHandlerIsLoggedAndTheHudGoesOn) {
  Create();
  engine::GameObject* g = engine::Scene::Main().Create("MusicToggle");
  auto* toggle = g->AddComponent<engine::Toggle>();
  int calls = 0;
  HudManager::AddToggleEvent(
      toggle,
      [&](bool) {
        ++calls;
        // The wrapper around the handler catches this and logs the object's name with the
        // exception's text, so it does not escape through SetIsOn into the test.
        throw std::runtime_error("no music");
      },
      true);
  errors.clear();
  toggle->SetIsOn(true);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Error("Click Event Error: EventObj:MusicToggle ErrorMsg:no music"));
  HudManager::LockEvent();
  // The value does change, so a toggle that was not locked would have called its handler a second
  // time.
  toggle->SetIsOn(false);
  EXPECT_EQ(calls, 1) << "ignored while locked";
  HudManager::UnLockEvent();
  HudManager::AddToggleEvent(
      nullptr, [](bool) {}, true);
  EXPECT_TRUE(Error("try append click event with null object!"));
}

TEST_F(HudManagerTest, ShowAnimatesOnlyHiddenPartsAndCompletesAfterTheLastOne) {
  Create();
  int shown = 0;
  size_t mark = n.journal.size();
  HudManager::Show([&] { ++shown; });
  // One animation for each of the parts Left, Right, Top, Mid and BottomGroup. All five are still
  // at their hidden scale, so all five have to play.
  EXPECT_EQ(HudManager::m_playingAgileCount, 5);
  EXPECT_TRUE(HudManager::IsAcitve());
  EXPECT_FALSE(HudManager::IsShowOver());
  // While the parts animate, the lock object is active; it goes off again when the show completes.
  EXPECT_TRUE(HudManager::lockObj->gameObject()->activeSelf());
  const auto since = Since(mark);
  EXPECT_EQ(since.front(), "RefreshData");
  EXPECT_EQ(CountLines(since, "HudShopBoard.Refresh"), 1) << "the first show refreshes the shop page once";
  EXPECT_EQ(CountLines(since, "SubGameBoard.Refresh"), 1);
  Frames(0.2);
  EXPECT_EQ(shown, 0);
  Frames(0.1);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(HudManager::IsShowOver());
  EXPECT_FALSE(HudManager::lockObj->gameObject()->activeSelf());
  EXPECT_TRUE(HudManager::initedPos) << "the rest positions are taken when the first show completes";
  EXPECT_EQ(HudManager::itemPos.x, HudManager::startBtn->transform()->position().x);
  for (const char* p : {"Left", "Right", "Top", "Mid", "BottomGroup"})
    EXPECT_NEAR(Part(p)->transform()->localScale().x, 1, 1e-4) << p;

  // Shown: a show runs its callback at once and refreshes again, nothing animates.
  mark = n.journal.size();
  HudManager::Show([&] { ++shown; });
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(CountLines(Since(mark), "RefreshStaticData"), 1);
  EXPECT_EQ(CountLines(Since(mark), "HudShopBoard.Refresh"), 0) << "only the first show";

  // A hide plays the five hide animations and completes at the first tick after the fifth.
  int hidden = 0;
  HudManager::Hide([&] {
    ++hidden;
    EXPECT_TRUE(HudManager::m_hud->activeSelf()) << "the callback runs before the deactivation";
  });
  EXPECT_EQ(HudManager::m_playingAgileCount, 5);
  EXPECT_FALSE(HudManager::IsAcitve());
  // Only the tweens are advanced, without a HUD tick. This separates the two steps: the end of an
  // animation is merely counted, and the completion waits for the next HudManager::Update.
  engine::TweenManager::Main().Update(0.21f, 0.21f);
  EXPECT_EQ(HudManager::m_finishedAgileCount, 5);
  EXPECT_EQ(hidden, 0);
  HudManager::Update();
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(HudManager::m_hud->activeSelf());
  for (const char* p : {"Left", "Right", "Top", "Mid", "BottomGroup"})
    EXPECT_EQ(Part(p)->transform()->localScale().x, 0) << p;

  // Hidden: a hide runs its callback at once.
  HudManager::Hide([&] { ++hidden; });
  EXPECT_EQ(hidden, 2);
}

TEST_F(HudManagerTest, WithEveryPartInPlaceAShowCompletesWithinTheCall) {
  Create();
  // A part counts as hidden by its scale, and a hide leaves it at 0. With every part at 1 there is
  // nothing to play, so the callback must run before Show returns, without any frame.
  for (const char* p : {"Left", "Right", "Top", "Mid", "BottomGroup"}) Part(p)->transform()->SetLocalScale({1, 1, 1});
  int shown = 0;
  HudManager::Show([&] { ++shown; });
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(HudManager::m_playingAgileCount, 0);
  EXPECT_TRUE(HudManager::IsShowOver());
}

// Mended: a part animation missing from the database never reported its end, so the HUD stayed
// locked and every tap was ignored for the run.
TEST_F(HudManagerTest, APartAnimationThatCannotStartCountsAsEndedSoTheShowCompletes) {
  Create();
  // Dropped after Create, so the HUD is built normally and then finds no animation to play. One
  // frame must be enough for the show to complete, as there is nothing to wait for.
  DropAgiles();
  int shown = 0;
  HudManager::Show([&] { ++shown; });
  Frames(1.0 / 60);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(HudManager::IsShowOver());
  // The input lock taken for the show has to be released as well, otherwise later taps would still
  // be ignored.
  EXPECT_FALSE(HudManager::m_lockEvent);
  int hidden = 0;
  HudManager::Hide([&] { ++hidden; });
  Frames(1.0 / 60);
  EXPECT_EQ(hidden, 1);
}

// Mended: a callback still waiting when the next show or hide began was dropped, so its caller
// waited for ever; it now runs when the newer one completes, before the newer callback.
TEST_F(HudManagerTest, ASupersededCallbackRunsBeforeTheNewerOne) {
  Create();
  std::vector<std::string> order;
  HudManager::Show([&] { order.push_back("first show"); });
  Frames(0.1);
  HudManager::ShowWithoutAnim();  // shown already: the second show answers at once
  HudManager::Show([&] { order.push_back("second show"); });
  // No frame has run since the second Show, so both callbacks ran inside that call, the waiting
  // one first.
  EXPECT_EQ(order, (std::vector<std::string>{"first show", "second show"}));
  Frames(0.5);
  order.clear();
  HudManager::Hide([&] { order.push_back("first hide"); });
  // The HUD comes back before the hide ended and goes again: both hides' callers are answered.
  HudManager::hudState = HS::Show;
  // With the state still at Hide, this call would take the path for a HUD already hidden and
  // answer at once. Setting it to Show by hand makes this a real second hide that overtakes the
  // first.
  HudManager::Hide([&] { order.push_back("second hide"); });
  Frames(0.5);
  EXPECT_EQ(order, (std::vector<std::string>{"first hide", "second hide"}));
}

TEST_F(HudManagerTest, PageChangesCallTheirPagesAndTheSubGamePageShowsWithTheHud) {
  Create();
  ShowSettled();
  size_t mark = n.journal.size();
  Pager().pageTo(0);
  EXPECT_EQ(Since(mark),
            (std::vector<std::string>{"HudShopBoard.Refresh", "HudShopBoard.OnShowPage", "UIShopView.OnShowPage"}));
  mark = n.journal.size();
  Pager().pageTo(3);
  // The page being left is closed before the page being entered is refreshed.
  EXPECT_EQ(Since(mark), (std::vector<std::string>{"UIShopView.OnClosePage", "SubGameBoard.Refresh"}));
  mark = n.journal.size();
  Pager().pageTo(4);
  EXPECT_EQ(Since(mark), (std::vector<std::string>{"SettingBoard.RefreshBtn"}));
  mark = n.journal.size();
  Pager().pageTo(1);
  // The menu page has no call of its own on a page change. The visit also moves the pager off page
  // 4, so the next step is a real change to page 0, and repeating that is then silent.
  EXPECT_TRUE(Since(mark).empty());
  Pager().pageTo(0);
  mark = n.journal.size();
  Pager().pageTo(0);
  EXPECT_TRUE(Since(mark).empty());

  // Reaching the main page resumes the paused HUD effects.
  lk::FlowManager& flow = *app->GlobalFlowManager;
  int steps = 0;
  flow.Begin("HUD_Effect", lk::FlowManager::ContextPriority::Normal, nullptr);
  flow.Charge("a").Then([&] { ++steps; });
  flow.Charge("b").Then([&] { ++steps; });
  flow.End();
  flow.Update();
  flow.Update();
  EXPECT_EQ(steps, 1);
  // Each step needs updates to go through, and two have finished only the first. If the page
  // change did not resume the context, the next two updates would leave `steps` at 1.
  flow.Pause("HUD_Effect");
  Pager().pageTo(2);
  flow.Update();
  flow.Update();
  EXPECT_EQ(steps, 2) << "resumed and moved on";

  // Each frame the room follows the pages and only the current page ticks.
  Frames(0.5);
  mark = n.journal.size();
  Frames(1.0 / 60);
  // One frame on the main page leaves exactly this line, so none of the other pages' OnUpdate
  // calls was made.
  EXPECT_EQ(Since(mark), (std::vector<std::string>{"UpdateMainPage"}));
  EXPECT_EQ(room->transform()->localPosition().x, HudManager::m_content->localPosition().x);
  Pager().pageTo(1);
  Frames(0.1);
  HudManager::Update();  // the pager moved after the HUD's tick of the frame
  EXPECT_NE(room->transform()->localPosition().x, 0);
  EXPECT_EQ(room->transform()->localPosition().x, HudManager::m_content->localPosition().x);

  // A hide and show on page 3 play the side-game page's own animations.
  Pager().pageTo(3);
  Frames(0.5);
  mark = n.journal.size();
  HudManager::Hide(nullptr);
  Frames(0.5);
  HudManager::Show(nullptr);
  const auto since = Since(mark);
  EXPECT_EQ(CountLines(since, "SubGameBoard.Hide"), 1);
  EXPECT_EQ(CountLines(since, "SubGameBoard.Show"), 1);
}

// The HUD's labels are text keys of its template: they show the player's language from the
// HUD's creation and change with a language change (they stayed English).
TEST_F(HudManagerTest, TheLabelsFollowTheLanguage) {
  auto use = [](std::string items) {
    // The source answers for the table named "English" and has none for other names. `items` is
    // captured by value because the installed source outlives this call.
    lk::TextAssetSource::Install([items](std::string_view name) -> std::optional<lk::TextAsset> {
      if (name != "English") return std::nullopt;
      return lk::TextAsset{"English", R"({"LocalizationItems": [)" + items + "]}"};
    });
    lk::LocalizationManager::Load();
  };
  // The French words sit in the English table on purpose: they cannot be mistaken for text already
  // stored in the template, so seeing them proves the keys were looked up.
  use(R"({"Key": "UIHud_Play", "Value": "Jouer"}, {"Key": "UIHud_Home", "Value": "Accueil"})");
  Create();
  auto text = [](const char* path) {
    engine::Transform* t = HudManager::m_hud->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<engine::Text>()->text() : std::string("(missing)");
  };
  EXPECT_EQ(text("HUDUIWindow/Contents/MainBoard/Mid/ButtonStart/StartText"), "Jouer");
  EXPECT_EQ(text("BottomGroup/Btn3/Text"), "Accueil");
  use(R"({"Key": "UIHud_Play", "Value": "Play"}, {"Key": "UIHud_Home", "Value": "Home"})");
  // The new table is loaded before the message is sent, because the labels look up their keys when
  // it arrives.
  lk::MessageCenter::SendMessage(lk::MessageName::ON_LANGUAGE_CHANGE);
  EXPECT_EQ(text("HUDUIWindow/Contents/MainBoard/Mid/ButtonStart/StartText"), "Play");
  EXPECT_EQ(text("BottomGroup/Btn3/Text"), "Home");
  lk::TextAssetSource::Install(nullptr);
  // The loaded table is global, so it is dropped here to keep these words out of later tests.
  lk::LocalizationManager::Reset();
}

TEST_F(HudManagerTest, TraceClickSendsTheCodeWithTheTraceUser) {
  // No HUD is built here, so tracing must not depend on one. The enumerator Build stands for code
  // 6, and the integer overload passes its number on unchanged.
  HudManager::TraceClick(HudManager::TraceBtnType::Build);
  HudManager::TraceClick(19);
  EXPECT_EQ(n.journal, (std::vector<std::string>{"Trace T06 U=u42 UI=6", "Trace T06 U=u42 UI=19"}));
}

TEST_F(HudManagerTest, TheBuildButtonDescribesTheNewestRoom) {
  Create();
  lk::Seam<lk::IHudRooms>::Replace(&rooms);
  auto* dot = HudManager::m_canBuildRedDot;
  auto* frame = HudManager::m_buildProgressImg->transform()->parent();
  auto shown = [](auto* c) { return c->gameObject()->activeSelf(); };
  // Viewing the room that is also the newest available one is the normal case. The last step of
  // this test departs from it by holding the view on room 1.
  User().AvailableRoomIndex = 3;
  User().CurrentViewRoomIndex = 3;

  // Unfinished, 12 of 30, stars for 2 slots.
  HudManager::RefreshBuildBtn();
  EXPECT_EQ(Text(HudManager::m_buildProgressText), "12/30");
  EXPECT_FLOAT_EQ(HudManager::m_buildProgressImg->fillAmount(), 0.4f);
  EXPECT_TRUE(shown(dot));
  EXPECT_EQ(Text(HudManager::m_canBuildCount), "2");
  EXPECT_TRUE(shown(HudManager::m_buildText));
  EXPECT_TRUE(frame->gameObject()->activeSelf());
  EXPECT_FALSE(shown(HudManager::m_FinishText));
  EXPECT_FALSE(HudManager::newRoomEffect->activeSelf());
  rooms.canBuild = 0;
  HudManager::RefreshBuildBtn();
  EXPECT_FALSE(shown(dot));

  // Finished with a next room: the new-room look.
  rooms.finished = rooms.nextRoom = true;
  HudManager::RefreshBuildBtn();
  EXPECT_TRUE(HudManager::newRoomEffect->activeSelf());
  EXPECT_EQ(Text(HudManager::m_FinishText), "UI_BtnUnlockNewRoom");
  // `canBuild` is still 0 here, and yet the dot shows. In the new-room look the mark "!" takes the
  // place of the count, and the dot no longer depends on it.
  EXPECT_EQ(Text(HudManager::m_canBuildCount), "!");
  EXPECT_TRUE(shown(dot));
  EXPECT_FALSE(shown(HudManager::m_buildText));
  EXPECT_FALSE(frame->gameObject()->activeSelf());

  // The last room finished: the room list.
  rooms.nextRoom = false;
  HudManager::RefreshBuildBtn();
  EXPECT_FALSE(HudManager::newRoomEffect->activeSelf());
  EXPECT_EQ(Text(HudManager::m_FinishText), "UI_BtnViewAreaList");
  EXPECT_FALSE(shown(dot));

  // Held on an older room: the new-room look whatever room A's state.
  rooms.finished = false;
  // Neither finished nor a next room is set at this point, so the look can come only from the held
  // view.
  User().SetFixedViewRoomIndex(1);
  HudManager::RefreshBuildBtn();
  EXPECT_TRUE(HudManager::newRoomEffect->activeSelf());
  EXPECT_EQ(Text(HudManager::m_canBuildCount), "!");
}

TEST_F(HudManagerTest, TheBuildTapOpensTheDownloadTheBuildOrTheNextRoomWindow) {
  Create();
  ShowSettled();
  lk::Seam<lk::IHudRooms>::Replace(&rooms);
  lk::Seam<lk::IHudRoomDownload>::Replace(&rooms);
  lk::Seam<lk::IHudBuildAnalytics>::Replace(&rooms);
  AddTemplate(kUIBuild);
  AddTemplate(kUINextRoom);
  mgr->Get<NamedWindow<kUIBuild>>();
  mgr->Get<NamedWindow<kUINextRoom>>();
  struct Case {
    const char* what;
    int32_t fixed, viewed;
    bool finished, nextRoom;
    const char* opens;
  };
  // The cases follow the order of the decisions. A held view wins and opens the download of the
  // newest room, 3. Next, viewing room 2 leads to the build window even though room 3 is finished
  // and has a successor. Last, the next-room window needs both flags.
  const Case cases[] = {
      {"held on an older room", 1, 1, false, false, "UIDownloadingRoom.OpenRoomIndex 3"},
      {"viewing another room", -1, 2, true, true, "UIBuild"},
      {"room unfinished", -1, 3, false, true, "UIBuild"},
      {"finished, a next room", -1, 3, true, true, "UINextRoom"},
      {"finished, no next room", -1, 3, true, false, "UIBuild"},
  };
  User().AvailableRoomIndex = 3;
  for (const Case& c : cases) {
    User().SetFixedViewRoomIndex(c.fixed);
    User().CurrentViewRoomIndex = c.viewed;
    rooms.finished = c.finished;
    rooms.nextRoom = c.nextRoom;
    // The window opened by the previous case is closed and its hide animation ended by hand, so
    // CurrentPop can only report what this case opens.
    state.UI().ClosePop();
    SettleAll();
    const size_t mark = n.journal.size();
    Press(HudManager::buildBtn);
    const auto since = Since(mark);
    // A fatal check, since the lines below index the list. The trace and the first-click call come
    // before any window, whichever one is opened.
    ASSERT_GE(since.size(), 3u) << c.what;
    EXPECT_EQ(since[1], "Trace T06 U=u42 UI=6") << c.what;
    EXPECT_EQ(since[2], "Track_first_click_deco") << c.what;
    // Tests for a prefix. The download goes through a seam and shows up in the journal, while the
    // other two are real windows and are looked up as the current pop.
    if (std::string(c.opens).rfind("UIDownloadingRoom", 0) == 0) {
      EXPECT_EQ(since.back(), c.opens) << c.what;
    } else {
      auto* pop = state.UI().CurrentPop();
      ASSERT_NE(pop, nullptr) << c.what;
      EXPECT_EQ(pop->GetUIName(), c.opens) << c.what;
    }
  }
}

TEST_F(HudManagerTest, TheStartTapEntersTheBoardThenTraces) {
  Create();
  ShowSettled();
  errors.clear();
  Press(HudManager::startBtn);
  // The trace is the last line and is sent although entering the board failed, so a failed start
  // is still traced.
  EXPECT_EQ(n.journal.back(), "Trace T06 U=u42 UI=5");
  EXPECT_TRUE(Error("the start button found no board")) << "no board in this fixture";
}

TEST_F(HudManagerTest, TheBuildBarFillsThenRedrawsAndAFinishedRoomWaitsHalfASecond) {
  Create();
  lk::Seam<lk::IHudRooms>::Replace(&rooms);
  rooms.built = 12;
  HudManager::RefreshBuildBtn();
  rooms.built = 15;
  for (bool finishRoom : {false, true}) {
    int done = 0;
    // Put back to 12 / 30 for both rounds, since the first round leaves the bar at 0.5. The target
    // is 15 / 30.
    HudManager::m_buildProgressImg->SetFillAmount(0.4f);
    HudManager::PlayBuildProgress(finishRoom, [&] { ++done; });
    Frames(0.1);
    const float mid = HudManager::m_buildProgressImg->fillAmount();
    // The bar has 0.1 to rise, from 0.4 to 0.5, so above 0.45 means that more than half of it is
    // done after 0.1 s.
    EXPECT_GT(mid, 0.45f) << "out-exponential: most of the way early";
    EXPECT_LT(mid, 0.5f);
    Frames(0.25);
    EXPECT_FLOAT_EQ(HudManager::m_buildProgressImg->fillAmount(), 0.5f);
    EXPECT_EQ(Text(HudManager::m_buildProgressText), "15/30");
    if (finishRoom) {
      EXPECT_EQ(done, 0);
      // With 0.35 s already run this comes to 0.9 s, enough for the fill and the half second a
      // finished room waits. The callback must have run by the end of the round, as it refers to a
      // local of the loop body.
      Frames(0.55);
    }
    EXPECT_EQ(done, 1) << finishRoom;
  }
}

// Mended: the first show put both buttons at the unrecorded rest positions (0, 0), one over the
// other; until the rest positions are recorded the buttons take the build's rest places.
TEST_F(HudManagerTest, ButtonsRestWhereTheyBelongFromTheFirstShowOn) {
  for (int64_t code : {0, 3192}) {
    // Create does nothing while a HUD exists, so it is reset between the projects, and the code is
    // set before the build.
    HudManager::ResetForTests();
    SetCode(code);
    Create();
    // Still zero, because the rest positions are recorded when the first show completes, not at
    // creation.
    EXPECT_EQ(HudManager::btnStartAnchoredPos.x, 0);
    EXPECT_EQ(HudManager::btnBuildAnchoredPos.x, 0);
    const bool dressed = code == 3192;
    // The two rounds take different paths: the first show uses the build's rest places, the second
    // uses the positions recorded at the end of the first. Both have to agree.
    for (int show = 0; show < 2; ++show) {
      HudManager::Show(nullptr);
      // Read straight after Show and before any frame, so the buttons must be placed within the
      // call, not at the end of the animation.
      EXPECT_EQ(HudManager::startBtn->transform()->anchoredPosition().x, dressed ? 0 : -270) << code;
      EXPECT_EQ(HudManager::startBtn->transform()->anchoredPosition().y, dressed ? 115 : 161) << code;
      EXPECT_EQ(HudManager::buildBtn->transform()->anchoredPosition().x, dressed ? 405 : 270) << code;
      EXPECT_EQ(HudManager::buildBtn->transform()->anchoredPosition().y, dressed ? 115 : 161) << code;
      Frames(0.5);
      EXPECT_EQ(HudManager::itemPos.x, HudManager::startBtn->transform()->position().x);
      EXPECT_EQ(HudManager::btnStartAnchoredPos.y, dressed ? 115 : 161);
      HudManager::Hide(nullptr);
      Frames(0.5);
    }
  }
}

}  // namespace
}  // namespace hudtest
