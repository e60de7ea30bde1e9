/*
 * Takes a window from binding through showing and hiding to destruction, and wraps the input
 * handlers attached to it. Bind must come first, since it finds the animation component and
 * subscribes to its completion. Show and Hide set State and the input lock, then finish at once or
 * start an animation, whose end returns control to OnPlayOver to settle the state.
 * RaiseStateChange tells the manager of these steps. DestoryWindow only marks the window, and
 * Update releases its object.
 */
#include "ui/ui_window.h"

#include <algorithm>

#include "engine/clock.h"
#include "framework/game_debug.h"
#include "framework/scene_object_pool.h"

namespace lk {

namespace {
constexpr const char* kWindowTag = "UIWindow";
constexpr const char* kManagerTag = "UIWindowManager";
using State_ = UIWindowManager::UIWindowState;
using Mode = UIWindowManager::WindowMode;

float Now() { return static_cast<float>(engine::Clock::Get().Time()); }
}  // namespace

engine::Transform* UIWindow::transform() const {
  engine::GameObject* g = m_root.get();
  return g ? g->transform() : nullptr;
}

// The template instance can outlive its window (the scene is cleared after the windows at a run's
// end): its animation must not call back into a freed window when it stops then.
UIWindow::~UIWindow() {
  if (!AnimationAlive()) return;
  m_windowAnimation->PlayOverEvent().Remove(m_playOverHandle);
  m_windowAnimation->SetAllComplete(nullptr);
}

// m_windowAnimation is a raw pointer that keeps its value after the component is destroyed, so the
// reference to the same component has to be asked as well.
bool UIWindow::AnimationAlive() const { return m_windowAnimation && m_animationComponent.get(); }

// OnPlayOver sets both stamps, so the span runs from the end of the show animation to the end of
// the hide animation: 10 and 25 give 15.
float UIWindow::ActiveDuration() const {
  return Activite() ? Now() - m_startActiveTime : m_endActiveTime - m_startActiveTime;
}

bool UIWindow::IsTestMode() const { return AnimationAlive() && m_windowAnimation->GetIsTestMode(); }

IWindowAnimation::LayerType UIWindow::GetLayerType() const {
  return AnimationAlive() ? m_windowAnimation->GetLayerType() : IWindowAnimation::LayerType::Normal;
}

void UIWindow::Bind(engine::GameObject* windowObject, const std::string& windowName, engine::Camera* camera) {
  uiCamera = camera;
  m_root = windowObject;
  windowObject->SetActive(true);
  Id = windowObject->GetInstanceID();
  Name = windowName;
  m_windowAnimation = nullptr;
  for (const auto& c : windowObject->components())
    if (auto* a = dynamic_cast<IWindowAnimation*>(c.get())) {
      m_windowAnimation = a;
      m_animationComponent = c.get();
      break;
    }
  if (!m_windowAnimation) throw std::runtime_error("Please Add script UIWindowAnimation!");
  // The layer comes from the animation component, so this must follow the search; without a
  // manager or layer root the object keeps its parent.
  if (UIWindowManager* mgr = UIWindowManager::Instance)
    if (engine::Transform* layer = mgr->LayerRoot(m_windowAnimation->GetLayerType()))
      windowObject->transform()->SetParent(layer, false);
  windowObject->SetActive(false);
  OnCreate();
  // UIWindowAnimation collects the animated children once, on its first BindWindow, so this must
  // follow OnCreate for children added there to be found. It throws on a duplicate id, before any
  // callback is hooked up.
  m_windowAnimation->BindWindow();
  m_playOverHandle = m_windowAnimation->PlayOverEvent().Add([this] { OnPlayOver(); });
  m_windowAnimation->SetAllComplete([this] { OnWindowAnimationOver(); });
  m_lockEvent = true;
}

void UIWindow::RaiseStateChange() {
  if (UIWindowManager* mgr = UIWindowManager::Instance) mgr->WindowStateChange(this);
}

void UIWindow::LogGuarded(const std::exception& e) const { GameDebug::LogError(kManagerTag, Name + e.what()); }

void UIWindow::Show(bool withAnim) {
  if (State == State_::Show || State == State_::Showing || State == State_::Destory) return;
  // A hide's mode comes only from the manager call that starts it: a mode left over from an
  // earlier hide would make this show's own hide look like a mismatch.
  HideMode = Mode::None;
  try {
    if (engine::Transform* t = transform()) t->SetAsLastSibling();
    // Showing a window that is still hiding closes off that hide first: OnHideOver runs here
    // because the hide's end would no longer find State at Hiding. OnPreHide already ran in Hide
    // and runs again.
    if (State == State_::Hiding) {
      OnPreHide();
      OnHideOver();
      ShowMode = Mode::None;
    }
    State = State_::Showing;
    OnPreShow();
    RaiseStateChange();
    // State and the lock must be set before Play. UIWindowAnimation can report its end from inside
    // Play, when there is no schema or nothing to wait for, and OnPlayOver then unlocks the
    // window; locking afterwards would leave it locked.
    m_lockEvent = true;
    if (engine::GameObject* g = gameObject()) g->SetActive(true);
    if (withAnim) {
      if (!AnimationAlive()) throw std::runtime_error(" has lost its UIWindowAnimation");
      m_windowAnimation->Play(UIWindowAnimationType::Show);
    } else {
      m_lockEvent = false;
      State = State_::Show;
      OnShowOver();
      RaiseStateChange();
    }
  } catch (const std::exception& e) {
    LogGuarded(e);
  }
}

// The mode checks sit outside the try, so a mismatch reaches the caller, while a failing hook is
// only logged. A Normal show accepts only a Normal hide, so HideMode None throws; a Pop or PopSub
// show rejects only Normal, so None passes.
void UIWindow::Hide(bool withAnim) {
  if (ShowMode == Mode::Normal && HideMode != Mode::Normal)
    throw std::runtime_error(Name + " 的显示和隐藏不匹配 ShowMode:" + UIWindowManager::ModeName(ShowMode) +
                             " HideMode:" + UIWindowManager::ModeName(HideMode) +
                             " 应调用App.Instance.CurentState.UI.Hide");
  if ((ShowMode == Mode::Pop || ShowMode == Mode::PopSub) && HideMode == Mode::Normal)
    throw std::runtime_error(Name + " 的显示和隐藏不匹配 ShowMode:" + UIWindowManager::ModeName(ShowMode) +
                             " HideMode:" + UIWindowManager::ModeName(HideMode) +
                             " 应调用App.Instance.CurentState.UI.ClosePop");
  if (State == State_::Hide || State == State_::Hiding || State == State_::Destory) return;
  try {
    // A show cut short gets its OnShowOver here, before the hide hooks begin; OnPreShow runs a
    // second time.
    if (State == State_::Showing) {
      OnPreShow();
      OnShowOver();
    }
    State = State_::Hiding;
    OnPreHide();
    RaiseStateChange();
    m_lockEvent = true;
    if (withAnim) {
      if (!AnimationAlive()) throw std::runtime_error(" has lost its UIWindowAnimation");
      m_windowAnimation->Play(UIWindowAnimationType::Hide);
    } else {
      State = State_::Hide;
      OnHideOver();
      ShowMode = Mode::None;
      RaiseStateChange();
    }
  } catch (const std::exception& e) {
    LogGuarded(e);
  }
}

void UIWindow::SetOnPreShow(std::function<void()> onPreShow) {
  if (m_preShowCallback)
    GameDebug::LogError(kManagerTag, Name + "SetOnPreShow add more than one times, only the last one available");
  m_preShowCallback = std::move(onPreShow);
}

void UIWindow::SetOnHideOver(std::function<void()> onHideOver) {
  if (m_hideOverCallback)
    GameDebug::LogError(kManagerTag, Name + "SetOnHideOver add more than one times, only the last one available");
  m_hideOverCallback = std::move(onHideOver);
}

void UIWindow::OnPlayOver() {
  // Reached from the animation's completion, possibly inside a tween callback: a failing hook is
  // logged here rather than thrown into the tween engine.
  try {
    switch (State) {
      case State_::Show:
        OnIdleOver();
        break;
      case State_::Hiding:
        State = State_::Hide;
        m_endActiveTime = Now();
        SafeCall::Call(m_hideOverCallback);
        OnHideOver();
        ShowMode = Mode::None;
        RaiseStateChange();
        // Cleared last, so the hide hooks and the manager's state change still see the window this
        // one was popped from.
        PopFrom = nullptr;
        break;
      case State_::Showing:
        ++ShowCount;
        m_startActiveTime = Now();
        m_lockEvent = false;
        State = State_::Show;
        // State must already be Show: an idle with nothing to wait for ends inside Play and
        // re-enters OnPlayOver, which then calls OnIdleOver. Were State still Showing, the
        // re-entry would run the show's ending again.
        if (AnimationAlive()) m_windowAnimation->Play(UIWindowAnimationType::Idle);
        SafeCall::Call(m_preShowCallback);
        OnShowOver();
        RaiseStateChange();
        break;
      default:
        break;
    }
  } catch (const std::exception& e) {
    LogGuarded(e);
  }
}

// Changes no state, unlike OnPlayOver. It acts only while State is still Hiding or Showing, so a
// signal that arrives after OnPlayOver has settled the state calls no hook.
void UIWindow::OnWindowAnimationOver() {
  try {
    if (State == State_::Hiding)
      OnWindowHideOver();
    else if (State == State_::Showing)
      OnWindowShowOver();
  } catch (const std::exception& e) {
    LogGuarded(e);
  }
}

void UIWindow::Update() {
  try {
    if (State == State_::Show || State == State_::Showing) OnUpdate();
    // Tested apart from the line above, so a window destroyed by its own OnUpdate is released in
    // the same call.
    if (State == State_::Destory)
      if (engine::GameObject* g = gameObject()) {
        SceneObjectPool* pool = SceneObjectPool::Instance();
        if (pool->IsCacheObject(g))
          pool->FreeToDispose(g);
        else
          engine::Scene::Main().Destroy(g);
      }
  } catch (const std::exception& e) {
    LogGuarded(e);
  }
}

void UIWindow::DestoryWindow() {
  if (State == State_::Destory) return;
  // Set before OnDestroy so that a nested call returns at once. The state is final: Show and Hide
  // refuse it, and OnPlayOver ignores an animation that ends later.
  State = State_::Destory;
  if (engine::GameObject* g = gameObject()) g->SetActive(false);
  try {
    OnDestroy();
  } catch (const std::exception& e) {
    LogGuarded(e);
  }
}

void UIWindow::OnBackKey() {
  if (m_lockEvent) return;
  Log("Please overide OnBackKey() in " + Name + " and delete the code <color=red>base.OnBackKey()</color>");
}

// Tests the lock here too, so that overrides of OnBackKey are covered without testing it
// themselves.
void UIWindow::TriggerBackKey() {
  if (!m_lockEvent) OnBackKey();
}

void UIWindow::AddClickEvent(engine::Button* bt, std::function<void()> clickFunction, const std::string&) {
  if (!bt) {
    LogError("try append click event with null object!");
    return;
  }
  engine::Ref<engine::Button> ref(bt);
  bt->onClick.Add([this, ref, fn = std::move(clickFunction)] {
    if (engine::Button* b = ref.get()) OnButtonClick(b, fn);
  });
}

void UIWindow::AddClickEvent(const std::string& buttonName, std::function<void()> clickFunction) {
  engine::Button* bt = Find<engine::Button>(buttonName);
  if (!bt) {
    LogError("Transform:" + buttonName + " not found UIButton script!");
    return;
  }
  AddClickEvent(bt, std::move(clickFunction), "");
}

void UIWindow::AddClickEvent(engine::GameObject* obj, std::function<void(const engine::PointerEventData&)> action) {
  AddTriggersListener(obj, engine::EventTriggerType::PointerClick, std::move(action));
}

void UIWindow::AddTriggersListener(engine::GameObject* obj, engine::EventTriggerType eventID,
                                   std::function<void(const engine::PointerEventData&)> action) {
  if (!obj) {
    LogError("try append click event with null object!");
    return;
  }
  auto* trigger = obj->GetComponent<engine::EventTrigger>();
  // One EventTrigger serves the whole object, and each call appends an entry, so listeners for the
  // same event add up. The action runs without OnButtonClick's lock and spacing checks.
  if (!trigger) trigger = obj->AddComponent<engine::EventTrigger>();
  engine::EventTrigger::Entry entry;
  entry.eventID = eventID;
  entry.callback.Add(std::move(action));
  trigger->triggers.push_back(std::move(entry));
}

// A click that OnClickValidate refuses has already raised the before-click event but raises no
// after-click event. Without a manager, both events and the validation are skipped and the handler
// still runs.
void UIWindow::OnButtonClick(engine::Button* bt, const std::function<void()>& clickFunction) {
  UIWindowManager* mgr = UIWindowManager::Instance;
  if (UIWindowManager::m_lockAllEvent || m_lockEvent) return;
  double now = engine::Clock::Get().Time();
  // The tolerance absorbs the rounding of game time, so clicks exactly FastClickSpace apart pass.
  if (now - m_fastClickTime < UIWindowManager::FastClickSpace - 1e-4) return;
  const std::string objName = bt->gameObject() ? bt->gameObject()->name() : std::string();
  auto errorLine = [&](const char* kind, const std::exception& e) {
    LogError(std::string(kind) + objName + " ShowCount:" + std::to_string(ShowCount) +
             " PopPath:" + (mgr ? mgr->GetCurrentPopPath() : std::string()) + " ErrorMsg:" + e.what());
  };
  if (mgr) {
    try {
      mgr->OnWindowButtonBeforeClick.Invoke(this, bt);
    } catch (const std::exception& e) {
      errorLine("Click Track Error: EventObj:", e);
    }
    bool pass = true;
    try {
      pass = mgr->OnClickValidate.Invoke(this);
    } catch (const std::exception& e) {
      errorLine("Click Track Error: EventObj:", e);
    }
    if (!pass) return;
  }
  // Stamped after validation and before the handler, so a refused click does not start the
  // spacing, while a handler that throws does. With a FastClickSpace of 0.5, the next click passes
  // after 0.49995 seconds but not after 0.4998.
  m_fastClickTime = now;
  try {
    if (clickFunction) clickFunction();
  } catch (const std::exception& e) {
    errorLine("Click Event Error: EventObj:", e);
  }
  if (mgr) {
    try {
      mgr->OnWindowButtonAfterClick.Invoke(this, bt);
    } catch (const std::exception& e) {
      errorLine("Click Track Error: EventObj:", e);
    }
  }
}

void UIWindow::AddToggleEvent(engine::Toggle* toggle, std::function<void(bool)> clickFunction) {
  if (!toggle) {
    LogError("try append click event with null object!");
    return;
  }
  engine::Ref<engine::Toggle> ref(toggle);
  toggle->onValueChanged.Add([this, ref, fn = std::move(clickFunction)](bool isOn) {
    // A change made while the window is locked is dropped, not replayed on unlocking.
    if (m_lockEvent || !fn) return;
    try {
      fn(isOn);
    } catch (const std::exception& e) {
      engine::Toggle* t = ref.get();
      UIWindowManager* mgr = UIWindowManager::Instance;
      LogError("Click Event Error: EventObj:" + (t && t->gameObject() ? t->gameObject()->name() : std::string()) +
               " ShowCount:" + std::to_string(ShowCount) +
               " PopPath:" + (mgr ? mgr->GetCurrentPopPath() : std::string()) + " ErrorMsg:" + e.what());
    }
  });
}

void UIWindow::AddInputEvent(engine::InputField* input, std::function<void(const std::string&)> clickFunction) {
  if (!input) {
    LogError("try append click event with null object!");
    return;
  }
  engine::Ref<engine::InputField> ref(input);
  input->onValueChanged.Add([this, ref, fn = std::move(clickFunction)](const std::string& text) {
    if (m_lockEvent || !fn) return;
    try {
      fn(text);
    } catch (const std::exception& e) {
      // The handler may have destroyed the field before it threw, so the reference is asked again
      // and the name stays empty if it is gone.
      engine::InputField* f = ref.get();
      UIWindowManager* mgr = UIWindowManager::Instance;
      LogError("Click Event Error: EventObj:" + (f && f->gameObject() ? f->gameObject()->name() : std::string()) +
               " ShowCount:" + std::to_string(ShowCount) +
               " PopPath:" + (mgr ? mgr->GetCurrentPopPath() : std::string()) + " ErrorMsg:" + e.what());
    }
  });
}

// Searches depth-first, starting with trans itself, and the first match wins. If the root holds B
// and X, in that order, and B holds another X, the one inside B is returned.
engine::Transform* UIWindow::Find(std::string_view name, engine::Transform* trans) {
  if (!trans) return nullptr;
  if (trans->gameObject()->name() == name) return trans;
  for (engine::Transform* ch : trans->children())
    if (engine::Transform* t = Find(name, ch)) return t;
  return nullptr;
}

// Follows PopFrom until a window bears the target's name, else returns the last one reached;
// current itself is not compared. If A was popped from B and B from C, target B gives B, and a
// target outside the chain gives C.
UIWindow* UIWindow::GetParent(UIWindow* current, UIWindow* target) {
  if (!current || !target) return current;
  UIWindow* w = current;
  // A window popped while it was itself the current popup is its own PopFrom; a visited list
  // ends that chain and any longer loop.
  std::vector<UIWindow*> seen{w};
  while (UIWindow* next = w->PopFrom) {
    if (std::find(seen.begin(), seen.end(), next) != seen.end()) break;
    seen.push_back(next);
    w = next;
    if (w->Name == target->Name) return w;
  }
  return w;
}

// typeid of the object yields the derived window class, so the key does not depend on Name.
std::string UIWindow::ModeKey() const { return ClassNameOf(typeid(*this)); }

void UIWindow::Log(const std::string& msg) const { GameDebug::Log(kWindowTag, "[" + Name + "] " + msg); }
void UIWindow::LogError(const std::string& msg) const { GameDebug::LogError(kWindowTag, "[" + Name + "] " + msg); }
void UIWindow::LogError(const std::exception& error) const {
  GameDebug::LogError(kWindowTag, "[" + Name + "] " + error.what());
}

}  // namespace lk
