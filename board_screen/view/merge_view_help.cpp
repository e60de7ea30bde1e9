// Idle hints of the main board view: after an idle moment the view points at the most useful next
// action, trying one kind of hint per frame from the highest priority down, and the generator
// idle effects the rules ask for every 4.6 s.
#include <cmath>

#include "board/board_seams.h"
#include "board/config/merge_data_manager.h"
#include "board_screen/view/board_screen_seams.h"
#include "board_screen/view/board_view_queries.h"
#include "board_screen/view/merge_view_normal.h"
#include "board_screen/windows/ui_merge_task.h"
#include "engine/clock.h"
#include "engine/ui_button.h"
#include "framework/game_debug.h"
#include "shell/setting_records.h"
#include "ui/game_audio_manager.h"

namespace lk {

namespace {
IHintFingers* Fingers() { return Seam<IHintFingers>::Find(); }
// The seam holds an interface, while the hints need the strip's own buttons. An empty seam or
// another implementation gives null, and the hints that point at the strip are passed over.
UIMergeTask* Strip() { return dynamic_cast<UIMergeTask*>(Seam<IMergeTaskStrip>::Find()); }
// Also false without merge logic, so code that runs after a true answer may use
// MergeLogic::Instance unchecked.
bool BoardHasEmptyCell() {
  return MergeLogic::Instance && !(MergeLogic::Instance->GetEmptyAreaPos() == Position::UnAvailablePos);
}
}  // namespace

// Three steps: levels up to 3, levels 4 and 5, and everything from 6 up, which takes the Lv10
// value.
float MergeViewNormal::HelpInterval() const {
  const int32_t level = BoardShell::MergeLevel();
  if (level <= 3) return m_HelpIntervalLv3;
  if (level <= 5) return m_HelpIntervalLv5;
  return m_HelpIntervalLv10;
}

void MergeViewNormal::ResetHelpTime() { m_HelpTime = 0; }

// The queues hold cells and not items, so they are emptied for the next round to gather candidates
// from the board as it is then.
void MergeViewNormal::ResetHelpPos() {
  m_checked = false;
  m_curHelp = HelpPriority::Max;
  mergeContainerPos = {};
  mergeItemPos = {};
  rewardPos = {};
  taskContainerPos = {};
  containerPos = {};
  resourcePos = {};
  ResetHelpTime();
}

void MergeViewNormal::HideHelp() {
  if (auto* parts = Seam<IBoardScreenParts>::Find()) parts->HideAllFinger();
}

void MergeViewNormal::EndHelp() {
  m_playingHelp = false;
  // The wait starts again when a hint ends, so the interval is the gap between hints and does not
  // include their playing time.
  ResetHelpTime();
}

// Does one small step per call: nothing while a hint plays, counting until the interval is
// reached, then one try at the current kind. A kind that succeeds stays current, so after the next
// wait its queue supplies the following candidate.
void MergeViewNormal::ProcessHelp() {
  if (m_playingHelp) return;
  if (m_HelpTime < HelpInterval()) {
    m_HelpTime += static_cast<float>(engine::Clock::Get().DeltaTime());
    return;
  }
  // Max stands for no round under way, and Min for a round that has gone through the kinds without
  // a hint to keep it.
  if (m_curHelp == HelpPriority::Max) m_curHelp = HelpPriority::UnlockRoom;
  if (m_curHelp == HelpPriority::Min) {
    m_curHelp = HelpPriority::Max;
    ResetHelpPos();
    return;
  }
  // The kinds are walked by subtracting one, so the numeric order of HelpPriority is the order in
  // which hints are tried.
  if (!Check(m_curHelp)) m_curHelp = static_cast<HelpPriority>(static_cast<int32_t>(m_curHelp) - 1);
}

bool MergeViewNormal::Check(HelpPriority helpPriority) {
  // From level 10 only merges are hinted at. The other kinds answer false, so ProcessHelp still
  // steps through them one per call until it reaches MergeItem.
  if (BoardShell::MergeLevel() > 9) return helpPriority == HelpPriority::MergeItem && CheckMergeItem();
  switch (helpPriority) {
    case HelpPriority::Resource:
      return CheckResource();
    case HelpPriority::ClickContainer:
      return CheckContainer();
    case HelpPriority::ClickGift:
      return CheckClickGift();
    case HelpPriority::MergeItem:
      return CheckMergeItem();
    case HelpPriority::ClickTaskContainer:
      return CheckTaskContainer();
    case HelpPriority::MergeContainer:
      return CheckMergeContainer();
    case HelpPriority::ClickUITaskGift:
      return CheckUITaskGift();
    case HelpPriority::FinishTask:
      return CheckFinishTask();
    case HelpPriority::CanBuild:
      return CheckCanBuild();
    case HelpPriority::UnlockRoom:
      return CheckUnlockRoom();
    default:
      return false;
  }
}

// The source is asked only when the queue is empty. If it gives A and B, the first call points at
// A, the second at B, and the third asks the source again. The result tells whether there was a
// candidate, not whether a finger was shown.
bool MergeViewNormal::CheckCellQueue(std::queue<Position>& queue, const std::function<std::deque<Position>()>& source) {
  if (queue.empty()) {
    for (Position p : source()) queue.push(p);
    if (!queue.empty()) m_checked = true;
  }
  if (queue.empty()) return false;
  const Position cell = queue.front();
  queue.pop();
  // A candidate whose item has gone is dropped; the next frame goes on with the next one.
  if (GetBlock(cell)) PlayClickFinger(cell, true);
  // Also true for a dropped candidate: the kind stays current and the wait is already over, so the
  // next call tries the following one at once.
  return true;
}

// The same scheme as CheckCellQueue, for pairs: both cells must still hold an item, or the pair is
// dropped.
bool MergeViewNormal::CheckPairQueue(std::queue<std::pair<Position, Position>>& queue, bool onlyContainer) {
  if (queue.empty() && MergeLogic::Instance) {
    for (const auto& pair : MergeLogic::Instance->GetMergeItemPos(onlyContainer)) queue.push({pair[0], pair[1]});
    if (!queue.empty()) m_checked = true;
  }
  if (queue.empty()) return false;
  const auto [first, second] = queue.front();
  queue.pop();
  if (GetBlock(first) && GetBlock(second)) PlayDragFinger(first, second);
  return true;
}

bool MergeViewNormal::CheckResource() {
  return MergeLogic::Instance &&
         CheckCellQueue(resourcePos, [] { return MergeLogic::Instance->GetMaxLevelResourcePos(); });
}

bool MergeViewNormal::CheckContainer() {
  // A container puts its product on a free cell, so a full board gives no reason to click one.
  if (!BoardHasEmptyCell()) return false;
  return CheckCellQueue(containerPos, [] { return MergeLogic::Instance->GetContainerHelpPos(false); });
}

bool MergeViewNormal::CheckClickGift() {
  return MergeLogic::Instance && CheckCellQueue(rewardPos, [] { return MergeLogic::Instance->GetGiftHelpPos(); });
}

// Needs no free cell, so this hint also works on a full board.
bool MergeViewNormal::CheckMergeItem() { return CheckPairQueue(mergeItemPos, false); }

bool MergeViewNormal::CheckTaskContainer() {
  if (!BoardHasEmptyCell()) return false;
  return CheckCellQueue(taskContainerPos, [] { return MergeLogic::Instance->GetContainerHelpPos(true); });
}

bool MergeViewNormal::CheckMergeContainer() { return CheckPairQueue(mergeContainerPos, true); }

bool MergeViewNormal::PlayButtonFinger(engine::Vector3 worldPos) {
  // Set before the finger is asked for, because done may run at once and clears the flag through
  // EndHelp. Set afterwards, it would stay on and block further hints.
  m_playingHelp = true;
  auto done = SafeCall::Once([this] { EndHelp(); });
  // The buttons are window parts: the hand draws above the windows, not under them.
  if (auto* fingers = Fingers())
    fingers->PlayClickFingerOverWindows(worldPos, done);
  else
    done();
  // A constant true lets the checks return this call directly as their own result.
  return true;
}

bool MergeViewNormal::CheckUITaskGift() {
  UIMergeTask* strip = Strip();
  // The empty-cell test stands before GetRewardItemCount because it also proves that the merge
  // logic exists.
  if (!strip || !BoardHasEmptyCell() || MergeLogic::Instance->GetRewardItemCount() < 1 || !strip->rewardBtnShowed)
    return false;
  return PlayButtonFinger(strip->GetGiftBtnPos());
}

bool MergeViewNormal::CheckFinishTask() {
  UIMergeTask* strip = Strip();
  if (!strip) return false;
  for (const auto& card : strip->taskItems) {
    // The first finished card that is on show decides; cards that are hidden or unfinished are
    // passed over.
    if (!card || !card->finished || !card->transform || !card->transform->gameObject()->activeSelf()) continue;
    if (!card->buttonCollect) return false;
    return PlayButtonFinger(card->buttonCollect->transform()->position());
  }
  return false;
}

bool MergeViewNormal::CheckCanBuild() {
  UIMergeTask* strip = Strip();
  IHintRooms* rooms = Seam<IHintRooms>::Find();
  // Build hints stop after level 6, and they need both the button on show and at least one thing
  // to build.
  if (!strip || !rooms || BoardShell::MergeLevel() > 6 || !strip->buildBtnShowed || rooms->GetCanBuildCount() < 1)
    return false;
  return PlayButtonFinger(strip->GetBuildBtnPos());
}

bool MergeViewNormal::CheckUnlockRoom() {
  UIMergeTask* strip = Strip();
  IHintRooms* rooms = Seam<IHintRooms>::Find();
  // The current room has to be finished before a new one is asked about.
  if (!strip || !rooms || !rooms->IsCurrentRoomFinished() || !rooms->CheckNewRoomUnlock() || !strip->roomBtnShowed)
    return false;
  return PlayButtonFinger(strip->GetRoomBtnPos());
}

void MergeViewNormal::PlayClickFinger(Position pos, bool doubleClick) {
  GridView* floor = GetGrid(pos.x, pos.y);
  m_playingHelp = true;
  auto done = SafeCall::Once([this] { EndHelp(); });
  IHintFingers* fingers = Fingers();
  // Ending the hint here starts a new wait; otherwise m_playingHelp would stay on with nothing
  // playing.
  if (!fingers || !floor) {
    done();
    return;
  }
  if (doubleClick)
    fingers->PlayDoubleClickFinger(floor->GetPos(), done);
  else
    fingers->PlayClickFinger(floor->GetPos(), done);
}

void MergeViewNormal::PlayDragFinger(Position fromPos, Position toPos) {
  m_playingHelp = true;
  auto done = SafeCall::Once([this] { EndHelp(); });
  // From level 10 the two items nudge each other without a hand, so their animation ends the hint.
  // Below that the hand ends it.
  if (BoardShell::MergeLevel() >= 10) {
    PlayBlockHelp(fromPos, toPos, done);
    return;
  }
  GridView* from = GetGrid(fromPos.x, fromPos.y);
  GridView* to = GetGrid(toPos.x, toPos.y);
  if (auto* fingers = Fingers(); fingers && from && to)
    fingers->PlayFingerDrag(from->GetPos(), to->GetPos(), done);
  else
    done();
  // No callback here: the hand already carries done, and the nudge must not end the hint in its
  // place.
  PlayBlockHelp(fromPos, toPos, nullptr);
}

// Moves both items 20 units towards each other along the line between their cells. With a at (0,0)
// and b at (30,40) the distance is 50 and g is 0.4, so the first goes to (12,16) and the second to
// (18,24). Only the first carries the callback, so it runs once.
void MergeViewNormal::PlayBlockHelp(Position fromPos, Position toPos, Callback onComplete) {
  GridView* fromGrid = GetGrid(fromPos.x, fromPos.y);
  GridView* toGrid = GetGrid(toPos.x, toPos.y);
  BlockView* first = GetBlock(fromPos);
  BlockView* second = GetBlock(toPos);
  if (!fromGrid || !toGrid || !first || !second) {
    // Still reports the end, or the hint that waits for it would never finish.
    if (onComplete) onComplete();
    return;
  }
  const engine::Vector3 a = fromGrid->GetPos(), b = toGrid->GetPos();
  GameAudioManager::PlaySound("sound_mergetip");
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float distance = std::sqrt(dx * dx + dy * dy);
  // Two cells at the same point give 0 instead of a division by zero, and the items stay in place.
  const float g = distance > 0 ? 20.0f / distance : 0.0f;
  first->PlayHelp(a, {a.x + dx * g, a.y + dy * g, a.z + (b.z - a.z) * g}, std::move(onComplete));
  second->PlayHelp(b, {b.x - dx * g, b.y - dy * g, b.z - (b.z - a.z) * g}, nullptr);
}

// Works on the page that is open, since GetBlockView picks the table. The glow and the body
// animation are checked separately, so one can start while the other is still running.
void MergeViewNormal::PlayContainerIdleEffect() {
  const bool boosterMode = (Seam<IBoardScreenParts>::Find() && Seam<IBoardScreenParts>::Find()->IsBoosterOpen()) ||
                           (MergeLogic::Instance && MergeLogic::Instance->IsBoosterMode());
  for (int32_t x = 0; x < kX; ++x)
    for (int32_t y = 0; y < kY; ++y) {
      BlockView* view = GetBlockView(x, y);
      if (!view || view->isMoving || !view->needPlayContainerIdle || !view->mergeItem) continue;
      UserMergeData::MergeItemPtr item = view->mergeItem;
      bool basket = item->GetMergeItemType() == UserMergeData::MergeItemType::ContainerBag;
      std::shared_ptr<UserMergeData::ContainerBag> bag;
      if (basket) bag = BoardViewQueries::GetContainerBag(item->containerBagGroupId);
      if (!view->IsPlayingEffect()) {
        // For a basket the glow follows the item it would give. An empty basket, or one without a
        // record, has no source and gets no glow.
        UserMergeData::MergeItemPtr source = basket ? (bag ? bag->GetItem() : nullptr) : item;
        if (source) {
          std::string effect;
          // Purple for a base container in booster mode wins over the other two; otherwise green
          // marks an item with refill products.
          if (boosterMode && ChainSettingData::Instance && ChainSettingData::Instance->IsBaseContainer(source->groupId))
            effect = "Effect_LightningTipPurple";
          else
            effect = source->refillProducts.empty() ? "Effect_LightningTip" : "Effect_LightningTipGreen";
          view->PlayEffect(effect, true, nullptr);
        }
      }
      if (view->IsPlayingAnimation()) continue;
      if (basket) {
        // A basket plays its tip only while it is empty; one that holds items gets the glow above
        // instead.
        if (bag && bag->mergeItemList.empty()) view->PlayAnimation("Ani_Container_Tips");
      } else {
        view->PlayAnimation("ContainerIdle");
      }
    }
}

}  // namespace lk
