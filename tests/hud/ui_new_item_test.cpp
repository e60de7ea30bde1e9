// The reward popup from its shipped template, opened by the pipeline: cells and rows, the gift
// boxes, the claim with and without flights, and the ends of every wait.
#include "hud_fixture.h"

namespace hudtest {
namespace {

using RT = lk::MergeReward::RewardType;
using Mode = lk::UIWindowManager::WindowMode;

// Rewards go in through the pipeline, which opens the popup. Flights are recorded in fly and land
// only when a test calls Land or LandAll, so a test can look at the state between take-off and
// landing. Messages and callbacks are read back from the journal in n.
class NewItemTest : public HudWindowTest {
 protected:
  void SetUp() override {
    HudWindowTest::SetUp();
    Panel();
    // Item flights are expected to carry this object as their trigger target.
    start = engine::Scene::Main().Create("StartBtn")->transform();
    n.start = start;
  }
  // Append the rewards before calling this. The extra frame after settling is needed because the
  // cells move to their placeholders only in the next frame's layout pass; positions read earlier
  // would be wrong.
  lk::UINewItem* Open(Mode mode = Mode::Pop) {
    rewards->Show(mode);
    auto* w = mgr->Get<lk::UINewItem>();
    Settle(w);
    Run(1.0 / 60);  // the layout pass of the next frame
    return w;
  }
  static lk::MergeReward Item(int32_t id, int32_t count = 1) {
    lk::MergeReward r;
    r.type = RT::MergeItem;
    r.mergeId = id;
    r.count = count;
    return r;
  }
  std::string SpriteOf(lk::UINewItem* w, const std::string& path) {
    engine::Transform* t = w->transform()->Find(path);
    auto* img = t ? t->gameObject()->GetComponent<engine::Image>() : nullptr;
    return img && img->sprite ? img->sprite->name : "<none>";
  }
  // Asks for groups 0 to 4, the five that exist.
  int ShownRows(lk::UINewItem* w) {
    int rows = 0;
    for (int i = 0; i < 5; ++i) rows += w->RowGroup(i)->gameObject()->activeSelf();
    return rows;
  }
  static int ShownChildren(engine::Transform* t) {
    int c = 0;
    for (engine::Transform* ch : t->children()) c += ch->gameObject()->activeSelf();
    return c;
  }
  engine::Transform* start = nullptr;
};

// The rewards are appended as coin, diamond, experience but shown as experience, coin, diamond:
// the cell order is fixed and does not follow the order of the calls.
TEST_F(NewItemTest, CurrenciesInOneRowMoveToTheirPlaceholdersOnTheNextFrame) {
  rewards->Append(RT::Coin, 50, "T").Append(RT::Diamond, 10, "T").Append(RT::Exp, 20, "T");
  auto* w = Open();
  ASSERT_EQ(w->TotalGetCount(), 3);
  EXPECT_EQ(w->Items()[0].rewardType, RT::Exp);
  EXPECT_EQ(w->Items()[1].rewardType, RT::Coin);
  EXPECT_EQ(w->Items()[2].rewardType, RT::Diamond);
  EXPECT_EQ(w->Items()[1].m_text->text(), "x50");
  EXPECT_EQ(w->Items()[1].m_img->sprite->name, "s_showcoin");
  EXPECT_EQ(ShownRows(w), 1);
  // A cell and its placeholder are separate objects. The placeholder sits in the row group and is
  // placed by the layout; the cell is moved to the same spot.
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(w->AimObjs()[k]->parent(), w->RowGroup(0));
    EXPECT_NEAR(w->Items()[k].trans->position().x, w->AimObjs()[k]->position().x, 1e-3f);
    EXPECT_NEAR(w->Items()[k].trans->position().y, w->AimObjs()[k]->position().y, 1e-3f);
  }
  EXPECT_EQ(SpriteOf(w, "Title"), "c_congratulations");
  EXPECT_TRUE(Shown(w, "UIEffect_NewItem_Idle"));
  EXPECT_FALSE(Shown(w, "BoxRoot/Box"));
}

TEST_F(NewItemTest, ItemsGroupByIdAndThirteenCellsTakeThreeRows) {
  rewards->Append(Item(1203, 2), "T").Append(Item(501), "T");
  auto* w = Open();
  ASSERT_EQ(w->TotalGetCount(), 2);
  EXPECT_EQ(w->Items()[0].m_text->text(), "x2");
  EXPECT_EQ(w->Items()[1].m_text->text(), "x1");
  // Claims directly instead of by a tap. The flights must land before the next rewards are
  // appended, so that the first presentation has ended.
  w->PlayRewardsAnimation();
  fly.LandAll();
  Settle(w);
  // Thirteen different ids give thirteen cells, split 5, 4, 4.
  for (int id = 1; id <= 13; ++id) rewards->Append(Item(100 + id), "T");
  w = Open();
  EXPECT_EQ(w->TotalGetCount(), 13);
  EXPECT_EQ(ShownRows(w), 3);
  EXPECT_EQ(ShownChildren(w->RowGroup(0)), 5);
  EXPECT_EQ(ShownChildren(w->RowGroup(1)), 4);
  EXPECT_EQ(ShownChildren(w->RowGroup(2)), 4);
}

// A sixth row group does not exist: cells past the 25th are logged, and the claim ends at the
// last cell laid out.
TEST_F(NewItemTest, MoreThanTwentyFiveCellsShowTheFirstTwentyFiveAndTheClaimStillEnds) {
  int done = 0;
  rewards->OnAllComplete([&] { ++done; });
  // Ids 101 to 127 make 27 cells. The last two, 126 and 127, find no row and are named in the
  // error with their counts.
  for (int id = 1; id <= 27; ++id) rewards->Append(Item(100 + id), "T");
  auto* w = Open();
  EXPECT_EQ(w->TotalGetCount(), 25);
  EXPECT_EQ(ShownRows(w), 5);
  EXPECT_TRUE(Error("126x1,127x1"));
  w->PlayRewardsAnimation();
  // Only the laid-out cells fly. The claim therefore waits for 25 landings and not 27, which is
  // why it can end.
  EXPECT_EQ(fly.Count("ItemFly"), 25u);
  fly.LandAll();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(rewards->Flow(), lk::RewardFlow::Success);
}

TEST_F(NewItemTest, ClaimFliesEachCurrencyIntoThePanelAndTheLastLandingEndsIt) {
  rewards->OnAllComplete([&] { n.Rec("callback"); });
  rewards->Append(RT::Coin, 50, "T").Append(RT::Heart, 3, "T");
  auto* w = Open();
  const engine::Vector3 heartCell = w->Items()[0].trans->position();
  Tap(w, "Board");
  EXPECT_NE(mgr->CurrentPop, w);  // closed at once, the flights go on
  // The 3 hearts send 3 flights, while the 50 coins send 25 and not one each.
  ASSERT_EQ(fly.Count("UIEffect_DiamondFlyToPanel1"), 3u + 25u);
  EXPECT_EQ(fly.Count("UINewItem_MaskAlpha"), 1u);
  EXPECT_EQ(fly.flights[1].flySpec.agile, "UIEffect_DiamondFlyToPanel1");
  // The window is already closed here, but the flow stays in PlayAnimation until the flights have
  // landed.
  EXPECT_EQ(rewards->Flow(), lk::RewardFlow::PlayAnimation);
  fly.LandAll();
  EXPECT_EQ(Count("callback"), 1);
  EXPECT_EQ(rewards->Flow(), lk::RewardFlow::Success);
  // One message for each currency, however many flights carried it.
  EXPECT_EQ(Count("Msg ON_COIN_ADD"), 1);
  EXPECT_EQ(Count("Msg ON_HEART_CHANGE"), 1);
  EXPECT_TRUE(Journaled("Hud.Show"));  // the board is not being played
  // Final flights run at the popup's speed row 4.
  for (auto& f : fly.flights)
    if (f.flySpec.agile == "UIEffect_DiamondFlyToPanel") EXPECT_FLOAT_EQ(f.flySpec.timeScale, 0.75f);
  (void)heartCell;
}

// While the board is played, items fly to a different point than otherwise, the hud is not shown,
// and the gift button is refreshed around each flight.
TEST_F(NewItemTest, ItemsFlyToTheHudOrTheGiftButtonByWhetherTheBoardIsPlayed) {
  for (bool playing : {false, true}) {
    SCOPED_TRACE(playing);
    // Both passes share one fixture, so the journal and flights of the first would otherwise be
    // counted again in the second.
    n.journal.clear();
    fly.flights.clear();
    n.playing = playing;
    rewards->OnAllComplete([&] { n.Rec("callback"); });
    rewards->Append(Item(1203), "T").Append(Item(501), "T");
    auto* w = Open();
    Tap(w, "Board");
    ASSERT_EQ(fly.Count("ItemFly"), 2u);
    for (auto& f : fly.flights) {
      if (f.flySpec.agile != "ItemFly") continue;
      EXPECT_EQ(f.flySpec.to, playing ? engine::Vector3(-200, -600, 0) : engine::Vector3(300, -800, 0));
      EXPECT_EQ(f.flySpec.endTrigger, "ItemFly_Icon");
      EXPECT_EQ(f.flySpec.triggerObj, start->gameObject());
      EXPECT_EQ(f.flySpec.kind, lk::FlySpec::Kind::Carrier);
      EXPECT_NE(f.flySpec.object, nullptr);
    }
    EXPECT_EQ(Journaled("Hud.Show"), !playing);
    // Each item sends one "true" when it takes off and one "false" when it lands, so two items
    // give two of each, and none when the board is not played.
    EXPECT_EQ(Count("RefreshGiftBtn true"), playing ? 2 : 0);
    fly.LandAll();
    EXPECT_EQ(Count("RefreshGiftBtn false"), playing ? 2 : 0);
    EXPECT_EQ(Count("callback"), 1);
    EXPECT_EQ(rewards->Flow(), lk::RewardFlow::Success);
  }
}

// The claim has to count landings. Waiting for the flight of the last cell would end it too early
// here, since that one lands first.
TEST_F(NewItemTest, TheClaimEndsOnTheLastLandingWhicheverCellLandsLast) {
  rewards->OnAllComplete([&] { n.Rec("callback"); });
  rewards->Append(Item(1203), "T").Append(Item(501), "T").Append(Item(502), "T");
  auto* w = Open();
  Tap(w, "Board");
  // Land takes an index into the full list, which also holds flights that are not items, so the
  // item flights' indices are collected first.
  std::vector<size_t> items;
  for (size_t i = 0; i < fly.flights.size(); ++i)
    if (fly.flights[i].flySpec.agile == "ItemFly") items.push_back(i);
  ASSERT_EQ(items.size(), 3u);
  // Bursts fly at random speeds: the last cell's flight lands first.
  fly.Land(items[2]);
  fly.Land(items[0]);
  // Two of three items are down, the last cell among them, and the claim is still open.
  EXPECT_EQ(Count("callback"), 0);
  EXPECT_EQ(rewards->Flow(), lk::RewardFlow::PlayAnimation);
  fly.Land(items[1]);
  EXPECT_EQ(Count("callback"), 1);
  EXPECT_EQ(rewards->Flow(), lk::RewardFlow::Success);
}

// All four resource messages go out, though only coins and experience were given, and the callback
// comes after them.
TEST_F(NewItemTest, WithoutFlightsTheFirstTapClosesRefreshesThePanelAndCallsBack) {
  rewards->OnAllComplete([&] { n.Rec("callback"); }).NeedPlayFlyEffect(false);
  rewards->Append(RT::Coin, 50, "T").Append(RT::Exp, 5, "T");
  auto* w = Open();
  // Cleared after opening, so the exact comparison below sees only what the tap caused.
  n.journal.clear();
  Tap(w, "Board");
  EXPECT_EQ(n.journal, (std::vector<std::string>{"Msg ON_COIN_ADD", "Msg ON_DIAMOND_ADD", "Msg ON_STAR_ADD",
                                                 "Msg ON_HEART_CHANGE", "callback"}));
  EXPECT_TRUE(fly.flights.empty());
  EXPECT_EQ(rewards->Flow(), lk::RewardFlow::Success);
  EXPECT_NE(mgr->CurrentPop, w);
}

// With the resource refresh turned off, the claim sends no message even though flights are off
// too.
TEST_F(NewItemTest, NormalModeClaimHidesThePanelWindow) {
  rewards->NeedPlayFlyEffect(false).RefreshResources(false).Append(RT::Coin, 5, "T");
  auto* w = Open(Mode::Normal);
  EXPECT_EQ(w->ShowMode, Mode::Normal);
  n.journal.clear();
  Tap(w, "Board");
  EXPECT_FALSE(w->Activite());
  EXPECT_FALSE(Journaled("Msg"));
}

// The first tap only opens the box: the cells, hidden until then, jump out of it while input is
// locked. The popup stays up after the landings, and the second tap claims and closes it.
TEST_F(NewItemTest, StandingBoxOpensOnTheFirstTapAndClaimsOnTheSecond) {
  rewards->BoxId(3).BoxType(0).Append(RT::Coin, 5, "T").Append(Item(501), "T");
  auto* w = Open();
  EXPECT_TRUE(Shown(w, "BoxRoot/Box"));
  EXPECT_FALSE(Shown(w, "BoxRoot/FlyBox"));
  EXPECT_EQ(SpriteOf(w, "BoxRoot/Box/Box_Close"), "c_gift_3_close");
  EXPECT_EQ(SpriteOf(w, "BoxRoot/Box/Box_Open1"), "c_gift_3_open1");
  EXPECT_EQ(SpriteOf(w, "BoxRoot/Box/Box_Open2"), "c_gift_3_open2");
  EXPECT_EQ(SpriteOf(w, "BoxRoot/Box/Box_Open3"), "c_gift_3_open3");
  EXPECT_FALSE(Shown(w, "UIEffect_NewItem_Idle"));
  for (auto& c : w->Items()) EXPECT_FALSE(c.IsActive());
  Tap(w, "Board");
  EXPECT_TRUE(w->IsEventLocked());
  // One jump for each cell, starting from the closed box.
  ASSERT_EQ(fly.Count("Reward_Jump_Parent"), 2u);
  const engine::Vector3 boxPos = w->transform()->Find("BoxRoot/Box/Box_Close")->position();
  for (auto& f : fly.flights) {
    EXPECT_FLOAT_EQ(f.flySpec.delay, 0.2f);
    EXPECT_EQ(f.flySpec.from, boxPos);
  }
  fly.LandAll();
  EXPECT_FALSE(w->IsEventLocked());
  EXPECT_TRUE(Shown(w, "BoxRoot/Box/UIEffect_NewItem_BoxIdle"));
  for (auto& c : w->Items()) EXPECT_TRUE(c.IsActive());
  EXPECT_EQ(mgr->CurrentPop, w);
  Tap(w, "Board");
  EXPECT_NE(mgr->CurrentPop, w);
  // Only item 501 makes an item flight; the coins are a currency and fly separately.
  EXPECT_EQ(fly.Count("ItemFly"), 1u);
}

TEST_F(NewItemTest, OtherBoxTypesUseTheFlyingBoxSprites) {
  rewards->BoxId(11).BoxType(1).Append(RT::Coin, 5, "T");
  auto* w = Open();
  EXPECT_FALSE(Shown(w, "BoxRoot/Box"));
  EXPECT_TRUE(Shown(w, "BoxRoot/FlyBox"));
  EXPECT_EQ(SpriteOf(w, "BoxRoot/FlyBox/FlyBoxIcon"), "c_gift_11_close");
  EXPECT_EQ(SpriteOf(w, "BoxRoot/FlyBox/FlyBoxOpen"), "c_gift_11_openbox");
  EXPECT_EQ(SpriteOf(w, "BoxRoot/FlyBox/FlyBoxTop"), "c_gift_11_opentop");
  // The box type survives the reset; the id does not.
  Tap(w, "Board");
  // The first landing ends the jumps out of the box, the second the claim's flights. Only after
  // the second has the presentation been reset.
  fly.LandAll();
  Tap(w, "Board");
  fly.LandAll();
  EXPECT_EQ(rewards->CurrentBoxType(), 1);
  // No box id is given this time. Although the type is still 1, the popup does not count as coming
  // from a box, so it is the id that decides.
  rewards->Append(RT::Coin, 5, "T");
  w = Open();
  EXPECT_FALSE(w->IsFromBox());
}

// The box flies in from another object. Until it lands, input is locked and the claim text hidden,
// so a tap cannot open a box that is still on its way.
TEST_F(NewItemTest, BoxFlyingInLocksInputUntilItLands) {
  engine::Transform* from = engine::Scene::Main().Create("Calendar")->transform();
  // Half size, so that the flight's starting scale can be told apart from its final scale of 1 and
  // is seen to come from the source object.
  from->SetLocalScale({0.5f, 0.5f, 1});
  rewards->BoxId(2).BoxType(1).FlyBox(from).Append(RT::Coin, 5, "T");
  auto* w = Open();
  EXPECT_TRUE(w->IsBoxFlying());
  EXPECT_TRUE(w->IsEventLocked());
  EXPECT_FALSE(Shown(w, "ClaimText"));
  ASSERT_EQ(fly.Count("UI_BoxFly"), 1u);
  EXPECT_EQ(fly.flights[0].flySpec.scaleFrom, engine::Vector3(0.5f, 0.5f, 1));
  EXPECT_EQ(fly.flights[0].flySpec.scaleTo, engine::Vector3(1, 1, 1));
  fly.Land(0);
  EXPECT_FALSE(w->IsBoxFlying());
  EXPECT_FALSE(w->IsEventLocked());
  EXPECT_TRUE(Shown(w, "ClaimText"));
}

TEST_F(NewItemTest, ThePopupDestroyedWhileItsBoxIdleIsDelayedIsLeftAlone) {
  engine::Transform* from = engine::Scene::Main().Create("Calendar")->transform();
  rewards->BoxId(2).BoxType(1).FlyBox(from).Append(RT::Coin, 5, "T");
  auto* w = Open();
  ASSERT_EQ(fly.Count("UI_BoxFly"), 1u);
  fly.Land(0);  // the idle animation is due in half a second
  // Errors already logged are set aside, so the last check counts just those the delayed call
  // would add.
  const size_t errorsBefore = errors.size();
  // A weak pointer does not keep the window alive, so its expiry proves that the window is really
  // gone before the delay runs out.
  const std::weak_ptr<const void> alive = w->AliveToken();
  mgr->Destory<lk::UINewItem>();
  // Cleared by hand so that the updates that follow find no current popup pointing at the
  // destroyed window.
  mgr->CurrentPop = nullptr;
  mgr->Update();
  engine::Scene::Main().FlushDestroyed();
  mgr->Update();
  EXPECT_TRUE(alive.expired());
  // 0.6 seconds goes past the half second of the delay, so the call falls due within this run.
  Run(0.6);  // the delayed call finds its window gone
  EXPECT_EQ(errors.size(), errorsBefore);
}

// Without the animation tables the box fly and the jumps cannot play; they used to leave the
// popup locked for good. Now each counts as finished at once.
TEST_F(NewItemTest, AnimationsThatCannotPlayNeverLeaveThePopupLocked) {
  // Both are taken away before the popup opens, so the box fly, the jumps and the claim's flights
  // all have nothing to play them.
  lk::ResFlyAnim::SetPlayer(nullptr);
  DropAgiles();
  int done = 0;
  engine::Transform* from = engine::Scene::Main().Create("Calendar")->transform();
  rewards->OnAllComplete([&] { ++done; }).BoxId(2).BoxType(0).FlyBox(from).Append(RT::Coin, 5, "T");
  auto* w = Open();
  EXPECT_FALSE(w->IsEventLocked());
  Tap(w, "Board");  // opens the box; the jumps finish at once
  EXPECT_FALSE(w->IsEventLocked());
  for (auto& c : w->Items()) EXPECT_TRUE(c.IsActive());
  Tap(w, "Board");
  // Nothing was landed by hand in this test: the claim completes on the second tap alone.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(rewards->Flow(), lk::RewardFlow::Success);
}

TEST_F(NewItemTest, TitleGoesBackToDefaultAfterAPresentation) {
  rewards->SetTitle(lk::UINewItem::ETitle::Reward).NeedPlayFlyEffect(false).Append(RT::Coin, 5, "T");
  auto* w = Open();
  EXPECT_EQ(SpriteOf(w, "Title"), "c_reward");
  Tap(w, "Board");
  Settle(w);
  // The title is not set again here, so the default sprite shows that the earlier choice lasted
  // for one presentation only.
  rewards->NeedPlayFlyEffect(false).Append(RT::Coin, 5, "T");
  w = Open();
  EXPECT_EQ(SpriteOf(w, "Title"), "c_congratulations");
}

TEST_F(NewItemTest, PreShowWithoutFreshTotalsBuildsNoCells) {
  rewards->NeedPlayFlyEffect(false).Append(RT::Coin, 5, "T");
  auto* w = Open();
  Tap(w, "Board");
  Settle(w);
  errors.clear();
  // Shown straight through the window manager, past the pipeline that would hand over new totals.
  // The window logs an error and stays empty instead of showing the previous cells again.
  mgr->Pop(w);
  EXPECT_TRUE(Error("需要先调用SetItems方法"));
  EXPECT_TRUE(w->Items().empty());
}

// The position comes from the standing box's node even though this presentation has no box. Cells
// and placeholders are gone once the hide has finished, which is why the test settles before
// looking.
TEST_F(NewItemTest, HideOverDisposesTheCellsAndBoxPositionIsTheStandingBox) {
  rewards->NeedPlayFlyEffect(false).Append(RT::Coin, 5, "T").Append(RT::Star, 2, "T");
  auto* w = Open();
  EXPECT_EQ(w->Items().size(), 2u);
  const engine::Vector3 box = w->transform()->Find("BoxRoot/Box")->position();
  EXPECT_EQ(w->GetRewardBoxPos(), engine::Vector2(box.x, box.y));
  Tap(w, "Board");
  Settle(w);
  EXPECT_TRUE(w->Items().empty());
  EXPECT_TRUE(w->AimObjs().empty());
}

}  // namespace
}  // namespace hudtest
