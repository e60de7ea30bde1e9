// Generates the placeholder art of the game at build time from a small JSON description: item
// sprites (a coloured shape per chain with its level number), window panels, buttons and icons,
// packed into sprite atlases that bundle_pack then puts into their bundles.
//   gen_art <art.json> <out dir>
// Writes <out dir>/<bundle>/<atlas>.png and <atlas>.atlas for every atlas of the description.
//
// Description: {"font": "<ttf path>", "atlases": [{"bundle": "ui/ui_demo", "name": "UIDemoAtlas",
//   "items": {"size": 96, "chains": [{"name": "Flower", "shape": "circle", "color": "#e8789a",
//             "levels": 5}]},                                  -> sprites "Flower_1".."Flower_5"
//   (a chain's optional "first" sets its first level: "first": 0, "levels": 3 -> "Flower_0".."Flower_2")
//   "panels": [{"name", "size": [w, h], "color", "border", "radius"}],
//   "buttons": [{"name", "size": [w, h], "color", "border", "radius", "label"}],
//   "icons": [{"name", "size", "shape", "color", "glyph"}]}]}
// An atlas's optional "pixelsPerUnit" (default 1) is the texture pixels per world unit of its
// sprites, for sprites drawn on scaled-up world objects.
// Shapes: circle, square, diamond, triangle, hexagon, star; for icons also the gift boxes gift,
// giftopen (without its lid) and giftlid.
//
// Pictures: with "pictureFont" (a colour bitmap font, drawn at "pictureFontSize", default 109) a
// chain's "pictures" (one per level) and an icon's "picture" replace the shape. A picture is one
// glyph ("🧰") or a list of layers drawn in order: {"glyph", "size", "at", "hue", "alpha",
// "color"} (size a fraction of the sprite, default 0.96; at the centre in -1..1 with y down; hue a
// rotation in degrees; alpha 0..1; color draws the glyph's outline filled with that colour) or {"shape", "color",
// "size", "at", "ring"} (a backdrop with a darker rim, or only a rim "ring" wide; size may be [w, h]; colours may carry
// alpha, "#rrggbbaa"). An icon's "badge" is a short text in a small disc, as a chain's level is. When the picture font
// cannot be opened every sprite keeps its shape and one warning says so: the build never fails for want of the font.
// The same inputs give byte-identical atlases.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Rgba {
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

Rgba ParseColor(const json& j, Rgba fallback) {
  if (!j.is_string()) return fallback;
  std::string s = j.get<std::string>();
  if (!s.empty() && s[0] == '#') s = s.substr(1);
  if (s.size() != 6 && s.size() != 8) return fallback;
  auto hex = [&](int i) { return static_cast<uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16)); };
  Rgba c{hex(0), hex(2), hex(4), 255};
  if (s.size() == 8) c.a = hex(6);
  return c;
}

Rgba Shade(Rgba c, float f) {  // f < 1 darker, > 1 lighter
  auto ch = [&](uint8_t v) {
    float x = f <= 1 ? v * f : v + (255 - v) * (f - 1);
    return static_cast<uint8_t>(std::clamp(x, 0.0f, 255.0f));
  };
  return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0) {}
  int w() const { return w_; }
  int h() const { return h_; }
  std::vector<uint8_t>& pixels() { return px_; }

  void Blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0) return;
    uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    const float sa = c.a / 255.0f * std::min(coverage, 1.0f);
    const float da = p[3] / 255.0f;
    const float oa = sa + da * (1 - sa);
    if (oa <= 0) return;
    auto mix = [&](uint8_t s, uint8_t d) {
      return static_cast<uint8_t>(std::lround((s * sa + d * da * (1 - sa)) / oa));
    };
    p[0] = mix(c.r, p[0]);
    p[1] = mix(c.g, p[1]);
    p[2] = mix(c.b, p[2]);
    p[3] = static_cast<uint8_t>(std::lround(oa * 255));
  }

  // Fills the region of a box where `inside(u, v)` holds, u and v running -1..1 across it;
  // 4x4 samples per pixel smooth the edges.
  void Fill(int bx, int by, int bw, int bh, Rgba c, const std::function<bool(float, float)>& inside) {
    for (int y = by; y < by + bh; ++y)
      for (int x = bx; x < bx + bw; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) {
            const float u = ((x - bx) + (sx + 0.5f) / 4) / bw * 2 - 1;
            const float v = ((y - by) + (sy + 0.5f) / 4) / bh * 2 - 1;
            if (inside(u, v)) ++hits;
          }
        Blend(x, y, c, hits / 16.0f);
      }
  }

  void Paste(const Canvas& src, int dx, int dy) {
    for (int y = 0; y < src.h_; ++y)
      std::copy_n(&src.px_[static_cast<size_t>(y) * src.w_ * 4], src.w_ * 4,
                  &px_[(static_cast<size_t>(y + dy) * w_ + dx) * 4]);
  }

 private:
  int w_, h_;
  std::vector<uint8_t> px_;
};

