#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/camera.h"
#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/render.h"
#include "engine/screen.h"
#include "engine/text_layout.h"

namespace {

using engine::Color;
using engine::DrawItem;
using engine::DrawKind;
using engine::DrawList;
using engine::Vector2;

// Default camera, 1080 x 2400 screen shown on a 540 x 1200 target: world (0, 0) is the target's
// centre and one target pixel is two world units.
class RenderHeadless : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::Reset();
    engine::Camera::Main() = engine::Camera{};
    engine::PlatformConfig cfg;
    cfg.headless = true;
    platform = engine::Platform::Create(cfg);
    ASSERT_TRUE(platform);
    png = std::string(LK_BUILD_DIR) + "/render_headless_test_" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
  }
  void TearDown() override {
    platform.reset();
    if (!getenv("LK_KEEP_PNG")) std::remove(png.c_str());
    engine::Log::SetSink({});
  }
  static DrawItem Box(DrawKind kind, float x0, float y0, float x1, float y1, Color c) {
    DrawItem d;
    d.kind = kind;
    d.corners[0] = {x0, y0};
    d.corners[1] = {x1, y0};
    d.corners[2] = {x1, y1};
    d.corners[3] = {x0, y1};
    d.color = c;
    d.uv[0] = {0, 1};
    d.uv[1] = {1, 1};
    d.uv[2] = {1, 0};
    d.uv[3] = {0, 0};
    return d;
  }
  void Draw(const DrawList& list, Color clear = Color(0, 0, 1)) {
    auto& r = platform->renderer();
    r.BeginFrame(clear);
    engine::RenderDrawList(r, list, engine::Camera::Main());
    r.EndFrame();
  }
  // Saves the frame and reads it back: the PNG is what is checked.
  engine::TextureData Shot() {
    EXPECT_TRUE(platform->SaveScreenshot(png, {}));
    engine::TextureData img;
    EXPECT_TRUE(engine::LoadImageFile(png, img));
    return img;
  }
  static std::array<int, 4> Px(const engine::TextureData& img, int x, int y) {
    if (x >= img.width || y >= img.height) return {-1, -1, -1, -1};
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // The red channel of `text` drawn alone in white at 120 points across the middle of a black
  // screen.
  std::vector<uint8_t> Ink(const std::string& text) {
    engine::TextRun run{0, static_cast<uint32_t>(text.size()), Color(1, 1, 1)};
    DrawList list;
    DrawItem d = Box(DrawKind::Text, -500, -200, 500, 200, Color(1, 1, 1));
    d.text = text;
    d.runs = &run;
    d.runCount = 1;
    d.fontSize = 120;
    d.alignment = engine::TextAnchor::MiddleCenter;
    list.items.push_back(d);
    Draw(list, Color(0, 0, 0));
    const auto img = Shot();
    std::vector<uint8_t> out;
    for (int y = 500; y < 700; ++y)
      for (int x = 20; x < 520; ++x) out.push_back(static_cast<uint8_t>(Px(img, x, y)[0]));
    return out;
  }
  std::unique_ptr<engine::Platform> platform;
  std::string png;
};

