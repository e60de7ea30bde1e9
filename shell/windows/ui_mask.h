// The shared dimming mask behind pop-up windows. Pop-up windows ask for it through NeedActive
// (the application's window-state hook does so); the per-frame Update fades it in or out to match.
#pragma once
#include "engine/object.h"

namespace lk {

class UIMask {
 public:
  UIMask() = delete;

  static void Init();
  static void NeedActive(bool active) { m_needShow = active; }
  static void Show();
  static void Hide();
  static void Update();

  static bool NeedShow() { return m_needShow; }
  static bool IsActive() { return m_active; }
  static engine::GameObject* Object() { return obj.get(); }
  // Back to a run without a mask (tests).
  static void ResetState();

 private:
  static void Play(const char* agile, bool deactivateAfter);
  static inline engine::Ref<engine::GameObject> obj;
  static inline bool m_active = false;
  static inline bool m_needShow = false;
};

}  // namespace lk
