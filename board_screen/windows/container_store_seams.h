// What the board screen's store window and side menu need of the container store, which is
// built above the board screen.
#pragma once
#include <cstdint>
#include <vector>

#include "framework/seams.h"

namespace lk {

// The store as its window and the side menu's button see it. Unprovided: the store is inactive,
// holds no group and every action fails.
class IContainerStoreWindow {
 public:
  // The numbers are the store record's own.
  enum class ItemState : uint8_t { Using = 0, Disused = 1, Unlock = 2, NewGrid = 3, OutStore = 4, InStore = 5 };
  enum class RewardState : uint8_t { Locked = 0, Unlock = 1, WaitClaim = 2, Claimed = 3 };
  struct Entry {
    ItemState itemState = ItemState::Using;
    RewardState rewardState = RewardState::Locked;
  };
  virtual ~IContainerStoreWindow() = default;
  virtual bool IsActive() = 0;
  virtual int32_t GetNewItemCount() = 0;
  virtual std::vector<int32_t> GetAllStoreGroups() = 0;
  // False for a group the store does not hold.
  virtual bool GetEntry(int32_t groupId, Entry& entry) = 0;
  virtual bool MoveToStore(int32_t groupId) = 0;
  virtual bool MoveToArea(int32_t groupId) = 0;
  virtual bool ClaimReward(int32_t groupId) = 0;
};
LK_SEAM(IContainerStoreWindow, "container store");

}  // namespace lk
