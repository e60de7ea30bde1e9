// Opening a window whose template comes from a bundle that may not be on the device: a remote
// bundle whose download failed leaves a button that would otherwise do nothing at every tap.
#pragma once
#include <functional>
#include <string>

namespace lk {

// Runs `open` at once when `bundle` is loaded. Otherwise the bundle is asked for again (from the
// device or the content server) while the toast "Loading_Tip" shows; `open` runs when it has
// loaded, if the game is still in the state that asked, and the toast "UI_WindowCannotOpen" says
// so when it cannot be had. A tap while the bundle is on its way shows the loading tip again and
// asks for nothing more.
void OpenWithBundle(const std::string& bundle, std::function<void()> open);

}  // namespace lk
