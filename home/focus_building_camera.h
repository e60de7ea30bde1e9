// The map camera's zoom onto a furniture while it is built, and back to the whole room. The zoomed
// view is kept inside the room picture; durations and easing come from the camera's
// CameraFocusCurve.
#pragma once
#include <functional>

#include "engine/camera.h"
#include "engine/math.h"
#include "engine/object.h"
#include "home/room_scene.h"

namespace lk {

struct FurnitureData;

class FocusBuildingCamera {
 public:
  static constexpr engine::Vector3 defaultCameraPosition{0, 0, -10};
  static constexpr float focusZoom = 0.8f;

  // Once per process: the limits follow every screen change.
  static void Init();
  // Re-reads the map camera, its curves, its size and the fitted room, and recomputes the limits.
  static void RefreshFocusData();
  // Zooms onto the furniture after `delay`; `completion` runs when the zoom has ended, or at once
  // (camera unmoved) when the zoom is refused: without curves, or while a focus is on.
  static bool FocusFurniture(const FurnitureData& furniture, float delay, std::function<void()> completion);
  // Back to the whole room; refused (completion at once) without curves, before a refresh, when
  // the camera is already at the default size or when no focus is on.
  static bool FocusRoomCenter(std::function<void()> completion);
  // Where a furniture is looked at from, before clamping.
  static engine::Vector2 FocusPoint(const FurnitureData& furniture);

  static inline engine::Camera* camera = nullptr;
  static inline engine::Ref<CameraFocusCurve> cameraFocusCurve;
  static inline float defaultCameraSize = 0;
  static inline float cameraLimitTop = 0, cameraLimitBottom = 0, cameraLimitLeft = 0, cameraLimitRight = 0;
  static inline bool isFocusing = false;
  static inline bool HasInit = false;

  // Forgets everything (tests).
  static void Reset();

 private:
  static void Tween(float size, engine::Vector3 position, float duration, float delay, bool back,
                    std::function<void()> completion);
};

}  // namespace lk
