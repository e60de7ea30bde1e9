// The board object of every side board: set-up, the frame tick, saving, the counts and the task.
#include "side_boards/side_board_core.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "board/board_seams.h"
#include "board/config/merge_data_manager.h"
#include "engine/camera.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "framework/game_debug.h"
#include "framework/window_service.h"
#include "shell/global_vars.h"
#include "side_boards/side_board_items.h"
#include "side_boards/sub_game_manager.h"
#include "tutorial/ftue_manager.h"
#include "ui/game_audio_manager.h"

namespace lk::sideboards {

namespace {
// Runs a side board from loading its record to leaving it. LoadRecord has to come before
// StartGame, which sets the view, subscribes to touch and builds the counts; play begins when the
// entrance opened by ShowMergeArea ends. From then on the tick advances cooldowns, gifts and
// producers cell by cell. Each count change funnels into OnItemCountChange, which tests one task
// and calls the board's hooks. Leave saves, stops input and clears the token that delayed
// callbacks check.
const MergeDataManager* Config() { return MergeDataManager::Instance; }
int64_t SecondsTicks(double seconds) { return static_cast<int64_t>(seconds * engine::TimeSpan::kTicksPerSecond); }

// An automatic producer whose charge divides by its configuration: a non-positive period or charge
// count would divide by zero, so it is logged once and treated as fully charged.
bool BadAutoConfig(const char* tag, const MergeData::ContainerItem& c, int32_t mergeId) {
  if (c.autoTimes > 0 && c.autoCd > 0) return false;
  // Shared by all boards for the life of the process, so an id is reported once and not on each
  // frame.
  static std::set<int32_t> logged;
  if (logged.insert(mergeId).second)
    GameDebug::LogError(tag, "the automatic producer " + std::to_string(mergeId) + " has autoTimes " +
                                 std::to_string(c.autoTimes) + " and autoCd " + std::to_string(c.autoCd) +
                                 "; it counts as fully charged");
  return true;
}
}  // namespace

// Seconds since start-up, for hints, taps and idle cues. Item cooldowns are compared with
// UtcNowTicks instead, and the two scales must not be mixed.
double SideBoardCore::RealNow() { return engine::Clock::Get().RealtimeSinceStartup(); }
int64_t SideBoardCore::UtcNowTicks() { return GlobalVars::TimeUtcNow().Ticks(); }

// The token is a shared cell holding this pointer. Callbacks keep a copy and find null there after
// Leave or destruction. The idle clock is held by reference, so its owner must outlive the board.
SideBoardCore::SideBoardCore(const BoardPolicy& policy, BoardGeometry& geometry, double& idleClock)
    : m_policy(policy), m_geometry(geometry), m_idleClock(idleClock), m_live(std::make_shared<SideBoardCore*>(this)) {}

SideBoardCore::~SideBoardCore() {
  UnsubscribeTouch();
  *m_live = nullptr;
}

// ---- geometry and cells ----

Position SideBoardCore::GetBlockByTouch(engine::Vector2 screenPoint) const {
  engine::Vector3 world{screenPoint.x, screenPoint.y, 0};
  if (IBoardRoadShell* shell = Seam<IBoardRoadShell>::Find())
    if (engine::Camera* camera = shell->GameCamera()) world = camera->ScreenToWorldPoint(world);
  return m_geometry.GetBlockByWorld(world);
}

// An empty cell counts as true; only holes and positions off the grid give false. Callers that
// need an item must still test for null.
bool SideBoardCore::HasGridDatas(int32_t x, int32_t y) const {
  if (!Position::IsAvailable(x, y) || !userMergeData) return false;
  const MergeItemPtr& item = userMergeData->mergeItems(x, y);
  return !item || item->GetLockType() != UserMergeData::LockType::EmptyGrid;
}

SideBoardCore::MergeItemPtr SideBoardCore::GetAreaItem(int32_t x, int32_t y) const {
  if (!Position::IsAvailable(x, y) || !userMergeData) return nullptr;
  return userMergeData->mergeItems(x, y);
}

// ---- set-up ----

void SideBoardCore::LoadRecord(SubGame kind, std::unique_ptr<SubGameData> record) {
  m_geometry.Set(kind);
  if (!record) throw std::invalid_argument(std::string(m_policy.tag) + ": not a board of this kind");
  userMergeData = std::move(record);
  userMergeData->currentSubGame = kind;
  userMergeData->LoadUserData();
  // Set again because loading may have overwritten the kind set before it.
  userMergeData->currentSubGame = kind;
}

void SideBoardCore::StartGame(std::unique_ptr<SideBoardView> view) {
  // A null view is replaced by the base class, so later code can call mergeView without a test.
  mergeView = view ? std::move(view) : std::make_unique<SideBoardView>();
  mergeView->Init();
  InitGame();
  RefreshItemCount();
}

void SideBoardCore::SubscribeTouch() {
  // Dropping old handles first keeps a second call from delivering each touch twice.
  UnsubscribeTouch();
  engine::Input& input = engine::Input::Get();
  auto convert = [](const engine::Gesture& g) {
    BoardGesture b;
    b.fingerIndex = g.fingerIndex;
    b.isOverGui = g.isOverGui;
    b.position = g.position;
    return b;
  };
  m_touchHandles[0] = input.onTouchStart.Add([this, convert](const engine::Gesture& g) { OnTouchBegin(convert(g)); });
  m_touchHandles[1] = input.onSwipe.Add([this, convert](const engine::Gesture& g) { OnTouchMove(convert(g)); });
  m_touchHandles[2] = input.onTouchUp.Add([this, convert](const engine::Gesture& g) { OnTouchEnd(convert(g)); });
}

void SideBoardCore::UnsubscribeTouch() {
  engine::Input& input = engine::Input::Get();
  if (m_touchHandles[0]) input.onTouchStart.Remove(m_touchHandles[0]);
  if (m_touchHandles[1]) input.onSwipe.Remove(m_touchHandles[1]);
  if (m_touchHandles[2]) input.onTouchUp.Remove(m_touchHandles[2]);
  m_touchHandles = {0, 0, 0};
}

void SideBoardCore::InitGame() {
  SubscribeTouch();
  m_flow = 0;
  mergeView->InitGame();
  Select(Position::UnAvailablePos, false);
}

void SideBoardCore::ShowMergeArea() {
  if (m_isPlaying) return;
  Select(Position::UnAvailablePos, false);
  if (IBoardScreens* screens = Seam<IBoardScreens>::Find()) screens->TrySortFinishedItem();
  OnItemCountChange();
  // The entrance may outlast the board: a board left meanwhile starts nothing.
  mergeView->ShowView([live = m_live] {
    SideBoardCore* board = *live;
    if (!board) return;
    // Touch and the tick both wait for this flag, so the board stays still during the entrance.
    board->m_isPlaying = true;
    board->OnItemCountChange();
  });
}

void SideBoardCore::ClearGame(bool showHud) {
  UnsubscribeTouch();
  m_isPlaying = false;
  if (mergeView) mergeView->ClearView(showHud);
}

void SideBoardCore::Leave(bool showHud) {
  SaveUserData();
  // Cleared here and not just in the destructor, so callbacks still pending after leaving find no
  // board even while the object lives on.
  ClearGame(showHud);
  *m_live = nullptr;
}

// Skips the save without telling the caller when there is no record, a tutorial is running or the
// game is finished. BeforeSave therefore runs only when a write follows.
void SideBoardCore::SaveUserData() {
  if (!userMergeData) return;
  if (FtueManager::Instance && FtueManager::Instance->IsRunning()) return;
  if (SubGameManager::IsFinished(Kind())) return;
  BeforeSave();
  userMergeData->SaveUserData();
}

// ---- the frame tick ----

void SideBoardCore::Update() {
  if (!userMergeData || !m_isPlaying) return;
  RunFlow();
}

void SideBoardCore::PlayIdleCue(double now) {
  if (now - m_idleClock <= m_policy.idleSpace) return;
  // Restarted before the permission test, so a cue that is not allowed waits another full interval
  // instead of playing as soon as it may.
  m_idleClock = now;
  if (IdleCueAllowed()) mergeView->PlayContainerIdleEffect();
}

void SideBoardCore::PlayTick() {
  const double now = RealNow();
  if (m_startSameItemTime > 0 && now > m_startSameItemTime) {
    m_startSameItemTime = -1;
    ShowSameItemEffect();
  }
  if (!m_policy.idleAfterHint) PlayIdleCue(now);
  // Cells are read live during the scan: a product placed in a cell still ahead is ticked in the
  // same frame.
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y)
      if (userMergeData->mergeItems(x, y)) TickCell(x, y);
  if (m_isDragging || PopupShown())
    mergeView->ResetHelpTime();
  else
    mergeView->ProcessHelp();
  if (m_policy.idleAfterHint) PlayIdleCue(now);
}

