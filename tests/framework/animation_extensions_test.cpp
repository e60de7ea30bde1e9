// Clip plays with delays and callbacks, examined once per frame, and posing a clip at a time.
#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/legacy_animation.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene_animation.h"
#include "framework/animation_extensions.h"
#include "framework/game_debug.h"
#include "framework/scene_object_pool.h"

namespace {

using engine::GameObject;
using engine::Scene;
using lk::AnimationExtensions;

// The empty path puts the curve on the object that carries the component. The x position runs from
// 0 to 100 × length, so it moves 100 units per second whatever the length: at 0.25 s x is 25.
std::shared_ptr<engine::AnimationClip> MoveClip(const std::string& name, float length) {
  std::string err;
  auto clip = engine::AnimationClip::FromJson(
      {{"name", name},
       {"length", length},
       {"curves", {{{"path", ""}, {"property", "localPosition.x"}, {"keys", {{0, 0}, {length, 100 * length}}}}}}},
      err);
  EXPECT_TRUE(clip) << err;
  return clip;
}

// The clock, the scene, the animation system and the list of pending plays are process-wide, so
// they are reset both before and after each test. Time is virtual and moves only through Tick,
// which lets the tests name exact moments.
class AnimationExtensionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene::Main().Clear();
    engine::AnimationSystem::Reset();
    engine::Clock::Get().Reset();
    engine::Clock::Get().UseVirtual(engine::DateTime(2026, 3, 1, 9, 0, 0, 0, engine::DateTimeKind::Utc));
    lk::GameDebug::CloseLog = false;
    AnimationExtensions::Reset();
    // The sink captures this fixture, so TearDown has to replace it before the errors vector goes
    // away.
    engine::Log::SetSink([this](engine::LogLevel l, std::string_view t) {
      if (l == engine::LogLevel::Error) errors.emplace_back(t);
    });
    obj = Scene::Main().Create("Anim");
    anim = obj->AddComponent<engine::LegacyAnimation>();
    // Switched off so that the plays seen by the tests are the ones they ask for.
    anim->playAutomatically = false;
    anim->AddClip(MoveClip("move", 1.0f), "move");
  }
  void TearDown() override {
    AnimationExtensions::Reset();
    // A test may install a lambda that refers to its own locals. Clearing the sources keeps later
    // tests from calling into a dead stack frame.
    lk::BundleAssets::SetSource({}, {}, {});
    engine::Log::SetSink({});
    Scene::Main().Clear();
    engine::AnimationSystem::Reset();
    engine::Clock::Get().Reset();
  }
  // One frame: time moves, clips advance, then the per-frame scan.
  void Tick(double dt = 0.1) {
    // The clock goes first so that callbacks fired by the scan read the time of the new frame. The
    // scan comes last so that it judges clips already advanced by dt.
    engine::Clock::Get().Advance(dt);
    engine::AnimationSystem::Tick(static_cast<float>(dt));
    AnimationExtensions::Update();
  }
  // Both the tag and the text must occur in the same message. Matching a fragment leaves the rest
  // of the wording free.
  bool HasError(const std::string& tag, const std::string& text) const {
    for (auto& e : errors)
      if (e.find("<" + tag + ">") != std::string::npos && e.find(text) != std::string::npos) return true;
    return false;
  }
  GameObject* obj = nullptr;
  engine::LegacyAnimation* anim = nullptr;
  std::vector<std::string> errors;
};

TEST_F(AnimationExtensionsTest, DelayedStartAndOneFrameLateCompletion) {
  double startedAt = -1, completedAt = -1;
  // CustomPlay hands back the item, and the setters chain on it. Start closes the chain because
  // without a delay the start callback runs inside it, so a callback set later would miss its
  // moment.
  AnimationExtensions::CustomPlay(anim, "move")
      ->SetDelay(0.5f)
      .OnStart([&] { startedAt = engine::Clock::Get().Time(); })
      .OnComplete([&] { completedAt = engine::Clock::Get().Time(); })
      .Start();
  // The component stays disabled while the delay runs.
  EXPECT_FALSE(anim->enabled);
  // 25 ticks of 0.1 s reach 2.5 s, well past the completion expected at 1.6 s.
  for (int i = 0; i < 25; ++i) Tick();
  EXPECT_NEAR(startedAt, 0.5, 1e-6);
  // Start 0.5 + length 1.0: found finished at 1.5, called in the next tick.
  EXPECT_NEAR(completedAt, 1.6, 1e-6);
  EXPECT_EQ(AnimationExtensions::PendingCount(), 0u);
}

TEST_F(AnimationExtensionsTest, NoDelayPlaysAtOnce) {
  bool started = false;
  // No Tick follows: with no delay, both the callback and the playing state must be in place when
  // Start returns.
  AnimationExtensions::CustomPlay(anim, "move")->OnStart([&] { started = true; }).Start();
  EXPECT_TRUE(started);
  EXPECT_TRUE(anim->IsPlaying("move"));
}

TEST_F(AnimationExtensionsTest, CompletionRunsWhenTheObjectWasDestroyed) {
  int completions = 0;
  AnimationExtensions::CustomPlay(anim, "move")->OnComplete([&] { ++completions; }).Start();
  Tick();
  // Destroying the object counts as the end of the play. The next tick notices it, the one after
  // calls the completion, and the last tick shows that it is not called again.
  Scene::Main().DestroyImmediate(obj);
  Tick();
  EXPECT_EQ(completions, 0);
  Tick();
  EXPECT_EQ(completions, 1);
  Tick();
  EXPECT_EQ(completions, 1);
}

