// The HUD's side-game page from its shipped template: the challenge's prices by play, the
// shortfall that turns to the shop, the locks, the tab's dot, the sub-game entries and their
// analytics, and what the page shows without any side game in the build.
#include "hud_fixture.h"

#include <algorithm>
#include <optional>
#include "tests/common/recording_audio.h"

#include "engine/behaviour.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "framework/localization_manager.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "framework/screen_adaption.h"
#include "framework/text_asset_source.h"
#include "hud/activity_manager.h"
#include "hud/hud_manager.h"
#include "hud/hud_sub_game_board.h"
#include "hud/page_view.h"
#include "shell/setting_records.h"
#include "ui/game_audio_manager.h"

namespace hudtest {
namespace {

using lk::SubGameBoard;
using AE = lk::AppExtensions;

// The side games as the page sees them, with the analytics beside them. The answers come from
// plain fields that a test sets before Create or between refreshes. Starts and events go to the
// shared journal, so a test can check both what happened and in which order.
class Games : public lk::ITimeMerge, public lk::ISubGames, public lk::IShellAnalytics {
 public:
  std::vector<std::string>& journal;
  explicit Games(std::vector<std::string>& j) : journal(j) {}
  bool timedOpen = true;
  // Indexed by mode: 0 is the normal run and 1 the challenge.
  int32_t plays[2] = {0, 0};
  // Indexed by sub game: 0 is the jewel miner and 1 the master builder.
  bool inDay[2] = {true, true}, levelEnough[2] = {true, true}, finished[2] = {false, false};
  bool IsActive(int32_t mode) override { return timedOpen; }
  int32_t GetPlayTime(int32_t mode) override { return plays[mode]; }
  void AddPlayTime(int32_t mode) override { ++plays[mode]; }
  void InitCountDown(int32_t) override {}
  std::string GetTimeStr(int32_t) override { return "01:00"; }
  // Writes the diamonds handed to the run, which is how a test tells a coin play (0) from a
  // diamond play (its price).
  void LoadSubMergeGame(bool challenge, int32_t diamonds) override {
    journal.push_back("Load " + std::string(challenge ? "challenge " : "normal ") + std::to_string(diamonds));
  }
  bool runOpen = false;
  bool RunOpen() override { return runOpen; }
  // Two coin-priced plays (free, 500), then diamonds 10 and 20, the last repeating.
  int32_t OpenLevel() override { return 12; }
  // The play number counts from 0 and is held at the last entry: play 1 gives 500, play 3 gives
  // 20, and play 4 becomes min(4, 3) = 3 and gives 20 again.
  int32_t GetChallengePlayCost(int32_t play) override {
    static constexpr int32_t prices[] = {0, 500, 10, 20};
    return prices[std::min(play, 3)];
  }
  // Has to agree with the price table above: plays 0 and 1 are priced in coins, and from play 2 on
  // the price is in diamonds.
  bool IsMoneyRound(int32_t play) override { return play >= 2; }
  bool InDay(int32_t s) override { return inDay[s]; }
  bool IsLevelEnough(int32_t s) override { return levelEnough[s]; }
  bool IsFinished(int32_t s) override { return finished[s]; }
  void InitCountDown() override {}
  void Play(int32_t s) override { journal.push_back("Play " + std::to_string(s)); }
  void GALogEvent(std::string_view e) override { journal.push_back("GA " + std::string(e)); }
  void GALogEvent(std::string_view, int32_t) override {}
  void GALogEvent(std::string_view, float) override {}
  void GALogSumEvent(std::string_view, float, float) override {}
  // Keeps only the number of parameters, so an event sent without any ends in 0.
  void AppLogEvent(std::string_view e, const std::vector<Parameter>& p) override {
    journal.push_back("App " + std::string(e) + " " + std::to_string(p.size()));
  }
  void TraceDictionary(std::string_view, const TraceValues&) override {}
  std::string TraceUID() override { return ""; }
  int32_t LT() override { return 0; }
  double TotalPurchase() override { return 0; }
  std::string DeviceId() override { return ""; }
};

class SubGameBoardTest : public HudWindowTest {
 protected:
  void SetUp() override {
    HudWindowTest::SetUp();
    lk::ScreenAdaption::Instance().GameWidth = 1080;
    lk::ScreenAdaption::Instance().GameHeight = 2400;
    lk::PageView::RegisterComponent();
    engine::BehaviourSystem::Reset();
    lk::HudManager::ResetForTests();
    SubGameBoard::ResetForTests();
    // The recorder writes into sounds_, a member of this fixture, so TearDown removes it from the
    // audio manager before that list is gone.
    lk::GameAudioManager::Init(std::make_unique<testsupport::RecordingAudio>(&sounds_));
    auto sub = std::make_shared<lk::SubGameSettingData>();
    sub->JewelMinerOpenLevel = 11;
    lk::SubGameSettingData::Instance = sub;
    // A best score above zero opens the challenge for most tests; the one about the lock sets it
    // back to 0.
    User().TimeMergeScore = 100;
  }
  void TearDown() override {
    // Drops the table the language test loads, so other tests see keys in place of texts again.
    lk::LocalizationManager::Reset();
    SubGameBoard::ResetForTests();
    lk::HudManager::ResetForTests();
    lk::SubGameSettingData::Instance.reset();
    lk::GameAudioManager::Init(nullptr);
    engine::BehaviourSystem::Reset();
    lk::ScreenAdaption::ResetInstance();
    HudWindowTest::TearDown();
  }
  // Called by each test after it has set the profile and the games, because the closing Refresh
  // draws the page from them. With withGames false the two game seams are not filled, and the page
  // has to manage without them.
  void Create(bool withGames = true) {
    if (withGames) {
      lk::Seam<lk::ITimeMerge>::Replace(&games);
      lk::Seam<lk::ISubGames>::Replace(&games);
    }
    lk::Seam<lk::IShellAnalytics>::Replace(&games);
    lk::HudManager::Create();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(lk::HudManager::isCreate);
    SubGameBoard::OnCreate(lk::HudManager::m_hud->transform(), lk::HudManager::subGameBoard);
    lk::HudManager::hudState = lk::HudManager::HudState::Show;
    lk::HudManager::SetActive(true);
    SubGameBoard::Refresh();
  }
  // A null pointer counts as off. Only the object's own switch is read, so a hidden parent does
  // not change the answer.
  static bool On(engine::Component* c) { return c && c->gameObject()->activeSelf(); }
  static bool On(engine::Transform* t) { return t && t->gameObject()->activeSelf(); }
  Games games{n.journal};
  std::vector<std::string> sounds_;  // the sounds asked for, unread
};

TEST_F(SubGameBoardTest, TheChallengeCostsCoinsThenDiamondsByPlayAndHandsOnlyDiamondsToTheRun) {
  User().Coins = 1000;
  User().Diamond = 100;
  Create();
  auto& c = SubGameBoard::timeMergeChallengeItem;
  struct Play {
    bool free;
    const char* icon;
    const char* cost;
    const char* run;
    int coins, diamonds;  // left after the play
  };
  // Each row continues from the one before. Coins go 1000, 1000, 500 and then stay, while diamonds
  // go 100, 90, 70, 50. The coin play hands 0 to the run, and the fifth row shows the last price
  // repeating.
  const Play plays[] = {{true, "", "", "Load challenge 0", 1000, 100},
                        {false, "c_coin_1", "500", "Load challenge 0", 500, 100},
                        {false, "c_diamond_1", "10", "Load challenge 10", 500, 90},
                        {false, "c_diamond_1", "20", "Load challenge 20", 500, 70},
                        {false, "c_diamond_1", "20", "Load challenge 20", 500, 50}};
  // There is no Refresh between the rows, so the tap itself has to bring the button, icon and
  // price for the next play.
  for (size_t i = 0; i < std::size(plays); ++i) {
    const Play& p = plays[i];
    SCOPED_TRACE("play " + std::to_string(i + 1));
    EXPECT_EQ(On(c.btnFree), p.free);
    EXPECT_EQ(On(c.btnDiamond), !p.free);
    EXPECT_FALSE(On(c.unlockTip));
    if (!p.free) {
      EXPECT_EQ(c.icon->sprite ? c.icon->sprite->name : "", p.icon);
      EXPECT_EQ(c.cost->text(), p.cost);
    }
    (p.free ? c.btnFree : c.btnDiamond)->onClick.Invoke();
    EXPECT_EQ(n.journal.back(), p.run);
    EXPECT_EQ(User().Coins, p.coins);
    EXPECT_EQ(User().Diamond, p.diamonds);
  }
  EXPECT_EQ(games.plays[1], 5);
  EXPECT_EQ(c.score->text(), "100");
}

TEST_F(SubGameBoardTest, AShortfallSpendsNothingAndTurnsToTheShop) {
  User().Coins = 100;
  games.plays[1] = 1;  // the next play costs 500 coins
  Create();
  // Starts away from page 0, so the turn to the shop shows in curIndex.
  lk::HudManager::pageView->pageTo(3);
  const size_t before = n.journal.size();
  SubGameBoard::timeMergeChallengeItem.btnDiamond->onClick.Invoke();
  // With 100 coins against a price of 500, neither the coins nor the play count may move, because
  // the refusal has to come before anything is taken.
  EXPECT_EQ(User().Coins, 100);
  EXPECT_EQ(games.plays[1], 1);
  EXPECT_EQ(n.journal.size(), before) << "no run starts";
  EXPECT_EQ(lk::GlobalVars::PurchaseSource, "TimeMergeChallenge");
  EXPECT_EQ(lk::HudManager::pageView->curIndex, 0);
}

TEST_F(SubGameBoardTest, WhileARunIsOpenNoEntryChargesCountsOrStartsAnother) {
  User().Coins = 1000;
  games.plays[1] = 1;  // the next challenge costs 500 coins
  Create();
  // Set after Create without a refresh, so the buttons are still drawn as if a run could start and
  // the refusal has to come from the tap.
  games.runOpen = true;
  const size_t before = n.journal.size();
  SubGameBoard::timeMergeChallengeItem.btnDiamond->onClick.Invoke();
  // This button is not the one on show after a first play, but its handler is called directly and
  // must refuse as well.
  SubGameBoard::timeMergeChallengeItem.btnFree->onClick.Invoke();
  SubGameBoard::timeMergeItem.btnFree->onClick.Invoke();
  EXPECT_EQ(User().Coins, 1000);
  EXPECT_EQ(games.plays[0], 0);
  EXPECT_EQ(games.plays[1], 1);
  EXPECT_EQ(n.journal.size(), before);
}

TEST_F(SubGameBoardTest, TheChallengeStaysLockedWithoutABestScoreAndTheDotMarksAnUnplayedFreeRun) {
  User().TimeMergeScore = 0;
  Create();
  auto& c = SubGameBoard::timeMergeChallengeItem;
  EXPECT_TRUE(On(c.unlockTip));
  EXPECT_FALSE(On(c.btnDiamond) || On(c.btnFree));
  // The text is searched for the key, since no language is loaded and other text may stand around
  // it.
  EXPECT_NE(c.unlockTip->text().find("UI_UnlockAfterPlay"), std::string::npos);
  struct Case {
    bool open;
    int32_t plays;
    bool dot;
  };
  // Only a run that is open and not yet played earns the dot. Having played it or having it closed
  // is each enough to take the dot away.
  for (const Case& k : {Case{true, 0, true}, Case{true, 1, false}, Case{false, 0, false}}) {
    games.timedOpen = k.open;
    games.plays[0] = k.plays;
    SubGameBoard::Refresh();
    EXPECT_EQ(On(SubGameBoard::subGameDot), k.dot) << k.open << " " << k.plays;
    if (k.dot) EXPECT_EQ(SubGameBoard::textSubGameDot->text(), "1");
  }
  // The normal entry: free button while unplayed, the waiting button after.
  games.timedOpen = true;
  games.plays[0] = 0;
  SubGameBoard::Refresh();
  auto& t = SubGameBoard::timeMergeItem;
  EXPECT_TRUE(On(t.btnFree));
  // The tap raises the play count from 0 to 1, and the entry must swap its free button for the
  // waiting one without a Refresh from the test.
  t.btnFree->onClick.Invoke();
  EXPECT_EQ(n.journal.back(), "Load normal 0");
  EXPECT_FALSE(On(t.btnFree));
  EXPECT_TRUE(On(t.btnDisable));
}

TEST_F(SubGameBoardTest, ASubGameEntryShowsOnItsDaysAndItsFinishedTextsJoined) {
  // One entry is outside its days while the other is finished, so a single page shows both states.
  games.inDay[1] = false;
  games.finished[0] = true;
  Create();
  auto& j = SubGameBoard::jewelMinerItem;
  EXPECT_FALSE(On(SubGameBoard::masterBuilderBoard.trans)) << "outside its days, whatever the level";
  EXPECT_TRUE(On(j.trans));
  // A finished game offers neither play nor a countdown; its tip takes their place.
  EXPECT_FALSE(On(j.btnPlay) || On(j.timeBoard));
  EXPECT_EQ(j.tip->text(), "SubGame_Finished_1SubGame_Finished_2");
  games.finished[0] = false;
  // Not finished any more but below the level: still no play button, and the tip stays to say why.
  games.levelEnough[0] = false;
  SubGameBoard::Refresh();
  EXPECT_FALSE(On(j.btnPlay));
  EXPECT_TRUE(On(j.tip));
  games.levelEnough[0] = true;
  SubGameBoard::Refresh();
  ASSERT_TRUE(On(j.btnPlay));
  j.btnPlay->onClick.Invoke();
  const std::vector<std::string> tail(n.journal.end() - 3, n.journal.end());
  // Both analytics events are written before the game starts, each exactly once among these last
  // three entries.
  EXPECT_EQ(tail, (std::vector<std::string>{"GA SubGameEnter:JewelMiner", "App SubGameEnter_JewelMiner 0", "Play 0"}));
}

TEST_F(SubGameBoardTest, WithoutAnySideGameEveryEntryShowsWhatOpensItAndNothingStarts) {
  // The score of 100 from SetUp is still there, so the challenge's lock below comes from the
  // absent games and not from a missing score.
  Create(false);
  auto& t = SubGameBoard::timeMergeItem;
  EXPECT_TRUE(On(t.unlockTip));
  EXPECT_FALSE(On(t.btnFree) || On(t.btnDisable) || On(t.timeBoard));
  EXPECT_TRUE(On(SubGameBoard::timeMergeChallengeItem.unlockTip));
  EXPECT_FALSE(On(SubGameBoard::jewelMinerItem.trans));
  EXPECT_FALSE(On(SubGameBoard::masterBuilderBoard.trans));
  EXPECT_FALSE(On(SubGameBoard::subGameDot));
}

// The page's locks are texts its code writes: a language change writes them again, with no refresh
// of the page in between.
TEST_F(SubGameBoardTest, ALanguageChangeRewritesTheLocksInTheNewLanguage) {
  // Loads a language that holds a single text. The value goes into the JSON as it is, so it may
  // not contain quotes or backslashes.
  auto use = [](const std::string& unlock) {
    const std::string table = R"({"LocalizationItems": [{"Key": "UI_UnlockAtLevel", "Value": ")" + unlock + R"("}]})";
    // The table is captured by copy, because the installed source is kept after this lambda has
    // returned.
    lk::TextAssetSource::Install([table](std::string_view name) -> std::optional<lk::TextAsset> {
      if (name != "English") return std::nullopt;
      return lk::TextAsset{"English", table};
    });
    lk::LocalizationManager::Load();
  };
  use("Unlocks at level {0}");
  // A closed timed run is what makes the entry show its lock text.
  games.timedOpen = false;
  Create();
  auto& t = SubGameBoard::timeMergeItem;
  ASSERT_TRUE(On(t.unlockTip));
  // The {0} in the text is filled with OpenLevel, which is 12 here.
  EXPECT_EQ(t.unlockTip->text(), "Unlocks at level 12");

  // Replaces the table under the same language name, so the message below is the page's only sign
  // that its texts have changed.
  use("Débloqué au niveau {0}");
  lk::MessageCenter::SendMessage(lk::MessageName::ON_LANGUAGE_CHANGE);
  EXPECT_EQ(t.unlockTip->text(), "Débloqué au niveau 12");
}

}  // namespace
}  // namespace hudtest