void SideBoardCore::TickCell(int32_t x, int32_t y) {
  // A copy of the pointer, which keeps the item alive if the cell is replaced below.
  const MergeItemPtr item = userMergeData->mergeItems(x, y);
  const int64_t now = UtcNowTicks();
  const MergeData::ContainerItem* config =
      Config() ? Config()->GetContainerConfig(item->groupId, item->mergeLevel) : nullptr;
  if (config) {
    auto& parts = item->containerCdPart;
    int32_t n = 0;
    for (auto it = parts.begin(); it != parts.end();) {
      // Each part is the UTC tick at which one refill falls due. Several may have passed since the
      // last tick, so they are counted and filled together.
      if (*it - now < 0) {
        it = parts.erase(it);
        ++n;
      } else {
        ++it;
      }
    }
    if (n > 0) {
      // Tested before the refill, since afterwards the container would no longer look empty.
      if (item->products.empty() && item->refillProducts.empty()) mergeView->PlayContainerCdEnd(x, y);
      item->FillContainerByPart(n);
    }
    if (!parts.empty()) tempTimeSpan = engine::TimeSpan(parts.front() - now);
    if (config->isAuto && item->autoContainerCd > 0) {
      tempAutoTimeSpan = engine::TimeSpan(item->autoContainerCd - now);
      if (tempAutoTimeSpan.ticks < 0 || BadAutoConfig(m_policy.tag, *config, item->MergeId())) {
        item->autoContainerTimes = std::max(config->autoTimes, 0);
        item->autoContainerCd = 0;
        mergeView->RefreshItem(x, y);
      } else {
        // Charges held = all but those still to come, one per period left.
        const int32_t held =
            config->autoTimes - static_cast<int32_t>(std::ceil(static_cast<float>(tempAutoTimeSpan.TotalSeconds()) /
                                                               static_cast<float>(config->autoCd)));
        // With 5 charges of 60 s and 130 s left, ceil(130 / 60) = 3 are still to come, so 2 are
        // held. The count is only raised here; spending happens in AutoProduce.
        if (held > item->autoContainerTimes) {
          item->autoContainerTimes = held;
          if (held == config->autoTimes) item->autoContainerCd = 0;
          mergeView->RefreshItem(x, y);
        }
      }
    }
    mergeView->UpdateBlockCd(x, y, tempTimeSpan, tempAutoTimeSpan);
  }
  if (item->giftCd > 0) {
    m_hasUnlockingGift = true;
    tempTimeSpan = engine::TimeSpan(item->giftCd - now);
    if (tempTimeSpan.ticks < 0) OpenGift(Position(x, y));
    mergeView->UpdateBlockCd(x, y, tempTimeSpan, tempAutoTimeSpan);
  } else if (item->rewardCd > 0) {
    tempTimeSpan = engine::TimeSpan(item->rewardCd - now);
    if (tempTimeSpan.ticks < 0) {
      SetMergeItem(Position(x, y), 30, 0);
      mergeView->RefreshItem(x, y);
      mergeView->PlayBlockEffect(x, y, "Effect_Bubble", true, true);
      GameAudioManager::PlaySound("sound_bubblebreak");
    }
    mergeView->UpdateBlockCd(x, y, tempTimeSpan, tempAutoTimeSpan);
  }
  // A bubble that ran out has just been replaced, so the rest must not act for the old item.
  if (userMergeData->mergeItems(x, y) != item) return;
  if (config && config->isAuto && item->autoContainerTimes > 0) AutoProduce(x, y, *config);
  AfterTickCell(x, y);
}

