// The old chain rule in the running binary (a remote chain record switches it on): at the map's
// load the first chain whose level the player has reached starts retiring, and merging its top
// generator ends the retirement with the successor's generator and a basket in the gift queue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/game_run.h"

namespace {

class OldChainPlay : public testsupport::GameRunTest {
 protected:
  OldChainPlay() : GameRunTest("old_chain_play") {}
  bool Play(const std::string& gestures, int frames) {
    return GameRunTest::Play(gestures, frames, "--skip-intro --enter-board");
  }
  // The shipped chain record under the old rule, with the toolbox chain (group 0) retiring from
  // level 1 and followed by the pottery wheel (group 15).
  void SwitchToTheOldRule() {
    std::ifstream in(std::string(LK_SOURCE_DIR) + "/content/datas/gamedatas/ChainSettingData.json");
    auto chains = nlohmann::json::parse(in);
    chains["isNewRule"] = false;
    for (auto& tree : chains["chainTree"]) {
      const bool toolbox = tree["containerGroupId"] == 0;
      tree["startDisuseLevel"] = toolbox ? 1 : 0;
      tree["finishDisuseLevel"] = toolbox ? 12 : 0;
      tree["nextGroupId"] = toolbox ? 15 : -1;
    }
    std::ofstream(dir_ / "data" / "remote_flags.json") << nlohmann::json{{"ChainSettingData", chains}}.dump();
  }
};

TEST_F(OldChainPlay, AChainRetiresAtTheMapsLoadAndItsTopGeneratorEndsIt) {
  const std::string login = "tap 1.0 540 620\n";
  SwitchToTheOldRule();
  ASSERT_TRUE(Play(login, 300)) << Log();
  nlohmann::json save = ReadSave();
  nlohmann::json chains = Record(save, "UserChainData");
  ASSERT_TRUE(chains.is_object()) << "the old rule's manager keeps its record";
  EXPECT_EQ(chains["disusingContainerGroup"], 0);
  EXPECT_EQ(chains["disuseState"], 1) << "retiring before its finish level";
  EXPECT_EQ(chains["finishDisuseLevel"], 12);
  EXPECT_FALSE(save["values"].contains("NewUserChainData")) << "only the rule in force has a manager";

  // Two level-3 toolboxes stand side by side in two free cells; merging them makes the top one.
  nlohmann::json board = Record(save, "UserMergeData");
  auto& cells = board["mergeItems"]["values"];
  int a = -1, b = -1;
  for (int x = 0; x + 1 < 7 && a < 0; ++x)
    for (int y = 0; y < 9 && a < 0; ++y) {
      const auto& c0 = cells[x * 9 + y];
      const auto& c1 = cells[(x + 1) * 9 + y];
      if (c0["groupId"] == -1 && c1["groupId"] == -1 && c0.value("lockLevel", 0) == 0 &&
          c1.value("lockLevel", 0) == 0) {
        a = x * 9 + y;
        b = (x + 1) * 9 + y;
      }
    }
  ASSERT_GE(a, 0);
  for (int i : {a, b}) {
    cells[i]["groupId"] = 0;
    cells[i]["mergeLevel"] = 3;
  }
  save["values"]["UserMergeData"] = {{"t", "str"}, {"v", board.dump()}};
  WriteSave(save);
  ASSERT_TRUE(Play(login + Drag(6.0, CellOnScreen(a / 9, a % 9), CellOnScreen(b / 9, b % 9)), 700)) << Log();
  save = ReadSave();
  chains = Record(save, "UserChainData");
  EXPECT_EQ(chains["disuseState"], 0);
  EXPECT_EQ(chains["disusedContainer"], nlohmann::json::array({0}));
  EXPECT_EQ(chains["chains"], nlohmann::json::array({3, 6, 9, 15, 17, 15}));
  board = Record(save, "UserMergeData");
  EXPECT_EQ(board["mergeItems"]["values"][b]["groupId"], 0);
  EXPECT_EQ(board["mergeItems"]["values"][b]["mergeLevel"], 4);
  int successor = 0, basket = 0;
  for (const auto& r : board["rewardItems"]) {
    successor += r["mergeId"] == 1503;
    basket += r["mergeId"] == 5400;
  }
  EXPECT_EQ(successor, 1) << "the successor's generator at its next-container level, once";
  EXPECT_EQ(basket, 1) << "the basket, once";
  EXPECT_EQ(Count(Events(), "FinishDisuse:0"), 1);
}

}  // namespace