// Shape test in -1..1 units, scaled by `s` (1 = touches the box).
std::function<bool(float, float)> Shape(const std::string& name, float s) {
  constexpr float kPi = 3.14159265f;
  if (name == "square")
    return [s](float u, float v) {
      const float r = 0.25f * s, hx = std::fabs(u) - (s - r), hy = std::fabs(v) - (s - r);
      return (hx <= 0 && std::fabs(v) <= s) || (hy <= 0 && std::fabs(u) <= s) || (hx * hx + hy * hy <= r * r);
    };
  if (name == "diamond") return [s](float u, float v) { return std::fabs(u) + std::fabs(v) <= s; };
  if (name == "triangle")
    return [s](float u, float v) {
      const float t = (v / s + 1) / 2;  // 0 at the apex, 1 at the base
      return t >= 0.05f && t <= 1 && std::fabs(u) <= s * t;
    };
  if (name == "hexagon")
    return [s](float u, float v) {
      const float x = std::fabs(u), y = std::fabs(v);
      return y <= s * 0.866f && 0.866f * x + 0.5f * y <= s * 0.866f;
    };
  if (name == "star")
    return [s, kPi](float u, float v) {
      const float r = std::sqrt(u * u + v * v) / s;
      float a = std::atan2(u, -v);
      const float sector = 2 * kPi / 5;
      a = std::fmod(a + 2 * kPi, sector) / sector;  // 0..1 within one point
      const float tip = std::fabs(a - 0.5f) * 2;    // 0 at a point's middle, 1 between points
      return r <= 1.0f - 0.55f * tip;
    };
  return [s](float u, float v) { return u * u + v * v <= s * s; };  // circle
}

std::function<bool(float, float)> RoundRect(int w, int h, float radius, float inset) {
  return [=](float u, float v) {
    const float x = std::fabs(u) * w / 2, y = std::fabs(v) * h / 2;  // pixels from the centre
    const float hw = w / 2.0f - inset, hh = h / 2.0f - inset, r = std::max(0.0f, radius - inset);
    if (x > hw || y > hh) return false;
    const float dx = x - (hw - r), dy = y - (hh - r);
    return dx <= 0 || dy <= 0 || dx * dx + dy * dy <= r * r;
  };
}

class Fonts {
 public:
  explicit Fonts(std::string path) : path_(std::move(path)) {}
  ~Fonts() {
    for (auto& [size, f] : open_) TTF_CloseFont(f);
  }
  TTF_Font* Get(int size) {
    for (auto& [s, f] : open_)
      if (s == size) return f;
    TTF_Font* f = TTF_OpenFont(path_.c_str(), size);
    if (!f) {
      std::fprintf(stderr, "gen_art: cannot open font %s: %s\n", path_.c_str(), TTF_GetError());
      std::exit(1);
    }
    open_.emplace_back(size, f);
    return f;
  }

 private:
  std::string path_;
  std::vector<std::pair<int, TTF_Font*>> open_;
};

