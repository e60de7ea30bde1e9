// Pooled effects: creation by name, delayed starts with sound and start callback, completion
// callbacks, following a target, and recovery back into the current state's pool.
#include "engine/audio.h"
#include "engine/prefab.h"
#include "engine/scene_animation.h"
#include "framework/scene_object_pool.h"
#include "tests/framework/app_harness.h"
#include "ui/effect_manager.h"
#include "ui/game_audio_manager.h"
#include "ui/larkespire_audio_controller.h"

using namespace lktest;
using lk::AnimationEffect;
using lk::EffectManager;
using lk::ParticleEffect;

namespace {

// Drives the effect manager inside a booted app, with small JSON templates in place of shipped
// prefabs. SetUp loads the templates, offers them by name, hooks the manager's Update into the
// app's frame and waits for a start state, whose pool takes the effect objects back. A test then
// creates an effect, configures it with chained setters, plays it and steps frames, reading the
// clock, the recorded sounds and the manager's lists. Recovery happens in the manager's Update, so
// frames must run before an object can be seen back in the pool.
const char* kParticle = R"({"name": "Fx_Star", "components": [{"type": "ParticleSystem", "duration": 0.5,
  "startLifetime": 0.3, "playOnAwake": false}],
  "children": [{"name": "Spark", "components": [{"type": "ParticleSystem", "duration": 0.4, "startLifetime": 0.3,
    "playOnAwake": false}]},
               {"name": "Tail", "components": [{"type": "TrailRenderer", "time": 0.2}]}]})";
const char* kNoSystem = R"({"name": "Fx_Empty", "children": [{"name": "Child"}]})";
// The curve raises localScale.x from 0 to 1 over the clip's one second, so the scale tells how far
// the animation has got.
const char* kClip = R"({"name": "Effect_BlockText", "components": [{"type": "LegacyAnimation",
  "playAutomatically": false, "clip": "pop", "clips": [{"name": "pop", "length": 1.0, "curves": [
  {"path": "", "property": "localScale.x", "keys": [[0, 0], [1, 1]]}]}]}]})";

// Counts the recovery hook, so a test can tell one recovery from a repeated one.
struct CountingEffect : ParticleEffect {
  int recoveries = 0;
  void OnRecovery() override { ++recoveries; }
};

class EffectTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    engine::Scene::Main().Clear();
    engine::AnimationSystem::Reset();
    engine::Audio::Get().Reset();
    // Recording must be on before an effect plays, because the delay test reads History() to prove
    // both the silence before the due time and the single sound after it.
    engine::Audio::Get().SetRecording(true);
    engine::Audio::Get().AddClip("sound_collect", {1});
    for (const char* t : {kParticle, kNoSystem, kClip}) {
      auto j = nlohmann::json::parse(t);
      auto* g = engine::Prefab::LoadJson(j["name"], j);
      ASSERT_NE(g, nullptr);
      templates[j["name"]] = g;
    }
    // Names are looked up in templates, and an unknown one gives null. The test of Fx_Missing
    // depends on that null.
    lk::BundleAssets::SetSource(
        [this](const std::string& n) {
          auto it = templates.find(n);
          return it == templates.end() ? nullptr : it->second;
        },
        {}, {});
    bundles.completeAtOnce = true;
    Boot();
    // The app already runs frames while the start state loads, before the manager exists, hence
    // the null check.
    app->onUpdate = [] {
      if (EffectManager::Instance) EffectManager::Instance->Update();
    };
    app->ChangeState(std::make_unique<StartState>());
    // The current state must be complete before effects are made, since Pool() and the recovery
    // both go through it.
    ASSERT_TRUE(RunUntil([&] { return app->CurentState() && app->CurentState()->IsComplete(); }));
    manager = std::make_unique<EffectManager>();
    lk::GameAudioManager::Init(
        std::make_unique<lk::LarkespireAudioController>(lk::LarkespireAudioController::Queries{}));
    // Drops what booting logged, so the log checks in the tests see their own lines.
    log.lines.clear();
  }
  void TearDown() override {
    // The manager goes first, while the app, the templates and the pool it works with still exist;
    // the templates are unloaded only after that.
    manager.reset();
    lk::GameAudioManager::Init(nullptr);
    loader.reset();
    for (auto& [n, g] : templates) engine::Prefab::Unload(g);
    lk::BundleAssets::SetSource({}, {}, {});
    lk::SceneObjectPool::ResetInstance();
    engine::Audio::Get().Reset();
    AppFixture::TearDown();
    engine::Scene::Main().Clear();
    engine::AnimationSystem::Reset();
  }
  double Now() const { return engine::Clock::Get().Time(); }
  lk::SceneObjectPool& Pool() { return app->CurentState()->Pool().Inner(); }
  // Compares addresses, so it answers for this very effect even when several were made from the
  // same template.
  bool Running(const lk::EffectBase& e) const {
    for (auto& [id, r] : manager->CurrentEffects())
      if (r.get() == &e) return true;
    return false;
  }

  std::map<std::string, engine::GameObject*> templates;
  std::unique_ptr<EffectManager> manager;
};

