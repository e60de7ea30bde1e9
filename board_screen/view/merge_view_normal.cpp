/*
 * Shows the main board and its bag as two tables of item views filed by cell, both served from one
 * shared pool of views. OnInit builds the area and the pool and must run before OnInitGame, which
 * fills the cells; OnClearView gives the views back. The merge logic decides what lies where: a
 * refresh reads the cell's item again, then takes, reuses or releases a view and redraws it.
 * Menus, bars and the task strip are reached through a seam that may be empty, and animations may
 * be missing, so calls to either are guarded.
 */
#include "board_screen/view/merge_view_normal.h"

#include <algorithm>

#include "board/config/merge_data_manager.h"
#include "board_screen/view/board_screen_seams.h"
#include "board_screen/view/board_view_queries.h"
#include "engine/camera.h"
#include "engine/clock.h"
#include "engine/haptics.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/state.h"
#include "shell/global_vars.h"
#include "shell/merge_project_setting.h"
#include "shell/setting_records.h"
#include "ui/agile_manager.h"
#include "ui/effect_manager.h"
#include "ui/game_audio_manager.h"

namespace lk {

namespace {
using CacheLevel = SceneObjectPool::CacheLevel;

State::StateObjectPool* Pool() {
  State* state = App::Instance ? App::Instance->CurentState() : nullptr;
  return state ? &state->Pool() : nullptr;
}

IBoardScreenParts* Parts() { return Seam<IBoardScreenParts>::Find(); }

// Gives null when there is no template and leaves the choice to the caller: the game area falls
// back to an empty object, while the select frame is simply left out.
engine::Transform* TakeClone(const std::string& name, engine::Transform* parent) {
  engine::GameObject* obj = nullptr;
  if (auto* pool = Pool()) obj = pool->CreatePrefab(name, parent, CacheLevel::NoRelease);
  if (!obj) return nullptr;
  obj->transform()->SetParent(parent, false);
  return obj->transform();
}

engine::Transform* MergeRootTransform() {
  engine::GameObject* root = GlobalVars::mergeRoot.get();
  return root ? root->transform() : nullptr;
}

void Sound(const std::string& name) { GameAudioManager::PlaySound(name); }

}  // namespace

MergeViewNormal::MergeViewNormal() = default;
MergeViewNormal::~MergeViewNormal() = default;

void MergeViewNormal::Register() {
  // Static because the seam goes on using the factory after this method returns.
  static MainViewFactory factory([] { return std::make_unique<MergeViewNormal>(); });
  Seam<IMainViewFactory>::Install(factory);
}

// The pool holds bare pointers to views owned by s_allBlocks, so it is emptied first. The cell
// tables are not touched; they have to be cleared beforehand, as OnClearView does, or they would
// point at deleted views.
void MergeViewNormal::DestroyAllBlocks() {
  m_blockPool.clear();
  s_allBlocks.clear();
}

// ---- set-up ----

void MergeViewNormal::OnInit() {
  // Must come first: the mask is searched for inside m_gameArea, and pooled views are created
  // under m_blockPanel.
  LoadGameArea();
  InitMergeMask();
  InitBlockPool();
}

// Takes the area clone and finds its panels by name. Each panel has a fallback, so the four panel
// pointers are set when this returns and later code can attach views to them.
void MergeViewNormal::LoadGameArea() {
  engine::Transform* root = MergeRootTransform();
  m_gameArea = TakeClone("MergeArea", root);
  if (!m_gameArea) {
    // Without its template the board still works headless: an empty area carries the panels.
    auto* obj = engine::Scene::Main().Create("MergeArea", root);
    obj->transform()->SetParent(root, false);
    m_gameArea = obj->transform();
  }
  // A reused clone may still carry the position, scale and rotation of its last use.
  m_gameArea->SetLocalPosition(MergeLogic::AREA_OFFSET);
  m_gameArea->SetLocalScale({1, 1, 1});
  m_gameArea->SetLocalEulerAngles({0, 0, 0});
  m_gameArea->gameObject()->SetName("MergeArea");
  m_gameArea->gameObject()->SetActive(true);
  m_playArea = AppExtensions::FindTransform(m_gameArea, "PlayArea");
  m_bagArea = AppExtensions::FindTransform(m_gameArea, "BagArea");
  if (m_playArea) {
    m_playArea->SetLocalPosition({0, 0, 0});
    m_playArea->gameObject()->SetActive(true);
  }
  // The board page starts on and the bag page off; OpenMergeBag turns this round.
  if (m_bagArea) {
    m_bagArea->SetLocalPosition({0, 0, 0});
    m_bagArea->gameObject()->SetActive(false);
  }
  m_blockPanel = AppExtensions::FindTransform(m_gameArea, "BlockPanel");
  m_gridPanel = AppExtensions::FindTransform(m_gameArea, "GridPanel");
  if (m_bagArea) {
    // The bag's panels have the same names as the board's, so they are searched for under
    // m_bagArea only.
    m_bagBlockPanel = AppExtensions::FindTransform(m_bagArea, "BlockPanel");
    m_bagGridPanel = AppExtensions::FindTransform(m_bagArea, "GridPanel");
  }
  // The board panels are settled before the bag panels, which fall back on them. With an empty
  // area all four end up as m_gameArea.
  if (!m_blockPanel) m_blockPanel = m_gameArea;
  if (!m_gridPanel) m_gridPanel = m_gameArea;
  if (!m_bagBlockPanel) m_bagBlockPanel = m_blockPanel;
  if (!m_bagGridPanel) m_bagGridPanel = m_gridPanel;
  // Created after the fallbacks, because it needs a parent that is sure to exist.
  m_selectFrame = TakeClone("SelectFrame", m_blockPanel);
  if (m_selectFrame) {
    m_selectFrame->SetLocalPosition({0, 0, 0});
    m_selectFrame->gameObject()->SetActive(false);
  }
  if (root) {
    // This mask lies under the merge root, outside the game area, so it is searched for from
    // there.
    engine::Transform* mask = AppExtensions::FindTransform(root, "MergeUnderMask");
    m_underMask = mask ? mask->gameObject() : nullptr;
  }
}

void MergeViewNormal::InitMergeMask() {
  m_mergeMask = m_gameArea ? AppExtensions::FindComponent<engine::SpriteRenderer>(m_gameArea, "MergeMask") : nullptr;
  if (m_mergeMask) m_mergeMask->gameObject()->SetActive(false);
  // Has to agree with the object just switched off, since SetMergeMaskActive ignores a request for
  // the state it believes it has.
  m_maskShown = false;
}

void MergeViewNormal::InitBlockPool() {
  // One view per board cell and ten to spare. The bag draws from the same pool, and
  // GetFreeCapBlock makes more when it runs dry.
  for (int32_t i = 0; i < kX * kY + 10; ++i) m_blockPool.push_back(CreateBlock());
}

BlockView* MergeViewNormal::CreateBlock() {
  // s_allBlocks owns the view and everything else keeps bare pointers. They stay valid as the list
  // grows, because only the owning pointers move and not the views.
  s_allBlocks.push_back(std::make_unique<BlockView>(m_blockPanel, BlockView::kTemplate));
  BlockView* view = s_allBlocks.back().get();
  view->transform->gameObject()->SetActive(false);
  return view;
}

// Views are taken from the front and returned at the back, so the one released last is reused
// last. Enable puts the view under the panel of the page that wants it.
BlockView* MergeViewNormal::GetFreeCapBlock(engine::Transform* parent) {
  BlockView* view = nullptr;
  if (m_blockPool.empty()) {
    view = CreateBlock();
  } else {
    view = m_blockPool.front();
    m_blockPool.pop_front();
  }
  view->Enable(parent);
  return view;
}

// Attaches views to items but draws nothing; the drawing follows in ShowView for the board and in
// OpenMergeBag for the bag. The area stays hidden until then.
void MergeViewNormal::OnInitGame() {
  GenGridView();
  for (int32_t x = 0; x < kX; ++x) {
    for (int32_t y = 0; y < kY; ++y) {
      CreateBlock(x, y);
      CreateBagBlock(x, y);
    }
  }
  if (m_gameArea) m_gameArea->gameObject()->SetActive(false);
}

void MergeViewNormal::GenGridView() {
  for (int32_t x = 0; x < kX; ++x) {
    for (int32_t y = 0; y < kY; ++y) {
      auto grid = std::make_unique<GridView>(x, y, m_gridPanel, CellPos(x, y), MergeLogic::BLOCK_SCALE);
      grid->SetSprite("grid_floor");
      // Half the cells show no floor, as in a chequerboard, yet each has its GridView, because
      // positions and effects are taken from it.
      grid->SetActive((x + y) % 2 == 1);
      m_grids[x][y] = std::move(grid);
      m_bagGrids[x][y] = std::make_unique<BagGridView>(x, y, m_bagGridPanel);
    }
  }
}

// Files a view for the cell's item without drawing it, so the caller has to redraw. A view already
// filed there is not returned to the pool, which is why RefreshItem calls this only for a cell
// without one.
void MergeViewNormal::CreateBlock(int32_t x, int32_t y) {
  if (!InGrid(x, y)) return;
  auto item = MergeLogic::Instance ? MergeLogic::Instance->GetAreaItem(x, y) : nullptr;
  if (!item) {
    m_blocks[x][y] = nullptr;
    return;
  }
  BlockView* view = GetFreeCapBlock(m_blockPanel);
  m_blocks[x][y] = view;
  view->mergeItem = item;
  view->SetPosition(CellPos(x, y));
  // A reused view may have been released in mid-move, and PlayContainerIdleEffect skips views
  // marked as moving.
  view->isMoving = false;
}

void MergeViewNormal::CreateBagBlock(int32_t x, int32_t y) {
  if (!InGrid(x, y)) return;
  auto item = MergeLogic::Instance ? MergeLogic::Instance->GetBagItem(x, y) : nullptr;
  if (!item) {
    m_bagBlocks[x][y] = nullptr;
    return;
  }
  BlockView* view = GetFreeCapBlock(m_bagBlockPanel);
  m_bagBlocks[x][y] = view;
  view->mergeItem = item;
  view->SetPosition(CellPos(x, y));
}

// Clearing the cell at the end keeps a second call from putting the same view into the pool twice,
// where two cells could then receive it.
void MergeViewNormal::MakeBlockFree(int32_t x, int32_t y) {
  if (!InGrid(x, y) || !m_blocks[x][y]) return;
  m_blocks[x][y]->Disable();
  m_blockPool.push_back(m_blocks[x][y]);
  m_blocks[x][y] = nullptr;
}

void MergeViewNormal::MakeBagBlockFree(int32_t x, int32_t y) {
  if (!InGrid(x, y) || !m_bagBlocks[x][y]) return;
  m_bagBlocks[x][y]->Disable();
  // Bag views return to the pool shared with the board; their parent is set anew when they are
  // next taken.
  m_blockPool.push_back(m_bagBlocks[x][y]);
  m_bagBlocks[x][y] = nullptr;
}

BlockView* MergeViewNormal::GetBlock(int32_t x, int32_t y) const { return InGrid(x, y) ? m_blocks[x][y] : nullptr; }

// Follows the open page, unlike GetBlock, which always answers for the board. With the bag open,
// (2,1) means a bag slot here and a board cell there.
BlockView* MergeViewNormal::GetBlockView(int32_t x, int32_t y) const {
  if (!InGrid(x, y)) return nullptr;
  return BagOpen() ? m_bagBlocks[x][y] : m_blocks[x][y];
}

GridView* MergeViewNormal::GetGrid(int32_t x, int32_t y) const { return InGrid(x, y) ? m_grids[x][y].get() : nullptr; }

BagGridView* MergeViewNormal::GetBagGridView(int32_t x, int32_t y) {
  return InGrid(x, y) ? m_bagGrids[x][y].get() : nullptr;
}

// Item views survive in the pool for the next OnInitGame, while the floor cells and bag slots are
// dropped and built again.
void MergeViewNormal::OnClearView() {
  for (int32_t x = 0; x < kX; ++x) {
    for (int32_t y = 0; y < kY; ++y) {
      MakeBlockFree(x, y);
      // Destroy has to come before reset: GridView has no destructor of its own, so reset alone
      // would delete the wrapper and leave its clone in the scene.
      if (m_grids[x][y]) m_grids[x][y]->Destroy();
      MakeBagBlockFree(x, y);
      if (m_bagGrids[x][y]) m_bagGrids[x][y]->Destroy();
      m_blocks[x][y] = nullptr;
      m_grids[x][y].reset();
      m_bagBlocks[x][y] = nullptr;
      m_bagGrids[x][y].reset();
    }
  }
}

// ---- drawing ----

void MergeViewNormal::Redraw(BlockView* view) {
  // Reset goes first, so that it cannot undo what the next two steps draw.
  view->Reset();
  view->RefreshBg();
  view->RefreshItem(false);
}

// The item bar is told of the selection even when there is no frame to show. An empty selection is
// passed as a position outside the grid, which hides the frame just as hideFrame does.
void MergeViewNormal::RefreshSelectFrame(Position position, bool hideFrame) {
  if (auto* parts = Parts()) {
    parts->ItemBarSetSelectPos(position, hideFrame);
    parts->ItemBarShowMergeItemPanel();
  }
  if (!m_selectFrame) return;
  if (InGrid(position.x, position.y) && !hideFrame) {
    // Moved under the panel of the open page each time, or it would stay on the hidden page after
    // a switch.
    m_selectFrame->SetParent(BagOpen() ? m_bagBlockPanel : m_blockPanel, false);
    // The area animations run over the renderers under the area, and a frame that was visible then
    // may have been faded with them.
    if (auto* sprite = m_selectFrame->gameObject()->GetComponent<engine::SpriteRenderer>()) sprite->SetAlpha(1);
    m_selectFrame->SetLocalPosition(CellPos(position.x, position.y));
    m_selectFrame->gameObject()->SetActive(true);
  } else {
    m_selectFrame->gameObject()->SetActive(false);
  }
}

void MergeViewNormal::ShowView(Callback action) {
  if (auto* parts = Parts()) {
    const int64_t code = MergeProjectSetting::CurrentCode();
    if (code == 319 || code == 351 || code == 3192) {
      parts->ShowWindow("UIMergeItemBar");
      parts->ShowWindow("UIMergeMenu");
    } else {
      parts->ShowWindow("UIMergeMenu");
      parts->ShowWindow("UIMergeItemBar");
    }
    parts->ShowWindow("UIMergeTask");
    parts->RebackBalloon();
  }
  // The view may have been closed on the bag page; it always opens on the board.
  if (m_playArea) {
    m_playArea->SetLocalPosition({0, 0, 0});
    m_playArea->gameObject()->SetActive(true);
  }
  if (m_bagArea) {
    m_bagArea->SetLocalPosition({0, 0, 0});
    m_bagArea->gameObject()->SetActive(false);
  }
  if (auto* parts = Parts()) parts->HideHud();
  {
    // Items are redrawn before the area is switched on, so the opening animation already shows the
    // current board.
    BoardViewQueries::Pass pass;
    for (int32_t x = 0; x < kX; ++x)
      for (int32_t y = 0; y < kY; ++y)
        if (BlockView* view = m_blocks[x][y]) {
          Redraw(view);
          if (!view->idleAnimName.empty()) view->PlayAnimation(view->idleAnimName);
        }
  }
  SetGameAreaActive(true, std::move(action));
}

// Runs two things side by side. The area animation ends by calling the action, while the item
// animations end in finish, which redraws the board after showing or switches the area off after
// hiding. Neither waits for the other, so the action may run before finish does. Without an area
// the call returns before either.
void MergeViewNormal::SetGameAreaActive(bool show, Callback action) {
  if (!m_gameArea) return;
  m_gameArea->SetLocalPosition(MergeLogic::AREA_OFFSET);
  // Switched on before the renderers are collected, because that search leaves out inactive
  // objects. When hiding, the area stays on until finish, so that the animation can be seen.
  if (show) m_gameArea->gameObject()->SetActive(true);
  const std::string areaAgile = show ? "MergeArea_Show" : "MergeArea_Hide";
  auto done = SafeCall::Once(std::move(action));
  if (BoardViewQueries::HasAgile(areaAgile)) {
    auto& area = AgileManager::Mode2(areaAgile, m_gameArea->gameObject());
    area.AutoOriginal();
    if (done) area.OnAllComplete(done);
    area.Play();
  } else if (done) {
    done();
  }

  // The area's end follows the last renderer that really animates: a transparent one is skipped.
  std::vector<engine::SpriteRenderer*> renderers;
  for (auto* r : m_gameArea->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(false))
    if (r->enabled && r->color.a != 0) renderers.push_back(r);
  const std::string itemAgile = show ? "MergeArea_Item_Show" : "MergeArea_Item_Hide";
  if (!BoardViewQueries::HasAgile(itemAgile)) {
    // Without the item animation each renderer goes straight to full alpha. The list is then
    // emptied, so finish runs further down within this call.
    for (auto* r : renderers) {
      if (show) Sound("sound_swtichboard");
      r->SetAlpha(1);
    }
    renderers.clear();
  }
  auto finish = [this, show] {
    if (show)
      RefreshArea();
    else if (m_gameArea)
      m_gameArea->gameObject()->SetActive(false);
  };
  // With no renderer left to animate, no animation end would call finish.
  if (renderers.empty()) finish();
  for (size_t i = 0; i < renderers.size(); ++i) {
    engine::SpriteRenderer* r = renderers[i];
    if (show) Sound("sound_swtichboard");
    // Only the last renderer carries finish; with 12 renderers that is index 11. They are started
    // in order with the same animation, so the refresh or the switch-off happens once, at the end.
    const bool last = i + 1 == renderers.size();
    // Held as a reference that can turn null, since the object may be destroyed while it animates.
    // Its alpha is then left alone, but finish still runs if it was the last.
    engine::Ref<engine::GameObject> obj(r->gameObject());
    auto& item = AgileManager::Mode2(itemAgile, r->gameObject());
    item.OnAllComplete([obj, last, finish] {
      if (auto* g = obj.get())
        if (auto* sr = g->GetComponent<engine::SpriteRenderer>()) sr->SetAlpha(1);
      if (last) finish();
    });
    item.Play();
  }
  // The mask under the area fades alongside; nothing waits for its end.
  if (m_underMask && BoardViewQueries::HasAgile(show ? "Dialog_MaskShow" : "Dialog_MaskHide")) {
    auto& mask = AgileManager::Mode2(show ? "Dialog_MaskShow" : "Dialog_MaskHide", m_underMask);
    mask.AutoOriginal();
    mask.Play();
  }
}

// The completion callback goes with the area animation and does not wait for the windows. The HUD
// is brought back last, after the board's windows have been told to hide.
void MergeViewNormal::HideView(bool showHud, Callback onComplete) {
  if (m_playArea) m_playArea->SetLocalPosition({0, 0, 0});
  if (m_bagArea) m_bagArea->SetLocalPosition({0, 0, 0});
  SetGameAreaActive(false, std::move(onComplete));
  if (auto* parts = Parts()) {
    parts->HideAllFinger();
    parts->HideBalloon();
    parts->HideWindow("UIMergeMenu");
    parts->HideWindow("UIMergeItemBar");
    parts->HideWindow("UIMergeTask");
  }
  // Switched off without a fade, and the flag is cleared with it; otherwise the next request to
  // show the mask would be ignored as already met.
  if (m_mergeMask) m_mergeMask->gameObject()->SetActive(false);
  m_maskShown = false;
  if (showHud)
    if (auto* parts = Parts()) parts->ShowHud();
}

// Brings one cell into line with the merge logic: no item releases the view, an item with a view
// reuses it, and an item without one takes a view from the pool. Calling it again on an unchanged
// cell only redraws.
void MergeViewNormal::RefreshItem(int32_t x, int32_t y) {
  if (!InGrid(x, y)) return;
  auto item = MergeLogic::Instance ? MergeLogic::Instance->GetAreaItem(x, y) : nullptr;
  if (!item) {
    MakeBlockFree(x, y);
    return;
  }
  if (m_blocks[x][y])
    m_blocks[x][y]->mergeItem = item;
  else
    CreateBlock(x, y);
  // Not null here: the item was found just above, so CreateBlock has filed a view for it.
  Redraw(m_blocks[x][y]);
}

void MergeViewNormal::RefreshArea() {
  // One pass covers the whole board; RefreshItem opens none itself, so a single cell refreshed
  // alone does without it.
  BoardViewQueries::Pass pass;
  for (int32_t x = 0; x < kX; ++x)
    for (int32_t y = 0; y < kY; ++y) RefreshItem(x, y);
}

// Redraws backgrounds only. Views are neither taken nor released, so cells whose item came or went
// need RefreshItem instead.
void MergeViewNormal::RefreshBg() {
  BoardViewQueries::Pass pass;
  for (int32_t x = 0; x < kX; ++x)
    for (int32_t y = 0; y < kY; ++y)
      if (m_blocks[x][y]) m_blocks[x][y]->RefreshBg();
}

void MergeViewNormal::RefreshBag() {
  BoardViewQueries::Pass pass;
  for (int32_t x = 0; x < kX; ++x)
    for (int32_t y = 0; y < kY; ++y) RefreshBag(x, y);
}

void MergeViewNormal::RefreshBag(int32_t x, int32_t y) {
  if (!InGrid(x, y)) return;
  // Before the check for an item, because an empty or locked slot has to show its lock state too.
  if (m_bagGrids[x][y]) m_bagGrids[x][y]->Refresh();
  auto item = MergeLogic::Instance ? MergeLogic::Instance->GetBagItem(x, y) : nullptr;
  if (!item) {
    MakeBagBlockFree(x, y);
    return;
  }
  if (m_bagBlocks[x][y])
    m_bagBlocks[x][y]->mergeItem = item;
  else
    CreateBagBlock(x, y);
  Redraw(m_bagBlocks[x][y]);
}

void MergeViewNormal::UpdateBlockCd(int32_t x, int32_t y, engine::TimeSpan tempTimeSpan,
                                    engine::TimeSpan tempAutoTimeSpan) {
  // Countdowns on the board run on while the bag page is open, hence GetBlock and not
  // GetBlockView.
  if (BlockView* view = GetBlock(x, y)) view->Update(tempTimeSpan, tempAutoTimeSpan);
}

void MergeViewNormal::UpdateBagBlockCd(int32_t x, int32_t y, engine::TimeSpan tempTimeSpan) {
  // Bag items get an empty second time span, so only the first countdown is passed to them.
  if (InGrid(x, y) && m_bagBlocks[x][y]) m_bagBlocks[x][y]->Update(tempTimeSpan, engine::TimeSpan());
}

// m_maskShown is the state last asked for, not what is visible: during a fade-out it is already
// false while the object is still on.
void MergeViewNormal::SetMergeMaskActive(bool active) {
  if (!m_mergeMask || active == m_maskShown) return;
  m_maskShown = active;
  engine::GameObject* mask = m_mergeMask->gameObject();
  if (active) {
    mask->SetActive(true);
    if (BoardViewQueries::HasAgile("Dialog_MaskShow")) AgileManager::Mode2("Dialog_MaskShow", mask).Play();
    return;
  }
  if (!BoardViewQueries::HasAgile("Dialog_MaskHide")) {
    mask->SetActive(false);
    return;
  }
  // The mask may be destroyed before the fade ends, so the callback holds a reference that can
  // turn null.
  engine::Ref<engine::GameObject> held(mask);
  auto& mode = AgileManager::Mode2("Dialog_MaskHide", mask);
  mode.OnAllComplete([this, held] {
    // A show asked for meanwhile keeps the mask.
    if (auto* g = held.get(); g && !m_maskShown) g->SetActive(false);
  });
  mode.Play();
}

// World position of a cell on the open page. A cell outside the grid gives the zero vector, which
// looks like a real position, so callers that care check InGrid first, as ShowBlockTips does.
engine::Vector3 MergeViewNormal::GetGridPos(int32_t x, int32_t y) {
  if (!InGrid(x, y)) return {};
  if (BagOpen()) return m_bagGrids[x][y] ? m_bagGrids[x][y]->GetPos() : engine::Vector3();
  return m_grids[x][y] ? m_grids[x][y]->GetPos() : engine::Vector3();
}

// ---- moves, merges, production ----

void MergeViewNormal::MoveSelectBlock(Position selectPosition, engine::Vector2 gesPosition) {
  BlockView* view = GetBlock(selectPosition);
  if (!view || !m_blockPanel) return;
  engine::Camera* camera = GlobalVars::cameraGame ? GlobalVars::cameraGame : &engine::Camera::Main();
  const engine::Vector3 world = camera->ScreenToWorldPoint({gesPosition.x, gesPosition.y, 0});
  // Views are placed relative to their panel, so the world point is converted before the move; z
  // is cleared to keep the item in the panel's plane.
  engine::Vector3 local = m_blockPanel->InverseTransformPoint(world);
  local.z = 0;
  view->MoveByTouch(local);
}

// Sends a dragged item back to its own cell. With refresh false only the background is redrawn on
// arrival. It ends at the Normal order, while the bag's counterpart ends at Low.
void MergeViewNormal::ResetSelectBlock(Position selectPosition, bool refresh) {
  BlockView* view = GetBlock(selectPosition);
  if (!view) return;
  view->MoveTo(selectPosition, [view, refresh] {
    if (view->mergeItem) {
      if (refresh)
        view->Refresh(false);
      else
        view->RefreshBg();
    }
    view->SetSortingOrder(BlockView::BlockOrder::Normal, false);
  });
}

void MergeViewNormal::ExchangeBlock(Position position1, Position position2) {
  if (!InGrid(position1.x, position1.y) || !InGrid(position2.x, position2.y)) return;
  // The views change cells in the table first, and each then moves to the cell it is now filed
  // under. Later calls for either cell therefore find the right view while the two are still on
  // their way.
  std::swap(m_blocks[position1.x][position1.y], m_blocks[position2.x][position2.y]);
  for (Position p : {position1, position2}) {
    BlockView* view = m_blocks[p.x][p.y];
    if (!view) continue;
    Redraw(view);
    view->SetSortingOrder(BlockView::BlockOrder::High, false);
    view->MoveTo(p, [view] { view->SetSortingOrder(BlockView::BlockOrder::Normal, false); });
  }
  // Plays for a move to an empty cell as well, unlike in the bag, where it takes two items.
  Sound("sound_itemmove");
}

void MergeViewNormal::MergeItem(Position position, const UserMergeData::MergeItem& mergeItem) {
  // First, so that the view shows the merged item before its success animation starts.
  RefreshItem(position.x, position.y);
  if (BlockView* view = GetBlock(position)) view->PlayMergeSuccess("Effect_MergeBlock_Show");
  const auto* cfg = MergeDataManager::Instance;
  // The top of a chain has its own sound, whatever its level; a chain ending at level 7 does not
  // play sound_merge7 there.
  if (cfg && mergeItem.mergeLevel == cfg->GetGroupMaxLevel(mergeItem.groupId)) {
    Sound("sound_mergemax");
  } else {
    // There are seven merge sounds, so the level is limited to that range: 9 plays sound_merge7
    // and 0 plays sound_merge1.
    Sound("sound_merge" + std::to_string(std::clamp(mergeItem.mergeLevel, 1, 7)));
  }
  engine::Haptics::Play(engine::HapticType::Selection);
}

void MergeViewNormal::UnlockGrid(Position position) {
  // The item is not read again; the view redraws the mergeItem it already holds.
  if (BlockView* view = GetBlock(position)) Redraw(view);
}

void MergeViewNormal::MergeReward(Position fromPos, Position rewardPos) {
  // The new view is filed under its target cell at once and only its picture travels from fromPos,
  // so lookups for rewardPos find it during the flight.
  CreateBlock(rewardPos);
  BlockView* view = GetBlock(rewardPos);
  if (!view) return;
  Redraw(view);
  view->MoveFromTo(fromPos, rewardPos, nullptr, nullptr, "");
}

// Redraws and animates the clicked container, then lets its product fly to its cell. onFlyComplete
// is handed to that flight, so it is not called when the method returns early for want of a
// source, an item or a product view.
void MergeViewNormal::RefreshProduce(Position containerPos, Position producePos, Callback onFlyComplete) {
  BlockView* source = GetBlock(containerPos);
  if (!source) return;
  Redraw(source);
  source->PlayAnimation("Ani_ContainerClick");
  engine::Haptics::Play(engine::HapticType::LightImpact);
  auto item = MergeLogic::Instance ? MergeLogic::Instance->GetAreaItem(containerPos.x, containerPos.y) : nullptr;
  if (!item) return;
  if (item->GetMergeItemType() == UserMergeData::MergeItemType::ContainerBag) {
    if (auto bag = BoardViewQueries::GetContainerBag(item->containerBagGroupId)) {
      // From here on the basket is judged by the item it holds, so the booster look and the trail
      // depend on what is inside.
      item = bag->GetItem();
      if (!item) return;
    }
  }
  // Booster mode changes only what comes out of base containers; other sources look the same with
  // or without it.
  const bool booster = BoardViewQueries::IsBoosterModeOn() && ChainSettingData::Instance &&
                       ChainSettingData::Instance->IsBaseContainer(item->groupId);
  std::string trail = booster ? "Effect_TailViolet" : "";
  // This group's trail replaces the booster trail, so it has to be set after it.
  if (item->groupId == 53) trail = "Effect_TailMagichat";
  CreateBlock(producePos);
  BlockView* view = GetBlock(producePos);
  if (!view) return;
  // The steps of Redraw written out, because the item is drawn with the booster flag here; a
  // callback of the flight later draws it again without the flag.
  view->Reset();
  view->RefreshBg();
  view->RefreshItem(booster);
  Sound(booster ? "sound_energyboostdrop" : "sound_create");
  auto done = SafeCall::Once(std::move(onFlyComplete));
  view->MoveFromTo(
      containerPos, producePos,
      [view, booster, done] {
        // Asked again at this point, since the mode may have ended and the item may have gone
        // during the flight.
        if (booster && view->mergeItem && MergeLogic::Instance && MergeLogic::Instance->IsBoosterMode())
          view->PlayEffect("Effect_Doubleup", true, nullptr);
        if (done) done();
      },
      [view] {
        if (view->mergeItem) view->RefreshItem(false);
      },
      trail);
}

void MergeViewNormal::PlayContainerCdEnd(int32_t x, int32_t y) {
  BlockView* view = GetBlockView(x, y);
  if (!view) return;
  view->PlayContainerCdEnd(x, y);
  // Hung on the cell and not on the item view, so it stays in place if the item is moved before or
  // while it plays.
  PlayEffect("Effect_ContainerToGenerate", Position(x, y), {1, 1, 1}, 1.25f);
  Sound("sound_cdfinish");
}

void MergeViewNormal::PlayGiftOpenEnd(int32_t x, int32_t y) {
  BlockView* view = GetBlockView(x, y);
  if (!view) return;
  view->PlayGiftOpenEnd();
  Sound("sound_cdfinish");
}

void MergeViewNormal::PlayContainerCdStart(int32_t x, int32_t y) {
  BlockView* view = GetBlockView(x, y);
  if (!view) return;
  view->PlayContainerCdStart();
  Sound("sound_entercd");
}

// The collected data is not needed: the view only leaves its cell and returns to the pool.
void MergeViewNormal::CollectItem(const MergeData::CollectItem&, Position position) { MakeBlockFree(position); }

void MergeViewNormal::PlayCollectResEffect(Position position, MergeReward::RewardType type, int32_t count,
                                           Callback onAllComplete) {
  auto* parts = Parts();
  if (!parts || !InGrid(position.x, position.y)) return;
  engine::Transform* floor = m_grids[position.x][position.y] ? m_grids[position.x][position.y]->GetTrans() : nullptr;
  // This reward goes to the item bar and always starts from the board cell; onAllComplete is not
  // used on this path.
  if (type == MergeReward::RewardType::BP) {
    parts->ItemBarOnCollectBP(floor, position);
    return;
  }
  engine::Transform* from = floor;
  // With the bag open the resources start from the bag slot, since the board cell lies on the
  // hidden page.
  if (BagOpen() && m_bagGrids[position.x][position.y]) from = m_bagGrids[position.x][position.y]->GetTrans();
  parts->ResPanelPlayCollectEffect(from, type, count, SafeCall::Once(std::move(onAllComplete)), false, position.y,
                                   true);
}

// Lets a picture of the collected item fly to its place on the task, then tells the task strip and
// the caller. An index outside the task's collects ends the call without either.
void MergeViewNormal::PlayCollect(int32_t collectIndex, const MergeTask::TaskItem& taskItem, Position collectPos,
                                  Callback onComplete, bool fromBag) {
  auto* parts = Parts();
  engine::GameObject* fly = nullptr;
  if (auto* pool = Pool()) fly = pool->CreatePrefab("Effect_CollectFly", nullptr, CacheLevel::NoRelease);
  if (!fly || collectIndex < 0 || collectIndex >= static_cast<int32_t>(taskItem.collects.size())) return;
  if (auto* elem = AppExtensions::FindComponent<engine::SpriteRenderer>(fly->transform(), "Ani/GameElem")) {
    const auto* cfg = MergeDataManager::Instance;
    if (cfg && taskItem.collects[collectIndex])
      AppExtensions::SetSprite(elem, cfg->GetItemIcon(taskItem.collects[collectIndex]->mergeId));
  }
  fly->SetActive(false);
  engine::Vector3 target;
  if (parts) {
    // Sub tasks have their places on the car and others on their card, so the target is asked for
    // differently.
    target = taskItem.type == MergeTask::TaskType::Sub ? parts->TaskGetCarCollectPos(collectIndex)
                                                       : parts->TaskGetCollectPosition(taskItem, collectIndex);
  }
  engine::Vector3 start;
  // An item from the bag starts at the bag button, which reacts as it does to a successful push.
  // Otherwise the flight starts at the item's cell on the open page.
  if (fromBag) {
    if (parts) {
      start = parts->MenuGetBagBtnPos();
      parts->MenuOnPushToBag(true);
    }
  } else {
    start = GetGridPos(collectPos.x, collectPos.y);
  }
  auto done = SafeCall::Once(std::move(onComplete));
  // A copy of the task, because the reference belongs to the caller and may be gone when the
  // flight ends.
  auto task = std::make_shared<MergeTask::TaskItem>(taskItem);
  if (!BoardViewQueries::HasAgile("CollectElement")) {
    if (auto* p = Parts()) p->TaskOnCollectFlyEnd(*task);
    if (done) done();
    return;
  }
  auto& mode = AgileManager::Mode1("CollectElement");
  mode.Object(fly).SetTimeScale(0.5f).MoveFromTo(start, target);
  // The parts are looked up again on arrival, as they may have changed or gone during the flight.
  mode.OnAllComplete([task, done] {
    if (auto* p = Parts()) p->TaskOnCollectFlyEnd(*task);
    if (done) done();
  });
  mode.Play();
}

// The cell is drawn only when the flying icon arrives. mergeId chooses that icon alone; the item
// itself is read from the merge logic on arrival, so it must already lie at toPos by then.
void MergeViewNormal::AddItemToMergeArea(int32_t mergeId, Position toPos) {
  auto* parts = Parts();
  const auto* cfg = MergeDataManager::Instance;
  auto arrive = [this, toPos] {
    // Has to run before GetBlock, since the cell may have had no view until now.
    RefreshItem(toPos.x, toPos.y);
    BlockView* view = GetBlock(toPos);
    if (!view || !EffectManager::Instance || !view->effectParent) return;
    auto effect = EffectManager::Instance->CreateEffect<ParticleEffect>("Effect_TouchdownPar");
    effect->SetTarget(view->effectParent->gameObject(), true, false);
    effect->SetScale({1, 1, 1}).SetLocalPosition({0, 0, 0});
    effect->OnComplete([view] { view->SetSortingOrder(BlockView::BlockOrder::Normal, false); });
    effect->Play();
    Sound("sound_bufferdrop");
  };
  // Without the task strip there is no flight, so the arrival takes place at once.
  if (!parts) {
    arrive();
    return;
  }
  parts->TaskOnAddRewardToMergeArea(cfg ? cfg->GetItemIcon(mergeId) : std::string(), toPos, SafeCall::Once(arrive));
}

void MergeViewNormal::OnAreaFull() {
  if (auto* parts = Parts()) parts->MenuOnAreaFull();
}
void MergeViewNormal::OnAreaNotFull() {
  if (auto* parts = Parts()) parts->MenuOnAreaNotFull();
}
void MergeViewNormal::RefreshRewardItems() {
  if (auto* parts = Parts()) parts->TaskRefreshGiftBtn(false);
}
void MergeViewNormal::OnItemCountChange() {
  if (auto* parts = Parts()) parts->TaskTrySortFinishedItem();
}
void MergeViewNormal::ShowTips(const std::string& content) {
  if (auto* parts = Parts()) parts->ShowLocalizationTips(content, 2);
}

// At most one tip per half second, counted over all cells. After a tip at 10.0 s, one at 10.25 is
// dropped along with its animation and sound, and one at 10.5 shows. A dropped tip does not
// restart the count.
void MergeViewNormal::ShowBlockTips(const std::string& iconStr, Position blockPos, const std::string& blockAnim,
                                    const std::string& soundStr) {
  const float now = static_cast<float>(engine::Clock::Get().RealtimeSinceStartup());
  // The first tip of the run always shows, even within half a second of start-up.
  if (m_anyTipShown && now - m_lastTextTime < 0.5f) return;
  m_anyTipShown = true;
  m_lastTextTime = now;
  if (!blockAnim.empty())
    if (BlockView* view = GetBlock(blockPos)) view->PlayAnimation(blockAnim);
  if (!soundStr.empty()) Sound(soundStr);
  if (!EffectManager::Instance || !InGrid(blockPos.x, blockPos.y)) return;
  auto effect = EffectManager::Instance->CreateEffect<AnimationEffect>("Effect_BlockText");
  engine::GameObject* obj = effect->EffectObj();
  if (!obj) return;
  if (auto* iconPart = AppExtensions::FindComponent<engine::SpriteRenderer>(obj->transform(), "Icon"))
    AppExtensions::SetSprite(iconPart, iconStr);
  engine::Transform* parent = BagOpen() ? m_bagBlockPanel : m_blockPanel;
  effect->SetTarget(parent ? parent->gameObject() : nullptr, true, false);
  effect->SetScale({100, 100, 1});
  // The tip hangs under the page's panel but stands at the world position of the cell, so this is
  // SetPosition and not SetLocalPosition.
  effect->SetPosition(GetGridPos(blockPos.x, blockPos.y));
  effect->Play();
}

// Shows the same effect on a given parent and not on a cell; the half-second limit of
// ShowBlockTips does not apply here.
void MergeViewNormal::ShowImgTips(const std::string& imgName, engine::Transform* parent) {
  if (!EffectManager::Instance) return;
  auto effect = EffectManager::Instance->CreateEffect<AnimationEffect>("Effect_BlockText");
  engine::GameObject* obj = effect->EffectObj();
  if (!obj) return;
  if (auto* iconPart = AppExtensions::FindComponent<engine::SpriteRenderer>(obj->transform(), "Icon"))
    AppExtensions::SetSprite(iconPart, imgName);
  effect->SetTarget(parent ? parent->gameObject() : nullptr, true, false);
  effect->SetScale({100, 100, 1});
  effect->SetPosition({0, 0, 0});
  effect->Play();
}

void MergeViewNormal::PlayEffect(const std::string& effectName, Position p, engine::Vector3 scale, float delay) {
  if (!EffectManager::Instance || !InGrid(p.x, p.y)) return;
  // Hung on the cell of the open page, since an effect on the other page would be hidden with it.
  engine::Transform* parent = BagOpen() ? (m_bagGrids[p.x][p.y] ? m_bagGrids[p.x][p.y]->GetTrans() : nullptr)
                                        : (m_grids[p.x][p.y] ? m_grids[p.x][p.y]->GetTrans() : nullptr);
  if (!parent) return;
  auto effect = EffectManager::Instance->CreateEffect<ParticleEffect>(effectName);
  effect->SetTarget(parent->gameObject(), true, false);
  effect->SetLocalPosition({0, 0, 0});
  effect->SetScale(scale);
  effect->SetDelay(delay);
  effect->Play();
}

// Changes the order of the item and not of the effect: with uperBlock true the item drops to Low
// so that the effect lies above it, otherwise it rises to High. When the effect ends the order
// returns to Normal. Without a view the callback is not called.
void MergeViewNormal::PlayBlockEffect(int32_t x, int32_t y, const std::string& effectName, bool uperBlock,
                                      bool animationEffect, Callback onComplete) {
  BlockView* view = GetBlockView(x, y);
  if (!view) return;
  view->SetSortingOrder(uperBlock ? BlockView::BlockOrder::Low : BlockView::BlockOrder::High, false);
  auto done = SafeCall::Once(std::move(onComplete));
  // The flag goes on inverted: BlockView is asked for the opposite of animationEffect.
  view->PlayEffect(effectName, !animationEffect, [view, done] {
    view->SetSortingOrder(BlockView::BlockOrder::Normal, false);
    if (done) done();
  });
}

void MergeViewNormal::HideBlockEffect(int32_t x, int32_t y) {
  if (BlockView* view = GetBlockView(x, y)) view->StopEffect();
}

void MergeViewNormal::PlayContainerHelp(int32_t x, int32_t y, bool loop) {
  if (BlockView* view = GetBlockView(x, y)) view->PlayHelpContainer(loop);
}

void MergeViewNormal::StopBlockAgile(int32_t x, int32_t y) {
  if (BlockView* view = GetBlockView(x, y)) view->StopAgile();
}

void MergeViewNormal::PlayChangeContainerBagItem(int32_t x, int32_t y) {
  BlockView* view = GetBlockView(x, y);
  if (!view) return;
  // The running animation is stopped first, so that it does not work on the view together with the
  // change animation.
  view->StopAgile();
  view->PlayChangeContainerBagItem();
}

void MergeViewNormal::PlayBlockClickAnim(int32_t x, int32_t y) {
  if (BlockView* view = GetBlockView(x, y)) view->PlayClickAnimation();
}

void MergeViewNormal::PlayBlockAnimation(int32_t x, int32_t y, const std::string& name) {
  if (BlockView* view = GetBlockView(x, y)) view->PlayAnimation(name);
}

void MergeViewNormal::ShowTranslatorTip(Position targetPosition, int32_t materialMergeId) {
  if (auto* parts = Parts()) parts->ItemBarShowTranslatorTip(GetBlockView(targetPosition), materialMergeId);
}

void MergeViewNormal::PlayCollectDancePartyItemEffect(Position position) {
  auto* parts = Parts();
  if (!parts || !InGrid(position.x, position.y) || !m_grids[position.x][position.y]) return;
  // Always starts from the board's floor cell, whichever page is open.
  parts->ItemBarOnCollectDancePartyItem(m_grids[position.x][position.y]->GetTrans());
}

}  // namespace lk
