/*
 * Drives a social login as a state machine from platform sign-in to the binding with a cloud
 * account. Login picks the adapter, ChangeSDKState asks it to authorise, and the adapter answers
 * with FillUserData and then LoginingToCloud, after which BindToCloudServer ends in Success or
 * Failed. Many of these steps can run inside one another, because adapters and callbacks may call
 * back at once. Update has to run regularly, as it alone ends the wait for a cloud login already
 * in progress.
 */
#include "account/social_login_manager.h"

#include <stdexcept>

#include "account/cloud_login_manager.h"
#include "account/social_login_adapters.h"
#include "engine/clock.h"
#include "engine/datetime.h"
#include "engine/prefs.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "services/kestrova_plugin.h"
#include "shell/local_user.h"

namespace lk {

namespace {

constexpr const char* kTag = "SocialLoginManager";
constexpr const char* kTypeKey = "SocialLoginType";
constexpr const char* kStateKey = "SocialLoginState";

void GAEvent(std::string_view name) {
  if (KestrovaPlugin::GA) KestrovaPlugin::GA->LogEvent(name);
}
float Now() { return static_cast<float>(engine::Clock::Get().UnscaledTime()); }
engine::Prefs& Prefs() { return engine::Prefs::Get(); }

}  // namespace

std::string_view SocialLoginStateName(SocialLoginState state) {
  switch (state) {
    case SocialLoginState::UnLogin:
      return "UnLogin";
    case SocialLoginState::Failed:
      return "Failed";
    case SocialLoginState::LoginingToSDK:
      return "LoginingToSDK";
    case SocialLoginState::LoginingToCloud:
      return "LoginingToCloud";
    case SocialLoginState::Success:
      return "Success";
  }
  // Reached only for a value outside the enum.
  return "Unknown";
}

SocialLoginManager::SocialLoginManager() {
  // Thrown before Instance is touched, so the first manager stays in place.
  if (Instance) throw std::logic_error("重复的单例!");
  Instance = this;
  OnCreate();
}

// The cloud handler captures this object, so it must be removed before the object goes.
SocialLoginManager::~SocialLoginManager() {
  if (CloudLoginManager::Instance && m_cloudSubscription)
    CloudLoginManager::Instance->OnLoginStateChange.Remove(m_cloudSubscription);
  if (Instance == this) Instance = nullptr;
}

// The platform of the last successful login; Success writes it and LogOut deletes it.
int32_t SocialLoginManager::AdapterLogined() { return Prefs().GetInt(kTypeKey, kSocialPlatformNone); }

// Gives null for an unknown platform; callers then keep the adapter they have.
std::unique_ptr<SocialLoginAdapter> SocialLoginManager::MakeAdapter(int32_t platform) const {
  if (platform == kSocialPlatformGoogle) return std::make_unique<GoogleLoginAdapter>();
  if (platform == kSocialPlatformFacebook) return std::make_unique<FBLoginAdapter>();
  return nullptr;
}

// Same rule as the Facebook adapter's conversion: an existing preference wins, and the DB entry
// goes only after its value was copied.
void SocialLoginManager::ConvertDBToPlayerPrefs() {
  for (const char* key : {kTypeKey, kStateKey}) {
    if (Prefs().HasKey(key) || !DB::HasKey(key)) continue;
    Prefs().SetInt(key, DB::GetInt(key));
    DB::DeleteKey(key);
  }
  for (const char* suffix : {"_Id", "_NickName", "_HeadUrl"}) {
    const std::string key = std::string("FBLoginAdapter") + suffix;
    if (Prefs().HasKey(key) || !DB::HasKey(key)) continue;
    Prefs().SetString(key, DB::GetString(key));
    DB::DeleteKey(key);
  }
}

void SocialLoginManager::OnCreate() {
  // Must come first, because AdapterLogined below reads the preferences and not DB.
  ConvertDBToPlayerPrefs();
  MyInfo = SDKUser{};
  // The placeholder keeps the pointer non-null, which other methods rely on when they call the
  // adapter without a check.
  m_curLoginAdapter = std::make_unique<EmptyAdapter>();
  const int32_t stored = AdapterLogined();
  if (auto adapter = MakeAdapter(stored)) {
    m_curLoginAdapter = std::move(adapter);
    m_loginPlatform = stored;
  }
  GameDebug::Log(kTag, "m_curLoginAdapter:" + m_curLoginAdapter->ClassName());
  const std::string name = m_curLoginAdapter->ClassName();
  // Keys start with the adapter's class name, for example GoogleLoginAdapter_Id, so each platform
  // keeps its own profile.
  MyInfo.Id = Prefs().GetString(name + "_Id");
  MyInfo.NickName = Prefs().GetString(name + "_NickName");
  MyInfo.PlatformHeadUrl = Prefs().GetString(name + "_HeadUrl");
  // Cloud failures are heard only if the cloud manager exists by now; the subscription is not
  // tried again later.
  if (CloudLoginManager::Instance)
    m_cloudSubscription = CloudLoginManager::Instance->OnLoginStateChange.Add(
        [this](CloudLoginState state) { OnLoginStageChanged(state); });
}

// Relies on the adapter's authorisation and not on m_state, so a restored login counts after a
// restart.
bool SocialLoginManager::HasLogined() const {
  return HasCreatedSocialLoginAdapter() && m_curLoginAdapter->IsAuthorizedValid();
}

bool SocialLoginManager::HasCreatedSocialLoginAdapter() const {
  return m_curLoginAdapter && dynamic_cast<EmptyAdapter*>(m_curLoginAdapter.get()) == nullptr;
}

void SocialLoginManager::RequestAuthorize() {
  GameDebug::Log(kTag, "[socialLogin]Request Authroize");
  GAEvent("SocialLogin:Request Login");
  // The adapter may answer within this call, as Google does for a signed-in player, so
  // ChangeSDKState can be entered again before this returns.
  m_curLoginAdapter->Authorize(m_loginPlatform);
}

// Moves the login to a new state and runs that state's work at once. m_state is set before the
// work starts, because the work may call this method again.
void SocialLoginManager::ChangeSDKState(SocialLoginState state) {
  GameDebug::Log(kTag,
                 "Change to " + std::string(SocialLoginStateName(state)) + " " + engine::Clock::Get().Now().ToString());
  // Failed can be left only by a new sign-in. Late answers from an abandoned attempt are dropped
  // here, and a second Failed does not run the failure callback again.
  if (m_state == SocialLoginState::Failed) {
    m_needWaittingKii = false;
    if (state != SocialLoginState::LoginingToSDK) {
      GameDebug::Log(kTag, "[socialLogin]Can only change to LoginingToSDK from failed state" +
                               std::string(SocialLoginStateName(state)));
      return;
    }
    m_state = SocialLoginState::LoginingToSDK;
    AdapterLoginResult = false;
    RequestAuthorize();
    return;
  }
  // A repeated platform answer must not bind an account that is already logged in.
  if (m_state == SocialLoginState::Success && state == SocialLoginState::LoginingToCloud) return;
  m_state = state;
  switch (state) {
    case SocialLoginState::UnLogin:
      break;
    case SocialLoginState::Failed: {
      GameDebug::Log(kTag, "[socialLogin]failed!");
      m_curLoginAdapter->CancelAuthorize();
      if (m_loginFailedFunc) m_loginFailedFunc();
      break;
    }
    case SocialLoginState::LoginingToSDK:
      RequestAuthorize();
      break;
    case SocialLoginState::LoginingToCloud: {
      // Binding needs the platform id, which the adapter should have set through FillUserData
      // before asking for this state.
      if (MyInfo.Id.empty()) {
        GAEvent("SocialLogin:User Data Error");
        ChangeSDKState(SocialLoginState::Failed);
      } else if (!CloudLoginManager::Instance ||
                 CloudLoginManager::Instance->CurrLoginState != CloudLoginState::Logining) {
        m_needWaittingKii = false;
        BindToCloudServer();
      } else if (!m_needWaittingKii) {
        // Another cloud login is under way, so binding waits. The start time is taken only on the
        // first pass; Update enters this case repeatedly and must not restart the limit.
        m_needWaittingKii = true;
        m_curLoginStateStartTime = Now();
      }
      break;
    }
    case SocialLoginState::Success: {
      GameDebug::Log(kTag, "[socialLogin]Login Suc");
      // Platform and authorisation are stored before the callbacks, so code they run already sees
      // the new login through AdapterLogined.
      Prefs().SetInt(kTypeKey, m_loginPlatform);
      Prefs().SetInt(kStateKey, 1);
      Prefs().Save();
      m_curLoginAdapter->SaveAuthorizeState();
      AdapterLoginResult = true;
      if (m_loginSucFunc) m_loginSucFunc();
      OnLoginSuccess.Invoke();
      break;
    }
  }
}

// Starts a login; a negative platform means the stored one. An unknown platform keeps the current
// adapter, and with only the placeholder in place the call throws.
void SocialLoginManager::Login(Callback sucFunc, Callback failedFunc, int32_t loginPlatform) {
  if (loginPlatform < 0) {
    m_loginPlatform = AdapterLogined();
  } else if (auto adapter = MakeAdapter(loginPlatform)) {
    m_curLoginAdapter = std::move(adapter);
    m_loginPlatform = loginPlatform;
  }
  if (!HasCreatedSocialLoginAdapter())
    throw std::logic_error("错误的SocialLoginAdapter:" + m_curLoginAdapter->ClassName());
  GameDebug::Log(kTag, "[socialLogin]CurrentLoginState = " + std::string(SocialLoginStateName(m_state)));
  const bool busyOrDone = m_state == SocialLoginState::LoginingToSDK || m_state == SocialLoginState::LoginingToCloud ||
                          m_state == SocialLoginState::Success;
  // A repeated request for the stored platform is answered at once, with success if logged in and
  // failure while an attempt is running. That attempt keeps its own callbacks.
  if (busyOrDone && m_loginPlatform == AdapterLogined()) {
    if (m_state == SocialLoginState::Success) {
      if (sucFunc) sucFunc();
    } else if (failedFunc) {
      failedFunc();
    }
    return;
  }
  // Set before the state change, since the adapter may finish within it and would otherwise reach
  // the previous caller.
  m_loginSucFunc = std::move(sucFunc);
  m_loginFailedFunc = std::move(failedFunc);
  m_needWaittingKii = false;
  GameDebug::Log(kTag, "[socialLogin] login state = " + std::string(SocialLoginStateName(m_state)));
  if (CloudLoginManager::Instance) CloudLoginManager::Instance->LogOut();
  ChangeSDKState(SocialLoginState::LoginingToSDK);
}

void SocialLoginManager::Update() {
  // Tries the cloud step again; once the cloud manager is no longer logging in, this binds and
  // clears the flag, so the time limit below no longer applies.
  if (m_needWaittingKii) ChangeSDKState(SocialLoginState::LoginingToCloud);
  if (m_state == SocialLoginState::LoginingToCloud && m_needWaittingKii && m_curLoginStateStartTime > 0 &&
      Now() - m_curLoginStateStartTime > kCloudWaitSeconds) {
    GAEvent("SocialLogin:Time out");
    GameDebug::Log(kTag, "[socialLogin]time out!");
    ChangeSDKState(SocialLoginState::Failed);
  }
}

void SocialLoginManager::BindToCloudServer() {
  m_curLoginStateStartTime = 0;
  GAEvent("SocialLogin:StartBind");
  CloudLoginManager* cloud = CloudLoginManager::Instance;
  if (!cloud) {
    ChangeSDKState(SocialLoginState::Failed);
    return;
  }
  // The answers may outlive this manager, so each compares Instance with the captured pointer
  // before touching any member.
  cloud->NewRegisterToLoginWithSocial(
      MyInfo.Id, MyInfo.NickName, MyInfo.PlatformHeadUrl,
      [this] {
        if (Instance != this) return;
        GAEvent("SocialLogin:Logined");
        CloudLoginManager* c = CloudLoginManager::Instance;
        if (!MyInfo.PlatformHeadUrl.empty()) {
          Prefs().SetString("SocialHeadUrl", MyInfo.PlatformHeadUrl);
          Prefs().Save();
          if (c)
            c->DownLoadHead(MyInfo.PlatformHeadUrl, [](std::shared_ptr<engine::TextureData> img) {
              if (CloudLoginManager::Instance) CloudLoginManager::Instance->MyHeadImg(std::move(img));
            });
        }
        if (c && c->CurrentUser) c->CurrentUser->DisplayName(MyInfo.NickName);
        if (LocalUser::Current) LocalUser::Current->NickName = MyInfo.NickName;
        // Comes last, so the success callback and the listeners find the names already filled in.
        ChangeSDKState(SocialLoginState::Success);
      },
      [this] {
        if (Instance != this) return;
        GAEvent("SocialLogin:RegisterToKiiFailed");
        ChangeSDKState(SocialLoginState::Failed);
      });
}

// Adapters call this before LoginingToCloud. Id, name and avatar address are stored under the
// current adapter's class name, where OnCreate reads them back; Data lives in memory only.
void SocialLoginManager::FillUserData(const std::string& nickName, const std::string& id, const std::string& headUrl,
                                      const std::map<std::string, std::string>& data) {
  GameDebug::Log(kTag, "[Social] id:" + id + "  nickName:" + nickName + "  headUrl:" + headUrl);
  MyInfo.Id = id;
  MyInfo.NickName = nickName;
  MyInfo.PlatformHeadUrl = headUrl;
  MyInfo.Data = data;
  if (LocalUser::Current) LocalUser::Current->SetNickName(nickName);
  const std::string name = m_curLoginAdapter->ClassName();
  Prefs().SetString(name + "_Id", id);
  Prefs().SetString(name + "_NickName", nickName);
  Prefs().SetString(name + "_HeadUrl", headUrl);
  Prefs().Save();
}

void SocialLoginManager::OnLoginStageChanged(CloudLoginState loginState) {
  if (loginState != CloudLoginState::LoginFailed) return;
  ChangeSDKState(SocialLoginState::Failed);
  if (CloudLoginManager::Instance) CloudLoginManager::Instance->LogOut();
  // Still needed when the state was already Failed, because ChangeSDKState then returns before its
  // own cancel.
  m_curLoginAdapter->CancelAuthorize();
}

void SocialLoginManager::LogOut(Callback onLogout) {
  Prefs().DeleteKey(kTypeKey);
  Prefs().DeleteKey(kStateKey);
  Prefs().Save();
  // Set directly, because ChangeSDKState would refuse UnLogin after a failure. The stored profile
  // and MyInfo stay.
  m_state = SocialLoginState::UnLogin;
  m_curLoginAdapter->CancelAuthorize();
  if (CloudLoginManager::Instance) CloudLoginManager::Instance->LogOut();
  if (onLogout) onLogout();
}

void SocialLoginManager::ResetAccountToNewUser() {
  if (CloudLoginManager::Instance) CloudLoginManager::Instance->AutoLogin("");
  m_state = SocialLoginState::UnLogin;
}

void SocialLoginManager::OnPause() {
  GameDebug::Log(kTag, "Social Login Pause");
  m_pauseTime = Now();
}

void SocialLoginManager::OnResume() {
  const float away = Now() - m_pauseTime;
  GameDebug::Log(kTag, "[socialLogin]resume time delay " + std::to_string(away));
  // Moves the start of the wait forward by the time away, so time in the background does not use
  // up the limit. A wait begun at 100, paused at 105 and resumed at 165 starts at 160 and has used
  // 5 seconds.
  m_curLoginStateStartTime += away;
}

}  // namespace lk
