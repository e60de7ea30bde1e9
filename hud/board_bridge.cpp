#include "hud/board_bridge.h"

#include <memory>
#include <string>

#include "board/config/merge_data_manager.h"
#include "board/config/merge_reward.h"
#include "board/main_road_seams.h"
#include "board/merge_level_manager.h"
#include "board/merge_logic.h"
#include "board/user_merge_data.h"
#include "board_screen/windows/ui_new_container.h"
#include "board_screen/windows/ui_pinata_party.h"
#include "framework/game_debug.h"
#include "hud/game_reward_manager.h"
#include "hud/hud_feature_seams.h"
#include "hud/hud_seams.h"
#include "progression/tasks/sp_container_task_manager.h"
#include "shell/local_user.h"
#include "ui/ui_window_manager.h"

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

// The board ends a batch of credits through the reward pipeline.
class RewardPopup : public lk::IBoardRewardPopup {
 public:
  void Finished() override {
    if (lk::GameRewardManager::Instance) lk::GameRewardManager::Instance->Finished();
  }
};
// A chain change's rewards wait in the pipeline; the new-chain popup hands over to their popup.
class NewChainRewards : public lk::INewChainRewards {
 public:
  bool HasReward() override { return lk::GameRewardManager::Instance && lk::GameRewardManager::Instance->HasReward(); }
  void ShowPop() override {
    if (lk::GameRewardManager::Instance) lk::GameRewardManager::Instance->Show(lk::UIWindowManager::WindowMode::Pop);
  }
};

// The reward pipeline's box popup, for the pinata window's collected box.
class PinataRewards : public lk::IPinataRewards {
 public:
  bool HasReward() override { return lk::GameRewardManager::Instance && lk::GameRewardManager::Instance->HasReward(); }
  void ShowBox(int32_t boxId, std::function<void()> onComplete) override {
    lk::GameRewardManager* rewards = lk::GameRewardManager::Instance;
    if (!rewards) return;
    rewards->BoxType(0).BoxId(boxId).OnAllComplete(std::move(onComplete)).Show(lk::UIWindowManager::WindowMode::Pop);
  }
};

// The HUD's event button over the pinata party's source, which exists once the main chapters
// are finished.
class HudSpContainer : public lk::IHudSpContainer {
 public:
  bool IsPlaying() override { return Source() && Source()->IsPlaying(); }
  std::string GetHudImgStr() override { return Source() ? Source()->GetHudImgStr() : std::string(); }
  std::string GetHudNameStr() override { return Source() ? Source()->GetHudNameStr() : std::string(); }
  void PopWindow() override {
    if (Source()) Source()->PopWindow(-1);
  }

 private:
  static lk::SpContainerTaskManager* Source() { return lk::SpContainerTaskManager::Instance; }
};

}  // namespace

void RegisterBoardWithHud() {
  static RewardPopup rewardPopup;
  Seam<IBoardRewardPopup>::Install(rewardPopup);
  static NewChainRewards newChainRewards;
  Seam<INewChainRewards>::Install(newChainRewards);
  static PinataRewards pinataRewards;
  Seam<IPinataRewards>::Install(pinataRewards);
  static HudSpContainer hudSpContainer;
  Seam<IHudSpContainer>::Install(hudSpContainer);
  static HudBoard board;
  Seam<IHudBoard>::Install(board);
}

}  // namespace lk
