// The collection book's counts follow the board record's discovery states while the collection
// rewards are switched on.
#include "board/config/merge_settings.h"
#include "progression/store/item_manual_manager.h"
#include "progression_fixture.h"
#include "shell/module_switch.h"

namespace lk::test {
namespace {

class ItemManualTest : public ProgressionTest {
 protected:
  void SetUp() override {
    ProgressionTest::SetUp();
    SetSwitch(&ModuleSwitch::ManualReward, true);
    // Items of groups 1 and 4, generators of group 3; group 4 is listed twice and counts as an item.
    auto sort = std::make_shared<MergeItemSortSettingData>();
    sort->item = {1, 4};
    sort->container = {3, 4};
    MergeItemSortSettingData::Instance = sort;
  }
  void TearDown() override {
    manual.reset();
    ItemManualManager::Instance = nullptr;
    MergeItemSortSettingData::Instance.reset();
    ProgressionTest::TearDown();
  }
  void Make() {
    manual = std::make_unique<ItemManualManager>();
    manual->OnClaimDataChange = [this] { ++events; };
  }
  void Discover(int32_t mergeId, int32_t state) { logic->userMergeData->mergedInfos[mergeId] = state; }

  std::unique_ptr<ItemManualManager> manual;
  int events = 0;
};

TEST_F(ItemManualTest, CountsUnclaimedDiscoveriesByTabAndFollowsAClaim) {
  Discover(101, 2);
  Discover(402, 2);
  Discover(301, 2);
  Discover(102, 3);
  Discover(1201, 2);  // a group on no tab: counted nowhere
  Make();
  manual->LoadData();
  EXPECT_EQ(manual->TotalCount, 3);
  EXPECT_EQ(manual->NormalCount, 2);
  EXPECT_EQ(manual->ContainerCount, 1);
  EXPECT_EQ(events, 1);
  manual->OnItemClaimed(101);
  EXPECT_EQ(manual->TotalCount, 2);
  EXPECT_EQ(manual->NormalCount, 1);
  EXPECT_EQ(events, 2);
  manual->OnItemMerged(1202);
  EXPECT_EQ(manual->TotalCount, 2);
  EXPECT_EQ(events, 3);
}

TEST_F(ItemManualTest, SwitchedOffCountsNothingAndRaisesNothing) {
  SetSwitch(&ModuleSwitch::ManualReward, false);
  Discover(101, 2);
  Make();
  manual->LoadData();
  manual->OnItemMerged(102);
  manual->OnItemClaimed(101);
  EXPECT_EQ(manual->TotalCount, 0);
  EXPECT_EQ(manual->NormalCount, 0);
  EXPECT_EQ(events, 0);
}

TEST_F(ItemManualTest, SecondInstanceIsRefused) {
  Make();
  EXPECT_THROW(ItemManualManager(), std::runtime_error);
  EXPECT_EQ(ItemManualManager::Instance, manual.get());
}

}  // namespace
}  // namespace lk::test
