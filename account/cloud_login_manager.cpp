/*
 * Signs the player in to the cloud and carries what hangs on the account: progress sync, the save
 * blob, reward codes, the head image and account deletion. AutoLogin picks a token, password,
 * social or device-id login; a login that succeeds runs AfterLogin, and LoginSuccess is set once
 * LoadPublicData's read comes back. That read arms SyncDataToClient, and its finished download in
 * turn lets UploadUserData queue an upload, which Update sends after a delay. Answers arrive in
 * callbacks, so the login replies check Instance before they touch the manager.
 */
#include "account/cloud_login_manager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

#include "account/account_seams.h"
#include "account/cloud_store.h"
#include "cloud/cloud_bucket.h"
#include "cloud/cloud_initializing.h"
#include "cloud/cloud_query.h"
#include "engine/clock.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "services/kestrova_plugin.h"

namespace lk {

namespace {

constexpr const char* kTag = "CloudLoginManager";
// These four keys live in the preferences and are also the names MoveOldKeys looks for in the save
// store. Renaming one would orphan the value on devices that already hold it.
constexpr const char* kAccountKey = "CloudAccount";
constexpr const char* kTokenKey = "kiitoken";
constexpr const char* kGeneratedIdKey = "AutoGenDevicesId";
constexpr const char* kAlertKey = "CloudAccountAlert";

// Events are dropped while GA is null, so callers need no check of their own.
void GAEvent(std::string_view name) {
  if (KestrovaPlugin::GA) KestrovaPlugin::GA->LogEvent(name);
}

// True for an empty string as well, since find_first_not_of then finds nothing. A stored account
// of only spaces therefore counts as no account.
bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes outside ASCII.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// A random GUID in its hyphenated 36-character form.
std::string NewGuid() {
  std::random_device rd;
  // Two draws fill both halves of the 64-bit seed; a single draw would leave half of it zero.
  std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
  uint64_t a = gen(), b = gen();
  // Clears bits 12 to 15 and sets them to 4, so a third group of abcd becomes 4bcd.
  a = (a & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
  // Forces the top two bits to 10, so the fourth group begins with 8, 9, a or b: 1234 becomes
  // 9234.
  b = (b & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // RFC 4122 variant
  // The text is 32 digits and 4 hyphens; with the terminator that is 37 bytes, which fits.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(a >> 32),
                static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFFF),
                static_cast<unsigned>(b >> 48), static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
  return buf;
}

float Now() { return static_cast<float>(engine::Clock::Get().UnscaledTime()); }

// Reward codes this device is redeeming: code -> the record its lookup found and that record's
// content. Kept in the save store, where the reward lands, so that granting and forgetting a code
// reach the disk in one image.
constexpr const char* kRedeemingKey = "RewardCodeRedeeming";

// The id ties a pending redemption to one server record, so a different record later added under
// the same code is not taken for it. The content is kept because the server's copy may be gone by
// the time the reward is granted.
struct Redeeming {
  std::string id;
  std::string content;
};

// Record ids are what the server handed out: letters and digits only, so a damaged save never
// makes a delete address something else.
bool PlainId(const std::string& id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c); });
}

// The result is a JSON object in every case, so callers can index it without a check. Parsing runs
// with exceptions off: damaged text comes back as discarded and is treated as an empty list, and
// the next store then replaces it.
CloudJson RedeemingCodes() {
  const std::string text = DB::GetString(kRedeemingKey);
  if (text.empty()) return CloudJson::object();
  CloudJson j = CloudJson::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    GameDebug::LogError(kTag, "the reward codes being redeemed do not read; they are forgotten");
    return CloudJson::object();
  }
  return j;
}

// An empty list removes the key instead of storing an empty object, which RedeemingCodes reads
// back the same way. The save at the end writes the whole store, including a reward that was put
// there just before.
void StoreRedeemingCodes(const CloudJson& codes) {
  if (codes.empty())
    DB::DeleteKey(kRedeemingKey);
  else
    DB::SetString(kRedeemingKey, codes.dump());
  DB::Save();
}

// An entry that is missing, is not an object or has an id PlainId rejects counts as no pending
// redemption. The id check matters because OpenRewardCode builds a delete from this id without a
// lookup.
std::optional<Redeeming> FindRedeeming(const std::string& code) {
  const CloudJson codes = RedeemingCodes();
  auto it = codes.find(code);
  if (it == codes.end() || !it->is_object()) return std::nullopt;
  Redeeming r{it->value("id", std::string()), it->value("content", std::string())};
  if (!PlainId(r.id)) return std::nullopt;
  return r;
}

// Holds one entry for each code; remembering a code again overwrites its earlier id and content.
void RememberRedeeming(const std::string& code, const Redeeming& r) {
  CloudJson codes = RedeemingCodes();
  codes[code] = CloudJson{{"id", r.id}, {"content", r.content}};
  StoreRedeemingCodes(codes);
}

// Stores only when an entry was really erased, so forgetting an unknown code writes nothing.
void ForgetRedeeming(const std::string& code) {
  CloudJson codes = RedeemingCodes();
  if (codes.erase(code)) StoreRedeemingCodes(codes);
}

// Deletes the code's record; the code is this player's when the delete went through, and also
// when a delete of the record this device's lookup found answers that the record is gone: a
// delete of its own took it, with the answer lost, and the request may have reached the server
// again from below the game (whose second answer is that 404). A lost answer is asked once more.
void DeleteRewardCode(std::shared_ptr<CloudObject> record, std::string code, Redeeming found, bool repeated,
                      CloudLoginManager::Text onSuccess, CloudLoginManager::Text onFail) {
  // The callback holds the record so that it lives until the answer arrives and can be reused for
  // the repeat.
  record->Delete([record, code, found, repeated, onSuccess, onFail](CloudObject* deleted, CloudRequestState& st) {
    const bool gone = (deleted && st.Result == CloudResult::Success) || st.ResponseCode == 404;
    if (gone) {
      // The pending entry is the sign that the reward is still owed. A grant removes it, so a
      // later answer about the same record finds no entry, or one with another id, and grants
      // nothing.
      const auto pending = FindRedeeming(code);
      if (pending && pending->id == found.id) {
        // The reward lands in the save store first; the record leaves it in the same image.
        if (onSuccess) onSuccess(found.content);
        ForgetRedeeming(code);
      } else {
        GameDebug::Log(kTag, "the reward code " + code + " was granted already");
        if (onFail) onFail(" no found code!");
      }
      return;
    }
    // The flag limits this to one repeat: a first call passes false, the repeat passes true, and a
    // second connection error falls through to onFail. The entry is left in place there, so a
    // later attempt can still settle it.
    if (!repeated && st.Result == CloudResult::ConnectionError) {
      // No whole answer: the delete may have gone through. Asking again tells.
      DeleteRewardCode(record, code, found, true, onSuccess, onFail);
      return;
    }
    // The redemption stays recorded: the next attempt at this code asks again.
    if (onFail) onFail("net error!" + std::string(CloudResultName(st.Result)));
  });
}

}  // namespace

