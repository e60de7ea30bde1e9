// The merge race in the running game against the local cloud server: on a race day a player at
// the race's open level finds the race button on the HUD, its invitation joins a room, and the
// race board opens with its lanes; a player without a racing name gets the name panel first. On
// the main board the item bar's race tab leads to the invitation and loses its dot once the
// player races.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/online_game_run.h"

namespace {

class RacePlay : public testsupport::OnlineGameRunTest {
 protected:
  // A Monday: the first race activity's three-day window is open. The server's clock starts on it.
  RacePlay() : OnlineGameRunTest("race_play") { startTime_ = "2026-12-28T10:00:00"; }
  bool PlayOnRaceDay(const std::string& gestures, int frames) { return PlayOnline(gestures, frames, "--skip-intro"); }
  // A logged-in player who has reached the race's level.
  void PrepareRacer() {
    ASSERT_TRUE(PlayOnRaceDay(kLogin, 400));
    SetSavedInt("MergeLevel", 9);
    // The energy booster, open from this level, counts as introduced and offered today.
    SetSavedInt("EnergyBoosterOpened", 1);
    SetSavedInt("EnergyBooster_PopTip", 1);
  }
  const lkcloud::LoggedRequest* LastPlayerSave() const {
    static lkcloud::LoggedRequest last;
    bool found = false;
    for (const auto& r : server_.Requests())
      if (r.method == "POST" && r.path.find("/buckets/RacePlayerTable/objects") != std::string::npos)
        last = r, found = true;
    return found ? &last : nullptr;
  }

