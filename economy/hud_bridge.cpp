/*
 * Connects the HUD and the economy code, which reach each other through interfaces held in Seam
 * slots. Small adapter classes forward each call to a manager: some let the HUD and the popup
 * queue ask about hearts, offers and windows, others let the offers reach the HUD, the activity
 * calendar and the popup queues. The adapters have no fields of their own, so the state stays in
 * the managers. Where an adapter tests a manager's Instance and finds none, it answers with a
 * fixed fallback or does nothing. RegisterEconomyWithHud installs them all and has to run before
 * these seams are used.
 */
#include "economy/hud_bridge.h"

#include "economy/battle_pass_manager.h"
#include "economy/economy_seams.h"
#include "economy/economy_settings.h"
#include "economy/heart_manager.h"
#include "economy/offer_managers.h"
#include "economy/offer_windows.h"
#include "economy/piggy_bank_manager.h"
#include "economy/shop_windows.h"
#include "framework/game_debug.h"
#include "hud/activity_manager.h"
#include "hud/game_reward_manager.h"
#include "hud/hud_feature_seams.h"
#include "hud/hud_manager.h"
#include "hud/hud_seams.h"
#include "hud/map_pop_manager.h"
#include "hud/pop_seams.h"
#include "shell/global_vars.h"
#include "shell/windows/state_ui_access.h"
#include "ui/ui_window_manager.h"

namespace lk {

namespace {

class HudHearts : public IHudHearts {
 public:
  // The source text goes through unchanged because the hearts are booked by it: "Shop_x" counts as
  // bought, a name containing "Ads" as from adverts.
  void AddHeart(int32_t count, std::string_view source, bool refresh) override {
    HeartManager::AddHeart(count, source, refresh);
  }
  // Reads the static field directly, so it gives the starting 0 until something sets the count.
  int32_t HeartCount() override { return HeartManager::heartCount; }
  // At or above the maximum is full: with the starting MaxCount of 100, both 100 and 130 are full
  // and 99 is not.
  bool IsFullHeart() override { return HeartManager::IsFullHeart(); }
  std::string GetHeartTimeStr() override { return HeartManager::GetHeartTimeStr(); }
  bool HasInfiniteEnergy() override { return HeartManager::HasInfiniteEnergy(); }
  std::string GetInfiniteEnergyStr() override { return HeartManager::GetInfiniteEnergyStr(); }
};

class HudOffers : public IHudOffers {
 public:
  // Without a window manager the request is dropped, not kept for later.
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
  // Both arguments are ignored. Show receives only the window mode, so what the popup presents has
  // to be in GameRewardManager before this call.
  void ShowRewardPopup(const MergeRewardList&, std::string_view) override {
    if (GameRewardManager::Instance) GameRewardManager::Instance->Show(UIWindowManager::WindowMode::PopSub);
  }
};

// The offers' rules and windows for the map popup queue and the diamond-shortfall chain.
class PopOffers : public IPopOffers {
 public:
  bool StarterGiftCanBuy() override { return StartGiftManager::CanBuy(); }
  bool StarterGiftPopedToday() override { return StartGiftManager::PopedToday(); }
  // False while ShopSettingData has no Instance. NoviceGiftPoped below reads a static flag and
  // needs no such test.
  bool NoviceGiftActive() override {
    return ShopSettingData::Instance && ShopSettingData::Instance->IsNoviceGiftActive();
  }
  bool NoviceGiftPoped() override { return ShopSettingData::m_noviceGiftPoped; }
  bool EnergyGiftCanBuy() override { return EnergyGiftManager::CanBuy(); }
  bool BattlePassActive() override { return BattlePassManager::IsActive(); }
  bool BattlePassPaid() override { return BattlePassManager::IsPaidUser(); }
  bool WeeklyGiftActive() override { return WeeklyGiftManager::IsActive(); }
  // The && tests the Instance first, so a manager that does not exist reads as "not bought" and is
  // not dereferenced. The piggy bank and energy booster questions below use the same guard.
  bool WeeklyGiftBoughtToday() override {
    return WeeklyGiftManager::Instance && WeeklyGiftManager::Instance->BoughtToday();
  }
  bool WeeklyGiftNeedPop() override { return WeeklyGiftManager::NeedPopWindow(); }
  void WeeklyGiftPop(bool popSub) override { WeeklyGiftManager::PopWindow(popSub); }
  bool PiggyBankActive() override { return PiggyBankManager::Instance && PiggyBankManager::Instance->IsActive(); }
  // A missing manager also reads as 0, so only a true PiggyBankActive shows that the figure comes
  // from an existing bank.
  float PiggyBankProgress() override {
    return PiggyBankManager::Instance ? PiggyBankManager::Instance->CurProgress() : 0;
  }
  bool PiggyBankMaxLevel() override { return PiggyBankManager::Instance && PiggyBankManager::Instance->IsMaxLevel(); }
  bool PiggyBankNeedPopTip() override {
    return PiggyBankManager::Instance && PiggyBankManager::Instance->NeedPopTipWindow();
  }
  bool EnergyBoosterNeedPop() override {
    return EnergyBoosterManager::Instance && EnergyBoosterManager::Instance->NeedPopWindow();
  }
  // Turns a window name into a window type, since Pop and PopSub take the type as a template
  // argument and cannot work from a string. Names must match exactly. An unknown one opens nothing
  // and logs an error, so a new offer window needs its own branch here.
  void PopOffer(std::string_view window, bool popSub) override {
    if (window == "UIStarterGift")
      Open<UIStarterGift>(popSub);
    else if (window == "UINoviceGift") {
      // Set before the window opens, so code that asks NoviceGiftPoped while it is opening already
      // gets true. Opening the same window through HudFeatureOffers::PopOffer leaves this flag
      // alone.
      ShopSettingData::m_noviceGiftPoped = true;
      Open<UINoviceGift>(popSub);
    } else if (window == "UIEnergyGift")
      Open<UIEnergyGift>(popSub);
    else if (window == "UIBattlePassTicket")
      Open<UIBattlePassTicket>(popSub);
    else if (window == "UIPiggyBank")
      Open<UIPiggyBank>(popSub);
    else if (window == "UIPiggyBankBuy")
      Open<UIPiggyBankBuy>(popSub);
    else if (window == "UIEnergyBooster")
      Open<UIEnergyBooster>(popSub);
    else if (window == "UIDiscountTip") {
      // Marked before opening, in the same order as the novice gift above.
      GlobalVars::popedDiscount = true;
      Open<UIDiscountTip>(popSub);
    } else if (window == "UIShop")
      Open<UIShop>(popSub);
    else
      GameDebug::LogError("ShopPopManager", "no offer window " + std::string(window));
  }