// The colour picture font: glyphs rendered once at the font's bitmap size and kept as RGBA,
// cropped to what they cover, then scaled down into each sprite.
class Pictures {
 public:
  struct Glyph {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
  };
  Pictures(const std::string& path, int size) {
    if (path.empty()) return;
    font_ = TTF_OpenFont(path.c_str(), size);
    if (!font_)
      std::fprintf(stderr, "gen_art: warning: picture font %s cannot be opened (%s); drawing placeholder shapes\n",
                   path.c_str(), TTF_GetError());
  }
  ~Pictures() {
    if (font_) TTF_CloseFont(font_);
  }
  bool available() const { return font_ != nullptr; }
  // The glyph of a code point, or null when the font has none (said once per code point).
  const Glyph* Get(uint32_t cp) {
    for (auto& [c, g] : cache_)
      if (c == cp) return g.w > 0 ? &g : nullptr;
    Glyph g = Render(cp);
    if (g.w == 0) std::fprintf(stderr, "gen_art: warning: the picture font has no glyph U+%04X\n", cp);
    cache_.emplace_back(cp, std::move(g));
    return cache_.back().second.w > 0 ? &cache_.back().second : nullptr;
  }

 private:
  Glyph Render(uint32_t cp) {
    Glyph g;
    if (!font_ || !TTF_GlyphIsProvided32(font_, cp)) return g;
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font_, cp, SDL_Color{255, 255, 255, 255});
    if (!s) return g;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return g;
    // Crop to the covered pixels, so every picture is fitted by what it shows.
    int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
    auto at = [&](int x, int y) { return static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4; };
    for (int y = 0; y < rgba->h; ++y)
      for (int x = 0; x < rgba->w; ++x)
        if (at(x, y)[3] > 8) {
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    if (x1 >= x0 && y1 >= y0) {
      g.w = x1 - x0 + 1;
      g.h = y1 - y0 + 1;
      g.rgba.resize(static_cast<size_t>(g.w) * g.h * 4);
      for (int y = 0; y < g.h; ++y) std::copy_n(at(x0, y0 + y), g.w * 4, &g.rgba[static_cast<size_t>(y) * g.w * 4]);
    }
    SDL_FreeSurface(rgba);
    return g;
  }
  TTF_Font* font_ = nullptr;
  std::vector<std::pair<uint32_t, Glyph>> cache_;
};

// The code points of a UTF-8 text, without variation selectors.
std::vector<uint32_t> CodePoints(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    uint32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    if (cp != 0xFE0F && cp != 0xFE0E && cp != ' ') out.push_back(cp);
  }
  return out;
}

// Rotates a colour's hue by `degrees` around the grey axis.
void RotateHue(uint8_t* p, float degrees) {
  const float a = degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
  const float k = (1 - c) / 3, r = std::sqrt(1 / 3.0f) * s;
  const float m[3][3] = {{c + k, k - r, k + r}, {k + r, c + k, k - r}, {k - r, k + r, c + k}};
  float in[3] = {float(p[0]), float(p[1]), float(p[2])};
  for (int i = 0; i < 3; ++i)
    p[i] = static_cast<uint8_t>(std::clamp(std::lround(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2]), 0L, 255L));
}

