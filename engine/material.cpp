#include "engine/material.h"

#include <algorithm>
#include <cmath>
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
// The grey copies of one source texture: the whole one, and one per rectangle a grey sprite asked
// for, each the size of its rectangle. A page-sized copy cleared and greyed piece by piece cost a
// clear of the whole page (and a new upload of it) at every new grey sprite of an atlas.
struct GreyEntry {
  std::weak_ptr<const TextureData> source;
  std::shared_ptr<TextureData> whole;
  std::unordered_map<uint64_t, GreyCopy> rects;  // by packed integer bounds
};
std::unordered_map<const TextureData*, GreyEntry>& GreyCache() {
  static std::unordered_map<const TextureData*, GreyEntry> cache;
  return cache;
}

// Greys the source's pixels [x0, x1) x [y0, y1) into `to` with that block's top-left at (tx, ty).
void GreyPixels(const TextureData& from, int x0, int y0, int x1, int y1, TextureData& to, int tx, int ty) {
  for (int y = y0; y < y1; ++y) {
    const uint8_t* src = from.rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(from.width) + x0) * 4;
    uint8_t* dst = to.rgba.data() + (static_cast<size_t>(y - y0 + ty) * static_cast<size_t>(to.width) + tx) * 4;
    for (int x = x0; x < x1; ++x, src += 4, dst += 4) {
      const float l = 0.299f * src[0] + 0.587f * src[1] + 0.114f * src[2];
      const uint8_t v = static_cast<uint8_t>(l + 0.5f >= 255.0f ? 255.0f : l + 0.5f);
      dst[0] = dst[1] = dst[2] = v;
      dst[3] = src[3];
    }
  }
}

std::shared_ptr<TextureData> BlankCopy(const TextureData& source, int width, int height) {
  auto t = std::make_shared<TextureData>();
  t->name = source.name + "#grey";
  t->width = width;
  t->height = height;
  t->rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  return t;
}

GreyEntry& EntryFor(const std::shared_ptr<const TextureData>& texture) {
  auto& cache = GreyCache();
  auto it = cache.find(texture.get());
  // An address can be reused by a new texture once the old one is gone.
  if (it != cache.end() && it->second.source.lock() == texture) return it->second;
  if (cache.size() > 64)
    for (auto i = cache.begin(); i != cache.end();) i = i->second.source.expired() ? cache.erase(i) : std::next(i);
  auto& slot = cache[texture.get()];
  slot = GreyEntry{};
  slot.source = texture;
  return slot;
}

bool Readable(const TextureData& t) {
  return t.width > 0 && t.height > 0 &&
         t.rgba.size() >= static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4;
}
}  // namespace

std::shared_ptr<const TextureData> GreyTextureOf(const std::shared_ptr<const TextureData>& texture) {
  if (!texture) return nullptr;
  GreyEntry& e = EntryFor(texture);
  if (!e.whole) {
    if (Readable(*texture)) {
      e.whole = BlankCopy(*texture, texture->width, texture->height);
      GreyPixels(*texture, 0, 0, texture->width, texture->height, *e.whole, 0, 0);
    } else {
      e.whole = BlankCopy(*texture, 0, 0);
    }
  }
  return e.whole;
}

GreyCopy GreyCopyOf(const std::shared_ptr<const TextureData>& texture, const Rect& rect) {
  if (!texture) return {};
  if (!Readable(*texture)) return {GreyTextureOf(texture), 0, 0};
  const int x0 = std::clamp(static_cast<int>(std::floor(rect.x)), 0, texture->width);
  const int y0 = std::clamp(static_cast<int>(std::floor(rect.y)), 0, texture->height);
  const int x1 = std::clamp(static_cast<int>(std::ceil(rect.x + rect.width)), x0, texture->width);
  const int y1 = std::clamp(static_cast<int>(std::ceil(rect.y + rect.height)), y0, texture->height);
  if (x0 == 0 && y0 == 0 && x1 == texture->width && y1 == texture->height) return {GreyTextureOf(texture), 0, 0};
  GreyEntry& e = EntryFor(texture);
  const uint64_t key = (static_cast<uint64_t>(x0) << 48) | (static_cast<uint64_t>(y0) << 32) |
                       (static_cast<uint64_t>(x1) << 16) | static_cast<uint64_t>(y1);
  auto it = e.rects.find(key);
  if (it != e.rects.end()) return it->second;
  // A clear pixel around the rectangle wherever the source goes on: filtering at the sprite's
  // edge blends with clear, as it did when the copy was a mostly clear page; at the source's own
  // edge the sampler clamps in both.
  const int left = x0 > 0 ? 1 : 0, top = y0 > 0 ? 1 : 0;
  const int right = x1 < texture->width ? 1 : 0, bottom = y1 < texture->height ? 1 : 0;
  auto copy = BlankCopy(*texture, x1 - x0 + left + right, y1 - y0 + top + bottom);
  GreyPixels(*texture, x0, y0, x1, y1, *copy, left, top);
  GreyCopy c{std::move(copy), x0 - left, y0 - top};
  e.rects.emplace(key, c);
  return c;
}

void ClearGreyTextures() { GreyCache().clear(); }
size_t GreyTextureCount() { return GreyCache().size(); }

}  // namespace engine
