// The play rules of a timed run: touches that select, drag, swap and merge, the generator in the
// four centre cells, where new items land, the fever's extra merge of connected equal items and
// its highlight, and the collection of items that match the current goals.
#include <algorithm>

#include "board/config/merge_data_manager.h"
#include "board/main_road_seams.h"
#include "engine/camera.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "timed_merge/time_merge_logic.h"
#include "timed_merge/time_merge_setting_data.h"
#include "timed_merge/timed_merge_seams.h"
#include "tutorial/ftue_manager.h"
#include "ui/game_audio_manager.h"

namespace lk {

namespace {

float Now() { return static_cast<float>(engine::Clock::Get().RealtimeSinceStartup()); }

// Without a manager the limit is 0, so an equal pair of level 0 or higher is treated as already at
// its maximum and is not merged.
int32_t GroupMaxLevel(int32_t groupId) {
  return MergeDataManager::Instance ? MergeDataManager::Instance->GetGroupMaxLevel(groupId) : 0;
}

bool TutorialRunning() { return FtueManager::Instance && FtueManager::Instance->IsRunning(); }

}  // namespace

// Off-board cells, UnAvailablePos among them, give null, so callers can pass a remembered position
// without testing it first.
UserMergeData::MergeItemPtr TimeMergeLogic::GetMergeItem(Position cell) const {
  if (!IsAvailable(cell) || !userMergeData) return nullptr;
  return userMergeData->mergeItems(cell.x, cell.y);
}

bool TimeMergeLogic::AcceptsTouch(const engine::Gesture& gesture) const {
  return m_currentFlow == GameFlow::Playing &&
         !(Seam<ITimeMergeHost>::Find() && Seam<ITimeMergeHost>::Find()->IsPopupOpen()) && gesture.fingerIndex == 0;
}

void TimeMergeLogic::OnTouchBegin(const engine::Gesture& gesture) {
  if (!AcceptsTouch(gesture)) return;
  Draged = false;
  const Position cell = gesture.isOverGui ? Position::UnAvailablePos : GetBlockByTouch(gesture.position);
  if (IsAvailable(cell)) {
    mergeView->ResetHelpTime();
    mergeView->HideHelp();
    m_touchBeginPos = cell;
  } else {
    // A press off the board or on the GUI forgets the earlier start cell, which makes the
    // following move and release of this touch do nothing.
    m_touchBeginPos = Position::UnAvailablePos;
    m_dragUpPos = Position::UnAvailablePos;
  }
}

void TimeMergeLogic::OnTouchMove(const engine::Gesture& gesture) {
  if (!AcceptsTouch(gesture)) return;
  if (gesture.isOverGui || !IsAvailable(m_touchBeginPos)) return;
  UserMergeData::MergeItemPtr item = GetMergeItem(m_touchBeginPos);
  const Position cell = GetBlockByTouch(gesture.position);
  if (cell != m_dragUpPos) {
    m_dragUpPos = cell;
    // Hiding also disarms the timer, so the next line arms it afresh for the new cell. Update
    // shows the highlight after 0.01 s, and only during a fever.
    HideSameItemEffect();
    if (m_startSameItemTime < 0) m_startSameItemTime = Now() + 0.01f;
  }
  // A drag that began on an empty cell moves nothing and leaves the selection alone. Otherwise
  // m_selectPos becomes the dragged item's home cell, which ShowSameItemEffect compares with the
  // cell under the finger.
  if (item) {
    mergeView->MoveSelectBlock(m_touchBeginPos, gesture.position);
    IsDragging = true;
    Draged = true;
    m_selectPos = m_touchBeginPos;
    mergeView->RefreshSelectFrame(m_selectPos, true);
  }
}

// The release is sorted by where it began and ended, and the order of the tests matters: off the
// board, onto the generator, from an empty cell, back on its own cell, onto a different item or an
// empty cell, and last onto an equal item.
void TimeMergeLogic::OnTouchEnd(const engine::Gesture& gesture) {
  if (!AcceptsTouch(gesture)) return;
  HideSameItemEffect();
  IsDragging = false;
  if (!IsAvailable(m_touchBeginPos)) return;
  const Position begin = m_touchBeginPos;
  const Position end = gesture.isOverGui ? Position::UnAvailablePos : GetBlockByTouch(gesture.position);
  if (!IsAvailable(end)) {
    mergeView->ResetSelectBlock(begin, true);
    return;
  }
  // The generator's cells take no items, so one dropped there goes back to where it came from.
  if (InContainerRange(end) && !InContainerRange(begin)) {
    mergeView->ResetSelectBlock(begin, true);
    return;
  }
  // Sliding between two of the four generator cells still counts as a tap.
  if (InContainerRange(end) && InContainerRange(begin)) {
    if (IsFever()) {
      // A fever tap tries five products and leaves produceIndex alone, so the normal sequence
      // continues where it stood unless the interval resets it.
      for (int32_t i = 0; i < 5; ++i)
        if (ContainerProduce()) {
          GameAudioManager::PlaySound("sound_timefeverdrop");
          mergeView->ResetHelpPos();
        }
    } else {
      // Successive taps walk through productTimeCount and stay on its last entry. With {3, 2, 1},
      // the taps yield 3, 2, 1 and then 1 each time, until Update resets the index after a rest of
      // productInterval. An empty list gives one product per tap.
      const auto& counts = settings->productTimeCount;
      const int32_t n =
          counts.empty()
              ? 1
              : counts[static_cast<size_t>(std::min<int32_t>(produceIndex, static_cast<int32_t>(counts.size()) - 1))];
      for (int32_t i = 0; i < n; ++i)
        if (ContainerProduce()) mergeView->ResetHelpPos();
      ++produceIndex;
    }
    containerTime = Now() + static_cast<float>(settings->productInterval);
    return;
  }
  UserMergeData::MergeItemPtr from = GetMergeItem(begin);
  if (!from) {
    m_selectPos = Position::UnAvailablePos;
    mergeView->RefreshSelectFrame(m_selectPos, true);
    return;
  }
  if (end == begin) {
    mergeView->ResetSelectBlock(begin, false);
    // During a drag m_selectPos already equals the start cell, so Draged is what gets the frame
    // redrawn when an item is brought back home. A plain tap on the selected item changes nothing.
    if (m_selectPos != end || Draged) {
      m_selectPos = end;
      mergeView->RefreshSelectFrame(end, false);
    }
    return;
  }
  UserMergeData::MergeItemPtr to = GetMergeItem(end);
  // An empty target takes this branch too: swapping with null simply moves the item.
  if (!to || to->groupId != from->groupId || to->mergeLevel != from->mergeLevel) {
    ExchangeMergeItem(begin, end);
    m_selectPos = end;
    mergeView->RefreshSelectFrame(end, false);
    mergeView->ResetHelpPos();
    return;
  }
  // The item at the release cell is the one that grows, so the selection follows it there.
  if (to->mergeLevel < GroupMaxLevel(to->groupId)) {
    MergeItem(begin, end, true, false);
    m_selectPos = end;
    mergeView->RefreshSelectFrame(end, false);
    mergeView->ResetHelpPos();
    return;
  }
  mergeView->ResetSelectBlock(begin, true);
  m_selectPos = begin;
  mergeView->RefreshSelectFrame(begin, false);
  mergeView->ShowBlockTips("tip_maxlevel", end, "ContainerNotGenerate", "sound_mergefail");
}

Position TimeMergeLogic::GetBlockByTouch(engine::Vector2 pos) const {
  engine::Vector3 world{pos.x, pos.y, 0};
  if (IBoardRoadShell* shell = Seam<IBoardRoadShell>::Find())
    if (engine::Camera* camera = shell->GameCamera())
      world = camera->ScreenToWorldPoint(engine::Vector3{pos.x, pos.y, 0});
  // The board is centred on GameAreaOffset and its rows count downwards while world y points up,
  // hence the negated y. Without a camera the screen point is used as the world point.
  return GetBlockByBoardPoint(world.x - GameAreaOffset.x, -(world.y - GameAreaOffset.y));
}

// Dividing by the 135 pitch gives a rough cell, and the nearest centre among its neighbours
// decides. A point 133 from the left edge has q = 0, yet it is 68 from column 0's centre and 67
// from column 1's, so column 1 wins. The row after r is not tried, so a point in a gap between
// rows stays with the upper row.
Position TimeMergeLogic::GetBlockByBoardPoint(float a, float c) const {
  const float W = BLOCKWIDTH + BLOCK_SPACE;
  const float H = BLOCKHEIGHT + BLOCK_SPACE;
  if (a < gameAreaX || c < gameAreaY || a > gameAreaX + W * BlockCountX || c > gameAreaY + H * BlockCountY)
    return Position::UnAvailablePos;
  const auto r = static_cast<int32_t>((c - gameAreaY) / H);
  const auto q = static_cast<int32_t>((a - gameAreaX) / W);
  // A point exactly on the bottom edge passes the range test but yields row 8, which is rejected
  // here. On the right edge q is 6, and column 5 is still found as its neighbour.
  if (r < 0 || r >= BlockCountY) return Position::UnAvailablePos;
  Position best = Position::UnAvailablePos;
  float bestDistance = 999999;
  for (int32_t x = q - 1; x <= q + 1; ++x)
    for (int32_t y = r - 1; y <= r; ++y) {
      if (!IsAvailable(x, y)) continue;
      const float dx = GetXPos(x) - a;
      const float dy = GetYPos(y) - c;
      const float d = dx * dx + dy * dy;
      if (d < bestDistance) {
        bestDistance = d;
        best = Position(x, y);
      }
    }
  return best;
}

bool TimeMergeLogic::ContainerProduce() {
  // Space is looked for before a product is drawn, so a tap on a full board uses up nothing from
  // the queue.
  const Position target = GetNearestEmptyPos(kContainerPos);
  if (!IsAvailable(target)) {
    mergeView->ShowBlockTips("tip_boardisfull", kContainerPos, "ContainerNotGenerate", "sound_genfail");
    mergeView->OnAreaFull();
    return false;
  }
  int32_t group = 0, level = 0;
  MergeDataManager::ParseMergeId(userMergeData->ContainerProduce(), group, level);
  AddMergeItem(target, group, level);
  // The item is on the board before its flight starts, so its cell is already taken for the next
  // product of the same tap. Collection waits for the view's callback and reads the cell again
  // then, as the item may have moved or merged meanwhile.
  mergeView->RefreshProduce(kContainerPos, target, [target] {
    if (Instance) Instance->TryCollectItem(target);
  });
  return true;
}

Position TimeMergeLogic::GetNearestEmptyPos(Position target) const {
  Position best = Position::UnAvailablePos;
  int32_t bestDistance = 0;
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y) {
      const Position p(x, y);
      if (InContainerRange(p) || userMergeData->mergeItems(x, y)) continue;
      const int32_t d = Position::GetSqrtDistance(p, target);
      // The strict comparison keeps the first of equally near cells: the lower column, then the
      // lower row. bestDistance means nothing until a first cell is found, which is why best is
      // tested before it.
      if (!IsAvailable(best) || d < bestDistance) {
        best = p;
        bestDistance = d;
      }
    }
  return best;
}

