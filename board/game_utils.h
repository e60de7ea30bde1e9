// Small helpers every board uses: geometry of whichever board is in play, the side boards' fixed
// offsets, icon, effect and sound names, group tests, a remaining-time text and the developer
// wipe of all data.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "board/position.h"
#include "engine/datetime.h"
#include "engine/math.h"

namespace lk {

class SubGameManager {
 public:
  // Max is not an upper bound: DanceParty lies above it at 3, so a loop that stops at Max leaves
  // it out.
  enum class SubGame : int32_t { JewelMiner = 0, MasterBuilder = 1, Max = 2, DanceParty = 3 };
};

// Holds no state and cannot be constructed; all of its helpers are static.
class GameUtils {
 public:
  GameUtils() = delete;

  static constexpr std::array<int32_t, 6> BaseContainer = {3, 0, 6, 9, 15, 17};

  static float GetXPos(int32_t x);
  static float GetYPos(int32_t y);
  // Rows count downward while the area's y counts upward, hence the minus: a GetYPos of 120 gives
  // y -120. AreaOffset is not included.
  static engine::Vector3 GetAreaPos(int32_t x, int32_t y) { return {GetXPos(x), -GetYPos(y), 0}; }
  static engine::Vector3 AreaOffset();
  static engine::Vector3 GetAreaOffset(SubGameManager::SubGame subGame);
  static TDirection GetDirFromPos(Position from, Position to);

  static std::string GetSubGameLockIcon(SubGameManager::SubGame subGame, int32_t lockLevel);
  static std::string GetGridBgIcon(SubGameManager::SubGame subGame, bool darkGrid);
  static std::string GetSubGameUnlockGridEffect(SubGameManager::SubGame subGame, int32_t lockLevel);
  static std::string GetUnlockGridSound(SubGameManager::SubGame subGame, int32_t lockLevel);
  static std::string GetExplodeSound(int32_t groupId, int32_t mergeLevel);
  static std::string GetBlockPrefabString(int32_t groupId, int32_t mergeLevel);
  static std::string GetSpecialItemClickAgile(int32_t groupId, int32_t mergeLevel);

  static bool CanCopyCamItem(int32_t groupId);
  static bool IsSpContainerContainerGroup(int32_t groupId);
  // Matches two exact merge ids, not whole groups.
  static bool IsForceAddMergeItem(int32_t mergeId) { return mergeId == 5300 || mergeId == 5900; }
  // These group ids are separate from BaseContainer; none of the four appears in that list.
  static bool IsBaseContainerMainItem(int32_t groupId) {
    return groupId == 1 || groupId == 4 || groupId == 7 || groupId == 10;
  }

  static std::string GetTimeSpanStr(engine::TimeSpan span);

  // Includes the server's data when the player is logged in; ClearLocalData never contacts the
  // server.
  static void ClearUserData();
  static void ClearLocalData();

 private:
  // Neither of these sets the clearing flag, so a caller must do it first. FinishWipe runs
  // WipeLocal itself and then quits.
  static void WipeLocal();
  static void FinishWipe();
};

}  // namespace lk
