// What the tween building of the agile objects reads from the agile player: the camera that draws
// the agile panel and the screen size in pixels. The agile player derives from this class, so the
// fields read as AgileManager::agileCamera and so on; its fly builders set them, tests set them
// directly.
#pragma once

namespace engine {
class Camera;
}

namespace lk {

class AgileManagerFields {
 public:
  // Null: the main camera.
  static inline engine::Camera* agileCamera = nullptr;
  // 0 until a fly builder first chooses its working camera; the screen-edge test then falls back
  // to the engine's screen size.
  static inline float screenWidth = 0;
  static inline float screenHeight = 0;
};

}  // namespace lk