void TimeMergeLogic::AddMergeItem(Position cell, int32_t groupId, int32_t mergeLevel) {
  if (!IsAvailable(cell)) return;
  // Group -1 stands for no item and empties the cell.
  if (groupId == -1) {
    SetMergeItem(cell, nullptr);
    return;
  }
  auto item = std::make_shared<UserMergeData::MergeItem>(groupId, mergeLevel);
  SetMergeItem(cell, item);
}

// Keeps dictItemCount in step with the board by taking off the old item before counting the new
// one. Code that writes a cell directly has to adjust the counts itself, as MergeItem does.
void TimeMergeLogic::SetMergeItem(Position cell, UserMergeData::MergeItemPtr item) {
  if (!IsAvailable(cell)) return;
  UserMergeData::MergeItemPtr& slot = userMergeData->mergeItems(cell.x, cell.y);
  if (slot) RemoveItemCount(MergeDataManager::GetMergeId(slot->groupId, slot->mergeLevel), 1);
  slot = std::move(item);
  if (slot) AddItemCount(MergeDataManager::GetMergeId(slot->groupId, slot->mergeLevel), 1);
}

void TimeMergeLogic::ExchangeMergeItem(Position position1, Position position2) {
  if (!IsAvailable(position1) || !IsAvailable(position2)) return;
  // Both items stay on the board, so the counts need no change.
  std::swap(userMergeData->mergeItems(position1.x, position1.y), userMergeData->mergeItems(position2.x, position2.y));
  mergeView->ExchangeBlock(position1, position2);
}

