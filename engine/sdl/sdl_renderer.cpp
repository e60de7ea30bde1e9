#include "engine/sdl/sdl_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/text_layout.h"

namespace engine::sdl {

namespace {

// Renderer ids are never reused, so a texture cached for a renderer that is gone is recognised
// and left alone: SDL freed it together with its renderer.
std::unordered_map<uint64_t, SdlRenderer*>& LiveRenderers() {
  static std::unordered_map<uint64_t, SdlRenderer*> live;
  return live;
}
uint64_t g_nextRendererId = 1;

// What TextureData::backendHandle holds: one uploaded copy per renderer that drew the texture
// (the window and, for a screenshot, the offscreen target).
struct TextureHandle {
  struct Entry {
    uint64_t renderer;
    SDL_Texture* texture;
    SDL_BlendMode mode;  // the blend mode last set on it
  };
  std::vector<Entry> entries;
  ~TextureHandle() {
    for (auto& e : entries) {
      auto live = LiveRenderers().find(e.renderer);
      if (live == LiveRenderers().end()) continue;
      live->second->DropScaledCopies(this);
      SDL_DestroyTexture(e.texture);
    }
  }
};

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }
SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// Length of the UTF-8 sequence starting with `lead`; stray continuation bytes count as one.
size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

uint32_t Utf8Decode(std::string_view s, size_t i, size_t len) {
  auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(s[i + k])); };
  if (i + len > s.size()) return 0xFFFD;
  switch (len) {
    case 2:
      return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
      return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    case 4:
      return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    default:
      return b(0);
  }
}

// Chinese, Japanese and Korean text has no spaces: a line may break before any of its characters.
bool BreaksAnywhere(uint32_t cp) { return cp >= 0x2E80; }

struct KeyFields {
  int32_t fontPx, boxW, boxH, lineSpacing1000;
  uint32_t runCount;
  uint8_t alignment, style, wrap, pad;
};
struct KeyRun {
  uint32_t begin, length;
  uint8_t r, g, b, relativeAlpha;
};

