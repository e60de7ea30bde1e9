// Finding and switching the parts of a window template or view. A missing parent or part is simply
// none, silently: windows leave that field empty rather than log, since templates of other builds
// may lack a part. Two lookup rules are in use and both are kept, as templates repeat part names
// and the rule decides which one is found:
//  - Part: the way UIWindow::Find searches, the node itself first, then depth first in child order;
//  - Child: the way AppExtensions::FindTransform searches, a direct child (or a slash path) first,
//    then the subtrees in child order.
// The setters change nothing when the value is already in place, so views may call them each frame.
#pragma once
#include <string_view>

#include "engine/object.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "ui/ui_window_manager.h"

namespace lk::window_parts {

inline engine::Transform* Part(engine::Transform* parent, std::string_view name) {
  return parent ? UIWindowManager::UIWindow::Find(name, parent) : nullptr;
}

template <typename T>
T* Part(engine::Transform* parent, std::string_view name) {
  engine::Transform* t = Part(parent, name);
  return t ? t->gameObject()->template GetComponent<T>() : nullptr;
}

inline engine::GameObject* PartObject(engine::Transform* parent, std::string_view name) {
  engine::Transform* t = Part(parent, name);
  return t ? t->gameObject() : nullptr;
}

inline engine::Transform* Child(engine::Transform* parent, std::string_view name) {
  return parent ? AppExtensions::FindTransform(parent, name) : nullptr;
}

template <typename T>
T* ChildComponent(engine::Transform* parent, std::string_view name) {
  engine::Transform* t = Child(parent, name);
  return t ? t->gameObject()->template GetComponent<T>() : nullptr;
}

inline void SetActive(engine::GameObject* g, bool on) { AppExtensions::SetActive(g, on); }
inline void SetActive(engine::Transform* t, bool on) { AppExtensions::SetActive(t, on); }
inline void SetActive(engine::Component* c, bool on) { AppExtensions::SetActive(c, on); }

// The object's own active flag; false for none.
inline bool ActiveSelf(engine::Component* c) { return c && c->gameObject()->activeSelf(); }
inline bool ActiveSelf(engine::Transform* t) { return t && t->gameObject()->activeSelf(); }

inline void SetText(engine::Text* text, std::string_view value) {
  if (text) text->SetText(value);
}

}  // namespace lk::window_parts
