/*
 * Checks the widgets that animate, grey out, tint and hit-test images by building small object
 * trees, stepping simulated frames and reading back sprite names, colours and materials. Most
 * tests write a widget's public fields directly and then let frames or method calls act on them,
 * so the order of field setup, enabling and first frame matters. The last test gets its widgets
 * from a JSON template instead, through the widget registry and the prefab loader.
 */
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/collider2d.h"
#include "engine/draw_list.h"
#include "engine/material.h"
#include "engine/prefab.h"
#include "engine/scene_renderers.h"
#include "engine/screen.h"
#include "engine/ui_canvas.h"
#include "engine/ui_image.h"
#include "tests/ui/widget_test_util.h"
#include "ui/framed_image.h"
#include "ui/grey_image_group.h"
#include "ui/image_for_collider.h"
#include "ui/raw_image_color.h"
#include "ui/widget_registry.h"

namespace lk {
namespace {

// The screen is global state, so it is reset after the base setup; the touch test derives its
// points from the screen size and must not depend on what ran before.
class ImageWidgetTest : public test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    engine::Screen::Reset();
  }
  // Runs `seconds` of game time at `fps`, recording each change of the shown sprite name.
  std::vector<std::string> Run(const engine::Image* img, double seconds, int fps) {
    std::vector<std::string> seen;
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not lose
    // one: 0.6 s at 60 fps gives 36 frames.
    const int frames = static_cast<int>(seconds * fps + 0.5);
    for (int i = 0; i < frames; ++i) {
      Frame(1.0 / fps);
      std::string name = img->sprite ? img->sprite->name : "";
      // A missing sprite counts as an empty name. Empty names are skipped until something has been
      // shown; after that, losing the sprite is recorded as a change like any other.
      if (seen.empty() ? !name.empty() : seen.back() != name) seen.push_back(name);
    }
    return seen;
  }
};

TEST_F(ImageWidgetTest, LoopingFramesChangeOncePerIntervalAtAnyFrameRate) {
  for (int fps : {30, 120}) {
    // Both passes run inside one test, so the scene and the behaviour system are emptied by hand.
    // Otherwise the 30 fps object would still be there during the 120 fps pass.
    engine::Scene::Main().Clear();
    engine::BehaviourSystem::Reset();
    engine::GameObject* g = Obj("Anim");
    auto* img = g->AddComponent<engine::Image>();
    auto* f = g->AddComponent<FramedImage>();
    f->prefix = "fx_";
    f->frameCount = 4;
    f->frameRate = 10;
    f->randFrameStart = 0;
    Frame(1.0 / fps);  // Start picks a random step; the test starts at step 0
    f->curFrame = 0;
    std::vector<std::string> seen = Run(img, 2.0 + 0.5 / fps, fps);
    // Ten changes a second for two seconds make about 20. One more or less is allowed, because the
    // frame on which an interval ends depends on the frame rate.
    ASSERT_GE(seen.size(), 19u) << fps;
    EXPECT_LE(seen.size(), 21u) << fps;
    // Sprite names count from 1 while steps count from 0, so the first advance from step 0 shows
    // fx_2, and fx_1 comes only after the wrap past fx_4.
    const char* order[] = {"fx_2", "fx_3", "fx_4", "fx_1"};
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], order[i % 4]) << fps << " " << i;
  }
}

TEST_F(ImageWidgetTest, OneShotPastItsEndShowsTheDefaultAndReplaysAfterReset) {
  engine::GameObject* g = Obj("Once");
  auto* img = g->AddComponent<engine::Image>();
  auto* f = g->AddComponent<FramedImage>();
  f->prefix = "burst_";
  f->frameCount = 4;
  f->frameRate = 10;
  f->bLoop = false;
  f->defaultSprite = "burst_idle";
  Frame(0.01);
  f->curFrame = 5;  // the random start landed past the last frame
  Frame(0.01);
  EXPECT_EQ(img->sprite->name, "burst_idle");
  EXPECT_FALSE(f->isPlaying);
  f->ResetToBeginningPos();
  EXPECT_TRUE(f->isPlaying);
  // The default sprite is still on show when the replay begins, so it is recorded first. At 0.1 s
  // a step, three frames and the return to the default fit well inside 0.6 s. burst_1 never
  // appears, because the first advance already moves on from step 0.
  std::vector<std::string> seen = Run(img, 0.6, 60);
  EXPECT_EQ(seen, (std::vector<std::string>{"burst_idle", "burst_2", "burst_3", "burst_4", "burst_idle"}));
  EXPECT_FALSE(f->isPlaying);
}

