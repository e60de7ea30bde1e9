#include "engine/ui_event_trigger.h"

namespace engine {

std::unique_ptr<Component> EventTrigger::Clone() const {
  auto c = std::make_unique<EventTrigger>();
  c->enabled = enabled;
  return c;
}

bool EventTrigger::Has(EventTriggerType type) const {
  for (const Entry& e : triggers)
    if (e.eventID == type) return true;
  return false;
}

bool EventTrigger::HandlesClick() const {
  return Has(EventTriggerType::PointerClick) || Has(EventTriggerType::PointerDown) || Has(EventTriggerType::PointerUp);
}

bool EventTrigger::HandlesDrag() const {
  return Has(EventTriggerType::BeginDrag) || Has(EventTriggerType::Drag) || Has(EventTriggerType::EndDrag);
}

void EventTrigger::Run(EventTriggerType type, const PointerEventData& e) {
  // Index loop: a handler may append entries while we walk.
  for (size_t i = 0; i < triggers.size(); ++i)
    if (triggers[i].eventID == type) {
      // Copy so a handler that clears the list does not pull the event from under its own call.
      Event<void(const PointerEventData&)> cb = triggers[i].callback;
      cb.Invoke(e);
    }
}

}  // namespace engine