 private:
  // The one place where popSub picks between the two ways to open a window, so the branches in
  // PopOffer need only name the type.
  template <class T>
  static void Open(bool popSub) {
    if (popSub)
      CurrentStateUI().PopSub<T>();
    else
      CurrentStateUI().Pop<T>();
  }
};

// The offers behind the main page's feature buttons.
class HudFeatureOffers : public IHudFeatureOffers {
 public:
  bool InfiniteRewardActive() override { return InfiniteRewardManager::IsActive(); }
  std::string InfiniteRewardCountDown() override {
    return InfiniteRewardManager::Instance ? InfiniteRewardManager::Instance->GetCountDown() : std::string();
  }
  // Stricter than the check in PopOffers: the Instance must exist too. When this is true, the
  // reward count, level progress and time below come from a real manager and not from their
  // fallbacks of 0 and an empty string.
  bool BattlePassActive() override { return BattlePassManager::IsActive() && BattlePassManager::Instance; }
  int32_t BattlePassWaitingRewards() override {
    return BattlePassManager::Instance ? BattlePassManager::Instance->WaittingCollectRewardCount() : 0;
  }
  float BattlePassLevelProgress() override {
    return BattlePassManager::Instance ? BattlePassManager::Instance->GetLevelProgress() : 0;
  }
  std::string BattlePassDeltaTime() override {
    return BattlePassManager::Instance ? BattlePassManager::Instance->GetDeltaTime(true) : std::string();
  }
  bool PiggyBankActive() override { return PiggyBankManager::Instance && PiggyBankManager::Instance->IsActive(); }
  int32_t PiggyBankLevel() override {
    return PiggyBankManager::Instance ? PiggyBankManager::Instance->CurrentLevel() : 0;
  }
  float PiggyBankProgress() override {
    return PiggyBankManager::Instance ? PiggyBankManager::Instance->CurProgress() : 0;
  }
  std::string PiggyBankTime() override {
    return PiggyBankManager::Instance ? PiggyBankManager::Instance->GetTimeString() : std::string();
  }
  bool StarterGiftCanBuy() override { return StartGiftManager::CanBuy(); }
  std::string StarterGiftTime() override { return StartGiftManager::GetTimeStr(); }
  bool EnergyGiftCanBuy() override { return EnergyGiftManager::CanBuy(); }
  std::string EnergyGiftTime() override { return EnergyGiftManager::GetTimeStr(); }
  bool WeeklyGiftActive() override { return WeeklyGiftManager::IsActive(); }
  bool WeeklyGiftBoughtToday() override {
    return WeeklyGiftManager::Instance && WeeklyGiftManager::Instance->BoughtToday();
  }
  std::string WeeklyGiftTime() override { return WeeklyGiftManager::GetTimeStr(); }
  // A feature button opens the window directly, hence popSub false. The weekly gift has its own
  // method and no branch in PopOffer below.
  void WeeklyGiftPop() override { WeeklyGiftManager::PopWindow(false); }
  bool NoviceGiftActive() override {
    return ShopSettingData::Instance && ShopSettingData::Instance->IsNoviceGiftActive();
  }
  // Accepts a different set of names from PopOffers::PopOffer: "UIInfiniteReward" and
  // "UIBattlePass" are known only here, while "UIShop" or "UIDiscountTip" would end in the error
  // log. Windows always open with Pop, as there is no popSub choice.
  void PopOffer(std::string_view window) override {
    if (window == "UIInfiniteReward")
      CurrentStateUI().Pop<UIInfiniteReward>();
    else if (window == "UIBattlePass")
      CurrentStateUI().Pop<UIBattlePass>();
    else if (window == "UIPiggyBank")
      CurrentStateUI().Pop<UIPiggyBank>();
    else if (window == "UIStarterGift")
      CurrentStateUI().Pop<UIStarterGift>();
    else if (window == "UIEnergyGift")
      CurrentStateUI().Pop<UIEnergyGift>();
    else if (window == "UINoviceGift")
      CurrentStateUI().Pop<UINoviceGift>();
    else
      GameDebug::LogError("HUD", "no offer window " + std::string(window));
  }
};

// The offers ask whether the map HUD is shown and have its feature buttons redrawn.
class HudForEconomy : public lk::IHudManager {
 public:
  bool IsShow() const override { return lk::HudManager::IsAcitve(); }
  void RefreshData() override { lk::HudManager::RefreshData(); }
};

// The shop's content view, told when the HUD's shop page is shown and left.
class HudShopView : public lk::IHudShopView {
 public:
  void OnShowPage() override { lk::UIShopView::OnShowPage(); }
  void OnClosePage() override { lk::UIShopView::OnClosePage(); }
};

// The offers reach the calendar, the map popup queue and the shortfall chain, which sit below them.
class ActivitiesForEconomy : public lk::IActivityManager {
 public:
  // With no ActivityManager the answer is true, unlike the other fallbacks, so a missing calendar
  // does not switch an offer off. The countdown text is then empty, so a caller can see an active
  // activity without a time.
  bool IsActive(std::string_view id) override {
    return lk::ActivityManager::Instance ? lk::ActivityManager::Instance->IsActive(id) : true;
  }
  std::string GetCountDownStr(std::string_view id) override {
    return lk::ActivityManager::Instance ? lk::ActivityManager::Instance->GetCountdownStr(id) : std::string();
  }
};

// Translates the economy's own popup terms into those of MapPopManager, so the offers need not
// include its header.
class MapPopsForEconomy : public lk::IMapPopManager {
 public:
  void AddPop(std::string_view entry, Priority priority, int32_t order, Place place, std::function<bool()> condition,
              std::function<void()> pop) override {
    using M = lk::MapPopManager;
    // Each enum has one tested value and a default: anything but High becomes Normal, and anything
    // but OnlyMap becomes AnyWhere. A value added to either interface enum would silently take the
    // default until it is mapped here. The two callbacks arrive by value and are moved on, which
    // avoids copying what they captured.
    M::Add(entry)
        .SetPriority(priority == Priority::High ? M::PopPriority::High : M::PopPriority::Normal)
        .SetOrder(order)
        .SetPlace(place == Place::OnlyMap ? M::PopPlace::OnlyMap : M::PopPlace::AnyWhere)
        .SetCondition(std::move(condition))
        .SetPop(std::move(pop));
  }
  void CheckPop() override { lk::MapPopManager::CheckPopWindow(); }
};

class ShopPopsForEconomy : public lk::IShopPopManager {
 public:
  // The result of the chain is passed back unchanged, so the caller can act on it.
  bool PopWindow(bool popSub, bool skipShop) override { return lk::ShopPopManager::PopWindow(popSub, skipShop); }
};

}  // namespace

// Each adapter is a function-local static: it is built on the first call and lives until the
// program ends, so the reference given to Install does not dangle. Later calls install the same
// objects again. A new adapter needs both a static and an Install line here.
void RegisterEconomyWithHud() {
  static HudForEconomy hudForEconomy;
  Seam<IHudManager>::Install(hudForEconomy);
  static HudShopView hudShopView;
  Seam<IHudShopView>::Install(hudShopView);
  static ActivitiesForEconomy activities;
  Seam<IActivityManager>::Install(activities);
  static MapPopsForEconomy mapPops;
  Seam<IMapPopManager>::Install(mapPops);
  static ShopPopsForEconomy shopPops;
  Seam<IShopPopManager>::Install(shopPops);
  static HudFeatureOffers featureOffers;
  Seam<IHudFeatureOffers>::Install(featureOffers);
  static PopOffers popOffers;
  Seam<IPopOffers>::Install(popOffers);
  static RewardPopup rewardPopup;
  Seam<IRewardPopup>::Install(rewardPopup);
  static HudHearts hearts;
  static HudOffers offers;
  Seam<IHudHearts>::Install(hearts);
  Seam<IHudOffers>::Install(offers);
}

}  // namespace lk