TEST_F(ImageWidgetTest, FramedSpriteUsesItsIntervalFromEnableAndNoFramesIsHarmless) {
  engine::GameObject* g = Obj("Sprite");
  auto* r = g->AddComponent<engine::SpriteRenderer>();
  auto* f = g->AddComponent<FramedSprite>();
  f->prefix = "s";
  f->frameCount = 2;
  f->frameRate = 4;
  // frameRate was set after the component was added, so the object is switched off and on to make
  // the widget work out its interval again: 1 / 4 = 0.25 s.
  g->SetActive(false);
  g->SetActive(true);  // the interval is taken when enabled
  EXPECT_FLOAT_EQ(f->m_space, 0.25f);
  Frame(0.01);
  f->curFrame = 0;
  // Thirty frames of 0.01 s make 0.3 s, which is past the first change at 0.25 s but short of the
  // second at 0.5 s, so exactly one advance is expected.
  for (int i = 0; i < 30; ++i) Frame(0.01);
  ASSERT_NE(r->sprite, nullptr);
  EXPECT_EQ(r->sprite->name, "s2");

  engine::GameObject* e = Obj("Empty");
  e->AddComponent<engine::Image>();
  auto* none = e->AddComponent<FramedImage>();
  none->frameRate = 10;  // frameCount 0: nothing to show, nothing to divide by
  for (int i = 0; i < 30; ++i) Frame(0.05);
  EXPECT_EQ(e->GetComponent<engine::Image>()->sprite, nullptr);
}

TEST_F(ImageWidgetTest, GreyGroupsReachInactiveChildrenAndRestoreAsTheirMaterialsNeed) {
  engine::GameObject* root = Obj("Item");
  engine::GameObject* hidden = Obj("Hidden", root);
  hidden->SetActive(false);
  auto* r1 = Obj("A", root)->AddComponent<engine::SpriteRenderer>();
  // This renderer sits under an inactive parent, so a search limited to active objects would miss
  // it.
  auto* r2 = Obj("B", hidden)->AddComponent<engine::SpriteRenderer>();
  auto* sprites = root->AddComponent<GreySpriteGroup>();
  sprites->greyMaterial = engine::Material::GreySprite();
  sprites->ChangeToGrey();
  for (auto* r : {r1, r2}) {
    EXPECT_EQ(r->material, engine::Material::GreySprite());
    EXPECT_EQ(r->color, engine::Color(1, 1, 1, 0));
  }
  // For sprites the grey state is carried by the colour: alpha 0 greys and plain white restores.
  // The grey material stays assigned both ways.
  sprites->ChangeToWhite();
  for (auto* r : {r1, r2}) {
    EXPECT_EQ(r->material, engine::Material::GreySprite());
    EXPECT_EQ(r->color, engine::Color::white());
  }

  auto* i1 = Obj("I1", root)->AddComponent<engine::Image>();
  auto* i2 = Obj("I2", hidden)->AddComponent<engine::Image>();
  auto* images = root->AddComponent<GreyImageGroup>();
  images->greyMaterial = engine::Material::GreyImage();
  images->ChangeToGrey();
  EXPECT_EQ(i1->material, engine::Material::GreyImage());
  EXPECT_EQ(i2->material, engine::Material::GreyImage());
  // Images go back by dropping the material altogether, unlike the sprites above, which keep
  // theirs.
  images->ChangeToWhite();
  EXPECT_EQ(i1->material, nullptr);
  EXPECT_EQ(i2->material, nullptr);
}

