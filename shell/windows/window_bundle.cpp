/*
 * Delays a window's opener until its bundle is loaded. A loaded bundle opens at once; otherwise a
 * set of names in flight lets through one request per bundle, and either callback removes the name
 * again, so a later tap can retry.
 */
#include "shell/windows/window_bundle.h"

#include <memory>
#include <set>

#include "framework/app.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "shell/windows/shared_dialogs.h"

namespace lk {

namespace {
constexpr const char* kTag = "OpenWithBundle";
constexpr float kTipSeconds = 2.0f;

std::set<std::string>& Pending() {
  static std::set<std::string> pending;
  return pending;
}

State* Current() { return App::Instance ? App::Instance->CurentState() : nullptr; }
}  // namespace

void OpenWithBundle(const std::string& bundle, std::function<void()> open) {
  if (GameBundleManager::HasLoaded(bundle)) {
    if (open) open();
    return;
  }
  ShowLocalizationTips("Loading_Tip", kTipSeconds);
  // A name already in the set ends the call here: this call's `open` is dropped, and the opener of
  // the first tap is the one kept.
  if (!Pending().insert(bundle).second) return;
  GameDebug::Log(kTag, "the window's bundle " + bundle + " is not loaded: asked for again");
  State* asking = Current();
  // One of the two callbacks runs once; both share the window's opener.
  auto opener = std::make_shared<std::function<void()>>(std::move(open));
  GameBundleManager::LoadBundle(bundle, true)
      .OnComplete([bundle, asking, opener](IBundleRequestState&) {
        Pending().erase(bundle);
        // Completion alone is not taken as proof, so the loaded state is checked again.
        if (!GameBundleManager::HasLoaded(bundle)) {
          ShowLocalizationTips("UI_WindowCannotOpen", kTipSeconds);
          return;
        }
        if (Current() == asking && *opener) (*opener)();
      })
      .OnFailed([bundle](IBundleRequestState&) {
        Pending().erase(bundle);
        GameDebug::Log(kTag, "the window's bundle " + bundle + " could not be had");
        ShowLocalizationTips("UI_WindowCannotOpen", kTipSeconds);
      })
      .Start();
}

}  // namespace lk
