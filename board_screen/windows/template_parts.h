// Finding the parts of a window template. A missing part, or a part looked for under a missing
// one, is simply none: the windows leave that field empty, silently, rather than logging.
#pragma once
#include <string_view>

#include "engine/object.h"
#include "framework/app_extensions.h"

namespace lk::template_parts {

inline engine::Transform* Child(engine::Transform* parent, std::string_view name) {
  return parent ? AppExtensions::FindTransform(parent, name) : nullptr;
}

template <typename T>
T* ChildComponent(engine::Transform* parent, std::string_view name) {
  engine::Transform* t = Child(parent, name);
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace lk::template_parts
