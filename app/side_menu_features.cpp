/*
 * Answers the side menu's questions and carries out its button presses by passing each one on to
 * the shop, offer, side-board, HUD or tutorial code. It keeps no state of its own: whether a
 * feature is active, and from which level it opens, is read again at each call, so the menu
 * follows those managers without being told of changes. The set returned at the end owns the one
 * answering object and provides it as the menu's interface.
 */
#include "app/side_menu_features.h"

#include "board/game_utils.h"
#include "board_screen/windows/ui_merge_menu.h"
#include "economy/economy_settings.h"
#include "economy/offer_managers.h"
#include "economy/offer_windows.h"
#include "economy/shop_windows.h"
#include "hud/hud_seams.h"
#include "shell/windows/state_ui_access.h"
#include "side_boards/sub_game_manager.h"
#include "timed_merge/time_merge_manager.h"
#include "timed_merge/time_merge_setting_data.h"
#include "tutorial/ftue_manager.h"

namespace app {

namespace {

// The side menu's shop, infinite-reward and side-board buttons.
class MenuFeatures : public lk::IMenuFeatures {
 public:
  void PopShop() override { lk::CurrentStateUI().Pop<lk::UIShop>(); }
  bool InfiniteRewardActive() override { return lk::InfiniteRewardManager::IsActive(); }
  // Gives 0 while the setting record is absent, which a caller cannot tell from a record whose
  // openLevel is 0.
  int32_t InfiniteRewardOpenLevel() override {
    auto& s = lk::InfiniteRewardSettingData::Instance;
    return s ? s->openLevel : 0;
  }
  void PopInfiniteReward() override { lk::CurrentStateUI().Pop<lk::UIInfiniteReward>(); }
  bool TimeMergeActive() override { return lk::TimeMergeManager::IsActive(lk::TimeMergeManager::TimeMerge); }
  int32_t TimeMergeOpenLevel() override {
    auto& s = lk::TimeMergeSettingData::Instance;
    return s ? s->openLevel : 0;
  }
  bool SideBoardActive() override {
    using G = lk::SubGameManager::SubGame;
    // One active side board is enough; the second is asked only when the first is not active.
    return lk::sideboards::SubGameManager::IsActive(G::MasterBuilder) ||
           lk::sideboards::SubGameManager::IsActive(G::JewelMiner);
  }
  void TurnHudToPage(int32_t page) override {
    // Without a provided HUD screen the page turn is dropped, not kept for later.
    if (auto* hud = lk::Seam<lk::IHudScreen>::Find()) hud->PageTo(page);
  }
  bool TutorialIsRunning() override { return lk::FtueManager::Instance && lk::FtueManager::Instance->IsRunning(); }
};

}  // namespace

std::unique_ptr<ProviderSet> ProvideSideMenuFeatures() {
  struct Set : ProviderSet {
    MenuFeatures features;
    Set() { Provide<lk::IMenuFeatures>(features); }
  };
  return std::make_unique<Set>();
}

}  // namespace app
