// A canvas image showing sprites stored with their transparent border cut away: its rectangle is
// resized and its pivot moved by the sprite's record in SpriteAttributeData so the art keeps its
// place and size. Sprites without a record (or while the asset is absent) get the plain size.
#pragma once
#include <string_view>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "engine/ui_image.h"

namespace lk {

class CutAlphaImage : public engine::Component {
 public:
  engine::Vector2 defaultSize{0, 0};
  engine::Vector2 defaultNoAttributeSize{0, 0};
  engine::Vector2 defaultPivot{0, 0};
  engine::Ref<engine::Image> m_image;
  engine::Transform* m_rect = nullptr;
  bool m_init = false;

  const char* TypeName() const override { return "CutAlphaImage"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void Awake() override { Init(); }
  void OnEnable() override { Refresh(); }

  void Init();
  engine::SpritePtr sprite() const;
  void SetSpriteProperty(engine::SpritePtr s);
  void SetSprite(std::string_view name);
  void SetSprite(engine::SpritePtr s);
  void Refresh();
};

}  // namespace lk
