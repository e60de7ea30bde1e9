#include "board_screen/view/block_mover_bridge.h"

#include <utility>

#include "board/later_rules_seams.h"
#include "board/merge_logic.h"
#include "board_screen/view/block_view.h"
#include "board_screen/view/merge_view_normal.h"
#include "framework/app_extensions.h"

namespace lk {

namespace {

engine::Vector3 CellPos(Position p) { return {MergeLogic::GetXPos(p.x), -MergeLogic::GetYPos(p.y), 0}; }

// The flight runs on the board page's view of the cell, whatever page is open: the rules fly
// board items only.
class BoardBlockMover : public IBoardBlockMover {
 public:
  void MoveFromTo(Position from, Position to, std::function<void()> onFinish) override {
    MergeLogic* logic = MergeLogic::Instance;
    auto* board = logic ? dynamic_cast<MergeViewNormal*>(logic->mergeView.get()) : nullptr;
    BlockView* block = board ? board->GetBlock(from) : nullptr;
    if (!block || !block->mergeItem) {
      // Nothing to show the flight with: it lands at once.
      if (onFinish) onFinish();
      return;
    }
    // A flight lands where its view stands: the view goes ahead to the target cell, without its
    // floor, and its body flies there from the cell it leaves.
    block->SetPosition(CellPos(to));
    AppExtensions::SetActive(block->bg, false);
    const UserMergeData::MergeItemPtr item = block->mergeItem;
    block->MoveFromTo(
        from, to,
        [block, item, finish = std::move(onFinish)] {
          if (finish) finish();
          // The landing did not take the item (it or the target was moved meanwhile): the view
          // still shows it and goes back to the cell it stands for, drawn afresh.
          if (!block->mergeItem || block->mergeItem != item) return;
          MergeLogic* logic = MergeLogic::Instance;
          auto* board = logic ? dynamic_cast<MergeViewNormal*>(logic->mergeView.get()) : nullptr;
          if (!board) return;
          for (int32_t x = 0; x < MergeLogic::BlockCountX; ++x)
            for (int32_t y = 0; y < MergeLogic::BlockCountY; ++y)
              if (board->GetBlock(x, y) == block) block->SetPosition(CellPos(Position(x, y)));
          block->Refresh(false);
        },
        nullptr, "");
  }
};

}  // namespace

void RegisterBoardBlockMover() {
  static BoardBlockMover mover;
  Seam<IBoardBlockMover>::Install(mover);
}

}  // namespace lk