float Length(Vector2 v) { return v.Magnitude(); }

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, int designW, int designH, std::string fontPath)
    : renderer_(renderer),
      id_(g_nextRendererId++),
      designW_(designW),
      designH_(designH),
      fontPath_(std::move(fontPath)) {
  LiveRenderers()[id_] = this;
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  // The software renderer blits between surfaces of one layout without converting each pixel.
  if (software_) textureFormat_ = SDL_PIXELFORMAT_ARGB8888;
  SDL_RenderSetLogicalSize(renderer_, designW_, designH_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (!TTF_WasInit() && TTF_Init() != 0) Log::Error(std::string("TTF_Init failed: ") + TTF_GetError());
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(int outW, int outH, int designW, int designH,
                                                          std::string fontPath) {
  // The software renderer's own layout: its blended fills and copies have fast paths for it alone.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    Log::Error(std::string("offscreen surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  if (!r) {
    Log::Error(std::string("software renderer: ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  auto out = std::make_unique<SdlRenderer>(r, designW, designH, std::move(fontPath));
  out->surface_ = surface;
  out->ownsRenderer_ = true;
  return out;
}

SdlRenderer::~SdlRenderer() {
  LiveRenderers().erase(id_);
  for (auto& [key, t] : textCache_) SDL_DestroyTexture(t.texture);
  for (auto& [source, copies] : scaled_)
    for (auto& c : copies)
      if (c.texture) SDL_DestroyTexture(c.texture);
  for (auto& [size, f] : fonts_) TTF_CloseFont(f);
  if (ownsRenderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

float SdlRenderer::OutputScale() const {
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  return std::min(sx, sy);
}

void SdlRenderer::BeginFrame(Color clear) {
  ++frame_;
  clipped_ = false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  // Letterbox bars are black; the design area gets the clear colour. Where the design area fills
  // the software target there are no bars, and each full-target write costs the software renderer
  // about as much as drawing a board's items.
  if (!software_ || !DesignAreaFillsOutput()) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  // The clear colour waits with the fills (opaque: written, not blended), so a first sprite that
  // hides the whole screen spares it.
  fills_.clear();
  fillColor_ = ToSdl(clear);
  fillColor_.a = 255;
  fills_.push_back({0, 0, static_cast<float>(designW_), static_cast<float>(designH_)});
}

bool SdlRenderer::DesignAreaFillsOutput() const {
  int ow = 0, oh = 0;
  float sx = 1, sy = 1;
  SDL_Rect viewport{};
  if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) return false;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  SDL_RenderGetViewport(renderer_, &viewport);
  return viewport.x == 0 && viewport.y == 0 && static_cast<int>(designW_ * sx) >= ow &&
         static_cast<int>(designH_ * sy) >= oh;
}

bool SdlRenderer::HidesScreen(const TextureData& texture, const Vector2 uv[4], const Quad& q, Color tint) const {
  if (!texture.opaque || ToByte(tint.a) != 255 || clipped_) return false;
  const bool upright = q[0].y == q[1].y && q[1].x == q[2].x && q[2].y == q[3].y && q[3].x == q[0].x;
  // At least a texel across, so the copy draws.
  const bool wholeTexels = std::fabs(uv[1].x - uv[0].x) * texture.width >= 1 &&
                           std::fabs(uv[3].y - uv[0].y) * texture.height >= 1 && uv[0].y == uv[1].y &&
                           uv[0].x == uv[3].x && uv[2].x == uv[1].x && uv[2].y == uv[3].y;
  // SDL cuts target pixels toward zero: a quad from at most 0 to at least the far edge covers it all.
  return upright && wholeTexels && std::min(q[0].x, q[2].x) <= 0 && std::min(q[0].y, q[2].y) <= 0 &&
         std::max(q[0].x, q[2].x) >= designW_ && std::max(q[0].y, q[2].y) >= designH_;
}

SDL_Texture* SdlRenderer::TextureFor(const TextureData& data, bool blend) {
  const SDL_BlendMode mode = blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
  auto handle = std::static_pointer_cast<TextureHandle>(data.backendHandle);
  if (handle)
    for (auto& e : handle->entries)
      if (e.renderer == id_) {
        if (e.mode != mode) {
          SDL_SetTextureBlendMode(e.texture, mode);
          e.mode = mode;
        }
        return e.texture;
      }
  if (data.width <= 0 || data.height <= 0 || data.rgba.size() < static_cast<size_t>(data.width) * data.height * 4)
    return nullptr;
  SDL_Texture* tex = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STATIC, data.width, data.height);
  if (!tex) {
    Log::Error("texture upload failed for \"" + data.name + "\": " + SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(tex, nullptr, InTextureFormat(data.rgba.data(), data.width, data.height), data.width * 4);
  SDL_SetTextureBlendMode(tex, mode);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  ++textureUploads_;
  if (!handle) {
    handle = std::make_shared<TextureHandle>();
    data.backendHandle = handle;
  }
  handle->entries.push_back({id_, tex, mode});
  return tex;
}

void SdlRenderer::Geometry(SDL_Texture* tex, const Quad& q, const float uv[8], Color tint) {
  SDL_Color c = ToSdl(tint);
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    v[i].position = {q[i].x, static_cast<float>(designH_) - q[i].y};
    v[i].color = c;
    v[i].tex_coord = {uv[i * 2], uv[i * 2 + 1]};
  }
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, tex, v, 4, kIndices, 6);
}

bool SdlRenderer::CopyQuad(SDL_Texture* tex, int texW, int texH, const Vector2 uv[4], const Quad& q, Color tint,
                           const TextureData* source) {
  // A quad that is a (possibly rotated or mirrored) rectangle showing an axis-aligned part of the
  // texture is drawn as a plain copy: the software renderer samples triangles wrongly, and copies
  // are what nearly every sprite and text is.
  Vector2 e1 = q[1] - q[0], e2 = q[3] - q[0];
  Vector2 far = q[0] + e1 + e2;
  float w = e1.Magnitude(), h = e2.Magnitude();
  if (w < 1e-3f || h < 1e-3f) return true;  // nothing to see
  float tol = 0.01f * std::max(w, h) + 0.01f;
  bool rectangle = std::fabs(far.x - q[2].x) < tol && std::fabs(far.y - q[2].y) < tol &&
                   std::fabs(e1.x * e2.x + e1.y * e2.y) < tol * std::max(w, h);
  auto same = [](float a, float b) { return std::fabs(a - b) < 1e-4f; };
  bool axisUv = same(uv[0].y, uv[1].y) && same(uv[0].x, uv[3].x) && same(uv[2].x, uv[1].x) && same(uv[2].y, uv[3].y);
  if (!rectangle || !axisUv) return false;
  float u0 = uv[0].x, u1 = uv[1].x, vBottom = uv[0].y, vTop = uv[3].y;
  int flip = SDL_FLIP_NONE;
  if (u1 < u0) flip ^= SDL_FLIP_HORIZONTAL;
  if (vTop > vBottom) flip ^= SDL_FLIP_VERTICAL;
  if (e1.x * e2.y - e1.y * e2.x < 0) flip ^= SDL_FLIP_VERTICAL;  // mirrored through a negative scale
  SDL_Rect src{static_cast<int>(std::lround(std::min(u0, u1) * texW)),
               static_cast<int>(std::lround(std::min(vTop, vBottom) * texH)),
               static_cast<int>(std::lround(std::fabs(u1 - u0) * texW)),
               static_cast<int>(std::lround(std::fabs(vBottom - vTop) * texH))};
  if (src.w <= 0 || src.h <= 0) return true;
  // Screen points have y up; SDL rows run down, and its angles turn clockwise on screen.
  float cx = (q[0].x + q[2].x) * 0.5f, cy = designH_ - (q[0].y + q[2].y) * 0.5f;
  double angle = std::atan2(-e1.y, e1.x) * 180.0 / 3.14159265358979323846;
  SDL_FRect dst{cx - w * 0.5f, cy - h * 0.5f, w, h};
  const bool upright = std::fabs(angle) < 1e-3 && flip == SDL_FLIP_NONE;
  if (upright && source && software_) {
    // The target pixels SDL will cover, worked out as it does (scaled, then truncated).
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    const int tw = static_cast<int>(dst.w * sx), th = static_cast<int>(dst.h * sy);
    const bool onScreen = dst.x < designW_ && dst.y < designH_ && dst.x + dst.w > 0 && dst.y + dst.h > 0;
    if (onScreen && tw > 0 && th > 0 && (tw != src.w || th != src.h))
      if (SDL_Texture* scaled = ScaledCopyFor(*source, src, tw, th)) {
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(tex, &mode);
        SDL_SetTextureBlendMode(scaled, mode);
        tex = scaled;
        src = {0, 0, tw, th};
      }
  }
  SDL_Color c = ToSdl(tint);
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  if (upright)
    SDL_RenderCopyF(renderer_, tex, &src, &dst);
  else
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
  return true;
}

SDL_Texture* SdlRenderer::ScaledCopyFor(const TextureData& data, const SDL_Rect& src, int w, int h) {
  const void* key = data.backendHandle.get();
  if (!key) return nullptr;
  auto& copies = scaled_[key];
  for (auto& c : copies) {
    if (c.w != w || c.h != h || !SDL_RectEquals(&c.src, &src)) continue;
    // Asked for again: the size is one the sprite stays at, worth a copy.
    c.lastUsed = frame_;
    if (!c.texture && RoomForScaledCopy(c.Bytes())) {
      c.texture = MakeScaledCopy(data, src, w, h);
      if (c.texture) scaledBytes_ += c.Bytes();
    }
    return c.texture;
  }
  // A size seen once may be a step of an animation: noted, not copied. A sprite whose size keeps
  // changing keeps only its latest few sizes noted.
  constexpr size_t kNotedSizes = 8;
  if (copies.size() >= kNotedSizes) {
    auto oldest = copies.end();
    for (auto it = copies.begin(); it != copies.end(); ++it)
      if (!it->texture && (oldest == copies.end() || it->lastUsed < oldest->lastUsed)) oldest = it;
    if (oldest == copies.end()) return nullptr;
    copies.erase(oldest);
  }
  copies.push_back({src, w, h, nullptr, frame_});
  return nullptr;
}

SDL_Texture* SdlRenderer::MakeScaledCopy(const TextureData& data, const SDL_Rect& src, int w, int h) {
  if (data.rgba.size() < static_cast<size_t>(data.width) * data.height * 4) return nullptr;
  // The same filter SDL scales with when it draws, so the copy has the pixels a scaled draw has.
  // It weighs each byte of a pixel alike, so scaling before the change of layout is the same.
  scaledScratch_.resize(static_cast<size_t>(w) * h * 4);
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(data.rgba.data()), data.width,
                                                         data.height, 32, data.width * 4, SDL_PIXELFORMAT_RGBA32);
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(scaledScratch_.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  const bool scaled = from && to && SDL_SoftStretchLinear(from, &src, to, nullptr) == 0;
  SDL_FreeSurface(from);
  SDL_FreeSurface(to);
  if (!scaled) return nullptr;
  SDL_Texture* tex = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!tex) return nullptr;
  SDL_UpdateTexture(tex, nullptr, InTextureFormat(scaledScratch_.data(), w, h), w * 4);
  ++scaledCopiesMade_;
  return tex;
}

const void* SdlRenderer::InTextureFormat(const uint8_t* rgba, int w, int h) {
  if (textureFormat_ == SDL_PIXELFORMAT_RGBA32) return rgba;
  convertScratch_.resize(static_cast<size_t>(w) * h * 4);
  SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, w * 4, textureFormat_, convertScratch_.data(), w * 4);
  return convertScratch_.data();
}

bool SdlRenderer::RoomForScaledCopy(size_t bytes) {
  if (bytes > kScaledBudget) return false;
  while (scaledBytes_ + bytes > kScaledBudget) {
    ScaledCopy* oldest = nullptr;
    for (auto& [source, copies] : scaled_)
      for (auto& c : copies)
        if (c.texture && c.lastUsed < frame_ && (!oldest || c.lastUsed < oldest->lastUsed)) oldest = &c;
    if (!oldest) return false;  // all drawn this frame: the rest is scaled as it is drawn
    FreeScaledTexture(*oldest);
  }
  return true;
}

void SdlRenderer::FreeScaledTexture(ScaledCopy& copy) {
  if (!copy.texture) return;
  SDL_DestroyTexture(copy.texture);
  copy.texture = nullptr;
  scaledBytes_ -= copy.Bytes();
}

void SdlRenderer::DropScaledCopies(const void* source) {
  auto it = scaled_.find(source);
  if (it == scaled_.end()) return;
  for (auto& c : it->second) FreeScaledTexture(c);
  scaled_.erase(it);
}

void SdlRenderer::SweepScaledCopies() {
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    auto& copies = it->second;
    copies.erase(std::remove_if(copies.begin(), copies.end(),
                                [&](ScaledCopy& c) {
                                  if (frame_ - c.lastUsed <= 180) return false;
                                  FreeScaledTexture(c);
                                  return true;
                                }),
                 copies.end());
    it = copies.empty() ? scaled_.erase(it) : std::next(it);
  }
}

void SdlRenderer::DrawTexture(const TextureData& texture, const Vector2 uv[4], const Quad& quad, Color tint) {
  // An opaque texture drawn at full alpha covers what is under it: copying its pixels gives what
  // blending would, at a fraction of the software renderer's cost.
  SDL_Texture* tex = TextureFor(texture, !texture.opaque || ToByte(tint.a) != 255);
  // Drawing is cut to the screen, so the fills waiting under one that hides it all are not drawn.
  if (tex && HidesScreen(texture, uv, quad, tint)) fills_.clear();
  FlushFills();
  if (!tex) return;
  if (CopyQuad(tex, texture.width, texture.height, uv, quad, tint, &texture)) return;
  const float flat[8] = {uv[0].x, uv[0].y, uv[1].x, uv[1].y, uv[2].x, uv[2].y, uv[3].x, uv[3].y};
  Geometry(tex, quad, flat, tint);
}

void SdlRenderer::FillQuad(const Quad& quad, Color color) {
  const SDL_Color c = ToSdl(color);
  if (c.a == 0) return;
  const bool axisAligned =
      quad[0].y == quad[1].y && quad[1].x == quad[2].x && quad[2].y == quad[3].y && quad[3].x == quad[0].x;
  if (!axisAligned) {
    FlushFills();
    static const float uv[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    Geometry(nullptr, quad, uv, color);
    return;
  }
  // Upright rectangles are filled as rectangles, and runs of them in one colour in one call.
  if (!fills_.empty() && std::memcmp(&fillColor_, &c, sizeof c) != 0) FlushFills();
  fillColor_ = c;
  const float x0 = std::min(quad[0].x, quad[2].x), x1 = std::max(quad[0].x, quad[2].x);
  const float y0 = std::min(quad[0].y, quad[2].y), y1 = std::max(quad[0].y, quad[2].y);
  fills_.push_back({x0, static_cast<float>(designH_) - y1, x1 - x0, y1 - y0});
}

void SdlRenderer::FlushFills() {
  if (fills_.empty()) return;
  SDL_SetRenderDrawColor(renderer_, fillColor_.r, fillColor_.g, fillColor_.b, fillColor_.a);
  if (fillColor_.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderFillRectsF(renderer_, fills_.data(), static_cast<int>(fills_.size()));
  if (fillColor_.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  fills_.clear();
}

namespace {

int TtfStyle(FontStyle style) {
  int ttfStyle = TTF_STYLE_NORMAL;
  if (style == FontStyle::Bold || style == FontStyle::BoldAndItalic) ttfStyle |= TTF_STYLE_BOLD;
  if (style == FontStyle::Italic || style == FontStyle::BoldAndItalic) ttfStyle |= TTF_STYLE_ITALIC;
  return ttfStyle;
}

// The font of the glyphs the main font lacks (the main font has no Chinese, Japanese or Korean),
// shared by every renderer and the measuring: opened per pixel size and style on the first glyph
// that needs it, so a text the main font covers never opens it. Without the file such glyphs keep
// the main font's missing-glyph box, said once in the log.
struct FallbackFonts {
  std::string path = PlatformConfig{}.fallbackFontPath;
  bool failed = false;
  std::map<int, TTF_Font*> fonts;
  void Close() {
    if (TTF_WasInit())
      for (auto& [key, f] : fonts) TTF_CloseFont(f);
    fonts.clear();
  }
  ~FallbackFonts() { Close(); }
  TTF_Font* For(int px, FontStyle style) {
    const int key = px * 4 + static_cast<int>(style);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    if (failed || path.empty()) return nullptr;
    TTF_Font* f = TTF_WasInit() ? TTF_OpenFont(path.c_str(), px) : nullptr;
    if (!f) {
      failed = true;
      Log::Warning("fallback font \"" + path + "\" could not be opened (" + TTF_GetError() +
                   "): characters the text font lacks, such as Chinese, show as boxes (Debian's "
                   "fonts-wqy-microhei provides it)");
      return nullptr;
    }
    TTF_SetFontStyle(f, TtfStyle(style));
    fonts[key] = f;
    return f;
  }
};
FallbackFonts& Fallbacks() {
  static FallbackFonts fonts;
  return fonts;
}

}  // namespace

TTF_Font* FontFaces::Fallback() {
  if (!fallbackLooked) {
    fallbackLooked = true;
    fallback = Fallbacks().For(px, style);
  }
  return fallback;
}

namespace {

// Runs of one font in order: the main font, but the fallback for the characters the main font lacks
// and the fallback has. Text without any character past ASCII (the main font's) is one run at once.
template <typename F>
void ForEachFontRun(FontFaces& faces, std::string_view s, F&& f) {
  if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    if (!s.empty()) f(s, faces.main);
    return;
  }
  size_t start = 0;
  TTF_Font* current = nullptr;
  for (size_t i = 0; i < s.size();) {
    const size_t len = std::min(Utf8Length(static_cast<unsigned char>(s[i])), s.size() - i);
    const uint32_t cp = Utf8Decode(s, i, len);
    TTF_Font* font = faces.main;
    if (cp >= 0x80 && !TTF_GlyphIsProvided32(faces.main, cp))
      if (TTF_Font* fb = faces.Fallback(); fb && TTF_GlyphIsProvided32(fb, cp)) font = fb;
    if (current && font != current) {
      f(s.substr(start, i - start), current);
      start = i;
    }
    current = font;
    i += len;
  }
  if (current) f(s.substr(start), current);
}

// The advance of `s` drawn in its fonts.
int MeasureRuns(FontFaces& faces, std::string_view s) {
  int total = 0;
  std::string piece;
  ForEachFontRun(faces, s, [&](std::string_view run, TTF_Font* font) {
    piece.assign(run);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, piece.c_str(), &w, &h) == 0) total += w;
  });
  return total;
}

}  // namespace

TTF_Font* SdlRenderer::FontFor(int pixelSize, FontStyle style) {
  int key = pixelSize * 4 + static_cast<int>(style);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  if (fontFailed_) return nullptr;
  TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), pixelSize);
  if (!f) {
    fontFailed_ = true;  // one line, not one per text per frame
    Log::Error("font \"" + fontPath_ + "\" could not be opened: " + TTF_GetError());
    return nullptr;
  }
  int ttfStyle = TTF_STYLE_NORMAL;
  if (style == FontStyle::Bold || style == FontStyle::BoldAndItalic) ttfStyle |= TTF_STYLE_BOLD;
  if (style == FontStyle::Italic || style == FontStyle::BoldAndItalic) ttfStyle |= TTF_STYLE_ITALIC;
  TTF_SetFontStyle(f, ttfStyle);
  fonts_[key] = f;
  return f;
}

