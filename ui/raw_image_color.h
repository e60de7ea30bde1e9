// Paints a list of images with one (usually animated) colour, after all other per-frame work so
// the colour an animation wrote this frame is the one shown.
#pragma once
#include <vector>

#include "engine/behaviour.h"
#include "engine/ui_image.h"

namespace lk {

class RawImageColor : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::RawImage>> rawImage_list;
  std::vector<engine::Ref<engine::Image>> image_list;
  engine::Color color = engine::Color::white();

  const char* TypeName() const override { return "RawImageColor"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void RemapReferences(const engine::CloneMap& map) override;
  void LateUpdate() override;
};

}  // namespace lk
