/*
 * Joins the economy and the shell in both directions. The adapter classes answer one side's
 * interface with the other side's state and are installed as seams, while the managers' work goes
 * into the shell's tables as named steps and conditions. RegisterEconomyWithShell does all of it.
 * Some managers come into being only when a start or map step runs, so the daily and tick steps
 * that need an instance look it up at each call and skip while there is none.
 */
#include "economy/shell_bridge.h"

#include <memory>
#include <string>
#include <utility>

#include "economy/battle_pass_manager.h"
#include "economy/economy_seams.h"
#include "economy/economy_settings.h"
#include "economy/heart_manager.h"
#include "economy/offer_managers.h"
#include "economy/piggy_bank_manager.h"
#include "economy/shop_manager.h"
#include "framework/game_debug.h"
#include "services/kestrova_plugin.h"
#include "shell/game_services.h"
#include "shell/game_setting_loader.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/map_state.h"
#include "shell/module_switch.h"
#include "shell/shell_seams.h"
#include "shell/step_table.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"
#include "shell/windows/ui_message_box.h"

namespace lk {
namespace {

// Reads LocalUser::Current anew on each call, so a changed current user is picked up without
// reinstalling the adapter. Every method but SetPurchaseSource needs a current user to be set.
class ProfileForEconomy : public IEconomyProfile {
 public:
  int32_t MergeLevel() const override { return LocalUser::Current->MergeLevel; }
  // ShopManager adds a product's diamonds to this balance in 64 bits before ordering: 2147483600
  // held plus 100 bought gives 2147483700, above the int32 limit of 2147483647, so the order ends
  // before the store.
  int32_t Diamond() const override { return LocalUser::Current->Diamond; }
  int32_t Coin() const override { return LocalUser::Current->Coins; }
  bool UseDiamond(int32_t count, std::string_view source) override {
    return LocalUser::Current->UseDiamond(count, source);
  }
  bool UseCoin(int32_t count, std::string_view source) override { return LocalUser::Current->UseCoin(count, source); }
  void SetUsedInfiniteHeart(bool used) override { LocalUser::Current->SetUsedInfiniteHeart(used); }
  // ShopManager::Grant marks a paid order as granted only when this returns true; false leaves the
  // order pending.
  bool SaveUserData() override { return LocalUser::Current->SaveUserData(); }
  int32_t NewestRoomOrderIndex() const override { return LocalUser::Current->AvailableRoomIndex; }
  // Copied into a string of its own, because the view may not outlive the call. ShopManager::Buy
  // sets it just before it makes the order.
  void SetPurchaseSource(std::string_view source) override { GlobalVars::PurchaseSource = std::string(source); }
};

class SwitchesForEconomy : public IModuleSwitch {
 public:
  bool IsActive(std::string_view name) override {
    using S = ModuleSwitch;
    // Pairs each name with a pointer to a ModuleSwitch member, so the loop can hand the matching
    // item to IsOn. A new switch must be added here before the economy can ask for it by name.
    static constexpr std::pair<std::string_view, S::SwitchItem S::*> kSwitches[] = {
        {"DailyReward", &S::DailyReward}, {"InfiniteReward", &S::InfiniteReward},
        {"BattlePass", &S::BattlePass},   {"EnergyBooster", &S::EnergyBooster},
        {"WeeklyGift", &S::WeeklyGift},   {"Subscription", &S::Subscription},
        {"EnergyBoost", &S::EnergyBoost}, {"Ads", &S::Ads}};
    for (const auto& [n, item] : kSwitches)
      if (n == name) return ModuleSwitch::IsOn(item);
    // A name missing from the table counts as switched off, the same answer as for a disabled
    // module.
    return false;
  }
};

class HeartsForShell : public IHeartStore {
 public:
  void Save() override { HeartManager::Save(); }
  void SetIsNewHeartRuleUser(bool value) override { HeartManager::SetIsNewHeartRuleUser(value); }
};

class ToastsForEconomy : public IGameTips {
 public:
  void ShowTips(std::string_view text) override {
    // With no tips window to be had, the text is dropped.
    if (UIGameTips* tips = CurrentStateUI().Get<UIGameTips>()) tips->ShowTextTips(text, kSeconds);
  }
  static constexpr float kSeconds = 2.0f;
};

class MessagesForEconomy : public IMessageBox {
 public:
  // Shows ShopManager's notices of orders that ended unpaid. If the state UI yields no box, only
  // the title reaches the log.
  void ShowMessage(std::string_view title, std::string_view tips) override {
    UIMessageBox* box = CurrentStateUI().Get<UIMessageBox>();
    if (!box) {
      GameDebug::LogError("ShopManager", "no message box for " + std::string(title));
      return;
    }
    box->SetTitle(title)->SetTips(tips)->SetCenterButton(nullptr);
    box->ShowMessage();
  }
};

// The energy, the discount rules and the shop's purchase recovery, as the application class and
// the states ask for them.
class EconomyForShell : public IShellEconomy {
 public:
  // The purchase service should exist before this runs: ShopManager subscribes its recovery
  // handlers in its constructor only, and a later call finds the instance and does not construct
  // it again. The condition, by contrast, is replaced on each call.
  void SetupPurchaseRecovery(std::function<bool()> condition) override {
    // The shop manager takes every paid order and subscribes its own recovery handlers to the
    // purchase manager. It lives to the end of the process: it unsubscribes from the plugin hub's
    // purchase manager, whose static lifetime ends in another translation unit.
    if (!ShopManager::Instance) new ShopManager();
    if (KestrovaPlugin::purchase) KestrovaPlugin::purchase->m_supplementCondition = std::move(condition);
  }
  int32_t CurrentHearts() override { return HeartManager::heartCount; }
  // Gives nullopt until the discount settings exist, so the caller can tell missing rules from
  // rules of zero. The three values are passed by position and must follow the field order of
  // DiscountRule.
  std::optional<DiscountRule> Discount() override {
    auto d = DiscountSettingData::Instance;
    if (!d) return std::nullopt;
    return DiscountRule{d->purchaseCountLimit, d->unpaidUserDay, d->noPurchaseDay};
  }
  int32_t PerDayUseHeart() override { return HeartManager::PerDayUseHeart(); }
  void SetPerDayUseHeart(int32_t value) override { HeartManager::SetPerDayUseHeart(value); }
};

// The offer managers the start state and the map state make, tick and reset. Each lives to the end
// of the process once made (a profile switch keeps the same managers, as the states do): their
// countdowns and listeners outlive the states that made them.
template <class T>
void MakeOnce() {
  // The new pointer is not kept here, so T's constructor has to set T::Instance; otherwise each
  // call would make another manager.
  if (!T::Instance) new T();
}

// A step that calls a manager's method while the manager exists.
template <class T, void (T::*Method)()>
void OnInstance() {
  // The method is a template argument, so each instantiation is a plain function with nothing
  // captured. Instance is read at call time, which lets the same step reach a booster manager that
  // was remade after registration.
  if (T::Instance) (T::Instance->*Method)();
}

void RegisterManagersWithShell() {
  StepTable& start = ShellTables::StartManagers();
  start.Register("WeeklyGiftManager", [] { MakeOnce<WeeklyGiftManager>(); });
  start.Register("PiggyBankManager", [] { MakeOnce<PiggyBankManager>(); });

  StepTable& map = MapState::Steps();
  // The booster manager is made anew on every board load.
  map.Register("EnergyBoosterManager.Reload", [] {
    // Static, so the manager made by one board load stays owned until the next load replaces it.
    static std::unique_ptr<EnergyBoosterManager> booster;
    if (EnergyBoosterManager::Instance) EnergyBoosterManager::Instance->Unload();
    // Destroys the old manager before the new one is constructed. Assigning the make_unique result
    // directly would build the new one first, and for a moment two would exist.
    booster.reset();
    booster = std::make_unique<EnergyBoosterManager>();
  });
  map.Register("BattlePassManager", [] { MakeOnce<BattlePassManager>(); });
  map.Register("InfiniteRewardManager", [] { MakeOnce<InfiniteRewardManager>(); });
  map.Register("StartGiftManager.StartCountDown", [] { StartGiftManager::StartCountDown(); });
  map.Register("FlashSalesManager.Init", [] { FlashSalesManager::Init(); });

  // These conditions call static functions, so they can be asked before the manager concerned has
  // been made.
  ConditionTable& ask = ShellTables::Conditions();
  ask.Register("StartGiftManager.IsActive", [] { return StartGiftManager::IsActive(); });
  ask.Register("StartGiftManager.NotClosed", [] { return !StartGiftManager::Closed(); });
  ask.Register("FlashSalesManager.IsActive", [] { return FlashSalesManager::IsActive(); });
  ask.Register("PiggyBankManager.IsOpenAble", [] { return PiggyBankManager::IsOpenAble(); });
  ask.Register("InfiniteRewardManager.IsOpenAble", [] { return InfiniteRewardManager::IsOpenAble(); });
  ask.Register("EnergyBoosterManager.IsOpenAble", [] { return EnergyBoosterManager::IsOpenAble(); });

  // Managers with an instance go through OnInstance: a daily reset that comes before the manager
  // is made is skipped, not kept for later. The others are called statically and run regardless.
  StepTable& daily = ShellTables::DailyResets();
  daily.Register("EnergyGiftManager.PredayLogic", [] { EnergyGiftManager::PredayLogic(); });
  daily.Register("DailyRewardManager.PreDayLogic", [] { DailyRewardManager::PreDayLogic(); });
  daily.Register("InfiniteRewardManager.PerDayLogic",
                 OnInstance<InfiniteRewardManager, &InfiniteRewardManager::PerDayLogic>);
  daily.Register("StartGiftManager.PredayLogic", [] { StartGiftManager::PredayLogic(); });
  daily.Register("BattlePassManager.PerDayLogic", OnInstance<BattlePassManager, &BattlePassManager::PerDayLogic>);
  daily.Register("PiggyBankManager.PerDayLogic", OnInstance<PiggyBankManager, &PiggyBankManager::PerDayLogic>);
  daily.Register("WeeklyGiftManager.PerDayLogic", OnInstance<WeeklyGiftManager, &WeeklyGiftManager::PerDayLogic>);
  daily.Register("EnergyBoosterManager.PerDayLogic",
                 OnInstance<EnergyBoosterManager, &EnergyBoosterManager::PerDayLogic>);

  StepTable& ticks = ShellTables::MapFeatureTicks();
  ticks.Register("BattlePassManager.OnUpdate", OnInstance<BattlePassManager, &BattlePassManager::OnUpdate>);
  ticks.Register("PiggyBankManager.OnUpdate", OnInstance<PiggyBankManager, &PiggyBankManager::OnUpdate>);
  ticks.Register("WeeklyGiftManager.OnUpdate", OnInstance<WeeklyGiftManager, &WeeklyGiftManager::OnUpdate>);
  ticks.Register("InfiniteRewardManager.OnUpdate", OnInstance<InfiniteRewardManager, &InfiniteRewardManager::OnUpdate>);
  ticks.Register("EnergyGiftManager.OnUpdate", [] { EnergyGiftManager::OnUpdate(); });
}

}  // namespace

void RegisterEconomyWithShell() {
  RegisterManagersWithShell();
  // Registered with the frame ticks, not the map feature ticks, and idle until LoadedHeart is set.
  ShellTables::FrameTicks().Register("HeartManager.Update", [] {
    if (HeartManager::LoadedHeart) HeartManager::Update();
  });
  ShellTables::DailyResets().Register("HeartManager.PerDayLogic", [] { HeartManager::PerDayLogic(); });
  MapState::Steps().Register("HeartManager.LoadHeart", [] { HeartManager::LoadHeart(); });
  // Each settings type the loader should fill needs its own line here. While ShopSettingData has
  // no instance, for example, ShopManager finds no product and no order gets to the store.
  GameSettingLoader::RegisterExternal<BattlePassSettingData>();
  GameSettingLoader::RegisterExternal<EnergyGiftSettingData>();
  GameSettingLoader::RegisterExternal<FlashSalesSettingData>();
  GameSettingLoader::RegisterExternal<PiggyBankSettingData>();
  GameSettingLoader::RegisterExternal<StartGiftSettingData>();
  GameSettingLoader::RegisterExternal<WeeklyGiftSettingData>();
  GameSettingLoader::RegisterExternal<DiscountSettingData>();
  GameSettingLoader::RegisterExternal<HeartConfig>();
  GameSettingLoader::RegisterExternal<InfiniteRewardSettingData>();
  GameSettingLoader::RegisterExternal<ShopSettingData>();
  GameSettingLoader::RegisterExternal<SubscriptionConfig>();
  GameSettingLoader::RegisterExternal<EnergyBoosterSettingData>();

  // Function-local statics, because the seams are handed references to these adapters and go on
  // using them after this function returns.
  static ProfileForEconomy profile;
  static SwitchesForEconomy switches;
  static HeartsForShell hearts;
  static ToastsForEconomy toasts;
  static MessagesForEconomy messages;
  static EconomyForShell economy;
  Seam<IShellEconomy>::Install(economy);
  Seam<IGameTips>::Install(toasts);
  Seam<IMessageBox>::Install(messages);
  // ShopManager also works without this seam, but differently: it skips the check for a full
  // balance and saves through DB::Save instead of SaveUserData.
  Seam<IEconomyProfile>::Install(profile);
  Seam<IModuleSwitch>::Install(switches);
  Seam<IHeartStore>::Install(hearts);
}

}  // namespace lk
