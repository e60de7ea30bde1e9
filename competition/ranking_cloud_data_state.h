// The state of one kind of repeated cloud request: whether one runs, how the last one ended, and
// whether the next is due.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/datetime.h"

namespace lk {

class CloudDataState {
 public:
  enum class RequestState : int32_t { None = 0, Requesting = 1, RequestSuccess = 2, RequestFail = 3, Checked = 4 };

  explicit CloudDataState(int32_t interval = 0, std::function<void(RequestState)> onDataStateChange = nullptr,
                          std::function<bool()> refreshCondition = nullptr);

  RequestState GetState() const { return state; }
  // Tells the callback; a state that is then a success stamps the server clock.
  void SetState(RequestState s);
  void SetIgnoreInterval(bool ignore) { ignoreInterval = ignore; }
  void ResetRefreshTime() { refreshTime = engine::DateTime::MinValue(); }
  void ResetState() { state = RequestState::None; }
  // Never while a request runs or after a success; a predicate that answers false checks the
  // state off; otherwise due when the interval since the last success has passed.
  bool NeedRefresh();

  RequestState state = RequestState::None;
  engine::DateTime refreshTime = engine::DateTime::MinValue();
  int32_t refreshInterval = 0;
  bool ignoreInterval = false;
  std::function<bool()> refreshCondition;
  std::function<void(RequestState)> onDataStateChange;
};

}  // namespace lk
