// The bottom bar of the main board screen. Its selected-item panel names and pictures the cell
// the player selected on the board or in the bag and offers what fits it: sell or remove, undo a
// sale, unlock or open a gift, skip a generator's cooldown, buy or break a bubble, unlock a bag
// slot, or watch an ad instead of paying. Every change goes through the board rules; the bar
// passes the price it showed and then shows the same cell again so the panel reflects the result.
// Prices of timed items follow their countdowns, which the bar rewrites once a second.
//
// Above the panel a row of tabs switches between the selected-item banner and the event banners
// (battle pass, weekly challenge, race, dance party, ranking). A tab whose feature is closed
// toasts when it opens and keeps the banner; red dots on the tabs count what waits there. The
// event panels are registered per banner (item_bar_banner.h); a banner without one is skipped.
// Battle-pass items, ranking points and dance items fly into their panels and tabs on the bar's
// flow manager.
//
// A basket on the board shows its stored generators, one entry each, with buttons to gather its
// chain from the board, open the basket window and see the chain. The energy booster's switch
// stands on its own panel (the booster pseudo-cell), on the basket panel and on base generators;
// the mode is kept in the board record.
//
// Beside the selected board cell a small floating board, the block tip, repeats the one or two
// buttons that matter most for it; the translator tip shows for three seconds, next to a
// translator item, the icon of the material it wants.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/position.h"
#include "board/user_merge_data.h"
#include "board_screen/windows/item_bar_banner.h"
#include "engine/datetime.h"
#include "engine/math.h"
#include "framework/flow_manager.h"
#include "ui/ui_window_manager.h"

namespace engine {
class Button;
class Image;
class LegacyAnimation;
class Text;
class Transform;
}  // namespace engine

namespace lk {

class BlockView;
class ItemBarEvents;

class UIMergeItemBar : public UIWindowManager::UIWindow {
 public:
  static constexpr const char* kTag = "UIMergeItemBar";
  enum class BtnType : int32_t {
    Empty = 0,
    SkipCd = 1,
    WatchAd = 2,
    OpenNow = 3,
    Unlock = 4,
    Cell = 5,
    Sell = 6,
    Remove = 7,
    Undo = 8,
    UnlockBag = 9,
    CellAndWatchAD = 10,
    SellAndSkipCd = 11,
    SkipCdAndWatchAd = 12,
    OpenNowAndWatchAd = 13,
    UnlockBagAds = 14,
    Tutorial = 15,
    Booster = 16,
    SellAndBooster = 17,
    SellAndTutorial = 18
  };
  enum class MidBoardType : int32_t { None = 0, Empty = 1, Booster = 2, Normal = 3, Basket = 4 };
  enum class NormalBoardType : int32_t {
    None = 0,
    BagUnlock = 1,
    Gift = 2,
    UnlockGift = 3,
    Bubble = 4,
    SpecialItem = 5,
    CollectItem = 6,
    Normal = 7,
    AutoContainerCD = 8,
    ContainerCD = 9,
    ContainerNormal = 10
  };
  enum class TimeType : int32_t { None = 0, Hide = 1, Gift = 2, Bubble = 3, AutoContainer = 4, Container = 5 };
  using BannerType = ItemBarBanner;
  enum class ContainerItemType : int32_t { Money = 0, Item = 1, Free = 2 };
  static constexpr int32_t kRefillItemId = 3202;

  UIMergeItemBar();
  ~UIMergeItemBar() override;

  std::string GetUIName() override { return "UIMergeItemBar"; }

  // The bar's own step sequencer, ticked every frame while the bar shows.
  FlowManager flowManager{"UIMergeItemBarFlowManager"};
  bool reloaded = false;

  // Shows the panel for a board cell or bag slot (by whether the bag is open), or for no cell.
  void SetSelectPos(Position selectPos, bool hideBoard);
  // Previews an item that is not on the board (a task requirement).
  void SetSelectItem(int32_t mergeId);
  // Shows one banner. Unless forced it is ignored while a flow of the bar plays or when the
  // banner already shows.
  void ChangeType(BannerType type, bool refresh, bool forceChange);
  bool LockChangeType() const { return flowManager.IsRunning(); }

