// The registry of the game's windows and the base class every window derives from.
//
// UIWindowManager creates a window on first use from the template object named like the window,
// keeps it for the rest of the run, places it on the Normal or PopUp layer, runs the popup stack
// (one current popup, earlier ones stacked under it and restored when it closes), raises the
// window events the game listens to, ticks every window once per frame and hands the back key to
// the current popup. UIWindowManager::UIWindow holds one window's life cycle: its state, show and
// hide with or without animation, the hooks concrete windows override, button wiring with the
// event lock and the fast-click guard, child lookups, mode objects and the popup ancestry.
//
// Game code reaches windows through the current state's UI facade (State::StateUI), which talks
// to this manager through IWindowService.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/camera.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_event.h"
#include "engine/ui_event_trigger.h"
#include "engine/ui_input_field.h"
#include "engine/ui_toggle.h"
#include "framework/window_service.h"

namespace lk {

enum class UIWindowAnimationType : int32_t { Show = 0, Hide = 1, Idle = 2, Click = 3, Customer = 4 };

// What a window needs of the animation component on its template's root (UIWindowAnimation):
// the layer, the test-mode flag, the binding of its animated parts, playing a type, and the two
// completion reports.
class IWindowAnimation {
 public:
  enum class LayerType : int32_t { Normal = 0, PopUp = 1 };
  virtual ~IWindowAnimation() = default;
  virtual LayerType GetLayerType() const = 0;
  virtual bool GetIsTestMode() const = 0;
  virtual void BindWindow() = 0;
  // Reports through PlayOverEvent once everything it started has finished, or inside this call
  // when it started nothing that reports back.
  virtual void Play(UIWindowAnimationType type) = 0;
  virtual engine::Event<void()>& PlayOverEvent() = 0;
  // A one-shot callback run when the root's own animation finishes.
  virtual void SetAllComplete(std::function<void()> finishedCallback) = 0;
};

// A multicast predicate: every handler is asked and the last one's answer counts, as with the
// delegates the game's validators were written against.
template <typename... Args>
class WindowValidator {
 public:
  using Handler = std::function<bool(Args...)>;
  using Handle = uint64_t;
  Handle Add(Handler h) {
    entries_.push_back({++next_, std::move(h)});
    return next_;
  }
  void Remove(Handle id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->first == id) {
        entries_.erase(it);
        return;
      }
  }
  void Clear() { entries_.clear(); }
  bool Empty() const { return entries_.empty(); }
  // True when no handler is set.
  bool Invoke(Args... args) const {
    bool result = true;
    auto snapshot = entries_;
    for (auto& e : snapshot) result = e.second(args...);
    return result;
  }

 private:
  std::vector<std::pair<Handle, Handler>> entries_;
  Handle next_ = 0;
};

class UIWindowManager : public IWindowService {
 public:
  enum class UIWindowState : int32_t { None = 0, Show = 1, Showing = 2, Hide = 3, Hiding = 4, Destory = 5 };
  enum class WindowMode : int32_t { None = 0, Pop = 1, PopSub = 2, Normal = 3 };
  static const char* ModeName(WindowMode mode);

  // Marker of the per-window-class mode objects.
  class IMode {
   public:
    virtual ~IMode() = default;
  };

  class UIWindow;

  static inline UIWindowManager* Instance = nullptr;
  static inline float FastClickSpace = 0.3f;

  UIWindowManager();
  ~UIWindowManager() override;
  UIWindowManager(const UIWindowManager&) = delete;
  UIWindowManager& operator=(const UIWindowManager&) = delete;

  // Set-up.
  void InitLayer(engine::GameObject* root);
  void SetCamera(engine::Camera* camera) { m_camera = camera; }
  engine::Camera* GetCamera() const { return m_camera; }
  engine::Vector2 Resolution() const;
  const std::vector<std::unique_ptr<UIWindow>>& GetUIWindows() const { return m_windows; }
  engine::Transform* LayerRoot(IWindowAnimation::LayerType layer) const;