TEST_F(ImageWidgetTest, TouchesOutsideTheColliderPolygonPassThrough) {
  engine::Camera camera;
  engine::GameObject* canvas = Obj("Canvas");
  canvas->transform()->SetIsRect(true);
  canvas->AddComponent<engine::Canvas>();
  auto rectObj = [&](const char* name) {
    engine::GameObject* g = Obj(name, canvas);
    g->transform()->SetIsRect(true);
    // A 200 by 200 rect centred on the canvas, so local points run from -100 to 100 on both axes,
    // the same space the polygon uses.
    g->transform()->SetRect({{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}, {0, 0}});
    return g;
  };
  engine::GameObject* below = rectObj("Below");
  below->AddComponent<engine::Image>();
  // Created after Below and covering the same area, so it is the one hit first unless its polygon
  // turns the touch away.
  engine::GameObject* shaped = rectObj("Shaped");
  auto* collider = shaped->AddComponent<engine::PolygonCollider2D>();
  collider->points = {{-100, -100}, {100, -100}, {-100, 100}};  // the lower-left half
  shaped->AddComponent<ImageForCollider>();
  const engine::Vector2 centre{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f};
  const float ppu = camera.PixelsPerUnit();
  // The slanted edge is the line x + y = 0. (-50, -50) sums to -100 and is inside; (60, 60) sums
  // to 120 and is outside the polygon, yet still within the rect, so only the polygon can reject
  // it. Offsets are in canvas units and are scaled to screen pixels.
  engine::RaycastHit in = engine::UIRaycast(engine::Scene::Main(), camera, centre + engine::Vector2(-50, -50) * ppu);
  engine::RaycastHit out = engine::UIRaycast(engine::Scene::Main(), camera, centre + engine::Vector2(60, 60) * ppu);
  EXPECT_EQ(in.gameObject, shaped);
  EXPECT_EQ(out.gameObject, below);
}

TEST_F(ImageWidgetTest, RawImageColorPaintsItsListsInTheLatePass) {
  engine::GameObject* g = Obj("Tint");
  auto* raw = Obj("Raw", g)->AddComponent<engine::RawImage>();
  auto* img = Obj("Img", g)->AddComponent<engine::Image>();
  auto* c = g->AddComponent<RawImageColor>();
  // The null entry checks that an unset slot in the list is passed over while the rest are still
  // painted.
  c->rawImage_list = {engine::Ref<engine::RawImage>(raw), nullptr};
  c->image_list = {engine::Ref<engine::Image>(img)};
  c->color = {0.5f, 0.25f, 1, 0.75f};
  Frame(0.016);
  EXPECT_EQ(raw->color, c->color);
  EXPECT_EQ(img->color, c->color);
}

TEST_F(ImageWidgetTest, TemplatesCarryTheWidgetsAndTheGreyMaterials) {
  // Registration has to come before Load, which looks up each component by its type name.
  RegisterWidgetComponents();
  const char* json = R"({"name": "Gift", "rect": {"size": [100, 100]}, "components": [
      {"type": "GreySpriteGroup", "greyMaterial": "Sprites/Grey"},
      {"type": "GreyImageGroup", "greyMaterial": "UI/Grey"},
      {"type": "RawImageColor", "color": [1, 0, 0, 1], "image_list": ["Icon"]}],
    "children": [
      {"name": "Icon", "rect": {"size": [50, 50]}, "components": [
        {"type": "ImageForCollider", "sprite": "gift_icon", "raycastTarget": true},
        {"type": "PolygonCollider2D", "points": [[-25, -25], [25, -25], [0, 25]]},
        {"type": "FramedImage", "prefix": "gift_", "frameCount": 3, "frameRate": 8, "bLoop": false}]},
      {"name": "Body", "components": [{"type": "SpriteRenderer", "material": "Sprites/Grey"},
        {"type": "FramedSprite", "prefix": "body_", "frameCount": 2, "frameRate": 5}]}]})";
  std::string error;
  engine::GameObject* tmpl = engine::Prefab::Load("Gift", json, &error);
  ASSERT_NE(tmpl, nullptr) << error;
  engine::GameObject* live = engine::Scene::Main().Instantiate(tmpl);
  auto* icon = live->FindDeep("Icon")->GetComponent<ImageForCollider>();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->sprite->name, "gift_icon");
  // The collider is found although the template lists it after ImageForCollider on the same
  // object.
  EXPECT_TRUE(icon->imageCollider);
  EXPECT_EQ(live->GetComponent<GreySpriteGroup>()->greyMaterial, engine::Material::GreySprite());
  // The name "Icon" must resolve to the child of the live copy, not to the template's own. An
  // ImageForCollider is accepted where the list asks for an Image.
  EXPECT_EQ(live->GetComponent<RawImageColor>()->image_list[0].get(), icon);
  EXPECT_EQ(live->FindDeep("Body")->GetComponent<FramedSprite>()->frameCount, 2);
  engine::Prefab::Unload(tmpl);

  std::string bad;
  // An unknown material name fails the whole load, and the error has to contain that name so that
  // the template can be corrected.
  EXPECT_EQ(engine::Prefab::Load(
                "Bad", R"({"name": "Bad", "components": [{"type": "GreyImageGroup", "greyMaterial": "Nope"}]})", &bad),
            nullptr);
  EXPECT_NE(bad.find("Nope"), std::string::npos);
}

}  // namespace
}  // namespace lk
