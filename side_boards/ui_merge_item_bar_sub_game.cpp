/*
 * Shows what can be done with the selected cell of a sub-game board and carries out the player's
 * choice. SetSelectPos is the centre: it stores the cell and item, lets ShowItem choose text,
 * price and button type, and then places the tip board over the cell. The click handlers use the
 * stored m_price, m_item and m_curType, so these must match what is on screen. Most actions end by
 * selecting the same cell again, which redraws everything. OnUpdate does the same at intervals
 * while a countdown is visible.
 */
#include "side_boards/ui_merge_item_bar_sub_game.h"

#include <cstdio>

#include "board/board_seams.h"
#include "board/config/merge_data_manager.h"
#include "board/config/merge_settings.h"
#include "board_screen/windows/item_bar_seams.h"
#include "engine/camera.h"
#include "engine/datetime.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "framework/localization_manager.h"
#include "framework/window_service.h"
#include "shell/global_vars.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_second_confirmation.h"
#include "side_boards/sub_game_logic.h"
#include "side_boards/window_parts.h"

namespace lk::sideboards {

namespace {

using namespace window_parts;

std::string Loc(std::string_view key) { return LocalizationManager::GetLocalizationStr(key); }
// A localised text with its arguments in place of "{0}" and "{1}".
std::string LocFormat(std::string_view key, const std::string& a, const std::string& b = std::string()) {
  // A placeholder missing from the text is skipped, so one helper serves texts with one argument
  // and texts with two.
  std::string text = Loc(key);
  if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, a);
  if (size_t at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, b);
  return text;
}

SubGameLogic* Board() { return SubGameLogic::Instance; }
const MergeDataManager* Config() { return MergeDataManager::Instance; }
const MergeBaseSettingData* Base() { return MergeBaseSettingData::Instance.get(); }
// Minutes that one watched ad takes off a waiting time; 20 while the base settings are not loaded.
int32_t AdsReduceCD() { return Base() ? Base()->AdsReduceCD : 20; }
IItemBarAds* Ads() { return Seam<IItemBarAds>::Find(); }
bool AdActive(const std::string& point) { return Ads() && Ads()->IsActive(point); }

// Guards the lookup of a cell: an unavailable position fails here and is treated as no selection.
bool InGrid(Position p) {
  return p.x >= 0 && p.x < SubGameLogic::BlockCountX && p.y >= 0 && p.y < SubGameLogic::BlockCountY;
}

const char* CollectTypeName(MergeData::CollectType type) {
  switch (type) {
    case MergeData::CollectType::Coin:
      return "Coin";
    case MergeData::CollectType::Diamond:
      return "Diamond";
    case MergeData::CollectType::Exp:
      return "Exp";
    case MergeData::CollectType::Energy:
      return "Energy";
    case MergeData::CollectType::BP:
      return "BP";
    case MergeData::CollectType::Star:
      return "Star";
  }
  return "Coin";
}

float RealNow() { return static_cast<float>(SubGameLogic::RealNow()); }

}  // namespace

// Null unless the bar is the active window, so callers have to test the result.
UIMergeItemBarSubGame* ShownItemBar() {
  if (!CurrentStateUI().IsActive<UIMergeItemBarSubGame>()) return nullptr;
  return CurrentStateUI().Get<UIMergeItemBarSubGame>();
}

// ---- texts ----

std::string UIMergeItemBarSubGame::CountdownText(int64_t seconds) {
  // Under one second the text is empty. Smaller units stay once a larger one is shown: 3600 gives
  // "1h0m0s", 65 gives "1m5s" and 9 gives "9s".
  if (seconds < 1) return std::string();
  const int64_t h = seconds / 3600 % 24, m = seconds / 60 % 60, s = seconds % 60;
  char buf[48];
  if (h >= 1)
    std::snprintf(buf, sizeof buf, "%lldh%lldm%llds", (long long)h, (long long)m, (long long)s);
  else if (m >= 1)
    std::snprintf(buf, sizeof buf, "%lldm%llds", (long long)m, (long long)s);
  else
    std::snprintf(buf, sizeof buf, "%llds", (long long)s);
  return buf;
}

// Unlike CountdownText, this leaves out units that are zero: 3600 gives "1h" and 5400 gives
// "1h30m". Zero and negative values give an empty text.
std::string UIMergeItemBarSubGame::LockTimeText(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  const int64_t h = seconds / 3600 % 24, m = seconds / 60 % 60, s = seconds % 60;
  std::string text;
  if (h >= 1) text += std::to_string(h) + "h";
  if (m >= 1) text += std::to_string(m) + "m";
  if (s >= 1) text += std::to_string(s) + "s";
  return text;
}

// ---- set-up ----

