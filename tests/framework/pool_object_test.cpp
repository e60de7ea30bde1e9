// The scene object pool: hand-out and reuse, return modes with pose resets, the tidy of clones
// nobody returned, pre-loading, and prefabs from the bundles.
#include <gtest/gtest.h>

#include <map>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefab.h"
#include "framework/game_debug.h"
#include "framework/scene_object_pool.h"

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Vector3;
using lk::SceneObjectPool;
using Level = SceneObjectPool::CacheLevel;
using Mode = SceneObjectPool::BackPoolMode;

// Gives each test a fresh pool, a virtual clock and a template with a distinct placement. The
// template has two children, each with one leaf, so resets can be checked two levels down. Error
// log lines are collected in errors.
class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene::Main().Clear();
    engine::Clock::Get().Reset();
    engine::Clock::Get().UseVirtual(engine::DateTime(2026, 3, 1, 9, 0, 0, 0, engine::DateTimeKind::Utc));
    // Game time starts past zero, as it does by the time anything is pooled in a run.
    engine::Clock::Get().Advance(0.1);
    // The sink captures this, so TearDown has to replace it before the fixture is destroyed.
    engine::Log::SetSink([this](engine::LogLevel l, std::string_view t) {
      if (l == engine::LogLevel::Error) errors.emplace_back(t);
    });
    root = Scene::Main().Create("Root");
    tmpl = Scene::Main().Create("Item", root->transform());
    tmpl->transform()->SetLocalPosition({10, 20, 0});
    tmpl->transform()->SetLocalScale({2, 2, 1});
    tmpl->transform()->SetLocalEulerAngles({0, 0, 30});
    for (int i = 0; i < 2; ++i) {
      GameObject* c = Scene::Main().Create("Child" + std::to_string(i), tmpl->transform());
      // Child i sits at x = i and its leaf at y = 5. InTemplatePose compares against these same
      // numbers, so change both together.
      c->transform()->SetLocalPosition({float(i), 0, 0});
      Scene::Main().Create("Leaf", c->transform())->transform()->SetLocalPosition({0, 5, 0});
    }
  }
  void TearDown() override {
    // The pool goes first, while the scene still holds its clones; clearing the scene before that
    // would leave the pool with records of objects already gone.
    pool.DisposeAll();
    SceneObjectPool::ResetInstance();
    lk::BundleAssets::SetSource({}, {}, {});
    engine::Log::SetSink({});
    Scene::Main().Clear();
    engine::Clock::Get().Reset();
  }
  void Advance(double s) { engine::Clock::Get().Advance(s); }
  // Pushes children and leaves out of the template pose but leaves the root alone. Each child must
  // have a leaf, as GetChild(0) is used unchecked.
  static void Move(GameObject* g) {
    for (auto* c : g->transform()->children()) {
      c->SetLocalPosition({99, 99, 0});
      c->GetChild(0)->SetLocalPosition({77, 0, 0});
    }
  }
  // Looks at children and leaves, not at the root's own placement. Exact comparison works because
  // a reset copies the values rather than computing them.
  static bool InTemplatePose(GameObject* g) {
    for (int i = 0; i < g->transform()->childCount(); ++i) {
      auto* c = g->transform()->GetChild(i);
      if (!(c->localPosition() == Vector3{float(i), 0, 0})) return false;
      if (!(c->GetChild(0)->localPosition() == Vector3{0, 5, 0})) return false;
    }
    return true;
  }

  SceneObjectPool pool;
  GameObject* root = nullptr;
  GameObject* tmpl = nullptr;
  std::vector<std::string> errors;
};

TEST_F(PoolTest, NoCacheGivesPlainClonesThatReturnDestroys) {
  GameObject* a = pool.CreateObject(tmpl, Level::NoCache);
  GameObject* b = pool.CreateObject(tmpl, Level::NoCache);
  ASSERT_NE(a, b);
  EXPECT_FALSE(pool.IsCacheObject(a));
  EXPECT_EQ(a->transform()->parent(), root->transform());
  EXPECT_EQ(a->transform()->localPosition(), (Vector3{10, 20, 0}));
  engine::Ref<GameObject> ra(a), rb(b);
  // An uncached clone has no pool record, so the return mode makes no difference and both are
  // destroyed. The references read false after the flush, which carries out the pending
  // destruction.
  pool.BackToPool(a, Mode::Hide);
  pool.BackToPool(b, Mode::None);
  Scene::Main().FlushDestroyed();
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
}