// The switch has no default, so a compiler can warn when a new state lacks a name. The last return
// covers values outside the enumeration.
std::string_view CloudLoginStateName(CloudLoginState state) {
  switch (state) {
    case CloudLoginState::UnLogin:
      return "UnLogin";
    case CloudLoginState::LoginFailed:
      return "LoginFailed";
    case CloudLoginState::Logining:
      return "Logining";
    case CloudLoginState::LoginSuccess:
      return "LoginSuccess";
  }
  return "Unknown";
}

// The cloud settings must be in place before this runs, because the default password is read once
// here and used for the device and social accounts from then on. A second manager throws before it
// touches Instance, so the first one stays registered.
CloudLoginManager::CloudLoginManager(SyncMode syncMode) {
  if (Instance) throw std::logic_error("重复的单例：CloudLoginManager");
  // The shared account password is a deployment setting; it is never logged.
  m_defaultPwd = CloudInitializing::Instance().Settings().defaultPassword;
  Instance = this;
  m_syncMode = syncMode;
  // Has to come before SetupDeviceIdAccount, which looks for the account and the generated id in
  // the preferences only. In the other order an updated device would look like a new one and get a
  // fresh generated id.
  MoveOldKeys();
  CurrentUser = NewUser();
  m_syncManager = std::make_unique<CloudSyncManager>();
  // A social manager that already exists is used as it is and stays with its owner; only one
  // created here belongs to this object.
  if (!SocialLoginManager::Instance) m_socialManager = std::make_unique<SocialLoginManager>();
  SetupDeviceIdAccount();
}

// Login replies compare Instance with the manager they were sent from, so clearing it turns late
// ones into no-ops. The test keeps the destructor from clearing a pointer that is not its own.
CloudLoginManager::~CloudLoginManager() {
  if (Instance == this) Instance = nullptr;
}

std::shared_ptr<CloudGameUser> CloudLoginManager::NewUser() const { return std::make_shared<CloudGameUser>(); }

// Carries the account values from the save store to the preferences, one key at a time. A value
// already in the preferences wins, and the old copy is then left where it is. After a move the old
// key is deleted, so a second run finds nothing to do.
void CloudLoginManager::MoveOldKeys() {
  auto& prefs = engine::Prefs::Get();
  bool moved = false;
  for (const char* key :
       {kAccountKey, kGeneratedIdKey, kAlertKey, kTokenKey, "kiiEmail", "UserShortId", "SocialHeadUrl"}) {
    if (prefs.HasKey(key) || !DB::HasKey(key)) continue;
    // The alert is the one integer among these keys and needs the integer calls; the others are
    // strings.
    if (std::string_view(key) == kAlertKey)
      prefs.SetInt(key, DB::GetInt(key));
    else
      prefs.SetString(key, DB::GetString(key));
    DB::DeleteKey(key);
    moved = true;
  }
  if (moved) prefs.Save();
}

// Chooses the account name that RegisterToLoginWithDeviceId will use. A stored account wins, then
// the device id, then the generated id when the device id equals kAllZeroDeviceId. It only decides
// the name and sends no request.
void CloudLoginManager::SetupDeviceIdAccount() {
  auto& prefs = engine::Prefs::Get();
  const std::string deviceId = engine::Device::Facts().deviceUniqueIdentifier;
  std::string generated = prefs.GetString(kGeneratedIdKey);
  // The id is generated once and kept even when the device id is usable, so a device that later
  // reports no usable id still has a stable name. LogOut leaves this key alone for the same
  // reason.
  if (generated.empty()) {
    generated = NewGuid();
    prefs.SetString(kGeneratedIdKey, generated);
    prefs.Save();
    GAEvent("LoginTrack:0000000000");
  }
  if (prefs.HasKey(kAccountKey)) {
    const std::string stored = prefs.GetString(kAccountKey);
    // The key exists but holds nothing usable, so the name is chosen as if no account had been
    // stored, though without raising HighProbableLoseAccount.
    if (Blank(stored)) {
      DeviceIdAccount = deviceId == kAllZeroDeviceId ? generated : deviceId;
    } else if (stored != deviceId) {
      HighProbableLoseAccount = true;
      GAEvent("LoginTrack:ChangeAccount");
      DeviceIdAccount = stored;
      prefs.SetInt(kAlertKey, 2);
      prefs.Save();
    } else {
      DeviceIdAccount = stored;
    }
    GameDebug::Log("Cloud", "Account:" + DeviceIdAccount);
  } else if (deviceId == kAllZeroDeviceId) {
    HighProbableLoseAccount = true;
    DeviceIdAccount = generated;
  } else {
    DeviceIdAccount = deviceId;
  }
}

// Moves the login to a new state and tells the listeners. The work tied to entering a state is
// skipped when the state is unchanged, but OnLoginStateChange fires on every call, so listeners
// must cope with repeats.
void CloudLoginManager::ChangeLoginState(CloudLoginState state) {
  if (state != CurrLoginState) {
    if (state == CloudLoginState::LoginSuccess) {
      if (KestrovaPlugin::GA) KestrovaPlugin::GA->LogEvent("LoginTrack:Login Time", Now());
      // The callback is moved out before it runs, so it runs at most once for each login.
      // CurrLoginState still holds the previous state while it runs; the listeners below already
      // see the new one.
      Done once = std::move(m_onLoginSuccess);
      m_onLoginSuccess = nullptr;
      if (once) once();
    } else if (state == CloudLoginState::LoginFailed) {
      GAEvent("LoginTrack:Login Failed");
    }
    CurrLoginState = state;
  }
  OnLoginStateChange.Invoke(state);
  GameDebug::Log(kTag, "Login:State:" + std::string(CloudLoginStateName(state)));
}

