/*
 * Connects the login, backup and mail managers to the windows, HUD and start-up code that use them
 * through interfaces. The adapters hold no account state; they look up the manager's Instance on
 * each call, so they can be provided before the managers are made. ProvideCloudAccount builds the
 * adapters and registers named steps that later create the managers in the shared stack, hook
 * their events and tick them. The "CloudLoginManager" step has to run before the one that hooks
 * its state changes, and "MailManager" before "GameMailManager", because the later step skips its
 * work when the earlier manager is absent.
 */
#include "app/cloud_account.h"

#include <memory>
#include <vector>

#include "account/account_seams.h"
#include "account/cloud_login_manager.h"
#include "account/cloud_store.h"
#include "account/mail_manager.h"
#include "account/merge_sync_adapter.h"
#include "account/social_login_manager.h"
#include "account/ui_mail_windows.h"
#include "board/board_seams.h"
#include "board_screen/windows/item_bar_seams.h"
#include "cloud/cloud_initializing.h"
#include "competition/merge_race_manager.h"
#include "competition/ranking_manager.h"
#include "economy/level_up_features.h"
#include "engine/log.h"
#include "framework/game_debug.h"
#include "hud/hud_feature_seams.h"
#include "hud/hud_manager.h"
#include "hud/pop_seams.h"
#include "services/analytics.h"
#include "shell/larkespire_app.h"
#include "shell/local_user.h"
#include "shell/shell_seams.h"
#include "shell/start_state.h"
#include "shell/step_table.h"
#include "shell/windows/cloud_login_seam.h"
#include "shell/windows/state_ui_access.h"
#include "side_boards/dance_party_manager.h"

namespace app {

namespace {

lk::SocialLoginManager* Social() { return lk::SocialLoginManager::Instance; }
lk::MergeSyncAdapter* Backup() { return lk::MergeSyncAdapter::Instance; }
// False both when the social login manager does not exist yet and when nobody has signed in
// through it.
bool SocialLogined() { return Social() && Social()->HasLogined(); }

// The whole-save backup as the system windows, the map's popup queue and the level-up reach it.
class BackupSeams : public lk::ICloudSave, public lk::IPopLoginPrompt {
 public:
  // Without a manager the failure callback runs before this returns, so a caller must be ready for
  // it inside the call. On that path onFail may be empty.
  void SocialLogin(int platform, std::function<void()> onSuccess, std::function<void()> onFail) override {
    if (!Social()) {
      if (onFail) onFail();
      return;
    }
    try {
      Social()->Login(std::move(onSuccess), std::move(onFail), platform);
    } catch (const std::exception& e) {
      lk::GameDebug::LogError("SocialLoginManager", e.what());
    }
  }
  void SetNeedSyncToClient(bool value, std::function<void(bool)> onSync) override {
    if (Backup()) Backup()->SetNeedSyncToClient(value, std::move(onSync));
  }
  void TryAddLoginPop() override {
    if (Backup()) Backup()->TryAddLoginPop();
  }
};

// A level-up above level 5 uploads the save at once.
class BackupLevelUpFeatures : public lk::LevelUpFeatures {
 public:
  void SetForceUpload() override {
    if (Backup()) Backup()->ForceUploadToCloud();
  }
  // The dance party opens on the level-up that reaches its level.
  bool DancePartyIsActive() override { return Party() && Party()->IsActive(); }
  void DancePartyInit() override {
    if (Party()) Party()->Init();
  }
  void DancePartyCheckPopStart() override {
    if (Party()) Party()->CheckPopStart();
  }