TEST_F(PoolTest, ReturnedCloneComesBackActiveInTemplatePlacement) {
  GameObject* c = pool.CreateObject(tmpl, Level::NoRelease);
  // All three parts of the placement are changed so that the hand-out has to restore each from the
  // template, even though Hide is a mode without a pose reset for the children.
  c->transform()->SetLocalPosition({-5, -5, 0});
  c->transform()->SetLocalScale({3, 3, 3});
  c->transform()->SetLocalEulerAngles({0, 0, 90});
  pool.BackToPool(c, Mode::Hide);
  EXPECT_FALSE(c->activeSelf());
  EXPECT_EQ(pool.FreeCount(tmpl), 1u);
  GameObject* again = pool.CreateObject(tmpl, Level::NoRelease);
  EXPECT_EQ(again, c);
  EXPECT_TRUE(again->activeSelf());
  EXPECT_EQ(again->transform()->localPosition(), (Vector3{10, 20, 0}));
  EXPECT_EQ(again->transform()->localScale(), (Vector3{2, 2, 1}));
  EXPECT_EQ(again->transform()->localEulerAngles(), (Vector3{0, 0, 30}));
  EXPECT_EQ(pool.UsingCount(), 1u);
}

// Runs one clone through each mode and checks its pose twice, after the return and after the next
// hand-out. HideReset puts the reset off until hand-out, while ActiveReset does it at the return,
// so the pose is right at both points. With None the clone stays active yet still becomes free,
// since the next request gets the same object.
TEST_F(PoolTest, ReturnModesAndPoseResets) {
  struct Case {
    Mode mode;
    bool activeAfterReturn;
    bool resetAtReturn;
    bool resetAtHandOut;
  };
  const Case cases[] = {
      {Mode::None, true, false, false},      {Mode::Hide, false, false, false},     {Mode::Active, true, false, false},
      {Mode::HideReset, false, false, true}, {Mode::ActiveReset, true, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.mode));
    GameObject* c = pool.CreateObject(tmpl, Level::Cache5min);
    Move(c);
    pool.BackToPool(c, k.mode);
    EXPECT_EQ(c->activeSelf(), k.activeAfterReturn);
    EXPECT_EQ(InTemplatePose(c), k.resetAtReturn);
    GameObject* again = pool.CreateObject(tmpl, Level::Cache5min);
    ASSERT_EQ(again, c);
    EXPECT_EQ(InTemplatePose(c), k.resetAtHandOut);
    // None, Hide and Active leave the children moved, which would spoil the next case. This return
    // restores them; the clone is then taken out and returned with Hide, so the next case starts
    // from one free, hidden clone in template pose.
    pool.BackToPool(c, Mode::ActiveReset);  // back to a clean pose for the next case
    pool.CreateObject(tmpl, Level::Cache5min);
    pool.BackToPool(c, Mode::Hide);
  }
}

TEST_F(PoolTest, ResetTakesTemplateActiveFlagsByIndex) {
  tmpl->transform()->GetChild(1)->gameObject()->SetActive(false);
  GameObject* c = pool.CreateObject(tmpl, Level::NoRelease);
  c->transform()->GetChild(1)->gameObject()->SetActive(true);
  // Both flags are now the opposite of the template's. The reset pairs children by index, so child
  // 0 is switched back on and child 1 off.
  c->transform()->GetChild(0)->gameObject()->SetActive(false);
  SceneObjectPool::RestTransfromToDefalut(c->transform(), tmpl->transform());
  EXPECT_TRUE(c->transform()->GetChild(0)->gameObject()->activeSelf());
  EXPECT_FALSE(c->transform()->GetChild(1)->gameObject()->activeSelf());
  // The clone's own placement is left to the caller when the template has children.
  c->transform()->SetLocalPosition({1, 1, 1});
  SceneObjectPool::RestTransfromToDefalut(c->transform(), tmpl->transform());
  EXPECT_EQ(c->transform()->localPosition(), (Vector3{1, 1, 1}));
}

