// The board object, its geometry, the flow of a run, the frame tick and saving.
#include "side_boards/sub_game_logic.h"

#include <cmath>
#include <stdexcept>

#include "board/board_seams.h"
#include "board/config/merge_data_manager.h"
#include "board/game_random.h"
#include "engine/camera.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "framework/game_debug.h"
#include "framework/window_service.h"
#include "hud/game_reward_manager.h"
#include "hud/hud_manager.h"
#include "hud/ui_res_panel.h"
#include "shell/global_vars.h"
#include "side_boards/side_board_items.h"
#include "side_boards/sub_game_manager.h"
#include "tutorial/ftue_manager.h"
#include "ui/game_audio_manager.h"
#include "ui/ui_window_manager.h"

namespace lk::sideboards {

namespace {
const MergeDataManager* Config() { return MergeDataManager::Instance; }
bool PopupShown() {
  IWindowService* service = IWindowService::Current();
  return service && service->CurrentPopWindow() != nullptr;
}
int64_t SecondsTicks(double seconds) { return static_cast<int64_t>(seconds * engine::TimeSpan::kTicksPerSecond); }
}  // namespace

void MergeViewSubGame::ShowView(std::function<void()> onComplete) {
  // The board lies under the map's HUD: without a view of its own the HUD makes way for it.
  if (HudManager::IsAcitve()) HudManager::HideWithoutAnim();
  if (onComplete) onComplete();
}

void MergeViewSubGame::ClearView(bool showHud) {
  if (showHud && !HudManager::IsAcitve()) HudManager::ShowWithoutAnim();
}

double SubGameLogic::RealNow() { return engine::Clock::Get().RealtimeSinceStartup(); }
int64_t SubGameLogic::UtcNowTicks() { return GlobalVars::TimeUtcNow().Ticks(); }

SubGameLogic* SubGameLogic::Open(SubGame kind) {
  ReleaseLeft();
  auto board = std::make_unique<SubGameLogic>(kind);
  s_open = std::move(board);
  return s_open.get();
}

void SubGameLogic::ReleaseLeft() { s_left.reset(); }

void SubGameLogic::ReleaseAll() {
  s_left.reset();
  s_open.reset();
}

SubGameLogic::SubGameLogic(SubGame kind) {
  if (Instance) throw std::runtime_error("重复的单例：SubGameLogic");
  Instance = this;
  try {
    Init(kind);
  } catch (...) {
    UnsubscribeTouch();
    Instance = nullptr;
    throw;
  }
}

SubGameLogic::~SubGameLogic() {
  UnsubscribeTouch();
  if (Instance == this) Instance = nullptr;
}

void SubGameLogic::SetGeometry(SubGame kind) {
  AREA_OFFSET = GameUtils::GetAreaOffset(kind);
  BLOCKWIDTH = BLOCK_SCALE.x * BLOCK_SIZE;
  BLOCKHEIGHT = BLOCK_SCALE.y * BLOCK_SIZE;
  BLOCKWIDTHHALF = BLOCKWIDTH * 0.5f;
  BLOCKHEIGHTHALF = BLOCKHEIGHT * 0.5f;
  gameAreaX = -0.5f * (BLOCKWIDTH * BlockCountX + BLOCK_SPACE * (BlockCountX - 1));
  gameAreaY = -0.5f * (BLOCKHEIGHT * BlockCountY + BLOCK_SPACE * (BlockCountY - 1));
}

Position SubGameLogic::GetBlockByTouch(engine::Vector2 screenPoint) const {
  engine::Vector3 world{screenPoint.x, screenPoint.y, 0};
  if (IBoardRoadShell* shell = Seam<IBoardRoadShell>::Find())
    if (engine::Camera* camera = shell->GameCamera()) world = camera->ScreenToWorldPoint(world);
  return GetBlockByWorld(world);
}

Position SubGameLogic::GetBlockByWorld(engine::Vector3 world) {
  const float a = world.x - (AREA_OFFSET.x + 100000);
  const float c = -(world.y - (AREA_OFFSET.y + 100000));
  Position off;
  off.MakeItUnAvailable();
  if (a < gameAreaX || c < gameAreaY || a > gameAreaX + 135 * BlockCountX || c > gameAreaY + 135 * BlockCountY) return off;
  const int32_t y = static_cast<int32_t>((c - gameAreaY) / 135);
  const int32_t x = static_cast<int32_t>((a - gameAreaX) / 135);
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

bool SubGameLogic::HasGridDatas(int32_t x, int32_t y) const {
  if (!Position::IsAvailable(x, y) || !userMergeData) return false;
  const MergeItemPtr& item = userMergeData->mergeItems(x, y);
  return !item || item->GetLockType() != UserMergeData::LockType::EmptyGrid;
}

SubGameLogic::MergeItemPtr SubGameLogic::GetAreaItem(int32_t x, int32_t y) const {
  if (!Position::IsAvailable(x, y) || !userMergeData) return nullptr;
  return userMergeData->mergeItems(x, y);
}

void SubGameLogic::Init(SubGame kind) {
  SetGeometry(kind);
  userMergeData = MakeSubGameData(kind);
  if (!userMergeData) throw std::invalid_argument("SubGameLogic: not a sub-game board");
  userMergeData->LoadUserData();
  userMergeData->currentSubGame = kind;
  ISubGameViews* views = Seam<ISubGameViews>::Find();
  mergeView = views ? views->MakeView(static_cast<int32_t>(kind)) : nullptr;
  if (!mergeView) mergeView = std::make_unique<MergeViewSubGame>();
  mergeView->Init();
  InitGame();
  RefreshItemCount();
  mergeView->ResetHelpPos();
  SubGameManager::TryAnalyticsStart();
}

void SubGameLogic::SubscribeTouch() {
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

void SubGameLogic::UnsubscribeTouch() {
  engine::Input& input = engine::Input::Get();
  if (m_touchHandles[0]) input.onTouchStart.Remove(m_touchHandles[0]);
  if (m_touchHandles[1]) input.onSwipe.Remove(m_touchHandles[1]);
  if (m_touchHandles[2]) input.onTouchUp.Remove(m_touchHandles[2]);
  m_touchHandles = {0, 0, 0};
}

void SubGameLogic::InitGame() {
  SubscribeTouch();
  m_currentFlow = GameFlow::Playing;
  mergeView->InitGame();
  m_selectPos = Position::UnAvailablePos;
  mergeView->RefreshSelectFrame(m_selectPos, false);
}

void SubGameLogic::ShowMergeArea() {
  if (m_isPlaying) return;
  m_selectPos = Position::UnAvailablePos;
  mergeView->RefreshSelectFrame(m_selectPos, false);
  if (IBoardScreens* screens = Seam<IBoardScreens>::Find()) screens->TrySortFinishedItem();
  OnItemCountChange();
  mergeView->ShowView([this] {
    m_isPlaying = true;
    OnItemCountChange();
  });
}

void SubGameLogic::ClearGame(bool showHud) {
  UnsubscribeTouch();
  m_isPlaying = false;
  if (mergeView) mergeView->ClearView(showHud);
}

void SubGameLogic::UnloadGame() {
  SaveUserData();
  ClearGame(true);
  if (Instance == this) Instance = nullptr;
  if (s_open.get() == this) s_left = std::move(s_open);
}

void SubGameLogic::SaveUserData() {
  if (!userMergeData) return;
  if (FtueManager::Instance && FtueManager::Instance->IsRunning()) return;
  if (SubGameManager::IsFinished(Kind())) return;
  userMergeData->SaveUserData();
}

void SubGameLogic::OnBackKey() {
  if (!m_isPlaying || PopupShown() || (FtueManager::Instance && FtueManager::Instance->IsRunning())) return;
  UnloadGame();
}

void SubGameLogic::PopWindow(std::string_view name) {
  if (ISubGameWindows* w = Seam<ISubGameWindows>::Find()) w->Pop(name);
}

void SubGameLogic::Update() {
  if (!userMergeData || !m_isPlaying) return;
  const bool jewel = Kind() == SubGame::JewelMiner;
  switch (m_currentFlow) {
    case GameFlow::Playing: PlayTick(); break;
    case GameFlow::WaittingAction: break;
    case GameFlow::FinishTask:
      FinishTask();
      // Flights that landed at once (no view to fly them) have already moved the run on.
      if (m_currentFlow == GameFlow::FinishTask) m_currentFlow = GameFlow::WaittingAction;
      break;
    case GameFlow::Win:
    case GameFlow::TimeUp:
      if (m_currentFlow == GameFlow::Win)
        PopWindow(jewel ? "UIJewelMinerWin" : "UIMasterBuilderWin");
      else
        PopWindow(jewel ? "UIJewelMinerEventEnd" : "UIMasterBuilderEventEnd");
      // A won run was closed when it was paid; a run whose day ended closes here.
      if (!SubGameManager::IsFinished(Kind())) SubGameManager::SetFinished(Kind(), true);
      userMergeData->ClearUserData();
      m_currentFlow = GameFlow::WaittingAction;
      break;
    case GameFlow::GetReward:
      if (GameRewardManager::Instance && GameRewardManager::Instance->HasReward()) {
        m_currentFlow = GameFlow::WaittingAction;
        GameRewardManager::Instance->BoxType(0)
            .BoxId(3);
        GameRewardManager::Instance->NeedPlayFlyEffect(false)
            .OnAllComplete([] {
              if (Instance) Instance->ChangeFlow(GameFlow::WaittingUnload);
            })
            .Show(UIWindowManager::WindowMode::Pop);
      } else {
        if (IWindowService* service = IWindowService::Current()) service->ClosePop();
        m_currentFlow = GameFlow::WaittingUnload;
      }
      break;
    case GameFlow::WaittingUnload:
      if (UIWindowManager::Instance && UIWindowManager::Instance->HasLoad<UIResPanel>())
        UIWindowManager::Instance->Get<UIResPanel>()->SetLockEvent(false);
      m_currentFlow = GameFlow::WaittingAction;
      UnloadGame();
      break;
  }
}

void SubGameLogic::PlayTick() {
  const double now = RealNow();
  if (m_startSameItemTime > 0 && now > m_startSameItemTime) {
    m_startSameItemTime = -1;
    ShowSameItemEffect();
  }
  if (now - m_startContainerIdleTime > m_containerIdleSpace) {
    m_startContainerIdleTime = now;
    if (!m_playingBoosterEffect) mergeView->PlayContainerIdleEffect();
  }
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y)
      if (userMergeData->mergeItems(x, y)) TickCell(x, y);
  if (m_isDragging || PopupShown())
    mergeView->ResetHelpTime();
  else
    mergeView->ProcessHelp();
}

namespace {
// A generator whose automatic charge divides by its configuration: a non-positive period or
// charge count would divide by zero, so it is logged once and treated as fully charged.
bool BadAutoConfig(const MergeData::ContainerItem& c, int32_t mergeId) {
  if (c.autoTimes > 0 && c.autoCd > 0) return false;
  static std::set<int32_t> logged;
  if (logged.insert(mergeId).second)
    GameDebug::LogError(SubGameLogic::kTag, "the automatic generator " + std::to_string(mergeId) + " has autoTimes " +
                                                std::to_string(c.autoTimes) + " and autoCd " + std::to_string(c.autoCd) +
                                                "; it counts as fully charged");
  return true;
}
}  // namespace

void SubGameLogic::TickCell(int32_t x, int32_t y) {
  const MergeItemPtr item = userMergeData->mergeItems(x, y);
  const int64_t now = UtcNowTicks();
  const MergeData::ContainerItem* config = Config() ? Config()->GetContainerConfig(item->groupId, item->mergeLevel) : nullptr;
  if (config && !item->containerCdPart.empty()) {
    int32_t n = 0;
    auto& parts = item->containerCdPart;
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
  }
  if (config && config->isAuto && item->autoContainerCd > 0) {
    tempAutoTimeSpan = engine::TimeSpan(item->autoContainerCd - now);
    if (tempAutoTimeSpan.ticks < 0 || BadAutoConfig(*config, item->MergeId())) {
      item->autoContainerTimes = std::max(config->autoTimes, 0);
      item->autoContainerCd = 0;
      mergeView->RefreshItem(x, y);
    } else {
      const int32_t k = static_cast<int32_t>(
          std::ceil(static_cast<float>(tempAutoTimeSpan.TotalSeconds()) / static_cast<float>(config->autoCd)));
      const int32_t g = config->autoTimes - k - item->autoContainerTimes;
      if (g >= 1) {
        item->autoContainerTimes += g;
        if (item->autoContainerTimes == config->autoTimes) item->autoContainerCd = 0;
        mergeView->RefreshItem(x, y);
      }
    }
  }
  if (config) mergeView->UpdateBlockCd(x, y, tempTimeSpan, tempAutoTimeSpan);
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
  if (config && config->isAuto && item->autoContainerTimes > 0 && userMergeData->mergeItems(x, y) == item)
    AutoProduce(x, y, *config);
}

void SubGameLogic::AutoProduce(int32_t x, int32_t y, const MergeData::ContainerItem& config) {
  const MergeItemPtr generator = userMergeData->mergeItems(x, y);
  const Position from(x, y);
  bool produced = false;
  for (TDirection dir : m_autoGenerateDir) {
    const Position to = from.GoTo(dir, 1);
    if (!to.IsAvailable() || userMergeData->mergeItems(to.x, to.y)) continue;
    int32_t product = 0;
    if (!generator->autoProducts.empty()) {
      product = generator->autoProducts.front();
      generator->autoProducts.erase(generator->autoProducts.begin());
    } else {
      product = DrawAutoProduct(config);
      if (product == 0) break;
    }
    AddMergeItem(to, product / 100, product % 100);
    mergeView->RefreshProduce(from, to, nullptr);
    produced = true;
    --generator->autoContainerTimes;
    if (generator->autoContainerCd == 0) generator->autoContainerCd = UtcNowTicks();
    generator->autoContainerCd += SecondsTicks(config.autoCd);
    if (generator->autoContainerTimes <= 0) {
      mergeView->RefreshItem(x, y);
      return;
    }
  }
  if (produced) mergeView->RefreshItem(x, y);
}

}  // namespace lk::sideboards
