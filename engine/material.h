// How a renderer colours what it draws. Only built-in materials exist, looked up by the names
// templates give them; no material (nullptr) is the default drawing.
//   "Sprites/Grey" (sprite renderers): the tint's alpha is the share of the sprite's own colours,
//     the rest is its grey; the sprite itself stays opaque. Under (1, 1, 1, 0) it is all grey,
//     under opaque white it shows its own colours, so greying and restoring keep the material.
//   "UI/Grey" (canvas images): always grey, tinted and faded as usual.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/sprite.h"

namespace engine {

class Material {
 public:
  enum class Shader { Default = 0, GreySprite = 1, GreyImage = 2 };
  Material(std::string name, Shader shader) : name(std::move(name)), shader(shader) {}
  const std::string name;
  const Shader shader;

  // The built-in material of that name, or nullptr.
  static std::shared_ptr<const Material> Find(std::string_view name);
  static std::shared_ptr<const Material> GreySprite();
  static std::shared_ptr<const Material> GreyImage();
};
using MaterialPtr = std::shared_ptr<const Material>;

// The luminance copy of a texture, kept while the texture lives: every pixel greyed, alpha kept.
std::shared_ptr<const TextureData> GreyTextureOf(const std::shared_ptr<const TextureData>& texture);
// The grey copy of one rectangle of a texture (in texture pixels, widened to whole pixels and
// clipped to the texture), made the first time it is asked for, so a grey sprite costs its own
// size and not its atlas's. The copy has a clear pixel on each side where the texture goes on;
// (x, y) is where its top-left pixel sits in the texture. A rectangle covering the whole texture
// gets the whole copy.
struct GreyCopy {
  std::shared_ptr<const TextureData> texture;
  int x = 0, y = 0;
};
GreyCopy GreyCopyOf(const std::shared_ptr<const TextureData>& texture, const Rect& rect);
// Forgets the grey copies (tests).
void ClearGreyTextures();
size_t GreyTextureCount();

}  // namespace engine
