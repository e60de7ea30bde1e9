// Shared fixture of the window tests: a test canvas "UI" with the layers "Normal" and "PopUp",
// window templates served as bundle assets, and a window animation double whose show and hide
// finish when the test says so (idle and anything marked instant finish inside the call).
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/component_registry.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefab.h"
#include "framework/scene_object_pool.h"
#include "ui/ui_window_manager.h"

namespace wintest {

using lk::UIWindowManager;
using WState = UIWindowManager::UIWindowState;
using WMode = UIWindowManager::WindowMode;

// Play notes the type in played and then takes one of two paths: an instant type raises playOver
// before Play returns, another type leaves pending set until the test calls Finish. A test can
// therefore inspect a window in the middle of its show or hide.
class FakeWindowAnimation : public engine::Component, public lk::IWindowAnimation {
 public:
  LayerType layer = LayerType::Normal;
  bool testMode = false;
  // Types whose play finishes inside Play (Idle always does: it loops).
  std::set<lk::UIWindowAnimationType> instant{lk::UIWindowAnimationType::Idle};
  std::vector<lk::UIWindowAnimationType> played;
  int binds = 0;
  bool pending = false;
  engine::Event<void()> playOver;
  // Only stored: neither Play nor Finish calls it, so a test that wants this callback has to
  // invoke it itself.
  std::function<void()> allComplete;

