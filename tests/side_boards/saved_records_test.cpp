// Side-board records written by an earlier build of the game (a jewel-miner board after a merge,
// a dance-party run two steps up with its board and item counts) load into today's boards, and
// entering and leaving writes them back byte for byte.
#include <fstream>
#include <sstream>

#include "dance_party_fixture.h"
#include "side_board_fixture.h"

namespace {

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(LK_TEST_DATA) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class SavedSubGameRecords : public sbtest::SideBoardTest {};

TEST_F(SavedSubGameRecords, AJewelMinerBoardOfAnEarlierBuildLoadsAndIsWrittenBackUnchanged) {
  const std::string saved = Fixture("jewel_miner_board.json");
  ASSERT_FALSE(saved.empty());
  lk::DB::SetString("JewelMinerUserData", saved);
  // Without the item tables no generator is topped up on reading, so what is read is all there is.
  data.reset();
  Open();
  EXPECT_EQ(Cell(2, 4)->MergeId(), 4301) << "the merged gem";
  EXPECT_EQ(Cell(1, 2)->MergeId(), 4400);
  EXPECT_TRUE(Cell(1, 2)->giftLock);
  EXPECT_EQ(Cell(1, 6)->lockLevel, 1);
  EXPECT_FALSE(Cell(1, 4)) << "the cell the gem was dragged from";
  board->UnloadGame();
  EXPECT_EQ(lk::DB::GetString("JewelMinerUserData"), saved);
}

using lk::sideboards::DancePartyManager;

class SavedDanceRecords : public dptest::DancePartyTest {};

TEST_F(SavedDanceRecords, ADanceRunOfAnEarlierBuildLoadsAndIsWrittenBackUnchanged) {
  const std::string board = Fixture("dance_party_board.json"), run = Fixture("dance_party_run.json"),
                    counts = Fixture("dance_party_counts.json");
  ASSERT_FALSE(board.empty() || run.empty() || counts.empty());
  lk::DB::SetString(DancePartyManager::kBoardKey, board);
  lk::DB::SetString(DancePartyManager::kGameDataKey, run);
  lk::DB::SetString(DancePartyManager::kItemCountKey, counts);
  // The run ends on the day its record names; the party's calendar here runs past it.
  Open();
  ASSERT_TRUE(party->CurrentData());
  EXPECT_EQ(party->CurrentData()->completeTaskCount, 2);
  EXPECT_EQ(party->GetStoreCount(), 1);
  EXPECT_EQ(CellId(1, 0), 6501) << "the merged dance item";
  EXPECT_EQ(CellId(5, 3), 6700);
  EXPECT_EQ(Cell(5, 3)->products, (std::vector<int32_t>{6500, 2000, 6500}));
  party->LeaveGame();
  EXPECT_EQ(lk::DB::GetString(DancePartyManager::kBoardKey), board);
  EXPECT_EQ(lk::DB::GetString(DancePartyManager::kGameDataKey), run);
  EXPECT_EQ(lk::DB::GetString(DancePartyManager::kItemCountKey), counts);
}

}  // namespace
