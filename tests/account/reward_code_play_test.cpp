// Reward codes in the running game against the local cloud server: a code typed into the contact
// window is redeemed once, also when the server takes its deletion and the game never hears of it.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/online_game_run.h"

namespace {

class RewardCodePlay : public testsupport::OnlineGameRunTest {
 protected:
  RewardCodePlay() : OnlineGameRunTest("code_play") {}
  void SeedCode(const std::string& code) {
    ASSERT_TRUE(server_.Seed(
        {{"buckets",
          {{"RewardCode",
            {{{"code", code},
              {"content", R"({"bp":false,"rewards":{"mergeRewards":[{"type":5,"count":50}],"iconId":0}})"}}}}}}}));
  }
  int Coins() const { return SavedInt("UserCoin"); }
  int Deletes() const {
    int n = 0;
    for (const auto& r : server_.Requests())
      n += r.method == "DELETE" && r.path.find("/buckets/RewardCode/objects/") != std::string::npos;
    return n;
  }
  // Login; the back key for the sign-in calendar; two swipes to the settings page, its support
  // button; the contact window's code field, the code, its redeem button.
  static std::string Redeem(const std::string& code) {
    const std::string field = "tap 11.0 540 1160\ntext 11.5 " + code + "\n";
    return "tap 1.0 540 620\n"
           "back 4.5\n"
           "drag 7.0 800 1300 300 1300 0.12 10\n"
           "drag 8.0 800 1300 300 1300 0.12 10\n"
           "tap 9.5 540 1520\n" +
           field + "tap 12.5 540 980\n";
  }
};

// The game killed the moment the server takes the code's deletion, on a slow disk: the deletion
// went only once the device's record of the redemption was on the disk, so the code typed again
// after the restart is granted, once.
TEST_F(RewardCodePlay, ACodeKilledWhenItsDeleteReachesTheServerIsGrantedAfterTheRestart) {
  SeedCode("gift2027");
  server_.SetFault("DELETE", ".*/buckets/RewardCode/objects/.*", lkcloud::Fault{.afterRoute = [this] { KillGame(); }});
  // Frames run back to back while each file written takes its half second: the run ends with
  // the kill, long before its last frame.
  EXPECT_FALSE(PlayOnline(Redeem("GIFT2027"), 400000, "--skip-intro --slow-disk 0.5")) << Log();
  ASSERT_EQ(kills_, 1) << "the delete never reached the server\n" << Log();
  EXPECT_EQ(server_.ObjectCount("RewardCode"), 0u);
  const int coins = Coins();
  EXPECT_NE(Saved("RewardCodeRedeeming").find("gift2027"), std::string::npos) << "the redemption is on the disk";

  server_.ClearFaults();
  server_.ClearRequests();
  ASSERT_TRUE(PlayOnline(Redeem("GIFT2027"), 20000)) << Log();
  EXPECT_EQ(Coins(), coins + 50) << Log();
  EXPECT_EQ(Deletes(), 1);
  EXPECT_EQ(Saved("RewardCodeRedeeming"), "");
}

// The delete's reply is lost after the server applied it and the request reaches the server again
// from below the game, whose 404 is all the game hears: the code is granted, once.
TEST_F(RewardCodePlay, ACodeWhoseDeleteWasSentAgainBelowTheGameIsGrantedOnce) {
  ASSERT_TRUE(PlayOnline("tap 1.0 540 620\n", 400));
  const int coins = Coins();
  SeedCode("gift2027");
  server_.SetFault("DELETE", ".*/buckets/RewardCode/objects/.*", lkcloud::Fault{.times = 1, .resend = true});
  ASSERT_TRUE(PlayOnline(Redeem("GIFT2027"), 20000)) << Log();
  EXPECT_EQ(Deletes(), 2);
  EXPECT_EQ(server_.ObjectCount("RewardCode"), 0u);
  EXPECT_EQ(Coins(), coins + 50) << Log();
  EXPECT_EQ(Log().find("no found code"), std::string::npos) << Log();
}

}  // namespace
