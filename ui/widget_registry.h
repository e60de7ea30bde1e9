// The template readers of the small UI widgets. The game registers them once at start-up, before
// any window or item template loads.
#pragma once

namespace lk {

void RegisterWidgetComponents();

}  // namespace lk