namespace {

struct Seg {
  std::string text;
  SDL_Color color;
  int x;
};
struct TextLines {
  std::vector<std::vector<Seg>> lines;
  std::vector<int> widths;
  int lineHeight = 1;
};

// The lines of a text as it is drawn in `font`: each line's segments (runs of one colour) with
// their pixel offsets, each line's width without trailing spaces, and the line height. Lines break
// at "\n" and, with wrapping, before a word that would run past `boxW` (a line keeps at least one
// word; Chinese, Japanese and Korean text breaks before any character).
void LayOutText(FontFaces& faces, const TextDraw& t, float maxAlpha, float boxW, TextLines& out) {
  out.lineHeight = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(faces.main) * t.lineSpacing)));
  auto& lines = out.lines;
  lines.assign(1, {});
  // Colours are baked in with alpha relative to the brightest run; the common alpha is applied
  // when drawing, so a text fading in and out is rendered once.
  auto measure = [&](const std::string& s) { return MeasureRuns(faces, s); };
  auto lineEnd = [&]() {
    auto& l = lines.back();
    return l.empty() ? 0 : l.back().x + measure(l.back().text);
  };
  std::string piece, word;
  for (uint32_t r = 0; r < t.runCount; ++r) {
    const TextRun& run = t.runs[r];
    if (run.begin >= t.text.size()) continue;
    std::string_view s = t.text.substr(run.begin, run.length);
    Color rc = run.color;
    rc.a = maxAlpha > 0 ? rc.a / maxAlpha : 0;
    SDL_Color color = ToSdl(rc);
    size_t i = 0;
    while (i < s.size()) {
      if (s[i] == '\n') {
        lines.emplace_back();
        ++i;
        continue;
      }
      // One piece: a word with its trailing spaces, or a single character of a spaceless script.
      size_t start = i;
      size_t len = Utf8Length(static_cast<unsigned char>(s[i]));
      if (BreaksAnywhere(Utf8Decode(s, i, len))) {
        i += len;
      } else {
        while (i < s.size() && s[i] != ' ' && s[i] != '\n') {
          size_t l = Utf8Length(static_cast<unsigned char>(s[i]));
          if (BreaksAnywhere(Utf8Decode(s, i, l))) break;
          i += l;
        }
      }
      size_t wordEnd = std::min(i, s.size());
      while (i < s.size() && s[i] == ' ') ++i;
      i = std::min(i, s.size());
      piece.assign(s.substr(start, i - start));
      if (t.wrap && !lines.back().empty()) {
        word.assign(s.substr(start, wordEnd - start));
        if (lineEnd() + measure(word) > boxW) lines.emplace_back();
      }
      auto& line = lines.back();
      if (!line.empty() && std::memcmp(&line.back().color, &color, sizeof color) == 0) {
        line.back().text += piece;
      } else {
        int x = lineEnd();
        line.push_back({piece, color, x});
      }
    }
  }
  // Line widths without trailing spaces, for alignment.
  auto& widths = out.widths;
  widths.assign(lines.size(), 0);
  for (size_t l = 0; l < lines.size(); ++l) {
    if (lines[l].empty()) continue;
    const Seg& last = lines[l].back();
    size_t endNs = last.text.find_last_not_of(' ');
    widths[l] = last.x + (endNs == std::string::npos ? 0 : measure(last.text.substr(0, endNs + 1)));
  }
}

