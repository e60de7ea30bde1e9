/*
 * Keeps pixel buffers that cameras draw into, renders those cameras off screen, and turns pictures
 * into PNG bytes. Cameras enter a shared list when enabled and leave it when disabled. RenderAll
 * walks that list for one scene, draws each camera with a target through a short-lived software
 * renderer, copies the result into the target's RGBA pixels, and then invokes the camera's
 * post-render handlers. A second shared list pools released textures for reuse by size.
 */
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <vector>

#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/render_target.h"
#include "engine/sdl/sdl_renderer.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height) : texture_(std::make_shared<TextureData>()) {
  texture_->name = "RenderTexture";
  // Sizes below 1 are raised to 1, so the buffer is never empty: 0 by -5 becomes 1 by 1 with 4
  // zero bytes.
  texture_->width = std::max(1, width);
  texture_->height = std::max(1, height);
  texture_->rgba.assign(size_t(texture_->width) * texture_->height * 4, 0);
}

namespace {
std::vector<std::shared_ptr<RenderTexture>>& FreeTemporaries() {
  static std::vector<std::shared_ptr<RenderTexture>> list;
  return list;
}
std::string& FontPath() {
  static std::string path = PlatformConfig{}.fontPath;
  return path;
}
}  // namespace

// Only an exact size match is reused, and it leaves the pool so that two callers can't be handed
// the same one. A reused texture is not cleared here, while a new one starts zeroed.
std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height) {
  auto& free = FreeTemporaries();
  for (auto it = free.begin(); it != free.end(); ++it)
    if ((*it)->width() == width && (*it)->height() == height) {
      auto t = *it;
      free.erase(it);
      return t;
    }
  return std::make_shared<RenderTexture>(width, height);
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
  if (!texture) return;
  auto& free = FreeTemporaries();
  // A second release is ignored; a duplicate entry would let two later requests share one texture.
  if (std::find(free.begin(), free.end(), texture) != free.end()) return;
  // A few kept for the next capture; older ones go.
  if (free.size() >= 4) free.erase(free.begin());
  free.push_back(texture);
}

size_t RenderTexture::TemporaryCount() { return FreeTemporaries().size(); }

namespace {
std::vector<Ref<RenderCamera>>& EnabledCameras() {
  static std::vector<Ref<RenderCamera>> list;
  return list;
}
}  // namespace

void RenderCamera::OnEnable() {
  auto& list = EnabledCameras();
  if (std::find(list.begin(), list.end(), Ref<RenderCamera>(this)) == list.end()) list.emplace_back(this);
}

void RenderCamera::OnDisable() {
  auto& list = EnabledCameras();
  // Entries whose camera no longer exists are swept out along with this one.
  list.erase(
      std::remove_if(list.begin(), list.end(), [this](const Ref<RenderCamera>& r) { return !r || r.get() == this; }),
      list.end());
}

// The target texture and post-render handlers are not carried over, so a clone doesn't draw into
// the original's texture.
std::unique_ptr<Component> RenderCamera::Clone() const {
  auto c = std::make_unique<RenderCamera>();
  c->camera = camera;
  c->enabled = enabled;
  return c;
}

namespace RenderTargets {

bool Supported() { return true; }

void SetFontPath(std::string path) { FontPath() = std::move(path); }

void RenderAll(Scene& scene) {
  auto& enabled = EnabledCameras();
  if (enabled.empty()) return;
  bool any = false;
  for (auto& r : enabled) any = any || (r && r->targetTexture && r->gameObject()->scene() == &scene);
  if (!any) return;
  // Copied first: post-render handlers may enable or disable cameras.
  std::vector<Ref<RenderCamera>> cams = enabled;
  for (auto& ref : cams) {
    RenderCamera* cam = ref.get();
    // Checked again for each camera, since an earlier handler may have destroyed, disabled or
    // retargeted it.
    if (!cam || !cam->targetTexture || cam->gameObject()->scene() != &scene || !cam->isActiveAndEnabled()) continue;
    RenderTexture& target = *cam->targetTexture;
    // Output and design size are equal, so one design unit is one target pixel.
    auto r =
        sdl::SdlRenderer::CreateOffscreen(target.width(), target.height(), target.width(), target.height(), FontPath());
    if (!r) continue;
    DrawList list;
    BuildDrawList(scene, cam->camera, list);
    RenderDrawList(*r, list, cam->camera);
    r->EndFrame();  // the fills still waiting
    SDL_Surface* s = r->surface();
    TextureData& px = target.mutablePixels();
    // Rows are converted using each side's own stride, and the smaller size bounds the copy. This
    // must follow EndFrame, which flushes the drawing to the surface.
    SDL_ConvertPixels(std::min(px.width, s->w), std::min(px.height, s->h), s->format->format, s->pixels, s->pitch,
                      SDL_PIXELFORMAT_RGBA32, px.rgba.data(), px.width * 4);
    cam->onPostRender.Invoke();
  }
}

}  // namespace RenderTargets

std::string EncodePng(const TextureData& picture) {
  if (picture.width <= 0 || picture.height <= 0 || picture.rgba.size() < size_t(picture.width) * picture.height * 4) {
    Log::Error("EncodePng: the picture is empty");
    return {};
  }
  // The surface borrows the picture's pixels without copying, so it must be freed before they go.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(picture.rgba.data()), picture.width,
                                                      picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Log::Error(std::string("EncodePng: ") + SDL_GetError());
    return {};
  }
  std::string out;
  SDL_RWops* rw = SDL_AllocRW();
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops* ctx) -> Sint64 {
    return Sint64(static_cast<std::string*>(ctx->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops* ctx, Sint64, int) -> Sint64 {
    return Sint64(static_cast<std::string*>(ctx->hidden.unknown.data1)->size());
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  // Returns the number of items written, not bytes, as SDL expects.
  rw->write = [](SDL_RWops* ctx, const void* p, size_t size, size_t num) -> size_t {
    static_cast<std::string*>(ctx->hidden.unknown.data1)->append(static_cast<const char*>(p), size * num);
    return num;
  };
  rw->close = [](SDL_RWops* ctx) -> int {
    SDL_FreeRW(ctx);
    return 0;
  };
  // The final 1 makes SDL_image close the stream, and the close callback frees it, so it must not
  // be touched afterwards.
  const int rc = IMG_SavePNG_RW(s, rw, 1);
  SDL_FreeSurface(s);
  if (rc != 0) {
    Log::Error(std::string("EncodePng: ") + IMG_GetError());
    return {};
  }
  return out;
}

}  // namespace engine
