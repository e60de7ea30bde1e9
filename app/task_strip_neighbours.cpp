/*
 * Connects the task strip, the reward pipeline, the offers and the level-up window to one another
 * through four small adapter classes, one per interface. Each call looks its target up again,
 * through a manager's Instance, a static function, the window manager or a seam, and where that
 * lookup can come back empty it falls back to a neutral answer or does nothing. The adapters
 * therefore hold no pointers and can be provided before the managers and windows exist.
 * ProvideTaskStripNeighbours builds all four in one set, which owns them.
 */
#include "app/task_strip_neighbours.h"

#include "app/item_bar_panels.h"
#include "board_screen/windows/ui_item_bar_flows.h"
#include "competition/ranking_manager.h"

#include <cmath>
#include <functional>
#include <utility>

#include "app/chain_info_neighbours.h"
#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "board_screen/windows/task_strip_seams.h"
#include "board_screen/windows/ui_level_up.h"
#include "board_screen/windows/ui_merge_item_bar.h"
#include "board_screen/windows/ui_merge_menu.h"
#include "board_screen/windows/ui_merge_task.h"
#include "economy/battle_pass_manager.h"
#include "economy/economy_seams.h"
#include "economy/heart_manager.h"
#include "economy/offer_managers.h"
#include "economy/offer_windows.h"
#include "economy/piggy_bank_manager.h"
#include "events/task_daily_reward_manager.h"
#include "home/ui_build.h"
#include "home/ui_room_windows.h"
#include "home/user_room_manager.h"
#include "hud/game_reward_manager.h"
#include "hud/hud_manager.h"
#include "hud/hud_seams.h"
#include "hud/ui_res_panel.h"
#include "progression/chains/chain_manager.h"
#include "progression/chains/new_chain_manager.h"
#include "progression/values/item_value_manager.h"
#include "shell/local_user.h"
#include "shell/setting_records.h"
#include "shell/windows/state_ui_access.h"
#include "tutorial/ftue_manager.h"
#include "ui/ui_window_manager.h"

