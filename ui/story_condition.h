// What triggers a story beat, carried on templates for the authoring tools; the game reads none
// of it.
#pragma once
#include <cstdint>

#include "engine/object.h"

namespace lk {

class StoryCondition : public engine::Component {
 public:
  enum class Trigger : int32_t {
    None = 0,
    FirstPlay = 1,
    FinishStage = 2,
    UnlockPoint = 3,
    UnlockPointCount = 4,
    UnlockItem = 5,
    EnterRoom = 6,
    FinishRoom = 7,
    ClickEvent = 8,
  };
  Trigger trigger = Trigger::None;
  int32_t chapterId = 0, roomId = 0, stage = 0, furnitureId = 0, furnitureCount = 0;
  const char* TypeName() const override { return "StoryCondition"; }
  std::unique_ptr<engine::Component> Clone() const override {
    auto c = std::make_unique<StoryCondition>();
    c->trigger = trigger;
    c->chapterId = chapterId;
    c->roomId = roomId;
    c->stage = stage;
    c->furnitureId = furnitureId;
    c->furnitureCount = furnitureCount;
    c->enabled = enabled;
    return c;
  }
};

}  // namespace lk
