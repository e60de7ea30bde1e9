#include "ui/ui_use_child_height.h"

namespace lk {

std::unique_ptr<engine::Component> UIUseChildHeight::Clone() const {
  auto c = std::make_unique<UIUseChildHeight>();
  c->heightOffset = heightOffset;
  c->SetChild(child);
  c->enabled = enabled;
  return c;
}

void UIUseChildHeight::RemapReferences(const engine::CloneMap& map) {
  if (engine::GameObject* g = childObj_.get()) SetChild(map.Map(g)->transform());
}

void UIUseChildHeight::Update() {
  // The child is held through its object so a destroyed child is noticed.
  if (!rect || !childObj_) return;
  const float h = child->rectSize().y + heightOffset;
  if (rect->rectSize().y != h) rect->SetSizeWithCurrentAnchors(1, h);
}

}  // namespace lk
