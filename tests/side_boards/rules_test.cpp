// The sub-game board's rules on small fixture boards: merging and what it opens, taps, producing,
// the paid actions, the tick, the final task and saving.
#include "side_board_fixture.h"

#include "board/config/merge_settings.h"
#include "framework/db.h"
#include "shell/global_vars.h"

namespace sbtest {
namespace {

using lk::DB;
using Flow = SubGameLogic::GameFlow;

// Runs the sub-game rules on a real SubGameLogic whose views, windows and payouts are recorded. A
// test puts items into the fixture's cells, and Open turns that layout into a live board. Touches,
// paid calls, clock steps and Update then drive it, while the checks read the board's cells, the
// purse, the logs and the store. Time moves by Wait alone, so an event handled by the tick needs
// an Update after it.
class RulesTest : public SideBoardTest {};

// A merge id is the group times 100 plus the level: 43 at level 0 is 4300, and two of them make
// 4301. The merge lowers the lock of crates beside the target from 2 to 1, and the sub-game kind
// picks the effect.
TEST_F(RulesTest, EqualItemsMergeAndTurnNeighbouringCratesIntoCobwebsWithTheBoardsEffect) {
  struct Case {
    SubGame kind;
    std::vector<std::string> expected;
  };
  for (const Case& c :
       {Case{SubGame::JewelMiner, {"effect Effect_RockSplintering 3,3", "effect Effect_RockSplintering 4,4"}},
        Case{SubGame::MasterBuilder, {"effect Effect_SoilSplintering 3,3", "effect Effect_SoilSplintering 4,4"}}}) {
    for (auto& column : cells) column.fill(nullptr);
    Put(1, 4, 43, 0);
    Put(3, 4, 43, 0);
    Put(3, 3, 43, 1, 2);  // crates above and to the right of the target
    Put(4, 4, 43, 1, 2);
    Put(2, 4, 43, 1, 2);  // a crate that is no neighbour of the target... it is: left of (3, 4)
    // Open constructs the new board before it assigns the pointer, so the old one must be gone by
    // then; a second live board makes the constructor throw.
    board.reset();
    Open(c.kind);
    Touch(Position(1, 4), Position(3, 4));
    ASSERT_TRUE(Cell(3, 4)) << "merged";
    EXPECT_EQ(Cell(3, 4)->MergeId(), 4301);
    EXPECT_FALSE(Cell(1, 4)) << "the source cell is emptied";
    for (Position p : {Position(3, 3), Position(4, 4), Position(2, 4)}) EXPECT_EQ(Cell(p.x, p.y)->lockLevel, 1);
    for (const std::string& e : c.expected) EXPECT_TRUE(Logged(e)) << e;
    EXPECT_EQ(board->GetAreaItemCount(4300), 0);
    EXPECT_EQ(board->GetAreaItemCount(4301), 1) << "cobwebbed items are not counted";
  }
}

// A cobwebbed item is not in the counts, so this merge takes 4300 from 2 to 1 and not to 0: only
// the dragged item leaves the count.
TEST_F(RulesTest, AMergeOntoACobwebOpensItAndTakesOneCount) {
  Put(0, 0, 43, 0);
  Put(0, 2, 43, 0);
  Put(0, 1, 43, 0, 1);
  Open(SubGame::MasterBuilder);
  Touch(Position(0, 0), Position(0, 1));
  EXPECT_EQ(Cell(0, 1)->MergeId(), 4301);
  EXPECT_EQ(Cell(0, 1)->lockLevel, 0);
  EXPECT_TRUE(Logged("effect Effect_SpiderWeb 0,1"));
  EXPECT_EQ(board->GetAreaItemCount(4300), 1) << "the one at (0, 2)";
  EXPECT_EQ(board->GetAreaItemCount(4301), 1);
}

// A refused drag leaves both items in place. 4303 is at its group's top level of 3, so even an
// equal pair cannot merge; the target with lock level 2 is refused with another tip.
TEST_F(RulesTest, RefusedMovesShowTheirTipAndChangeNothing) {
  Put(0, 0, 43, 3);
  Put(0, 1, 43, 3);
  Put(2, 0, 43, 1);
  Put(3, 0, 43, 0, 2);
  Open();
  Touch(Position(0, 0), Position(0, 1));
  EXPECT_TRUE(Logged("tip tip_maxlevel ContainerNotGenerate sound_mergefail"));
  EXPECT_EQ(Cell(0, 0)->MergeId(), 4303);
  Touch(Position(2, 0), Position(3, 0));
  EXPECT_TRUE(Logged("tip tip_unlock  sound_mergefail")) << "a crate shows its tip without a cell animation";
  EXPECT_EQ(Cell(2, 0)->MergeId(), 4301);
  EXPECT_EQ(Cell(3, 0)->lockLevel, 2);
}

// The first tap selects and the second collects if it comes soon enough: 0.5 s works, 1.5 s does
// not. Item 2000 pays 25 coins; item 2400 adds 2 hearts, so 10 become 12.
TEST_F(RulesTest, ASecondTapWithinASecondCollectsAResourceItem) {
  struct Case {
    int group;
    double pause;
    bool collected;
    int coins, hearts;
  };
  for (Case c : {Case{20, 0.5, true, 25, 10}, Case{20, 1.5, false, 0, 10}, Case{24, 0.5, true, 0, 12}}) {
    for (auto& column : cells) column.fill(nullptr);
    Put(2, 2, c.group, 0);
    lk::LocalUser::Current->Coins = 0;
    lk::HeartManager::heartCount = 10;
    board.reset();
    Open();
    Tap(Position(2, 2));  // selects
    Wait(c.pause);
    Tap(Position(2, 2));
    EXPECT_EQ(Cell(2, 2) == nullptr, c.collected) << c.group << " after " << c.pause;
    EXPECT_EQ(lk::LocalUser::Current->Coins, c.coins);
    EXPECT_EQ(lk::HeartManager::heartCount, c.hearts);
  }
}

TEST_F(RulesTest, GeneratorTapsProduceScheduleTheirRechargeAndStopOnAFullBoardOrWithoutHearts) {
  auto gen = Put(3, 4, 42, 1);
  gen->products = {4300, 4300};
  Open();
  Tap(Position(3, 4));
  Tap(Position(3, 4));
  // One product left of ten, four a part (ceil(10 / 3)): three parts, one part length apart.
  ASSERT_EQ(Cell(3, 4)->products.size(), 1u);
  const auto& parts = Cell(3, 4)->containerCdPart;
  ASSERT_EQ(parts.size(), 3u);
  // Each part rounds up to 134 s, so the three end 134, 268 and 402 s from now, slightly beyond
  // the table's 400.
  const int64_t part = Seconds(134);  // ceil(400 / 3)
  EXPECT_EQ(parts[0], NowTicks() + part);
  EXPECT_EQ(parts[1], parts[0] + part);
  EXPECT_EQ(parts[2], parts[1] + part);
  EXPECT_EQ(board->GetAreaItemCount(4300), 1) << "the produced item";
  EXPECT_EQ(lk::HeartManager::heartCount, 9);

  lk::HeartManager::heartCount = 0;
  Tap(Position(3, 4));
  EXPECT_EQ(Cell(3, 4)->products.size(), 1u) << "no heart: nothing produced";
  EXPECT_FALSE(board->SelectPos().IsAvailable());

  lk::HeartManager::heartCount = 5;
  for (auto& column : cells) column.fill(nullptr);
  FillBoard();
  Put(3, 4, 42, 1)->products = {4300};
  board.reset();
  Open();
  Tap(Position(3, 4));
  Tap(Position(3, 4));
  EXPECT_TRUE(Logged("tip tip_boardisfull ContainerNotGenerate sound_genfail"));
  EXPECT_EQ(Cell(3, 4)->products.size(), 1u);
}

TEST_F(RulesTest, PaidActionsPriceTheirWaitAndRouteAShortageToTheShop) {
  auto autoGen = Put(1, 1, 42, 2);
  autoGen->autoContainerTimes = 1;
  autoGen->autoContainerCd = NowTicks() + Seconds(1200);
  auto cdGen = Put(2, 2, 42, 1);
  cdGen->containerCdPart = {NowTicks() + Seconds(60), NowTicks() + Seconds(200)};
  Put(3, 3, 42, 1)->products = {4300};  // nothing pending
  Open();
  lk::LocalUser::Current->Diamond = 100;
  // autoTimes 3 with 1 charge, autoCdPrice 30: 2 x (30 / 3) = 20.
  board->SetSelectPos(Position(1, 1));
  // The 99 is not what gets charged: an automatic generator is priced from its table and its
  // missing charges, so 100 diamonds drop to 80.
  board->SkipCd(99);
  EXPECT_EQ(lk::LocalUser::Current->Diamond, 80);
  EXPECT_EQ(Cell(1, 1)->autoContainerTimes, 3);
  EXPECT_EQ(Cell(1, 1)->autoContainerCd, 0);
  // A cooldown skip pays its price, drops the first part and moves the rest up by its wait.
  board->SetSelectPos(Position(2, 2));
  board->SkipCd(5);
  EXPECT_EQ(lk::LocalUser::Current->Diamond, 75);
  // The first part had 60 s left, so the one due in 200 s moves up to 200 - 60 = 140 s.
  EXPECT_EQ(Cell(2, 2)->containerCdPart, std::vector<int64_t>{NowTicks() + Seconds(140)});
  // Nothing waiting: nothing to skip and nothing charged.
  board->SetSelectPos(Position(3, 3));
  board->SkipCd(5);
  EXPECT_EQ(lk::LocalUser::Current->Diamond, 75);
  // A price below zero never reaches the purse.
  board->SetSelectPos(Position(2, 2));
  board->SkipCd(-10);
  EXPECT_EQ(lk::LocalUser::Current->Diamond, 75);
  EXPECT_TRUE(AnyErrorContains("is refused"));

  lk::LocalUser::Current->Diamond = 0;
  struct Case {
    const char* what;
    std::function<void()> act;
    const char* source;
  };
  Put(4, 4, 44, 0)->giftLock = true;
  for (const Case& c : {Case{"skip",
                             [&] {
                               board->SetSelectPos(Position(2, 2));
                               board->SkipCd(5);
                             },
                             "SubGameSkipCd"},
                        Case{"automatic skip",
                             [&] {
                               // The earlier skip filled this generator, so the live item is
                               // drained again. One missing charge costs 30 / 3 = 10, which an
                               // empty purse cannot pay, even though SkipCd is passed 0.
                               Cell(1, 1)->autoContainerCd = NowTicks() + Seconds(60);
                               Cell(1, 1)->autoContainerTimes = 2;
                               board->SetSelectPos(Position(1, 1));
                               board->SkipCd(0);
                             },
                             "SubGameSkipAutoCd"},
                        Case{"open a gift",
                             [&] {
                               board->SetSelectPos(Position(2, 2));
                               board->OpenGiftNow(3);
                             },
                             "SubGameOpenGift"},
                        Case{"buy a bubble",
                             [&] {
                               board->SetSelectPos(Position(2, 2));
                               board->BuyBubble(4);
                             },
                             "SubGameBuyBubble"}}) {
    lk::GlobalVars::PurchaseSource.clear();
    c.act();
    EXPECT_EQ(lk::GlobalVars::PurchaseSource, c.source) << c.what;
  }
}

TEST_F(RulesTest, TheTimePriceAndItsBuiltInRate) {
  lk::MergeBaseSettingData::Instance = std::make_shared<lk::MergeBaseSettingData>();
  struct Case {
    int skipConfig;
    double seconds;
    int price;
  };
  // The price is the wait divided by SkipConfig, rounded up: 120 / 50 = 2.4 gives 3, while 100 /
  // 50 gives exactly 2. Zero and negative settings fall back to a built-in rate; 50 fits both
  // cases, as 51 s costs 2.
  for (Case c : {Case{50, 120, 3}, Case{50, 100, 2}, Case{0, 120, 3}, Case{-5, 51, 2}, Case{60, 30, 1}}) {
    lk::MergeBaseSettingData::Instance->SkipConfig = c.skipConfig;
    EXPECT_EQ(SubGameLogic::GetTimePrice(NowTicks() + Seconds(c.seconds)), c.price) << c.skipConfig << " " << c.seconds;
  }
  EXPECT_LE(SubGameLogic::GetTimePrice(NowTicks() - Seconds(10)), 0);
  lk::MergeBaseSettingData::Instance.reset();
}

// Chest 4400 has a lockTime of 600, so unlocking sets its end 600 s ahead. While that countdown
// runs, a start on another chest returns false, shows a tip and leaves its lock on.
TEST_F(RulesTest, OnlyOneGiftUnlocksAtATime) {
  Put(1, 1, 44, 0)->giftLock = true;
  Put(2, 2, 44, 0)->giftLock = true;
  Open();
  board->SetSelectPos(Position(1, 1));
  EXPECT_TRUE(board->StartUnlockGift());
  EXPECT_EQ(Cell(1, 1)->giftCd, NowTicks() + Seconds(600));
  board->SetSelectPos(Position(2, 2));
  EXPECT_FALSE(board->StartUnlockGift());
  EXPECT_TRUE(Logged("tip tip_waitforotrherchest ContainerNotGenerate "));
  EXPECT_TRUE(Cell(2, 2)->giftLock);
  // One second past the 600. Moving the clock opens nothing by itself; the Update after it ends
  // the countdown and fills the chest's products.
  Wait(601);
  board->Update();
  EXPECT_EQ(Cell(1, 1)->giftCd, 0) << "opened by the tick";
  EXPECT_FALSE(Cell(1, 1)->products.empty());
}

TEST_F(RulesTest, TheTickChargesAutomaticGeneratorsProducesAroundThemAndBurstsBubbles) {
  // Three neighbours of (3, 4) are free; below, right and left are tried first.
  FillBoard();
  for (Position p : {Position(3, 5), Position(4, 4), Position(2, 4), Position(3, 3)}) At(p.x, p.y) = nullptr;
  auto gen = Put(3, 4, 42, 2);
  // autoContainerCd is the moment when all three charges would be full. With 1000 s left,
  // ceil(1000 / 600) = 2 are still missing, so one is ready now. Spending it pushes that moment
  // back by one period, to 1600 s.
  gen->autoContainerCd = NowTicks() + Seconds(1000);
  auto bubble = Put(0, 8, -1, 0);
  bubble->rewardFromId = 4302;
  bubble->rewardCd = NowTicks() + Seconds(10);
  Open();
  board->Update();
  EXPECT_EQ(Cell(3, 4)->autoContainerTimes, 0) << "its one charge went at once";
  EXPECT_TRUE(Cell(3, 5)) << "the charge produced below";
  EXPECT_EQ(Cell(3, 4)->autoContainerCd, NowTicks() + Seconds(1000) + Seconds(600));
  // Two more free neighbours are needed later; take the produced item away again.
  board->SetMergeItem(Position(3, 5), nullptr);
  Wait(400);  // 1200 s left of 3 x 600: one charge ready
  board->Update();
  EXPECT_TRUE(Cell(3, 5)) << "one more below";
  EXPECT_FALSE(Cell(4, 4)) << "only one charge";
  EXPECT_EQ(Cell(0, 8)->MergeId(), 3000) << "the bubble burst into dust";
  EXPECT_TRUE(Logged("block effect Effect_Bubble 0,8"));

  // A full charge with every neighbour free fills below, right and left in one frame.
  for (auto& column : cells) column.fill(nullptr);
  FillBoard();
  for (Position p : {Position(3, 5), Position(4, 4), Position(2, 4), Position(3, 3), Position(4, 5), Position(2, 5),
                     Position(4, 3), Position(2, 3)})
    At(p.x, p.y) = nullptr;
  // Three charges meet four free side cells, so the order of trial shows: the cell above, (3, 3),
  // stays empty. Using all three sets the full time to 3 x 600 = 1800 s ahead.
  Put(3, 4, 42, 2)->autoContainerTimes = 3;
  board.reset();
  Open();
  board->Update();
  for (Position p : {Position(3, 5), Position(4, 4), Position(2, 4)}) EXPECT_TRUE(Cell(p.x, p.y)) << p.x << "," << p.y;
  EXPECT_FALSE(Cell(3, 3));
  EXPECT_EQ(Cell(3, 4)->autoContainerCd, NowTicks() + Seconds(1800));
}

TEST_F(RulesTest, AnAutomaticGeneratorWithoutAPeriodCountsAsCharged) {
  data.reset();
  std::string table = kMergeData;
  // Both strings are 13 characters long, the extra spaces being plain JSON whitespace. The quote
  // that closes the key keeps the search from matching autoCdPrice.
  table.replace(table.find("\"autoCd\": 600"), 13, "\"autoCd\": 0  ");
  data = std::make_unique<lk::MergeDataManager>([&](std::string_view name) -> std::optional<std::string> {
    if (name == "MergeData") return table;
    return std::string("{}");
  });
  auto gen = Put(3, 4, 42, 2);
  gen->autoContainerCd = NowTicks() + Seconds(1000);
  // FillBoard skips occupied cells, so the generator stays. With no free neighbour it cannot spend
  // a charge, which leaves all 3 for the check below.
  FillBoard();
  Open();
  ASSERT_NO_FATAL_FAILURE(board->Update());
  EXPECT_EQ(Cell(3, 4)->autoContainerTimes, 3);
  EXPECT_EQ(Cell(3, 4)->autoContainerCd, 0);
  EXPECT_TRUE(AnyErrorContains("counts as fully charged"));
}

// Task 3 wants 4303 twice, and the two unlocked gems cover it. One Update pays, empties their
// cells and starts the flights; the flow is Win once the flights have landed, and the next Update
// opens the window.
TEST_F(RulesTest, TheFinalTaskPaysAtOnceFliesItsItemsInBoardOrderAndEndsTheRun) {
  Put(4, 2, 43, 3);
  Put(1, 0, 43, 3);
  Put(0, 5, 43, 3, 1);  // under a cobweb: not taken
  Open();
  EXPECT_EQ(board->GetFlow(), Flow::FinishTask) << "met on creation";
  board->Update();
  EXPECT_EQ(pipeline.credited, std::vector<std::string>{"1x7 JewelMiner"});
  // The target's x is 100 times the slot number, so (1, 0) flew to slot 0 and (4, 2) to slot 1,
  // although (4, 2) was placed first.
  EXPECT_TRUE(Logged("collect 1,0 to 0"));
  EXPECT_TRUE(Logged("collect 4,2 to 100"));
  EXPECT_FALSE(Cell(1, 0));
  EXPECT_TRUE(Cell(0, 5)) << "the cobwebbed one stays";
  EXPECT_EQ(board->GetFlow(), Flow::WaittingAction) << "while the items fly";
  ASSERT_EQ(views.flights.size(), 2u);
  for (auto& land : views.flights) land();
  EXPECT_EQ(board->GetFlow(), Flow::Win);
  board->SaveUserData();
  EXPECT_FALSE(DB::HasKey("JewelMinerUserData")) << "the run closed when it was paid";
  board->Update();
  EXPECT_EQ(windows.popped, std::vector<std::string>{"UIJewelMinerWin"});
  EXPECT_EQ(DB::GetInt("JewelMinerFinished"), 1);
  EXPECT_FALSE(DB::HasKey("JewelMinerUserData"));
  board->SaveUserData();
  EXPECT_FALSE(DB::HasKey("JewelMinerUserData")) << "a finished run is not written back";
  pipeline.credited.clear();
  board->Update();
  EXPECT_TRUE(pipeline.credited.empty()) << "credited once";
}

TEST_F(RulesTest, ASaveWhileTheFinalItemsFlyKeepsTheRunPaidAndClosed) {
  // A quit, a pause or the periodic save comes while the won run's items are still in the air.
  Put(4, 2, 43, 3);
  Put(1, 0, 43, 3);
  Open();
  board->Update();
  ASSERT_EQ(views.flights.size(), 2u) << "the items fly";
  EXPECT_EQ(pipeline.credited, std::vector<std::string>{"1x7 JewelMiner"});
  board->SaveUserData();
  EXPECT_EQ(DB::GetInt("JewelMinerFinished"), 1) << "the finished mark is in the same save as the payout";
  EXPECT_FALSE(DB::HasKey("JewelMinerUserData")) << "no board is left to win again";
  // The game is killed there; the next start finds the run closed and settles nothing.
  board.reset();
  // The stored callbacks belong to the destroyed board and must not be run any more.
  views.flights.clear();
  SubGameManager::Reset();
  SubGameManager::OnEnterGame();
  EXPECT_FALSE(SubGameManager::JoinedGame(SubGame::JewelMiner));
  EXPECT_FALSE(SubGameManager::NeedPopTips(SubGame::JewelMiner));
  EXPECT_EQ(pipeline.credited.size(), 1u) << "paid once";
}

TEST_F(RulesTest, ASecondBoardIsRefusedAndTheFirstKeepsPlaying) {
  Put(1, 1, 43, 0);
  Open();
  try {
    SubGameLogic second(SubGame::MasterBuilder);
    FAIL() << "a second board was made";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "重复的单例：SubGameLogic");
  }
  EXPECT_EQ(SubGameLogic::Instance, board.get());
  EXPECT_EQ(board->Kind(), SubGame::JewelMiner);
  EXPECT_TRUE(board->IsPlaying());
}

TEST_F(RulesTest, LeavingSavesTheBoardAndAnUndoOfASaleWithoutTheCoinsIsRefused) {
  Put(1, 1, 43, 2);
  Open();
  board->SetSelectPos(Position(1, 1));
  board->RemoveSelectItem();
  // Item 4302 has a value of 20 in the table. When 5 coins fail to cover it, the sale is still
  // remembered, so the second try with 20 brings the item back and leaves 0.
  EXPECT_EQ(lk::LocalUser::Current->Coins, 20);
  lk::LocalUser::Current->Coins = 5;
  board->GetRemovedItemBack();
  EXPECT_FALSE(Cell(1, 1)) << "the coins could not be taken back";
  lk::LocalUser::Current->Coins = 20;
  board->GetRemovedItemBack();
  ASSERT_TRUE(Cell(1, 1));
  EXPECT_EQ(lk::LocalUser::Current->Coins, 0);

  board->UnloadGame();
  EXPECT_EQ(SubGameLogic::Instance, nullptr);
  const auto saved = nlohmann::json::parse(DB::GetString("JewelMinerUserData"));
  // Cells are saved column by column, nine to a column, so (x, y) sits at x * 9 + y; (1, 1) is
  // entry 10.
  EXPECT_EQ(saved["mergeItems"]["values"][1 * 9 + 1]["groupId"], 43);
}

}  // namespace
}  // namespace sbtest
