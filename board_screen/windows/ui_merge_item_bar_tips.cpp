// The item bar's floating tips over the board: the block tip beside the selected cell and the
// translator tip beside a translator item.
#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "board_screen/view/block_view.h"
#include "board_screen/windows/template_parts.h"
#include "board_screen/windows/ui_merge_item_bar.h"
#include "engine/camera.h"
#include "engine/clock.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "shell/global_vars.h"
#include "shell/merge_project_setting.h"

namespace lk {

namespace {

namespace tp = template_parts;

MergeLogic* Logic() { return MergeLogic::Instance; }

void ShowIt(engine::Transform* t, bool on) {
  if (t) AppExtensions::SetActive(t->gameObject(), on);
}
void ShowIt(engine::Button* b, bool on) {
  if (b) AppExtensions::SetActive(b->gameObject(), on);
}
bool Shown(engine::Transform* t) { return t && t->gameObject()->activeSelf(); }

// A point of the game's world as a point of the UI's world; as it is without the cameras.
engine::Vector3 GameToUiWorld(engine::Vector3 world) {
  if (!GlobalVars::cameraGame || !GlobalVars::cameraUI) return world;
  // The two cameras meet in screen space: the game camera projects the point onto the screen, and
  // the UI camera turns that screen point into a position in its own world.
  return GlobalVars::cameraUI->ScreenToWorldPoint(GlobalVars::cameraGame->WorldToScreenPoint(world));
}

}  // namespace

// ---- block tip ----

void UIMergeItemBar::InitBlockTipBoard() {
  // Looks the parts up from the outside in, since each child is searched under the node found
  // before it.
  engine::Transform* root = m_blockTipBoard;
  if (!root) return;
  m_rotationItem = tp::Child(root, "RotationItem");
  m_tipArrow = tp::Child(root, "BlockTipArrow");
  containerItem = tp::Child(root, "ContainerItem");
  containerFreeBtn = tp::ChildComponent<engine::Button>(containerItem, "ContainerFreeBtn");
  containerItemBtn = tp::ChildComponent<engine::Button>(containerItem, "ContainerItemBtn");
  containerDiamondBtn = tp::ChildComponent<engine::Button>(containerItem, "ContainerDiamondBtn");
  if (containerDiamondBtn)
    containerDiamondCost = tp::ChildComponent<engine::Text>(containerDiamondBtn->transform(), "DiamondCost");
  bubbleItem = tp::Child(root, "BubbleItem");
  bubbleDiamondBtn = tp::ChildComponent<engine::Button>(bubbleItem, "BubbleDiamondBtn");
  if (bubbleDiamondBtn)
    bubbleDimondCost = tp::ChildComponent<engine::Text>(bubbleDiamondBtn->transform(), "DiamondCost");
  bubbleTwoBtn = tp::Child(bubbleItem, "BubbleAdsAndDiamond");
  bubbleDiamondBtn1 = tp::ChildComponent<engine::Button>(bubbleTwoBtn, "BubbleDiamondBtnSmall");
  if (bubbleDiamondBtn1)
    bubbleDimondCost1 = tp::ChildComponent<engine::Text>(bubbleDiamondBtn1->transform(), "DiamondCost");
  bubbleAdsBtn = tp::ChildComponent<engine::Button>(bubbleTwoBtn, "BubbleAdsBtn");
  resourceItem = tp::Child(root, "ResourceItem");
  resourceBtn = tp::ChildComponent<engine::Button>(resourceItem, "ResourceAdsBtn");
  infiniteHeartItem = tp::Child(root, "InfiniteHeartItem");
  infiniteHeartBtn = tp::ChildComponent<engine::Button>(infiniteHeartItem, "InfiniteHeartBtn");
  lockedTreasureItem = tp::Child(root, "LockedTreasureItem");
  lockedTreasureBtn = tp::ChildComponent<engine::Button>(lockedTreasureItem, "TreasureUnlockBtn");
  treasureItem = tp::Child(root, "TreasureItem");
  treasureFreeBtn = tp::ChildComponent<engine::Button>(treasureItem, "TreasureFreeBtn");
  treasureDiamondBtn = tp::ChildComponent<engine::Button>(treasureItem, "TreasureDiamondBtn");
  if (treasureDiamondBtn)
    treasureDiamondCost = tp::ChildComponent<engine::Text>(treasureDiamondBtn->transform(), "DiamondCost");
  // The free and diamond buttons share one handler, as do the bubble's two diamond buttons and the
  // two treasure buttons. The handler is not told which was pressed.
  AddClickEvent(containerFreeBtn, [this] { SkipCd(); });
  AddClickEvent(containerDiamondBtn, [this] { SkipCd(); });
  AddClickEvent(containerItemBtn, [this] { OnClickUseItem(); });
  AddClickEvent(bubbleDiamondBtn, [this] { OnClickCell(); });
  AddClickEvent(bubbleDiamondBtn1, [this] { OnClickCell(); });
  AddClickEvent(bubbleAdsBtn, [this] { OnClickWatchAd(); });
  AddClickEvent(resourceBtn, [this] { OnCollectReward(); });
  AddClickEvent(infiniteHeartBtn, [this] { OnUseInfiniteHeart(); });
  AddClickEvent(lockedTreasureBtn, [this] { UnlockGift(); });
  AddClickEvent(treasureFreeBtn, [this] { OpenGiftNow(); });
  AddClickEvent(treasureDiamondBtn, [this] { OpenGiftNow(); });
  ResetBlockTipBoard();
}

void UIMergeItemBar::HideBlockTipBoard() {
  if (Shown(m_blockTipBoard)) ShowIt(m_blockTipBoard, false);
}

void UIMergeItemBar::ResetBlockTipBoard() {
  // The six groups exclude each other: each Show function clears them here and then turns on its
  // own. The board's own visibility is not touched.
  for (engine::Transform* t :
       {containerItem, bubbleItem, resourceItem, infiniteHeartItem, lockedTreasureItem, treasureItem})
    ShowIt(t, false);
}

void UIMergeItemBar::ShowBlockTipBoard(BtnType type) {
  MergeLogic* logic = Logic();
  if (!m_blockTipBoard || !logic || logic->IsBagOpen() || !m_selectPos.IsAvailable()) {
    HideBlockTipBoard();
    return;
  }
  // A newly selected cell takes the tip down first, so the show at the end activates it afresh.
  // For the same cell the board stays active and only its content and place are redone.
  if (!(m_selectPos == m_curTipPosition)) {
    m_curTipPosition = m_selectPos;
    HideBlockTipBoard();
  }
  switch (type) {
    case BtnType::SkipCd:
    case BtnType::SellAndSkipCd:
    case BtnType::SkipCdAndWatchAd:
      // A priced cooldown first tries the refill item and falls back to diamonds when that is
      // refused; a price of 0 gives the free button, which is never refused. With m_price 30 and
      // no refill item on hand, the Item call returns false and the Money call shows 30.
      if (!ShowContainerItem(m_price != 0 ? ContainerItemType::Item : ContainerItemType::Free))
        ShowContainerItem(ContainerItemType::Money);
      break;
    case BtnType::OpenNow:
    case BtnType::OpenNowAndWatchAd:
      ShowTreasure(m_price);
      break;
    case BtnType::Unlock:
      ShowLockTreasure();
      break;
    case BtnType::Cell:
      ShowBubbleItem(false);
      break;
    case BtnType::CellAndWatchAD:
      ShowBubbleItem(true);
      break;
    case BtnType::Tutorial: {
      const MergeDataManager* data = MergeDataManager::Instance;
      // False without an item or config data, so the branches that require it can use both
      // pointers.
      const bool top = m_item && data && m_item->mergeLevel >= data->GetGroupMaxLevel(m_item->groupId);
      const auto* special = m_item && data ? data->GetSpecialConfig(m_item->groupId, m_item->mergeLevel) : nullptr;
      if (top && data->GetCollectConfig(m_item->groupId, m_item->mergeLevel)) {
        ShowResourceItem();
      } else if (top && special && special->item == MergeData::SpecialGameItem::InfiniteHeart) {
        ShowInfiniteItem();
      } else {
        HideBlockTipBoard();
        return;
      }
      break;
    }
    default:
      HideBlockTipBoard();
      return;
  }
  // Sets a fresh position on each call. SetPosition shifts the tip from where it stands, so
  // without this line its offsets would add up from call to call.
  m_blockTipBoard->SetPosition(GameToUiWorld(logic->GetGridPos(m_selectPos.x, m_selectPos.y)));
  // Columns 0 and 6 shift the tip sideways, and rows 0 and 1 get it turned around. Cell (0, 1)
  // therefore passes outSide true, left true and up false.
  SetPosition(m_selectPos.x == 0 || m_selectPos.x == 6, m_selectPos.x == 0, m_selectPos.y > 1,
              type == BtnType::CellAndWatchAD);
  ShowIt(m_blockTipBoard, true);
}

// Tells whether the requested button could be offered. On false the group is already visible with
// its buttons as they were, so the caller has to follow up with a type that succeeds, as
// ShowBlockTipBoard does with Money.
bool UIMergeItemBar::ShowContainerItem(ContainerItemType type) {
  ResetBlockTipBoard();
  ShowIt(containerItem, true);
  auto only = [this](engine::Button* shown) {
    for (engine::Button* b : {containerFreeBtn, containerItemBtn, containerDiamondBtn}) ShowIt(b, b == shown);
  };
  switch (type) {
    case ContainerItemType::Money:
      only(containerDiamondBtn);
      if (containerDiamondCost) containerDiamondCost->SetText(std::to_string(m_price));
      return true;
    case ContainerItemType::Item: {
      MergeLogic* logic = Logic();
      const MergeDataManager* data = MergeDataManager::Instance;
      if (!logic || !data || !logic->HasMergeItem(kRefillItemId)) return false;
      UserMergeData::MergeItemPtr target = m_item;
      // A bag is judged by the item it holds, not by itself. Without bag data or content the
      // target becomes null and the refill is refused.
      if (target && target->GetMergeItemType() == UserMergeData::MergeItemType::ContainerBag) {
        auto bag = logic->userMergeData ? logic->userMergeData->GetContainerBag(target->containerBagGroupId) : nullptr;
        target = bag ? bag->GetItem() : nullptr;
      }
      if (!target) return false;
      const auto* cfg = data->GetContainerConfig(target->groupId, target->mergeLevel);
      if (!cfg || cfg->times < 1 || cfg->overType != MergeData::ContainerItem::OverType::CD) return false;
      only(containerItemBtn);
      return true;
    }
    case ContainerItemType::Free:
      only(containerFreeBtn);
      return true;
  }
  return false;
}

void UIMergeItemBar::ShowTreasure(int32_t price) {
  // A price of 1 or more shows the diamond button, anything lower the free one. This can come
  // before the reset because the reset switches only the groups, not the buttons inside.
  ShowIt(treasureDiamondBtn, price >= 1);
  ShowIt(treasureFreeBtn, price < 1);
  if (price >= 1 && treasureDiamondCost) treasureDiamondCost->SetText(std::to_string(price));
  ResetBlockTipBoard();
  ShowIt(treasureItem, true);
}

void UIMergeItemBar::ShowBubbleItem(bool ads) {
  ResetBlockTipBoard();
  ShowIt(bubbleItem, true);
  // The single button and the pair with the ad exclude each other, but both price texts are
  // written, so neither keeps an old price.
  ShowIt(bubbleDiamondBtn, !ads);
  ShowIt(bubbleTwoBtn, ads);
  const std::string price = std::to_string(m_price);
  if (bubbleDimondCost) bubbleDimondCost->SetText(price);
  if (bubbleDimondCost1) bubbleDimondCost1->SetText(price);
}

void UIMergeItemBar::ShowResourceItem() {
  ResetBlockTipBoard();
  ShowIt(resourceItem, true);
}

void UIMergeItemBar::ShowInfiniteItem() {
  ResetBlockTipBoard();
  ShowIt(infiniteHeartItem, true);
}

void UIMergeItemBar::ShowLockTreasure() {
  ResetBlockTipBoard();
  ShowIt(lockedTreasureItem, true);
}

void UIMergeItemBar::SetPosition(bool outSide, bool left, bool up, bool longBoard) {
  engine::Transform* tip = m_blockTipBoard;
  if (!tip) return;
  // Turning both keeps the content upright while the tip points to the other side of the cell.
  const engine::Vector3 turn{0, 0, up ? 0.0f : 180.0f};
  tip->SetLocalEulerAngles(turn);
  if (m_rotationItem) m_rotationItem->SetLocalEulerAngles(turn);
  // The long board is 103.6 taller than the short one (314.6 against 211), and its arrow sits 51.8
  // lower, half of that.
  float arrowY = longBoard ? -153.8f : -102.0f;
  const int64_t code = MergeProjectSetting::CurrentCode();
  if (code == 318 || code == 3182) arrowY -= 6.4f;
  tip->SetSizeDelta({247.0f, longBoard ? 314.6f : 211.0f});
  engine::Vector3 at = tip->localPosition();
  if (longBoard) at.y -= 31.0f;
  float arrowX = 0;
  if (outSide) {
    at.x += left ? 20.0f : -20.0f;
    // The arrow moves against the tip's shift to keep pointing at the cell. In column 0 the tip
    // goes 20 to the right, so an upright tip's arrow goes to -20; turned by 180 degrees, its x
    // axis is mirrored and +20 has the same effect. Column 6 is the reverse.
    arrowX = left == up ? -20.0f : 20.0f;
  }
  at.z = 0;
  tip->SetLocalPosition(at);
  if (m_tipArrow) m_tipArrow->SetLocalPosition({arrowX, arrowY, m_tipArrow->localPosition().z});
}

// ---- translator tip ----

void UIMergeItemBar::ShowTranslatorTip(BlockView* blockView, int32_t materialId) {
  // Hiding first resets the timer, so a repeated call gets the full interval again. It also means
  // that a null view closes a tip that was up.
  HideTranslatorTip();
  if (!blockView || !m_panelTranslatorTip) return;
  m_transBlockView = blockView;
  m_transTipShow = true;
  if (const MergeDataManager* data = MergeDataManager::Instance)
    AppExtensions::SetSprite(m_imageMaterialIcon, data->GetItemIcon(materialId));
  ShowIt(m_panelTranslatorTip, true);
  PlaceTranslatorTip();
}

void UIMergeItemBar::HideTranslatorTip() {
  ShowIt(m_panelTranslatorTip, false);
  m_transTipShow = false;
  m_transTime = 0;
  m_transBlockView = nullptr;
}

void UIMergeItemBar::PlaceTranslatorTip() {
  if (!m_transBlockView || !m_transBlockView->transform || !m_panelTranslatorTip) return;
  // The block stands in the game's world, so its point passes through both cameras and then into
  // this window's local space.
  const engine::Vector3 local =
      transform()->InverseTransformPoint(GameToUiWorld(m_transBlockView->transform->position()));
  m_panelTranslatorTip->SetLocalPosition({local.x, local.y, 0});
}

void UIMergeItemBar::ProcessTranslatorTip() {
  if (!m_transTipShow) return;
  // Follows the block while the tip is up. Placing comes before the time check, because hiding
  // clears the view that is followed.
  PlaceTranslatorTip();
  m_transTime += engine::Clock::Get().DeltaTime();
  if (m_transTime >= m_transInterval) HideTranslatorTip();
}

}  // namespace lk
