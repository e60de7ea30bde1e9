// The framework's view of the window system. Windows and their manager live in the UI layer above
// this one; the state's window facade reaches them through this interface, which the window
// manager implements and registers when it is created. A window class is carried as a value
// (WindowClassOf<T>()) so that generic calls over T can resolve the window's name and check the
// window's type without the framework knowing the UI layer.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace engine {
class GameObject;
}

namespace lk {

std::string ClassNameOf(const std::type_info& type);

// Base of every window. The UI layer's window base class derives from it.
class WindowObject {
 public:
  virtual ~WindowObject() = default;
  // The window's name: the name of its template, by convention its class name.
  virtual std::string GetUIName() = 0;
};

// A window class as a value: its type, a factory for a fresh instance and an "is a T" test.
struct WindowClass {
  std::type_index type;
  std::unique_ptr<WindowObject> (*make)();
  bool (*isInstance)(const WindowObject*);
};

template <typename T>
const WindowClass& WindowClassOf() {
  static_assert(std::is_base_of_v<WindowObject, T>, "a window class derives from the window base class");
  static const WindowClass cls{
      std::type_index(typeid(T)),
      []() -> std::unique_ptr<WindowObject> { return std::make_unique<T>(); },
      [](const WindowObject* w) { return dynamic_cast<const T*>(w) != nullptr; },
  };
  return cls;
}

// A registered window of the asked name is not of the asked class.
class WindowTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The window as a T; none stays none, any other class is a type error.
template <typename T>
T* WindowCast(WindowObject* window) {
  if (!window) return nullptr;
  if (T* t = dynamic_cast<T*>(window)) return t;
  throw WindowTypeError("Window " + window->GetUIName() + " is a " + ClassNameOf(typeid(*window)) + ", not a " +
                        ClassNameOf(typeid(T)));
}

class IWindowService {
 public:
  virtual ~IWindowService() = default;

  // The registered service; none before the window manager exists.
  static IWindowService* Current() { return s_current; }
  static void Register(IWindowService* service) { s_current = service; }
  static void Unregister(IWindowService* service) {
    if (s_current == service) s_current = nullptr;
  }

  // The name of a window class, resolved once per class.
  virtual const std::string& WindowName(const WindowClass& cls) = 0;
  // The first registered window of the name, in any state, or none.
  virtual WindowObject* FindWindow(const std::string& name) = 0;
  // The registered window of the name, or a new one of the class made from the template of that
  // name (a blank name means the class's name).
  virtual WindowObject* CreateWindow(const WindowClass& cls, const std::string& name) = 0;
  // The same for a scene object that is already there, under the class's name.
  virtual WindowObject* CreateWindow(const WindowClass& cls, engine::GameObject* windowObj) = 0;
  // As CreateWindow by name, for a window about to be popped: a template that no loaded bundle
  // holds (its bundle could not be had) gives none, and the pop is refused, instead of an error
  // thrown into whatever opened it.
  virtual WindowObject* CreateWindowToPop(const WindowClass& cls, const std::string& name) {
    return CreateWindow(cls, name);
  }
  virtual WindowObject* PopWindow(WindowObject* window) = 0;
  virtual WindowObject* PopSubWindow(WindowObject* window) = 0;
  // As a panel, outside the popup stack.
  virtual void ShowWindow(WindowObject* window, bool withAnim) = 0;
  virtual void HideWindow(WindowObject* window, bool withAnim) = 0;
  virtual bool IsWindowActive(const WindowObject* window) const = 0;
  virtual void DestoryWindow(WindowObject* window) = 0;
  virtual void ClosePop() = 0;
  virtual void ClearWindowStack() = 0;
  virtual WindowObject* CurrentPopWindow() const = 0;

 private:
  static inline IWindowService* s_current = nullptr;
};

}  // namespace lk
