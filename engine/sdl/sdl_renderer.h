// The one renderer of both platforms, over SDL_Renderer: the window's accelerated renderer, or a
// software renderer drawing into a memory surface (headless runs and screenshots). Private to
// engine/.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render.h"

namespace engine::sdl {

// The fonts one text is drawn in at one pixel size and style: the main font, and the fallback for
// the characters it lacks, looked up on the first such character.
struct FontFaces {
  TTF_Font* main;
  int px;
  FontStyle style;
  TTF_Font* fallback = nullptr;
  bool fallbackLooked = false;
  TTF_Font* Fallback();
};

class SdlRenderer final : public Renderer {
 public:
  // Draws through `renderer` (not owned), showing `designW` x `designH` letterboxed.
  SdlRenderer(SDL_Renderer* renderer, int designW, int designH, std::string fontPath);
  // A software renderer into its own `outW` x `outH` surface; nullptr (with a log line) on failure.
  static std::unique_ptr<SdlRenderer> CreateOffscreen(int outW, int outH, int designW, int designH,
                                                      std::string fontPath);
  ~SdlRenderer() override;

  void BeginFrame(Color clear) override;
  void DrawTexture(const TextureData& texture, const Vector2 uv[4], const Quad& quad, Color tint) override;
  void FillQuad(const Quad& quad, Color color) override;
  void DrawText(const TextDraw& text) override;
  void SetClip(const Rect* screenRect) override;
  void EndFrame() override;
  Vector2 ScreenSize() const override { return {static_cast<float>(designW_), static_cast<float>(designH_)}; }

  // Offscreen only: the pixels drawn so far (rows top to bottom, in the surface's own format) and
  // saving them as PNG.
  SDL_Surface* surface() const { return surface_; }
  bool SavePng(const std::string& path) const;
  bool ReadPixel(int x, int y, uint8_t rgba[4]) const;

  RenderStats Stats() const override {
    return {textRenders_, textureUploads_, textCache_.size(), scaledCopiesMade_, scaledBytes_};
  }

  // The software renderer's copies of sprites at the size they are drawn at; `source` is the
  // texture's upload record, whose copies go with it.
  void DropScaledCopies(const void* source);

 private:
  struct CachedText {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // the texture's extent in box-normalised units
    int64_t lastUsed = 0;
  };
  // A copy of part of a texture made at one size (software only): scaling is the software
  // renderer's slow path, so a sprite drawn again and again at one size is copied from this.
  struct ScaledCopy {
    SDL_Rect src;                    // the part of the texture
    int w, h;                        // target pixels
    SDL_Texture* texture = nullptr;  // none while the size has been asked for only once
    int64_t lastUsed = 0;
    size_t Bytes() const { return static_cast<size_t>(w) * h * 4; }
  };

  // The texture's upload for this renderer (made at first use), set to blend or to copy.
  SDL_Texture* TextureFor(const TextureData& data, bool blend);
  // The copy of `src` of `data` at `w` x `h` target pixels, or nullptr to scale as it is drawn.
  SDL_Texture* ScaledCopyFor(const TextureData& data, const SDL_Rect& src, int w, int h);
  SDL_Texture* MakeScaledCopy(const TextureData& data, const SDL_Rect& src, int w, int h);
  // `rgba` rows in textureFormat_ (converted into a scratch buffer when that differs).
  const void* InTextureFormat(const uint8_t* rgba, int w, int h);
  // Makes room for `bytes` of copies by dropping those not drawn this frame, oldest first.
  bool RoomForScaledCopy(size_t bytes);
  // Gives a copy's texture back (the size stays noted).
  void FreeScaledTexture(ScaledCopy& copy);
  void SweepScaledCopies();
  // Draws the upright fills collected since the last other drawing (the frame's clear colour first).
  void FlushFills();
  // No letterbox bars: the design area covers every output pixel.
  bool DesignAreaFillsOutput() const;
  // `texture` drawn so replaces every pixel of the screen.
  bool HidesScreen(const TextureData& texture, const Vector2 uv[4], const Quad& quad, Color tint) const;
  TTF_Font* FontFor(int pixelSize, FontStyle style);
  bool RenderText(const TextDraw& t, float scale, float maxAlpha, CachedText& out);
  // `source` (sprites only) lets the software renderer copy from a copy made at the drawn size.
  bool CopyQuad(SDL_Texture* tex, int texW, int texH, const Vector2 uv[4], const Quad& quad, Color tint,
                const TextureData* source = nullptr);
  void Geometry(SDL_Texture* tex, const Quad& quad, const float uv[8], Color tint);
  float OutputScale() const;

  SDL_Renderer* renderer_;
  SDL_Surface* surface_ = nullptr;  // offscreen target, owned
  bool ownsRenderer_ = false;
  uint64_t id_;
  int designW_, designH_;
  std::string fontPath_;
  bool fontFailed_ = false;
  std::map<int, TTF_Font*> fonts_;  // by pixel size * 4 + style
  std::unordered_map<std::string, CachedText> textCache_;
  std::string keyScratch_;
  std::vector<TextRun> runScratch_;  // tinted run colours of the text being drawn
  bool clipped_ = false;
  std::vector<SDL_FRect> fills_;  // upright fills waiting, all of fillColor_
  SDL_Color fillColor_{};
  int64_t frame_ = 0;
  int textRenders_ = 0, textureUploads_ = 0;
  bool software_ = false;
  Uint32 textureFormat_ = SDL_PIXELFORMAT_RGBA32;
  std::vector<uint8_t> convertScratch_, scaledScratch_;
  // Scaled copies by the source's upload record, their pixels at most kScaledBudget bytes (some
  // eighteen full copies of a 540 x 1200 target).
  static constexpr size_t kScaledBudget = size_t{48} << 20;
  std::unordered_map<const void*, std::vector<ScaledCopy>> scaled_;
  size_t scaledBytes_ = 0;
  int scaledCopiesMade_ = 0;
};

}  // namespace engine::sdl