// Picks the route by what is known. A saved token comes first; without one it is the given account
// with the default password, then a remembered social login, and last the device account. With no
// token, an empty account and no social login, for example, it registers the device account at
// once.
void CloudLoginManager::AutoLogin(const std::string& account) {
  // Must run before the token is tested below. The state is also set to Logining before any route
  // starts, because Login returns without sending anything in every other state.
  CloudInitializing::Instance().DetectToken();
  GameDebug::Log("Cloud", "auto login starts");
  ChangeLoginState(CloudLoginState::Logining);
  if (CloudInitializing::Instance().Token.empty()) {
    if (!Blank(account)) {
      Login(account, m_defaultPwd, nullptr);
    } else if (!HasSocialLogin()) {
      GameDebug::Log(kTag, "Register Login");
      RegisterToLoginWithDeviceId();
    } else {
      // The device account is the fallback when the social login does not work out. The manager
      // may have been destroyed by then, hence the check of Instance.
      SocialLoginManager::Instance->Login([] { GameDebug::Log(kTag, "EmptyTokenSocialLogin"); },
                                          [this] {
                                            if (Instance != this) return;
                                            GameDebug::Log(kTag, "Register Login");
                                            RegisterToLoginWithDeviceId();
                                          },
                                          kSocialPlatformNone);
    }
    return;
  }
  if (CloudStore::Instance) CloudStore::Instance->GetGameInformation(nullptr);
  LoginWithToken();
}

// Shared end of the password and token logins. It starts the public data read that decides between
// LoginSuccess and LoginFailed, then serves the optional mail and analytics seams. CurrentUser
// must already hold the server's answer, since the number id is read from it.
void CloudLoginManager::AfterLogin(const std::string& accountLine) {
  GameDebug::Log("Cloud", accountLine);
  LoadPublicData();
  if (IAccountMail* mail = Seam<IAccountMail>::Find()) mail->Load();
  if (IAccountAnalytics* analytics = Seam<IAccountAnalytics>::Find()) {
    const std::string id = std::to_string(CurrentUser->NumberId());
    analytics->SetUser_player_id(id);
    analytics->SetUser_player_uid(id);
  }
}

// Logs in CurrentUser with an account and password. The caller must have set the state to
// Logining; otherwise only CurrLoginFlow changes, and onSuccess is neither stored nor called.
// onSuccess waits for the LoginSuccess state, so it runs after the public data has arrived and not
// at the login reply.
void CloudLoginManager::Login(const std::string& useraccount, const std::string& pwd, Done onSuccess) {
  CurrLoginFlow = CloudLoginFlow::TryLoginAccount;
  if (CurrLoginState != CloudLoginState::Logining) return;
  m_onLoginSuccess = std::move(onSuccess);
  CurrentUser->Account(useraccount);
  CurrentUser->Passward(pwd);
  GameDebug::Log("Cloud", " try login with account:" + useraccount);
  // A weak pointer, so a pending request does not by itself keep a replaced user alive. Once that
  // user is gone, lock gives null, which cannot equal the new CurrentUser even if the new object
  // reuses the old address.
  std::weak_ptr<CloudGameUser> attempt = CurrentUser;
  CurrentUser->Login([this, attempt](CloudUser* user, CloudRequestState& state) {
    // A reply for a user replaced meanwhile (a log-out) belongs to no attempt any more.
    if (Instance != this || attempt.lock() != CurrentUser) return;
    if (!user || state.Result != CloudResult::Success) {
      ChangeLoginState(CloudLoginState::LoginFailed);
      return;
    }
    // Goes through Instance instead of capturing this, because the user object is shared and may
    // outlive the manager.
    CurrentUser->OnFieldsChange = [](const std::string& field) {
      if (Instance) Instance->OnFiledChange(field);
    };
    Account = CurrentUser->Account().value_or(std::string());
    auto& prefs = engine::Prefs::Get();
    // Account and token are written together, so the next start can take the token route and
    // SetupDeviceIdAccount finds the same account.
    prefs.SetString(kAccountKey, Account);
    prefs.SetString(kTokenKey, CloudInitializing::Instance().Token);
    prefs.Save();
    GameDebug::Log("Cloud", " servertime:" + CurrentUser->ServerTime().ToString());
    if (CloudStore::Instance) CloudStore::Instance->GetGameInformation(nullptr);
    AfterLogin(" number id:" + std::to_string(CurrentUser->NumberId()));
  });
}

// Restores the session from the saved token with a fresh user, so no field of an earlier attempt
// is carried along. The account name comes from the server's answer, not from the preferences.
void CloudLoginManager::LoginWithToken() {
  CurrLoginFlow = CloudLoginFlow::TryLoginWithToken;
  CurrentUser = NewUser();
  std::weak_ptr<CloudGameUser> attempt = CurrentUser;
  CurrentUser->LoginWithToken([this, attempt](CloudUser* user, CloudRequestState& state) {
    if (Instance != this || attempt.lock() != CurrentUser) return;
    if (!user || state.Result != CloudResult::Success) {
      // LoginFailed is announced first, then LogOut moves on to UnLogin and drops the refused
      // token. The next AutoLogin in this run therefore starts from an empty Token unless
      // DetectToken finds another.
      ChangeLoginState(CloudLoginState::LoginFailed);
      LogOut();
      return;
    }
    Account = CurrentUser->Account().value_or(std::string());
    auto& prefs = engine::Prefs::Get();
    prefs.SetString(kAccountKey, Account);
    prefs.Save();
    AfterLogin("servertime:" + CurrentUser->ServerTime().ToString() + " account: " + Account +
               "  number id:" + std::to_string(CurrentUser->NumberId()));
  });
}

// Registers DeviceIdAccount with the default password and then logs in to it. The local sync data,
// the platform and the build number travel with the registration, so a new account starts from the
// progress on this device.
void CloudLoginManager::RegisterToLoginWithDeviceId() {
  // A fallback after a social login gave up comes here signed out; its follow-up login proceeds
  // only while logging in.
  if (CurrLoginState != CloudLoginState::Logining) ChangeLoginState(CloudLoginState::Logining);
  CurrLoginFlow = CloudLoginFlow::TryRegisterUser;
  Account = DeviceIdAccount;
  CurrentUser = NewUser();
  CurrentUser->Account(Account);
  CurrentUser->Passward(m_defaultPwd);
  CurrentUser->DisplayName("User001");
  const CloudJson tagged = m_syncManager->GetNeedSyncData();
  for (const auto& el : tagged.items()) CurrentUser->Set(el.key(), el.value());
  CurrentUser->Set("Device", engine::Device::Facts().platform);
  CurrentUser->Set("AppVer", App::BuildVersionNum());
  GameDebug::Log("Cloud", " try to register with:" + Account);
  std::weak_ptr<CloudGameUser> registering = CurrentUser;
  CurrentUser->Register([this, registering](CloudRequestState& state) {
    if (Instance != this || registering.lock() != CurrentUser) return;
    // A 409 answer means the account exists, which is the normal case for a device that registered
    // before. Both cases go on to the same login; other answers end in LoginFailed.
    if (state.Result == CloudResult::Success || state.ResponseCode == 409) {
      Login(Account, m_defaultPwd, nullptr);
    } else {
      ChangeLoginState(CloudLoginState::LoginFailed);
    }
  });
}

