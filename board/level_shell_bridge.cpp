// Hands the profile the level table and the main board's level-reward queue.
#include <any>

#include "board/merge_level_manager.h"
#include "board/merge_logic.h"
#include "board/shell_bridge.h"
#include "framework/game_debug.h"
#include "shell/level_up_seams.h"

namespace lk {

namespace {

class BoardLevels : public ILevelBoard {
 public:
  bool HasTable() override {
    MergeLevelManager* m = MergeLevelManager::Instance();
    return m && m->mergeLevel.has_value();
  }
  int32_t GetLevelExp(int32_t level) override {
    MergeLevelManager* m = MergeLevelManager::Instance();
    return m ? m->GetLevelExp(level) : MergeLevelManager::kUnreachableExp;
  }
  std::any GetLevelReward(int32_t level) override {
    MergeLevelManager* m = MergeLevelManager::Instance();
    return m ? m->GetLevelReward(level, false) : MergeRewardList{};
  }
  void SaveLevelReward(const std::any& rewards) override {
    const auto* list = std::any_cast<MergeRewardList>(&rewards);
    if (!list || list->empty()) return;
    if (!MergeLogic::Instance) {
      // Experience is granted while the map state is loaded; without the board the rewards
      // are paid at once instead of being dropped.
      GameDebug::LogError(MergeLevelManager::TAG, "no main board: level rewards paid at once");
      for (const auto& r : *list)
        if (r) r->Accept("LevelReward");
      return;
    }
    MergeLogic::Instance->SaveLevelReward(*list);
  }
  void SendLevelReward() override {
    if (MergeLogic::Instance) MergeLogic::Instance->SendLevelReward();
  }
};

}  // namespace

void RegisterLevelsWithShell() {
  static BoardLevels levels;
  Seam<ILevelBoard>::Install(levels);
}

}  // namespace lk
