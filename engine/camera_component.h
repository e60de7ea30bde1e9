// The scene object that carries the camera: templates and scenes put it on their camera object,
// and scripts reach the camera through it. There is one camera the game draws through
// (Camera::Main), so every such component drives that one.
#pragma once
#include "engine/camera.h"
#include "engine/object.h"

namespace engine {

class SceneCamera : public Component {
 public:
  const char* TypeName() const override { return "Camera"; }
  std::unique_ptr<Component> Clone() const override {
    auto c = std::make_unique<SceneCamera>();
    c->enabled = enabled;
    return c;
  }
  Camera& camera() const { return Camera::Main(); }
  // Half the visible height in world units.
  float orthographicSize() const { return camera().orthographicSize; }
  void SetOrthographicSize(float size) { camera().orthographicSize = size; }
};

}  // namespace engine
