#include <gtest/gtest.h>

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
  // A 2 x 2 atlas: the sprite is its top-right pixel.
  auto grey = GreyTextureOf(tex, Rect{1, 0, 1, 1});
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->width, 2);
  EXPECT_EQ(grey->rgba[4], 76);  // greyed: the red pixel at (1, 0)
  EXPECT_EQ(grey->rgba[7], 255);
  EXPECT_EQ(grey->rgba[0], 0);  // (0, 0) belongs to no grey sprite: clear
  EXPECT_EQ(grey->rgba[3], 0);
  grey->backendHandle = std::make_shared<int>(1);
  // The same rectangle again costs nothing and keeps the uploaded copy; a new one re-uploads.
  EXPECT_EQ(GreyTextureOf(tex, Rect{1, 0, 1, 1}), grey);
  EXPECT_TRUE(grey->backendHandle);
  EXPECT_EQ(GreyTextureOf(tex, Rect{0, 1, 1, 1}), grey);
  EXPECT_FALSE(grey->backendHandle);
  EXPECT_EQ(grey->rgba[8], 150);  // 0.587 * 255 from the green pixel at (0, 1)
  EXPECT_EQ(grey->rgba[11], 128);
  // A rectangle reaching past the texture is clipped, not read out of bounds.
  EXPECT_EQ(GreyTextureOf(tex, Rect{-5, -5, 50, 50}), grey);
  EXPECT_EQ(grey->rgba[0], 76);
  EXPECT_EQ(GreyTextureCount(), 1u);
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