TEST_F(RenderHeadless, FilledQuadAndClearColourLandWhereTheCameraPutsThem) {
  DrawList list;
  // The bottom-left quarter of the world view, red.
  list.items.push_back(Box(DrawKind::Rect, -540, -1200, 0, 0, Color(1, 0, 0)));
  Draw(list);
  auto img = Shot();
  ASSERT_EQ(img.width, 540);
  ASSERT_EQ(img.height, 1200);
  EXPECT_EQ(Px(img, 100, 1000), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(Px(img, 400, 200), (std::array<int, 4>{0, 0, 255, 255}));
  EXPECT_EQ(Px(img, 100, 200), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST_F(RenderHeadless, SpriteIsTexturedTintedAndUploadedOnce) {
  auto tex = std::make_shared<engine::TextureData>();
  tex->name = "quadrants";
  tex->width = tex->height = 2;
  // Rows top to bottom: red green / white black.
  tex->rgba = {255, 0, 0, 255, 0, 255, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255};
  DrawList list;
  DrawItem d = Box(DrawKind::Sprite, 0, 0, 540, 1200, Color(1, 1, 1));
  d.texture = tex.get();
  list.items.push_back(d);
  DrawItem tinted = Box(DrawKind::Sprite, -540, -1200, 0, 0, Color(0, 0, 1, 1));
  tinted.texture = tex.get();
  list.items.push_back(tinted);
  Draw(list);
  Draw(list);
  EXPECT_EQ(platform->renderer().Stats().textureUploads, 1);
  auto img = Shot();
  // Top-right quadrant of the target: texture corners near the target's corners.
  EXPECT_EQ(Px(img, 275, 5), (std::array<int, 4>{255, 0, 0, 255}));  // top-left texel
  EXPECT_EQ(Px(img, 535, 5), (std::array<int, 4>{0, 255, 0, 255}));  // top-right texel
  EXPECT_EQ(Px(img, 275, 595), (std::array<int, 4>{255, 255, 255, 255}));
  // The blue-tinted copy: white texel turns blue, red turns black.
  EXPECT_EQ(Px(img, 5, 1195), (std::array<int, 4>{0, 0, 255, 255}));
  EXPECT_EQ(Px(img, 5, 605), (std::array<int, 4>{0, 0, 0, 255}));
}

// An opaque texture is copied, not blended, but only while it is drawn at full alpha: the same
// texture faded still lets what is under it show through. Upright fills of one colour drawn
// together and fills around other items keep their order.
TEST_F(RenderHeadless, OpaqueTexturesCopyAtFullAlphaAndBlendWhenFaded) {
  auto tex = std::make_shared<engine::TextureData>();
  tex->width = tex->height = 2;
  tex->rgba.assign(16, 255);
  for (size_t i = 0; i < 16; i += 4) tex->rgba[i + 1] = tex->rgba[i + 2] = 0;  // all red
  tex->opaque = true;
  DrawList list;
  DrawItem full = Box(DrawKind::Sprite, 0, 0, 540, 1200, Color(1, 1, 1));
  full.texture = tex.get();
  list.items.push_back(full);
  DrawItem faded = Box(DrawKind::Sprite, -540, 0, 0, 1200, Color(1, 1, 1, 0.5f));
  faded.texture = tex.get();
  list.items.push_back(faded);
  // Two green fills, a white one over the first, then the first again over the white.
  list.items.push_back(Box(DrawKind::Rect, -540, -1200, -270, -600, Color(0, 1, 0)));
  list.items.push_back(Box(DrawKind::Rect, 0, -1200, 540, -600, Color(0, 1, 0)));
  list.items.push_back(Box(DrawKind::Rect, -540, -1200, 540, -900, Color(1, 1, 1)));
  list.items.push_back(Box(DrawKind::Rect, 270, -1200, 540, -1050, Color(0, 1, 0)));
  Draw(list);
  Draw(list);
  auto img = Shot();
  EXPECT_EQ(Px(img, 400, 300), (std::array<int, 4>{255, 0, 0, 255}));
  const auto mixed = Px(img, 100, 300);  // half red over the blue background
  EXPECT_NEAR(mixed[0], 128, 2);
  EXPECT_EQ(mixed[1], 0);
  EXPECT_NEAR(mixed[2], 127, 2);
  EXPECT_EQ(Px(img, 30, 950), (std::array<int, 4>{0, 255, 0, 255}));
  EXPECT_EQ(Px(img, 300, 950), (std::array<int, 4>{0, 255, 0, 255}));
  EXPECT_EQ(Px(img, 30, 1100), (std::array<int, 4>{255, 255, 255, 255}));
  EXPECT_EQ(Px(img, 500, 1180), (std::array<int, 4>{0, 255, 0, 255}));
  EXPECT_EQ(Px(img, 200, 1180), (std::array<int, 4>{255, 255, 255, 255}));
}

// A texture with something to scale: gradients across, a checker of 4-texel squares, and on a
// cut-out one a soft rim.
std::shared_ptr<engine::TextureData> Pattern(int w, int h, bool cutOut) {
  auto t = std::make_shared<engine::TextureData>();
  t->width = w;
  t->height = h;
  t->rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &t->rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / w);
      p[1] = static_cast<uint8_t>(y * 255 / h);
      p[2] = (x / 4 + y / 4) % 2 ? 220 : 30;
      const int rim = std::min({x, y, w - 1 - x, h - 1 - y});
      p[3] = cutOut ? static_cast<uint8_t>(std::min(255, rim * 60)) : 255;
    }
  t->opaque = !cutOut;
  return t;
}

// The software target copies a sprite drawn again at one size from a copy made at that size; the
// frame looks exactly as when SDL scaled each draw (the first frame, before any copy is made):
// scaled down and up, faded, tinted, part of an atlas, hanging off the screen. Under a clip the
// copy shows the pixels the whole sprite has there.
TEST_F(RenderHeadless, SpritesCopiedAtTheirDrawnSizeLookAsWhenScaled) {
  auto background = Pattern(37, 53, false);
  auto item = Pattern(128, 128, true);
  auto atlas = Pattern(64, 32, true);
  DrawList list;
  auto sprite = [&](const engine::TextureData& t, float x0, float y0, float x1, float y1, Color tint) {
    DrawItem d = Box(DrawKind::Sprite, x0, y0, x1, y1, tint);
    d.texture = &t;
    list.items.push_back(d);
  };
  sprite(*background, -540, -1200, 540, 1200, Color(1, 1, 1));
  sprite(*item, -500, -1000, -261, -761, Color(1, 1, 1));            // 119.5 target pixels
  sprite(*item, -200, -1000, 300, -500, Color(1, 1, 1, 0.5f));       // faded
  sprite(*item, 100, 0, 700, 600, Color(1, 0.5f, 0.25f));            // tinted, off the right edge
  sprite(*background, -300, 300, -100, 450, Color(1, 1, 1, 0.75f));  // an opaque texture faded
  sprite(*atlas, -500, 700, -300, 900, Color(1, 1, 1));              // the atlas's right half
  list.items.back().uv[0] = {0.5f, 1};
  list.items.back().uv[1] = {1, 1};
  list.items.back().uv[2] = {1, 0};
  list.items.back().uv[3] = {0.5f, 0};
  sprite(*item, -100, 700, 350, 1150, Color(1, 1, 1));
  auto& r = platform->renderer();
  Draw(list);
  EXPECT_EQ(r.Stats().scaledCopies, 0);
  auto scaled = Shot();
  Draw(list);
  const int copies = r.Stats().scaledCopies;
  EXPECT_EQ(copies, 7);
  auto copied = Shot();
  EXPECT_EQ(copied.rgba, scaled.rgba);

  // The last sprite cut to a 100-pixel square of the target: the same pixels inside, none out.
  list.items.back().clipped = true;
  list.items.back().clipRect = {0, 800, 200, 200};
  Draw(list);
  EXPECT_EQ(r.Stats().scaledCopies, copies) << "a steady frame makes no copies";
  EXPECT_EQ(r.Stats().textureUploads, 3);
  auto cut = Shot();
  int inside = 0;
  for (int y = 100; y < 200; ++y)
    for (int x = 270; x < 370; ++x) inside += Px(cut, x, y) == Px(copied, x, y);
  EXPECT_EQ(inside, 100 * 100);
  EXPECT_NE(Px(cut, 400, 150), Px(copied, 400, 150));
}

// Copies are made only of sizes a sprite stays at, their memory has a bound, and they go when
// their texture goes.
TEST_F(RenderHeadless, ScaledCopiesAreBoundedAndGoWithTheirTexture) {
  auto& r = platform->renderer();
  auto item = Pattern(16, 16, true);
  for (int f = 0; f < 10; ++f) {  // growing every frame, as a tween would
    DrawList list;
    DrawItem d = Box(DrawKind::Sprite, 0, 0, 100 + 10.0f * f, 100 + 10.0f * f, Color(1, 1, 1));
    d.texture = item.get();
    list.items.push_back(d);
    Draw(list);
  }
  EXPECT_EQ(r.Stats().scaledCopies, 0);

  // More full-screen sprites than the copies' memory holds.
  constexpr int kSprites = 24;
  constexpr size_t kScreenBytes = size_t{540} * 1200 * 4;
  std::vector<std::shared_ptr<engine::TextureData>> textures;
  DrawList list;
  for (int i = 0; i < kSprites; ++i) {
    textures.push_back(Pattern(8 + i, 8, true));
    DrawItem d = Box(DrawKind::Sprite, -540, -1200, 540, 1200, Color(1, 1, 1));
    d.texture = textures.back().get();
    list.items.push_back(d);
  }
  Draw(list);
  auto scaled = Shot();
  Draw(list);
  Draw(list);
  const auto full = r.Stats();
  EXPECT_GT(full.scaledCopyBytes, 4 * kScreenBytes);
  EXPECT_LT(full.scaledCopyBytes, kSprites * kScreenBytes);
  EXPECT_EQ(full.scaledCopyBytes % kScreenBytes, 0u);
  // Those left without a copy are scaled as they are drawn, to the same pixels.
  EXPECT_EQ(Shot().rgba, scaled.rgba);

  list.items.clear();
  textures.clear();
  EXPECT_EQ(r.Stats().scaledCopyBytes, 0u);
  Draw(list);
  EXPECT_EQ(r.Stats().scaledCopies, full.scaledCopies);
}

// A first sprite that hides the whole screen spares the clear and the fills under it; one that
// leaves anything showing keeps them.
TEST_F(RenderHeadless, OnlyASpriteHidingTheWholeScreenSparesWhatIsUnderIt) {
  auto red = std::make_shared<engine::TextureData>();
  red->width = red->height = 2;
  red->rgba = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
  red->opaque = true;
  using Px4 = std::array<int, 4>;
  const Px4 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
  struct Case {
    const char* name;
    float left, alpha;
    bool clipped;
    Px4 edge, fill, clear;  // target (0, 600) and (35, 600) under the green fill, (270, 100)
  };
  const Case cases[] = {
      {"whole screen", -540, 1, false, kRed, kRed, kRed},
      {"faded", -540, 0.5f, false, {128, 127, 0, 255}, {128, 127, 0, 255}, {128, 0, 127, 255}},
      {"clipped", -540, 1, true, kGreen, kGreen, kBlue},
      {"a pixel short", -538, 1, false, kGreen, kRed, kRed},
  };
  for (const auto& c : cases) {
    DrawList list;
    list.items.push_back(Box(DrawKind::Rect, -540, -100, -400, 100, Color(0, 1, 0)));
    DrawItem d = Box(DrawKind::Sprite, c.left, -1200, 540, 1200, Color(1, 1, 1, c.alpha));
    d.texture = red.get();
    d.clipped = c.clipped;
    d.clipRect = {-200, -200, 400, 400};
    list.items.push_back(d);
    Draw(list);
    auto img = Shot();
    for (auto [x, y, want] : {std::tuple{0, 600, c.edge}, {35, 600, c.fill}, {270, 100, c.clear}}) {
      const Px4 got = Px(img, x, y);
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], want[k], 2) << c.name << " at " << x << "," << y;
    }
  }
}