 private:
  // Looked up on each call, so until the dance party manager exists it counts as inactive and the
  // other two calls do nothing.
  static lk::sideboards::DancePartyManager* Party() { return lk::sideboards::DancePartyManager::Instance; }
};

// The server mail as the login loads it and the HUD's mail button shows and opens it.
class MailSeams : public lk::IAccountMail, public lk::IHudMail {
 public:
  void Load() override {
    if (lk::MailManager::Instance) lk::MailManager::Instance->Load();
  }
  // IsOpenAble is asked of the class and not of an object, so the Instance check in front is what
  // keeps the answer false before the manager is made.
  bool IsOpenAble() override { return lk::MailManager::Instance && lk::MailManager::IsOpenAble(); }
  int32_t GetNoReadCount() override {
    return lk::MailManager::Instance ? lk::MailManager::Instance->GetNoReadCount() : 0;
  }
  void PopMailList() override { lk::CurrentStateUI().Pop<lk::UIMailList>(); }
};

lk::CloudLoginManager* Login() { return lk::CloudLoginManager::Instance; }
// Having a manager is not enough: the state must be LoginSuccess at the moment of the call. The
// three interfaces that ask about login share this test, so they cannot disagree.
bool LoggedIn() { return Login() && Login()->CurrLoginState == lk::CloudLoginState::LoginSuccess; }

class AccountSeams : public lk::ICloudAccount,
                     public lk::ITraceAccount,
                     public lk::IMenuCloudSync,
                     public lk::ICloudLogin,
                     public lk::IBoardAccount {
 public:
  // ICloudAccount
  void UploadUserData() override {
    if (Login()) Login()->UploadUserData();
  }
  // The manager can exist without a user, so both are checked; a zero span is the answer until
  // there is one.
  engine::TimeSpan ServerTimeSpan() override {
    return Login() && Login()->CurrentUser ? Login()->CurrentUser->ServerTimeSpan() : engine::TimeSpan(0);
  }
  // ITraceAccount: the cloud account of a social login.
  std::string CloudAccountId() override { return SocialLogined() && Login() ? Login()->Account : std::string(); }
  // Needs no social login, unlike CloudAccountId: a player who has not signed in socially can have
  // a device account here while the cloud account id is empty.
  std::string DeviceAccountId() override { return Login() ? Login()->DeviceIdAccount : std::string(); }
  bool IsLoggedIn() override { return LoggedIn(); }
  // IMenuCloudSync
  bool SyncDataToClient() override { return Login() && Login()->SyncDataToClient(); }
  // ICloudLogin
  bool LoginSuccess() override { return LoggedIn(); }
  // Hands out whatever account the manager holds without looking at the login state; ask
  // LoginSuccess when that matters.
  std::string Account() override { return Login() ? Login()->Account : std::string(); }
  // An empty string, not "0", means there is no user.
  std::string NumberId() override {
    return Login() && Login()->CurrentUser ? std::to_string(Login()->CurrentUser->NumberId()) : std::string();
  }
  void OpenRewardCode(const std::string& code, std::function<bool(const std::string&)> check, Text onSuccess,
                      Text onFail) override {
    if (Login()) Login()->OpenRewardCode(code, std::move(check), std::move(onSuccess), std::move(onFail));
  }
  // Deletes the account together with its records in other managers. With no current user there is
  // nothing to delete, so onFailure runs at once and no record is touched. Otherwise the result
  // arrives through the callbacks handed to DeleteAccount.
  void ClearUser(const std::string& account, Done onSuccess, Done onFailure) override {
    if (!Login() || !Login()->CurrentUser) {
      if (onFailure) onFailure();
      return;
    }
    // The account's records elsewhere go while the login can still delete them.
    std::vector<lk::CloudLoginManager::AccountRecords> records = {
        {"the whole-save cloud copy",
         [account](std::function<void(bool)> done) {
           // The enclosing lambda keeps its own copy of the account name, since the reference
           // given to ClearUser may be gone when this runs. With no backup manager the entry
           // reports true, so its absence does not count as a failed deletion.
           if (Backup())
             Backup()->DeleteCloudData(account, std::move(done));
           else
             done(true);
         }},
        {"the merge race records",
         [](std::function<void(bool)> done) {
           // Same rule as for the backup: a missing race manager reports success. ClearData takes
           // no account name, so nothing is captured.
           if (lk::MergeRaceManager::Instance)
             lk::MergeRaceManager::Instance->ClearData(std::move(done));
           else
             done(true);
         }},
    };
    Login()->DeleteAccount(account, std::move(records), std::move(onSuccess), std::move(onFailure));
  }
  // IBoardAccount
  bool IsLoginSuccess() override { return LoggedIn(); }
  // The board's route to the same deletion as ClearUser, so both entries clear the same records.
  void ClearServerData(const std::string& account, std::function<void()> onSuccess,
                       std::function<void()> onFailure) override {
    ClearUser(account, std::move(onSuccess), std::move(onFailure));
  }
  void RankingDebugRemoveUser() override {
    if (lk::RankingManager::Instance) lk::RankingManager::Instance->DebugRemoveUser();
  }
};

// The account's seams: each answers as "not logged in" until the login manager exists, the mail
// "nothing to load, no button" until the start managers make its manager.
class AccountProviders : public ProviderSet {
 public:
  // Four of the five interfaces of AccountSeams are provided here; ITraceAccount waits for
  // ProvideTraceAccount. An object listed under several interfaces is one shared instance.
  AccountProviders() {
    Provide<lk::ICloudAccount>(seams);
    Provide<lk::IMenuCloudSync>(seams);
    Provide<lk::ICloudLogin>(seams);
    Provide<lk::IBoardAccount>(seams);
    Provide<lk::IAccountMail>(mail);
    Provide<lk::IHudMail>(mail);
    Provide<lk::ICloudSave>(backup);
    Provide<lk::IPopLoginPrompt>(backup);
    Provide<lk::ILevelUpFeatures>(levelUp);
  }
  // The trace analytics keeps its own device id until the device account is known.
  void ProvideTraceAccount() { Provide<lk::ITraceAccount>(seams); }

