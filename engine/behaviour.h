// Script components the engine runs every frame. Templates of windows and board items carry small
// components (frame animations, typing texts, counters) that have no owner to tick them; a
// Behaviour is ticked by the host while it is active and enabled: Start once before its first
// Update, Update after the game's frame callback, LateUpdate after the late callback, so a late
// pass sees everything the frame changed.
#pragma once
#include <vector>

#include "engine/object.h"

namespace engine {

class Behaviour : public Component {
 public:
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  // Registration with the frame ticks; a subclass that overrides these calls them first.
  void OnEnable() override;
  void OnDisable() override;
  bool started() const { return started_; }

 private:
  friend class BehaviourSystem;
  bool started_ = false;
};

class BehaviourSystem {
 public:
  // Starts the behaviours that have not started, then updates every registered one. One enabled
  // during the pass waits for the next frame; one disabled during it is skipped.
  static void Update();
  static void LateUpdate();
  static void Register(Behaviour* b);
  static void Unregister(Behaviour* b);
  static size_t Count();
  // Forgets every registration (tests).
  static void Reset();

 private:
  struct Slot {
    Ref<Component> ref;
    Behaviour* raw;
  };
  static void Compact();
  static inline std::vector<Slot> slots_;
  static inline int walking_ = 0;
  static inline bool holes_ = false;
};

}  // namespace engine
