// The shipped translator in the running binary: a tap on the selected empty translator flies its
// material to it, a tap during the flight is ignored, and the landing translates once.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/game_run.h"

namespace {

class TranslatorPlay : public testsupport::GameRunTest {
 protected:
  TranslatorPlay() : GameRunTest("translator_play") {}

  static constexpr const char* kLogin = "tap 1.0 540 620\n";
  static nlohmann::json& Cell(nlohmann::json& board, int x, int y) { return board["mergeItems"]["values"][x * 9 + y]; }
  static void Place(nlohmann::json& board, int x, int y, int group, int level) {
    nlohmann::json& cell = Cell(board, x, y);
    cell = nlohmann::json::object();
    cell["groupId"] = group;
    cell["mergeLevel"] = level;
    cell["lockLevel"] = 0;
  }
  static int CountOf(const nlohmann::json& board, int group, int level) {
    int n = 0;
    for (const auto& c : board["mergeItems"]["values"])
      n += c.is_object() && c.value("groupId", -1) == group && c.value("mergeLevel", -1) == level;
    return n;
  }
};

TEST_F(TranslatorPlay, TheMaterialFliesInAndASecondTapDuringTheFlightIsIgnored) {
  ASSERT_TRUE(Play(kLogin, 300, "--skip-intro --enter-board"));
  auto save = ReadSave();
  ASSERT_FALSE(save.is_discarded());
  auto board = Board(save);
  ASSERT_FALSE(board.is_discarded());
  // The translator 2700 (three translations, material 1001) between two of its materials.
  Place(board, 3, 8, 27, 0);
  Cell(board, 3, 8)["translateTimes"] = 3;
  Place(board, 1, 8, 10, 1);
  Place(board, 5, 8, 10, 1);
  const int materials = CountOf(board, 10, 1);
  const int products = CountOf(board, 14, 0) + CountOf(board, 28, 0);
  SetRecord(save, "UserMergeData", board);
  WriteSave(save);

  // A tap selects it, the next fetches the material, the third comes while the material flies.
  const auto translator = CellOnScreen(3, 8);
  ASSERT_TRUE(Play(std::string(kLogin) + Tap(7.0, translator) + Tap(7.6, translator) + Tap(7.85, translator), 600,
                   "--skip-intro --enter-board"));
  EXPECT_EQ(ErrorLines(), "");
  auto after = Board(ReadSave());
  ASSERT_FALSE(after.is_discarded());
  const auto& t = Cell(after, 3, 8);
  EXPECT_EQ(t.value("groupId", -1), 27);
  EXPECT_EQ(t.value("translateTimes", -1), 2) << "one translation: the tap during the flight did nothing";
  EXPECT_EQ(CountOf(after, 10, 1), materials - 1) << "one material was taken";
  EXPECT_EQ(CountOf(after, 14, 0) + CountOf(after, 28, 0), products + 1) << "its product was released";
}

}  // namespace
