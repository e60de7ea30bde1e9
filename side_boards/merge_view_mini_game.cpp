/*
 * Joins the dance-party board's rules to its screen and its HUD popup. Register installs a factory
 * from which the rules get a fresh view when a game starts. That view takes its templates and
 * layer from one setup and reads the board through MiniGameLogic::Instance. The HUD is looked up
 * again at each use, so no pointer to it is kept here.
 */
#include "side_boards/merge_view_mini_game.h"

#include "board/game_utils.h"
#include "engine/collider2d.h"
#include "engine/object.h"
#include "framework/window_service.h"
#include "shell/windows/state_ui_access.h"
#include "side_boards/dance_party_windows.h"
#include "side_boards/mini_game_logic.h"

namespace lk::sideboards {

namespace {

class BoardViews : public IMiniGameViews {
 public:
  std::unique_ptr<IMiniGameView> MakeView() override { return std::make_unique<MergeViewMiniGame>(); }
};

SideBoardViewSetup PartySetup() {
  SideBoardViewSetup setup{SubGame::DanceParty, MergeViewMiniGame::kAreaTemplate,
                           MergeViewMiniGame::kSelectFrameTemplate, MergeViewMiniGame::kGridTemplate,
                           MergeViewMiniGame::kBlockTemplate};
  setup.layer = MergeViewMiniGame::ActivityLayer();
  setup.activityFlights = true;
  setup.tag = "MergeViewMiniGame";
  return setup;
}

// Null without a window service or while the HUD is not active, so callers must test the result.
UIDancingParty* ShownHud() {
  if (!IWindowService::Current()) return nullptr;
  State::StateUI& ui = CurrentStateUI();
  return ui.IsActive<UIDancingParty>() ? ui.Get<UIDancingParty>() : nullptr;
}

}  // namespace

MergeViewMiniGame::MergeViewMiniGame() : SideBoardViewBase(PartySetup(), MiniGameLogic::s_geometry) {}

void MergeViewMiniGame::Register() {
  // Static, so the installed factory outlives this call.
  static BoardViews views;
  Seam<IMiniGameViews>::Install(views);
}

int32_t MergeViewMiniGame::ActivityLayer() { return engine::LayerMask::NameToLayer("Activity"); }

std::string MergeViewMiniGame::FloorSprite(int32_t x, int32_t y) {
  return GameUtils::GetGridBgIcon(SubGame::DanceParty, (x + y) % 2 == 0);
}

const SideBoardCore* MergeViewMiniGame::Board() const { return MiniGameLogic::Instance; }

void MergeViewMiniGame::ShowWindows() {
  if (IWindowService::Current()) CurrentStateUI().Pop<UIDancingParty>();
}

void MergeViewMiniGame::HideWindows(bool) {
  // A HUD already on its way out (its own hide started the leaving) is not closed twice.
  UIDancingParty* hud = ShownHud();
  if (!hud || hud->Hiding()) return;
  State::StateUI& ui = CurrentStateUI();
  // ClosePop names no window, so it is used only when the HUD is the current popup; otherwise the
  // HUD is hidden by type.
  if (ui.CurrentPop() == hud)
    ui.ClosePop();
  else
    ui.Hide<UIDancingParty>();
}

engine::GameObject* MergeViewMiniGame::LandingWindow() const {
  UIDancingParty* hud = ShownHud();
  return hud ? hud->gameObject() : nullptr;
}

bool MergeViewMiniGame::WantsIdleCue(int32_t x, int32_t y, const BlockView&) const {
  // On this board the cue marks an item whose board rewards wait for room, not a ready producer.
  auto item = Board() ? Board()->GetAreaItem(x, y) : nullptr;
  // PlacePendingRewards erases rewards as they are placed, so the cue's condition ends with the
  // last one.
  return item && !item->unissuedRewards.mergeRewards.empty();
}

}  // namespace lk::sideboards