TEST_F(RenderHeadless, RotatedAndMirroredSpritesKeepTheirOrientation) {
  auto tex = std::make_shared<engine::TextureData>();
  tex->width = tex->height = 2;
  tex->rgba = {255, 0, 0, 255, 0, 255, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255};
  // A 400-unit square centred at world (270, 600), turned 90 degrees anticlockwise: its top-left
  // (red) corner ends at the bottom-left, its top-right (green) at the top-left.
  DrawItem d = Box(DrawKind::Sprite, 0, 0, 0, 0, Color(1, 1, 1));
  d.corners[0] = {470, 400};
  d.corners[1] = {470, 800};
  d.corners[2] = {70, 800};
  d.corners[3] = {70, 400};
  d.texture = tex.get();
  // Mirrored left to right (negative x scale) at the bottom-left of the world: red on the right.
  DrawItem m = Box(DrawKind::Sprite, -140, -1000, -540, -600, Color(1, 1, 1));
  m.texture = tex.get();
  DrawList list;
  list.items.push_back(d);
  list.items.push_back(m);
  Draw(list);
  auto img = Shot();
  EXPECT_EQ(Px(img, 315, 390), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(Px(img, 495, 390), (std::array<int, 4>{255, 255, 255, 255}));
  EXPECT_EQ(Px(img, 315, 210), (std::array<int, 4>{0, 255, 0, 255}));
  // World (-150, -610) is target (195, 905): the mirrored top-left texel.
  EXPECT_EQ(Px(img, 195, 905), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(Px(img, 5, 905), (std::array<int, 4>{0, 255, 0, 255}));
}

TEST_F(RenderHeadless, ClippedItemsStayInsideTheirMask) {
  DrawList list;
  DrawItem d = Box(DrawKind::Rect, -540, -1200, 540, 1200, Color(0, 1, 0));
  d.clipped = true;
  d.clipRect = {-200, -200, 400, 400};  // world: a 200 x 200 target square at the centre
  list.items.push_back(d);
  list.items.push_back(Box(DrawKind::Rect, 300, 1000, 400, 1100, Color(1, 0, 0)));  // not clipped
  Draw(list);
  auto img = Shot();
  EXPECT_EQ(Px(img, 270, 600), (std::array<int, 4>{0, 255, 0, 255}));
  EXPECT_EQ(Px(img, 10, 10), (std::array<int, 4>{0, 0, 255, 255}));
  EXPECT_EQ(Px(img, 400, 600), (std::array<int, 4>{0, 0, 255, 255}));
  EXPECT_EQ(Px(img, 445, 75), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST_F(RenderHeadless, TextIsDrawnInItsRunColoursAndRenderedOnce) {
  DrawList list;
  static const std::string text = "HHHH WWWW";
  engine::TextRun runs[2];
  runs[0] = {0, 5, Color(1, 0, 0)};
  runs[1] = {5, 4, Color(0, 1, 0)};
  DrawItem d = Box(DrawKind::Text, -500, 0, 500, 400, Color(1, 1, 1));
  d.text = text;
  d.runs = runs;
  d.runCount = 2;
  d.fontSize = 120;
  d.alignment = engine::TextAnchor::MiddleCenter;
  list.items.push_back(d);
  for (int i = 0; i < 5; ++i) Draw(list, Color(0, 0, 0));
  auto stats = platform->renderer().Stats();
  EXPECT_EQ(stats.textRenders, 1);
  EXPECT_EQ(stats.cachedTexts, 1u);
  auto img = Shot();
  // Scan the text's row band: red glyphs on the left half, green on the right.
  int red = 0, green = 0, redRight = 0;
  for (int y = 450; y < 600; ++y)
    for (int x = 0; x < 540; ++x) {
      auto p = Px(img, x, y);
      if (p[0] > 200 && p[1] < 60) (x < 270 ? red : redRight)++;
      if (p[1] > 200 && p[0] < 60 && x >= 270) ++green;
    }
  EXPECT_GT(red, 200);
  EXPECT_GT(green, 200);
  EXPECT_EQ(redRight, 0);
  // Fading the whole text (canvas-group alpha) draws the same texture more transparently.
  list.items[0].color = Color(1, 1, 1, 0.5f);
  Draw(list, Color(0, 0, 0));
  EXPECT_EQ(platform->renderer().Stats().textRenders, 1);
  // A changed text is a new render; the old one stays cached until unused for a while.
  static const std::string other = "HHHH WWWX";
  list.items[0].text = other;
  Draw(list);
  EXPECT_EQ(platform->renderer().Stats().textRenders, 2);
}

TEST_F(RenderHeadless, LongTextWrapsInsideItsBoxAndSpacelessScriptsWrapToo) {
  struct Case {
    std::string text;
    bool wrap;
  };
  const Case cases[] = {
      {"one two three four five six seven", true},
      {"\xe4\xbb\x8a\xe5\xa4\xa9\xe7\x9a\x84\xe4\xbb\xbb\xe5\x8a\xa1\xe5\xae\x8c\xe6\x88\x90\xe4\xba\x86"
       "\xe4\xbb\x8a\xe5\xa4\xa9\xe7\x9a\x84\xe4\xbb\xbb\xe5\x8a\xa1",
       true},
      {"one two three four five six seven", false},
  };
  for (const auto& c : cases) {
    engine::TextRun run{0, static_cast<uint32_t>(c.text.size()), Color(1, 1, 1)};
    DrawList list;
    // A 400 x 1000 world box (200 x 500 target pixels) at the top-left of the world.
    DrawItem d = Box(DrawKind::Text, -500, 0, -100, 1000, Color(1, 1, 1));
    d.text = c.text;
    d.runs = &run;
    d.runCount = 1;
    d.fontSize = 60;
    d.wrap = c.wrap;
    list.items.push_back(d);
    Draw(list, Color(0, 0, 0));
    auto img = Shot();
    int top = 1200, bottom = -1, right = -1;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 540; ++x)
        if (Px(img, x, y)[0] > 128) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
          right = std::max(right, x);
        }
    ASSERT_GE(bottom, 0) << c.text;
    EXPECT_GE(top, 100) << c.text;  // starts at the box's top edge
    if (c.wrap) {
      EXPECT_GT(bottom - top, 45) << c.text;  // more than one 30-pixel line
      EXPECT_LE(right, 222) << c.text;        // inside the box (a little slack for glyph edges)
    } else {
      EXPECT_LT(bottom - top, 40) << c.text;  // one line running past the box
      EXPECT_GT(right, 230) << c.text;
    }
  }
}

// A text measured without drawing it lays out as the drawing does: as many lines, as wide.
TEST_F(RenderHeadless, AMeasuredTextTakesTheLinesAndWidthItIsDrawnWith) {
  const std::string text = "Touchez un objet pour voir ce que c'est.";
  const float scale = 0.5f;  // target pixels a screen point
  for (float boxW : {1080.0f, 400.0f, 300.0f}) {
    const engine::TextExtent laid = engine::MeasureText(text, 60, 1, engine::FontStyle::Normal, true, boxW, scale);
    engine::TextRun run{0, static_cast<uint32_t>(text.size()), Color(1, 1, 1)};
    DrawList list;
    DrawItem d = Box(DrawKind::Text, -540, 0, -540 + boxW, 1200, Color(1, 1, 1));
    d.text = text;
    d.runs = &run;
    d.runCount = 1;
    d.fontSize = 60;
    list.items.push_back(d);
    Draw(list, Color(0, 0, 0));
    auto img = Shot();
    int top = 1200, bottom = -1, left = 540, right = -1;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 540; ++x)
        if (Px(img, x, y)[0] > 128) {
          top = std::min(top, y), bottom = std::max(bottom, y);
          left = std::min(left, x), right = std::max(right, x);
        }
    ASSERT_GE(bottom, 0) << boxW;
    const float lineH = laid.height / laid.lines * scale;
    EXPECT_GT(bottom - top, (laid.lines - 1) * lineH) << boxW << ": " << laid.lines << " lines";
    EXPECT_LT(bottom - top, laid.lines * lineH) << boxW << ": " << laid.lines << " lines";
    // The ink stops short of the advance by the glyphs' side bearings.
    EXPECT_NEAR(right - left, laid.width * scale, 6) << boxW;
    EXPECT_LE(laid.width, boxW) << "a wrapped line stays inside its box";
  }
  EXPECT_EQ(engine::MeasureText(text, 60, 1, engine::FontStyle::Normal, true, 1400).lines, 1);
  EXPECT_GT(engine::MeasureText(text, 60, 1, engine::FontStyle::Normal, true, 250).lines, 2);
  EXPECT_EQ(engine::MeasureText(text, 60, 1, engine::FontStyle::Normal, false, 250).lines, 1)
      << "without wrapping the line runs past the box";
  EXPECT_EQ(engine::MeasureText("", 60, 1, engine::FontStyle::Normal, true, 250).lines, 0);
}

TEST_F(RenderHeadless, MissingFontLogsOnceAndDrawsNoText) {
  platform.reset();
  engine::PlatformConfig cfg;
  cfg.headless = true;
  cfg.fontPath = "/nonexistent/font.ttf";
  platform = engine::Platform::Create(cfg);
  int errors = 0;
  engine::Log::SetSink([&](engine::LogLevel l, std::string_view) { errors += l == engine::LogLevel::Error; });
  static const std::string text = "Hi";
  engine::TextRun run{0, 2, Color(1, 1, 1)};
  DrawList list;
  DrawItem d = Box(DrawKind::Text, -500, 0, 500, 400, Color(1, 1, 1));
  d.text = text;
  d.runs = &run;
  d.runCount = 1;
  d.fontSize = 80;
  list.items.push_back(d);
  for (int i = 0; i < 3; ++i) Draw(list, Color(0, 0, 0));
  EXPECT_EQ(errors, 1);
  auto img = Shot();
  EXPECT_EQ(Px(img, 270, 500), (std::array<int, 4>{0, 0, 0, 255}));
}

int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += std::abs(int(a[i]) - int(b[i])) > 64;
  return n;
}