// Draws `glyph` scaled to fit a box of `box` pixels centred on (cx, cy): every target pixel
// averages the source area it covers (premultiplied), so the picture stays clean when shrunk.
void DrawGlyph(Canvas& c, const Pictures::Glyph& glyph, float cx, float cy, float box, float hue, float alpha,
               const Rgba* silhouette) {
  const float scale = box / std::max(glyph.w, glyph.h);
  const float dw = glyph.w * scale, dh = glyph.h * scale;
  const float left = cx - dw / 2, top = cy - dh / 2;
  const int tx0 = static_cast<int>(std::floor(left)), ty0 = static_cast<int>(std::floor(top));
  const int tx1 = static_cast<int>(std::ceil(left + dw)), ty1 = static_cast<int>(std::ceil(top + dh));
  for (int ty = ty0; ty < ty1; ++ty)
    for (int tx = tx0; tx < tx1; ++tx) {
      // The target pixel's footprint in source pixels.
      const float sx0 = std::max(0.0f, (tx - left) / scale), sx1 = std::min(float(glyph.w), (tx + 1 - left) / scale);
      const float sy0 = std::max(0.0f, (ty - top) / scale), sy1 = std::min(float(glyph.h), (ty + 1 - top) / scale);
      if (sx1 <= sx0 || sy1 <= sy0) continue;
      float acc[4] = {0, 0, 0, 0};
      for (int sy = static_cast<int>(sy0); sy < sy1; ++sy) {
        const float wy = std::min(sy + 1.0f, sy1) - std::max(float(sy), sy0);
        for (int sx = static_cast<int>(sx0); sx < sx1; ++sx) {
          const float wx = std::min(sx + 1.0f, sx1) - std::max(float(sx), sx0);
          const uint8_t* p = &glyph.rgba[(static_cast<size_t>(sy) * glyph.w + sx) * 4];
          const float w = wx * wy * p[3] / 255.0f;
          acc[0] += p[0] * w, acc[1] += p[1] * w, acc[2] += p[2] * w, acc[3] += w;
        }
      }
      const float area = 1 / (scale * scale);  // source pixels per target pixel
      if (acc[3] <= 0) continue;
      uint8_t px[4] = {static_cast<uint8_t>(std::lround(acc[0] / acc[3])),
                       static_cast<uint8_t>(std::lround(acc[1] / acc[3])),
                       static_cast<uint8_t>(std::lround(acc[2] / acc[3])), 255};
      if (hue != 0) RotateHue(px, hue);
      const Rgba colour =
          silhouette ? Rgba{silhouette->r, silhouette->g, silhouette->b, 255} : Rgba{px[0], px[1], px[2], 255};
      c.Blend(tx, ty, colour, acc[3] / area * alpha);
    }
}

// A layer's [x, y] (or one number for both); `fallback` for anything else.
std::pair<float, float> Pair(const json& j, float fallback) {
  if (j.is_number()) return {j.get<float>(), j.get<float>()};
  if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number())
    return {j[0].get<float>(), j[1].get<float>()};
  return {fallback, fallback};
}

// Draws a picture description (see the top of the file) over the whole canvas; false when a
// glyph it names is missing, so the caller can keep the shape instead.
bool DrawPicture(Canvas& c, Pictures& pictures, const json& picture) {
  const json layers = picture.is_string() ? json::array({json{{"glyph", picture}}}) : picture;
  if (!layers.is_array() || layers.empty()) return false;
  const float size = static_cast<float>(c.w());
  for (const auto& l : layers) {
    if (!l.is_object()) return false;
    const auto [ax, ay] = Pair(l.value("at", json()), 0.0f);
    const float cx = size / 2 * (1 + ax), cy = size / 2 * (1 + ay);
    if (l.contains("glyph")) {
      const auto cps = CodePoints(l.value("glyph", std::string()));
      if (cps.size() != 1) return false;
      const Pictures::Glyph* g = pictures.Get(cps[0]);
      if (!g) return false;
      const Rgba flat = ParseColor(l.value("color", json()), Rgba{});
      DrawGlyph(c, *g, cx, cy, size * l.value("size", 0.96f), l.value("hue", 0.0f), l.value("alpha", 1.0f),
                l.contains("color") ? &flat : nullptr);
    } else if (l.contains("shape")) {
      const auto [sw, sh] = Pair(l.value("size", json()), 0.9f);
      const int bw = std::max(1, static_cast<int>(std::lround(size * sw))),
                bh = std::max(1, static_cast<int>(std::lround(size * sh)));
      const Rgba color = ParseColor(l.value("color", json()), Rgba{255, 255, 255, 255});
      const std::string name = l.value("shape", std::string("circle"));
      const int bx = static_cast<int>(std::lround(cx - bw / 2.0f)), by = static_cast<int>(std::lround(cy - bh / 2.0f));
      if (l.value("ring", 0.0f) > 0) {
        // Only a rim of that width (a fraction of the size): what lies under it shows through.
        const auto outer = Shape(name, 1.0f), inner = Shape(name, 1.0f - l.value("ring", 0.0f));
        c.Fill(bx, by, bw, bh, color, [&](float u, float v) { return outer(u, v) && !inner(u, v); });
      } else {
        c.Fill(bx, by, bw, bh, Shade(color, 0.7f), Shape(name, 1.0f));
        c.Fill(bx, by, bw, bh, color, Shape(name, 0.88f));
      }
    }
  }
  return true;
}

