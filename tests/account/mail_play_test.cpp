// Server mail in the running game against the local cloud server: a seeded mail shows in the mail
// box opened from the HUD's mail button, its claim pays once, and neither a second claim nor a
// restart pays again. A mail of three rewards shows them in its cell; one of five shows a box whose
// tip lists the five with their counts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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
  // The claim's save reaches the disk before the accept is sent: frames after the claim leave
  // real time for both.
  ASSERT_TRUE(PlayOnline(kOpenAndClaim, 20000));
  const std::string log = Log();
  EXPECT_EQ(Coins(), before + 100) << log;
  EXPECT_NE(AcceptList().find(kGiftMail), std::string::npos) << log;
  EXPECT_EQ(log.find("多语言配置错误"), std::string::npos) << log;
  EXPECT_EQ(log.find("邮件解析错误"), std::string::npos) << log;

  // A restart and the same taps: the mail is claimed, nothing is paid again.
  server_.ClearRequests();
  ASSERT_TRUE(PlayOnline(kOpenAndClaim, 20000));
  EXPECT_EQ(Coins(), before + 100) << Log();
  EXPECT_EQ(AcceptList(), "") << "nothing more is saved";
}

// The game killed the moment the server takes the mail's accept: its goods were on the disk
// before the accept went, so the next start finds the mail claimed and pays the 100 coins and 5
// diamonds then, once.
TEST_F(MailPlay, AClaimKilledWhenTheServerTakesItsAcceptIsPaidOnceAtTheNextStart) {
  PrepareLevel4();
  const int coins = Coins(), diamonds = SavedInt("UserDiamond");
  server_.SetFault("POST", ".*/buckets/UserMailTable/objects.*",
                   lkcloud::Fault{.bodyHas = "AcceptMailList", .afterRoute = [this] { KillGame(); }});
  // The run ends with the kill, long before its last frame.
  EXPECT_FALSE(PlayOnline(kOpenAndClaim, 400000)) << Log();
  ASSERT_EQ(kills_, 1) << "the accept never reached the server\n" << Log();
  EXPECT_NE(AcceptList().find(kGiftMail), std::string::npos);
  EXPECT_EQ(Coins(), coins) << "not paid before the kill";

  server_.ClearFaults();
  server_.ClearRequests();
  ASSERT_TRUE(PlayOnline(kLogin, 20000)) << Log();
  EXPECT_EQ(Coins(), coins + 100) << Log();
  EXPECT_EQ(SavedInt("UserDiamond"), diamonds + 5);
  EXPECT_EQ(Saved("MailClaims"), "");
  EXPECT_NE(Log().find("was accepted without its goods being paid; paid now"), std::string::npos) << Log();
  EXPECT_EQ(AcceptList(), "") << "nothing more is saved";
}

// The seeded gift mail has five rewards (coins, diamonds, hearts, experience, stars); a second mail
// brings three. Frames: the box (every second frame kept), then the gift's detail with its box
// tip opened by a tap on the box.
TEST_F(MailPlay, ThreeRewardsShowInTheirCellAndTheBoxTipOfFiveShowsEachWithItsCount) {
  PrepareLevel4();
  lkcloud::Json seed;
  seed["buckets"]["GameMailTable"] = lkcloud::Json::array(
      {{{"_id", "6a4f2e000000000000000103"},
        {"Account", "0"},
        {"StartVersion", 0},
        {"EndVersion", 0},
        {"MailType", 1},
        {"ExtraData", R"({"mailSetting":{"$type":"CloudMailSettingData_NormalReward","rewards":{"mergeRewards":[)"
                      R"({"type":5,"count":30},{"type":1,"count":3},{"type":2,"count":6}]}}})"}}});
  seed["buckets"]["LocalizationMailTable"] = lkcloud::Json::array({{{"MailID", "6a4f2e000000000000000103"},
                                                                    {"Language", "English"},
                                                                    {"Title", "Three gifts"},
                                                                    {"Content", "Three small things."}}});
  ASSERT_TRUE(server_.Seed(seed));
  const std::filesystem::path samples = dir_ / "samples";
  ASSERT_TRUE(
      PlayOnline("tap 1.0 540 620\nback 150.0\nback 170.0\ntap 200.0 960 1825\ntap 202.0 540 1660\n"
                 "tap 204.0 540 910\n",
                 12300, "--skip-intro --sample-frames 48 --sample-dir " + samples.string()));
  // Pixels of a design rectangle that are neither the panel's cream nor its brown text.
  auto colourful = [](const engine::TextureData& shot, float x0, float y0, float x1, float y1, auto test) {
    int n = 0;
    for (float y = y0; y < y1; y += 2)
      for (float x = x0; x < x1; x += 2) n += test(PixelOf(shot, x, y));
    return n;
  };
  auto blue = [](std::array<int, 3> c) { return c[2] > 180 && c[0] < 140; };
  auto gold = [](std::array<int, 3> c) { return c[0] > 200 && c[1] > 150 && c[2] < 90; };
  auto text = [](std::array<int, 3> c) { return c[0] < 110 && c[1] < 90 && c[2] < 70; };
  engine::TextureData box;
  ASSERT_TRUE(engine::LoadImageFile((samples / "frame_012096.png").string(), box));
  // The box: the gift's cell shows its box picture; the three-reward cell its coins, diamonds and
  // hearts with their counts.
  EXPECT_GT(colourful(box, 440, 1560, 800, 1700, [](std::array<int, 3> c) { return c[0] > 200 && c[1] < 80; }), 20)
      << "the gift box's red ribbon";
  EXPECT_GT(colourful(box, 440, 1000, 800, 1160, gold), 20) << Log();
  EXPECT_GT(colourful(box, 440, 1000, 800, 1160, blue), 20);
  EXPECT_GT(colourful(box, 440, 1000, 800, 1060, text), 10) << "their counts";
  // The gift's box tip: its five pictures (more than the template's coin) and their counts.
  engine::TextureData tip;
  ASSERT_TRUE(Screenshot(tip));
  EXPECT_GT(colourful(tip, 150, 1000, 930, 1180, blue), 20) << "the diamonds, not only a coin";
  EXPECT_GT(colourful(tip, 150, 1000, 930, 1060, text), 10) << "the counts";
  EXPECT_EQ(AcceptList(), "") << "looking claims nothing";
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
