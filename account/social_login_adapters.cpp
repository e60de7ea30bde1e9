/*
 * Signs the player in through Facebook or Google Play Games and hands the result to the social
 * login manager. On both paths the adapter passes id, name and avatar address to FillUserData and
 * only then moves the manager to LoginingToCloud, because the manager fails a login whose id is
 * empty. Facebook's answers look up the adapter that is current when they arrive, while Google's
 * sign-in answers hold a weak handle to their own adapter. Facebook's token and user id are
 * static, so they outlive the single adapter object.
 */
#include "account/social_login_adapters.h"

#include <cctype>
#include <exception>

#include "account/cloud_login_manager.h"
#include "engine/credential_store.h"
#include "engine/datetime.h"
#include "engine/play_games.h"
#include "engine/prefs.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/timer.h"
#include "nlohmann/json.hpp"
#include "services/kestrova_plugin.h"
#include "shell/local_user.h"

namespace lk {

namespace {

void GAEvent(std::string_view name) {
  // Events are dropped while no analytics object exists.
  if (KestrovaPlugin::GA) KestrovaPlugin::GA->LogEvent(name);
}
// An empty string counts as blank. The bytes are read as unsigned because isspace is undefined for
// negative values, which UTF-8 names would give where char is signed.
bool Blank(const std::string& s) {
  for (unsigned char c : s)
    if (!std::isspace(c)) return false;
  return true;
}
engine::Prefs& Prefs() { return engine::Prefs::Get(); }
SocialLoginManager* Manager() { return SocialLoginManager::Instance; }
// Without a manager the change is dropped, so platform answers that arrive during shutdown do no
// harm here.
void Change(SocialLoginState state) {
  if (Manager()) Manager()->ChangeSDKState(state);
}

// The same key names the token in the credential store and in DB, from which
// ConvertDBToPlayerPrefs moves it.
constexpr const char* kFbToken = "FBToken";
constexpr const char* kFbId = "FBID";
constexpr const char* kFbLocalLogined = "FBLocalLogined";
// Holds the expiry as a decimal tick count in text form; SaveAuthorizeState writes it and
// IsTokenTimeOut parses it.
constexpr const char* kFbTimeOut = "FBTokenTimeOutDate";

}  // namespace

// ---- Facebook

std::string FBLoginAdapter::APIUrl() { return std::string(engine::FacebookSdk::kGraphHost) + "/v10.0/"; }

// Moves values key by key from DB to the preferences. A value already in the preferences wins, and
// the DB entry is deleted only after its value was copied, so running this for each new adapter is
// harmless.
void FBLoginAdapter::ConvertDBToPlayerPrefs() {
  for (const char* key : {"FBID", "LastFBID", "FBTokenTimeOutDate", "FBUserName", "FBUserID", "FBApiUrl"}) {
    if (Prefs().HasKey(key) || !DB::HasKey(key)) continue;
    Prefs().SetString(key, DB::GetString(key));
    DB::DeleteKey(key);
  }
  // The token belongs in the protected storage, never in the preferences.
  if (!engine::CredentialStore::Has(kFbToken) && DB::HasKey(kFbToken)) {
    engine::CredentialStore::Set(kFbToken, DB::GetString(kFbToken));
    DB::DeleteKey(kFbToken);
  }
  // This flag is an integer, so it cannot go through the string loop above.
  if (!Prefs().HasKey(kFbLocalLogined) && DB::HasKey(kFbLocalLogined)) {
    Prefs().SetInt(kFbLocalLogined, DB::GetInt(kFbLocalLogined));
    DB::DeleteKey(kFbLocalLogined);
  }
}

FBLoginAdapter::FBLoginAdapter() {
  ConvertDBToPlayerPrefs();
  engine::FacebookSdk& sdk = engine::FacebookSdk::Get();
  sdk.SetAutoLogAppEvents(true);
  sdk.SetAdvertiserIdCollection(true);
  // Must follow the conversion above, which may only now have put the token into the credential
  // store.
  Token = engine::CredentialStore::Get(kFbToken);
  // The SDK is shared by the whole process while the manager may build a new adapter for each
  // login, so Init is skipped once it has run.
  if (!sdk.IsInitialized())
    sdk.Init([] { GameDebug::Log("FBLoginAdapter", "[facebook]  Inited"); },
             [](bool) { GameDebug::Log("FBLoginAdapter", "[facebook]  changto another activity"); });
}

// The answer can arrive after another login has replaced the adapter. It therefore captures no
// pointer and asks the manager again; if the current adapter is not a Facebook one, the cast gives
// null and the answer is dropped.
void FBLoginAdapter::Authorize(int32_t) {
  engine::FacebookSdk::Get().LogInWithReadPermissions(
      {"public_profile"}, [](const engine::FacebookSdk::LoginResult& r) {
        if (!Manager()) return;
        FBLoginAdapter* self = dynamic_cast<FBLoginAdapter*>(&Manager()->GetCurrentAdapter());
        if (self) self->OnFacebookLogin(r);
      });
}

// Handles the SDK's answer. A cancel or an error fails the login; a usable token starts two
// independent graph requests. The profile request carries the login on through GetMyInfoCallback,
// and the picture request only sets the avatar.
void FBLoginAdapter::OnFacebookLogin(const engine::FacebookSdk::LoginResult& result) {
  if (result.cancelled) {
    GAEvent("SocialLogin:SDKAuthorizedCancel");
    Change(SocialLoginState::Failed);
    GAEvent("SocialLogin:Net Check Start");
    return;
  }
  if (!result.error.empty()) {
    GAEvent("SocialLogin:SDKAuthorizedError");
    GameDebug::LogError("FBLoginAdapter", result.error);
    Change(SocialLoginState::Failed);
    return;
  }
  engine::FacebookSdk& sdk = engine::FacebookSdk::Get();
  const engine::FacebookSdk::AccessToken token = sdk.CurrentAccessToken();
  // Token must be set before the picture request below, because PictureHeaders reads it while that
  // request is being built.
  Token = token.token;
  UserId = token.userId;
  if (Blank(Token) || Blank(UserId)) {
    GAEvent("SocialLogin:UserIdOrTokenNull");
    return;
  }
  GAEvent("SocialLogin:SDKAuthorized");
  GameDebug::Log("FBLoginAdapter", "[facebook] appid:" + sdk.AppId());
  // Each answer finds the adapter that is current when it arrives.
  auto current = []() -> FBLoginAdapter* {
    return Manager() ? dynamic_cast<FBLoginAdapter*>(&Manager()->GetCurrentAdapter()) : nullptr;
  };
  sdk.GraphGet("me?fields=id,name", {}, [current](const engine::FacebookSdk::GraphResult& r) {
    if (!r.error.empty()) {
      GameDebug::Log("FBLoginAdapter", r.error);
      GAEvent("SocialLogin:GetSDKUserDataError");
      return;
    }
    if (FBLoginAdapter* self = current()) self->GetMyInfoCallback(r.raw);
  });
  sdk.GraphGet("/me/picture", PictureHeaders(), [current](const engine::FacebookSdk::GraphResult& r) {
    if (FBLoginAdapter* self = current()) self->ProfilePhotoCallback(r);
  });
}

engine::FacebookSdk::Headers FBLoginAdapter::PictureHeaders() { return {{"Authorization", "Bearer " + Token}}; }

// Takes the profile answer, stores the identity and moves the login on to the cloud step. JSON
// that parses but is not an object, such as a bare list, fails the login.
void FBLoginAdapter::GetMyInfoCallback(const std::string& jsondata) {
  if (jsondata.empty()) return;
  nlohmann::json j = nlohmann::json::parse(jsondata, nullptr, false);
  if (j.is_discarded()) return;
  if (!j.is_object()) {
    Change(SocialLoginState::Failed);
    return;
  }
  GAEvent("SocialLogin:Authorized");
  Prefs().SetString("LastFBID", UserId);
  Prefs().SetString(kFbId, UserId);
  Prefs().SetString("FBUserID", UserId);
  engine::CredentialStore::Set(kFbToken, Token);
  // The placeholder stays when the name is missing or null. A name that is not a string is kept as
  // its JSON text, so the number 7 becomes "7".
  std::string name = "Anon FB Player";
  if (auto it = j.find("name"); it != j.end() && !it->is_null())
    name = it->is_string() ? it->get<std::string>() : it->dump();
  Prefs().SetString("FBUserName", name);
  const std::string headUrl = APIUrl() + UserId + "/picture";
  Prefs().SetString("FBApiUrl", headUrl);
  Prefs().Save();
  // The manager must have the id before the state changes, since LoginingToCloud checks it at once
  // and may start the cloud binding within the same call.
  if (Manager()) Manager()->FillUserData(name, UserId, headUrl);
  Change(SocialLoginState::LoginingToCloud);
}

// A missing picture is ignored and leaves the login state alone, as the avatar is not needed to
// sign in.
void FBLoginAdapter::ProfilePhotoCallback(const engine::FacebookSdk::GraphResult& result) {
  if (!result.error.empty() || !result.texture) return;
  if (CloudLoginManager::Instance) CloudLoginManager::Instance->MyHeadImg(result.texture);
}

// Logs out of the SDK and removes the stored id, so IsAuthorizedValid turns false. LastFBID and
// the stored name stay. An exception is logged and not passed on, so the manager can finish its
// own state change.
void FBLoginAdapter::CancelAuthorize() {
  try {
    GameDebug::Log("FBLoginAdapter", "-------------------Cancel Login FB-----------------------");
    engine::FacebookSdk::Get().LogOut();
    Prefs().DeleteKey(kFbId);
    Prefs().DeleteKey(kFbLocalLogined);
    Prefs().Save();
    engine::CredentialStore::Delete(kFbToken);
    Token.clear();
  } catch (const std::exception& e) {
    GameDebug::LogError("FBLoginAdapter", e.what());
  }
}

// Needs both a live SDK session and the id that GetMyInfoCallback stored; either one alone does
// not count as authorised.
bool FBLoginAdapter::IsAuthorizedValid() {
  return engine::FacebookSdk::Get().IsLoggedIn() && !Prefs().GetString(kFbId).empty();
}

std::string FBLoginAdapter::GetSocialLoginID() { return Prefs().GetString(kFbId); }

// The manager calls this once the cloud login has succeeded. The expiry is set 45 days from now on
// the device clock and is not taken from the SDK's token.
void FBLoginAdapter::SaveAuthorizeState() {
  engine::CredentialStore::Set(kFbToken, Token);
  Prefs().SetString(kFbTimeOut, std::to_string(engine::DateTime::Now().AddDays(45).Ticks()));
  Prefs().Save();
}

bool FBLoginAdapter::IsTokenTimeOut() {
  const std::string stored = Prefs().GetString(kFbTimeOut);
  if (stored.empty()) return false;
  int64_t ticks = 0;
  try {
    ticks = std::stoll(stored);
  } catch (const std::exception&) {
    // An unreadable expiry is no valid token.
    GameDebug::LogError("FBLoginAdapter", "the stored token expiry does not read: " + stored);
    return true;
  }
  const int64_t left = ticks - engine::DateTime::Now().Ticks();
  // Integer division drops the fraction: 36 hours left gives 1 and the token still holds, 23 hours
  // gives 0 and it counts as expired. A past expiry gives 0 or less.
  return left / engine::TimeSpan::kTicksPerDay < 1;
}

// The emptiness test is needed as well, because IsTokenTimeOut answers false when no expiry was
// ever stored.
bool FBLoginAdapter::HasSocialToken() const { return !IsTokenTimeOut() && !Token.empty(); }

std::string FBLoginAdapter::GetFaceBookHeadUrl(const std::string& userid) {
  return APIUrl() + userid + "/picture?type=square";
}

void FBLoginAdapter::OnError() { Change(SocialLoginState::Failed); }

SocialDatas& SocialDatas::Instance() {
  static SocialDatas datas;
  return datas;
}

// Replaces the shared friend list and passes the callback a reference to it, so a caller that
// keeps the list beyond the call should copy it. A request error or an unreadable entry leaves the
// old list in place and the callback uncalled.
void FBLoginAdapter::RequestFriendsInsideGame(std::function<void(const std::vector<SocialUser>&)> callback) {
  engine::FacebookSdk::Get().GraphGet("me/friends", {}, [callback](const engine::FacebookSdk::GraphResult& r) {
    if (!r.error.empty()) {
      GameDebug::LogError("FBLoginAdapter", r.error);
      return;
    }
    GameDebug::Log("FBLoginAdapter", r.raw);
    std::optional<std::vector<SocialUser>> friends = GetFriends(r.raw);
    if (!friends) return;
    SocialDatas::Instance().FriendsInsideGameList = *friends;
    if (callback) callback(SocialDatas::Instance().FriendsInsideGameList);
  });
}

// Separates two kinds of bad input. An answer without a usable "data" array gives an empty list,
// which RequestFriendsInsideGame still stores and reports; a malformed entry gives none, which it
// ignores. Entries that are not objects are skipped.
std::optional<std::vector<SocialUser>> FBLoginAdapter::GetFriends(const std::string& dataTxt) {
  std::vector<SocialUser> list;
  const nlohmann::json j = nlohmann::json::parse(dataTxt, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return list;
  auto data = j.find("data");
  if (data == j.end() || !data->is_array()) return list;
  // Ids may arrive as numbers; 42 becomes the text "42".
  auto text = [](const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); };
  std::vector<std::string> prefetch;
  for (const auto& e : *data) {
    if (!e.is_object()) continue;
    if (!e.contains("id") || !e.contains("name")) return std::nullopt;
    SocialUser user{text(e["name"]), text(e["id"]), ""};
    // The picture is optional, and so is its url; without either the friend is listed with an
    // empty ImgUrl.
    if (auto pic = e.find("picture"); pic != e.end()) {
      if (!pic->is_object()) return std::nullopt;
      auto picData = pic->find("data");
      if (picData == pic->end() || !picData->is_object()) return std::nullopt;
      if (auto url = picData->find("url"); url != picData->end()) user.ImgUrl = text(*url);
      if (!user.ImgUrl.empty()) prefetch.push_back(user.ImgUrl);
    }
    list.push_back(std::move(user));
  }
  // Pictures are fetched only for a list that read in full.
  if (CloudLoginManager::Instance)
    for (const std::string& url : prefetch) CloudLoginManager::Instance->DownLoadHead(url, nullptr);
  return list;
}

// ---- Google Play Games

GoogleLoginAdapter::GoogleLoginAdapter() {
  if (App::DevelopMode()) engine::PlayGames::Get().SetDebugLog(true);
  // Restores the last stored outcome, so IsAuthorizedValid and GetSocialLoginID can answer after a
  // restart before the service has been asked.
  m_isAuthenticated = Prefs().GetInt(KEY_Authenticated, 0) == 1;
  m_userId = Prefs().GetString(KEY_UserId);
}

// Writes through to the preferences at once, so the stored flag matches the one in memory.
void GoogleLoginAdapter::IsAuthenticated(bool value) {
  m_isAuthenticated = value;
  Prefs().SetInt(KEY_Authenticated, value ? 1 : 0);
  Prefs().Save();
}

void GoogleLoginAdapter::UserIdValue(std::string value) {
  m_userId = std::move(value);
  Prefs().SetString(KEY_UserId, m_userId);
  Prefs().Save();
}

// Starts a sign-in that ends in OnLogin from whichever comes first, the service's answer or the
// timeout. m_isLogging is set before anything else because OnLogin ignores calls without it, and
// an already signed-in player reaches OnLogin within this call.
void GoogleLoginAdapter::Authorize(int32_t) {
  m_isLogging = true;
  GameDebug::Log("GoogleLoginAdapter", "Authorize");
  std::weak_ptr<GoogleLoginAdapter*> self = m_self;
  // The timeout goes in first: a sign-in answering at once then finds it set and harmless.
  Timer::AddDelayFunc(kSignInSeconds, [self] {
    if (auto alive = self.lock()) (*alive)->OnLogin(false, "timeout");
  });
  engine::PlayGames& games = engine::PlayGames::Get();
  if (games.IsAuthenticated()) {
    OnLogin(true, "");
  } else {
    games.Authenticate([self](bool success, const std::string& message) {
      if (auto alive = self.lock()) (*alive)->OnLogin(success, message);
    });
  }
}

void GoogleLoginAdapter::OnLogin(bool success, const std::string& message) {
  if (!m_isLogging) return;
  // Cleared before the state changes, since those run the manager's callbacks within this call; a
  // later timeout or second answer then returns at the check above.
  m_isLogging = false;
  engine::PlayGames& games = engine::PlayGames::Get();
  if (success) {
    // Stores what the service reports now, not simply true, so the flag and the id below come from
    // the same source.
    IsAuthenticated(games.IsAuthenticated());
    UserIdValue(games.UserId());
    if (Manager()) Manager()->FillUserData(games.UserDisplayName(), games.UserId(), games.UserImageUrl());
    Change(SocialLoginState::LoginingToCloud);
    GAEvent("SocialLogin:GPLoginSuccess");
  } else {
    // Flag and id are cleared together, so a failed sign-in is not taken for a valid one after a
    // restart.
    IsAuthenticated(false);
    UserIdValue("");
    Change(SocialLoginState::Failed);
    GAEvent("SocialLogin:GPLoginFailed");
  }
  GameDebug::Log("GoogleLoginAdapter", std::string("Login:") + (success ? "True" : "False") + ":" + message);
}

void GoogleLoginAdapter::CancelAuthorize() { GameDebug::Log("GoogleLoginAdapter", "CancelAuthorize"); }

// Answers from the stored values without asking the service; a flag without a usable id does not
// count.
bool GoogleLoginAdapter::IsAuthorizedValid() { return m_isAuthenticated && !Blank(m_userId); }

std::string GoogleLoginAdapter::GetSocialLoginID() {
  GameDebug::Log("GoogleLoginAdapter", "GetSocialLoginID:" + m_userId);
  return m_userId;
}

// Called by the manager on Success. Reads the service again, so the stored values reflect the end
// of the cloud step and not its start.
void GoogleLoginAdapter::SaveAuthorizeState() {
  engine::PlayGames& games = engine::PlayGames::Get();
  IsAuthenticated(games.IsAuthenticated());
  UserIdValue(games.UserId());
  GameDebug::Log("GoogleLoginAdapter",
                 std::string("SaveAuthorizeState:") + (m_isAuthenticated ? "True" : "False") + "," + m_userId);
}

bool GoogleLoginAdapter::HasCheckSilentLogin() { return Prefs().HasKey(KEY_HasCheckSilentLogin); }

namespace {

using Status = engine::PlayGames::SignInStatus;
using Level = engine::PlayGames::Interactivity;

// A player without a name takes the one of the signed-in player.
void FillBlankNickName() {
  LocalUser* user = LocalUser::Current;
  if (user && Blank(user->NickName)) user->SetNickName(engine::PlayGames::Get().UserDisplayName());
}

}  // namespace

// Tries without a prompt first, then once more with one. It works without an adapter object and
// leaves the manager's state alone.
void GoogleLoginAdapter::AuthorizeSilent(std::function<void(bool)> onAuthorizeSilent) {
  m_silentAuthorizeState = SilentAuthorizeState::Loading;
  GameDebug::Log("GoogleLoginAdapter", "AuthorizeSilentStart");
  GAEvent("SocialLogin:GPSilentStart");
  // Both nested answers share this one function, and just one of them calls it: the first on
  // success, otherwise the second. It may be empty, hence the tests before each call.
  auto done = std::make_shared<std::function<void(bool)>>(std::move(onAuthorizeSilent));
  engine::PlayGames::Get().Authenticate(Level::NoPrompt, [done](Status status) {
    GameDebug::Log("GoogleLoginAdapter", std::string("AuthorizeSilent:") + engine::PlayGames::StatusName(status));
    // Finished means the first attempt has been answered, whatever the outcome, and it is set
    // before the prompting retry starts.
    m_silentAuthorizeState = SilentAuthorizeState::Finished;
    // Records that a silent attempt was made on this device, even when it failed;
    // HasCheckSilentLogin looks only for the key's presence.
    if (!Prefs().HasKey(KEY_HasCheckSilentLogin)) {
      Prefs().SetInt(KEY_HasCheckSilentLogin, 1);
      Prefs().Save();
    }
    if (status == Status::Success) {
      GAEvent("SocialLogin:GPSilentSuccess");
      if (*done) (*done)(true);
      FillBlankNickName();
      return;
    }
    GAEvent("SocialLogin:GPSilentFailed");
    GAEvent("SocialLogin:GPSilentRetry");
    engine::PlayGames::Get().Authenticate(Level::CanPromptAlways, [done](Status retry) {
      const std::string name = engine::PlayGames::StatusName(retry);
      GameDebug::Log("GoogleLoginAdapter", "First Authenticate:" + name);
      if (*done) (*done)(retry == Status::Success);
      if (retry == Status::Success) FillBlankNickName();
      GAEvent("SocialLogin:GPSilentRetry:" + name);
    });
  });
}

void GoogleLoginAdapter::RefreshUserData() {
  engine::PlayGames::Get().Authenticate(Level::NoPrompt, [](Status status) {
    // A failed check leaves the manager's and the stored data as they were.
    if (status != Status::Success) return;
    engine::PlayGames& games = engine::PlayGames::Get();
    if (Manager()) Manager()->FillUserData(games.UserDisplayName(), games.UserId(), games.UserImageUrl());
    FillBlankNickName();
  });
}

void GoogleLoginAdapter::AuthorizeState(std::function<void(bool)> onComplete) {
  engine::PlayGames::Get().Authenticate(Level::NoPrompt, [onComplete = std::move(onComplete)](Status status) {
    if (onComplete) onComplete(status == Status::Success);
  });
}

// Asks the live service and not the adapter's stored flag. Finished alone does not mean success,
// so the signed-in test and the id are needed too.
bool GoogleLoginAdapter::IsAuthorized() {
  const engine::PlayGames& games = engine::PlayGames::Get();
  return m_silentAuthorizeState == SilentAuthorizeState::Finished && games.IsAuthenticated() && !Blank(games.UserId());
}

}  // namespace lk
