// The scene object that carries the camera: templates and scenes put it on their camera object,
// and scripts reach the camera through it. By default every such component drives the main
// camera (Camera::Main); a component may instead carry a camera of its own (a board camera looking
// at a part of the world far from the map), which the frame draws too and through which that part
// of the world is touched. Cameras draw in `depth` order, lower first.
#pragma once
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/camera.h"
#include "engine/object.h"

namespace engine {

class SceneCamera : public Component {
 public:
  ~SceneCamera() override { Unlist(); }
  const char* TypeName() const override { return "Camera"; }
  std::unique_ptr<Component> Clone() const override {
    auto c = std::make_unique<SceneCamera>();
    c->enabled = enabled;
    c->depth = depth;
    if (own_) c->own_ = std::make_unique<Camera>(*own_);
    return c;
  }
  void OnEnable() override {
    if (std::find(enabled_.begin(), enabled_.end(), this) == enabled_.end()) enabled_.push_back(this);
  }
  void OnDisable() override { Unlist(); }
  Camera& camera() const { return own_ ? *own_ : Camera::Main(); }
  // From now on this component drives a camera of its own, starting from `initial`.
  void UseOwnCamera(const Camera& initial) { own_ = std::make_unique<Camera>(initial); }
  bool HasOwnCamera() const { return own_ != nullptr; }
  // Half the visible height in world units.
  float orthographicSize() const { return camera().orthographicSize; }
  void SetOrthographicSize(float size) { camera().orthographicSize = size; }

  // Drawing order among the cameras: a higher depth draws over a lower one.
  float depth = 0;

  // The enabled camera components in the order they were enabled (the engine's camera order).
  static const std::vector<SceneCamera*>& allCameras() { return enabled_; }

 private:
  void Unlist() { enabled_.erase(std::remove(enabled_.begin(), enabled_.end(), this), enabled_.end()); }
  std::unique_ptr<Camera> own_;
  static inline std::vector<SceneCamera*> enabled_;
};

}  // namespace engine
