// Buying in the shop with the game binary and the local store: the store hears that a paid order
// is granted only once the save holding its goods is on the disk, so a process killed the moment
// the store is told keeps the goods, once.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/common/game_run.h"

namespace {

class ShopPlay : public testsupport::GameRunTest {
 protected:
  ShopPlay() : GameRunTest("shop_play") {}
  static std::string At(const char* when) { return std::string("--skip-intro --start-time ") + when; }
  std::string Unconfirmed() const {
    std::ifstream in(dir_ / "data" / "local_store_unconfirmed.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

// The HUD's shop page, and its first diamond offer (100 diamonds).
const char kShopAndBuy[] = "tap 6.0 94 80\ntap 8.0 540 1650\n";

TEST_F(ShopPlay, KilledAsTheStoreHearsOfTheOrderTheDiamondsAreKeptOnce) {
  // The store's first write is the receipt, its second the confirmation. The confirmation waits
  // for the save, which may still be with the writer when this short run quits: the next start
  // then confirms the order as it finds it granted, and is killed there.
  const std::string kill = " --kill-at-write local_store_unconfirmed.json:renamed:";
  bool killed = !Play(testsupport::kLoginToMap + kShopAndBuy, 700, At("2027-03-01T09:00:00") + kill + "2");
  if (!killed) {
    ASSERT_EQ(Saved("UserDiamond"), "1100") << "a run that quit holds the goods";
    killed = !Play(testsupport::kLoginToMap, 300, At("2027-03-01T09:05:00") + kill + "1");
  }
  ASSERT_TRUE(killed);
  ASSERT_NE(Log().find("killed at renamed"), std::string::npos) << Log();

  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300, At("2027-03-01T09:10:00")));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_EQ(Saved("UserDiamond"), "1100");
  EXPECT_EQ(Saved("TotalPurchase").substr(0, 4), "0.99");
  EXPECT_EQ(Unconfirmed(), R"({"values":[]})");
}

}  // namespace
