// What the main board spends and reports reaches the real energy store, profile, offers and
// analytics once the economy registered itself with the board.
#include "economy/board_road_bridge.h"
#include "board/board_seams.h"
#include "board/main_road_seams.h"
#include "economy_fixture.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"

namespace econtest {
namespace {

using lk::HeartManager;

// Runs each test with the economy registered behind the board's seams, so calls made through a
// board interface can be checked in the real stores.
class BoardRoadBridgeTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    lk::RegisterEconomyWithBoard();
    HeartManager::LoadHeart();
    Frame();
  }
  void TearDown() override {
    // The seams outlive a test, so the registration is undone first. The profile and the purchase
    // source are shared as well and are put back to empty values.
    lk::UnregisterEconomyFromBoard();
    lk::LocalUser::Current->Diamond = 0;
    lk::LocalUser::Current->Coins = 0;
    lk::GlobalVars::PurchaseSource.clear();
    EconomyTest::TearDown();
  }
};

TEST_F(BoardRoadBridgeTest, EnergySpentOnTheBoardLeavesTheStoreUntilAnInfiniteItemIsUsed) {
  lk::IBoardHearts* hearts = lk::Seam<lk::IBoardHearts>::Find();
  ASSERT_NE(hearts, nullptr);
  const int32_t before = HeartManager::heartCount;
  hearts->UseHeart("MainGame", 3, true);
  EXPECT_EQ(HeartManager::heartCount, before - 3);
  // Only before - 3 hearts are left, so asking for the full earlier amount is refused.
  EXPECT_FALSE(hearts->CanUseHeart(before));
  hearts->StartInfiniteEnergy();
  EXPECT_TRUE(HeartManager::HasInfiniteEnergy());
  EXPECT_TRUE(hearts->CanUseHeart(before));
  // With infinite energy the same call takes nothing, and the count stays at before - 3.
  hearts->UseHeart("MainGame", 3, true);
  EXPECT_EQ(HeartManager::heartCount, before - 3);
}

TEST_F(BoardRoadBridgeTest, DiamondsAreSpentFromTheProfileAndAShortfallOpensTheOffers) {
  lk::IBoardProfile* profile = lk::Seam<lk::IBoardProfile>::Find();
  ASSERT_NE(profile, nullptr);
  lk::LocalUser::Current->Diamond = 5;
  // 5 diamonds do not cover 8. A refused purchase leaves the balance whole and takes no part of
  // it.
  EXPECT_FALSE(profile->UseDiamond(8, "BuyBubble"));
  EXPECT_EQ(lk::LocalUser::Current->Diamond, 5);
  EXPECT_TRUE(profile->UseDiamond(3, "BuyBubble"));
  EXPECT_EQ(lk::LocalUser::Current->Diamond, 2);
  lk::LocalUser::Current->Coins = 10;
  // 11 is one more than the balance, so this is the nearest amount that must be refused.
  EXPECT_FALSE(profile->UseCoin(11, "Sell"));
  EXPECT_TRUE(profile->UseCoin(4, "Sell"));
  EXPECT_EQ(lk::LocalUser::Current->Coins, 6);
  profile->SetPurchaseSource("MainGameBuyBubble");
  EXPECT_EQ(lk::GlobalVars::PurchaseSource, "MainGameBuyBubble");
  lk::Seam<lk::IBoardOffers>::Find()->ShopPopWindow(true, false);
  ASSERT_EQ(n.shopPops.size(), 1u);
  EXPECT_EQ(n.shopPops[0], std::make_pair(true, false));
}

TEST_F(BoardRoadBridgeTest, BoardEventsReachGameAnalytics) {
  // One event goes through the seam and the other through BoardShell. Both must end up among the
  // sent events.
  lk::Seam<lk::IBoardRoadAnalytics>::Find()->LogEvent("SpecialItem:Use:CopyCam", 4.0f);
  lk::BoardShell::LogEvent("ExplodeGiftID:2101");
  EXPECT_NE(FindSent("SpecialItem:Use:CopyCam"), nullptr);
  EXPECT_NE(FindSent("ExplodeGiftID:2101"), nullptr);
}

}  // namespace
}  // namespace econtest
