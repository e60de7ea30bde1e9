/*
 * Four stateless adapters answer what the task strip, the reward pipeline, the level-up window and
 * the offers ask of the rest of the game. A call comes in through a seam and is passed to a
 * manager or window looked up at that moment, so the adapters can be registered before those
 * exist. Where a manager or window may be absent, the lookup is tested first and a neutral answer
 * such as false, 0, an empty string or the origin is given. Calls run both ways: the strip reaches
 * its neighbours here, and the neighbours reach the strip.
 */
#include "app/task_strip_parts.h"
#include "competition/ranking_manager.h"

#include <cmath>
#include <functional>
#include <utility>

#include "app/chain_info_parts.h"
#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "economy/economy_seams.h"
#include "board_screen/windows/task_strip_seams.h"
#include "board_screen/windows/ui_level_up.h"
#include "board_screen/windows/ui_merge_item_bar.h"
#include "board_screen/windows/ui_merge_task.h"
#include "economy/battle_pass_manager.h"
#include "economy/heart_manager.h"
#include "economy/offer_managers.h"
#include "economy/offer_windows.h"
#include "economy/piggy_bank_manager.h"
#include "events/task_daily_reward_manager.h"
#include "hud/game_reward_manager.h"
#include "hud/hud_manager.h"
#include "hud/hud_seams.h"
#include "hud/ui_res_panel.h"
#include "progression/chains/chain_manager.h"
#include "progression/chains/new_chain_manager.h"
#include "progression/values/item_value_manager.h"
#include "shell/setting_records.h"
#include "tutorial/ftue_manager.h"
#include "shell/windows/state_ui_access.h"
#include "ui/ui_window_manager.h"

