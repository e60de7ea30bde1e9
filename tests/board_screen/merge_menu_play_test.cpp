// The side menu in the running binary: its shop button opens the shop over the board, and the
// back key leaves the board for the map when no popup is open.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/common/game_run.h"

namespace {

const std::pair<float, float> kShopButton{1000, 310};
// The shop's first offer button, and a point of the item bar's light panel.
const std::pair<float, float> kFirstOffer{540, 1656};
const std::pair<float, float> kBarPanel{300, 450};

class MergeMenuPlay : public testsupport::GameRunTest {
 protected:
  MergeMenuPlay() : GameRunTest("merge_menu_play") {}
  bool Play(const std::string& gestures, int frames) {
    return GameRunTest::Play("tap 1.0 540 620\n" + gestures, frames, "--skip-intro --enter-board");
  }
};

TEST_F(MergeMenuPlay, TheShopButtonOpensTheShop) {
  ASSERT_TRUE(Play("", 540));
  const auto board = Pixel(kFirstOffer.first, kFirstOffer.second);
  ASSERT_TRUE(Play(Tap(7.0, kShopButton), 540));
  const auto shop = Pixel(kFirstOffer.first, kFirstOffer.second);
  EXPECT_NE(shop, board);
  EXPECT_GT(shop[1], shop[0] + 40) << "the offer's green button";
  EXPECT_EQ(ErrorLines(), "");
}

TEST_F(MergeMenuPlay, TheBackKeyLeavesTheBoard) {
  ASSERT_TRUE(Play("", 540));
  EXPECT_GT(Brightness(kBarPanel), 600) << "the board screen with its item bar";
  ASSERT_TRUE(Play("back 7.0\n", 540));
  EXPECT_LT(Brightness(kBarPanel), 500) << "the map is back";
  EXPECT_EQ(ErrorLines(), "");
}

}  // namespace
