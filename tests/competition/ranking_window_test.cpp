// The ranking window from the shipped template, headless, over a leaderboard loaded from the
// local cloud server: which section shows, the rows and the pinned row, the bar, the name panel
// and what a close does.
#include <gtest/gtest.h>

#include <cmath>

#include "competition/ui_ranking.h"
#include "engine/bundle.h"
#include "engine/camera.h"
#include "engine/clock.h"
#include "engine/object.h"
#include "engine/ui_canvas.h"
#include "engine/ui_event.h"
#include "framework/scene_object_pool.h"
#include "hud/game_reward_manager.h"
#include "shell/windows/state_ui_access.h"
#include "tests/competition/ranking_fixture.h"
#include "ui/ui_window_animation.h"
#include "ui/widget_registry.h"

namespace lk_test {
namespace {

constexpr const char* kTag = "20270101";

// Puts the ranking of the base fixture behind a real window manager, with prefabs and sprites read
// from the built bundles. A test usually calls Season, then Open, and then works on the returned
// window.
class RankingWindow : public RankingFixture {
 protected:
  void SetUp() override {
    RankingFixture::SetUp();
    // The main scene is shared by the whole process, so objects left by an earlier test would
    // otherwise be found by name.
    engine::Scene::Main().Clear();
    lk::UIWindowAnimation::RegisterComponent();
    lk::RegisterWidgetComponents();
    for (const char* b : {"ui/ui_ranking", "ui/ui_common"}) {
      auto bundle = engine::AssetBundle::LoadFromFile(std::string(LK_BUILD_DIR) + "/content/" + b + ".bundle");
      ASSERT_TRUE(bundle) << b;
      bundles_.push_back(bundle);
    }
    // The bundles are asked in loading order and the first that knows the name answers, so
    // ui_ranking comes before ui_common. Both functions hold this fixture, and TearDown therefore
    // has to take them out again.
    lk::BundleAssets::SetSource(
        [this](const std::string& name) -> engine::GameObject* {
          for (auto& b : bundles_)
            if (auto* t = b->LoadPrefab(name)) return t;
          return nullptr;
        },
        [this](const std::string& name) -> engine::SpritePtr {
          for (auto& b : bundles_)
            if (auto s = b->LoadSprite(name)) return s;
          return nullptr;
        },
        {});
    ui_ = engine::Scene::Main().Create("UI");
    ui_->transform()->SetIsRect(true);
    // Both layers are created under the root before InitLayer receives it.
    for (const char* l : {"Normal", "PopUp"})
      engine::Scene::Main().Create(l, ui_->transform())->transform()->SetIsRect(true);
    mgr_ = std::make_unique<lk::UIWindowManager>();
    mgr_->InitLayer(ui_);
  }
  void TearDown() override {
    // The ranking goes first, so that it can no longer reach a window through its views while the
    // windows are being destroyed.
    ranking_.reset();
    // As a state's unloading drops its windows.
    for (const auto& w : mgr_->GetUIWindows()) w->DestoryWindow();
    mgr_.reset();
    lk::SceneObjectPool::ResetInstance();
    // The lookup functions are removed before the bundles they search are released.
    lk::BundleAssets::SetSource({}, {}, {});
    bundles_.clear();
    engine::Scene::Main().Clear();
    RankingFixture::TearDown();
  }
  // A logged-in season with `exp` points and, when `load`, one leaderboard load.
  RM& Season(int exp, bool load = true) {
    RM& r = LoggedIn();
    r.AddExp(exp);
    if (load) {
      // The tick asks for the leaderboard and UntilIdle waits for the answer. The points are added
      // before it because a player below the entry score needs no leaderboard.
      Tick();
      EXPECT_TRUE(UntilIdle());
    }
    return r;
  }
  lk::UIRanking* Open() {
    lk::InstallRankingViews(*ranking_);
    // These two replacements must follow InstallRankingViews, which sets the views. They leave out
    // the HUD and collect the tips where a test can count them.
    ranking_->views.RefreshHud = [] {};
    ranking_->views.ShowTips = [this](const std::string& t, float) { tips_.push_back(t); };
    ranking_->TryShowUIRanking();
    lk::UIRanking* w = lk::CurrentStateUI().Get<lk::UIRanking>();
    // The window may be null when the ranking refused to open it. Settle accepts that and so does
    // the line after it.
    Settle(w);
    // No frame runs between opening and checking, so the pinned row is placed by hand.
    if (w) w->PlacePinnedRow();
    return w;
  }
  template <typename W>
  W* Settle(W* w) {
    using S = lk::UIWindowManager::UIWindowState;
    // Stands in for the end of the show or hide animation. Two rounds are enough for one to lead
    // into the other, and the limit keeps a window that never settles from looping forever.
    for (int i = 0; w && i < 2 && (w->State == S::Showing || w->State == S::Hiding); ++i) w->OnPlayOver();
    return w;
  }
  void SettleAll() {
    for (const auto& w : mgr_->GetUIWindows()) Settle(w.get());
  }
  // Looks at the whole chain of parents, so a section inside a hidden root counts as hidden. Shown
  // looks only at the object's own flag, which suits the parts of a row.
  static bool Active(lk::UIWindowManager::UIWindow* w, const std::string& name) {
    engine::Transform* t = lk::UIWindowManager::UIWindow::Find(name, w->transform());
    return t && t->gameObject()->activeInHierarchy();
  }
  static std::string TextOf(engine::GameObject* row, const std::string& name) {
    engine::Transform* t = lk::UIWindowManager::UIWindow::Find(name, row->transform());
    auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
    // A missing label gives a marker and not an empty string, so a wrong name cannot pass for an
    // empty text.
    return text ? text->text() : "<none>";
  }
  static std::string SpriteOf(engine::GameObject* row, const std::string& name) {
    engine::Transform* t = lk::UIWindowManager::UIWindow::Find(name, row->transform());
    auto* image = t ? t->gameObject()->GetComponent<engine::Image>() : nullptr;
    return image && image->sprite ? image->sprite->name : "<none>";
  }
  static bool Shown(engine::GameObject* row, const std::string& name) {
    engine::Transform* t = lk::UIWindowManager::UIWindow::Find(name, row->transform());
    return t && t->gameObject()->activeSelf();
  }
  lkcloud::Json Rows(int n, int top) {
    lkcloud::Json rows = lkcloud::Json::array();
    // Scores fall by one from row to row, which makes the order certain: Rows(4, 100) gives 100,
    // 99, 98 and 97.
    for (int i = 0; i < n; ++i) rows.push_back(Row(kTag, "p" + std::to_string(i), top - i));
    return rows;
  }

