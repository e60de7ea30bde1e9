// The game binary started headless on fixed frames and logged in: the start state makes the room
// order of a fresh save from its variant row and the catalogue, the map loads the current room's
// bundles, and nothing is logged as an error.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render.h"
#include "tests/common/game_run.h"

namespace fs = std::filesystem;

namespace {

class HomePlay : public testsupport::GameRunTest {
 protected:
  HomePlay() : GameRunTest("home_play") {}

  // The saved record of room `roomId` with `slots` built in their first style.
  static nlohmann::json RoomWith(int roomId, std::initializer_list<int> slots) {
    nlohmann::ordered_json room{{"roomId", roomId}, {"furnitures", nlohmann::ordered_json::array()}};
    for (int id : slots) room["furnitures"].push_back({{"furnitureId", id}, {"currentObjId", 1}});
    return {{"t", "str"}, {"v", room.dump()}};
  }
  static nlohmann::json FirstRoomWith(std::initializer_list<int> slots) { return RoomWith(1, slots); }
  // The save's values of a player in the second room with 100 stars: the first room finished, its
  // story told and the second room's opening seen.
  static void InTheSecondRoom(nlohmann::json& values) {
    values["UserStar"] = {{"t", "i32"}, {"v", 100}};
    values["AvailableRoomIndex"] = {{"t", "i32"}, {"v", 1}};
    values["UserRoomData0"] = FirstRoomWith({1, 2, 3, 4, 5});
    values["Key_DialogGroup"] = {{"t", "str"}, {"v", R"({"keys":[1,2],"values":[2,0]})"}};
  }
};

TEST_F(HomePlay, AFreshSaveGetsItsRoomOrderAndTheMapShowsTheFirstRoom) {
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 400));
  EXPECT_EQ(Saved("RoomABCDETest"), "2");
  EXPECT_EQ(Saved("UserLocalRoomOrder"), R"({"orders":[1,2,3]})");
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_EQ(Log().find("seam IRoomCosts"), std::string::npos);
}

TEST_F(HomePlay, AfterLoginTheMapDrawsTheFirstRoomWithItsBaseObject) {
  // Without a build yet the first room shows its background and the one base object (slot 2, a
  // grey rock left of the centre); the rest of the room is its green picture.
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 400));
  EXPECT_EQ(ErrorLines(), "");
  const auto room = Pixel(540, 1700);
  EXPECT_GT(room[1], room[0] + 30) << "the room picture is green";
  EXPECT_GT(room[1], room[2] + 30);
  // The base object sits at (-100, -80) in the room, fitted by 2400 / 2340 on this screen.
  const float s = 2400.0f / 2340;
  const auto base = Pixel(540 + (-100 + 10) * s, 1200 + (-80 + 10) * s);
  EXPECT_LT(std::abs(base[0] - base[1]), 25) << "the base object is grey";
  EXPECT_GT(base[0], base[1]);
}

TEST_F(HomePlay, BuiltFurnitureIsDrawnInItsSlotWhenTheMapLoads) {
  // A first run makes the save; slots 1 and 4 are then recorded as built, as a build would.
  ASSERT_TRUE(Play("tap 1.0 540 620\n", 200));
  EditSave([](nlohmann::json& values) {
    values["UserRoomData0"] = {
        {"t", "str"},
        {"v", R"({"roomId":1,"furnitures":[{"furnitureId":1,"currentObjId":1},{"furnitureId":4,"currentObjId":1}]})"}};
  });
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 400));
  EXPECT_EQ(ErrorLines(), "");
  const float s = 2400.0f / 2340;
  auto at = [&](float x, float y) { return Pixel(540 + x * s, 1200 + y * s); };
  // Slot 1 (a blue sofa) at (-200, -140) and slot 4 (an orange lamp) at (100, 40); slot 2 still
  // shows its base.
  const auto sofa = at(-200 - 60, -140 - 80);
  EXPECT_GT(sofa[2], sofa[0] + 60) << "slot 1's furniture";
  const auto lamp = at(100 - 45, 40 - 20);
  EXPECT_GT(lamp[0], lamp[2] + 60) << "slot 4's furniture";
  EXPECT_GT(lamp[0], lamp[1] + 30);
  const auto base = at(-100 + 10, -80 + 10);
  EXPECT_LT(std::abs(base[0] - base[1]), 25) << "slot 2's base object";
  EXPECT_EQ(Saved("UserRoomData0").find("\"furnitureId\":4") != std::string::npos, true) << "the record was kept";
}

