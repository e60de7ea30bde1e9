// A level-up of the profile reaches the game's real managers through the registered features:
// the chain manager (still at the old level), the starter gift, the flash sales and the trace
// analytics' milestone events.
#include <any>

#include "economy/level_up_features.h"
#include "economy/offer_managers.h"
#include "economy_fixture.h"
#include "progression/chains/new_chain_manager.h"
#include "shell/local_user.h"
#include "shell/setting_records.h"

namespace econtest {
namespace {

// A level table of ten experience per level and no rewards.
class TenPerLevel : public lk::ILevelBoard {
 public:
  bool HasTable() override { return true; }
  int32_t GetLevelExp(int32_t) override { return 10; }
  std::any GetLevelReward(int32_t) override { return {}; }
  void SaveLevelReward(const std::any&) override {}
  void SendLevelReward() override {}
};

class LevelUpFeaturesTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    lk::Seam<lk::ILevelBoard>::Replace(&board);
    lk::RegisterLevelUpFeatures();
    lk::NewChainManager::ChainSettingText = [] { return std::optional<std::string>(); };
    lk::LocalUser::Current->MergeLevel = 4;
    lk::LocalUser::Current->MergeExp = 0;
    n.mergeLevel = 5;  // the level the economy reads once the profile moved on
    lk::StartGiftManager::Reset();
    lk::FlashSalesManager::Reset();
  }
  void TearDown() override {
    chains.reset();
    lk::NewChainManager::ChainSettingText = nullptr;
    lk::ChainSettingData::Instance.reset();
    lk::StartGiftSettingData::Instance.reset();
    lk::FlashSalesSettingData::Instance.reset();
    lk::StartGiftManager::Reset();
    lk::FlashSalesManager::Reset();
    lk::LocalUser::Current->MergeLevel = 0;
    lk::LocalUser::Current->MergeExp = 0;
    lk::LocalUser::Current->WaittingShowLevelUp = false;  // would hold the popup queue of later tests
    lk::SeamRegistry::ResetAll();
    EconomyTest::TearDown();
  }
  TenPerLevel board;
  std::unique_ptr<lk::NewChainManager> chains;
};

TEST_F(LevelUpFeaturesTest, LevelUpReachesTheChainManagerAtTheOldLevelAndTheOffers) {
  // The chain becomes active at 5 and retires at 6: asked at the old level it turns active; asked
  // after the profile moved on it would retire.
  auto settings = std::make_shared<lk::ChainSettingData>();
  settings->isNewRule = true;
  auto& tree = settings->chainTree.emplace_back();
  tree.containerGroupId = 3;
  tree.startDisuseLevel = -1;
  tree.activeLevel = 5;
  tree.finishDisuseLevel = 6;
  lk::ChainSettingData::Instance = settings;
  chains = std::make_unique<lk::NewChainManager>();
  auto start = std::make_shared<lk::StartGiftSettingData>();
  start->openLevel = 5;
  start->durationSeconds = 3600;
  lk::StartGiftSettingData::Instance = start;
  auto sales = std::make_shared<lk::FlashSalesSettingData>();
  sales->OpenFlashSalesLevel = 5;
  lk::FlashSalesSettingData::Instance = sales;

  lk::LocalUser::Current->AddMergeExp(10, "Test", false);

  EXPECT_EQ(lk::LocalUser::Current->MergeLevel, 5);
  ASSERT_EQ(chains->userData.userChains.size(), 1u);
  EXPECT_EQ(chains->userData.userChains[0].state, lk::NewChainManager::UserChainState::Active);
  EXPECT_TRUE(lk::DB::HasKey(lk::StartGiftManager::kEndKey));
  EXPECT_TRUE(lk::FlashSalesManager::inited);
  EXPECT_NE(FindSent("T0Q2"), nullptr);  // the trace analytics' milestone of level 5
}

TEST_F(LevelUpFeaturesTest, ClosedOffersStayClosed) {
  auto start = std::make_shared<lk::StartGiftSettingData>();
  start->openLevel = 8;
  lk::StartGiftSettingData::Instance = start;
  auto sales = std::make_shared<lk::FlashSalesSettingData>();
  sales->OpenFlashSalesLevel = 8;
  lk::FlashSalesSettingData::Instance = sales;
  lk::LocalUser::Current->AddMergeExp(10, "Test", false);
  EXPECT_EQ(lk::LocalUser::Current->MergeLevel, 5);
  EXPECT_FALSE(lk::DB::HasKey(lk::StartGiftManager::kEndKey));
  EXPECT_FALSE(lk::FlashSalesManager::inited);
}

}  // namespace
}  // namespace econtest
