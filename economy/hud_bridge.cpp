#include "economy/hud_bridge.h"

#include "economy/economy_seams.h"
#include "economy/heart_manager.h"
#include "economy/shop_windows.h"
#include "hud/game_reward_manager.h"
#include "hud/hud_seams.h"
#include "ui/ui_window_manager.h"

namespace lk {

namespace {

class HudHearts : public IHudHearts {
 public:
  void AddHeart(int32_t count, std::string_view source, bool refresh) override {
    HeartManager::AddHeart(count, source, refresh);
  }
  int32_t HeartCount() override { return HeartManager::heartCount; }
  bool IsFullHeart() override { return HeartManager::IsFullHeart(); }
  std::string GetHeartTimeStr() override { return HeartManager::GetHeartTimeStr(); }
  bool HasInfiniteEnergy() override { return HeartManager::HasInfiniteEnergy(); }
  std::string GetInfiniteEnergyStr() override { return HeartManager::GetInfiniteEnergyStr(); }
};

// The extra-star offer is not part of this build: the star button always opens the no-star window.
class HudOffers : public IHudOffers {
 public:
  bool ExtraStarActive() override { return false; }
  void PopExtraStar() override {}
  void PopShop() override {
    if (auto* ui = UIWindowManager::Instance) ui->Pop<UIShop>();
  }
  void PopGetMoreHeart() override {
    if (auto* ui = UIWindowManager::Instance) ui->Pop<UIGetMoreHeart>();
  }
};

// A paid order's goods were credited through the reward pipeline; its popup presents them, stacked
// over the shop so the player lands back in it.
class RewardPopup : public IRewardPopup {
 public:
  void ShowRewardPopup(const MergeRewardList&, std::string_view) override {
    if (GameRewardManager::Instance) GameRewardManager::Instance->Show(UIWindowManager::WindowMode::PopSub);
  }
};

}  // namespace

void RegisterEconomyWithHud() {
  static RewardPopup rewardPopup;
  Seam<IRewardPopup>::Install(rewardPopup);
  static HudHearts hearts;
  static HudOffers offers;
  Seam<IHudHearts>::Install(hearts);
  Seam<IHudOffers>::Install(offers);
}

}  // namespace lk
