// The social login: ties the cloud account to a Facebook or Google Play Games identity so that the
// same cloud account, and with it the whole-save backup, is found again on another device. A login
// runs in two steps: the platform adapter signs the player in and fills in the platform identity,
// then the manager binds that platform id to the cloud account named after it (registering it
// first when needed).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/event.h"

namespace lk {

enum class SocialLoginState : int32_t { UnLogin = 0, Failed = 1, LoginingToSDK = 2, LoginingToCloud = 3, Success = 4 };
std::string_view SocialLoginStateName(SocialLoginState state);

enum class CloudLoginState : int32_t;

// Platform numbers: -1 none (in a request: the last used one), 0 Facebook, 2 Google Play Games.
inline constexpr int32_t kSocialPlatformNone = -1;
inline constexpr int32_t kSocialPlatformFacebook = 0;
inline constexpr int32_t kSocialPlatformGoogle = 2;

// What the manager needs of a platform: `Authorize` starts the sign-in, whose outcome the adapter
// reports by FillUserData followed by ChangeSDKState(LoginingToCloud), or by ChangeSDKState(Failed).
class SocialLoginAdapter {
 public:
  virtual ~SocialLoginAdapter() = default;
  virtual std::string ClassName() const = 0;
  virtual void Authorize(int32_t loginType) = 0;
  virtual void CancelAuthorize() = 0;
  virtual bool IsAuthorizedValid() = 0;
  virtual void RefreshHead() = 0;
  virtual std::string GetSocialLoginID() = 0;
  virtual void SaveAuthorizeState() = 0;
};

// No platform chosen.
class EmptyAdapter : public SocialLoginAdapter {
 public:
  std::string ClassName() const override { return "EmptyAdapter"; }
  void Authorize(int32_t) override {}
  void CancelAuthorize() override {}
  bool IsAuthorizedValid() override { return false; }
  void RefreshHead() override {}
  std::string GetSocialLoginID() override { return {}; }
  void SaveAuthorizeState() override {}
};

class SocialLoginManager {
 public:
  using Callback = std::function<void()>;
  struct SDKUser {
    std::string NickName;
    std::string Id;  // the platform id, which becomes the cloud account name
    std::string PlatformHeadUrl;
    std::map<std::string, std::string> Data;
  };

  static constexpr float kCloudWaitSeconds = 40.0f;

  static inline SocialLoginManager* Instance = nullptr;

  // Throws on a second manager. Subscribes to the cloud login manager when there is one.
  SocialLoginManager();
  ~SocialLoginManager();
  SocialLoginManager(const SocialLoginManager&) = delete;
  SocialLoginManager& operator=(const SocialLoginManager&) = delete;

  engine::Event<void()> OnLoginSuccess;
  SDKUser MyInfo;

  // Throws std::logic_error when no platform adapter can be used.
  void Login(Callback sucFunc, Callback failedFunc, int32_t loginPlatform);
  void ChangeSDKState(SocialLoginState state);
  void Update();
  void BindToCloudServer();
  void FillUserData(const std::string& nickName, const std::string& id, const std::string& headUrl,
                    const std::map<std::string, std::string>& data = {});
  void OnLoginStageChanged(CloudLoginState loginState);

  bool HasLogined() const;
  bool HasCreatedSocialLoginAdapter() const;
  std::string GetSocialLoginID() const { return m_curLoginAdapter->GetSocialLoginID(); }
  SocialLoginAdapter& GetCurrentAdapter() const { return *m_curLoginAdapter; }
  SocialLoginState CurrentLoginState() const { return m_state; }
  void CurrentLoginState(SocialLoginState state) { m_state = state; }
  static int32_t AdapterLogined();
  int32_t AdapterLogining() const { return m_loginPlatform; }
  bool AdapterLoginResult = false;
  void SetLoginPlatform(int32_t platform) { m_loginPlatform = platform; }
  void CancelSDKLogin() { m_curLoginAdapter->CancelAuthorize(); }
  void RefreshMyInfo() { m_curLoginAdapter->RefreshHead(); }
  void LogOut(Callback onLogout = nullptr);
  void ResetAccountToNewUser();
  void OnPause();
  void OnResume();

  // Looks for tests.
  bool WaitingForCloud() const { return m_needWaittingKii; }
  float WaitStart() const { return m_curLoginStateStartTime; }

 private:
  void OnCreate();
  void ConvertDBToPlayerPrefs();
  void RequestAuthorize();
  std::unique_ptr<SocialLoginAdapter> MakeAdapter(int32_t platform) const;

  std::unique_ptr<SocialLoginAdapter> m_curLoginAdapter;
  SocialLoginState m_state = SocialLoginState::UnLogin;
  bool m_needWaittingKii = false;
  Callback m_loginSucFunc, m_loginFailedFunc;
  float m_curLoginStateStartTime = 0;
  float m_pauseTime = 0;
  int32_t m_loginPlatform = kSocialPlatformNone;
  uint64_t m_cloudSubscription = 0;
};

}  // namespace lk
