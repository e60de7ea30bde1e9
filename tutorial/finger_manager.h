// The boards' idle-hint hands outside the tutorial: a drag between two points, a tap and a double
// tap. Each play runs one animation and then calls its caller back once; a newer play of the same
// hand drops the older callback, and hiding all hands fires the pending ones at once.
#pragma once
#include <functional>

#include "engine/math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace lk {

class FingerManager {
 public:
  using Action = std::function<void()>;
  static constexpr const char* kDragTemplate = "FingerDrag";
  static constexpr const char* kClickTemplate = "FingerClick";
  static constexpr const char* kDoubleClickTemplate = "FingerDoubleClick";
  // The tap hand for a point on a window (a button of the task strip): drawn on the window layer
  // above every window, where the board's hands (world sprites under the windows) would hide.
  static constexpr const char* kClickWindowTemplate = "FingerClickWindow";
  // The window-layer object the window hand lives under, the last of the canvas's layers.
  static constexpr const char* kWindowLayer = "HintHands";

  // The first one made; later ones are ignored.
  static inline FingerManager* instance = nullptr;
  static FingerManager* Instance() { return instance; }

  FingerManager();
  ~FingerManager();
  FingerManager(const FingerManager&) = delete;
  FingerManager& operator=(const FingerManager&) = delete;

  void PlayFingerDrag(engine::Vector3 from, engine::Vector3 to, Action onComplete);
  void PlayClickFinger(engine::Vector3 startPos, Action onComplete);
  void PlayDoubleClickFinger(engine::Vector3 startPos, Action onComplete);
  // The tap hint at a window part's world position; it shares the tap hand's callback, so one
  // tap hint plays at a time. Without the window layer it is the board's tap hand.
  void PlayClickFingerOverWindows(engine::Vector3 startPos, Action onComplete);
  void HideAllFinger();

  engine::GameObject* DragHand() const;
  engine::GameObject* ClickHand() const;
  engine::GameObject* DoubleClickHand() const;
  engine::GameObject* WindowClickHand() const;

 private:
  void Play(engine::GameObject*& hand, const char* templ, const char* agile, Action& slot, Action onComplete, bool move,
            engine::Vector3 from, engine::Vector3 to, engine::Transform* parent = nullptr);

  engine::GameObject* m_fingerDrag = nullptr;
  engine::GameObject* m_fingerClick = nullptr;
  engine::GameObject* m_fingerDoubleClick = nullptr;
  engine::GameObject* m_fingerClickWindow = nullptr;
  Action m_dragCallBack, m_clickCallBack, m_doubleCallBack;
  // Each play's own token: an animation end after a newer play or a hide finds it stale.
  unsigned m_dragPlay = 0, m_clickPlay = 0, m_doublePlay = 0;
};

}  // namespace lk
