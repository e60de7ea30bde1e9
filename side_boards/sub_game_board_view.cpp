#include "side_boards/sub_game_board_view.h"

#include "board/game_utils.h"
#include "board_screen/view/block_view.h"
#include "board_screen/view/board_view_queries.h"
#include "board_screen/view/grid_view.h"
#include "engine/object.h"
#include "engine/scene_renderers.h"
#include "framework/app_extensions.h"
#include "framework/window_service.h"
#include "hud/hud_manager.h"
#include "shell/windows/state_ui_access.h"
#include "side_boards/sub_game_logic.h"
#include "side_boards/sub_game_windows.h"
#include "side_boards/ui_merge_item_bar_sub_game.h"
#include "ui/agile_manager.h"
#include "ui/game_audio_manager.h"

namespace lk::sideboards {

namespace {

SideBoardViewSetup SetupOf(int32_t subGame) {
  const SubGame kind = static_cast<SubGame>(subGame);
  SideBoardViewSetup setup{kind, SubGameName(kind) + "MergeArea", "SelectFrame", GridView::kTemplate,
                           BlockView::kTemplate};
  setup.tag = "MergeViewSubGame";
  setup.underMask = true;
  return setup;
}

// The board panel and the item bar live in the state's windows; a board drawn without them (no
// window service yet) still plays.
bool HasWindows() { return IWindowService::Current() != nullptr; }

class BoardViews : public ISubGameViews {
 public:
  std::unique_ptr<MergeViewSubGame> MakeView(int32_t subGame) override {
    if (subGame != 0 && subGame != 1) return nullptr;
    return std::make_unique<SubGameBoardView>(subGame);
  }
};

}  // namespace

SubGameBoardView::SubGameBoardView(int32_t subGame) : SideBoardViewBase(SetupOf(subGame), SubGameLogic::s_geometry) {}

void SubGameBoardView::Register() {
  static BoardViews views;
  Seam<ISubGameViews>::Install(views);
}

std::string SubGameBoardView::FloorSprite(int32_t subGame, int32_t x, int32_t y) {
  return GameUtils::GetGridBgIcon(static_cast<SubGame>(subGame), (x + y) % 2 == 0);
}

const SideBoardCore* SubGameBoardView::Board() const { return SubGameLogic::Instance; }

void SubGameBoardView::Init() {
  SideBoardViewBase::Init();
  InitMergeMask();
}

void SubGameBoardView::InitMergeMask() {
  auto* mask = m_gameArea ? AppExtensions::FindComponent<engine::SpriteRenderer>(m_gameArea, "MergeMask") : nullptr;
  m_mergeMask = mask ? mask->gameObject() : nullptr;
  if (m_mergeMask) m_mergeMask->SetActive(false);
  *m_maskShown = false;
}

// ---- the windows that come with the board ----

// The HUD leaves and comes back with its animations: the side-game page fades out as the board
// comes in and fades in over the board's exit.
void SubGameBoardView::HideHud() { HudManager::Hide(nullptr); }

void SubGameBoardView::ShowWindows() {
  if (!HasWindows()) return;
  CurrentStateUI().Show<UIMergeItemBarSubGame>();
  // The bar was not up when the board told it its first selection.
  if (UIMergeItemBarSubGame* bar = ShownItemBar(); bar && SubGameLogic::Instance)
    bar->SetSelectPos(SubGameLogic::Instance->SelectPos(), false);
  ShowPanel(m_setup.kind);
}

void SubGameBoardView::HideWindows(bool showHud) {
  if (m_gameArea && HasWindows()) {
    HidePanel(m_setup.kind);
    CurrentStateUI().Hide<UIMergeItemBarSubGame>();
  }
  if (m_mergeMask) m_mergeMask->SetActive(false);
  *m_maskShown = false;
  if (showHud) HudManager::Show(nullptr);
}

void SubGameBoardView::HideView(bool showHud, std::function<void()> onComplete) {
  SideBoardViewBase::HideView(showHud, std::move(onComplete));
  // The mask went back to the pool with the area.
  m_mergeMask = nullptr;
}

engine::GameObject* SubGameBoardView::LandingWindow() const {
  UISubGamePanel* panel = HasWindows() ? ShownPanel(m_setup.kind) : nullptr;
  return panel ? panel->gameObject() : nullptr;
}

// ---- the item bar follows the selection ----

void SubGameBoardView::TellItemBar(Position pos, bool hideFrame) const {
  if (!HasWindows()) return;
  if (UIMergeItemBarSubGame* bar = ShownItemBar()) bar->SetSelectPos(pos, hideFrame);
}

void SubGameBoardView::RefreshSelectFrame(Position pos, bool hideFrame) {
  TellItemBar(pos, hideFrame);
  SideBoardViewBase::RefreshSelectFrame(pos, hideFrame);
}

void SubGameBoardView::RefreshItem(int32_t x, int32_t y) {
  SideBoardViewBase::RefreshItem(x, y);
  if (SubGameLogic::Instance && SubGameLogic::Instance->IsSelectPos(x, y)) TellItemBar(Position(x, y), false);
}

void SubGameBoardView::PlayContainerCdStart(Position pos) {
  if (BlockView* view = GetBlock(pos.x, pos.y)) view->PlayContainerCdStart();
  GameAudioManager::PlaySound("sound_entercd");
  if (SubGameLogic::Instance && SubGameLogic::Instance->IsSelectPos(pos.x, pos.y)) TellItemBar(pos, false);
}

void SubGameBoardView::PlayContainerHelp(int32_t x, int32_t y, bool loop) {
  if (BlockView* view = GetBlock(x, y)) view->PlayHelpContainer(loop);
}

void SubGameBoardView::OnItemCountChange() {
  SideBoardViewBase::OnItemCountChange();
  if (!HasWindows()) return;
  if (UISubGamePanel* panel = ShownPanel(m_setup.kind)) panel->RefreshCollect();
}

// ---- the tutorial's mask ----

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
