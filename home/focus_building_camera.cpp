/*
 * Zooms the map camera onto a furniture and back by tweening its size and position together. All
 * state is static: RefreshFocusData must first find the camera and its curves and work out the
 * limits, because both focus calls refuse without them. FocusFurniture sets isFocusing, and only
 * FocusRoomCenter or Reset clears it, so a second focus is refused until the way back has begun.
 */
#include "home/focus_building_camera.h"

#include <algorithm>

#include "engine/camera_component.h"
#include "engine/tween.h"
#include "framework/game_debug.h"
#include "framework/screen_adaption.h"
#include "home/room_data.h"
#include "shell/global_vars.h"

namespace lk {

namespace {
constexpr const char* kTag = "FocusBuildingCamera";

// The curve component on a scene object that drives the map camera.
CameraFocusCurve* FindCurves(const engine::Camera* cam) {
  if (!cam) return nullptr;
  for (const engine::SceneCamera* sc : engine::SceneCamera::allCameras()) {
    // Matched by address: the curves must sit on the same object as the scene camera that wraps
    // this very camera.
    if (&sc->camera() != cam) continue;
    if (auto* c = sc->gameObject()->GetComponent<CameraFocusCurve>()) return c;
  }
  return nullptr;
}

AdaptationRoom* FindRoomFit() {
  engine::GameObject* room = engine::Scene::Main().Find("Scene/Room");
  return room ? room->GetComponent<AdaptationRoom>() : nullptr;
}
}  // namespace

void FocusBuildingCamera::Init() {
  if (HasInit) return;
  HasInit = true;
  ScreenAdaption::Instance().AddListener([] { RefreshFocusData(); });
}

void FocusBuildingCamera::RefreshFocusData() {
  camera = GlobalVars::cameraMap;
  cameraFocusCurve = FindCurves(camera);
  if (!camera) {
    GameDebug::LogError(kTag, "there is no map camera");
    return;
  }
  defaultCameraSize = camera->orthographicSize;
  const AdaptationRoom* fit = FindRoomFit();
  if (!fit) GameDebug::LogError(kTag, "Scene/Room has no AdaptationRoom; the camera is not held inside the room");
  const float W = fit ? fit->GetRoomWidth() : 0;
  const float H = fit ? fit->GetRoomHeight() : 0;
  const float s = camera->orthographicSize;
  // orthographicSize is half the view height, so the full height is twice that, times the zoom.
  // With size 10 and zoom 0.8 the zoomed view is 16 high; a room 20 high then gives a top limit of
  // 2 and a bottom limit of -2.
  const float h = 2 * s * focusZoom;
  const float w = 2 * s * camera->aspect() * focusZoom;
  // The room is taken as centred on the origin, which makes each pair of limits mirror images.
  // They are in order only while the room is at least as large as the zoomed view.
  cameraLimitTop = (H - h) / 2;
  cameraLimitBottom = (h - H) / 2;
  cameraLimitLeft = (w - W) / 2;
  cameraLimitRight = (W - w) / 2;
}

engine::Vector2 FocusBuildingCamera::FocusPoint(const FurnitureData& furniture) {
  engine::Vector3 pos = furniture.iconDatas.empty() ? engine::Vector3{0, 0, 0} : furniture.iconDatas[0].view.pos;
  // A first style placed within about 0.00001 of the origin counts as having no position of its
  // own, and the base view's position is used instead.
  if (pos.x * pos.x + pos.y * pos.y + pos.z * pos.z < 1e-10f) pos = furniture.baseView.pos;
  return {pos.x, pos.y};
}

bool FocusBuildingCamera::FocusFurniture(const FurnitureData& furniture, float delay,
                                         std::function<void()> completion) {
  if (!cameraFocusCurve || !camera || isFocusing) {
    GameDebug::Log(kTag, "focus on furniture " + std::to_string(furniture.id) + " refused");
    if (completion) completion();
    return false;
  }
  isFocusing = true;
  engine::Vector2 p = FocusPoint(furniture);
  // Clamps the camera centre rather than the furniture: with a right limit of 2, a furniture at x
  // 5 is viewed from x 2 and appears off centre.
  float x = std::min(std::max(p.x, cameraLimitLeft), cameraLimitRight);
  float y = std::max(std::min(p.y, cameraLimitTop), cameraLimitBottom);
  Tween(defaultCameraSize * focusZoom, {x, y, -10}, cameraFocusCurve->focusDuration, delay, false,
        std::move(completion));
  return true;
}

bool FocusBuildingCamera::FocusRoomCenter(std::function<void()> completion) {
  // defaultCameraSize is 0 until RefreshFocusData has run, so the zero test catches a call made
  // before it.
  if (!cameraFocusCurve || !camera || defaultCameraSize == 0 || camera->orthographicSize == defaultCameraSize ||
      !isFocusing) {
    GameDebug::Log(kTag, "return to the room centre refused");
    if (completion) completion();
    return false;
  }
  // Cleared as the return starts, not when it ends, so FocusFurniture is accepted again from here
  // on.
  isFocusing = false;
  Tween(defaultCameraSize, defaultCameraPosition, cameraFocusCurve->backDuration, 0, true, std::move(completion));
  return true;
}

void FocusBuildingCamera::Tween(float size, engine::Vector3 position, float duration, float delay, bool back,
                                std::function<void()> completion) {
  // The tweens capture this copy of the pointer, so they keep driving the camera they started on
  // even if a refresh or Reset changes the static one.
  engine::Camera* cam = camera;
  const engine::AnimationCurve& curve = back ? cameraFocusCurve->backCurve : cameraFocusCurve->focusCurve;
  auto& tm = engine::TweenManager::Main();
  auto sizeTween =
      tm.To([cam] { return cam->orthographicSize; }, [cam](float v) { cam->orthographicSize = v; }, size, duration);
  sizeTween.SetEase(curve).SetDelay(delay);
  // Hung on the size tween alone. The position tween has the same duration and delay, and a second
  // hook would run the completion twice.
  if (completion) sizeTween.OnComplete(std::move(completion));
  tm.To([cam] { return cam->position; }, [cam](engine::Vector3 v) { cam->position = v; }, position, duration)
      .SetEase(curve)
      .SetDelay(delay);
}

void FocusBuildingCamera::Reset() {
  camera = nullptr;
  cameraFocusCurve = nullptr;
  defaultCameraSize = 0;
  cameraLimitTop = cameraLimitBottom = cameraLimitLeft = cameraLimitRight = 0;
  isFocusing = false;
  HasInit = false;
}

}  // namespace lk