  std::vector<std::shared_ptr<engine::AssetBundle>> bundles_;
  engine::GameObject* ui_ = nullptr;
  std::unique_ptr<lk::UIWindowManager> mgr_;
};

TEST_F(RankingWindow, TheSectionShownFollowsThePointsAndTheFirstLoad) {
  SeedRows(Rows(3, 100));
  {
    // 5 points are below the entry score, so the window must show neither the waiting nor the
    // list.
    Season(5, false);
    lk::UIRanking* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Active(w, "NoRankingRoot"));
    EXPECT_FALSE(Active(w, "WaittingRoot"));
    EXPECT_FALSE(Active(w, "RankingRoot"));
    w->OnBackKey();
    SettleAll();
  }
  // 5 + 15 makes 20 points, enough to enter, but no list has been loaded yet.
  ranking_->AddExp(15);
  lk::UIRanking* w = Open();
  EXPECT_TRUE(Active(w, "WaittingRoot"));
  EXPECT_FALSE(Active(w, "RankingRoot"));
  // Opening asked for the list; its arrival turns the waiting into the list.
  ASSERT_TRUE(UntilIdle());
  EXPECT_EQ(connectedMessages_, 1);
  EXPECT_TRUE(Active(w, "RankingRoot"));
  EXPECT_FALSE(Active(w, "WaittingRoot"));
  // Three seeded rows and the player's own.
  EXPECT_EQ(w->List()->totalCount(), 4);
}

TEST_F(RankingWindow, RowsShowBadgesNumbersAndTheUnrankedOwnRow) {
  // The four seeded scores, 100 down to 97, fill all four places, so 20 points leave the player
  // without a rank.
  Setting().userCount = 4;
  Setting().rewardData.RankRewardData.resize(2);  // boxes for ranks 1 to 3 only
  SeedRows(Rows(4, 100));
  Season(20);
  lk::UIRanking* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->List()->totalCount(), 5) << "four ranked rows and the player's unranked row";
  for (int rank = 1; rank <= 3; ++rank) {
    // Cells count from 0 and ranks from 1. The first three ranks show a badge sprite in place of
    // the number, and the rows below them show the number.
    engine::GameObject* row = w->List()->CellAt(rank - 1);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(Shown(row, "RankBg"));
    EXPECT_EQ(SpriteOf(row, "RankBg"), "ranking_" + std::to_string(rank));
    EXPECT_FALSE(Shown(row, "RankTxt"));
    EXPECT_EQ(SpriteOf(row, "Bg"), "rank_score_bg_1");
  }
  engine::GameObject* fourth = w->List()->CellAt(3);
  ASSERT_NE(fourth, nullptr);
  EXPECT_FALSE(Shown(fourth, "RankBg"));
  EXPECT_EQ(TextOf(fourth, "RankTxt"), "4");
  EXPECT_EQ(TextOf(fourth, "ScoreTxt"), "97");
  engine::GameObject* mine = w->List()->CellAt(4);
  ASSERT_NE(mine, nullptr);
  // An unranked row shows this text whatever the limit is, for the limit is only 4 here.
  EXPECT_EQ(TextOf(mine, "RankTxt"), "300+");
  EXPECT_EQ(SpriteOf(mine, "Bg"), "rank_score_bg");
  EXPECT_EQ(SpriteOf(mine, "ScoreBg"), "jifen");
  EXPECT_EQ(TextOf(mine, "UserNameTxt"), "Tester");
  EXPECT_FALSE(Shown(fourth, "BoxImg")) << "no bracket for rank 4";
  EXPECT_TRUE(Shown(w->List()->CellAt(0), "BoxImg"));
}

