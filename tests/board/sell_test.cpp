/*
 * Sells the selected item and takes the sale back: RemoveSelectItem empties the cell and pays the
 * price, GetRemovedItemBack charges that price and restores the item. m_removedItem links the two
 * calls and holds one sale, so a second sale replaces the first. A selection has to be made before
 * a sale, and the open bag decides whether the board or the bag grid is meant. Coins, events and
 * view calls are read from recording doubles.
 */
#include <map>

#include "main_road_fixture.h"

namespace lk {
namespace {

using test::RoadTest;

// Sell prices by merge id; ids not listed sell for nothing.
struct Prices : IItemValueManager {
  std::map<int32_t, int32_t> sell;
  bool UseNewConfig() const override { return true; }
  int32_t GetBaseDifficultyValue(int32_t) const override { return 1; }
  int32_t GetDifficultyValue(int32_t) const override { return 1; }
  int32_t GetTransactionValue(int32_t id) const override {
    auto it = sell.find(id);
    return it == sell.end() ? 0 : it->second;
  }
};

class SellTest : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    prices.sell = {{103, 12}, {402, 7}};
    // Installed after the base setup and before Board(), so the board starts with these prices.
    Seam<IItemValueManager>::Replace(&prices);
    Board();
  }
  // Clears the recordings after selecting, so a test sees only what the sale itself does.
  void Select(Position cell) {
    logic->SetSelectPos(cell, false);
    viewCalls.clear();
    n.calls.clear();
    n.events.clear();
  }
  std::vector<int32_t> Queue() {
    std::vector<int32_t> ids;
    for (const auto& e : logic->GetRewardItems()) ids.push_back(e->mergeId);
    return ids;
  }
  Prices prices;
};

TEST_F(SellTest, ASalePaysTheSellValueWithTheCoinFlightAndTheUndoTakesItBack) {
  // The pointer is kept because the undo has to bring back the same object, not a new one with the
  // same id.
  auto item = Item(103);
  EngineTest::Put(2, 3, item);
  Select({2, 3});
  logic->RemoveSelectItem();
  EXPECT_EQ(At(2, 3), nullptr);
  // The last 103 takes its key out of the map; a count of zero is not left behind.
  EXPECT_EQ(logic->dictItemCount.count(103), 0u);
  EXPECT_EQ(n.calls, (std::vector<std::string>{"AddCoin 12 CellItem"}));
  EXPECT_EQ(n.coins, 12);
  EXPECT_TRUE(HasCall("RefreshItem 2,3"));
  EXPECT_TRUE(HasCall("PlayCollectResEffect 2,3 5 12"));
  EXPECT_EQ(n.events, (std::vector<std::string>{"MergeGame:SellItem:" + manager->GetItemNickName(1)}));
  EXPECT_EQ(logic->m_selectPos, Position(2, 3));  // the selection stays on the empty cell

  n.calls.clear();
  n.events.clear();
  viewCalls.clear();
  logic->GetRemovedItemBack();
  EXPECT_EQ(At(2, 3), item);
  EXPECT_EQ(logic->dictItemCount[103], 1);
  EXPECT_EQ(n.calls, (std::vector<std::string>{"UseCoin 12 GetCellItemBack", "RefreshUseCoin 12"}));
  EXPECT_EQ(n.coins, 0);
  EXPECT_EQ(n.events, (std::vector<std::string>{"MergeGame:UndoSellItem"}));
  EXPECT_TRUE(HasCall("RefreshItem 2,3"));
  EXPECT_EQ(logic->m_selectPos, Position::UnAvailablePos);
  // Forgetting the sale here is what stops a second undo of it.
  EXPECT_EQ(logic->m_removedItem, nullptr);
  EXPECT_TRUE(Queue().empty());
}

TEST_F(SellTest, AnItemOfPriceZeroGivesNoCoinsAndTheUndoTakesNone) {
  // 105 is not in the price table, so it sells for 0: the sale event is sent but no coin call is
  // made in either direction.
  EngineTest::Put(0, 0, Item(105));
  Select({0, 0});
  logic->RemoveSelectItem();
  EXPECT_TRUE(n.calls.empty());
  EXPECT_EQ(CountCalls("PlayCollectResEffect"), 0);
  EXPECT_EQ(n.events.size(), 1u);
  logic->GetRemovedItemBack();
  EXPECT_EQ(IdAt(0, 0), 105);
  EXPECT_TRUE(n.calls.empty());
  EXPECT_EQ(n.events.back(), "MergeGame:UndoSellItem");
}

