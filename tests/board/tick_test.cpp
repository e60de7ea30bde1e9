// The frame update and the 0.9 s tick on the virtual clock: charge parts, self-charging and
// producing generators, factories, gifts, bubbles and magic hats, the idle effect and the
// same-item highlight.
#include "merge_logic_fixture.h"
#include "tests/common/recording_audio.h"
#include "ui/game_audio_manager.h"

namespace lk {
namespace {

using test::EngineTest;

using testsupport::RecordingAudio;

// Fixture that records sounds by name and adds generator group 13 and factory group 27 to the
// tables. The tests set item timers by hand and then move the virtual clock, so what is due at a
// tick follows from the numbers written in the test.
class TickTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The recorder is given the address of the sounds member, so it must not outlive this fixture;
    // TearDown replaces it with null for that reason.
    GameAudioManager::Init(std::make_unique<RecordingAudio>(&sounds));
  }
  void TearDown() override {
    GameAudioManager::Init(nullptr);
    EngineTest::TearDown();
  }
  void LoadTables() override {
    EngineTest::LoadTables();
    // Works on a full copy, because the manager that holds the loaded tables is destroyed below
    // before Load takes the changed data.
    MergeData d = manager->mergeData;
    d.groupConfig.Add(13, test::Group(3, "textile_"));
    // The source row is copied by value before Add, so it stays valid even if adding a row moves
    // the table's storage.
    auto destroy = *d.containerConfig.Get(303);
    d.containerConfig.Add(1300, destroy);  // a Destory generator with an explode sound
    MergeData::FactoryItem vanish = *d.factoryConfig.Get(2500);
    vanish.becomeItem = test::Product(102, 2);  // value not 1: the factory vanishes
    d.groupConfig.Add(27, test::Group(0, "factory27_"));
    d.factoryConfig.Add(2700, vanish);
    manager.reset();
    Load(d);
  }
  // One tick: a second of game time (a tick is due after 0.9 s), then the frame update.
  void Tick() {
    // A test that computes Now() + kSec before calling Tick gets the very time the update will
    // see, which is how the exact countdown values below are derived.
    Advance(1.0);
    logic->Update();
  }
  // Leaves only the given cells free.
  void FillBoardExcept(std::initializer_list<Position> free) {
    FillBoard(1001);
    for (Position p : free) logic->userMergeData->mergeItems(p.x, p.y) = nullptr;
    // The cells were cleared behind the logic's back, so its item counts have to be rebuilt.
    logic->RefreshItemCount();
  }
  std::vector<std::string> sounds;
};

TEST_F(TickTest, RunsOnlyWhilePlayingAndEveryPointNineSeconds) {
  Make();
  auto gen = Item(300);
  gen->containerCdPart = {Now() - kSec};
  Put(0, 0, gen);
  Advance(5);
  logic->Update();
  EXPECT_EQ(gen->containerCdPart.size(), 1u);  // not playing
  logic->SetIsPlaying(true);
  // Half a second after play starts is enough for this tick, so the 0.9 s wait is not counted from
  // SetIsPlaying.
  Advance(0.5);
  logic->Update();
  EXPECT_TRUE(gen->containerCdPart.empty());
  gen->containerCdPart = {Now() - kSec};
  Advance(0.5);
  logic->Update();
  EXPECT_EQ(gen->containerCdPart.size(), 1u);  // 0.5 s after the last tick
  // 0.5 + 0.4 puts the clock 0.9 s after the last tick, right at the limit, and the tick already
  // runs.
  Advance(0.4);
  logic->Update();
  EXPECT_TRUE(gen->containerCdPart.empty());
}

