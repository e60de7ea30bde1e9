// The bag page of the main board view: switching between the board and bag pages, drags and swaps
// inside the bag, the bag button's drop zone, the answers to pushes and the slot unlock steps.
#include <cmath>

#include "board/board_seams.h"
#include "board_screen/view/board_screen_seams.h"
#include "board_screen/view/board_view_queries.h"
#include "board_screen/view/merge_view_normal.h"
#include "engine/camera.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "shell/global_vars.h"
#include "ui/agile_manager.h"
#include "ui/effect_manager.h"
#include "ui/game_audio_manager.h"

namespace lk {

namespace {
IBoardScreenParts* Parts() { return Seam<IBoardScreenParts>::Find(); }

// Plays an agile animation on a page and calls back when it ends (at once without the animation).
void PlayPage(const std::string& agile, engine::Transform* page, const std::string& sound, std::function<void()> done) {
  // The sound comes before the check, so it is heard even when the page or the animation is
  // missing.
  if (!sound.empty()) GameAudioManager::PlaySound(sound);
  if (!page || !BoardViewQueries::HasAgile(agile)) {
    if (done) done();
    return;
  }
  auto& mode = AgileManager::Mode2(agile, page->gameObject());
  if (done) mode.OnAllComplete(std::move(done));
  mode.Play();
}
}  // namespace

// The bag is redrawn while its page is still hidden, then three steps follow through callbacks:
// the board page fades out, the pages change places, the bag page comes in. Idle animations wait
// for the last step. Where the animations are missing, the whole chain runs inside this call.
void MergeViewNormal::OpenMergeBag(Callback onComplete) {
  {
    // The braces end the pass before the page switch, which may run its callbacks synchronously.
    BoardViewQueries::Pass pass;
    for (int32_t x = 0; x < kX; ++x)
      for (int32_t y = 0; y < kY; ++y)
        if (BlockView* view = m_bagBlocks[x][y]) Redraw(view);
  }
  auto done = SafeCall::Once(std::move(onComplete));
  PlayPage("PlayArea_Hide", m_playArea, "", [this, done] {
    if (m_playArea) m_playArea->gameObject()->SetActive(false);
    if (m_bagArea) m_bagArea->gameObject()->SetActive(true);
    PlayPage("BagArea_Show", m_bagArea, "sound_switchbag", [this, done] {
      for (int32_t x = 0; x < kX; ++x)
        for (int32_t y = 0; y < kY; ++y)
          if (BlockView* view = m_bagBlocks[x][y]) view->PlayIdleAnimation();
      if (done) done();
    });
  });
}

// The reverse of OpenMergeBag, except that the items are redrawn after the board page has come in
// and not before.
void MergeViewNormal::CloseMergeBag(Callback onComplete) {
  auto done = SafeCall::Once(std::move(onComplete));
  PlayPage("BagArea_Hide", m_bagArea, "", [this, done] {
    if (m_bagArea) m_bagArea->gameObject()->SetActive(false);
    if (m_playArea) m_playArea->gameObject()->SetActive(true);
    PlayPage("PlayArea_Show", m_playArea, "sound_swtichboard", [this, done] {
      // This pass is still open while done runs, so board questions asked from there are answered
      // from the same scan.
      BoardViewQueries::Pass pass;
      for (int32_t x = 0; x < kX; ++x)
        for (int32_t y = 0; y < kY; ++y)
          if (BlockView* view = m_blocks[x][y]) {
            view->Refresh(false);
            view->PlayIdleAnimation();
          }
      if (done) done();
    });
  });
}

// The position is in screen coordinates, so the button is projected through the UI camera first;
// without that camera its position is taken as it is. The zone is a square reaching kBagButtonZone
// to each side of the button, edges excluded.
bool MergeViewNormal::IsInBagBtnArea(engine::Vector3 position) {
  auto* parts = Parts();
  if (!parts) return false;
  const engine::Vector3 world = parts->MenuGetBagBtnPos();
  const engine::Vector3 screen = GlobalVars::cameraUI ? GlobalVars::cameraUI->WorldToScreenPoint(world) : world;
  return std::fabs(position.x - screen.x) < kBagButtonZone && std::fabs(position.y - screen.y) < kBagButtonZone;
}

void MergeViewNormal::PlayUnlockBag(int32_t x, int32_t y, bool success) {
  BagGridView* grid = GetBagGridView(x, y);
  if (!grid) return;
  if (success)
    grid->PlayUnlockAnim();
  else
    grid->PlayLockShake();
}

// The gesture point goes from screen to world to the local space of the bag's panel, since views
// are placed relative to that panel.
void MergeViewNormal::MoveBagBlock(Position selectPosition, engine::Vector2 gesPosition) {
  if (!InGrid(selectPosition.x, selectPosition.y)) return;
  BlockView* view = m_bagBlocks[selectPosition.x][selectPosition.y];
  if (!view || !m_bagBlockPanel) return;
  engine::Camera* camera = GlobalVars::cameraGame ? GlobalVars::cameraGame : &engine::Camera::Main();
  const engine::Vector3 world = camera->ScreenToWorldPoint({gesPosition.x, gesPosition.y, 0});
  engine::Vector3 local = m_bagBlockPanel->InverseTransformPoint(world);
  // Keeps the dragged item in the plane of the panel, whatever depth the camera gave.
  local.z = 0;
  view->MoveByTouch(local);
}

void MergeViewNormal::ResetSelectBagBlock(Position selectPosition) {
  if (!InGrid(selectPosition.x, selectPosition.y)) return;
  BlockView* view = m_bagBlocks[selectPosition.x][selectPosition.y];
  if (!view) return;
  view->MoveTo(selectPosition, [view] {
    // Checked when the move ends and not when it starts, since the view may have lost its item on
    // the way.
    if (view->mergeItem) view->Refresh(false);
    view->SetSortingOrder(BlockView::BlockOrder::Low, false);
  });
}

void MergeViewNormal::ExchangeBagBlock(Position position1, Position position2) {
  if (!InGrid(position1.x, position1.y) || !InGrid(position2.x, position2.y)) return;
  // Only the table of views changes here; the merge logic is not touched. An empty slot swaps as a
  // null, so moving one item into a free slot works the same way.
  std::swap(m_bagBlocks[position1.x][position1.y], m_bagBlocks[position2.x][position2.y]);
  int held = 0;
  for (Position p : {position1, position2}) {
    BlockView* view = m_bagBlocks[p.x][p.y];
    if (!view) continue;
    ++held;
    Redraw(view);
    // Drawn above its neighbours while it travels, then back to Normal on landing.
    view->SetSortingOrder(BlockView::BlockOrder::High, false);
    view->MoveTo(p, [view] { view->SetSortingOrder(BlockView::BlockOrder::Normal, false); });
  }
  // Two items changing places make the sound; one item moving into a free slot (held is 1) stays
  // silent.
  if (held == 2) GameAudioManager::PlaySound("sound_itemmove");
}

void MergeViewNormal::OnPushToBag(bool success, Position pos) {
  auto* parts = Parts();
  if (parts) parts->MenuOnPushToBag(success);
  if (success) {
    if (BlockView* view = GetBlockView(pos)) view->SetLayer(BlockView::BlockLayer::Game);
    // An item that went into the bag has left its board cell free.
    OnAreaNotFull();
    return;
  }
  // With a locked bag the push fails because there is no bag to use, so the tip about a full one
  // is left out.
  if (!MergeLogic::Instance || !MergeLogic::Instance->IsBagUnlock()) return;
  if (parts)
    if (engine::Transform* button = parts->MenuBagButton()) ShowImgTips("tip_boardisfull", button);
}

}  // namespace lk
