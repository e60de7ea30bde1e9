// What the HUD's setting page asks of features above this layer or not in this build: the
// developer panel and the privacy link. Unprovided, the panel's tap is logged and opens nothing
// and the privacy link counts as blank.
#pragma once
#include <string>

#include "framework/seams.h"

namespace lk {

class ISettingDevelop {
 public:
  virtual ~ISettingDevelop() = default;
  virtual void Pop() = 0;
};
LK_SEAM(ISettingDevelop, "developer panel");

class ISettingLinks {
 public:
  virtual ~ISettingLinks() = default;
  virtual std::string GetPrivacyPolicyUrl() = 0;
};
LK_SEAM(ISettingLinks, "plugin settings");

}  // namespace lk