 private:
  // These members are destroyed before the ProviderSet base, so the base's destructor must not
  // call into them.
  AccountSeams seams;
  MailSeams mail;
  BackupSeams backup;
  BackupLevelUpFeatures levelUp;
};

}  // namespace

// Only registers steps and provides the adapters; no manager is made during this call. The steps
// keep a reference to the stack, so it has to outlive every run of them.
std::unique_ptr<ProviderSet> ProvideCloudAccount(ManagerStack& made) {
  auto providers = std::make_unique<AccountProviders>();
  // The login step needs the set after ownership has moved to the caller. Returning the unique_ptr
  // leaves the object where it is, so this pointer holds as long as the caller keeps the set.
  AccountProviders* account = providers.get();
  lk::StepTable& init = lk::LarkespireApp::InitAppSteps();
  init.Register("CloudStore", [&made] {
    // The invitation rewards record belongs to the account; it loads with the store.
    lk::WXInviteSettingData::Instance = lk::KsSetting::RuntimeLoadOrDefaults<lk::WXInviteSettingData>();
    // The Instance check keeps a repeated step from making a second store, while the invitation
    // record above is loaded again each time.
    if (!lk::CloudStore::Instance) made.Make<lk::CloudStore>();
  });
  init.Register("CloudLoginManager", [&made, account] {
    if (!lk::CloudLoginManager::Instance) made.Make<lk::CloudLoginManager>(lk::CloudLoginManager::SyncMode::Never);
    // Runs even when the manager already existed, so the trace account is provided either way.
    account->ProvideTraceAccount();
  });
  init.Register("CloudLoginManager.OnLoginStateChange", [] {
    // Leaving here also skips the social login hook below, so without a login manager neither
    // event is logged.
    if (!Login()) return;
    if (Social())
      Social()->OnLoginSuccess.Add([] {
        // Login is looked up again when the event fires, not when the handler is added, so the
        // line shows the account of that moment, or none.
        engine::Log::Info("Social login: signed in, cloud account " + (Login() ? Login()->Account : std::string()));
      });
    // Whether the run got its account is worth a line in every log; nothing secret is in it.
    Login()->OnLoginStateChange.Add([](lk::CloudLoginState state) {
      engine::Log::Info("Cloud login: " + std::string(lk::CloudLoginStateName(state)));
    });
  });
  // The tick is registered before the manager exists, so the check is made on every frame and
  // updates begin once it has been created.
  lk::ShellTables::FrameTicks().Register("CloudLoginManager.Update", [] {
    if (Login()) Login()->Update();
  });
  lk::ShellTables::FrameTicks().Register("SocialLoginManager.Update", [] {
    if (Social()) Social()->Update();
  });
  lk::ShellTables::FrameTicks().Register("MergeSyncAdapter.Update", [] {
    if (Backup()) Backup()->Update();
  });
  // Without a backup manager the condition is false, so nothing waits for a sync that could not
  // take place.
  lk::ShellTables::Conditions().Register("MergeSyncAdapter.IsWaitingSync",
                                         [] { return Backup() && Backup()->IsWaitingSync(); });
  lk::StartState::ServiceSteps().Register("MergeSyncAdapter", [&made] {
    if (!Backup()) made.Make<lk::MergeSyncAdapter>();
  });
  // The callback is set outside the Instance check, so a manager that already existed gets it too.
  // That line relies on the MailManager constructor having set Instance.
  lk::ShellTables::StartManagers().Register("MailManager", [&made] {
    if (!lk::MailManager::Instance) made.Make<lk::MailManager>();
    // A load that ends after the map has shown its HUD still brings up the mail button.
    lk::MailManager::Instance->OnLoadEnd = [] { lk::HudManager::RefreshData(); };
  });
  lk::ShellTables::StartManagers().Register("GameMailManager", [&made] {
    // Made only on top of an existing MailManager; if this step ran first it would make nothing.
    if (!lk::GameMailManager::Instance && lk::MailManager::Instance) made.Make<lk::GameMailManager>();
  });
  lk::ShellTables::StartManagers().Register("CloudSyncManager.SetSyncLocalObject", [] {
    // Needs both the sync manager and a current local user; if either is absent, no object is set
    // by this step.
    if (lk::CloudSyncManager::Instance && lk::LocalUser::Current)
      lk::CloudSyncManager::Instance->SetSyncLocalObject(lk::LocalUser::Current);
  });
  return providers;
}

}  // namespace app