TEST_F(PoolTest, ReturningAFreeCloneAgainOnlySetsItsActiveState) {
  GameObject* c = pool.CreateObject(tmpl, Level::NoRelease);
  pool.BackToPool(c, Mode::Hide);
  // The clone is already free here. Adding it to the free list again would let two later callers
  // receive the same object, hence the count stays at 1 while the active state still follows the
  // mode.
  pool.BackToPool(c, Mode::Active);
  EXPECT_TRUE(c->activeSelf());
  EXPECT_EQ(pool.FreeCount(tmpl), 1u);
  pool.BackToPool(c, Mode::HideReset);
  EXPECT_FALSE(c->activeSelf());
  EXPECT_EQ(pool.FreeCount(tmpl), 1u);
}

TEST_F(PoolTest, ObjectThePoolNeverMadeIsDestroyed) {
  GameObject* stranger = Scene::Main().Create("Stranger");
  engine::Ref<GameObject> r(stranger);
  // Returning an object without a pool record destroys it instead of adopting it, so callers must
  // not hand back something they want to keep.
  pool.BackToPool(stranger, Mode::Hide);
  Scene::Main().FlushDestroyed();
  EXPECT_FALSE(r);
}

TEST_F(PoolTest, DestroyedFreeCloneIsSkippedAtHandOut) {
  GameObject* a = pool.CreateObject(tmpl, Level::NoRelease);
  GameObject* b = pool.CreateObject(tmpl, Level::NoRelease);
  pool.BackToPool(a, Mode::Hide);
  pool.BackToPool(b, Mode::Hide);
  // Free clones are handed out oldest first, so the destroyed one is next in line. The pool has to
  // notice that and move on to b.
  Scene::Main().DestroyImmediate(a);
  EXPECT_EQ(pool.CreateObject(tmpl, Level::NoRelease), b);
}

// Deactivates two clones without returning them. The Cache5min one must be collected as free,
// while the NoRelease one stays counted as in use although it is inactive.
TEST_F(PoolTest, TidyCollectsDeactivatedClonesUnlessNoRelease) {
  GameObject* loose = pool.CreateObject(tmpl, Level::Cache5min);
  GameObject* kept = pool.CreateObject(tmpl, Level::NoRelease);
  loose->SetActive(false);
  kept->SetActive(false);
  double t = 0;
  double freedAt = -1;
  while (t < 2.0) {
    Advance(1.0 / 60);
    t += 1.0 / 60;
    pool.PoolUpdate();
    // A zero UsingStartTime marks a clone as not in use, which is why the fixture moves the clock
    // past zero before anything is handed out. Just the first such frame is recorded; -1 means it
    // has not happened yet.
    if (freedAt < 0 && !pool.Record(loose)->UsingStartTime) freedAt = t;
  }
  ASSERT_GT(freedAt, 0);
  EXPECT_GE(freedAt, 1.0);
  // The upper bound allows one extra frame of 1/60 s, because the tidy can act only when
  // PoolUpdate is called.
  EXPECT_LE(freedAt, 1.5 + 1.0 / 60);
  EXPECT_EQ(pool.FreeCount(tmpl), 1u);
  EXPECT_GT(pool.Record(kept)->UsingStartTime, 0);
  EXPECT_EQ(pool.UsingCount(), 1u);
}

TEST_F(PoolTest, TidyDropsClonesDestroyedWhileInUse) {
  GameObject* c = pool.CreateObject(tmpl, Level::NoRelease);
  Scene::Main().DestroyImmediate(c);
  // 120 steps of 1/60 s make 2 s, enough for a tidy pass by the timing checked above. NoRelease
  // does not protect a destroyed clone: its record goes from both counts.
  for (int i = 0; i < 120; ++i) {
    Advance(1.0 / 60);
    pool.PoolUpdate();
  }
  EXPECT_EQ(pool.UsingCount(), 0u);
  EXPECT_EQ(pool.CacheCount(), 0u);
}

TEST_F(PoolTest, CloneOfAnInUseCloneJoinsTheFirstTemplatesPool) {
  GameObject* c = pool.CreateObject(tmpl, Level::NoRelease);
  // The source is itself a clone in use, so the new one is filed under the original template.
  // Returning it therefore raises the free count of tmpl, and a request for tmpl gets it back.
  GameObject* cc = pool.CreateObject(c, Level::NoRelease);
  ASSERT_NE(cc, c);
  pool.BackToPool(cc, Mode::Hide);
  EXPECT_EQ(pool.FreeCount(tmpl), 1u);
  EXPECT_EQ(pool.CreateObject(tmpl, Level::NoRelease), cc);
}

