/*
 * Checks when components are started, updated and late-updated: probes write their calls into one
 * global list, which is compared with the expected order. One test steps whole host frames, the
 * others call BehaviourSystem::Update alone, which runs no late calls. Scene, host, clock and
 * behaviour system are shared by the process, so the fixture clears them between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/clock.h"
#include "engine/host.h"
#include "engine/object.h"

using namespace engine;

namespace {

std::vector<std::string> g_calls;

class Probe : public Behaviour {
 public:
  std::string tag;
  std::function<void()> onUpdate;
  const char* TypeName() const override { return "Probe"; }
  std::unique_ptr<Component> Clone() const override { return std::make_unique<Probe>(); }
  void Start() override { g_calls.push_back(tag + ".Start"); }
  void Update() override {
    g_calls.push_back(tag + ".Update");
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { g_calls.push_back(tag + ".Late"); }
};

class BehaviourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    BehaviourSystem::Reset();
    Clock::Get().Reset();
    Clock::Get().UseVirtual(DateTime(2026, 3, 1));
    Host::Get().Reset();
  }
  void TearDown() override {
    Scene::Main().Clear();
    BehaviourSystem::Reset();
    Host::Get().Reset();
    Clock::Get().Reset();
  }
  Probe* Make(const char* tag) {
    auto* p = Scene::Main().Create(tag)->AddComponent<Probe>();
    // The tag is set after AddComponent, yet "a.Start" is expected in the list, so Start must wait
    // for the next pass and not run inside AddComponent.
    p->tag = tag;
    return p;
  }
};

TEST_F(BehaviourTest, StartOnceThenUpdateAfterTheFrameCallbackAndLateAfterTheLateCallback) {
  Make("a");
  HostCallbacks cb;
  cb.update = [] { g_calls.push_back("game.update"); };
  cb.lateUpdate = [] { g_calls.push_back("game.late"); };
  Host::Get().SetCallbacks(cb);
  Host::Get().StepLogic();
  Host::Get().StepLogic();
  const std::vector<std::string> want = {"game.update", "a.Start",  "a.Update",  "game.late", "a.Late",
                                         "game.update", "a.Update", "game.late", "a.Late"};
  EXPECT_EQ(g_calls, want);
}

TEST_F(BehaviourTest, InactiveDisabledAndDestroyedComponentsAreNotTicked) {
  Probe* a = Make("a");
  Probe* b = Make("b");
  Probe* c = Make("c");
  BehaviourSystem::Update();
  EXPECT_EQ(BehaviourSystem::Count(), 3u);
  g_calls.clear();
  a->gameObject()->SetActive(false);
  b->SetEnabled(false);
  Scene::Main().DestroyImmediate(c->gameObject());
  BehaviourSystem::Update();
  EXPECT_TRUE(g_calls.empty());
  // Counts the components that can be ticked, not those that exist: a and b are still in the
  // scene.
  EXPECT_EQ(BehaviourSystem::Count(), 0u);
  a->gameObject()->SetActive(true);
  BehaviourSystem::Update();
  EXPECT_EQ(g_calls, std::vector<std::string>{"a.Update"});  // started once only
}

TEST_F(BehaviourTest, ChangesDuringThePassWaitOrSkip) {
  Probe* a = Make("a");
  Probe* b = Make("b");
  Probe* late = nullptr;
  a->onUpdate = [&] {
    // b was made after a, so it is switched off before its turn comes and is not even started.
    b->SetEnabled(false);         // not run in this pass
    // The hook runs again in the second pass, so the check keeps it from making another probe.
    if (!late) late = Make("n");  // runs from the next pass
  };
  BehaviourSystem::Update();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "a.Update"}));
  g_calls.clear();
  BehaviourSystem::Update();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Update", "n.Start", "n.Update"}));
}

}  // namespace