void TimeMergeLogic::MergeItem(Position selectPosition, Position targetPosition, bool needReduceCount, bool inExtra) {
  UserMergeData::MergeItemPtr item = GetMergeItem(targetPosition);
  if (!item || !GetMergeItem(selectPosition)) return;
  // Kept because the target item is raised in place: the old id is needed for the counts and the
  // old level for finding neighbours in ExtraMerge.
  const int32_t oldLevel = item->mergeLevel;
  const int32_t oldId = MergeDataManager::GetMergeId(item->groupId, oldLevel);
  item->mergeLevel += 1;
  mergeView->MergeItem(targetPosition, *item);
  mergeView->OnAreaNotFull();
  // Merging two items of level 3 takes two off that id here and adds one of level 4 below.
  RemoveItemCount(oldId, needReduceCount ? 2 : 1);
  // A result collected at once has left the board already.
  if (GetMergeItem(targetPosition) == item)
    AddItemCount(MergeDataManager::GetMergeId(item->groupId, item->mergeLevel), 1);
  // Cleared directly and not through SetMergeItem, because the count of this item was already
  // taken off above.
  userMergeData->mergeItems(selectPosition.x, selectPosition.y).reset();
  mergeView->RefreshItem(selectPosition);
  // OnMerge runs first, so the merge that fills the fever bar gets its extra merges at once. Extra
  // merges skip this block: they earn no points and start no further round.
  if (!inExtra) {
    feverManager.OnMerge();
    ExtraMerge(targetPosition, oldLevel);
  }
}

