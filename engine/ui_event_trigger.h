// Pointer callbacks attached to any UI object at run time: a list of entries, each an event type
// and the handlers to run for it. The object takes the pointer events only for the types it has
// entries for, so an object with click entries alone leaves drags to a scroll view above it.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/event.h"
#include "engine/object.h"
#include "engine/ui_event.h"

namespace engine {

enum class EventTriggerType : int32_t {
  PointerDown = 2,
  PointerUp = 3,
  PointerClick = 4,
  BeginDrag = 13,
  Drag = 5,
  EndDrag = 14,
};

class EventTrigger : public Component, public PointerHandler {
 public:
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    Event<void(const PointerEventData&)> callback;
  };
  std::vector<Entry> triggers;

  const char* TypeName() const override { return "EventTrigger"; }
  // Entries are run-time wiring of one object, so a clone starts without them.
  std::unique_ptr<Component> Clone() const override;

  bool AcceptsPointer() const override { return isActiveAndEnabled(); }
  bool HandlesClick() const override;
  bool HandlesDrag() const override;
  void OnPointerDown(const PointerEventData& e) override { Run(EventTriggerType::PointerDown, e); }
  void OnPointerUp(const PointerEventData& e) override { Run(EventTriggerType::PointerUp, e); }
  void OnPointerClick(const PointerEventData& e) override { Run(EventTriggerType::PointerClick, e); }
  void OnBeginDrag(const PointerEventData& e) override { Run(EventTriggerType::BeginDrag, e); }
  void OnDrag(const PointerEventData& e) override { Run(EventTriggerType::Drag, e); }
  void OnEndDrag(const PointerEventData& e) override { Run(EventTriggerType::EndDrag, e); }

 private:
  bool Has(EventTriggerType type) const;
  void Run(EventTriggerType type, const PointerEventData& e);
};

}  // namespace engine
