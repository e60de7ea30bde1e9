// Fitting the design to the screen: camera size and canvas match by aspect, notch panels, scale
// clamps and covers, the platform screens' notch rules and the start-up lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefab.h"
#include "engine/screen.h"
#include "engine/task.h"
#include "framework/adaptation.h"
#include "framework/game_debug.h"
#include "framework/screen_adaption.h"

using lk::ScreenAdaption;

namespace {

// Reports a fixed size and notch, like a phone would.
class FakeScreen : public ScreenAdaption::PlatformScreen {
 public:
  FakeScreen(int w, int h, float notch) : w_(w), h_(h), notch_(notch) {}
  int GetWidth() override { return w_; }
  int GetHeight() override { return h_; }
  // Stores the notch in the shared instance as well as returning it, so FringeSize() agrees with
  // what the platform screen reports.
  float GetFringeSize() override {
    ScreenAdaption::Instance().SetFringeSize(notch_);
    return notch_;
  }

 private:
  int w_, h_;
  float notch_;
};

class ScreenAdaptionTest : public ::testing::Test {
 protected:
  // Screen, clock, task queue, camera and the ScreenAdaption instance are shared by the whole
  // process, so each test starts from known values. The virtual clock moves only when a test
  // advances it, and registering the components lets templates create them by type name.
  void SetUp() override {
    engine::Clock::Get().Reset();
    engine::Clock::Get().UseVirtual(engine::DateTime(2026, 3, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc));
    engine::Screen::Reset();
    engine::TaskRunner::Main().Clear();
    ScreenAdaption::ResetInstance();
    lk::AdaptationBase::RegisterComponents();
    engine::Log::SetSink([this](engine::LogLevel, std::string_view t) { lines_.emplace_back(t); });
    // The main camera outlives the test and AdaptationCamera changes its size, so the old value is
    // kept for TearDown.
    oldOrtho_ = engine::Camera::Main().orthographicSize;
  }
  void TearDown() override {
    // The scene goes first. Destroyed components take their listeners off the ScreenAdaption
    // instance, so that instance should still be the one they joined.
    engine::Scene::Main().Clear();
    engine::TaskRunner::Main().Clear();
    ScreenAdaption::ResetInstance();
    engine::Screen::Reset();
    engine::Camera::Main().orthographicSize = oldOrtho_;
    engine::Log::SetSink({});
    engine::Clock::Get().Reset();
  }
  // Design 1080 x 2400 (or the given one) on a w x h screen with a notch.
  static void Start(int w, int h, float notch = 0, float gw = 1080, float gh = 2400) {
    // The engine's screen and the fake platform screen get the same size, so code that asks either
    // one sees the same aspect.
    engine::Screen::SetSize(w, h);
    ScreenAdaption::Instance().Init(gw, gh, std::make_unique<FakeScreen>(w, h, notch));
  }
  // Time moves before the queue runs, so a task waiting for the next frame is due when Tick looks
  // at it.
  static void NextFrame() {
    engine::Clock::Get().Advance(1.0 / 60);
    engine::TaskRunner::Main().Tick();
  }
  template <typename T>
  static T* Add(engine::GameObject* g) {
    return g->AddComponent<T>();
  }
  bool Logged(const std::string& s) const {
    for (auto& l : lines_)
      if (l.find(s) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines_;
  float oldOrtho_ = 0;
};

// The design is 1080 x 2400, aspect 0.45, with half its height, 1200, as the camera size. A 1080 x
// 1920 screen is wider (0.5625), so height rules: size 1200, match 1. A 1080 x 2640 screen is
// narrower (0.409), so the size grows to 1200 * 0.45 / 0.409 = 1320 to keep the full width
// visible, and match is 0. An equal aspect goes with height.
TEST_F(ScreenAdaptionTest, CameraAndCanvasFollowTheAspect) {
  struct Case {
    int w, h;
    float size, match;
  };
  const Case cases[] = {{1080, 1920, 1200, 1}, {1080, 2640, 1320, 0}, {1080, 2400, 1200, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Start(c.w, c.h);
    engine::GameObject* cam = engine::Scene::Main().Create("Camera");
    cam->AddComponent<engine::SceneCamera>();
    Add<lk::AdaptationCamera>(cam);
    EXPECT_NEAR(engine::Camera::Main().orthographicSize, c.size, 0.01f);
    engine::GameObject* ui = engine::Scene::Main().Create("UI");
    auto* scaler = ui->AddComponent<engine::CanvasScaler>();
    // Starts in another mode so that the switch to MatchWidthOrHeight below can be seen.
    scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    Add<lk::AdaptationCanvas>(ui);
    EXPECT_EQ(scaler->referenceResolution.x, 1080);
    EXPECT_EQ(scaler->referenceResolution.y, 2400);
    EXPECT_EQ(scaler->screenMatchMode, engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    EXPECT_EQ(scaler->matchWidthOrHeight, c.match);
    engine::Scene::Main().Clear();
  }
}

TEST_F(ScreenAdaptionTest, RefreshScreenReadaptsAndDestroyedComponentsLeave) {
  Start(1080, 1920);
  engine::GameObject* cam = engine::Scene::Main().Create("Camera");
  cam->AddComponent<engine::SceneCamera>();
  Add<lk::AdaptationCamera>(cam);
  EXPECT_NEAR(engine::Camera::Main().orthographicSize, 1200, 0.01f);
  EXPECT_EQ(ScreenAdaption::Instance().onScreenSizeChange.Count(), 1u);
  // Swaps in a narrower screen while the component lives. RefreshScreen then has to read the new
  // size and tell the listeners, which takes the camera from 1200 to 1320.
  ScreenAdaption::Instance().SetGameScreen(std::make_unique<FakeScreen>(1080, 2640, 0));
  ScreenAdaption::Instance().RefreshScreen();
  EXPECT_NEAR(engine::Camera::Main().orthographicSize, 1320, 0.01f);
  engine::Scene::Main().DestroyImmediate(cam);
  EXPECT_EQ(ScreenAdaption::Instance().onScreenSizeChange.Count(), 0u);
  // Refreshing with no listener left must not reach the destroyed camera component.
  ScreenAdaption::Instance().RefreshScreen();
}

TEST_F(ScreenAdaptionTest, OrientationChangeRaisesTheEvent) {
  Start(1080, 2400);
  int raised = 0;
  ScreenAdaption::Instance().AddListener([&] { ++raised; });
  ScreenAdaption::Instance().OnUpdate();
  EXPECT_EQ(raised, 0);
  engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
  // The first update after the turn raises the event. The second sees the same orientation and
  // must stay quiet, hence one call in all.
  ScreenAdaption::Instance().OnUpdate();
  ScreenAdaption::Instance().OnUpdate();
  EXPECT_EQ(raised, 1);
}

TEST_F(ScreenAdaptionTest, PortraitNotchPanelKeepsClearOfTheNotch) {
  struct Case {
    float notch, offset;
    bool changes;
    float top;
  };
  // The top anchor drops by the notch less the offset, as a share of the height: (80 - 20) / 2400
  // gives 0.975. An offset equal to or above the notch is ignored and the full 80 is kept clear,
  // giving about 0.967. No notch, or one as large as 200, leaves the panel alone.
  const Case cases[] = {
      {80, 20, true, 0.975f}, {80, 100, true, 1 - 80.0f / 2400}, {80, 80, true, 1 - 80.0f / 2400}, {0, 20, false, 0},
      {200, 20, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("notch " + std::to_string(c.notch) + " offset " + std::to_string(c.offset));
    Start(1080, 2400, c.notch);
    engine::GameObject* g = engine::Scene::Main().Create("Panel");
    g->transform()->SetIsRect(true);
    // Anchors and position start away from the values the component sets, so both a change and the
    // lack of one show.
    g->transform()->SetAnchorMin({0.1f, 0.1f});
    g->transform()->SetAnchorMax({0.9f, 0.9f});
    g->transform()->SetAnchoredPosition({5, 7});
    auto* f = g->AddComponent<lk::AdaptationFringe>();
    f->offset = c.offset;
    // Called by hand because offset was assigned after AddComponent, so the component has to work
    // out its anchors again with the new value.
    f->OnScreenChange();
    if (c.changes) {
      EXPECT_NEAR(g->transform()->rect().anchorMax.y, c.top, 1e-5f);
      EXPECT_EQ(g->transform()->rect().anchorMax.x, 1);
      EXPECT_EQ(g->transform()->rect().anchorMin.x, 0);
      EXPECT_EQ(g->transform()->rect().anchorMin.y, 0);
      EXPECT_TRUE(f->needFixedPosition);
      // The position is put back a frame later, once.
      EXPECT_EQ(g->transform()->anchoredPosition().x, 5);
      // The position stays at 5, 7 until the queue runs once. Code that reads the panel in the
      // frame of the change still sees the old position, and needFixedPosition marks that wait.
      NextFrame();
      EXPECT_EQ(g->transform()->anchoredPosition().x, 0);
      EXPECT_EQ(g->transform()->anchoredPosition().y, 0);
      EXPECT_FALSE(f->needFixedPosition);
    } else {
      // The anchor keeps the 0.9 set above, so an unchanged panel is not stretched to the full
      // screen either.
      EXPECT_EQ(g->transform()->rect().anchorMax.y, 0.9f);
      EXPECT_FALSE(f->needFixedPosition);
    }
    engine::Scene::Main().Clear();
    engine::TaskRunner::Main().Clear();
  }
}

TEST_F(ScreenAdaptionTest, LandscapeNotchPanelBySide) {
  using Side = lk::AdaptationFringe::Side;
  struct Case {
    Side side;
    engine::ScreenOrientation orientation;
    float minX, maxX;
  };
  // Notch 80 less offset 20, over the width of 2400: 0.025 of the screen. Side::Both takes it from
  // both ends. OnlyFringe takes it from the left in LandscapeLeft and from the right in
  // LandscapeRight, while the vertical anchors span the whole height.
  const float m = 60.0f / 2400;
  const Case cases[] = {
      {Side::Both, engine::ScreenOrientation::LandscapeRight, m, 1 - m},
      {Side::OnlyFringe, engine::ScreenOrientation::LandscapeLeft, m, 1},
      {Side::OnlyFringe, engine::ScreenOrientation::LandscapeRight, 0, 1 - m},
  };
  for (const auto& c : cases) {
    // The design is turned as well, 2400 x 1080, so the panel is fitted by the landscape rules.
    Start(2400, 1080, 80, 2400, 1080);
    engine::Screen::SetOrientation(c.orientation);
    engine::GameObject* g = engine::Scene::Main().Create("Panel");
    g->transform()->SetIsRect(true);
    auto* f = g->AddComponent<lk::AdaptationFringe>();
    f->side = c.side;
    f->offset = 20;
    f->OnScreenChange();
    EXPECT_NEAR(g->transform()->rect().anchorMin.x, c.minX, 1e-5f);
    EXPECT_NEAR(g->transform()->rect().anchorMax.x, c.maxX, 1e-5f);
    EXPECT_EQ(g->transform()->rect().anchorMin.y, 0);
    EXPECT_EQ(g->transform()->rect().anchorMax.y, 1);
    engine::Scene::Main().Clear();
    // No frame runs in this test, so anything a panel queued is dropped here before the next case
    // starts.
    engine::TaskRunner::Main().Clear();
  }
}

TEST_F(ScreenAdaptionTest, ScaleClampGrowsOutsideTheRange) {
  struct Case {
    int w, h;
    float factor;
  };
  // Range 0.5 .. 0.6 around the screens' aspects.
  const Case cases[] = {{1080, 2400, 0.5f / 0.45f}, {1080, 1920, 1}, {1080, 1500, (1080.0f / 1500) / 0.6f}};
  for (const auto& c : cases) {
    Start(c.w, c.h);
    engine::GameObject* g = engine::Scene::Main().Create("Scaled");
    g->transform()->SetLocalScale({2, 3, 1});
    auto* s = g->AddComponent<lk::AdaptationScale>();
    s->minAspect = 0.5f;
    s->maxAspect = 0.6f;
    // Hands over the base scale and applies the range set just above. The factor multiplies this
    // base and not the current scale, so repeated adaptation does not pile up.
    s->SetDefaultScale({2, 3, 1});
    EXPECT_NEAR(g->transform()->localScale().x, 2 * c.factor, 1e-4f);
    EXPECT_NEAR(g->transform()->localScale().y, 3 * c.factor, 1e-4f);
    engine::Scene::Main().Clear();
  }
}

TEST_F(ScreenAdaptionTest, ScaleToFillCoversTheCanvas) {
  Start(1080, 1920);
  engine::GameObject* canvas = engine::Scene::Main().Create("Canvas");
  canvas->transform()->SetIsRect(true);
  canvas->transform()->SetSizeDelta({1080, 1920});
  engine::GameObject* tall = engine::Scene::Main().Create("Tall");
  tall->transform()->SetIsRect(true);
  tall->transform()->SetSizeDelta({100, 200});
  auto* fill = tall->AddComponent<lk::AdaptationScaleToFill>();
  fill->canvas = canvas;
  // The larger of the two ratios wins, so the canvas is covered and the rest overflows. For 100 x
  // 200 that is 1080 / 100 = 10.8 over 1920 / 200 = 9.6. At 400 wide the ratios are 2.7 and 9.6,
  // so height decides.
  fill->OnScreenChange();
  EXPECT_NEAR(tall->transform()->localScale().x, 10.8f, 1e-4f);
  tall->transform()->SetSizeDelta({400, 200});
  fill->OnScreenChange();
  EXPECT_NEAR(tall->transform()->localScale().y, 9.6f, 1e-4f);
  // No area: left alone.
  tall->transform()->SetSizeDelta({0, 200});
  fill->OnScreenChange();
  EXPECT_NEAR(tall->transform()->localScale().y, 9.6f, 1e-4f);
}

TEST_F(ScreenAdaptionTest, BackgroundSpriteCoversTheScreen) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->rect = {0, 0, 1080, 2400};
  struct Case {
    int w, h;
    engine::SpriteRenderer::DrawMode mode;
    engine::Vector2 size;
    float k;
  };
  // A sprite of the design's width gets 100 on a screen of the design's aspect. A different aspect
  // multiplies that by the larger aspect over the smaller: 0.5625 / 0.45 gives 125 and 0.45 /
  // 0.409 gives 110. The sliced sprite is half as wide as the design, so it doubles to 200, and to
  // 250 on the wider screen. Simple mode measures the sprite's rect and ignores the renderer's
  // size of 1 x 1.
  const Case cases[] = {
      {1080, 1920, engine::SpriteRenderer::DrawMode::Simple, {1, 1}, 1 / 0.45f * 0.5625f * 100},
      {1080, 2400, engine::SpriteRenderer::DrawMode::Simple, {1, 1}, 100},
      {1080, 2640, engine::SpriteRenderer::DrawMode::Simple, {1, 1}, 0.45f / (1080.0f / 2640) * 100},
      // Sliced: 5.4 x 24 world units are 540 x 2400 px; wider design than sprite.
      {1080, 2400, engine::SpriteRenderer::DrawMode::Sliced, {5.4f, 24}, 1080.0f / 540 * 100},
      {1080, 1920, engine::SpriteRenderer::DrawMode::Sliced, {5.4f, 24}, 1080.0f / 540 / 0.45f * 0.5625f * 100},
  };
  for (const auto& c : cases) {
    Start(c.w, c.h);
    engine::GameObject* g = engine::Scene::Main().Create("BG");
    auto* r = g->AddComponent<engine::SpriteRenderer>();
    r->sprite = sprite;
    r->drawMode = c.mode;
    r->size = c.size;
    auto* bg = g->AddComponent<lk::AdaptationSpriteBG>();
    bg->RefreshAdaptation();
    EXPECT_NEAR(g->transform()->localScale().x, c.k, 0.01f);
    engine::Scene::Main().Clear();
  }
  // Tiled counts as no size: left as it is.
  Start(1080, 1920);
  engine::GameObject* g = engine::Scene::Main().Create("BG");
  auto* r = g->AddComponent<engine::SpriteRenderer>();
  r->sprite = sprite;
  r->drawMode = engine::SpriteRenderer::DrawMode::Tiled;
  g->AddComponent<lk::AdaptationSpriteBG>()->RefreshAdaptation();
  EXPECT_EQ(g->transform()->localScale().x, 1);
}

TEST_F(ScreenAdaptionTest, IosNotchRules) {
  struct Case {
    int w, h;
    float gw, gh;
    float insetX;
    float expected;
  };
  // Without an inset the notch is judged by aspect alone: 115 for portrait screens at 0.5 or
  // narrower and for the long landscape screen, 0 for the 16:9 ones. An inset from the safe area
  // is used as it is, even where the aspect rule says 0.
  const Case cases[] = {
      {1080, 2400, 1080, 2400, 0, 115},  // aspect 0.45
      {1000, 2000, 1080, 2400, 0, 115},  // exactly 0.5
      {1080, 1920, 1080, 2400, 0, 0},    // 0.5625
      {2400, 1080, 2400, 1080, 0, 115},  // landscape, aspect 2.2
      {1920, 1080, 2400, 1080, 0, 0},    // landscape, aspect 1.78
      {1080, 1920, 1080, 2400, 44, 44},  // an inset wins
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    ScreenAdaption::ResetInstance();
    engine::Screen::SetSize(c.w, c.h);
    // Leaves the inset free on both the left and the right: 1080 - 2 * 44 = 992 wide.
    if (c.insetX > 0) engine::Screen::SetSafeArea({c.insetX, 0, c.w - 2 * c.insetX, float(c.h)});
    ScreenAdaption::Instance().Init(c.gw, c.gh, std::make_unique<ScreenAdaption::IOSScreen>());
    EXPECT_EQ(ScreenAdaption::Instance().FringeSize(), c.expected);
  }
}

TEST_F(ScreenAdaptionTest, DefaultScreenUsesTheSafeAreaAndInitLogs) {
  // Before Init the instance already answers a default design size of 1080 x 1920, which Init then
  // replaces.
  EXPECT_EQ(ScreenAdaption::Instance().GameWidth, 1080);
  EXPECT_EQ(ScreenAdaption::Instance().GameHeight, 1920);
  engine::Screen::SetSize(1080, 2400);
  engine::Screen::SetSafeArea({0, 30, 1080, 2290});  // 30 at the bottom, the notch's 80 at the top
  // With no platform screen given, the default one reads the safe area: 2400 - 30 - 2290 = 80 at
  // the top. The 30 at the bottom is not taken for the notch.
  ScreenAdaption::Instance().Init(1080, 2400, nullptr);
  EXPECT_EQ(ScreenAdaption::Instance().FringeSize(), 80);
  EXPECT_NEAR(ScreenAdaption::Instance().Aspect, 0.45f, 1e-6f);
  EXPECT_NEAR(ScreenAdaption::Instance().DefaultAspect, 0.45f, 1e-6f);
  EXPECT_TRUE(Logged("<Adaptation>"));
  EXPECT_TRUE(Logged("GameScreen.GetWidth():1080;GameScreen.GetHeight():2400"));
  EXPECT_TRUE(Logged("<TestFringe>"));
  EXPECT_TRUE(Logged("FringeSize = 80"));
  // A landscape design reads the notch's side, left or right; the phone kind without its bridge
  // answers the same.
  struct Case {
    float left, right;
  };
  // The larger side margin counts as the notch, so 50 is the answer whichever side it is on.
  for (const Case c : {Case{50, 30}, Case{30, 50}}) {
    SCOPED_TRACE(std::to_string(c.left) + " left");
    ScreenAdaption::ResetInstance();
    engine::Screen::SetSize(2400, 1080);
    engine::Screen::SetSafeArea({c.left, 0, 2400 - c.left - c.right, 1080});
    ScreenAdaption::Instance().Init(2400, 1080, std::make_unique<ScreenAdaption::AndroidScreen>());
    EXPECT_EQ(ScreenAdaption::Instance().FringeSize(), 50);
  }
}

TEST_F(ScreenAdaptionTest, ComponentsFromTemplatesAdaptWhenCopied) {
  Start(1080, 1920, 80);
  std::string error;
  engine::GameObject* t = engine::Prefab::Load("Panel", R"({"name":"Panel","rect":{"size":[100,100]},
      "components":[{"type":"AdaptationFringe","offset":20,"side":"OnlyFringe"}]})",
                                               &error);
  ASSERT_TRUE(t) << error;
  // The test makes no OnScreenChange call here: the copy has to adapt on its own, with the offset
  // read from the template. Its top anchor becomes 1 - (80 - 20) / 1920 = 0.96875.
  engine::GameObject* g = engine::Scene::Main().Instantiate(t);
  EXPECT_NEAR(g->transform()->rect().anchorMax.y, 1 - 60.0f / 1920, 1e-5f);
  // The template keeps its own anchor. If it were adapted too, later copies would start from
  // values fitted to this screen.
  EXPECT_EQ(t->transform()->rect().anchorMax.y, 0.5f);
  engine::Prefab::Unload(t);
}

}  // namespace
