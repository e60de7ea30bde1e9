/*
 * Creates windows by name, keeps them in m_windows, and moves them between panels, the current
 * popup and the popup stack. Both CreateWindow forms and CreateWindowToPop end in Register, which
 * binds the template instance before the window becomes findable through Get. Showing and closing
 * popups works on two shared pieces of state, CurrentPop and m_stackPopWindows, which hold plain
 * pointers into windows owned elsewhere. Update ticks the windows and takes destroyed ones out of
 * m_windows into m_retired, where FreeRetired deletes them on a later tick. InitLayer has to run
 * before LayerRoot or Resolution can give a useful answer.
 */
#include "ui/ui_window_manager.h"

#include <algorithm>

#include "engine/input.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/scene_object_pool.h"
#include "framework/ui_localization.h"

namespace lk {

namespace {
constexpr const char* kTag = "UIWindowManager";

// Gives null for a null pointer or a window object of another base; creation turns that into
// WindowTypeError, while show, hide, pop and destroy treat it as nothing to do.
UIWindowManager::UIWindow* AsWindow(WindowObject* w) { return dynamic_cast<UIWindowManager::UIWindow*>(w); }
}  // namespace

const char* UIWindowManager::ModeName(WindowMode mode) {
  switch (mode) {
    case WindowMode::None:
      return "None";
    case WindowMode::Pop:
      return "Pop";
    case WindowMode::PopSub:
      return "PopSub";
    case WindowMode::Normal:
      return "Normal";
  }
  return "None";
}

UIWindowManager::UIWindowManager() {
  // Thrown before Instance and the service registration are touched, so the first manager stays in
  // charge.
  if (Instance) throw std::runtime_error("重复的单件UIWindowManager");
  Instance = this;
  SceneObjectPool::Instance();
  IWindowService::Register(this);
}

UIWindowManager::~UIWindowManager() {
  IWindowService::Unregister(this);
  if (Instance == this) Instance = nullptr;
}

void UIWindowManager::InitLayer(engine::GameObject* root) {
  engine::Transform* r = root ? root->transform() : nullptr;
  // A null root, a missing node and a node without a rect all come back as null, so each ends in
  // the same exception below.
  auto rect = [r](const char* name) -> engine::GameObject* {
    engine::Transform* t = r ? AppExtensions::FindTransform(r, name) : nullptr;
    return t && t->isRect() ? t->gameObject() : nullptr;
  };
  engine::GameObject* normal = rect("Normal");
  if (!normal) throw std::runtime_error("找不到UI/Normal节点");
  engine::GameObject* popUp = rect("PopUp");
  if (!popUp) throw std::runtime_error("找不到UI/PopUp节点");
  // Assigned only once both nodes are found, so a failed call leaves the earlier layers in place.
  layerNormal = normal;
  layerPopUp = popUp;
}

engine::Vector2 UIWindowManager::Resolution() const {
  engine::GameObject* n = layerNormal.get();
  return n ? n->transform()->rectSize() : engine::Vector2{0, 0};
}

engine::Transform* UIWindowManager::LayerRoot(IWindowAnimation::LayerType layer) const {
  engine::GameObject* g = layer == IWindowAnimation::LayerType::PopUp ? layerPopUp.get() : layerNormal.get();
  return g ? g->transform() : nullptr;
}

const std::string& UIWindowManager::NameOf(const WindowClass& cls) {
  auto it = m_types.find(cls.type);
  if (it != m_types.end()) return it->second;
  // GetUIName is virtual, so the first request for a class builds a throwaway window just to ask
  // it. Window constructors must therefore tolerate being run and destroyed without BeforeCreate
  // or Bind. The name is then cached per type, and the returned reference survives later
  // insertions because unordered_map does not move its elements.
  std::unique_ptr<WindowObject> probe = cls.make();
  return m_types.emplace(cls.type, probe->GetUIName()).first->second;
}

UIWindowManager::UIWindow* UIWindowManager::Get(const std::string& windowName) const {
  for (const auto& w : m_windows)
    if (w->Name == windowName) return w.get();
  return nullptr;
}

WindowObject* UIWindowManager::FindWindow(const std::string& name) { return Get(name); }

WindowObject* UIWindowManager::CreateWindow(const WindowClass& cls, const std::string& windowName) {
  return CreateFromTemplate(cls, windowName, true);
}

WindowObject* UIWindowManager::CreateWindowToPop(const WindowClass& cls, const std::string& windowName) {
  return CreateFromTemplate(cls, windowName, false);
}

WindowObject* UIWindowManager::CreateFromTemplate(const WindowClass& cls, const std::string& windowName,
                                                  bool missingThrows) {
  const std::string& name = windowName.empty() ? NameOf(cls) : windowName;
  // Whether it is of the caller's class is the caller's cast to check.
  if (UIWindow* existing = Get(name)) return existing;
  std::unique_ptr<WindowObject> made = cls.make();
  UIWindow* window = AsWindow(made.get());
  if (!window) throw WindowTypeError("Window class of " + name + " does not derive from UIWindow");
  // Runs before the template instance exists, so gameObject() is still null inside this hook.
  window->BeforeCreate();
  engine::GameObject* obj = nullptr;
  auto res = m_windowResources.find(name);
  SceneObjectPool* pool = SceneObjectPool::Instance();
  if (res != m_windowResources.end() && res->second)
    obj = pool->CreateObject(res->second.get(), SceneObjectPool::CacheLevel::NoRelease);
  else
    obj = pool->CreatePrefab(name, nullptr, SceneObjectPool::CacheLevel::NoRelease, missingThrows);
  const std::string missing = "Window:" + name + "不存在!请检查资源文件!";
  if (!obj && missingThrows) throw std::runtime_error(missing);
  if (!obj) {
    // The pool stays quiet on this path: this is the failure's one line.
    if (m_missingTemplates.insert(name).second) GameDebug::LogError(kTag, missing);
    return nullptr;
  }
  // The object is passed twice: the last argument tells Register that it was made here and must be
  // disposed of if binding fails. The overload taking a ready object passes null there, leaving
  // the caller's object alone.
  return Register(std::move(made), obj, name, obj);
}

WindowObject* UIWindowManager::CreateWindow(const WindowClass& cls, engine::GameObject* windowObj) {
  const std::string& name = NameOf(cls);
  if (UIWindow* existing = Get(name)) return existing;
  std::unique_ptr<WindowObject> made = cls.make();
  UIWindow* window = AsWindow(made.get());
  if (!window) throw WindowTypeError("Window class of " + name + " does not derive from UIWindow");
  // Checked after the lookup, so a null object is accepted when the window already exists.
  if (!windowObj) throw std::runtime_error("Window:" + name + "不存在!请检查资源文件!");
  window->BeforeCreate();
  return Register(std::move(made), windowObj, name, nullptr);
}

UIWindowManager::UIWindow* UIWindowManager::Register(std::unique_ptr<WindowObject> made, engine::GameObject* obj,
                                                     const std::string& name, engine::GameObject* fromTemplate) {
  auto* window = static_cast<UIWindow*>(made.get());
  try {
    // Before the window's own creation code, which may write over them.
    LocalizeTemplateTexts(obj);
    // Handlers run before Bind and before the window joins m_windows, so Get does not find it yet.
    OnWindowCreate.Invoke(obj);
    window->Bind(obj, name, m_camera);
  } catch (...) {
    // The clone made for this window would otherwise stay in the scene with nothing owning it.
    if (fromTemplate) SceneObjectPool::Instance()->FreeToDispose(fromTemplate);
    throw;
  }
  made.release();
  m_windows.emplace_back(window);
  return window;
}

void UIWindowManager::ShowPanel(UIWindow* window, bool withAnim) {
  // Showing counts as active, so a repeated show during the animation is ignored, while a window
  // that is still Hiding can be shown again.
  if (!window || window->Activite()) return;
  window->SetShowMode(WindowMode::Normal);
  window->Show(withAnim);
}

void UIWindowManager::HidePanel(UIWindow* window, bool withAnim) {
  if (!window || !window->Activite()) return;
  window->SetHideMode(WindowMode::Normal);
  window->Hide(withAnim);
}

// Replaces the current popup without stacking it. With stack [A] and current B, popping C leaves
// stack [A] and current C, so the next ClosePop restores A, not B; B is remembered only as C's
// PopFrom.
void UIWindowManager::PopCore(UIWindow* window) {
  if (!window || window->Activite()) return;
  UIWindow* previous = CurrentPop;
  if (previous) {
    previous->SetHideMode(WindowMode::Pop);
    previous->Hide(true);
  }
  CurrentPop = window;
  window->PopFrom = previous;
  window->SetShowMode(WindowMode::Pop);
  window->Show(true);
}

void UIWindowManager::PopSubCore(UIWindow* window) {
  if (!window || window->Activite()) return;
  UIWindow* previous = CurrentPop;
  if (previous) {
    // Stacked so that ClosePop can bring it back: from current A, PopSub of B and then C gives
    // stack [A, B] with C current.
    m_stackPopWindows.push_back(previous);
    previous->SetHideMode(WindowMode::PopSub);
    previous->Hide(true);
  }
  CurrentPop = window;
  window->PopFrom = previous;
  window->SetShowMode(WindowMode::PopSub);
  window->Show(true);
}

void UIWindowManager::ClosePop() {
  UIWindow* current = CurrentPop;
  if (!current) return;
  current->SetHideMode(m_stackPopWindows.empty() ? WindowMode::Pop : WindowMode::PopSub);
  current->Hide(true);
  if (m_stackPopWindows.empty()) {
    CurrentPop = nullptr;
    return;
  }
  UIWindow* restored = m_stackPopWindows.back();
  m_stackPopWindows.pop_back();
  CurrentPop = restored;
  // Tested after the pop_back, so the mode reflects what still waits below. From stack [A, B] with
  // C current, the first close shows B as PopSub and the second shows A as Pop.
  restored->SetShowMode(m_stackPopWindows.empty() ? WindowMode::Pop : WindowMode::PopSub);
  if (!restored->Activite()) restored->Show(true);
}

bool UIWindowManager::RemoveFromPopStack(UIWindow* window) {
  auto it = std::find(m_stackPopWindows.begin(), m_stackPopWindows.end(), window);
  if (!window || it == m_stackPopWindows.end()) return false;
  m_stackPopWindows.erase(it);
  return true;
}

std::string UIWindowManager::GetCurrentPopPath() const {
  std::string path;
  // Newest first and without the current popup: stack [A, B] gives "B_A", and an empty stack gives
  // an empty string.
  for (auto it = m_stackPopWindows.rbegin(); it != m_stackPopWindows.rend(); ++it) {
    if (!path.empty()) path += "_";
    path += (*it)->Name;
  }
  return path;
}

void UIWindowManager::WindowStateChange(UIWindow* window) {
  // A refusal only suppresses the event; the window's State is not rolled back here.
  if (!OnWindowStateValidate.Empty() && !OnWindowStateValidate.Invoke(window)) return;
  OnWindowStateChange.Invoke(window);
}

void UIWindowManager::SetLockAllEvent(bool isLock) {
  m_lockAllEvent = isLock;
  GameDebug::Log(kTag, isLock ? "All UIWindow click event is locked!" : "All UIWindow click event is unlock!");
}

bool UIWindowManager::IsNoUIWindows() const {
  for (const auto& w : m_windows)
    if (w->State == UIWindowState::Show || w->State == UIWindowState::Showing || w->State == UIWindowState::Hiding)
      return false;
  return true;
}

void UIWindowManager::FreeRetired() {
  if (m_retired.empty()) return;
  std::erase_if(m_retired, [&](const std::unique_ptr<UIWindow>& w) {
    // The popup pointers do not own their windows, so a retired window stays allocated for as long
    // as either of them refers to it.
    if (w.get() == CurrentPop) return false;
    if (std::find(m_stackPopWindows.begin(), m_stackPopWindows.end(), w.get()) != m_stackPopWindows.end()) return false;
    // Clears the ancestry links of registered windows before the object they point to is deleted.
    for (const auto& other : m_windows)
      if (other->PopFrom == w.get()) other->PopFrom = nullptr;
    return true;
  });
}

void UIWindowManager::Update() {
  // Windows retired by an earlier tick: no callback of that frame can still run.
  FreeRetired();
  // By index, re-reading the size: a window created during the tick is ticked in this tick.
  for (size_t i = 0; i < m_windows.size();) {
    // The raw pointer stays good if a window created during the tick makes m_windows reallocate.
    UIWindow* w = m_windows[i].get();
    engine::GameObject* obj = w->gameObject();
    // A hidden window's object is switched off here, and its own Update is skipped for this tick.
    // In test mode the object stays active, so this branch is taken again each tick while the
    // window is hidden.
    if (w->State == UIWindowState::Hide && obj && obj->activeSelf()) {
      if (!w->IsTestMode()) obj->SetActive(false);
      ++i;
      continue;
    }
    w->Update();
    if (w->State == UIWindowState::Destory) {
      m_retired.push_back(std::move(m_windows[i]));
      m_windows.erase(m_windows.begin() + static_cast<std::ptrdiff_t>(i));
      // The index is not advanced, because the erase has moved the next window into this slot.
      continue;
    }
    ++i;
  }
  if (m_pressBackKey) {
    UIWindow* pop = CurrentPop;
    // The Empty check matters: Invoke answers true with no handlers, but here a missing validator
    // means the back key does nothing. A popup still in Showing does not receive the key either.
    if (!OnValidateWindowBackKey.Empty() && pop && OnValidateWindowBackKey.Invoke(pop) &&
        pop->State == UIWindowState::Show && !pop->IsEventLocked()) {
      try {
        pop->OnBackKey();
      } catch (const std::exception& e) {
        pop->LogGuarded(e);
      }
    }
    // Cleared whether or not a popup took the key, so a press is dropped rather than saved for
    // later.
    m_pressBackKey = false;
  }
  // Read after the handling above, so a press is acted on in the next tick.
  if (engine::Input::Get().GetBackKeyDown()) m_pressBackKey = true;
}

WindowObject* UIWindowManager::PopWindow(WindowObject* window) {
  // The argument is returned even when nothing was popped, for instance because the window was
  // already active.
  PopCore(AsWindow(window));
  return window;
}

WindowObject* UIWindowManager::PopSubWindow(WindowObject* window) {
  PopSubCore(AsWindow(window));
  return window;
}

void UIWindowManager::ShowWindow(WindowObject* window, bool withAnim) { ShowPanel(AsWindow(window), withAnim); }
void UIWindowManager::HideWindow(WindowObject* window, bool withAnim) { HidePanel(AsWindow(window), withAnim); }

bool UIWindowManager::IsWindowActive(const WindowObject* window) const {
  auto* w = dynamic_cast<const UIWindow*>(window);
  return w && w->Activite();
}

void UIWindowManager::DestoryWindow(WindowObject* window) {
  // The window leaves m_windows only when Update finds its State at Destory; until then Get still
  // returns it.
  if (UIWindow* w = AsWindow(window)) w->DestoryWindow();
}

WindowObject* UIWindowManager::CurrentPopWindow() const { return CurrentPop; }

}  // namespace lk