  const char* TypeName() const override { return "FakeWindowAnimation"; }
  // Copies just what a template configures. The copy starts with an empty played list, no binds,
  // nothing pending and no listeners, so records of one window do not show up in another.
  std::unique_ptr<engine::Component> Clone() const override {
    auto c = std::make_unique<FakeWindowAnimation>();
    c->layer = layer;
    c->testMode = testMode;
    c->instant = instant;
    return c;
  }
  LayerType GetLayerType() const override { return layer; }
  bool GetIsTestMode() const override { return testMode; }
  void BindWindow() override { ++binds; }
  void Play(lk::UIWindowAnimationType type) override {
    // Recorded before the event goes out, so a listener that starts another play from inside
    // playOver still leaves played in call order.
    played.push_back(type);
    if (instant.count(type)) {
      playOver.Invoke();
      return;
    }
    pending = true;
  }
  engine::Event<void()>& PlayOverEvent() override { return playOver; }
  void SetAllComplete(std::function<void()> cb) override { allComplete = std::move(cb); }
  // The started show or hide has ended.
  void Finish() {
    // Cleared before the event: if a listener starts the next non-instant play, pending has to
    // stay true after Finish returns.
    pending = false;
    playOver.Invoke();
  }
};

// Points at the running fixture's hooks between SetUp and TearDown. Outside that span it is null
// and Hook drops the line.
inline std::vector<std::string>* g_hooks = nullptr;
inline void Hook(const std::string& line) {
  if (g_hooks) g_hooks->push_back(line);
}

// Records each hook as "<name>.<hook>"; `throwIn` names a hook that fails.
class RecWindow : public lk::UIWindow {
 public:
  std::string throwIn;
  int backKeys = 0;
  // The line is logged before the throw, so a failing hook still leaves its trace. With Name
  // "UIWinV" and throwIn "OnCreate", the list gets "UIWinV.OnCreate" and then "boom in OnCreate"
  // is thrown.
  void Rec(const char* hook) {
    Hook(Name + "." + hook);
    if (throwIn == hook) throw std::runtime_error(std::string("boom in ") + hook);
  }
  void OnCreate() override { Rec("OnCreate"); }
  void OnPreShow() override { Rec("OnPreShow"); }
  void OnShowOver() override { Rec("OnShowOver"); }
  void OnPreHide() override { Rec("OnPreHide"); }
  void OnHideOver() override { Rec("OnHideOver"); }
  void OnIdleOver() override { Rec("OnIdleOver"); }
  void OnUpdate() override { Rec("OnUpdate"); }
  void OnDestroy() override { Rec("OnDestroy"); }
  void OnBackKey() override {
    // Counted before Rec, so a back key counts even when throwIn makes the hook fail.
    ++backKeys;
    Rec("OnBackKey");
  }
  FakeWindowAnimation* Anim() const { return gameObject()->GetComponent<FakeWindowAnimation>(); }
};

// The UI name is "UI" joined to the class name, so WinV asks for the template "UIWinV". A new
// window class also needs its template added in SetUp, unless the lack of one is what is tested.
#define WINTEST_WINDOW(Cls)                                \
  class Cls : public RecWindow {                           \
   public:                                                 \
    std::string GetUIName() override { return "UI" #Cls; } \
  };
WINTEST_WINDOW(WinV)
WINTEST_WINDOW(WinW)
WINTEST_WINDOW(WinA)
WINTEST_WINDOW(WinB)
WINTEST_WINDOW(WinP)
WINTEST_WINDOW(WinPanel)
// A popup template (layer PopUp, test mode).
WINTEST_WINDOW(WinTest)
// No template exists for this one.
WINTEST_WINDOW(WinMissing)
// Its template root carries no window animation.
WINTEST_WINDOW(WinBare)
#undef WINTEST_WINDOW

// Shares its name with WinV.
class WinVClash : public RecWindow {
 public:
  std::string GetUIName() override { return "UIWinV"; }
};

// A window that uses the base back-key hook.
class WinPlain : public lk::UIWindow {
 public:
  std::string GetUIName() override { return "UIWinPlain"; }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Scene, clock, input and log are shared by the whole process. They are reset here as well as
    // in TearDown, so a test does not depend on what ran before it.
    engine::Scene::Main().Clear();
    auto& clock = engine::Clock::Get();
    clock.Reset();
    // Virtual time moves through Advance alone, which keeps timings independent of the machine's
    // speed.
    clock.UseVirtual(engine::DateTime(2026, 3, 1, 9, 0, 0, 0, engine::DateTimeKind::Utc));
    clock.Advance(1.0);
    engine::Input::Get().Reset();
    // The sink captures this, so TearDown must replace it before the fixture is destroyed. Error
    // lines go to errors, all other levels to infos.
    engine::Log::SetSink([this](engine::LogLevel l, std::string_view t) {
      (l == engine::LogLevel::Error ? errors : infos).emplace_back(t);
    });
    g_hooks = &hooks;
    // Registered ahead of the templates below, because their JSON names this component type.
    engine::ComponentRegistry::Get().Register(
        "FakeWindowAnimation",
        [](const nlohmann::json& j, engine::PrefabContext&) -> std::unique_ptr<engine::Component> {
          auto c = std::make_unique<FakeWindowAnimation>();
          c->layer = static_cast<lk::IWindowAnimation::LayerType>(engine::PrefabField::Int(j, "layerType", 0));
          c->testMode = engine::PrefabField::Bool(j, "IsTestMode", false);
          // The listed numbers are added to the default set, so Idle stays instant whatever a
          // template says.
          if (j.contains("instant"))
            for (const auto& t : j["instant"]) c->instant.insert(static_cast<lk::UIWindowAnimationType>(t.get<int>()));
          return c;
        });
    for (const char* n : {"UIWinV", "UIWinW", "UIWinA", "UIWinB", "UIWinP", "UIWinPanel", "UIWinPlain"}) AddTemplate(n);
    AddTemplate("UIWinTest", R"("layerType": 1, "IsTestMode": true)");
    AddTemplateJson("UIWinBare", nlohmann::json{{"name", "UIWinBare"}, {"rect", nlohmann::json::object()}});
    // The map is searched at each request, so a template that a test adds after SetUp is found
    // too. An unknown name such as "UIWinMissing" gives null.
    lk::BundleAssets::SetSource(
        [this](const std::string& name) -> engine::GameObject* {
          auto it = templates.find(name);
          return it == templates.end() ? nullptr : it->second;
        },
        {}, {});
    // The canvas and both layers have to stand before InitLayer receives the canvas.
    ui = engine::Scene::Main().Create("UI");
    ui->transform()->SetIsRect(true);
    for (const char* n : {"Normal", "PopUp"})
      engine::Scene::Main().Create(n, ui->transform())->transform()->SetIsRect(true);
    mgr = std::make_unique<UIWindowManager>();
    mgr->InitLayer(ui);
  }
  void TearDown() override {
    // The manager goes first, while the hook list, the templates and the scene that its windows
    // may still use exist.
    mgr.reset();
    UIWindowManager::SetLockAllEvent(false);
    lk::SceneObjectPool::ResetInstance();
    // The installed source reads the fixture's map, so it is replaced before the templates in that
    // map are unloaded.
    lk::BundleAssets::SetSource({}, {}, {});
    for (auto& [n, t] : templates) engine::Prefab::Unload(t);
    templates.clear();
    g_hooks = nullptr;
    engine::Input::Get().Reset();
    engine::Log::SetSink({});
    engine::Scene::Main().Clear();
    engine::Clock::Get().Reset();
  }

