// Moments kept in the preference store as decimal tick counts.
#pragma once
#include <cstdint>
#include <string>

#include "engine/datetime.h"

namespace lk {

// Reads a stored tick count. False for empty, malformed, trailing-garbage or out-of-range text,
// so a damaged preference reads as "never" rather than as a wild date.
inline bool ParseStoredTicks(const std::string& text, int64_t& out) {
  if (text.empty()) return false;
  try {
    size_t used = 0;
    out = std::stoll(text, &used);
    return used == text.size() && out >= 0 && out <= engine::DateTime::kMaxTicks;
  } catch (...) {
    return false;
  }
}

}  // namespace lk