// Switches to a social account: logs in to it if it exists, otherwise registers it as a new
// account with the local sync data. The previous device account is left as it is on the server.
// The unnamed string argument is ignored.
void CloudLoginManager::NewRegisterToLoginWithSocial(const std::string& platformid, const std::string& nickName,
                                                     const std::string&, Done onSuccess, Done onError) {
  // A separate user tests whether the account exists, so CurrentUser stays untouched while the
  // answer is open. The callback captures it to keep it alive until then.
  auto probe = std::make_shared<CloudUser>();
  probe->Account(platformid);
  probe->Passward(m_defaultPwd);
  probe->Login([this, probe, platformid, nickName, onSuccess, onError](CloudUser* found, CloudRequestState& state) {
    if (Instance != this) return;
    if (found && state.Result == CloudResult::Success) {
      GameDebug::Log("Cloud", " find social account in server!");
      CurrLoginFlow = CloudLoginFlow::TryRegisterUser;
      // The order matters. LogOut installs a clean user and sets UnLogin, the next line sets
      // Logining, and only then does Login accept the call.
      LogOut();
      ChangeLoginState(CloudLoginState::Logining);
      Login(platformid, m_defaultPwd, onSuccess);
      return;
    }
    // Each failed probe lands here, not just an unknown account. If the account does exist after
    // all, the registration answers 409 and the code below logs in to it.
    GameDebug::Log("Cloud", " regeister social account in server!");
    CurrentUser = NewUser();
    CurrentUser->Account(platformid);
    CurrentUser->Passward(m_defaultPwd);
    CurrentUser->DisplayName(nickName);
    CurrentUser->Set("NewSocialUser", 1);
    const CloudJson tagged = m_syncManager->GetNeedSyncData();
    for (const auto& el : tagged.items()) CurrentUser->Set(el.key(), el.value());
    CurrentUser->Set("Device", engine::Device::Facts().platform);
    CurrentUser->Set("AppVer", App::BuildVersionNum());
    GameDebug::Log("Cloud", " try to register with:" + platformid);
    CurrentUser->Register([this, platformid, onSuccess, onError](CloudRequestState& reg) {
      if (Instance != this) return;
      if (reg.Result == CloudResult::Success || reg.ResponseCode == 409) {
        GameDebug::Log("Cloud", reg.Result == CloudResult::Success ? "bind social account success!"
                                                                   : " server social account is exist!");
        LogOut();
        ChangeLoginState(CloudLoginState::Logining);
        // The wrapper runs at LoginSuccess. It stores the platform id as the account before the
        // caller's onSuccess, so that callback already finds the saved value.
        Login(platformid, m_defaultPwd, [platformid, onSuccess] {
          engine::Prefs::Get().SetString(kAccountKey, platformid);
          engine::Prefs::Get().Save();
          if (onSuccess) onSuccess();
        });
      } else {
        GameDebug::Log("Cloud", "bind social account failed!");
        ChangeLoginState(CloudLoginState::LoginFailed);
        if (onError) onError();
      }
    });
  });
}

// Binds a social id to the account in use. Unlike NewRegisterToLoginWithSocial it renames
// CurrentUser instead of registering a new one, so the server account and its data stay the same.
// If the social account already exists, the player is moved over to it instead.
void CloudLoginManager::RegeisterToLoginWithSocial(const std::string& platformid, const std::string& nickName,
                                                   const std::string&, Done onSuccess, Done onError) {
  auto probe = std::make_shared<CloudUser>();
  probe->Account(platformid);
  probe->Passward(m_defaultPwd);
  probe->Login([this, probe, platformid, nickName, onSuccess, onError](CloudUser* found, CloudRequestState& state) {
    if (Instance != this) return;
    if (found && state.Result == CloudResult::Success) {
      GameDebug::Log("Cloud", " find social account in server!");
      CurrLoginFlow = CloudLoginFlow::TryRegisterUser;
      LogOut();
      ChangeLoginState(CloudLoginState::Logining);
      Login(platformid, m_defaultPwd, onSuccess);
      return;
    }
    GameDebug::Log("Cloud", " regeister social account in server!");
    CurrentUser->Account(platformid);
    CurrentUser->DisplayName(nickName);
    CurrentUser->Set("NewSocialUser", 1);
    // Handles the answer to the rename. On success the session simply continues under the new
    // name, with no second login. On 409 another account has the name, so this logs out and logs
    // in to that one.
    auto renamed = [this, platformid, onSuccess, onError](CloudUser* user, CloudRequestState& upd) {
      if (Instance != this) return;
      if (user && upd.Result == CloudResult::Success) {
        engine::Prefs::Get().SetString(kAccountKey, platformid);
        engine::Prefs::Get().Save();
        if (onSuccess) onSuccess();
      } else if (upd.ResponseCode == 409) {
        GameDebug::Log("Cloud", " server social account is exist!");
        LogOut();
        ChangeLoginState(CloudLoginState::Logining);
        Login(platformid, m_defaultPwd, onSuccess);
      } else {
        GameDebug::Log("Cloud", " bind social account failed!");
        ChangeLoginState(CloudLoginState::LoginFailed);
        if (onError) onError();
      }
    };
    try {
      CurrentUser->Update(renamed);
    } catch (const std::exception&) {
      // Not logged in: there is no account to rename.
      CloudRequestState refused = CloudRequestState::Refused("POST", "", "no account to rename");
      // Update throws when it cannot be sent, so a refused state is passed to the same handler.
      // The caller then hears of this failure the way it hears of a server's refusal.
      renamed(nullptr, refused);
    }
  });
}

// Drops the current session and logs in to the given account with the default password. LogOut
// must come first, as it would otherwise undo the Logining state that Login needs.
void CloudLoginManager::OnRegistered(Done onSuccess, const std::string& account) {
  LogOut();
  ChangeLoginState(CloudLoginState::Logining);
  Login(account, m_defaultPwd, std::move(onSuccess));
}

