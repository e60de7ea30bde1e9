/*
 * Answers the windows' questions about the collection book from ItemManualManager and drives the
 * windows that close a chain's retirement, through two adapters installed into their seams. The
 * adapters hold no state: each call looks up the manager or the current state UI afresh, so they
 * can be installed before the manager exists.
 */
#include "hud/progression_bridge.h"

#include <functional>
#include <set>
#include <vector>

#include "board_screen/windows/ui_new_container.h"
#include "hud/hud_menu_board.h"
#include "progression/chains/chain_manager.h"
#include "progression/store/item_manual_manager.h"
#include "shell/windows/state_ui_access.h"

namespace lk {

namespace {

class ItemManual : public lk::IItemManual {
 public:
  // Copies the chosen set into a vector, so the groups come out in ascending order and later
  // changes to the manager don't reach the caller. Total has no set of its own and gives an empty
  // list, as does a missing manager.
  std::vector<int32_t> Groups(Category category) override {
    const lk::ItemManualManager* m = lk::ItemManualManager::Instance;
    if (!m) return {};
    const std::set<int32_t>* set = category == Category::Normal      ? &m->NormalGroups
                                   : category == Category::Container ? &m->ContainerGroups
                                   : category == Category::Gift      ? &m->GiftGroups
                                   : category == Category::Booster   ? &m->BoosterGroups
                                                                     : nullptr;
    return set ? std::vector<int32_t>(set->begin(), set->end()) : std::vector<int32_t>{};
  }
  // The counts are the manager's stored numbers, not the sizes of the group sets that Groups
  // returns.
  int32_t Count(Category category) override {
    const lk::ItemManualManager* m = lk::ItemManualManager::Instance;
    if (!m) return 0;
    switch (category) {
      case Category::Total:
        return m->TotalCount;
      case Category::Normal:
        return m->NormalCount;
      case Category::Container:
        return m->ContainerCount;
      case Category::Gift:
        return m->GiftCount;
      case Category::Booster:
        return m->BoosterCount;
    }
    return 0;
  }
  // With no manager the listener is dropped, not kept for later, so it has to be set once the
  // manager exists.
  void SetOnClaimDataChange(std::function<void()> listener) override {
    if (lk::ItemManualManager::Instance) lk::ItemManualManager::Instance->OnClaimDataChange = std::move(listener);
  }
};

// The end of an old-rule retirement: the finished top generator, which leads on to the old and
// the new chain.
class DisuseChainPopups : public lk::IDisuseChainPopups {
 public:
  // Only fills in the icons; unlike PopMaxContainer it doesn't open the window.
  void SetNewChainIcons(int32_t oldGroup, int32_t oldLevel, int32_t newGroup, int32_t newLevel) override {
    if (auto* window = lk::CurrentStateUI().Get<lk::UINewChain>())
      window->SetIcon(oldGroup, oldLevel, newGroup, newLevel);
  }
  void PopMaxContainer(int32_t groupId, int32_t level) override {
    auto& ui = lk::CurrentStateUI();
    auto* window = ui.Get<lk::UIMaxContainer>();
    if (!window) return;
    // The data goes in before Pop, so the window already has its group and level when it opens.
    window->SetData(groupId, level);
    ui.Pop(window);
  }
};

}  // namespace

void RegisterProgressionWindows() {
  // Function-local statics are built on the first call and last until the program ends, so the
  // installed adapters outlive this function.
  static ItemManual manual;
  static DisuseChainPopups popups;
  lk::Seam<lk::IItemManual>::Install(manual);
  lk::Seam<lk::IDisuseChainPopups>::Install(popups);
}

}  // namespace lk
