/*
 * Answers the shared board code's questions about the side boards, namely which one is playing and
 * where its cells lie, by passing each to that board's logic. The adapter holds no state of its
 * own. RegisterSideBoardGeometry puts it into the seam, which has to happen before those answers
 * are needed.
 */
#include "timed_merge/board_geometry.h"

#include "board/board_seams.h"
#include "side_boards/mini_game_logic.h"
#include "side_boards/sub_game_logic.h"
#include "timed_merge/time_merge_logic.h"

namespace lk {

namespace {

using sideboards::MiniGameLogic;
using sideboards::SubGameLogic;

class SideBoardGeometry : public IBoardSideBoards {
 public:
  int32_t TimeMergeFlow() override {
    // -1 stands for no timed board; otherwise this is the number of the flow value.
    return TimeMergeLogic::Instance ? static_cast<int32_t>(TimeMergeLogic::Instance->GetFlow()) : -1;
  }
  bool SubGamePlaying() override { return SubGameLogic::Instance && SubGameLogic::Instance->IsPlaying(); }
  bool MiniGamePlaying() override { return MiniGameLogic::Instance && MiniGameLogic::Instance->IsPlaying(); }
  float GetXPos(Board board, float x) override {
    switch (board) {
      case Board::TimeMerge:
        // The timed board takes whole columns, so the cast cuts the fraction: 2.7 asks for column
        // 2.
        return TimeMergeLogic::Instance ? TimeMergeLogic::Instance->GetXPos(static_cast<int32_t>(x)) : 0;
      case Board::SubGame:
        return SubGameLogic::GetXPos(x);
      case Board::MiniGame:
        return MiniGameLogic::GetXPos(x);
    }
    return 0;
  }
  float GetYPos(Board board, float y) override {
    switch (board) {
      case Board::TimeMerge:
        return TimeMergeLogic::Instance ? TimeMergeLogic::Instance->GetYPos(static_cast<int32_t>(y)) : 0;
      case Board::SubGame:
        return SubGameLogic::GetYPos(y);
      case Board::MiniGame:
        return MiniGameLogic::GetYPos(y);
    }
    return 0;
  }
  engine::Vector3 GameAreaOffset(Board board) override {
    switch (board) {
      case Board::TimeMerge:
        return TimeMergeLogic::GameAreaOffset;
      case Board::SubGame:
        return SubGameLogic::GameAreaOffset();
      case Board::MiniGame:
        return MiniGameLogic::GameAreaOffset();
    }
    return {};
  }
};

}  // namespace

void RegisterSideBoardGeometry() {
  // Lives until the program ends, so the seam can go on using it, and a repeated call installs the
  // same object.
  static SideBoardGeometry geometry;
  Seam<IBoardSideBoards>::Install(geometry);
}

}  // namespace lk
