// The main page's feature buttons on the shipped HUD template: which buttons each product build
// looks up, what a refresh shows (icons, dots, counts, the race's looks), what a tap opens and what
// the main page's countdown tick writes and hides.
#include "hud_fixture.h"

#include "engine/behaviour.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "framework/screen_adaption.h"
#include "hud/hud_feature_buttons.h"
#include "hud/hud_feature_seams.h"
#include "hud/hud_manager.h"
#include "hud/page_view.h"
#include "shell/merge_project_setting.h"
#include "shell/module_switch.h"

namespace hudtest {
namespace {

using B = lk::HudFeatureButtons;

// Every feature the columns ask, with settable answers; opened windows go to the journal.
class Features : public lk::IHudFeatureOffers,
                 public lk::IHudMail,
                 public lk::IHudMergeRace,
                 public lk::IHudRanking,
                 public lk::IHudStarExchange {
 public:
  // This is a reference to the fixture's journal, so opened windows land in the same ordered list
  // as the sounds and messages the HUD records.
  std::vector<std::string>& journal;
  explicit Features(std::vector<std::string>& j) : journal(j) {}
  void Rec(const std::string& s) { journal.push_back(s); }

  // Everything starts closed, so a test opens just the features it is about and the other buttons
  // stay hidden on a refresh.
  bool infinite = false, bp = false, piggy = false, starter = false, energy = false, weekly = false,
       weeklyBought = false, novice = false;
  // The level becomes the number at the end of the piggy icon's name, as in a_pig_pig_3.
  int32_t bpRewards = 0, piggyLevel = 3;
  float piggyProgress = 0.5f;
  bool InfiniteRewardActive() override { return infinite; }
  std::string InfiniteRewardCountDown() override { return "ir 1:00"; }
  bool BattlePassActive() override { return bp; }
  int32_t BattlePassWaitingRewards() override { return bpRewards; }
  float BattlePassLevelProgress() override { return 0.25f; }
  std::string BattlePassDeltaTime() override { return "bp 2d"; }
  bool PiggyBankActive() override { return piggy; }
  int32_t PiggyBankLevel() override { return piggyLevel; }
  float PiggyBankProgress() override { return piggyProgress; }
  std::string PiggyBankTime() override { return "pig 3h"; }
  bool StarterGiftCanBuy() override { return starter; }
  std::string StarterGiftTime() override { return "st 4m"; }
  bool EnergyGiftCanBuy() override { return energy; }
  std::string EnergyGiftTime() override { return "en 5m"; }
  bool WeeklyGiftActive() override { return weekly; }
  bool WeeklyGiftBoughtToday() override { return weeklyBought; }
  std::string WeeklyGiftTime() override { return "wk 6h"; }
  void WeeklyGiftPop() override { Rec("WeeklyGiftManager.PopWindow"); }
  bool NoviceGiftActive() override { return novice; }
  void PopOffer(std::string_view window) override { Rec("Pop " + std::string(window)); }

  bool mailOpen = false;
  int32_t unread = 0;
  bool IsOpenAble() override { return mailOpen; }
  int32_t GetNoReadCount() override { return unread; }
  void PopMailList() override { Rec("Pop UIMailList"); }

  bool joining = false, racing = false, processing = false;
  int32_t rank = 4;
  bool IsJoiningState() override { return joining; }
  bool IsRacingState() override { return racing; }
  bool IsProcessing() override { return processing; }
  int32_t GetPlayerRank() override { return rank; }
  std::string GetCountdownStr() override { return "race 7m"; }
  void PopRaceTip() override { Rec("Pop UIMergeRaceTip"); }
  void PopRace() override { Rec("Pop UIMergeRace"); }

  bool ranking = false, claimProgress = false, claimRanking = false;
  // Five hours and three minutes, which the countdown tick writes as "5h 3m". Unlike the other
  // features, the ranking hands over a time span and the HUD formats it.
  engine::TimeSpan left{engine::TimeSpan::kTicksPerHour * 5 + engine::TimeSpan::kTicksPerMinute * 3};
  bool ShowsButton() override { return ranking; }
  // The HUD builds the sprite name from this in lower case: R001 gives ranking_hudicon_r001.
  std::string GetCurrentIdentifier() override { return "R001"; }
  bool IsNeedClaimProgressReward() override { return claimProgress; }
  bool IsNeedClaimRankingRewards() override { return claimRanking; }
  engine::TimeSpan GetLeftTime() override { return left; }
  void TryShowUIRanking() override { Rec("RankingManager.TryShowUIRanking"); }

  bool exchange = false;
  bool IsActive() override { return exchange; }
  std::string GetTimeString() override { return "ex 8m"; }
  void Pop() override { Rec("Pop UIStarExchange"); }
};

// The fixture builds the real HUD from its template and puts one Features object behind five
// seams. A test normally calls Create(), sets fields of f, calls a refresh or the countdown tick,
// and then reads the static widgets of HudFeatureButtons. Changing f alone changes nothing on
// screen.
class FeatureButtonsTest : public HudWindowTest {
 protected:
  // The HUD, its behaviours and its seams are global state, so they are reset or replaced before
  // each test. The HUD itself is not built here, because a test may first need another product
  // code.
  void SetUp() override {
    HudWindowTest::SetUp();
    lk::ScreenAdaption::Instance().GameWidth = 1080;
    lk::ScreenAdaption::Instance().GameHeight = 2400;
    lk::PageView::RegisterComponent();
    engine::BehaviourSystem::Reset();
    lk::HudManager::ResetForTests();
    lk::Seam<lk::IHudFeatureOffers>::Replace(&f);
    lk::Seam<lk::IHudMail>::Replace(&f);
    lk::Seam<lk::IHudMergeRace>::Replace(&f);
    lk::Seam<lk::IHudRanking>::Replace(&f);
    lk::Seam<lk::IHudStarExchange>::Replace(&f);
    SetCode(0);
  }
  void TearDown() override {
    // The project setting is static and outlives the test, so the one found at construction is put
    // back.
    lk::MergeProjectSetting::m_current = savedProject;
    lk::HudManager::ResetForTests();
    engine::BehaviourSystem::Reset();
    lk::ScreenAdaption::ResetInstance();
    HudWindowTest::TearDown();
  }
  // Call this before Create(): the code is read while the buttons are being wired, so a HUD that
  // is already built keeps the wiring of its old code. A fresh project object is installed instead
  // of changing the current one, which TearDown restores.
  void SetCode(int64_t code) {
    auto p = std::make_shared<lk::KsProject>();
    p->code = code;
    lk::MergeProjectSetting::m_current = p;
  }
  void Create() {
    lk::HudManager::Create();
    ASSERT_TRUE(B::isCreate);
  }
  // This reads the object's own active flag, not its parents'. A null component counts as hidden,
  // so a false result alone does not prove that the button was wired.
  static bool On(engine::Component* c) { return c && c->gameObject()->activeSelf(); }
  static bool On(engine::Transform* t) { return t && t->gameObject()->activeSelf(); }
  static std::string Sprite(engine::Image* img) { return img && img->sprite ? img->sprite->name : std::string(); }
  static std::string Txt(engine::Text* t) { return t ? t->text() : std::string("<none>"); }
  void Tap(engine::Button* b) {
    ASSERT_NE(b, nullptr);
    // The click event is invoked directly, so the tap reaches the listeners even if the button is
    // hidden. Any refusal has to come from the handler.
    b->onClick.Invoke();
  }

