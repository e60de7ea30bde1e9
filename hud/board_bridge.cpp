#include "hud/board_bridge.h"

#include <memory>
#include <string>

#include "board/config/merge_reward.h"
#include "board/merge_level_manager.h"
#include "board/merge_logic.h"
#include "framework/game_debug.h"
#include "hud/hud_seams.h"
#include "shell/local_user.h"

namespace lk {

namespace {

class HudBoard : public IHudBoard {
 public:
  void AddRewardItem(const MergeReward& reward, bool refresh, std::string_view source) override {
    if (!MergeLogic::Instance) {
      // The credit must not vanish silently: the board is made by the map state before any reward
      // can name an item, so reaching here means a caller paid items too early.
      GameDebug::LogError("GameRewardManager",
                          "item reward before the board exists, lost: " + std::to_string(reward.mergeId));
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
