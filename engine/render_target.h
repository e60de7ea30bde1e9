// Cameras as scene components that can draw into a texture instead of the screen: a capture sets
// a render texture as the camera's target, the host renders every targeted camera at the end of
// the frame's logic, then raises the camera's post-render event, where the pixels can be read
// (and encoded as PNG). Cameras without a target cost nothing.
#pragma once
#include <memory>
#include <string>

#include "engine/camera.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/sprite.h"

namespace engine {

// A drawable texture; its pixels are filled when a camera renders into it.
class RenderTexture {
 public:
  RenderTexture(int width, int height);
  int width() const { return texture_->width; }
  int height() const { return texture_->height; }
  const TextureData& pixels() const { return *texture_; }
  std::shared_ptr<const TextureData> texture() const { return texture_; }
  TextureData& mutablePixels() { return *texture_; }

  // A texture of that size (32-bit RGBA, no depth) from the reuse list, and giving one back.
  static std::shared_ptr<RenderTexture> GetTemporary(int width, int height);
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
  static size_t TemporaryCount();

 private:
  std::shared_ptr<TextureData> texture_;
};

// A camera of its own (not the main one) that draws into its target texture when it has one.
class RenderCamera : public Component {
 public:
  Camera camera;
  std::shared_ptr<RenderTexture> targetTexture;
  // Raised right after the camera rendered into its target.
  Event<void()> onPostRender;
  const char* TypeName() const override { return "RenderCamera"; }
  std::unique_ptr<Component> Clone() const override;
  void OnEnable() override;
  void OnDisable() override;
};

namespace RenderTargets {
// Whether this build can render into textures (the software renderer is available).
bool Supported();
// Renders every enabled camera of `scene` that has a target, then raises their post-render events.
void RenderAll(Scene& scene);
// The font render textures use for text (the platform's default font otherwise).
void SetFontPath(std::string path);
}  // namespace RenderTargets

// PNG bytes of a picture; empty (with a log line) when it cannot be encoded.
std::string EncodePng(const TextureData& picture);

}  // namespace engine