TEST_F(PoolTest, PreLoadLeavesInactiveClonesHandedOutInOrderMade) {
  GameObject* holder = Scene::Main().Create("Holder");
  // The offset parent shows that local values are kept: had world positions been kept instead, the
  // clones would have a local x of -490, not 10.
  holder->transform()->SetLocalPosition({500, 0, 0});
  pool.PreLoadSceneObject(tmpl, 3, holder->transform(), Level::NoRelease, Mode::Hide);
  ASSERT_EQ(holder->transform()->childCount(), 3);
  std::vector<GameObject*> made;
  for (auto* t : holder->transform()->children()) {
    EXPECT_FALSE(t->gameObject()->activeSelf());
    EXPECT_EQ(t->localPosition(), (Vector3{10, 20, 0}));  // local values kept under the new parent
    made.push_back(t->gameObject());
  }
  EXPECT_EQ(pool.FreeCount(tmpl), 3u);
  // Hand-out follows the order of creation, first in, first out. The hand-outs reuse the three
  // records, so the cache count below is still 3 after a pre-load of zero.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pool.CreateObject(tmpl, Level::NoRelease), made[i]);
  pool.PreLoadSceneObject(tmpl, 0, holder->transform(), Level::NoRelease, Mode::Hide);
  EXPECT_EQ(pool.CacheCount(), 3u);
}

TEST_F(PoolTest, PrefabFromBundlesAndMissingAsset) {
  GameObject* asset = engine::Prefab::LoadJson("Fx", {{"name", "Fx"}, {"active", true}});
  ASSERT_NE(asset, nullptr);
  // The source returns null for every name but "Fx", which stands for a missing asset. TearDown
  // replaces it, as the lambda refers to a local of this test.
  lk::BundleAssets::SetSource([&](const std::string& n) { return n == "Fx" ? asset : nullptr; }, {}, {});
  GameObject* parent = Scene::Main().Create("Parent");
  GameObject* fx = pool.CreatePrefab("Fx", parent->transform(), Level::NoRelease, true);
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->scene(), &Scene::Main());
  EXPECT_EQ(fx->transform()->parent(), parent->transform());
  EXPECT_EQ(fx->transform()->localScale(), (Vector3{1, 1, 1}));
  EXPECT_TRUE(pool.IsCacheObject(fx));
  GameObject* plain = pool.CreatePrefab("Fx", nullptr, Level::NoCache, true);
  EXPECT_FALSE(pool.IsCacheObject(plain));
  EXPECT_EQ(plain->transform()->parent(), nullptr);

  EXPECT_EQ(pool.CreatePrefab("Missing", nullptr, Level::NoRelease, true), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], " res Missing not exist!");
  // With false as the last argument the missing asset is not logged, so the error count stays at
  // 1.
  EXPECT_EQ(pool.CreatePrefab("Missing", nullptr, Level::NoCache, false), nullptr);
  EXPECT_EQ(errors.size(), 1u);

  pool.PreLoadPrefab("Missing", parent->transform(), 2, Level::Cache5min);
  pool.PreLoadPrefab("Fx", parent->transform(), 2, Level::Cache5min);
  // Prefab clones are counted under the loaded asset. The two pre-loaded ones are free; fx is
  // still in use and plain was never cached, so neither adds to the count.
  EXPECT_EQ(pool.FreeCount(asset), 2u);
  engine::Prefab::Unload(asset);
}

TEST_F(PoolTest, DisposeAllDestroysFreeAndInUseClones) {
  // One clone stays in use and the other is returned, so both kinds must be destroyed. The
  // references show this without touching the dead objects, and the last check proves the pool can
  // still be used after disposal.
  engine::Ref<GameObject> a(pool.CreateObject(tmpl, Level::NoRelease));
  engine::Ref<GameObject> b(pool.CreateObject(tmpl, Level::NoRelease));
  pool.BackToPool(b.get(), Mode::Hide);
  pool.DisposeAll();
  Scene::Main().FlushDestroyed();
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(pool.CacheCount(), 0u);
  EXPECT_NE(pool.CreateObject(tmpl, Level::NoRelease), nullptr);
}

TEST_F(PoolTest, SharedPoolIsCreatedOnce) {
  // TearDown resets the shared instance, so it does not carry clones over into another test.
  SceneObjectPool* p = SceneObjectPool::Instance();
  EXPECT_EQ(SceneObjectPool::Instance(), p);
}

}  // namespace