TEST_F(EffectTest, SecondManagerThrows) {
  try {
    EffectManager second;
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "重复的单例!");
  }
  // The failed construction must leave Instance alone, or the frame hook would update the wrong
  // manager.
  EXPECT_EQ(EffectManager::Instance, manager.get());
}

TEST_F(EffectTest, UnboundEffectDoesNothingButStillCompletes) {
  for (const std::string name : {"", "Fx_Missing"}) {
    SCOPED_TRACE(name);
    log.lines.clear();
    auto e = manager->CreateEffect<ParticleEffect>(name);
    EXPECT_EQ(e->EffectObj(), nullptr);
    EXPECT_TRUE(log.Has(name.empty() ? "Particle name is empty" : " res Fx_Missing not exist!"));
    engine::GameObject* target = engine::Scene::Main().Create("Target");
    // Without an object SetTarget just logs, and the setters after it must still chain without
    // touching a transform.
    e->SetTarget(target, true, false);
    EXPECT_TRUE(log.Has("effect prefab is empty！"));
    e->SetPosition({1, 2, 3}).SetScale({2, 2, 2});
    int done = 0;
    const double at = Now();
    double doneAt = -1;
    e->OnComplete([&] {
      ++done;
      doneAt = Now();
    });
    e->Play();
    e->Stop(true);
    // An effect without an object is not listed as running even after Play, yet its completion
    // still runs, one frame later. Callers waiting for the completion therefore do not hang when a
    // prefab is missing.
    EXPECT_TRUE(manager->CurrentEffects().empty());
    Frame();
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(doneAt - at, kFrame, 1e-4);
  }
}

TEST_F(EffectTest, DelayedPlayShowsInTheFirstTickAfterItsTime) {
  auto e = manager->CreateEffect<ParticleEffect>("Fx_Star");
  ASSERT_NE(e->EffectObj(), nullptr);
  EXPECT_FALSE(e->EffectObj()->activeSelf());
  double startedAt = -1;
  const double t0 = Now();
  e->SetAudio("sound_collect").SetDelay(0.5f).OnStart([&] { startedAt = Now(); });
  e->Play();
  EXPECT_EQ(manager->DelayEffects().size(), 1u);
  // Nothing shows before the due time.
  while (Now() + kFrame - t0 < 0.5 - kFrame / 2) {
    // The loop condition looks at the time the coming frame will reach and stops half a frame
    // short of 0.5, so rounding cannot let a frame land on the due time while the object is still
    // expected to be hidden.
    Frame();
    EXPECT_FALSE(e->EffectObj()->activeSelf());
  }
  EXPECT_LT(startedAt, 0);
  EXPECT_TRUE(engine::Audio::Get().History().empty());
  // Then the first tick after it shows the object, plays the sound and runs onStart.
  ASSERT_TRUE(RunUntil([&] { return startedAt >= 0; }, 3));
  EXPECT_TRUE(e->EffectObj()->activeSelf());
  EXPECT_GT(startedAt - t0, 0.5 - 1e-4);
  // The start can be late by at most one frame, because delays are checked once per tick; the
  // extra 1e-4 absorbs rounding.
  EXPECT_LE(startedAt - t0, 0.5 + kFrame + 1e-4);
  ASSERT_EQ(engine::Audio::Get().History().size(), 1u);
  EXPECT_EQ(engine::Audio::Get().History()[0].name, "sound_collect");
  EXPECT_TRUE(e->Particle()->IsPlaying());
  EXPECT_TRUE(Running(*e));
}

