// The bubble questions of the merge rule: a registered later-rules object answers them, else the
// bubble settings record does.
#pragma once
#include <cstdint>

namespace lk {

struct BubbleRules {
  static bool CanGen(int32_t groupId);
  static bool NeedGenBubble(int32_t value, int32_t level, bool test);
  static int32_t GetBubbleType(int32_t value, bool test);
  static int32_t BubbleExistTime();
  static int32_t CanWatchBubbleCost();
};

}  // namespace lk
