#include "side_boards/side_boards_bridge.h"

#include <cstdlib>

#include "board/board_seams.h"
#include "board/config/side_board_query.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "framework/game_debug.h"
#include "home/home_seams.h"
#include "hud/hud_sub_game_board.h"
#include "shell/local_user.h"
#include "shell/map_state.h"
#include "shell/step_table.h"
#include "side_boards/dance_party_bridge.h"
#include "side_boards/mini_game_logic.h"
#include "side_boards/sub_game_board_view.h"
#include "side_boards/sub_game_logic.h"
#include "side_boards/sub_game_manager.h"
#include "side_boards/sub_game_windows.h"

namespace lk::sideboards {

namespace {

SubGame Game(int32_t subGame) { return static_cast<SubGame>(subGame); }
bool ValidGame(int32_t subGame) { return subGame == 0 || subGame == 1; }
bool SubGamePlayingNow() { return SubGameLogic::Instance && SubGameLogic::Instance->IsPlaying(); }

class SubGames : public ISubGames {
 public:
  bool InDay(int32_t g) override { return SubGameManager::InDay(Game(g)); }
  bool IsLevelEnough(int32_t g) override { return SubGameManager::IsLevelEnough(Game(g)); }
  bool IsFinished(int32_t g) override { return SubGameManager::IsFinished(Game(g)); }
  void InitCountDown() override { SubGameManager::InitCountDown(); }
  std::string GetTimeStr(int32_t g) override { return SubGameManager::GetTimeStr(Game(g)); }
  void Play(int32_t g) override {
    if (!ValidGame(g) || SubGameLogic::Instance) return;
    try {
      SubGameLogic::Open(Game(g))->ShowMergeArea();
    } catch (const std::exception& e) {
      GameDebug::LogError(SubGameLogic::kTag, SubGameName(Game(g)) + " cannot open: " + e.what());
    }
  }
};

class SubGameBoardState : public ISubGameBoard {
 public:
  bool HasSubGameLogic() override { return SubGameLogic::Instance != nullptr; }
};

class SideBoardLocks : public ISideBoardQuery {
 public:
  std::optional<std::string> PlayingSubGameLockIcon(int32_t lockLevel) const override {
    if (!SubGamePlayingNow()) return std::nullopt;
    return GameUtils::GetSubGameLockIcon(SubGameLogic::Instance->Kind(), lockLevel);
  }
};

}  // namespace

void RegisterSideBoards() {
  static SubGames games;
  static SubGameBoardState board;
  static SideBoardLocks locks;
  Seam<ISubGames>::Install(games);
  Seam<ISubGameBoard>::Install(board);
  Seam<ISideBoardQuery>::Install(locks);
  SubGameBoardView::Register();
  ProvideSubGameWindows();
  RegisterDanceParty();
  // A board still open when the game quits is dropped before the scene is torn down: its views
  // hand their objects back to the scene as they go. Exit handlers run in reverse order of
  // registration, so touching the scene and the tweens first makes them outlive this one.
  (void)engine::Scene::Main();
  (void)engine::TweenManager::Main();
  static bool releaseAtExit = [] { return std::atexit([] { SubGameLogic::ReleaseAll(); }) == 0; }();
  (void)releaseAtExit;

  MapState::Steps().Register("SubGameManager.OnEnterGame", [] { SubGameManager::OnEnterGame(); });
  // Each sub-game's board art comes with its bundle, loaded at map load once the player reaches its level.
  ShellTables::Conditions().Register("SubGameManager.IsLevelEnough:JewelMiner",
                                     [] { return SubGameManager::IsLevelEnough(SubGame::JewelMiner); });
  ShellTables::Conditions().Register("SubGameManager.IsLevelEnough:MasterBuilder",
                                     [] { return SubGameManager::IsLevelEnough(SubGame::MasterBuilder); });
  ShellTables::MapBoardTicks().Register("SubGameLogic.Update", [] {
    SubGameLogic::ReleaseLeft();
    if (!SubGameLogic::Instance) return;
    SubGameLogic::Instance->Update();
    // The sub-game's panel leaves the board on the back key; without the panel the board does.
    if (!Seam<ISubGameWindows>::Find() && SubGameLogic::Instance && engine::Input::Get().GetBackKeyDown())
      SubGameLogic::Instance->OnBackKey();
  });
  ShellTables::DailyResets().Register("SubGameManager.PreDayLogic", [] { SubGameManager::PreDayLogic(); });
  LocalUser::SetSaveParticipant(LocalUser::SaveParticipant::SubGame, [] {
    if (SubGameLogic::Instance) SubGameLogic::Instance->SaveUserData();
  });
}

}  // namespace lk::sideboards