TEST_F(EffectTest, CompletionTimesAndNegativeDelay) {
  auto e = manager->CreateEffect<ParticleEffect>("Fx_Star");
  try {
    // A negative extra time is refused with an exception at the call, not clamped to zero.
    e->OnComplete([] {}, -1);
    FAIL();
  } catch (const std::runtime_error& ex) {
    EXPECT_STREQ(ex.what(), "execTime 不能小于0!");
  }
  // Fx_Star's own system lasts 0.5 and its Spark child 0.4; the times below build on the 0.5.
  const double t0 = Now();
  double early = -1, late = -1;
  bool conditionFalse = false;
  e->OnComplete([&] { early = Now() - t0; });  // duration 0.5, before the delay is set
  // The delay counts for completions added after this line. The one above keeps 0.5, while the
  // next comes to 1.7, although both belong to the same Play.
  e->SetDelay(1.0f);
  e->OnComplete([&] { late = Now() - t0; }, 0.2f);  // 0.5 + 1.0 + 0.2
  // When the condition says false at the due time, the callback is dropped rather than kept for
  // another try, which is why Callbacks() is empty at the end.
  e->OnComplete([&] { conditionFalse = true; }, 0, [] { return false; });
  e->Play();
  Frames(120);
  EXPECT_NEAR(early, 0.5, kFrame + 1e-4);
  EXPECT_NEAR(late, 1.7, kFrame + 1e-4);
  EXPECT_FALSE(conditionFalse);
  EXPECT_TRUE(manager->Callbacks().empty());
}

TEST_F(EffectTest, SiblingFollowsItsTargetUnlessToldNot) {
  engine::GameObject* parent = engine::Scene::Main().Create("Parent");
  engine::GameObject* target = engine::Scene::Main().Create("Target", parent->transform());
  target->transform()->SetLocalPosition({10, 0, 0});
  target->layer = 3;
  auto follow = manager->CreateEffect<ParticleEffect>("Fx_Star");
  // With false as second argument the effect becomes a sibling of the target: it goes under
  // Parent, at the target's local position plus the offset, (10, 0, 0) + (0, 5, 0) = (10, 5, 0).
  // SetTarget places it at once, so the offset is set first.
  follow->SetOffset({0, 5, 0}).SetTarget(target, false, true);
  auto still = manager->CreateEffect<ParticleEffect>("Fx_Star");
  still->SetTarget(target, false, true).SetSyncPosition(false);
  EXPECT_EQ(follow->EffectObj()->transform()->parent(), parent->transform());
  EXPECT_EQ(follow->EffectObj()->transform()->localPosition(), (engine::Vector3{10, 5, 0}));
  EXPECT_EQ(follow->EffectObj()->layer, 3);
  // The layer has to reach the children too, not just the root of the effect.
  EXPECT_EQ(follow->EffectObj()->transform()->GetChild(0)->gameObject()->layer, 3);
  follow->Play();
  still->Play();
  EXPECT_EQ(manager->SiblingEffects().size(), 2u);
  // Moving the target after Play separates the two: the follower is placed again in the tick at
  // (40, 5, 0), while the one with SetSyncPosition(false) stays where SetTarget put it.
  target->transform()->SetLocalPosition({40, 0, 0});
  Frame();
  EXPECT_EQ(follow->EffectObj()->transform()->localPosition(), (engine::Vector3{40, 5, 0}));
  EXPECT_EQ(still->EffectObj()->transform()->localPosition(), (engine::Vector3{10, 0, 0}));

  auto child = manager->CreateEffect<ParticleEffect>("Fx_Star");
  child->SetOffset({1, 1, 0}).SetTarget(target, true, false);
  EXPECT_EQ(child->EffectObj()->transform()->parent(), target->transform());
  EXPECT_EQ(child->EffectObj()->transform()->localPosition(), (engine::Vector3{1, 1, 0}));
  child->Play();
  // A child effect moves along with its parent transform, so the manager does not need to track it
  // and the count stays at 2.
  EXPECT_EQ(manager->SiblingEffects().size(), 2u);
}