  // One banner tab: its button, the selected mark, the red dot with its count and the icon.
  struct TabObject {
    explicit TabObject(engine::Transform* tab);
    engine::Button* btn = nullptr;
    engine::Transform* select = nullptr;
    engine::Transform* dot = nullptr;
    engine::Text* dotCount = nullptr;
    engine::Image* icon = nullptr;
    // Seconds until the selected mark shows while the tab's selection animation plays; below 0
    // when nothing waits.
    float selectDelay = -1;
    // Selecting a tab of a shown bar plays "UIMergeItemBar_Tab" and shows the mark 0.1 s into it.
    void SetSelectActive(bool active, bool isUIShow);
    void SetDotActive(bool active);
    void SetDotCount(int32_t count);
    void SetIconSprite(const std::string& sprite);
    void Tick(float dt);
  };
  TabObject* Tab(BannerType type) const { return tabs[static_cast<size_t>(type)].get(); }
  IItemBarPanel* Panel(BannerType type) const { return panels[static_cast<size_t>(type)].get(); }
  // The maker of one event banner's panel, read when a bar is created; null removes it.
  static void SetPanelFactory(BannerType type, ItemBarPanelFactory factory);
  // The flights that end in the event panels and tabs (ui_item_bar_flows.h), made with the bar.
  std::unique_ptr<ItemBarEvents> events;
  // The race panel's effect as one of the bar's flows.
  void StartRaceFlow();

  void OnClickItemTab();
  void OnClickBpTab();
  void OnClickWeeklyTab();
  void OnClickRaceTab();
  void OnClickDanceTab();
  void OnClickRankTab();
  void RefreshBpTab();
  void RefreshWeeklyTab();
  void RefreshRaceTab();
  void RefreshDanceTab();
  void RefreshRankTab();

  // One stored generator of the selected basket.
  struct BasketContainerObj {
    BasketContainerObj(engine::Transform* entry, UIMergeItemBar* bar);
    engine::Transform* trans = nullptr;
    engine::Image* icon = nullptr;
    engine::Text* cdText = nullptr;
    engine::Text* addText = nullptr;
    engine::Transform* selectFrame = nullptr;
    engine::Transform* addTrans = nullptr;
    engine::Transform* cdTrans = nullptr;
    engine::Button* selectBtn = nullptr;
    engine::Transform* cdArrow = nullptr;
    engine::Image* cdIcon = nullptr;
    int32_t index = 0;
    // What the entry shows, so that the per-frame refresh rewrites only what changed: the item,
    // the refilled count and the cooldown's whole seconds.
    int32_t shownItem = -1;
    int64_t shownRefill = -1;
    int64_t shownSeconds = -1;
    void SetActive(bool active);
    void SetSelectActive(bool active);
    void Refresh(const UserMergeData::MergeItem& item, int32_t index);
    void Update(const UserMergeData::MergeItem& item);
  };
  void RefreshBasketBoard();
  void SelectBasketItem(int32_t index);
  void OnClickOneClickMergeAll();
  void OnClickOpenBasket();
  void OnClickBasketInfo();
  void RefreshBoosterBoard(bool withAnim);
  void RefreshBasketBoosterBoard();
  void OnClickBooster();
  void OnClickBasketBooster();
  void OnClickBoosterInfo();
  engine::Vector3 GetBoosterButtonPos() const;
  void FTUEChangeBooster();

  // The floating block tip beside the selected cell.
  void ShowBlockTipBoard(BtnType type);
  void HideBlockTipBoard();
  void ResetBlockTipBoard();
  bool ShowContainerItem(ContainerItemType type);
  void ShowBubbleItem(bool ads);
  void ShowResourceItem();
  void ShowInfiniteItem();
  void ShowLockTreasure();
  void ShowTreasure(int32_t price);
  void SetPosition(bool outSide, bool left, bool up, bool longBoard);
  // The translator tip, following its item view for at most three seconds.
  void ShowTranslatorTip(BlockView* blockView, int32_t materialId);
  void HideTranslatorTip();
  void ProcessTranslatorTip();
  void Reload();
  void OpenItemInfo();

