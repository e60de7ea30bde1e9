// The bar under a sub-game board: it names and pictures the item in the selected cell, counts its
// timer down and sells what the sub-game allows on it for diamonds or a rewarded ad (skip a
// generator's cooldown, unlock or open a gift at once, buy a bubble's content). A floating tip
// board over the selected cell repeats the current offer as a shortcut. Every action goes through
// the board rules, after which the bar shows the same cell again.
#pragma once
#include <cstdint>
#include <string>

#include "board/position.h"
#include "board/user_merge_data.h"
#include "ui/ui_window.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace lk::sideboards {

class UIMergeItemBarSubGame : public UIWindow {
 public:
  static constexpr const char* kTag = "UIMergeItemBarSubGame";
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
    Tutorial = 15
  };
  enum class ContainerItemType : int32_t { Free = 0, Ads = 1, Item = 2 };

  std::string GetUIName() override { return "UIMergeItemBarSubGame"; }
  void OnCreate() override;
  void OnUpdate() override;

  void SetSelectPos(Position selectPos, bool hideBoard);
  void SetButton(BtnType t, const std::string& btnContent, const std::string& subBtnContent);
  void SetMidText(const std::string& levelText, const std::string& content, bool showItem, int64_t timeTick);
  // Shows an item that stands on no cell (by its merge id), with no action offered.
  void SetSelectItem(int32_t mergeId);

  // Actions of the buttons.
  void OpenItemInfo();
  void UnlockGift();
  void OpenGiftNow();
  void SkipCd();
  void OnClickCell();
  void OnCollectReward();
  void OnClickWatchAd();
  void OnClickInfoBig();
  // The sale of the selected item (asked first for a generator or a dear item), and its undo.
  void RemoveSelectItem();
  void RemoveItem();
  void GetRemovedItemBack();
  // No bag and no generator items on these boards: the bar's buttons for them do nothing.
  void UnlockBag() {}
  void OnClickUseItem() {}

  // The tip board over the selected cell.
  void ShowBlockTipBoard(BtnType type, const std::string& content);
  void HideBlockTipBoard();
  void ResetBlockTipBoard();
  bool ShowContainerItem(ContainerItemType type);
  void ShowTreasure(bool free);
  void ShowLockTreasure(const std::string& text);
  void ShowBubbleItem();
  void ShowResourceItem();
  void SetPosition(bool outSide, bool left, bool up);

  // A countdown's text: the time left read as a time of day, "2h5m9s", "5m0s", "59s", or nothing
  // below one second.
  static std::string CountdownText(int64_t seconds);
  // A gift's lock duration read as a time of day, each part only when it is at least 1: "1h5m".
  static std::string LockTimeText(int64_t seconds);

  Position m_selectPos{0, 0};
  UserMergeData::MergeItemPtr m_item;
  int32_t m_itemId = 0;
  int32_t m_price = 0;
  double m_time = 0;
  BtnType m_curType = BtnType::Empty;
  bool m_timeShow = false;
  bool trackedCdPoint = false;
  float time = 0;
  float refreshCd = 1;
  Position m_curTipPosition = Position::UnAvailablePos;

  engine::Text* midText = nullptr;
  engine::Text* timeText = nullptr;
  engine::Text* textLevel = nullptr;
  engine::Button* buttonInfo = nullptr;
  engine::Button* buttonCell = nullptr;
  engine::Text* textCellPrice = nullptr;
  engine::Button* buttonUnlock = nullptr;
  engine::Text* textUnlockTime = nullptr;
  engine::Button* buttonOpenNow = nullptr;
  engine::Text* textOpenPrice = nullptr;
  engine::Button* buttonSkipCd = nullptr;
  engine::Text* textSkipPrice = nullptr;
  engine::Button* buttonSell = nullptr;
  engine::Text* textSellPrice = nullptr;
  engine::Button* buttonRemove = nullptr;
  engine::Button* buttonUndo = nullptr;
  engine::Button* buttonUnlockBag = nullptr;
  engine::Text* textUnlockBag = nullptr;
  engine::Button* buttonWatchAd = nullptr;
  engine::Text* textWatchAd = nullptr;
  engine::Button* buttonInfoBig = nullptr;
  engine::Button* frontItemBtn = nullptr;
  engine::Image* imageFrontItem = nullptr;
  engine::Transform* m_timeTrans = nullptr;
  engine::Transform* m_blockTipBoard = nullptr;

  engine::Transform* m_rotationItem = nullptr;
  engine::Transform* m_tipArrow = nullptr;
  engine::Transform* containerItem = nullptr;
  engine::Button* containerFreeBtn = nullptr;
  engine::Button* containerAdsBtn = nullptr;
  engine::Button* containerItemBtn = nullptr;
  engine::Text* m_containerText30m = nullptr;
  engine::Transform* m_containerTextSkip = nullptr;
  engine::Transform* bubbleItem = nullptr;
  engine::Button* bubbleAdsBtn = nullptr;
  engine::Transform* resourceItem = nullptr;
  engine::Button* resourceBtn = nullptr;
  engine::Transform* lockedTreasureItem = nullptr;
  engine::Button* lockedTreasureBtn = nullptr;
  engine::Text* treasureText = nullptr;
  engine::Transform* treasureItem = nullptr;
  engine::Button* treasureFreeBtn = nullptr;
  engine::Button* treasureAdsBtn = nullptr;
  engine::Text* m_treasure30m = nullptr;
  engine::Transform* m_treasureTimeTrans = nullptr;
  engine::Transform* m_treasureOpenNow = nullptr;

 private:
  // Picks the row of the selected item: its texts, its layout and its price. Returns the tip text.
  std::string ShowItem(bool changed, const std::string& levelText);
  // The price of a wait ending at `tick` and, when the point's ad is on offer, its ad layout.
  // Returns true when the ad layout was set.
  bool CooldownPrice(int64_t tick, const std::string& adPoint, BtnType adType, bool changed, bool trace);
  std::string AdText() const;
  std::string GeneratorAdPoint() const;
  // The level text of an item of `groupId` at `mergeLevel`: "3/8", or the top level's text.
  static std::string LevelText(int32_t groupId, int32_t mergeLevel);
  void ShowFrontIcon(const std::string& icon);
};

// The bar of the open board while it is shown, else none.
UIMergeItemBarSubGame* ShownItemBar();

}  // namespace lk::sideboards
