// The side task played in the real game: a player of merge level 7 in main chapter 3 finds the
// delivery car on the task strip; it drives in, checks off its slots once the player owns the
// items, hands in at its button, drives away, and its board counts down to the next one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render.h"
#include "tests/common/game_run.h"

namespace {

class SideTaskPlay : public testsupport::GameRunTest {
 protected:
  SideTaskPlay() : GameRunTest("side_task_play") {}
  bool Play(const std::string& gestures, int frames) {
    return GameRunTest::Play(gestures, frames, "--skip-intro --enter-board");
  }
  // The player has reached merge level 7 and main chapter 3, whose first group asks for Flowers,
  // Pastry and Tools: a side task comes with it.
  static void ReachChapterThree(nlohmann::json& save) {
    save["values"]["MergeLevel"] = {{"t", "i32"}, {"v", 7}};
    SetRecord(save, "CurrentTasks",
              nlohmann::json::parse(R"({"chapterId":3,"groups":[{"groupId":301,"preGroups":[],"tasks":[9,10]}],)"
                                    R"("finishGroups":[101,102,201,202]})"));
  }
  // Puts one of each item `ids` names (merge ids) in the saved board's first empty cells; answers
  // the board as saved.
  static nlohmann::json GatherOnBoard(nlohmann::json& save, const std::vector<int>& ids) {
    nlohmann::json board = Record(save, "UserMergeData");
    auto& cells = board["mergeItems"]["values"];
    size_t next = 0;
    for (const int id : ids) {
      while (next < cells.size() && cells[next]["groupId"] != -1) ++next;
      if (next >= cells.size()) {
        ADD_FAILURE() << "no empty cell is left for " << id;
        break;
      }
      cells[next]["groupId"] = id / 100;
      cells[next]["mergeLevel"] = id % 100;
      cells[next]["lockLevel"] = 0;
    }
    SetRecord(save, "UserMergeData", board);
    return board;
  }
  // The centre of the green hand-in button within the task strip's band of the last screenshot,
  // in design pixels (y up); x < 0 when no such button shows. An order card's experience reward
  // shows the same green on a much smaller picture: the button is the largest green patch of the
  // band (within a button's width), and a patch smaller than half the button is none. Only the
  // part of the band right of `fromX` is searched.
  std::pair<float, float> HandInButton(float fromX = 0) const {
    engine::TextureData shot;
    if (!Screenshot(shot)) return {-1, -1};
    std::vector<std::pair<float, float>> green;
    for (int py = 0; py < shot.height; ++py) {
      const float y = 2400.0f - static_cast<float>(py) * 2400.0f / static_cast<float>(shot.height);
      if (y < 1800 || y > 2150) continue;
      for (int px = 0; px < shot.width; ++px) {
        const uint8_t* p = &shot.rgba[(static_cast<size_t>(py) * shot.width + px) * 4];
        const float x = static_cast<float>(px) * 1080.0f / static_cast<float>(shot.width);
        if (x >= fromX && std::abs(p[0] - 111) < 12 && std::abs(p[1] - 200) < 12 && std::abs(p[2] - 74) < 12)
          green.push_back({x, y});
      }
    }
    const float pixelArea = (2400.0f / static_cast<float>(shot.height)) * (2400.0f / static_cast<float>(shot.height));
    size_t best = 0;
    double sx = 0, sy = 0;
    for (const auto& [x0, unusedY] : green) {
      size_t n = 0;
      double ax = 0, ay = 0;
      for (const auto& [x, y] : green)
        if (x >= x0 && x < x0 + 130) ++n, ax += x, ay += y;
      if (n > best) best = n, sx = ax / n, sy = ay / n;
    }
    if (static_cast<float>(best) * pixelArea < 3000) return {-1, -1};
    return {static_cast<float>(sx), static_cast<float>(sy)};
  }
};

TEST_F(SideTaskPlay, AtChapterThreeTheCarDrivesInIsHandedInLeavesAndItsBoardCountsDown) {
  const std::string login = "tap 1.0 540 620\n";
  ASSERT_TRUE(Play(login, 300));
  nlohmann::json save = ReadSave();
  ASSERT_FALSE(save.is_discarded());
  EXPECT_FALSE(save["values"].contains("SubTaskDataNew")) << "no side task in chapter 1";

  ReachChapterThree(save);
  WriteSave(save);
  ASSERT_TRUE(Play(login, 400)) << Log();
  save = ReadSave();
  const nlohmann::json side = Record(save, "SubTaskDataNew");
  ASSERT_TRUE(side.is_object()) << Log();
  EXPECT_TRUE(side["PlayedEnter"].get<bool>()) << "the car drove in";
  EXPECT_EQ(side["finishedCount"], 0);
  const auto& asks = side["taskItem"]["collects"];
  ASSERT_GE(asks.size(), 1u);
  ASSERT_LE(asks.size(), 6u);
  EXPECT_EQ(side["taskItem"]["type"], 2);
  EXPECT_EQ(side["taskItem"]["rewards"][0]["mergeId"], 2100) << "the day's first side task pays the first reward";

  // Between runs the player gathers one of each asked item in empty cells.
  std::vector<int> asked;
  for (const auto& need : asks) asked.push_back(need["mergeId"].get<int>());
  const nlohmann::json board = GatherOnBoard(save, asked);
  WriteSave(save);

  // The car stands on the strip with its slots checked off and its hand-in button lit.
  ASSERT_TRUE(Play(login, 400));
  const auto button = HandInButton();
  ASSERT_GE(button.first, 0) << "the car's hand-in button shows";
  EXPECT_TRUE(Record(ReadSave(), "SubTaskDataNew")["PlayedEnter"].get<bool>()) << "no second entrance is due";

  // Handing in: the items fly to the car, it drives away and the next side task waits.
  ASSERT_TRUE(Play(login + Tap(6.0, button), 900)) << Log();
  save = ReadSave();
  const nlohmann::json after = Record(save, "SubTaskDataNew");
  EXPECT_EQ(after["finishedCount"], 1);
  EXPECT_TRUE(after["taskItem"]["collects"].empty());
  EXPECT_FALSE(after["PlayedEnter"].get<bool>());
  EXPECT_LT(HandInButton().first, 0) << "the car has left";
  auto countAsked = [&asks](const nlohmann::json& b) {
    int n = 0;
    for (const auto& need : asks)
      for (const auto& v : b["mergeItems"]["values"])
        n += v["groupId"] == need["mergeId"].get<int>() / 100 && v["mergeLevel"] == need["mergeId"].get<int>() % 100;
    return n;
  };
  EXPECT_EQ(countAsked(Record(save, "UserMergeData")), countAsked(board) - static_cast<int>(asks.size()))
      << "one of each asked item left the board";
  bool rewarded = false;
  const nlohmann::json boardAfter = Record(save, "UserMergeData");
  for (const auto& r : boardAfter["rewardItems"]) rewarded = rewarded || r["mergeId"] == 2100;
  EXPECT_TRUE(rewarded) << "the first reward joined the gift queue";
  // The board's countdown to the next side task runs (the countdowns live in the preferences).
  bool countdown = false;
  for (const auto& e : std::filesystem::directory_iterator(dir_ / "data")) {
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    countdown = countdown || text.str().find("RefreshSubTask") != std::string::npos;
  }
  EXPECT_TRUE(countdown);
  EXPECT_EQ(ErrorLines().find("SubTask"), std::string::npos) << ErrorLines();
}

TEST_F(SideTaskPlay, WithASideTaskHeldTheReadyOrdersOkIsOnScreenAndHandsItInOnce) {
  const std::string login = "tap 1.0 540 620\n";
  ASSERT_TRUE(Play(login, 300));
  nlohmann::json save = ReadSave();
  ASSERT_FALSE(save.is_discarded());
  ReachChapterThree(save);
  WriteSave(save);
  ASSERT_TRUE(Play(login, 400)) << Log();
  save = ReadSave();
  ASSERT_TRUE(Record(save, "SubTaskDataNew").is_object()) << "a side task is held";

  // Between runs the player gathers what order 9 asks for (403 and 702; it pays 12 stars and 60
  // coins). The strip's row: the side task's board, the gift button, then the cards, the ready one
  // first, whose OK stands past the right edge of the screen until the strip scrolls.
  const nlohmann::json board = GatherOnBoard(save, {403, 702});
  WriteSave(save);

  // Looked at before the idle hint's hand comes to lie on the OK.
  ASSERT_TRUE(Play(login, 300)) << Log();
  // Right of the side task's board (whose car may be ready too: it asks for items the player has).
  const auto ok = HandInButton(700);
  ASSERT_GE(ok.first, 0) << "the ready order's OK shows";
  EXPECT_LT(ok.first + 60, 1080) << "whole on the screen";
  save = ReadSave();
  const int stars = Int(save, "UserStar"), coins = Int(save, "UserCoin");
  const int finished = save["values"].contains("TotalFinishTask") ? Int(save, "TotalFinishTask") : 0;

  // The tap hands the order in; a second tap while its flights play takes nothing more.
  ASSERT_TRUE(Play(login + Tap(6.0, ok) + Tap(6.2, ok), 900)) << Log();
  save = ReadSave();
  EXPECT_EQ(Int(save, "UserStar"), stars + 12);
  EXPECT_EQ(Int(save, "UserCoin"), coins + 60);
  EXPECT_EQ(Int(save, "TotalFinishTask"), finished + 1);
  const nlohmann::json tasks = Record(save, "CurrentTasks");
  for (const auto& group : tasks["groups"])
    for (const auto& id : group["tasks"]) EXPECT_NE(id, 9) << "order 9 is handed in";
  auto asked = [](const nlohmann::json& b) {
    int n = 0;
    for (const auto& v : b["mergeItems"]["values"])
      n += (v["groupId"] == 4 && v["mergeLevel"] == 3) || (v["groupId"] == 7 && v["mergeLevel"] == 2);
    return n;
  };
  EXPECT_EQ(asked(Record(save, "UserMergeData")), asked(board) - 2) << "one of each asked item left the board";
  EXPECT_EQ(ErrorLines(), "");
}

}  // namespace