  // The panel's building blocks.
  void SetMidBoardType(MidBoardType type);
  void SetNormalBoardType(NormalBoardType type);
  void SetMidText(const std::string& levelText, const std::string& content, bool showItem);
  std::string GetFrontStr(bool& max) const;
  void SetButton(BtnType t, const std::string& btnContent, const std::string& subBtnContent);
  void SetTimeType(TimeType type);
  void RefreshTime();

  // Actions.
  void RemoveSelectItem();
  void RemoveItem();
  void GetRemovedItemBack();
  void UnlockGift();
  void OpenGiftNow();
  void SkipCd();
  void OnClickCell();
  void OnClickBreakBubble();
  void OnClickWatchAd();
  void UnlockBag();
  void OnClickInfoBig();
  void OnCollectReward();
  void OnUseInfiniteHeart();
  void OnClickUseItem();
  void ProcessRefill(Position itemPos, Position targetPos, int32_t level, bool itemFromBag);

  // Texts of the bar's countdowns and lock times: hours, minutes and seconds without leading
  // zeros, each part only when it is not 0 for a lock time ("1h1m"); a countdown writes every
  // part below its largest ("2h5m9s", "5m0s"), and nothing once the time has run out. Hours are
  // counted in total, so a day and an hour read "25h0m0s".
  static std::string LockTimeStr(int64_t seconds);
  static std::string CountdownStr(engine::TimeSpan remaining);

  // State read by the tests and the board.
  Position m_selectPos{0, 0};
  UserMergeData::MergeItemPtr m_item;
  int32_t m_itemId = -1;
  int32_t m_price = -1;
  double m_time = 0;
  BtnType m_curType = BtnType::Empty;
  bool m_timeShow = false;
  int64_t timeTick = 0;
  MidBoardType curMidBoardType = MidBoardType::None;
  NormalBoardType curNormalBoardType = NormalBoardType::None;
  TimeType curTimeType = TimeType::None;
  BannerType curType = BannerType::MergeItem;
  float time = 0;
  float refreshCd = 1;
  Position boosterUsePos{-10, -10};

  // Template parts.
  engine::Transform* m_itemBoardTrans = nullptr;
  engine::Text* midText = nullptr;
  engine::Text* timeText = nullptr;
  engine::Transform* m_timeTrans = nullptr;
  engine::Text* textLevel = nullptr;
  engine::Image* imageFrontItem = nullptr;
  engine::Button* frontItemBtn = nullptr;
  engine::Button* buttonInfo = nullptr;
  engine::Button* buttonRemove = nullptr;
  engine::Button* buttonCell = nullptr;
  engine::Text* textCellPrice = nullptr;
  engine::Button* buttonUnlock = nullptr;
  engine::Text* textUnlockTime = nullptr;
  engine::Button* buttonOpenNow = nullptr;
  engine::Text* textOpenPrice = nullptr;
  engine::Button* buttonSkipCd = nullptr;
  engine::Text* textSkipPrice = nullptr;
  // The diamonds beside a paid skip's and a paid opening's price ("ImageSkipDiamond",
  // "ImageOpenDiamond"); a free one shows its word alone.
  engine::Image* imageSkipDiamond = nullptr;
  engine::Image* imageOpenDiamond = nullptr;
  engine::Button* buttonSell = nullptr;
  engine::Text* textSellPrice = nullptr;
  engine::Button* buttonWatchAd = nullptr;
  engine::Text* textWatchAd = nullptr;
  engine::Button* buttonUndo = nullptr;
  engine::Button* buttonInfoBig = nullptr;
  engine::Button* buttonBreakBubble = nullptr;
  engine::Button* buttonUnlockBag = nullptr;
  engine::Image* imageUnlockBag = nullptr;
  engine::Text* textUnlockBag = nullptr;
  engine::Button* buttonBooster = nullptr;
  engine::Transform* addItemTrans = nullptr;
  engine::Text* addItemCount = nullptr;
  engine::Transform* normalBoard = nullptr;
  engine::Transform* boosterBoard = nullptr;
  engine::Transform* containerBagBoard = nullptr;
  engine::Transform* buttonGroup = nullptr;
  engine::Transform* basketButtonGroup = nullptr;
  engine::Transform* defaultBasketObj = nullptr;
  engine::Transform* m_blockTipBoard = nullptr;
  engine::Transform* m_panelTranslatorTip = nullptr;

