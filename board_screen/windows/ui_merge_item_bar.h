// The bottom bar of the main board screen. Its selected-item panel names and pictures the cell
// the player selected on the board or in the bag and offers what fits it: sell or remove, undo a
// sale, unlock or open a gift, skip a generator's cooldown, buy or break a bubble, unlock a bag
// slot, or watch an ad instead of paying. Every change goes through the board rules; the bar
// passes the price it showed and then shows the same cell again so the panel reflects the result.
// Prices of timed items follow their countdowns, which the bar rewrites once a second.
//
// The banner tabs, the event panels, the basket and booster panels and the floating block tip
// belong to later parts of the bar: the template holds their roots, the bar leaves them alone and
// always shows the selected-item banner.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "board/position.h"
#include "board/user_merge_data.h"
#include "engine/datetime.h"
#include "framework/flow_manager.h"
#include "ui/ui_window_manager.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace lk {

class UIMergeItemBar : public UIWindowManager::UIWindow {
 public:
  static constexpr const char* kTag = "UIMergeItemBar";
  enum class BtnType : int32_t {
    Empty = 0, SkipCd = 1, WatchAd = 2, OpenNow = 3, Unlock = 4, Cell = 5, Sell = 6, Remove = 7, Undo = 8,
    UnlockBag = 9, CellAndWatchAD = 10, SellAndSkipCd = 11, SkipCdAndWatchAd = 12, OpenNowAndWatchAd = 13,
    UnlockBagAds = 14, Tutorial = 15, Booster = 16, SellAndBooster = 17, SellAndTutorial = 18
  };
  enum class MidBoardType : int32_t { None = 0, Empty = 1, Booster = 2, Normal = 3, Basket = 4 };
  enum class NormalBoardType : int32_t {
    None = 0, BagUnlock = 1, Gift = 2, UnlockGift = 3, Bubble = 4, SpecialItem = 5, CollectItem = 6, Normal = 7,
    AutoContainerCD = 8, ContainerCD = 9, ContainerNormal = 10
  };
  enum class TimeType : int32_t { None = 0, Hide = 1, Gift = 2, Bubble = 3, AutoContainer = 4, Container = 5 };
  enum class BannerType : int32_t { MergeItem = 0 };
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
  // Only the selected-item banner exists in this build; the call re-applies it.
  void ChangeType(BannerType type, bool refresh, bool forceChange);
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

 protected:
  void OnCreate() override;
  void OnPreShow() override;
  void OnUpdate() override;

 private:
  void CreateItemBoard();
  // Reports an ad offer as shown: tracked by the ad service and traced.
  static void ReportAdShown(const std::string& point);
  std::string AdText() const;
  // The remaining minutes to a deadline in UTC ticks.
  static double MinutesTo(int64_t ticks);
  static engine::TimeSpan Remaining(int64_t ticks);
  void ShowCellAgain() { SetSelectPos(m_selectPos, false); }
};

}  // namespace lk
