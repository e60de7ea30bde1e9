// The game binary played end to end, headless on fixed frames: log in, enter the board, then drag
// and tap through a scripted gesture file, and read the board the game saved when it quit. The
// board's cells are touched where the board camera shows them on screen.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/game_run.h"

#include "engine/render.h"

namespace fs = std::filesystem;

namespace {

// The starting board, with x across (0 to 6) and y down (0 to 8): generators of groups 3, 0 and 6
// on row 5, level-one items of groups 1, 4, 7 and 10 on row 4, a group 1 and a group 4 item of
// level two on row 7 and cobwebs over row 2.
struct Cell {
  int groupId = -1;
  int mergeLevel = 0;
  int lockLevel = 0;
};

class PlaySession : public testsupport::GameRunTest {
 protected:
  PlaySession() : GameRunTest("play_session") {}
  // The sessions start on the board (the developer shortcut), without the intro unless `options`
  // says otherwise.
  bool Play(const std::string& gestures, int frames, const std::string& options = "--skip-intro") {
    return GameRunTest::Play(gestures, frames, options + " --enter-board");
  }
  // The saved board, or none.
  bool ReadBoard(Cell (&board)[7][9]) {
    const auto data = Board(ReadSave());
    if (data.is_null() || data.is_discarded()) return false;
    const auto& values = data["mergeItems"]["values"];
    if (!values.is_array() || values.size() != 63) return false;
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y) {
        const auto& v = values[x * 9 + y];
        board[x][y] = {v.value("groupId", -1), v.value("mergeLevel", 0), v.value("lockLevel", 0)};
      }
    return true;
  }
  // Pixels of the screenshot that differ from `other`'s inside a design rectangle (y up).
  int Differing(const engine::TextureData& other, float x0, float y0, float x1, float y1) {
    engine::TextureData shot;
    if (!Screenshot(shot) || shot.width != other.width || shot.height != other.height) return -1;
    int n = 0;
    for (int py = static_cast<int>((2400 - y1) * shot.height / 2400); py < (2400 - y0) * shot.height / 2400; ++py)
      for (int px = static_cast<int>(x0 * shot.width / 1080); px < x1 * shot.width / 1080; ++px) {
        const size_t i = (static_cast<size_t>(py) * shot.width + px) * 4;
        n += shot.rgba[i] != other.rgba[i] || shot.rgba[i + 1] != other.rgba[i + 1] ||
             shot.rgba[i + 2] != other.rgba[i + 2];
      }
    return n;
  }
  static int Items(const Cell (&board)[7][9]) {
    int n = 0;
    for (auto& column : board)
      for (const Cell& c : column) n += c.groupId >= 0;
    return n;
  }
};

TEST_F(PlaySession, DragsMoveMergeSwapAndSlideBackAndAGeneratorTapProduces) {
  std::string g = "tap 1.0 540 620\n";                     // the login window's play button
  g += Drag(6.0, CellOnScreen(0, 4), CellOnScreen(0, 6));  // onto an empty cell: moves
  g += Drag(7.5, CellOnScreen(6, 7), CellOnScreen(0, 2));  // onto its equal under a cobweb: merges
  g += Drag(9.0, CellOnScreen(0, 7), CellOnScreen(2, 4));  // onto a different item: they swap
  g += Drag(10.5, CellOnScreen(4, 4), {540, 150});         // below the board: slides back
  g += Tap(12.0, CellOnScreen(3, 5));                      // selects the generator
  g += Tap(13.0, CellOnScreen(3, 5));                      // and makes it produce
  ASSERT_TRUE(Play(g, 900));
  Cell b[7][9];
  ASSERT_TRUE(ReadBoard(b)) << "the board was saved at quit";

  EXPECT_EQ(b[0][4].groupId, -1);
  EXPECT_EQ(b[0][6].groupId, 1);
  EXPECT_EQ(b[0][6].mergeLevel, 0);

  EXPECT_EQ(b[6][7].groupId, -1);
  EXPECT_EQ(b[0][2].groupId, 4);
  EXPECT_EQ(b[0][2].mergeLevel, 2);
  EXPECT_EQ(b[0][2].lockLevel, 0) << "the merge frees the cobweb";
  EXPECT_EQ(b[0][1].lockLevel, 1) << "the crate above becomes a cobweb";

  EXPECT_EQ(b[0][7].groupId, 4);
  EXPECT_EQ(b[0][7].mergeLevel, 0);
  EXPECT_EQ(b[2][4].groupId, 1);
  EXPECT_EQ(b[2][4].mergeLevel, 1);

  EXPECT_EQ(b[4][4].groupId, 7);
  // The generator's product (of a group it makes, chosen by chance) lands on the empty cell next to it.
  EXPECT_NE(b[2][5].groupId, -1);

  // 30 items at the start, one fewer after the merge, one more from the generator.
  EXPECT_EQ(Items(b), 30);
  // The board is on screen: a floor cell ((0, 3): x + y odd) shows, its neighbour without floor
  // does not.
  EXPECT_GT(Brightness(CellOnScreen(0, 3)), Brightness(CellOnScreen(1, 3)) + 300);

  // The next run starts from the saved board.
  ASSERT_TRUE(Play("tap 1.0 540 620\n", 300));
  Cell again[7][9];
  ASSERT_TRUE(ReadBoard(again));
  EXPECT_EQ(again[0][2].mergeLevel, 2);
  EXPECT_EQ(again[2][4].groupId, 1);
  EXPECT_EQ(Items(again), 30);
}