TEST_F(EffectTest, FinishedParticleEffectIsRecoveredByTheNextScan) {
  auto e = manager->CreateEffect<ParticleEffect>("Fx_Star");
  engine::GameObject* obj = e->EffectObj();
  const double t0 = Now();
  double doneAt = -1;
  e->OnComplete([&] { doneAt = Now() - t0; }, 1.0f);  // due at 1.5, after the recovery
  e->Play();
  EXPECT_TRUE(e->Trails()[0]->enabled);
  double recoveredAt = -1, endedAt = -1;
  for (int i = 0; i < 120; ++i) {
    Frame();
    // Both times start at -1 and are written once, so each holds the first frame at which its
    // condition was seen. A particle system can stay alive past its duration, so the end is
    // measured here instead of being taken as 0.5.
    if (endedAt < 0 && !e->Particle()->IsAlive(true)) endedAt = Now() - t0;
    if (recoveredAt < 0 && !Running(*e)) recoveredAt = Now() - t0;
  }
  ASSERT_GT(endedAt, 0);
  ASSERT_GT(recoveredAt, 0);
  EXPECT_GE(recoveredAt, endedAt);
  // Ended effects are collected by a periodic scan and not in the frame they end, so 0.2 seconds
  // and one frame may pass in between.
  EXPECT_LE(recoveredAt - endedAt, 0.2 + kFrame + 1e-4);
  EXPECT_FALSE(obj->activeSelf());
  EXPECT_EQ(Pool().FreeCount(templates["Fx_Star"]), 1u);
  // Recovering a finished effect keeps its pending completions: this one still runs at 0.5 + 1.0 =
  // 1.5, when the object is already back in the pool. RecoveryEffect(), tested below, drops them
  // instead.
  EXPECT_NEAR(doneAt, 1.5, kFrame + 1e-4);
  EXPECT_TRUE(manager->SiblingEffects().empty());
  // The pooled object serves the next effect of that template.
  EXPECT_EQ(manager->CreateEffect<ParticleEffect>("Fx_Star")->EffectObj(), obj);
}

TEST_F(EffectTest, StopEndsTheVisibleEffectAndTheScanRecoversIt) {
  auto e = manager->CreateEffect<ParticleEffect>("Fx_Star");
  // Five seconds is far beyond the frames run here, so the effect can only end through Stop.
  e->SetDuration(5.0f);
  EXPECT_FLOAT_EQ(e->GetDuration(), 5.0f);
  e->Play();
  Frames(30);
  EXPECT_TRUE(Running(*e));
  e->Stop(true);
  EXPECT_FALSE(e->Trails()[0]->enabled);
  EXPECT_TRUE(Running(*e));  // stopping does not recover
  Frames(14);
  EXPECT_FALSE(Running(*e));
}

TEST_F(EffectTest, ForceRecoveryHidesAtOnceAndRecoversNextTick) {
  auto e = manager->CreateEffect<CountingEffect>("Fx_Star");
  e->SetDuration(10.0f);
  e->Play();
  Frame();
  // Hides the object and sets a flag; the manager's next Update does the recovery. Between the two
  // the effect is still listed as running, so code that walks CurrentEffects() can meet a hidden
  // one.
  e->ForceRecovery();
  EXPECT_TRUE(e->IsForceRecovery());
  EXPECT_FALSE(e->EffectObj()->activeSelf());
  EXPECT_TRUE(Running(*e));
  Frame();
  EXPECT_FALSE(Running(*e));
  EXPECT_EQ(e->recoveries, 1);
  EXPECT_EQ(Pool().FreeCount(templates["Fx_Star"]), 1u);
  // More ticks must not recover the effect again, as a second recovery would hand the same object
  // to the pool twice.
  Frames(30);
  EXPECT_EQ(e->recoveries, 1);
}

TEST_F(EffectTest, RecoveryEffectDropsDelayedEffectsAndCallbacks) {
  auto delayed = manager->CreateEffect<ParticleEffect>("Fx_Star");
  bool started = false, completed = false;
  delayed->SetDelay(0.3f).OnStart([&] { started = true; });
  delayed->OnComplete([&] { completed = true; });
  delayed->Play();
  EXPECT_FALSE(delayed->CanRecovery());  // waiting for its start
  auto running = manager->CreateEffect<ParticleEffect>("Fx_Star");
  running->SetDuration(10.0f);
  running->Play();
  // Clears the three kinds of work together: the delayed start due at 0.3, its completion due at
  // 0.3 + 0.5 = 0.8, and the running effect, which would otherwise last ten seconds.
  manager->RecoveryEffect();
  Frames(60);
  EXPECT_FALSE(started);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(manager->CurrentEffects().empty());
  EXPECT_FALSE(running->EffectObj()->activeSelf());
}