void TimeMergeLogic::ExtraMerge(Position cell, int32_t level) {
  if (!IsFever()) return;
  // The scratch list outlives the search's own: the merges below search nothing (extra merges
  // start no extra merge), so neither list is touched while it is walked.
  std::vector<Position>& points = extraPoints_;
  // The merged cell now holds a higher level, but a search accepts its start cell whatever the
  // level, so neighbours of the old level are still reached. If the result was collected at once,
  // the cell is empty and the list comes back empty.
  points = FindConnectedPoints(cell, level);
  points.erase(std::remove(points.begin(), points.end(), cell), points.end());
  // The cells are paired half against half and an odd one is left alone. Five cells become four,
  // and cell 2 merges into 0 and cell 3 into 1. MergeItem does not test the maximum level; these
  // cells share the level of the pair just merged, which OnTouchEnd found to be below it.
  if (points.size() % 2 == 1) points.pop_back();
  const size_t h = points.size() / 2;
  for (size_t i = 0; i < h; ++i) MergeItem(points[h + i], points[i], true, true);
}

const std::vector<Position>& TimeMergeLogic::FindConnectedPoints(Position cell, int32_t mergeLevel) const {
  visited_.fill(false);
  connected_.clear();
  DeepFirstSerch(cell, mergeLevel, true);
  return connected_;
}

void TimeMergeLogic::DeepFirstSerch(Position cell, int32_t targetValue, bool firstCheck) const {
  if (!IsAvailable(cell)) return;
  // Cells are numbered column by column, so (2, 3) is 2 * 8 + 3 = 19 and the last cell is 47.
  bool& seen = visited_[static_cast<size_t>(cell.x * BlockCountY + cell.y)];
  if (seen) return;
  const UserMergeData::MergeItemPtr& item = userMergeData->mergeItems(cell.x, cell.y);
  if (!item) return;
  // Only the level is compared, not the group. The start cell is exempt, since after a merge it no
  // longer has the level searched for.
  if (!firstCheck && item->mergeLevel != targetValue) return;
  // Marked before the recursion, or two equal neighbours would call each other without end.
  seen = true;
  connected_.push_back(cell);
  DeepFirstSerch(Position(cell.x - 1, cell.y), targetValue, false);
  DeepFirstSerch(Position(cell.x + 1, cell.y), targetValue, false);
  DeepFirstSerch(Position(cell.x, cell.y - 1), targetValue, false);
  DeepFirstSerch(Position(cell.x, cell.y + 1), targetValue, false);
}

