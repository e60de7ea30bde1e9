// The main board view: pools and rebuilds, layout, the selection frame, show and hide, merges,
// swaps and slides, production flights, tips, drawing rules, timers and sorting orders.
#include <fstream>

#include "board_view_fixture.h"

namespace lk::test {
namespace {

// Runs the board view over real rules data and checks what ends up on screen and in the journal of
// sounds, haptics and window calls. Tests change the data first and then call the view, because a
// cell gets or loses its item view only when it is redrawn. Many place an item after InitGame on
// purpose: it has no view until the call under test draws it. Animations advance only through Run,
// so checks before and after it separate what happens at once from what happens at the end.
class MergeViewTest : public BoardViewFixture {};

TEST_F(MergeViewTest, PoolServesBoardAndBagAndRebuildsMakeNothingNew) {
  // The pool starts with 73 item views, all free, before any game is drawn.
  EXPECT_EQ(MergeViewNormal::CreatedBlockCount(), 73u);
  EXPECT_EQ(Free(), 73u);
  int n = 0;
  for (int x = 0; x < 7 && n < 40; ++x)
    for (int y = 0; y < 9 && n < 40; ++y, ++n) Put(x, y, 1, 1);
  for (int i = 0; i < 5; ++i) Put(i, 0, 1, 2, true);
  view->InitGame();
  // 40 board items and 5 bag items take 45 views, and 73 - 45 leaves 28 free.
  EXPECT_EQ(Free(), 28u);
  EXPECT_EQ(MergeViewNormal::CreatedBlockCount(), 73u);
  view->ClearView();
  EXPECT_EQ(Free(), 73u);
  // Counted after a full draw and clear, so a second round that failed to give back a floor or
  // slot would change the number.
  const size_t clones = app->CurentState()->Pool().Inner().CacheCount();
  view->InitGame();
  view->ClearView();
  EXPECT_EQ(app->CurentState()->Pool().Inner().CacheCount(), clones);  // floors and slots come back
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) {
      Put(x, y, 1, 1);
      Put(x, y, 1, 1, true);
    }
  view->InitGame();
  // With all 7 x 9 = 63 cells filled on both board and bag, 126 views are needed, so the pool
  // grows by 53. It keeps them: the next rebuild makes none.
  EXPECT_EQ(MergeViewNormal::CreatedBlockCount(), 126u);
  EXPECT_EQ(Free(), 0u);
  view->ClearView();
  view->InitGame();
  EXPECT_EQ(MergeViewNormal::CreatedBlockCount(), 126u);
}

TEST_F(MergeViewTest, FreedViewIsReusedOldestFirst) {
  Put(0, 0, 1, 1);
  view->InitGame();
  BlockView* first = view->GetBlock(0, 0);
  // The front of the pool is the view that has been free longest. Freed views join at the back and
  // new items take from the front, so the view just freed at 0,0 is not the one that appears at
  // 2,2.
  BlockView* oldest = MergeViewNormal::m_blockPool.front();
  Clear(0, 0);
  view->RefreshItem(0, 0);
  EXPECT_EQ(view->GetBlock(0, 0), nullptr);
  EXPECT_EQ(MergeViewNormal::m_blockPool.back(), first);
  Put(2, 2, 1, 1);
  view->RefreshItem(2, 2);
  EXPECT_EQ(view->GetBlock(2, 2), oldest);
}

TEST_F(MergeViewTest, CellsSitOnTheGridAndFloorsMakeACheckerboard) {
  Put(3, 4, 1, 1);
  view->InitGame();
  struct Case {
    int x, y;
    bool floor;
  };
  // A floor shows where x + y is odd: 0,1 gives 1 and shows, 6,8 gives 14 and does not. The bag
  // slot of the same cell follows the same pattern.
  for (Case c : {Case{0, 0, false}, Case{0, 1, true}, Case{1, 0, true}, Case{6, 8, false}, Case{5, 8, true}}) {
    GridView* grid = view->GetGrid(c.x, c.y);
    ASSERT_NE(grid, nullptr);
    // Cells are 135 apart, x growing to the right and y downwards from -405,540. The middle cell
    // 3,4 therefore lands on 0,0.
    EXPECT_EQ(grid->transform->localPosition(), engine::Vector3(-405.0f + 135 * c.x, 540.0f - 135 * c.y, 0));
    EXPECT_EQ(grid->floor->gameObject()->activeSelf(), c.floor) << c.x << "," << c.y;
    BagGridView* slot = view->GetBagGridView(c.x, c.y);
    EXPECT_EQ(slot->floor->gameObject()->activeSelf(), c.floor);
  }
  EXPECT_EQ(view->GetBlock(3, 4)->transform->localPosition(), engine::Vector3(0, 0, 0));
}

TEST_F(MergeViewTest, SelectFrameTellsTheItemBarFirstAndHidesWhenAsked) {
  view->InitGame();
  journal.lines.clear();
  view->RefreshSelectFrame(Position(2, 3), false);
  EXPECT_TRUE(view->m_selectFrame->gameObject()->activeSelf());
  // Cell 2,3 gives -405 + 270 = -135 and 540 - 405 = 135.
  EXPECT_EQ(view->m_selectFrame->localPosition(), engine::Vector3(-135, 135, 0));
  view->RefreshSelectFrame(Position::UnAvailablePos, false);
  EXPECT_FALSE(view->m_selectFrame->gameObject()->activeSelf());
  view->RefreshSelectFrame(Position(2, 3), true);
  EXPECT_FALSE(view->m_selectFrame->gameObject()->activeSelf());
  // The item bar hears of each call, also when the frame stays hidden, and it gets the position
  // before the type change.
  EXPECT_EQ(journal.lines,
            (std::vector<std::string>{"SetSelectPos 2,3", "ChangeType MergeItem", "SetSelectPos -99999,-99999",
                                      "ChangeType MergeItem", "SetSelectPos 2,3 hide", "ChangeType MergeItem"}));
}

TEST_F(MergeViewTest, ShowOrdersWindowsByBuildAndRedrawsAfterTheLastAnimatingSprite) {
  // Build 351 shows the item bar before the menu and 305 the menu before the bar; the task strip
  // comes after both.
  for (int code : {351, 305}) {
    MergeProjectSetting::m_current->code = code;
    view->InitGame();
    Put(1, 1, 1, 1);
    journal.lines.clear();
    view->ShowView(nullptr);
    const int bar = journal.IndexOf("show UIMergeItemBar"), menu = journal.IndexOf("show UIMergeMenu");
    if (code == 351)
      EXPECT_LT(bar, menu);
    else
      EXPECT_GT(bar, menu);
    EXPECT_GT(journal.IndexOf("show UIMergeTask"), std::max(bar, menu));
    EXPECT_GE(journal.IndexOf("HideHud"), 0);
    // One sound per visible sprite (31 light floors, Board and Frame); the transparent Glow, the
    // last of the list, gets no animation and must not hold the redraw back.
    EXPECT_EQ(journal.Count("sound sound_swtichboard"), 33);
    EXPECT_EQ(view->GetBlock(1, 1), nullptr);  // not yet drawn: added after the build
    // The item appears only now because the redraw waits for the show animation to end.
    Run(0.6f);
    EXPECT_NE(view->GetBlock(1, 1), nullptr);
    journal.lines.clear();
    view->HideView(true, nullptr);
    EXPECT_GE(journal.IndexOf("HideAllFinger"), 0);
    EXPECT_GE(journal.IndexOf("ShowHud"), 0);
    // The HUD is back as soon as hiding starts, but the area stays active until its animation has
    // run.
    Run(0.6f);
    EXPECT_FALSE(view->m_gameArea->gameObject()->activeSelf());
    // Leaves an empty board and a full pool for the second build code.
    Clear(1, 1);
    view->ClearView();
  }
}

TEST_F(MergeViewTest, MergeSoundFollowsTheLevelAndPulsesOnce) {
  struct Case {
    int group, level;
    std::string sound;
  };
  // Group 0 tops out at 4; group 1 at 7.
  for (const Case& c : {Case{0, 4, "sound sound_mergemax"}, Case{1, 3, "sound sound_merge3"},
                        Case{1, 6, "sound sound_merge6"}, Case{1, 7, "sound sound_mergemax"}}) {
    // The sound carries the level of the merged item, except at the group's top level: in group 1,
    // level 6 plays sound_merge6 and level 7 plays sound_mergemax.
    auto item = Put(2, 2, c.group, c.level);
    journal.lines.clear();
    view->MergeItem(Position(2, 2), *item);
    EXPECT_EQ(journal.Count(c.sound), 1) << c.group << " " << c.level;
    EXPECT_EQ(journal.Count("haptic selection"), 1);
    EXPECT_TRUE(view->GetBlock(2, 2)->IsPlayingEffect());
  }
}

TEST_F(MergeViewTest, ExchangeIntoAnEmptyCellMovesOneViewAndSlidesBack) {
  Put(0, 0, 1, 1);
  view->InitGame();
  BlockView* moved = view->GetBlock(0, 0);
  // The item is moved in the data by hand first, since the exchange is then asked only to bring
  // the views in line with it.
  logic->userMergeData->mergeItems(1, 0) = logic->userMergeData->mergeItems(0, 0);
  Clear(0, 0);
  journal.lines.clear();
  view->ExchangeBlock(Position(0, 0), Position(1, 0));
  EXPECT_EQ(view->GetBlock(1, 0), moved);
  EXPECT_EQ(view->GetBlock(0, 0), nullptr);
  EXPECT_EQ(journal.Count("sound sound_itemmove"), 1);
  // The moving view is raised above its neighbours while it slides and drops back to the normal
  // order on arrival.
  EXPECT_EQ(moved->GetSortingOrder(), BlockView::BlockOrder::High);
  Run(0.2f);
  EXPECT_EQ(moved->transform->localPosition(), engine::Vector3(-270, 540, 0));
  EXPECT_EQ(moved->GetSortingOrder(), BlockView::BlockOrder::Normal);
  // A drag puts it on the drag layer; the slide back ends on the game layer.
  moved->MoveByTouch({10, 10, 0});
  EXPECT_EQ(moved->gameObject()->layer, 7);
  view->ResetSelectBlock(Position(1, 0), false);
  // Halfway check: the slide back takes more than 0.1 and at most 0.2 seconds, so it is an
  // animation and not a jump.
  Run(0.1f);
  EXPECT_NE(moved->transform->localPosition(), engine::Vector3(-270, 540, 0));
  Run(0.1f);
  EXPECT_EQ(moved->transform->localPosition(), engine::Vector3(-270, 540, 0));
  EXPECT_EQ(moved->gameObject()->layer, 10);
  EXPECT_FALSE(moved->isMoving);
  // A move that starts on layer 13 ends on layer 11, where the drag above ended on layer 10.
  moved->SetCurrentLayer(13);
  moved->MoveTo(Position(1, 0), nullptr);
  Run(0.2f);
  EXPECT_EQ(moved->gameObject()->layer, 11);
}

TEST_F(MergeViewTest, AnItemViewFreedMidMergeTakesItsCloneAndNoCompletionReachesIt) {
  // A board left right after a merge frees its item views while the merge's effect, the item's
  // spring back into its cell and its flight still run: none of their completions may call back.
  auto freed = std::make_unique<BlockView>(mergeRoot->transform(), BlockView::kTemplate);
  // The control: it gets the same effects and move as the freed view, which proves that these
  // completions do fire when a view lives on.
  auto kept = std::make_unique<BlockView>(mergeRoot->transform(), BlockView::kTemplate);
  for (BlockView* v : {freed.get(), kept.get()}) {
    v->mergeItem = std::make_shared<UserMergeData::MergeItem>(1, 1);
    v->Enable(mergeRoot->transform());
  }
  int sprung = 0, landed = 0, effectEnded = 0;
  // This reference does not keep the clone alive; it reads null once the object is destroyed.
  const engine::Ref<engine::GameObject> clone(freed->gameObject());
  for (BlockView* v : {freed.get(), kept.get()}) {
    v->PlayMergeSuccess("Effect_MergeBlock_Show");
    v->PlayEffect("Effect_ContainerToGenerate", true, [&] { ++effectEnded; });
    v->MoveTo(Position(1, 0), [&] { ++sprung; });
  }
  // Only the view that will be freed flies, so every landing counted is its own.
  freed->MoveFromTo(
      Position(0, 0), Position(2, 0), [&] { ++landed; }, nullptr, "");
  // Short enough that the effects, the move and the flight are all still under way when the view
  // is freed.
  Run(0.05f);
  freed.reset();
  EXPECT_EQ(clone.get(), nullptr) << "the clone went with its view";
  // A flight ends when its view is put away, as when a board is cleared: at most once, at once.
  const int landedWhenFreed = landed;
  EXPECT_LE(landedWhenFreed, 1);
  Run(2.0f);
  // A completion that still reached the freed view would make this 2.
  EXPECT_EQ(sprung, 1) << "only the view still there sprang back";
  EXPECT_EQ(effectEnded, 1) << "only the view still there saw its effect end";
  EXPECT_EQ(landed, landedWhenFreed) << "nothing of the freed view calls back once it is gone";
  EXPECT_FALSE(kept->IsPlayingEffect());
}

TEST_F(MergeViewTest, ADraggedItemStaysUnderTheFingerSeenThroughTheBoardCamera) {
  // As in the game: the board far from the map, seen by a camera of its own at another zoom.
  mergeRoot->transform()->SetLocalPosition({100000, 100000, 0});
  engine::Camera board;
  board.position = {100000, 100000, -10};
  board.orthographicSize = 1155.6f;
  // The global points at a camera on this test's stack, so it is reset at the end, before the
  // camera goes out of scope.
  GlobalVars::cameraGame = &board;
  Put(2, 3, 1, 1);
  view->InitGame();
  BlockView* dragged = view->GetBlock(2, 3);
  ASSERT_NE(dragged, nullptr);
  for (engine::Vector2 finger : {engine::Vector2{700, 900}, engine::Vector2{120, 2000}}) {
    view->MoveSelectBlock(Position(2, 3), finger);
    // Projects the item back through the same camera, so the result must be the finger's own
    // screen position. Single-precision numbers near 100000 step by 1/128, hence a tolerance
    // instead of equality.
    const engine::Vector3 shown = board.WorldToScreenPoint(dragged->transform->position());
    EXPECT_NEAR(shown.x, finger.x, 0.05f);
    EXPECT_NEAR(shown.y, finger.y, 0.05f);
  }
  GlobalVars::cameraGame = nullptr;
  mergeRoot->transform()->SetLocalPosition({0, 0, 0});
}

TEST_F(MergeViewTest, ProductionClicksTheSourceAndFliesTheItem) {
  Put(0, 0, 0, 2);  // a generator of group 0
  view->InitGame();
  // Placed after InitGame, so the product has no view until the production call makes one for the
  // flight.
  Put(1, 0, 1, 1);
  journal.lines.clear();
  int flown = 0;
  view->RefreshProduce(Position(0, 0), Position(1, 0), [&] { ++flown; });
  EXPECT_EQ(journal.Count("haptic light"), 1);
  EXPECT_EQ(journal.Count("sound sound_create"), 1);
  EXPECT_TRUE(view->GetBlock(0, 0)->IsPlayingAnimation());
  Run(1.5f);
  EXPECT_EQ(flown, 1);
  EXPECT_EQ(view->GetBlock(1, 0)->GetSortingOrder(), BlockView::BlockOrder::Normal);
  // The flight starts from a body scaled to zero; the landing brings it back to full size.
  EXPECT_EQ(view->GetBlock(1, 0)->Body()->localScale(), engine::Vector3(1, 1, 1));
  // No source view: nothing, and no call back.
  view->RefreshProduce(Position(5, 5), Position(1, 0), [&] { ++flown; });
  Run(1.0f);
  // Still 1 from the first flight: a caller must not count on the callback when the source cell
  // has no view.
  EXPECT_EQ(flown, 1);
}

TEST_F(MergeViewTest, BoosterProductionShowsTheLowerLevelUntilTheFirstArrival) {
  Put(0, 0, 0, 2);  // group 0 heads a chain of the sample record
  view->InitGame();
  Put(1, 0, 1, 3);
  logic->SetIsBoosterMode(true);
  journal.lines.clear();
  int flown = 0;
  view->RefreshProduce(Position(0, 0), Position(1, 0), [&] { ++flown; });
  BlockView* made = view->GetBlock(1, 0);
  auto iconName = [&] { return made->icon->sprite ? made->icon->sprite->name : std::string(); };
  // The level 3 product starts out with the icon of level 2.
  EXPECT_EQ(iconName(), config->GetItemIcon(1, 2));
  EXPECT_EQ(journal.Count("sound sound_energyboostdrop"), 1);
  EXPECT_EQ(journal.Count("sound sound_create"), 0);
  Run(0.6f);
  // By 0.6 seconds the first arrival has brought the true level 3 icon, but the callback waits for
  // the end of the whole sequence.
  EXPECT_EQ(iconName(), config->GetItemIcon(1, 3));
  EXPECT_EQ(flown, 0);
  Run(0.8f);
  EXPECT_EQ(flown, 1);
  EXPECT_TRUE(made->IsPlayingEffect());  // "Effect_Doubleup" while the rules stay in booster mode
  // A chain that is not a base container flies plainly.
  Put(2, 0, 1, 4);  // group 1 is produced, it heads no chain
  Put(3, 0, 1, 1);
  // The source was placed after InitGame and needs a view first; without one the production call
  // would do nothing.
  view->RefreshItem(2, 0);
  journal.lines.clear();
  // Booster mode is still on, so the plain sound comes from the source's group and not from the
  // mode. The callback may be null.
  view->RefreshProduce(Position(2, 0), Position(3, 0), nullptr);
  EXPECT_EQ(journal.Count("sound sound_create"), 1);
}

TEST_F(MergeViewTest, BlockTipsAreThrottledByRealTime) {
  Put(0, 0, 0, 1);
  view->InitGame();
  journal.lines.clear();
  const size_t before = effects->CurrentEffects().size();
  view->ShowBlockTips("tip_boardisfull", Position(0, 0), "ContainerNotGenerate", "sound_genfail");
  Run(0.3f);
  view->ShowBlockTips("tip_boardisfull", Position(0, 0), "ContainerNotGenerate", "sound_genfail");
  // The repeat after 0.3 seconds is dropped whole, with neither sound nor effect. The call at 0.6
  // seconds passes, so the dropped one does not hold it back.
  EXPECT_EQ(journal.Count("sound sound_genfail"), 1);
  EXPECT_EQ(effects->CurrentEffects().size(), before + 1);
  Run(0.3f);
  // An empty effect name leaves the sound working.
  view->ShowBlockTips("tip_boardisfull", Position(0, 0), "", "sound_genfail");
  EXPECT_EQ(journal.Count("sound sound_genfail"), 2);
}

TEST_F(MergeViewTest, DrawingPicksFloorsBadgesAndLocks) {
  auto gen = Put(0, 0, 0, 2);
  // What the item holds picks the badge: products give the charged icon, refill products the green
  // one, which turns purple in booster mode.
  gen->products = {101};
  auto refill = Put(1, 0, 3, 2);
  refill->refillProducts = {401};
  auto crate = Put(2, 0, 1, 1);
  crate->lockLevel = 2;
  view->InitGame();
  view->RefreshArea();
  BlockView* g = view->GetBlock(0, 0);
  EXPECT_EQ(g->energy->sprite ? g->energy->sprite->name : "", "icon_energy_charged");
  EXPECT_EQ(view->GetBlock(1, 0)->energy->sprite ? view->GetBlock(1, 0)->energy->sprite->name : "",
            "icon_energy_chargedgreen");
  // The mode alone does not change a drawn badge here; the area is refreshed before it is read
  // again.
  logic->SetIsBoosterMode(true);
  view->RefreshArea();
  EXPECT_EQ(view->GetBlock(1, 0)->energy->sprite ? view->GetBlock(1, 0)->energy->sprite->name : "",
            "icon_energy_chargedpurple");
  BlockView* c = view->GetBlock(2, 0);
  // A locked item hides its own icon and shows the foreground cover instead.
  EXPECT_FALSE(c->icon->gameObject()->activeSelf());
  EXPECT_TRUE(c->fg->gameObject()->activeSelf());
  EXPECT_EQ(BlockView::GetBgImgString(BlockView::BgColor::Orange), "grid_floor_orange");
  EXPECT_EQ(BlockView::GetBgImgString(BlockView::BgColor::Green), "grid_floor_green");
  EXPECT_EQ(BlockView::GetBgImgString(BlockView::BgColor::Pink), "grid_floor_pink");
  EXPECT_EQ(BlockView::GetBgImgString(BlockView::BgColor::Blue), "grid_floor_blue");
  EXPECT_EQ(BlockView::GetBgImgString(BlockView::BgColor::None), "");
  // A boosted product first shows the level below.
  auto five = Put(3, 0, 1, 5);
  view->RefreshItem(3, 0);
  // Passing true draws level 5 with the icon of level 4; the item's data keeps its level.
  view->GetBlock(3, 0)->Refresh(true);
  EXPECT_EQ(view->GetBlock(3, 0)->icon->sprite ? view->GetBlock(3, 0)->icon->sprite->name : "",
            config->GetItemIcon(1, 4));
  (void)five;
}

TEST_F(MergeViewTest, AnAreaWithNothingThatAnimatesRedrawsAndHidesAtOnce) {
  view->InitGame();
  Put(1, 1, 1, 1);
  // Every sprite of the area transparent: no renderer animates, so nothing may hold the end back.
  for (auto* r : view->m_gameArea->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) r->SetAlpha(0);
  view->ShowView(nullptr);
  EXPECT_EQ(journal.Count("sound sound_swtichboard"), 0);
  EXPECT_NE(view->GetBlock(1, 1), nullptr) << "redrawn without waiting for an animation";
  // The redraw has just added an item with visible sprites, so everything is made transparent
  // again before hiding.
  for (auto* r : view->m_gameArea->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true)) r->SetAlpha(0);
  view->HideView(true, nullptr);
  EXPECT_FALSE(view->m_gameArea->gameObject()->activeSelf()) << "deactivated at once";
  Clear(1, 1);
  view->ClearView();
}

