// What the side boards' windows share in reaching their parts: a component or a transform found
// by name under a root, shown or hidden when it is there, a text written when it is there.
#pragma once
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "ui/ui_window.h"

namespace engine {
class Button;
class Image;
class LegacyAnimation;
class Text;
class Transform;
}  // namespace engine

namespace lk::sideboards::window_parts {

template <typename T>
T* Child(engine::Transform* parent, std::string_view name) {
  engine::Transform* t = parent ? UIWindow::Find(name, parent) : nullptr;
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}
inline engine::Transform* Part(engine::Transform* parent, std::string_view name) {
  return parent ? UIWindow::Find(name, parent) : nullptr;
}
inline void Reveal(engine::Transform* t, bool on) {
  if (t) AppExtensions::SetActive(t, on);
}
template <typename T>
void RevealC(T* c, bool on) {
  if (c) AppExtensions::SetActive(c, on);
}
inline void Write(engine::Text* text, const std::string& value) {
  if (text) text->SetText(value);
}

}  // namespace lk::sideboards::window_parts
