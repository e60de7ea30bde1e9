// On/off controls. A Toggle flips on click and reports the new value; toggles in one ToggleGroup
// are exclusive (turning one on turns the others off), and the group may forbid all-off.
#pragma once
#include <vector>

#include "engine/event.h"
#include "engine/ui_button.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable {
 public:
  Event<void(bool)> onValueChanged;
  // Shown while on (the check mark).
  Ref<Graphic> graphic;

  const char* TypeName() const override { return "Toggle"; }
  std::unique_ptr<Component> Clone() const override;
  void RemapReferences(const CloneMap& map) override;
  void Awake() override;
  void OnDestroy() override;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool v) { Set(v, true); }
  void SetIsOnWithoutNotify(bool v) { Set(v, false); }
  ToggleGroup* group() const { return group_.get(); }
  void SetGroup(ToggleGroup* g);

  bool HandlesClick() const override { return true; }
  void OnPointerClick(const PointerEventData&) override;

 private:
  friend class ToggleGroup;
  void Set(bool v, bool notify);
  void ShowGraphic();
  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;
  const char* TypeName() const override { return "ToggleGroup"; }
  std::unique_ptr<Component> Clone() const override;
  bool AnyTogglesOn() const;
  void SetAllTogglesOff(bool notify = true);
  const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

 private:
  friend class Toggle;
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  void NotifyOn(Toggle* t, bool notify);
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