TEST_F(RankingWindow, TheOwnRowPinsAtTheBottomWhenBelowTheShownRowsAndNotWhenInView) {
  SeedRows(Rows(30, 1000));
  // The lowest seeded score is 1000 - 29 = 971, so 20 points come last.
  Season(20);  // last of 31
  lk::UIRanking* w = Open();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->PinnedRow(), nullptr);
  EXPECT_TRUE(w->PinnedRow()->activeSelf());
  engine::Transform* bottom = lk::UIWindowManager::UIWindow::Find("TaskCellSelf_PosBottom", w->transform());
  ASSERT_NE(bottom, nullptr);
  EXPECT_NEAR(w->PinnedRow()->transform()->position().y, bottom->position().y, 0.01);
  EXPECT_EQ(TextOf(w->PinnedRow(), "RankTxt"), "31");
  // With enough points to lead, the own row is in view and nothing is pinned.
  ranking_->AddExp(5000);
  w->RefreshRanking();
  w->PlacePinnedRow();
  EXPECT_FALSE(w->PinnedRow()->activeSelf());
}

TEST_F(RankingWindow, TheOwnRowScrolledOutAbovePinsAtTheTop) {
  SeedRows(Rows(30, 1000));
  Season(5000);  // first of 31
  lk::UIRanking* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->PinnedRow()->activeSelf()) << "in view at the top of the list";
  // The cells are updated after the scroll so that the first one is really given up. The null
  // check makes sure the own row has left the view before its pinned copy is expected.
  w->List()->SetNormalizedPosition({0, 0});  // scrolled to the end
  w->List()->UpdateCells();
  ASSERT_EQ(w->List()->CellAt(0), nullptr);
  w->PlacePinnedRow();
  EXPECT_TRUE(w->PinnedRow()->activeSelf());
  engine::Transform* top = lk::UIWindowManager::UIWindow::Find("TaskCellSelf_PosTop", w->transform());
  EXPECT_NEAR(w->PinnedRow()->transform()->position().y, top->position().y, 0.01);
  EXPECT_EQ(TextOf(w->PinnedRow(), "ScoreTxt"), "5000");
}

TEST_F(RankingWindow, TheCountdownGivesWayToTheSeasonOverText) {
  Season(5, false);
  lk::UIRanking* w = Open();
  ASSERT_NE(w, nullptr);
  engine::Clock::Get().Advance(1.5);
  w->Update();
  EXPECT_TRUE(Active(w, "TextRefreshCd"));
  EXPECT_FALSE(Active(w, "TextCdFinish"));
  EXPECT_NE(TextOf(w->gameObject(), "TextRefreshCd"), "");
  // Two clocks are involved: now_ decides whether the season is over, and the engine clock moves
  // on so that the window's Update refreshes its texts.
  now_ = engine::DateTime(2027, 1, 15, 0, 0, 1, 0, engine::DateTimeKind::Utc);
  engine::Clock::Get().Advance(1.5);
  w->Update();
  EXPECT_FALSE(Active(w, "TextRefreshCd"));
  EXPECT_TRUE(Active(w, "TextCdFinish"));
}