  std::array<std::unique_ptr<TabObject>, kItemBarBannerCount> tabs;
  std::array<std::unique_ptr<IItemBarPanel>, kItemBarBannerCount> panels;

  // Basket and booster panels.
  std::shared_ptr<UserMergeData::ContainerBag> m_curBag;
  std::vector<std::unique_ptr<BasketContainerObj>> basketContainerObjs;
  size_t shownEntries = 0;
  engine::Image* basketFrontImg = nullptr;
  engine::Button* basketInfoBtn = nullptr;
  engine::Button* organizeAllBtn = nullptr;
  engine::Button* openBagUIBtn = nullptr;
  engine::Button* buttonSubOpenUI = nullptr;
  engine::Button* buttonBasketBooster = nullptr;
  engine::Transform* basketBoosterOn = nullptr;
  engine::Transform* basketBoosterOff = nullptr;
  engine::Button* buttonBoosterInfo = nullptr;
  engine::LegacyAnimation* boosterAnim = nullptr;
  engine::Image* boosterOn = nullptr;
  engine::Image* boosterOff = nullptr;
  engine::Transform* boosterOnBoard = nullptr;
  engine::Transform* boosterOffBoard = nullptr;

  // Block tip.
  engine::Transform* m_rotationItem = nullptr;
  engine::Transform* m_tipArrow = nullptr;
  engine::Transform* containerItem = nullptr;
  engine::Button* containerFreeBtn = nullptr;
  engine::Button* containerItemBtn = nullptr;
  engine::Button* containerDiamondBtn = nullptr;
  engine::Text* containerDiamondCost = nullptr;
  engine::Transform* bubbleItem = nullptr;
  engine::Button* bubbleDiamondBtn = nullptr;
  engine::Text* bubbleDimondCost = nullptr;
  engine::Transform* bubbleTwoBtn = nullptr;
  engine::Button* bubbleDiamondBtn1 = nullptr;
  engine::Text* bubbleDimondCost1 = nullptr;
  engine::Button* bubbleAdsBtn = nullptr;
  engine::Transform* resourceItem = nullptr;
  engine::Button* resourceBtn = nullptr;
  engine::Transform* infiniteHeartItem = nullptr;
  engine::Button* infiniteHeartBtn = nullptr;
  engine::Transform* lockedTreasureItem = nullptr;
  engine::Button* lockedTreasureBtn = nullptr;
  engine::Transform* treasureItem = nullptr;
  engine::Button* treasureFreeBtn = nullptr;
  engine::Button* treasureDiamondBtn = nullptr;
  engine::Text* treasureDiamondCost = nullptr;
  Position m_curTipPosition{-1, -1};

  // Translator tip.
  engine::Image* m_imageMaterialIcon = nullptr;
  BlockView* m_transBlockView = nullptr;
  bool m_transTipShow = false;
  float m_transInterval = 3;
  float m_transTime = 0;

 protected:
  void OnCreate() override;
  void OnPreShow() override;
  void OnUpdate() override;

 private:
  void CreateItemBoard();
  void CreateTabs();
  void CreatePanels();
  void InitBlockTipBoard();
  void InitBasketAndBooster();
  // The toast of a closed feature's tab: "UnlockAtLevel" with the feature's title and level.
  static void ToastUnlockAtLevel(const char* titleKey, int32_t level);
  void UpdateBasket();
  void PlaceTranslatorTip();
  // Reports an ad offer as shown: tracked by the ad service and traced.
  static void ReportAdShown(const std::string& point);
  std::string AdText() const;
  // The remaining minutes to a deadline in UTC ticks.
  static double MinutesTo(int64_t ticks);
  static engine::TimeSpan Remaining(int64_t ticks);
  void ShowCellAgain() { SetSelectPos(m_selectPos, false); }
};

}  // namespace lk