// The HUD's build button, and the build window's icon over slot 3 of the first room, which sits at
// (0, -20) in the room: both in design pixels, y up.
const std::string kLogin = testsupport::kLoginToMap;
const char kBuildButton[] = "940 345";
const char kSlot3Icon[] = "540 1180";

TEST_F(HomePlay, ThePlayerBuildsAFurnitureFromTheBuildWindowAndTheRoomRecordKeepsIt) {
  ASSERT_TRUE(Play(kLogin, 200));
  EditSave([](nlohmann::json& values) { values["UserStar"] = {{"t", "i32"}, {"v", 100}}; });
  ASSERT_EQ(SavedInt("UserStar"), 100);
  const std::string before = Saved("UserRoomData0");
  EXPECT_EQ(before.find("\"furnitureId\":3"), std::string::npos) << before;

  ASSERT_TRUE(Play(std::string(kLogin) + "tap 7.0 " + kBuildButton + "\n" + "tap 9.0 " + kSlot3Icon + "\n", 1000));
  EXPECT_EQ(ErrorLines(), "");
  const std::string after = Saved("UserRoomData0");
  EXPECT_NE(after.find("\"furnitureId\":3,\"currentObjId\":1"), std::string::npos) << after;
  const int stars = SavedInt("UserStar");
  EXPECT_LT(stars, 100) << "the build is paid in stars";
  EXPECT_GT(stars, 0);
  // The window offers the next slots again: slot 4's icon (a purple tag) stands where it was locked.
  const float s = 2400.0f / 2340;
  const auto tag = Pixel(540 + 100 * s, 1200 + 40 * s);
  EXPECT_GT(tag[0] + tag[1], 300) << "slot 4 is offered with its highlight";
}

// The first furniture of the first room, built from the build window: once its style is chosen it
// grows in with its build bursts, one of which names the style's own template (the furniture's
// object is named after its slot and template), and nothing is logged as an error.
TEST_F(HomePlay, BuildingTheFirstFurnitureOfTheFirstRoomLogsNoError) {
  // Slot 1 sits at (-200, -140) in the room; its styles' OK button stands low in the middle.
  const char kSlot1Icon[] = "335 1056", kStyleOk[] = "540 130";
  ASSERT_TRUE(Play(kLogin, 200));
  EditSave([](nlohmann::json& values) { values["UserStar"] = {{"t", "i32"}, {"v", 100}}; });
  ASSERT_TRUE(Play(
      std::string(kLogin) + "tap 7.0 " + kBuildButton + "\ntap 9.0 " + kSlot1Icon + "\ntap 14.0 " + kStyleOk + "\n",
      1300));
  const std::string room = Saved("UserRoomData0");
  ASSERT_NE(room.find("\"furnitureId\":1,\"currentObjId\":1"), std::string::npos) << room;
  EXPECT_LT(SavedInt("UserStar"), 100) << "the build was paid";
  EXPECT_EQ(ErrorLines(), "");
}

// A second tap on the icon 0.35 s after the first, while the build's stars still fly, passes the
// window's fast-click guard: it must not pay or credit the build again. The second room's builds
// cost enough stars for their flight to outlast the guard.
TEST_F(HomePlay, ASecondTapWhileTheBuildPlaysPaysNothingMore) {
  const std::string clock = "--skip-intro --start-time 2027-03-01T09:00:00";
  ASSERT_TRUE(Play(kLogin, 200, clock));
  EditSave(InTheSecondRoom);
  const fs::path before = dir_ / "before";
  fs::copy(dir_ / "data", before, fs::copy_options::recursive);
  const std::string open = std::string(kLogin) + "tap 7.0 " + kBuildButton + "\n" + "tap 9.0 " + kSlot3Icon + "\n";

  ASSERT_TRUE(Play(open, 1100, clock));
  const int stars = SavedInt("UserStar"), exp = SavedInt("MergeExp"), level = SavedInt("MergeLevel");
  ASSERT_LT(stars, 100);

  fs::remove_all(dir_ / "data");
  fs::copy(before, dir_ / "data", fs::copy_options::recursive);
  ASSERT_TRUE(Play(open + "tap 9.35 " + kSlot3Icon + "\n", 1100, clock));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_EQ(SavedInt("UserStar"), stars) << "the build is paid once";
  EXPECT_EQ(SavedInt("MergeExp"), exp) << "and its experience credited once";
  EXPECT_EQ(SavedInt("MergeLevel"), level);
  EXPECT_EQ(Saved("UserRoomData1"), R"({"roomId":2,"furnitures":[{"furnitureId":3,"currentObjId":1}]})");
}