// Last step of a login. The two callbacks check that the user is still the one the read was
// started for, so a log-out in between cannot be followed by a late LoginSuccess.
void CloudLoginManager::LoadPublicData() {
  CurrLoginFlow = CloudLoginFlow::TryGetShareData;
  if (!CloudStore::Instance) {
    GameDebug::LogError(kTag, "no cloud store to read the public data with");
    ChangeLoginState(CloudLoginState::LoginFailed);
    return;
  }
  std::weak_ptr<CloudGameUser> user = CurrentUser;
  CloudStore::Instance->RefreshPublicData(
      CurrentUser,
      [this, user] {
        if (Instance != this || user.lock() != CurrentUser) return;
        CurrLoginFlow = CloudLoginFlow::EndLogin;
        // Set before the state change, so a listener or login callback that calls SyncDataToClient
        // at LoginSuccess finds the download armed.
        m_needSyncDataToClient = true;
        ChangeLoginState(CloudLoginState::LoginSuccess);
      },
      [this, user] {
        if (Instance != this || user.lock() != CurrentUser) return;
        ChangeLoginState(CloudLoginState::LoginFailed);
      });
}

// Returns to a signed-out state with an empty user. Replacing CurrentUser first makes login
// replies still on their way fail their user check. DeviceIdAccount and the generated id survive,
// so a later device login in the same run reaches the same account.
void CloudLoginManager::LogOut() {
  CurrentUser = NewUser();
  auto& prefs = engine::Prefs::Get();
  for (const char* key : {kTokenKey, "kiiEmail", "HeadUrl", "DisplayName", "UserShortId", "SocialHeadUrl"})
    prefs.DeleteKey(key);
  Account.clear();
  prefs.DeleteKey(kAccountKey);
  prefs.Save();
  // The save-blob record belongs to the account that read it.
  m_userSaved.reset();
  CurrLoginFlow = CloudLoginFlow::None;
  ChangeLoginState(CloudLoginState::UnLogin);
  CloudInitializing::Instance().Token.clear();
  GetNewProgress = false;
}

bool CloudLoginManager::HasSocialLogin() const {
  return SocialLoginManager::Instance && SocialLoginManager::Instance->HasLogined();
}

// Gate for both sync directions. Never blocks sync outright, OnlySocial asks for a remembered
// social login, and other modes pass.
bool CloudLoginManager::SyncAllowed() const {
  if (m_syncMode == SyncMode::Never) return false;
  if (m_syncMode == SyncMode::OnlySocial && !HasSocialLogin()) return false;
  return true;
}

// Queues an upload and sends nothing itself; Update does that once the delay has passed. A call
// made before LoginSuccess, before the first download or during an upload is dropped, and its
// callbacks are not stored.
void CloudLoginManager::UploadUserData(Done onSuccess, Done onError) {
  if (CurrLoginState != CloudLoginState::LoginSuccess || !m_syncToClient || IsUploadingUserData) return;
  // Progress written by a newer build must not be overwritten by an older one. With AppVer 120 on
  // the server and build 118 here, the request is dropped; an equal or missing version passes.
  if (CurrentUser->Has("AppVer") && App::BuildVersionNum() < CurrentUser->Get<int32_t>("AppVer")) return;
  m_onUploadSuccess = std::move(onSuccess);
  m_onUploadError = std::move(onError);
  IsUploadingUserData = true;
  // 0 means "none pending", so a request at the very start still counts.
  m_uploadStartTime = std::max(Now(), 1e-6f);
}

// Meant to be called repeatedly: it sends the queued upload once kUploadDelay has passed since the
// request. Changes made during the wait go out in the same save, because the data is collected
// only when sending.
void CloudLoginManager::Update() {
  if (!SyncAllowed() || !m_syncToClient) return;
  if (!IsUploadingUserData || !(m_uploadStartTime > 0)) return;
  if (Now() - m_uploadStartTime < kUploadDelay) return;
  // Marks the request as taken, so the following calls do not send it again while the save is
  // still running.
  m_uploadStartTime = 0;
  // Stamps the user with this build's number, which is what makes older builds refuse to upload
  // over or download this data.
  CurrentUser->Set("AppVer", App::BuildVersionNum());
  m_syncManager->SetSyncServerObject(CurrentUser);
  m_syncManager->SyncDataToCloud();
  OnUploadDataToServer.Invoke();
  CurrentUser->Save(
      [this] {
        if (Instance != this) return;
        Done once = std::move(m_onUploadSuccess);
        m_onUploadSuccess = nullptr;
        if (once) once();
      },
      [this] {
        if (Instance != this) return;
        Done once = std::move(m_onUploadError);
        m_onUploadError = nullptr;
        if (once) once();
      });
}

// Copies the server's progress into the game, at most once for each successful login. True means
// the download was started, not that it has finished; OnDownloadDataFromServer reports the end.
bool CloudLoginManager::SyncDataToClient() {
  if (!SyncAllowed() || !m_needSyncDataToClient) return false;
  // Cleared before the version test, so a refused download is not tried again until another login
  // arms it. With AppVer 121 on the server and build 120 here it sets IsLowVersion and returns
  // false.
  m_needSyncDataToClient = false;
  if (CurrentUser->Has("AppVer") && CurrentUser->Get<int32_t>("AppVer") > App::BuildVersionNum()) {
    GameDebug::LogError("Cloud", "client app is low version! sync data fail!");
    IsLowVersion = true;
    return false;
  }
  m_syncManager->SetSyncServerObject(CurrentUser);
  m_syncManager->SyncDataToClient([this] {
    // Uploads are possible only from here on. Until the server's data has been applied, an upload
    // could replace it with whatever the device happened to hold.
    m_syncToClient = true;
    CurrentUser->LoginTime(CurrentUser->ServerTime());
    OnDownloadDataFromServer.Invoke();
    GameDebug::Log("Cloud", "<color=green>login account:" + Account + "</color>");
    try {
      GameDebug::Log("Cloud",
                     "<color=green>user register time:</color>" + ParseToDate(CurrentUser->UserId()).ToString());
    } catch (const std::exception&) {
      // An id without a readable time only leaves this line out.
    }
  });
  return true;
}

// Reads the public data again without callbacks. It does nothing unless the login is complete, so
// it cannot disturb a login in progress.
void CloudLoginManager::RefreshMyPublicData() {
  if (CurrLoginState == CloudLoginState::LoginSuccess && CloudStore::Instance)
    CloudStore::Instance->RefreshPublicData(CurrentUser, nullptr, nullptr);
}

