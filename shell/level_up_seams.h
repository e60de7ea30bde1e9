// What a level-up needs of the features above the profile: the board's level table and its
// level-reward queue, and the features a new level may open. Each is registered by its layer; a
// seam left empty stands for a neighbour that does not exist, and the profile skips it.
#pragma once
#include <any>
#include <cstdint>
#include <string_view>

#include "framework/seams.h"

namespace lk {

// The level table and the main board's queue of level rewards. The rewards travel as an opaque
// value: the profile only hands them from the table to the queue.
class ILevelBoard {
 public:
  virtual ~ILevelBoard() = default;
  virtual bool HasTable() = 0;
  virtual int32_t GetLevelExp(int32_t level) = 0;
  virtual std::any GetLevelReward(int32_t level) = 0;         // onlyConfig false
  virtual void SaveLevelReward(const std::any& rewards) = 0;  // MergeLogic.SaveLevelReward
  virtual void SendLevelReward() = 0;                         // MergeLogic.SendLevelReward
};

// The features a level-up informs. Every call is neutral by default, so a layer overrides only
// what it owns.
class ILevelUpFeatures {
 public:
  virtual ~ILevelUpFeatures() = default;
  // The chain managers, while the profile still holds the old level.
  virtual void NewChainOnLevelUp(bool /*onInit*/) {}
  virtual void ChainOnLevelUp() {}
  // The cloud-save adapter's force-upload flag.
  virtual void SetForceUpload() {}
  // SubTaskManager.
  virtual bool SubTaskIsActive() { return false; }
  virtual bool SubTaskExists() { return false; }
  virtual void SubTaskCreateAndStart() {}  // create, then InitRunningData(isCallBack false)
  virtual bool StartGiftIsActive() { return false; }
  virtual void StartGiftStartCountDown() {}
  virtual bool FlashSalesIsActive() { return false; }
  virtual void FlashSalesInit() {}
  virtual bool DancePartyIsActive() { return false; }
  virtual void DancePartyInit() {}
  virtual void EnergyBoosterDetectActive() {}
  virtual void TaskDailyRewardDetectActive() {}
  virtual void DancePartyCheckPopStart() {}
  virtual void MapTryLoadBundle() {}
  virtual void TAOnLevelUp(int32_t /*level*/) {}
  // MergeEventAnalytics.
  virtual void SetUser_curr_level(int32_t /*level*/) {}
  virtual void Track_LevelUp(int32_t /*level*/) {}
};

LK_SEAM(ILevelBoard, "main board");
LK_SEAM(ILevelUpFeatures, "level-up features");

}  // namespace lk