void SideBoardCore::AutoProduce(int32_t x, int32_t y, const MergeData::ContainerItem& config) {
  const MergeItemPtr producer = userMergeData->mergeItems(x, y);
  const Position from(x, y);
  bool produced = false;
  for (TDirection dir : m_autoGenerateDir) {
    const Position to = from.GoTo(dir, 1);
    if (!to.IsAvailable() || userMergeData->mergeItems(to.x, to.y)) continue;
    int32_t product = 0;
    if (!producer->autoProducts.empty()) {
      product = producer->autoProducts.front();
      producer->autoProducts.erase(producer->autoProducts.begin());
    } else {
      product = DrawAutoProduct(config);
      // A draw of 0 means no product, and it ends the loop without spending a charge.
      if (product == 0) break;
    }
    AddMergeItem(to, product / 100, product % 100);
    mergeView->RefreshProduce(from, to, nullptr);
    produced = true;
    --producer->autoContainerTimes;
    // The cooldown holds the time when all charges will be back, and 0 means full. Each product
    // moves it one period on: from full, three products at 60 s give now + 180 s, which the tick
    // reads as three charges missing.
    if (producer->autoContainerCd == 0) producer->autoContainerCd = UtcNowTicks();
    producer->autoContainerCd += SecondsTicks(config.autoCd);
    if (producer->autoContainerTimes <= 0) break;
  }
  if (produced) mergeView->RefreshItem(x, y);
}

