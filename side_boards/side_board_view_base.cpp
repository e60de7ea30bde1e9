/*
 * Draws one side board and turns the rules' calls into animation, effects and sound. Init takes
 * the art area from the state's pool and finds its panels. InitGame then builds a grid view per
 * cell and an item view per item under those panels, so it has to come second. Item views are
 * owned by m_allBlocks; m_blocks and m_blockPool only point at them, as placed or free. Showing
 * and hiding both end in SetGameAreaActive, and a hide hands the area to the pool and clears every
 * pointer into it.
 */
#include "side_boards/side_board_view_base.h"

#include <algorithm>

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
#include "framework/window_service.h"
#include "hud/hud_manager.h"
#include "hud/ui_res_panel.h"
#include "shell/global_vars.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"
#include "side_boards/board_border.h"
#include "side_boards/side_board_core.h"
#include "tutorial/finger_manager.h"
#include "ui/agile_manager.h"
#include "ui/effect_manager.h"
#include "ui/game_audio_manager.h"
#include "ui/ui_window_manager.h"

namespace lk::sideboards {

namespace {
using CacheLevel = SceneObjectPool::CacheLevel;
using BackPoolMode = SceneObjectPool::BackPoolMode;

// The pool belongs to the current state, so it is looked up on each call and not kept. Null
// without an app or a state; callers check for that.
State::StateObjectPool* Pool() {
  State* state = App::Instance ? App::Instance->CurentState() : nullptr;
  return state ? &state->Pool() : nullptr;
}

// Null when there is no pool or the prefab cannot be made. The caller has to give the clone back
// through GiveBack.
engine::Transform* TakeClone(const std::string& name, engine::Transform* parent) {
  State::StateObjectPool* pool = Pool();
  engine::GameObject* obj = pool ? pool->CreatePrefab(name, parent, CacheLevel::NoRelease) : nullptr;
  if (!obj) return nullptr;
  obj->transform()->SetParent(parent, false);
  return obj->transform();
}

// Only an object the current pool knows goes back to it. Anything else, such as the bare area
// LoadGameArea makes when the template is missing, is just switched off.
void GiveBack(engine::GameObject* g) {
  if (!g) return;
  State::StateObjectPool* pool = Pool();
  if (pool && pool->IsCacheObject(g))
    pool->BackToPool(g, BackPoolMode::Hide);
  else
    g->SetActive(false);
}
void GiveBack(engine::Transform* t) {
  if (t) GiveBack(t->gameObject());
}

// Guards the kX by kY arrays: indices run from 0 to kX - 1 and kY - 1. The public calls may carry
// a position off the board, so lookups go through here first.
bool InGrid(int32_t x, int32_t y) { return x >= 0 && x < SideBoardViewBase::kX && y >= 0 && y < SideBoardViewBase::kY; }
void Sound(const std::string& name) { GameAudioManager::PlaySound(name); }

// Accepts an empty cell's null view, and skips a view that has no item to draw.
void Redraw(BlockView* view) {
  if (view && view->mergeItem) view->Refresh(false);
}

MergeReward::RewardType RewardTypeOf(CollectRewardType type) {
  switch (type) {
    case CollectRewardType::Coin:
      return MergeReward::RewardType::Coin;
    case CollectRewardType::Diamond:
      return MergeReward::RewardType::Diamond;
    case CollectRewardType::Exp:
      return MergeReward::RewardType::Exp;
    case CollectRewardType::Heart:
      return MergeReward::RewardType::Heart;
  }
  // Reached only by a number outside the enum, which then counts as Coin.
  return MergeReward::RewardType::Coin;
}
}  // namespace

SideBoardViewBase::SideBoardViewBase(SideBoardViewSetup setup, const BoardGeometry& geometry)
    : m_setup(std::move(setup)), m_geometry(geometry) {}

SideBoardViewBase::~SideBoardViewBase() {
  // The cells and the border pieces hang under the area's grid panel, so they are cleared away
  // before the area itself is given back. After a hide the area pointer is already null and
  // ReturnArea gives nothing back a second time.
  for (auto& column : m_grids)
    for (auto& grid : column)
      if (grid) grid->Destroy();
  ReturnBorder();
  ReturnArea();
}

// ---- set-up ----

void SideBoardViewBase::Init() {
  // The area comes first: NewBlock passes m_blockPanel to each item view it makes.
  LoadGameArea();
  InitBlockPool();
}

void SideBoardViewBase::LoadGameArea() {
  const std::string& name = m_setup.areaTemplate;
  engine::GameObject* rootObj = GlobalVars::mergeRoot.get();
  engine::Transform* root = rootObj ? rootObj->transform() : nullptr;
  m_gameArea = TakeClone(name, root);
  if (!m_gameArea) {
    // The board still plays without its art: an empty area carries the panels.
    GameDebug::LogError(m_setup.tag, name + " is missing; the board is drawn without its frame");
    engine::GameObject* obj = engine::Scene::Main().Create(name, root);
    obj->transform()->SetParent(root, false);
    m_gameArea = obj->transform();
  }
  // A pooled clone may still be hidden and placed as its last user left it, so pose, name and
  // active state are all set again.
  m_gameArea->SetLocalPosition(m_geometry.AREA_OFFSET);
  m_gameArea->SetLocalScale({1, 1, 1});
  m_gameArea->SetLocalEulerAngles({0, 0, 0});
  m_gameArea->gameObject()->SetName(name);
  m_gameArea->gameObject()->SetActive(true);
  m_blockPanel = AppExtensions::FindTransform(m_gameArea, "BlockPanel");
  m_gridPanel = AppExtensions::FindTransform(m_gameArea, "GridPanel");
  // With the area as fallback, both panels are non-null from here on and can serve as parents.
  if (!m_blockPanel) m_blockPanel = m_gameArea;
  if (!m_gridPanel) m_gridPanel = m_gameArea;
  // Taken after the panel fallback because the frame is parented to the block panel. It may stay
  // null; RefreshSelectFrame then does nothing.
  m_selectFrame = TakeClone(m_setup.selectFrameTemplate, m_blockPanel);
  if (m_selectFrame) {
    m_selectFrame->SetLocalPosition({0, 0, 0});
    m_selectFrame->gameObject()->SetActive(false);
  }
  m_angle4DirInstances.fill(nullptr);
  // The names count from 1 and the array from 0: "subgamebg_1_3" lands in slot 2. The pieces are
  // hidden because they serve only as templates that ProcessAngles4Dir clones. A missing piece
  // leaves its slot null.
  for (int32_t n = 1; n <= static_cast<int32_t>(m_angle4DirInstances.size()); ++n) {
    engine::Transform* piece = AppExtensions::FindTransform(m_gameArea, "subgamebg_1_" + std::to_string(n));
    if (!piece) continue;
    piece->gameObject()->SetActive(false);
    m_angle4DirInstances[n - 1] = piece->gameObject();
  }
  // The mask is looked up under the merge root, not under the area, so it is not part of what goes
  // back to the pool.
  m_underMask = nullptr;
  if (m_setup.underMask && root)
    if (engine::Transform* mask = AppExtensions::FindTransform(root, "MergeUnderMask"))
      m_underMask = mask->gameObject();
  // The background stays put while the grid moves by the kind's offset.
  bgTrans = AppExtensions::FindTransform(m_gameArea, "Bg");
  if (bgTrans) {
    // For example, an offset of (0, 50, 0) puts the background at (0, -50, 0), which cancels the
    // shift.
    const engine::Vector3 offset = GameUtils::GetAreaOffset(m_setup.kind);
    bgTrans->SetLocalPosition({-offset.x, -offset.y, -offset.z});
  }
}

void SideBoardViewBase::InitBlockPool() {
  // One view per cell, enough for a full board without making more during play.
  for (int32_t i = 0; i < kX * kY; ++i) m_blockPool.push_back(NewBlock());
}

// The vector holds unique_ptrs, so the raw pointers kept in m_blocks and m_blockPool stay valid
// when it grows. Views are not removed from it while the board view lives.
BlockView* SideBoardViewBase::NewBlock() {
  m_allBlocks.push_back(std::make_unique<BlockView>(m_blockPanel, m_setup.blockTemplate));
  BlockView* view = m_allBlocks.back().get();
  view->Disable();
  return view;
}

// Takes the view that has been free the longest and makes a new one when none is left, so the
// result is not null.
BlockView* SideBoardViewBase::GetFreeCapBlock() {
  BlockView* view = nullptr;
  if (m_blockPool.empty()) {
    view = NewBlock();
  } else {
    view = m_blockPool.front();
    m_blockPool.pop_front();
  }
  // The panel is passed each time because hiding the area detaches the free views from it.
  view->Enable(m_blockPanel);
  return view;
}

void SideBoardViewBase::InitGame() {
  GenGridView();
  // A position that is no cell keeps its marker item in the record but gets no item view.
  for (int32_t x = 0; x < kX; ++x)
    for (int32_t y = 0; y < kY; ++y)
      if (Board() && Board()->HasGridDatas(x, y)) CreateBlock(x, y);
  // Everything is built while the board is out of sight; ShowView switches the area on.
  if (m_gameArea) m_gameArea->gameObject()->SetActive(false);
}

// Can run again on a changed board: each old cell view is destroyed before its slot is filled
// anew. Positions without grid data keep a null slot, which GetGrid's callers have to allow for.
void SideBoardViewBase::GenGridView() {
  const SideBoardCore* board = Board();
  for (int32_t x = 0; x < kX; ++x)
    for (int32_t y = 0; y < kY; ++y) {
      if (m_grids[x][y]) m_grids[x][y]->Destroy();
      m_grids[x][y].reset();
      if (!board || !board->HasGridDatas(x, y)) continue;
      auto grid =
          std::make_unique<GridView>(x, y, m_gridPanel, CellPos(x, y), m_geometry.BLOCK_SCALE, m_setup.gridTemplate);
      grid->SetActive(true);
      // Gives the checkerboard: (0,0) and (1,1) have even sums and get one icon, (0,1) and (1,0)
      // the other.
      grid->SetSprite(GameUtils::GetGridBgIcon(m_setup.kind, (x + y) % 2 == 0));
      m_grids[x][y] = std::move(grid);
    }
  ProcessAngles4Dir();
}

// BorderPieces works out the outline from the board's shape alone, through the HasGridDatas test.
// Each result names a piece number, a position and the quarter of that position to cover; this
// method clones and places it.
void SideBoardViewBase::ProcessAngles4Dir() {
  const SideBoardCore* board = Board();
  State::StateObjectPool* pool = Pool();
  if (!board || !pool || !m_gridPanel) return;
  const auto pieces =
      sideboards::BorderPieces(kX, kY, [board](int32_t x, int32_t y) { return board->HasGridDatas(x, y); });
  for (const BorderPiece& piece : pieces) {
    // Piece numbers start at 1, so piece 3 uses slot 2, the template "subgamebg_1_3". A piece
    // without a template is left out and the rest of the border is still drawn.
    engine::GameObject* templ = m_angle4DirInstances[piece.piece - 1];
    engine::GameObject* clone = templ ? pool->CreateObject(templ, CacheLevel::NoRelease) : nullptr;
    if (!clone) continue;
    engine::Transform* t = clone->transform();
    // Kept so that ReturnBorder can give the clone back.
    m_gridAngles.push_back(t);
    t->SetParent(m_gridPanel, false);
    t->SetLocalScale(m_geometry.BLOCK_SCALE);
    t->SetLocalEulerAngles({0, 0, 0});
    // A quarter is half a cell: its half width after scaling shifts it off the position's centre.
    float h = 0;
    if (auto* sprite = clone->GetComponent<engine::SpriteRenderer>(); sprite && sprite->sprite) {
      const float ppu = sprite->sprite->pixelsPerUnit > 0 ? sprite->sprite->pixelsPerUnit : 1;
      // A sprite 60 pixels wide at 1 pixel per unit and scale 1 gives h = 30. Zero or negative
      // pixels per unit count as 1, which avoids a division by zero. Without a sprite h stays 0
      // and the piece sits on the centre.
      h = sprite->sprite->rect.width / ppu * m_geometry.BLOCK_SCALE.x / 2;
    }
    const float X = m_geometry.GetXPos(static_cast<float>(piece.x));
    const float Y = m_geometry.GetYPos(static_cast<float>(piece.y));
    const bool left = piece.quarter == BorderQuarter::TopLeft || piece.quarter == BorderQuarter::BottomLeft;
    const bool top = piece.quarter == BorderQuarter::TopLeft || piece.quarter == BorderQuarter::TopRight;
    // GetYPos is negated to get the local y. With X = 100, Y = 200 and h = 30, TopLeft goes to
    // (70, -170) and BottomRight to (130, -230). The half width serves for both axes, so the
    // pieces are taken to be square.
    t->SetLocalPosition({left ? X - h : X + h, top ? -Y + h : -Y - h, 0});
  }
}

void SideBoardViewBase::ReturnBorder() {
  for (engine::Transform* piece : m_gridAngles) GiveBack(piece);
  m_gridAngles.clear();
}

// Expects a cell without a view: it overwrites the slot and does not return an earlier view to the
// pool. It only assigns and places the item; the caller draws it with Redraw, or ShowView does so
// later.
void SideBoardViewBase::CreateBlock(int32_t x, int32_t y) {
  if (!InGrid(x, y)) return;
  auto item = Board() ? Board()->GetAreaItem(x, y) : nullptr;
  if (!item) {
    m_blocks[x][y] = nullptr;
    return;
  }
  BlockView* view = GetFreeCapBlock();
  m_blocks[x][y] = view;
  view->mergeItem = item;
  view->SetPosition(CellPos(x, y));
  view->isMoving = false;
  // A negative layer means the kind of board has none of its own, and the view keeps the layer it
  // has.
  if (m_setup.layer >= 0) view->SetCurrentLayer(m_setup.layer);
}

// Does nothing for an empty cell, so ClearView can call it for the whole grid. The view joins the
// back of the queue, while GetFreeCapBlock takes from the front.
void SideBoardViewBase::MakeBlockFree(int32_t x, int32_t y) {
  if (!InGrid(x, y) || !m_blocks[x][y]) return;
  m_blocks[x][y]->Disable();
  m_blockPool.push_back(m_blocks[x][y]);
  m_blocks[x][y] = nullptr;
}

// Null both off the board and for a cell without an item, so callers need only one check.
BlockView* SideBoardViewBase::GetBlock(int32_t x, int32_t y) const { return InGrid(x, y) ? m_blocks[x][y] : nullptr; }
GridView* SideBoardViewBase::GetGrid(int32_t x, int32_t y) const {
  return InGrid(x, y) ? m_grids[x][y].get() : nullptr;
}

// A position without a cell yields the origin, not an error.
engine::Vector3 SideBoardViewBase::GetGridPos(int32_t x, int32_t y) {
  GridView* grid = GetGrid(x, y);
  return grid ? grid->GetPos() : engine::Vector3{};
}

// ---- showing and hiding ----

void SideBoardViewBase::HideHud() {
  // The board lies under the map's HUD, which would cover it and take its taps.
  if (HudManager::IsAcitve()) HudManager::HideWithoutAnim();
}

void SideBoardViewBase::ShowView(std::function<void()> onComplete) {
  HideHud();
  ShowWindows();
  for (auto& column : m_blocks)
    for (BlockView* view : column)
      if (view) {
        // InitGame places the items without drawing them, so their first drawing happens here,
        // before the area is switched on.
        Redraw(view);
        view->PlayIdleAnimation();
      }
  SetGameAreaActive(true, std::move(onComplete));
}

void SideBoardViewBase::ClearView(bool showHud) {
  for (int32_t x = 0; x < kX; ++x)
    for (int32_t y = 0; y < kY; ++y) {
      // Freeing the items first matters: the hide in SetGameAreaActive detaches only the views in
      // m_blockPool, so an item still in a cell would go to the pool with the area.
      MakeBlockFree(x, y);
      if (m_grids[x][y]) m_grids[x][y]->Destroy();
      m_grids[x][y].reset();
    }
  // Has to run before HideView, since the border pieces are children of the area that is about to
  // be given up.
  ReturnBorder();
  HideView(showHud, nullptr);
}

void SideBoardViewBase::HideView(bool showHud, std::function<void()> onComplete) {
  HideWindows(showHud);
  SetGameAreaActive(false, std::move(onComplete));
  HideHelp();
}

// Runs two sets of animations side by side. The one on the whole area carries `action`; the ones
// on the single sprites carry the end of a hide. Where an animation is not available, its
// completion runs at once, so neither end is lost.
void SideBoardViewBase::SetGameAreaActive(bool show, std::function<void()> action) {
  auto done = SafeCall::Once(std::move(action));
  // After an earlier hide there is no area any more; only the completion is left to run.
  if (!m_gameArea) {
    if (done) done();
    return;
  }
  // Each show or hide takes a new number. The counter is shared with the completion below, so that
  // one can read it even after this view is gone.
  const uint64_t generation = ++*m_hideGeneration;
  m_gameArea->SetLocalPosition(m_geometry.AREA_OFFSET);
  if (show) {
    m_gameArea->gameObject()->SetActive(true);
    // Views that existed before the board was shown draw in the board's layer too.
    if (m_setup.layer >= 0)
      for (auto& column : m_blocks)
        for (BlockView* view : column)
          if (view) view->SetCurrentLayer(m_setup.layer);
  } else {
    // Free item views stay with the view, not with the pooled area.
    for (BlockView* view : m_blockPool)
      if (view->transform) view->transform->SetParent(nullptr, false);
  }
  // Entry 0 is the hide animation, entry 1 the show animation; kAgileItem below is indexed the
  // same way.
  const std::string areaAgile = kAgileArea[show ? 1 : 0];
  if (BoardViewQueries::HasAgile(areaAgile)) {
    auto& area = AgileManager::Mode2(areaAgile, m_gameArea->gameObject());
    area.AutoOriginal();
    if (done) area.OnAllComplete(done);
    area.Play();
  } else if (done) {
    done();
  }
  // Gathered after the area was switched on for a show, because the search leaves out inactive
  // objects. Disabled sprites are skipped too.
  std::vector<engine::SpriteRenderer*> renderers;
  for (auto* r : m_gameArea->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(false))
    if (r->enabled) renderers.push_back(r);
  // The end of the hide: the area leaves the screen and goes back to the pool with the frame, and
  // the HUD's side-game page hears of it once. A show started since then keeps the area.
  auto finish = [area = engine::Ref<engine::GameObject>(m_gameArea->gameObject()),
                 frame = engine::Ref<engine::GameObject>(m_selectFrame ? m_selectFrame->gameObject() : nullptr),
                 shared = m_hideGeneration, generation] {
    // For example, a hide takes number 5 and a show then raises the counter to 6: when the hide's
    // animation ends, 6 differs from 5 and the area stays in use.
    if (*shared != generation) return;
    if (engine::GameObject* g = area.get()) g->SetActive(false);
    MessageCenter::SendMessage(MessageName::ON_SUBGAMEBOARD_REFRESH);
    // The frame is a child of the area, so it goes back first.
    GiveBack(frame.get());
    GiveBack(area.get());
  };
  const std::string itemAgile = kAgileItem[show ? 1 : 0];
  // With nothing to animate, the sprites are made opaque and a hide finishes immediately.
  if (!BoardViewQueries::HasAgile(itemAgile) || renderers.empty()) {
    for (auto* r : renderers) r->SetAlpha(1);
    if (!show) finish();
  } else {
    for (size_t i = 0; i < renderers.size(); ++i) {
      // Only one sprite may end the hide, or the area would be given back several times. With 12
      // sprites that is index 11; the others play the same animation.
      const bool last = i + 1 == renderers.size();
      engine::Ref<engine::GameObject> obj(renderers[i]->gameObject());
      auto& item = AgileManager::Mode2(itemAgile, renderers[i]->gameObject());
      item.OnAllComplete([obj, last, show, finish] {
        // The hide finishes before the alpha is restored, so the last sprite does not flash up on
        // a visible area. The restored alpha matters because the pooled area is used again.
        if (!show && last) finish();
        if (auto* g = obj.get())
          if (auto* sr = g->GetComponent<engine::SpriteRenderer>()) sr->SetAlpha(1);
      });
      item.Play();
    }
  }
  if (engine::GameObject* under = m_underMask.get()) under->SetActive(false);
  // Has to follow the building of `finish`, which takes its references to the area and the frame
  // from these pointers.
  if (!show) {
    // From here the pool owns the area and the frame: the view no longer hands them back.
    m_gameArea = m_blockPanel = m_gridPanel = bgTrans = m_selectFrame = nullptr;
    m_angle4DirInstances.fill(nullptr);
  }
}

// Covers a view that is destroyed while it still holds its area. The frame goes first, as it hangs
// under the block panel.
void SideBoardViewBase::ReturnArea() {
  if (m_selectFrame) GiveBack(m_selectFrame);
  m_selectFrame = nullptr;
  if (m_gameArea) {
    // The item views live under the area's panel: they stay with the view, not with the pooled area.
    for (auto& block : m_allBlocks)
      if (block && block->transform) block->transform->SetParent(nullptr, false);
    GiveBack(m_gameArea);
  }
  m_gameArea = m_blockPanel = m_gridPanel = bgTrans = nullptr;
  m_angle4DirInstances.fill(nullptr);
}

// ---- cells and items ----

void SideBoardViewBase::RefreshItem(int32_t x, int32_t y) {
  // Brings one cell in line with the board's record. An item that already has a view keeps it and
  // only gets the new data; a new item gets a view; a cell without an item gives its view back.
  if (!InGrid(x, y)) return;
  auto item = Board() ? Board()->GetAreaItem(x, y) : nullptr;
  if (item) {
    if (m_blocks[x][y])
      m_blocks[x][y]->mergeItem = item;
    else
      CreateBlock(x, y);
    Redraw(m_blocks[x][y]);
  } else {
    MakeBlockFree(x, y);
  }
}

void SideBoardViewBase::RefreshArea() {
  for (int32_t x = 0; x < kX; ++x)
    for (int32_t y = 0; y < kY; ++y)
      if (Board() && Board()->HasGridDatas(x, y)) RefreshItem(x, y);
}

void SideBoardViewBase::UnlockGrid(Position pos) { Redraw(GetBlock(pos.x, pos.y)); }

// Only the cell counts here. The flight shown by PlayCollect uses its own object, so the item's
// view can go at once.
void SideBoardViewBase::CollectItem(const UserMergeData::MergeItem&, Position cell) { MakeBlockFree(cell.x, cell.y); }

void SideBoardViewBase::UpdateBlockCd(int32_t x, int32_t y, engine::TimeSpan cd, engine::TimeSpan autoCd) {
  if (BlockView* view = GetBlock(x, y)) view->Update(cd, autoCd);
}

void SideBoardViewBase::PlayBlockClickAnim(Position pos) {
  if (BlockView* view = GetBlock(pos.x, pos.y)) view->PlayClickAnimation();
}

void SideBoardViewBase::PlayBlockAnim(Position pos, std::string_view animation) {
  if (BlockView* view = GetBlock(pos.x, pos.y)) view->PlayAnimation(std::string(animation));
}

// Refreshes just the item backgrounds, which is less work than a full redraw.
void SideBoardViewBase::OnItemCountChange() {
  for (auto& column : m_blocks)
    for (BlockView* view : column)
      if (view && view->mergeItem) view->RefreshBg();
}

// ---- selection, moves and merges ----

void SideBoardViewBase::RefreshSelectFrame(Position pos, bool hideFrame) {
  if (!m_selectFrame) return;
  // A position off the board hides the frame just as `hideFrame` does, so the rules can pass such
  // a position to clear the selection.
  if (Position::IsAvailable(pos.x, pos.y) && !hideFrame) {
    if (auto* sprite = m_selectFrame->gameObject()->GetComponent<engine::SpriteRenderer>()) sprite->SetAlpha(1);
    m_selectFrame->SetLocalPosition(CellPos(pos.x, pos.y));
    m_selectFrame->gameObject()->SetActive(true);
  } else {
    m_selectFrame->gameObject()->SetActive(false);
  }
}

void SideBoardViewBase::MoveSelectBlock(Position pos, engine::Vector2 finger) {
  BlockView* view = GetBlock(pos.x, pos.y);
  if (!view || !m_blockPanel) return;
  engine::Camera* camera = GlobalVars::cameraGame ? GlobalVars::cameraGame : &engine::Camera::Main();
  // The finger goes from screen to world space and then into the block panel's space, in which the
  // items are placed. Setting z to 0 keeps the dragged item in the panel's plane.
  engine::Vector3 local = m_blockPanel->InverseTransformPoint(camera->ScreenToWorldPoint({finger.x, finger.y, 0}));
  local.z = 0;
  view->MoveByTouch(local);
}

void SideBoardViewBase::ResetSelectBlock(Position pos, bool refresh) {
  if (!Board() || !Board()->HasGridDatas(pos)) return;
  BlockView* view = GetBlock(pos.x, pos.y);
  if (!view) return;
  // The item slides back to its own cell, and is redrawn and put in normal sorting order only once
  // it has arrived.
  view->MoveTo(pos, [view, refresh] {
    if (refresh) Redraw(view);
    view->SetSortingOrder(BlockView::BlockOrder::Normal, false);
  });
}

// Either cell may be empty. With an item at (1,2) and nothing at (3,2), the swap moves its view to
// slot (3,2); the loop skips the empty slot and slides the view over. The slots change at once, so
// lookups by cell are right while the views still move.
void SideBoardViewBase::ExchangeBlock(Position a, Position b) {
  if (!InGrid(a.x, a.y) || !InGrid(b.x, b.y)) return;
  std::swap(m_blocks[a.x][a.y], m_blocks[b.x][b.y]);
  for (Position p : {a, b}) {
    BlockView* view = m_blocks[p.x][p.y];
    if (!view) continue;
    Redraw(view);
    // High order keeps the moving item above the resting ones until it lands.
    view->SetSortingOrder(BlockView::BlockOrder::High, false);
    view->MoveTo(p, [view] { view->SetSortingOrder(BlockView::BlockOrder::Normal, false); });
  }
  Sound("sound_itemmove");
}

void SideBoardViewBase::MergeItem(Position target, const UserMergeData::MergeItem& item) {
  // Draws what the record holds at the target, so the merged item has to be there before this
  // call. `item` only selects the sound.
  RefreshItem(target.x, target.y);
  if (BlockView* view = GetBlock(target.x, target.y)) view->PlayMergeSuccess("Effect_MergeBlock_Show");
  const auto* cfg = MergeDataManager::Instance;
  // The group's top level has its own sound. Below it the level is held to 1 to 7: level 3 plays
  // "sound_merge3", level 9 "sound_merge7" and level 0 "sound_merge1".
  if (cfg && item.mergeLevel == cfg->GetGroupMaxLevel(item.groupId))
    Sound("sound_mergemax");
  else
    Sound("sound_merge" + std::to_string(std::clamp(item.mergeLevel, 1, 7)));
  engine::Haptics::Play(engine::HapticType::Selection);
}

void SideBoardViewBase::MergeReward(Position from, Position to) {
  // The view belongs to the target cell from the start; only its movement begins at the merged
  // cell. The reward therefore has to be in the record already.
  CreateBlock(to.x, to.y);
  BlockView* view = GetBlock(to.x, to.y);
  if (!view) return;
  Redraw(view);
  view->MoveFromTo(from, to, nullptr, nullptr, "");
}

void SideBoardViewBase::RefreshProduce(Position from, Position to, std::function<void()> onFlyComplete) {
  BlockView* source = GetBlock(from.x, from.y);
  if (!source) return;
  Redraw(source);
  source->PlayAnimation("Ani_ContainerClick");
  engine::Haptics::Play(engine::HapticType::LightImpact);
  Sound("sound_create");
  // The new item takes its slot before it flies, so the slots match the record during the flight.
  CreateBlock(to.x, to.y);
  BlockView* view = GetBlock(to.x, to.y);
  // No item at the destination means no flight, so the completion runs straight away.
  if (!view) {
    if (onFlyComplete) onFlyComplete();
    return;
  }
  Redraw(view);
  view->MoveFromTo(from, to, std::move(onFlyComplete), nullptr, "");
}

// ---- timers, gifts, effects and tips ----

void SideBoardViewBase::PlayCellEffect(const std::string& name, Position cell, engine::Vector3 scale, float delay) {
  // The effect hangs on the cell's floor and not on its item, so it also works for an empty cell
  // and is not tied to an item view that may be reused.
  GridView* grid = GetGrid(cell.x, cell.y);
  if (!EffectManager::Instance || !grid || !grid->GetTrans()) return;
  auto effect = EffectManager::Instance->CreateEffect<ParticleEffect>(name);
  if (!effect->EffectObj()) return;
  effect->SetTarget(grid->GetTrans()->gameObject(), true, false);
  effect->SetLocalPosition({0, 0, 0});
  effect->SetScale(scale);
  effect->SetDelay(delay);
  effect->Play();
}

void SideBoardViewBase::PlayEffect(std::string_view name, Position cell) {
  PlayCellEffect(std::string(name), cell, {1, 1, 1}, 0);
}

void SideBoardViewBase::PlayBlockEffect(int32_t x, int32_t y, std::string_view name, bool uperBlock,
                                        bool animationEffect) {
  BlockView* view = GetBlock(x, y);
  if (!view) return;
  // The item's order is changed only while the effect plays; the completion puts it back to
  // normal.
  view->SetSortingOrder(uperBlock ? BlockView::BlockOrder::Low : BlockView::BlockOrder::High, false);
  view->PlayEffect(std::string(name), !animationEffect,
                   [view] { view->SetSortingOrder(BlockView::BlockOrder::Normal, false); });
}

void SideBoardViewBase::HideBlockEffect(int32_t x, int32_t y) {
  if (BlockView* view = GetBlock(x, y)) view->StopEffect();
}

void SideBoardViewBase::PlayContainerCdEnd(int32_t x, int32_t y) {
  if (BlockView* view = GetBlock(x, y)) view->PlayContainerCdEnd(x, y);
  // The delay of 1.25 holds the cell effect back, while the sound and the item's own cue start
  // now.
  PlayCellEffect("Effect_ContainerToGenerate", Position(x, y), {1, 1, 1}, 1.25f);
  Sound("sound_cdfinish");
}

void SideBoardViewBase::PlayGiftOpenEnd(int32_t x, int32_t y) {
  if (BlockView* view = GetBlock(x, y)) view->PlayGiftOpenEnd();
  Sound("sound_cdfinish");
}

// Decides for PlayContainerIdleEffect whether an item gets the cue; the cell's coordinates play no
// part here.
bool SideBoardViewBase::WantsIdleCue(int32_t, int32_t, const BlockView& view) const {
  return view.needPlayContainerIdle;
}

void SideBoardViewBase::PlayContainerIdleEffect() {
  for (int32_t x = 0; x < kX; ++x)
    for (int32_t y = 0; y < kY; ++y) {
      BlockView* view = m_blocks[x][y];
      // Items on the move are left alone. Effect and animation are checked separately below, so a
      // repeated call restarts neither while it is running.
      if (!view || view->isMoving || !WantsIdleCue(x, y, *view)) continue;
      if (!view->IsPlayingEffect()) view->PlayEffect("Effect_LightningTip", true, nullptr);
      if (!view->IsPlayingAnimation()) view->PlayAnimation("ContainerIdle");
    }
}

void SideBoardViewBase::ShowBlockTips(std::string_view icon, Position cell, std::string_view animation,
                                      std::string_view sound) {
  // One limit holds for the whole board, whatever the cell. After a tip at 10.0 seconds, a call at
  // 10.3 is dropped together with its animation and sound, and one at 10.5 shows. Real time is
  // used, so a changed game speed does not stretch the gap.
  const float now = static_cast<float>(engine::Clock::Get().RealtimeSinceStartup());
  // The first tip always shows, even within half a second of start-up.
  if (m_anyTipShown && now - m_lastTextTime < 0.5f) return;
  m_anyTipShown = true;
  m_lastTextTime = now;
  if (!animation.empty())
    if (BlockView* view = GetBlock(cell.x, cell.y)) view->PlayAnimation(std::string(animation));
  if (!sound.empty()) Sound(std::string(sound));
  // The text needs the cell's floor for its position. Without it the animation and the sound above
  // have still played.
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

void SideBoardViewBase::PlayCollect(Position cell, engine::Vector3 target, std::function<void()> onComplete) {
  auto done = SafeCall::Once(std::move(onComplete));
  // The landing glow goes on the window whose slot the flight ends on, if it is still there.
  auto land = [done, target, window = engine::Ref<engine::GameObject>(LandingWindow())] {
    // The completion comes before the glow and does not depend on it, so the rules move on even
    // when the window has closed.
    if (done) done();
    if (!EffectManager::Instance || !window.get()) return;
    auto effect = EffectManager::Instance->CreateEffect<ParticleEffect>("UIEffect_Time_hecheng");
    if (!effect->EffectObj()) return;
    effect->SetTarget(window.get(), true, false);
    effect->SetPosition(target);
    effect->SetScale({100, 100, 1});
    effect->Play();
  };
  State::StateObjectPool* pool = Pool();
  engine::GameObject* fly = pool ? pool->CreatePrefab("Effect_CollectFly", nullptr, CacheLevel::NoRelease) : nullptr;
  // Without the flying object or its animation the item lands at once, which still runs the
  // completion.
  if (!fly || !BoardViewQueries::HasAgile("CollectElement")) {
    if (!fly) GameDebug::LogError(m_setup.tag, "Effect_CollectFly is missing; the item lands at once");
    land();
    return;
  }
  // The item leaves the board as the flight starts: its icon is read now.
  auto item = Board() ? Board()->GetAreaItem(cell.x, cell.y) : nullptr;
  if (auto* elem = AppExtensions::FindComponent<engine::SpriteRenderer>(fly->transform(), "Ani/GameElem"))
    if (const auto* cfg = MergeDataManager::Instance; cfg && item)
      AppExtensions::SetSprite(elem, cfg->GetItemIcon(item->MergeId()));
  fly->SetActive(false);
  auto& mode = AgileManager::Mode1("CollectElement");
  mode.Object(fly).SetTimeScale(0.5f).MoveFromTo(GetGridPos(cell.x, cell.y), target);
  mode.OnAllComplete(land);
  mode.Play();
}

void SideBoardViewBase::PlayCollectResEffect(Position cell, CollectRewardType type, int32_t count,
                                             std::function<void()> onAllComplete) {
  GridView* grid = GetGrid(cell.x, cell.y);
  UIWindowManager* windows = UIWindowManager::Instance;
  // The panel is fetched only if it is already loaded. Otherwise there is nowhere to fly to and
  // the completion runs at once.
  if (!grid || !windows || !windows->HasLoad<UIResPanel>()) {
    if (onAllComplete) onAllComplete();
    return;
  }
  // The currency panel owns the flight: a board left while it flies does not end it.
  UIResPanel* panel = windows->Get<UIResPanel>();
  if (m_setup.activityFlights)
    panel->ActivityAreaPlayCollectEffect(grid->GetTrans(), RewardTypeOf(type), count, std::move(onAllComplete), cell.y,
                                         true);
  else
    panel->PlayCollectEffect(grid->GetTrans(), RewardTypeOf(type), count, std::move(onAllComplete), false, cell.y,
                             true);
}

// Without a window service the tip is dropped silently.
void SideBoardViewBase::ShowTips(const std::string& content) {
  if (!IWindowService::Current()) return;
  if (UIGameTips* tips = CurrentStateUI().Get<UIGameTips>()) tips->ShowLocalizationTips(content, 2);
}

// Unlike ShowBlockTips it has no half-second limit, and it shows the text at the parent's origin
// instead of at a cell.
void SideBoardViewBase::ShowImgTips(const std::string& imgName, engine::Transform* parent) {
  if (!EffectManager::Instance) return;
  auto effect = EffectManager::Instance->CreateEffect<AnimationEffect>("Effect_BlockText");
  engine::GameObject* obj = effect->EffectObj();
  if (!obj) return;
  if (auto* iconPart = AppExtensions::FindComponent<engine::SpriteRenderer>(obj->transform(), "Icon"))
    AppExtensions::SetSprite(iconPart, imgName);
  effect->SetTarget(parent ? parent->gameObject() : nullptr, true, false);
  effect->SetScale({100, 100, 1});
  effect->SetLocalPosition({0, 0, 0});
  effect->Play();
}

void SideBoardViewBase::StopBlockAgile(int32_t x, int32_t y) {
  if (BlockView* view = GetBlock(x, y)) view->StopAgile();
}

// ---- hints ----

void SideBoardViewBase::PlayClickFinger(Position pos, bool doubleClick) {
  // Set before the hand is started, because `done` may run within this call. Setting it afterwards
  // would leave it on with no hand to clear it.
  m_playingHelp = true;
  // The hand may end after the view has gone.
  auto done = SafeCall::Once([this, alive = std::weak_ptr<char>(m_life)] {
    // m_life ends with this view, so the check has to come before any member is touched.
    if (alive.expired()) return;
    m_HelpTime = 0;
    m_playingHelp = false;
  });
  FingerManager* fingers = FingerManager::Instance();
  GridView* floor = GetGrid(pos.x, pos.y);
  // With no hand to show, `done` runs here, so the help state does not stay switched on.
  if (!fingers || !floor) {
    done();
    return;
  }
  if (doubleClick)
    fingers->PlayDoubleClickFinger(floor->GetPos(), done);
  else
    fingers->PlayClickFinger(floor->GetPos(), done);
}

// Acts on all of the manager's fingers, not just the one this board started.
void SideBoardViewBase::HideHelp() {
  if (FingerManager* fingers = FingerManager::Instance()) fingers->HideAllFinger();
}

}  // namespace lk::sideboards