// The fonts texts are measured in, by pixel size and style, apart from any renderer's.
struct MeasureFonts {
  std::string path = PlatformConfig{}.fontPath;
  bool failed = false;
  std::map<int, TTF_Font*> fonts;
  ~MeasureFonts() { Close(); }
  void Close() {
    if (TTF_WasInit())
      for (auto& [key, f] : fonts) TTF_CloseFont(f);
    fonts.clear();
  }
  TTF_Font* For(int px, FontStyle style) {
    const int key = px * 4 + static_cast<int>(style);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    if (failed) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
      failed = true;
      Log::Error(std::string("TTF_Init failed: ") + TTF_GetError());
      return nullptr;
    }
    TTF_Font* f = TTF_OpenFont(path.c_str(), px);
    if (!f) {
      failed = true;
      Log::Error("font \"" + path + "\" could not be opened: " + TTF_GetError());
      return nullptr;
    }
    int ttfStyle = TTF_STYLE_NORMAL;
    if (style == FontStyle::Bold || style == FontStyle::BoldAndItalic) ttfStyle |= TTF_STYLE_BOLD;
    if (style == FontStyle::Italic || style == FontStyle::BoldAndItalic) ttfStyle |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(f, ttfStyle);
    fonts[key] = f;
    return f;
  }
};
MeasureFonts& Measuring() {
  static MeasureFonts fonts;
  return fonts;
}

}  // namespace

