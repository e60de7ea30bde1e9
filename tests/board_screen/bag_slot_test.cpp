#include "board_view_fixture.h"
#include "framework/db.h"
#include "shell/global_vars.h"

namespace lk::test {
namespace {

class BagSlotTest : public BoardViewFixture {
 protected:
  void TearDown() override {
    DB::DeleteKey("IsLowerPriceBagUser");
    BoardViewFixture::TearDown();
  }
};

// The price a slot shows is what the slot would really cost now.
TEST_F(BagSlotTest, AnUnlockableSlotShowsTheRemainingPriceLowerPriceRuleIncluded) {
  auto& lock = config->bagConfig.lockItems(1, 1);
  lock.unlockType = MergeBagConfig::UnlockType::ByMoney;
  lock.price = 15;
  logic->userMergeData->bagLockInfos(1, 1) = 1;
  GlobalVars::SetIsLowerPriceBagUser(true);
  view->InitGame();
  BagGridView* slot = view->GetBagGridView(1, 1);
  ASSERT_TRUE(slot && slot->price);
  EXPECT_EQ(slot->price->text(), "8");
  logic->userMergeData->bagProgress(1, 1) = 3;
  slot->Refresh();
  EXPECT_EQ(slot->price->text(), "5");
}

}  // namespace
}  // namespace lk::test
