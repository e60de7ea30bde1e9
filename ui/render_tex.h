// Captures what the camera on its object sees into a texture: Clip waits a frame, points the
// camera at a temporary texture, and once the camera has rendered hands the texture to the
// callback (through `screen`), optionally saving it as "Screenshot.png" in the data folder.
#pragma once
#include <functional>
#include <memory>

#include "engine/behaviour.h"
#include "engine/render_target.h"

namespace lk {

class RenderTex : public engine::Behaviour {
 public:
  static constexpr const char* kScreenshotFile = "/Screenshot.png";
  std::shared_ptr<engine::RenderTexture> screen;
  bool screenShot = false;
  bool needHang = false;
  engine::Ref<engine::RenderCamera> m_camera;
  std::function<void()> m_callback;
  bool m_isClip = false;
  int m_textureWidth = 0, m_textureHeight = 0;

  const char* TypeName() const override { return "RenderTex"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void Start() override;
  void OnDestroy() override;
  static bool IsSuppoort() { return engine::RenderTargets::Supported(); }
  void Clip(int width, int height, std::function<void()> callback);
  void ScreenShot();

 private:
  void OnPostRender();
  void FindCamera();
  engine::Event<void()>::Handle postHandle_ = 0;
};

}  // namespace lk
