/*
 * Answers questions that depend on which board is in play, maps sub-games and item groups to asset
 * names, and wipes the user's data. Geometry calls go to the main board if it is playing,
 * otherwise to the side board found through IBoardSideBoards, and give zero when there is neither.
 * The name lookups are plain tables in which an empty string means there is no asset. Every wipe
 * ends in WipeLocal, and the clearing flag has to be set before it runs.
 */
#include "board/game_utils.h"

#include <cstdio>
#include <optional>

#include "board/board_seams.h"
#include "board/merge_logic.h"
#include "engine/bundle_cache.h"
#include "engine/prefs.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/screen_adaption.h"
#include "framework/state.h"
#include "framework/timer.h"

namespace lk {

namespace {

using Board = IBoardSideBoards::Board;

// The board in play, tested main board first. The timed board counts while it is playing and
// while it waits for an action, for every geometry question alike.
std::optional<Board> SideBoardInPlay() {
  // The callers fetch this seam again without a null check; a returned board already proves it is
  // registered.
  IBoardSideBoards* side = Seam<IBoardSideBoards>::Find();
  if (!side) return std::nullopt;
  const int32_t flow = side->TimeMergeFlow();
  // The timed board is tested before the other two, so it wins if several report that they are
  // playing.
  if (flow == IBoardSideBoards::kTimeMergePlaying || flow == IBoardSideBoards::kTimeMergeWaittingAction)
    return Board::TimeMerge;
  if (side->SubGamePlaying()) return Board::SubGame;
  if (side->MiniGamePlaying()) return Board::MiniGame;
  return std::nullopt;
}

bool MainBoardInPlay() { return MergeLogic::Instance && MergeLogic::Instance->IsPlaying(); }

}  // namespace

float GameUtils::GetXPos(int32_t x) {
  if (MainBoardInPlay()) return MergeLogic::GetXPos(x);
  if (auto b = SideBoardInPlay()) return Seam<IBoardSideBoards>::Find()->GetXPos(*b, static_cast<float>(x));
  return 0;
}

float GameUtils::GetYPos(int32_t y) {
  if (MainBoardInPlay()) return MergeLogic::GetYPos(y);
  if (auto b = SideBoardInPlay()) return Seam<IBoardSideBoards>::Find()->GetYPos(*b, static_cast<float>(y));
  return 0;
}

engine::Vector3 GameUtils::AreaOffset() {
  if (MainBoardInPlay()) return MergeLogic::GameAreaOffset;
  if (auto b = SideBoardInPlay()) return Seam<IBoardSideBoards>::Find()->GameAreaOffset(*b);
  return {};
}

// Takes the sub-game from the caller and does not check that it is being played, unlike
// AreaOffset.
engine::Vector3 GameUtils::GetAreaOffset(SubGameManager::SubGame subGame) {
  switch (subGame) {
    case SubGameManager::SubGame::JewelMiner:
      return {0, -70, 0};
    case SubGameManager::SubGame::MasterBuilder:
      // The 65 upward shift applies only on screens without a fringe.
      return ScreenAdaption::Instance().FringeSize() > 0 ? engine::Vector3(-65, 0, 0) : engine::Vector3(-65, 65, 0);
    case SubGameManager::SubGame::DanceParty:
      return {0, -220, 0};
    default:
      return {};
  }
}

// Compares only the signs of the differences, so the cells need not be neighbours: (2,2) to (5,3)
// is EDir_RightDown. Rows grow downward, which makes a larger y Down. Two equal cells match none
// of the tests and end at EDir_LeftUp.
TDirection GameUtils::GetDirFromPos(Position from, Position to) {
  if (from.x == to.x && from.y != to.y) return to.y > from.y ? TDirection::EDir_Down : TDirection::EDir_Up;
  if (from.y == to.y && from.x != to.x) return to.x > from.x ? TDirection::EDir_Right : TDirection::EDir_Left;
  if (to.x > from.x) return to.y > from.y ? TDirection::EDir_RightDown : TDirection::EDir_RightUp;
  if (to.x < from.x && to.y > from.y) return TDirection::EDir_LeftDown;
  return TDirection::EDir_LeftUp;
}

std::string GameUtils::GetSubGameLockIcon(SubGameManager::SubGame subGame, int32_t lockLevel) {
  switch (subGame) {
    case SubGameManager::SubGame::JewelMiner:
      // Only level 1 has its own sprite here; all other levels share one. The default case instead
      // puts the level into the name, so level 3 gives "grid_lock_3".
      return lockLevel == 1 ? "jewelminer_lock_0" : "jewelminer_lock";
    case SubGameManager::SubGame::MasterBuilder:
      return lockLevel == 1 ? "masterbuilder_lock_0" : "masterbuilder_lock_1";
    default:
      return "grid_lock_" + std::to_string(lockLevel);
  }
}

std::string GameUtils::GetGridBgIcon(SubGameManager::SubGame subGame, bool darkGrid) {
  switch (subGame) {
    case SubGameManager::SubGame::JewelMiner:
      return darkGrid ? "jewelminerbg_1" : "jewelminerbg_2";
    case SubGameManager::SubGame::MasterBuilder:
      return darkGrid ? "masterbuilder_bg_1" : "masterbuilder_bg_0";
    case SubGameManager::SubGame::DanceParty:
      return darkGrid ? "game_qipan01" : "game_qipan02";
    default:
      return "";
  }
}

std::string GameUtils::GetSubGameUnlockGridEffect(SubGameManager::SubGame subGame, int32_t lockLevel) {
  switch (subGame) {
    case SubGameManager::SubGame::JewelMiner:
      // A level 1 lock has no effect in this sub-game, while MasterBuilder has a separate one for
      // it.
      return lockLevel > 1 ? "Effect_RockSplintering" : "";
    case SubGameManager::SubGame::MasterBuilder:
      if (lockLevel == 1) return "Effect_SpiderWeb";
      return lockLevel > 1 ? "Effect_SoilSplintering" : "";
    default:
      return "";
  }
}

std::string GameUtils::GetUnlockGridSound(SubGameManager::SubGame subGame, int32_t lockLevel) {
  switch (subGame) {
    case SubGameManager::SubGame::JewelMiner:
    case SubGameManager::SubGame::MasterBuilder:
      return lockLevel > 1 ? "sound_clodbreak" : "";
    default:
      return "";
  }
}

// The sound depends on the group alone; the merge level is accepted but not used.
std::string GameUtils::GetExplodeSound(int32_t groupId, int32_t) {
  switch (groupId) {
    case 13:
      return "sound_textilebreak";
    case 18:
      return "sound_seedbreak";
    case 19:
      return "sound_treebreak";
    case 21:
    case 33:
    case 34:
    case 35:
    case 36:
      return "sound_chestbreak";
    case 22:
    case 23:
      return "sound_levelrewardbreak";
    case 25:
      return "sound_energypackbreak";
    case 37:
      return "sound_dailychestbreak";
    case 41:
      return "sound_wastepaperbreak";
    case 44:
      return "sound_crystalbreak";
    case 47:
      return "sound_materialsbreak";
    case 56:
      return "sound_pinatabreak";
    default:
      return "";
  }
}

// Uses the same group and level pairs as GetSpecialItemClickAgile, so a new special item normally
// needs an entry in both.
std::string GameUtils::GetBlockPrefabString(int32_t groupId, int32_t mergeLevel) {
  if (groupId == 50 && mergeLevel == 3) return "InfiniteEnergyPrefab";
  if (groupId == 31) return "ScissorsPrefab";
  return "";
}

std::string GameUtils::GetSpecialItemClickAgile(int32_t groupId, int32_t mergeLevel) {
  if (groupId == 50 && mergeLevel == 3) return "InfiniteEnergy_Click";
  if (groupId == 31) return "Scissors_Click";
  return "";
}

bool GameUtils::IsSpContainerContainerGroup(int32_t groupId) {
  // Without a registered chain service no group counts as a special container.
  return Seam<IBoardChains>::Find() && Seam<IBoardChains>::Find()->IsSpContainerGroup(groupId);
}

// Refuses group 26 and both container kinds; any other group can be copied.
bool GameUtils::CanCopyCamItem(int32_t groupId) {
  if (groupId == 26) return false;
  if (BoardShell::IsBaseContainer(groupId)) return false;
  return !IsSpContainerContainerGroup(groupId);
}

// Shows the two largest useful units: 1 day 5 hours gives "1d 5h", 90 minutes "1h 30m", and 59
// minutes 7 seconds "59:07". A negative span has a fixed text, while zero gives "00:00".
std::string GameUtils::GetTimeSpanStr(engine::TimeSpan span) {
  char buf[64];
  if (span.ticks < 0) return "00:00:00";
  // Days must be tested before hours: a span of 1 day and 10 minutes has an hours part of 0 and
  // would otherwise print as "10:00".
  if (span.Days() >= 1) {
    std::snprintf(buf, sizeof buf, "%dd %dh", span.Days(), span.Hours());
  } else if (span.Hours() < 1) {
    std::snprintf(buf, sizeof buf, "%02d:%02d", span.Minutes(), span.Seconds());
  } else {
    std::snprintf(buf, sizeof buf, "%dh %dm", span.Hours(), span.Minutes());
  }
  return buf;
}

// ---- developer wipe ----

void GameUtils::WipeLocal() {
  DB::DeleteAll();
  engine::Prefs::Get().DeleteAll();
  // Writes the emptied preferences out now instead of leaving that to a later save.
  engine::Prefs::Get().Save();
  if (engine::BundleCache::ClearAllCache()) GameDebug::Log("GameEditorSetting", "Clear Cache!");
}

void GameUtils::FinishWipe() {
  WipeLocal();
  BoardShell::ShowTextTips("Delete Data Success!", 2);
  // The delay leaves the tip on screen for half a second before the application quits.
  Timer::AddDelayFunc(0.5f, [] { BoardShell::QuitApplication(); });
}

// Has three routes. The editor wipes at once, with no question and no quit. A player who is not
// logged in gets the local wipe after a confirmation. A logged-in player confirms first, then the
// server data is deleted, and the local wipe follows only when that succeeds.
void GameUtils::ClearUserData() {
  if (App::IsEditorMode()) {
    BoardShell::SetIsClearingData(true);
    WipeLocal();
    return;
  }
  if (App::Instance)
    if (State* state = App::Instance->CurentState()) state->UI().ClosePop();
  IBoardAccount* account = Seam<IBoardAccount>::Find();
  if (!account || !account->IsLoginSuccess()) {
    ClearLocalData();
    return;
  }
  BoardShell::ShowMessageBox("Delete Alert", "Do you want to delete all data?", nullptr, [] {
    // Looked up again because the player answers later, when the account service may no longer be
    // registered.
    IBoardAccount* acc = Seam<IBoardAccount>::Find();
    if (!acc) return;
    const std::string name = acc->Account();
    // Saving stays blocked only from the moment the wipe goes ahead; a failed server deletion
    // leaves the player's data and saving as they were.
    BoardShell::SetIsClearingData(true);
    acc->ClearServerData(
        name,
        [] {
          // The account service is checked once more, since the server's answer also arrives
          // later; the local wipe goes on without it.
          if (IBoardAccount* a = Seam<IBoardAccount>::Find()) a->RankingDebugRemoveUser();
          FinishWipe();
        },
        [] {
          // Nothing local has been deleted at this point, so saving can resume.
          BoardShell::SetIsClearingData(false);
          GameDebug::LogError("GameUtils", "the server refused to delete the account's data");
        });
  });
}

void GameUtils::ClearLocalData() {
  BoardShell::ShowMessageBox("Delete Alert", "Do you want to delete all data?", nullptr, [] {
    // Set before the wipe so that no save writes the old data back in the half second before
    // quitting.
    BoardShell::SetIsClearingData(true);
    FinishWipe();
  });
}

}  // namespace lk
