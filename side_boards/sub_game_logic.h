// The rules of the two sub-game boards (jewel miner, master builder): the side-board core with one
// goal, the last task of the sub-game's ladder. The player merges, taps generators and opens gifts
// until every wanted item stands free on the board; the items then fly into the sub-game's window
// and the run is won, or the day ends first and the run is settled. Beside the core these boards
// have generators that produce on a tap, the paid actions of the item bar, the special items'
// drag highlight, the sale and its undo, and tutorial steps that may veto touches.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "side_boards/side_board_core.h"
#include "side_boards/side_board_view.h"

namespace lk::sideboards {

class SubGameLogic : public SideBoardCore, public BoardStatics<SubGameLogic> {
 public:
  static constexpr const char* kTag = "SubGameLogic";

  enum class GameFlow : int32_t {
    Playing = 0,
    WaittingAction = 1,
    FinishTask = 2,
    Win = 3,
    TimeUp = 4,
    GetReward = 5,
    WaittingUnload = 6,
  };
  static constexpr double m_containerIdleSpace = 4.6;

  // Throws "重复的单例：SubGameLogic" while a board exists, and the record's load error when the
  // board has no layout.
  explicit SubGameLogic(SubGame kind);
  ~SubGameLogic() override;

  void Init(SubGame kind);
  using SideBoardCore::ClearGame;
  // Leaves the board: saves it, clears its view and drops the board (this object goes at the next
  // Open or ReleaseLeft, so a caller on its own stack is safe).
  void UnloadGame();
  // Leaves a playing board unless a tutorial runs or a popup is open.
  void OnBackKey();
  GameFlow GetFlow() const { return static_cast<GameFlow>(m_flow); }
  void ChangeFlow(GameFlow flow) { m_flow = static_cast<int32_t>(flow); }
  void SetFtueMaskActive(bool active) {
    if (mergeView) mergeView->SetMergeMaskActive(active);
  }
  void SetSelectPos(Position p) { m_selectPos = p; }
  void ShowSelectFrame(Position p) {
    if (mergeView) mergeView->RefreshSelectFrame(p, false);
  }

  // ---- the drag highlight of a special item ----
  void OnDragBoosterStart(MergeData::SpecialGameItem kind);
  void OnDragBoosterEnd();
  void GenMergedRewards(Position) {}

  // ---- generators and paid actions ----
  bool ContainerProduce(Position containerPos);
  bool StartUnlockGift();
  void UnlockGift(Position position);
  void OpenGiftNow(int32_t cost);
  void ReduceGiftTime(int32_t minute);
  void SkipCd(int32_t normalCost);
  void ReduceCd(int32_t minute);
  static int32_t GetTimePrice(int64_t containerCd);
  void BuyBubble(int32_t cost);
  void KeepBubbleId(int32_t id) { tmp_bubbleItemId = id; }

  // ---- the goal, collection, sale ----
  void FinishTask();
  bool CollectItem(Position position) { return CollectResource(position); }
  bool CanRemove(const UserMergeData::MergeItem&) const { return false; }
  void RemoveSelectItem();
  void GetRemovedItemBack();

 protected:
  void RunFlow() override;
  size_t TestedTask(size_t taskCount) const override { return taskCount - 1; }
  void OnTaskMet() override;
  void MarkTask(const MergeTask::TaskItem& task, bool met) override;
  void OnTap(Position cell, bool again) override;
  void OnDragStart(const UserMergeData::MergeItem& item) override;
  void OnTouchEnded() override;
  bool IdleCueAllowed() const override { return !m_playingBoosterEffect; }

 private:
  static std::string Name(SubGame kind) { return SubGameName(kind); }
  bool SpendDiamonds(int32_t cost, const std::string& source, const char* purchaseSource);
  void PopWindow(std::string_view name);

  MergeItemPtr m_removedItem;
  int32_t tmp_bubbleItemId = 0;
  bool m_playingBoosterEffect = false;
  PositionSet halfAlphaPos, boosterEffectPos;
};

}  // namespace lk::sideboards
