// The start state's discount-user check.
#include "tests/shell/boot_support.h"

namespace {

// Moves one value at a time across its threshold and checks the static flag that CheckDiscountUser
// sets.
class DiscountCheck : public boottest::BootTest {};

TEST_F(DiscountCheck, UnpaidPlayersBecomeDiscountUsersByLifetimeDaysAndTheEventIsSentOnce) {
  services.discount = lk::IShellEconomy::DiscountRule{2, 3, 10};
  lk::App::LT = 2;
  lk::StartState::CheckDiscountUser();
  EXPECT_FALSE(lk::GlobalVars::isDiscountUser);
  // The unpaid limit is the rule's 3: two lifetime days fall short and three are enough.
  lk::App::LT = 3;
  lk::StartState::CheckDiscountUser();
  EXPECT_TRUE(lk::GlobalVars::isDiscountUser);
  lk::StartState::CheckDiscountUser();
  // The third call finds the flag already set and must not send the event again.
  EXPECT_EQ(Count("GA StartDiscount"), 1);
  lk::App::LT = 1;
}

TEST_F(DiscountCheck, PayingPlayersCountTheDaysSinceTheirLastPurchase) {
  services.discount = lk::IShellEconomy::DiscountRule{2, 3, 10};
  services.purchaseCount = 5;
  services.lastPurchase = (lk::GlobalVars::TimeNow() - engine::TimeSpan::FromDays(9)).Ticks();
  lk::StartState::CheckDiscountUser();
  EXPECT_FALSE(lk::GlobalVars::isDiscountUser);
  // The rule's 10 is inclusive: nine days don't qualify, exactly ten do.
  services.lastPurchase = (lk::GlobalVars::TimeNow() - engine::TimeSpan::FromDays(10)).Ticks();
  lk::StartState::CheckDiscountUser();
  EXPECT_TRUE(lk::GlobalVars::isDiscountUser);
}

TEST_F(DiscountCheck, WithoutTheRecordNobodyBecomesADiscountUser) {
  // Far above any limit used here, so only the absent rule can keep the flag off.
  lk::App::LT = 99;
  lk::StartState::CheckDiscountUser();
  EXPECT_FALSE(lk::GlobalVars::isDiscountUser);
  lk::App::LT = 1;
}

}  // namespace
