// The one per-frame tick of everything that animates by itself in the scene: particle systems,
// legacy clip players, trails and scroll inertia. Components register while enabled; the host
// calls Tick once per frame with the game delta. Registration keeps slots in one vector that is
// compacted after each tick, so steady frames do not allocate.
#pragma once
#include <vector>

#include "engine/object.h"

namespace engine {

class AnimationSystem {
 public:
  static void Tick(float dt);
  static void Register(Component* c);
  static void Unregister(Component* c);
  static size_t Count();
  // Forgets every registration (tests).
  static void Reset();

 private:
  struct Slot {
    Ref<Component> ref;
    Component* raw;
  };
  static inline std::vector<Slot> slots_;
  static inline bool ticking_ = false;
  static inline bool holes_ = false;
};

}  // namespace engine