// The text font has no Chinese: the characters of a text such as "Window:UILogin不存在" (a log
// text the error dialog may show) are drawn in the fallback font, not as the text font's
// missing-glyph box, and sit in one line with the Latin ones.
TEST_F(RenderHeadless, ChineseCharactersAreDrawnInTheFallbackFontNotAsBoxes) {
  // No font has this character: what it draws is the missing-glyph box.
  const auto box = Ink("\U0010FFFD");
  ASSERT_GT(std::count_if(box.begin(), box.end(), [](uint8_t v) { return v > 128; }), 50) << "the box is drawn";
  for (const char* ch : {"不", "存", "在", "开", "关"}) {
    const auto ink = Ink(ch);
    EXPECT_GT(std::count_if(ink.begin(), ink.end(), [](uint8_t v) { return v > 128; }), 50) << ch << " is drawn";
    EXPECT_GT(Differing(ink, box), 200) << ch << " is drawn as the missing-glyph box";
  }
  // Mixed with Latin letters: one line, as wide as its parts.
  const engine::TextExtent mixed =
      engine::MeasureText("Window:UILogin不存在", 60, 1, engine::FontStyle::Normal, false, 2000);
  const engine::TextExtent latin = engine::MeasureText("Window:UILogin", 60, 1, engine::FontStyle::Normal, false, 2000);
  const engine::TextExtent chinese = engine::MeasureText("不存在", 60, 1, engine::FontStyle::Normal, false, 2000);
  EXPECT_EQ(mixed.lines, 1);
  EXPECT_NEAR(mixed.width, latin.width + chinese.width, 2);
  EXPECT_GT(chinese.width, 120) << "three characters about a font size wide each";
}