TEST_F(AnimationExtensionsTest, SecondPlayOnTheSameObjectDropsTheFirstCallbacks) {
  int first = 0, second = 0;
  AnimationExtensions::CustomPlay(anim, "move")
      ->SetDelay(0.2f)
      .OnStart([&] { ++first; })
      .OnComplete([&] { ++first; })
      .Start();
  // Pending plays are replaced per object. The first play is still waiting out its 0.2 s here, so
  // neither its start nor its completion may fire. The 2 s that follow would cover both.
  AnimationExtensions::CustomPlay(anim, "move")->OnComplete([&] { ++second; }).Start();
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(AnimationExtensionsTest, StartCallbackThatStartsAnotherPlayIsAppliedAfterTheScan) {
  GameObject* other = Scene::Main().Create("Other");
  auto* otherAnim = other->AddComponent<engine::LegacyAnimation>();
  otherAnim->AddClip(MoveClip("move", 0.3f), "move");
  int otherDone = 0, firstDone = 0;
  AnimationExtensions::CustomPlay(anim, "move")
      ->SetDelay(0.1f)
      .OnStart([&] {
        // This play is added while the scan is walking the pending items. It must neither disturb
        // that walk nor get lost: the 0.3 s clip has ample time to finish within the 2 s ticked
        // below.
        AnimationExtensions::CustomPlay(otherAnim, "move")->OnComplete([&] { ++otherDone; }).Start();
        // Clearing our own play from inside the scan drops its completion.
        AnimationExtensions::ClearPlayCallback(anim);
      })
      .OnComplete([&] { ++firstDone; })
      .Start();
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_EQ(otherDone, 1);
  EXPECT_EQ(firstDone, 0);
}

TEST_F(AnimationExtensionsTest, ClipFromBundlesOrNowhere) {
  auto bundled = MoveClip("pop", 0.4f);
  // The third source answers clip lookups by name and returns null for names it does not know.
  lk::BundleAssets::SetSource({}, {}, [&](const std::string& n) { return n == "pop" ? bundled : nullptr; });
  // The clip is missing from the component, so it is fetched from the bundles and added. This
  // happens in CustomPlay itself, and the item's times already span the clip length of 0.4 s
  // before Start is called.
  auto item = AnimationExtensions::CustomPlay(anim, "pop");
  EXPECT_EQ(anim->GetClip("pop"), bundled);
  EXPECT_FLOAT_EQ(item->GetCompleteTime() - item->GetStartTime(), 0.4f);

  int done = 0;
  // A clip found nowhere is reported, yet the completion still arrives within two ticks, so a
  // caller waiting for it is not left hanging.
  AnimationExtensions::CustomPlay(anim, "ghost")->OnComplete([&] { ++done; }).Start();
  EXPECT_TRUE(HasError("Animation", "not found ghost"));
  Tick();
  Tick();
  EXPECT_EQ(done, 1);
}

TEST_F(AnimationExtensionsTest, ItemWithoutComponentThrows) {
  try {
    // The constructor rejects a null component by throwing. FAIL catches the case where it returns
    // normally.
    lk::AnimationItem item(nullptr, "move", 1);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "anim is null!");
  }
}

TEST_F(AnimationExtensionsTest, PosingAtTimeFrameAndEnd) {
  auto x = [&] { return obj->transform()->localPosition().x; };
  // Posing samples the clip once: 0.25 s × 100 gives x = 25, and the component is not left
  // playing.
  AnimationExtensions::SetToTime(anim, "move", 0.25f);
  EXPECT_FLOAT_EQ(x(), 25);
  EXPECT_FALSE(anim->isPlaying());
  AnimationExtensions::SetToEnd(anim, "move");
  EXPECT_FLOAT_EQ(x(), 100);
  // Checked before the next call so that the error found afterwards can only come from the frame
  // beyond the end.
  EXPECT_TRUE(errors.empty());
  // Frame 90 maps to 1.5 s, that is 60 frames per second, which exceeds the 1.0 s clip. The error
  // is logged, but GetTime reports the full 1.5 s instead of clamping to the length.
  AnimationExtensions::SetToFrame(anim, "move", 90);
  EXPECT_TRUE(HasError("Animation", "Current Clip's length is shorter than frame time!"));
  EXPECT_FLOAT_EQ(AnimationExtensions::GetTime(anim, "move"), 1.5f);
  EXPECT_FLOAT_EQ(AnimationExtensions::GetTime(anim, "nothing"), 0);
  // An empty name and an unknown name are both tolerated and start nothing.
  AnimationExtensions::SetToTime(anim, "", 0.5f);
  AnimationExtensions::SetToTime(anim, "nothing", 0.5f);
  EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationExtensionsTest, ResetAnimationUsesTheBundlesClipAsDefaultForTheMoment) {
  auto other = MoveClip("idle", 2.0f);
  anim->SetClip(other);
  // Posed at the end first, so a reset to the start shows as x going from 100 to 0.
  AnimationExtensions::SetToEnd(anim, "move");
  AnimationExtensions::ResetAnimation(anim, "move");  // the bundles have no "move"
  EXPECT_TRUE(HasError("ResetAnimation", "Can't find <Animation> name move"));
  EXPECT_FLOAT_EQ(obj->transform()->localPosition().x, 100);  // nothing posed
  EXPECT_EQ(anim->clip(), other);

  auto bundled = MoveClip("move", 1.0f);
  lk::BundleAssets::SetSource({}, {}, [&](const std::string& n) { return n == "move" ? bundled : nullptr; });
  // With the clip available the pose returns to the start, and the default clip is "idle" again
  // afterwards. The swap must be undone on this path as well as on the failing one.
  AnimationExtensions::ResetAnimation(anim, "move");
  EXPECT_FLOAT_EQ(obj->transform()->localPosition().x, 0);
  EXPECT_EQ(anim->clip(), other);
}

}  // namespace
