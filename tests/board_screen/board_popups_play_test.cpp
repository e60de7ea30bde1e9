// The board's popups in the running binary: merging two generators into a level the player never
// had shows the new generator's popup, whose first press counts and second press closes; and a
// late-game player is offered the day's task reward period on the board, starts it by closing the
// popup, and handing in a generated task pays that task's extra reward once.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/common/game_run.h"

namespace {

class BoardPopupsPlay : public testsupport::GameRunTest {
 protected:
  BoardPopupsPlay() : GameRunTest("board_popups_play") {}
  bool Play(const std::string& gestures, int frames) {
    return GameRunTest::Play(gestures, frames, "--skip-intro --enter-board");
  }
  // The task daily reward offers a period only if it ends before midnight: a run late in the day
  // would see no popup, so the calendar is pinned to a morning.
  bool PlayInTheMorning(const std::string& gestures, int frames) {
    return GameRunTest::Play(gestures, frames, "--skip-intro --enter-board --start-time 2026-12-27T10:00:00");
  }
  // Board cells (x * 9 + y) that are empty and free.
  static std::vector<int> EmptyCells(const nlohmann::json& board) {
    std::vector<int> cells;
    const auto& values = board["mergeItems"]["values"];
    for (int i = 0; i < static_cast<int>(values.size()); ++i)
      if (values[i].value("groupId", -1) == -1 && values[i].value("lockLevel", 0) == 0) cells.push_back(i);
    return cells;
  }
  static std::pair<float, float> Cell(int index) { return CellOnScreen(index / 9, index % 9); }
  // The cream of the popups' panels.
  bool Cream(float x, float y) const {
    const auto c = Pixel(x, y);
    return c[0] > 230 && c[1] > 215 && c[2] > 180;
  }

  // The game's own analytics, started by a remote record with a project id, writes its events to
  // the data folder.
  // The side task stays closed too: its car would stand before the first card on the strip.
  void StartAnalytics() const {
    const nlohmann::json settings = {
        {"APPID_Android", "larkespire-play"}, {"percent", 100}, {"samplingVersion", 99999999}, {"SERVER", ""}};
    const nlohmann::json sideTask = {{"openLevel", 999}};
    std::ofstream(dir_ / "data" / "remote_flags.json") << nlohmann::json{
        {"EventAnalyticsSettingData", settings.dump()},
        {"SubTaskSettingData", sideTask.dump()}}.dump();
  }
  // The pools of the task daily reward payments the event log holds, in order.
  std::vector<int> PaidPools() const {
    std::vector<int> pools;
    std::ifstream in(dir_ / "data" / "event_analytics.jsonl");
    std::string line;
    while (std::getline(in, line)) {
      const auto r = nlohmann::json::parse(line, nullptr, false);
      if (!r.is_discarded() && r.value("#type", "") == "track" && r.value("#event_name", "") == "TaskDailyReward")
        pools.push_back(r["properties"].value("index", -1));
    }
    return pools;
  }

