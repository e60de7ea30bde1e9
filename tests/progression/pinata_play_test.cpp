// The pinata party in the running game: a player past the main chapters whose event plays finds
// the HUD's event button on the map, which opens the event window; its play button enters the
// board. An event task handed in on the board reaches the first target, whose rewards are paid
// once, shown in the event window and collected as its gift box, and stay paid after a restart.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/game_run.h"

namespace {

class PinataPlay : public testsupport::GameRunTest {
 protected:
  PinataPlay() : GameRunTest("pinata_play") {}

  static nlohmann::json Task(int id, int mergeId, int type) {
    return {
        {"id", id},
        {"rewards",
         {{{"type", 0}, {"count", 1}, {"mergeId", 0}, {"fixedOrder", false}, {"products", nlohmann::json::array()}}}},
        {"collects", {{{"mergeId", mergeId}, {"count", 1}}}},
        {"type", type}};
  }
  // A first run's save turned into a player past the main chapters whose pinata party plays, one
  // event task short of the first target (10 tasks). With `heldTask` the event holds a task for
  // the starting board's Tools item of level one, and the generated source holds two tasks for
  // items the board does not have, so the event's card is the only one to hand in.
  void PreparePlayingEvent(bool heldTask) {
    ASSERT_TRUE(Play(testsupport::kLoginToMap, 300));
    nlohmann::json save = ReadSave();
    ASSERT_FALSE(save.is_discarded());
    save["values"]["FinishMainChapter"] = {{"t", "i32"}, {"v", 1}};
    save["values"].erase("CurrentTasks");
    nlohmann::json held = nlohmann::json::array();
    if (heldTask) {
      held.push_back(Task(20001, 101, 5));
      SetRecord(save, "NewInfiniteTaskData",
                {{"taskItems", {{{"item", Task(10001, 107, 3)}}, {{"item", Task(10002, 407, 3)}}}},
                 {"currentRandomTargetGroup", nlohmann::json::array()},
                 {"currentId", 2}});
      save["values"]["CheckChangeChain"] = {{"t", "i32"}, {"v", 1}};
    }
    SetRecord(save, "SpContainerTaskData",
              {{"currentSpContainer", 1},
               {"taskItem", held},
               {"finishedContainers", nlohmann::json::array()},
               {"currentRandomTargetGroup", nlohmann::json::array()},
               {"openTaskCount", 0},
               {"finishedTaskCount", 9},
               {"gotReward", nlohmann::json::array()},
               {"curDifficultyIndex", 0},
               {"waittingStart", false},
               {"currentId", 1}});
    WriteSave(save);
  }
  bool PanelShows() const {
    // The event window's pale panel beside its boxes; the dimmed map or board otherwise.
    const auto p = Pixel(540, 1500);
    return p[0] > 220 && p[1] > 200 && p[2] > 170;
  }

  // The HUD's event button on the map's main page, the event window's play and get buttons (one
  // place), and the first task card's hand-in button on the board.
  static constexpr std::pair<float, float> kEventButton{120, 1420};
  static constexpr std::pair<float, float> kWindowButton{540, 872};
  // The first card stands right of the build button, shown while the stars pay for a piece.
  static constexpr std::pair<float, float> kFirstCard{524, 1956};
};

TEST_F(PinataPlay, TheHudsEventButtonOpensTheEventWindowWhosePlayButtonEntersTheBoard) {
  PreparePlayingEvent(false);
  ASSERT_TRUE(Play(testsupport::kLoginToMap + Tap(6.0, kEventButton), 500));
  EXPECT_TRUE(PanelShows()) << "the event window is up";
  EXPECT_EQ(ErrorLines(), "");

  // Its play button enters the board and closes the window: a drag on the board moves an item.
  const auto from = CellOnScreen(0, 4), to = CellOnScreen(0, 6);
  ASSERT_TRUE(
      Play(testsupport::kLoginToMap + Tap(6.0, kEventButton) + Tap(8.0, kWindowButton) + Drag(10.0, from, to), 800));
  EXPECT_FALSE(PanelShows());
  const auto board = Record(ReadSave(), "UserMergeData");
  ASSERT_TRUE(board.is_object());
  EXPECT_EQ(board["mergeItems"]["values"][0 * 9 + 4].value("groupId", -1), -1) << "the board was played";
}

TEST_F(PinataPlay, AnEventTaskHandedInPaysItsTargetOnceAndTheRewardStaysPaidAfterARestart) {
  PreparePlayingEvent(true);
  nlohmann::json save = ReadSave();
  const int coins = Int(save, "UserCoin"), diamonds = Int(save, "UserDiamond");

  // The hand-in reaches the first target: the event window shows its box to collect.
  ASSERT_TRUE(GameRunTest::Play("tap 1.0 540 620\n" + Tap(6.0, kFirstCard), 600, "--skip-intro --enter-board"));
  EXPECT_TRUE(PanelShows()) << "the event window opened at the target";
  save = ReadSave();
  auto event = Record(save, "SpContainerTaskData");
  EXPECT_EQ(event["finishedTaskCount"], 10);
  EXPECT_EQ(event["gotReward"], nlohmann::json::array({0}));
  EXPECT_TRUE(event["taskItem"].empty());
  // The first target pays 200 coins and 10 diamonds.
  EXPECT_EQ(Int(save, "UserCoin"), coins + 200);
  EXPECT_EQ(Int(save, "UserDiamond"), diamonds + 10);
  EXPECT_EQ(ErrorLines(), "");

  // A restart pays nothing twice and opens no window.
  ASSERT_TRUE(GameRunTest::Play("tap 1.0 540 620\n", 400, "--skip-intro --enter-board"));
  EXPECT_FALSE(PanelShows());
  save = ReadSave();
  EXPECT_EQ(Int(save, "UserCoin"), coins + 200);
  EXPECT_EQ(Int(save, "UserDiamond"), diamonds + 10);
  EXPECT_EQ(Record(save, "SpContainerTaskData")["gotReward"], nlohmann::json::array({0}));
}

TEST_F(PinataPlay, CollectingTheReachedBoxShowsItsGiftBoxAndPaysNothingMore) {
  PreparePlayingEvent(true);
  nlohmann::json save = ReadSave();
  const int coins = Int(save, "UserCoin");
  // Hand in, collect at the window's get button, tap the reward popup away.
  ASSERT_TRUE(
      GameRunTest::Play("tap 1.0 540 620\n" + Tap(6.0, kFirstCard) + Tap(10.0, kWindowButton) + Tap(13.0, {540, 1200}),
                        900, "--skip-intro --enter-board"));
  EXPECT_FALSE(PanelShows());
  save = ReadSave();
  EXPECT_EQ(Int(save, "UserCoin"), coins + 200) << "collecting presents what the target already paid";
  EXPECT_EQ(ErrorLines(), "");
}

}  // namespace