void UIMergeItemBarSubGame::OnCreate() {
  engine::Transform* root = transform();
  midText = Child<engine::Text>(root, "TextItemInfo");
  timeText = Child<engine::Text>(root, "TwoRowTextTime");
  textLevel = Child<engine::Text>(root, "TextItemInfoLevel");
  buttonInfo = Child<engine::Button>(root, "ButtonInfo");
  buttonRemove = Child<engine::Button>(root, "ButtonRemove");
  buttonSell = Child<engine::Button>(root, "ButtonSell");
  textSellPrice = Child<engine::Text>(root, "TextSellPrice");
  buttonCell = Child<engine::Button>(root, "ButtonCell");
  textCellPrice = Child<engine::Text>(root, "TextCellPrice");
  buttonUnlock = Child<engine::Button>(root, "ButtonUnlock");
  textUnlockTime = Child<engine::Text>(root, "TextUnlockTime");
  buttonOpenNow = Child<engine::Button>(root, "ButtonOpenNow");
  textOpenPrice = Child<engine::Text>(root, "TextOpenPrice");
  buttonSkipCd = Child<engine::Button>(root, "ButtonSkipCd");
  textSkipPrice = Child<engine::Text>(root, "TextSkipPrice");
  frontItemBtn = Child<engine::Button>(root, "FrontImageBg");
  imageFrontItem = Child<engine::Image>(root, "FrontImage");
  buttonUndo = Child<engine::Button>(root, "ButtonUndo");
  buttonUnlockBag = Child<engine::Button>(root, "ButtonUnlockBag");
  textUnlockBag = Child<engine::Text>(root, "TextUnlockBagPrice");
  buttonWatchAd = Child<engine::Button>(root, "ButtonWatchAD");
  if (buttonWatchAd) textWatchAd = buttonWatchAd->gameObject()->GetComponentInChildren<engine::Text>();
  buttonInfoBig = Child<engine::Button>(root, "ButtonInfoBig");
  m_timeTrans = Part(root, "TimeTransform");
  m_blockTipBoard = Part(root, "BlockTipBoard");

  // A button absent from the layout stays null and is skipped, so a layout may leave out buttons.
  // The handlers are member functions without arguments and take what they need from the bar's
  // state.
  auto wire = [this](engine::Button* b, void (UIMergeItemBarSubGame::*fn)()) {
    if (b) AddClickEvent(b, [this, fn] { (this->*fn)(); });
  };
  wire(buttonInfo, &UIMergeItemBarSubGame::OpenItemInfo);
  wire(frontItemBtn, &UIMergeItemBarSubGame::OpenItemInfo);
  wire(buttonCell, &UIMergeItemBarSubGame::OnClickCell);
  wire(buttonUnlock, &UIMergeItemBarSubGame::UnlockGift);
  wire(buttonOpenNow, &UIMergeItemBarSubGame::OpenGiftNow);
  wire(buttonSkipCd, &UIMergeItemBarSubGame::SkipCd);
  wire(buttonWatchAd, &UIMergeItemBarSubGame::OnClickWatchAd);
  wire(buttonInfoBig, &UIMergeItemBarSubGame::OnClickInfoBig);
  // Remove and sell share one handler; the choice between acting at once and asking first is made
  // there from the item's value.
  wire(buttonRemove, &UIMergeItemBarSubGame::RemoveSelectItem);
  wire(buttonSell, &UIMergeItemBarSubGame::RemoveSelectItem);
  wire(buttonUndo, &UIMergeItemBarSubGame::GetRemovedItemBack);
  wire(buttonUnlockBag, &UIMergeItemBarSubGame::UnlockBag);

  engine::Transform* tip = m_blockTipBoard;
  m_rotationItem = Part(tip, "RotationItem");
  m_tipArrow = Part(tip, "BlockTipArrow");
  containerItem = Part(tip, "ContainerItem");
  containerFreeBtn = Child<engine::Button>(tip, "ContainerFreeBtn");
  containerAdsBtn = Child<engine::Button>(tip, "ContainerAdsBtn");
  containerItemBtn = Child<engine::Button>(tip, "ContainerItemBtn");
  m_containerText30m = Child<engine::Text>(containerItem, "Text30m");
  m_containerTextSkip = Part(containerItem, "TextSkip");
  bubbleItem = Part(tip, "BubbleItem");
  bubbleAdsBtn = Child<engine::Button>(tip, "BubbleAdsBtn");
  resourceItem = Part(tip, "ResourceItem");
  resourceBtn = Child<engine::Button>(tip, "ResourceAdsBtn");
  lockedTreasureItem = Part(tip, "LockedTreasureItem");
  lockedTreasureBtn = Child<engine::Button>(tip, "TreasureUnlockBtn");
  treasureText = Child<engine::Text>(tip, "TreasureText");
  treasureItem = Part(tip, "TreasureItem");
  treasureFreeBtn = Child<engine::Button>(tip, "TreasureFreeBtn");
  treasureAdsBtn = Child<engine::Button>(tip, "TreasureAdsBtn");
  m_treasure30m = Child<engine::Text>(treasureItem, "Text30m");
  m_treasureTimeTrans = Part(treasureItem, "30mItem");
  m_treasureOpenNow = Part(treasureItem, "TextOpenNow");
  // The tip board's buttons reuse the bar's handlers. They therefore depend on the same m_price
  // and m_curType, which is why the tip board is refreshed together with the bar.
  wire(containerFreeBtn, &UIMergeItemBarSubGame::SkipCd);
  wire(containerAdsBtn, &UIMergeItemBarSubGame::OnClickWatchAd);
  wire(bubbleAdsBtn, &UIMergeItemBarSubGame::OnClickWatchAd);
  wire(resourceBtn, &UIMergeItemBarSubGame::OnCollectReward);
  wire(lockedTreasureBtn, &UIMergeItemBarSubGame::UnlockGift);
  wire(treasureFreeBtn, &UIMergeItemBarSubGame::OpenGiftNow);
  wire(treasureAdsBtn, &UIMergeItemBarSubGame::OnClickWatchAd);
  wire(containerItemBtn, &UIMergeItemBarSubGame::OnClickUseItem);
  // The board reports its first selection before this window exists: until the next one the bar
  // tells how to choose an item, without the template's empty picture.
  SetMidText("", Loc("UIMergeItemBar_Empty"), false, 0);
  SetButton(BtnType::Empty, "", "");
}

