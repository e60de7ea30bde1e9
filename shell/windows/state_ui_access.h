// The window access of the current game state, as dialogs reach it to open and close themselves.
// Before any state exists (tests, the first frames of start-up) a stand-alone access object talks
// to the same window manager.
#pragma once
#include "framework/app.h"
#include "framework/state.h"

namespace lk {

inline State::StateUI& CurrentStateUI() {
  static State::StateUI standalone;
  if (App::Instance)
    if (State* s = App::Instance->CurentState()) return s->UI();
  return standalone;
}

}  // namespace lk
