// The container store: one entry per generator group, whose grid opens at the level-up after the
// chain retired. A retired generator (under the old rule its basket) can be put in to free its
// cell, taken out again onto an empty cell, and the first storing pays a one-time diamond reward.
// Entry changes are not written at once: the profile's save writes the store together with the
// board, so the two never disagree on disk.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/user_merge_data.h"
#include "engine/json_record.h"
#include "framework/serializable.h"
#include "progression/chains/chain_seams.h"

namespace lk {

class ContainerStoreManager;

class IStoreLogic {
 public:
  virtual ~IStoreLogic() = default;
  virtual bool MoveToArea(int32_t groupId) = 0;
  virtual bool MoveToStore(int32_t groupId, int32_t x, int32_t y) = 0;
};

// Old chain rule: the retired chain's basket goes in and sweeps every remaining item of the
// chain from the board and the bag into the basket contents.
class StoreLogic_Old : public IStoreLogic {
 public:
  bool MoveToArea(int32_t groupId) override;
  bool MoveToStore(int32_t groupId, int32_t x, int32_t y) override;
};

// New chain rule: the chain's top-level generator itself goes in and comes back.
class StoreLogic_New : public IStoreLogic {
 public:
  bool MoveToArea(int32_t groupId) override;
  bool MoveToStore(int32_t groupId, int32_t x, int32_t y) override;
};

class ContainerStoreManager {
 public:
  using ItemState = IChainContainerStore::ItemState;
  enum class RewardState : uint8_t { Locked = 0, Unlock = 1, WaitClaim = 2, Claimed = 3 };

  struct StoreItem {
    ItemState itemState = ItemState::Using;
    RewardState rewardState = RewardState::Locked;
    // The stored generator under the new rule; groupId -1 stands for none (the record always
    // writes an item).
    UserMergeData::MergeItem item;
    bool HasItem() const { return item.groupId != -1; }
    LK_JSON_FIELDS(StoreItem, itemState, rewardState, item)
  };
  struct DictStoreItem : SerializableDictionary<int32_t, StoreItem> {};

  static constexpr const char* KEY_CONTAINER_DATA = "ContainerStoreData";
  // Where an unreadable record is kept, so that stored generators can still be given back.
  static constexpr const char* KEY_CONTAINER_DATA_CORRUPT = "ContainerStoreData_Corrupt";
  static constexpr const char* kTag = "ContainerStoreManager";
  static constexpr const char* kDuplicate = "重复的单例：ContainerStoreManager";
  static constexpr const char* kReward = "ContainerStore";

  static inline ContainerStoreManager* Instance = nullptr;

  // Registers the instance, loads the record and provides the store's seams.
  ContainerStoreManager();
  ~ContainerStoreManager();
  ContainerStoreManager(const ContainerStoreManager&) = delete;
  ContainerStoreManager& operator=(const ContainerStoreManager&) = delete;

  void Init();
  void ReloadOnSyncToClient() { Init(); }
  void SaveUserData() const;

  void SetItemState(int32_t groupId, ItemState state);
  void CheckDisuseItem(const std::vector<int32_t>& disusedContainers);
  void TryUnlockStoreGrid();
  void TryAddNewGrid();
  bool MoveToStore(int32_t groupId, int32_t x, int32_t y);
  bool MoveToArea(int32_t groupId);
  bool ClaimReward(int32_t groupId);
  void SetInStoreItem(int32_t groupId, const UserMergeData::MergeItem& item);
  void ClearInStoreItem(int32_t groupId);

  ItemState GetItemState(int32_t groupId) const;
  const StoreItem* GetItem(int32_t groupId) const;
  const UserMergeData::MergeItem* GetInStoreItem(int32_t groupId) const;
  bool IsActive() const { return m_isActive; }
  void DetectActive();
  bool HasDisusedItem() const;
  int32_t GetNewItemCount() const;
  int32_t GetUnlockGroup() const;
  int32_t GetDisusedGroup() const;
  std::vector<int32_t> GetAllStoreGroups() const;

  // Sends "ContainerStorePutIn:" + group and the "StorePutIn" tree event.
  static void LogPutIn(int32_t groupId);

 private:
  class Seams;

  DictStoreItem m_storeItem;
  bool m_isActive = false;
  std::unique_ptr<IStoreLogic> m_logic;
  std::unique_ptr<Seams> m_seams;
};

}  // namespace lk