// The build of the second room's last slot, its window left at the worst moments: closed during
// the star flight (the flow plays on without it), a back key and a tap on the close button in the
// frame the room's reward popup opens (both are lost on a popup still opening), a second tap on the
// icon and on the close button while the flow plays. Each time the reward popup takes taps on its
// gift box as well as the back key, the room is paid once, the flow ends (an order on the board is
// handed in afterwards) and the save reads the same after a restart.
TEST_F(HomePlay, TheRoomFinishingBuildEndsAndPaysOnceHoweverItsWindowIsLeft) {
  const std::string clock = "--skip-intro --start-time 2027-03-01T09:00:00";
  ASSERT_TRUE(Play(kLogin, 200, clock));
  EditSave([](nlohmann::json& values) {
    InTheSecondRoom(values);
    values["UserRoomData1"] = RoomWith(2, {1, 2, 3});
  });
  const fs::path prepared = dir_ / "prepared";
  fs::copy(dir_ / "data", prepared, fs::copy_options::recursive);

  // The HUD's build button, then slot 4 (the last; its 15 stars fly for more than the fast-click
  // guard). The reward popup opens 15.62 s into the run when the window was closed during the
  // flight and 15.85 s when it stayed. After it: the room's dialog and the level-up window closed
  // by the back key, then the starter offer the map queues; the board opened and order B, ready
  // on this save, handed in.
  const std::string build = std::string(kLogin) + "tap 7.0 " + kBuildButton + "\ntap 9.0 643 1241\n";
  const std::string after = "back 22\nback 24\nback 26\nback 28\ntap 30 540 350\ntap 34 684 1964\n";
  const std::string boxTaps = "tap 18 540 850\ntap 20 540 850\n";
  struct Case {
    const char* name;
    std::string gestures;
  };
  const Case cases[] = {
      {"the window stays, the popup is taken by taps on its box", boxTaps},
      {"closed during the star flight, the popup taken by taps on its box", "tap 9.35 240 170\nback 15.6\n" + boxTaps},
      {"closed during the star flight, the popup taken by the back key",
       "tap 9.35 240 170\nback 15.6\nback 18\nback 20\n"},
      {"a second tap on the icon and the close button while the flow plays",
       "tap 9.35 643 1241\ntap 9.7 240 170\ntap 15.8 240 170\nback 15.83\n" + boxTaps},
  };
  const char* kept[] = {"UserCoin",   "UserDiamond",     "UserStar",           "MergeExp",
                        "MergeLevel", "TotalFinishTask", "AvailableRoomIndex", "UserRoomData1"};
  std::map<std::string, std::string> first;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "data");
    fs::copy(prepared, dir_ / "data", fs::copy_options::recursive);
    std::string script = build + c.gestures + after;
    ASSERT_TRUE(Play(script, 2400, clock));
    EXPECT_EQ(ErrorLines(), "");
    EXPECT_EQ(Count(Events(), "Resources:Get:Coins:FinishRoom"), 1) << "the room is paid once";
    EXPECT_EQ(Count(Events(), "Resources:Get:Money:FinishRoom"), 1);
    EXPECT_EQ(SavedInt("TotalFinishTask"), 1) << "the order is handed in: no flow is left running";
    EXPECT_EQ(SavedRecord("UserRoomData1")["furnitures"].size(), 4u);
    std::map<std::string, std::string> now;
    for (const char* key : kept) now[key] = Saved(key);
    if (first.empty()) first = now;
    EXPECT_EQ(now, first) << "every way pays the same";

    ASSERT_TRUE(Play(kLogin, 300, "--skip-intro --start-time 2027-03-01T10:00:00"));
    EXPECT_EQ(ErrorLines(), "");
    for (const char* key : kept) EXPECT_EQ(Saved(key), now[key]) << key << " after a restart";
    EXPECT_EQ(Count(Events(), "Resources:Get:Coins:FinishRoom"), 1) << "and is not paid again";
  }
}