void TimeMergeLogic::ShowSameItemEffect() {
  if (TutorialRunning() || m_showingEffect || !IsAvailable(m_selectPos) || !IsAvailable(m_dragUpPos)) return;
  UserMergeData::MergeItemPtr a = GetMergeItem(m_selectPos);
  UserMergeData::MergeItemPtr b = GetMergeItem(m_dragUpPos);
  if (!a || !b || a->mergeLevel != b->mergeLevel) return;
  m_showingEffect = true;
  // Copied, because the next search overwrites the shared list and HideSameItemEffect has to
  // switch off exactly the cells lit here.
  sameEffectPos = FindConnectedPoints(m_dragUpPos, b->mergeLevel);
  for (const Position& p : sameEffectPos)
    mergeView->PlayBlockEffect(p.x, p.y, "Effect_MergeBlock_Help", false, false, nullptr);
}

void TimeMergeLogic::HideSameItemEffect() {
  // Disarmed even when nothing is lit, so a release also cancels a highlight that was still
  // waiting.
  m_startSameItemTime = -1;
  if (!m_showingEffect) return;
  m_showingEffect = false;
  for (const Position& p : sameEffectPos) mergeView->HideBlockEffect(p.x, p.y);
}

bool TimeMergeLogic::TryCollectItem(Position cell) {
  UserMergeData::MergeItemPtr item = GetMergeItem(cell);
  if (!item) return false;
  for (int32_t i = 0; i < TimeMergeData::kGoals; ++i) {
    if (userMergeData->IsFinishedCollect(i)) continue;
    const int32_t id = userMergeData->GetCollectItemId(i);
    int32_t group = 0, level = 0;
    MergeDataManager::ParseMergeId(id, group, level);
    if (group == item->groupId && level == item->mergeLevel) {
      // Collected before the goal is marked: CollectItem asks GetIndex for the open goal the item
      // should fly to, and marking it first could send the item to another goal or to none.
      CollectItem(cell);
      userMergeData->OnCollectItem(id);
      return true;
    }
  }
  return false;
}

void TimeMergeLogic::CollectItem(Position cell) {
  UserMergeData::MergeItemPtr item = GetMergeItem(cell);
  if (!item) return;
  // The local pointer keeps the item alive after its cell is emptied, as its group and level are
  // still needed for the score.
  SetMergeItem(cell, nullptr);
  mergeView->RefreshItem(cell);
  mergeView->ResetHelpPos();
  if (cell == m_selectPos) {
    m_selectPos = Position::UnAvailablePos;
    mergeView->RefreshSelectFrame(m_selectPos, false);
  }
  const int32_t id = MergeDataManager::GetMergeId(item->groupId, item->mergeLevel);
  const int32_t collectIndex = userMergeData->GetIndex(id);
  userMergeData->AddScore(id);
  AnalyticsFinishTask();
  static const MergeTask::TaskItem kNoTask;
  mergeView->PlayCollect(
      collectIndex, kNoTask, cell,
      [] {
        if (Instance) Instance->OnCollectFlyEnd();
      },
      false);
}

void TimeMergeLogic::OnCollectFlyEnd() {
  // The task advances when a flight lands and not when the item is taken, so the goal remains
  // current while the item is on its way.
  userMergeData->TryEnterNextTask();
  // ChangeFlow reports the result now; the reward and the win window follow in the next tick.
  if (userMergeData->CheckFinish()) ChangeFlow(GameFlow::Win);
  if (ITimeMergePanel* panel = Seam<ITimeMergePanel>::Find()) {
    panel->OnCollectFlyEnd();
    return;
  }
  // No panel to do it: the next goals are tried against every cell, column by column.
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y) TryCollectItem(Position(x, y));
}

void TimeMergeLogic::AddItemCount(int32_t mergeId, int32_t count) { dictItemCount[mergeId] += count; }

void TimeMergeLogic::RemoveItemCount(int32_t mergeId, int32_t count) {
  auto it = dictItemCount.find(mergeId);
  if (it == dictItemCount.end()) return;
  it->second -= count;
  // Used-up entries are erased and not kept at 0, because HasMergeItem tests only whether the id
  // is present.
  if (it->second < 1) dictItemCount.erase(it);
}

}  // namespace lk