// The task strip in the running game. Chapter 1 opens with group 101 (task 1: one Tools item of
// level 2, task 2: one of level 3) and group 102 behind it (task 3: two Flowers of level 2, task 4:
// a Tools item of level 3 and a Flower of level 2). The starting board holds task 1's item at (0, 7),
// so its card stands first, finished, with its button lit.
TEST_F(PlaySession, TaskCardsHandInTheNextGroupArrivesAndTheGiftButtonPlacesItsReward) {
  // The first card's button: the build button stands left of the cards while the player's stars
  // pay for a furniture piece, and the gift button after it while it shows; each moves the first
  // card's button to the right.
  const std::pair<float, float> firstCardButton{524, 1956}, firstCardButtonBesideGift{688, 1956};
  const std::pair<float, float> giftButton{258, 2030};
  // A point inside the strip's second card slot, dark while no second card stands there.
  const std::pair<float, float> secondSlot{984, 1990};
  const std::string login = "tap 1.0 540 620\n";

  ASSERT_TRUE(Play(login + Tap(6.0, firstCardButton), 700));
  nlohmann::json save = ReadSave();
  ASSERT_FALSE(save.is_discarded());
  EXPECT_EQ(Record(save, "CurrentTasks"),
            nlohmann::json::parse(
                R"({"chapterId":1,"groups":[{"groupId":101,"preGroups":[],"tasks":[2]}],"finishGroups":[]})"));
  Cell b[7][9];
  ASSERT_TRUE(ReadBoard(b));
  EXPECT_EQ(b[0][7].groupId, -1) << "the handed-in item left the board";
  EXPECT_LT(Brightness(secondSlot), 150) << "one card is left on the strip";
  const int coins = Int(save, "UserCoin"), stars = Int(save, "UserStar");

  // Between runs the player gathers task 2's item at the empty (2, 7) and a level-2 Flower waits in
  // the gift queue.
  nlohmann::json board = Record(save, "UserMergeData");
  auto& cell = board["mergeItems"]["values"][2 * 9 + 7];
  ASSERT_EQ(cell["groupId"], -1);
  cell["groupId"] = 1;
  cell["mergeLevel"] = 2;
  board["rewardItems"] = nlohmann::json::array({{{"mergeId", 401}, {"products", nlohmann::json::array()}}});
  save["values"]["UserMergeData"]["v"] = board.dump();
  // At level 2 with no experience yet, task 2's experience levels nobody up (no level-up window
  // stands over the strip).
  save["values"]["MergeLevel"] = {{"t", "i32"}, {"v", 2}};
  save["values"]["MergeExp"] = {{"t", "i32"}, {"v", 0}};
  WriteSave(save);
  int flowers = 0;
  for (const auto& v : board["mergeItems"]["values"]) flowers += v["groupId"] == 4 && v["mergeLevel"] == 1;

  // Task 2's card now stands first; handing it in finishes group 101 and opens group 102.
  ASSERT_TRUE(Play(login + Tap(6.0, firstCardButtonBesideGift) + Tap(10.0, giftButton), 900));
  save = ReadSave();
  const auto tasksAfter = Record(save, "CurrentTasks");
  EXPECT_EQ(tasksAfter,
            nlohmann::json::parse(
                R"({"chapterId":1,"groups":[{"groupId":102,"preGroups":[101],"tasks":[3,4]}],"finishGroups":[101]})"));
  // Task 2 pays five stars and ten experience (the even orders pay experience for coins).
  EXPECT_EQ(Int(save, "UserCoin"), coins);
  EXPECT_EQ(Int(save, "MergeExp"), 10);
  EXPECT_EQ(Int(save, "UserStar"), stars + 5);
  EXPECT_GT(Brightness(secondSlot), 300) << "the next group's two cards stand on the strip";
  board = Record(save, "UserMergeData");
  EXPECT_TRUE(board["rewardItems"].empty()) << "the gift button placed its reward";
  int flowersAfter = 0, toolsOfLevel3 = 0;
  for (const auto& v : board["mergeItems"]["values"]) {
    flowersAfter += v["groupId"] == 4 && v["mergeLevel"] == 1;
    toolsOfLevel3 += v["groupId"] == 1 && v["mergeLevel"] == 2 && v["lockLevel"] == 0;
  }
  EXPECT_EQ(flowersAfter, flowers + 1);
  EXPECT_EQ(toolsOfLevel3, 0) << "task 2's item was handed in";

  // A restart keeps the progress and shows the same cards.
  ASSERT_TRUE(Play(login, 400));
  save = ReadSave();
  EXPECT_EQ(Record(save, "CurrentTasks"), tasksAfter);
  EXPECT_GT(Brightness(secondSlot), 300);
}

