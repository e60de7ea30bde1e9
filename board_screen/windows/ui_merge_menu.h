// The side panel of the main board screen: the way back to the home map and the bag button with
// its fill count and animations. The back button closes an open bag first; the bag button opens
// and closes the bag page once the bag is available (merge level above 3) and toasts otherwise.
// Items dropped on the bag button go into the bag; the button answers each push, and its picture
// shakes while the board is full.
//
// While the bag is open its container-store button shows in the bag button's column; it opens
// the store once the store is active, and a red dot on it (and on the bag button while the bag is
// closed) counts the store's new entries. A template without the store button goes without it.
//
// With the bag closed the shop, infinite-reward and side-board buttons stand in that column: the
// shop opens the shop, the infinite reward its window while it runs, and the side-board button
// leaves the board for the HUD's side-game page while a side board or the timed merge runs; a
// closed feature answers with a toast naming its opening level. The back key leaves the board the
// way the back button does when no popup is open and no tutorial runs.
//
// Beside the buttons a cycle of small advert bubbles (the tips) shows for three seconds every
// five: an item of the bag a waiting generator could use or one that merges with the board, a
// shop deal or a flash-sale item a task needs, the infinite reward's free step, and a side game
// waiting to be played. The cycle stops while a popup is open. The back button's red dot counts
// the collection book's unclaimed entries.
//
// The panel flies the hot-air balloon from its "BalloonStart" marker to "BalloonEnd": the leg's
// time runs only while no popup is open and the balloon is not paused; a pop slows the rest of the
// leg, and the last pop brings the balloon back to the start in 0.3 s and opens its offer there.
#pragma once
#include <cstdint>
#include <string>

#include "engine/math.h"
#include "framework/seams.h"
#include "ui/ui_window_manager.h"

namespace engine {
class Button;
class GameObject;
class Image;
class LegacyAnimation;
class Text;
class Transform;
}  // namespace engine

namespace lk {

// What the side menu's buttons need of the shop, the offers and the side games, all built above
// the board screen. Unprovided: the shop opens nothing, the infinite reward and the timed merge
// are closed (opening level 0), no side board runs and no tutorial either.
class IMenuFeatures {
 public:
  virtual ~IMenuFeatures() = default;
  virtual void PopShop() = 0;               // UIShop
  virtual bool InfiniteRewardActive() = 0;  // InfiniteRewardManager.IsActive
  virtual int32_t InfiniteRewardOpenLevel() = 0;
  virtual void PopInfiniteReward() = 0;  // UIInfiniteReward
  virtual bool TimeMergeActive() = 0;    // TimeMergeManager.IsActive(TimeMerge)
  virtual int32_t TimeMergeOpenLevel() = 0;
  // SubGameManager.IsActive of the master builder or the jewel miner.
  virtual bool SideBoardActive() = 0;
  // The HUD's pager turned to a page once the board has gone.
  virtual void TurnHudToPage(int32_t page) = 0;
  virtual bool TutorialIsRunning() = 0;  // FtueManager.IsRunning
};
LK_SEAM(IMenuFeatures, "shop, offers and side games");

class UIMergeMenu : public UIWindowManager::UIWindow {
 public:
  static constexpr const char* kTag = "UIMergeMenu";
  std::string GetUIName() override { return "UIMergeMenu"; }

  // Redraws the bag button: "c_package" while the bag is closed, "c_back" while it is open (the
  // 351 build shows "m_btn_home"), greyed while the bag is locked.
  void SetBagImg();
  // Items in the bag "/" unlocked slots, or the locked text.
  void RefreshBagCount();
  void OnPushToBag(bool success);
  void OnAreaFull();
  void OnAreaNotFull();
  // World position of the bag button: where items fly into the bag and the middle of its drop zone.
  engine::Vector3 GetBagBtnPos() const;
  void BackHome();
  void OnClickBag();
  // The store icon greyed while the store is inactive; the new-entry dots.
  void RefreshContainerStore();
  // The store button shows only while the bag is open.
  void RefreshButtons();
  void OnClickContainerStore();
  // The infinite icon greyed unless the infinite reward runs; the side-board icon unless the
  // timed merge does.
  void RefreshInfinite();
  void RefreshMasterTask();
  void OnClickShop();
  void OnClickInfinite();
  void OnClickMasterTask();
  static constexpr int32_t kSideGamePage = 3;

