// The game binary played headless: each side board is left a moment after a merge, while the
// merge's effect, the item's spring back into its cell and its agile play still run, by the back
// key and by the board's own close button. The board leaves the screen, the game goes on to its
// last frame and quits normally, and the merged board is in the save it wrote.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/game_run.h"

namespace {

namespace fs = std::filesystem;
using Point = std::pair<float, float>;

constexpr float kPpu = 2400.0f / 2311.111f;

struct SideBoard {
  const char* name;
  const char* startTime;
  int level;
  // From the map to the open board, and the merge drag that follows.
  std::string enter;
  Point from, to;
  double dragAt;
  Point closeButton;
  const char* savedKey;
  // The saved cells (x * 9 + y) of the drag's start and target, and the merge's result there.
  int sourceCell, mergedCell;
  int mergedId;
  // The floor colour the emptied start cell shows while the board is up.
  std::array<int, 3> floor;
};

// Login, the arrival popups closed, then the swipe to the HUD's side-game page and one of its buttons.
std::string SideGamePage(Point button) {
  std::ostringstream s;
  s << testsupport::kLoginToMap << "back 6.0\nback 7.5\nback 9.0\ndrag 10.0 800 1300 300 1300 0.12 10\n"
    << "tap 11.0 " << button.first << ' ' << button.second << '\n';
  return s.str();
}

Point JewelCell(float x, float y) { return {540 + (-405 + 135.0f * x) * kPpu, 1200 + (470 - 135.0f * y) * kPpu}; }
Point BuilderCell(float x, float y) { return {540 + (-470 + 135.0f * x) * kPpu, 1200 + (605 - 135.0f * y) * kPpu}; }
Point DanceCell(float x, float y) { return {540 + (-444 + 148.0f * x) * kPpu, 1200 + (372 - 148.0f * y) * kPpu}; }

const SideBoard kBoards[] = {
    // The sub-game panel's quit button sits at the right of its top bar.
    {"jewel miner",
     "2026-12-24T10:00:00",
     11,
     SideGamePage({840, 980}),
     JewelCell(1, 4),
     JewelCell(2, 4),
     19.5,
     {1005, 2190},
     "JewelMinerUserData",
     1 * 9 + 4,
     2 * 9 + 4,
     4301,
     {0x8d, 0xa3, 0xd6}},
    {"master builder",
     "2026-12-28T10:00:00",
     13,
     SideGamePage({840, 610}),
     BuilderCell(1, 4),
     BuilderCell(2, 4),
     19.5,
     {1005, 2190},
     "MasterBuilderUserData",
     1 * 9 + 4,
     2 * 9 + 4,
     4701,
     {0xd6, 0xb8, 0x8d}},
    // The HUD's dance button, then two presses of the party's store button place two dance items.
    {"dance party",
     "2026-12-18T10:00:00",
     6,
     testsupport::kLoginToMap + "back 6.0\nback 7.5\nback 9.0\ntap 10.5 120 1015\ntap 12.5 540 135\ntap 13.5 540 135\n",
     DanceCell(1, 1),
     DanceCell(1, 0),
     15.0,
     {990, 2330},
     "DancePartyUserData",
     1 * 9 + 1,
     1 * 9 + 0,
     6501,
     {0x8e, 0x4f, 0x9e}},
};

class LeaveAfterMergePlay : public testsupport::GameRunTest, public ::testing::WithParamInterface<int> {
 protected:
  LeaveAfterMergePlay() : GameRunTest("leave_after_merge_play_" + std::to_string(GetParam())) {}

  static std::string Options(const SideBoard& b) { return std::string("--skip-intro --start-time ") + b.startTime; }
  // A player of the board's level who is past the starter offer and has seen today's offers (an
  // offer's popup could otherwise open over the board); the data folder is kept aside as it is.
  void PreparePlayer(const SideBoard& b) {
    ASSERT_TRUE(Play(testsupport::kLoginToMap, 300, Options(b)));
    SetSavedInt("MergeLevel", b.level);
    for (const char* seen : {"StartGiftClosed", "WeeklyGift_PopTip", "WeekChallenge_PopTip", "EnergyBooster_PopTip"})
      SetSavedInt(seen, 1);
    fs::remove_all(dir_ / "player");
    fs::copy(dir_ / "data", dir_ / "player", fs::copy_options::recursive);
  }
  void RestorePlayer() {
    fs::remove_all(dir_ / "data");
    fs::copy(dir_ / "player", dir_ / "data", fs::copy_options::recursive);
  }
  // The merge id saved at a cell of the board; -1 for an empty cell, -2 without a saved board.
  int SavedCell(const SideBoard& b, int index) const {
    const auto board = SavedRecord(b.savedKey);
    if (board.is_discarded() || !board.contains("mergeItems")) return -2;
    const auto& cell = board["mergeItems"]["values"][index];
    const int group = cell.is_object() ? cell.value("groupId", -1) : -1;
    return group < 0 ? -1 : group * 100 + cell.value("mergeLevel", 0);
  }
};

TEST_P(LeaveAfterMergePlay, LeavingRightAfterAMergeQuitsNormallyWithTheMergedBoardSaved) {
  const SideBoard& b = kBoards[GetParam()];
  ASSERT_NO_FATAL_FAILURE(PreparePlayer(b));
  for (const bool byBackKey : {true, false})
    for (const double delay : {0.1, 0.3, 0.5}) {
      RestorePlayer();
      // The drag lets go half a second after it starts: that is the merge.
      const double leaveAt = b.dragAt + 0.5 + delay;
      std::ostringstream leave;
      if (byBackKey)
        leave << "back " << leaveAt << '\n';
      else
        leave << Tap(leaveAt, b.closeButton);
      const std::string what = std::string(b.name) + (byBackKey ? ", back key " : ", close button ") +
                               std::to_string(delay).substr(0, 3) + " s after the merge";
      // Three more seconds: every effect, flight and spring of the merge has ended by then.
      const bool normal =
          Play(b.enter + Drag(b.dragAt, b.from, b.to) + leave.str(), static_cast<int>((leaveAt + 3) * 60), Options(b));
      EXPECT_TRUE(normal) << what << "\n" << Log().substr(Log().size() > 2000 ? Log().size() - 2000 : 0);
      EXPECT_EQ(Log().find("Sanitizer"), std::string::npos) << what;
      EXPECT_EQ(Log().find("runtime error"), std::string::npos) << what;
      EXPECT_EQ(SavedCell(b, b.mergedCell), b.mergedId) << what << ": the merged item was saved";
      EXPECT_EQ(SavedCell(b, b.sourceCell), -1) << what << ": the dragged item left its cell";
      EXPECT_EQ(ErrorLines(), "") << what;
      const auto shown = Pixel(b.from.first, b.from.second);
      EXPECT_FALSE(std::abs(shown[0] - b.floor[0]) < 14 && std::abs(shown[1] - b.floor[1]) < 14 &&
                   std::abs(shown[2] - b.floor[2]) < 14)
          << what << ": the board was left";
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachSideBoard, LeaveAfterMergePlay, ::testing::Range(0, 3), [](const ::testing::TestParamInfo<int>& info) {
      return std::string(info.param == 0 ? "JewelMiner" : info.param == 1 ? "MasterBuilder" : "DanceParty");
    });

}  // namespace