TEST_F(TickTest, DueChargePartsAreAllRemovedAndRefillThatManyParts) {
  for (bool holding : {false, true}) {
    MakePlaying();
    auto gen = Item(300);
    // Against this time the first two parts are 10 s and 5 s overdue, and the third has exactly
    // 100 s left, the number expected in UpdateBlockCd.
    const int64_t now = Now() + kSec;
    gen->containerCdPart = {now - 10 * kSec, now - 5 * kSec, now + 100 * kSec};
    // A generator with pending refillProducts still gains its parts, but the end-of-charge call to
    // the view is left out.
    if (holding) gen->refillProducts = {101};
    Put(0, 0, gen);
    Tick();
    EXPECT_EQ(gen->containerCdPart, (std::vector<int64_t>{now + 100 * kSec}));
    EXPECT_EQ(gen->products.size(), 8u);  // 2 parts of 4
    EXPECT_EQ(HasCall("PlayContainerCdEnd 0,0"), !holding);
    EXPECT_TRUE(HasCall("UpdateBlockCd 0,0 100"));
    // The second pass calls MakePlaying again, so the first game is unloaded while its logic still
    // exists and then dropped.
    logic->UnloadGame();
    logic.reset();
  }
}

TEST_F(TickTest, ChargePartsInAnyOrderAreAllCaughtUp) {
  MakePlaying();
  auto gen = Item(300);
  const int64_t t = Now();
  // The first entry is still in the future, so a scan that stopped there would miss all three
  // overdue parts. The survivors must also keep their relative order.
  gen->containerCdPart = {t + 100 * kSec, t - kSec, t - 2 * kSec, t + 200 * kSec, t - 3 * kSec};
  Put(0, 0, gen);
  Tick();
  EXPECT_EQ(gen->containerCdPart, (std::vector<int64_t>{t + 100 * kSec, t + 200 * kSec}));
  EXPECT_EQ(gen->products.size(), 12u);  // 3 parts, capped at times
}

TEST_F(TickTest, SelfChargingGainsByElapsedChargePeriods) {
  MakePlaying();
  // With no free neighbour the generator cannot spend charges, so autoContainerTimes shows the
  // gains alone.
  FillBoardExcept({});
  auto gen = Item(302);
  gen->autoContainerTimes = 1;
  const int64_t tickNow = Now() + kSec;
  // 150 s are left at the tick, more than one 120 s charge period, so nothing is gained yet.
  gen->autoContainerCd = tickNow + 150 * kSec;
  Put(3, 4, gen);
  Tick();
  EXPECT_EQ(gen->autoContainerTimes, 1);
  // The second tick comes one second after the first, hence the extra kSec: 110 s are left, less
  // than one period, and one charge is added.
  gen->autoContainerCd = tickNow + kSec + 110 * kSec;
  Tick();
  EXPECT_EQ(gen->autoContainerTimes, 2);
  EXPECT_TRUE(HasCall("RefreshItem 3,4"));
  // A charge time in the past adds the remaining two charges in a single tick (2 to 4) and clears
  // the timer to 0.
  gen->autoContainerCd = Now();  // already past at the next tick
  Tick();
  EXPECT_EQ(gen->autoContainerTimes, 4);
  EXPECT_EQ(gen->autoContainerCd, 0);
}

TEST_F(TickTest, AutoGeneratorFillsFreeNeighboursInDirectionOrder) {
  MakePlaying();
  // The cells are listed against the production order on purpose of the check below: (3,5) is
  // served before (2,4), whatever order they were freed in.
  FillBoardExcept({{2, 4}, {3, 5}});
  auto gen = Item(302);
  gen->autoContainerTimes = 3;
  Put(3, 4, gen);
  Tick();
  ASSERT_TRUE(logic->GetAreaItem(3, 5));
  ASSERT_TRUE(logic->GetAreaItem(2, 4));
  EXPECT_EQ(logic->GetAreaItem(3, 5)->MergeId(), 401);
  EXPECT_EQ(gen->autoContainerTimes, 1);
  EXPECT_EQ(gen->autoContainerCd, Now() + 120 * kSec);
  std::vector<std::string> produce;
  // rfind with position 0 is a prefix test. Other view calls are dropped so that the order of the
  // two productions can be compared exactly.
  for (const auto& c : viewCalls)
    if (c.rfind("RefreshProduce", 0) == 0) produce.push_back(c);
  EXPECT_EQ(produce, (std::vector<std::string>{"RefreshProduce 3,4 3,5", "RefreshProduce 3,4 2,4"}));
  // Two items were produced, but the sound plays once for the whole tick.
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound_popmusic"), 1);
}