// The currency panel answers taps on the board: the coin button opens the shop over the board,
// and its second row (the smallest diamond pack) buys through the local store and shows the reward.
TEST_F(PlaySession, TheCoinButtonOpensTheShopAndAPackIsBought) {
  // An empty cell without floor, dark on the board, inside the shop's panel below its rows once it
  // is open.
  const std::pair<float, float> middle = CellOnScreen(2, 8);
  ASSERT_TRUE(Play("tap 1.0 540 620\n", 400));
  const int before = Brightness(middle);
  const int diamonds = Int(ReadSave(), "UserDiamond");
  // The purchase's reward popup waits for a tap, then the shop is back.
  ASSERT_TRUE(Play("tap 1.0 540 620\ntap 6.0 540 2260\ntap 8.0 540 1540\ntap 11.0 540 600\n", 1000));
  EXPECT_LT(before, 300) << "an empty board cell";
  EXPECT_GT(Brightness(middle), 600) << "the shop's panel";
  EXPECT_EQ(Int(ReadSave(), "UserDiamond"), diamonds + 100);
}

// The energy button opens the energy window; its first offer trades diamonds for hearts, and its
// close button brings the board back.
TEST_F(PlaySession, TheEnergyWindowTradesDiamondsForHearts) {
  ASSERT_TRUE(Play("tap 1.0 540 620\n", 300));
  nlohmann::json save = ReadSave();
  const int hearts = Int(save, "HeartCount"), diamonds = Int(save, "UserDiamond");
  ASSERT_TRUE(Play("tap 1.0 540 620\ntap 6.0 350 2260\ntap 8.0 540 1250\ntap 10.0 800 1560\n", 800));
  save = ReadSave();
  EXPECT_EQ(Int(save, "HeartCount"), hearts + 30);
  EXPECT_EQ(Int(save, "UserDiamond"), diamonds - 20);
  EXPECT_LT(Brightness(CellOnScreen(1, 3)), 300) << "the window closed";
}

