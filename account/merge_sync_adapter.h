// The whole-save cloud backup: keeps a copy of the player's whole save in the cloud and brings it
// back on another device. After each successful cloud login (with a social login present) it
// downloads the cloud copy once; a copy further ahead than the local profile is restored after a
// one-button reload prompt, otherwise the whole save is uploaded every 300 seconds of play and at
// once after a purchase, a level-up above level 5, or when no cloud copy exists yet.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/cloud_sync_adapters.h"
#include "engine/event.h"

namespace lk {

enum class CloudLoginState : int32_t;

class MergeSyncAdapter {
 public:
  using Bytes = std::vector<uint8_t>;
  static constexpr float m_uploadInterval = 300.0f;
  static constexpr float kRetryCheckSeconds = 60.0f;
  static constexpr int32_t kLoginRewardHearts = 100;
  static constexpr int32_t kMaxUploadFailures = 3;

  static inline MergeSyncAdapter* Instance = nullptr;

  // What a downloaded blob says about itself; none when it is not a complete save image.
  struct BlobFacts {
    int32_t appVer = 0;
    int32_t mergeLevel = 1;
    int32_t mergeExp = 0;
  };
  static std::optional<BlobFacts> ReadBlob(const Bytes& blob);
  // The restore rule: the cloud copy wins when it is further ahead than the local profile.
  static bool CloudWins(const BlobFacts& cloud, int32_t localLevel, int32_t localExp);
  // The store for a product build: the file store for project codes 305 and 318.
  static std::unique_ptr<ICloudSyncAdapter> StoreFor(int64_t projectCode);

  // Throws on a second instance. Without a store, the project's code chooses it.
  explicit MergeSyncAdapter(std::unique_ptr<ICloudSyncAdapter> store = nullptr);
  ~MergeSyncAdapter();
  MergeSyncAdapter(const MergeSyncAdapter&) = delete;
  MergeSyncAdapter& operator=(const MergeSyncAdapter&) = delete;

  void Update();
  void SetNeedSyncToClient(bool value, std::function<void(bool)> onCheckSyncToClientFinish);
  void ForceUploadToCloud() { m_forceUpload = true; }
  void SyncDataToCloud() {
    m_forceUpload = true;
    m_checkSyncSuccess = true;
  }
  bool IsCheckSyncSuccess() const { return m_checkSyncSuccess; }
  bool IsWaitingSync() const { return m_needPopSyncWindow || m_waitingUserSync; }
  bool IsDownloading() const { return m_isDownloading; }
  // The prompt's button: replaces the save by the waiting cloud copy and reloads in place.
  void SyncDataToClient();
  // The developer download of another player's copy; the game quits once it is in place.
  void SyncDataToClient(const std::string& userId);
  // Deletes the account's cloud copy; `onDone` (may be empty) answers once with the outcome.
  void DeleteCloudData(const std::string& account, std::function<void(bool)> onDone = nullptr);
  void TryAddLoginPop();
  void CheckSendLoginReward();

  // The frame's parts, public for tests.
  void CheckSyncToClient();
  void CheckUploadToCloud(float deltaTime);
  void OnLoginStateChange(CloudLoginState state);
  void OnAfterBuySuccess() { m_forceUpload = true; }

  // When the prompt may open: the loaded map state with nothing else going on. Tests replace it.
  std::function<bool()> PromptMayOpen;
  // Opens the one-button prompt. Tests replace it.
  std::function<void()> OpenPrompt;
  // Whether the prompt is still on screen. Tests replace it.
  std::function<bool()> PromptShowing;

  // Looks for tests.
  ICloudSyncAdapter& Store() { return *m_syncAdapter; }
  bool NeedCheck() const { return m_needCheckSyncToClient; }
  bool NeedUpdateApp() const { return m_needUpdateApp; }
  bool ForceUpload() const { return m_forceUpload; }
  bool IsUploading() const { return m_isUploading; }
  int32_t UploadFailures() const { return m_uploadToCloudRetryTime; }
  int32_t CheckFailures() const { return m_syncToClientRetryTime; }
  float UploadTime() const { return m_uploadTime; }
  bool HasWaitingData() const { return !m_waitSyncData.empty(); }

 private:
  void Init();
  void Event(const char* name);
  void Finish(bool willPrompt);
  void OnBlob(const Bytes& blob);
  void OnDownloadFailed(FailedResult result);
  void StepPrompt();
  void ShowPrompt();
  void ReloadRuntimeData();
  static bool SocialLogined();
  static std::string AccountKey();
  bool DefaultPromptMayOpen() const;
  void DefaultOpenPrompt();

  std::unique_ptr<ICloudSyncAdapter> m_syncAdapter;
  bool m_needCheckSyncToClient = false;
  bool m_checkSyncSuccess = false;
  int32_t m_syncToClientRetryTime = 0;
  int32_t m_uploadToCloudRetryTime = 0;
  float m_uploadTime = 0;
  bool m_forceUpload = false;
  bool m_needUpdateApp = false;
  Bytes m_waitSyncData;
  bool m_isDownloading = false;
  bool m_isUploading = false;
  std::function<void(bool)> m_onCheckSyncToClientFinish;
  bool m_needPopSyncWindow = false;
  bool m_waitingUserSync = false;
  // The prompt's button was pressed; the reload runs in the next frame.
  bool m_reloadRequested = false;
  // A restored save reaches the disk once the reloaded map state has let writes through again.
  bool m_restoreToWrite = false;
  uint64_t m_loginSubscription = 0;
  // Delayed calls and cloud answers hold this weakly: they do nothing once the adapter is gone.
  std::shared_ptr<MergeSyncAdapter*> m_self = std::make_shared<MergeSyncAdapter*>(this);
};

}  // namespace lk