namespace app {

namespace {

// Null covers both a missing window manager and a panel that is not loaded, so callers need one
// test only.
lk::UIResPanel* Panel() {
  auto* ui = lk::UIWindowManager::Instance;
  return ui && ui->HasLoad<lk::UIResPanel>() ? ui->Get<lk::UIResPanel>() : nullptr;
}

// The cast gives null when the seam is empty and also when it holds some other implementation of
// the interface, so callers must test the result before using it.
lk::UIMergeTask* Strip() { return dynamic_cast<lk::UIMergeTask*>(lk::Seam<lk::IMergeTaskStrip>::Find()); }

class StripNeighbours : public lk::ITaskStripNeighbours {
 public:
  bool RankingIsRunning() override { return lk::RankingManager::Instance && lk::RankingManager::Instance->IsRunningState(); }
  int32_t RankingGetTaskValue(int32_t taskId) override {
    return lk::RankingManager::Instance ? lk::RankingManager::Instance->GetTaskValue(taskId) : 0;
  }
  std::string RankingCurrentIdentifier() override {
    return lk::RankingManager::Instance ? lk::RankingManager::Instance->GetCurrentIdentifier() : std::string();
  }
  bool PiggyBankIsActive() override {
    return lk::PiggyBankManager::Instance && lk::PiggyBankManager::Instance->IsActive();
  }
  bool PiggyNeedPopFullWindow() override {
    return lk::PiggyBankManager::Instance && lk::PiggyBankManager::Instance->NeedPopFullWindow();
  }
  // The callback must run even when there is no window to show, or whatever waits for the window
  // to close would never go on. So without a window it is called at once, and with one it is
  // handed over before the pop, which means the window already holds it when it opens.
  void PopPiggyBankFull(Callback nextWindowHideOver) override {
    auto& ui = lk::CurrentStateUI();
    auto* window = ui.Get<lk::UIPiggyBankFull>();
    if (!window) {
      if (nextWindowHideOver) nextWindowHideOver();
      return;
    }
    window->nextWindowHideOver = std::move(nextWindowHideOver);
    ui.Pop(window);
  }
  // The inited test comes first and stops the chain, so the sale is not queried before it is set
  // up. An item counts when it is on offer itself or as a sub item.
  bool FlashSaleOffers(int32_t mergeId) override {
    return lk::FlashSalesManager::inited && lk::FlashSalesManager::IsActive() &&
           (lk::FlashSalesManager::HasCollectItem(mergeId) || lk::FlashSalesManager::HasCollectSubItem(mergeId));
  }
  void RefreshHeart() override { lk::HeartManager::RefreshHeart(); }
  bool TaskDailyRewardIsActive() override {
    return lk::TaskDailyRewardManager::Instance && lk::TaskDailyRewardManager::Instance->IsActive();
  }
  std::string TaskDailyRewardCountdown() override {
    return lk::TaskDailyRewardManager::Instance ? lk::TaskDailyRewardManager::Instance->GetCountdownStr() : std::string();
  }
  // Without a manager the answer is -1 and not 0, which could be taken for a real first index.
  int32_t TaskDailyRewardIndex(const lk::MergeTask::TaskItem& task) override {
    return lk::TaskDailyRewardManager::Instance ? lk::TaskDailyRewardManager::Instance->GetRewardIndex(task) : -1;
  }
  void PopItemInfo(int32_t groupId, int32_t mergeLevel) override { OpenChainInfo(groupId, mergeLevel); }
  // A requirement opens no window in the middle of a tutorial.
  bool TutorialIsRunning() override { return lk::FtueManager::Instance && lk::FtueManager::Instance->IsRunning(); }
  // A selection made while the bar is not loaded is dropped; nothing here keeps it for later.
  void ItemBarSetSelectItem(int32_t mergeId) override {
    auto* ui = lk::UIWindowManager::Instance;
    if (ui && ui->HasLoad<lk::UIMergeItemBar>()) ui->Get<lk::UIMergeItemBar>()->SetSelectItem(mergeId);
  }
  // Under the old value tables a requirement is worth its task value times the difficulty of the
  // first generator it comes from, by the chain manager of the rule in force.
  int32_t RequirementValue(int32_t mergeId) override {
    const lk::MergeDataManager* cfg = lk::MergeDataManager::Instance;
    if (!cfg) return 0;
    // The factor stays 1 under the new value tables, for an item that no configured generator
    // yields, and when the chain manager in force is missing. The plain task value is then
    // returned.
    float c = 1;
    const bool newValues = lk::ItemValueManager::Instance && lk::ItemValueManager::Instance->UseNewConfig();
    // Ids pack group and level as group * 100 + level, so 1203 is group 12, level 3. Sources
    // without a container config are passed over.
    if (!newValues)
      for (int32_t from : cfg->GetFromList(mergeId / 100, mergeId % 100, false))
        if (cfg->GetContainerConfig(from / 100, from % 100)) {
          const bool newRule = lk::ChainSettingData::Instance && lk::ChainSettingData::Instance->isNewRule;
          // Only the group is handed on, so the level of the generator has no effect on the
          // factor.
          if (newRule && lk::NewChainManager::Instance) c = lk::NewChainManager::Instance->GetDifficultScore(from / 100);
          if (!newRule && lk::ChainManager::Instance) c = lk::ChainManager::Instance->GetDifficultScore(from / 100);
          // The search ends at the first generator even if no score could be read, so later
          // sources never change the value.
          break;
        }
    // Rounding up keeps a fraction from being lost: a factor of 1.5 on a task value of 5 gives 7.5
    // and returns 8.
    return static_cast<int32_t>(std::ceil(c * static_cast<float>(cfg->GetItemTaskValue(mergeId))));
  }
  // The origin stands for "no panel", and a caller cannot tell it from a real position there.
  engine::Vector3 GetRewardPos(lk::MergeReward::RewardType type) override {
    lk::UIResPanel* panel = Panel();
    return panel ? panel->GetRewardPos(type) : engine::Vector3{0, 0, 0};
  }
  engine::GameObject* GetRewardObj(lk::MergeReward::RewardType type) override {
    lk::UIResPanel* panel = Panel();
    return panel ? panel->GetRewardObj(type) : nullptr;
  }
};

// The reward pipeline's side of the strip.
class HudStrip : public lk::IHudTaskStrip {
 public:
  engine::Vector3 GetGiftBtnPos() override {
    lk::UIMergeTask* strip = Strip();
    return strip ? strip->GetGiftBtnPos() : engine::Vector3{0, 0, 0};
  }
  void RefreshGiftBtn(bool hideImg) override {
    if (lk::UIMergeTask* strip = Strip()) strip->RefreshGiftBtn(hideImg);
  }
  void ShowLevelUp(std::function<void()> onHideOver) override { lk::UILevelUp::Open(std::move(onHideOver)); }
};

// What the level-up window asks of the reward pipeline, the HUD and the offers. Of the board's
// buttons only the task strip's reward button exists in this build.
class LevelUpNeighbours : public lk::ILevelUpNeighbours {
 public:
  void FinishRewards() override {
    if (lk::GameRewardManager::Instance) lk::GameRewardManager::Instance->Finished();
  }
  void RefreshBoardButtons() override {
    if (lk::UIMergeTask* strip = Strip()) strip->RefreshGiftBtn(false);
  }
  // The HUD is shown only when it is not active, so asking again while it is up changes nothing.
  void ShowHud() override {
    if (!lk::HudManager::IsAcitve()) lk::HudManager::Show(nullptr);
  }
  void RefreshHeart() override { lk::HeartManager::RefreshHeart(); }
  // Due means the offer is active and has not popped today; the instance is tested before it is
  // asked about the day.
  bool InfiniteRewardDue() override {
    return lk::InfiniteRewardManager::IsActive() && lk::InfiniteRewardManager::Instance &&
           !lk::InfiniteRewardManager::Instance->PopedToday();
  }
  void PopInfiniteReward() override { lk::CurrentStateUI().Pop<lk::UIInfiniteReward>(); }
  bool BattlePassTipDue() override {
    return lk::BattlePassManager::Instance && lk::BattlePassManager::Instance->NeedPopTipWindow();
  }
  void PopBattlePass() override { lk::CurrentStateUI().Pop<lk::UIBattlePass>(); }
  bool PiggyBankTipDue() override {
    return lk::PiggyBankManager::Instance && lk::PiggyBankManager::Instance->NeedPopTipWindow();
  }
  void PopPiggyBank() override { lk::CurrentStateUI().Pop<lk::UIPiggyBank>(); }
};

// What the offers ask of the strip. The energy booster's button sits on the item bar, which is
// not in this build: its refresh does nothing and its position is the origin.
class StripForEconomy : public lk::IUIMergeTask {
 public:
  void RefreshEnergyBooster() override {}
  engine::Vector3 GetBoosterButtonPos() override { return {0, 0, 0}; }
  bool IsMainBoardPlaying() const override { return lk::MergeLogic::Instance && lk::MergeLogic::Instance->IsPlaying(); }
  // This goes through the window manager and not the seam, so with no loaded strip the refresh is
  // skipped.
  void RefreshTaskItems() override {
    auto* ui = lk::UIWindowManager::Instance;
    if (ui && ui->HasLoad<lk::UIMergeTask>()) ui->Get<lk::UIMergeTask>()->RefreshAllUsingTaskItem();
  }
};

}  // namespace

// The adapters are function statics, so they outlive this call and a seam may go on referring to
// them; plain locals would be gone on return. A second call hands over the same objects.
void RegisterTaskStripParts() {
  static StripNeighbours neighbours;
  static HudStrip hud;
  static StripForEconomy economy;
  static LevelUpNeighbours levelUp;
  lk::Seam<lk::ILevelUpNeighbours>::Install(levelUp);
  lk::Seam<lk::IUIMergeTask>::Install(economy);
  lk::Seam<lk::ITaskStripNeighbours>::Install(neighbours);
  lk::Seam<lk::IHudTaskStrip>::Install(hud);
}

}  // namespace app
