// Where the sub-game board's cells lie, which positions of its grid are no cells, and which cell
// a touch falls on.
#include <gtest/gtest.h>

#include <string>

#include "side_boards/sub_game_data.h"
#include "side_boards/sub_game_logic.h"

namespace {

using lk::Position;
using lk::sideboards::SubGameLogic;
using SG = lk::SubGameManager::SubGame;

TEST(SubGameGeometry, CellCentresAndTheBoardOffsetOfEachKind) {
  SubGameLogic::SetGeometry(SG::JewelMiner);
  struct Case {
    float value, expected;
  };
  for (Case c :
       {Case{SubGameLogic::GetXPos(0), -405}, Case{SubGameLogic::GetXPos(6), 405}, Case{SubGameLogic::GetYPos(0), -540},
        Case{SubGameLogic::GetYPos(8), 540}, Case{SubGameLogic::GetXPos(3), 0}, Case{SubGameLogic::GetYPos(4), 0}})
    EXPECT_FLOAT_EQ(c.value, c.expected);
  EXPECT_FLOAT_EQ(SubGameLogic::GameAreaOffset().x, 100000);
  EXPECT_FLOAT_EQ(SubGameLogic::GameAreaOffset().y, 99930);
  SubGameLogic::SetGeometry(SG::MasterBuilder);  // the test screen has no notch
  EXPECT_FLOAT_EQ(SubGameLogic::GameAreaOffset().x, 99935);
  EXPECT_FLOAT_EQ(SubGameLogic::GameAreaOffset().y, 100065);
  EXPECT_FLOAT_EQ(SubGameLogic::GameAreaOffset().z, 0);
}

TEST(SubGameGeometry, ATouchGoesToTheNearerCellAndOffTheGridToNone) {
  SubGameLogic::SetGeometry(SG::JewelMiner);
  const float left = SubGameLogic::gameAreaX;
  const float bottom = SubGameLogic::gameAreaY + 135 * 9;  // measured downwards
  const float midway = (SubGameLogic::GetXPos(2) + SubGameLogic::GetXPos(3)) / 2;
  // (a, c): board units right of the centre and down from it.
  struct Case {
    const char* what;
    float a, c;
    Position expected;
  };
  const Position off(-1, -1);
  for (const Case& t :
       {Case{"midway between columns 2 and 3", midway, 0, Position(2, 4)},
        Case{"2 units right of the midway", midway + 2, 0, Position(3, 4)},
        Case{"1 unit left of the grid", left - 1, 0, off}, Case{"exactly on the bottom edge", 0, bottom, off},
        Case{"low in the gap below row 4, nearer row 5", 0, SubGameLogic::GetYPos(4) + 69, Position(3, 4)},
        Case{"the top-left cell's centre", SubGameLogic::GetXPos(0), SubGameLogic::GetYPos(0), Position(0, 0)}}) {
    const engine::Vector3 world = SubGameLogic::GameAreaOffset() + engine::Vector3{t.a, -t.c, 0};
    const Position got = SubGameLogic::GetBlockByWorld(world);
    EXPECT_EQ(got, t.expected) << t.what << ": got " << got.x << "," << got.y;
  }
}

TEST(SubGameGeometry, ALayoutsHolesStayHolesWhileItsEmptyCellsReadAsEmpty) {
  // Column 0 of a 7 x 9 layout: a hole (no item, no cell), an empty cell, an item; the rest null.
  std::string values = R"({"groupId": -1, "mergeLevel": 0, "lockLevel": -1},)"
                       R"({"groupId": -1, "mergeLevel": 0, "lockLevel": 0},)"
                       R"({"groupId": 43, "mergeLevel": 1, "lockLevel": 0})";
  for (int i = 3; i < 63; ++i) values += ",null";
  const auto board =
      lk::sideboards::SubGameData::Parse(R"({"mergeItems": {"row": 7, "col": 9, "values": [)" + values + "]}}");
  ASSERT_TRUE(board.has_value());
  auto grid = *board;
  ASSERT_NE(grid(0, 0), nullptr) << "the hole is kept, so the board knows it is no cell";
  EXPECT_EQ(grid(0, 0)->GetLockType(), lk::UserMergeData::LockType::EmptyGrid);
  EXPECT_EQ(grid(0, 1), nullptr) << "an empty cell reads as no item";
  ASSERT_NE(grid(0, 2), nullptr);
  EXPECT_EQ(grid(0, 2)->MergeId(), 4301);
}

}  // namespace