  // Registry.
  template <typename T>
  static const std::string& GetWindowName() {
    return NameOf(WindowClassOf<T>());
  }
  template <typename T>
  T* Create(const std::string& windowName) {
    return WindowCast<T>(CreateWindow(WindowClassOf<T>(), windowName));
  }
  template <typename T>
  T* Create(engine::GameObject* windowObj) {
    return WindowCast<T>(CreateWindow(WindowClassOf<T>(), windowObj));
  }
  template <typename T>
  T* Get() {
    return Create<T>(std::string());
  }
  template <typename T>
  T* Get(const std::string& windowName) {
    return WindowCast<T>(Get(windowName));
  }
  UIWindow* Get(const std::string& windowName) const;
  UIWindow* TryGetWindow(const std::string& window) const { return Get(window); }
  template <typename T>
  bool HasLoad() const {
    return Get(GetWindowName<T>()) != nullptr;
  }
  template <typename T>
  bool IsActive() const;
  template <typename T>
  void Destory();

  // Panels, outside the popup stack.
  template <typename T>
  T* Show() {
    return Show<T>(Get<T>());
  }
  template <typename T>
  T* Show(T* window) {
    ShowPanel(window, true);
    return window;
  }
  template <typename T>
  T* ShowWithoutAnim() {
    return ShowWithoutAnim<T>(Get<T>());
  }
  template <typename T>
  T* ShowWithoutAnim(T* window) {
    ShowPanel(window, false);
    return window;
  }
  template <typename T>
  void Hide() {
    HidePanel(Get<T>(GetWindowName<T>()), true);
  }
  template <typename T>
  void Hide(T* window) {
    HidePanel(window, true);
  }
  template <typename T>
  void HideWithoutAnim() {
    HidePanel(Get<T>(GetWindowName<T>()), false);
  }
  template <typename T>
  void HideWithoutAnim(T* window) {
    HidePanel(window, false);
  }

  // Popups. A window whose template is in no loaded bundle is not popped: none is returned and
  // the missing template is logged (once per window).
  template <typename T>
  T* Pop() {
    return Pop<T>(WindowCast<T>(CreateWindowToPop(WindowClassOf<T>(), std::string())));
  }
  template <typename T>
  T* Pop(T* window) {
    PopCore(window);
    return window;
  }
  template <typename T>
  T* PopSub() {
    return PopSub<T>(WindowCast<T>(CreateWindowToPop(WindowClassOf<T>(), std::string())));
  }
  template <typename T>
  T* PopSub(T* window) {
    PopSubCore(window);
    return window;
  }
  void ClosePop() override;
  void ClearWindowStack() override { m_stackPopWindows.clear(); }
  // Takes a popup waiting under the current one off the stack, so that it does not come back when
  // the popups over it close (an offer sold while its reward popup stands over it). False when
  // it was not waiting there.
  bool RemoveFromPopStack(UIWindow* window);
  int WaittingToPopCount() const { return static_cast<int>(m_stackPopWindows.size()); }
  std::string GetCurrentPopPath() const;
  // The current popup, or none. Readable and settable.
  UIWindow* CurrentPop = nullptr;

  // Events and validators.
  WindowValidator<UIWindow*> OnClickValidate;
  engine::Event<void(UIWindow*, engine::Button*)> OnWindowButtonBeforeClick;
  engine::Event<void(UIWindow*, engine::Button*)> OnWindowButtonAfterClick;
  engine::Event<void(UIWindow*)> OnWindowStateChange;
  WindowValidator<UIWindow*> OnWindowStateValidate;
  WindowValidator<UIWindow*> OnValidateWindowBackKey;
  engine::Event<void(engine::GameObject*)> OnWindowCreate;

  void WindowButtonBeforeClick(UIWindow* window, engine::Button* bt) { OnWindowButtonBeforeClick.Invoke(window, bt); }
  void WindowButtonAfterClick(UIWindow* window, engine::Button* bt) { OnWindowButtonAfterClick.Invoke(window, bt); }
  bool WindowEventValidata(UIWindow* window) const { return OnClickValidate.Invoke(window); }
  void WindowStateChange(UIWindow* window);