// Reached through the OnFieldsChange hook that Login installs on the user; it passes the field
// name on to the save store.
void CloudLoginManager::OnFiledChange(const std::string& field) { DB::ClearCoreResourceChange(field); }

// Reads the creation time from the first four bytes of a hex id, taken as big-endian Unix seconds.
// "5f5e1000" gives the bytes 5f 5e 10 00, which is 1600000000. Later digits do not change the
// result but must still be valid hex. A missing id, a bad digit or fewer than four bytes throws,
// so callers need a catch.
engine::DateTime CloudLoginManager::ParseToDate(const std::optional<std::string>& s) {
  if (!s) throw std::invalid_argument("s");
  std::string text = *s;
  // An odd number of digits gets a leading zero so that it splits into pairs: "5f5e100" becomes
  // "05f5e100", which is 100000000 seconds.
  if (text.size() % 2 == 1) text = "0" + text;
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    const std::string pair = text.substr(i, 2);
    // Checked by hand because std::stoi accepts a valid prefix and would read "5g" as 5 without
    // complaint.
    if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1])))
      throw std::runtime_error("Invalid hex string " + text + ". Problem with substring " + pair +
                               " starting at position " + std::to_string(i));
    bytes.push_back(static_cast<uint8_t>(std::stoi(pair, nullptr, 16)));
  }
  if (bytes.size() < 4) throw std::runtime_error("Invalid hex string " + text + ": fewer than eight digits");
  const int64_t seconds = (int64_t{bytes[0]} << 24) | (int64_t{bytes[1]} << 16) | (int64_t{bytes[2]} << 8) | bytes[3];
  return engine::DateTime::FromUnixSeconds(seconds);
}

// ---- Account services -------------------------------------------------------------------------

void CloudLoginManager::MyHeadImg(std::shared_ptr<engine::TextureData> head) {
  m_head = std::move(head);
  OnDownloadHead.Invoke();
}

// Fetches a head image through a cache keyed by address. A finished image is handed over at once,
// inside this call; a new address is downloaded first. The callback gets null when the download or
// the decoding fails.
void CloudLoginManager::DownLoadHead(const std::string& headurl,
                                     std::function<void(std::shared_ptr<engine::TextureData>)> callback) {
  auto it = m_downLoadHeadMap.find(headurl);
  if (it != m_downLoadHeadMap.end()) {
    if (!it->second.IsDownloading && callback) callback(it->second.Img);
    return;  // a download in progress answers only its first caller
  }
  // The entry is created before the request is sent, so a second call for the same address sees
  // the download in progress and does not start another.
  m_downLoadHeadMap[headurl].IsDownloading = true;
  RequestHelper::Send(RequestHelper::GET_Image(headurl),
                      [this, headurl, callback](CloudRequestState& state, const engine::WebRequest& request) {
                        if (Instance != this) return;
                        std::shared_ptr<engine::TextureData> img;
                        if (state.Result == CloudResult::Success) img = RequestHelper::DecodeImage(request);
                        if (img) {
                          m_downLoadHeadMap[headurl] = WebImg{img, false};
                        } else {
                          // A failed address may be fetched again by a later caller.
                          m_downLoadHeadMap.erase(headurl);
                        }
                        if (callback) callback(img);
                      });
}

// Stores an image in three requests: save a record to get an id, upload the bytes as its body,
// then publish the body to get an address. Each step starts only after the one before succeeded.
// The callback runs at the end of every path and is not told whether it worked.
void CloudLoginManager::UploadHeadImage(std::string bytes, Done callback) {
  auto bucket = CloudFileBucket::Make("HeadBucket", BucketScope::Application);
  auto obj = bucket->CreateNewObj();
  // A record with no field has nothing to send and would never get an id for its body.
  obj->Set("kind", "head");
  obj->Save([this, obj, bytes = std::move(bytes), callback](CloudObject* saved, CloudRequestState& state) {
    if (!saved || state.Result != CloudResult::Success) {
      GameDebug::Log("Cloud", " save head obj error!");
      if (callback) callback();
      return;
    }
    GameDebug::Log("Cloud", "save obj success! nd=" + saved->Id());
    saved->Body()->UploadImgBody(bytes, [this, obj, callback](CloudObject* up, CloudRequestState& st) {
      if (!up || st.Result != CloudResult::Success) {
        GameDebug::Log("Cloud", " upload head error!");
        if (callback) callback();
        return;
      }
      GameDebug::Log("Cloud", "save img success!");
      up->Body()->Publish([this, obj, callback](std::optional<std::string> url) {
        if (url && Instance == this) {
          GameDebug::Log("Cloud", " publish head url success! " + *url);
          auto& prefs = engine::Prefs::Get();
          prefs.SetString("HeadUrl", *url);
          // The uploaded picture replaces the one from the social account, so the stored social
          // address is removed along with setting the new one.
          prefs.DeleteKey("SocialHeadUrl");
          prefs.Save();
          CurrentUser->HeadUrl(*url);
        }
        if (callback) callback();
        // Queues the changed address for upload. The usual conditions of UploadUserData apply, so
        // nothing is queued before the first download has finished.
        if (url && Instance == this) UploadUserData();
      });
    });
  });
}

// Fetches the account's save record and keeps it in m_userSaved for UploadSave, DeleteSave and
// DeleteOwnSave. onError receives "NoData" both when no record exists and when the record has no
// save in it, which a caller can treat as a first use.
void CloudLoginManager::DownLoadSave(Text onSuccess, Text onError) {
  if (CurrLoginState != CloudLoginState::LoginSuccess) {
    if (onError) onError("Not Login!");
    return;
  }
  auto bucket = CloudBucket::Make("UserBigSave", BucketScope::Application);
  CloudQuery query(CloudClause::Equals("_owner", std::string_view(CurrentUser->UserId().value_or(std::string()))));
  std::weak_ptr<CloudGameUser> user = CurrentUser;
  bucket->Query(&query,
                [this, bucket, user, onSuccess, onError](CloudBucket::ObjectList* objects, CloudRequestState& state) {
                  if (Instance != this) return;
                  if (!objects || state.Result != CloudResult::Success) {
                    if (onError) onError(std::string(CloudResultName(state.Result)));
                    return;
                  }
                  if (user.lock() != CurrentUser) {
                    // The account changed meanwhile: this record is not the current account's.
                    if (onError) onError("Not Login!");
                    return;
                  }
                  if (objects->empty()) {
                    // A new, still unsaved record is kept although the caller gets an error, so
                    // the first UploadSave has something to write to.
                    m_userSaved = bucket->CreateNewObj();
                    if (onError) onError("NoData");
                    return;
                  }
                  m_userSaved = objects->front();
                  if (m_userSaved->Has("SavedData")) {
                    if (onSuccess) onSuccess(m_userSaved->Get<CloudText>("SavedData").value_or(std::string()));
                  } else if (onError) {
                    onError("NoData");
                  }
                });
}