void UIMergeItemBarSubGame::OnUpdate() {
  // Selecting the same cell again renews the countdown, the price and the button, and also notices
  // when the wait has ended. SetSelectPos sets the next refresh time, so this does not run each
  // frame.
  if (m_timeShow && RealNow() >= time) SetSelectPos(m_selectPos, false);
}

// ---- the display ----

void UIMergeItemBarSubGame::SetSelectPos(Position selectPos, bool hideBoard) {
  // Has to be worked out before m_selectPos is overwritten. It separates a new selection from a
  // periodic refresh, so an ad offer is not reported again at each refresh.
  const bool changed = selectPos != m_selectPos;
  // Cleared up front because several branches of ShowItem set no price; a handler would otherwise
  // use the price of the item selected before.
  m_price = 0;
  m_selectPos = selectPos;
  trackedCdPoint = false;
  RevealC(frontItemBtn, false);
  std::string tip;
  SubGameLogic* board = Board();
  UserMergeData::MergeItemPtr item = board && InGrid(selectPos) ? board->GetAreaItem(selectPos) : nullptr;
  // A negative group alone does not make the cell empty: an item whose rewardFromId is 1 or more
  // is still shown.
  if (!item || (item->groupId < 0 && item->rewardFromId < 1)) {
    m_item = nullptr;
    SetMidText("", Loc("UIMergeItemBar_Empty"), false, 0);
    SetButton(BtnType::Empty, "", "");
  } else {
    // Must be set before ShowItem, which dereferences m_item without a test, and before
    // SetMidText, which takes the icon from it.
    m_item = item;
    tip = ShowItem(changed, LevelText(item->groupId, item->mergeLevel));
  }
  time = RealNow() + refreshCd;
  // Choosing a cell ends the display of an item chosen by id, so the info button does not open the
  // older one.
  if (m_itemId >= 0) m_itemId = -1;
  // The tip board stays hidden while an item is being dragged as well as when the caller asks for
  // it.
  if (!hideBoard && !(board && board->Dragged()))
    ShowBlockTipBoard(m_curType, tip);
  else
    HideBlockTipBoard();
}

// Levels are stored from 0 but shown from 1: level 2 in a group whose top is 7 reads "3/8". The
// top level has its own text instead of "8/8".
std::string UIMergeItemBarSubGame::LevelText(int32_t groupId, int32_t mergeLevel) {
  const MergeDataManager* config = Config();
  if (!config) return std::string();
  const int32_t top = config->GetGroupMaxLevel(groupId);
  if (mergeLevel == top) return Loc("UIMergeItemBar_MaxLevel");
  return LocFormat("UIMergeItemBar_Level", std::to_string(mergeLevel + 1) + "/" + std::to_string(top + 1));
}

void UIMergeItemBarSubGame::ShowFrontIcon(const std::string& icon) {
  RevealC(frontItemBtn, true);
  if (imageFrontItem) AppExtensions::SetSprite(imageFrontItem, icon);
}

void UIMergeItemBarSubGame::SetSelectItem(int32_t mergeId) {
  const MergeDataManager* config = Config();
  if (!config || !config->IsAvailableItem(mergeId)) return;
  // Clears the cell selection first. This call also resets m_itemId to -1, so the new id has to be
  // stored after it.
  SetSelectPos(Position::UnAvailablePos, false);
  if (SubGameLogic* board = Board()) board->ShowSelectFrame(Position::UnAvailablePos);
  m_item = nullptr;
  m_itemId = mergeId;
  // An item id holds the group and a two-digit level: 1203 is level 3 of group 12.
  const int32_t group = mergeId / 100, level = mergeId % 100;
  const bool top = level == config->GetGroupMaxLevel(group);
  SetMidText(LevelText(group, level), Loc(top ? "UIMergeItemBar_ItemTipMax" : "UIMergeItemBar_ItemTip"), false, 0);
  // Comes after SetMidText, which hides the front icon when it is called with showItem false.
  ShowFrontIcon(config->GetItemIcon(mergeId));
  SetButton(BtnType::Empty, "", "");
}

// The offer, the tip board and the click all build the ad point here, so they name the same one.
// Without a board the jewel miner's name is used.
std::string UIMergeItemBarSubGame::GeneratorAdPoint() const {
  SubGameLogic* board = Board();
  return SubGameName(board ? board->Kind() : SubGame::JewelMiner) + "SkipCD";
}