  static void SetLockAllEvent(bool isLock);
  static bool IsLockAllEvent() { return m_lockAllEvent; }
  bool IsNoUIWindows() const;

  // The per-frame tick.
  void Update();

  // IWindowService.
  const std::string& WindowName(const WindowClass& cls) override { return NameOf(cls); }
  WindowObject* FindWindow(const std::string& name) override;
  WindowObject* CreateWindow(const WindowClass& cls, const std::string& name) override;
  WindowObject* CreateWindow(const WindowClass& cls, engine::GameObject* windowObj) override;
  WindowObject* CreateWindowToPop(const WindowClass& cls, const std::string& name) override;
  WindowObject* PopWindow(WindowObject* window) override;
  WindowObject* PopSubWindow(WindowObject* window) override;
  void ShowWindow(WindowObject* window, bool withAnim) override;
  void HideWindow(WindowObject* window, bool withAnim) override;
  bool IsWindowActive(const WindowObject* window) const override;
  void DestoryWindow(WindowObject* window) override;
  WindowObject* CurrentPopWindow() const override;

 private:
  friend class UIWindow;
  static const std::string& NameOf(const WindowClass& cls);
  UIWindow* Register(std::unique_ptr<WindowObject> made, engine::GameObject* obj, const std::string& name,
                     engine::GameObject* fromTemplate);
  // Creating by name; a missing template throws when `missingThrows`, else gives none.
  WindowObject* CreateFromTemplate(const WindowClass& cls, const std::string& windowName, bool missingThrows);
  void ShowPanel(UIWindow* window, bool withAnim);
  void HidePanel(UIWindow* window, bool withAnim);
  void PopCore(UIWindow* window);
  void PopSubCore(UIWindow* window);

  static inline bool m_lockAllEvent = false;
  static inline std::unordered_map<std::type_index, std::string> m_types;

  // Preloaded window templates by name, looked up before the pool. Nothing fills it in this game.
  std::map<std::string, engine::Ref<engine::GameObject>> m_windowResources;
  std::vector<std::unique_ptr<UIWindow>> m_windows;
  // Windows dropped by the tick stay allocated until the next tick: callbacks of the frame in
  // which they went may still reach them. Then they are freed, unless still the current popup or
  // on the popup stack; delayed callbacks check the window's AliveToken.
  std::vector<std::unique_ptr<UIWindow>> m_retired;
  void FreeRetired();
  std::vector<UIWindow*> m_stackPopWindows;
  std::map<std::string, std::shared_ptr<IMode>> m_uiModes;
  // Windows whose pop was refused for a missing template: a button tapped again, or a queue that
  // asks every second, does not repeat the line.
  std::set<std::string> m_missingTemplates;
  engine::Ref<engine::GameObject> layerNormal, layerPopUp;
  engine::Camera* m_camera = nullptr;
  bool m_pressBackKey = false;
};

class UIWindowManager::UIWindow : public WindowObject {
 public:
  using UIWindowState = UIWindowManager::UIWindowState;
  using WindowMode = UIWindowManager::WindowMode;

  UIWindow() = default;
  ~UIWindow() override;

  // The root of the bound template instance; none before binding or once destroyed.
  engine::Transform* transform() const;
  engine::GameObject* gameObject() const { return m_root.get(); }

  UIWindowState State = UIWindowState::None;
  WindowMode ShowMode = WindowMode::None;
  WindowMode HideMode = WindowMode::None;
  int ShowCount = 0;
  std::string Name;
  uint32_t Id = 0;
  engine::Camera* uiCamera = nullptr;
  UIWindow* PopFrom = nullptr;

