// The fly builder: image and object flies, sorting, parents, points carried over between
// cameras, carried objects at release and merge groups.
#include <algorithm>

#include "tests/ui/agile_player_support.h"

namespace lk::test {
namespace {

using AM = AgileManager;

// Checks builders from AM::Mode1, which send an image or a carried object flying on pooled fly
// objects that live under the agile panel. A test gets a builder, chains its settings, calls Play
// and then inspects the fly object through GetTrans() or steps time with Run. When an agile ends,
// its fly object goes back under the panel and the builder into a pool, so tests keep the
// transform if they want to look at it afterwards. Init must follow the base SetUp, since the
// panel is reached through AgileManager's static members.
class FlyBuilder : public AgilePlayerFixture {
 protected:
  void SetUp() override {
    AgilePlayerFixture::SetUp();
    AM::Init();
  }
  engine::Transform* Panel() { return AM::m_agileGamePanel->transform(); }
};

TEST_F(FlyBuilder, MisuseThrows) {
  struct Case {
    const char* message;
    std::function<void(AM::Mode1Agile&)> misuse;
  };
  engine::GameObject* x = engine::Scene::Main().Create("X");
  // The messages are matched exactly. In order they say that Object and Image exclude each other,
  // that Image cannot be called when the atlas is Object, that MoveFromTo may be called once, and
  // that a follow-up move needs a MoveFromTo first. The last two differ in the method names they
  // mention, although the rule is the same.
  const std::vector<Case> cases = {
      {"调用错误!Object和Image为互斥方法!", [](AM::Mode1Agile& b) { b.Image("c_build_1").Object(); }},
      {"调用错误!Object和Image为互斥方法!", [x](AM::Mode1Agile& b) { b.Image("c_build_1").Object(x); }},
      {"调用错误!Object和Image为互斥方法!", [](AM::Mode1Agile& b) { b.Object().Image("c_build_1"); }},
      {"调用错误!当Atlas为Object时 不能调用Image",
       [](AM::Mode1Agile& b) {
         // The overload with a size reports its own message, so it needs a case apart from the
         // plain Image call.
         b.Object().Image("c_build_1", {1, 1});
       }},
      {"MoveFromTo只能调用一次！", [](AM::Mode1Agile& b) { b.MoveFromTo({}, {}).MoveFromTo({}, {}); }},
      {"MoveFromTo只能调用一次！", [](AM::Mode1Agile& b) { b.MoveFromTo({}, {}).MoveFromToByScreen({}, {}); }},
      {"调用MoveFromTo后才能调用ThenMoveTo", [](AM::Mode1Agile& b) { b.ThenMoveTo({}); }},
      {"调用FromTo后才能调用ThenTo", [](AM::Mode1Agile& b) { b.ThenMoveToByScreen({}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Each case gets its builder from a new Mode1 call, so settings made by one misuse cannot
    // trigger the error of the next.
    EXPECT_EQ(Thrown([&] { c.misuse(AM::Mode1("Fly")); }), c.message);
  }
}

TEST_F(FlyBuilder, ImageFlyScale) {
  struct Case {
    bool sized;
    engine::Vector3 expected;
  };
  // Without a size the fly object gets the scale (100, 100, 1). A given size replaces that scale,
  // and its z becomes 0, since the size has just x and y.
  for (const Case& c : {Case{false, {100, 100, 1}}, Case{true, {0.5f, 0.5f, 0}}}) {
    auto& b = AM::Mode1("Fly");
    if (c.sized)
      b.Image("c_build_1", {0.5f, 0.5f});
    else
      b.Image("c_build_1");
    b.Play();
    engine::Transform* fly = b.GetTrans();
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(fly->localScale(), c.expected);
    EXPECT_EQ(fly->gameObject()->name(), "AgileSprite(Clone)");
    EXPECT_TRUE(fly->gameObject()->activeInHierarchy());
  }
}

TEST_F(FlyBuilder, ObjectFlyOfAUIObjectSitsAtTheFlyOrigin) {
  engine::GameObject* x = engine::Scene::Main().Create("Icon");
  // Scale, position, rotation and active flag are all set to something other than the expected
  // result, so a value that is not reset when the object is taken along shows up below.
  x->transform()->SetIsRect(true);
  x->transform()->SetLocalScale({3, 3, 1});
  x->transform()->SetLocalPosition({5, 6, 0});
  x->transform()->SetLocalEulerAngles({0, 0, 30});
  x->SetActive(false);
  auto& b = AM::Mode1("Fly").Object(x);
  b.Play();
  engine::Transform* fly = b.GetTrans();
  EXPECT_EQ(fly->gameObject()->name(), "AgileObject(Clone)");
  EXPECT_EQ(fly->localScale(), engine::Vector3(1, 1, 1));
  EXPECT_EQ(x->transform()->parent(), fly);
  EXPECT_EQ(x->transform()->localScale(), engine::Vector3(1, 1, 1));
  EXPECT_EQ(x->transform()->localPosition(), engine::Vector3(0, 0, 0));
  EXPECT_EQ(x->transform()->localEulerAngles(), engine::Vector3(0, 0, 0));
  EXPECT_TRUE(x->activeSelf());
}

TEST_F(FlyBuilder, DelayHidesTheCarriedObjectOnlyWhenItIsKnown) {
  engine::GameObject* x = engine::Scene::Main().Create("X");
  // Object comes before Delay, so Delay knows what to hide and hides it right away, even before
  // Play. The object appears again when the wait of 0.3 is over.
  auto& first = AM::Mode1("Fly").Object(x).Delay(0.3f);
  EXPECT_FALSE(x->activeSelf());
  first.Play();
  Run(0.4f);
  EXPECT_TRUE(x->activeSelf());

  engine::GameObject* y = engine::Scene::Main().Create("Y");
  // In the reverse order Delay has nothing to hide yet and Object does not make up for it, so y
  // stays visible. The order of these two calls matters to callers.
  AM::Mode1("Fly").Delay(0.3f).Object(y);
  EXPECT_TRUE(y->activeSelf());
}

TEST_F(FlyBuilder, SortingOrdersFromTheBandOrFromDepth) {
  Run(1.5f);
  auto& a = AM::Mode1("Fly").Image("c_build_1");
  a.Play();
  auto& b = AM::Mode1("Fly").Image("c_build_1");
  b.Play();
  auto* ga = a.GetTrans()->gameObject()->GetComponent<engine::SortingGroup>();
  auto* gb = b.GetTrans()->gameObject()->GetComponent<engine::SortingGroup>();
  // Flies without a depth take consecutive sorting orders, so the later one is drawn above the
  // earlier.
  EXPECT_EQ(gb->sortingOrder, ga->sortingOrder + 1);
  EXPECT_EQ(b.m_agileObj->m_sortingOrder, gb->sortingOrder);

  engine::GameObject* parent = engine::Scene::Main().Create("Parent");
  // Depth sets both the parent and a fixed sorting order, here 5, in place of the next order of
  // the band.
  auto& c = AM::Mode1("Fly").Image("c_build_1").Depth(parent->transform(), 5);
  c.Play();
  engine::Transform* fly = c.GetTrans();
  EXPECT_EQ(fly->gameObject()->GetComponent<engine::SortingGroup>()->sortingOrder, 5);
  EXPECT_EQ(fly->parent(), parent->transform());
  Run(0.6f);
  EXPECT_EQ(fly->parent(), Panel());
  // A finished fly object is put back with scale zero under the panel; it must also leave the
  // caller's parent, which may be destroyed before the object is used again.
  EXPECT_EQ(fly->localScale(), engine::Vector3(0, 0, 0));
}

TEST_F(FlyBuilder, PointsAreCarriedOverFromTheCameraThatSeesThem) {
  // A board camera of its own: centred at (500, 0), half height 600 world units.
  engine::GameObject* boardCam = engine::Scene::Main().Create("BoardCamera");
  auto* sc = boardCam->AddComponent<engine::SceneCamera>();
  engine::Camera board;
  board.position = {500, 0, -10};
  board.orthographicSize = 600;
  sc->UseOwnCamera(board);
  // This component is what makes the camera a candidate for GetWorkingCamera.
  boardCam->AddComponent<AgileWorkingCamera>();

  const engine::Vector3 p{600, 50, 0};
  auto& b = AM::Mode1("Fly").Image("c_build_1").SetStartPos(p).SetStartLocalPos({0, 50, 0});
  b.Play();
  // The two cameras have different world spaces, so the comparison is made in screen pixels: the
  // fly object must appear where the board camera shows p.
  const engine::Vector3 shown = AM::AgileCamera().WorldToScreenPoint(b.GetTrans()->position());
  const engine::Vector3 wanted = sc->camera().WorldToScreenPoint(p);
  EXPECT_NEAR(shown.x, wanted.x, 1e-3f);
  // The local offset is added after the start position (the panel is unscaled).
  EXPECT_NEAR(shown.y, wanted.y + 50, 1e-3f);
  EXPECT_EQ(AM::screenWidth, float(engine::Screen::width()));

  // No working camera shows this point: the first enabled camera (the agile camera) is used.
  const engine::Vector3 far{50000, 50000, 0};
  EXPECT_EQ(&AM::Mode1Agile::GetWorkingCamera(far), &AM::AgileCamera());
  EXPECT_EQ(&AM::Mode1Agile::GetWorkingCamera(p), &sc->camera());
  auto& c = AM::Mode1("Fly").MoveFromTo(p, far);
  EXPECT_NEAR(c.m_from.x, 200, 1e-3f);  // (600 - 500) * 2 px + 540 px, back at 1 px per unit
  // The same conversion for y: 50 units above the board camera's centre are 50 * 2 = 100 px, which
  // is 100 units for the agile camera.
  EXPECT_NEAR(c.m_from.y, 100, 1e-3f);
  // With the agile camera on both sides of the conversion the point comes back unchanged; the
  // tolerance is wider because floats are coarser around 50000.
  EXPECT_NEAR(c.m_to[0].x, far.x, 1e-2f);
}

TEST_F(FlyBuilder, CarriedObjectsAtRelease) {
  engine::GameObject* tmpl = engine::Scene::Main().Create("IconTemplate");
  engine::GameObject* pooled = Pool().CreateObject(tmpl, SceneObjectPool::CacheLevel::NoRelease);
  engine::GameObject* plain = engine::Scene::Main().Create("Plain");
  AM::Mode1("Fly").Object(pooled).Play();
  AM::Mode1("Fly").Object(plain).Play();
  Run(0.6f);
  // A carried object that came from the pool is returned to it, hidden and counted as free. One
  // the pool did not make is destroyed, which is why the caller must not use it after the fly.
  EXPECT_FALSE(pooled->activeSelf());
  EXPECT_EQ(Pool().FreeCount(tmpl), 1u);
  // The destruction takes effect by the next frame, so the lookup by name has to wait for it.
  Frame();
  EXPECT_EQ(engine::Scene::Main().FindByName("Plain"), nullptr);
  EXPECT_NE(engine::Scene::Main().FindByName(pooled->name()), nullptr);
}

TEST_F(FlyBuilder, MergeGroups) {
  // A brother before any Merge never plays.
  auto& lone = AM::Mode1("Fly").Image("c_build_1").MergeBrother("Half", "c_build_1");
  lone.Play();
  EXPECT_EQ(UIAgileObject::GetPlayingAgileCount(), 1);
  Run(0.6f);

  auto& a = AM::Mode1("Fly").Image("c_build_1");
  auto& bro = AM::Mode1("One").Image("c_build_1");
  auto& main = AM::Mode1("Half").Image("c_build_1").Merge(a).MergeBrother(bro);
  // Playing the main builder starts the merged ones as well, so a and bro must not be played
  // separately. Merge(a) comes first in the chain because a brother needs an existing merge.
  main.Play();
  EXPECT_EQ(UIAgileObject::GetPlayingAgileCount(), 3);
  EXPECT_EQ(a.GetTrans()->parent(), main.GetTrans());
  EXPECT_EQ(bro.GetTrans()->parent(), main.GetTrans());
  EXPECT_EQ(bro.m_agileObj->m_agileName, "One");
  engine::Transform* broFly = bro.GetTrans();
  Run(1.1f);
  // Released merged fly objects are back under the panel, not under another fly object.
  EXPECT_EQ(broFly->parent(), Panel());
  EXPECT_FALSE(AM::IsPlaying());
  // The brother's builder also returns to the pool, though its own Play was not called here.
  EXPECT_NE(std::find(AM::m_mode1Pool.begin(), AM::m_mode1Pool.end(), &bro), AM::m_mode1Pool.end());
}

TEST_F(FlyBuilder, EnableRepeatTakesNoObject) {
  // Taken before the builders are made, so the comparison catches an object fetched by either of
  // them.
  const size_t using0 = Pool().UsingCount();
  auto& b = AM::Mode1("Fly").EnableRepeat();
  engine::GameObject* t = engine::Scene::Main().Create("T");
  AM::Mode3("Fly", t).EnableRepeat();
  EXPECT_EQ(Pool().UsingCount(), using0);
  EXPECT_EQ(b.m_agileObj.get(), nullptr);
  // Playing a Mode3 builder hides its target; merely configuring it must leave the target visible.
  EXPECT_TRUE(t->activeSelf());
}

}  // namespace
}  // namespace lk::test