// Draws `text` centred on (cx, cy).
void DrawText(Canvas& c, Fonts& fonts, const std::string& text, int size, Rgba color, int cx, int cy) {
  if (text.empty()) return;
  SDL_Surface* s = TTF_RenderUTF8_Blended(fonts.Get(size), text.c_str(), SDL_Color{color.r, color.g, color.b, 255});
  if (!s) return;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return;
  const int ox = cx - rgba->w / 2, oy = cy - rgba->h / 2;
  for (int y = 0; y < rgba->h; ++y)
    for (int x = 0; x < rgba->w; ++x) {
      const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
      c.Blend(ox + x, oy + y, Rgba{p[0], p[1], p[2], 255}, p[3] / 255.0f * (color.a / 255.0f));
    }
  SDL_FreeSurface(rgba);
}

struct Art {
  std::string name;
  Canvas canvas;
  int border = 0;  // nine-slice border in pixels on every side (panels and buttons), 0 for none
};

// A short text (a chain's level) in a dark disc in the lower right corner.
void Badge(Canvas& c, Fonts& fonts, const std::string& text, int badge) {
  if (text.empty()) return;
  const int bx = c.w() - badge - 1, by = c.h() - badge - 1;
  c.Fill(bx, by, badge, badge, Rgba{40, 40, 60, 230}, Shape("circle", 1.0f));
  DrawText(c, fonts, text, badge * 2 / 3, Rgba{255, 255, 255, 255}, bx + badge / 2, by + badge / 2);
}

Art ItemSprite(Fonts& fonts, const std::string& shape, Rgba color, int size, int level, int levels) {
  Art a{"", Canvas(size, size)};
  // Higher levels are drawn larger and richer, so a chain reads as a progression at a glance.
  const float t = levels > 1 ? (level - 1) / float(levels - 1) : 1.0f;
  const float scale = 0.62f + 0.3f * t;
  const Rgba fill = Shade(color, 1.0f - 0.25f * t);
  a.canvas.Fill(0, 0, size, size, Shade(fill, 0.55f), Shape(shape, scale));
  a.canvas.Fill(0, 0, size, size, fill, Shape(shape, scale * 0.86f));
  a.canvas.Fill(0, 0, size, size, Rgba{255, 255, 255, 70}, [&](float u, float v) {
    const float x = (u + 0.25f) / 0.3f, y = (v + 0.35f) / 0.18f;
    return x * x + y * y <= scale * scale;
  });
  Badge(a.canvas, fonts, std::to_string(level), std::max(14, size / 3));
  return a;
}

// A chain's picture of one level, with its level as a small badge; the shape when it cannot be drawn.
Art ItemPicture(Fonts& fonts, Pictures& pictures, const json& picture, const std::string& shape, Rgba color, int size,
                int level, int levels) {
  Art a{"", Canvas(size, size)};
  if (!pictures.available() || !DrawPicture(a.canvas, pictures, picture))
    return ItemSprite(fonts, shape, color, size, level, levels);
  Badge(a.canvas, fonts, std::to_string(level), std::max(12, size / 4));
  return a;
}

