/*
 * Shows the new merge level with its rewards and then passes the player on to whatever offer is
 * due. ShowLevelUp stores the caller's callback and pops the window; OnPreShow fills and centres
 * the reward slots but leaves them hidden, and OnShowOver brings them in with their animation.
 * rewardCount and m_hasContainerStoreItem carry the choice of slots from the first step to the
 * second. OnBackKey opens the first due window or closes this one, OnPreHide refreshes the screen
 * behind, and OnHideOver runs the stored callback. Neighbouring features are reached through
 * seams, and an absent one is skipped.
 */
#include "board_screen/windows/ui_level_up.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "board/config/merge_data_manager.h"
#include "board/config/merge_reward.h"
#include "board/merge_level_manager.h"
#include "board/merge_logic.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "framework/timer.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_rate_us.h"
#include "ui/agile_manager.h"
#include "ui/game_audio_manager.h"
#include "ui/ui_agile_object.h"

namespace lk {

namespace {

void SetActive(engine::GameObject* g, bool active) {
  if (g) g->SetActive(active);
}
void SetActive(engine::Transform* t, bool active) {
  if (t) t->gameObject()->SetActive(active);
}

// A missing parent, child or component gives null, so an optional slot can be looked up without
// checks at the call.
template <typename T>
T* Part(engine::Transform* parent, std::string_view name) {
  engine::Transform* t = parent ? UIWindow::Find(name, parent) : nullptr;
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

// The part comes in with the show animation; a part without one simply appears.
void PlayShow(engine::GameObject* g) {
  if (!g) return;
  g->SetActive(true);
  if (g->GetComponent<UIAgileObject>()) AgileManager::Mode2("UI_Btn_Show", g).Play();
}

}  // namespace

void UILevelUp::ShowLevelUp(std::function<void()> onHide) {
  // Asked again while it shows (a fly-in landing during a build's level-up): the window stays as
  // it is, and both callers' callbacks run when it hides, so no flow waits for ever.
  if (Activite()) {
    // The capture moves the old callback out before the assignment writes the new one, so neither
    // is lost. The older runs first, and a third request wraps this pair in the same way.
    onHideOver = [first = std::move(onHideOver), then = std::move(onHide)]() mutable {
      SafeCall::Call(first);
      SafeCall::Call(then);
    };
    return;
  }
  // Stored before the pop, so the callback is already in place whenever the window hides.
  onHideOver = std::move(onHide);
  CurrentStateUI().Pop(this);
}

void UILevelUp::Open(std::function<void()> onHide) {
  UILevelUp* window = nullptr;
  // A failure while the window is made is logged and then handled like a missing window, so the
  // caller's flow still goes on.
  try {
    window = CurrentStateUI().Get<UILevelUp>();
  } catch (const std::exception& e) {
    GameDebug::LogError("UILevelUp", e.what());
  }
  if (!window) {
    // Without the window the level-up is still done with: nothing waits on it.
    if (LocalUser::Current) LocalUser::Current->WaittingShowLevelUp = false;
    SafeCall::Call(onHide);
    return;
  }
  window->ShowLevelUp(std::move(onHide));
}

namespace {
constexpr float kSlotSpacing = 167;
}  // namespace

void UILevelUp::OnCreate() {
  engine::Transform* root = transform();
  underBtn = Find<engine::Button>("Board");
  levelText = Find<engine::Text>("LevelText");
  // Slots are named from 0 and their glows from 1: slot 0 is "ItemObj_0" over
  // "UIEffect_NewItem_Idle1".
  for (size_t i = 0; i < giftItems.size(); ++i) {
    GiftItem& g = giftItems[i];
    g.trans = root ? Find("ItemObj_" + std::to_string(i), root) : nullptr;
    g.icon = Part<engine::Image>(g.trans, "Icon");
    g.count = Part<engine::Text>(g.trans, "Count");
    engine::Transform* e = root ? Find("UIEffect_NewItem_Idle" + std::to_string(i + 1), root) : nullptr;
    effects[i] = e ? e->gameObject() : nullptr;
    SetActive(effects[i], false);
  }
  engine::Transform* claim = root ? Find("ClaimText", root) : nullptr;
  text = claim ? claim->gameObject() : nullptr;
  // The store slot is optional in the template.
  m_containerStoreItem.trans = root ? Find("ItemObj_ContainerStore", root) : nullptr;
  m_containerStoreItem.icon = Part<engine::Image>(m_containerStoreItem.trans, "Icon");
  m_containerStoreItem.count = Part<engine::Text>(m_containerStoreItem.trans, "Count");
  engine::Transform* storeEffect = root ? Find("UIEffect_NewItem_Idle_ContainerStore", root) : nullptr;
  m_effect_containerStore = storeEffect ? storeEffect->gameObject() : nullptr;
  if (underBtn) AddClickEvent(underBtn, [this] { OnBackKey(); });
}

void UILevelUp::OnPreShow() {
  LocalUser* user = LocalUser::Current;
  // Cleared as soon as the window comes up; Open clears it too when there is no window to show.
  if (user) user->WaittingShowLevelUp = false;
  const int32_t level = user ? user->MergeLevel : 0;
  if (levelText) levelText->SetText(std::to_string(level));
  if (auto* title = Part<engine::Text>(transform(), "Title"))
    title->SetText(LocalizationManager::GetLocalizationStr("UILevelUp_Title"));
  if (auto* claim = text ? text->GetComponent<engine::Text>() : nullptr)
    claim->SetText(LocalizationManager::GetLocalizationStr("UI_TapToContinue"));

  const MergeLevelManager* levels = MergeLevelManager::Instance();
  // MergeLevel is already the new level, while rewards are asked for by the level before it: on
  // reaching level 5 the list for 4 is shown.
  const MergeRewardList rewards = levels ? levels->GetLevelReward(level - 1, false) : MergeRewardList{};
  for (size_t i = 0; i < giftItems.size(); ++i) {
    GiftItem& g = giftItems[i];
    if (i < rewards.size() && rewards[i]) {
      if (g.icon) AppExtensions::SetSprite(g.icon, rewards[i]->GetRewardIcon());
      if (g.count) g.count->SetText(rewards[i]->GetCountStr());
    }
    // The show animation brings the used slots back.
    SetActive(g.trans, false);
  }
  // Rewards beyond the slots are not shown: five rewards give a rewardCount of 3, two give 2.
  rewardCount = static_cast<int32_t>(std::min(rewards.size(), giftItems.size()));
  // A glow under each slot that shows a reward: none where no reward comes.
  for (size_t i = 0; i < effects.size(); ++i) SetActive(effects[i], static_cast<int32_t>(i) < rewardCount);

  if (m_containerStoreItem.trans) {
    // Without the store the group reads as -1, the same as nothing unlocked, and the slot and its
    // glow stay away.
    ILevelUpContainerStore* store = Seam<ILevelUpContainerStore>::Find();
    const int32_t group = store ? store->GetUnlockGroup() : -1;
    if (group == -1 || !MergeDataManager::Instance) {
      SetActive(m_containerStoreItem.trans, false);
      SetActive(m_effect_containerStore, false);
      m_hasContainerStoreItem = false;
    } else {
      MergeDataManager& data = *MergeDataManager::Instance;
      // The generator is pictured at the highest level of its group.
      if (m_containerStoreItem.icon)
        AppExtensions::SetSprite(m_containerStoreItem.icon, data.GetItemIcon(group, data.GetGroupMaxLevel(group)));
      if (m_containerStoreItem.count) m_containerStoreItem.count->SetText("x1");
      // Hidden here like the reward slots; OnShowOver shows it when m_hasContainerStoreItem is
      // set.
      SetActive(m_containerStoreItem.trans, false);
      SetActive(m_effect_containerStore, true);
      m_hasContainerStoreItem = true;
    }
  }

  // The slots in use stand side by side in the middle (the store's last), each over its glow: no
  // gap where a reward does not come.
  std::vector<std::pair<engine::Transform*, engine::GameObject*>> used;
  for (int32_t i = 0; i < rewardCount; ++i) used.emplace_back(giftItems[i].trans, effects[i]);
  if (m_hasContainerStoreItem) used.emplace_back(m_containerStoreItem.trans, m_effect_containerStore);
  for (size_t k = 0; k < used.size(); ++k) {
    // Offsets run evenly around 0: three slots stand at -167, 0 and 167, two at -83.5 and 83.5,
    // and a single one at 0. The height from the template is kept.
    const float x = (static_cast<float>(k) - static_cast<float>(used.size() - 1) / 2) * kSlotSpacing;
    for (engine::Transform* t : {used[k].first, used[k].second ? used[k].second->transform() : nullptr})
      if (t) t->SetAnchoredPosition({x, t->anchoredPosition().y});
  }

  if (ILevelUpNeighbours* n = Seam<ILevelUpNeighbours>::Find()) n->FinishRewards();
  // The hint to continue appears with the rewards in OnShowOver.
  SetActive(text, false);

  GameAudioManager::StopMusic(0);
  GameAudioManager::PlaySound("sound_levelup");
  // The music comes back whether or not the window is still open by then.
  Timer::AddDelayFunc(kMusicBack, [] { GameAudioManager::AutoPlayMusic(); });
}

void UILevelUp::OnShowOver() {
  // rewardCount is a public field, so it is held to the number of slots again before it is used as
  // an index.
  const int32_t used = std::min<int32_t>(rewardCount, static_cast<int32_t>(giftItems.size()));
  for (int32_t i = 0; i < used; ++i)
    if (giftItems[i].trans) PlayShow(giftItems[i].trans->gameObject());
  if (m_hasContainerStoreItem && m_containerStoreItem.trans) PlayShow(m_containerStoreItem.trans->gameObject());
  PlayShow(text);
}

// The checks run in order of priority and stop at the first window that is due, so one tap opens
// at most one. The window is told to close only when nothing is due.
void UILevelUp::OnBackKey() {
  State::StateUI& ui = CurrentStateUI();
  // A pending rating request wins over every daily window.
  if (GlobalVars::NeedPopRateUsFirst() || GlobalVars::NeedPopRateUsSecond()) {
    ui.Pop<UIRateUs>();
    return;
  }
  ILevelUpNeighbours* n = Seam<ILevelUpNeighbours>::Find();
  if (n && n->InfiniteRewardDue()) return n->PopInfiniteReward();
  auto daily = [](ILevelUpDailyWindow* w) {
    if (!w || !w->Due()) return false;
    w->Pop();
    return true;
  };
  // The || chain stops at the first daily window that popped itself, so the later ones are not
  // even asked.
  if (daily(Seam<ILevelUpHatLottery>::Find()) || daily(Seam<ILevelUpJewelMiner>::Find()) ||
      daily(Seam<ILevelUpMasterBuilder>::Find()) || daily(Seam<ILevelUpTimedMerge>::Find()))
    return;
  if (n && n->BattlePassTipDue()) return n->PopBattlePass();
  if (n && n->PiggyBankTipDue()) return n->PopPiggyBank();
  ui.ClosePop();
}

void UILevelUp::OnPreHide() {
  // New store entries are added on hiding, whichever way the window was left.
  if (ILevelUpContainerStore* store = Seam<ILevelUpContainerStore>::Find()) store->TryAddNewGrid();
  ILevelUpNeighbours* n = Seam<ILevelUpNeighbours>::Find();
  if (n) {
    // On a running board its buttons are redrawn; anywhere else the HUD is brought back. The heart
    // is refreshed in both cases.
    if (MergeLogic::Instance && MergeLogic::Instance->IsPlaying())
      n->RefreshBoardButtons();
    else
      n->ShowHud();
    n->RefreshHeart();
  }
  for (engine::GameObject* e : effects) SetActive(e, false);
}

void UILevelUp::OnHideOver() { SafeCall::Call(onHideOver); }

}  // namespace lk
