// What the chain managers need of features that register themselves when they are made: the
// event analytics, the container store and the generated task source. Until one registers the
// managers skip what they would have told it.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>
#include "framework/seams.h"

namespace lk {

// MergeEventAnalytics.
class IChainEventAnalytics {
 public:
  virtual ~IChainEventAnalytics() = default;
  // The event "disuse_tree" with the properties "groupId", "state" and "type".
  virtual void Track_disuse_tree(int32_t groupId, std::string_view state, std::string_view type) = 0;
  // The event "container_lost": the chain, the player's level, the weight held and the weight due.
  virtual void Track_container_lost(int32_t /*groupId*/, int32_t /*level*/, int32_t /*itemCount*/,
                                    int32_t /*needCount*/) {}
};
LK_SEAM(IChainEventAnalytics, "event analytics");

// ContainerStoreManager.
class IChainContainerStore {
 public:
  // The store entry's state (one byte in its record).
  enum class ItemState : uint8_t { Using = 0, Disused = 1, Unlock = 2, NewGrid = 3, OutStore = 4, InStore = 5 };
  virtual ~IChainContainerStore() = default;
  virtual void CheckDisuseItem(const std::vector<int32_t>& disusedContainers) = 0;
  virtual void TryUnlockStoreGrid() = 0;
  virtual void SetItemState(int32_t groupId, ItemState state) = 0;
  // The retired generator group the store holds, or -1 for none.
  virtual int32_t GetDisusedGroup() { return -1; }
  virtual ItemState GetItemState(int32_t /*groupId*/) { return ItemState::Using; }
};
LK_SEAM(IChainContainerStore, "container store");

// NewInfiniteTaskManager; registered only while that manager exists.
class IChainInfiniteTasks {
 public:
  virtual ~IChainInfiniteTasks() = default;
  virtual void OnStartNewChain() = 0;
  // Empties the pool of random target groups not yet drawn (NewInfiniteTaskData.ResetTargetGroup).
  virtual void ResetTargetGroup() = 0;
};
LK_SEAM(IChainInfiniteTasks, "generated tasks");

}  // namespace lk
