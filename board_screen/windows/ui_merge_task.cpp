// The task strip window: building from its template, the card list and its order, deferred
// re-sorts and layout, cards coming and going, scrolling and the placeholder row.
#include "board_screen/windows/ui_merge_task.h"

#include <algorithm>

#include "board/merge_logic.h"
#include "board/merge_task_manager.h"
#include "board_screen/windows/task_strip_seams.h"
#include "board_screen/windows/template_parts.h"
#include "board_screen/windows/ui_sub_task_car.h"
#include "engine/layout.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_scroll_rect.h"
#include "engine/ui_text.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/flow_manager.h"
#include "framework/game_debug.h"
#include "framework/message_name.h"
#include "framework/screen_adaption.h"
#include "framework/state.h"

namespace lk {

namespace {

using template_parts::Child;
using template_parts::ChildComponent;

// A part the template lacks reads as the origin, so callers cannot tell it from a part that really
// stands at (0, 0).
engine::Vector2 Pos2(const engine::Transform* t) {
  if (!t) return {0, 0};
  engine::Vector3 p = t->position();
  return {p.x, p.y};
}

// Looked up on each call and not cached, so the callers follow a source that is installed or
// withdrawn later; null means there is none.
ISideTaskSource* SideTasks() { return Seam<ISideTaskSource>::Find(); }
bool SideTasksActive() {
  ISideTaskSource* s = SideTasks();
  return s && s->IsActive();
}
bool SideTaskHeld() {
  ISideTaskSource* s = SideTasks();
  return s && s->IsActive() && s->HeldTask() != nullptr;
}

}  // namespace

// ---- placeholder row ----

UIMergeTask::UITaskDistanceKeeper::UITaskDistanceKeeper(engine::Transform* root) : trans(root) {
  m_buildItem = Child(root, "BuildItem_BlockItem");
  m_giftItem = Child(root, "GiftItems_BlockItem");
  m_roomItem = Child(root, "RoomItems_BlockItem");
  m_bpItem = Child(root, "BattlePassItem_BlockItem");
  // The number in the name is the array index that GetTaskItemPos() and SetTaskItemActive() use,
  // so the names run from TaskItem_BlockItem_0 to TaskItem_BlockItem_19.
  for (int i = 0; i < kKeeperTaskItems; ++i) m_taskItems[i] = Child(root, "TaskItem_BlockItem_" + std::to_string(i));
}

void UIMergeTask::UITaskDistanceKeeper::SetBuildItemActive(bool active) {
  AppExtensions::SetActive(m_buildItem, active);
}
void UIMergeTask::UITaskDistanceKeeper::SetGiftItemActive(bool active) { AppExtensions::SetActive(m_giftItem, active); }
void UIMergeTask::UITaskDistanceKeeper::SetRoomItemActive(bool active) { AppExtensions::SetActive(m_roomItem, active); }
engine::Vector2 UIMergeTask::UITaskDistanceKeeper::GetBuildItemPos() const { return Pos2(m_buildItem); }
engine::Vector2 UIMergeTask::UITaskDistanceKeeper::GetGiftItemPos() const { return Pos2(m_giftItem); }
engine::Vector2 UIMergeTask::UITaskDistanceKeeper::GetRoomItemPos() const { return Pos2(m_roomItem); }

engine::Vector2 UIMergeTask::UITaskDistanceKeeper::GetTaskItemPos(int32_t index) const {
  if (index < 0 || index >= kKeeperTaskItems) return {0, 0};
  return Pos2(m_taskItems[static_cast<size_t>(index)]);
}

// endIndex is the last index shown, not a count: 2 shows placeholders 0 to 2 and hides 3 to 19,
// and -1 hides the whole row. An index of 20 or more is logged and leaves the row as it was.
void UIMergeTask::UITaskDistanceKeeper::SetTaskItemActive(int32_t endIndex) {
  if (endIndex >= kKeeperTaskItems) {
    GameDebug::LogError(kTag, "SetTaskItemActive() Error catched! Index out of range!");
    return;
  }
  for (int32_t i = 0; i < kKeeperTaskItems; ++i)
    AppExtensions::SetActive(m_taskItems[static_cast<size_t>(i)], i <= endIndex);
}

// ---- window ----

UIMergeTask::UIMergeTask() = default;

// Repeats part of OnDestroy() so that a window deleted without that hook does not stay installed
// as the strip. After a normal OnDestroy() both calls run a second time and have to tolerate it.
UIMergeTask::~UIMergeTask() {
  ReleaseSideParts();
  Seam<IMergeTaskStrip>::Withdraw(this);
}

// Binds the template's parts by name, then fills the strip. InitTaskList() needs defaultItem,
// m_content, contentLayout and the car, so it has to come after their lookup.
void UIMergeTask::OnCreate() {
  engine::Transform* root = transform();
  defaultItem = Child(root, "TaskItem");
  // The template is only the source for MakeCard()'s clones and must not show up as a card itself.
  AppExtensions::SetActive(defaultItem, false);

  buildBtn = ChildComponent<engine::Button>(root, "BuildItem");
  buildCount = ChildComponent<engine::Text>(root, "BuildCount");
  giftBtn = ChildComponent<engine::Button>(root, "GiftItems");
  if (giftBtn) AddClickEvent(giftBtn, [this] { AddRewardToArea(); });
  m_giftIcon = Child(root, "GiftIcon");
  giftImg = m_giftIcon ? m_giftIcon->gameObject()->GetComponent<engine::Image>() : nullptr;
  roomBtn = ChildComponent<engine::Button>(root, "RoomItem");

  if (engine::Transform* keeper = Child(root, "TaskDistanceKeeper"))
    disKeeper = std::make_unique<UITaskDistanceKeeper>(keeper);
  m_content = Child(root, "Content");
  contentLayout = m_content ? m_content->gameObject()->GetComponent<engine::HorizontalLayoutGroup>() : nullptr;
  if (root) {
    auto scrolls = root->gameObject()->GetComponentsInChildren<engine::ScrollRect>(true);
    m_scroll = scrolls.empty() ? nullptr : scrolls.front();
  }
  carBoard = Child(root, "SubTaskBoard");
  if (carBoard) subTaskBoard = std::make_unique<UISubTaskBoard>(carBoard);
  if (engine::Transform* car = Child(root, "SubTaskCarPrefab")) {
    // The car rides in the strip's row, in front of its board.
    if (carBoard) car->SetParent(carBoard, false);
    // The car starts hidden; RefreshCar() shows it once the side task source holds a task.
    subTaskCar = std::make_unique<UISubTaskCar>(this, car);
    subTaskCar->SetActive(false);
  }

  Seam<IMergeTaskStrip>::Install(*this);
  InitTaskList();

  // The handlers are kept in members because OnDestroy() has to pass the same ones to
  // RemoveListener; m_listening records that they are registered.
  m_onFinishTask = MessageCenter::MessageNoParam(this, [this] { OnFinishTask(); });
  m_onDailyReward = MessageCenter::MessageNoParam(this, [this] { RefreshAllUsingTaskItem(); });
  MessageCenter::AddListener(MessageName::ON_FINISH_TASK, m_onFinishTask);
  MessageCenter::AddListener(MessageName::ON_TASK_DAILY_REWARD_STATE_CHANGE, m_onDailyReward);
  m_listening = true;

  m_buttonEnergyBooster = ChildComponent<engine::Button>(root, "ButtonEnergyBooster");
  BuildSideParts();
}

void UIMergeTask::OnPreShow() {
  RefreshGiftBtn(false);
  RefreshBuildBtn();
  RefreshRoomBtn();
  RefreshEnergyBooster();
  RefreshPiggyBankBoard();
  RefreshCar();
  RefreshCarBoard();
  // This only files a request: OnUpdate() scrolls after a pending re-sort and any running flow.
  // With ReadyCard the row keeps its place when no card is ready.
  RequestReveal(Reveal::ReadyCard);
}

void UIMergeTask::OnUpdate() {
  // Frees the cards that RemoveCard() parked during the last frame, before anything else in this
  // update can park new ones.
  m_released.clear();
  ITaskStripNeighbours& n = ITaskStripNeighbours::Get();
  if (subTaskBoard) subTaskBoard->Update();
  if (waittingForceRebuild) {
    waittingForceRebuild = false;
    if (m_content) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(m_content);
  }
  // While a flow runs the flag stays set, so the re-sort happens in the first update after it. The
  // flag is cleared before the call, so a request raised during the sort is kept for the next
  // frame.
  if (waittingSortItem && !processing()) {
    waittingSortItem = false;
    SortFinishedItem();
  }
  // After the re-sort, so that the card is measured where the order puts it; never under a
  // flight, whose targets are the cards' positions.
  if (m_reveal != Reveal::None && !waittingSortItem && !processing()) {
    const bool orStart = m_reveal == Reveal::ReadyCardOrStart;
    m_reveal = Reveal::None;
    ShowReadyCard(orStart);
  }
  // The countdown text is fetched once per frame and shared by all cards.
  if (n.TaskDailyRewardIsActive()) {
    const std::string countdown = n.TaskDailyRewardCountdown();
    for (auto& card : taskItems) card->SetDailyRewardCountdown(countdown);
  }
}

void UIMergeTask::OnDestroy() {
  ReleaseSideParts();
  if (m_listening) {
    MessageCenter::RemoveListener(MessageName::ON_FINISH_TASK, m_onFinishTask);
    MessageCenter::RemoveListener(MessageName::ON_TASK_DAILY_REWARD_STATE_CHANGE, m_onDailyReward);
    m_listening = false;
  }
  Seam<IMergeTaskStrip>::Withdraw(this);
}

// Any context of the global manager counts, not just the strip's own hand-in. Without an app or a
// manager the answer is false, so nothing is held back.
bool UIMergeTask::processing() const {
  const FlowManager* flows = App::Instance ? App::Instance->GlobalFlowManager.get() : nullptr;
  // A context that has been ended waits for the manager's next tick before it plays; it counts,
  // so that a second hand-in in the same frame is refused too.
  return flows && (flows->IsRunning() || flows->WaitingCount() > 0);
}

// Marks the row for a later rebuild. Code that reads card positions in the same frame has to call
// ForceRebuildLayoutImmediate first, as ShowReadyCard() does.
void UIMergeTask::MarkLayout() {
  if (m_content) engine::LayoutRebuilder::MarkLayoutForRebuild(m_content);
}

// The caller owns the returned card and has to put it into a unique_ptr. Null means there is no
// template or the pool gave no object.
UIMergeTask::UITaskItem* UIMergeTask::MakeCard() {
  if (!defaultItem) return nullptr;
  lk::State* state = App::Instance ? App::Instance->CurentState() : nullptr;
  // Without a game state (tools, benchmarks) the shared pool makes the clones.
  engine::GameObject* obj =
      state ? state->Pool().CreateObject(defaultItem->gameObject(), SceneObjectPool::CacheLevel::NoRelease)
            : SceneObjectPool::Instance()->CreateObject(defaultItem->gameObject(),
                                                        SceneObjectPool::CacheLevel::NoRelease);
  if (!obj) return nullptr;
  return new UITaskItem(this, obj->transform());
}

// Rebuilds the list from nothing. m_inited goes up first, since TrySortFinishedItem() and
// OnFinishTask() ignore calls before it. The old cards are released before their owners are
// dropped, and the cards are refreshed before SortTask() reads their finishedPercent.
void UIMergeTask::InitTaskList() {
  m_inited = true;
  for (auto& card : taskItems) card->Release();
  taskItems.clear();
  if (MergeTaskManager::Instance)
    for (const auto& task : MergeTaskManager::Instance->GetCurrentTasks()) {
      if (task && task->type == MergeTask::TaskType::Sub) continue;  // the car shows it
      UITaskItem* card = MakeCard();
      // The cause is the template or the pool and not this task, so the remaining tasks are not
      // tried.
      if (!card) break;
      taskItems.emplace_back(card);
      card->SetData(task);
    }
  RefreshAllUsingTaskItem();
  SortTask();
  SetAllSiblingIndex();
}

// A null task, or one whose id already has a card, is ignored, so a caller may pass the full task
// list again.
void UIMergeTask::OnTaskAdd(const TaskItemPtr& item, bool needSort) {
  if (!item || FindCard(item->id)) return;
  UITaskItem* card = MakeCard();
  if (!card) return;
  card->SetData(item);
  // The front of the list is the end of the row, because SetAllSiblingIndex() walks the list
  // backwards. The stable sort also keeps the new card behind older cards of equal progress in the
  // row.
  taskItems.insert(taskItems.begin(), std::unique_ptr<UITaskItem>(card));
  card->RefreshView();
  MarkLayout();
  // Counts the entrances still playing, so that only the last to end asks for a re-sort. With two
  // cards entering, the first end takes the count from 2 to 1 and does nothing more; the second
  // takes it to 0 and re-sorts if its own needSort is set.
  ++playingAgile;
  card->Appear([this, needSort] {
    const bool last = playingAgile == 1;
    --playingAgile;
    if (last && needSort) TrySortFinishedItem();
  });
}

// Only records the id; the card goes later, through OnTaskRemoveRefreshTask() or at the end of its
// hand-in. An id that is already pending is not listed twice but still becomes tmp_id.
void UIMergeTask::SetTmpId(int32_t id) {
  tmp_id = id;
  if (std::find(m_pendingRemovals.begin(), m_pendingRemovals.end(), id) == m_pendingRemovals.end())
    m_pendingRemovals.push_back(id);
}

// Takes the card with this id off the strip and asks for a re-sort. If no card has the id, it
// returns false and changes nothing.
bool UIMergeTask::RemoveCard(int32_t taskId) {
  auto it = std::find_if(taskItems.begin(), taskItems.end(), [taskId](const std::unique_ptr<UITaskItem>& c) {
    return c->taskItem && c->taskItem->id == taskId;
  });
  if (it == taskItems.end()) return false;
  // The card leaves the list before Vanish() and Release() run, so FindCard() can no longer return
  // it from anything they trigger.
  std::unique_ptr<UITaskItem> card = std::move(*it);
  taskItems.erase(it);
  card->Vanish(nullptr);
  card->Release();
  m_released.push_back(std::move(card));
  // Drops the delivery count too, so a task that comes back under the same id starts counting from
  // zero.
  m_lastDeliveries.erase(taskId);
  m_pendingRemovals.erase(std::remove(m_pendingRemovals.begin(), m_pendingRemovals.end(), taskId),
                          m_pendingRemovals.end());
  MarkLayout();
  TrySortFinishedItem();
  // With 4 and 9 pending and tmp_id 9, removing 9 makes 4 the current id again, while removing 4
  // first leaves 9 in place. -1 stands for nothing pending.
  if (tmp_id == taskId) tmp_id = m_pendingRemovals.empty() ? -1 : m_pendingRemovals.back();
  return true;
}

// Acts on the id set last, so SetTmpId() has to come first. If several are pending, repeated calls
// work back from the newest.
void UIMergeTask::OnTaskRemoveRefreshTask() { RemoveCard(tmp_id); }

void UIMergeTask::OnTaskRefill() {
  if (!MergeTaskManager::Instance) return;
  // A copy: adding a card never changes the coordinator's list, but stay safe against callbacks.
  const auto tasks = MergeTaskManager::Instance->GetCurrentTasks();
  // OnTaskAdd() skips tasks that already have a card, so only the new ones appear. Passing false
  // means the refill itself asks for no re-sort.
  for (const auto& task : tasks) OnTaskAdd(task, false);
}

// Matches by id and not by pointer, so another TaskItem object with the same id finds its card.
// The card stays owned by taskItems, so the pointer is good only until the card is removed.
UIMergeTask::UITaskItem* UIMergeTask::FindCard(int32_t taskId) const {
  for (const auto& card : taskItems)
    if (card->taskItem && card->taskItem->id == taskId) return card.get();
  return nullptr;
}

UIMergeTask::UITaskItem* UIMergeTask::GetTaskItem(const MergeTask::TaskItem& taskItem) const {
  return FindCard(taskItem.id);
}

// Several requests in one frame end in a single sort in OnUpdate(). Requests before InitTaskList()
// are dropped, because it sorts by itself.
void UIMergeTask::TrySortFinishedItem() {
  if (m_inited) waittingSortItem = true;
}

void UIMergeTask::SortFinishedItem() {
  // With the layout group switched off, a new sibling order would not move the cards.
  if (contentLayout && !contentLayout->enabled) contentLayout->enabled = true;
  RefreshAllUsingTaskItem();
  SortTask();
  SetAllSiblingIndex();
}

void UIMergeTask::RefreshAllUsingTaskItem() {
  // A call during a flow is dropped, not queued, so a card is not redrawn under its own animation.
  // A pending re-sort refreshes all cards once the flow is over.
  if (processing()) return;
  for (auto& card : taskItems) card->RefreshView();
  if (subTaskCar && SideTaskHeld()) subTaskCar->CheckFinished();
}

// Sorts by rising progress, so 0.5, 1 and 0 become 0, 0.5 and 1, and the row, filled from the
// back, starts with the finished card. Ties keep their order, so equal cards do not swap places.
// The index field is the place in this list, not in the row.
void UIMergeTask::SortTask() {
  std::stable_sort(taskItems.begin(), taskItems.end(),
                   [](const std::unique_ptr<UITaskItem>& a, const std::unique_ptr<UITaskItem>& b) {
                     return a->finishedPercent < b->finishedPercent;
                   });
  for (size_t i = 0; i < taskItems.size(); ++i) taskItems[i]->index = static_cast<int32_t>(i);
}

// Cards follow the content's four fixed children. With three cards and no held side task, list
// entries 2, 1 and 0 get sibling indices 4, 5 and 6. A held side task puts its board at 4 and
// moves the cards to 5, 6 and 7; an active source without a held task sends the board to the end.
void UIMergeTask::SetAllSiblingIndex() {
  if (!m_content) return;
  int32_t start = kFixedChildren;
  if (SideTasksActive() && carBoard && carBoard->parent() == m_content) {
    if (SideTaskHeld()) {
      carBoard->SetSiblingIndex(kFixedChildren);
      start = kFixedChildren + 1;
    } else {
      carBoard->SetAsLastSibling();
    }
  }
  int32_t at = start;
  for (size_t i = taskItems.size(); i-- > 0;)
    if (engine::Transform* t = taskItems[i]->transform) t->SetSiblingIndex(at++);
  MarkLayout();
}

// ---- side task ----

void UIMergeTask::RefreshCar() {
  if (!subTaskCar) return;
  ISideTaskSource* s = SideTasks();
  std::shared_ptr<MergeTask::TaskItem> held = s && s->IsActive() ? s->HeldTask() : nullptr;
  if (!held) {
    // While IsShowing is set, the car is left as it is even though no task is held any more.
    if (!subTaskCar->IsShowing) subTaskCar->SetActive(false);
    return;
  }
  subTaskCar->SetData(held);
  if (Activite()) {
    subTaskCar->SetActive(true);
    // s cannot be null here, since held came from it. The entrance plays only until the source
    // reports it as played; after that the car goes straight to its idle state.
    if (!s->PlayedEnter()) {
      subTaskCar->PlayShow(nullptr);
    } else {
      subTaskCar->CheckFinished();
      subTaskCar->PlayIdle();
    }
    return;
  }
  // Shown while the window is hidden: the entrance waits for the next refresh on screen.
  subTaskCar->CheckFinished();
  subTaskCar->SetActive(true);
}

void UIMergeTask::RefreshCarBoard() {
  if (subTaskBoard) {
    subTaskBoard->SetActive(SideTasksActive());
    if (SideTasksActive()) subTaskBoard->Refresh();
  }
  // Runs even without a board, because the cards' own indices depend on whether a side task is
  // held.
  SetAllSiblingIndex();
  // A held side task's board now stands before the cards and may push a ready one out of view.
  if (SideTaskHeld()) RequestReveal(Reveal::ReadyCard);
}

// With a visible car the board is refreshed only when the hide animation ends; otherwise it is
// refreshed at once.
void UIMergeTask::HideCar() {
  if (!subTaskCar || !subTaskCar->IsActive()) {
    RefreshCarBoard();
    return;
  }
  subTaskCar->PlayHide([this] { RefreshCarBoard(); });
}

void UIMergeTask::OnFinishTask() {
  if (m_inited) RequestReveal(Reveal::ReadyCardOrStart);
}

// ---- scrolling ----

void UIMergeTask::RequestReveal(Reveal reveal) {
  // Relies on the order of the enum's values: a later ReadyCard cannot weaken a pending
  // ReadyCardOrStart.
  if (reveal > m_reveal) m_reveal = reveal;
}

// Picks by sibling index and not by list order, because a card just added has not been sorted yet.
// Inactive cards, such as one hidden by ForceFinishTask(), are passed over.
UIMergeTask::UITaskItem* UIMergeTask::FirstReadyCard() const {
  UITaskItem* first = nullptr;
  for (const auto& card : taskItems) {
    engine::Transform* t = card->transform;
    if (!card->finished || !t || t->parent() != m_content || !t->gameObject()->activeSelf()) continue;
    if (!first || t->GetSiblingIndex() < first->transform->GetSiblingIndex()) first = card.get();
  }
  return first;
}

void UIMergeTask::ShowReadyCard(bool orStart) {
  if (!m_scroll || !m_content) return;
  UITaskItem* card = FirstReadyCard();
  if (!card) {
    if (orStart) m_scroll->SetNormalizedPosition({0, 0});
    return;
  }
  // The layout of this frame's re-sort is otherwise only applied at the frame's end.
  engine::LayoutRebuilder::ForceRebuildLayoutImmediate(m_content);
  engine::Transform* view = m_scroll->viewport ? m_scroll->viewport->transform() : m_scroll->transform();
  engine::Transform* t = card->transform;
  const engine::Vector3 local = m_content->InverseTransformPoint(t->position());
  const engine::Rect contentRect = m_content->GetLocalRect();
  // The card's right edge from the content's start, with the row's end margin after it.
  const float right = local.x + (1 - t->rect().pivot.x) * t->rectSize().x - contentRect.x +
                      (contentLayout ? contentLayout->padding.right : 0);
  const float viewWidth = view->GetLocalRect().width;
  const float span = contentRect.width - viewWidth;
  // Example: a row 1400 wide in a view of 1000 leaves a span of 400. A right edge at 1200 gives
  // (1200 - 1000) / 400 = 0.5; one at 900 already fits and clamps to 0. A row no wider than the
  // view also gives 0, which avoids the division.
  const float p = span > 0 ? std::clamp((right - viewWidth) / span, 0.0f, 1.0f) : 0.0f;
  // Stops any movement still running, which would otherwise carry the row away from the new
  // position.
  m_scroll->StopMovement();
  m_scroll->SetHorizontalNormalizedPosition(p);
}

// Leaves the scroll clamped, so the row cannot overshoot while it is being driven; MoveScrollEnd()
// has to follow to bring back the elastic edges.
void UIMergeTask::MoveScroll(float normalizedPosition) {
  if (!m_scroll) return;
  m_scroll->StopMovement();
  m_scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  m_scroll->SetHorizontalNormalizedPosition(normalizedPosition);
}

void UIMergeTask::MoveScrollEnd() {
  if (m_scroll) m_scroll->movementType = engine::ScrollRect::MovementType::Elastic;
}

// Brings the object's left edge to the start of the view, where ShowReadyCard() aligns the right
// edge. With the edge at 300, a row 1800 wide and a game width of 1000, the position is 300 / 800
// = 0.375. The scroll is clamped only around the jump.
void UIMergeTask::SetScrollRectToObject(engine::Transform* trans) {
  if (!m_scroll || !trans || !m_content) return;
  const engine::Vector3 local = m_content->InverseTransformPoint(trans->position());
  const engine::Rect contentRect = m_content->GetLocalRect();
  const float x = local.x - trans->rect().pivot.x * trans->rectSize().x - contentRect.x;
  const float span = m_content->rectSize().x - ScreenAdaption::Instance().GameWidth;
  const float p = span > 0 ? std::min(x / span, 1.0f) : 0.0f;
  m_scroll->StopMovement();
  m_scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  m_scroll->SetHorizontalNormalizedPosition(p);
  m_scroll->movementType = engine::ScrollRect::MovementType::Elastic;
}

}  // namespace lk
