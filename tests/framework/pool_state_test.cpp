// The state's pool is tidied by the state's own frame update, and the application's frame runs
// the clip-play scan.
#include "app_harness.h"
#include "engine/legacy_animation.h"
#include "framework/animation_extensions.h"

using namespace lktest;

namespace {

// Each test starts with the app booted and a finished StartState as the current state, so the
// tests can use CurentState() and its pool without waiting themselves. The scene and the clip-play
// bookkeeping are static and outlive a test, so they are emptied before and after.
class StatePoolTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    engine::Scene::Main().Clear();
    lk::AnimationExtensions::Reset();
    bundles.completeAtOnce = true;
    Boot();
    app->ChangeState(std::make_unique<StartState>());
    ASSERT_TRUE(RunUntil([&] { return app->CurentState() && app->CurentState()->IsComplete(); }));
  }
  void TearDown() override {
    lk::AnimationExtensions::Reset();
    AppFixture::TearDown();
    engine::Scene::Main().Clear();
  }
};

TEST_F(StatePoolTest, StateUpdateTidiesItsPool) {
  auto& pool = app->CurentState()->Pool();
  engine::GameObject* tmpl = engine::Scene::Main().Create("Tmpl");
  engine::GameObject* clone = pool.CreateObject(tmpl, lk::SceneObjectPool::CacheLevel::Cache5min);
  clone->SetActive(false);
  Frames(30);
  // Thirty frames after the deactivation the record still counts as in use. By frame 90 the start
  // time is back to 0 and the clone is free, with no tidy call from the test.
  EXPECT_GT(pool.Inner().Record(clone)->UsingStartTime, 0);
  Frames(60);
  EXPECT_EQ(pool.Inner().Record(clone)->UsingStartTime, 0);
  EXPECT_EQ(pool.Inner().FreeCount(tmpl), 1u);
}

TEST_F(StatePoolTest, AppFrameRunsClipCompletions) {
  engine::GameObject* g = engine::Scene::Main().Create("Anim");
  auto* anim = g->AddComponent<engine::LegacyAnimation>();
  int done = 0;
  // The component was given no clips, yet the completion must still arrive, and just once.
  lk::AnimationExtensions::CustomPlay(anim, "none")->OnComplete([&] { ++done; }).Start();
  Frames(3);
  EXPECT_EQ(done, 1);
}

}  // namespace