  // A template whose root carries the animation double (extra fields merged in) and the controls
  // "BtnOk", "BtnClose", "Tgl", "Inp" and an inactive "Hidden" part.
  void AddTemplate(const std::string& name, const std::string& animFields = "") {
    // animFields is pasted in as raw text: "layerType": 1 gives {"type": "FakeWindowAnimation",
    // "layerType": 1}. Pass members separated by commas, without braces around them, or the parse
    // throws.
    std::string comp = R"({"type": "FakeWindowAnimation")" + (animFields.empty() ? "" : ", " + animFields) + "}";
    nlohmann::json j = {
        {"name", name},
        {"rect", nlohmann::json::object()},
        {"components", nlohmann::json::array({nlohmann::json::parse(comp)})},
        {"children",
         {{{"name", "BtnOk"}, {"rect", nlohmann::json::object()}, {"components", {{{"type", "Button"}}}}},
          {{"name", "BtnClose"}, {"rect", nlohmann::json::object()}, {"components", {{{"type", "Button"}}}}},
          {{"name", "Tgl"}, {"rect", nlohmann::json::object()}, {"components", {{{"type", "Toggle"}}}}},
          {{"name", "Inp"}, {"rect", nlohmann::json::object()}, {"components", {{{"type", "InputField"}}}}},
          {{"name", "Hidden"},
           {"active", false},
           {"rect", nlohmann::json::object()},
           {"components", {{{"type", "Button"}}}}}}},
    };
    AddTemplateJson(name, j);
  }
  void AddTemplateJson(const std::string& name, const nlohmann::json& j) {
    std::string err;
    engine::GameObject* t = engine::Prefab::LoadJson(name, j, &err);
    // A failed ASSERT leaves this helper, not its caller: the test is marked failed and the name
    // is not entered in templates.
    ASSERT_NE(t, nullptr) << err;
    templates[name] = t;
  }

  void Advance(double s) { engine::Clock::Get().Advance(s); }
  // One frame: input phase, then the window tick.
  void Frame() {
    // Frame itself moves no time. Call Advance first when the frame has to take some.
    engine::Input::Get().Update(engine::Clock::Get().Time());
    mgr->Update();
  }
  // part may match anywhere in a line: "OnShow" also finds "UIWinV.OnShowOver".
  bool HasLine(const std::vector<std::string>& lines, const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  int CountLines(const std::vector<std::string>& lines, const std::string& part) const {
    // Counts lines, not occurrences: a line that holds part twice adds one.
    int n = 0;
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) ++n;
    return n;
  }
  // A popped window brought to Show (its show animation finished).
  template <typename T>
  T* PopShown() {
    T* w = mgr->Pop<T>();
    // A show listed as instant may be over when Pop returns. The check keeps playOver from being
    // raised a second time for it.
    if (w->State == WState::Showing) w->Anim()->Finish();
    return w;
  }

  std::unique_ptr<UIWindowManager> mgr;
  engine::GameObject* ui = nullptr;
  std::map<std::string, engine::GameObject*> templates;
  std::vector<std::string> hooks, errors, infos;
};

}  // namespace wintest
