// Drawing one frame. The scene is walked into a DrawList (engine/draw_list.h, world coordinates);
// RenderDrawList maps it through the camera to screen points and hands it to a Renderer. Screen
// points are the game's screen pixels (the design resolution, 1080 x 2400 by default): x to the
// right and y up from the bottom-left corner, like the screen positions input reports. The
// platform shows that screen letterboxed in the window or draws it into an offscreen target.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/draw_list.h"
#include "engine/math.h"
#include "engine/sprite.h"

namespace engine {

class Camera;

// Corners in the order bottom-left, bottom-right, top-right, top-left (screen points).
using Quad = std::array<Vector2, 4>;

struct TextDraw {
  std::string_view text;          // plain UTF-8, no tags
  const TextRun* runs = nullptr;  // colour runs covering `text` in order
  uint32_t runCount = 0;
  Color tint;             // multiplies every run's colour (canvas-group alpha)
  float fontSize = 32;    // screen points
  float lineSpacing = 1;  // multiple of the font's line height
  TextAnchor alignment = TextAnchor::UpperLeft;
  FontStyle fontStyle = FontStyle::Normal;
  bool wrap = true;  // break lines at the box width; otherwise lines run past it
  Quad quad;         // the text box on screen (may be scaled or rotated)
};

// What a renderer did so far: lets tests and benchmarks see that unchanged text and textures are
// not rendered or uploaded again.
struct RenderStats {
  int textRenders = 0;         // text layouts rendered into a texture (cache misses)
  int textureUploads = 0;      // textures uploaded from TextureData
  size_t cachedTexts = 0;      // text textures currently kept
  int scaledCopies = 0;        // sprite copies made at the size they are drawn at (software renderer)
  size_t scaledCopyBytes = 0;  // the pixels of those kept
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void BeginFrame(Color clear) = 0;
  // `uv` per corner, normalised, origin top-left.
  virtual void DrawTexture(const TextureData& texture, const Vector2 uv[4], const Quad& quad, Color tint) = 0;
  virtual void FillQuad(const Quad& quad, Color color) = 0;
  virtual void DrawText(const TextDraw& text) = 0;
  // Cuts what follows to a screen rectangle; nullptr draws everywhere.
  virtual void SetClip(const Rect* screenRect) = 0;
  virtual void EndFrame() = 0;
  // The screen size the output shows.
  virtual Vector2 ScreenSize() const = 0;
  virtual RenderStats Stats() const = 0;
};

// Draws every item of `list` in order, world to screen through `camera`.
void RenderDrawList(Renderer& renderer, const DrawList& list, const Camera& camera);
// Draws `count` items in order through `camera`.
void RenderDrawItems(Renderer& renderer, const DrawItem* items, size_t count, const Camera& camera);
// Draws each pass of the frame in order through its own camera.
void RenderFrame(Renderer& renderer, const FrameDrawList& frame);

// The quad of an axis-aligned screen rectangle.
inline Quad RectQuad(const Rect& r) {
  return {Vector2{r.x, r.y}, Vector2{r.x + r.width, r.y}, Vector2{r.x + r.width, r.y + r.height},
          Vector2{r.x, r.y + r.height}};
}

// Reads a PNG (or any format the image decoder knows) into RGBA rows, top to bottom. False with a
// log line when the file is missing or not an image.
bool LoadImageFile(const std::string& path, TextureData& out);
bool DecodeImage(const uint8_t* bytes, size_t size, TextureData& out);

}  // namespace engine
