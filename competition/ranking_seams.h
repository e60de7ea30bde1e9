// What the seasonal ranking asks of the features above it.
#pragma once
#include <cstdint>
#include <string>

#include "framework/seams.h"

namespace lk {

// The season's analytics events. Unprovided, nothing is recorded.
class IRankingAnalytics {
 public:
  virtual ~IRankingAnalytics() = default;
  virtual void TrackStart(const std::string& tag) = 0;
  virtual void TrackProgress(const std::string& tag, int32_t index) = 0;
  virtual void TrackFinish(const std::string& tag, int32_t exp, int32_t rank) = 0;
};
LK_SEAM(IRankingAnalytics, "event analytics");

}  // namespace lk
