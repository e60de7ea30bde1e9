// The collection book's claim counts: how many discovered items wait for their book reward, in
// all and per tab, derived from the board record's discovery states (state 2 waits, state 3 is
// claimed). Nothing is saved; the counts are rebuilt whenever the board record loads. The manager
// counts only while the collection rewards are switched on.
#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace lk {

class ItemManualManager {
 public:
  static constexpr const char* kDuplicate = "重复的单例：ItemManualManager";
  static inline ItemManualManager* Instance = nullptr;

  int32_t TotalCount = 0;
  int32_t NormalCount = 0;
  int32_t ContainerCount = 0;
  int32_t GiftCount = 0;
  int32_t BoosterCount = 0;
  std::set<int32_t> NormalGroups;
  std::set<int32_t> ContainerGroups;
  std::set<int32_t> GiftGroups;
  std::set<int32_t> BoosterGroups;
  // Raised after the counts change.
  std::function<void()> OnClaimDataChange;

  // A second instance throws; the first registers itself and builds the category sets.
  ItemManualManager();
  ~ItemManualManager();
  ItemManualManager(const ItemManualManager&) = delete;
  ItemManualManager& operator=(const ItemManualManager&) = delete;

  void Init();
  void LoadData();
  void OnItemMerged(int32_t itemId);
  void OnItemClaimed(int32_t itemId);
  void AddCount(int32_t itemId) { Change(itemId, 1); }
  void RemoveCount(int32_t itemId) { Change(itemId, -1); }

  // Further listeners of the same change, for windows that come and go: each is kept under the
  // id it was added with until removed by it.
  int32_t AddClaimListener(std::function<void()> listener);
  void RemoveClaimListener(int32_t id);

 private:
  void Change(int32_t itemId, int32_t delta);
  void Raise();
  std::vector<std::pair<int32_t, std::function<void()>>> m_claimListeners;
  // Ids are never reused, also across managers, so a stale id removes nothing.
  static inline int32_t s_nextListener = 0;
};

}  // namespace lk
