// The frame through several cameras: each camera draws the world in its view, by depth, and the
// window canvases draw over all of them through their own camera; pointer hits on a canvas go
// through the camera it is drawn through.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/camera.h"
#include "engine/camera_component.h"
#include "engine/draw_list.h"
#include "engine/render.h"
#include "engine/scene_renderers.h"
#include "engine/ui_canvas.h"
#include "engine/ui_image.h"

using namespace engine;

namespace {

// Keeps the screen quads of what it is asked to draw.
class QuadRecorder : public Renderer {
 public:
  std::vector<Quad> quads;
  Color clear;
  void BeginFrame(Color c) override { clear = c; }
  void DrawTexture(const TextureData&, const Vector2[4], const Quad& q, Color) override { quads.push_back(q); }
  void FillQuad(const Quad& q, Color) override { quads.push_back(q); }
  void DrawText(const TextDraw& t) override { quads.push_back(t.quad); }
  void SetClip(const Rect*) override {}
  void EndFrame() override {}
  Vector2 ScreenSize() const override { return {1080, 2400}; }
  RenderStats Stats() const override { return {}; }
};

class CameraFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::Reset();
    Camera::Main() = Camera{};
    Camera::Main().backgroundColor = Color(0.1f, 0.2f, 0.3f, 1);
  }
  void TearDown() override {
    scene.Clear();
    Camera::Main() = Camera{};
    Screen::Reset();
  }
  GameObject* Sprite(const char* name, Vector3 pos, float size) {
    GameObject* g = scene.Create(name);
    g->transform()->SetLocalPosition(pos);
    auto* sr = g->AddComponent<SpriteRenderer>();
    auto sp = std::make_shared<engine::Sprite>();
    sp->texture = tex;
    sp->rect = {0, 0, size, size};
    sr->sprite = sp;
    return g;
  }
  SceneCamera* CameraObject(const char* name, const Camera* own, float depth) {
    auto* sc = scene.Create(name)->AddComponent<SceneCamera>();
    if (own) sc->UseOwnCamera(*own);
    sc->depth = depth;
    return sc;
  }
  GameObject* CanvasWithImage(Rect r) {
    GameObject* c = scene.Create("UI");
    c->transform()->SetIsRect(true);
    c->AddComponent<engine::Canvas>();
    GameObject* g = scene.Create("Btn", c->transform());
    g->transform()->SetRect({{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {r.width, r.height}, {r.x, r.y}});
    g->AddComponent<Image>();
    return g;
  }
  static Vector2 Centre(const Quad& q) { return (q[0] + q[2]) * 0.5f; }
  Scene scene;
  std::shared_ptr<TextureData> tex = [] {
    auto t = std::make_shared<TextureData>();
    t->width = t->height = 4;
    return t;
  }();
  FrameDrawList frame;
};

TEST_F(CameraFrame, EachCameraDrawsItsPartOfTheWorldByDepthAndCanvasesDrawOverAll) {
  Camera board;
  board.position = {100000, 100000, -10};
  board.orthographicSize = 600;  // twice the main camera's zoom
  // Enabled in the opposite order of their depths: depth decides.
  CameraObject("BoardCamera", &board, 1);
  CameraObject("MapCamera", nullptr, 0);
  CameraObject("UICamera", nullptr, 0);  // drives the main camera too: drawn once
  GameObject* room = Sprite("Room", {0, 0, 0}, 100);
  GameObject* item = Sprite("Item", {100000 + 135, 100000, 0}, 100);
  GameObject* far = Sprite("FarAway", {50000, 0, 0}, 100);
  GameObject* btn = CanvasWithImage({0, 0, 200, 100});

  BuildFrameDrawList(scene, frame);
  ASSERT_EQ(frame.passes.size(), 3u);
  EXPECT_EQ(frame.passes[0].camera, &Camera::Main());
  EXPECT_EQ(frame.passes[1].camera, &scene.Find("BoardCamera")->GetComponent<SceneCamera>()->camera());
  EXPECT_EQ(frame.passes[2].camera, &Camera::Main());
  auto idsOf = [&](const CameraPass& p) {
    std::vector<uint32_t> ids;
    for (uint32_t i = p.begin; i < p.end; ++i) ids.push_back(frame.list.items[i].objectId);
    return ids;
  };
  // What no camera sees is not drawn at all.
  EXPECT_EQ(idsOf(frame.passes[0]), std::vector<uint32_t>{room->GetInstanceID()});
  EXPECT_EQ(idsOf(frame.passes[1]), std::vector<uint32_t>{item->GetInstanceID()});
  EXPECT_EQ(idsOf(frame.passes[2]), std::vector<uint32_t>{btn->GetInstanceID()});
  (void)far;

  QuadRecorder r;
  r.BeginFrame(frame.clearColor);
  RenderFrame(r, frame);
  EXPECT_EQ(r.clear, Camera::Main().backgroundColor);
  ASSERT_EQ(r.quads.size(), 3u);
  // The room at the screen centre through the main camera; the board item 135 units right of the
  // board camera's centre, at its zoom of 2 pixels per unit.
  EXPECT_NEAR(Centre(r.quads[0]).x, 540, 1e-2f);
  EXPECT_NEAR(Centre(r.quads[1]).x, 540 + 270, 1e-2f);
  EXPECT_NEAR(Centre(r.quads[1]).y, 1200, 1e-2f);
  EXPECT_NEAR(r.quads[1][1].x - r.quads[1][0].x, 200, 1e-2f);
  EXPECT_NEAR(Centre(r.quads[2]).x, 540, 1e-2f);
}

TEST_F(CameraFrame, ASceneWithoutCameraObjectsIsSeenThroughTheMainCamera) {
  Sprite("Room", {0, 0, 0}, 100);
  BuildFrameDrawList(scene, frame);
  ASSERT_EQ(frame.passes.size(), 1u);
  EXPECT_EQ(frame.passes[0].camera, &Camera::Main());
  EXPECT_EQ(frame.passes[0].end - frame.passes[0].begin, 1u);
  // Only cameras of their own: the main camera no longer draws the world.
  Camera board;
  board.position = {100000, 100000, -10};
  CameraObject("BoardCamera", &board, 0);
  BuildFrameDrawList(scene, frame);
  EXPECT_TRUE(frame.passes.empty());
}

TEST_F(CameraFrame, ACanvasIsLaidOutDrawnAndHitThroughItsOwnCamera) {
  Camera overlay;
  overlay.position = {5000, 0, -10};
  GameObject* btn = CanvasWithImage({100, 0, 200, 200});
  btn->transform()->parent()->gameObject()->GetComponent<engine::Canvas>()->worldCamera = &overlay;
  BuildFrameDrawList(scene, frame);
  ASSERT_EQ(frame.passes.size(), 1u);
  EXPECT_EQ(frame.passes[0].camera, &overlay);
  EXPECT_NEAR(btn->transform()->parent()->position().x, 5000, 1e-2f);
  // Hit-tested through the overlay camera even when asked through the main one.
  EXPECT_EQ(UIRaycast(scene, Camera::Main(), {540 + 100, 1200}).gameObject, btn);
  EXPECT_FALSE(UIRaycast(scene, Camera::Main(), {540 - 100, 1200}));
}

}  // namespace
