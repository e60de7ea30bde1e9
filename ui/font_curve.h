// Bends a text along a circle whose centre sits `radius` below the text's middle: each vertex's
// horizontal position becomes an angle along the arc. A large radius bends it slightly.
#pragma once
#include "engine/object.h"
#include "engine/ui_text.h"

namespace lk {

class FontCurve : public engine::Component {
 public:
  float radius = 2500;
  const char* TypeName() const override { return "FontCurve"; }
  std::unique_ptr<engine::Component> Clone() const override;
  // Hooks the text's pre-render event (the engine has no separate start for plain components:
  // the first enable is it).
  void OnEnable() override;
  void OnDestroy() override;
  void RingText(engine::TextMeshInfo& info) const;
  void OnValueChanged() {}

 private:
  engine::Ref<engine::Text> text_;
  engine::Event<void(engine::TextMeshInfo&)>::Handle handle_ = 0;
};

}  // namespace lk
