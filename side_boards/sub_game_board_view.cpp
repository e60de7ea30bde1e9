#include "side_boards/sub_game_board_view.h"

#include <algorithm>

#include "side_boards/board_border.h"
#include "side_boards/board_view_effects.h"

#include "board/config/merge_data_manager.h"
#include "board/game_utils.h"
#include "board_screen/view/block_view.h"
#include "board_screen/view/board_view_queries.h"
#include "board_screen/view/grid_view.h"
#include "engine/camera.h"
#include "engine/clock.h"
#include "engine/haptics.h"
#include "engine/object.h"
#include "engine/scene_renderers.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "framework/state.h"
#include "hud/hud_manager.h"
#include "shell/global_vars.h"
#include "shell/windows/state_ui_access.h"
#include "side_boards/sub_game_logic.h"
#include "side_boards/sub_game_windows.h"
#include "side_boards/ui_merge_item_bar_sub_game.h"
#include "tutorial/finger_manager.h"
#include "ui/agile_manager.h"
#include "ui/effect_manager.h"
#include "ui/game_audio_manager.h"

namespace lk::sideboards {

namespace {
using CacheLevel = SceneObjectPool::CacheLevel;
using BackPoolMode = SceneObjectPool::BackPoolMode;
constexpr const char* kTag = "MergeViewSubGame";

State::StateObjectPool* Pool() {
  State* state = App::Instance ? App::Instance->CurentState() : nullptr;
  return state ? &state->Pool() : nullptr;
}

engine::Transform* TakeClone(const std::string& name, engine::Transform* parent) {
  State::StateObjectPool* pool = Pool();
  engine::GameObject* obj = pool ? pool->CreatePrefab(name, parent, CacheLevel::NoRelease) : nullptr;
  if (!obj) return nullptr;
  obj->transform()->SetParent(parent, false);
  return obj->transform();
}

void GiveBack(engine::Transform* t) {
  if (!t) return;
  State::StateObjectPool* pool = Pool();
  if (pool && pool->IsCacheObject(t->gameObject())) pool->BackToPool(t->gameObject(), BackPoolMode::Hide);
  else t->gameObject()->SetActive(false);
}

engine::Vector3 CellPos(int32_t x, int32_t y) {
  return {SubGameLogic::GetXPos(static_cast<float>(x)), -SubGameLogic::GetYPos(static_cast<float>(y)), 0};
}
bool InGrid(int32_t x, int32_t y) { return x >= 0 && x < SubGameBoardView::kX && y >= 0 && y < SubGameBoardView::kY; }
SubGameManager::SubGame Kind(int32_t subGame) { return static_cast<SubGameManager::SubGame>(subGame); }
void Sound(const std::string& name) { GameAudioManager::PlaySound(name); }

void Redraw(BlockView* view) {
  if (view && view->mergeItem) view->Refresh(false);
}

class BoardViews : public ISubGameViews {
 public:
  std::unique_ptr<MergeViewSubGame> MakeView(int32_t subGame) override {
    if (subGame != 0 && subGame != 1) return nullptr;
    return std::make_unique<SubGameBoardView>(subGame);
  }
};

}  // namespace

SubGameBoardView::SubGameBoardView(int32_t subGame) : m_subGame(subGame) {}

SubGameBoardView::~SubGameBoardView() {
  for (auto& column : m_grids)
    for (auto& grid : column)
      if (grid) grid->Destroy();
  ReturnBorder();
  ReturnArea();
}

void SubGameBoardView::Register() {
  static BoardViews views;
  Seam<ISubGameViews>::Install(views);
}

std::string SubGameBoardView::FloorSprite(int32_t subGame, int32_t x, int32_t y) {
  return GameUtils::GetGridBgIcon(Kind(subGame), (x + y) % 2 == 0);
}

// ---- set-up ----

void SubGameBoardView::Init() {
  LoadGameArea();
  InitMergeMask();
  InitBlockPool();
}

void SubGameBoardView::InitMergeMask() {
  auto* mask = m_gameArea ? AppExtensions::FindComponent<engine::SpriteRenderer>(m_gameArea, "MergeMask") : nullptr;
  m_mergeMask = mask ? mask->gameObject() : nullptr;
  if (m_mergeMask) m_mergeMask->SetActive(false);
  *m_maskShown = false;
}

void SubGameBoardView::LoadGameArea() {
  const std::string name = std::string(m_subGame == 0 ? "JewelMiner" : "MasterBuilder") + "MergeArea";
  engine::GameObject* rootObj = GlobalVars::mergeRoot.get();
  engine::Transform* root = rootObj ? rootObj->transform() : nullptr;
  m_gameArea = TakeClone(name, root);
  if (!m_gameArea) {
    // The board still plays without its art: an empty area carries the panels.
    GameDebug::LogError(kTag, name + " is missing; the board is drawn without its frame");
    engine::GameObject* obj = engine::Scene::Main().Create(name, root);
    obj->transform()->SetParent(root, false);
    m_gameArea = obj->transform();
  }
  m_gameArea->SetLocalPosition(SubGameLogic::AREA_OFFSET);
  m_gameArea->SetLocalScale({1, 1, 1});
  m_gameArea->SetLocalEulerAngles({0, 0, 0});
  m_gameArea->gameObject()->SetName(name);
  m_gameArea->gameObject()->SetActive(true);
  m_blockPanel = AppExtensions::FindTransform(m_gameArea, "BlockPanel");
  m_gridPanel = AppExtensions::FindTransform(m_gameArea, "GridPanel");
  if (!m_blockPanel) m_blockPanel = m_gameArea;
  if (!m_gridPanel) m_gridPanel = m_gameArea;
  m_selectFrame = TakeClone("SelectFrame", m_blockPanel);
  if (m_selectFrame) {
    m_selectFrame->SetLocalPosition({0, 0, 0});
    m_selectFrame->gameObject()->SetActive(false);
  }
  m_angle4DirInstances.fill(nullptr);
  for (int32_t n = 1; n <= static_cast<int32_t>(m_angle4DirInstances.size()); ++n) {
    engine::Transform* piece = AppExtensions::FindTransform(m_gameArea, "subgamebg_1_" + std::to_string(n));
    if (!piece) continue;
    piece->gameObject()->SetActive(false);
    m_angle4DirInstances[n - 1] = piece->gameObject();
  }
  // The background stays put while the grid moves by the kind's offset.
  m_bg = AppExtensions::FindTransform(m_gameArea, "Bg");
  if (m_bg) {
    const engine::Vector3 offset = GameUtils::GetAreaOffset(Kind(m_subGame));
    m_bg->SetLocalPosition({-offset.x, -offset.y, -offset.z});
  }
}

void SubGameBoardView::InitBlockPool() {
  for (int32_t i = 0; i < kX * kY; ++i) m_blockPool.push_back(NewBlock());
}

BlockView* SubGameBoardView::NewBlock() {
  m_allBlocks.push_back(std::make_unique<BlockView>(m_blockPanel, BlockView::kTemplate));
  BlockView* view = m_allBlocks.back().get();
  view->Disable();
  return view;
}

BlockView* SubGameBoardView::GetFreeCapBlock() {
  BlockView* view = nullptr;
  if (m_blockPool.empty()) {
    view = NewBlock();
  } else {
    view = m_blockPool.front();
    m_blockPool.pop_front();
  }
  view->Enable(m_blockPanel);
  return view;
}

void SubGameBoardView::InitGame() {
  GenGridView();
  for (int32_t x = 0; x < kX; ++x)
    for (int32_t y = 0; y < kY; ++y) CreateBlock(x, y);
  if (m_gameArea) m_gameArea->gameObject()->SetActive(false);
}

void SubGameBoardView::GenGridView() {
  SubGameLogic* logic = SubGameLogic::Instance;
  for (int32_t x = 0; x < kX; ++x)
    for (int32_t y = 0; y < kY; ++y) {
      if (m_grids[x][y]) m_grids[x][y]->Destroy();
      m_grids[x][y].reset();
      if (!logic || !logic->HasGridDatas(x, y)) continue;
      auto grid = std::make_unique<GridView>(x, y, m_gridPanel, CellPos(x, y), SubGameLogic::BLOCK_SCALE);
      grid->SetActive(true);
      grid->SetSprite(FloorSprite(m_subGame, x, y));
      m_grids[x][y] = std::move(grid);
    }
  ProcessAngles4Dir();
}

void SubGameBoardView::ProcessAngles4Dir() {
  SubGameLogic* logic = SubGameLogic::Instance;
  State::StateObjectPool* pool = Pool();
  if (!logic || !pool || !m_gridPanel) return;
  const auto pieces = lk::sideboards::BorderPieces(kX, kY, [logic](int32_t x, int32_t y) { return logic->HasGridDatas(x, y); });
  for (const BorderPiece& piece : pieces) {
    engine::GameObject* templ = m_angle4DirInstances[piece.piece - 1];
    engine::GameObject* clone = templ ? pool->CreateObject(templ, CacheLevel::NoRelease) : nullptr;
    if (!clone) continue;
    engine::Transform* t = clone->transform();
    m_gridAngles.push_back(t);
    t->SetParent(m_gridPanel, false);
    t->SetLocalScale(SubGameLogic::BLOCK_SCALE);
    t->SetLocalEulerAngles({0, 0, 0});
    // A quarter is half a cell: its half width after scaling shifts it off the position's centre.
    float h = 0;
    if (auto* sprite = clone->GetComponent<engine::SpriteRenderer>(); sprite && sprite->sprite) {
      const float ppu = sprite->sprite->pixelsPerUnit > 0 ? sprite->sprite->pixelsPerUnit : 1;
      h = sprite->sprite->rect.width / ppu * SubGameLogic::BLOCK_SCALE.x / 2;
    }
    const float X = SubGameLogic::GetXPos(static_cast<float>(piece.x));
    const float Y = SubGameLogic::GetYPos(static_cast<float>(piece.y));
    const bool left = piece.quarter == BorderQuarter::TopLeft || piece.quarter == BorderQuarter::BottomLeft;
    const bool top = piece.quarter == BorderQuarter::TopLeft || piece.quarter == BorderQuarter::TopRight;
    t->SetLocalPosition({left ? X - h : X + h, top ? -Y + h : -Y - h, 0});
  }
}

void SubGameBoardView::ReturnBorder() {
  for (engine::Transform* piece : m_gridAngles) GiveBack(piece);
  m_gridAngles.clear();
}

void SubGameBoardView::CreateBlock(int32_t x, int32_t y) {
  if (!InGrid(x, y)) return;
  auto item = SubGameLogic::Instance ? SubGameLogic::Instance->GetAreaItem(x, y) : nullptr;
  if (!item) {
    m_blocks[x][y] = nullptr;
    return;
  }
  BlockView* view = GetFreeCapBlock();
  m_blocks[x][y] = view;
  view->mergeItem = item;
  view->SetPosition(CellPos(x, y));
  view->isMoving = false;
}

void SubGameBoardView::MakeBlockFree(int32_t x, int32_t y) {
  if (!InGrid(x, y) || !m_blocks[x][y]) return;
  m_blocks[x][y]->Disable();
  m_blockPool.push_back(m_blocks[x][y]);
  m_blocks[x][y] = nullptr;
}

BlockView* SubGameBoardView::GetBlock(int32_t x, int32_t y) const { return InGrid(x, y) ? m_blocks[x][y] : nullptr; }
GridView* SubGameBoardView::GetGrid(int32_t x, int32_t y) const { return InGrid(x, y) ? m_grids[x][y].get() : nullptr; }

engine::Vector3 SubGameBoardView::GetGridPos(int32_t x, int32_t y) {
  GridView* grid = GetGrid(x, y);
  return grid ? grid->GetPos() : engine::Vector3{};
}

// ---- showing and hiding ----

void SubGameBoardView::ShowView(std::function<void()> onComplete) {
  if (HudManager::IsAcitve()) HudManager::HideWithoutAnim();
  if (m_gameArea) {
    m_gameArea->SetLocalPosition(SubGameLogic::AREA_OFFSET);
    m_gameArea->gameObject()->SetActive(true);
  }
  for (auto& column : m_blocks)
    for (BlockView* view : column)
      if (view) {
        Redraw(view);
        view->PlayIdleAnimation();
      }
  CurrentStateUI().Show<UIMergeItemBarSubGame>();
  ShowPanel(static_cast<SubGame>(m_subGame));
  if (onComplete) onComplete();
}

void SubGameBoardView::ClearView(bool showHud) {
  for (int32_t x = 0; x < kX; ++x)
    for (int32_t y = 0; y < kY; ++y) {
      MakeBlockFree(x, y);
      if (m_grids[x][y]) m_grids[x][y]->Destroy();
      m_grids[x][y].reset();
    }
  ReturnBorder();
  const bool wasShown = m_gameArea != nullptr;
  if (wasShown) {
    HidePanel(static_cast<SubGame>(m_subGame));
    CurrentStateUI().Hide<UIMergeItemBarSubGame>();
  }
  ReturnArea();
  if (wasShown) MessageCenter::SendMessage(MessageName::ON_SUBGAMEBOARD_REFRESH);
  if (showHud && !HudManager::IsAcitve()) HudManager::ShowWithoutAnim();
}

void SubGameBoardView::ReturnArea() {
  if (m_selectFrame) GiveBack(m_selectFrame);
  m_selectFrame = nullptr;
  if (m_gameArea) {
    // The item views live under the area's panel: they stay with the view, not with the pooled area.
    for (auto& block : m_allBlocks)
      if (block && block->transform) block->transform->SetParent(nullptr, false);
    GiveBack(m_gameArea);
  }
  m_gameArea = m_blockPanel = m_gridPanel = m_bg = nullptr;
  m_mergeMask = nullptr;
  m_angle4DirInstances.fill(nullptr);
}

// ---- cells and items ----

void SubGameBoardView::RefreshItem(int32_t x, int32_t y) {
  if (!InGrid(x, y)) return;
  auto item = SubGameLogic::Instance ? SubGameLogic::Instance->GetAreaItem(x, y) : nullptr;
  if (item) {
    if (m_blocks[x][y]) m_blocks[x][y]->mergeItem = item;
    else CreateBlock(x, y);
    Redraw(m_blocks[x][y]);
  } else {
    MakeBlockFree(x, y);
  }
  if (SubGameLogic::Instance && SubGameLogic::Instance->IsSelectPos(x, y))
    if (UIMergeItemBarSubGame* bar = ShownItemBar()) bar->SetSelectPos(Position(x, y), false);
}

void SubGameBoardView::PlayContainerCdStart(Position pos) {
  if (BlockView* view = GetBlock(pos.x, pos.y)) view->PlayContainerCdStart();
  Sound("sound_entercd");
  if (SubGameLogic::Instance && SubGameLogic::Instance->IsSelectPos(pos.x, pos.y))
    if (UIMergeItemBarSubGame* bar = ShownItemBar()) bar->SetSelectPos(pos, false);
}

void SubGameBoardView::UnlockGrid(Position pos) { Redraw(GetBlock(pos.x, pos.y)); }

void SubGameBoardView::CollectItem(const UserMergeData::MergeItem&, Position cell) { MakeBlockFree(cell.x, cell.y); }

void SubGameBoardView::UpdateBlockCd(int32_t x, int32_t y, engine::TimeSpan cd, engine::TimeSpan autoCd) {
  if (BlockView* view = GetBlock(x, y)) view->Update(cd, autoCd);
}

void SubGameBoardView::PlayBlockClickAnim(Position pos) {
  if (BlockView* view = GetBlock(pos.x, pos.y)) view->PlayClickAnimation();
}

void SubGameBoardView::OnItemCountChange() {
  for (auto& column : m_blocks)
    for (BlockView* view : column)
      if (view && view->mergeItem) view->RefreshBg();
  if (UISubGamePanel* panel = ShownPanel(static_cast<SubGame>(m_subGame))) panel->RefreshCollect();
}

// ---- selection, moves and merges ----

void SubGameBoardView::RefreshSelectFrame(Position pos, bool hideFrame) {
  if (UIMergeItemBarSubGame* bar = ShownItemBar()) bar->SetSelectPos(pos, hideFrame);
  if (!m_selectFrame) return;
  if (Position::IsAvailable(pos.x, pos.y) && !hideFrame) {
    if (auto* sprite = m_selectFrame->gameObject()->GetComponent<engine::SpriteRenderer>()) sprite->SetAlpha(1);
    m_selectFrame->SetLocalPosition(CellPos(pos.x, pos.y));
    m_selectFrame->gameObject()->SetActive(true);
  } else {
    m_selectFrame->gameObject()->SetActive(false);
  }
}

void SubGameBoardView::MoveSelectBlock(Position pos, engine::Vector2 finger) {
  BlockView* view = GetBlock(pos.x, pos.y);
  if (!view || !m_blockPanel) return;
  engine::Camera* camera = GlobalVars::cameraGame ? GlobalVars::cameraGame : &engine::Camera::Main();
  engine::Vector3 local = m_blockPanel->InverseTransformPoint(camera->ScreenToWorldPoint({finger.x, finger.y, 0}));
  local.z = 0;
  view->MoveByTouch(local);
}

void SubGameBoardView::ResetSelectBlock(Position pos, bool refresh) {
  if (!SubGameLogic::Instance || !SubGameLogic::Instance->HasGridDatas(pos)) return;
  BlockView* view = GetBlock(pos.x, pos.y);
  if (!view) return;
  view->MoveTo(pos, [view, refresh] {
    if (refresh) Redraw(view);
    view->SetSortingOrder(BlockView::BlockOrder::Normal, false);
  });
}

void SubGameBoardView::ExchangeBlock(Position a, Position b) {
  if (!InGrid(a.x, a.y) || !InGrid(b.x, b.y)) return;
  std::swap(m_blocks[a.x][a.y], m_blocks[b.x][b.y]);
  for (Position p : {a, b}) {
    BlockView* view = m_blocks[p.x][p.y];
    if (!view) continue;
    Redraw(view);
    view->SetSortingOrder(BlockView::BlockOrder::High, false);
    view->MoveTo(p, [view] { view->SetSortingOrder(BlockView::BlockOrder::Normal, false); });
  }
  Sound("sound_itemmove");
}

void SubGameBoardView::MergeItem(Position target, const UserMergeData::MergeItem& item) {
  RefreshItem(target.x, target.y);
  if (BlockView* view = GetBlock(target.x, target.y)) view->PlayMergeSuccess("Effect_MergeBlock_Show");
  const auto* cfg = MergeDataManager::Instance;
  if (cfg && item.mergeLevel == cfg->GetGroupMaxLevel(item.groupId)) Sound("sound_mergemax");
  else Sound("sound_merge" + std::to_string(std::clamp(item.mergeLevel, 1, 7)));
  engine::Haptics::Play(engine::HapticType::Selection);
}

void SubGameBoardView::RefreshProduce(Position from, Position to, std::function<void()> onFlyComplete) {
  BlockView* source = GetBlock(from.x, from.y);
  if (!source) return;
  Redraw(source);
  source->PlayAnimation("Ani_ContainerClick");
  engine::Haptics::Play(engine::HapticType::LightImpact);
  Sound("sound_create");
  CreateBlock(to.x, to.y);
  BlockView* view = GetBlock(to.x, to.y);
  if (!view) {
    if (onFlyComplete) onFlyComplete();
    return;
  }
  Redraw(view);
  view->MoveFromTo(from, to, std::move(onFlyComplete), nullptr, "");
}

// ---- timers, gifts, effects and tips ----

void SubGameBoardView::PlayCellEffect(const std::string& name, Position cell, engine::Vector3 scale, float delay) {
  PlayGridEffect(GetGrid(cell.x, cell.y), name, scale, delay);
}

void SubGameBoardView::PlayEffect(std::string_view name, Position cell) {
  PlayCellEffect(std::string(name), cell, {1, 1, 1}, 0);
}

void SubGameBoardView::PlayBlockEffect(int32_t x, int32_t y, std::string_view name, bool uperBlock, bool animationEffect) {
  PlayBlockViewEffect(GetBlock(x, y), std::string(name), uperBlock, animationEffect);
}

void SubGameBoardView::HideBlockEffect(int32_t x, int32_t y) {
  if (BlockView* view = GetBlock(x, y)) view->StopEffect();
}

void SubGameBoardView::PlayContainerCdEnd(int32_t x, int32_t y) {
  if (BlockView* view = GetBlock(x, y)) view->PlayContainerCdEnd(x, y);
  PlayCellEffect("Effect_ContainerToGenerate", Position(x, y), {1, 1, 1}, 1.25f);
  Sound("sound_cdfinish");
}

void SubGameBoardView::PlayGiftOpenEnd(int32_t x, int32_t y) {
  if (BlockView* view = GetBlock(x, y)) view->PlayGiftOpenEnd();
  Sound("sound_cdfinish");
}

void SubGameBoardView::PlayContainerIdleEffect() {
  for (auto& column : m_blocks)
    for (BlockView* view : column) {
      if (!view || view->isMoving || !view->needPlayContainerIdle) continue;
      if (!view->IsPlayingEffect()) view->PlayEffect("Effect_LightningTip", true, nullptr);
      if (!view->IsPlayingAnimation()) view->PlayAnimation("ContainerIdle");
    }
}

void SubGameBoardView::ShowBlockTips(std::string_view icon, Position cell, std::string_view animation, std::string_view sound) {
  const float now = static_cast<float>(engine::Clock::Get().RealtimeSinceStartup());
  // The first tip always shows, even within half a second of start-up.
  if (m_anyTipShown && now - m_lastTextTime < 0.5f) return;
  m_anyTipShown = true;
  m_lastTextTime = now;
  if (!animation.empty())
    if (BlockView* view = GetBlock(cell.x, cell.y)) view->PlayAnimation(std::string(animation));
  if (!sound.empty()) Sound(std::string(sound));
  if (!EffectManager::Instance || !GetGrid(cell.x, cell.y)) return;
  auto effect = EffectManager::Instance->CreateEffect<AnimationEffect>("Effect_BlockText");
  engine::GameObject* obj = effect->EffectObj();
  if (!obj) return;
  if (auto* iconPart = AppExtensions::FindComponent<engine::SpriteRenderer>(obj->transform(), "Icon"))
    AppExtensions::SetSprite(iconPart, std::string(icon));
  effect->SetTarget(m_blockPanel ? m_blockPanel->gameObject() : nullptr, true, false);
  effect->SetScale({100, 100, 1});
  effect->SetPosition(GetGridPos(cell.x, cell.y));
  effect->Play();
}

void SubGameBoardView::PlayCollect(Position cell, engine::Vector3 target, std::function<void()> onComplete) {
  auto done = SafeCall::Once(std::move(onComplete));
  // The landing glow goes on the board panel, whose task slot the flight ends on.
  const SubGame kind = static_cast<SubGame>(m_subGame);
  auto land = [done, target, kind] {
    if (done) done();
    UISubGamePanel* panel = ShownPanel(kind);
    if (!EffectManager::Instance || !panel || !panel->gameObject()) return;
    auto effect = EffectManager::Instance->CreateEffect<ParticleEffect>("UIEffect_Time_hecheng");
    if (!effect->EffectObj()) return;
    effect->SetTarget(panel->gameObject(), true, false);
    effect->SetPosition(target);
    effect->SetScale({100, 100, 1});
    effect->Play();
  };
  State::StateObjectPool* pool = Pool();
  engine::GameObject* fly = pool ? pool->CreatePrefab("Effect_CollectFly", nullptr, CacheLevel::NoRelease) : nullptr;
  if (!fly || !BoardViewQueries::HasAgile("CollectElement")) {
    land();
    return;
  }
  // The item leaves the board as the flight starts: its icon is read now.
  auto item = SubGameLogic::Instance ? SubGameLogic::Instance->GetAreaItem(cell.x, cell.y) : nullptr;
  if (auto* elem = AppExtensions::FindComponent<engine::SpriteRenderer>(fly->transform(), "Ani/GameElem"))
    if (const auto* cfg = MergeDataManager::Instance; cfg && item)
      AppExtensions::SetSprite(elem, cfg->GetItemIcon(item->MergeId()));
  fly->SetActive(false);
  auto& mode = AgileManager::Mode1("CollectElement");
  mode.Object(fly).SetTimeScale(0.5f).MoveFromTo(GetGridPos(cell.x, cell.y), target);
  mode.OnAllComplete(land);
  mode.Play();
}

// ---- hints and the mask ----

void SubGameBoardView::HideHelp() {
  if (FingerManager* fingers = FingerManager::Instance()) fingers->HideAllFinger();
}

void SubGameBoardView::SetMergeMaskActive(bool active) {
  if (!m_mergeMask || active == *m_maskShown) return;
  *m_maskShown = active;
  if (active) {
    m_mergeMask->SetActive(true);
    if (BoardViewQueries::HasAgile("Dialog_MaskShow")) AgileManager::Mode2("Dialog_MaskShow", m_mergeMask).Play();
    return;
  }
  if (!BoardViewQueries::HasAgile("Dialog_MaskHide")) {
    m_mergeMask->SetActive(false);
    return;
  }
  engine::Ref<engine::GameObject> held(m_mergeMask);
  auto& mode = AgileManager::Mode2("Dialog_MaskHide", m_mergeMask);
  // The view may be gone when the animation ends: the flag outlives it.
  mode.OnAllComplete([shown = m_maskShown, held] {
    if (auto* g = held.get(); g && !*shown) g->SetActive(false);
  });
  mode.Play();
}

}  // namespace lk::sideboards
