// What the system windows need of the cloud account and the whole-save cloud copy.
// Each seam left empty stands for a feature this build lacks; the windows then take the answer
// written beside it.
#pragma once
#include <functional>
#include <string>

#include "framework/seams.h"

namespace lk {

// The cloud account. Unprovided: nobody is signed in, so the contact window shows an empty id,
// reward codes are not redeemed and an account deletion is local only.
class ICloudLogin {
 public:
  using Done = std::function<void()>;
  using Text = std::function<void(const std::string&)>;
  virtual ~ICloudLogin() = default;
  virtual bool LoginSuccess() = 0;
  // The account's login name; "" before the first login or when it cannot be read.
  virtual std::string Account() = 0;
  // The account's short numeric id.
  virtual std::string NumberId() = 0;
  // Redeems a code (looked up in lower case): the record's content is handed to `check` before the
  // record is deleted; only a readable content is deleted and, once the delete succeeded, handed to
  // `onSuccess`. Anything else answers `onFail` with the reason. Without a login neither runs.
  virtual void OpenRewardCode(const std::string& code, std::function<bool(const std::string&)> check, Text onSuccess,
                              Text onFail) = 0;
  // Deletes the account: its whole-save cloud copy and race records while still signed in, then
  // its data on the server, which signs out. Exactly one callback answers, success only when all
  // of it went.
  virtual void ClearUser(const std::string& account, Done onSuccess, Done onFailure) = 0;
};
LK_SEAM(ICloudLogin, "cloud account");

// The whole-save cloud copy. Unprovided: no sign-in to start.
class ICloudSave {
 public:
  virtual ~ICloudSave() = default;
  // Signs in with the social platform (2: Google Play Games); exactly one callback answers.
  virtual void SocialLogin(int platform, std::function<void()> onSuccess, std::function<void()> onFail) = 0;
  // Asks for a check whether the cloud copy should replace the local save.
  virtual void SetNeedSyncToClient(bool value, std::function<void(bool)> onSync) = 0;
};
LK_SEAM(ICloudSave, "whole-save cloud backup");

// HudManager.SettingBoard: the HUD's settings page, whose save-progress button shows whether the
// player is signed in. Unprovided: there is no settings page to refresh.
class ISettingBoard {
 public:
  virtual ~ISettingBoard() = default;
  virtual void Refresh() = 0;
};
LK_SEAM(ISettingBoard, "HUD settings page");

}  // namespace lk
