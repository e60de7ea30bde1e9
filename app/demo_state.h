// The first state of the binary until the game's own start state exists: it subscribes the demo
// window bundle, shows its template and answers the button.
#pragma once
#include <string>

#include "engine/object.h"
#include "engine/task.h"
#include "engine/ui_text.h"
#include "framework/app.h"
#include "framework/state.h"

namespace app {

inline constexpr const char* kDemoBundle = "ui/ui_demo";
inline constexpr const char* kDemoTemplate = "UIDemo";

class DemoState : public lk::State {
 public:
  void OnFirstLoadStart() override;
  void OnSecondLoadStart() override { OnFirstLoadStart(); }
  engine::Task OnLoadComplete() override;
  void OnUnLoad() override;

  // The shown window, none until loaded or when the template was missing.
  engine::GameObject* Window() const { return window_.get(); }
  int clicks = 0;

 private:
  void OnButton();
  engine::Ref<engine::GameObject> window_;
  engine::Ref<engine::Text> text_;
};

class DemoApp : public lk::App {
 public:
  DemoApp() : App(MainUpdate::Update) {}
  void OnInit(lk::AppLoader* loader) override;
};

class DemoLoader : public lk::AppLoader {
 public:
  std::unique_ptr<lk::App> CreateApp() override { return std::make_unique<DemoApp>(); }
};

}  // namespace app
