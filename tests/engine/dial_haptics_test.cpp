/*
 * Checks the radial fill that a sprite's "_Angle" value produces, the camera's viewport
 * conversions and the haptics recorder. The dial test counts the draw items each renderer yields,
 * as a partial circle is cut into pieces. Screen and Haptics hold static state, so the fixture
 * restores them around each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/camera.h"
#include "engine/draw_list.h"
#include "engine/haptics.h"
#include "engine/scene_renderers.h"

using namespace engine;

namespace {

class DialTest : public ::testing::Test {
 protected:
  void SetUp() override { Screen::Reset(); }
  void TearDown() override {
    scene.Clear();
    Screen::Reset();
    Haptics::SetRecorder({});
  }
  SpriteRenderer* Dial(const char* name) {
    GameObject* g = scene.Create(name);
    auto* sr = g->AddComponent<SpriteRenderer>();
    auto tex = std::make_shared<TextureData>();
    tex->width = tex->height = 4;
    auto sp = std::make_shared<Sprite>();
    sp->texture = tex;
    sp->rect = {0, 0, 4, 4};
    sp->pivot = {0.5f, 0.5f};
    sr->sprite = sp;
    return sr;
  }
  size_t ItemsOf(const GameObject* g) {
    size_t n = 0;
    // One renderer can yield several items, so they are matched by the owner's instance id; each
    // match adds 1.
    for (const auto& item : list.items) n += item.objectId == g->GetInstanceID();
    return n;
  }
  Scene scene;
  Camera camera;
  DrawList list;
};

TEST_F(DialTest, AngleSweepsARadialFillPerRenderer) {
  SpriteRenderer* a = Dial("A");
  a->SetFloat("_Angle", 90);
  auto* b = static_cast<SpriteRenderer*>(scene.Create("B")->AttachComponent(a->Clone()));
  b->SetFloat("_Angle", 360);
  EXPECT_FLOAT_EQ(a->GetFloat("_Angle"), 90);  // the clone's value is its own
  BuildDrawList(scene, camera, list);
  EXPECT_EQ(ItemsOf(a->gameObject()), 2u);  // a quarter from the top: split at the top-right corner
  EXPECT_EQ(ItemsOf(b->gameObject()), 1u);  // full circle: the plain quad
  a->SetFloat("_Angle", 200);
  list.items.clear();
  BuildDrawList(scene, camera, list);
  // From the top, 200 degrees passes the corners at 45 and 135 degrees, which makes three pieces:
  // 0-45, 45-135 and 135-200.
  EXPECT_GE(ItemsOf(a->gameObject()), 3u);
  a->SetFloat("_Angle", 0);
  list.items.clear();
  BuildDrawList(scene, camera, list);
  EXPECT_EQ(ItemsOf(a->gameObject()), 0u);
  EXPECT_FLOAT_EQ(b->GetFloat("_Angle"), 360);
}

TEST_F(DialTest, ViewportRoundTripsThroughScreenAndWorld) {
  Screen::SetSize(1080, 2400);
  camera.position = {100, 50, -10};
  // The point lies straight ahead of the camera, hence the middle of the viewport.
  Vector3 v = camera.WorldToViewportPoint({100, 50, 0});
  EXPECT_NEAR(v.x, 0.5f, 1e-5);
  EXPECT_NEAR(v.y, 0.5f, 1e-5);
  // Going out to the world and back avoids relying on the camera's size.
  Vector3 w = camera.ViewportToWorldPoint({0.25f, 0.75f, 0});
  Vector3 back = camera.WorldToViewportPoint(w);
  EXPECT_NEAR(back.x, 0.25f, 1e-5);
  EXPECT_NEAR(back.y, 0.75f, 1e-5);
  EXPECT_NEAR(Camera::ScreenToViewportPoint({540, 2400, 0}).y, 1.0f, 1e-6);
}

TEST_F(DialTest, HapticsAreSilentUnlessRecorded) {
  Haptics::Play(HapticType::Selection);  // no recorder: nothing happens
  std::vector<HapticType> pulses;
  // The recorder refers to the local vector, so it must not be played once the test has ended;
  // TearDown removes it.
  Haptics::SetRecorder([&](HapticType t) { pulses.push_back(t); });
  Haptics::Play(HapticType::Selection);
  Haptics::Play(HapticType::LightImpact);
  EXPECT_EQ(pulses, (std::vector<HapticType>{HapticType::Selection, HapticType::LightImpact}));
}

}  // namespace
