#include "engine/material.h"

#include <unordered_map>

namespace engine {

MaterialPtr Material::GreySprite() {
  static const MaterialPtr m = std::make_shared<const Material>("Sprites/Grey", Shader::GreySprite);
  return m;
}

MaterialPtr Material::GreyImage() {
  static const MaterialPtr m = std::make_shared<const Material>("UI/Grey", Shader::GreyImage);
  return m;
}

MaterialPtr Material::Find(std::string_view name) {
  if (name == GreySprite()->name) return GreySprite();
  if (name == GreyImage()->name) return GreyImage();
  return nullptr;
}

namespace {
struct GreyEntry {
  std::weak_ptr<const TextureData> source;
  std::shared_ptr<const TextureData> grey;
};
std::unordered_map<const TextureData*, GreyEntry>& GreyCache() {
  static std::unordered_map<const TextureData*, GreyEntry> cache;
  return cache;
}
}  // namespace

std::shared_ptr<const TextureData> GreyTextureOf(const std::shared_ptr<const TextureData>& texture) {
  if (!texture) return nullptr;
  auto& cache = GreyCache();
  auto it = cache.find(texture.get());
  // An address can be reused by a new texture once the old one is gone.
  if (it != cache.end() && it->second.source.lock() == texture) return it->second.grey;
  if (cache.size() > 64)
    for (auto i = cache.begin(); i != cache.end();) i = i->second.source.expired() ? cache.erase(i) : std::next(i);
  auto grey = std::make_shared<TextureData>();
  grey->name = texture->name + "#grey";
  grey->width = texture->width;
  grey->height = texture->height;
  grey->rgba = texture->rgba;
  for (size_t p = 0; p + 3 < grey->rgba.size(); p += 4) {
    const float y = 0.299f * grey->rgba[p] + 0.587f * grey->rgba[p + 1] + 0.114f * grey->rgba[p + 2];
    const uint8_t v = static_cast<uint8_t>(y + 0.5f >= 255.0f ? 255.0f : y + 0.5f);
    grey->rgba[p] = grey->rgba[p + 1] = grey->rgba[p + 2] = v;
  }
  cache[texture.get()] = {texture, grey};
  return grey;
}

void ClearGreyTextures() { GreyCache().clear(); }
size_t GreyTextureCount() { return GreyCache().size(); }

}  // namespace engine