TEST_F(TickTest, DestoryGeneratorVanishesOnItsLastCharge) {
  MakePlaying();
  FillBoardExcept({{3, 5}, {4, 4}});
  auto gen = Item(1300);
  gen->autoContainerTimes = 1;
  // The far-off charge time keeps this tick from adding a charge, so the single one is really the
  // last. It goes to (3,5), and (4,4) stays free.
  gen->autoContainerCd = Now() + 1000 * kSec;
  Put(3, 4, gen);
  Tick();
  EXPECT_FALSE(logic->GetAreaItem(3, 4));
  EXPECT_TRUE(logic->GetAreaItem(3, 5));
  EXPECT_FALSE(logic->GetAreaItem(4, 4));
  EXPECT_TRUE(HasCall("PlayEffect Effect_textile_0 3,4"));
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound_textilebreak"), 1);
  // Any other kind stays with no charge.
  auto cd = Item(302);
  cd->autoContainerTimes = 1;
  cd->autoContainerCd = Now() + 1000 * kSec;
  Put(3, 4, cd);
  // Frees the cell filled by the first generator, so the second one starts with the same two free
  // neighbours.
  logic->userMergeData->mergeItems(3, 5) = nullptr;
  Tick();
  EXPECT_EQ(logic->GetAreaItem(3, 4), cd);
  EXPECT_EQ(cd->autoContainerTimes, 0);
}

TEST_F(TickTest, BubblesAndMagicHatsExpireInTheirOwnCell) {
  MakePlaying();
  auto bubble = Item(405);
  bubble->rewardFromId = 405;
  bubble->rewardCd = Now();
  auto hat = Item(5200);
  hat->boosterItemTime = Now();
  auto live = Item(406);
  // 100 s at this point become 99 after the one second that Tick adds, as the UpdateBlockCd check
  // expects.
  live->rewardCd = Now() + 100 * kSec;
  Put(1, 1, bubble);
  Put(2, 2, hat);
  Put(3, 3, live);
  Tick();
  EXPECT_EQ(logic->GetAreaItem(1, 1)->MergeId(), 3000);
  EXPECT_EQ(logic->GetAreaItem(2, 2)->MergeId(), 3000);
  EXPECT_EQ(logic->GetAreaItem(3, 3), live);
  EXPECT_TRUE(HasCall("PlayBlockEffect 1,1 Effect_Bubble"));
  EXPECT_TRUE(HasCall("PlayBlockEffect 2,2 Effect_Magichat_Disappear"));
  EXPECT_TRUE(HasCall("UpdateBlockCd 3,3 99"));
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound_bubblebreak"), 1);
  // Expiry has to keep the item counts in step: both replacements are counted and the bubble's own
  // id is gone.
  EXPECT_EQ(logic->GetAreaItemCount(3000), 2);
  EXPECT_FALSE(logic->HasMergeItem(405));
}

TEST_F(TickTest, TheBagTicksOnlyWhileOpenAndTheBoardWaitsMeanwhile) {
  MakePlaying();
  auto bagBubble = Item(405);
  bagBubble->rewardCd = Now();
  Put(4, 4, bagBubble, true);
  auto boardGift = Item(2101);
  boardGift->giftLock = true;
  boardGift->giftCd = Now();
  Put(0, 0, boardGift);
  logic->SetIsBagOpen(true);
  Tick();
  EXPECT_EQ(logic->GetBagItem(4, 4)->MergeId(), 3000);
  EXPECT_TRUE(HasCall("RefreshBag 4,4"));
  EXPECT_TRUE(boardGift->giftLock);  // board timers wait for the bag to close
  logic->SetIsBagOpen(false);
  // The gift's time ran out while the bag was open. That is not lost: the first tick after closing
  // finds it overdue and opens it.
  Tick();
  EXPECT_FALSE(boardGift->giftLock);
  EXPECT_EQ(boardGift->giftCd, 0);
  EXPECT_FALSE(boardGift->products.empty()) << "the opened gift holds its contents";
  EXPECT_TRUE(HasCall("PlayGiftOpenEnd 0,0"));
  EXPECT_FALSE(logic->m_hasUnlockingGift);
}

