// The game loop's own drawing and pointer path over a real scene: DrawFrame builds the main
// scene's draw list and draws it; pointer input reaches buttons through the main scene's UI.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/camera.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/launch.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/render_target.h"
#include "engine/screen.h"
#include "engine/ui_button.h"
#include "engine/ui_canvas.h"
#include "engine/ui_event.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"

namespace {

using namespace engine;

class RenderScene : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::Reset();
    Camera::Main() = Camera{};
    Camera::Main().backgroundColor = Color(0, 0, 0);
    Scene::Main().Clear();
    UIEventSystem::Get().Reset();
    Input::Get().Reset();
    Clock::Get().Reset();
    Clock::Get().UseVirtual(DateTime(2026, 3, 1));
    PlatformConfig cfg;
    cfg.headless = true;
    platform = Platform::Create(cfg);
    ASSERT_TRUE(platform);
    // One file per test: ctest runs tests in parallel processes.
    png = std::string(LK_BUILD_DIR) + "/render_scene_test_" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
    canvas = Scene::Main().Create("UI");
    canvas->transform()->SetIsRect(true);
    canvas->AddComponent<Canvas>();
  }
  void TearDown() override {
    platform.reset();
    std::remove(png.c_str());
    Scene::Main().Clear();
    UIEventSystem::Get().Reset();
    Input::Get().Reset();
    Clock::Get().Reset();
    Clock::Get().UseReal();
  }
  // A centred-anchor image: `pos` is its centre relative to the screen centre, in design pixels.
  GameObject* Img(const char* name, Vector2 pos, Vector2 size, Color c) {
    GameObject* g = Scene::Main().Create(name, canvas->transform());
    g->transform()->SetRect({{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, pos});
    g->AddComponent<Image>()->SetColor(c);
    return g;
  }
  std::array<int, 3> Pixel(int x, int y) {
    EXPECT_TRUE(platform->SaveScreenshot(png, {}));
    TextureData img;
    EXPECT_TRUE(LoadImageFile(png, img));
    if (x >= img.width || y >= img.height) return {-1, -1, -1};
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2]};
  }
  std::unique_ptr<Platform> platform;
  std::string png;
  GameObject* canvas = nullptr;
};

TEST_F(RenderScene, DrawFrameShowsTheMainScene) {
  Img("Left", {-270, 0}, {540, 400}, Color(1, 0, 0));
  GameObject* right = Img("Right", {270, 0}, {540, 400}, Color(0, 1, 0));
  DrawFrame(platform->renderer());
  // Target pixels are half the design: the left box covers x 0..270, y 500..700 of 540 x 1200.
  EXPECT_EQ(Pixel(100, 600), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(Pixel(400, 600), (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ(Pixel(100, 100), (std::array<int, 3>{0, 0, 0}));
  right->SetActive(false);
  DrawFrame(platform->renderer());
  EXPECT_EQ(Pixel(400, 600), (std::array<int, 3>{0, 0, 0}));
}

// A camera with a target texture draws into it: RGBA rows top to bottom, nothing drawn left
// transparent, and the last item drawn (a plain image, a fill) is there too.
TEST_F(RenderScene, CaptureCameraDrawsIntoItsTextureAsRgba) {
  Img("Left", {-270, 0}, {540, 400}, Color(1, 0, 0));
  Img("Right", {270, 0}, {540, 400}, Color(0, 0.5f, 1));
  GameObject* eye = Scene::Main().Create("Eye");
  auto* cam = eye->AddComponent<RenderCamera>();
  cam->targetTexture = std::make_shared<RenderTexture>(1080, 2400);  // the screen, pixel for pixel
  RenderTargets::RenderAll(Scene::Main());
  const TextureData& px = cam->targetTexture->pixels();
  auto at = [&](int x, int y) {
    const uint8_t* p = &px.rgba[(static_cast<size_t>(y) * px.width + x) * 4];
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(at(200, 1200), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(at(900, 1200), (std::array<int, 4>{0, 128, 255, 255}));
  EXPECT_EQ(at(540, 100), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(RenderScene, TapOnAButtonClicksItAndIsOverTheUI) {
  GameObject* b = Img("Button", {0, -600}, {300, 200}, Color(1, 1, 1));
  int clicks = 0;
  b->AddComponent<Button>()->onClick += [&] { ++clicks; };
  std::vector<bool> overUI;
  Input::Get().onSimpleTap += [&](const Gesture& g) { overUI.push_back(g.isOverGui); };
  Input::Get().SetUISink(&MainSceneUI());
  ScriptedInput script;
  // Screen points: the button's centre is at (540, 600); (540, 2000) is empty screen.
  script.Tap(0.1, {540, 600}).Tap(0.5, {540, 2000});
  // Pressed on the button, released off it: no click.
  script.Down(1.0, {540, 600}).Move(1.1, {540, 1500}).Up(1.2, {540, 1500});
  for (int i = 0; i < 90; ++i) {
    Clock::Get().Advance(1.0 / 60);
    script.Feed(Input::Get(), Clock::Get().UnscaledTime());
    Input::Get().Update(Clock::Get().UnscaledTime());
  }
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(overUI, (std::vector<bool>{true, false}));
}

}  // namespace
