// What the reward pipeline, the currency panel and the reward popup need of neighbours that are
// either above this layer (energy, shop and offers, seasonal events, analytics) or not yet in the
// tree (the board's rules engine, the level table, the map HUD, the task strip, the level-up
// window). Each neighbour registers its side when it is created and clears it when it goes away;
// a seam left empty stands for a neighbour that does not exist, and the caller then skips what it
// would have asked of it (a missing credit is logged, never silent).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/math.h"
#include "framework/seams.h"
#include "ui/ui_window_manager.h"

namespace engine {
class Transform;
}

namespace lk {

class MergeReward;

// The energy store.
class IHudHearts {
 public:
  virtual ~IHudHearts() = default;
  virtual void AddHeart(int32_t count, std::string_view source, bool refresh) = 0;
  virtual int32_t HeartCount() = 0;
  virtual bool IsFullHeart() = 0;
  virtual std::string GetHeartTimeStr() = 0;
  virtual bool HasInfiniteEnergy() = 0;
  virtual std::string GetInfiniteEnergyStr() = 0;
};

// The main board's rules engine and the level table.
class IHudBoard {
 public:
  virtual ~IHudBoard() = default;
  // Puts `count` pending reward items of the reward at the head of the board's reward queue.
  virtual void AddRewardItem(const MergeReward& reward, bool refresh, std::string_view source) = 0;
  // Adds merge experience, raising the level as the level table allows.
  virtual void AddMergeExp(int32_t exp, std::string_view source, bool refresh) = 0;
  // The main board exists and is on screen and playable.
  virtual bool IsPlaying() = 0;
  // The experience needed to complete a level.
  virtual int32_t GetLevelExp(int32_t level) = 0;
};

// The map screen's HUD.
class IHudScreen {
 public:
  enum class TraceBtnType : int32_t { Level = 7, Heart = 8, Coin = 9, Diamond = 10, Star = 11 };
  virtual ~IHudScreen() = default;
  virtual void Show(std::function<void()> callBack) = 0;
  virtual bool IsAcitve() = 0;
  // Where rewarded items fly when the board is not being played (world position).
  virtual engine::Vector3 itemPos() = 0;
  // The HUD's start button, target of the item landing effects; none while the HUD is not built.
  virtual engine::Transform* startBtn() = 0;
  virtual void TraceClick(TraceBtnType type) = 0;
  // Turns the HUD pager to a page (0 is the shop).
  virtual void PageTo(int32_t index) = 0;
};

// The task strip of the board screen and the level-up window.
class IHudTaskStrip {
 public:
  virtual ~IHudTaskStrip() = default;
  virtual engine::Vector3 GetGiftBtnPos() = 0;
  virtual void RefreshGiftBtn(bool hideImg) = 0;
  // Pops the level-up window; the callback runs when it has hidden.
  virtual void ShowLevelUp(std::function<void()> onHideOver) = 0;
};

// The offers the currency panel opens.
class IHudOffers {
 public:
  virtual ~IHudOffers() = default;
  virtual void PopShop() = 0;
  virtual void PopGetMoreHeart() = 0;
};

// A light-impact haptic when a fly-in lands.
class IHaptics {
 public:
  virtual ~IHaptics() = default;
  virtual void LightImpact() = 0;
};

// The HUD's five page boards (shop, menu, main-page feature buttons, side games, settings).
// Unprovided: the pages stay as the template draws them and nothing refreshes or ticks them.
class IHudPages {
 public:
  virtual ~IHudPages() = default;
  virtual void SettingBoardOnCreate() = 0;
  virtual void SettingBoardRefreshBtn() = 0;
  virtual void SubGameBoardOnCreate() = 0;
  virtual void SubGameBoardRefresh() = 0;
  virtual void SubGameBoardOnUpdate() = 0;
  virtual void SubGameBoardShow() = 0;
  virtual void SubGameBoardHide() = 0;
  virtual void HudShopBoardOnCreate() = 0;
  virtual void HudShopBoardRefresh() = 0;
  virtual void HudShopBoardOnShowPage() = 0;
  virtual void HudShopBoardOnUpdate() = 0;
  virtual void HudMenuBoardOnCreate() = 0;
  virtual void HudMenuBoardOnUpdate() = 0;
  // The main page's feature buttons: all of them, the ones that change rarely, and their
  // countdown texts (each frame while the main page shows).
  virtual void RefreshData() = 0;
  virtual void RefreshStaticData() = 0;
  virtual void UpdateMainPage() = 0;
};

// The shop's content view, told when the HUD's shop page is shown and left. Unprovided: no shop
// page traces.
class IHudShopView {
 public:
  virtual ~IHudShopView() = default;
  virtual void OnShowPage() = 0;
  virtual void OnClosePage() = 0;
};

// The player's rooms, for the build button (room indexes are order indexes). Unprovided: the
// button shows an empty progress look (no text, empty bar, no red dot).
class IHudRooms {
 public:
  virtual ~IHudRooms() = default;
  virtual bool IsFinishedRoom(int32_t roomIndex) = 0;
  // Room A is finished and a next room exists.
  virtual bool CheckNewRoomUnlock() = 0;
  // Offered slots the player's stars pay for now.
  virtual int32_t GetCanBuildCount(int32_t roomIndex) = 0;
  // "built/total" and built ÷ total.
  virtual std::string GetCurrentBuildProgressStr(int32_t roomIndex) = 0;
  virtual float GetCurrentBuildCountProgress(int32_t roomIndex) = 0;
  // For the menu page's room list: the catalogue id and the localisation key of the room's name
  // (-1 and "" without one), the share of its slots built (0 to 1), and the switch of the viewed
  // room, which reloads the map for it.
  virtual int32_t RoomId(int32_t roomIndex) { return -1; }
  virtual std::string RoomName(int32_t roomIndex) { return ""; }
  virtual float GetCurrentBuildPercent(int32_t roomIndex) { return 0; }
  virtual void OnRoomChange(int32_t roomIndex) {}
};

// The room download window (UIDownloadingRoom.OpenRoomIndex). Unprovided: the tap is logged.
class IHudRoomDownload {
 public:
  virtual ~IHudRoomDownload() = default;
  virtual void OpenRoomIndex(int32_t roomIndex) = 0;
};

// The first-decoration-click event. Unprovided: not sent.
class IHudBuildAnalytics {
 public:
  virtual ~IHudBuildAnalytics() = default;
  virtual void Track_first_click_deco() = 0;
};

// Unprovided, each of these is skipped (a missing credit is logged, never silent).
// The windows of the features above the HUD that it and the currency panel open by name (the
// build window, the no-star window): made on first use. Unprovided, or for a name the provider
// does not make: none, and only a window made already opens.
class IHudWindows {
 public:
  virtual ~IHudWindows() = default;
  virtual UIWindowManager::UIWindow* MakeWindow(std::string_view name) = 0;
};

// The build window's build flow, which shows a level-up waiting at its end as its last step,
// after the room's reward popup and story when the build finished the room. Unprovided: no build
// flow plays.
class IHudBuildFlow {
 public:
  virtual ~IHudBuildFlow() = default;
  virtual bool BuildFlowPlaying() = 0;
};

LK_SEAM(IHudHearts, "energy");
LK_SEAM(IHudBoard, "main board");
LK_SEAM(IHudScreen, "map HUD");
LK_SEAM(IHudTaskStrip, "task strip and level-up window");
LK_SEAM(IHudOffers, "shop and offers");
LK_SEAM(IHaptics, "haptics package");
LK_SEAM(IHudPages, "HUD page boards");
LK_SEAM(IHudShopView, "shop view");
LK_SEAM(IHudRooms, "player rooms");
LK_SEAM(IHudRoomDownload, "room download window");
LK_SEAM(IHudBuildAnalytics, "event analytics");
LK_SEAM(IHudWindows, "home windows");
LK_SEAM(IHudBuildFlow, "build window");

inline bool HudBoardIsPlaying() {
  IHudBoard* board = Seam<IHudBoard>::Find();
  return board && board->IsPlaying();
}

}  // namespace lk
