/*
 * Connects the main board's interfaces to the economy through six adapter objects that hold no
 * data of their own. The board calls an adapter, which looks up its manager, plugin or window at
 * the moment of the call and passes the arguments on, so a service that appears after registration
 * is still found. Where a neighbour is checked for and absent, the call does nothing or gives a
 * neutral answer. The profile adapter has no such check and needs LocalUser::Current to be set
 * first. RegisterEconomyWithBoard installs the six objects and UnregisterEconomyFromBoard
 * withdraws the same ones.
 */
#include "economy/board_road_bridge.h"

#include "board/board_seams.h"
#include "board/main_road_seams.h"
#include "board/merge_logic.h"
#include "board_screen/view/board_screen_seams.h"
#include "board_screen/view/merge_view_normal.h"
#include "board_screen/windows/ui_new_container.h"
#include "economy/battle_pass_manager.h"
#include "economy/economy_seams.h"
#include "economy/economy_settings.h"
#include "economy/heart_manager.h"
#include "economy/offer_managers.h"
#include "economy/piggy_bank_manager.h"
#include "economy/shop_windows.h"
#include "framework/game_debug.h"
#include "services/kestrova_plugin.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"
#include "ui/ui_window_manager.h"

namespace lk {
namespace {

// The energy calls go to static functions and static fields of HeartManager, so there is no
// instance to check here. The two changing calls take their arguments in different orders:
// UseHeart has the source first, AddHeart the count first.
class Hearts : public IBoardHearts {
 public:
  bool CanUseHeart(int32_t count) override { return HeartManager::CanUseHeart(count); }
  void UseHeart(std::string_view source, int32_t count, bool refresh) override {
    HeartManager::UseHeart(source, count, refresh);
  }
  void AddHeart(int32_t count, std::string_view source, bool refresh) override {
    HeartManager::AddHeart(count, source, refresh);
  }
  bool IsNewHeartRuleUser() override { return HeartManager::IsNewHeartRuleUser(); }
  void StartInfiniteEnergy() override { HeartManager::StartInfiniteEnergy(); }
  // Reads the live count, which is 0 until HeartManager::LoadHeart has run and may stand above the
  // maximum after a grant.
  int32_t HeartCount() override { return HeartManager::heartCount; }
};

class Profile : public IBoardProfile {
 public:
  int32_t MergeLevel() override { return User().MergeLevel; }
  int32_t Star() override { return User().Star; }
  bool FinishMainChapter() override { return User().FinishMainChapter(); }
  void AddCoin(int32_t count, std::string_view source, bool refresh) override {
    User().AddCoin(count, source, refresh);
  }
  void AddMoney(int32_t count, std::string_view source) override { User().AddMoney(count, source); }
  void AddStar(int32_t count, std::string_view source, bool refresh) override {
    User().AddStar(count, source, refresh);
  }
  void AddMergeExp(int32_t count, std::string_view source, bool refresh) override {
    User().AddMergeExp(count, source, refresh);
  }
  bool UseDiamond(int32_t count, std::string_view source) override { return User().UseDiamond(count, source); }
  void RefreshUseDiamond(int32_t count) override { LocalUser::RefreshUseDiamond(count); }
  bool UseCoin(int32_t count, std::string_view source) override { return User().UseCoin(count, source); }
  void RefreshUseCoin(int32_t count) override { LocalUser::RefreshUseCoin(count); }
  int32_t FreeCDChance() override { return User().FreeCDChance(); }
  void SetFreeCDChance(int32_t value) override { User().SetFreeCDChance(value); }
  bool UsedInfiniteHeart() override { return User().UsedInfiniteHeart(); }
  // Reads 0.0 without a purchase plugin, the same answer as for a player whose total is zero.
  double TotalPurchase() override {
    return KestrovaPlugin::purchase ? static_cast<double>(KestrovaPlugin::purchase->TotalPurchase()) : 0.0;
  }
  // Copied into a string that owns its text, because the view may point at a caller's temporary.
  void SetPurchaseSource(std::string_view source) override { GlobalVars::PurchaseSource = std::string(source); }

