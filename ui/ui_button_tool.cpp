/*
 * Base button handling runs first, then the matching callback if one is set; a clone takes its
 * state through CopySelectable alone.
 */
#include "ui/ui_button_tool.h"

namespace lk {

std::unique_ptr<engine::Component> UIButtonTool::Clone() const {
  auto c = std::make_unique<UIButtonTool>();
  c->CopySelectable(*this);
  return c;
}

void UIButtonTool::OnPointerDown(const engine::PointerEventData& e) {
  engine::Button::OnPointerDown(e);
  if (onPointerDown) onPointerDown();
}

void UIButtonTool::OnPointerUp(const engine::PointerEventData& e) {
  engine::Button::OnPointerUp(e);
  if (onPointerUp) onPointerUp();
}

}  // namespace lk