Art Panel(const json& p, bool button, Fonts& fonts) {
  const int w = p.value("size", json::array({200, 100}))[0].get<int>();
  const int h = p.value("size", json::array({200, 100}))[1].get<int>();
  const float radius = p.value("radius", 16.0f);
  const Rgba fill = ParseColor(p.value("color", json()), Rgba{240, 228, 200, 255});
  const Rgba border = ParseColor(p.value("border", json()), Shade(fill, 0.6f));
  Art a{p.value("name", std::string()), Canvas(w, h)};
  const float bw = std::max(2.0f, std::min(w, h) / 24.0f);
  if (fill.a == 255) {
    a.canvas.Fill(0, 0, w, h, border, RoundRect(w, h, radius, 0));
  } else {
    // A see-through fill (a selection frame): the border is only a ring, so what lies under the
    // panel shows through its middle.
    const auto outer = RoundRect(w, h, radius, 0), inner = RoundRect(w, h, radius, bw);
    a.canvas.Fill(0, 0, w, h, border, [&](float u, float v) { return outer(u, v) && !inner(u, v); });
  }
  a.canvas.Fill(0, 0, w, h, fill, RoundRect(w, h, radius, bw));
  // Sliced drawing keeps the rounded corners and the rim as drawn at any size.
  a.border = std::min(static_cast<int>(std::ceil(radius + bw)) + 1, std::min(w, h) / 2 - 1);
  if (button) {
    a.canvas.Fill(0, 0, w, h, Rgba{255, 255, 255, 60},
                  [&](float u, float v) { return v < -0.1f && RoundRect(w, h, radius, bw * 2)(u, v); });
    DrawText(a.canvas, fonts, p.value("label", std::string()), h / 2, Rgba{255, 255, 255, 255}, w / 2, h / 2);
  }
  return a;
}

// A gift box in its colour, tied with a light ribbon: "gift" closed, "giftopen" the box without
// its lid (its dark inside showing), "giftlid" the lid alone.
void GiftBox(Canvas& c, const std::string& shape, Rgba color) {
  const int size = c.w();
  auto box = [](float x0, float y0, float x1, float y1) {
    return [=](float u, float v) { return u >= x0 && u <= x1 && v >= y0 && v <= y1; };
  };
  const Rgba dark = Shade(color, 0.6f), ribbon{255, 240, 200, 255};
  if (shape != "giftlid") {
    c.Fill(0, 0, size, size, dark, box(-0.72f, -0.2f, 0.72f, 0.9f));
    c.Fill(0, 0, size, size, color, box(-0.64f, -0.12f, 0.64f, 0.82f));
    c.Fill(0, 0, size, size, ribbon, box(-0.1f, -0.12f, 0.1f, 0.82f));
  }
  if (shape == "giftopen") {
    c.Fill(0, 0, size, size, Shade(color, 0.35f), box(-0.64f, -0.12f, 0.64f, 0.02f));
    return;
  }
  c.Fill(0, 0, size, size, dark, box(-0.85f, -0.5f, 0.85f, -0.15f));
  c.Fill(0, 0, size, size, Shade(color, 1.15f), box(-0.78f, -0.43f, 0.78f, -0.22f));
  c.Fill(0, 0, size, size, ribbon, box(-0.1f, -0.5f, 0.1f, -0.15f));
  for (float side : {-1.0f, 1.0f})
    c.Fill(0, 0, size, size, ribbon, [side](float u, float v) {
      const float x = u - side * 0.22f, y = v + 0.66f;
      return x * x + y * y <= 0.17f * 0.17f;
    });
}

Art Icon(const json& p, Fonts& fonts, Pictures& pictures) {
  const int size = p.value("size", 64);
  const Rgba color = ParseColor(p.value("color", json()), Rgba{240, 190, 50, 255});
  Art a{p.value("name", std::string()), Canvas(size, size)};
  if (p.contains("picture") && pictures.available()) {
    if (DrawPicture(a.canvas, pictures, p["picture"])) {
      Badge(a.canvas, fonts, p.value("badge", std::string()), std::max(12, size / 4));
      return a;
    }
    a.canvas = Canvas(size, size);
  }
  const std::string shape = p.value("shape", std::string("circle"));
  if (shape == "gift" || shape == "giftopen" || shape == "giftlid") {
    GiftBox(a.canvas, shape, color);
    return a;
  }
  a.canvas.Fill(0, 0, size, size, Shade(color, 0.6f), Shape(shape, 0.95f));
  a.canvas.Fill(0, 0, size, size, color, Shape(shape, 0.8f));
  DrawText(a.canvas, fonts, p.value("glyph", std::string()), size / 2, Rgba{255, 255, 255, 255}, size / 2, size / 2);
  return a;
}

