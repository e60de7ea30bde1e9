// The dance-party board object, its geometry, its flows, the frame tick and saving.
#include "side_boards/mini_game_logic.h"

#include <cmath>
#include <stdexcept>

#include "board/board_seams.h"
#include "board/config/merge_data_manager.h"
#include "engine/camera.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "framework/game_debug.h"
#include "framework/window_service.h"
#include "shell/global_vars.h"
#include "side_boards/dance_party_manager.h"
#include "side_boards/side_board_items.h"
#include "side_boards/sub_game_manager.h"
#include "tutorial/ftue_manager.h"
#include "ui/game_audio_manager.h"

namespace lk::sideboards {

namespace {
const MergeDataManager* Config() { return MergeDataManager::Instance; }
bool PopupShown() {
  IWindowService* service = IWindowService::Current();
  return service && service->CurrentPopWindow() != nullptr;
}
int64_t SecondsTicks(double seconds) { return static_cast<int64_t>(seconds * engine::TimeSpan::kTicksPerSecond); }
}  // namespace

double MiniGameLogic::RealNow() { return engine::Clock::Get().RealtimeSinceStartup(); }
int64_t MiniGameLogic::UtcNowTicks() { return GlobalVars::TimeUtcNow().Ticks(); }

MiniGameLogic* MiniGameLogic::Open(SubGame kind) {
  ReleaseLeft();
  auto board = std::make_unique<MiniGameLogic>(kind);
  s_open = std::move(board);
  return s_open.get();
}

void MiniGameLogic::ReleaseLeft() { s_left.reset(); }

void MiniGameLogic::ReleaseAll() {
  s_left.reset();
  s_open.reset();
}

MiniGameLogic::MiniGameLogic(SubGame kind) : m_generation(++s_generation) {
  if (Instance) throw std::runtime_error("重复的单例：MiniGameLogic");
  Instance = this;
  try {
    Init(kind);
  } catch (...) {
    UnsubscribeTouch();
    Instance = nullptr;
    throw;
  }
}

MiniGameLogic::~MiniGameLogic() {
  UnsubscribeTouch();
  if (Instance == this) Instance = nullptr;
}

void MiniGameLogic::SetGeometry(SubGame kind) {
  if (kind == SubGame::DanceParty) BLOCK_SCALE = {110, 110, 1};
  AREA_OFFSET = GameUtils::GetAreaOffset(kind);
  BLOCKWIDTH = BLOCK_SCALE.x * BLOCK_SIZE;
  BLOCKHEIGHT = BLOCK_SCALE.y * BLOCK_SIZE;
  BLOCKWIDTHHALF = BLOCKWIDTH * 0.5f;
  BLOCKHEIGHTHALF = BLOCKHEIGHT * 0.5f;
  gameAreaX = -0.5f * (BLOCKWIDTH * BlockCountX + BLOCK_SPACE * (BlockCountX - 1));
  gameAreaY = -0.5f * (BLOCKHEIGHT * BlockCountY + BLOCK_SPACE * (BlockCountY - 1));
}

Position MiniGameLogic::GetBlockByTouch(engine::Vector2 screenPoint) const {
  engine::Vector3 world{screenPoint.x, screenPoint.y, 0};
  if (IBoardRoadShell* shell = Seam<IBoardRoadShell>::Find())
    if (engine::Camera* camera = shell->GameCamera()) world = camera->ScreenToWorldPoint(world);
  return GetBlockByWorld(world);
}

Position MiniGameLogic::GetBlockByWorld(engine::Vector3 world) {
  const float a = world.x - (AREA_OFFSET.x + 100000);
  const float c = -(world.y - (AREA_OFFSET.y + 100000));
  Position off;
  off.MakeItUnAvailable();
  const float pitchX = BLOCKWIDTH + BLOCK_SPACE;
  const float pitchY = BLOCKHEIGHT + BLOCK_SPACE;
  if (a < gameAreaX || c < gameAreaY || a > gameAreaX + pitchX * BlockCountX || c > gameAreaY + pitchY * BlockCountY)
    return off;
  const int32_t y = static_cast<int32_t>((c - gameAreaY) / pitchY);
  const int32_t x = static_cast<int32_t>((a - gameAreaX) / pitchX);
  if (y < 0 || y > BlockCountY - 1) return off;
  Position best = off;
  float bestDistance = 999999;
  for (int32_t cx = x - 1; cx <= x + 1; ++cx)
    for (int32_t cy = y - 1; cy <= y; ++cy) {
      if (!Position::IsAvailable(cx, cy)) continue;
      const float dx = GetXPos(static_cast<float>(cx)) - a;
      const float dy = GetYPos(static_cast<float>(cy)) - c;
      const float d = dx * dx + dy * dy;
      if (d < bestDistance) {
        bestDistance = d;
        best = Position(cx, cy);
      }
    }
  return best;
}

bool MiniGameLogic::HasGridDatas(int32_t x, int32_t y) const {
  if (!Position::IsAvailable(x, y) || !userMergeData) return false;
  const MergeItemPtr& item = userMergeData->mergeItems(x, y);
  return !item || item->GetLockType() != UserMergeData::LockType::EmptyGrid;
}

MiniGameLogic::MergeItemPtr MiniGameLogic::GetAreaItem(int32_t x, int32_t y) const {
  if (!Position::IsAvailable(x, y) || !userMergeData) return nullptr;
  return userMergeData->mergeItems(x, y);
}

void MiniGameLogic::Init(SubGame kind) {
  SetGeometry(kind);
  userMergeData = std::make_unique<DancingPartyGameData>();
  userMergeData->currentSubGame = kind;
  userMergeData->LoadUserData();
  userMergeData->currentSubGame = kind;
  IMiniGameViews* views = Seam<IMiniGameViews>::Find();
  mergeView = views ? views->MakeView() : nullptr;
  if (!mergeView) mergeView = std::make_unique<IMiniGameView>();
  mergeView->Init();
  InitGame();
  RefreshItemCount();
}

void MiniGameLogic::SubscribeTouch() {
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

void MiniGameLogic::UnsubscribeTouch() {
  engine::Input& input = engine::Input::Get();
  if (m_touchHandles[0]) input.onTouchStart.Remove(m_touchHandles[0]);
  if (m_touchHandles[1]) input.onSwipe.Remove(m_touchHandles[1]);
  if (m_touchHandles[2]) input.onTouchUp.Remove(m_touchHandles[2]);
  m_touchHandles = {0, 0, 0};
}

void MiniGameLogic::InitGame() {
  SubscribeTouch();
  m_currentFlow = GameFlow::Playing;
  mergeView->InitGame();
  SetSelectPos(Position::UnAvailablePos, false);
}

void MiniGameLogic::ShowMergeArea() {
  if (m_isPlaying) return;
  SetSelectPos(Position::UnAvailablePos, false);
  if (IBoardScreens* screens = Seam<IBoardScreens>::Find()) screens->TrySortFinishedItem();
  OnItemCountChange();
  const uint64_t generation = m_generation;
  mergeView->ShowView([generation] {
    if (!Instance || Instance->m_generation != generation) return;
    Instance->m_isPlaying = true;
    Instance->OnItemCountChange();
  });
}

void MiniGameLogic::ClearGame() {
  UnsubscribeTouch();
  m_isPlaying = false;
  if (mergeView) mergeView->ClearView(false);
}

void MiniGameLogic::UnloadGame() {
  SaveUserData();
  ClearGame();
  if (Instance == this) Instance = nullptr;
  if (s_open.get() == this) s_left = std::move(s_open);
}

void MiniGameLogic::SaveUserData() {
  if (!userMergeData) return;
  if (FtueManager::Instance && FtueManager::Instance->IsRunning()) return;
  if (SubGameManager::IsFinished(Kind())) return;
  if (DancePartyManager::Instance) DancePartyManager::Instance->SetAreaMergeItemInfo(dictItemCount);
  userMergeData->SaveUserData();
}

void MiniGameLogic::Update() {
  if (!userMergeData || !m_isPlaying) return;
  switch (m_currentFlow) {
    case GameFlow::Playing: PlayTick(); break;
    case GameFlow::WaittingAction: m_currentFlow = GameFlow::Playing; break;
    case GameFlow::FinishTask:
      FinishTask();
      m_currentFlow = GameFlow::WaittingAction;
      break;
    case GameFlow::TimeUp:
      SubGameManager::SetFinished(Kind(), true);
      userMergeData->ClearUserData();
      m_currentFlow = GameFlow::WaittingAction;
      break;
  }
}

void MiniGameLogic::PlayTick() {
  const double now = RealNow();
  if (m_startSameItemTime > 0 && now > m_startSameItemTime) {
    m_startSameItemTime = -1;
    ShowSameItemEffect();
  }
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y)
      if (userMergeData->mergeItems(x, y)) TickCell(x, y);
  if (m_isDragging || PopupShown())
    mergeView->ResetHelpTime();
  else
    mergeView->ProcessHelp();
  if (now - m_startContainerIdleTime > m_containerIdleSpace) {
    m_startContainerIdleTime = now;
    mergeView->PlayContainerIdleEffect();
  }
}

namespace {
// An automatic producer whose charge divides by its configuration: a non-positive period or charge
// count would divide by zero, so it is logged once and treated as fully charged.
bool BadAutoConfig(const MergeData::ContainerItem& c, int32_t mergeId) {
  if (c.autoTimes > 0 && c.autoCd > 0) return false;
  static std::set<int32_t> logged;
  if (logged.insert(mergeId).second)
    GameDebug::LogError(MiniGameLogic::kTag, "the automatic producer " + std::to_string(mergeId) + " has autoTimes " +
                                                 std::to_string(c.autoTimes) + " and autoCd " +
                                                 std::to_string(c.autoCd) + "; it counts as fully charged");
  return true;
}
}  // namespace

void MiniGameLogic::TickCell(int32_t x, int32_t y) {
  const MergeItemPtr item = userMergeData->mergeItems(x, y);
  const int64_t now = UtcNowTicks();
  const MergeData::ContainerItem* config = Config() ? Config()->GetContainerConfig(item->groupId, item->mergeLevel) : nullptr;
  if (config) {
    auto& parts = item->containerCdPart;
    int32_t n = 0;
    for (auto it = parts.begin(); it != parts.end();) {
      if (*it - now < 0) {
        it = parts.erase(it);
        ++n;
      } else {
        ++it;
      }
    }
    if (n > 0) {
      if (item->products.empty() && item->refillProducts.empty()) mergeView->PlayContainerCdEnd(x, y);
      item->FillContainerByPart(n);
    }
    if (!parts.empty()) tempTimeSpan = engine::TimeSpan(parts.front() - now);
    if (config->isAuto && item->autoContainerCd > 0) {
      tempAutoTimeSpan = engine::TimeSpan(item->autoContainerCd - now);
      if (tempAutoTimeSpan.ticks < 0 || BadAutoConfig(*config, item->MergeId())) {
        item->autoContainerTimes = std::max(config->autoTimes, 0);
        item->autoContainerCd = 0;
        mergeView->RefreshItem(x, y);
      } else {
        const int32_t n2 = config->autoTimes - static_cast<int32_t>(std::ceil(
                                                   static_cast<float>(tempAutoTimeSpan.TotalSeconds()) / static_cast<float>(config->autoCd)));
        if (n2 > item->autoContainerTimes) {
          item->autoContainerTimes = n2;
          if (n2 == config->autoTimes) item->autoContainerCd = 0;
          mergeView->RefreshItem(x, y);
        }
      }
    }
    mergeView->UpdateBlockCd(x, y, tempTimeSpan, tempAutoTimeSpan);
  }
  if (item->giftCd > 0) {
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
  if (userMergeData->mergeItems(x, y) != item) return;
  if (config && config->isAuto && item->autoContainerTimes > 0) AutoProduce(x, y, *config);
  if (Kind() == SubGame::DanceParty) PlacePendingRewards(x, y);
}

void MiniGameLogic::AutoProduce(int32_t x, int32_t y, const MergeData::ContainerItem& config) {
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
      if (product == 0) break;
    }
    AddMergeItem(to, product / 100, product % 100);
    mergeView->RefreshProduce(from, to, nullptr);
    produced = true;
    --producer->autoContainerTimes;
    if (producer->autoContainerCd == 0) producer->autoContainerCd = UtcNowTicks();
    producer->autoContainerCd += SecondsTicks(config.autoCd);
    if (producer->autoContainerTimes <= 0) break;
  }
  if (produced) mergeView->RefreshItem(x, y);
}

void MiniGameLogic::PlacePendingRewards(int32_t x, int32_t y) {
  const MergeItemPtr item = userMergeData->mergeItems(x, y);
  auto& pending = item->unissuedRewards.mergeRewards;
  if (!pending.empty()) {
    int32_t placed = GenUnissuedReward(Position(x, y), item->unissuedRewards);
    // The placed ones are the first MergeItem rewards of the list, in order.
    for (auto it = pending.begin(); it != pending.end() && placed > 0;) {
      if (*it && (*it)->type == MergeReward::RewardType::MergeItem) {
        it = pending.erase(it);
        --placed;
      } else {
        ++it;
      }
    }
  }
  if (!pending.empty()) return;
  const int32_t top = LastTaskFirstId();
  if (top != 0 && item->MergeId() == top) {
    SetMergeItem(Position(x, y), MergeItemPtr());
    mergeView->RefreshItem(x, y);
  }
}

int32_t MiniGameLogic::LastTaskFirstId() const {
  const auto& tasks = userMergeData->GetTasks();
  if (tasks.empty() || !tasks.back() || tasks.back()->collects.empty() || !tasks.back()->collects.front()) return 0;
  return tasks.back()->collects.front()->mergeId;
}

}  // namespace lk::sideboards
