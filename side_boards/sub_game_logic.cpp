// The sub-game board object and the flow of a run, from play to reward and unload.
#include "side_boards/sub_game_logic.h"

#include <stdexcept>

#include "framework/window_service.h"
#include "hud/game_reward_manager.h"
#include "hud/hud_manager.h"
#include "hud/ui_res_panel.h"
#include "side_boards/sub_game_manager.h"
#include "tutorial/ftue_manager.h"
#include "ui/ui_window_manager.h"

namespace lk::sideboards {

namespace {

const BoardPolicy kPolicy{SubGameLogic::kTag,      SubGame::JewelMiner,     SubGameLogic::m_containerIdleSpace,
                          /*idleAfterHint*/ false, /*tutorialVetoes*/ true, /*touchesUnderPopups*/ false,
                          /*touchesOverUi*/ false};

// The board lies under the map's HUD: without a view of its own the HUD makes way for it.
class HudOnlyView : public MergeViewSubGame {
 public:
  void ShowView(std::function<void()> onComplete) override {
    if (HudManager::IsAcitve()) HudManager::HideWithoutAnim();
    if (onComplete) onComplete();
  }
  void ClearView(bool showHud) override {
    if (showHud && !HudManager::IsAcitve()) HudManager::ShowWithoutAnim();
  }
};

}  // namespace

SubGameLogic::SubGameLogic(SubGame kind) : SideBoardCore(kPolicy, s_geometry, m_startContainerIdleTime) {
  Start(this, kind);
}

SubGameLogic::~SubGameLogic() { Forget(this); }

void SubGameLogic::Init(SubGame kind) {
  LoadRecord(kind, MakeSubGameData(kind));
  ISubGameViews* views = Seam<ISubGameViews>::Find();
  std::unique_ptr<MergeViewSubGame> view = views ? views->MakeView(static_cast<int32_t>(kind)) : nullptr;
  StartGame(view ? std::move(view) : std::make_unique<HudOnlyView>());
  mergeView->ResetHelpPos();
  SubGameManager::TryAnalyticsStart();
}

void SubGameLogic::UnloadGame() {
  Leave(true);
  Unclaim(this);
}

void SubGameLogic::OnBackKey() {
  if (!m_isPlaying || PopupShown() || (FtueManager::Instance && FtueManager::Instance->IsRunning())) return;
  UnloadGame();
}

void SubGameLogic::PopWindow(std::string_view name) {
  if (ISubGameWindows* w = Seam<ISubGameWindows>::Find()) w->Pop(name);
}

void SubGameLogic::OnTaskMet() {
  if (GetFlow() == GameFlow::Playing) ChangeFlow(GameFlow::FinishTask);
}

void SubGameLogic::RunFlow() {
  const bool jewel = Kind() == SubGame::JewelMiner;
  switch (GetFlow()) {
    case GameFlow::Playing:
      PlayTick();
      break;
    case GameFlow::WaittingAction:
      break;
    case GameFlow::FinishTask:
      FinishTask();
      // Flights that landed at once (no view to fly them) have already moved the run on.
      if (GetFlow() == GameFlow::FinishTask) ChangeFlow(GameFlow::WaittingAction);
      break;
    case GameFlow::Win:
    case GameFlow::TimeUp:
      if (GetFlow() == GameFlow::Win)
        PopWindow(jewel ? "UIJewelMinerWin" : "UIMasterBuilderWin");
      else
        PopWindow(jewel ? "UIJewelMinerEventEnd" : "UIMasterBuilderEventEnd");
      // A won run was closed when it was paid; a run whose day ended closes here.
      if (!SubGameManager::IsFinished(Kind())) SubGameManager::SetFinished(Kind(), true);
      userMergeData->ClearUserData();
      ChangeFlow(GameFlow::WaittingAction);
      break;
    case GameFlow::GetReward:
      if (GameRewardManager::Instance && GameRewardManager::Instance->HasReward()) {
        ChangeFlow(GameFlow::WaittingAction);
        GameRewardManager::Instance->BoxType(0).BoxId(3);
        GameRewardManager::Instance->NeedPlayFlyEffect(false)
            .OnAllComplete([] {
              if (Instance) Instance->ChangeFlow(GameFlow::WaittingUnload);
            })
            .Show(UIWindowManager::WindowMode::Pop);
      } else {
        if (IWindowService* service = IWindowService::Current()) service->ClosePop();
        ChangeFlow(GameFlow::WaittingUnload);
      }
      break;
    case GameFlow::WaittingUnload:
      if (UIWindowManager::Instance && UIWindowManager::Instance->HasLoad<UIResPanel>())
        UIWindowManager::Instance->Get<UIResPanel>()->SetLockEvent(false);
      ChangeFlow(GameFlow::WaittingAction);
      UnloadGame();
      break;
  }
}

}  // namespace lk::sideboards