std::string UIMergeItemBarSubGame::AdText() const {
  // Relies on m_time from the latest CooldownPrice. With a reduction of 20, 15 minutes left reads
  // as opening now, while 45 minutes left offers to skip 20.
  return m_time <= AdsReduceCD() ? Loc("UIMergeItemBar_OpenNow")
                                 : LocFormat("UIMergeItemBar_Skip30", std::to_string(AdsReduceCD()));
}

// Prices a wait that ends at the given UTC tick and tries to offer an ad beside the paid button.
// It returns false when the wait costs nothing or the ad point is inactive; the price and the
// remaining minutes are set even then, and the caller draws the button without the ad.
bool UIMergeItemBarSubGame::CooldownPrice(int64_t tick, const std::string& adPoint, BtnType adType, bool changed,
                                          bool trace) {
  m_price = SubGameLogic::GetTimePrice(tick);
  // Fractional minutes until the end: a tick 900 seconds ahead gives 15.0.
  m_time = static_cast<double>(tick - SubGameLogic::UtcNowTicks()) / engine::TimeSpan::kTicksPerSecond / 60.0;
  if (m_price <= 0 || !AdActive(adPoint)) return false;
  // Reports the offer only when it is new. m_curType still holds the type from the previous
  // drawing here, because SetButton below is what replaces it.
  if (changed || m_curType != adType) {
    Ads()->TrackLogicPoint(adPoint);
    if (trace) Ads()->TraceAdsShow(adPoint);
  }
  // Tells ShowBlockTipBoard that the point was already tracked in this pass.
  trackedCdPoint = true;
  SetButton(adType, std::to_string(m_price), AdText());
  return true;
}

// The first matching state wins, so the order of the tests is the priority: locked gift, gift
// wait, automatic refill, generator wait, ready container or gift, bubble, collectable, special
// item, plain item. The caller must have set m_item. Only the locked gift returns a text, its lock
// time, which the tip board shows again.
std::string UIMergeItemBarSubGame::ShowItem(bool changed, const std::string& levelText) {
  const UserMergeData::MergeItem& item = *m_item;
  const MergeDataManager* config = Config();
  const bool top = config && item.mergeLevel == config->GetGroupMaxLevel(item.groupId);
  auto label = [top](const char* below, const char* atTop) { return Loc(top ? atTop : below); };
  const std::string cdText = label("UIMergeItemBar_ContainerCD", "UIMergeItemBar_ContainerCDMax");
  const auto* container = config ? config->GetContainerConfig(item.groupId, item.mergeLevel) : nullptr;
  const auto* gift = config ? config->GetGiftConfig(item.groupId, item.mergeLevel) : nullptr;
  auto priceOrFree = [this] { return m_price > 0 ? std::to_string(m_price) : Loc("UI_Btn_Free"); };

  if (item.giftLock) {
    // The time comes from the gift's configuration, not from the clock, because the wait has not
    // started. A gift without a configuration counts as 0 and gives an empty text.
    const std::string lockText = LockTimeText(gift ? gift->lockTime : 0);
    SetMidText(levelText, label("UIMergeItemBar_RewardBox_Close", "UIMergeItemBar_RewardBox_CloseMax"), true, 0);
    SetButton(BtnType::Unlock, lockText, "");
    return lockText;
  }
  if (item.giftCd > 0) {
    SetMidText(levelText, Loc("UIMergeItemBar_RewardBox_Waitting"), true, item.giftCd);
    if (!CooldownPrice(item.giftCd, "OpenGift", BtnType::OpenNowAndWatchAd, changed, true))
      SetButton(BtnType::OpenNow, priceOrFree(), "");
    return std::string();
  }
  // Reached only with autoContainerTimes at 0, so the price covers the full set of automatic uses.
  // The test of autoTimes keeps the division away from zero.
  if (item.autoContainerCd > 0 && item.autoContainerTimes == 0) {
    SetMidText(levelText, cdText, true, item.autoContainerCd);
    m_price = container && container->autoTimes > 0
                  ? container->autoCdPrice / container->autoTimes * (container->autoTimes - item.autoContainerTimes)
                  : 0;
    SetButton(BtnType::SkipCd, std::to_string(m_price), "");
    return std::string();
  }
  // A generator counts as waiting only when both product lists are empty; with products left it
  // falls through to the ready state below, even if a recharge is running. The first entry of
  // containerCdPart is the wait that is shown and priced.
  if (!item.containerCdPart.empty() && item.products.empty() && item.refillProducts.empty()) {
    const int64_t part = item.containerCdPart.front();
    SetMidText(levelText, cdText, true, part);
    if (!CooldownPrice(part, GeneratorAdPoint(), BtnType::SkipCdAndWatchAd, changed, true))
      SetButton(BtnType::SkipCd, priceOrFree(), "");
    return std::string();
  }
  if (!item.products.empty() || !item.refillProducts.empty() || gift) {
    SetMidText(levelText, label("UIMergeItemBar_Container", "UIMergeItemBar_ContainerMax"), true, 0);
    SetButton(BtnType::Empty, "", "");
    return std::string();
  }
  if (item.rewardCd > 0) {
    SetMidText("", Loc("UIMergeItemBar_Bubble"), false, item.rewardCd);
    // The bubble's price depends on the item inside, whose id is split into group and level: 1203
    // asks for group 12, level 3.
    m_price = config ? config->GetBuyBubblePriceSubGame(item.rewardFromId / 100, item.rewardFromId % 100) : 0;
    const float canWatch = Base() ? Base()->canWatchBubbleCostSubGame : 0;
    // The ad is offered for cheaper bubbles only, the limit included: with a limit of 30, a price
    // of 30 gets the ad and 31 does not. CooldownPrice is not used because this price comes from
    // the configuration, not from the remaining time.
    if (canWatch >= static_cast<float>(m_price) && AdActive("OpenBubble")) {
      if (changed || m_curType != BtnType::CellAndWatchAD) {
        Ads()->TrackLogicPoint("OpenBubble");
        Ads()->TraceAdsShow("OpenBubble");
      }
      trackedCdPoint = true;
      SetButton(BtnType::CellAndWatchAD, std::to_string(m_price), Loc("UIMergeItemBar_OpenNow"));
    } else {
      SetButton(BtnType::Cell, std::to_string(m_price), "");
    }
    return std::string();
  }
  if (const auto* collect = config ? config->GetCollectConfig(item.groupId, item.mergeLevel) : nullptr) {
    SetMidText(levelText,
               LocFormat(top ? "UIMergeItemBar_SpItemMax" : "UIMergeItemBar_SpItem", std::to_string(collect->count),
                         Loc(std::string("UIMergeItemBar_") + CollectTypeName(collect->type))),
               true, 0);
    SetButton(BtnType::Tutorial, "", "");
    return std::string();
  }
  if (const auto* special = config ? config->GetSpecialConfig(item.groupId, item.mergeLevel) : nullptr) {
    std::string text;
    bool known = true;
    switch (special->item) {
      case MergeData::SpecialGameItem::InfiniteHeart:
        text = top ? LocFormat("UIMergeItemBar_InfiniteHeart",
                               std::to_string(((Base() ? Base()->infiniteEnergyDuration : 0) + 59) / 60))
                   : Loc("UIMergeItemBar_ItemTip");
        break;
      case MergeData::SpecialGameItem::Scissor:
        text = Loc("UIMergeItemBar_Scissors_Short");
        break;
      case MergeData::SpecialGameItem::Refill: {
        const auto* base = Base();
        // The item's level is the index into refillItemConfig. A level outside the table shows "0"
        // instead of reading past its end.
        const bool has =
            base && item.mergeLevel >= 0 && item.mergeLevel < static_cast<int32_t>(base->refillItemConfig.size());
        text = LocFormat("UIMergeItemBar_Additional",
                         has ? std::to_string(base->refillItemConfig[static_cast<size_t>(item.mergeLevel)]) : "0");
        break;
      }
      default:
        known = false;
        break;
    }
    if (known) SetMidText(levelText, text, true, 0);
    SetButton(BtnType::Tutorial, "", "");
    return std::string();
  }
  SetMidText(levelText, label("UIMergeItemBar_ItemTip", "UIMergeItemBar_ItemTipMax"), true, 0);
  SetButton(BtnType::Empty, "", "");
  return std::string();
}

