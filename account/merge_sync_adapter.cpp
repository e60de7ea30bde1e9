/*
 * Backs the local save up to a cloud store and restores from it when the cloud copy is further on.
 * A successful login asks for a check; Update downloads the copy, and OnBlob compares its level
 * and exp with this save. If the cloud is not ahead, uploads are let through at intervals; if it
 * is, the copy waits in memory while a prompt leads the player to a reload. The reload replaces
 * the save under a write lock, makes the managers read it again, and Update writes it to disk once
 * the lock is lifted. The steps hand over through flags polled by Update, and m_checkSyncSuccess
 * keeps an unchecked save from overwriting the cloud copy.
 */
#include "account/merge_sync_adapter.h"

#include <stdexcept>

#include "account/cloud_login_manager.h"
#include "account/social_login_manager.h"
#include "board/merge_logic.h"
#include "board/merge_task_manager.h"
#include "economy/battle_pass_manager.h"
#include "economy/heart_manager.h"
#include "economy/piggy_bank_manager.h"
#include "engine/launch.h"
#include "engine/log.h"
#include "engine/save_file.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/flow_manager.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "framework/timer.h"
#include "home/room_order_manager.h"
#include "home/user_room_manager.h"
#include "hud/game_reward_manager.h"
#include "hud/map_pop_manager.h"
#include "progression/chains/chain_manager.h"
#include "progression/chains/new_chain_manager.h"
#include "progression/store/container_store_manager.h"
#include "shell/game_services.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/map_state.h"
#include "shell/merge_project_setting.h"
#include "shell/setting_records.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_main_loading.h"
#include "shell/windows/ui_message_box.h"
#include "shell/windows/ui_save_progress.h"
#include "tutorial/dialog_manager.h"
#include "tutorial/ftue_manager.h"
#include "ui/ui_window_manager.h"

