/*
 * Takes one-shot captures through the camera's post-render event. Clip stores the size, activates
 * the object and starts a task; a frame later the task obtains a temporary texture, aims the
 * camera at it and arms m_isClip. The next post-render disarms the flag, detaches the texture,
 * runs the callback, hides the object and saves or releases the capture. A callback can therefore
 * use `screen` while it runs, but the texture goes back soon after it returns.
 */
#include "ui/render_tex.h"

#include <algorithm>

#include "engine/durable_file.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/task.h"

namespace lk {

std::unique_ptr<engine::Component> RenderTex::Clone() const {
  auto c = std::make_unique<RenderTex>();
  c->screenShot = screenShot;
  c->needHang = needHang;
  c->enabled = enabled;
  return c;
}

void RenderTex::Start() {
  if (IsSuppoort()) FindCamera();
}

void RenderTex::FindCamera() {
  // Start and Clip both come here; this check keeps the post-render listener from being added
  // twice.
  if (m_camera) return;
  m_camera = engine::Ref<engine::RenderCamera>(gameObject()->GetComponent<engine::RenderCamera>());
  if (engine::RenderCamera* cam = m_camera.get()) postHandle_ = cam->onPostRender.Add([this] { OnPostRender(); });
}

void RenderTex::OnDestroy() {
  // The listener captures `this`, so it has to be removed before the component goes; a camera that
  // lived on would call into a dead object.
  if (engine::RenderCamera* cam = m_camera.get(); cam && postHandle_) cam->onPostRender.Remove(postHandle_);
  postHandle_ = 0;
  if (screen) engine::RenderTexture::ReleaseTemporary(screen);
  screen = nullptr;
}

namespace {
engine::Task ClipAfterAFrame(engine::Ref<RenderTex> self, int width, int height, std::function<void()> callback) {
  co_await engine::NextFrame{};
  RenderTex* rt = self.get();
  // The component may have been destroyed during the awaited frame.
  if (!rt) co_return;
  // A second Clip that gets here before the first has rendered takes over: the earlier texture is
  // released and its callback overwritten without running.
  if (rt->screen) engine::RenderTexture::ReleaseTemporary(rt->screen);
  rt->screen = engine::RenderTexture::GetTemporary(width, height);
  if (engine::RenderCamera* cam = rt->m_camera.get()) cam->targetTexture = rt->screen;
  rt->m_callback = std::move(callback);
  rt->m_isClip = true;
}
}  // namespace

void RenderTex::Clip(int width, int height, std::function<void()> callback) {
  // An object kept hidden until its first capture has not started yet.
  if (IsSuppoort()) FindCamera();
  if (!m_camera) {
    engine::Log::Error("RenderTex.Clip: no camera on \"" + gameObject()->name() + "\"");
    return;
  }
  m_textureWidth = width;
  m_textureHeight = height;
  gameObject()->SetActive(true);
  engine::TaskRunner::Main().Start(ClipAfterAFrame(engine::Ref<RenderTex>(this), width, height, std::move(callback)));
}

void RenderTex::OnPostRender() {
  if (!m_isClip) return;
  m_isClip = false;
  if (engine::RenderCamera* cam = m_camera.get()) cam->targetTexture = nullptr;
  if (m_callback) m_callback();
  gameObject()->SetActive(false);
  // ScreenShot releases the texture itself, so just the other branch does it here.
  if (screenShot) {
    ScreenShot();
  } else {
    engine::RenderTexture::ReleaseTemporary(screen);
    screen = nullptr;
  }
}

void RenderTex::ScreenShot() {
  if (!screen) return;
  // A picture of the stored size, read from the capture.
  engine::TextureData picture;
  picture.width = m_textureWidth;
  picture.height = m_textureHeight;
  // Zero-filled, so any area the capture does not cover stays transparent; 2 by 3 pixels take 2 *
  // 3 * 4 = 24 bytes.
  picture.rgba.assign(size_t(std::max(0, m_textureWidth)) * std::max(0, m_textureHeight) * 4, 0);
  const engine::TextureData& px = screen->pixels();
  // Copied row by row because the two widths, and so the row strides, may differ.
  for (int y = 0; y < picture.height && y < px.height; ++y)
    std::copy_n(px.rgba.begin() + size_t(y) * px.width * 4, size_t(std::min(picture.width, px.width)) * 4,
                picture.rgba.begin() + size_t(y) * picture.width * 4);
  const std::string png = engine::EncodePng(picture);
  if (!png.empty()) engine::DurableFile::Write(engine::Paths::DataDir() + kScreenshotFile, png);
  engine::RenderTexture::ReleaseTemporary(screen);
  screen = nullptr;
}

}  // namespace lk