  bool Activite() const { return State == UIWindowState::Show || State == UIWindowState::Showing; }
  float ActiveDuration() const;
  bool IsTestMode() const;
  IWindowAnimation::LayerType GetLayerType() const;
  bool IsEventLocked() const { return m_lockEvent; }
  // Expires with the window object; delayed callbacks capture it beside `this`.
  std::weak_ptr<const void> AliveToken() const { return m_aliveToken; }
  // True while the window and its template instance exist: a delayed callback that touches the
  // window's parts checks this first.
  static bool StillAlive(const std::weak_ptr<const void>& token, const UIWindow* window) {
    return !token.expired() && window->State != UIWindowState::Destory && window->gameObject();
  }

  // Hooks.
  std::string GetUIName() override = 0;
  virtual void BeforeCreate() {}
  virtual void OnCreate() {}
  virtual void OnPreShow() {}
  virtual void OnShowOver() {}
  virtual void OnPreHide() {}
  virtual void OnHideOver() {}
  virtual void OnIdleOver() {}
  virtual void OnWindowHideOver() {}
  virtual void OnWindowShowOver() {}
  virtual void OnUpdate() {}
  virtual void OnDestroy() {}
  virtual void OnBackKey();

  // Life cycle.
  void Bind(engine::GameObject* windowObject, const std::string& windowName, engine::Camera* camera);
  void Show() { Show(true); }
  void Show(bool withAnim);
  void Hide() { Hide(true); }
  void Hide(bool withAnim);
  void SetShowMode(WindowMode mode) { ShowMode = mode; }
  void SetHideMode(WindowMode mode) { HideMode = mode; }
  void SetOnPreShow(std::function<void()> onPreShow);
  void SetOnHideOver(std::function<void()> onHideOver);
  void OnPlayOver();
  void OnWindowAnimationOver();
  void Update();
  void DestoryWindow();
  void TriggerBackKey();

  // Input.
  // The sound argument has no effect: the game plays its click sound from the manager's
  // before-click event.
  void AddClickEvent(engine::Button* bt, std::function<void()> clickFunction, const std::string& sound = "");
  void AddClickEvent(const std::string& buttonName, std::function<void()> clickFunction);
  void AddClickEvent(engine::GameObject* obj, std::function<void(const engine::PointerEventData&)> action);
  void AddTriggersListener(engine::GameObject* obj, engine::EventTriggerType eventID,
                           std::function<void(const engine::PointerEventData&)> action);
  void AddToggleEvent(engine::Toggle* toggle, std::function<void(bool)> clickFunction);
  void AddInputEvent(engine::InputField* input, std::function<void(const std::string&)> clickFunction);
  void LockEvent() { m_lockEvent = true; }
  void UnLockEvent() { m_lockEvent = false; }

  // Lookups.
  static engine::Transform* Find(std::string_view name, engine::Transform* trans);
  template <typename T>
  T* Find(std::string_view name) {
    engine::Transform* root = transform();
    if (!root) return nullptr;
    engine::Transform* t = Find(name, root);
    if (!t) {
      LogError("cloud not found " + std::string(name));
      return nullptr;
    }
    return ComponentOf<T>(t);
  }
  template <typename T>
  T* GetChildComponent(std::string_view name) {
    return Find<T>(name);
  }
  template <typename T>
  T* GetChildComponent(std::string_view name, engine::Transform* trans) {
    engine::Transform* t = Find(name, trans);
    return t ? ComponentOf<T>(t) : nullptr;
  }
  template <typename T>
  std::vector<T*> FindAll(std::string_view transName) {
    std::vector<T*> out;
    engine::Transform* root = transform();
    if (!root) return out;
    engine::Transform* at = transName.empty() ? root : root->Find(transName);
    if (at) CollectActive<T>(at, out);
    return out;
  }
  template <typename T>
  std::vector<T*> GetChildComponents() {
    return FindAll<T>("");
  }
  template <typename T>
  std::vector<T*> GetChildComponents(std::string_view transName) {
    return FindAll<T>(transName);
  }

  // Popup ancestry.
  static UIWindow* GetParent(UIWindow* current, UIWindow* target);
  template <typename T>
  bool IsPopFrom();

