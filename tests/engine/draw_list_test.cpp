#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/draw_list.h"
#include "engine/scene_renderers.h"
#include "engine/ui_button.h"
#include "engine/ui_canvas.h"
#include "engine/ui_event.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"

using namespace engine;

namespace {

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::Reset();
    camera.orthographicSize = 1200;
    camera.position = {0, 0, -10};
  }
  void TearDown() override {
    scene.Clear();
    UIEventSystem::Get().Reset();
    Screen::Reset();
  }
  GameObject* Canvas(const char* name, int order) {
    GameObject* g = scene.Create(name);
    g->transform()->SetIsRect(true);
    g->AddComponent<engine::Canvas>()->sortingOrder = order;
    return g;
  }
  GameObject* Img(const char* name, GameObject* parent, Rect r) {
    GameObject* g = scene.Create(name, parent->transform());
    g->transform()->SetRect({{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {r.width, r.height}, {r.x, r.y}});
    g->AddComponent<Image>();
    return g;
  }
  Scene scene;
  Camera camera;
  DrawList list;
};

TEST_F(DrawTest, RootCanvasCoversTheScreenInDesignUnits) {
  GameObject* c = Canvas("UI", 0);
  BuildDrawList(scene, camera, list);
  EXPECT_EQ(c->transform()->rectSize(), Vector2(1080, 2400));
  // A wider screen at the same height: the canvas grows sideways, one unit is still one pixel.
  Screen::SetSize(1350, 2400);
  BuildDrawList(scene, camera, list);
  EXPECT_EQ(c->transform()->rectSize(), Vector2(1350, 2400));
}

TEST_F(DrawTest, CanvasesBySortingOrderThenHierarchyAndSpritesInterleave) {
  GameObject* top = Canvas("Top", 10);
  GameObject* low = Canvas("Low", 0);
  Img("t1", top, {0, 0, 10, 10});
  Img("l1", low, {0, 0, 10, 10});
  GameObject* l2 = Img("l2", low, {0, 0, 10, 10});
  GameObject* s = scene.Create("Sprite");
  auto* sr = s->AddComponent<SpriteRenderer>();
  auto tex = std::make_shared<TextureData>();
  tex->width = tex->height = 4;
  auto sp = std::make_shared<Sprite>();
  sp->texture = tex;
  sp->rect = {0, 0, 4, 4};
  sr->sprite = sp;
  sr->sortingOrder = 5;
  BuildDrawList(scene, camera, list);
  ASSERT_EQ(list.items.size(), 4u);
  auto nameOf = [&](size_t i) {
    for (auto* g : {top, low, s})
      if (g->GetInstanceID() == list.items[i].objectId) return g->name();
    return std::string(list.items[i].objectId == l2->GetInstanceID() ? "l2" : "?");
  };
  std::vector<std::string> order;
  for (size_t i = 0; i < list.items.size(); ++i) {
    std::string n = nameOf(i);
    if (n == "?")
      n = scene.Find("Low/l1") && list.items[i].objectId == scene.Find("Low/l1")->GetInstanceID() ? "l1" : "t1";
    order.push_back(n);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"l1", "l2", "Sprite", "t1"}));
  EXPECT_EQ(list.items[2].kind, DrawKind::Sprite);
  EXPECT_EQ(list.items[0].kind, DrawKind::Rect);
}

TEST_F(DrawTest, SortingGroupDrawsItsRenderersTogether) {
  auto make = [&](const char* n, int order, GameObject* parent) {
    GameObject* g = scene.Create(n, parent ? parent->transform() : nullptr);
    auto* r = g->AddComponent<SpriteRenderer>();
    auto sp = std::make_shared<Sprite>();
    sp->rect = {0, 0, 1, 1};
    r->sprite = sp;
    r->sortingOrder = order;
    return g;
  };
  GameObject* grp = scene.Create("Group");
  grp->AddComponent<SortingGroup>()->sortingOrder = 3;
  GameObject* a = make("a", 100, grp);  // high order, but inside a group at 3
  GameObject* b = make("b", -5, grp);
  GameObject* c = make("c", 4, nullptr);
  BuildDrawList(scene, camera, list);
  ASSERT_EQ(list.items.size(), 3u);
  EXPECT_EQ(list.items[0].objectId, b->GetInstanceID());
  EXPECT_EQ(list.items[1].objectId, a->GetInstanceID());
  EXPECT_EQ(list.items[2].objectId, c->GetInstanceID());
}

