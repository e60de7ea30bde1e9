// What the small widgets read from the loaded bundles: sprites by name through the game's bundle
// assets (the bundle manager, or the source tests install), and data texts through the text asset
// source the bundle manager installs. Until bundles load, every name resolves to none.
#pragma once
#include <string>
#include <string_view>

#include "framework/app_extensions.h"
#include "framework/scene_object_pool.h"

namespace lk::widget {

inline engine::SpritePtr FindSprite(std::string_view name) {
  if (name.empty()) return nullptr;
  return BundleAssets::GetSprite(std::string(name));
}

// Setting the sprite already shown does nothing, so per-frame callers cost no lookup.
template <typename R>
void SetSpriteByName(R* target, std::string_view name) {
  AppExtensions::SetSprite(target, name);
}

}  // namespace lk::widget