TEST_F(TickTest, FactoryHandsOutOverLaterTicksThenBecomesItsFollowUp) {
  MakePlaying();
  FillBoardExcept({{0, 1}});
  // The factory needs an empty cell to be placed in, but it occupies that cell again, so (0,1)
  // remains its one free neighbour.
  logic->userMergeData->mergeItems(0, 0) = nullptr;
  logic->AddMergeItem({0, 0}, 25, 0, false);
  auto factory = logic->GetAreaItem(0, 0);
  ASSERT_EQ(factory->products.size(), 3u);
  Advance(30);
  Tick();  // the delay is over: production starts at the next tick
  EXPECT_EQ(factory->factoryDelay, 0);
  EXPECT_EQ(factory->products.size(), 3u);
  Tick();
  EXPECT_EQ(factory->products.size(), 2u);
  EXPECT_EQ(logic->GetAreaItem(0, 1)->MergeId(), 101);
  Tick();
  EXPECT_EQ(factory->products.size(), 2u);  // no free neighbour
  // Two products are left and two cells are opened, so the diagonal (1,1) counts as a neighbour
  // too. The same tick that hands out the last product also replaces the factory.
  logic->userMergeData->mergeItems(1, 0) = nullptr;
  logic->userMergeData->mergeItems(1, 1) = nullptr;
  Tick();
  ASSERT_TRUE(logic->GetAreaItem(0, 0));
  EXPECT_EQ(logic->GetAreaItem(0, 0)->MergeId(), 102);
  EXPECT_TRUE(HasCall("PlayEffect Effect_factory_0 0,0"));
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound_energypackbreak"), 1);
}

TEST_F(TickTest, FactoryWithoutAUsableFollowUpVanishes) {
  MakePlaying();
  logic->AddMergeItem({0, 0}, 27, 0, false);
  // Skips the delay, so the first tick already produces. The corner cell has three neighbours,
  // just enough for the three products, and the factory can finish at once.
  logic->GetAreaItem(0, 0)->factoryDelay = 0;
  Tick();
  EXPECT_FALSE(logic->GetAreaItem(0, 0));
  EXPECT_EQ(logic->GetAreaItemCount(101), 3);
}

TEST_F(TickTest, TranslatorFinishesOnlyWithNoProductsAndNoUsesLeft) {
  MakePlaying();
  logic->AddMergeItem({0, 0}, 26, 0, false);
  auto tr = logic->GetAreaItem(0, 0);
  tr->products = {101};
  Tick();
  EXPECT_EQ(logic->GetAreaItem(0, 0), tr);
  EXPECT_TRUE(tr->products.empty());
  // Handing out its last product did not remove the translator; using up translateTimes as well is
  // what lets the next tick clear the cell.
  tr->translateTimes = 0;
  Tick();
  EXPECT_FALSE(logic->GetAreaItem(0, 0));
}

TEST_F(TickTest, IdleEffectEveryFourPointSixSecondsAndNeverWithTheBagOpen) {
  MakePlaying();
  // This timer is static and would otherwise carry a value over from an earlier test.
  MergeLogic::m_startContainerIdleTime = 0;
  int played = 0;
  for (int i = 0; i < 100; ++i) {  // 10 s in frames of 0.1 s
    Advance(0.1);
    // Cleared on every frame, so that CountCalls adds only the calls of that frame and none is
    // counted twice.
    viewCalls.clear();
    logic->Update();
    played += CountCalls("PlayContainerIdleEffect");
  }
  // 10 / 4.6 is about 2.2, so the effect fits in twice, near 4.6 s and 9.2 s.
  EXPECT_EQ(played, 2);
  logic->SetIsBagOpen(true);
  played = 0;
  for (int i = 0; i < 100; ++i) {
    Advance(0.1);
    viewCalls.clear();
    logic->Update();
    played += CountCalls("PlayContainerIdleEffect");
  }
  EXPECT_EQ(played, 0);
}