TEST_F(RankingWindow, ClosingAfterTheEndPaysWhatIsDueThenClosesTheWindowAndTheSeason) {
  lk::GameRewardManager rewards;
  Season(120);  // the first level's 100 coins wait; alone on the leaderboard: rank 1, 10 diamonds
  now_ = engine::DateTime(2027, 1, 15, 0, 0, 1, 0, engine::DateTimeKind::Utc);
  Tick();
  // Rewards are waiting, so the season stops in the finished state instead of closing within the
  // tick as an empty one does.
  ASSERT_TRUE(ranking_->IsFinish());
  // The balances are read before the window opens, so that any payment made by opening or closing
  // it would be counted.
  const int coins = lk::LocalUser::Current->Coins, diamonds = lk::LocalUser::Current->Diamond;
  lk::UIRanking* w = Open();
  ASSERT_NE(w, nullptr);
  w->OnBackKey();
  SettleAll();
  EXPECT_EQ(lk::LocalUser::Current->Coins, coins + 100);
  EXPECT_EQ(lk::LocalUser::Current->Diamond, diamonds + 10);
  EXPECT_NE(mgr_->CurrentPop, w) << "closed once the rewards were handed over";
  EXPECT_FALSE(ranking_->IsFinish());
  EXPECT_EQ(ranking_->GetCurrentIdentifier(), "S2");
  // The progress claim is recorded before the finish, and S2 starts only after that. The finish
  // carries 120 points and rank 1.
  EXPECT_EQ(recorded_.events, (std::vector<std::string>{"start 20270101", "progress 20270101 0",
                                                        "finish 20270101 120 1", "start 20270115"}));
  // Nothing is paid twice: the next season's window closes without rewards.
  w = Open();
  w->OnBackKey();
  SettleAll();
  EXPECT_EQ(lk::LocalUser::Current->Diamond, diamonds + 10);
}

TEST_F(RankingWindow, TheBarShowsTheShareOfTheLevelsReached) {
  Season(350, false);
  lk::UIRanking* w = Open();
  ASSERT_NE(w, nullptr);
  auto* bar =
      lk::UIWindowManager::UIWindow::Find("Progerss", w->transform())->gameObject()->GetComponent<engine::Image>();
  // Each of the three levels fills a third of the bar. Two are complete and 50 of the 300 points
  // of the third are reached, so the fill is 0.6667 + 0.0556, about 0.722.
  EXPECT_NEAR(bar->fillAmount(), 2.0f / 3 + 50.0f / (3 * 300), 1e-5);
  // The text counts from the last threshold passed: 350 - 300 = 50, out of 600 - 300 = 300.
  EXPECT_EQ(TextOf(w->gameObject(), "ProgerssTxt"), "50/300");
  ASSERT_EQ(w->ProgressCells().size(), 3u);
  const auto& cells = w->ProgressCells();
  for (int i : {0, 1}) {
    ASSERT_NE(cells[i].needClaim, nullptr);
    EXPECT_TRUE(cells[i].needClaim->gameObject()->activeSelf()) << i;
    EXPECT_FALSE(cells[i].hasClaimed->gameObject()->activeSelf()) << i;
  }
  EXPECT_FALSE(cells[2].needClaim->gameObject()->activeSelf());
  // A claim from the cell marks it claimed and records it once.
  w->OnClickProgressReward(0);
  // The second click on the same cell must not add the index again.
  w->OnClickProgressReward(0);
  EXPECT_TRUE(cells[0].hasClaimed->gameObject()->activeSelf());
  EXPECT_EQ(ranking_->CurrentData().rewardClaimedIndex, (std::vector<int32_t>{0}));
}

TEST_F(RankingWindow, ATapOnACellsRewardPictureOrItsTickReachesTheCell) {
  Season(350, false);
  // The other window tests call the handlers directly. This one sends pointer events through the
  // scene, so the root gets a Canvas before the window is opened.
  ui_->AddComponent<engine::Canvas>();
  lk::UIRanking* w = Open();
  ASSERT_NE(w, nullptr);
  const auto& cells = w->ProgressCells();
  ASSERT_GE(cells.size(), 2u);
  engine::Camera camera;
  // A press and release over a part of a cell, as a finger's tap.
  auto tap = [&](engine::Transform* part) {
    // The point is taken through the same camera that the events use, so the tap follows the part
    // wherever the template places it.
    const engine::Vector3 at = camera.WorldToScreenPoint(part->position());
    auto& events = engine::UIEventSystem::Get();
    events.PointerDown(engine::Scene::Main(), camera, 0, {at.x, at.y});
    events.PointerUp(engine::Scene::Main(), camera, 0, {at.x, at.y});
  };
  // The reward's picture covers most of the cell: a tap on it claims the reached reward.
  ASSERT_NE(cells[0].iconImage, nullptr);
  tap(cells[0].iconImage->transform());
  EXPECT_EQ(ranking_->CurrentData().rewardClaimedIndex, (std::vector<int32_t>{0}));
  ASSERT_TRUE(cells[0].hasClaimed->gameObject()->activeSelf());
  // So does the red dot of the next reached cell, a moment later.
  engine::Clock::Get().Advance(1.0);
  tap(cells[1].needClaim);
  EXPECT_EQ(ranking_->CurrentData().rewardClaimedIndex, (std::vector<int32_t>{0, 1}));
  // The event system is shared, so its pointer state is cleared before another test uses it.
  engine::UIEventSystem::Get().Reset();
}

