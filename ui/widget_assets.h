// What the small widgets read from the loaded bundles: sprites by name and data texts by name,
// through the lookups the bundle layer installs (engine::Prefab's sprite lookup and the text asset
// source). Until bundles load, every name resolves to none and the widgets show nothing.
#pragma once
#include <string>
#include <string_view>

#include "engine/prefab.h"
#include "engine/scene_renderers.h"
#include "engine/ui_image.h"

namespace lk::widget {

inline engine::SpritePtr FindSprite(std::string_view name) {
  if (name.empty()) return nullptr;
  return engine::Prefab::LookupSprite(std::string(name));
}

// Setting the sprite already shown does nothing, so per-frame callers cost no lookup.
template <typename R>
void SetSpriteByName(R* target, std::string_view name) {
  if (!target) return;
  if (target->sprite && target->sprite->name == name) return;
  target->sprite = FindSprite(name);
}

}  // namespace lk::widget