// Without the fallback font the game still draws: one warning line, the characters as boxes, and a
// text the text font covers never looks for it.
TEST_F(RenderHeadless, WithoutTheFallbackFontOneWarningAndBoxes) {
  platform.reset();
  engine::PlatformConfig cfg;
  cfg.headless = true;
  cfg.fallbackFontPath = "/nonexistent/fallback.ttc";
  platform = engine::Platform::Create(cfg);
  ASSERT_TRUE(platform);
  int warnings = 0, errors = 0;
  engine::Log::SetSink([&](engine::LogLevel l, std::string_view) {
    warnings += l == engine::LogLevel::Warning;
    errors += l == engine::LogLevel::Error;
  });
  Ink("Hello, no fallback");
  EXPECT_EQ(warnings, 0) << "a text the text font covers needs no fallback";
  const auto box = Ink("\U0010FFFD");
  for (const char* ch : {"不", "存"}) EXPECT_LT(Differing(Ink(ch), box), 20) << ch << " shows the box";
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(errors, 0);
  engine::Log::SetSink({});
  engine::SetFallbackFontPath(engine::PlatformConfig{}.fallbackFontPath);
}

TEST_F(RenderHeadless, UnreadableScreenshotPathFails) {
  engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  Draw({});
  EXPECT_FALSE(platform->SaveScreenshot("/nonexistent-dir/x.png", {}));
}

}  // namespace