void UIMergeItemBarSubGame::SetButton(BtnType t, const std::string& btnContent, const std::string& subBtnContent) {
  // Stored first and kept as the shared record of what the bar offers: OnClickWatchAd chooses its
  // action by it, and CooldownPrice compares it to find a new offer.
  m_curType = t;
  const bool skip = t == BtnType::SkipCd || t == BtnType::SellAndSkipCd || t == BtnType::SkipCdAndWatchAd;
  const bool ad = t == BtnType::WatchAd || t == BtnType::CellAndWatchAD || t == BtnType::SkipCdAndWatchAd ||
                  t == BtnType::OpenNowAndWatchAd;
  const bool open = t == BtnType::OpenNow || t == BtnType::OpenNowAndWatchAd;
  const bool cell = t == BtnType::Cell || t == BtnType::CellAndWatchAD;
  const bool sell = t == BtnType::Sell || t == BtnType::SellAndSkipCd;
  const bool bag = t == BtnType::UnlockBag || t == BtnType::UnlockBagAds;
  // Each button is shown or hidden on every call, so nothing remains from the previous type. A
  // combined type shows two: SkipCdAndWatchAd reveals both the skip and the ad button.
  RevealC(buttonSkipCd, skip);
  RevealC(buttonWatchAd, ad);
  RevealC(buttonOpenNow, open);
  RevealC(buttonUnlock, t == BtnType::Unlock);
  RevealC(buttonCell, cell);
  RevealC(buttonSell, sell);
  RevealC(buttonRemove, t == BtnType::Remove);
  RevealC(buttonUndo, t == BtnType::Undo);
  RevealC(buttonUnlockBag, bag);
  RevealC(buttonInfoBig, t == BtnType::Tutorial);
  // Types such as Empty and Tutorial pass no text, so there is nothing to write on their buttons.
  if (btnContent.empty()) return;
  switch (t) {
    case BtnType::SkipCd:
      Write(textSkipPrice, btnContent);
      break;
    case BtnType::OpenNow:
    case BtnType::OpenNowAndWatchAd:
      Write(textOpenPrice, btnContent);
      break;
    case BtnType::Unlock:
      Write(textUnlockTime, btnContent);
      break;
    case BtnType::Cell:
      Write(textCellPrice, btnContent);
      break;
    case BtnType::Sell:
      Write(textSellPrice, btnContent);
      break;
    case BtnType::UnlockBag:
    case BtnType::UnlockBagAds:
      Write(textUnlockBag, btnContent);
      break;
    case BtnType::CellAndWatchAD:
      Write(textCellPrice, btnContent);
      Write(textWatchAd, subBtnContent);
      break;
    case BtnType::SellAndSkipCd:
      Write(textSellPrice, btnContent);
      Write(textSkipPrice, subBtnContent);
      break;
    case BtnType::SkipCdAndWatchAd:
      Write(textSkipPrice, btnContent);
      Write(textWatchAd, subBtnContent);
      break;
    default:
      break;
  }
}

