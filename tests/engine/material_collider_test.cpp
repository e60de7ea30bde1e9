#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/collider2d.h"
#include "engine/draw_list.h"
#include "engine/material.h"
#include "engine/scene_renderers.h"
#include "engine/screen.h"
#include "engine/ui_canvas.h"
#include "engine/ui_image.h"

using namespace engine;

namespace {

class MaterialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::Reset();
    ClearGreyTextures();
    tex = std::make_shared<TextureData>();
    tex->name = "red";
    tex->width = tex->height = 2;
    tex->rgba = {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0};
    auto s = std::make_shared<Sprite>();
    s->name = "red";
    s->texture = tex;
    s->rect = {0, 0, 2, 2};
    sprite = s;
  }
  void TearDown() override {
    scene.Clear();
    ClearGreyTextures();
  }
  Scene scene;
  Camera camera;
  std::shared_ptr<TextureData> tex;
  SpritePtr sprite;
};

TEST_F(MaterialTest, GreyCopyKeepsAlphaAndIsMadeOncePerTexture) {
  auto grey = GreyTextureOf(tex);
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->rgba[0], grey->rgba[1]);
  EXPECT_EQ(grey->rgba[1], grey->rgba[2]);
  EXPECT_EQ(grey->rgba[0], 76);  // 0.299 * 255
  EXPECT_EQ(grey->rgba[11], 128);
  EXPECT_EQ(GreyTextureOf(tex), grey);
  EXPECT_EQ(GreyTextureCount(), 1u);
  EXPECT_EQ(Material::Find("Sprites/Grey"), Material::GreySprite());
  EXPECT_EQ(Material::Find("UI/Grey"), Material::GreyImage());
  EXPECT_EQ(Material::Find("Standard"), nullptr);
}

TEST_F(MaterialTest, AGreySpriteGreysOnlyItsOwnRectangleOfTheAtlas) {
  // A 2 x 2 atlas: the sprite is its top-right pixel; a clear pixel stands for the atlas going on
  // to its left and below, none past the atlas's own edges.
  GreyCopy grey = GreyCopyOf(tex, Rect{1, 0, 1, 1});
  ASSERT_TRUE(grey.texture);
  EXPECT_EQ(grey.texture->width, 2);
  EXPECT_EQ(grey.texture->height, 2);
  EXPECT_EQ(grey.x, 0);
  EXPECT_EQ(grey.y, 0);
  EXPECT_EQ(grey.texture->rgba[4], 76);  // greyed: the red pixel at (1, 0)
  EXPECT_EQ(grey.texture->rgba[7], 255);
  EXPECT_EQ(grey.texture->rgba[0], 0);  // (0, 0) belongs to no grey sprite: clear
  EXPECT_EQ(grey.texture->rgba[3], 0);
  grey.texture->backendHandle = std::make_shared<int>(1);
  // The same rectangle again costs nothing and keeps its uploaded copy; another one leaves it alone.
  EXPECT_EQ(GreyCopyOf(tex, Rect{1, 0, 1, 1}).texture, grey.texture);
  GreyCopy other = GreyCopyOf(tex, Rect{0, 1, 1, 1});
  EXPECT_NE(other.texture, grey.texture);
  EXPECT_TRUE(grey.texture->backendHandle);
  EXPECT_EQ(other.texture->rgba[8], 150);  // 0.587 * 255 from the green pixel at (0, 1)
  EXPECT_EQ(other.texture->rgba[11], 128);
  // A rectangle reaching past the texture is clipped, not read out of bounds: here it is all of it.
  EXPECT_EQ(GreyCopyOf(tex, Rect{-5, -5, 50, 50}).texture, GreyTextureOf(tex));
  EXPECT_EQ(GreyTextureCount(), 1u);
}

