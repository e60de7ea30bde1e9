// What the item lookups need of the item value tables, which live above the board. With no
// tables registered the old value rules of the item tables apply.
#pragma once
#include <cstdint>
#include "framework/seams.h"

namespace lk {

class IItemValueManager {
 public:
  virtual ~IItemValueManager() = default;
  // The feature switch NewValueConfig: on, every item value comes from these tables.
  virtual bool UseNewConfig() const = 0;
  virtual int32_t GetBaseDifficultyValue(int32_t mergeId) const = 0;
  virtual int32_t GetDifficultyValue(int32_t mergeId) const = 0;
  virtual int32_t GetTransactionValue(int32_t mergeId) const = 0;
};
LK_SEAM(IItemValueManager, "item values");

}  // namespace lk
