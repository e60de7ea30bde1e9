// The item bar's banner tabs, event panels, basket and booster panels and the block tip over the
// shipped template and the sample item tables. Localisation is not loaded, so toasts read as
// their keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board/config/merge_settings.h"
#include "board_screen/view/block_view.h"
#include "board_screen/windows/item_bar_seams.h"
#include "board_screen/windows/ui_container_bag.h"
#include "board_screen/windows/ui_merge_item_bar.h"
#include "engine/material.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/flow_manager.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/merge_project_setting.h"
#include "shell/module_switch.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"
#include "tests/board_screen/board_profile_double.h"
#include "tests/board_screen/task_strip_fixture.h"

namespace lk::test {
namespace {

using Bar = UIMergeItemBar;
using Banner = ItemBarBanner;
// PutBasket places an item of this group at level 0 as the basket's cell.
constexpr int32_t kBasketGroup = 54;
constexpr int32_t kCoinGroup = 20;

// Each getter returns a plain field or a fixed figure, so a test can change an event's state while
// the bar is open. Every feature starts closed.
class FakeEvents : public IItemBarEvents {
 public:
  bool bp = false, weekly = false, race = false, racing = false, dance = false, ranking = false, rankingDone = false;
  bool weeklyDot = false;
  int32_t bpWaiting = 0, danceStored = 0, rankingClaims = 0;
  std::string rankingId = "Spring";
  int32_t raceTips = 0;
  bool BattlePassActive() override { return bp; }
  int32_t BattlePassOpenLevel() override { return 5; }
  int32_t BattlePassWaitingRewards() override { return bpWaiting; }
  bool WeekChallengeActive() override { return weekly; }
  int32_t WeekChallengeOpenLevel() override { return 10; }
  bool WeekChallengeDotDue() override { return weeklyDot; }
  bool RaceActive() override { return race; }
  bool RaceRacing() override { return racing; }
  // The race test works around this level: at 3 the closed race answers with the level toast, at 8
  // with the day toast, so reaching the level exactly is enough.
  int32_t RaceOpenLevel() override { return 8; }
  std::string RaceNextOpenWeekday() override { return "Friday"; }
  void PopRaceTip() override { ++raceTips; }
  bool DanceActive() override { return dance; }
  int32_t DanceOpenLevel() override { return 12; }
  int32_t DanceStoreCount() override { return danceStored; }
  bool RankingActive() override { return ranking; }
  bool RankingFinished() override { return rankingDone; }
  int32_t RankingOpenLevel() override { return 7; }
  std::string RankingIdentifier() override { return rankingId; }
  int32_t RankingProgressRewards() override { return rankingClaims; }
};

// Records what the bar asks of a panel.
class RecordingPanel : public IItemBarPanel {
 public:
  // The log is shared by all panels and only borrowed, so it must outlive them. The name in front
  // of each line tells the panels apart.
  explicit RecordingPanel(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  bool active = false;
  // Counted instead of logged, because a panel ticks every frame and would flood the shared log.
  int updates = 0;
  void SetActive(bool a) override { active = a; }
  void Refresh() override { log_->push_back(name_ + " refresh"); }
  void Update() override { ++updates; }
  void RefreshDot() override { log_->push_back(name_ + " dot"); }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

class RecordingWindows : public IItemBarWindows {
 public:
  std::vector<std::string> calls;
  // The pair is folded into one number, group times 100 plus level: group 0 at level 2 reads "info
  // 2".
  void PopItemInfo(int32_t g, int32_t l) override { calls.push_back("info " + std::to_string(g * 100 + l)); }
  void PopMagicHatInfo() override { calls.push_back("hat"); }
  void PopItemTutorial(int32_t, int32_t) override { calls.push_back("tutorial"); }
  void PopEnergyBoosterTip() override { calls.push_back("booster tip"); }
};

// The path must start with a slash, as it is appended straight to the source directory. A file
// that can't be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(std::string(LK_SOURCE_DIR) + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts the bar over fake events, windows, profile and panels. A test sets the switches and the
// build first and calls Make after that, because the tabs and panels are decided when the bar is
// made; the fields of events may change at any time. The switches, project and player level are
// global, so they are saved and put back.
class ItemBarBannerTest : public TaskStripFixture {
 protected:
  void SetUp() override {
    TaskStripFixture::SetUp();
    // The toast window is what Toast() reads, and the bag window is what the basket's open button
    // loads.
    PutTemplate(ReadFile("/content/ui/ui_common/UIGameTips.prefab").c_str());
    PutTemplate(ReadFile("/content/ui/ui_game/UIContainerBag.prefab").c_str());
    base = std::make_shared<MergeBaseSettingData>();
    MergeBaseSettingData::Instance = base;
    savedSwitch = ModuleSwitch::Instance;
    // A fresh object, so that Switch() never writes into the saved one. The calls to Switch below
    // must therefore come after this line.
    ModuleSwitch::Instance = std::make_shared<ModuleSwitch>();
    savedProject = MergeProjectSetting::m_current;
    Switch(&ModuleSwitch::MergeRace, true);
    Switch(&ModuleSwitch::WeekChallenge, true);
    Seam<IItemBarEvents>::Replace(&events);
    Seam<IItemBarWindows>::Replace(&bars);
    Seam<IBoardProfile>::Replace(&profile);
    // The factories have to be in place before a bar is made, since the bar gets its panels
    // through them.
    for (Banner b : {Banner::BP, Banner::WeekChallenge, Banner::Race, Banner::Dance, Banner::Ranking})
      Bar::SetPanelFactory(b, [this, b](engine::Transform* root, Bar&) -> std::unique_ptr<IItemBarPanel> {
        EXPECT_NE(root, nullptr);
        // The name is the banner's number, so the pass panel logs as "1 refresh" and the ranking
        // panel as "5 refresh".
        auto panel = std::make_unique<RecordingPanel>(&log, std::to_string(static_cast<int>(b)));
        // The panel itself is handed over to the caller. This raw pointer is good only as long as
        // the bar keeps its panel.
        made[static_cast<size_t>(b)] = panel.get();
        return panel;
      });
  }
  void TearDown() override {
    // The factories are static and capture this fixture, so leaving them set would let a later bar
    // call into a destroyed test.
    for (Banner b : {Banner::BP, Banner::WeekChallenge, Banner::Race, Banner::Dance, Banner::Ranking})
      Bar::SetPanelFactory(b, nullptr);
    // The seams point at members of this fixture and must let go of them before it is destroyed.
    Seam<IItemBarEvents>::Replace(nullptr);
    Seam<IItemBarWindows>::Replace(nullptr);
    Seam<IBoardProfile>::Replace(nullptr);
    MergeBaseSettingData::Instance.reset();
    ModuleSwitch::Instance = savedSwitch;
    MergeProjectSetting::m_current = savedProject;
    bar = nullptr;
    TaskStripFixture::TearDown();
  }
  // The switch is passed as a pointer to member, so one helper serves them all. It changes the
  // current instance, and a bar that is already made keeps its tabs.
  static void Switch(ModuleSwitch::SwitchItem ModuleSwitch::*item, bool on) {
    auto& s = (*ModuleSwitch::Instance).*item;
    s.cloudKey = "x";
    s.m_active = on ? 1 : 0;
  }
  // Installs a project that has nothing but its code set. For tabs and panels it must be called
  // before Make; the block tip test also changes it while the bar is open.
  static void Project(int64_t code) {
    auto p = std::make_shared<KsProject>();
    p->code = code;
    MergeProjectSetting::m_current = p;
  }
  void Make() {
    bar = windows->Create<Bar>(std::string());
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(bar, nullptr);
    windows->ShowWithoutAnim(bar);
    Run(0.1f);
  }
  void Select(Position p) {
    // The logic's selection is written first, so that the bar and the logic agree on the cell when
    // the bar reacts.
    logic->m_selectPos = p;
    bar->SetSelectPos(p, false);
  }
  // The level belongs to the global user and would carry over into other tests; the race test
  // changes it.
  ~ItemBarBannerTest() override { LocalUser::Current->MergeLevel = savedLevel; }
  // The last toast's text, cleared after reading (the booster state has its own line).
  std::string Toast(const char* line = "TextTips") {
    // Checks that the window is loaded before getting it, so "no toast yet" reads as an empty
    // string.
    auto* tips = windows->HasLoad<UIGameTips>() ? windows->Get<UIGameTips>() : nullptr;
    auto* text = tips ? tips->Find<engine::Text>(line) : nullptr;
    std::string s = text ? text->text() : std::string();
    // Clearing keeps an old toast from being taken for a new one. Some tests call Toast() just to
    // drop what is left over.
    if (text) text->SetText("");
    return s;
  }
  // Buttons take a press once the window has settled.
  void Tap(engine::Button* b) {
    ASSERT_NE(b, nullptr);
    Run(0.4f);
    b->Press();
  }
  static bool On(engine::Transform* t) { return t && t->gameObject()->activeSelf(); }
  static bool On(engine::Button* b) { return b && b->gameObject()->activeSelf(); }
  static bool On(engine::Image* i) { return i && i->gameObject()->activeSelf(); }
  // Cooldown ends are stored as absolute ticks, so In(30) is the present time plus 30 seconds'
  // worth of ticks.
  static int64_t In(double seconds) {
    return GlobalVars::TimeUtcNow().Ticks() + static_cast<int64_t>(seconds * engine::TimeSpan::kTicksPerSecond);
  }
  // A basket of `group` holding the given generators, standing at a cell.
  std::shared_ptr<UserMergeData::ContainerBag> PutBasket(int x, int y, int group,
                                                         const std::vector<std::pair<int, int>>& generators) {
    // The basket and its cell are joined only by the group number, written to bagGroupId here and
    // to containerBagGroupId below. Two baskets on one board therefore need different numbers.
    auto bag = std::make_shared<UserMergeData::ContainerBag>();
    bag->bagGroupId = group;
    for (auto [g, l] : generators) {
      auto item = std::make_shared<UserMergeData::MergeItem>();
      item->groupId = g;
      item->mergeLevel = l;
      bag->mergeItemList.push_back(item);
    }
    logic->userMergeData->containerBag.push_back(bag);
    auto cell = Put(x, y, kBasketGroup, 0);
    cell->containerBagGroupId = group;
    // The same object is in the user data, so a test can still change the stored generators
    // through it.
    return bag;
  }
  // Counts the visible entries, because hidden ones stay in the list for reuse and its size says
  // nothing about the basket.
  size_t ShownEntries() const {
    size_t n = 0;
    for (const auto& e : bar->basketContainerObjs) n += On(e->trans);
    return n;
  }

  FakeEvents events;
  RecordingWindows bars;
  BoardProfileDouble profile;
  std::vector<std::string> log;
  // Indexed by the banner's number; a slot stays null when the bar built no such panel.
  std::array<RecordingPanel*, kItemBarBannerCount> made{};
  std::shared_ptr<MergeBaseSettingData> base;
  std::shared_ptr<ModuleSwitch> savedSwitch;
  std::shared_ptr<KsProject> savedProject;
  Bar* bar = nullptr;
  // Read while the fixture is constructed, before SetUp or a test can change the level.
  int32_t savedLevel = LocalUser::Current->MergeLevel;
};

// Which tabs and panels a bar gets depends on the switches and the build.
TEST_F(ItemBarBannerTest, TabsAndPanelsFollowTheSwitchesAndTheBuild) {
  // The first five fields are the setup, the rest what is expected. The second row has ranking on
  // in build 305: it gets the panel but no tab.
  struct Case {
    bool race, weekly, dance, ranking;
    int64_t project;
    bool raceShown, weeklyShown, danceTab, rankTab, dancePanel, rankPanel;
  } cases[] = {
      {true, true, false, false, 305, true, true, false, false, false, false},
      {false, false, true, true, 305, false, false, true, false, true, true},
      // Only the 319 build has a ranking tab; it hides while no ranking runs.
      {true, true, true, true, 319, true, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project);
    Switch(&ModuleSwitch::MergeRace, c.race);
    Switch(&ModuleSwitch::WeekChallenge, c.weekly);
    Switch(&ModuleSwitch::DanceParty, c.dance);
    Switch(&ModuleSwitch::Ranking, c.ranking);
    Project(c.project);
    // The bar of the previous case is gone, and its panels with it, so the old pointers must not
    // be read.
    made = {};
    Make();
    // Race and weekly tabs exist even when switched off and are merely hidden, while the dance and
    // ranking tabs can be missing altogether.
    ASSERT_NE(bar->Tab(Banner::Race), nullptr);
    ASSERT_NE(bar->Tab(Banner::WeekChallenge), nullptr);
    EXPECT_EQ(On(bar->Tab(Banner::Race)->btn), c.raceShown);
    EXPECT_EQ(On(bar->Tab(Banner::WeekChallenge)->btn), c.weeklyShown);
    EXPECT_EQ(bar->Tab(Banner::Dance) != nullptr, c.danceTab);
    EXPECT_EQ(bar->Tab(Banner::Ranking) != nullptr, c.rankTab);
    if (c.rankTab) {
      EXPECT_FALSE(On(bar->Tab(Banner::Ranking)->btn)) << "no ranking runs";
    }
    EXPECT_NE(bar->Panel(Banner::BP), nullptr);
    EXPECT_EQ(bar->Panel(Banner::Dance) != nullptr, c.dancePanel);
    EXPECT_EQ(bar->Panel(Banner::Ranking) != nullptr, c.rankPanel);
    // The bar has to be destroyed, not just hidden, so that the next Make builds its tabs from the
    // new switches.
    windows->Destory<Bar>();
    Run(0.1f);
  }
}

// A tap on an open feature's tab switches the banner; a closed one toasts and keeps it.
TEST_F(ItemBarBannerTest, TabsSwitchToOpenFeaturesAndToastClosedOnes) {
  Switch(&ModuleSwitch::DanceParty, true);
  Switch(&ModuleSwitch::Ranking, true);
  Project(319);
  // Without a running ranking its tab would be hidden and could not be tapped.
  events.ranking = true;
  Make();
  struct Case {
    Banner tab;
    bool open;
    std::string toast;
  } cases[] = {
      {Banner::BP, false, "UnlockAtLevel"},
      {Banner::BP, true, ""},
      {Banner::WeekChallenge, false, "UnlockAtLevel"},
      {Banner::WeekChallenge, true, ""},
      {Banner::Dance, false, "UnlockAtLevel"},
      {Banner::Dance, true, ""},
      {Banner::Ranking, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.tab));
    // Each case starts from the item banner, so a switch left over from the case before can't pass
    // for this one's.
    bar->ChangeType(Banner::MergeItem, true, false);
    // One flag drives all three features, while ranking stays open through the whole loop.
    events.bp = events.weekly = events.dance = c.open;
    Toast();
    Tap(bar->Tab(c.tab)->btn);
    EXPECT_EQ(Toast(), c.toast);
    EXPECT_EQ(bar->curType, c.open ? c.tab : Banner::MergeItem);
    // The item board and the event panels take turns: it shows just when the banner is still
    // MergeItem.
    EXPECT_EQ(On(bar->m_itemBoardTrans), !c.open);
    EXPECT_EQ(made[static_cast<size_t>(c.tab)]->active, c.open);
  }
  // A closed ranking keeps the banner too.
  bar->ChangeType(Banner::MergeItem, true, false);
  events.ranking = false;
  bar->OnClickRankTab();
  EXPECT_EQ(Toast(), "UnlockAtLevel");
  EXPECT_EQ(bar->curType, Banner::MergeItem);
}

// The race tab: racing shows the banner, a race waiting to start opens its tip window, and a
// closed race names its next day once the player has its level.
TEST_F(ItemBarBannerTest, TheRaceTabFollowsTheRaceState) {
  Make();
  events.race = true;
  // The race is active but not yet racing, so the tap asks for the tip window and leaves the
  // banner as it is.
  bar->OnClickRaceTab();
  EXPECT_EQ(events.raceTips, 1);
  EXPECT_EQ(bar->curType, Banner::MergeItem);
  events.racing = true;
  bar->OnClickRaceTab();
  EXPECT_EQ(bar->curType, Banner::Race);

  bar->ChangeType(Banner::MergeItem, true, false);
  events.race = false;
  // Level 3 is below the race's open level of 8, so the level toast comes before any word of the
  // day.
  LocalUser::Current->MergeLevel = 3;
  Toast();
  bar->OnClickRaceTab();
  EXPECT_EQ(Toast(), "UnlockAtLevel");
  LocalUser::Current->MergeLevel = 8;
  bar->OnClickRaceTab();
  EXPECT_EQ(Toast(), "UnlockAtCustomDay");
  EXPECT_EQ(bar->curType, Banner::MergeItem);
}

// A switch during a flow of the bar is ignored unless forced; showing the bar again re-applies
// the banner by force and refreshes the panels (the ranking one only while a ranking runs).
TEST_F(ItemBarBannerTest, FlowsLockTheBannerAndShowingAgainReappliesIt) {
  // Needed for the ranking panel to exist, since the loop below looks for its refresh.
  Switch(&ModuleSwitch::Ranking, true);
  Make();
  events.bp = true;
  bar->ChangeType(Banner::BP, true, false);
  ASSERT_EQ(bar->curType, Banner::BP);

  // No step here completes the charge, so the flow stays open after the update and holds the lock
  // until Interrupt below.
  bar->flowManager.Begin("flow");
  bar->flowManager.Charge("wait");
  bar->flowManager.End();
  bar->flowManager.Update();
  ASSERT_TRUE(bar->LockChangeType());
  bar->ChangeType(Banner::MergeItem, true, false);
  EXPECT_EQ(bar->curType, Banner::BP) << "ignored during the flow";
  // The last argument is the force flag; it is the one thing that differs from the ignored call
  // above.
  bar->ChangeType(Banner::MergeItem, true, true);
  EXPECT_EQ(bar->curType, Banner::MergeItem) << "forced";
  // Ends the flow, as the unforced switch to BP that follows would otherwise be ignored too.
  bar->flowManager.Interrupt();

  bar->ChangeType(Banner::BP, true, false);
  made[static_cast<size_t>(Banner::BP)]->active = false;  // something else hid it
  for (bool running : {false, true}) {
    events.ranking = running;
    // Cleared on each pass, so that a refresh from the pass before is not counted.
    log.clear();
    windows->HideWithoutAnim(bar);
    windows->ShowWithoutAnim(bar);
    EXPECT_TRUE(made[static_cast<size_t>(Banner::BP)]->active);
    const bool rankingRefreshed = std::find(log.begin(), log.end(), "5 refresh") != log.end();
    EXPECT_EQ(rankingRefreshed, events.ranking);
    EXPECT_NE(std::find(log.begin(), log.end(), "1 refresh"), log.end());
  }
  // The banner is BP at this point, so the race panel's count shows that panels which are not on
  // display tick as well.
  const int before = made[static_cast<size_t>(Banner::Race)]->updates;
  Run(0.1f);
  EXPECT_GT(made[static_cast<size_t>(Banner::Race)]->updates, before) << "panels tick every frame";
}

TEST_F(ItemBarBannerTest, RedDotsCountWhatWaits) {
  Switch(&ModuleSwitch::DanceParty, true);
  Project(319);
  // With everything running, the dots depend on the amounts: 2 pass rewards and 3 ranking claims
  // light theirs, 0 stored for the dance does not. The race has no amount; its dot means a race
  // can be started.
  events.bp = events.dance = events.ranking = events.race = true;
  events.bpWaiting = 2;
  events.danceStored = 0;
  events.rankingClaims = 3;
  events.weeklyDot = true;
  Make();
  bar->RefreshBpTab();
  bar->RefreshWeeklyTab();
  bar->RefreshRaceTab();
  bar->RefreshDanceTab();
  bar->RefreshRankTab();
  EXPECT_TRUE(On(bar->Tab(Banner::BP)->dot));
  EXPECT_EQ(bar->Tab(Banner::BP)->dotCount->text(), "2");
  EXPECT_NE(std::find(log.begin(), log.end(), "1 dot"), log.end()) << "the pass panel's own dots";
  EXPECT_TRUE(On(bar->Tab(Banner::WeekChallenge)->dot));
  EXPECT_TRUE(On(bar->Tab(Banner::Race)->dot)) << "active and not racing";
  EXPECT_FALSE(On(bar->Tab(Banner::Dance)->dot));
  EXPECT_TRUE(On(bar->Tab(Banner::Ranking)->btn));
  EXPECT_TRUE(On(bar->Tab(Banner::Ranking)->dot));
  events.racing = true;
  // The ranking still counts as active here, so being finished is enough to hide the tab.
  events.rankingDone = true;
  bar->RefreshRaceTab();
  bar->RefreshRankTab();
  EXPECT_FALSE(On(bar->Tab(Banner::Race)->dot));
  EXPECT_FALSE(On(bar->Tab(Banner::Ranking)->btn)) << "a finished ranking hides its tab";
}

// Baskets: entries are reused, hidden beyond the basket's size, and an empty basket shows its
// chain's best level dimmed.
TEST_F(ItemBarBannerTest, TheBasketPanelShowsOneEntryPerStoredGenerator) {
  Make();
  // The largest basket is selected first, so the list grows to 5 entries; the 3 and then 0
  // generators after it must make do with those.
  PutBasket(0, 0, 1, {{0, 1}, {0, 2}, {0, 3}, {0, 1}, {0, 2}});
  PutBasket(1, 0, 2, {{0, 1}, {0, 2}, {0, 3}});
  auto empty = PutBasket(2, 0, 3, {});
  Select({0, 0});
  ASSERT_EQ(bar->curMidBoardType, Bar::MidBoardType::Basket);
  EXPECT_EQ(ShownEntries(), 5u);
  EXPECT_TRUE(On(bar->basketContainerObjs[0]->selectFrame));
  EXPECT_FALSE(On(bar->basketContainerObjs[1]->selectFrame));
  Select({1, 0});
  EXPECT_EQ(bar->basketContainerObjs.size(), 5u) << "reused";
  EXPECT_EQ(ShownEntries(), 3u);
  EXPECT_EQ(bar->basketFrontImg->color.r, 1.0f);

  Select({2, 0});
  ASSERT_EQ(bar->m_curBag, empty);
  EXPECT_EQ(ShownEntries(), 0u);
  // Dimmed by halving the colour while alpha stays at 1, so the picture turns darker and not
  // transparent.
  EXPECT_EQ(bar->basketFrontImg->color.r, 0.5f);
  EXPECT_EQ(bar->basketFrontImg->color.a, 1.0f);
}

// A charging generator is grey with its clock; the one with refilled products shows the count.
TEST_F(ItemBarBannerTest, BasketEntriesShowChargingAndRefilledGenerators) {
  Make();
  // Both entries hold the same generator, so every difference between them comes from the states
  // set below. These are set before Select draws the entries.
  auto bag = PutBasket(0, 0, 1, {{0, 1}, {0, 1}});
  auto& charging = bag->mergeItemList[0];
  charging->containerCdPart = {In(30)};
  auto& refilled = bag->mergeItemList[1];
  refilled->refillProducts = {101, 101};
  Select({0, 0});
  auto& a = *bar->basketContainerObjs[0];
  auto& b = *bar->basketContainerObjs[1];
  EXPECT_TRUE(On(a.cdTrans));
  EXPECT_EQ(a.icon->material, engine::Material::GreyImage());
  EXPECT_FALSE(On(b.cdTrans));
  EXPECT_TRUE(On(b.addTrans));
  EXPECT_EQ(b.addText->text(), "2");
  EXPECT_EQ(b.icon->material, nullptr);
  Run(0.1f);
  EXPECT_FALSE(a.cdText->text().empty()) << "the countdown is written";
  // Strictly between the ends, because the cooldown is neither over nor untouched.
  EXPECT_GT(a.cdIcon->fillAmount(), 0.0f);
  EXPECT_LT(a.cdIcon->fillAmount(), 1.0f);
}

// The basket's buttons open the basket window and its chain; the basket booster moves the
// selection to the booster pseudo-cell.
TEST_F(ItemBarBannerTest, BasketButtonsOpenItsWindowAndChainAndItsBoosterSwitches) {
  Make();
  auto bag = PutBasket(0, 0, 1, {{0, 2}});
  Select({0, 0});
  ASSERT_TRUE(On(bar->openBagUIBtn));
  Tap(bar->openBagUIBtn);
  Run(0.1f);
  ASSERT_TRUE(windows->HasLoad<UIContainerBag>());
  EXPECT_EQ(windows->CurrentPopWindow(), windows->Get<UIContainerBag>());
  // The bag window is on top of the bar and is closed before the bar's next button is pressed.
  CurrentStateUI().ClosePop();
  Tap(bar->basketInfoBtn);
  // This is the stored generator's chain, 0 * 100 + 2. The basket's own item, group 54 at level 0,
  // would read "info 5400".
  EXPECT_EQ(bars.calls, std::vector<std::string>{"info 2"});
}

// The booster switch flips the kept mode, selects the booster pseudo-cell and toasts the state;
// the tutorial's change only shows the panel.
TEST_F(ItemBarBannerTest, TheBoosterSwitchFlipsTheModeAndTheTutorialStepDoesNot) {
  Make();
  // The mode is kept outside the bar, so the starting state is checked before the flips are
  // counted.
  ASSERT_FALSE(logic->IsBoosterMode());
  bar->OnClickBooster();
  EXPECT_TRUE(logic->IsBoosterMode());
  EXPECT_TRUE(logic->m_selectPos == bar->boosterUsePos);
  EXPECT_TRUE(On(bar->boosterOnBoard));
  EXPECT_FALSE(On(bar->boosterOffBoard));
  EXPECT_EQ(Toast("BoosterTips"), "EnergyBoostOn");
  // The basket's button flips the same mode as the panel's, so it switches off here what the other
  // one switched on.
  bar->OnClickBasketBooster();
  EXPECT_FALSE(logic->IsBoosterMode());
  EXPECT_EQ(Toast("BoosterTips"), "EnergyBoostOff");
  EXPECT_FALSE(On(bar->basketBoosterOn));
  bar->FTUEChangeBooster();
  EXPECT_FALSE(logic->IsBoosterMode());
  bar->OnClickBoosterInfo();
  EXPECT_EQ(bars.calls, std::vector<std::string>{"booster tip"});
}

// The block tip's size, turn and arrow by the cell's column and row and the button set.
TEST_F(ItemBarBannerTest, TheBlockTipIsPlacedBesideItsCell) {
  Make();
  // With ads the tip is 103.6 taller, and the arrow drops by half of that: -102 - 51.8 = -153.8.
  // Builds 318 and 3182 put it 6.4 lower still. In the edge columns the arrow moves 20 sideways.
  // For rows 0 and 1 the board turns by 180, which mirrors its x axis, so column 0 needs +20 there
  // instead of -20 to point the same way on screen.
  struct Case {
    int x, y;
    bool ads;
    int64_t project;
    float height, arrowX, arrowY, turn;
  } cases[] = {
      {3, 4, false, 305, 211, 0, -102, 0},    {3, 4, true, 305, 314.6f, 0, -153.8f, 0},
      {0, 4, false, 305, 211, -20, -102, 0},  {6, 4, false, 305, 211, 20, -102, 0},
      {0, 1, false, 305, 211, 20, -102, 180}, {6, 0, false, 305, 211, -20, -102, 180},
      {3, 4, false, 318, 211, 0, -108.4f, 0}, {3, 4, true, 3182, 314.6f, 0, -160.2f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + (c.ads ? " ads" : ""));
    // Changed while the bar is open, so the tip has to look at the build each time it is shown.
    Project(c.project);
    auto bubble = Put(c.x, c.y, 1, 2);
    bubble->rewardCd = In(60);
    bubble->rewardFromId = 102;
    Select({c.x, c.y});
    bar->m_price = 5;
    bar->ShowBlockTipBoard(c.ads ? Bar::BtnType::CellAndWatchAD : Bar::BtnType::Cell);
    ASSERT_TRUE(On(bar->m_blockTipBoard));
    EXPECT_NEAR(bar->m_blockTipBoard->sizeDelta().x, 247, 1e-3);
    EXPECT_NEAR(bar->m_blockTipBoard->sizeDelta().y, c.height, 1e-3);
    EXPECT_NEAR(bar->m_tipArrow->localPosition().x, c.arrowX, 1e-3);
    EXPECT_NEAR(bar->m_tipArrow->localPosition().y, c.arrowY, 1e-3);
    EXPECT_NEAR(bar->m_blockTipBoard->localEulerAngles().z, c.turn, 1e-3);
    // The content is turned by the same 180 inside the turned board, which adds up to a full 360.
    EXPECT_NEAR(bar->m_rotationItem->localEulerAngles().z, c.turn, 1e-3) << "the content turns back upright";
    EXPECT_EQ(On(bar->bubbleTwoBtn), c.ads);
    EXPECT_EQ(bar->bubbleDimondCost->text(), "5");
    // Several cases share the cell 3,4, so it is emptied for the next one.
    logic->RemoveAreaItem({c.x, c.y});
  }
}

// What the tip offers by the cell: refill item or diamonds for a cooldown, free or paid gifts,
// and nothing for a resource below its top level, the bag, or after a drag.
TEST_F(ItemBarBannerTest, TheBlockTipOffersWhatFitsTheCell) {
  Make();
  auto gen = Put(3, 4, 0, 1);
  // Ten minutes ahead, so the generator is still cooling down for the whole test.
  gen->containerCdPart = {In(600)};
  Select({3, 4});
  bar->m_price = 12;
  bar->ShowBlockTipBoard(Bar::BtnType::SkipCd);
  EXPECT_TRUE(On(bar->containerDiamondBtn));
  EXPECT_FALSE(On(bar->containerItemBtn));
  EXPECT_EQ(bar->containerDiamondCost->text(), "12");
  Put(5, 5, 32, 2);  // the refill item
  // The item was put straight onto the board, so the counts are refreshed before the tip asks
  // whether there is a refill item.
  logic->RefreshItemCount();
  bar->ShowBlockTipBoard(Bar::BtnType::SkipCd);
  ASSERT_TRUE(logic->HasMergeItem(Bar::kRefillItemId));
  EXPECT_TRUE(On(bar->containerItemBtn)) << "a refillable generator takes the refill item";
  EXPECT_FALSE(On(bar->containerDiamondBtn));
  bar->m_price = 0;
  // The refill item is still on the board, yet a price of 0 brings up the free button.
  bar->ShowBlockTipBoard(Bar::BtnType::SkipCd);
  EXPECT_TRUE(On(bar->containerFreeBtn));

  bar->ShowBlockTipBoard(Bar::BtnType::OpenNow);
  EXPECT_TRUE(On(bar->treasureItem));
  EXPECT_TRUE(On(bar->treasureFreeBtn)) << "a gift of price 0 opens for free";
  bar->m_price = 3;
  bar->ShowBlockTipBoard(Bar::BtnType::OpenNow);
  EXPECT_TRUE(On(bar->treasureDiamondBtn));
  EXPECT_FALSE(On(bar->treasureFreeBtn));
  // The container part was open a moment ago for SkipCd, so showing the gift part must close it.
  EXPECT_FALSE(On(bar->containerItem)) << "one sub-panel at a time";

  // Selling has no tip of its own, so this call also takes down the one that was showing.
  bar->ShowBlockTipBoard(Bar::BtnType::Sell);
  EXPECT_FALSE(On(bar->m_blockTipBoard));

  // A resource item has its tip only at its chain's top level.
  ASSERT_NE(config->GetCollectConfig(kCoinGroup, 0), nullptr);
  Put(2, 4, kCoinGroup, 0);
  Select({2, 4});
  bar->ShowBlockTipBoard(Bar::BtnType::Tutorial);
  EXPECT_FALSE(On(bar->m_blockTipBoard));
  Put(2, 4, kCoinGroup, config->GetGroupMaxLevel(kCoinGroup));
  // The cell was already selected when its item was replaced, so the selection goes elsewhere and
  // back before the tip is asked for again.
  Select({2, 5});
  Select({2, 4});
  bar->ShowBlockTipBoard(Bar::BtnType::Tutorial);
  EXPECT_TRUE(On(bar->resourceItem));
  Select({3, 4});

  // The cell holds a cooling generator and the price is above 0, so the drag flag is what keeps
  // the tip away.
  logic->Draged = true;
  bar->m_price = 3;
  bar->SetSelectPos({3, 4}, false);
  EXPECT_FALSE(On(bar->m_blockTipBoard)) << "hidden after a drag";
  logic->Draged = false;
}

// The basket's skip tip follows its active generator's price, but not while an item is dragged.
TEST_F(ItemBarBannerTest, TheBasketSkipTipWaitsWhileDragging) {
  Make();
  auto bag = PutBasket(3, 4, 1, {{0, 1}});
  bag->mergeItemList[0]->containerCdPart = {In(600)};
  // Set before the selection, so the bar never gets a frame in which it could show the tip.
  logic->SetIsDragging(true);
  Select({3, 4});
  Run(0.2f);
  EXPECT_FALSE(On(bar->m_blockTipBoard)) << "not updated during the drag";
  logic->SetIsDragging(false);
  Run(0.2f);
  // The test sets no price here: the bar works it out from the remaining cooldown of the stored
  // generator once the drag is over.
  EXPECT_GT(bar->m_price, 0);
  EXPECT_TRUE(On(bar->m_blockTipBoard));
  EXPECT_TRUE(On(bar->containerItem));
}

// The translator tip follows its item view and hides after three seconds.
TEST_F(ItemBarBannerTest, TheTranslatorTipFollowsItsItemForThreeSeconds) {
  Make();
  Put(2, 3, 1, 0);
  // The views are built from the board's items, so this must come after Put for the cell to have
  // one.
  view->InitGame();
  BlockView* block = view->GetBlock(2, 3);
  ASSERT_NE(block, nullptr);
  bar->ShowTranslatorTip(block, 101);
  ASSERT_TRUE(On(bar->m_panelTranslatorTip));
  const engine::Vector3 first = bar->m_panelTranslatorTip->localPosition();
  // The view is moved along x alone, so the check below compares just that coordinate.
  block->transform->SetPosition(block->transform->position() + engine::Vector3{1, 0, 0});
  Run(1.0f);
  EXPECT_TRUE(On(bar->m_panelTranslatorTip));
  EXPECT_NE(bar->m_panelTranslatorTip->localPosition().x, first.x) << "it follows the item";
  // Together with the second above this makes 3.1 seconds, just past the tip's three.
  Run(2.1f);
  EXPECT_FALSE(On(bar->m_panelTranslatorTip));
  bar->ShowTranslatorTip(nullptr, 101);
  EXPECT_FALSE(On(bar->m_panelTranslatorTip)) << "no view, no tip";
}

}  // namespace
}  // namespace lk::test
