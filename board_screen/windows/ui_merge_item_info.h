// The chain information popup: every level of one item chain with the player's discovery state,
// what the shown item contains or produces, and which generators or gifts it comes from. Content
// and source cells open their own chain in the same window and a back button walks the chains
// viewed before. Opened from a board screen it also sells the flash sale's items on its cells,
// leads into the shop and can point at the board cells the item comes from.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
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

// What the window needs of the offers and the reward pipeline, both built above the board screen.
// Unprovided: no flash sale runs, the shop button opens nothing and a bought item is not handed
// out (nothing can be bought either, so nothing is spent).
class IChainInfoNeighbours {
 public:
  virtual ~IChainInfoNeighbours() = default;
  // FlashSalesManager: IsActive, inited, and the sale's entries by merge id.
  virtual bool FlashSaleActive() = 0;
  virtual bool FlashSaleInited() = 0;
  virtual bool FlashSaleHasItem(int32_t mergeId) = 0;
  virtual bool FlashSaleHasSubItem(int32_t mergeId) = 0;
  virtual int32_t FlashSaleCost(int32_t mergeId) = 0;
  virtual bool FlashSaleCostsDiamonds(int32_t mergeId) = 0;
  virtual void FlashSaleBought(int32_t mergeId) = 0;
  // GameRewardManager.Finished: the accepted items go to the board without a reward popup.
  virtual void FinishRewards() = 0;
  // UIShop as a sub-popup over this window, scrolled to its top.
  virtual void PopShopOnTop() = 0;
};
LK_SEAM(IChainInfoNeighbours, "flash sales and the reward pipeline");

class UIMergeItemInfo : public UIWindowManager::UIWindow {
 public:
  static constexpr const char* kTag = "UIMergeItemInfo";
  static constexpr int32_t kLevelCells = 16;
  static constexpr int32_t kListCells = 8;
  // The tint of an item seen under a cobweb but not owned yet.
  static constexpr engine::Color ColorGrey{0.7f, 0.7f, 0.7f, 0.65f};
  static constexpr const char* kLockSprite = "c_lock_1";
  static constexpr const char* kBuyAnim = "UIBattlePass_ClaimReward";
  static constexpr const char* kTipSound = "sound_tasktip";
  static constexpr const char* kTipDayFlag = "LogedClickCollectItem";

  class UIMergeItem;
  class UIContainItem;
  class UIFromItem;

  UIMergeItemInfo();
  ~UIMergeItemInfo() override;
  std::string GetUIName() override { return "UIMergeItemInfo"; }

  // The callers' way in: fills the window for the item and pops it over the current popup.
  static void Open(int32_t groupId, int32_t mergeLevel, bool forceShow, bool popFromGame);

  // Fills the window for an item; `forceShow` shows an undiscovered current level in colour.
  void SetItem(int32_t groupId, int32_t mergeLevel, bool forceShow, bool popFromGame);
  // Opens another chain in the window, remembering the one on show.
  void PopItemInfo(int32_t groupId, int32_t mergeLevel);
  void OnClickBack();
  void OnClickClose();
  void OnClickFlashSale();
  void OnClickTips();

  // State read by the cells and the tests.
  int32_t currentGroup = -1;
  int32_t currentLevel = -1;
  std::vector<int32_t> stackItems;  // the history, most recent last
  bool popFromGame = false;
  bool m_nextFrameRebuild = false;

  std::vector<std::unique_ptr<UIMergeItem>> mergeItems;
  std::vector<std::unique_ptr<UIContainItem>> containItems;
  std::vector<std::unique_ptr<UIFromItem>> fromItems;

  engine::Button* buttonClose = nullptr;
  engine::Button* buttonBack = nullptr;
  engine::GameObject* imageEmpty = nullptr;
  engine::Transform* itemListView = nullptr;
  engine::Image* imageFrame = nullptr;
  engine::Transform* containsListView = nullptr;
  engine::Transform* fromListView = nullptr;
  engine::Text* title = nullptr;
  engine::GameObject* btnView = nullptr;
  engine::Button* btnFlashSale = nullptr;
  engine::Button* btnTips = nullptr;

 protected:
  void OnCreate() override;
  void OnShowOver() override;
  void OnUpdate() override;
  // As the close button: the window closes and forgets the chains seen before.
  void OnBackKey() override { OnClickClose(); }

 private:
  friend class UIMergeItem;
  friend class UIContainItem;
  friend class UIFromItem;
  void PlaceFrame();
  // Buys the sale's item shown by a cell: pays, hands out one item and plays the claim on a copy
  // of the cell's icon. False when the player could not pay.
  bool BuyFlashSale(int32_t mergeId, engine::Image* icon);
};

// The parts every cell kind shares: its icon, background and flash-sale offer.
struct ChainInfoCellParts {
  engine::Transform* transform = nullptr;
  engine::Image* imageIcon = nullptr;
  engine::Image* imageBg = nullptr;
  engine::Button* flashSaleBtn = nullptr;
  engine::Image* resIcon = nullptr;
  engine::Text* resCount = nullptr;
  void Bind(engine::Transform* cell);
  void Hide();
};

class UIMergeItemInfo::UIMergeItem {
 public:
  UIMergeItem(UIMergeItemInfo* owner, engine::Transform* cell, int32_t index);
  void Show(int32_t groupId, int32_t maxLevel, int32_t currentLevel, bool forceShow);
  void Hide() { parts.Hide(); }
  void RefreshFlashSale(int32_t groupId);
  void RefreshBg();
  // A translating level's help page over the window.
  void OnClickHelp();

  ChainInfoCellParts parts;
  engine::Image* imageArrow = nullptr;
  engine::Button* buttonHelp = nullptr;
  UIMergeItemInfo* window = nullptr;
  int32_t index = 0;
  bool isCurrent = false;
  bool isFlashSaleItem = false;
  int32_t m_groupId = -1;
};

class UIMergeItemInfo::UIContainItem {
 public:
  UIContainItem(UIMergeItemInfo* owner, engine::Transform* cell);
  void Show(int32_t groupId, int32_t mergeLevel);
  void Hide() { parts.Hide(); }
  void RefreshFlashSale(int32_t groupId);
  void RefreshBg();

  ChainInfoCellParts parts;
  engine::Button* buttonInfo = nullptr;
  UIMergeItemInfo* window = nullptr;
  int32_t groupId = -1;
  int32_t mergeLevel = -1;
  bool isFlashSaleItem = false;
};

class UIMergeItemInfo::UIFromItem {
 public:
  UIFromItem(UIMergeItemInfo* owner, engine::Transform* cell);
  void Show(int32_t groupId, int32_t mergeLevel, int32_t position);
  void Hide() { parts.Hide(); }
  void RefreshFlashSale(int32_t groupId);

  ChainInfoCellParts parts;
  engine::Button* buttonInfo = nullptr;
  UIMergeItemInfo* window = nullptr;
  int32_t groupId = -1;
  int32_t mergeLevel = -1;
};

}  // namespace lk
