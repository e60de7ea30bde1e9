/*
 * Lends callers the live settings record, or one static default record.
 */
#include "board/config/merge_settings.h"

namespace lk {

const MergeBaseSettingData& MergeBaseSettingData::Current() {
  static const MergeBaseSettingData defaults;
  return Instance ? *Instance : defaults;
}

}  // namespace lk
