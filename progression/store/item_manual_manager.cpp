/*
 * Sorts item ids into four category sets and keeps one waiting count per category plus a total.
 * Init builds the sets at construction, and they must be filled before any counting, because
 * Change finds an item's count through them. LoadData recounts from the merged records of
 * MergeLogic, after which OnItemMerged and OnItemClaimed shift the counts by one. These three end
 * in Raise, which calls the single callback first and then the listeners.
 */
#include "progression/store/item_manual_manager.h"

#include <stdexcept>

#include "board/config/merge_data_manager.h"
#include "board/config/merge_settings.h"
#include "board/merge_logic.h"
#include "board/user_merge_data.h"
#include "shell/module_switch.h"

namespace lk {

namespace {
bool ManualRewardOn() { return ModuleSwitch::IsOn(&ModuleSwitch::ManualReward); }

// A null and an empty configured list both lead to the fallback groups; the two sources are never
// mixed in one set.
template <typename List>
void Fill(std::set<int32_t>& set, const std::vector<int32_t>* configured, const List& fallback) {
  set.clear();
  if (configured && !configured->empty())
    set.insert(configured->begin(), configured->end());
  else
    set.insert(fallback.begin(), fallback.end());
}
}  // namespace

ItemManualManager::ItemManualManager() {
  if (Instance) throw std::runtime_error(kDuplicate);
  Instance = this;
  Init();
}

ItemManualManager::~ItemManualManager() {
  if (Instance == this) Instance = nullptr;
}

void ItemManualManager::Init() {
  const MergeItemSortSettingData* sort = MergeItemSortSettingData::Instance.get();
  const MergeDataManager* data = MergeDataManager::Instance;
  const std::vector<int32_t> none;
  Fill(NormalGroups, sort ? &sort->item : nullptr, data ? data->GetNormalGroups() : none);
  Fill(ContainerGroups, sort ? &sort->container : nullptr, data ? data->GetContainerGroups() : none);
  Fill(GiftGroups, sort ? &sort->gift : nullptr, data ? data->GetGiftGroups(false) : none);
  Fill(BoosterGroups, sort ? &sort->booster : nullptr, data ? data->GetSpecialGroups() : none);
}

void ItemManualManager::Change(int32_t itemId, int32_t delta) {
  // The group is the item id without its last two digits: 1203 / 100 gives group 12.
  const int32_t group = itemId / 100;
  // The sets are tested in this order, so a group found in two of them counts only under the
  // first. A group in none of them leaves TotalCount alone too.
  int32_t* count = NormalGroups.count(group)      ? &NormalCount
                   : ContainerGroups.count(group) ? &ContainerCount
                   : GiftGroups.count(group)      ? &GiftCount
                   : BoosterGroups.count(group)   ? &BoosterCount
                                                  : nullptr;
  if (!count) return;
  *count += delta;
  TotalCount += delta;
}

void ItemManualManager::Raise() {
  if (OnClaimDataChange) OnClaimDataChange();
  // A listener may remove itself or others while it runs.
  const auto listeners = m_claimListeners;
  for (const auto& [id, listener] : listeners)
    if (listener) listener();
}

int32_t ItemManualManager::AddClaimListener(std::function<void()> listener) {
  const int32_t id = s_nextListener++;
  m_claimListeners.emplace_back(id, std::move(listener));
  return id;
}

void ItemManualManager::RemoveClaimListener(int32_t id) {
  std::erase_if(m_claimListeners, [id](const auto& entry) { return entry.first == id; });
}

void ItemManualManager::LoadData() {
  // Starting from zero keeps a repeated load from counting the same items twice.
  TotalCount = NormalCount = ContainerCount = GiftCount = BoosterCount = 0;
  if (!ManualRewardOn()) return;
  const MergeLogic* logic = MergeLogic::Instance;
  if (logic && logic->userMergeData)
    for (const auto& [id, state] : logic->userMergeData->mergedInfos)
      if (state == 2) AddCount(id);
  Raise();
}

void ItemManualManager::OnItemMerged(int32_t itemId) {
  if (!ManualRewardOn()) return;
  AddCount(itemId);
  Raise();
}

void ItemManualManager::OnItemClaimed(int32_t itemId) {
  if (!ManualRewardOn()) return;
  RemoveCount(itemId);
  Raise();
}

}  // namespace lk