// The walk passes by subtrees that hold nothing to draw while the scene keeps its shape, and keeps
// its sorted order while the order keys hold: neither may hide a change made without a shape
// change (a component switched on through its field, a new sorting order).
TEST_F(DrawTest, KeptWalkAndOrderStillSeeChangesTheShapeDoesNotTell) {
  GameObject* low = Canvas("Low", 0);
  GameObject* top = Canvas("Top", 1);
  GameObject* holder = scene.Create("Holder", low->transform());
  holder->transform()->SetIsRect(true);
  for (int i = 0; i < 5; ++i) scene.Create("Empty", holder->transform())->transform()->SetIsRect(true);
  GameObject* hidden = Img("hidden", holder, {0, 0, 10, 10});
  hidden->GetComponent<Image>()->enabled = false;
  Img("t", top, {0, 0, 10, 10});
  BuildDrawList(scene, camera, list);
  ASSERT_EQ(list.items.size(), 1u);
  BuildDrawList(scene, camera, list);
  ASSERT_EQ(list.items.size(), 1u);
  // Switched on through its field: no shape change, and it still draws, under the top canvas.
  hidden->GetComponent<Image>()->enabled = true;
  BuildDrawList(scene, camera, list);
  ASSERT_EQ(list.items.size(), 2u);
  EXPECT_EQ(list.items[0].objectId, hidden->GetInstanceID());
  // A new sorting order, again without a shape change: the order follows it.
  low->GetComponent<engine::Canvas>()->sortingOrder = 5;
  BuildDrawList(scene, camera, list);
  ASSERT_EQ(list.items.size(), 2u);
  EXPECT_EQ(list.items[1].objectId, hidden->GetInstanceID());
  // An image added below a subtree that had nothing to draw.
  GameObject* empty = holder->transform()->GetChild(0)->gameObject();
  GameObject* added = Img("added", empty, {0, 0, 10, 10});
  BuildDrawList(scene, camera, list);
  ASSERT_EQ(list.items.size(), 3u);
  EXPECT_EQ(list.items[1].objectId, added->GetInstanceID());
}

TEST_F(DrawTest, CanvasGroupAlphaAndInactiveObjects) {
  GameObject* c = Canvas("UI", 0);
  GameObject* panel = Img("Panel", c, {0, 0, 100, 100});
  panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
  GameObject* child = Img("Child", panel, {0, 0, 10, 10});
  child->GetComponent<Image>()->color = {1, 0, 0, 0.5f};
  GameObject* hidden = Img("Hidden", c, {0, 0, 10, 10});
  hidden->SetActive(false);
  GameObject* clear = Img("Clear", c, {0, 0, 10, 10});
  clear->GetComponent<Image>()->color.a = 0;
  BuildDrawList(scene, camera, list);
  ASSERT_EQ(list.items.size(), 2u);
  EXPECT_FLOAT_EQ(list.items[0].color.a, 0.5f);
  EXPECT_FLOAT_EQ(list.items[1].color.a, 0.25f);
  // Anchored at the centre of its 100 x 100 parent.
  EXPECT_EQ(list.items[1].corners[0], Vector2(50, 50));
  EXPECT_EQ(list.items[1].corners[2], Vector2(60, 60));
}