// The offer managers run with the map: for a player of level 8 the map's load starts the starter
// gift's countdown and rolls the flash sale, both kept in the save.
TEST_F(PlaySession, TheMapStartsTheOffersOfAPlayerWhoReachedThem) {
  ASSERT_TRUE(Play("tap 1.0 540 620\n", 300));
  nlohmann::json save = ReadSave();
  EXPECT_FALSE(save["values"].contains("StartGiftInTime")) << "closed below its level";
  save["values"]["MergeLevel"] = {{"t", "i32"}, {"v", 8}};
  WriteSave(save);
  ASSERT_TRUE(Play("tap 1.0 540 620\n", 300));
  save = ReadSave();
  EXPECT_TRUE(save["values"].contains("StartGiftInTime"));
  EXPECT_TRUE(save["values"].contains("FsUserDataKey"));
}

// Out of energy, a generator tap produces nothing and opens the energy window. The hearts are
// spent by the save: none left and the full-store countdown a day and more away (whatever the
// time zone), so nothing regenerates at load.
TEST_F(PlaySession, AGeneratorWithoutEnergyOpensTheEnergyWindow) {
  ASSERT_TRUE(Play("tap 1.0 540 620\n", 300));
  nlohmann::json save = ReadSave();
  save["values"]["HeartCount"]["v"] = 0;
  WriteSave(save);
  const int64_t later = Start().Ticks() + 36 * testsupport::StartTime::kTicksPerHour;
  nlohmann::json countdowns = {{"values", nlohmann::json::array()}};
  for (const char* key : {"HeartFullCountdown", "HeartCountdown"})
    countdowns["values"].push_back(
        {{"key", key}, {"endTime", later}, {"type", 0}, {"cacheTimeString", ""}, {"lastChangeTime", 0.0}});
  {
    std::ifstream in(dir_ / "data" / "prefs.json");
    nlohmann::json prefs = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(prefs.is_discarded());
    prefs["CountDownString"] = countdowns.dump();
    in.close();
    std::ofstream(dir_ / "data" / "prefs.json") << prefs.dump();
  }
  Cell before[7][9];
  ASSERT_TRUE(ReadBoard(before));
  ASSERT_TRUE(Play("tap 1.0 540 620\n" + Tap(6.0, CellOnScreen(3, 5)) + Tap(6.6, CellOnScreen(3, 5)), 600));
  Cell after[7][9];
  ASSERT_TRUE(ReadBoard(after));
  EXPECT_EQ(Items(after), Items(before)) << "nothing was produced";
  EXPECT_EQ(Int(ReadSave(), "HeartCount"), 0);
  EXPECT_GT(Brightness(CellOnScreen(1, 3)), 600) << "the energy window's panel";
}

// A few hundred random drags and taps, mostly on the board: the game neither fails nor logs an
// error, and quits with a readable board.
TEST_F(PlaySession, RandomTouchesNeitherFailNorLogErrorsAndTheBoardIsSaved) {
  std::mt19937 rng(20261226);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::string g = "tap 1.0 540 620\n";
  double t = 5.0;
  for (int i = 0; i < 300; ++i) {
    const int kind = pick(20);
    if (kind < 9) {
      g += Drag(t, CellOnScreen(pick(7), pick(9)), CellOnScreen(pick(7), pick(9)));
      t += 0.7;
    } else if (kind < 16) {
      const auto cell = CellOnScreen(pick(7), pick(9));
      g += Tap(t, cell) + Tap(t + 0.25, cell);
      t += 0.5;
    } else {
      g += Tap(t, {static_cast<float>(pick(1080)), static_cast<float>(pick(2400))});
      t += 0.4;
    }
  }
  ASSERT_TRUE(Play(g, static_cast<int>(t * 60) + 120));
  Cell b[7][9];
  EXPECT_TRUE(ReadBoard(b));
  EXPECT_EQ(ErrorLines(), "");
}