// The first room's sofa, a slot of three styles, is the last slot left in the player's last room
// (the first room comes third in this order), and its build completes merge levels 2 to 4. The
// player chooses its style, or closes the window during the star flight (the style on show is
// then taken): either way the level-up window waits, with the level-up still waiting to be shown,
// for the room's reward box, its story and the all-rooms window, and shows once they are through;
// closed, it does not come back. The room and the levels pay once, the same either way.
TEST_F(HomePlay, ALevelGainedByAFinishingBuildOfSeveralStylesShowsAfterTheRoomsWindows) {
  const std::string clock = "--skip-intro --start-time 2027-03-01T09:00:00";
  ASSERT_TRUE(Play(kLogin, 200, clock));
  EditSave([](nlohmann::json& values) {
    values["UserStar"] = {{"t", "i32"}, {"v", 100}};
    values["MergeExp"] = {{"t", "i32"}, {"v", 9}};
    values["UserLocalRoomOrder"] = {{"t", "str"}, {"v", R"({"orders":[2,3,1]})"}};
    values["AvailableRoomIndex"] = {{"t", "i32"}, {"v", 2}};
    values["UserRoomData0"] = RoomWith(2, {1, 2, 3, 4});
    values["UserRoomData1"] = RoomWith(3, {1, 2, 3, 4, 5, 6});
    values["UserRoomData2"] = RoomWith(1, {2, 3, 4, 5});
    values["Key_DialogGroup"] = {{"t", "str"}, {"v", R"({"keys":[1,2,3],"values":[2,2,0]})"}};
    // Chains at their hardest difficulty, 0.6, and the star tax it sets: the sofa costs 10
    // stars, whose flight outlasts the fast-click guard, before and after the room is finished.
    values["CurrentTaxPercent"] = {{"t", "f32"}, {"v", 0.6}};
    auto chains = nlohmann::json::parse(values["NewUserChainData"]["v"].get<std::string>());
    for (auto& chain : chains["userChains"]) chain["difficulty"] = 0.6;
    values["NewUserChainData"]["v"] = chains.dump();
  });
  const fs::path prepared = dir_ / "prepared", samples = dir_ / "samples";
  fs::copy(dir_ / "data", prepared, fs::copy_options::recursive);

  // The beginner's offer the map opens on arrival closed, the HUD's build button, then the sofa.
  // The room's reward box opens about 15.5 s into the run; then its gift box taken, its story
  // read and closed and, once its countdown is over, the all-rooms window closed at 35 s; the
  // level-up window closed at 40 s, and the map watched until 45 s.
  const std::string build = std::string(kLogin) + "back 6.0\ntap 7.0 " + kBuildButton + "\ntap 9.0 335 1056\n";
  const std::string after = "tap 18 540 850\ntap 20 540 850\nback 24\ntap 27 540 356\nback 35\ntap 40 540 900\n";
  constexpr int kEvery = 30, kRoomWindowsDone = 35 * 60, kLevelUpClosed = 40 * 60, kEnd = 45 * 60;
  struct Case {
    const char* name;
    std::string gestures;
  };
  const Case cases[] = {
      {"the style chosen in the window", "tap 11.0 540 130\n"},
      {"the window closed during the star flight", "tap 9.35 240 170\n"},
  };
  // The level-up window's green level star.
  const auto levelUpShown = [](const engine::TextureData& shot) {
    const auto star = PixelOf(shot, 470, 1414);
    return star[1] > 220 && star[0] < 160 && star[2] < 170;
  };
  const char* kept[] = {"UserCoin", "UserDiamond", "UserStar", "MergeExp", "MergeLevel", "UserRoomData2"};
  // What levels 2 to 4 give (coins, diamonds, energy) comes as four credits, paid at the tap.
  constexpr int kLevelRewards = 4;
  std::map<std::string, std::string> first;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "data");
    fs::copy(prepared, dir_ / "data", fs::copy_options::recursive);
    fs::remove_all(samples);
    fs::create_directories(samples);
    ASSERT_TRUE(Play(build + c.gestures + after, kEnd,
                     clock + " --sample-frames " + std::to_string(kEvery) + " --sample-dir " + samples.string()));
    EXPECT_EQ(ErrorLines(), "");
    EXPECT_EQ(SavedInt("MergeLevel"), 4);
    EXPECT_EQ(SavedRecord("UserRoomData2")["furnitures"].size(), 5u);
    int shownFrom = -1, shownTo = -1;
    for (int frame = 9 * 60; frame < kEnd; frame += kEvery) {
      std::ostringstream name;
      name << "frame_" << std::setw(6) << std::setfill('0') << frame << ".png";
      engine::TextureData shot;
      ASSERT_TRUE(engine::LoadImageFile((samples / name.str()).string(), shot)) << name.str();
      if (!levelUpShown(shot)) continue;
      if (shownFrom < 0) shownFrom = frame;
      shownTo = frame;
    }
    EXPECT_GT(shownFrom, kRoomWindowsDone) << "the level-up window waits for the room's windows";
    EXPECT_GE(shownTo, kLevelUpClosed - kEvery) << "and shows until the player closes it";
    EXPECT_LT(shownTo, kLevelUpClosed + 60) << "closed, it does not come back";

    const std::string events = Events();
    EXPECT_EQ(Count(events, "Resources:Get:Coins:FinishRoom"), 1) << "the room is paid once";
    EXPECT_EQ(Count(events, "Resources:Get:Money:FinishRoom"), 1);
    EXPECT_EQ(Count(events, ":LevelReward"), kLevelRewards) << "the levels are paid once";
    std::map<std::string, std::string> now;
    for (const char* key : kept) now[key] = Saved(key);
    if (first.empty()) first = now;
    EXPECT_EQ(now, first) << "both ways pay the same";

    ASSERT_TRUE(Play(kLogin, 300, "--skip-intro --start-time 2027-03-01T10:00:00"));
    EXPECT_EQ(ErrorLines(), "");
    for (const char* key : kept) EXPECT_EQ(Saved(key), now[key]) << key << " after a restart";
    EXPECT_EQ(Count(Events(), ":LevelReward"), kLevelRewards) << "and nothing is paid again";
    EXPECT_EQ(Count(Events(), "Resources:Get:Coins:FinishRoom"), 1);
  }
}

