// What item views ask of the main board beyond the item itself: task answers, the baskets and
// chains on the board, booster mode and the basket records. A board-wide redraw opens a pass so
// that the board is scanned once for all its items rather than once per item.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "board/user_merge_data.h"

namespace lk {

class BoardViewQueries {
 public:
  BoardViewQueries() = delete;

  static bool CanCollect(int32_t mergeId);
  static bool CanFinishTask(int32_t mergeId);
  static bool CanUnlockGrid(int32_t mergeId);
  // Some cell of the board holds a basket whose chain is `groupId`.
  static bool HasContainerBag(int32_t groupId);
  // Some cell of the board holds an item of group `groupId`.
  static bool BoardHoldsGroup(int32_t groupId);
  static std::shared_ptr<UserMergeData::ContainerBag> GetContainerBag(int32_t bagGroupId);
  // The highest level of the group the player has owned (discovery state 2 or more).
  static int32_t GetMaxInfoLevel(int32_t groupId);
  static bool IsBoosterModeOn();
  static bool IsDisusedItem(int32_t groupId);
  // Whether the animation database holds the named agile; content without one is skipped.
  static bool HasAgile(const std::string& name);

  // While a pass is open the two board scans above are answered from one scan.
  class Pass {
   public:
    Pass();
    ~Pass();
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
  };
  // Board scans made so far (benchmarks and tests).
  static inline int64_t ScanCount = 0;
};

}  // namespace lk