// The player spent the sale's coins before the undo: handing the item back anyway would leave
// the player with both.
TEST_F(SellTest, AnUndoWithoutTheCoinsChangesNothingAndKeepsTheSale) {
  auto item = Item(103);
  EngineTest::Put(4, 4, item);
  Select({4, 4});
  logic->RemoveSelectItem();
  // 5 coins are fewer than the 12 to be paid back, so the undo is refused before it touches the
  // cell, the selection or the view.
  n.coins = 5;
  n.calls.clear();
  n.events.clear();
  viewCalls.clear();
  logic->GetRemovedItemBack();
  EXPECT_EQ(At(4, 4), nullptr);
  EXPECT_EQ(n.coins, 5);
  EXPECT_TRUE(n.calls.empty());
  EXPECT_TRUE(n.events.empty());
  EXPECT_TRUE(viewCalls.empty());
  EXPECT_EQ(logic->m_removedItem, item);
  EXPECT_EQ(logic->m_selectPos, Position(4, 4));
  EXPECT_EQ(Count(engine::LogLevel::Error, "could not be taken back"), 1);
  // Once the coins are there again, the kept sale can still be undone.
  n.coins = 12;
  logic->GetRemovedItemBack();
  EXPECT_EQ(At(4, 4), item);
  EXPECT_EQ(n.coins, 0);
}

TEST_F(SellTest, AnItemThatArrivedOnTheSoldCellGoesToTheRewardQueue) {
  EngineTest::Put(1, 1, Item(103));
  Select({1, 1});
  logic->RemoveSelectItem();
  // Group 4, level 1 is merge id 401.
  logic->SetMergeItem({1, 1}, 4, 1, false);  // a generator dropped its product there
  logic->GetRemovedItemBack();
  // The sold item gets its old cell back; the 401 moves to the queue and leaves the board count.
  EXPECT_EQ(IdAt(1, 1), 103);
  EXPECT_EQ(Queue(), (std::vector<int32_t>{401}));
  EXPECT_EQ(logic->dictItemCount.count(401), 0u);
  EXPECT_TRUE(HasCall("RefreshRewardItems"));
}

TEST_F(SellTest, OnTheBagPageOnlyTheBagSlotIsSoldAndRestored) {
  auto boardItem = Item(103);
  auto bagItem = Item(402);
  // Both grids hold an item at 3,5, so a mix-up of board and bag would show.
  EngineTest::Put(3, 5, boardItem);
  EngineTest::Put(3, 5, bagItem, true);
  logic->SetIsBagOpen(true);
  Select({3, 5});
  logic->RemoveSelectItem();
  EXPECT_EQ(logic->GetBagItem(3, 5), nullptr);
  EXPECT_EQ(At(3, 5), boardItem);
  EXPECT_EQ(n.calls, (std::vector<std::string>{"AddCoin 7 CellItem"}));
  EXPECT_TRUE(HasCall("RefreshBag 3,5"));
  EXPECT_FALSE(HasCall("RefreshItem 3,5"));
  viewCalls.clear();
  logic->GetRemovedItemBack();
  EXPECT_EQ(logic->GetBagItem(3, 5), bagItem);
  EXPECT_EQ(At(3, 5), boardItem);
  EXPECT_TRUE(HasCall("RefreshBag 3,5"));
  EXPECT_FALSE(HasCall("RefreshItem 3,5"));
  EXPECT_TRUE(Queue().empty());
}

TEST_F(SellTest, OnlyTheLastSaleCanBeUndone) {
  EngineTest::Put(0, 1, Item(103));
  EngineTest::Put(0, 2, Item(402));
  Select({0, 1});
  logic->RemoveSelectItem();
  logic->SetSelectPos({0, 2}, false);
  logic->RemoveSelectItem();
  // 12 + 7 = 19; the undo returns only the 7 of the second sale, which leaves 12.
  EXPECT_EQ(n.coins, 19);
  logic->GetRemovedItemBack();
  EXPECT_EQ(IdAt(0, 2), 402);
  EXPECT_EQ(At(0, 1), nullptr);
  EXPECT_EQ(n.coins, 12);
  // Nothing left to undo, and nothing to sell on an empty cell: both are refused with a log line.
  logic->SetSelectPos({0, 1}, false);
  logic->GetRemovedItemBack();
  logic->RemoveSelectItem();
  EXPECT_EQ(At(0, 1), nullptr);
  EXPECT_EQ(n.coins, 12);
  EXPECT_EQ(Count(engine::LogLevel::Error, "no sale to undo"), 1);
  EXPECT_EQ(Count(engine::LogLevel::Error, "no item at the selected cell"), 1);
}

}  // namespace
}  // namespace lk