TEST_F(HomePlay, WithTooFewStarsTheBuildIsRefusedAndNothingIsRecorded) {
  ASSERT_TRUE(Play(kLogin, 200));
  EditSave([](nlohmann::json& values) { values["UserStar"] = {{"t", "i32"}, {"v", 0}}; });
  ASSERT_TRUE(Play(std::string(kLogin) + "tap 7.0 " + kBuildButton + "\n" + "tap 9.0 " + kSlot3Icon + "\n", 700));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_EQ(SavedInt("UserStar"), 0);
  EXPECT_EQ(Saved("UserRoomData0").find("\"furnitureId\":3"), std::string::npos) << Saved("UserRoomData0");
}

TEST_F(HomePlay, ABuildThatCompletesAMergeLevelShowsTheLevelUpWindowOnTheMap) {
  ASSERT_TRUE(Play(kLogin, 200));
  // One experience short of level 2: the build's experience completes it.
  EditSave([](nlohmann::json& values) {
    values["UserStar"] = {{"t", "i32"}, {"v", 100}};
    values["MergeExp"] = {{"t", "i32"}, {"v", 9}};
  });
  ASSERT_TRUE(Play(std::string(kLogin) + "tap 7.0 " + kBuildButton + "\n" + "tap 9.0 " + kSlot3Icon + "\n", 1000));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_EQ(SavedInt("MergeLevel"), 2);
  EXPECT_NE(Saved("UserRoomData0").find("\"furnitureId\":3,\"currentObjId\":1"), std::string::npos);
  const auto corner = Pixel(200, 1000);
  EXPECT_TRUE(corner[0] > 230 && corner[1] > 215 && corner[2] > 180) << "the level-up window's panel is on screen";
}

