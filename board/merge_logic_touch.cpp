// Touch input of the main board: the three gesture handlers, cell picking, the tutorial gates and
// the fixed order in which a release is resolved.
#include <cmath>

#include "board/config/merge_data_manager.h"
#include "board/main_road_seams.h"
#include "board/merge_logic.h"
#include "engine/camera.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "framework/window_service.h"
#include "ui/game_audio_manager.h"

namespace lk {
namespace {

using Kind = IBoardTutorialStep::Kind;

// Turns the first finger's gestures into selecting, dragging, merging, storing and using items on
// the board. A touch start records its cell in m_touchBeginPos, moves drag the item from there,
// and the release resolves the action; an unavailable m_touchBeginPos stops the later stages from
// acting on a cell. While the bag is open, gestures go to the bag's handlers instead. At each
// stage the current tutorial step may refuse the touch. A release tries its outcomes in a fixed
// order: locks, a drop off the grid, a tap, a translator, a merge or special item, and last a
// swap.
Kind StepKind() {
  return Seam<IBoardTutorialStep>::Find() ? Seam<IBoardTutorialStep>::Find()->CurrentKind() : Kind::None;
}

bool PopupShown() {
  IWindowService* service = IWindowService::Current();
  return service && service->CurrentPopWindow() != nullptr;
}

BoardGesture FromEngine(const engine::Gesture& g) {
  BoardGesture b;
  b.fingerIndex = g.fingerIndex;
  b.isOverGui = g.isOverGui;
  b.position = g.position;
  return b;
}

}  // namespace

// Unsubscribing first keeps a repeated call from registering the handlers twice. The handlers
// capture this, so they have to be removed before the object is destroyed.
void MergeLogic::SubscribeTouchEvents() {
  UnsubscribeTouchEvents();
  engine::Input& input = engine::Input::Get();
  m_touchHandles[0] = input.onTouchStart.Add([this](const engine::Gesture& g) { OnTouchBegin(FromEngine(g)); });
  m_touchHandles[1] = input.onSwipe.Add([this](const engine::Gesture& g) { OnTouchMove(FromEngine(g)); });
  m_touchHandles[2] = input.onTouchUp.Add([this](const engine::Gesture& g) { OnTouchEnd(FromEngine(g)); });
}

// A zero handle means not subscribed. Resetting all three makes a second call do nothing.
void MergeLogic::UnsubscribeTouchEvents() {
  engine::Input& input = engine::Input::Get();
  if (m_touchHandles[0]) input.onTouchStart.Remove(m_touchHandles[0]);
  if (m_touchHandles[1]) input.onSwipe.Remove(m_touchHandles[1]);
  if (m_touchHandles[2]) input.onTouchUp.Remove(m_touchHandles[2]);
  m_touchHandles = {0, 0, 0};
}

// Asked afresh for every event, so a popup that opens in the middle of a gesture also stops its
// later events.
bool MergeLogic::AcceptsTouch(const BoardGesture& ges) const {
  return IsPlaying() && !PopupShown() && ges.fingerIndex == 0;
}

void MergeLogic::OnTouchBegin(const BoardGesture& ges) {
  if (!AcceptsTouch(ges)) return;
  Draged = false;
  if (IsBagOpen()) {
    OnBagTouchBegin(ges);
  } else {
    OnAreaTouchBegin(ges);
  }
  const float now = static_cast<float>(engine::Clock::Get().RealtimeSinceStartup());
  // The interval runs between two accepted touch starts, not releases, and is not tied to a cell.
  // TapCell reads the flag on release and checks the selected cell itself.
  m_inTimeDouleClick = (now - m_lastClickTime) <= m_doubleClickInterval;
  m_lastClickTime = now;
}

void MergeLogic::OnTouchMove(const BoardGesture& ges) {
  if (!AcceptsTouch(ges)) return;
  if (IsBagOpen()) {
    OnBagTouchMove(ges);
  } else {
    OnAreaTouchMove(ges);
  }
}

void MergeLogic::OnTouchEnd(const BoardGesture& ges) {
  if (!AcceptsTouch(ges)) return;
  if (IsBagOpen()) {
    OnBagTouchEnd(ges);
  } else {
    OnAreaTouchEnd(ges);
  }
}

// Turns a screen point into the board cell whose centre is nearest, or unavailable when the point
// lies outside the grid. Without a game camera the point is taken as world coordinates.
Position MergeLogic::GetBlockByTouch(engine::Vector2 pos) const {
  engine::Vector3 world{pos.x, pos.y, 0};
  if (Seam<IBoardRoadShell>::Find())
    if (engine::Camera* camera = Seam<IBoardRoadShell>::Find()->GameCamera())
      world = camera->ScreenToWorldPoint(engine::Vector3{pos.x, pos.y, 0});
  const float a = world.x - GameAreaOffset.x;
  // World y grows upwards while board rows are counted downwards, hence the sign change.
  const float c = -(world.y - GameAreaOffset.y);
  const float W = BLOCKWIDTH + BLOCK_SPACE;
  const float H = BLOCKHEIGHT + BLOCK_SPACE;
  // Written as a negated range so that a NaN coordinate also ends as unavailable.
  if (!(gameAreaX <= a && a <= gameAreaX + BlockCountX * W && gameAreaY <= c && c <= gameAreaY + BlockCountY * H))
    return Position::UnAvailablePos;
  // Dividing by cell plus gap gives a first guess. A point exactly on the right edge gives a
  // column one past the last, which the loop below skips in favour of the last column.
  const int32_t r = static_cast<int32_t>((c - gameAreaY) / H);
  const int32_t q = static_cast<int32_t>((a - gameAreaX) / W);
  if (r < 0 || r >= BlockCountY) return Position::UnAvailablePos;
  Position best = Position::UnAvailablePos;
  float bestDistance = 999999;
  // The gap belongs to the cell before it, so the first guess can be one off. With a width of 100
  // and a gap of 20, a point at 115 falls in column 0, whose centre is 65 away, but the centre of
  // column 1 is 55 away and wins. Squared distances are enough for comparing.
  for (int32_t x = q - 1; x <= q + 1; ++x) {
    if (x < 0 || x >= BlockCountX) continue;
    for (int32_t y = r - 1; y <= r + 1; ++y) {
      if (y < 0 || y >= BlockCountY) continue;
      const float cx = gameAreaX + W * x + BLOCKWIDTHHALF;
      const float cy = gameAreaY + H * y + BLOCKHEIGHTHALF;
      const float d = (cx - a) * (cx - a) + (cy - c) * (cy - c);
      if (d < bestDistance) {
        bestDistance = d;
        best = Position(x, y);
      }
    }
  }
  return best;
}

// Tells whether the tutorial lets a touch start on this cell. With no tutorial, this gate and the
// two after it let everything through.
bool MergeLogic::AreaTouchBeginFtue(Position position) {
  IBoardTutorialStep* step = Seam<IBoardTutorialStep>::Find();
  if (!step) return true;
  switch (step->CurrentKind()) {
    case Kind::WaitingMerge:
    case Kind::DragItemToBag:
      return step->CanMove(position);
    case Kind::WaitingClick:
      return false;
    // Both the cell and the item's id have to match. The step is told at touch start, without
    // waiting for the release.
    case Kind::WaitingSelectMergeItem: {
      MergeItemPtr item = GetAreaItem(position.x, position.y);
      if (!step->CanClick(position) || !item || !step->CanClickId(item->MergeId())) return false;
      step->OnSelected();
      return true;
    }
    case Kind::WaittingGenerate:
    case Kind::WaitingDoubleClickItem:
      return step->CanClick(position) && GetAreaItem(position.x, position.y) != nullptr;
    default:
      return true;
  }
}

// Asked only while no drag is running, with the cell now under the finger. Refusing the drag in
// the generate and double click steps keeps the touch a plain tap.
bool MergeLogic::AreaTouchMoveFtue(Position position) {
  IBoardTutorialStep* step = Seam<IBoardTutorialStep>::Find();
  if (!step) return true;
  switch (step->CurrentKind()) {
    case Kind::WaitingMerge:
    case Kind::DragItemToBag:
      return step->CanMove(position);
    case Kind::WaittingGenerate:
    case Kind::WaitingDoubleClickItem:
      return false;
    default:
      return true;
  }
}

// False ends the release. The merge and bag steps have by then put the dragged item back and
// selected it, so the caller just returns; the click steps need no such return because their drags
// were refused.
bool MergeLogic::AreaTouchEndFtue(Position dropPos, engine::Vector2 point) {
  IBoardTutorialStep* step = Seam<IBoardTutorialStep>::Find();
  if (!step) return true;
  switch (step->CurrentKind()) {
    case Kind::WaitingMerge:
      if (step->CanMerge(dropPos)) return true;
      SnapBackAndSelect();
      return false;
    case Kind::DragItemToBag:
      // The bag button is tested by the raw screen point, since it need not lie on a grid cell.
      if (mergeView && mergeView->IsInBagBtnArea(engine::Vector3{point.x, point.y, 0})) return true;
      SnapBackAndSelect();
      return false;
    case Kind::WaittingGenerate:
    case Kind::WaitingDoubleClickItem:
      return step->CanClick(dropPos);
    default:
      return true;
  }
}

void MergeLogic::SelectCell(Position cell) { SetSelectPos(cell, false); }

void MergeLogic::ClearSelection() { SetSelectPos(Position::UnAvailablePos, true); }

void MergeLogic::SnapBack(bool refresh) {
  if (mergeView) mergeView->ResetSelectBlock(m_touchBeginPos, refresh);
}

void MergeLogic::SnapBackAndSelect() {
  SnapBack(true);
  SelectCell(m_touchBeginPos);
}

void MergeLogic::OnAreaTouchBegin(const BoardGesture& ges) {
  if (ges.isOverGui) {
    // Marks the gesture as dead, so that a touch starting on the UI cannot drag whatever was
    // touched before.
    m_touchBeginPos = Position::UnAvailablePos;
    return;
  }
  const Position cell = GetBlockByTouch(ges.position);
  if (!cell.IsAvailable() || !AreaTouchBeginFtue(cell)) {
    m_touchBeginPos = Position::UnAvailablePos;
    return;
  }
  if (mergeView) {
    mergeView->ResetHelpTime();
    mergeView->HideHelp();
  }
  m_touchBeginPos = cell;
}

void MergeLogic::OnAreaTouchMove(const BoardGesture& ges) {
  if (ges.isOverGui || !m_touchBeginPos.IsAvailable()) return;
  MergeItemPtr item = GetAreaItem(m_touchBeginPos.x, m_touchBeginPos.y);
  // Any lock level above 0 keeps an item from being dragged.
  if (!item || item->lockLevel > 0) return;
  // Runs once per drag, because SetIsDragging below closes it for later moves. If the tutorial
  // refuses, no drag has started and the next move asks again.
  if (!IsDragging()) {
    if (!AreaTouchMoveFtue(GetBlockByTouch(ges.position))) return;
    if (MergeDataManager::Instance)
      if (const auto* special = MergeDataManager::Instance->GetSpecialConfig(item->groupId, item->mergeLevel))
        OnDragBoosterStart(special->item);
    SetSelectPos(m_touchBeginPos, true);
  }
  if (mergeView) mergeView->MoveSelectBlock(m_touchBeginPos, ges.position);
  SetIsDragging(true);
  // Unlike the dragging flag, which the release clears first, this stays set until the next touch
  // start. TapCell needs it to tell an item dragged out and back from a plain tap.
  Draged = true;
  if (m_startSameItemTime < 0) StartSameItemEffectCountDown();
}

void MergeLogic::OnAreaTouchEnd(const BoardGesture& ges) {
  // Drag effects and the dragging flag are cleared before any early return, so that a release that
  // does nothing else still ends the drag.
  HideSameItemEffect();
  if (m_playingBoosterEffect) OnDragBoosterEnd();
  SetIsDragging(false);

  if (!m_touchBeginPos.IsAvailable()) return;
  // The bag button is itself a window part: a release on it is a drop, not a touch of the UI.
  if (ges.isOverGui && !(mergeView && mergeView->IsInBagBtnArea(engine::Vector3{ges.position.x, ges.position.y, 0}))) {
    SnapBack(true);
    return;
  }
  const Position begin = m_touchBeginPos;
  MergeItemPtr beginItem = GetAreaItem(begin.x, begin.y);
  // The cell may have been emptied since the touch began, and then there is nothing to drop.
  if (!beginItem) {
    ClearSelection();
    return;
  }
  const Position drop = GetBlockByTouch(ges.position);
  if (!AreaTouchEndFtue(drop, ges.position)) return;

  // Locked items were never dragged, so nothing has to snap back. At lock level 1 a tap selects
  // the item; higher levels just play a sound.
  if (beginItem->lockLevel > 0) {
    if (beginItem->lockLevel == 1) {
      if (drop == begin) {
        SelectCell(begin);
        GameAudioManager::PlaySound("sound_tapblockbag");
      }
    } else {
      GameAudioManager::PlaySound("sound_tapblockbox");
    }
    return;
  }
  if (!drop.IsAvailable()) {
    DropOnBagButton(ges.position, beginItem);
    return;
  }
  MergeItemPtr dropItem = GetAreaItem(drop.x, drop.y);
  // Lock level 2 or more refuses any drop. A lower lock passes on to MergeDrop, which can free an
  // equal item held by a weak lock.
  if (dropItem && dropItem->lockLevel >= 2) {
    if (mergeView) mergeView->ShowBlockTips("tip_unlock", drop, "", "sound_mergefail");
    SnapBackAndSelect();
    return;
  }
  if (drop == begin) {
    TapCell(begin, beginItem);
    return;
  }
  // Comes before merging and swapping so that a translator takes its material instead of changing
  // places with it.
  if (TranslateItem(beginItem, dropItem, begin, drop)) return;
  if (MergeDrop(begin, drop, beginItem, dropItem)) return;
  // The last resort is a swap; with an empty drop cell it is simply a move. A locked item must not
  // be displaced, so it gets the tip below instead.
  if (!dropItem || dropItem->GetLockType() == UserMergeData::LockType::Normal) {
    ExchangeMergeItem(begin, drop);
    SelectCell(drop);
    ResetHelpPos();
    return;
  }
  if (mergeView) mergeView->ShowBlockTips("tip_unlock", drop, "ContainerNotGenerate", "sound_mergefail");
  SnapBackAndSelect();
}

// Handles a release outside the grid. Off the bag button the item goes back; on it, the item goes
// to the store if the chain rules take it, or else to a free bag slot.
void MergeLogic::DropOnBagButton(engine::Vector2 point, const MergeItemPtr& beginItem) {
  const Position begin = m_touchBeginPos;
  if (!mergeView || !mergeView->IsInBagBtnArea(engine::Vector3{point.x, point.y, 0})) {
    SnapBack(true);
    return;
  }
  const int32_t level = Seam<IBoardProfile>::Find() ? Seam<IBoardProfile>::Find()->MergeLevel() : 0;
  // A missing profile counts as level 0, so it is refused like any level below 4.
  if (level < 4) {
    mergeView->OnPushToBag(false, Position::UnAvailablePos);
    if (Seam<IBoardWindows>::Find()) Seam<IBoardWindows>::Find()->ShowTips("UI_BagNotUnlock");
    SnapBack(true);
    return;
  }
  IBoardChainRules* chains = Seam<IBoardChainRules>::Find();
  // Answers false without chain rules, so wherever it is true the chains pointer can be used
  // without another test.
  auto storeTakes = [chains](int32_t group) {
    if (!chains) return false;
    const auto state = chains->GetItemState(group);
    return state == IBoardChainRules::StoreState::NewGrid || state == IBoardChainRules::StoreState::OutStore;
  };
  const auto kind = beginItem->GetMergeItemType();
  // A container bag never takes an ordinary bag slot: either the store accepts its group or it
  // snaps back.
  if (kind == UserMergeData::MergeItemType::ContainerBag) {
    if (storeTakes(beginItem->containerBagGroupId)) {
      chains->MoveToStore(beginItem->containerBagGroupId, -1, -1);
      if (Seam<IBoardWindows>::Find()) Seam<IBoardWindows>::Find()->MenuOnPushToBag(true);
      ClearSelection();
    } else {
      SnapBack(true);
    }
    return;
  }
  // Under the new rule a container at its group's top level goes to the store. If any of these
  // conditions fails, it is treated like other items and looks for a slot.
  if (chains && chains->IsNewRule() && kind == UserMergeData::MergeItemType::Container && MergeDataManager::Instance &&
      beginItem->mergeLevel == MergeDataManager::Instance->GetGroupMaxLevel(beginItem->groupId) &&
      storeTakes(beginItem->groupId)) {
    chains->MoveToStore(beginItem->groupId, begin.x, begin.y);
    if (Seam<IBoardWindows>::Find()) Seam<IBoardWindows>::Find()->MenuOnPushToBag(true);
    ClearSelection();
    return;
  }
  const Position slot = GetEmptyBagPos();
  if (slot.IsAvailable()) {
    PushToBag(begin, slot);
    mergeView->OnPushToBag(true, slot);
    ResetHelpPos();
    ClearSelection();
    // The tutorial moves on only after a successful push. StepKind gives None without a tutorial,
    // so a match proves that the pointer here is not null.
    if (StepKind() == Kind::DragItemToBag) Seam<IBoardTutorialStep>::Find()->OnDragEnd();
  } else {
    mergeView->OnPushToBag(false, Position::UnAvailablePos);
    SnapBack(true);
  }
}

// The first tap on a cell selects it; a further tap on the selected cell tries the item's actions
// in order and stops at the first that succeeds.
void MergeLogic::TapCell(Position cell, const MergeItemPtr& item) {
  if (mergeView) mergeView->ResetSelectBlock(cell, false);
  if (!(m_selectPos == cell) || Draged) {
    SelectCell(cell);
    if (mergeView) {
      mergeView->PlayBlockClickAnim(cell.x, cell.y);
      mergeView->RefreshItem(cell);
    }
    PlaySelectSound(item);
    return;
  }
  // Producing needs just a tap on the selected cell, at any speed, and is tried before the double
  // click actions.
  if (ContainerProduce(cell)) {
    if (StepKind() == Kind::WaittingGenerate) Seam<IBoardTutorialStep>::Find()->DoClick();
    ShowSelectFrame(cell);
    ResetHelpPos();
    if (Seam<IBoardEvents>::Find() && Seam<IBoardEvents>::Find()->DancePartyExists() &&
        Seam<IBoardEvents>::Find()->DancePartyGenMergeItem() && Seam<IBoardWindows>::Find())
      Seam<IBoardWindows>::Find()->PlayCollectDancePartyItemEffect(cell.x, cell.y);
    return;
  }
  // Each call runs only if the one before it returned false, so one tap triggers at most one of
  // them.
  if (GiftProduce(cell) || FactoryProduce(cell) || DoubleClickTranslator(cell, GetMergeItem(cell))) {
    ResetHelpPos();
    return;
  }
  // Collecting, growing and infinite energy ask for a quick second touch, so a slow tap on a
  // selected item does not set them off.
  if (m_inTimeDouleClick) {
    if (CollectItem(cell)) {
      ResetHelpPos();
      return;
    }
    if (DoubleClickGrow(cell, GetMergeItem(cell))) {
      ShowSelectFrame(cell);
      ResetHelpPos();
      return;
    }
    const auto* special = MergeDataManager::Instance
                              ? MergeDataManager::Instance->GetSpecialConfig(item->groupId, item->mergeLevel)
                              : nullptr;
    // An item below its unlockLevel is not used: with an unlockLevel of 2, level 1 just plays its
    // select sound.
    if (special && special->item == MergeData::SpecialGameItem::InfiniteHeart &&
        item->mergeLevel >= special->unlockLevel && ProcessSpecialItem(cell, cell, special->item, item->mergeLevel)) {
      ResetHelpPos();
      return;
    }
    if (StepKind() == Kind::WaitingDoubleClickItem) Seam<IBoardTutorialStep>::Find()->CallBack();
    PlaySelectSound(item);
    return;
  }
  if (StepKind() == Kind::WaitingDoubleClickItem) Seam<IBoardTutorialStep>::Find()->CallBack();
  SelectCell(cell);
  PlaySelectSound(item);
}

// The gift lock is tested first, so a locked gift that also has a rewardFromId plays the lock
// sound.
void MergeLogic::PlaySelectSound(const MergeItemPtr& item) {
  if (!item) return;
  if (item->giftLock)
    GameAudioManager::PlaySound("sound_taplockcrate");
  else if (item->rewardFromId >= 1)
    GameAudioManager::PlaySound("sound_tapbubble");
  else
    GameAudioManager::PlaySound("sound_tapitem");
}

// Feeds the material to the translator and uses it up. False means nothing was changed and the
// caller may try something else.
bool MergeLogic::TranslateItem(const MergeItemPtr& material, const MergeItemPtr& translator, Position materialPos,
                               Position translatorPos) {
  if (!translator || !material || !MergeDataManager::Instance) return false;
  // Products still held from an earlier batch block a new one, even with uses left.
  if (translator->translateTimes <= 0 || !translator->products.empty() ||
      translator->GetLockType() != UserMergeData::LockType::Normal)
    return false;
  const auto* config = MergeDataManager::Instance->GetTranslatorConfig(translator->groupId, translator->mergeLevel);
  if (!config || !config->material || material->MergeId() != config->material->mergeId) return false;
  // Both were read from the board, and a flight's landing may come after the bag was opened or
  // the translator moved: clear the board cell only while both still stand where they were.
  if (GetAreaItem(materialPos) != material || GetAreaItem(translatorPos) != translator) return false;
  SetMergeItem(materialPos, nullptr, false);
  if (mergeView) mergeView->RefreshItem(materialPos);
  SelectCell(translatorPos);
  // With one use left this leaves 0, and the next material is refused by the check above.
  translator->translateTimes -= 1;
  std::vector<int32_t> products = MergeDataManager::Instance->GetProducts(config->products, config->count);
  // The products are stored on the translator before ProcessTranslatorItem is called with it.
  translator->products.insert(translator->products.end(), products.begin(), products.end());
  if (mergeView) mergeView->RefreshItem(translatorPos);
  ProcessTranslatorItem(translatorPos.x, translatorPos.y, translator, *config);
  return true;
}

// Both pointers are read before either cell is written, or one item would be lost. An empty cell
// swaps as null. Both positions have to be on the board and userMergeData has to exist.
void MergeLogic::ExchangeMergeItem(Position position1, Position position2) {
  MergeItemPtr first = GetAreaItem(position1.x, position1.y);
  MergeItemPtr second = GetAreaItem(position2.x, position2.y);
  userMergeData->mergeItems(position1.x, position1.y) = second;
  userMergeData->mergeItems(position2.x, position2.y) = first;
  if (mergeView) mergeView->ExchangeBlock(position1, position2);
}

// True means the release is settled, even when the merge was refused and the item sent back. False
// lets the caller go on to the swap or the lock tip.
bool MergeLogic::MergeDrop(Position begin, Position drop, const MergeItemPtr& beginItem, const MergeItemPtr& dropItem) {
  if (!dropItem || beginItem->GetMergeItemType() == UserMergeData::MergeItemType::ContainerBag) return false;
  const bool dropFree = dropItem->GetLockType() == UserMergeData::LockType::Normal;
  // A rewardCd running on either item rules out a merge between free items, and the caller swaps
  // them instead.
  if (dropFree && (beginItem->rewardCd > 0 || dropItem->rewardCd > 0)) return false;
  MergeDataManager* data = MergeDataManager::Instance;
  if (!data) return false;
  // Items with a grow config do not merge by dropping, even onto an equal one.
  if (data->GetGrowConfig(beginItem->groupId, beginItem->mergeLevel)) return false;

  if (beginItem->groupId == dropItem->groupId && beginItem->mergeLevel == dropItem->mergeLevel) {
    // Equal items at the group's top level go back with a tip and are not swapped.
    if (beginItem->mergeLevel >= data->GetGroupMaxLevel(beginItem->groupId)) {
      SnapBackAndSelect();
      if (mergeView) mergeView->ShowBlockTips("tip_maxlevel", drop, "ContainerNotGenerate", "sound_mergefail");
      return true;
    }
    const auto* gift = data->GetGiftConfig(beginItem->groupId, beginItem->mergeLevel);
    if (gift && gift->lockTime > 0) {
      // A gift counts as open once it has no lock and no time left. If either one is open, the
      // pair is not merged and the dragged gift goes back.
      auto open = [](const MergeItemPtr& box) { return !box->giftLock && box->giftCd <= 0; };
      if (open(beginItem) || open(dropItem)) {
        SnapBackAndSelect();
        return true;
      }
      // Merging gives up a running unlock: the timer is dropped, the gift is locked again, and the
      // flag is cleared because this countdown no longer runs.
      if (beginItem->giftCd > 0 || dropItem->giftCd > 0) {
        m_hasUnlockingGift = false;
        dropItem->giftCd = 0;
        dropItem->giftLock = true;
      }
    }
    bool needReduceCount = true;
    // The weak lock is lifted before MergeItem runs, and this kind of merge passes false for
    // needReduceCount.
    if (dropItem->GetLockType() == UserMergeData::LockType::WeakLock) {
      SetGridLockLevel(drop, 0);
      if (mergeView) mergeView->UnlockGrid(drop);
      needReduceCount = false;
    }
    MergeItem(begin, drop, needReduceCount);
    if (StepKind() == Kind::WaitingMerge) Seam<IBoardTutorialStep>::Find()->DoMerge();
    GenMergedRewards(drop);
    SelectCell(drop);
    ResetHelpPos();
    return true;
  }

  // InfiniteHeart is left out because it is used by double click, not by dropping. If the special
  // item refuses this target, the bag rule below is still tried.
  if (const auto* special = data->GetSpecialConfig(beginItem->groupId, beginItem->mergeLevel)) {
    if (special->item != MergeData::SpecialGameItem::InfiniteHeart && beginItem->mergeLevel >= special->unlockLevel &&
        ProcessSpecialItem(begin, drop, special->item, beginItem->mergeLevel))
      return true;
  }
  // A container bag takes in a dropped item of its own group. The item is added before its board
  // cell is cleared, and AutoMerge runs after that so it can include the new item.
  if (dropItem->GetMergeItemType() == UserMergeData::MergeItemType::ContainerBag &&
      dropItem->containerBagGroupId == beginItem->groupId) {
    auto bag = userMergeData->GetContainerBag(beginItem->groupId);
    if (!bag) return false;
    bag->AddMergeItem(*beginItem);
    SetMergeItem(begin, nullptr, false);
    if (mergeView) {
      mergeView->RefreshItem(drop);
      mergeView->RefreshItem(begin);
    }
    const bool merged = bag->AutoMerge();
    if (mergeView) {
      if (merged) mergeView->PlayBlockEffect(drop.x, drop.y, "Effect_Container_Merge", true, false, nullptr);
      mergeView->PlayBlockAnimation(drop.x, drop.y, "Ani_ContainerClick");
    }
    return true;
  }
  return false;
}

}  // namespace lk
