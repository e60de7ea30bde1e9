// What the cloud account needs of features above it. Each seam left empty stands for a feature
// this build lacks; the account then skips the call.
#pragma once
#include <string_view>

#include "framework/seams.h"

namespace lk {

// The event analytics' user properties set at every login. Unprovided: nothing is set.
class IAccountAnalytics {
 public:
  virtual ~IAccountAnalytics() = default;
  virtual void SetUser_player_id(std::string_view value) = 0;
  virtual void SetUser_player_uid(std::string_view value) = 0;
};
LK_SEAM(IAccountAnalytics, "event analytics");

// The server mail, loaded after every login. Unprovided: there is no mail to load.
class IAccountMail {
 public:
  virtual ~IAccountMail() = default;
  virtual void Load() = 0;
};
LK_SEAM(IAccountMail, "server mail");

}  // namespace lk
