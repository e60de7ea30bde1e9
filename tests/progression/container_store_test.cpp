/*
 * Drives the container store through a generator's whole path: its chain is retired, its grid
 * opens, the generator is put in, the reward is paid and the generator comes back out. The fixture
 * replaces the store's neighbours with one recorder before a store is made, so a test can check
 * the board, the states and the outgoing calls together. A store loads its saved record when it is
 * constructed, so settings and saved text must be in place before Make. The later tests cover
 * refused moves, loading of odd records, and the old rule, where a basket is stored instead of the
 * generator itself.
 */
#include "board/config/reward_pipeline.h"
#include "board/merge_task_manager.h"
#include "framework/db.h"
#include "progression/chains/chain_seams.h"
#include "progression/store/container_store_manager.h"
#include "progression_fixture.h"
#include "shell/shell_seams.h"

namespace lk::test {
namespace {

using Store = ContainerStoreManager;
using S = Store::ItemState;
using R = Store::RewardState;

// One object implements five interfaces, so a single list holds the calls that reach any of them.
// Calls the tests don't look at are dropped or answered with a neutral value.
struct StoreNeighbours : IShellAnalytics, IChainEventAnalytics, IGameRewardManager, IBoardRewardPopup, IBoardWindows {
  std::vector<std::string> calls;
  void GALogEvent(std::string_view n) override { calls.push_back("GA " + std::string(n)); }
  void GALogEvent(std::string_view n, int32_t) override { calls.push_back("GA " + std::string(n)); }
  void GALogEvent(std::string_view n, float) override { calls.push_back("GA " + std::string(n)); }
  void GALogSumEvent(std::string_view, float, float) override {}
  void AppLogEvent(std::string_view n, const std::vector<Parameter>&) override {
    calls.push_back("App " + std::string(n));
  }
  void TraceDictionary(std::string_view, const TraceValues&) override {}
  std::string TraceUID() override { return ""; }
  int32_t LT() override { return 0; }
  double TotalPurchase() override { return 0; }
  std::string DeviceId() override { return ""; }
  // The third argument is left out of the recorded text, so a test can't tell calls apart by it.
  void Track_disuse_tree(int32_t g, std::string_view s, std::string_view) override {
    calls.push_back("disuse_tree " + std::to_string(g) + " " + std::string(s));
  }
  void Track_container_lost(int32_t g, int32_t p, int32_t h, int32_t n) override {
    calls.push_back("container_lost " + std::to_string(g) + " " + std::to_string(p) + " " + std::to_string(h) + " " +
                    std::to_string(n));
  }
  // Records the reward type as its number, then the count and the source: type 1 with a count of 7
  // from the store reads "Append 1 7 ContainerStore". It returns the recorder itself so that
  // chained calls end up here too.
  IGameRewardManager& Append(const MergeReward& r, std::string_view source) override {
    calls.push_back("Append " + std::to_string(int(r.type)) + " " + std::to_string(r.count) + " " +
                    std::string(source));
    return *this;
  }
  IGameRewardManager& BoxId(int32_t) override { return *this; }
  void Finished() override { calls.push_back("Finished"); }
  void PopNewContainer(bool, int32_t, int32_t) override {}
  void PopGetMoreHeart() override {}
  void ItemBarSetSelectPos(Position, bool) override {}
  void ItemBarChangeTypeMergeItem() override {}
  void ShowTips(std::string_view) override {}
  void PlayCollectDancePartyItemEffect(int32_t, int32_t) override {}
  void MenuOnPushToBag(bool s) override { calls.push_back(std::string("OnPushToBag ") + (s ? "1" : "0")); }
  // Compares whole strings, so an expected call must be spelled with its prefix, spaces and
  // arguments exactly as the recorders above build it.
  int Count(std::string_view call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

class ContainerStoreTest : public ProgressionTest {
 protected:
  // The seams are replaced before any test can call Make, so a store that talks to its neighbours
  // while loading already reaches the recorder.
  void SetUp() override {
    ProgressionTest::SetUp();
    Seam<IShellAnalytics>::Replace(&n);
    Seam<IChainEventAnalytics>::Replace(&n);
    Seam<IGameRewardManager>::Replace(&n);
    Seam<IBoardRewardPopup>::Replace(&n);
    Seam<IBoardWindows>::Replace(&n);
    SetSwitch(&ModuleSwitch::ContainerStore, true);
    auto& s = *ChainSettingData::Instance;
    s.isNewRule = true;
    // This count comes back in the recorded Append call when the reward is claimed.
    s.inStoreReward = 7;
    s.chainTree.emplace_back().containerGroupId = 6;  // after the fixture's group 3
  }
  // The store goes first, while its neighbours are still in place. The seams must then be cleared
  // because they point at n, which dies with this fixture.
  void TearDown() override {
    store.reset();
    Store::Instance = nullptr;
    Seam<IShellAnalytics>::Replace(nullptr);
    Seam<IChainEventAnalytics>::Replace(nullptr);
    Seam<IGameRewardManager>::Replace(nullptr);
    Seam<IBoardRewardPopup>::Replace(nullptr);
    Seam<IBoardWindows>::Replace(nullptr);
    ProgressionTest::TearDown();
  }
  // Destroys the old store before building the next; a plain assignment would construct the new
  // one while the old one still lived. Called a second time in a test, it acts as a restart that
  // reads back what was saved.
  Store& Make() {
    store.reset();
    store = std::make_unique<Store>();
    return *store;
  }
  // Retires group 3 and opens its grid as a level-up and its window would.
  void OpenGrid() {
    // The order matters: the state goes from Disused to Unlock and then to NewGrid, and each call
    // picks up the state the one before it left.
    store->SetItemState(3, S::Disused);
    store->TryUnlockStoreGrid();
    store->TryAddNewGrid();
  }
  // A merge id is the group times 100 plus the level, so 304 is group 3 at level 4. An empty cell
  // gives false rather than a crash.
  bool IsTop(int32_t x, int32_t y, bool bag) {
    auto item = bag ? logic->GetBagItem(x, y) : logic->GetAreaItem(x, y);
    return item && item->MergeId() == 304;
  }

  StoreNeighbours n;
  std::unique_ptr<Store> store;
};

TEST_F(ContainerStoreTest, AFreshPlayerHasEveryChainInUseAndNoGrid) {
  Make();
  // The groups come in the order of the chain tree: the fixture's 3, then the 6 added in SetUp.
  EXPECT_EQ(store->GetAllStoreGroups(), (std::vector<int32_t>{3, 6}));
  EXPECT_EQ(store->GetItemState(3), S::Using);
  EXPECT_EQ(store->GetItemState(42), S::Using);  // unknown
  EXPECT_FALSE(store->IsActive());
  EXPECT_EQ(store->GetNewItemCount(), 0);
  // -1 means that no group is in that state.
  EXPECT_EQ(store->GetUnlockGroup(), -1);
  EXPECT_EQ(store->GetDisusedGroup(), -1);
}

TEST_F(ContainerStoreTest, ARetiredGeneratorGoesThroughItsGridAndPaysOnce) {
  Make();
  store->SetItemState(3, S::Disused);
  EXPECT_EQ(store->GetDisusedGroup(), 3);
  store->TryUnlockStoreGrid();
  EXPECT_EQ(store->GetItemState(3), S::Unlock);
  EXPECT_EQ(store->GetUnlockGroup(), 3);
  // Unlocking alone doesn't make the store active; that takes the opened grid below.
  EXPECT_FALSE(store->IsActive());
  store->TryAddNewGrid();
  EXPECT_EQ(store->GetItemState(3), S::NewGrid);
  EXPECT_EQ(store->GetItem(3)->rewardState, R::Unlock);
  EXPECT_TRUE(store->IsActive());
  EXPECT_EQ(store->GetNewItemCount(), 1);
  EXPECT_EQ(n.Count("GA ContainerStoreUnlock:3"), 1);
  EXPECT_EQ(n.Count("disuse_tree 3 StoreUnlock"), 1);
  EXPECT_FALSE(store->ClaimReward(3));  // not earned yet

  Put(2, 4, Item(304));
  // Storing does three things at once: it empties the cell, keeps the generator in the entry and
  // turns the reward from Unlock to WaitClaim.
  ASSERT_TRUE(store->MoveToStore(3, 2, 4));
  EXPECT_EQ(store->GetItemState(3), S::InStore);
  EXPECT_EQ(store->GetItem(3)->rewardState, R::WaitClaim);
  EXPECT_FALSE(logic->GetAreaItem(2, 4));
  EXPECT_EQ(store->GetInStoreItem(3)->MergeId(), 304);
  EXPECT_EQ(n.Count("GA ContainerStorePutIn:3"), 1);
  store->SetItemState(3, S::Disused);  // ignored on a stored entry
  EXPECT_EQ(store->GetItemState(3), S::InStore);

  ASSERT_TRUE(store->ClaimReward(3));
  EXPECT_EQ(n.Count("Append 1 7 ContainerStore"), 1);
  EXPECT_EQ(n.Count("Finished"), 1);
  EXPECT_FALSE(store->ClaimReward(3));

  ASSERT_TRUE(store->MoveToArea(3));
  EXPECT_EQ(store->GetItemState(3), S::OutStore);
  EXPECT_TRUE(IsTop(0, 0, false));  // the first empty cell
  EXPECT_FALSE(store->GetInStoreItem(3));
  ASSERT_TRUE(store->MoveToStore(3, 0, 0));
  EXPECT_EQ(store->GetItem(3)->rewardState, R::Claimed);  // never re-opened
  EXPECT_EQ(n.Count("GA ContainerStorePutIn:3"), 1);      // only from a new grid
  EXPECT_FALSE(store->ClaimReward(3));
  EXPECT_EQ(n.Count("Append 1 7 ContainerStore"), 1);
}

TEST_F(ContainerStoreTest, RefusedMovesChangeNothing) {
  Make();
  Put(2, 4, Item(304));
  // A matching generator is on the cell, so the refusal comes from the state alone, which is still
  // Using.
  EXPECT_FALSE(store->MoveToStore(3, 2, 4));  // grid not open
  OpenGrid();
  Put(2, 4, Item(303));
  EXPECT_FALSE(store->MoveToStore(3, 2, 4));  // no top-level generator anywhere
  EXPECT_EQ(store->GetItemState(3), S::NewGrid);
  EXPECT_FALSE(store->MoveToArea(3));  // not stored
  // A stored entry whose record holds no generator (an old-rule record) cannot be taken out.
  store->SetItemState(3, S::InStore);
  EXPECT_FALSE(store->MoveToArea(3));
  EXPECT_EQ(store->GetItemState(3), S::InStore);
  EXPECT_GE(Count(engine::LogLevel::Error, "holds no generator"), 1);
  // A full board takes nothing out.
  store->SetInStoreItem(3, *Item(304));
  FillBoard(101);
  EXPECT_FALSE(store->MoveToArea(3));
  EXPECT_TRUE(store->GetInStoreItem(3));
}

TEST_F(ContainerStoreTest, TheNewRuleTakesTheFirstTopGeneratorBoardBeforeBagColumnsFirst) {
  Make();
  OpenGrid();
  Put(1, 0, Item(304));
  Put(0, 5, Item(304), true);
  // -1, -1 names no cell, so the store searches by itself. It takes the bag's generator in column
  // 0 and leaves the board's in column 1: the lower column counts before the choice between board
  // and bag.
  ASSERT_TRUE(store->MoveToStore(3, -1, -1));
  EXPECT_FALSE(logic->GetBagItem(0, 5));
  EXPECT_TRUE(IsTop(1, 0, false));
}

TEST_F(ContainerStoreTest, TheRecordRoundTripsAndAStoredItemReadsBack) {
  Make();
  OpenGrid();
  Put(2, 4, Item(304));
  ASSERT_TRUE(store->MoveToStore(3, 2, 4));
  store->SaveUserData();
  const std::string text = DB::GetString(Store::KEY_CONTAINER_DATA);
  EXPECT_NE(text.find("\"keys\":[3,6]"), std::string::npos) << text;
  EXPECT_NE(text.find("\"groupId\":-1"), std::string::npos) << text;  // group 6 holds nothing
  // An entry saved as taken out but still holding its generator reads as stored.
  auto record = KsJson::FromEngineJson<Store::DictStoreItem>(text);
  // Makes state and content disagree. Loading goes by the content, so the generator stays
  // reachable in the store.
  record->at(3).itemState = S::OutStore;
  DB::SetString(Store::KEY_CONTAINER_DATA, KsJson::ToEngineJson(*record));
  Make();
  EXPECT_EQ(store->GetItemState(3), S::InStore);
  EXPECT_EQ(store->GetInStoreItem(3)->MergeId(), 304);
  // The saved group of -1 loads as no item, not as an item of group -1.
  EXPECT_FALSE(store->GetInStoreItem(6));
  EXPECT_TRUE(store->IsActive());
}

TEST_F(ContainerStoreTest, AnUnreadableRecordIsKeptAsideAndTheStoreStartsAgain) {
  // The text breaks off inside the first value, so it can't be parsed. The copy under the second
  // key must match it to the letter.
  DB::SetString(Store::KEY_CONTAINER_DATA, "{\"keys\":[3],\"values\":[{\"itemState\":");
  Make();
  EXPECT_EQ(Count(engine::LogLevel::Error, "容器仓库数据加载失败："), 1);
  EXPECT_EQ(DB::GetString(Store::KEY_CONTAINER_DATA_CORRUPT), "{\"keys\":[3],\"values\":[{\"itemState\":");
  EXPECT_EQ(store->GetItemState(3), S::Using);
}

TEST_F(ContainerStoreTest, TheOldRuleStoresEveryBasketAndSweepsTheChainIntoIt) {
  ChainSettingData::Instance->isNewRule = false;
  Make();
  OpenGrid();
  // Each call makes a new basket, so the two cells below don't share one object. Its
  // containerBagGroupId ties it to the contents kept for group 3.
  auto basket = [] {
    auto b = Item(5400);
    b->containerBagGroupId = 3;
    return b;
  };
  Put(0, 1, basket());
  Put(3, 2, basket());
  Put(4, 4, Item(301));
  Put(5, 5, Item(301), true);
  // Both baskets leave the board for one store entry, and the generators on the board and in the
  // bag go into the contents, where 301 and 301 become one 302.
  ASSERT_TRUE(store->MoveToStore(3, -1, -1));
  EXPECT_FALSE(logic->GetAreaItem(0, 1));
  EXPECT_FALSE(logic->GetAreaItem(3, 2));
  EXPECT_FALSE(logic->GetAreaItem(4, 4));
  EXPECT_FALSE(logic->GetBagItem(5, 5));
  auto contents = logic->userMergeData->GetContainerBag(3);
  ASSERT_TRUE(contents);
  ASSERT_EQ(contents->mergeItemList.size(), 1u);  // the two level-1 generators merged
  EXPECT_EQ(contents->mergeItemList[0]->MergeId(), 302);
  EXPECT_EQ(n.Count("OnPushToBag 1"), 1);
  EXPECT_EQ(store->GetItemState(3), S::InStore);
  // Taken out, the basket comes back onto the first empty cell.
  ASSERT_TRUE(store->MoveToArea(3));
  auto back = logic->GetAreaItem(0, 0);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->groupId, 54);
  EXPECT_EQ(back->containerBagGroupId, 3);
}

TEST_F(ContainerStoreTest, TheOldRuleConsumesTheBasketStillWaitingAmongThePendingRewards) {
  ChainSettingData::Instance->isNewRule = false;
  Make();
  OpenGrid();
  auto pending = std::make_shared<UserMergeData::RewardItem>();
  // No basket lies on the board or in the bag, so the move can only succeed by using up this
  // pending reward.
  pending->mergeId = 5400;
  logic->userMergeData->rewardItems.push_back(pending);
  ASSERT_TRUE(store->MoveToStore(3, -1, -1));
  EXPECT_TRUE(logic->userMergeData->rewardItems.empty());
  EXPECT_EQ(store->GetItemState(3), S::InStore);
}

}  // namespace
}  // namespace lk::test
