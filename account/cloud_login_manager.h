// The player's cloud account: which account this device uses (one named after the device id, or
// the platform id of a social login), the login to it (a stored token, or the account name with
// the shared account password, registering first when needed), the current user record, the
// published login state, the deferred field-level uploads and the download after a login; and the
// services of the logged-in account (avatar images, the whole-save blob, one-time reward codes,
// purchase records and the server's indexes).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "account/cloud_records.h"
#include "account/cloud_sync_manager.h"
#include "account/social_login_manager.h"
#include "cloud/cloud_object.h"
#include "engine/datetime.h"
#include "engine/event.h"
#include "engine/sprite.h"
#include "engine/task.h"

namespace lk {

enum class CloudLoginState : int32_t { UnLogin = 0, LoginFailed = 1, Logining = 2, LoginSuccess = 3 };
enum class CloudLoginFlow : int32_t {
  None = 0,
  TryRegisterUser = 1,
  TryLoginAccount = 2,
  TryLoginWithToken = 3,
  TryGetShareData = 4,
  EndLogin = 5
};
std::string_view CloudLoginStateName(CloudLoginState state);

class CloudLoginManager {
 public:
  enum class SyncMode : int32_t { Always = 0, Never = 1, OnlySocial = 2 };
  using Done = std::function<void()>;
  using Text = std::function<void(const std::string&)>;
  struct WebImg {
    std::shared_ptr<engine::TextureData> Img;
    bool IsDownloading = false;
  };

  static constexpr std::string_view kAllZeroDeviceId = "00000000-0000-0000-0000-000000000000";
  static constexpr float kUploadDelay = 0.25f;

  static inline CloudLoginManager* Instance = nullptr;
  static inline bool HighProbableLoseAccount = false;

  // Throws on a second manager.
  explicit CloudLoginManager(SyncMode syncMode);
  ~CloudLoginManager();
  CloudLoginManager(const CloudLoginManager&) = delete;
  CloudLoginManager& operator=(const CloudLoginManager&) = delete;

  engine::Event<void()> OnUploadDataToServer;
  engine::Event<void()> OnDownloadDataFromServer;
  engine::Event<void(CloudLoginState)> OnLoginStateChange;
  engine::Event<void()> OnDownloadHead;

  CloudLoginState CurrLoginState = CloudLoginState::UnLogin;
  CloudLoginFlow CurrLoginFlow = CloudLoginFlow::None;
  std::shared_ptr<CloudGameUser> CurrentUser;
  std::string DeviceIdAccount;
  std::string Account;
  bool IsUploadingUserData = false;
  bool GetNewProgress = false;
  int32_t LocalMapIndex = 0;
  bool IsLowVersion = false;

  // ---- Login
  void AutoLogin(const std::string& account);
  // Proceeds only while logging in; otherwise the callback is dropped.
  void Login(const std::string& useraccount, const std::string& pwd, Done onSuccess);
  void LoginWithToken();
  void RegisterToLoginWithDeviceId();
  void NewRegisterToLoginWithSocial(const std::string& platformid, const std::string& nickName,
                                    const std::string& headUrl, Done onSuccess, Done onError);
  void RegeisterToLoginWithSocial(const std::string& platformid, const std::string& nickName,
                                  const std::string& headUrl, Done onSuccess, Done onError);
  void OnRegistered(Done onSuccess, const std::string& account);
  void LogOut();
  void ChangeLoginState(CloudLoginState state);
  void ChangeLoginFlow(CloudLoginFlow flow) { CurrLoginFlow = flow; }

  // ---- Field-level exchange
  void UploadUserData(Done onSuccess = nullptr, Done onError = nullptr);
  void Update();
  bool SyncDataToClient();
  void SetSyncToClient(bool) { m_syncToClient = true; }
  void RefreshMyPublicData();
  void OnFiledChange(const std::string& field);
  // The creation time a user id carries in its first eight hex digits. Throws std::invalid_argument
  // for none and std::runtime_error for a text that does not read.
  static engine::DateTime ParseToDate(const std::optional<std::string>& s);