  static constexpr const char* kLogin = "tap 1.0 540 620\n";
  // Login; the back key for the sign-in calendar, for the starter offer the popup queue brings
  // and for the race's invitation it brings next; the HUD's race button; the invitation's play
  // button.
  static constexpr const char* kJoin =
      "tap 1.0 540 620\n"
      "back 5.0\n"
      "back 6.0\n"
      "back 8.0\n"
      "tap 9.0 960 1150\n"
      "tap 10.0 540 1080\n";
  // Login; the back key for the sign-in calendar and for the starter offer; the result window's
  // claim button.
  static constexpr const char* kClaim =
      "tap 1.0 540 620\n"
      "back 5.0\n"
      "back 6.0\n"
      "tap 10.0 540 500\n";
};

TEST_F(RacePlay, TheInvitationJoinsARoomAndTheBoardShowsTheLanes) {
  PrepareRacer();
  SetSavedString("DisplayName", "Racer");
  SetSavedString("HeadUrl", "portrait7");
  server_.ClearRequests();
  ASSERT_TRUE(PlayOnRaceDay(kJoin, 6000));
  const std::string log = Log();
  EXPECT_NE(log.find("Merge race: state 3"), std::string::npos) << log;  // waiting to join
  EXPECT_NE(log.find("Merge race: state 6"), std::string::npos) << log;  // racing
  EXPECT_EQ(server_.ObjectCount("RaceRoomTable"), 1u);
  EXPECT_EQ(server_.ObjectCount("RaceUserTable"), 1u);
  ASSERT_EQ(server_.ObjectCount("RacePlayerTable"), 1u);
  const auto* created = LastPlayerSave();
  ASSERT_NE(created, nullptr);
  const auto body = nlohmann::json::parse(created->body, nullptr, false);
  EXPECT_EQ(body.value("name", ""), "Racer") << created->body;
  EXPECT_EQ(body.value("head", ""), "portrait7") << created->body;
  EXPECT_EQ(Saved("TotalRaceJoin"), "1");
  // The race board is up: its first lane's strip (the lane colour) where the map would show.
  const auto lane = Pixel(540, 1200 + 620 - 80);
  EXPECT_GT(lane[0], 0xc0) << log;
  EXPECT_GT(lane[1], 0xc0);
  EXPECT_GT(lane[2], 0xa0);
  EXPECT_EQ(ErrorLines().find("MergeRace"), std::string::npos) << ErrorLines();
  const auto top = Pixel(240, 1990);
  EXPECT_GT(top[0] + top[1] + top[2], 3 * 0xc0);
}

// From the main board: the race tab (its dot up while the race waits for the player) opens the
// invitation, whose play button joins; the race board opens, and once it is closed the tab has no
// dot left, the board having stayed in play under both windows.
TEST_F(RacePlay, OnTheBoardTheRaceTabsDotGoesOnceThePlayerRaces) {
  PrepareRacer();
  SetSavedString("DisplayName", "Racer");
  SetSavedString("HeadUrl", "portrait7");
  // Login, the back key for the sign-in calendar, the starter offer and the race's invitation the
  // popup queue brings, the two offers after them, the map's start button; on the board the race
  // tab, the invitation's play button, and the race board's close button once it is up.
  const std::string script =
      "tap 1.0 540 620\nback 5.0\nback 6.0\nback 8.0\nback 9.0\ntap 10.5 540 346\n"
      "tap 13.0 580 584\ntap 14.5 540 1080\ntap 80.0 1008 2092\n";
  const std::filesystem::path samples = dir_ / "samples";
  ASSERT_TRUE(PlayOnline(script, 60 * 85, "--skip-intro --sample-frames 750 --sample-dir " + samples.string()));
  const std::string log = Log();
  ASSERT_NE(log.find("Merge race: state 6"), std::string::npos) << log;
  // The tab's red dot: at 12.5 s on the board before the tap, and in the last frame.
  auto dot = [](const engine::TextureData& shot) {
    const auto c = PixelOf(shot, 652, 596);
    return c[0] > 180 && c[1] < 90 && c[2] < 90;
  };
  engine::TextureData before, after;
  ASSERT_TRUE(engine::LoadImageFile((samples / "frame_000750.png").string(), before));
  EXPECT_TRUE(dot(before)) << "the race waits for the player";
  ASSERT_TRUE(Screenshot(after));
  EXPECT_FALSE(dot(after)) << "the player races: no dot";
  EXPECT_EQ(ErrorLines().find("MergeRace"), std::string::npos) << ErrorLines();
}

TEST_F(RacePlay, APlayerWithoutARacingHeadChoosesOneFirst) {
  PrepareRacer();
  server_.ClearRequests();
  ASSERT_TRUE(PlayOnRaceDay(kJoin, 6000));
  EXPECT_NE(Log().find("Merge race: state 6"), std::string::npos) << Log();
  // The name panel is up: its dark veil over the board's top, which shows bright without it.
  const auto veil = Pixel(240, 1990);
  EXPECT_LT(veil[0] + veil[1] + veil[2], 3 * 0x80) << Log();
}

// A race won and claimed on a slow disk, the game killed the moment the server takes the race's
// end: the end goes only once the payout is on the disk, so the next start finds the 300 coins
// and 20 diamonds there, once, and a race that has ended on the server.
TEST_F(RacePlay, AClaimKilledWhenItsEndReachesTheServerIsPaidOnce) {
  PrepareRacer();
  SetSavedString("DisplayName", "Racer");
  SetSavedString("HeadUrl", "portrait7");
  // The player's race, resumed at the start, is at the goal: its result opens with the claim.
  std::string login;
  for (const auto& r : server_.Requests())
    if (r.method == "POST" && r.path == "/api/apps/larkapp/users")
      login = nlohmann::json::parse(r.body, nullptr, false).value("loginName", "");
  const auto user = server_.UserByLogin(login);
  ASSERT_TRUE(user) << "the device account";
  const std::string userId = (*user)["_id"].get<std::string>();
  const std::string room = "6a4f2e0000000000000003c1", player = "6a4f2e0000000000000003b1";
  ASSERT_TRUE(
      server_.Seed({{"buckets",
                     {{"RaceUserTable", {{{"_id", "6a4f2e0000000000000003a1"}, {"userId", userId}, {"roomId", room}}}},
                      {"RacePlayerTable",
                       {{{"_id", player},
                         {"userId", userId},
                         {"roomId", room},
                         {"score", 30},
                         {"finish", false},
                         {"name", "Racer"},
                         {"head", "portrait7"}}}},
                      {"RaceRoomTable", {{{"_id", room}, {"count", 5}, {"state", 1}}}}}}}));
  const int coins = SavedInt("UserCoin"), diamonds = SavedInt("UserDiamond");
  server_.SetFault("POST", ".*/buckets/RacePlayerTable/objects/" + player,
                   lkcloud::Fault{.bodyHas = R"("finish": true)", .afterRoute = [this] { KillGame(); }});
  // Frames run back to back while each file written takes its half second: the run ends with
  // the kill, long before its last frame.
  EXPECT_FALSE(PlayOnline(kClaim, 400000, "--skip-intro --slow-disk 0.5")) << Log();
  ASSERT_EQ(kills_, 1) << "the end never reached the server\n" << Log();
  EXPECT_TRUE(server_.Object("RacePlayerTable", player)->value("finish", false));

  server_.ClearFaults();
  ASSERT_TRUE(PlayOnRaceDay(kLogin, 900));
  EXPECT_EQ(SavedInt("UserCoin"), coins + 300) << Log();
  EXPECT_EQ(SavedInt("UserDiamond"), diamonds + 20);
  EXPECT_EQ(SavedInt("TotalRaceReward"), 1);
  EXPECT_EQ(Saved("Key_RaceClaimedRoom"), room);
  EXPECT_EQ(Log().find("Merge race: state 7"), std::string::npos) << "no result again";
}

// The back key on the race board's rules page returns to the board, and on the board closes it,
// as their close buttons do; neither writes the window base's reminder to override the back key.
// The rules page has a close button of its own too.
TEST_F(RacePlay, TheBackKeyClosesTheRulesPageThenTheBoard) {
  std::ofstream(dir_ / "data" / "prefs.json") << R"({"DevelopMode": 1})";
  PrepareRacer();
  SetSavedString("DisplayName", "Racer");
  SetSavedString("HeadUrl", "portrait7");
  // The board's top, bright on the board, dark under the rules page's veil.
  auto top = [this] {
    const auto c = Pixel(240, 1990);
    return c[0] + c[1] + c[2];
  };
  const std::string help = std::string(kJoin) + "tap 80.0 70 2090\n";
  ASSERT_TRUE(PlayOnRaceDay(help, 60 * 82));
  ASSERT_NE(Log().find("Merge race: state 6"), std::string::npos) << Log();
  EXPECT_LT(top(), 3 * 0x80) << "the rules page is up";
  ASSERT_TRUE(PlayOnRaceDay(help + "back 82.0\n", 60 * 84));
  const int board = top();
  EXPECT_GT(board, 3 * 0xc0) << "back on the board";
  ASSERT_TRUE(PlayOnRaceDay(help + "back 82.0\nback 84.0\n", 60 * 86));
  EXPECT_GT(std::abs(top() - board), 60) << "the board closed";
  // The rules page opened again and left by its close button (its panel's upper right corner):
  // the back key that follows closes the board, not the page.
  ASSERT_TRUE(PlayOnRaceDay(help + "back 82.0\ntap 83.0 70 2090\ntap 84.5 935 1695\nback 86.0\n", 60 * 88));
  EXPECT_GT(std::abs(top() - board), 60) << "the close button closed the rules page";
  EXPECT_EQ(Count(Log(), "Please overide OnBackKey()"), 0) << Log();
  EXPECT_EQ(ErrorLines().find("MergeRace"), std::string::npos) << ErrorLines();
}

}  // namespace
