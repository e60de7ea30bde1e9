// Extra stars on every finished main or generated task: one while the weekly extra-star event
// runs, one more with a paid battle pass of the current season.
#pragma once
#include <cstdint>
#include <string>

namespace lk {

class ExtraStarManager {
 public:
  static constexpr const char* kActivityId = "A007";
  static constexpr const char* kLevelFlag = "OpenExtraStarLevel";
  static constexpr int32_t kDefaultLevel = 10;

  static bool IsActive();
  static bool IsTimeActive();
  static bool IsBpActive();
  static int32_t AddCount();
  // The time left in the event day; the event ends with its Wednesday.
  static std::string GetTimeStr();

  // The end of the event day as last computed (date-time ticks); 0 until then.
  static inline int64_t endTick = 0;
};

}  // namespace lk
