#include "engine/material.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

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
// One grey copy per source texture, the size of the source, greyed only where a sprite asked for
// it: greying a whole 2048-pixel atlas on the first grey draw stalled that frame, while a
// greyed button needs only its own rectangle.
struct GreyEntry {
  std::weak_ptr<const TextureData> source;
  std::shared_ptr<TextureData> grey;
  bool whole = false;
  std::unordered_set<uint64_t> rects;  // packed integer bounds already greyed
};
std::unordered_map<const TextureData*, GreyEntry>& GreyCache() {
  static std::unordered_map<const TextureData*, GreyEntry> cache;
  return cache;
}

void GreyPixels(const TextureData& from, TextureData& to, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y) {
    const size_t row = static_cast<size_t>(y) * static_cast<size_t>(from.width) * 4;
    for (int x = x0; x < x1; ++x) {
      const size_t p = row + static_cast<size_t>(x) * 4;
      const float l = 0.299f * from.rgba[p] + 0.587f * from.rgba[p + 1] + 0.114f * from.rgba[p + 2];
      const uint8_t v = static_cast<uint8_t>(l + 0.5f >= 255.0f ? 255.0f : l + 0.5f);
      to.rgba[p] = to.rgba[p + 1] = to.rgba[p + 2] = v;
      to.rgba[p + 3] = from.rgba[p + 3];
    }
  }
}

GreyEntry* EntryFor(const std::shared_ptr<const TextureData>& texture) {
  auto& cache = GreyCache();
  auto it = cache.find(texture.get());
  // An address can be reused by a new texture once the old one is gone.
  if (it != cache.end() && it->second.source.lock() == texture) return &it->second;
  if (cache.size() > 64)
    for (auto i = cache.begin(); i != cache.end();) i = i->second.source.expired() ? cache.erase(i) : std::next(i);
  GreyEntry e;
  e.source = texture;
  e.grey = std::make_shared<TextureData>();
  e.grey->name = texture->name + "#grey";
  e.grey->width = texture->width;
  e.grey->height = texture->height;
  e.grey->rgba.assign(texture->rgba.size(), 0);
  auto& slot = cache[texture.get()];
  slot = std::move(e);
  return &slot;
}

bool Readable(const TextureData& t) {
  return t.width > 0 && t.height > 0 &&
         t.rgba.size() >= static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4;
}
}  // namespace

std::shared_ptr<const TextureData> GreyTextureOf(const std::shared_ptr<const TextureData>& texture) {
  if (!texture) return nullptr;
  GreyEntry* e = EntryFor(texture);
  if (!e->whole) {
    if (Readable(*texture)) GreyPixels(*texture, *e->grey, 0, 0, texture->width, texture->height);
    e->whole = true;
    e->grey->backendHandle.reset();
  }
  return e->grey;
}

std::shared_ptr<const TextureData> GreyTextureOf(const std::shared_ptr<const TextureData>& texture, const Rect& rect) {
  if (!texture) return nullptr;
  GreyEntry* e = EntryFor(texture);
  if (e->whole || !Readable(*texture)) return e->grey;
  const int x0 = std::clamp(static_cast<int>(std::floor(rect.x)), 0, texture->width);
  const int y0 = std::clamp(static_cast<int>(std::floor(rect.y)), 0, texture->height);
  const int x1 = std::clamp(static_cast<int>(std::ceil(rect.x + rect.width)), x0, texture->width);
  const int y1 = std::clamp(static_cast<int>(std::ceil(rect.y + rect.height)), y0, texture->height);
  const uint64_t key = (static_cast<uint64_t>(x0) << 48) | (static_cast<uint64_t>(y0) << 32) |
                       (static_cast<uint64_t>(x1) << 16) | static_cast<uint64_t>(y1);
  if (e->rects.insert(key).second) {
    GreyPixels(*texture, *e->grey, x0, y0, x1, y1);
    // The uploaded copy no longer matches: the renderer uploads it again.
    e->grey->backendHandle.reset();
  }
  return e->grey;
}

void ClearGreyTextures() { GreyCache().clear(); }
size_t GreyTextureCount() { return GreyCache().size(); }

}  // namespace engine