TEST_F(TickTest, FirstUpdateResetsTheBasketsOnce) {
  MakePlaying();
  auto bag = std::make_shared<UserMergeData::ContainerBag>();
  bag->bagGroupId = 3;
  for (int level : {2, 1}) {
    auto g = Item(300 + level);
    g->products = {101};
    bag->mergeItemList.push_back(g);
  }
  bag->curSelectIndex = 1;
  logic->userMergeData->containerBag.push_back(bag);
  logic->Update();
  EXPECT_EQ(bag->curSelectIndex, 0);
  EXPECT_TRUE(GlobalVars::ResetContainerBagPerDay());
  // Moves the selection away again; a reset that ran on every update would put it back to 0.
  bag->curSelectIndex = 1;
  logic->Update();
  EXPECT_EQ(bag->curSelectIndex, 1);
}

TEST_F(TickTest, IdleHintsWaitWhileDraggingOrInATutorial) {
  MakePlaying();
  logic->Update();
  EXPECT_EQ(CountCalls("ProcessHelp"), 1);
  viewCalls.clear();
  logic->SetIsDragging(true);
  logic->Update();
  // Set before dragging ends, so the tutorial alone holds back the hints in the second update.
  tutorial.running = true;
  logic->SetIsDragging(false);
  logic->Update();
  EXPECT_EQ(CountCalls("ResetHelpTime"), 2);
  EXPECT_EQ(CountCalls("ProcessHelp"), 0);
}

TEST_F(TickTest, SameItemHighlightSkipsCobwebsAndTopLevels) {
  MakePlaying();
  Put(0, 0, Item(103));
  Put(1, 1, Item(103));
  Put(2, 2, Item(103, 1));
  Put(3, 3, Item(104));
  Put(4, 4, Item(107));
  Put(5, 5, Item(107));
  logic->m_selectPos = {0, 0};
  logic->StartSameItemEffectCountDown();
  logic->Update();
  EXPECT_EQ(CountCalls("PlayBlockEffect"), 0);  // one frame later
  // The highlight waits for time to pass after the countdown starts; 0.02 s is about one frame at
  // 60 per second.
  Advance(0.02);
  logic->Update();
  EXPECT_EQ(viewCalls.back(), "PlayBlockEffect 1,1 Effect_MergeBlock_Help");
  EXPECT_EQ(CountCalls("PlayBlockEffect"), 1);
  logic->HideSameItemEffect();
  EXPECT_EQ(viewCalls.back(), "HideBlockEffect 1,1");
  logic->m_selectPos = {4, 4};
  // Cell (5,5) holds an equal item, but at the top level there is nothing to merge into, so the
  // list is empty. An empty cell such as (6,6) gives an empty list as well.
  EXPECT_TRUE(logic->GetSameMergeItemPos({4, 4}).empty());
  EXPECT_TRUE(logic->GetSameMergeItemPos({6, 6}).empty());
}

TEST_F(TickTest, BasketChargesItsStoredGenerators) {
  MakePlaying();
  auto bag = std::make_shared<UserMergeData::ContainerBag>();
  bag->bagGroupId = 3;
  auto a = Item(300);
  auto b = Item(300);
  a->containerCdPart = {Now()};
  b->containerCdPart = {Now() + 50 * kSec};
  bag->mergeItemList = {a, b};
  // Index 1 selects b, yet the overdue a at index 0 is charged too: the tick goes through the
  // stored list and not just the selected generator.
  bag->curSelectIndex = 1;
  logic->userMergeData->containerBag.push_back(bag);
  auto basket = Item(5400);
  basket->containerBagGroupId = 3;
  Put(2, 2, basket);
  auto orphan = Item(5400);
  orphan->containerBagGroupId = 9;  // no basket record: skipped
  Put(3, 3, orphan);
  Tick();
  EXPECT_TRUE(a->containerCdPart.empty());
  EXPECT_EQ(a->products.size(), 4u);
  // Stored generators have no board cell of their own, so their view calls name the basket's cell.
  EXPECT_TRUE(HasCall("PlayContainerCdEnd 2,2"));
  EXPECT_TRUE(HasCall("UpdateBlockCd 2,2 49"));
  EXPECT_EQ(CountCalls("UpdateBlockCd 2,2"), 1);
}

}  // namespace
}  // namespace lk