bool SdlRenderer::RenderText(const TextDraw& t, float scale, float maxAlpha, CachedText& out) {
  int px = std::max(1, static_cast<int>(std::lround(t.fontSize * scale)));
  TTF_Font* font = FontFor(px, t.fontStyle);
  if (!font) return false;
  ++textRenders_;
  float boxW = std::max(1.0f, Length(t.quad[1] - t.quad[0]) * scale);
  float boxH = std::max(1.0f, Length(t.quad[3] - t.quad[0]) * scale);
  FontFaces faces{font, px, t.fontStyle};
  TextLines laid;
  LayOutText(faces, t, maxAlpha, boxW, laid);
  const auto& lines = laid.lines;
  const auto& widths = laid.widths;
  const int lineH = laid.lineHeight;
  int column = static_cast<int>(t.alignment) % 3, row = static_cast<int>(t.alignment) / 3;
  int totalH = lineH * static_cast<int>(lines.size());
  float yOff = row == 0 ? 0 : row == 1 ? (boxH - totalH) / 2 : boxH - totalH;
  auto lineX = [&](size_t l) { return column == 0 ? 0.0f : column == 1 ? (boxW - widths[l]) / 2 : boxW - widths[l]; };
  float bx0 = 1e9f, bx1 = -1e9f;
  for (size_t l = 0; l < lines.size(); ++l) {
    if (widths[l] == 0) continue;
    bx0 = std::min(bx0, lineX(l));
    bx1 = std::max(bx1, lineX(l) + widths[l]);
  }
  if (bx1 <= bx0) return false;  // nothing visible
  bx0 = std::floor(bx0);
  float by0 = std::floor(yOff);
  int sw = static_cast<int>(std::ceil(bx1 - bx0)) + 2, sh = totalH;
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, textureFormat_);
  if (!target) return false;
  SDL_FillRect(target, nullptr, SDL_MapRGBA(target->format, 255, 255, 255, 0));
  std::string piece;
  for (size_t l = 0; l < lines.size(); ++l) {
    for (const auto& seg : lines[l]) {
      if (seg.text.find_first_not_of(' ') == std::string::npos) continue;
      int x = static_cast<int>(std::lround(lineX(l) - bx0)) + seg.x;
      ForEachFontRun(faces, seg.text, [&](std::string_view run, TTF_Font* runFont) {
        piece.assign(run);
        int w = 0, h = 0;
        TTF_SizeUTF8(runFont, piece.c_str(), &w, &h);
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(runFont, piece.c_str(), seg.color);
        if (glyphs) {
          // Segments sit side by side, so copying (not blending) keeps the glyph alpha exact; a
          // run in the fallback font sits on the main font's baseline.
          SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
          const int baseline = runFont == font ? 0 : TTF_FontAscent(font) - TTF_FontAscent(runFont);
          SDL_Rect dst{x, static_cast<int>(l) * lineH + baseline, glyphs->w, glyphs->h};
          SDL_BlitSurface(glyphs, nullptr, target, &dst);
          SDL_FreeSurface(glyphs);
        }
        x += w;
      });
    }
  }
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, target);
  SDL_FreeSurface(target);
  if (!tex) return false;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  out.texture = tex;
  out.width = sw;
  out.height = sh;
  out.u0 = bx0 / boxW;
  out.u1 = (bx0 + sw) / boxW;
  out.v0 = by0 / boxH;
  out.v1 = (by0 + sh) / boxH;
  return true;
}