TEST_F(DrawTest, TextItemsCarryPlainTextAndColourRuns) {
  GameObject* c = Canvas("UI", 0);
  GameObject* t = scene.Create("Label", c->transform());
  t->transform()->SetRect({});
  auto* txt = t->AddComponent<Text>();
  txt->SetText("Get <color=#00FF00>5</color> gems");
  txt->fontSize = 40;
  BuildDrawList(scene, camera, list);
  ASSERT_EQ(list.items.size(), 1u);
  const DrawItem& d = list.items[0];
  EXPECT_EQ(d.kind, DrawKind::Text);
  EXPECT_EQ(d.text, "Get 5 gems");
  ASSERT_EQ(d.runCount, 3u);
  EXPECT_EQ(d.runs[1].begin, 4u);
  EXPECT_EQ(d.runs[1].length, 1u);
  EXPECT_EQ(d.runs[1].color, Color(0, 1, 0, 1));
  EXPECT_FLOAT_EQ(d.fontSize, 40);
}

TEST_F(DrawTest, FilledAndSlicedImagesSplitTheirQuads) {
  GameObject* c = Canvas("UI", 0);
  auto tex = std::make_shared<TextureData>();
  tex->width = tex->height = 100;
  auto sp = std::make_shared<Sprite>();
  sp->texture = tex;
  sp->rect = {0, 0, 100, 100};
  sp->border = {10, 10, 10, 10};
  GameObject* fill = Img("Fill", c, {0, 0, 200, 50});
  auto* fi = fill->GetComponent<Image>();
  fi->sprite = sp;
  fi->type = Image::Type::Filled;
  fi->SetFillAmount(0.25f);
  GameObject* sliced = Img("Sliced", c, {0, 0, 300, 300});
  auto* si = sliced->GetComponent<Image>();
  si->sprite = sp;
  si->type = Image::Type::Sliced;
  GameObject* radial = Img("Radial", c, {0, 0, 100, 100});
  auto* ri = radial->GetComponent<Image>();
  ri->sprite = sp;
  ri->type = Image::Type::Filled;
  ri->fillMethod = Image::FillMethod::Radial360;
  ri->SetFillAmount(0.5f);
  BuildDrawList(scene, camera, list);
  ASSERT_GE(list.items.size(), 1u + 9u + 2u);
  EXPECT_FLOAT_EQ(list.items[0].corners[2].x, 50);
  EXPECT_FLOAT_EQ(list.items[0].uv[2].x, 0.25f);
  // Sliced corner pieces keep their border size.
  EXPECT_FLOAT_EQ(list.items[1].corners[2].x - list.items[1].corners[0].x, 10);
  // Half a radial fill from the bottom, clockwise: triangles on the left half only.
  for (size_t i = 10; i < list.items.size(); ++i)
    for (auto& p : list.items[i].corners) EXPECT_LE(p.x, 50.001f);
}

TEST_F(DrawTest, RaycastFindsTopMostTargetAndRespectsGroupsAndMasks) {
  GameObject* low = Canvas("Low", 0);
  GameObject* high = Canvas("High", 5);
  GameObject* back = Img("Back", low, {-100, -100, 200, 200});
  GameObject* front = Img("Front", high, {-50, -50, 100, 100});
  Vector2 centre{540, 1200};
  EXPECT_EQ(UIRaycast(scene, camera, centre).gameObject, front);
  EXPECT_EQ(UIRaycast(scene, camera, {540 + 80, 1200}).gameObject, back);
  front->GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(UIRaycast(scene, camera, centre).gameObject, back);
  front->GetComponent<Image>()->raycastTarget = true;
  high->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(UIRaycast(scene, camera, centre).gameObject, back);
  // A mask cuts what its children can be hit at.
  GameObject* view = Img("View", low, {-10, -10, 20, 20});
  view->AddComponent<RectMask2D>();
  view->GetComponent<Image>()->raycastTarget = false;
  GameObject* item = Img("Item", view, {0, 0, 300, 300});
  EXPECT_EQ(UIRaycast(scene, camera, {540 + 5, 1200 + 5}).gameObject, item);
  EXPECT_EQ(UIRaycast(scene, camera, {540 + 80, 1200 + 5}).gameObject, back);
  EXPECT_FALSE(UIRaycast(scene, camera, {10, 10}));
}