  // The balloon's flight.
  static constexpr float kCrashSeconds = 0.3f;
  static constexpr int32_t kCrashSpacingSeconds = 3;
  void StartDownBalloon();
  void PauseBalloon() { pauseBalloon = true; }
  void ContinueBalloon() { pauseBalloon = false; }
  // The rest of the leg from where the balloon is, lasting the remaining time × slowTime.
  void SlowDownBalloon();
  // Back to the start in 0.3 s, the spacing countdown restarted at 3 s, the offer at the end.
  void CrashBalloon();
  // One frame of the flight, `dt` seconds long.
  void UpdateBalloon(float dt);
  engine::Vector3 fromPos{}, toPos{};
  float startTime = 0;
  float duration = 0;
  bool playingBalloon = false;
  bool pauseBalloon = false;
  bool needShowBalloonUI = false;

  enum class BagTipType : int32_t { None = 0, AddItem = 1, CanMerge = 2, Max = 3 };
  enum class ShopTipType : int32_t { None = 0, Item = 1, FlashSale = 2, Max = 3 };
  enum class InfiniteTipType : int32_t { None = 0, Free = 1, NotWatchAdYet = 2, Energy = 3, Max = 4 };
  // The back dot shows the collection book's unclaimed entries from 1.
  void RefreshBackDot();
  void ShowTips();
  void HideTips(bool withAnim);
  // Over the board and the bag, column by column: the first group-32 bag item while a generator
  // of the board waits, or -1.
  int32_t GetBagAddItemId() const;
  // The first board item the bag holds an equal of (not a bubble) that no current task asks for.
  int32_t GetBagCanMergeID() const;
  // The item of the first sale slot with purchases left whose group a current task asks for.
  int32_t GetShowFlashSaleId() const;
  static constexpr float kShowTipDuration = 3;
  static constexpr float kShowTipInterval = 5;

  bool m_showingTips = false;
  double m_showTipTime = 0;
  bool needShowBag = false, needShowShop = false, needShowInfinite = false, needShowMasterTask = false;
  BagTipType m_bagTipType = BagTipType::None;
  ShopTipType m_shopTipType = ShopTipType::None;
  InfiniteTipType m_infiniteTipType = InfiniteTipType::None;
  engine::GameObject* m_bagTip = nullptr;
  engine::Image* m_bagTipImg = nullptr;
  engine::GameObject* m_shopTip = nullptr;
  engine::Image* m_shopTipImg = nullptr;
  engine::GameObject* m_infiniteTip = nullptr;
  engine::Image* m_infiniteTipImg = nullptr;
  engine::GameObject* m_masterTaskTip = nullptr;
  engine::Image* m_masterTaskImg = nullptr;
  engine::GameObject* m_backDot = nullptr;
  engine::Text* m_textBackDot = nullptr;

  engine::Button* buttonBack = nullptr;
  engine::Button* buttonBag = nullptr;
  engine::LegacyAnimation* m_bagAnim = nullptr;
  engine::Image* imgBag = nullptr;
  engine::LegacyAnimation* m_imgBagAnim = nullptr;
  engine::Text* bagProgress = nullptr;
  engine::GameObject* m_bagDot = nullptr;
  engine::Text* m_textBagDot = nullptr;
  engine::Button* buttonContainerStore = nullptr;
  engine::Image* m_containerStoreIcon = nullptr;
  engine::GameObject* m_containerStoreDot = nullptr;
  engine::Text* m_textContainerStoreDot = nullptr;
  engine::Button* buttonShop = nullptr;
  engine::Button* buttonInfinite = nullptr;
  engine::Image* imgInfinite = nullptr;
  engine::Button* buttonMasterTask = nullptr;
  engine::Image* imgMasterTask = nullptr;

 protected:
  void OnCreate() override;
  void OnPreShow() override;
  void OnHideOver() override;
  void OnBackKey() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void DecideTips();
  void UpdateTips();
  // The listener id of the collection book's change event; -1 while none is held.
  int32_t m_manualListener = -1;
};

}  // namespace lk