void UIMergeItemBarSubGame::SetMidText(const std::string& levelText, const std::string& content, bool showItem,
                                       int64_t timeTick) {
  RevealC(buttonInfo, true);
  // timeTick is the moment the wait ends, not its length, and 0 means no countdown. m_timeShow set
  // here is what makes OnUpdate refresh the bar.
  if (timeTick != 0) {
    Reveal(m_timeTrans, true);
    // Whole seconds left; once the moment has passed, CountdownText turns the value into an empty
    // text.
    const int64_t left = (timeTick - SubGameLogic::UtcNowTicks()) / engine::TimeSpan::kTicksPerSecond;
    Write(timeText, CountdownText(left));
    m_timeShow = true;
  } else {
    Reveal(m_timeTrans, false);
    m_timeShow = false;
  }
  Write(midText, content);
  Write(textLevel, levelText);
  RevealC(textLevel, !levelText.empty());
  // The icon needs m_item as well as showItem, so callers that clear the item get no icon from
  // this method.
  if (showItem && m_item && Config()) {
    RevealC(frontItemBtn, true);
    if (imageFrontItem)
      AppExtensions::SetSprite(imageFrontItem, Config()->GetItemIcon(m_item->groupId, m_item->mergeLevel));
  } else {
    RevealC(frontItemBtn, false);
  }
}

// ---- actions ----

void UIMergeItemBarSubGame::OpenItemInfo() {
  IItemBarWindows* windows = Seam<IItemBarWindows>::Find();
  if (!windows) return;
  // The selected board item comes first. The item shown by id is used only while no cell is
  // selected.
  if (m_item)
    windows->PopItemInfo(m_item->groupId, m_item->mergeLevel);
  else if (m_itemId >= 0 && !m_selectPos.IsAvailable())
    windows->PopItemInfo(m_itemId / 100, m_itemId % 100);
}

void UIMergeItemBarSubGame::UnlockGift() {
  // The bar is redrawn only if the board really started the unlock; a refused start leaves it
  // unchanged.
  if (SubGameLogic* board = Board(); board && board->StartUnlockGift()) SetSelectPos(m_selectPos, false);
}

void UIMergeItemBarSubGame::OpenGiftNow() {
  // Passes on the price worked out at the last drawing, the same number the button shows. The
  // redraw afterwards runs whether or not the board accepted, so the bar follows the board's
  // state.
  if (SubGameLogic* board = Board()) board->OpenGiftNow(m_price);
  SetSelectPos(m_selectPos, false);
}

void UIMergeItemBarSubGame::SkipCd() {
  if (SubGameLogic* board = Board()) board->SkipCd(m_price);
  SetSelectPos(m_selectPos, false);
}

void UIMergeItemBarSubGame::OnClickCell() {
  SubGameLogic* board = Board();
  if (board && m_item) {
    // The bubble's rewardFromId is read from m_item and handed to the board before the purchase,
    // as on the ad route.
    board->KeepBubbleId(m_item->rewardFromId);
    board->BuyBubble(m_price);
  }
  SetSelectPos(m_selectPos, false);
}

void UIMergeItemBarSubGame::OnCollectReward() {
  if (SubGameLogic* board = Board()) board->CollectItem(m_selectPos);
  SetSelectPos(m_selectPos, false);
}

void UIMergeItemBarSubGame::RemoveSelectItem() {
  if (!m_item) return;
  const MergeDataManager* config = Config();
  const int32_t value = config ? config->GetItemSellValue(m_item->MergeId()) : 0;
  const int32_t confirmAbove = Base() ? Base()->secondConfirmValue : 0;
  // Sells without asking only if the item is no base container and its value is within the limit:
  // with a limit of 10, a value of 10 goes at once and 11 asks. Without settings the limit is 0,
  // so an item of value 0 still goes directly.
  if (!BoardShell::IsBaseContainer(m_item->groupId) && confirmAbove >= value) {
    RemoveItem();
    return;
  }
  auto* confirm = IWindowService::Current() ? CurrentStateUI().Get<UISecondConfirmation>() : nullptr;
  // Without the confirmation window nothing is removed, so a valuable item is not sold unasked.
  if (!confirm) return;
  const std::string icon = config ? config->GetItemIcon(m_item->groupId, m_item->mergeLevel) : std::string();
  // The answer comes later: it sells what is selected then, and only while the bar lives.
  confirm->PopConfirm(icon, [this, alive = AliveToken()] {
    if (!alive.expired()) RemoveItem();
  });
}