namespace lk {

namespace {
constexpr const char* kTag = "MergeSyncAdapter";
constexpr float kDeveloperQuitDelay = 0.5f;
}  // namespace

// Loads the bytes into a separate SaveFile, so judging a copy leaves the running save untouched. A
// missing key takes its default, so a readable copy without a level counts as level 1 with 0 exp.
// None means empty, unreadable or with a value that does not convert; the empty case is not
// logged.
std::optional<MergeSyncAdapter::BlobFacts> MergeSyncAdapter::ReadBlob(const Bytes& blob) {
  if (blob.empty()) return std::nullopt;
  engine::SaveFile image;
  std::string why;
  if (!image.ReplaceRaw(std::string_view(reinterpret_cast<const char*>(blob.data()), blob.size()), &why)) {
    GameDebug::LogError(kTag, "the cloud copy is not a readable save (" + why + ")");
    return std::nullopt;
  }
  try {
    BlobFacts facts;
    facts.appVer = image.Get<int32_t>("AppVer", 0);
    facts.mergeLevel = image.Get<int32_t>("MergeLevel", 1);
    facts.mergeExp = image.Get<int32_t>("MergeExp", 0);
    return facts;
  } catch (const std::exception& e) {
    GameDebug::LogError(kTag, std::string("the cloud copy's level does not read: ") + e.what());
    return std::nullopt;
  }
}

// Exp counts only between equal levels, and a full tie keeps the local save. Against a local level
// 12 with 30 exp, a cloud copy at 12 with 40 wins, while 12 with 30 and 11 with 900 both lose.
bool MergeSyncAdapter::CloudWins(const BlobFacts& cloud, int32_t localLevel, int32_t localExp) {
  return cloud.mergeLevel > localLevel || (cloud.mergeLevel == localLevel && cloud.mergeExp > localExp);
}

// Picks the backend when the constructor is given none: two project codes use the file store, the
// rest KsCloudSyncAdapter.
std::unique_ptr<ICloudSyncAdapter> MergeSyncAdapter::StoreFor(int64_t projectCode) {
  if (projectCode == 305 || projectCode == 318) return std::make_unique<FileStoreSyncAdapter>();
  return std::make_unique<KsCloudSyncAdapter>();
}

// A store passed in takes precedence over the one chosen by project code. The duplicate check
// throws before Instance is assigned, and no destructor runs for a constructor that throws, so the
// existing adapter stays registered.
MergeSyncAdapter::MergeSyncAdapter(std::unique_ptr<ICloudSyncAdapter> store) {
  if (Instance) throw std::logic_error("重复的单例：MergeSyncAdapter");
  Instance = this;
  m_syncAdapter = store ? std::move(store) : StoreFor(MergeProjectSetting::CurrentCode());
  PromptMayOpen = [this] { return DefaultPromptMayOpen(); };
  OpenPrompt = [this] { DefaultOpenPrompt(); };
  // A box still hiding counts as shown: its button's action runs once the hiding is over.
  PromptShowing = [] {
    // Without a window manager the prompt counts as showing, which keeps StepPrompt from asking
    // for it again.
    if (!UIWindowManager::Instance) return true;
    UIMessageBox* box = CurrentStateUI().Get<UIMessageBox>();
    using S = UIWindowManager::UIWindowState;
    return box && box->State != S::Hide && box->State != S::Destory && box->State != S::None;
  };
  Init();
}

// The level and login listeners hold a plain pointer to this object, so they must be removed here;
// a later event would otherwise call into freed memory.
MergeSyncAdapter::~MergeSyncAdapter() {
  MessageCenter::RemoveListener(MessageName::ON_LEVEL_CHANGE,
                                MessageCenter::MessageNoParam(this, &MergeSyncAdapter::TryAddLoginPop));
  if (CloudLoginManager::Instance && m_loginSubscription)
    CloudLoginManager::Instance->OnLoginStateChange.Remove(m_loginSubscription);
  if (Instance == this) Instance = nullptr;
}

void MergeSyncAdapter::Init() {
  // Callbacks that may outlive the adapter hold a weak reference to m_self instead of the raw
  // pointer. Once the adapter is gone the lock fails and the callback does nothing.
  std::weak_ptr<MergeSyncAdapter*> self = m_self;
  GameServices::Get<IPluginHub>().SubscribeAfterBuySuccess([self] {
    if (auto alive = self.lock()) (*alive)->OnAfterBuySuccess();
  });
  // The login manager must exist before this adapter is built: one created later is not subscribed
  // to here, and its logins would not start a check.
  if (CloudLoginManager::Instance)
    m_loginSubscription =
        CloudLoginManager::Instance->OnLoginStateChange.Add([this](CloudLoginState s) { OnLoginStateChange(s); });
  MessageCenter::AddListener(MessageName::ON_LEVEL_CHANGE,
                             MessageCenter::MessageNoParam(this, &MergeSyncAdapter::TryAddLoginPop));
}

bool MergeSyncAdapter::SocialLogined() {
  return SocialLoginManager::Instance && SocialLoginManager::Instance->HasLogined();
}

// Downloads and uploads use the same key, so the copy checked is the one later overwritten. Empty
// without a login manager.
std::string MergeSyncAdapter::AccountKey() {
  return CloudLoginManager::Instance ? CloudLoginManager::Instance->Account : std::string();
}

void MergeSyncAdapter::Event(const char* name) {
  // Each step of the backup is rare and worth a line in every log; no save content is in it.
  engine::Log::Info(std::string("Cloud backup: ") + name);
  m_syncAdapter->LogEvent(name);
}

// Answers the caller of SetNeedSyncToClient at most once per callback. The callback is taken out
// before it runs, so it may register a new one from inside itself without that being wiped
// afterwards.
void MergeSyncAdapter::Finish(bool willPrompt) {
  if (auto done = std::move(m_onCheckSyncToClientFinish)) {
    m_onCheckSyncToClientFinish = nullptr;
    done(willPrompt);
  }
}

void MergeSyncAdapter::OnLoginStateChange(CloudLoginState state) {
  if (state != CloudLoginState::LoginSuccess) return;
  // Until the new check settles, the cloud copy may be ahead of this save: nothing is uploaded.
  m_needCheckSyncToClient = true;
  m_checkSyncSuccess = false;
}

// A callback still pending is replaced without being called. The new one gets true when a reload
// prompt will follow, and false when the cloud copy is not ahead, absent or could not be checked.
// Asking for a check also stops uploads until it settles.
void MergeSyncAdapter::SetNeedSyncToClient(bool value, std::function<void(bool)> onCheckSyncToClientFinish) {
  m_onCheckSyncToClientFinish = std::move(onCheckSyncToClientFinish);
  m_needCheckSyncToClient = value;
  if (value) m_checkSyncSuccess = false;
}

// Expects one call per frame, as it adds the frame's delta time to the upload timer. Store
// callbacks mostly just set flags, and the work they lead to is done here.
void MergeSyncAdapter::Update() {
  CheckSyncToClient();
  CheckUploadToCloud(static_cast<float>(Timer::s_deltaTime));
  // The restored save goes to disk once the reloaded map state lets writes through; until then the
  // previous file stays as it was.
  if (m_restoreToWrite && !DB::GetLockState()) {
    // Cleared before the attempt, so a failed write is logged once and not repeated every frame.
    m_restoreToWrite = false;
    if (!DB::Save()) GameDebug::LogError(kTag, "the restored save could not be written; the next save tries again");
  }
  StepPrompt();
}

void MergeSyncAdapter::CheckSyncToClient() {
  // The request flag stays up while the store is inactive or the player is not logged in, so a
  // check asked for early starts as soon as both allow it.
  if (!m_needCheckSyncToClient || m_isDownloading || !m_syncAdapter->IsActive() || !SocialLogined()) return;
  // Raised before the call: a store that answers inside it lowers the flag again, and raising it
  // afterwards would leave it stuck.
  m_isDownloading = true;
  Event("SyncToClient:StartCheck");
  std::weak_ptr<MergeSyncAdapter*> self = m_self;
  m_syncAdapter->SyncDataToClient(
      AccountKey(),
      [self](const Bytes& blob) {
        if (auto alive = self.lock()) (*alive)->OnBlob(blob);
      },
      [self](FailedResult result) {
        if (auto alive = self.lock()) (*alive)->OnDownloadFailed(result);
      });
  m_needCheckSyncToClient = false;
}

void MergeSyncAdapter::OnBlob(const Bytes& blob) {
  m_isDownloading = false;
  const std::optional<BlobFacts> facts = ReadBlob(blob);
  if (!facts) {
    // A copy that would not load is no restore; nor may this save overwrite it unseen.
    OnDownloadFailed(FailedResult::Failed);
    return;
  }
  // A copy written by a newer build sets m_needUpdateApp, which makes CheckUploadToCloud return
  // early, so this older build does not overwrite it.
  if (facts->appVer > App::BuildVersionNum()) {
    m_checkSyncSuccess = true;
    m_needUpdateApp = true;
  }
  // Without a loaded user this save counts as level 1 with 0 exp, the same defaults ReadBlob uses,
  // so a copy at that starting point does not win.
  LocalUser* user = LocalUser::Current;
  const int32_t level = user ? user->MergeLevel : 1;
  const int32_t exp = user ? user->MergeExp : 0;
  engine::Log::Info("Cloud backup: the cloud copy is at level " + std::to_string(facts->mergeLevel) + " exp " +
                    std::to_string(facts->mergeExp) + ", this save at level " + std::to_string(level) + " exp " +
                    std::to_string(exp));
  if (CloudWins(*facts, level, exp)) {
    m_needPopSyncWindow = true;
    // The copy is kept whole until the player confirms. This branch does not set
    // m_checkSyncSuccess, so the save that is behind is not uploaded over it in the meantime.
    m_waitSyncData = blob;
    Event("SyncToClient:WaitChose");
    Finish(true);
  } else {
    m_checkSyncSuccess = true;
    Event("SyncToClient:DontNeed");
    Finish(false);
  }
}

void MergeSyncAdapter::OnDownloadFailed(FailedResult result) {
  m_isDownloading = false;
  // No copy for this account is a settled check, not an error: there is nothing to lose, so the
  // first upload is forced instead of waiting for the interval. The login reward is tied to this
  // case.
  if (result == FailedResult::EmptyData) {
    if (SocialLogined()) CheckSendLoginReward();
    m_forceUpload = true;
    m_checkSyncSuccess = true;
    Event("SyncToClient:NotFound");
    Finish(false);
    return;
  }
  // Only the first counted failure schedules a retry; after a second one, a new check needs
  // another login or a call to SetNeedSyncToClient. Uploads are not released here, since the cloud
  // copy is still unknown. Finish answers the waiting caller now, so it does not wait for the
  // retry.
  ++m_syncToClientRetryTime;
  if (m_syncToClientRetryTime == 1) {
    std::weak_ptr<MergeSyncAdapter*> self = m_self;
    Timer::AddDelayFunc(kRetryCheckSeconds, [self] {
      if (auto alive = self.lock()) (*alive)->m_needCheckSyncToClient = true;
    });
  }
  Event("SyncToClient:CheckFailed");
  Finish(false);
}

// Uploads need a settled check, no upload under way, an active store, a social login, fewer
// failures than the limit and no newer build's copy in the cloud. The timer stands still while one
// of these is missing.
void MergeSyncAdapter::CheckUploadToCloud(float deltaTime) {
  if (!m_checkSyncSuccess || m_isUploading || !m_syncAdapter->IsActive() || !SocialLogined() ||
      m_uploadToCloudRetryTime >= kMaxUploadFailures || m_needUpdateApp)
    return;
  // Fills the timer so the interval test below passes in this same frame.
  if (m_forceUpload) m_uploadTime = m_uploadInterval;
  m_uploadTime += deltaTime;
  if (m_uploadTime < m_uploadInterval) return;
  // Reset before the save is tried, so a normal upload that finds the save not ready waits a full
  // interval. A forced one tries again next frame, because m_forceUpload is dropped only when the
  // upload starts.
  m_uploadTime = 0;
  // Both values must be set before LoadRawBytes takes the bytes to send. AppVer is what ReadBlob
  // later compares with the running build.
  DB::SetInt("AppVer", App::BuildVersionNum());
  DB::SetLong("SyncDate", GlobalVars::TimeUtcNow().Ticks());
  if (!LocalUser::Current || !LocalUser::Current->SaveUserData()) {
    GameDebug::Log(kTag, "the save is not ready for an upload now");
    return;
  }
  Event("SyncToCloud:Start");
  m_isUploading = true;
  m_forceUpload = false;
  std::weak_ptr<MergeSyncAdapter*> self = m_self;
  m_syncAdapter->SyncDataToCloud(
      AccountKey(), DB::LoadRawBytes(),
      [self] {
        auto alive = self.lock();
        if (!alive) return;
        (*alive)->m_isUploading = false;
        GameDebug::Log(kTag, "上传数据成功");
        (*alive)->Event("SyncToCloud:Success");
      },
      [self](const std::string& message) {
        auto alive = self.lock();
        if (!alive) return;
        (*alive)->m_isUploading = false;
        // Counts failures in total, not in a row, as a success leaves the count alone. At
        // kMaxUploadFailures the uploads stop.
        ++(*alive)->m_uploadToCloudRetryTime;
        GameDebug::Log(kTag, "上传数据失败 " + message);
        (*alive)->Event("SyncToCloud:Failed");
      });
}

// Asked again each frame while a prompt is owed, so a false answer only delays it until the map is
// complete and no tutorial, flow, loading screen or window is in the way.
bool MergeSyncAdapter::DefaultPromptMayOpen() const {
  App* app = App::Instance;
  if (!app) return false;
  auto* map = dynamic_cast<MapState*>(app->CurentState());
  if (!map || !map->IsComplete()) return false;
  if (FtueManager::Instance && FtueManager::Instance->IsRunning()) return false;
  if (app->GlobalFlowManager && app->GlobalFlowManager->IsRunning()) return false;
  if (UIMainLoading::Instance && UIMainLoading::Instance->IsShow()) return false;
  return CurrentStateUI().NoActivedUI();
}

void MergeSyncAdapter::StepPrompt() {
  // The box's back key hides it without the reload: the prompt comes again, as it is the only
  // way on with a cloud copy ahead of this save.
  if (m_waitingUserSync && !m_reloadRequested && !m_waitSyncData.empty() && PromptShowing && !PromptShowing()) {
    m_waitingUserSync = false;
    m_needPopSyncWindow = true;
  }
  if (!m_needPopSyncWindow) return;
  if (!PromptMayOpen || !PromptMayOpen()) return;
  // Lowered before the board is hidden, since ShowPrompt may run only when the hiding ends; left
  // up, it would start the hiding again on the next frame.
  m_needPopSyncWindow = false;
  MergeLogic* board = MergeLogic::Instance;
  if (board && board->IsPlaying()) {
    std::weak_ptr<MergeSyncAdapter*> self = m_self;
    board->HideMergeArea(true, [self] {
      if (auto alive = self.lock()) (*alive)->ShowPrompt();
    });
    return;
  }
  ShowPrompt();
}

// The waiting flag goes up even if no box could be opened. The next StepPrompt then finds none
// showing and owes the prompt again.
void MergeSyncAdapter::ShowPrompt() {
  m_waitingUserSync = true;
  UIWindowManager::SetLockAllEvent(false);
  if (OpenPrompt) OpenPrompt();
}

void MergeSyncAdapter::DefaultOpenPrompt() {
  UIMessageBox* box = CurrentStateUI().Get<UIMessageBox>();
  if (!box) {
    GameDebug::LogError(kTag, "no message box for the reload prompt");
    return;
  }
  using L = LocalizationManager;
  std::weak_ptr<MergeSyncAdapter*> self = m_self;
  box->SetTitle(L::GetLocalizationStr("UIMessageBox_SyncTitle"))
      ->SetTips(L::GetLocalizationStr("UIMessageBox_SyncTip"))
      ->SetCenterButton(
          // The reload destroys the state's windows, this box among them: it runs in the next
          // frame, once the box's own click handling is over.
          [self] {
            // Tells StepPrompt that the box is closing because of the reload; otherwise the frame
            // in between could bring the prompt up again.
            if (auto alive = self.lock()) (*alive)->m_reloadRequested = true;
            App::ExecNextFrame([self] {
              if (auto alive = self.lock()) (*alive)->SyncDataToClient();
            });
          },
          L::GetLocalizationStr("UI_Btn_Reload"));
  box->ShowMessage();
}

// Carries out the reload the player confirmed. The order matters: windows go first, then the save
// is replaced, writes are locked, and the managers read the new data.
void MergeSyncAdapter::SyncDataToClient() {
  m_reloadRequested = false;
  if (m_waitSyncData.empty()) {
    GameDebug::LogError(kTag, "no cloud copy is waiting for a reload");
    m_waitingUserSync = false;
    return;
  }
  if (UIWindowManager::Instance) {
    State::StateUI& ui = CurrentStateUI();
    ui.ClearWindowStack();
    ui.ClosePop();
    ui.Dispose();
  }
  if (!DB::AppendRaw(m_waitSyncData)) {
    // Checked before the prompt; a refusal here leaves the save as it was.
    m_waitSyncData.clear();
    m_waitingUserSync = false;
    return;
  }
  // Keeps the half-reloaded state off the disk while the managers still change over.
  // m_restoreToWrite makes Update do the write later.
  DB::LockWrite();
  m_restoreToWrite = true;
  m_waitSyncData.clear();
  ReloadRuntimeData();
  if (UserRoomManager::Instance && LocalUser::Current)
    UserRoomManager::Instance->OnSyncRoomChange(LocalUser::Current->AvailableRoomIndex);
  m_waitingUserSync = false;
  m_needPopSyncWindow = false;
  // The save now comes from the cloud copy, so the check is settled. The zeroed timer puts a full
  // interval before the next upload.
  m_checkSyncSuccess = true;
  m_uploadTime = 0;
}

// A manager that keeps save data in memory has to be reloaded here, or its old record could be
// saved over the restored one. Managers that do not exist at this moment are skipped.
void MergeSyncAdapter::ReloadRuntimeData() {
  if (LocalUser::Current) LocalUser::Current->LoadUserDatas();
  RoomOrderManager::LoadData();
  // Hearts are reloaded only while the map is the current state.
  if (App::Instance && dynamic_cast<MapState*>(App::Instance->CurentState())) HeartManager::LoadHeart();
  if (FtueManager::Instance) FtueManager::Instance->ReloadOnSyncToClient();
  if (UserRoomManager::Instance) UserRoomManager::Instance->ReloadOnSyncToClient();
  if (BattlePassManager::Instance) BattlePassManager::Instance->ReloadOnSyncToClient();
  if (PiggyBankManager::Instance) PiggyBankManager::Instance->ReloadOnSyncToClient();
  if (ContainerStoreManager::Instance) ContainerStoreManager::Instance->ReloadOnSyncToClient();
  if (MergeLogic::Instance) {
    MergeLogic::Instance->LoadUserData();
    MergeLogic::Instance->RestartGame(false);
  }
  // Only the manager of the rule in force reads the chain record; the other one's record in
  // memory would otherwise be saved back over the restored one.
  if (ChainSettingData::Instance && ChainSettingData::Instance->isNewRule) {
    if (NewChainManager::Instance) NewChainManager::Instance->ReloadOnSyncToClient();
  } else if (ChainManager::Instance) {
    ChainManager::Instance->ReloadOnSyncToClient();
  }
  if (MergeTaskManager::Instance) MergeTaskManager::Instance->Reload();
  if (DialogManager::Instance) DialogManager::Instance->ReloadOnSyncToClient();
}

// Fetches the copy of a given user without comparing levels or asking the player. ReadBlob runs
// first, so an unreadable copy does not reach the save. The callbacks use no adapter state and
// need no weak reference.
void MergeSyncAdapter::SyncDataToClient(const std::string& userId) {
  m_syncAdapter->SyncDataToClient(
      userId,
      [](const Bytes& blob) {
        if (!ReadBlob(blob) || !DB::AppendRaw(blob)) {
          GameDebug::LogError(kTag, "the downloaded copy is not a readable save; the save is unchanged");
          return;
        }
        GameDebug::Log(kTag, "下载数据成功");
        // Unlike the prompted reload, this writes to disk before locking. The managers still hold
        // the old data, and the lock keeps them from saving it over the new file during the half
        // second before the game quits.
        DB::Save();
        DB::Flush();
        DB::LockWrite();
        Timer::AddDelayFunc(kDeveloperQuitDelay, [] { engine::RequestQuit(); });
      },
      [](FailedResult result) {
        GameDebug::LogError(kTag, std::string("download failed: ") + FailedResultName(result));
      });
}

void MergeSyncAdapter::DeleteCloudData(const std::string& account, std::function<void(bool)> onDone) {
  // Success and failure callbacks share one function object, as a moved std::function could go to
  // only one of them. An empty onDone is allowed.
  auto done = std::make_shared<std::function<void(bool)>>(std::move(onDone));
  m_syncAdapter->DeleteCloudData(
      account,
      [done] {
        if (*done) (*done)(true);
      },
      [done] {
        GameDebug::LogError(kTag, "the cloud copy could not be deleted");
        if (*done) (*done)(false);
      });
}

void MergeSyncAdapter::CheckSendLoginReward() {
  LocalUser* user = LocalUser::Current;
  if (!user || user->LoginReward != 0 || !SocialLogined()) return;
  // The mark is set before the hearts are appended, so a repeated call finds it nonzero and gives
  // nothing more.
  user->SetLoginReward(1);
  if (!GameRewardManager::Instance) {
    GameDebug::LogError(kTag, "no reward manager for the login reward");
    return;
  }
  GameRewardManager::Instance->Append(MergeReward::RewardType::Heart, kLoginRewardHearts, "LoginReward");
  MapPopManager::Add("SendLoginReward")
      .SetPriority(MapPopManager::PopPriority::High)
      .SetOrder(1000)
      .SetCondition([] { return true; })
      .SetPop([] {
        if (GameRewardManager::Instance) GameRewardManager::Instance->Show(UIWindowManager::WindowMode::Pop);
      });
  MapPopManager::CheckPopWindow();
}

// Offers the save-progress window to players without a social login. An upgraded install qualifies
// at any level above 4, others only at levels ending in 5: at level 7 an upgraded install gets it
// and a new one does not, while at 15 both do. Without a user the level is 0, which never
// qualifies.
void MergeSyncAdapter::TryAddLoginPop() {
  if (SocialLogined()) return;
  const int32_t level = LocalUser::Current ? LocalUser::Current->MergeLevel : 0;
  const bool upgraded = App::installState == App::InstallState::Upgrade && level > 4;
  if (!upgraded && level % 10 != 5) return;
  // Level changes can come faster than the window is shown; one registered entry is enough.
  if (MapPopManager::IsRegistered("UISaveProgress")) return;
  MapPopManager::Add("UISaveProgress")
      .SetPriority(MapPopManager::PopPriority::Normal)
      .SetOrder(0)
      .SetCondition([] { return !SocialLogined(); })
      .SetPop([] { CurrentStateUI().Pop<UISaveProgress>(); });
  MapPopManager::CheckPopWindow();
}

}  // namespace lk