void SdlRenderer::DrawText(const TextDraw& tinted) {
  if (tinted.text.empty() || tinted.runCount == 0 || !tinted.runs) return;
  FlushFills();
  runScratch_.assign(tinted.runs, tinted.runs + tinted.runCount);
  for (auto& r : runScratch_)
    r.color = Color(r.color.r * tinted.tint.r, r.color.g * tinted.tint.g, r.color.b * tinted.tint.b,
                    r.color.a * tinted.tint.a);
  TextDraw t = tinted;
  t.runs = runScratch_.data();
  float maxAlpha = 0;
  for (uint32_t i = 0; i < t.runCount; ++i) maxAlpha = std::max(maxAlpha, t.runs[i].color.a);
  if (maxAlpha <= 0) return;
  float scale = OutputScale();
  KeyFields k{};
  k.fontPx = static_cast<int32_t>(std::lround(t.fontSize * scale));
  k.boxW = static_cast<int32_t>(std::lround(Length(t.quad[1] - t.quad[0]) * scale));
  k.boxH = static_cast<int32_t>(std::lround(Length(t.quad[3] - t.quad[0]) * scale));
  k.lineSpacing1000 = static_cast<int32_t>(std::lround(t.lineSpacing * 1000));
  k.runCount = t.runCount;
  k.alignment = static_cast<uint8_t>(t.alignment);
  k.style = static_cast<uint8_t>(t.fontStyle);
  k.wrap = t.wrap;
  keyScratch_.assign(reinterpret_cast<const char*>(&k), sizeof k);
  for (uint32_t i = 0; i < t.runCount; ++i) {
    Color c = t.runs[i].color;
    KeyRun kr{t.runs[i].begin, t.runs[i].length, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a / maxAlpha)};
    keyScratch_.append(reinterpret_cast<const char*>(&kr), sizeof kr);
  }
  keyScratch_.append(t.text);
  auto it = textCache_.find(keyScratch_);
  if (it == textCache_.end()) {
    CachedText entry;
    if (!RenderText(t, scale, maxAlpha, entry)) entry.texture = nullptr;
    it = textCache_.emplace(keyScratch_, entry).first;
  }
  CachedText& e = it->second;
  e.lastUsed = frame_;
  if (!e.texture) return;
  // Box-normalised (u, v from the top) to screen, bilinear over the box's quad.
  const Quad& q = t.quad;
  auto at = [&](float u, float vTop) {
    float v = 1 - vTop;
    Vector2 bottom = q[0] + (q[1] - q[0]) * u;
    Vector2 top = q[3] + (q[2] - q[3]) * u;
    return bottom + (top - bottom) * v;
  };
  Quad mapped{at(e.u0, e.v1), at(e.u1, e.v1), at(e.u1, e.v0), at(e.u0, e.v0)};
  static const Vector2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  if (CopyQuad(e.texture, e.width, e.height, uv, mapped, Color(1, 1, 1, maxAlpha))) return;
  static const float flat[8] = {0, 1, 1, 1, 1, 0, 0, 0};
  Geometry(e.texture, mapped, flat, Color(1, 1, 1, maxAlpha));
}