void UIMergeItemBarSubGame::RemoveItem() {
  SubGameLogic* board = Board();
  if (!board || !m_item) return;
  const MergeDataManager* config = Config();
  // The icon is fetched before the removal, while m_item still describes the item; the undo
  // display needs it afterwards.
  const std::string icon = config ? config->GetItemIcon(m_item->groupId, m_item->mergeLevel) : std::string();
  board->RemoveSelectItem();
  SetMidText("", Loc("UIMergeItemBar_Undo"), false, 0);
  // Follows SetMidText, which has just hidden the front icon.
  ShowFrontIcon(icon);
  SetButton(BtnType::Undo, "", "");
}

void UIMergeItemBarSubGame::GetRemovedItemBack() {
  if (SubGameLogic* board = Board()) board->GetRemovedItemBack();
}

void UIMergeItemBarSubGame::OnClickInfoBig() {
  if (!m_item) return;
  if (IItemBarWindows* windows = Seam<IItemBarWindows>::Find())
    windows->PopItemTutorial(m_item->groupId, m_item->mergeLevel);
}

// The offer on display decides both the ad point and what watching earns; a type without an ad
// does nothing. The callback runs later, when the ad has been watched, and looks the board up
// again instead of keeping a pointer from the click.
void UIMergeItemBarSubGame::OnClickWatchAd() {
  IItemBarAds* ads = Ads();
  if (!ads) return;
  std::string point;
  std::function<void()> onWatched;
  switch (m_curType) {
    case BtnType::OpenNowAndWatchAd:
      point = "OpenGift";
      onWatched = [this] {
        if (SubGameLogic* board = Board()) board->ReduceGiftTime(AdsReduceCD());
        SetSelectPos(m_selectPos, false);
        // Set after SetSelectPos, whose redraw would overwrite it. With the type no longer an ad
        // type, the next refresh that still offers the ad reports it as a new offer.
        m_curType = BtnType::OpenNow;
      };
      break;
    case BtnType::SkipCdAndWatchAd:
      point = GeneratorAdPoint();
      onWatched = [this] {
        if (SubGameLogic* board = Board()) board->ReduceCd(AdsReduceCD());
        SetSelectPos(m_selectPos, false);
        m_curType = BtnType::SkipCd;
      };
      break;
    case BtnType::CellAndWatchAD:
      point = "OpenBubble";
      // Handed over at the click, because the selection may have changed by the time the ad ends.
      if (SubGameLogic* board = Board(); board && m_item) board->KeepBubbleId(m_item->rewardFromId);
      onWatched = [this] {
        // The price is 0 here because the watched ad takes the place of the payment.
        if (SubGameLogic* board = Board()) board->BuyBubble(0);
        SetSelectPos(m_selectPos, false);
        m_curType = BtnType::Cell;
      };
      break;
    default:
      return;
  }
  ads->TraceAdsClick(point);
  ads->ShowAds(point, std::move(onWatched));
}

// ---- the tip board ----

void UIMergeItemBarSubGame::ShowBlockTipBoard(BtnType type, const std::string& content) {
  if (!m_blockTipBoard) return;
  if (!InGrid(m_selectPos)) return HideBlockTipBoard();
  // On a new cell the board is hidden until its panel and position are ready, so it is not seen
  // with the new content at the old place.
  if (m_curTipPosition != m_selectPos) {
    m_curTipPosition = m_selectPos;
    Reveal(m_blockTipBoard, false);
  }
  switch (type) {
    case BtnType::SkipCd:
      // The free panel is only for a wait that costs nothing; a paid skip is left to the bar's own
      // button.
      if (m_price != 0) return HideBlockTipBoard();
      ShowContainerItem(ContainerItemType::Free);
      break;
    case BtnType::OpenNow:
      ShowTreasure(true);
      break;
    case BtnType::Unlock:
      ShowLockTreasure(content);
      break;
    case BtnType::CellAndWatchAD:
      if (!AdActive("OpenBubble")) return HideBlockTipBoard();
      ShowBubbleItem();
      break;
    case BtnType::SkipCdAndWatchAd: {
      const std::string point = GeneratorAdPoint();
      // Tracks the point only if ShowItem has not done so in the same pass, which keeps one offer
      // from being counted twice.
      if (!trackedCdPoint && Ads()) Ads()->TrackLogicPoint(point);
      if (!AdActive(point)) return HideBlockTipBoard();
      ShowContainerItem(ContainerItemType::Ads);
      break;
    }
    case BtnType::OpenNowAndWatchAd:
      if (!trackedCdPoint && Ads()) Ads()->TrackLogicPoint("OpenGift");
      if (!AdActive("OpenGift")) return HideBlockTipBoard();
      ShowTreasure(false);
      break;
    case BtnType::Tutorial: {
      const MergeDataManager* config = Config();
      // Only a collectable at its group's top level gets the collect button over the cell; other
      // items of this type show no tip board.
      const bool topResource = m_item && config && config->GetCollectConfig(m_item->groupId, m_item->mergeLevel) &&
                               m_item->mergeLevel == config->GetGroupMaxLevel(m_item->groupId);
      if (!topResource) return HideBlockTipBoard();
      ShowResourceItem();
      break;
    }
    default:
      return HideBlockTipBoard();
  }
  // The cell's position belongs to the game camera and the tip board to the UI camera, so the
  // point is carried across by way of the screen. If either camera is missing, the position is
  // used unconverted.
  engine::Vector3 world = Board() ? Board()->GetGridPos(m_selectPos.x, m_selectPos.y) : engine::Vector3{};
  if (GlobalVars::cameraGame && GlobalVars::cameraUI)
    world = GlobalVars::cameraUI->ScreenToWorldPoint(GlobalVars::cameraGame->WorldToScreenPoint(world));
  m_blockTipBoard->SetPosition(world);
  const int32_t x = m_selectPos.x;
  // Runs after the world position is set, because it shifts the resulting local position. The
  // first and last columns count as outer, and cells with y of 0 or 1 get the board turned round.
  SetPosition(x == 0 || x == SubGameLogic::BlockCountX - 1, x == 0, m_selectPos.y > 1);
  Reveal(m_blockTipBoard, true);
}