// The grey copy of a rectangle holds exactly the pixels an atlas-sized grey copy, clear outside
// the greyed rectangles, has around that rectangle.
TEST_F(MaterialTest, ARectangleCopyIsTheGreyAtlasCutToTheRectangle) {
  auto atlas = std::make_shared<TextureData>();
  atlas->name = "atlas";
  atlas->width = 37;
  atlas->height = 29;
  atlas->rgba.resize(37 * 29 * 4);
  uint32_t seed = 12345;
  for (auto& b : atlas->rgba) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 16);
  }
  const Rect rects[] = {
      {5, 7, 10, 6},           // inside
      {0, 0, 4, 3},            // at the top-left corner
      {30, 20, 7, 9},          // at the bottom-right corner
      {2.5f, 3.25f, 4, 4.5f},  // fractional bounds widen to whole pixels
      {-3, 10, 8, 40},         // past the left, top and bottom edges
      {12, 12, 0, 0},          // empty
  };
  for (const Rect& r : rects) {
    // The atlas-sized copy: clear, greyed over the rectangle's whole pixels.
    const int x0 = std::clamp(int(std::floor(r.x)), 0, 37), y0 = std::clamp(int(std::floor(r.y)), 0, 29);
    const int x1 = std::clamp(int(std::ceil(r.x + r.width)), x0, 37);
    const int y1 = std::clamp(int(std::ceil(r.y + r.height)), y0, 29);
    std::vector<uint8_t> page(atlas->rgba.size(), 0);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const size_t p = (size_t(y) * 37 + x) * 4;
        const float l = 0.299f * atlas->rgba[p] + 0.587f * atlas->rgba[p + 1] + 0.114f * atlas->rgba[p + 2];
        page[p] = page[p + 1] = page[p + 2] = uint8_t(l + 0.5f >= 255.0f ? 255.0f : l + 0.5f);
        page[p + 3] = atlas->rgba[p + 3];
      }
    const GreyCopy c = GreyCopyOf(atlas, r);
    ASSERT_TRUE(c.texture) << r.x << "," << r.y;
    const TextureData& t = *c.texture;
    // One clear pixel on each side where the atlas goes on, none past its edges.
    EXPECT_EQ(c.x, x0 > 0 ? x0 - 1 : 0) << r.x;
    EXPECT_EQ(c.y, y0 > 0 ? y0 - 1 : 0) << r.y;
    EXPECT_EQ(c.x + t.width, x1 < 37 ? x1 + 1 : 37) << r.x;
    EXPECT_EQ(c.y + t.height, y1 < 29 ? y1 + 1 : 29) << r.y;
    ASSERT_EQ(t.rgba.size(), size_t(t.width) * t.height * 4);
    for (int y = 0; y < t.height; ++y)
      for (int x = 0; x < t.width; ++x)
        for (int k = 0; k < 4; ++k)
          ASSERT_EQ(t.rgba[(size_t(y) * t.width + x) * 4 + k], page[(size_t(y + c.y) * 37 + x + c.x) * 4 + k])
              << "rect " << r.x << "," << r.y << " pixel " << x << "," << y;
  }
}

// A grey sprite samples its own pixels in its copy: the texture coordinates of every grey item,
// taken back to atlas pixels, are those of the same sprite drawn in colour.
TEST_F(MaterialTest, GreyItemsSampleTheSpriteInItsCopy) {
  auto atlas = std::make_shared<TextureData>();
  atlas->name = "atlas";
  atlas->width = 64;
  atlas->height = 32;
  atlas->rgba.assign(64 * 32 * 4, 200);
  auto s = std::make_shared<Sprite>();
  s->name = "button";
  s->texture = atlas;
  s->rect = {20, 4, 16, 12};
  s->border = {4, 4, 4, 4};
  struct Case {
    const char* name;
    bool image;
    bool sliced;
  };
  const Case cases[] = {{"renderer", false, false},
                        {"sliced renderer", false, true},
                        {"image", true, false},
                        {"sliced image", true, true}};
  for (const Case& c : cases) {
    auto build = [&](bool greyed) {
      scene.Clear();
      GameObject* root = scene.Create("C");
      root->transform()->SetIsRect(true);
      root->AddComponent<Canvas>();
      if (c.image) {
        GameObject* g = scene.Create("I", root->transform());
        g->transform()->SetIsRect(true);
        auto* img = g->AddComponent<Image>();
        img->sprite = s;
        if (c.sliced) img->type = Image::Type::Sliced;
        if (greyed) img->material = Material::GreyImage();
      } else {
        auto* r = scene.Create("S")->AddComponent<SpriteRenderer>();
        r->sprite = s;
        if (c.sliced) {
          r->drawMode = SpriteRenderer::DrawMode::Sliced;
          r->size = {40, 30};
        }
        if (greyed) {
          r->material = Material::GreySprite();
          r->color = {1, 1, 1, 0};
        }
      }
      DrawList list;
      BuildDrawList(scene, camera, list);
      return list;
    };
    const DrawList colour = build(false);
    const DrawList grey = build(true);
    const GreyCopy copy = GreyCopyOf(atlas, s->rect);
    ASSERT_EQ(grey.items.size(), colour.items.size()) << c.name;
    ASSERT_FALSE(grey.items.empty()) << c.name;
    for (size_t i = 0; i < grey.items.size(); ++i) {
      EXPECT_EQ(colour.items[i].texture, atlas.get()) << c.name;
      ASSERT_EQ(grey.items[i].texture, copy.texture.get()) << c.name;
      for (int k = 0; k < 4; ++k) {
        const Vector2 a = colour.items[i].uv[k], g = grey.items[i].uv[k];
        EXPECT_NEAR(g.x * copy.texture->width + copy.x, a.x * 64, 1e-3) << c.name << " item " << i;
        EXPECT_NEAR(g.y * copy.texture->height + copy.y, a.y * 32, 1e-3) << c.name << " item " << i;
      }
    }
  }
}