// Logging in and reaching the board finds every seam the build should provide in place, and names
// each seam that stands for a feature not built yet once.
TEST_F(PlaySession, StartingToTheBoardLeavesNoSeamUnprovided) {
  ASSERT_TRUE(Play("tap 1.0 540 620\n", 400));
  std::ifstream log(dir_ / "log.txt");
  std::string line, errors;
  std::map<std::string, int> absent;
  while (std::getline(log, line)) {
    if (line.rfind("[error]", 0) == 0) errors += line + "\n";
    const size_t at = line.find("<Seams>---");
    if (at != std::string::npos && line.find(" is absent: ") != std::string::npos)
      ++absent[line.substr(line.find("seam ", at))];
  }
  EXPECT_EQ(errors, "");
  // As many as the plan declares absent (features land and the list shrinks).
  std::ifstream plan(std::string(LK_SOURCE_DIR) + "/app/seam_plan.cpp");
  size_t declared = 0;
  while (std::getline(plan, line)) declared += line.find("K::Absent, \"") != std::string::npos;
  EXPECT_EQ(absent.size(), declared);
  for (const auto& [seam, count] : absent) EXPECT_EQ(count, 1) << seam;
}

// The first launch plays the intro's placeholder clip over the intro's image, marks it watched
// and goes on to the start scene; later launches go there at once, and the skip button works
// from the start.
TEST_F(PlaySession, TheFirstLaunchShowsTheIntroOnceAndItsSkipButtonWorksAtOnce) {
  const std::pair<float, float> behind{200, 1000};  // the intro's image, or the start scene's bar
  ASSERT_TRUE(Play("", 60, ""));
  const int intro = Brightness(behind);
  EXPECT_LT(intro, 200) << "the intro's dark image";
  auto save = ReadSave();
  ASSERT_FALSE(save.is_discarded());
  EXPECT_EQ(Int(save, "WatchedStartVideo"), 1) << "marked before the clip plays";
  EXPECT_FALSE(save["values"].contains("OpenAppCount")) << "the game has not started yet";

  ASSERT_TRUE(Play("", 60, ""));
  EXPECT_GT(Brightness(behind), intro + 200) << "the second launch is in the start scene";
  save = ReadSave();
  EXPECT_EQ(Int(save, "OpenAppCount"), 1);

  // A fresh player who taps the skip button (top right) at once.
  fs::remove_all(dir_ / "data");
  fs::create_directories(dir_ / "data");
  ASSERT_TRUE(Play("tap 0.2 930 2235\n", 60, ""));
  EXPECT_GT(Brightness(behind), intro + 200);
  save = ReadSave();
  EXPECT_EQ(Int(save, "WatchedStartVideo"), 1);
  EXPECT_EQ(Int(save, "OpenAppCount"), 1);
}

// The clip ends by itself after its eight seconds and the game starts.
TEST_F(PlaySession, TheIntroLeavesForTheStartSceneWhenItsClipEnds) {
  ASSERT_TRUE(Play("", 9 * 60, ""));
  const auto save = ReadSave();
  ASSERT_FALSE(save.is_discarded());
  EXPECT_EQ(Int(save, "WatchedStartVideo"), 1);
  EXPECT_EQ(Int(save, "OpenAppCount"), 1);
}

// The boot scene's frame-rate read-out: shown from the start in a developer build, top left;
// nothing there for players.
TEST_F(PlaySession, TheFrameLoggerShowsTheRateTopLeftInADeveloperBuild) {
  ASSERT_TRUE(Play("", 120));
  engine::TextureData player;
  ASSERT_TRUE(Screenshot(player));
  fs::remove_all(dir_ / "data");
  fs::create_directories(dir_ / "data");
  std::ofstream(dir_ / "data" / "prefs.json") << R"({"DevelopMode": 1})";
  ASSERT_TRUE(Play("", 120));
  EXPECT_GT(Differing(player, 0, 2280, 360, 2400), 50) << "the rate's text";
}

// The notification tool is made at boot and started by the first frame: it reports the tag of
// the notification that opened the game (written to the log in a developer build).
TEST_F(PlaySession, TheNotificationToolRunsFromBoot) {
  std::ofstream(dir_ / "data" / "prefs.json") << R"({"DevelopMode": 1})";
  ASSERT_TRUE(Play("", 30, "--skip-intro --opened-from OpenFromHeart"));
  std::ifstream log(dir_ / "log.txt");
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_NE(text.str().find("<NotifacationTool>"), std::string::npos);
  EXPECT_NE(text.str().find("]---OpenFromHeart"), std::string::npos);
}

}  // namespace
