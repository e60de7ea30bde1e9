// Templates ("prefabs") read from JSON into a separate asset scene that is never drawn:
//   {"name", "active", "layer", "tag", "transform": {"pos": [x,y,z], "rot": [..], "scale": [..]},
//    "rect": {"anchorMin": [x,y], "anchorMax", "pivot", "size", "pos"},
//    "components": [{"type": "Image", ...}], "children": [...]}
// Templates sit below one inactive holder, so they keep their own active flags and never wake;
// Scene::Main().Instantiate(template, parent) makes the live copies.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "engine/sprite.h"

namespace engine {

class AnimationClip;
using SpriteLookup = std::function<SpritePtr(const std::string&)>;
using ClipLookup = std::function<std::shared_ptr<const AnimationClip>(const std::string&)>;

class Prefab {
 public:
  // The scene templates live in.
  static Scene& AssetScene();
  // Builds the template `name` from JSON text. On any failure (malformed JSON, unknown component
  // type, bad field, unresolved link) nothing is kept, `error` (when given) gets a message naming
  // the template, the line is logged, and the result is nullptr.
  static GameObject* Load(const std::string& name, std::string_view jsonText, std::string* error = nullptr);
  static GameObject* LoadJson(const std::string& name, const nlohmann::json& j, std::string* error = nullptr);
  // Destroys a template.
  static void Unload(GameObject* tmpl);

  // Installed by the bundle layer; until then every sprite or clip name resolves to nothing.
  static void SetSpriteLookup(SpriteLookup f) { spriteLookup_ = std::move(f); }
  static const SpriteLookup& GetSpriteLookup() { return spriteLookup_; }
  static void SetClipLookup(ClipLookup f) { clipLookup_ = std::move(f); }
  static SpritePtr LookupSprite(const std::string& name);
  static std::shared_ptr<const AnimationClip> LookupClip(const std::string& name);

 private:
  static GameObject* Holder();
  static inline SpriteLookup spriteLookup_;
  static inline ClipLookup clipLookup_;
};

}  // namespace engine
