// Rows of the three item value tables, one record per row of their text assets.
#pragma once
#include <cstdint>

#include "engine/json_record.h"

namespace lk::GenData {

struct DifficultyConfig {
  int32_t groupId = 0;
  float starRate = 0;
  int32_t rootGroup = 0;
  int32_t lastGroup = 0;  // shipped with the row; nothing reads it
  float baseValue = 0;
  float value0 = 0;
  float value1 = 0;
  float value2 = 0;
  float value3 = 0;
  float value4 = 0;
  float value5 = 0;
  float value6 = 0;
  float value7 = 0;
  float value8 = 0;
  float value9 = 0;
  LK_JSON_FIELDS(DifficultyConfig, groupId, starRate, rootGroup, lastGroup, baseValue, value0, value1, value2, value3,
                 value4, value5, value6, value7, value8, value9)
};

struct TransactionConfig {
  int32_t itemId = 0;
  float value = 0;
  LK_JSON_FIELDS(TransactionConfig, itemId, value)
};

struct CoverTaskConfig {
  int32_t itemId = 0;
  int32_t count = 0;
  LK_JSON_FIELDS(CoverTaskConfig, itemId, count)
};

}  // namespace lk::GenData
