// The late game in the running binary: a save whose player has finished the last main chapter
// gets generated tasks on the strip, kept across restarts, and a player who lost the pieces of a
// started generator chain gets them back as pending rewards when the map starts; a retired top
// generator goes into the container store from the bag button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/game_run.h"

namespace fs = std::filesystem;

namespace {

class GeneratedTasksPlay : public testsupport::GameRunTest {
 protected:
  GeneratedTasksPlay() : GameRunTest("generated_tasks_play") {}

  bool Play(int frames) { return Play(kLogin, frames); }
  bool Play(const std::string& gestures, int frames) {
    return GameRunTest::Play(gestures, frames, "--skip-intro --enter-board");
  }

  // The ids of the generated tasks the source holds in the save.
  std::set<int> HeldIds() const {
    std::set<int> ids;
    const auto record = Record(ReadSave(), "NewInfiniteTaskData");
    if (record.is_null() || record.is_discarded()) return ids;
    for (const auto& t : record["taskItems"]) ids.insert(t["item"]["id"].get<int>());
    return ids;
  }

  static constexpr const char* kLogin = "tap 1.0 540 620\n";
  // The board menu's bag button at the bottom right.
  static constexpr std::pair<float, float> kBag{1000, 140};
};

TEST_F(GeneratedTasksPlay, AfterTheLastMainChapterTheStripKeepsGeneratedTasksAcrossRestarts) {
  ASSERT_TRUE(Play(300));
  auto save = ReadSave();
  ASSERT_FALSE(save.is_discarded());
  // The player as the last main chapter leaves them: chapters finished, no main progress.
  save["values"]["FinishMainChapter"] = {{"t", "i32"}, {"v", 1}};
  save["values"].erase("CurrentTasks");
  WriteSave(save);

  ASSERT_TRUE(Play(300));
  const std::set<int> first = HeldIds();
  ASSERT_FALSE(first.empty()) << Log();
  for (int id : first) {
    EXPECT_GT(id, 10000);
    EXPECT_LT(id, 20000);
  }
  const auto record = Record(ReadSave(), "NewInfiniteTaskData");
  for (const auto& t : record["taskItems"]) {
    EXPECT_EQ(t["item"]["type"].get<int>(), 3) << "generated tasks are of the infinite type";
    EXPECT_FALSE(t["item"]["collects"].empty());
  }
  EXPECT_EQ(ErrorLines().find("NewInfiniteTaskManager"), std::string::npos) << ErrorLines();

  // A restart offers the same held tasks again instead of making a new batch.
  ASSERT_TRUE(Play(300));
  EXPECT_EQ(HeldIds(), first);
}

TEST_F(GeneratedTasksPlay, LostGeneratorPiecesComeBackAtMapStart) {
  ASSERT_TRUE(Play(300));
  auto save = ReadSave();
  ASSERT_FALSE(save.is_discarded());
  // A player one level on, who has sold every piece of the first chain's generator (group 0).
  save["values"]["MergeLevel"] = {{"t", "i32"}, {"v", 2}};
  auto board = Record(save, "UserMergeData");
  ASSERT_FALSE(board.is_discarded());
  int removed = 0;
  for (const char* grid : {"mergeItems", "bagItems"})
    for (auto& cell : board[grid]["values"])
      if (cell.value("groupId", -1) == 0) {
        cell["groupId"] = -1;
        cell["mergeLevel"] = 0;
        ++removed;
      }
  ASSERT_GT(removed, 0) << "the starting board holds the first chain's generator";
  board["rewardItems"] = nlohmann::json::array();
  save["values"]["UserMergeData"]["v"] = board.dump();
  WriteSave(save);

  ASSERT_TRUE(Play(300));
  const auto after = Record(ReadSave(), "UserMergeData");
  ASSERT_FALSE(after.is_discarded());
  int given = 0;
  for (const auto& r : after["rewardItems"])
    if (r["mergeId"].get<int>() / 100 == 0) ++given;
  EXPECT_GT(given, 0) << "the lost pieces wait among the pending rewards";
  EXPECT_NE(ErrorLines().find("容器丢失"), std::string::npos);
  // The store's record is written with the board.
  EXPECT_FALSE(Saved("ContainerStoreData").empty());
}

TEST_F(GeneratedTasksPlay, ARetiredTopGeneratorDroppedOnTheBagButtonGoesIntoItsOpenGrid) {
  ASSERT_TRUE(Play(300));
  auto save = ReadSave();
  ASSERT_FALSE(save.is_discarded());
  // A level-5 player whose first chain's generator (group 0) is at its top level 4 and whose
  // store grid for it has opened.
  save["values"]["MergeLevel"] = {{"t", "i32"}, {"v", 5}};
  auto board = Record(save, "UserMergeData");
  int at = -1;
  for (int i = 0; i < 63 && at < 0; ++i)
    if (board["mergeItems"]["values"][i].value("groupId", -1) == 0) at = i;
  ASSERT_GE(at, 0);
  board["mergeItems"]["values"][at]["mergeLevel"] = 4;
  save["values"]["UserMergeData"]["v"] = board.dump();
  const nlohmann::json store = {
      {"keys", {0}},
      {"values", {{{"itemState", 3}, {"rewardState", 1}, {"item", {{"groupId", -1}, {"mergeLevel", 0}}}}}}};
  save["values"]["ContainerStoreData"] = {{"t", "str"}, {"v", store.dump()}};
  WriteSave(save);

  ASSERT_TRUE(Play(std::string(kLogin) + Drag(6.0, CellOnScreen(at / 9, at % 9), kBag), 500));
  const auto after = ReadSave();
  const auto kept = Record(after, "ContainerStoreData");
  ASSERT_FALSE(kept.is_discarded() || kept.is_null());
  ASSERT_EQ(kept["keys"][0].get<int>(), 0);
  EXPECT_EQ(kept["values"][0]["itemState"].get<int>(), 5) << "the entry turned InStore";
  EXPECT_EQ(kept["values"][0]["rewardState"].get<int>(), 2) << "its diamond reward waits to be claimed";
  EXPECT_EQ(kept["values"][0]["item"]["groupId"].get<int>(), 0);
  EXPECT_EQ(kept["values"][0]["item"]["mergeLevel"].get<int>(), 4);
  EXPECT_EQ(Record(after, "UserMergeData")["mergeItems"]["values"][at].value("groupId", -1), -1);
}

}  // namespace
