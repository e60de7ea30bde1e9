// Pixels the game draws: decoded RGBA textures and sprites that name a rectangle of one. Bundles
// produce them, Image/SpriteRenderer components hold them, the renderer uploads them lazily.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

struct TextureData {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, rows top to bottom
  // Every pixel's alpha is full (set where the pixels are made; false when not known), so a
  // renderer may draw it without blending.
  bool opaque = false;
  // Backend cache (an uploaded texture); owned and released by the renderer.
  mutable std::shared_ptr<void> backendHandle;
};

class Sprite {
 public:
  std::string name;
  std::shared_ptr<const TextureData> texture;
  Rect rect;                   // in texture pixels, origin top-left
  Vector2 pivot{0.5f, 0.5f};   // normalised
  float pixelsPerUnit = 1.0f;  // world units equal design pixels
  // Nine-slice insets in texture pixels, for sliced drawing.
  struct Border {
    float left = 0, bottom = 0, right = 0, top = 0;
  } border;
  Vector2 size() const { return {rect.width, rect.height}; }
};
using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace engine
