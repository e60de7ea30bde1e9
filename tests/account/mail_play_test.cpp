// Server mail in the running game against the local cloud server: a seeded mail shows in the mail
// box opened from the HUD's mail button, its claim pays once, and neither a second claim nor a
// restart pays again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/common/online_game_run.h"

namespace {

constexpr const char* kGiftMail = "6a4f2e000000000000000101";

class MailPlay : public testsupport::OnlineGameRunTest {
 protected:
  MailPlay() : OnlineGameRunTest("mail_play") {}
  // A played save whose player has reached merge level 4, where mail opens.
  void PrepareLevel4() {
    ASSERT_TRUE(PlayOnline(kLogin, 400));
    SetSavedInt("MergeLevel", 4);
  }
  int Coins() const { return std::stoi(Saved("UserCoin").empty() ? "0" : Saved("UserCoin")); }
  std::string AcceptList() const {
    std::string out;
    for (const auto& r : server_.Requests())
      if (r.path.find("/buckets/UserMailTable/objects") != std::string::npos &&
          r.body.find("AcceptMailList") != std::string::npos)
        out = r.body;
    return out;
  }

  static constexpr const char* kLogin = "tap 1.0 540 620\n";
  // Headless frames run back to back while the server answers in real time: the taps wait long
  // enough in game time for the login and the mail's replies. Login, the back key for the sign-in calendar and for the
  // starter offer the popup queue brings next, the HUD's mail button, the first cell of the box, the detail's claim
  // button.
  static constexpr const char* kOpenAndClaim =
      "tap 1.0 540 620\n"
      "back 150.0\n"
      "back 170.0\n"
      "tap 200.0 960 1825\n"
      "tap 202.0 540 1660\n"
      "tap 204.0 540 620\n";
};

TEST_F(MailPlay, ASeededMailOpensFromTheHudAndItsRewardIsClaimedOnce) {
  PrepareLevel4();
  const int before = Coins();
  server_.ClearRequests();
  ASSERT_TRUE(PlayOnline(kOpenAndClaim, 13000));
  const std::string log = Log();
  EXPECT_EQ(Coins(), before + 100) << log;
  EXPECT_NE(AcceptList().find(kGiftMail), std::string::npos) << log;
  EXPECT_EQ(log.find("多语言配置错误"), std::string::npos) << log;
  EXPECT_EQ(log.find("邮件解析错误"), std::string::npos) << log;

  // A restart and the same taps: the mail is claimed, nothing is paid again.
  server_.ClearRequests();
  ASSERT_TRUE(PlayOnline(kOpenAndClaim, 13000));
  EXPECT_EQ(Coins(), before + 100) << Log();
  EXPECT_EQ(AcceptList(), "") << "nothing more is saved";
}

// The mail box's title stands on its panel, below the panel's top edge, not across it.
TEST_F(MailPlay, TheMailBoxTitleSitsOnItsPanel) {
  PrepareLevel4();
  ASSERT_TRUE(PlayOnline("tap 1.0 540 620\nback 150.0\nback 170.0\ntap 200.0 960 1825\n", 12300));
  engine::TextureData shot;
  ASSERT_TRUE(Screenshot(shot));
  // The title's brown glyphs in the panel's top part; the panel's top edge is at 1935.
  double sum = 0;
  int n = 0;
  for (float y = 1780; y < 2020; y += 2)
    for (float x = 300; x < 780; x += 2) {
      const auto c = PixelOf(shot, x, y);
      if (std::abs(c[0] - 77) < 20 && std::abs(c[1] - 51) < 20 && std::abs(c[2] - 26) < 20) {
        sum += y;
        ++n;
      }
    }
  ASSERT_GT(n, 20) << "the title is drawn";
  EXPECT_LT(sum / n, 1900) << "the title's middle is below the panel's top edge";
}

}  // namespace