  Features f{n.journal};
  // The initializer runs at construction, before SetUp installs code 0, so it captures the setting
  // from before the test.
  std::shared_ptr<lk::KsProject> savedProject = lk::MergeProjectSetting::m_current;
};

// Wiring depends on the exact product code. Code 319 gets both buttons, while 3192, which starts
// with the same digits, gets only the calendar, and 305 gets neither.
TEST_F(FeatureButtonsTest, TheProductBuildDecidesWhetherTheCalendarAndRankingButtonsAreWired) {
  struct Case {
    int64_t code;
    bool calendar, ranking;
  };
  for (const Case& c :
       {Case{0, true, false}, Case{305, false, false}, Case{319, true, true}, Case{3192, true, false}}) {
    // The widgets are looked up once per creation, so each code needs a HUD built from scratch.
    lk::HudManager::ResetForTests();
    SetCode(c.code);
    Create();
    EXPECT_EQ(B::m_buttonDailyReward != nullptr, c.calendar) << c.code;
    EXPECT_EQ(B::m_textDailyRewardDot != nullptr, c.calendar) << c.code;
    EXPECT_EQ(B::m_rankingBtn != nullptr, c.ranking) << c.code;
    EXPECT_EQ(B::m_rankingFinishText != nullptr, c.ranking) << c.code;
    // Every other button is in the template.
    for (engine::Button* b :
         {B::m_infiniteRewardBtn, B::m_bpBtn, B::m_piggyBtn, B::m_spContainerBtn, B::m_extraStarBtn,
          B::m_exchangeStarBtn, B::m_dancingPartyBtn, B::m_mailBtn, B::m_hatLotteryBtn, B::m_starterGiftBtn,
          B::m_energyGiftBtn, B::m_weeklyBtn, B::m_raceBtn, B::m_noviceGiftBtn})
      EXPECT_NE(b, nullptr) << c.code;
  }
  // A ranking button left unwired stays as the template has it whatever the ranking says.
  SetCode(0);
  lk::HudManager::ResetForTests();
  Create();
  f.ranking = true;
  // With code 0 the ranking button pointer is null, and the refresh must cope with that. The
  // object is then found by name in the template to show that it was left inactive.
  B::RefreshRankingButton();
  engine::Transform* ranking = lk::AppExtensions::FindTransform(lk::HudManager::m_hud->transform(), "RankingBtn");
  ASSERT_NE(ranking, nullptr);
  EXPECT_FALSE(ranking->gameObject()->activeSelf());
}

// Two things choose the icon. The code picks the picture set, and only the a_pig set has a
// separate full picture. Full means a progress of 1.0: 0.999 still gives a_pig_pig_3, and code 351
// shows h_pig_3 even at 1.0.
TEST_F(FeatureButtonsTest, ThePiggyIconFollowsLevelFullnessAndBuild) {
  struct Case {
    int64_t code;
    float progress;
    const char* icon;
  };
  const Case cases[] = {{0, 1.0f, "a_pig_pig_full_3"}, {0, 0.999f, "a_pig_pig_3"}, {351, 1.0f, "h_pig_3"},
                        {319, 0.2f, "h_pig_3"},        {3192, 1.0f, "h_pig_3"},    {305, 1.0f, "a_pig_pig_full_3"}};
  for (const Case& c : cases) {
    lk::HudManager::ResetForTests();
    SetCode(c.code);
    Create();
    f.piggy = true;
    f.piggyProgress = c.progress;
    B::RefreshPiggyBtn();
    EXPECT_TRUE(On(B::m_piggyBtn));
    EXPECT_EQ(Sprite(B::m_piggyIcon), c.icon) << c.code << " " << c.progress;
    // The bar takes the progress unchanged, whichever icon was chosen.
    EXPECT_FLOAT_EQ(B::m_piggyProgress->fillAmount(), c.progress);
  }
  // Before the HUD is built the refresh does nothing.
  lk::HudManager::ResetForTests();
  B::RefreshPiggyBtn();
  EXPECT_EQ(B::m_piggyIcon, nullptr);
}

// Both dots are hidden at 0 and shown at 2, but the mail count is written either way, so it reads
// "0" behind a hidden dot. The battle pass count is checked only when its dot shows.
TEST_F(FeatureButtonsTest, DotsShowTheirCountsAndMailAlwaysWritesItsCount) {
  Create();
  f.bp = true;
  f.mailOpen = true;
  for (int32_t c : {0, 2}) {
    f.bpRewards = c;
    f.unread = c;
    // The battle pass has its own refresh, and the mail button is brought up to date by
    // RefreshData().
    B::RefreshBPBtn();
    B::RefreshData();
    EXPECT_EQ(On(B::m_bpRedDot), c > 0) << c;
    EXPECT_EQ(On(B::m_mailRedDot), c > 0) << c;
    EXPECT_EQ(Txt(B::m_mailCount), std::to_string(c));
    if (c > 0) EXPECT_EQ(Txt(B::m_bpRedDotCount), "2");
  }
  EXPECT_FLOAT_EQ(B::m_bpProgress->fillAmount(), 0.25f);
}

// The phase decides the background, which of the open mark and the time is shown, and the window a
// tap opens. The two marks exclude each other in every row.
TEST_F(FeatureButtonsTest, TheRaceButtonLooksByPhaseAndItsTapOpensTipOrRace) {
  Create();
  struct Case {
    bool joining, racing, processing;
    const char* rank;
    const char* bg;
    bool open, time;
    const char* window;
  };
  // While joining, the rank reads "1" although the feature reports 4; the reported rank appears
  // only once racing. Racing splits on processing: true shows the open mark with icon_3, false
  // shows the time with icon_4. Both racing rows open the race itself, and joining opens the tip.
  const Case cases[] = {
      {true, false, false, "1", "c_infinitereward_icon_4", false, true, "Pop UIMergeRaceTip"},
      {false, true, true, "4", "c_infinitereward_icon_3", true, false, "Pop UIMergeRace"},
      {false, true, false, "4", "c_infinitereward_icon_4", false, true, "Pop UIMergeRace"},
  };
  for (const Case& c : cases) {
    f.joining = c.joining;
    f.racing = c.racing;
    f.processing = c.processing;
    B::RefreshRaceBtn();
    EXPECT_TRUE(On(B::m_raceBtn));
    EXPECT_EQ(Txt(B::m_raceRank), c.rank);
    EXPECT_EQ(Sprite(B::m_raceBG), c.bg);
    EXPECT_EQ(On(B::m_raceOpen), c.open);
    EXPECT_EQ(On(B::m_raceTime), c.time);
    // The journal is cleared after the refresh, so the exact comparison proves that the tap
    // recorded its window and nothing else.
    n.journal.clear();
    Tap(B::m_raceBtn);
    EXPECT_EQ(n.journal, (std::vector<std::string>{c.window}));
  }
  // Being in neither phase hides the button.
  f.joining = f.racing = false;
  B::RefreshRaceBtn();
  EXPECT_FALSE(On(B::m_raceBtn));
}

// The widgets hold a snapshot taken at the last refresh. The weekly and novice buttons have
// refreshes of their own, while the starter gift follows RefreshData().
TEST_F(FeatureButtonsTest, ButtonsShowWhileTheirFeatureIsOpenAndKeepTheirStateUntilTheNextRefresh) {
  Create();
  f.weekly = true;
  f.starter = true;
  f.novice = true;
  B::RefreshWeeklyBtn();
  B::RefreshNoviceGiftBtn();
  B::RefreshData();
  EXPECT_TRUE(On(B::m_weeklyBtn));
  EXPECT_TRUE(On(B::m_starterGiftBtn));
  EXPECT_TRUE(On(B::m_noviceGiftBtn));
  EXPECT_FALSE(On(B::m_infiniteRewardBtn));
  // Bought today: hidden although the gift is still open, but only once something refreshes it.
  f.weeklyBought = true;
  f.starter = false;
  // The answers have already changed, but no refresh has run, so the button is still shown.
  EXPECT_TRUE(On(B::m_weeklyBtn));
  B::RefreshWeeklyBtn();
  EXPECT_FALSE(On(B::m_weeklyBtn));
  // The weekly refresh touches only its own button; the starter gift waits for RefreshData().
  EXPECT_TRUE(On(B::m_starterGiftBtn));
  B::RefreshData();
  EXPECT_FALSE(On(B::m_starterGiftBtn));
  // Features nobody provides count as closed.
  lk::Seam<lk::IHudFeatureOffers>::Replace(nullptr);
  // f still has novice set to true, so it is the empty seam that hides the button here.
  B::RefreshNoviceGiftBtn();
  EXPECT_FALSE(On(B::m_noviceGiftBtn));
}

TEST_F(FeatureButtonsTest, TapsTraceThenOpenTheirFeature) {
  // With no analytics provider registered, the trace made on a tap has nowhere to go, and the
  // windows must open all the same.
  lk::Seam<lk::IShellAnalytics>::Replace(nullptr);
  Create();
  // The state is set by hand so that the taps meet a HUD that counts as shown; the locked case
  // comes at the end.
  lk::HudManager::hudState = lk::HudManager::HudState::Show;
  struct Case {
    // The table holds the address of the static pointer, and the loop reads the widget through it
    // at the moment of the tap.
    engine::Button** button;
    const char* opened;
  };
  const Case cases[] = {{&B::m_infiniteRewardBtn, "Pop UIInfiniteReward"},
                        {&B::m_bpBtn, "Pop UIBattlePass"},
                        {&B::m_piggyBtn, "Pop UIPiggyBank"},
                        {&B::m_starterGiftBtn, "Pop UIStarterGift"},
                        {&B::m_energyGiftBtn, "Pop UIEnergyGift"},
                        {&B::m_noviceGiftBtn, "Pop UINoviceGift"},
                        {&B::m_weeklyBtn, "WeeklyGiftManager.PopWindow"},
                        {&B::m_mailBtn, "Pop UIMailList"},
                        {&B::m_exchangeStarBtn, "Pop UIStarExchange"}};
  for (const Case& c : cases) {
    n.journal.clear();
    Tap(*c.button);
    // The journal starts with the button sound; the feature's window comes last.
    ASSERT_FALSE(n.journal.empty());
    EXPECT_EQ(n.journal.back(), c.opened);
  }
  // While the HUD is locked nothing opens.
  lk::HudManager::LockEvent();
  // Clearing after LockEvent() leaves only what the tap itself records. An empty journal means
  // that not even the button sound was played.
  n.journal.clear();
  Tap(B::m_bpBtn);
  EXPECT_TRUE(n.journal.empty());
}

// The tick works on buttons that an earlier refresh has shown, so both refreshes come first. Code
// 319 is needed because the ranking button is not wired under the default code 0.
TEST_F(FeatureButtonsTest, TheCountdownTickWritesShownButtonsAndEndsFinishedOnes) {
  SetCode(319);
  Create();
  f.bp = f.piggy = f.exchange = f.ranking = true;
  f.racing = true;
  B::RefreshStaticData();
  B::RefreshData();
  ASSERT_TRUE(On(B::m_rankingBtn));
  EXPECT_EQ(Sprite(B::m_rankingBtnImg), "ranking_hudicon_r001");
  B::UpdateCountdowns();
  EXPECT_EQ(Txt(B::m_bpTime), "bp 2d");
  EXPECT_EQ(Txt(B::m_piggyTime), "pig 3h");
  EXPECT_EQ(Txt(B::m_raceTime), "race 7m");
  EXPECT_EQ(Txt(B::m_exchangeStarTime), "ex 8m");
  EXPECT_EQ(Txt(B::m_rankingTime), "5h 3m");
  // The feature would answer "st 4m", but the starter gift was never opened, so the tick skips its
  // text.
  EXPECT_EQ(Txt(B::m_starterGiftText), "") << "a hidden button's text stands still";
  EXPECT_FALSE(On(B::m_rankingFinishText));
  // The season runs out and the exchange ends: the next tick empties the ranking time, shows the
  // finish text and hides the exchange button, without a refresh.
  f.left = engine::TimeSpan(0);
  f.exchange = false;
  B::UpdateCountdowns();
  EXPECT_EQ(Txt(B::m_rankingTime), "");
  EXPECT_TRUE(On(B::m_rankingFinishText));
  // Running out of time does not hide the ranking button, which has to stay to carry the finish
  // text. The exchange button goes as soon as its feature is no longer active.
  EXPECT_TRUE(On(B::m_rankingBtn));
  EXPECT_FALSE(On(B::m_exchangeStarBtn));
}

}  // namespace
}  // namespace hudtest