TEST_F(EffectTest, ACompletionWhoseTargetWasDestroyedIsDropped) {
  // Completions capture what the effect was placed on: once that object is gone, theirs is too,
  // whether it was placed before or after the completion was asked for, or went with a parent.
  engine::GameObject* owner = engine::Scene::Main().Create("Owner");
  engine::GameObject* part = engine::Scene::Main().Create("Part", owner->transform());
  engine::GameObject* other = engine::Scene::Main().Create("Other");
  std::vector<std::string> ran;
  auto placedFirst = manager->CreateEffect<ParticleEffect>("Fx_Star");
  placedFirst->SetTarget(owner, true, false);
  placedFirst->OnComplete([&] { ran.push_back("placed first"); });
  auto placedAfter = manager->CreateEffect<ParticleEffect>("Fx_Star");
  // The completion is asked for while the effect has no target yet, so the target must be tied to
  // it later, when SetTarget is called or when the completion comes due.
  placedAfter->OnComplete([&] { ran.push_back("placed after"); });
  placedAfter->SetTarget(part, true, false);
  auto elsewhere = manager->CreateEffect<ParticleEffect>("Fx_Star");
  elsewhere->SetTarget(other, false, false);
  elsewhere->OnComplete([&] { ran.push_back("elsewhere"); });
  auto unplaced = manager->CreateEffect<ParticleEffect>("Fx_Star");
  unplaced->OnComplete([&] { ran.push_back("unplaced"); });
  for (auto* e : {placedFirst.get(), placedAfter.get(), elsewhere.get(), unplaced.get()}) e->Play();
  Frames(10);
  // Destroying Owner takes its child Part along, so the two effects placed on them lose their
  // completions before they are due. Other is untouched, and an effect without a target has
  // nothing to lose.
  engine::Scene::Main().Destroy(owner);
  Frames(60);
  EXPECT_EQ(ran, (std::vector<std::string>{"elsewhere", "unplaced"}));
  // Dropped completions must leave the list as well, otherwise they would be checked on every
  // later tick.
  EXPECT_TRUE(manager->Callbacks().empty());
}

TEST_F(EffectTest, RecoveryUsesThePoolOfTheStateCurrentThen) {
  auto e = manager->CreateEffect<ParticleEffect>("Fx_Star");
  e->SetDuration(100.0f);
  e->Play();
  auto* startPool = &Pool();
  // The Ref turns null when its object is destroyed, so the test can look at it afterwards; a raw
  // pointer would dangle.
  engine::Ref<engine::GameObject> obj(e->EffectObj());
  app->ChangeState(std::make_unique<MapState>());
  // The state change takes several frames, and Pool() answers for the old state until the new one
  // is current.
  ASSERT_TRUE(
      RunUntil([&] { return typeid(*app->CurentState()) == typeid(MapState) && app->CurentState()->IsComplete(); }));
  e->ForceRecovery();
  Frame();
  // The map state's pool never made the object, so taking it back destroys it.
  EXPECT_FALSE(obj);
  EXPECT_EQ(startPool->FreeCount(templates["Fx_Star"]), 0u);
}

TEST_F(EffectTest, TemplateWithoutParticleSystemMakesAnEmptyEffect) {
  auto e = manager->CreateEffect<ParticleEffect>("Fx_Empty");
  ASSERT_NE(e->EffectObj(), nullptr);
  EXPECT_EQ(e->Particle(), nullptr);
  // The message carries the name of the instance, with its (Clone) suffix, not that of the
  // template, and appears once per created effect.
  EXPECT_EQ(log.Count("Fx_Empty(Clone) has no particle system"), 1);
  EXPECT_FLOAT_EQ(e->GetDuration(), 0);
  // Play and Stop must both cope with the null particle system, and with a duration of 0 the
  // effect must not stay listed.
  e->Play();
  e->Stop(false);
  Frames(14);
  EXPECT_FALSE(Running(*e));
}

TEST_F(EffectTest, ClipAnimationEffect) {
  auto e = manager->CreateEffect<AnimationEffect>("Effect_BlockText");
  ASSERT_NE(e->Animation(), nullptr);
  // The duration comes from the chosen clip, 1.0 second for pop, so the clip has to be set before
  // the duration is read.
  e->SetClip("pop");
  EXPECT_FLOAT_EQ(e->GetDuration(), 1.0f);
  e->Play();
  Frames(30);
  EXPECT_TRUE(Running(*e));
  EXPECT_GT(e->EffectObj()->transform()->localScale().x, 0.3f);
  // The frames so far end inside the clip; these go past its end and leave time for the scan to
  // recover the effect.
  Frames(45);
  EXPECT_FALSE(Running(*e));
}

}  // namespace
