// What the chain managers need of features that register themselves when they are made: the
// event analytics, the container store and the generated task source. Until one registers the
// managers skip what they would have told it.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace lk {

// MergeEventAnalytics.
class IChainEventAnalytics {
 public:
  static inline IChainEventAnalytics* Instance = nullptr;
  virtual ~IChainEventAnalytics() = default;
  // The event "disuse_tree" with the properties "groupId", "state" and "type".
  virtual void Track_disuse_tree(int32_t groupId, std::string_view state, std::string_view type) = 0;
};

// ContainerStoreManager.
class IChainContainerStore {
 public:
  // The store entry's state (one byte in its record).
  enum class ItemState : uint8_t { Using = 0, Disused = 1, Unlock = 2, NewGrid = 3, OutStore = 4, InStore = 5 };

  static inline IChainContainerStore* Instance = nullptr;
  virtual ~IChainContainerStore() = default;
  virtual void CheckDisuseItem(const std::vector<int32_t>& disusedContainers) = 0;
  virtual void TryUnlockStoreGrid() = 0;
  virtual void SetItemState(int32_t groupId, ItemState state) = 0;
};

// NewInfiniteTaskManager; registered only while that manager exists.
class IChainInfiniteTasks {
 public:
  static inline IChainInfiniteTasks* Instance = nullptr;
  virtual ~IChainInfiniteTasks() = default;
  virtual void OnStartNewChain() = 0;
  // Empties the pool of random target groups not yet drawn (NewInfiniteTaskData.ResetTargetGroup).
  virtual void ResetTargetGroup() = 0;
};

}  // namespace lk