void SdlRenderer::SetClip(const Rect* r) {
  FlushFills();
  if (!r) {
    if (clipped_) SDL_RenderSetClipRect(renderer_, nullptr);
    clipped_ = false;
    return;
  }
  SDL_Rect rect{static_cast<int>(std::floor(r->x)), static_cast<int>(std::floor(designH_ - (r->y + r->height))),
                static_cast<int>(std::ceil(r->width)), static_cast<int>(std::ceil(r->height))};
  // An empty clip would read as "no clip" to SDL; a 1-pixel rect off screen hides everything.
  if (rect.w <= 0 || rect.h <= 0) rect = {-10, -10, 1, 1};
  SDL_RenderSetClipRect(renderer_, &rect);
  clipped_ = true;
}

void SdlRenderer::EndFrame() {
  FlushFills();
  SDL_RenderFlush(renderer_);
  // Texts and scaled copies not drawn for a few seconds give their textures back.
  if (frame_ % 60 != 0) return;
  SweepScaledCopies();
  for (auto it = textCache_.begin(); it != textCache_.end();) {
    if (frame_ - it->second.lastUsed > 180) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = textCache_.erase(it);
    } else {
      ++it;
    }
  }
}

bool SdlRenderer::SavePng(const std::string& path) const {
  if (!surface_) return false;
  if (IMG_SavePNG(surface_, path.c_str()) != 0) {
    Log::Error("screenshot \"" + path + "\" could not be written: " + IMG_GetError());
    return false;
  }
  return true;
}

