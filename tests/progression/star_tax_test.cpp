/*
 * Checks how StarTaxManager turns a stored float into the divisor of star prices. The value lives
 * in DB under kKey and is cached in the static percent; GetTaxPercent answers 1.0 while the
 * TaxCoin switch is off, though CurrentTaxPercent still gives the stored value. OnUnlockNewRoom
 * replaces it with the mean difficulty of NewChainManager's chains, unless that mean is unusable.
 * Because of the cache, a value written to DB after a read shows only once percent is zeroed or
 * ReloadOnSyncToClient has run.
 */
#include <cmath>
#include <limits>

#include "framework/db.h"
#include "progression/chains/new_chain_manager.h"
#include "progression/chains/star_tax_manager.h"
#include "progression_fixture.h"

namespace lk::test {
namespace {

class StarTaxTest : public ProgressionTest {
 protected:
  void SetUp() override {
    ProgressionTest::SetUp();
    StarTaxManager::percent = 0;
    ChainSettingData::Instance->isNewRule = true;
    ChainSettingData::Instance->chainTree.clear();
    for (int32_t g : {3, 10}) {
      ChainSettingData::ChainTree t;
      t.containerGroupId = g;
      t.startDisuseLevel = 1;
      ChainSettingData::Instance->chainTree.push_back(t);
    }
    NewChainManager::ChainSettingText = [] { return std::optional<std::string>(); };
    LocalUser::Current->MergeLevel = 1;
  }
  // The manager's instance, the settings loader and the percent are static, so whatever stays set
  // here would reach the next test.
  void TearDown() override {
    chains.reset();
    NewChainManager::Instance = nullptr;
    NewChainManager::ChainSettingText = nullptr;
    StarTaxManager::percent = 0;
    ProgressionTest::TearDown();
  }
  // Rounds up, so a fraction costs a whole star: 30 / 0.8 = 37.5 gives 38.
  static int32_t Price(int32_t stars) {
    return static_cast<int32_t>(std::ceil(static_cast<float>(stars) / StarTaxManager::GetTaxPercent()));
  }
  std::unique_ptr<NewChainManager> chains;
};

TEST_F(StarTaxTest, PercentAppliesOnlyWithTheSwitchAndAfterAFinishedRoom) {
  SetSwitch(&ModuleSwitch::TaxCoin, true);
  EXPECT_EQ(StarTaxManager::GetTaxPercent(), 1.0f);  // nothing stored yet
  StarTaxManager::percent = 0;
  DB::SetFloat(StarTaxManager::kKey, 0.8f);
  EXPECT_EQ(Price(100), 125);
  EXPECT_EQ(Price(30), 38);
  SetSwitch(&ModuleSwitch::TaxCoin, false);
  EXPECT_EQ(StarTaxManager::GetTaxPercent(), 1.0f);
  EXPECT_EQ(StarTaxManager::CurrentTaxPercent(), 0.8f);
}

// Both chains are set because both enter the mean: (0.5 + 0.5) / 2 = 0.5, and 100 / 0.5 = 200.
TEST_F(StarTaxTest, FinishedRoomStoresTheMeanDifficultyEvenWithTheSwitchOff) {
  SetSwitch(&ModuleSwitch::TaxCoin, false);
  chains = std::make_unique<NewChainManager>();
  chains->FindChain(3)->difficulty = 0.5f;
  chains->FindChain(10)->difficulty = 0.5f;
  StarTaxManager::OnUnlockNewRoom();
  EXPECT_EQ(DB::GetFloat(StarTaxManager::kKey), 0.5f);
  SetSwitch(&ModuleSwitch::TaxCoin, true);
  EXPECT_EQ(Price(100), 200);
}

// One NaN difficulty is enough to make the whole mean NaN, whatever chain 10 holds.
TEST_F(StarTaxTest, BrokenMeanKeepsThePreviousPercent) {
  DB::SetFloat(StarTaxManager::kKey, 0.8f);
  chains = std::make_unique<NewChainManager>();
  chains->FindChain(3)->difficulty = std::numeric_limits<float>::quiet_NaN();
  StarTaxManager::OnUnlockNewRoom();
  EXPECT_EQ(DB::GetFloat(StarTaxManager::kKey), 0.8f);
  EXPECT_EQ(StarTaxManager::CurrentTaxPercent(), 0.8f);
  EXPECT_EQ(Count(engine::LogLevel::Error, "mean chain difficulty"), 1);
}

TEST_F(StarTaxTest, RestoreDropsTheCachedPercent) {
  DB::SetFloat(StarTaxManager::kKey, 0.8f);
  EXPECT_EQ(StarTaxManager::CurrentTaxPercent(), 0.8f);
  DB::SetFloat(StarTaxManager::kKey, 0.5f);  // a restored save
  EXPECT_EQ(StarTaxManager::CurrentTaxPercent(), 0.8f);
  StarTaxManager::ReloadOnSyncToClient();
  EXPECT_EQ(StarTaxManager::CurrentTaxPercent(), 0.5f);
}

}  // namespace
}  // namespace lk::test