bool WriteIfChanged(const fs::path& p, const std::string& bytes) {
  {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in && ss.str() == bytes) return true;
  }
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

std::string EncodePng(Canvas& c) {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(c.pixels().data(), c.w(), c.h(), 32, c.w() * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return {};
  const fs::path tmp = fs::temp_directory_path() / ("gen_art_" + std::to_string(::getpid()) + ".png");
  const bool ok = IMG_SavePNG(s, tmp.c_str()) == 0;
  SDL_FreeSurface(s);
  if (!ok) return {};
  std::ifstream in(tmp, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  fs::remove(tmp);
  return ss.str();
}

std::vector<fs::path> g_written;

int BuildAtlas(const json& a, Fonts& fonts, Pictures& pictures, const fs::path& outDir) {
  const std::string bundle = a.value("bundle", std::string());
  const std::string name = a.value("name", std::string());
  if (bundle.empty() || name.empty() || std::count(bundle.begin(), bundle.end(), '/') != 1) {
    std::fprintf(stderr, "gen_art: an atlas needs \"bundle\" (folder/name) and \"name\"\n");
    return 1;
  }
  std::vector<Art> arts;
  if (a.contains("items")) {
    const auto& items = a["items"];
    const int size = items.value("size", 96);
    for (const auto& chain : items.value("chains", json::array())) {
      const std::string cname = chain.value("name", std::string("Item"));
      const int levels = chain.value("levels", 1);
      const int first = chain.value("first", 1);
      const Rgba color = ParseColor(chain.value("color", json()), Rgba{200, 120, 160, 255});
      const json pics = chain.value("pictures", json::array());
      for (int level = first; level < first + levels; ++level) {
        const int index = level - first;
        const std::string shape = chain.value("shape", std::string("circle"));
        Art art = index < static_cast<int>(pics.size())
                      ? ItemPicture(fonts, pictures, pics[index], shape, color, size, index + 1, levels)
                      : ItemSprite(fonts, shape, color, size, index + 1, levels);
        art.name = cname + "_" + std::to_string(level);
        arts.push_back(std::move(art));
      }
    }
  }
  for (const auto& p : a.value("panels", json::array())) arts.push_back(Panel(p, false, fonts));
  for (const auto& p : a.value("buttons", json::array())) arts.push_back(Panel(p, true, fonts));
  for (const auto& p : a.value("icons", json::array())) arts.push_back(Icon(p, fonts, pictures));
  if (arts.empty()) {
    std::fprintf(stderr, "gen_art: atlas %s has no sprites\n", name.c_str());
    return 1;
  }
  // Shelf packing, tallest first; the order only decides placement, the list keeps names sorted.
  std::vector<size_t> order(arts.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t x, size_t y) { return arts[x].canvas.h() > arts[y].canvas.h(); });
  constexpr int kPad = 2;
  // The game decodes one atlas image per frame while a bundle loads, so an image is kept small
  // enough to decode well inside a frame: an atlas bigger than a page is cut into pages of its
  // own ("<name>_p2", ...), each a full atlas the bundle lists and sprites are looked up across.
  constexpr int kMaxPageWidth = 1024;
  constexpr long kMaxPagePixels = 1024L * 512;
  int width = 256;
  for (const auto& art : arts) width = std::max(width, art.canvas.w() + 2 * kPad);
  while (width < kMaxPageWidth) {
    long area = 0;
    for (const auto& art : arts) area += long(art.canvas.w() + kPad) * (art.canvas.h() + kPad);
    if (area <= long(width) * width) break;
    width *= 2;
  }
  struct Place {
    int page, x, y;
  };
  std::vector<Place> pos(arts.size());
  std::vector<int> pageHeights;
  auto pack = [&](int maxHeight) {
    pageHeights.clear();
    int page = 0, x = kPad, y = kPad, shelf = 0;
    for (size_t i : order) {
      const Canvas& c = arts[i].canvas;
      if (x + c.w() + kPad > width) {
        x = kPad;
        y += shelf + kPad;
        shelf = 0;
      }
      // A sprite taller than a page still gets one: a page only closes when it holds something.
      if (y + c.h() + kPad > maxHeight && y > kPad) {
        pageHeights.push_back(y);
        ++page;
        x = kPad;
        y = kPad;
        shelf = 0;
      }
      pos[i] = {page, x, y};
      x += c.w() + kPad;
      shelf = std::max(shelf, c.h());
    }
    pageHeights.push_back(y + shelf + kPad);
  };
  pack(std::numeric_limits<int>::max());
  if (long(width) * pageHeights[0] > kMaxPagePixels) pack(static_cast<int>(kMaxPagePixels / width));
  const fs::path dir = outDir / bundle;
  // A "_low" atlas stays a "_low" one on every page.
  const std::string lowSuffix = "_low";
  const bool low =
      name.size() > lowSuffix.size() && name.compare(name.size() - lowSuffix.size(), lowSuffix.size(), lowSuffix) == 0;
  const std::string base = low ? name.substr(0, name.size() - lowSuffix.size()) : name;
  for (size_t page = 0; page < pageHeights.size(); ++page) {
    const std::string pageName =
        page == 0 ? name : base + "_p" + std::to_string(page + 1) + (low ? lowSuffix : std::string());
    Canvas atlas(width, pageHeights[page]);
    json sprites = json::array();
    for (size_t i = 0; i < arts.size(); ++i) {
      if (pos[i].page != static_cast<int>(page)) continue;
      atlas.Paste(arts[i].canvas, pos[i].x, pos[i].y);
      json sprite = {{"name", arts[i].name},
                     {"rect", {pos[i].x, pos[i].y, arts[i].canvas.w(), arts[i].canvas.h()}},
                     {"pivot", {0.5, 0.5}}};
      if (arts[i].border > 0) {
        const int b = arts[i].border;
        sprite["border"] = {b, b, b, b};
      }
      sprites.push_back(std::move(sprite));
    }
    const std::string png = EncodePng(atlas);
    if (png.empty()) {
      std::fprintf(stderr, "gen_art: cannot encode %s: %s\n", pageName.c_str(), IMG_GetError());
      return 1;
    }
    json desc = {{"texture", pageName + ".png"}, {"sprites", sprites}};
    if (a.contains("pixelsPerUnit")) desc["pixelsPerUnit"] = a["pixelsPerUnit"];
    if (!WriteIfChanged(dir / (pageName + ".png"), png) ||
        !WriteIfChanged(dir / (pageName + ".atlas"), desc.dump(1, '\t'))) {
      std::fprintf(stderr, "gen_art: cannot write into %s\n", dir.c_str());
      return 1;
    }
    g_written.push_back(dir / (pageName + ".png"));
    g_written.push_back(dir / (pageName + ".atlas"));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gen_art <art.json> <out dir>\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  json desc = json::parse(in, nullptr, false);
  if (desc.is_discarded() || !desc.is_object()) {
    std::fprintf(stderr, "gen_art: %s is not a JSON object\n", argv[1]);
    return 1;
  }
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "gen_art: %s\n", TTF_GetError());
    return 1;
  }
  int rc = 0;
  {
    Fonts fonts(desc.value("font", std::string("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")));
    Pictures pictures(desc.value("pictureFont", std::string()), desc.value("pictureFontSize", 109));
    for (const auto& a : desc.value("atlases", json::array())) rc |= BuildAtlas(a, fonts, pictures, argv[2]);
  }
  TTF_Quit();
  // Atlases dropped from the description must not stay in their bundles.
  if (rc == 0) {
    std::error_code ec;
    std::vector<fs::path> stale;
    for (fs::recursive_directory_iterator it(argv[2], ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file() && std::find(g_written.begin(), g_written.end(), it->path()) == g_written.end())
        stale.push_back(it->path());
    for (const auto& p : stale) fs::remove(p, ec);
  }
  return rc;
}