// Writes the save into the record that DownLoadSave found or prepared. Without that earlier call
// it refuses, since it would not know whether the account already has a record.
void CloudLoginManager::UploadSave(const std::string& saveContent, Done onSuccess, Text onError) {
  if (CurrLoginState != CloudLoginState::LoginSuccess) {
    if (onError) onError("Not Login!");
    return;
  }
  if (!m_userSaved) {
    if (onError) onError("Need Download First");
    return;
  }
  m_userSaved->Set("SavedData", saveContent);
  m_userSaved->Save([onSuccess, onError](CloudObject* obj, CloudRequestState& state) {
    if (obj && state.Result == CloudResult::Success) {
      if (onSuccess) onSuccess();
    } else if (onError) {
      onError(std::string(CloudResultName(state.Result)));
    }
  });
}

// Deletes the record already held in m_userSaved and never looks one up. DeleteOwnSave is the
// variant that works without an earlier download.
void CloudLoginManager::DeleteSave(Done onSuccess, Text onError) {
  if (!m_userSaved) {
    if (onError) onError("Not Has Save Data");
    return;
  }
  m_userSaved->Delete([onSuccess, onError](CloudObject* obj, CloudRequestState& state) {
    if (obj && state.Result == CloudResult::Success) {
      if (onSuccess) onSuccess();
    } else if (onError) {
      onError(std::string(CloudResultName(state.Result)));
    }
  });
}

// Deletes the account's save record whether or not it was downloaded in this session. An account
// without a record counts as success, so the call can be repeated after a partial failure.
void CloudLoginManager::DeleteOwnSave(Done onSuccess, Text onError) {
  if (CurrLoginState != CloudLoginState::LoginSuccess || !CurrentUser) {
    if (onError) onError("Not Login!");
    return;
  }
  auto remove = [onSuccess, onError](std::shared_ptr<CloudObject> record) {
    record->Delete([record, onSuccess, onError](CloudObject* obj, CloudRequestState& state) {
      // A record already gone is deleted.
      if ((obj && state.Result == CloudResult::Success) || state.ResponseCode == 404) {
        if (onSuccess) onSuccess();
      } else if (onError) {
        onError(std::string(CloudResultName(state.Result)));
      }
    });
  };
  // An empty id means the record was prepared by DownLoadSave but never saved. There is nothing to
  // address on the server then, so the query below decides.
  if (m_userSaved && !m_userSaved->Id().empty()) {
    remove(m_userSaved);
    return;
  }
  auto bucket = CloudBucket::Make("UserBigSave", BucketScope::Application);
  CloudQuery query(CloudClause::Equals("_owner", std::string_view(CurrentUser->UserId().value_or(std::string()))));
  bucket->Query(&query,
                [bucket, remove, onSuccess, onError](CloudBucket::ObjectList* objects, CloudRequestState& state) {
                  if (!objects || state.Result != CloudResult::Success) {
                    if (onError) onError(std::string(CloudResultName(state.Result)));
                    return;
                  }
                  if (objects->empty()) {
                    if (onSuccess) onSuccess();
                    return;
                  }
                  remove(objects->front());
                });
}

// Creates a reward code unless the server already has it. Codes are stored in lower case and
// OpenRewardCode lowers its input too, so "AbC1" and "abc1" are the same code. Without a login it
// only logs an error and calls neither callback.
void CloudLoginManager::AddRewardCode(const std::string& code, const std::string& content, Text onSuccess,
                                      Text onFail) {
  if (CurrLoginState != CloudLoginState::LoginSuccess) {
    GameDebug::LogError(kTag, "账号未登录成功！");
    return;
  }
  const std::string lower = Lower(code);
  auto bucket = CloudBucket::Make("RewardCode", BucketScope::Application);
  CloudQuery query(CloudClause::Equals("code", std::string_view(lower)));
  bucket->Query(
      &query, [bucket, lower, content, onSuccess, onFail](CloudBucket::ObjectList* objects, CloudRequestState& state) {
        if (!objects || state.Result != CloudResult::Success) {
          if (onFail) onFail(" net error!");
          return;
        }
        if (!objects->empty()) {
          if (onFail)
            onFail("Code has add!Content: " + objects->front()->Get<CloudText>("content").value_or(std::string()));
          return;
        }
        auto record = bucket->CreateNewObj();
        record->Set("code", lower);
        record->Set("content", content);
        record->Save([record, lower, onSuccess, onFail](CloudObject* saved, CloudRequestState& st) {
          if (saved && st.Result == CloudResult::Success) {
            if (onSuccess) onSuccess(lower);
          } else if (onFail) {
            onFail("Add Code Error!");
          }
        });
      });
}

