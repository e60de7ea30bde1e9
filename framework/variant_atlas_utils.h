// The variant-atlas switch and the sprite-name marker kept in templates. Windows call
// ReloadAtlasSprites after building their view; this build ships one atlas variant, so the hook
// has nothing to swap.
#pragma once
#include <memory>
#include <string>

#include "engine/object.h"

namespace lk {

class VariantAtlasUtils {
 public:
  static void EnableVariant() { m_enableVariant = true; }
  static void DisableVariant() { m_enableVariant = false; }
  static bool IsVariantEnabled() { return m_enableVariant; }
  static void ReloadAtlasSprites(engine::Transform* transform) { (void)transform; }

 private:
  static inline bool m_enableVariant = false;
};

// Names the sprite an object of a template was authored with.
class SpriteDetector : public engine::Component {
 public:
  std::string spriteName;
  const char* TypeName() const override { return "SpriteDetector"; }
  std::unique_ptr<engine::Component> Clone() const override;
  // Makes the type known to templates.
  static void Register();
};

}  // namespace lk