// The build that finishes the room completes a merge level: once the room's reward box and
// dialog are through, the level-up window shows, and the level badge shows the new level.
TEST_F(HomePlay, ALevelGainedByTheRoomFinishingBuildShowsItsWindowAndBadge) {
  const std::string clock = "--skip-intro --start-time 2027-03-01T09:00:00";
  ASSERT_TRUE(Play(kLogin, 200, clock));
  const fs::path fresh = dir_ / "fresh";
  fs::copy(dir_ / "data", fresh, fs::copy_options::recursive);
  // The level badge and its bar as they show level 2 with 14 experience (what the build below
  // leaves), on the map after the login.
  EditSave([](nlohmann::json& values) {
    values["MergeLevel"] = {{"t", "i32"}, {"v", 2}};
    values["MergeExp"] = {{"t", "i32"}, {"v", 14}};
  });
  ASSERT_TRUE(Play(kLogin, 400, clock));
  engine::TextureData badge;
  ASSERT_TRUE(engine::LoadImageFile((dir_ / "shot.png").string(), badge));

  // Slots 1 to 4 of the first room built, one experience short of level 2; slot 5 finishes it.
  const auto finishing = [&] {
    fs::remove_all(dir_ / "data");
    fs::copy(fresh, dir_ / "data", fs::copy_options::recursive);
    EditSave([](nlohmann::json& values) {
      values["UserStar"] = {{"t", "i32"}, {"v", 100}};
      values["MergeExp"] = {{"t", "i32"}, {"v", 9}};
      values["UserRoomData0"] = FirstRoomWith({1, 2, 3, 4});
    });
  };
  // The build, the reward box opened and taken, the room's dialog closed and its story told.
  const std::string build = std::string(kLogin) + "tap 7.0 " + kBuildButton + "\ntap 9.0 745 1303\n" +
                            "tap 22.0 540 1200\ntap 25.0 540 1200\ntap 33.0 980 2110\n" +
                            "tap 38.0 540 1200\ntap 40.0 540 1200\ntap 42.0 540 1200\ntap 44.0 540 1200\n" +
                            "tap 46.0 540 1200\n";
  finishing();
  ASSERT_TRUE(Play(build, 3300, clock));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_EQ(SavedInt("MergeLevel"), 2);
  EXPECT_NE(Saved("UserRoomData0").find("\"furnitureId\":5"), std::string::npos);
  const auto panel = Pixel(800, 1100);
  EXPECT_TRUE(panel[0] > 230 && panel[1] > 215 && panel[2] > 180) << "the level-up window's panel is on screen";

  // The window closed, the badge is the one of level 2 and 14 experience.
  finishing();
  ASSERT_TRUE(Play(build + "tap 58.0 540 900\n", 3900, clock));
  engine::TextureData shot;
  ASSERT_TRUE(engine::LoadImageFile((dir_ / "shot.png").string(), shot));
  ASSERT_EQ(shot.width, badge.width);
  ASSERT_EQ(shot.height, badge.height);
  EXPECT_EQ(SavedInt("MergeExp"), 14);
  // The badge's number over the experience icon and the bar beside it (design pixels, y up).
  int differing = 0;
  for (int x = 30 * shot.width / 1080; x < 225 * shot.width / 1080; ++x)
    for (int y = (2400 - 2295) * shot.height / 2400; y < (2400 - 2220) * shot.height / 2400; ++y) {
      const size_t at = (static_cast<size_t>(y) * shot.width + x) * 4;
      bool differs = false;
      for (int c = 0; c < 3; ++c) differs |= std::abs(shot.rgba[at + c] - badge.rgba[at + c]) > 40;
      differing += differs;
    }
  EXPECT_EQ(differing, 0) << "the badge shows level 2 and its experience";
}

}  // namespace