// Redeems a code in a fixed order: look it up, check the content, write the redemption to the
// disk, delete the server record, then grant. check may be empty, in which case any content that
// is present is accepted. Without a login neither callback runs.
void CloudLoginManager::OpenRewardCode(const std::string& code, std::function<bool(const std::string&)> check,
                                       Text onSuccess, Text onFail) {
  if (CurrLoginState != CloudLoginState::LoginSuccess) {
    GameDebug::LogError(kTag, "No Login!");
    return;
  }
  const std::string lower = Lower(code);
  // A second tap while the code's redemption runs is refused: two attempts at one record could
  // each take the other's answer for a rival's.
  static std::set<std::string> redeeming;
  // This refusal uses the caller's own onFail. The wrapped one below would erase the mark that
  // belongs to the attempt still running.
  if (!redeeming.insert(lower).second) {
    if (onFail) onFail(" the code is being redeemed!");
    return;
  }
  // Both callbacks are wrapped to release the code before the caller hears the result, so the
  // caller may start a new attempt from inside its callback. Every exit after this point must go
  // through one of them, or the code stays blocked for the rest of the run.
  onSuccess = [lower, onSuccess](const std::string& content) {
    redeeming.erase(lower);
    if (onSuccess) onSuccess(content);
  };
  onFail = [lower, onFail](const std::string& error) {
    redeeming.erase(lower);
    if (onFail) onFail(error);
  };
  auto bucket = CloudBucket::Make("RewardCode", BucketScope::Application);
  CloudQuery query(CloudClause::Equals("code", std::string_view(lower)));
  bucket->Query(&query,
                [bucket, lower, check, onSuccess, onFail](CloudBucket::ObjectList* objects, CloudRequestState& state) {
                  if (!objects || state.Result != CloudResult::Success) {
                    if (onFail) onFail("net error!" + std::string(CloudResultName(state.Result)));
                    return;
                  }
                  if (objects->empty()) {
                    // This device's earlier delete of the code may have gone through with its answer lost: the
                    // code is its own when a repeat of that delete finds the record gone.
                    if (auto pending = FindRedeeming(lower)) {
                      auto record = bucket->CreateNewObj();
                      // A blank record with the remembered id is enough to repeat the delete. The
                      // repeated flag starts as true, so a connection error is reported at once
                      // and the entry waits for the next attempt.
                      record->Set("_id", CloudJson(pending->id));
                      DeleteRewardCode(record, lower, *pending, true, onSuccess, onFail);
                      return;
                    }
                    if (onFail) onFail(" no found code!");
                    return;
                  }
                  std::shared_ptr<CloudObject> record = objects->front();
                  const CloudText content = record->Get<CloudText>("content");
                  // A content that cannot be granted keeps its code for a fixed build to redeem.
                  if (!content || (check && !check(*content))) {
                    if (onFail) onFail(" unreadable code content!");
                    return;
                  }
                  if (!PlainId(record->Id())) {
                    if (onFail) onFail(" unreadable code record!");
                    return;
                  }
                  // Recorded on the disk before the delete is sent: an answer lost on the way, or a run that ends
                  // once the server has the delete, leaves the device knowing which record it was taking.
                  const Redeeming found{record->Id(), *content};
                  RememberRedeeming(lower, found);
                  DB::WhenSaved([record, lower, found, onSuccess, onFail](bool saved) {
                    if (!saved) {
                      GameDebug::LogError(kTag, "the redemption of reward code " + lower +
                                                    " did not reach the disk; the code is left on the server");
                      // No delete has been sent yet, so the entry must go. If it stayed and
                      // another player took the code, a later attempt would find the record gone
                      // and grant the reward here as well.
                      ForgetRedeeming(lower);
                      if (onFail) onFail(" the redemption could not be saved!");
                      return;
                    }
                    // The code is this player's only when the delete went through: another player may be first.
                    DeleteRewardCode(record, lower, found, false, onSuccess, onFail);
                  });
                });
}

// Starts the deletion of the account and its records as a coroutine. The login is checked here
// first, so a call without one fails at once and deletes nothing.
void CloudLoginManager::DeleteAccount(const std::string& account, std::vector<AccountRecords> records, Done onSuccess,
                                      Done onFailure) {
  if (CurrLoginState != CloudLoginState::LoginSuccess || !CurrentUser) {
    GameDebug::LogError(kTag, "the account cannot be deleted without a cloud login");
    if (onFailure) onFailure();
    return;
  }
  CloudInitializing::Instance().StartCoroutine(
      DeleteAccountRoutine(account, std::move(records), std::move(onSuccess), std::move(onFailure)));
}

// The parameters are taken by value because the coroutine runs on after DeleteAccount has
// returned; references would dangle after the first wait. Parts are deleted one after another, and
// the first failure stops the rest. Parts deleted before that are not restored.
engine::Task CloudLoginManager::DeleteAccountRoutine(std::string account, std::vector<AccountRecords> records,
                                                     Done onSuccess, Done onFailure) {
  std::weak_ptr<CloudGameUser> user = CurrentUser;
  auto fail = [onFailure](const std::string& why) {
    GameDebug::LogError(kTag, "the account is not deleted: " + why);
    if (onFailure) onFailure();
  };
  // The records go first: the server clear logs the account out, and a logged-out client can
  // delete nothing of it.
  for (const AccountRecords& part : records) {
    // Shared with the callback, so an answer that comes after the timeout still has a valid place
    // to write to. Only the first answer counts; a part without a start function counts as done.
    auto answer = std::make_shared<std::optional<bool>>();
    if (part.start)
      part.start([answer](bool ok) {
        if (!*answer) *answer = ok;
      });
    else
      *answer = true;
    // Each part gets its own full timeout. Three parts may therefore take up to three times
    // kAccountRecordsTimeout together.
    const double deadline = engine::Clock::Get().UnscaledTime() + kAccountRecordsTimeout;
    engine::WaitUntil answered{
        [answer, deadline] { return answer->has_value() || engine::Clock::Get().UnscaledTime() >= deadline; }};
    co_await answered;
    // Nothing of the manager may be used after a wait until this check has passed. If the manager
    // is gone, the routine ends without calling either callback.
    if (Instance != this) co_return;
    if (!answer->has_value()) co_return fail(part.what + " did not answer in time");
    if (!**answer) co_return fail(part.what + " could not be deleted");
  }
  // The waits leave time for a log-out or a change of account. Comparing with the user from the
  // start keeps the clear from hitting an account the player did not ask to delete.
  if (CurrLoginState != CloudLoginState::LoginSuccess || !CurrentUser || user.lock() != CurrentUser)
    co_return fail("the login changed while its records were deleted");
  CurrentUser->Clear1(account, onSuccess, [fail] { fail("the server did not clear it"); });
}

// Records a purchase receipt with the player's number id and the result code. It does nothing when
// the login is not complete, and the outcome of the save is not reported.
void CloudLoginManager::SavePurchased(int32_t result, const std::string& receipt) {
  if (CurrLoginState != CloudLoginState::LoginSuccess) return;
  auto bucket = CloudBucket::Make("Payments", BucketScope::Application);
  auto record = bucket->CreateNewObj();
  record->Set("receipt", receipt);
  record->Set("numid", CurrentUser->NumberId());
  record->Set("result", result);
  // The callback has no work to do; it captures the record to keep it alive until the request has
  // finished.
  record->Save([record](CloudObject*, CloudRequestState&) {});
}

// Asks the server's index address for this application and logs the answer on success. A failed
// request leaves no line in the log here.
void CloudLoginManager::CreateIndex() {
  const auto& c = CloudInitializing::Instance();
  RequestHelper::Send(RequestHelper::GET(c.Url + "/api/apps/" + c.AppID + "/index"),
                      [](CloudRequestState& state, const engine::WebRequest& request) {
                        if (state.Result == CloudResult::Success)
                          GameDebug::Log("Cloud",
                                         "<color=green>index create success!</color>" + std::string(request.text()));
                      });
}

}  // namespace lk
