// The two platform adapters of the social login: Facebook login with its graph API, and Google
// Play Games sign-in. Each reports the player's platform id, name and avatar address to the
// manager and moves its state on; each keeps its authorisation in preference keys so that the
// manager still knows the identity after a restart.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/social_login_manager.h"
#include "engine/facebook_sdk.h"

namespace lk {

// A platform friend.
struct SocialUser {
  std::string Name, Id, ImgUrl;
};
struct SocialMe {
  std::string Id, Name, Email, Gender, Locale, HeadUrl;
};
// The player's platform friends, as the last friends request read them.
struct SocialDatas {
  static SocialDatas& Instance();
  SocialMe Me;
  std::vector<SocialUser> FriendsOutsideGameList;
  std::vector<SocialUser> FriendsInsideGameList;
};

class FBLoginAdapter : public SocialLoginAdapter {
 public:
  // The graph API's base address; avatar addresses under it never carry the token.
  static std::string APIUrl();
  static inline std::string Token;
  static inline std::string UserId;

  FBLoginAdapter();
  std::string ClassName() const override { return "FBLoginAdapter"; }
  void Authorize(int32_t loginType) override;
  void CancelAuthorize() override;
  bool IsAuthorizedValid() override;
  void RefreshHead() override {}
  std::string GetSocialLoginID() override;
  void SaveAuthorizeState() override;

  void OnFacebookLogin(const engine::FacebookSdk::LoginResult& result);
  void GetMyInfoCallback(const std::string& jsondata);
  void ProfilePhotoCallback(const engine::FacebookSdk::GraphResult& result);
  bool HasSocialToken() const;
  // True when the stored expiry is less than one whole day ahead (or past); false without one.
  static bool IsTokenTimeOut();
  static std::string GetFaceBookHeadUrl(const std::string& userid);
  // The friends who play the game; the callback gets the list only when the answer reads.
  static void RequestFriendsInsideGame(std::function<void(const std::vector<SocialUser>&)> callback);
  // The friends of a graph answer; none when an entry lacks its id or name, or its picture is
  // not an object.
  static std::optional<std::vector<SocialUser>> GetFriends(const std::string& dataTxt);
  // The request headers that fetch a picture under APIUrl with the current token.
  static engine::FacebookSdk::Headers PictureHeaders();
  void OnError();

 private:
  static void ConvertDBToPlayerPrefs();
};

class GoogleLoginAdapter : public SocialLoginAdapter {
 public:
  static constexpr const char* KEY_Authenticated = "KeyGoogleAuthenticated";
  static constexpr const char* KEY_UserId = "KeyGoogleUserId";
  static constexpr const char* KEY_HasCheckSilentLogin = "KeyGoogleSilentLogin";
  static constexpr float kSignInSeconds = 60.0f;

  GoogleLoginAdapter();
  std::string ClassName() const override { return "GoogleLoginAdapter"; }
  void Authorize(int32_t loginType) override;
  void CancelAuthorize() override;
  bool IsAuthorizedValid() override;
  void RefreshHead() override {}
  std::string GetSocialLoginID() override;
  void SaveAuthorizeState() override;

  void OnLogin(bool success, const std::string& message);
  bool IsAuthenticated() const { return m_isAuthenticated; }
  void IsAuthenticated(bool value);
  const std::string& UserIdValue() const { return m_userId; }
  void UserIdValue(std::string value);
  static bool HasCheckSilentLogin();

  enum class SilentAuthorizeState : uint8_t { None = 0, Loading = 1, Finished = 2 };
  static SilentAuthorizeState SilentState() { return m_silentAuthorizeState; }
  // A sign-in without a prompt; when it fails, one more with a prompt. `onAuthorizeSilent` gets
  // whether the player ended signed in.
  static void AuthorizeSilent(std::function<void(bool)> onAuthorizeSilent);
  // Reads the signed-in player's name, id and picture again into the social login.
  static void RefreshUserData();
  // Whether a sign-in without a prompt succeeds now.
  static void AuthorizeState(std::function<void(bool)> onComplete);
  // A silent sign-in has finished and the service reports a signed-in player with an id.
  static bool IsAuthorized();

 private:
  static inline SilentAuthorizeState m_silentAuthorizeState = SilentAuthorizeState::None;
  bool m_isAuthenticated = false;
  std::string m_userId;
  bool m_isLogging = false;
  // Delayed calls hold this weakly: an adapter replaced by a new login is not called back.
  std::shared_ptr<GoogleLoginAdapter*> m_self = std::make_shared<GoogleLoginAdapter*>(this);
};

}  // namespace lk