bool SdlRenderer::ReadPixel(int x, int y, uint8_t rgba[4]) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return false;
  Uint32 pixel;
  std::memcpy(&pixel, static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4, 4);
  SDL_GetRGBA(pixel, surface_->format, &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
  return true;
}

}  // namespace engine::sdl

namespace engine {

namespace {
bool FromSurface(SDL_Surface* loaded, const std::string& name, TextureData& out) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return false;
  out.name = name;
  out.width = rgba->w;
  out.height = rgba->h;
  out.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(out.rgba.data() + static_cast<size_t>(y) * rgba->w * 4,
                static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch, rgba->w * 4);
  out.backendHandle.reset();
  SDL_FreeSurface(rgba);
  return true;
}
}  // namespace

bool LoadImageFile(const std::string& path, TextureData& out) {
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) {
    Log::Error("image \"" + path + "\" could not be read: " + IMG_GetError());
    return false;
  }
  return FromSurface(s, path, out);
}

bool DecodeImage(const uint8_t* bytes, size_t size, TextureData& out) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!s) {
    Log::Error(std::string("image could not be decoded: ") + IMG_GetError());
    return false;
  }
  return FromSurface(s, out.name, out);
}

TextExtent MeasureText(std::string_view text, float fontSize, float lineSpacing, FontStyle style, bool wrap,
                       float boxWidth, float scale) {
  TextExtent out;
  if (text.empty() || scale <= 0) return out;
  TTF_Font* font = sdl::Measuring().For(std::max(1, static_cast<int>(std::lround(fontSize * scale))), style);
  if (!font) return out;
  const TextRun run{0, static_cast<uint32_t>(text.size()), Color::white()};
  TextDraw t;
  t.text = text;
  t.runs = &run;
  t.runCount = 1;
  t.fontSize = fontSize;
  t.lineSpacing = lineSpacing;
  t.fontStyle = style;
  t.wrap = wrap;
  const int px = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
  sdl::FontFaces faces{font, px, style};
  sdl::TextLines laid;
  sdl::LayOutText(faces, t, 1, std::max(1.0f, boxWidth * scale), laid);
  for (int w : laid.widths) out.width = std::max(out.width, w / scale);
  out.lines = static_cast<int>(laid.lines.size());
  out.height = laid.lineHeight * out.lines / scale;
  return out;
}

void SetFallbackFontPath(std::string path) {
  sdl::FallbackFonts& f = sdl::Fallbacks();
  if (f.path == path) return;
  f.Close();
  f.path = std::move(path);
  f.failed = false;
}

void SetMeasureFontPath(std::string path) {
  sdl::MeasureFonts& m = sdl::Measuring();
  if (m.path == path) return;
  m.Close();
  m.path = std::move(path);
  m.failed = false;
}

}  // namespace engine