TEST_F(MergeViewTest, CountdownTextsKeepHours) {
  using engine::TimeSpan;
  struct Case {
    TimeSpan span;
    std::string text;
  };
  // Parts that are zero are left out, so 4 minutes sharp reads "4m". 75 minutes 20 seconds carries
  // over into "1h15m20s", and zero or negative time gives an empty text.
  for (const Case& c : {Case{TimeSpan(0, 4, 5), "4m5s"}, Case{TimeSpan(0, 4, 0), "4m"}, Case{TimeSpan(0, 0, 59), "59s"},
                        Case{TimeSpan(0, 0, 0), ""}, Case{TimeSpan(0, 75, 20), "1h15m20s"},
                        Case{TimeSpan(0, 3, 0), "3m"}, Case{TimeSpan(0, 0, -5), ""}})
    EXPECT_EQ(BlockView::CountdownText(c.span), c.text);
}

TEST_F(MergeViewTest, DialsAreSetPerFillAndOnTheHand) {
  auto a = Put(0, 0, 0, 2);
  auto b = Put(1, 0, 0, 2);
  // Both generators get a pending recharge part before they are drawn.
  for (auto& item : {a, b}) item->containerCdPart = {1};
  view->InitGame();
  const auto* cc = config->GetContainerConfig(0, 2);
  ASSERT_NE(cc, nullptr);
  const double part = cc->OnePartCD();
  // Half and a quarter of one part are cut to whole seconds, and the expected angles below use the
  // same cut. With a part of 50 seconds, a quarter is 12 seconds and the dial stands at 12 / 50 *
  // 360 = 86.4 degrees.
  view->UpdateBlockCd(0, 0, engine::TimeSpan(0, 0, static_cast<int>(part / 2)), engine::TimeSpan());
  view->UpdateBlockCd(1, 0, engine::TimeSpan(0, 0, static_cast<int>(part / 4)), engine::TimeSpan());
  BlockView* va = view->GetBlock(0, 0);
  BlockView* vb = view->GetBlock(1, 0);
  EXPECT_NEAR(va->cdIcon->GetFloat("_Angle"), static_cast<int>(part / 2) / part * 360, 1e-3);
  // Two dials with different fills show that each view keeps its own angle; a value shared between
  // them would make both read the last one set.
  EXPECT_NEAR(vb->cdIcon->GetFloat("_Angle"), static_cast<int>(part / 4) / part * 360, 1e-3);
  EXPECT_NEAR(va->cdArrow->eulerAngles().z, va->cdIcon->GetFloat("_Angle"), 1e-2);
}

