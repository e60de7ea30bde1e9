// The support settings of this build: the two support addresses and the developer code of each
// project code, from the built-in resource "SupportSetting".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/json_record.h"

namespace lk {

struct SupportSetting {
  struct DeveloperCode {
    int64_t code = 0;
    std::string value;
    LK_JSON_FIELDS(DeveloperCode, code, value)
  };
  std::string supportMail;
  std::string supportMail319;  // the address of projects 319 and 3192
  std::vector<DeveloperCode> developerCodes;
  LK_JSON_FIELDS(SupportSetting, supportMail, supportMail319, developerCodes)

  // Read once; an empty setting (logged) when the resource is missing or unreadable.
  static const SupportSetting& Get();
  // Tests: the next Get reads the resource again, or uses `setting`.
  static void Reset();
  static void Set(SupportSetting setting);

  std::string SupportAddress(int64_t projectCode) const;
  // The developer code of a project; "" when it has none.
  std::string DeveloperCodeOf(int64_t projectCode) const;
};

}  // namespace lk
