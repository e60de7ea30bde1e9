/*
 * Gives the sprite-name marker its copy operation and its template factory: the clone takes over
 * the name and the enabled flag, while the factory reads only the name from the template's JSON.
 */
#include "framework/variant_atlas_utils.h"

#include "engine/component_registry.h"

namespace lk {

std::unique_ptr<engine::Component> SpriteDetector::Clone() const {
  auto c = std::make_unique<SpriteDetector>();
  c->spriteName = spriteName;
  c->enabled = enabled;
  return c;
}

void SpriteDetector::Register() {
  engine::ComponentRegistry::Get().Register(
      "SpriteDetector", [](const nlohmann::json& j, engine::PrefabContext&) -> std::unique_ptr<engine::Component> {
        auto c = std::make_unique<SpriteDetector>();
        c->spriteName = engine::PrefabField::String(j, "spriteName", "");
        return c;
      });
}

}  // namespace lk
