#include "hud/board_bridge.h"

#include <memory>
#include <string>

#include "board/config/merge_data_manager.h"
#include "board/config/merge_reward.h"
#include "board/merge_level_manager.h"
#include "board/merge_logic.h"
#include "board/user_merge_data.h"
#include "framework/game_debug.h"
#include "hud/hud_seams.h"
#include "shell/local_user.h"

namespace lk {

namespace {

class HudBoard : public IHudBoard {
 public:
  void AddRewardItem(const MergeReward& reward, bool refresh, std::string_view source) override {
    if (!MergeLogic::Instance) {
      // Paid before the map state made the board (a purchase recovered at the login window): the
      // items wait in the save and join the board's reward queue when it loads.
      UserMergeData::RewardItem entry;
      entry.mergeId = reward.mergeId;
      if (MergeDataManager::Instance)
        entry.products = MergeDataManager::Instance->GetMergeRewardProducts(reward.products, reward.fixedOrder);
      for (int32_t i = 0; i < reward.count; ++i) UserMergeData::QueueBeforeLoad(entry);
      GameDebug::Log("GameRewardManager", "item reward before the board exists, kept for it: " +
                                              std::to_string(reward.mergeId) + " x" + std::to_string(reward.count));
      return;
    }
    MergeLogic::Instance->AddRewardItem(std::make_shared<MergeReward>(reward), refresh, std::string(source));
  }
  void AddMergeExp(int32_t exp, std::string_view source, bool refresh) override {
    if (LocalUser::Current) LocalUser::Current->AddMergeExp(exp, source, refresh);
  }
  bool IsPlaying() override { return MergeLogic::Instance && MergeLogic::Instance->IsPlaying(); }
  int32_t GetLevelExp(int32_t level) override {
    auto* levels = MergeLevelManager::Instance();
    return levels ? levels->GetLevelExp(level) : 0;
  }
};

}  // namespace

void RegisterBoardWithHud() {
  static HudBoard board;
  Seam<IHudBoard>::Install(board);
}

}  // namespace lk