TEST_F(MergeViewTest, SortingOrdersHoldAtFtueUntilTheTutorialEnds) {
  Put(0, 0, 1, 1);
  view->InitGame();
  BlockView* v = view->GetBlock(0, 0);
  v->Reset();
  EXPECT_EQ(v->GetSortingOrder(), BlockView::BlockOrder::Normal);
  // The effect order sits 2 above the item's order: 10 gives 12, and at FTUE 200 gives 202.
  EXPECT_EQ(v->GetEffectOrder(), 12);
  v->SetSortingOrder(BlockView::BlockOrder::FTUE, false);
  v->SetEffectOrder(BlockView::BlockOrder::FTUE, false);
  // Once at FTUE, a set with false is ignored, whether higher or lower, and so is Reset. Only a
  // set with true, as below, brings the orders down again.
  v->SetSortingOrder(BlockView::BlockOrder::High, false);
  v->SetEffectOrder(BlockView::BlockOrder::Low, false);
  v->Reset();
  EXPECT_EQ(v->GetSortingOrder(), 200);
  EXPECT_EQ(v->GetEffectOrder(), 202);
  v->SetSortingOrder(BlockView::BlockOrder::Normal, true);
  v->SetEffectOrder(BlockView::BlockOrder::Normal, true);
  EXPECT_EQ(v->GetSortingOrder(), 10);
  EXPECT_EQ(v->GetEffectOrder(), 12);
  // Bag slots follow the same rule with their own orders: High is refused at 200, and a forced Low
  // gives 0.
  BagGridView* slot = view->GetBagGridView(0, 0);
  slot->SetSortingOrder(BagGridView::BagGridOrder::FTUE, false);
  slot->SetSortingOrder(BagGridView::BagGridOrder::High, false);
  EXPECT_EQ(slot->GetSortingOrder(), 200);
  slot->SetSortingOrder(BagGridView::BagGridOrder::Low, true);
  EXPECT_EQ(slot->GetSortingOrder(), 0);
}

}  // namespace
}  // namespace lk::test