void UIMergeItemBarSubGame::HideBlockTipBoard() {
  if (m_blockTipBoard && m_blockTipBoard->gameObject()->activeSelf()) Reveal(m_blockTipBoard, false);
}

// The panels share one board, so each Show method calls this first and then reveals its own.
void UIMergeItemBarSubGame::ResetBlockTipBoard() {
  for (engine::Transform* panel : {containerItem, bubbleItem, resourceItem, lockedTreasureItem, treasureItem})
    Reveal(panel, false);
}

bool UIMergeItemBarSubGame::ShowContainerItem(ContainerItemType type) {
  // The Item kind is refused before anything changes, so the panel on display stays.
  if (type == ContainerItemType::Item) return false;
  ResetBlockTipBoard();
  Reveal(containerItem, true);
  const bool ads = type == ContainerItemType::Ads;
  RevealC(containerFreeBtn, !ads);
  RevealC(containerAdsBtn, ads);
  RevealC(containerItemBtn, false);
  if (ads) {
    // With a reduction of 20 the label reads "-20min". It shows only if more than 20 minutes are
    // left; otherwise the skip text replaces it, since one ad covers the whole wait.
    Write(m_containerText30m, "-" + std::to_string(AdsReduceCD()) + "min");
    RevealC(m_containerText30m, m_time > AdsReduceCD());
    Reveal(m_containerTextSkip, m_time <= AdsReduceCD());
  }
  return true;
}

// The free flag selects the button that opens directly, even when that opening has a price;
// otherwise the ad button shows. The time label and the open-now text exclude each other by the
// same comparison as for containers.
void UIMergeItemBarSubGame::ShowTreasure(bool free) {
  ResetBlockTipBoard();
  Reveal(treasureItem, true);
  RevealC(treasureAdsBtn, !free);
  RevealC(treasureFreeBtn, free);
  if (!free) {
    Write(m_treasure30m, "-" + std::to_string(AdsReduceCD()) + "min");
    Reveal(m_treasureTimeTrans, m_time > AdsReduceCD());
    Reveal(m_treasureOpenNow, m_time <= AdsReduceCD());
  }
}

void UIMergeItemBarSubGame::ShowLockTreasure(const std::string& text) {
  ResetBlockTipBoard();
  Write(treasureText, text);
  Reveal(lockedTreasureItem, true);
}

void UIMergeItemBarSubGame::ShowBubbleItem() {
  ResetBlockTipBoard();
  Reveal(bubbleItem, true);
}

void UIMergeItemBarSubGame::ShowResourceItem() {
  ResetBlockTipBoard();
  Reveal(resourceItem, true);
}

void UIMergeItemBarSubGame::SetPosition(bool outSide, bool left, bool up) {
  if (!m_blockTipBoard) return;
  // The content is turned by the same half circle as the board: 180 and 180 make a full turn, so
  // it stays upright while the arrow side changes.
  const engine::Vector3 turn = up ? engine::Vector3{0, 0, 0} : engine::Vector3{0, 0, 180};
  m_blockTipBoard->SetLocalEulerAngles(turn);
  if (m_rotationItem) m_rotationItem->SetLocalEulerAngles(turn);
  engine::Vector3 local = m_blockTipBoard->localPosition();
  local.z = 0;
  if (!outSide && m_tipArrow) m_tipArrow->SetAnchoredPosition({0, -102});
  // At the left edge the board moves 20 to the right and the arrow 20 back, so the arrow still
  // points at the cell. On a turned board the local x axis is mirrored, so the same correction is
  // +20 instead of -20. The right edge uses the opposite signs. The shift does not add up over
  // refreshes, because ShowBlockTipBoard sets the position anew each time.
  if (outSide && left) {
    local.x += 20;
    if (m_tipArrow) m_tipArrow->SetAnchoredPosition({up ? -20.0f : 20.0f, -102});
  } else if (outSide) {
    local.x -= 20;
    if (m_tipArrow) m_tipArrow->SetAnchoredPosition({up ? 20.0f : -20.0f, -102});
  }
  m_blockTipBoard->SetLocalPosition(local);
}

}  // namespace lk::sideboards
