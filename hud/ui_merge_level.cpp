/*
 * Shows the player's merge level, the progress towards the next one and the rewards of the level.
 * OnCreate finds the parts once, and OnPreShow fills them through RefreshLevelBtn, which reads the
 * user, the level table and the container store anew. Nothing shown is cached, so a change of
 * level or experience needs another RefreshLevelBtn to appear. Parts the window lacks stay null
 * and are skipped.
 */
#include "hud/ui_merge_level.h"

#include "board/config/merge_data_manager.h"
#include "board/config/merge_reward.h"
#include "board/merge_level_manager.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "progression/chains/chain_seams.h"
#include "shell/local_user.h"
#include "shell/windows/state_ui_access.h"
#include "ui/window_parts.h"

namespace lk {

namespace {

using window_parts::Part;
}  // namespace

// Activates the slot before filling it, since an earlier refresh may have hidden it.
void UIMergeLevel::RewardItem::Show(const MergeReward& reward) {
  if (!transform) return;
  AppExtensions::SetActive(transform, true);
  if (imageIcon) AppExtensions::SetSprite(imageIcon, reward.GetRewardIcon());
  if (count) count->SetText(reward.GetCountStr());
}

void UIMergeLevel::RewardItem::Hide() {
  if (transform) AppExtensions::SetActive(transform, false);
}

void UIMergeLevel::OnCreate() {
  engine::Transform* root = transform();
  buttonMask = Part<engine::Button>(root, "ButtonMask");
  buttonClose = Part<engine::Button>(root, "ButtonClose");
  imageExp = Part<engine::Image>(root, "ImageExp");
  imageExpProgress = Part<engine::Image>(root, "Progress");
  textExp = Part<engine::Text>(root, "TextExp");
  textLevel = Part<engine::Text>(root, "TextLevel");
  title = Part<engine::Text>(root, "TextTitle");
  expTipBoard = root ? Find("ExpTipBoard", root) : nullptr;
  for (size_t i = 0; i < rewardItems.size(); ++i) {
    RewardItem& item = rewardItems[i];
    // Slots count from 0 but the window's names from 1, so slot 0 is Reward1.
    item.transform = root ? Find("Reward" + std::to_string(i + 1), root) : nullptr;
    item.imageIcon = Part<engine::Image>(item.transform, "ImageIcon");
    item.count = Part<engine::Text>(item.transform, "Count");
  }
  m_containerStoreItem = root ? Find("Reward_ContainerStore", root) : nullptr;
  m_containerStoreIcon = Part<engine::Image>(m_containerStoreItem, "ImageIcon");
  // The mask and the close button share the back key's path, so all three close the window alike.
  if (buttonMask) AddClickEvent(buttonMask, [this] { OnBackKey(); });
  if (buttonClose) AddClickEvent(buttonClose, [this] { OnBackKey(); });
}

void UIMergeLevel::OnPreShow() {
  // The tip board starts hidden on every show, whatever state the last one left it in.
  if (expTipBoard) AppExtensions::SetActive(expTipBoard, false);
  if (title) title->SetText(LocalizationManager::GetLocalizationStr("UIMergeLevel_Title"));
  RefreshLevelBtn();
}

void UIMergeLevel::RefreshLevelBtn() {
  const LocalUser* user = LocalUser::Current;
  // Without a user, level and experience both read 0, and the window still draws.
  const int32_t level = user ? user->MergeLevel : 0;
  const int32_t exp = user ? user->MergeExp : 0;
  const MergeLevelManager* levels = MergeLevelManager::Instance();
  const int32_t need = levels ? levels->GetLevelExp(level) : 0;
  // A level without a table entry shows an empty bar, never a division by zero.
  const float ratio = need > 0 ? static_cast<float>(exp) / static_cast<float>(need) : 0.0f;
  // Both bars take the same ratio: 30 experience of a needed 120 fills a quarter. The text shows
  // the raw numbers, 30/120.
  if (imageExp) imageExp->SetFillAmount(ratio);
  if (imageExpProgress) imageExpProgress->SetFillAmount(ratio);
  if (textExp) textExp->SetText(std::to_string(exp) + "/" + std::to_string(need));
  if (textLevel) textLevel->SetText(std::to_string(level));

  const MergeRewardList rewards = levels ? levels->GetLevelReward(level, false) : MergeRewardList{};
  // Goes over every slot, not every reward, so slots left from a longer list are cleared. With two
  // rewards, slots 0 and 1 are filled and later ones hidden; a null entry hides its own slot.
  for (size_t i = 0; i < rewardItems.size(); ++i) {
    if (i < rewards.size() && rewards[i])
      rewardItems[i].Show(*rewards[i]);
    else
      rewardItems[i].Hide();
  }

  IChainContainerStore* store = Seam<IChainContainerStore>::Find();
  // -1 stands for no group, and a missing store gives the same value, so one check below covers
  // both.
  const int32_t group = store ? store->GetDisusedGroup() : -1;
  if (!m_containerStoreItem) return;
  if (group == -1 || !MergeDataManager::Instance) {
    AppExtensions::SetActive(m_containerStoreItem, false);
    return;
  }
  AppExtensions::SetActive(m_containerStoreItem, true);
  // The icon is that of the group's item at its highest level, so a group with a maximum of 5
  // shows its level 5 item.
  if (m_containerStoreIcon)
    AppExtensions::SetSprite(m_containerStoreIcon, MergeDataManager::Instance->GetItemIcon(
                                                       group, MergeDataManager::Instance->GetGroupMaxLevel(group)));
}

void UIMergeLevel::OnBackKey() { CurrentStateUI().ClosePop(); }

// The callback runs from here and not from OnBackKey, so it waits until hiding is over.
void UIMergeLevel::OnHideOver() { SafeCall::Call(m_onCollectEnd); }

}  // namespace lk
