/*
 * Collects a merge result within the MergeItem call itself, provided a TimeMergeLogic instance
 * exists.
 */
#include "timed_merge/time_merge_bare_view.h"

#include "timed_merge/time_merge_logic.h"

namespace lk {

void TimeMergeBareView::MergeItem(Position position, const UserMergeData::MergeItem&) {
  if (TimeMergeLogic::Instance) TimeMergeLogic::Instance->TryCollectItem(position);
}

}  // namespace lk