 private:
  // Dereferences the current profile without a null check: the calls that go through User() need
  // LocalUser::Current to be set. The two refresh calls above are static and don't pass through
  // here.
  static LocalUser& User() { return *LocalUser::Current; }
};

// The offers as the board's rules see them. Without a manager or a settings record the answers are
// those of an offer that isn't running, so the board's sums stay unchanged.
class Offers : public IBoardOffers {
 public:
  bool EnergyBoosterIsBoosterOpen() override {
    return EnergyBoosterManager::Instance && EnergyBoosterManager::Instance->IsBoosterOpen();
  }
  // IsActive is static, so it is asked without the Instance check that the booster's other calls
  // need.
  bool EnergyBoosterIsActive() override { return EnergyBoosterManager::IsActive(); }
  int32_t EnergyBoosterGetEnergy() override {
    return EnergyBoosterManager::Instance ? EnergyBoosterManager::Instance->GetEnergy() : 0;
  }
  int32_t EnergyBoosterGetMergeLevel(int32_t groupId, int32_t level) override {
    // Without a manager the level comes back as it was given, so a level 3 result stays level 3.
    return EnergyBoosterManager::Instance ? EnergyBoosterManager::Instance->GetMergeLevel(groupId, level) : level;
  }
  // BattlePassManager::IsActive is static and would answer without a manager. The Instance check
  // keeps the pass inactive until there is a manager to take the experience.
  bool BattlePassIsActive() override { return BattlePassManager::Instance && BattlePassManager::IsActive(); }
  // False also covers a missing manager and a manager without a pass record, so it doesn't by
  // itself mean that a pass is in progress.
  bool BattlePassFinishPass() override {
    return BattlePassManager::Instance && BattlePassManager::Instance->FinishPass();
  }
  void BattlePassOnGetExp(int32_t count) override {
    // Experience that arrives while there is no manager is dropped, not kept for later.
    if (BattlePassManager::Instance) BattlePassManager::Instance->OnGetExp(count);
  }
  // The two percentages come from the settings record and not from the manager. They read 0 until
  // that record exists, whatever the state of the pass.
  int32_t BattlePassBasePercent() override {
    return BattlePassSettingData::Instance ? BattlePassSettingData::Instance->basePercent : 0;
  }
  int32_t BattlePassHighLevelPercent() override {
    return BattlePassSettingData::Instance ? BattlePassSettingData::Instance->highLevelPercent : 0;
  }
  bool PiggyBankIsActive() override { return PiggyBankManager::Instance && PiggyBankManager::Instance->IsActive(); }
  void PiggyBankOnGetStar(int32_t count) override {
    if (PiggyBankManager::Instance) PiggyBankManager::Instance->OnGetStar(count);
  }
  void PiggyBankResetPopFull() override { PiggyBankManager::ResetPopFull(); }
  void ShopPopWindow(bool popSub, bool fromBackKey) override {
    // PopWindow's answer, whether an offer was opened, is dropped because the board's interface
    // returns nothing.
    if (Seam<IShopPopManager>::Find()) Seam<IShopPopManager>::Find()->PopWindow(popSub, fromBackKey);
  }
};

// The design, app and trace events go to the plugin hub; the event-analytics calls go to the
// game's own analytics above, when it is there.
class RoadAnalytics : public IBoardRoadAnalytics {
 public:
  void LogEvent(std::string_view name) override {
    if (KestrovaPlugin::GA) KestrovaPlugin::GA->LogEvent(name);
  }
  void LogEvent(std::string_view name, float value) override {
    if (KestrovaPlugin::GA) KestrovaPlugin::GA->LogEvent(name, value);
  }
  void LogSumEvent(std::string_view name, float value, float submitValue) override {
    if (KestrovaPlugin::GA) KestrovaPlugin::GA->LogSumEvent(name, value, submitValue);
  }
  void AppLogEvent(std::string_view name) override {
    if (KestrovaPlugin::AppAnalytics) KestrovaPlugin::AppAnalytics->LogEvent(name);
  }
  // An empty id stands for a missing tracking service, so the caller must be ready for one.
  std::string TAGetUID() override { return KestrovaPlugin::TAAnalytics ? KestrovaPlugin::TAAnalytics->GetUID() : ""; }
  void TraceDictionary(std::string_view key, const std::map<std::string, std::string>& values) override {
    if (KestrovaPlugin::TAAnalytics) KestrovaPlugin::TAAnalytics->TraceDictionary(key, values);
  }
  void Track_first_merge() override {
    // The seam is searched again at each call and the pointer isn't kept, so a tracker withdrawn
    // between two calls isn't used through an old pointer.
    if (auto* a = Seam<IMergeEventAnalytics>::Find()) a->Track_first_merge();
  }
  void Track_Unlock_space(int32_t spaceNumAfter, std::string_view spaceId) override {
    if (auto* a = Seam<IMergeEventAnalytics>::Find()) a->Track_Unlock_space(spaceNumAfter, spaceId);
  }
  void Track_Unlock_storage_space(int32_t storageSpaceNum, std::string_view storageSpaceId) override {
    if (auto* a = Seam<IMergeEventAnalytics>::Find()) a->Track_Unlock_storage_space(storageSpaceNum, storageSpaceId);
  }
};

// The board's second analytics interface. Its named events go to the plugin hub's GA, while the
// space properties and the unlock checks go to the event-analytics seam. Those methods have empty
// default bodies there, so a registered tracker that doesn't override one silently ignores the
// call.
class BoardAnalytics : public IBoardAnalytics {
 public:
  void LogEvent(const std::string& name) override {
    if (KestrovaPlugin::GA) KestrovaPlugin::GA->LogEvent(name);
  }
  void SetUser_cur_space(int32_t cells) override {
    if (auto* a = Seam<IMergeEventAnalytics>::Find()) a->SetUser_cur_space(cells);
  }
  void SetUser_cur_storage_space(int32_t cells) override {
    if (auto* a = Seam<IMergeEventAnalytics>::Find()) a->SetUser_cur_storage_space(cells);
  }
  void CheckUnlockChain(int32_t groupId) override {
    if (auto* a = Seam<IMergeEventAnalytics>::Find()) a->CheckUnlockChain(groupId);
  }
  void CheckUnlockContainer(int32_t mergeId) override {
    if (auto* a = Seam<IMergeEventAnalytics>::Find()) a->CheckUnlockContainer(mergeId);
  }
  void CheckUnlockBook(int32_t mergeId) override {
    if (auto* a = Seam<IMergeEventAnalytics>::Find()) a->CheckUnlockBook(mergeId);
  }
};

// The board's windows: the new-generator popups, the energy window when production finds no
// energy, the 2 s toast of a refused action, the item bar and side menu through the board screen,
// and the main board view's flight of a dance-party item out of its generator's cell.
class BoardWindows : public IBoardWindows {
 public:
  void PopNewContainer(bool first, int32_t groupId, int32_t mergeLevel) override {
    // The merge is done whatever happens here: a window that can't be made is only logged.
    try {
      // The lookup of the current state's UI is inside the try as well, so an exception from it
      // can't undo a merge either.
      State::StateUI& ui = CurrentStateUI();
      // The two windows are different types, so each branch instantiates its own Pop<W>.
      if (first)
        Pop(ui, ui.Get<UINewContainerFirst>(), groupId, mergeLevel);
      else
        Pop(ui, ui.Get<UINewContainer>(), groupId, mergeLevel);
    } catch (const std::exception& e) {
      GameDebug::LogError("BoardWindows", e.what());
    }
  }
  void PopGetMoreHeart() override {
    if (auto* ui = UIWindowManager::Instance) ui->Pop<UIGetMoreHeart>();
  }
  void ItemBarSetSelectPos(Position pos, bool hideBoard) override {
    if (auto* parts = Seam<IBoardScreenParts>::Find()) parts->ItemBarSetSelectPos(pos, hideBoard);
  }
  void ItemBarChangeTypeMergeItem() override {
    if (auto* parts = Seam<IBoardScreenParts>::Find()) parts->ItemBarShowMergeItemPanel();
  }
  void MenuOnPushToBag(bool success) override {
    if (auto* parts = Seam<IBoardScreenParts>::Find()) parts->MenuOnPushToBag(success);
  }
  void MenuSetBagImg() override {
    if (auto* parts = Seam<IBoardScreenParts>::Find()) parts->MenuSetBagImg();
  }
  void ShowTips(std::string_view key) override {
    if (UIGameTips* tips = CurrentStateUI().Get<UIGameTips>()) tips->ShowLocalizationTips(key, kToastSeconds);
  }
  // The flight exists on MergeViewNormal alone. With no board, no view or a view of another type
  // the pointer is null and the effect is skipped; the item itself doesn't depend on it.
  void PlayCollectDancePartyItemEffect(int32_t x, int32_t y) override {
    MergeLogic* board = MergeLogic::Instance;
    if (auto* view = board ? dynamic_cast<MergeViewNormal*>(board->mergeView.get()) : nullptr)
      view->PlayCollectDancePartyItemEffect(x, y);
  }
  static constexpr float kToastSeconds = 2.0f;

