// A button that also reports pointer down and up (hold-to-repeat buttons, press effects).
#pragma once
#include <functional>

#include "engine/ui_button.h"

namespace lk {

class UIButtonTool : public engine::Button {
 public:
  std::function<void()> onPointerUp;
  std::function<void()> onPointerDown;
  const char* TypeName() const override { return "UIButtonTool"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void SetOnPointerUp(std::function<void()> f) { onPointerUp = std::move(f); }
  void ClearOnPointerUp() { onPointerUp = nullptr; }
  void SetOnPointerDown(std::function<void()> f) { onPointerDown = std::move(f); }
  void ClearOnPointerDown() { onPointerDown = nullptr; }
  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;
  // Takes the fields of a plain button (the template reader builds one first).
  void CopyFromButton(const engine::Button& o) { CopySelectable(o); }
};

}  // namespace lk