// ---- counts and the task ----

void SideBoardCore::RefreshItemCount() {
  dictItemCount.clear();
  // Only items with the normal lock type are counted; cobwebs and holes stay out.
  for (const auto& item : userMergeData->mergeItems.Cells())
    if (item && item->GetLockType() == UserMergeData::LockType::Normal) ++dictItemCount[item->MergeId()];
  OnItemCountChange();
}

void SideBoardCore::AddItemCount(int32_t mergeId, int32_t count) {
  dictItemCount[mergeId] += count;
  OnItemCountChange();
}

void SideBoardCore::RemoveItemCount(int32_t mergeId, int32_t count) {
  auto it = dictItemCount.find(mergeId);
  if (it != dictItemCount.end()) {
    it->second -= count;
    // Spent ids are erased, so an id found in the map has at least one free item. An unknown id
    // changes nothing but still triggers the task test.
    if (it->second < 1) dictItemCount.erase(it);
  }
  OnItemCountChange();
}

int32_t SideBoardCore::GetAreaItemCount(int32_t mergeId) const {
  auto it = dictItemCount.find(mergeId);
  return it == dictItemCount.end() ? 0 : it->second;
}

bool SideBoardCore::TaskMet(const MergeTask::TaskItem& task) const {
  // A task that asks for nothing is no goal; an id listed twice asks for two items.
  if (task.collects.empty()) return false;
  for (const auto& c : task.collects) {
    // For a list of 1203, 1203 and 1204, two items of 1203 and one of 1204 must be free.
    const auto need = std::count_if(task.collects.begin(), task.collects.end(),
                                    [&](const auto& other) { return other->mergeId == c->mergeId; });
    if (GetAreaItemCount(c->mergeId) < need) return false;
  }
  return true;
}

// The marks are rebuilt from scratch on each change. MarkTask runs before OnTaskMet, so the lists
// are settled when the board reacts. Without tasks it stops early and the view is not told.
void SideBoardCore::OnItemCountChange() {
  CanCollectID.clear();
  CanFinishID.clear();
  const auto& tasks = userMergeData->GetTasks();
  if (tasks.empty()) return;
  const auto& task = *tasks[TestedTask(tasks.size())];
  const bool met = TaskMet(task);
  MarkTask(task, met);
  if (met) OnTaskMet();
  if (mergeView) mergeView->OnItemCountChange();
}

bool SideBoardCore::CanCollect(int32_t mergeId) const {
  return std::find(CanCollectID.begin(), CanCollectID.end(), mergeId) != CanCollectID.end();
}

bool SideBoardCore::CanFinishTask(int32_t mergeId) const {
  return std::find(CanFinishID.begin(), CanFinishID.end(), mergeId) != CanFinishID.end();
}

// Works on its own copy of the ids and strikes one out per match, so an id listed twice takes two
// items. Cells are tried by rising x, then y, and ids with no free item are passed over silently.
void SideBoardCore::TakeWantedItems(std::vector<int32_t> wanted, const std::function<void(Position)>& take) const {
  for (int32_t x = 0; x < BlockCountX && !wanted.empty(); ++x)
    for (int32_t y = 0; y < BlockCountY && !wanted.empty(); ++y) {
      if (!HasGridDatas(x, y)) continue;
      const MergeItemPtr& item = userMergeData->mergeItems(x, y);
      if (!item || item->GetLockType() != UserMergeData::LockType::Normal) continue;
      auto it = std::find(wanted.begin(), wanted.end(), item->MergeId());
      if (it == wanted.end()) continue;
      wanted.erase(it);
      // The item reference points into the cell and is not read after this call, so the callback
      // may empty or replace the cell.
      take(Position(x, y));
    }
}

}  // namespace lk::sideboards
