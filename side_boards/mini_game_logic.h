// The rules of the dance-party board: the side-board core fed by the party's store, by the rewards
// merges draw and by the gifts and automatic producers laid out on it. Each new level of the dance
// chain that stands free on the board ticks off one step of the party's task ladder; the top of
// the chain leaves the board once its rewards are out. Its touches heed no tutorial and count
// under the party's HUD; one board exists at a time, from entering the party until leaving it.
#pragma once
#include <cstdint>
#include <vector>

#include "side_boards/side_board_core.h"
#include "side_boards/side_board_view.h"

namespace lk::sideboards {

class MiniGameLogic : public SideBoardCore, public BoardStatics<MiniGameLogic> {
 public:
  static constexpr const char* kTag = "MiniGameLogic";

  enum class GameFlow : int32_t { Playing = 0, WaittingAction = 1, FinishTask = 2, TimeUp = 3 };

  static constexpr float BLOCK_SPRITE_SIZE = 130;
  static constexpr double m_containerIdleSpace = 2;
  // How long a paid item's block stays for its animation before the cell is redrawn.
  static constexpr float kPaidItemLinger = 0.5f;

  static MiniGameLogic* Open(SubGame kind = SubGame::DanceParty) { return BoardStatics::Open(kind); }

  // Throws "重复的单例：MiniGameLogic" while a board exists, and the record's load error when the
  // board has no layout.
  explicit MiniGameLogic(SubGame kind = SubGame::DanceParty);
  ~MiniGameLogic() override;

  void Init(SubGame kind);
  void ClearGame() { SideBoardCore::ClearGame(false); }
  // Leaves the board: saves it, clears its view and handlers and drops the board (this object goes
  // at the next Open or ReleaseLeft, so a caller on its own stack is safe).
  void UnloadGame();
  GameFlow GetFlow() const { return static_cast<GameFlow>(m_flow); }
  void ChangeFlow(GameFlow flow) { m_flow = static_cast<int32_t>(flow); }
  void SetSelectPos(Position position, bool hideFrame, bool force = false);

  // ---- rewards, collection, task ladder ----
  bool CanUnlockGrid(int32_t mergeId) const;
  const std::vector<int32_t>& CanUnlockGridIDs() const { return CanUnlockGridID; }
  // The step of the ladder the board is tested against: min(tasks - 1, completed steps).
  int32_t CurrentTaskIndex() const;
  void FinishTask();
  void GenMergedRewards(Position position);
  void MergeItemUnissuedReward(Position position, const MergeRewards& dragItemReward,
                               const MergeRewards& targetItemReward);
  int32_t GenUnissuedReward(Position position, const MergeRewards& rewards);
  void AddBubbleMergeItem(Position position, int32_t groupId, int32_t mergeLevel);
  bool CollectItem(Position position);
  void SingleClickItem(Position pos);
  void DancePartyCollectRewardItem(Position position);
  // Puts one store item on the free cell nearest (0, 0), takes it from the store and saves both;
  // false, with nothing changed, on a full board.
  bool AddRewardToArea(int32_t mergeId);
  const MergeRewards* CheckMergeItemUnissuedReward(Position position) const;

 protected:
  void RunFlow() override;
  size_t TestedTask(size_t) const override { return static_cast<size_t>(CurrentTaskIndex()); }
  void OnTaskMet() override;
  void MarkTask(const MergeTask::TaskItem& task, bool met) override;
  void OnTap(Position cell, bool again) override;
  void OnTouchEnded() override;
  bool MayMerge(const UserMergeData::MergeItem& source, const UserMergeData::MergeItem& target) const override;
  void OnMerged(Position target, const MergeRewards& dragRewards, const MergeRewards& targetRewards) override;
  void AfterTickCell(int32_t x, int32_t y) override { PlacePendingRewards(x, y); }
  void BeforeSave() override;

 private:
  void PlacePendingRewards(int32_t x, int32_t y);
  // Pays an item with a MergeItem reward of its own id and takes it off the board at once.
  void PayItem(Position position);
  int32_t LastTaskFirstId() const;

  std::vector<int32_t> CanUnlockGridID;
};

}  // namespace lk::sideboards
