// The window that celebrates a new merge level: the level, what the level-up paid (shown, not
// granted: the rewards are already in the pipeline) and a generator the container store has just
// unlocked. A tap hands over to the first daily window that is due, or closes.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "framework/seams.h"
#include "ui/ui_window_manager.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace lk {

// What the window needs of the HUD, the reward pipeline and the offers. Unprovided: nothing to
// reset or redraw and no offer due.
class ILevelUpNeighbours {
 public:
  virtual ~ILevelUpNeighbours() = default;
  // The reward pipeline starts over (its popup is not coming).
  virtual void FinishRewards() = 0;
  // While the main board is played: the task strip's reward button and piggy-bank card, the item
  // bar's battle-pass tab and the side menu's store button are redrawn.
  virtual void RefreshBoardButtons() = 0;
  // Off the board: the HUD comes back when it is hidden.
  virtual void ShowHud() = 0;
  virtual void RefreshHeart() = 0;
  // The infinite-reward offer is active and was not shown today.
  virtual bool InfiniteRewardDue() = 0;
  virtual void PopInfiniteReward() = 0;
  virtual bool BattlePassTipDue() = 0;
  virtual void PopBattlePass() = 0;
  virtual bool PiggyBankTipDue() = 0;
  virtual void PopPiggyBank() = 0;
};
LK_SEAM(ILevelUpNeighbours, "energy, shop and offers");

// The container store's side: the generator group it has just unlocked (-1 for none) and its new
// entries, added when the window goes.
class ILevelUpContainerStore {
 public:
  virtual ~ILevelUpContainerStore() = default;
  virtual int32_t GetUnlockGroup() = 0;
  virtual void TryAddNewGrid() = 0;
};
LK_SEAM(ILevelUpContainerStore, "container store");

// A daily window of a seasonal feature that the level-up hands over to: due when the feature is
// active and its window was not shown today.
class ILevelUpDailyWindow {
 public:
  virtual ~ILevelUpDailyWindow() = default;
  virtual bool Due() = 0;
  virtual void Pop() = 0;
};
class ILevelUpHatLottery : public ILevelUpDailyWindow {};
LK_SEAM(ILevelUpHatLottery, "hat lottery");
class ILevelUpJewelMiner : public ILevelUpDailyWindow {};
LK_SEAM(ILevelUpJewelMiner, "side boards");
class ILevelUpMasterBuilder : public ILevelUpDailyWindow {};
LK_SEAM(ILevelUpMasterBuilder, "side boards");
// Due only while the timed merge was never played.
class ILevelUpTimedMerge : public ILevelUpDailyWindow {};
LK_SEAM(ILevelUpTimedMerge, "timed merge");

class UILevelUp : public UIWindow {
 public:
  struct GiftItem {
    engine::Transform* trans = nullptr;
    engine::Image* icon = nullptr;
    engine::Text* count = nullptr;
  };
  static constexpr float kMusicBack = 3.1f;

  std::string GetUIName() override { return "UILevelUp"; }
  // Stores the callback (run once when the window has hidden) and pops the window.
  void ShowLevelUp(std::function<void()> onHideOver);
  // The window of the current state, shown as ShowLevelUp does; when it can't be made the
  // callback runs at once.
  static void Open(std::function<void()> onHideOver);

  void OnCreate() override;
  void OnPreShow() override;
  void OnShowOver() override;
  void OnBackKey() override;
  void OnPreHide() override;
  void OnHideOver() override;

  std::array<GiftItem, 3> giftItems{};
  std::array<engine::GameObject*, 3> effects{};
  int32_t rewardCount = 0;
  bool m_hasContainerStoreItem = false;

 private:
  engine::Button* underBtn = nullptr;
  engine::Text* levelText = nullptr;
  engine::GameObject* text = nullptr;
  GiftItem m_containerStoreItem;
  engine::GameObject* m_effect_containerStore = nullptr;
  std::function<void()> onHideOver;
};

}  // namespace lk
