// How soon after the start a player can be on the board, counted in fixed 60 fps frames on the
// shortest way there: the login window's play button pressed on the first frame it takes a tap,
// the sign-in calendar the map opens with closed by the back key on the first frame that closes
// it, the HUD's start button tapped on the first frame it answers (scripts/frame-report searches
// these frames out). "On the board" is the frame the board's show ends and play starts, as the
// game notes it in its frame times.
//
// Where the frames go: the start state's bundles, its 0.2 s minimum and four completion frames,
// then the login window's 0.3 s show (the play button takes a tap from frame 37); the 0.05 s press;
// the map's 1 s minimum loading behind the loading window and six completion frames (loaded at
// frame 108); the calendar's show, and after the back key its hide and the mask's fade (the start
// button answers from frame 140); the board's 0.3 s show.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/common/game_run.h"

namespace {

constexpr int kPlayTap = 37, kCalendarBack = 124, kStartTap = 140;
constexpr int kBoardBy = 160;

// The gesture time of a frame's start on fixed frames of 0.0166667 s.
std::string At(int frame) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7f", frame * 0.0166667);
  return text;
}

class StartToBoardPlay : public testsupport::GameRunTest {
 protected:
  StartToBoardPlay() : GameRunTest("start_to_board") {}

  // The frame whose notes say the board is shown; -1 when none does.
  int BoardShownFrame() const {
    std::ifstream in(dir_ / "times.txt");
    std::string line;
    for (int frame = 0; std::getline(in, line); ++frame)
      if (line.find("board:shown") != std::string::npos) return frame;
    return -1;
  }
};

TEST_F(StartToBoardPlay, TheBoardShowsByItsFrameOnTheShortestWayFromTheStart) {
  const std::string gestures =
      "tap " + At(kPlayTap) + " 540 620\nback " + At(kCalendarBack) + "\ntap " + At(kStartTap) + " 540 345\n";
  ASSERT_TRUE(Play(gestures, kBoardBy + 30,
                   "--skip-intro --start-time 2026-12-27T10:00:00 --frame-times " + (dir_ / "times.txt").string()))
      << Log();
  EXPECT_NE(Log().find("MapState: the map is loaded"), std::string::npos) << Log();
  const int shown = BoardShownFrame();
  ASSERT_GE(shown, 0) << "the board never showed: a step of the way came later than its frame\n" << Log();
  EXPECT_LE(shown, kBoardBy);
  EXPECT_EQ(ErrorLines(), "");
}

}  // namespace