namespace app {

namespace {

// HasLoad is asked before Get, so this gives null when there is no window manager or the panel is
// not loaded. Each caller has to handle that null.
lk::UIResPanel* Panel() {
  auto* ui = lk::UIWindowManager::Instance;
  return ui && ui->HasLoad<lk::UIResPanel>() ? ui->Get<lk::UIResPanel>() : nullptr;
}

// Null both when nobody provides the strip seam and when its provider is not a UIMergeTask, since
// the cast of a null pointer or of another class gives null. The adapters below need the concrete
// class for its buttons and refreshes.
lk::UIMergeTask* Strip() { return dynamic_cast<lk::UIMergeTask*>(lk::Seam<lk::IMergeTaskStrip>::Find()); }

class StripNeighbours : public lk::ITaskStripNeighbours {
 public:
  bool RankingIsRunning() override {
    return lk::RankingManager::Instance && lk::RankingManager::Instance->IsRunningState();
  }
  int32_t RankingGetTaskValue(int32_t taskId) override {
    return lk::RankingManager::Instance ? lk::RankingManager::Instance->GetTaskValue(taskId) : 0;
  }
  std::string RankingCurrentIdentifier() override {
    return lk::RankingManager::Instance ? lk::RankingManager::Instance->GetCurrentIdentifier() : std::string();
  }
  bool PiggyBankIsActive() override {
    return lk::PiggyBankManager::Instance && lk::PiggyBankManager::Instance->IsActive();
  }
  float PiggyProgress() override {
    return lk::PiggyBankManager::Instance ? lk::PiggyBankManager::Instance->CurProgress() : 0;
  }
  int32_t PiggyLevel() override {
    return lk::PiggyBankManager::Instance ? lk::PiggyBankManager::Instance->CurrentLevel() : 0;
  }
  // Without a manager this answers true, unlike the neighbouring answers, which fall back to false
  // or 0. A missing bank thus reads as one with nothing left to fill.
  bool PiggyIsMaxLevel() override {
    return !lk::PiggyBankManager::Instance || lk::PiggyBankManager::Instance->IsMaxLevel();
  }
  void PopPiggyBank(bool buy) override {
    if (buy)
      lk::CurrentStateUI().Pop<lk::UIPiggyBankBuy>();
    else
      lk::CurrentStateUI().Pop<lk::UIPiggyBank>();
  }
  // Counts for the room being viewed, whereas NextRoomOpenable asks about the user's available
  // room; the two indexes may differ. Both need the room manager and the current user.
  int32_t CanBuildCount() override {
    if (!lk::UserRoomManager::Instance || !lk::LocalUser::Current) return 0;
    return lk::UserRoomManager::Instance->GetCanBuildCount(lk::LocalUser::Current->CurrentViewRoomIndex);
  }
  bool NextRoomOpenable() override {
    lk::UserRoomManager* rooms = lk::UserRoomManager::Instance;
    if (!rooms || !lk::LocalUser::Current) return false;
    // The unlock check is asked only of a finished room: it also keeps the all-rooms-finished flag.
    return rooms->IsFinishedRoom(lk::LocalUser::Current->AvailableRoomIndex) && rooms->CheckNewRoomUnlock();
  }
  void PopBuildFromBoard() override {
    // The window is marked as entered from the board only after Pop has returned it, and a null
    // result is skipped.
    if (lk::UIBuild* build = lk::CurrentStateUI().Pop<lk::UIBuild>()) build->SetEnterInGame();
  }
  void PopNextRoom() override { lk::CurrentStateUI().Pop<lk::UINextRoom>(); }
  bool EnergyBoosterIsActive() override { return lk::EnergyBoosterManager::IsActive(); }
  bool EnergyBoosterIsOn() override {
    return lk::EnergyBoosterManager::Instance && lk::EnergyBoosterManager::Instance->IsBoosterOpen();
  }
  void PopEnergyBooster() override { lk::CurrentStateUI().Pop<lk::UIEnergyBooster>(); }
  std::string TaskDailyRewardIcon(int32_t index) override { return lk::TaskDailyRewardManager::GetRewardIcon(index); }
  // Returns a copy of the manager's reward, so the caller may keep it whatever later happens to
  // the manager's own record. Null means either no manager or no reward for that index.
  std::shared_ptr<lk::MergeReward> TaskDailyRewardByIndex(int32_t index) override {
    const lk::MergeReward* r =
        lk::TaskDailyRewardManager::Instance ? lk::TaskDailyRewardManager::Instance->GetRewardByIndex(index) : nullptr;
    return r ? std::make_shared<lk::MergeReward>(*r) : nullptr;
  }
  std::vector<lk::MergeReward> TaskDailyRewardPool(int32_t index) override {
    return lk::TaskDailyRewardManager::Instance ? lk::TaskDailyRewardManager::Instance->GetPoolRewards(index)
                                                : std::vector<lk::MergeReward>{};
  }
  // Plays the effect only on a panel that is already loaded; otherwise the call has no effect at
  // all.
  void PanelPlayCollect(engine::Transform* from, lk::MergeReward::RewardType type, int32_t count) override {
    if (lk::UIResPanel* panel = Panel()) panel->PlayCollectEffect(from, type, count, nullptr, false, -1, false);
  }
  bool PiggyNeedPopFullWindow() override {
    return lk::PiggyBankManager::Instance && lk::PiggyBankManager::Instance->NeedPopFullWindow();
  }
  // The callback continues whatever is to follow the window, so it must not get lost. If the
  // window cannot be had, it runs at once; otherwise it is moved into the window before Pop, so
  // that it is in place by the time the window is shown.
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
  // The order matters: inited is tested first, so the sales manager is asked nothing before its
  // set-up. After that, a match as an item or as a sub-item is enough.
  bool FlashSaleOffers(int32_t mergeId) override {
    return lk::FlashSalesManager::inited && lk::FlashSalesManager::IsActive() &&
           (lk::FlashSalesManager::HasCollectItem(mergeId) || lk::FlashSalesManager::HasCollectSubItem(mergeId));
  }
  void RefreshHeart() override { lk::HeartManager::RefreshHeart(); }
  bool TaskDailyRewardIsActive() override {
    return lk::TaskDailyRewardManager::Instance && lk::TaskDailyRewardManager::Instance->IsActive();
  }
  std::string TaskDailyRewardCountdown() override {
    return lk::TaskDailyRewardManager::Instance ? lk::TaskDailyRewardManager::Instance->GetCountdownStr()
                                                : std::string();
  }
  // Falls back to -1, not 0, so that a missing manager is not mistaken for index 0.
  int32_t TaskDailyRewardIndex(const lk::MergeTask::TaskItem& task) override {
    return lk::TaskDailyRewardManager::Instance ? lk::TaskDailyRewardManager::Instance->GetRewardIndex(task) : -1;
  }
  void PopItemInfo(int32_t groupId, int32_t mergeLevel) override { OpenChainInfo(groupId, mergeLevel); }
  // A requirement opens no window in the middle of a tutorial.
  bool TutorialIsRunning() override { return lk::FtueManager::Instance && lk::FtueManager::Instance->IsRunning(); }
  // Does nothing when no item bar is loaded to receive the event.
  void ItemBarOnTaskFinish(int32_t taskItemId) override {
    if (lk::ItemBarEvents* bar = ItemBarEventsLoaded()) bar->OnTaskFinish(taskItemId);
  }
  void ItemBarSetSelectItem(int32_t mergeId) override {
    auto* ui = lk::UIWindowManager::Instance;
    if (ui && ui->HasLoad<lk::UIMergeItemBar>()) ui->Get<lk::UIMergeItemBar>()->SetSelectItem(mergeId);
  }
  // Under the old value tables a requirement is worth its task value times the difficulty of the
  // first generator it comes from, by the chain manager of the rule in force.
  int32_t RequirementValue(int32_t mergeId) override {
    const lk::MergeDataManager* cfg = lk::MergeDataManager::Instance;
    if (!cfg) return 0;
    // The factor stays 1 under the new value tables, when no source has a container config, or
    // when the chain manager for the rule in force is missing. The result is then the plain task
    // value.
    float c = 1;
    const bool newValues = lk::ItemValueManager::Instance && lk::ItemValueManager::Instance->UseNewConfig();
    if (!newValues)
      for (int32_t from : cfg->GetFromList(mergeId / 100, mergeId % 100, false))
        if (cfg->GetContainerConfig(from / 100, from % 100)) {
          // A missing settings record counts as the old rule. Under the new rule a missing
          // NewChainManager does not fall back to the old manager. An id such as 1203 splits into
          // 12 and 3, and the score is looked up by the 12 alone.
          const bool newRule = lk::ChainSettingData::Instance && lk::ChainSettingData::Instance->isNewRule;
          if (newRule && lk::NewChainManager::Instance)
            c = lk::NewChainManager::Instance->GetDifficultScore(from / 100);
          if (!newRule && lk::ChainManager::Instance) c = lk::ChainManager::Instance->GetDifficultScore(from / 100);
          // Stops at the first source that has a container config, even if no manager gave a
          // score; later sources are not considered.
          break;
        }
    // Rounds up, so a fraction never lowers the value: a task value of 10 with a factor of 1.25
    // makes 12.5 and returns 13.
    return static_cast<int32_t>(std::ceil(c * static_cast<float>(cfg->GetItemTaskValue(mergeId))));
  }
  // The zero vector stands for a panel that is not loaded, so it should not be read as a real
  // place on the screen.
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
  // Gives the zero vector while no strip is found, as GetRewardPos does without its panel.
  engine::Vector3 GetGiftBtnPos() override {
    lk::UIMergeTask* strip = Strip();
    return strip ? strip->GetGiftBtnPos() : engine::Vector3{0, 0, 0};
  }
  void RefreshGiftBtn(bool hideImg) override {
    if (lk::UIMergeTask* strip = Strip()) strip->RefreshGiftBtn(hideImg);
  }
  void ShowLevelUp(std::function<void()> onHideOver) override { lk::UILevelUp::Open(std::move(onHideOver)); }
};

// What the level-up window asks of the reward pipeline, the HUD, the offers and the board's
// buttons.
class LevelUpNeighbours : public lk::ILevelUpNeighbours {
 public:
  void FinishRewards() override {
    // The pipeline is finished first and the totals are redrawn after it. The redraws below run
    // even when there is no reward manager.
    if (lk::GameRewardManager::Instance) lk::GameRewardManager::Instance->Finished();
    // The level's rewards were credited without a redraw, for this window to show instead of the
    // reward popup, which would have counted the panel up on its way out: without this the panel
    // kept the old totals until the next change of each.
    lk::LocalUser::RefreshAddCoin(0);
    lk::LocalUser::RefreshAddDiamond(0);
    lk::LocalUser::RefreshAddStar(0);
  }
  void RefreshBoardButtons() override {
    // The strip is found through its seam, the item bar and the menu through the window manager.
    // Each is checked on its own, so one that is missing does not keep the others from refreshing.
    if (lk::UIMergeTask* strip = Strip()) {
      strip->RefreshGiftBtn(false);
      strip->RefreshPiggyBankBoard();
    }
    auto* ui = lk::UIWindowManager::Instance;
    if (ui && ui->HasLoad<lk::UIMergeItemBar>()) ui->Get<lk::UIMergeItemBar>()->RefreshBpTab();
    if (ui && ui->HasLoad<lk::UIMergeMenu>()) ui->Get<lk::UIMergeMenu>()->RefreshContainerStore();
  }
  void ShowHud() override {
    // Show is called only when the HUD is not already active, so repeated calls do not show it
    // again.
    if (!lk::HudManager::IsAcitve()) lk::HudManager::Show(nullptr);
  }
  void RefreshHeart() override { lk::HeartManager::RefreshHeart(); }
  // IsActive is static and does not prove that an instance exists, so the instance is tested
  // before PopedToday is called on it. The offer is due only if it has not yet popped today.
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

// What the offers ask of the strip.
class StripForEconomy : public lk::IUIMergeTask {
 public:
  void RefreshEnergyBooster() override {
    if (lk::UIMergeTask* strip = Strip()) strip->RefreshEnergyBooster();
  }
  engine::Vector3 GetBoosterButtonPos() override {
    lk::UIMergeTask* strip = Strip();
    // The button is tested as well as the strip, because a strip may be there without it; either
    // one missing gives the zero vector.
    return strip && strip->m_buttonEnergyBooster ? strip->m_buttonEnergyBooster->transform()->position()
                                                 : engine::Vector3{0, 0, 0};
  }
  void RefreshPiggyBankBoard() override {
    if (lk::UIMergeTask* strip = Strip()) strip->RefreshPiggyBankBoard();
  }
  bool IsMainBoardPlaying() const override { return lk::MergeLogic::Instance && lk::MergeLogic::Instance->IsPlaying(); }
  void RefreshTaskItems() override {
    auto* ui = lk::UIWindowManager::Instance;
    // Goes through the window manager instead of the strip seam, so only a loaded strip window has
    // its task items refreshed.
    if (ui && ui->HasLoad<lk::UIMergeTask>()) ui->Get<lk::UIMergeTask>()->RefreshAllUsingTaskItem();
  }
};

}  // namespace

std::unique_ptr<ProviderSet> ProvideTaskStripNeighbours() {
  struct Set : ProviderSet {
    StripNeighbours neighbours;
    HudStrip hud;
    StripForEconomy economy;
    LevelUpNeighbours levelUp;
    // The four adapters are members, so they are fully constructed before this body provides them.
    // They live exactly as long as the set, and whoever receives the returned pointer decides when
    // that ends.
    Set() {
      Provide<lk::ILevelUpNeighbours>(levelUp);
      Provide<lk::IUIMergeTask>(economy);
      Provide<lk::ITaskStripNeighbours>(neighbours);
      Provide<lk::IHudTaskStrip>(hud);
    }
  };
  return std::make_unique<Set>();
}

}  // namespace app
