// The locks of the bag slots (text asset "MergeBagConfig"): one entry per slot of a 7 x 9 bag page,
// element [x, y] for column x and row y.
#pragma once
#include <cstdint>

#include "board/position.h"
#include "engine/json_record.h"
#include "framework/serializable.h"

namespace lk {

class MergeBagConfig {
 public:
  enum class UnlockType : uint8_t { None = 0, ByItem = 1, ByMoney = 2, ByCoin = 3, ByAds = 4 };

  struct LockItem {
    int32_t lockLevel = 0;  // carried; a slot's lock state lives in the saved board
    UnlockType unlockType = UnlockType::None;
    int32_t mergeId = 0;
    int32_t price = 0;  // items for ByItem, diamonds, coins or ads for the others
    LK_JSON_FIELDS(LockItem, lockLevel, unlockType, mergeId, price)
  };

  struct ArrayLockItem : SerializableArray<LockItem> {
    ArrayLockItem() : SerializableArray<LockItem>(MainBoardSize::BlockCountX, MainBoardSize::BlockCountY) {}
  };

  ArrayLockItem lockItems;

  LK_JSON_FIELDS(MergeBagConfig, lockItems)
};

}  // namespace lk
