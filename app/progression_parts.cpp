/*
 * Answers the item manual's questions by reading ItemManualManager::Instance afresh on each call
 * and mapping a Category to one of its group sets or counts. With no manager Groups is empty,
 * Count is zero and a listener isn't kept, so the manager has to exist before SetOnClaimDataChange
 * is called.
 */
#include "app/progression_parts.h"

#include <functional>
#include <set>
#include <vector>

#include "hud/hud_menu_board.h"
#include "progression/store/item_manual_manager.h"

namespace app {

namespace {

class ItemManual : public lk::IItemManual {
 public:
  std::vector<int32_t> Groups(Category category) override {
    const lk::ItemManualManager* m = lk::ItemManualManager::Instance;
    if (!m) return {};
    // Total has no set of its own: it falls through to nullptr and gives an empty list.
    const std::set<int32_t>* set = category == Category::Normal      ? &m->NormalGroups
                                   : category == Category::Container ? &m->ContainerGroups
                                   : category == Category::Gift      ? &m->GiftGroups
                                   : category == Category::Booster   ? &m->BoosterGroups
                                                                     : nullptr;
    // A std::set iterates in ascending order, so the list comes out sorted and without duplicates.
    return set ? std::vector<int32_t>(set->begin(), set->end()) : std::vector<int32_t>{};
  }
  int32_t Count(Category category) override {
    const lk::ItemManualManager* m = lk::ItemManualManager::Instance;
    if (!m) return 0;
    switch (category) {
      case Category::Total: return m->TotalCount;
      case Category::Normal: return m->NormalCount;
      case Category::Container: return m->ContainerCount;
      case Category::Gift: return m->GiftCount;
      case Category::Booster: return m->BoosterCount;
    }
    return 0;
  }
  void SetOnClaimDataChange(std::function<void()> listener) override {
    if (lk::ItemManualManager::Instance) lk::ItemManualManager::Instance->OnClaimDataChange = std::move(listener);
  }
};

}  // namespace

void RegisterProgressionParts() {
  static ItemManual manual;
  lk::Seam<lk::IItemManual>::Install(manual);
}

}  // namespace app
