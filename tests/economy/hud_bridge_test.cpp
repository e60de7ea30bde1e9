// The currency panel and the reward pipeline read and credit the real energy store.
#include "economy/hud_bridge.h"
#include "economy_fixture.h"
#include "hud/hud_seams.h"

namespace econtest {
namespace {

using lk::HeartManager;

class HudBridgeTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    lk::RegisterEconomyWithHud();
  }
  void TearDown() override {
    lk::SeamRegistry::ResetAll();
    EconomyTest::TearDown();
  }
};

TEST_F(HudBridgeTest, EnergyCreditsAndReadsGoToTheHeartStore) {
  HeartManager::LoadHeart();
  Frame();
  HeartManager::UseHeart("MainGame", 10, true);
  ASSERT_EQ(HeartManager::heartCount, 90);
  lk::IHudHearts& hearts = *lk::Seam<lk::IHudHearts>::Find();
  EXPECT_EQ(hearts.HeartCount(), 90);
  EXPECT_FALSE(hearts.IsFullHeart());
  EXPECT_FALSE(hearts.GetHeartTimeStr().empty());

  hearts.AddHeart(10, "Task", false);
  EXPECT_EQ(HeartManager::heartCount, 100);
  EXPECT_EQ(hearts.HeartCount(), 100);
  EXPECT_TRUE(hearts.IsFullHeart());

  EXPECT_FALSE(hearts.HasInfiniteEnergy());
  HeartManager::StartInfiniteEnergy();
  EXPECT_TRUE(hearts.HasInfiniteEnergy());
  EXPECT_FALSE(hearts.GetInfiniteEnergyStr().empty());
}

TEST_F(HudBridgeTest, TheCurrencyPanelsOffersSkipTheirWindowsWithoutAWindowManager) {
  // Without a window manager the pops are skipped rather than crashing.
  lk::Seam<lk::IHudOffers>::Find()->PopShop();
  lk::Seam<lk::IHudOffers>::Find()->PopGetMoreHeart();
}

}  // namespace
}  // namespace econtest