  // ---- Account services
  void DownLoadHead(const std::string& headurl, std::function<void(std::shared_ptr<engine::TextureData>)> callback);
  std::shared_ptr<engine::TextureData> MyHeadImg() const { return m_head; }
  void MyHeadImg(std::shared_ptr<engine::TextureData> head);
  void UploadHeadImage(std::string bytes, Done callback);
  void DownLoadSave(Text onSuccess, Text onError);
  void UploadSave(const std::string& saveContent, Done onSuccess, Text onError);
  void DeleteSave(Done onSuccess, Text onError);
  // Deletes the logged-in account's save record, looking it up by its owner when no download has
  // remembered it; an account without one counts as deleted. Exactly one callback answers.
  void DeleteOwnSave(Done onSuccess, Text onError);
  void AddRewardCode(const std::string& code, const std::string& content, Text onSuccess, Text onFail);
  // `check` (may be empty) decides whether the content can be granted; only such a content's code
  // is deleted, once the device's record of the redemption is on the disk, and `onSuccess` runs
  // once the delete succeeded or answered that the record the lookup found is gone.
  void OpenRewardCode(const std::string& code, std::function<bool(const std::string&)> check, Text onSuccess,
                      Text onFail);
  void OpenRewardCode(const std::string& code, Text onSuccess, Text onFail) {
    OpenRewardCode(code, nullptr, std::move(onSuccess), std::move(onFail));
  }
  // One set of the account's records that the account's deletion removes while the login still
  // allows it: `start` deletes them and answers once, true when they went.
  struct AccountRecords {
    std::string what;
    std::function<void(std::function<void(bool)>)> start;
  };
  // How long one record set's deletion may take before it counts as failed.
  static constexpr float kAccountRecordsTimeout = 30.0f;
  // Deletes the logged-in account: each record set in turn (the whole-save copy, the race
  // records...), then the account's own data on the server (the server clear of `account`), which
  // logs out. Exactly one callback answers, success only when every step went; a step that fails
  // or does not answer in time stops the deletion there with an error line, the login kept.
  void DeleteAccount(const std::string& account, std::vector<AccountRecords> records, Done onSuccess, Done onFailure);
  void SavePurchased(int32_t result, const std::string& receipt);
  void CreateIndex();

  // Looks for tests.
  SyncMode Mode() const { return m_syncMode; }
  bool SyncedToClient() const { return m_syncToClient; }
  bool NeedSyncDataToClient() const { return m_needSyncDataToClient; }
  static float UploadStartTime() { return m_uploadStartTime; }
  const std::map<std::string, WebImg>& DownLoadHeadMap() const { return m_downLoadHeadMap; }
  const std::shared_ptr<CloudObject>& UserSaved() const { return m_userSaved; }
  const std::string& DefaultPassword() const { return m_defaultPwd; }

 private:
  void SetupDeviceIdAccount();
  void MoveOldKeys();
  void LoadPublicData();
  void AfterLogin(const std::string& accountLine);
  bool SyncAllowed() const;
  bool HasSocialLogin() const;
  std::shared_ptr<CloudGameUser> NewUser() const;
  engine::Task DeleteAccountRoutine(std::string account, std::vector<AccountRecords> records, Done onSuccess,
                                    Done onFailure);

  std::string m_defaultPwd;
  SyncMode m_syncMode;
  bool m_needSyncDataToClient = false;
  bool m_syncToClient = false;
  static inline float m_uploadStartTime = 0;
  Done m_onLoginSuccess, m_onUploadSuccess, m_onUploadError;
  std::unique_ptr<CloudSyncManager> m_syncManager;
  std::unique_ptr<SocialLoginManager> m_socialManager;

  std::shared_ptr<engine::TextureData> m_head;
  std::map<std::string, WebImg> m_downLoadHeadMap;
  std::shared_ptr<CloudObject> m_userSaved;
};

// The import of a social platform's friends and data: nothing in this build imports them, and
// neither call answers.
class CloudSocialLoginManager {
 public:
  void ImportSocialDatas(std::function<void()>) {}
  void ImportSocialDatas(std::function<void()>, int32_t) {}
};

}  // namespace lk
