// Clickable UI: Selectable holds what every control shares (interactable, the graphic it shows);
// Button raises onClick. Handlers are added and cleared at run time (templates carry none).
#pragma once
#include "engine/event.h"
#include "engine/ui_event.h"
#include "engine/ui_graphic.h"

namespace engine {

class Selectable : public Component, public PointerHandler {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;
  // Interactable itself and under no CanvasGroup that switches interaction off.
  bool IsInteractable() const;
  bool AcceptsPointer() const override { return isActiveAndEnabled() && IsInteractable(); }
  void RemapReferences(const CloneMap& map) override;
  bool pressed() const { return pressed_; }
  void OnPointerDown(const PointerEventData&) override { pressed_ = true; }
  void OnPointerUp(const PointerEventData&) override { pressed_ = false; }
  void OnDisable() override { pressed_ = false; }

 protected:
  void CopySelectable(const Selectable& o) {
    interactable = o.interactable;
    targetGraphic = o.targetGraphic;
    enabled = o.enabled;
  }

 private:
  bool pressed_ = false;
};

class Button : public Selectable {
 public:
  Event<void()> onClick;
  const char* TypeName() const override { return "Button"; }
  // Handlers are run-time wiring of one object, so a clone starts without them.
  std::unique_ptr<Component> Clone() const override;
  bool HandlesClick() const override { return true; }
  void OnPointerClick(const PointerEventData&) override;
  // A click from code or tests, through the same checks as a tap.
  void Press();
};

}  // namespace engine