  static constexpr const char* kLogin = "tap 1.0 540 620\n";
};

TEST_F(BoardPopupsPlay, MergingGeneratorsIntoANewLevelShowsItsPopupUntilItsSecondPress) {
  ASSERT_TRUE(Play(kLogin, 300));
  auto save = ReadSave();
  ASSERT_FALSE(save.is_discarded());
  auto board = Record(save, "UserMergeData");
  const std::vector<int> empty = EmptyCells(board);
  ASSERT_GE(empty.size(), 2u);
  // Two of the first chain's generators at level 3; merged they make level 4, never had before.
  for (int i : {empty[0], empty[1]}) {
    board["mergeItems"]["values"][i]["groupId"] = 0;
    board["mergeItems"]["values"][i]["mergeLevel"] = 3;
  }
  save["values"]["UserMergeData"]["v"] = board.dump();
  WriteSave(save);
  std::filesystem::copy(dir_ / "data", dir_ / "prepared", std::filesystem::copy_options::recursive);
  const std::string merge = std::string(kLogin) + Drag(6.0, Cell(empty[0]), Cell(empty[1]));

  ASSERT_TRUE(Play(merge, 600));
  const auto merged = Record(ReadSave(), "UserMergeData")["mergeItems"]["values"][empty[1]];
  EXPECT_EQ(merged.value("groupId", -1), 0);
  EXPECT_EQ(merged.value("mergeLevel", 0), 4);
  EXPECT_TRUE(Cream(100, 1700)) << "the popup's panel stands over the board";
  EXPECT_EQ(ErrorLines(), "");

  // The first press counts the shares, the second closes.
  const std::pair<float, float> button{540, 750};
  std::filesystem::remove_all(dir_ / "data");
  std::filesystem::copy(dir_ / "prepared", dir_ / "data", std::filesystem::copy_options::recursive);
  ASSERT_TRUE(Play(merge + Tap(9.0, button), 700));
  EXPECT_TRUE(Cream(100, 1700)) << "still open after the counting press";
  std::filesystem::remove_all(dir_ / "data");
  std::filesystem::copy(dir_ / "prepared", dir_ / "data", std::filesystem::copy_options::recursive);
  ASSERT_TRUE(Play(merge + Tap(9.0, button) + Tap(10.5, button), 800));
  EXPECT_FALSE(Cream(100, 1700)) << "closed";
  EXPECT_EQ(ErrorLines(), "");
}

TEST_F(BoardPopupsPlay, ClosingThePeriodsPopupStartsItAndAGeneratedTaskPaysItsExtraRewardOnce) {
  StartAnalytics();
  ASSERT_TRUE(PlayInTheMorning(kLogin, 300));
  auto save = ReadSave();
  ASSERT_FALSE(save.is_discarded());
  // A late-game player: past the opening level, main chapters done.
  save["values"]["MergeLevel"] = {{"t", "i32"}, {"v", 10}};
  save["values"]["FinishMainChapter"] = {{"t", "i32"}, {"v", 1}};
  save["values"].erase("CurrentTasks");
  WriteSave(save);
  ASSERT_TRUE(PlayInTheMorning(kLogin, 400));
  EXPECT_TRUE(Cream(120, 1600)) << "the period's popup is offered on the board";

  // The player has gathered every generated task's items.
  save = ReadSave();
  const auto held = Record(save, "NewInfiniteTaskData");
  ASSERT_FALSE(held.is_null() || held.is_discarded());
  auto board = Record(save, "UserMergeData");
  std::vector<int> empty = EmptyCells(board);
  std::set<int> taskIds;
  size_t used = 0;
  for (const auto& t : held["taskItems"]) {
    taskIds.insert(t["item"]["id"].get<int>());
    for (const auto& c : t["item"]["collects"])
      for (int n = 0; n < c["count"].get<int>(); ++n) {
        ASSERT_LT(used, empty.size());
        auto& cell = board["mergeItems"]["values"][empty[used++]];
        cell["groupId"] = c["mergeId"].get<int>() / 100;
        cell["mergeLevel"] = c["mergeId"].get<int>() % 100;
      }
  }
  ASSERT_FALSE(taskIds.empty());
  board["rewardItems"] = nlohmann::json::array();
  save["values"]["UserMergeData"]["v"] = board.dump();
  WriteSave(save);

  // Close the popup with its start button, then hand in the first card (right of the build button,
  // which stands first while the player's stars pay for a furniture piece, and of the energy
  // booster's button, open at this level).
  const std::pair<float, float> start{540, 880}, firstCardButton{664, 1956};
  ASSERT_TRUE(PlayInTheMorning(std::string(kLogin) + Tap(8.0, start) + Tap(12.0, firstCardButton), 1000));
  save = ReadSave();
  const auto archive = Record(save, "TaskDailyRewardArchive");
  ASSERT_FALSE(archive.is_null() || archive.is_discarded()) << Log();
  EXPECT_GT(archive["startTicks"].get<int64_t>(), 0) << "the period began when the popup closed";
  std::set<int> stillHeld;
  const auto after = Record(save, "NewInfiniteTaskData");
  for (const auto& t : after["taskItems"]) stillHeld.insert(t["item"]["id"].get<int>());
  std::vector<int> handedIn;
  for (int id : taskIds)
    if (!stillHeld.count(id)) handedIn.push_back(id);
  ASSERT_EQ(handedIn.size(), 1u) << "one task was handed in";
  EXPECT_FALSE(archive["rewards"].contains(std::to_string(handedIn[0]))) << "its reward was paid and removed";
  EXPECT_FALSE(archive["rewards"].empty()) << "the other shown tasks keep theirs";
  const std::vector<int> paid = PaidPools();
  ASSERT_EQ(paid.size(), 1u) << "one payment";
  EXPECT_GE(paid[0], 0);
  EXPECT_LT(paid[0], 4);
  EXPECT_EQ(ErrorLines(), "");

  // A restart in the running period pays nothing again.
  ASSERT_TRUE(PlayInTheMorning(kLogin, 400));
  EXPECT_EQ(PaidPools(), paid);
  EXPECT_EQ(Record(ReadSave(), "TaskDailyRewardArchive")["startTicks"], archive["startTicks"]);
}

}  // namespace