 private:
  // Shared by the two new-generator windows. W needs a SetData(groupId, mergeLevel) and must be a
  // window that StateUI::Pop accepts.
  template <typename W>
  static void Pop(State::StateUI& ui, W* window, int32_t groupId, int32_t mergeLevel) {
    // A null window means that there is nothing to show: the popup is skipped without a log entry.
    if (!window) return;
    // The data goes in before the window is opened, so that it doesn't open with empty or earlier
    // content.
    window->SetData(groupId, mergeLevel);
    ui.Pop(window);
  }
};

// These objects have static storage, so the references handed to the seams stay valid between
// registering and withdrawing, and nobody has to own or delete them.
Hearts g_hearts;
BoardWindows g_windows;
Profile g_profile;
Offers g_offers;
RoadAnalytics g_roadAnalytics;
BoardAnalytics g_boardAnalytics;

}  // namespace

// Call it before the board needs its energy, profile or offers. A new adapter needs a line here
// and its counterpart in UnregisterEconomyFromBoard.
void RegisterEconomyWithBoard() {
  Seam<IBoardHearts>::Install(g_hearts);
  Seam<IBoardProfile>::Install(g_profile);
  Seam<IBoardOffers>::Install(g_offers);
  Seam<IBoardRoadAnalytics>::Install(g_roadAnalytics);
  Seam<IBoardAnalytics>::Install(g_boardAnalytics);
  Seam<IBoardWindows>::Install(g_windows);
}

void UnregisterEconomyFromBoard() {
  // Withdraw gets the address of the very object that was installed, so the six lines must name
  // the same objects as the six above.
  Seam<IBoardHearts>::Withdraw(&g_hearts);
  Seam<IBoardProfile>::Withdraw(&g_profile);
  Seam<IBoardOffers>::Withdraw(&g_offers);
  Seam<IBoardRoadAnalytics>::Withdraw(&g_roadAnalytics);
  Seam<IBoardAnalytics>::Withdraw(&g_boardAnalytics);
  Seam<IBoardWindows>::Withdraw(&g_windows);
}

}  // namespace lk