  // Mode objects, one per window class.
  template <typename T>
  void RegisterMode(std::shared_ptr<T> mode);
  template <typename T>
  T* GetMode();
  template <typename T>
  void ResetMode();

  // Log lines under the tag "UIWindow", prefixed with the window's name.
  void Log(const std::string& msg) const;
  void LogError(const std::string& msg) const;
  void LogError(const std::exception& error) const;

 protected:
  float m_startActiveTime = 0;
  float m_endActiveTime = 0;
  // Game time of the last accepted click; far in the past until one is, so the first click of
  // the run passes however early it comes.
  double m_fastClickTime = -1e9;
  bool m_lockEvent = false;
  std::shared_ptr<const void> m_aliveToken = std::make_shared<char>(0);
  IWindowAnimation* m_windowAnimation = nullptr;
  std::function<void()> m_preShowCallback;
  std::function<void()> m_hideOverCallback;

 private:
  friend class UIWindowManager;
  template <typename T>
  static T* ComponentOf(engine::Transform* t) {
    if constexpr (std::is_same_v<T, engine::Transform>)
      return t;
    else if constexpr (std::is_same_v<T, engine::GameObject>)
      return t->gameObject();
    else
      return t->gameObject()->GetComponent<T>();
  }
  template <typename T>
  static void CollectActive(engine::Transform* t, std::vector<T*>& out) {
    for (auto& c : t->gameObject()->components())
      if (auto* x = dynamic_cast<T*>(c.get())) out.push_back(x);
    for (engine::Transform* ch : t->children())
      if (ch->gameObject()->activeSelf()) CollectActive<T>(ch, out);
  }
  bool AnimationAlive() const;
  void RaiseStateChange();
  void OnButtonClick(engine::Button* bt, const std::function<void()>& clickFunction);
  void LogGuarded(const std::exception& e) const;
  std::string ModeKey() const;

  engine::Ref<engine::GameObject> m_root;
  engine::Ref<engine::Component> m_animationComponent;
  engine::Event<void()>::Handle m_playOverHandle{};
};

template <typename T>
bool UIWindowManager::IsActive() const {
  UIWindow* w = Get(GetWindowName<T>());
  return w && WindowCast<T>(w)->Activite();
}

template <typename T>
void UIWindowManager::Destory() {
  if (T* w = WindowCast<T>(Get(GetWindowName<T>()))) w->DestoryWindow();
}

template <typename T>
bool UIWindowManager::UIWindow::IsPopFrom() {
  UIWindowManager* mgr = UIWindowManager::Instance;
  UIWindow* that = mgr ? mgr->Get(GetWindowName<T>()) : nullptr;
  if (!that) return false;
  UIWindow* found = GetParent(this, that);
  return found && found->Name == that->Name;
}

template <typename T>
void UIWindowManager::UIWindow::RegisterMode(std::shared_ptr<T> mode) {
  static_assert(std::is_base_of_v<IMode, T>, "a mode object implements IMode");
  if (!UIWindowManager::Instance) return;
  UIWindowManager::Instance->m_uiModes.try_emplace(ModeKey(), std::move(mode));
}

template <typename T>
T* UIWindowManager::UIWindow::GetMode() {
  if (!UIWindowManager::Instance) return nullptr;
  auto& modes = UIWindowManager::Instance->m_uiModes;
  auto it = modes.find(ModeKey());
  return it == modes.end() ? nullptr : dynamic_cast<T*>(it->second.get());
}

template <typename T>
void UIWindowManager::UIWindow::ResetMode() {
  static_assert(std::is_base_of_v<IMode, T>, "a mode object implements IMode");
  if (!UIWindowManager::Instance) return;
  auto& modes = UIWindowManager::Instance->m_uiModes;
  if (!modes.count(ModeKey())) modes.emplace(ModeKey(), std::make_shared<T>());
}

// The short spelling game code uses.
using UIWindow = UIWindowManager::UIWindow;

}  // namespace lk