// A part shrunk to nothing by its hide animation (and left active) covers no point: the inverse
// of its collapsed matrix would put every point of the screen on its pivot.
TEST_F(DrawTest, RaycastMissesAGraphicScaledToNothing) {
  GameObject* ui = Canvas("UI", 0);
  GameObject* back = Img("Back", ui, {-500, -1000, 1000, 2000});
  GameObject* tip = Img("Tip", ui, {300, -900, 120, 120});
  const Vector2 onTip{540 + 360, 1200 - 840}, elsewhere{540 - 280, 1200 - 120};
  EXPECT_EQ(UIRaycast(scene, camera, onTip).gameObject, tip);
  EXPECT_EQ(UIRaycast(scene, camera, elsewhere).gameObject, back);
  for (Vector3 scale : {Vector3{0, 0, 1}, Vector3{0, 0, 0}, Vector3{0, 1, 1}}) {
    tip->transform()->SetLocalScale(scale);
    EXPECT_EQ(UIRaycast(scene, camera, elsewhere).gameObject, back);
    EXPECT_EQ(UIRaycast(scene, camera, onTip).gameObject, back);
  }
}

// Between frames the hit test tests what the last frame showed; anything that changes the scene's
// shape, and a graphic switched off in place, is seen at once.
TEST_F(DrawTest, HitTestBetweenFramesFollowsEveryChangeOfTheScene) {
  Camera::Main() = camera;
  GameObject* ui = Canvas("UI", 0);
  GameObject* back = Img("Back", ui, {-100, -100, 200, 200});
  FrameDrawList frame;
  BuildFrameDrawList(scene, frame);
  const Vector2 centre{540, 1200};
  EXPECT_EQ(UIRaycast(scene, Camera::Main(), centre).gameObject, back);
  GameObject* popup = Img("Popup", ui, {-50, -50, 100, 100});  // a window opened by the last tap
  EXPECT_EQ(UIRaycast(scene, Camera::Main(), centre).gameObject, popup);
  BuildFrameDrawList(scene, frame);
  popup->SetActive(false);
  EXPECT_EQ(UIRaycast(scene, Camera::Main(), centre).gameObject, back);
  popup->SetActive(true);
  BuildFrameDrawList(scene, frame);
  popup->GetComponent<Image>()->enabled = false;
  EXPECT_EQ(UIRaycast(scene, Camera::Main(), centre).gameObject, back);
  popup->GetComponent<Image>()->enabled = true;
  BuildFrameDrawList(scene, frame);
  scene.DestroyImmediate(popup);
  EXPECT_EQ(UIRaycast(scene, Camera::Main(), centre).gameObject, back);
  back->transform()->SetParent(nullptr);  // out of the canvas: no longer a window graphic
  EXPECT_FALSE(UIRaycast(scene, Camera::Main(), centre));
  Camera::Main() = Camera{};
}

TEST_F(DrawTest, TapClicksButtonsButDragsAndDisabledGroupsDoNot) {
  GameObject* c = Canvas("UI", 0);
  GameObject* b = Img("Btn", c, {-50, -50, 100, 100});
  auto* btn = b->AddComponent<Button>();
  int clicks = 0;
  btn->onClick.Add([&] { ++clicks; });
  auto& ev = UIEventSystem::Get();
  Vector2 p{540, 1200};
  EXPECT_TRUE(ev.PointerDown(scene, camera, 0, p));
  ev.PointerUp(scene, camera, 0, p);
  EXPECT_EQ(clicks, 1);
  ev.PointerDown(scene, camera, 0, p);
  ev.PointerMove(scene, camera, 0, {p.x + 30, p.y});
  ev.PointerUp(scene, camera, 0, {p.x + 30, p.y});
  EXPECT_EQ(clicks, 1) << "a drag is not a click";
  b->AddComponent<CanvasGroup>()->interactable = false;
  ev.PointerDown(scene, camera, 0, p);
  ev.PointerUp(scene, camera, 0, p);
  EXPECT_EQ(clicks, 1);
  btn->onClick.Clear();
  EXPECT_TRUE(btn->onClick.Empty());
}

}  // namespace
