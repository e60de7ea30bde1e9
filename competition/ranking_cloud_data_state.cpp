/*
 * Keeps the state of one request and decides from it, an optional predicate and the last stamped
 * success whether another is due.
 */
#include "competition/ranking_cloud_data_state.h"

#include "shell/global_vars.h"

namespace lk {

CloudDataState::CloudDataState(int32_t interval, std::function<void(RequestState)> onChange,
                               std::function<bool()> condition)
    : refreshInterval(interval), refreshCondition(std::move(condition)), onDataStateChange(std::move(onChange)) {}

void CloudDataState::SetState(RequestState s) {
  state = s;
  if (onDataStateChange) onDataStateChange(s);
  // The callback may have moved the state on; only a success that stands is stamped.
  if (state == RequestState::RequestSuccess) refreshTime = GlobalVars::ServerTime();
}

bool CloudDataState::NeedRefresh() {
  if (state == RequestState::Requesting || state == RequestState::RequestSuccess) return false;
  if (refreshCondition && !refreshCondition()) {
    // Written directly rather than through SetState, so the callback is not told.
    state = RequestState::Checked;
    return false;
  }
  if (ignoreInterval) return true;
  // Without an interval, None and RequestFail are due at once, while Checked holds until something
  // else changes the state.
  if (refreshInterval <= 0) return state != RequestState::Checked;
  if (refreshTime == engine::DateTime::MinValue()) return true;
  return refreshTime.AddSeconds(refreshInterval) <= GlobalVars::ServerTime();
}

}  // namespace lk