TEST_F(RankingWindow, ACloseWithTheBubbleOpenOnlyClosesTheBubble) {
  SeedRows(Rows(3, 100));
  Season(20);
  lk::UIRanking* w = Open();
  ASSERT_NE(w, nullptr);
  // Opens the reward bubble for rank 1. While it is open, the back key is used up by closing it.
  w->OnClickRankingReward(1, w->transform());
  EXPECT_TRUE(w->IsShowTips());
  EXPECT_TRUE(Active(w, "ProgressRewardRoot"));
  w->OnBackKey();
  EXPECT_FALSE(w->IsShowTips());
  EXPECT_EQ(mgr_->CurrentPop, w) << "the window stays";
  w->OnBackKey();
  SettleAll();
  EXPECT_NE(mgr_->CurrentPop, w);
}

TEST_F(RankingWindow, AfterTheEndARankWithoutRewardsRecordsTheClaimOnTheFirstCloseAndClosesOnTheSecond) {
  // The settings are changed before the season opens. With nothing to hand over, no finished
  // payment closes the window, which is why a second close is needed here and not when rewards are
  // paid.
  Setting().rewardData.RankRewardData[0].rewardDatas.mergeRewards.clear();  // rank 1 pays nothing
  Setting().rewardData.RankRewardData[0].rewardIcon = "";
  Season(20);  // alone on the leaderboard: rank 1
  now_ = engine::DateTime(2027, 1, 15, 0, 0, 1, 0, engine::DateTimeKind::Utc);
  Tick();
  ASSERT_TRUE(ranking_->IsFinish());
  lk::UIRanking* w = Open();
  ASSERT_NE(w, nullptr);
  w->OnBackKey();
  SettleAll();
  // The claim is recorded although nothing was paid. Without it the second close would find the
  // same claim still open.
  EXPECT_TRUE(ranking_->CurrentData().hasClaimRankingReward);
  EXPECT_EQ(mgr_->CurrentPop, w) << "the first close only records the claim";
  w->OnBackKey();
  SettleAll();
  EXPECT_NE(mgr_->CurrentPop, w);
  EXPECT_FALSE(ranking_->IsFinish()) << "the hidden window closed the season";
  EXPECT_EQ(ranking_->GetCurrentIdentifier(), "S2");
}

TEST_F(RankingWindow, TheNamePanelRefusesBadNamesAndStoresTheChosenHead) {
  // Without a name the window opens with the name panel already showing.
  lk::LocalUser::Current->NickName = "";
  Season(20);
  lk::UIRanking* w = Open();
  ASSERT_NE(w, nullptr);
  lk::RankingNamePanel& panel = w->NamePanel();
  ASSERT_TRUE(panel.IsShown());
  ASSERT_NE(panel.Input(), nullptr);
  // This name is refused: the panel stays open, one tip is shown and nothing is stored.
  panel.Input()->SetText("ab");
  panel.OnClickOK();
  EXPECT_TRUE(panel.IsShown());
  ASSERT_EQ(tips_.size(), 1u);
  panel.Input()->SetText("Primrose");
  panel.OnClickOK();
  EXPECT_FALSE(panel.IsShown());
  EXPECT_EQ(lk::LocalUser::Current->NickName, "Primrose");
  EXPECT_EQ(lk::LocalUser::Current->HeadUrl, "portrait1") << "head 1 when the list was not touched";
  panel.Show();
  // The selection counts from 0 and the portraits from 1, so index 4 is stored as portrait5.
  panel.SetSelectIndex(4);
  panel.Input()->SetText("Primrose");
  panel.OnClickOK();
  EXPECT_EQ(lk::LocalUser::Current->HeadUrl, "portrait5");
}

}  // namespace
}  // namespace lk_test
