// The container store in the running binary: with the bag open the side menu's store button
// opens the store's list; a stored generator's row pays its diamond reward once and gives the
// generator back onto the board, and the row's store button puts it in again.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/game_run.h"

namespace {

class ContainerStorePlay : public testsupport::GameRunTest {
 protected:
  ContainerStorePlay() : GameRunTest("container_store_play") {}

  bool Play(const std::string& gestures, int frames) {
    return GameRunTest::Play(std::string(kLogin) + gestures, frames, "--skip-intro --enter-board");
  }
  // Board cells holding the first chain's top generator (group 0, level 4).
  static int TopGenerators(const nlohmann::json& save) {
    int n = 0;
    const nlohmann::json board = Record(save, "UserMergeData");
    for (const auto& cell : board["mergeItems"]["values"])
      n += cell.value("groupId", -1) == 0 && cell.value("mergeLevel", -1) == 4;
    return n;
  }

  static constexpr const char* kLogin = "tap 1.0 540 620\n";
  // The side menu's bag button, and the store button above it while the bag is open.
  static constexpr std::pair<float, float> kBag{1000, 140};
  static constexpr std::pair<float, float> kStoreButton{1000, 480};
  // The first row of the store's list: its background, its store button and its reward button;
  // the window's close button.
  static constexpr std::pair<float, float> kRowBackground{440, 1760};
  static constexpr std::pair<float, float> kRowStore{620, 1760};
  static constexpr std::pair<float, float> kRowReward{870, 1760};
  static constexpr std::pair<float, float> kClose{960, 1920};
};

TEST_F(ContainerStorePlay, AStoredGeneratorPaysItsRewardOnceComesOutAndGoesBackIn) {
  ASSERT_TRUE(Play("", 300));
  auto save = ReadSave();
  ASSERT_FALSE(save.is_discarded());
  // A level-5 player whose first chain retired and whose top generator sits in the store, its
  // diamond reward waiting.
  save["values"]["MergeLevel"] = {{"t", "i32"}, {"v", 5}};
  const nlohmann::json store = {
      {"keys", {0}},
      {"values", {{{"itemState", 5}, {"rewardState", 2}, {"item", {{"groupId", 0}, {"mergeLevel", 4}}}}}}};
  save["values"]["ContainerStoreData"] = {{"t", "str"}, {"v", store.dump()}};
  WriteSave(save);
  const int diamonds = Int(save, "UserDiamond");
  const int before = TopGenerators(save);

  // Bag open, store open; the reward is claimed, then tapped again (its button is gone, so the
  // tap lands on the row and takes the generator out), and the window is closed.
  ASSERT_TRUE(Play(
      Tap(7.0, kBag) + Tap(8.0, kStoreButton) + Tap(9.5, kRowReward) + Tap(10.5, kRowReward) + Tap(11.5, kClose), 800));
  auto after = ReadSave();
  auto kept = Record(after, "ContainerStoreData");
  ASSERT_FALSE(kept.is_null() || kept.is_discarded()) << Log();
  ASSERT_EQ(kept["keys"][0].get<int>(), 0);
  EXPECT_EQ(kept["values"][0]["rewardState"].get<int>(), 3) << "the reward is claimed";
  EXPECT_EQ(Int(after, "UserDiamond"), diamonds + 1) << "paid once";
  EXPECT_EQ(kept["values"][0]["itemState"].get<int>(), 4) << "the generator is out of the store";
  EXPECT_EQ(kept["values"][0]["item"].value("groupId", 0), -1);
  EXPECT_EQ(TopGenerators(after), before + 1) << "and on the board";
  EXPECT_EQ(ErrorLines().find("UIContainerStore"), std::string::npos) << ErrorLines();

  // Opened again, the row's store button puts the generator back; the claimed reward stays gone.
  ASSERT_TRUE(Play(Tap(7.0, kBag) + Tap(8.0, kStoreButton) + Tap(9.5, kRowStore) + Tap(11.5, kClose), 800));
  after = ReadSave();
  kept = Record(after, "ContainerStoreData");
  EXPECT_EQ(kept["values"][0]["itemState"].get<int>(), 5) << "stored again";
  EXPECT_EQ(kept["values"][0]["item"].value("mergeLevel", 0), 4);
  EXPECT_EQ(kept["values"][0]["rewardState"].get<int>(), 3);
  EXPECT_EQ(Int(after, "UserDiamond"), diamonds + 1) << "no second payment";
  EXPECT_EQ(TopGenerators(after), before);
}

}  // namespace