TEST_F(MaterialTest, GreySpriteMaterialDrawsByTheTintAlpha) {
  auto* r = scene.Create("S")->AddComponent<SpriteRenderer>();
  r->sprite = sprite;
  r->material = Material::GreySprite();
  struct Case {
    float alpha;
    std::vector<std::pair<bool, float>> items;  // (grey texture, drawn alpha)
  };
  const Case cases[] = {
      {0, {{true, 1}}},
      {1, {{false, 1}}},
      {0.25f, {{true, 1}, {false, 0.25f}}},
  };
  auto grey = GreyTextureOf(tex);
  for (const Case& c : cases) {
    r->color = {1, 1, 1, c.alpha};
    DrawList list;
    BuildDrawList(scene, camera, list);
    ASSERT_EQ(list.items.size(), c.items.size()) << c.alpha;
    for (size_t i = 0; i < c.items.size(); ++i) {
      EXPECT_EQ(list.items[i].texture, c.items[i].first ? grey.get() : tex.get()) << c.alpha;
      EXPECT_FLOAT_EQ(list.items[i].color.a, c.items[i].second) << c.alpha;
    }
  }
  r->material = nullptr;
  r->color = {1, 1, 1, 0};
  DrawList list;
  BuildDrawList(scene, camera, list);
  EXPECT_TRUE(list.items.empty());  // without the material a clear tint hides the sprite
}

TEST_F(MaterialTest, GreyImageMaterialSwapsTheTexture) {
  GameObject* canvas = scene.Create("C");
  canvas->transform()->SetIsRect(true);
  canvas->AddComponent<Canvas>();
  GameObject* g = scene.Create("I", canvas->transform());
  g->transform()->SetIsRect(true);
  auto* img = g->AddComponent<Image>();
  img->sprite = sprite;
  img->material = Material::GreyImage();
  DrawList list;
  BuildDrawList(scene, camera, list);
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_EQ(list.items[0].texture, GreyTextureOf(tex).get());
  auto clone = img->Clone();
  EXPECT_EQ(static_cast<Image&>(*clone).material, Material::GreyImage());
}

TEST(PolygonColliderTest, OverlapPointInWorldSpace) {
  Scene scene;
  GameObject* g = scene.Create("P");
  g->transform()->SetLocalPosition({100, 0, 0});
  g->transform()->SetLocalScale({2, 2, 1});
  auto* c = g->AddComponent<PolygonCollider2D>();
  c->points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const std::pair<Vector2, bool> cases[] = {
      {{110, 10}, true}, {{100, 0}, true},   {{120, 20}, true},  // corner and far corner
      {{99, 5}, false},  {{121, 10}, false}, {{5, 5}, false},
  };
  for (auto& [p, in] : cases) EXPECT_EQ(c->OverlapPoint(p), in) << p.x << "," << p.y;
  c->enabled = false;
  EXPECT_FALSE(c->OverlapPoint({110, 10}));
  c->enabled = true;
  c->points.resize(2);
  EXPECT_FALSE(c->OverlapPoint({110, 10}));
}

}  // namespace
