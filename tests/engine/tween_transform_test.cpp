/*
 * Checks the transform shortcuts of TweenManager against one scene object: moves, scales,
 * rotations, paths, shakes and punches. Easing is linear by default here, so halfway in time is
 * halfway in value and the expected numbers follow by hand. Motions without a simple formula are
 * sampled over many small steps and held to bounds, followed by a step past the end and an exact
 * comparison with the final pose. The last tests cover objects destroyed while tweens run, null
 * targets and delayed starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/tween.h"

using namespace engine;

namespace {

class TransformTweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldSink_ = Log::SetSink([this](LogLevel l, std::string_view t) {
      // Other levels are dropped, so the count checked in the null test holds errors alone.
      if (l == LogLevel::Error) errors.emplace_back(t);
    });
    tm.defaultEase = Ease::Linear;
    go = scene.Create("item");
    tr = go->transform();
  }
  void TearDown() override {
    tm.Reset();
    scene.Clear();
    Log::SetSink(std::move(oldSink_));
  }
  void Step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) tm.Update(dt, dt);
  }
  static void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
  }

  TweenManager tm;
  Scene scene;
  GameObject* go = nullptr;
  Transform* tr = nullptr;
  std::vector<std::string> errors;
  Log::Sink oldSink_;
};

TEST_F(TransformTweenTest, MovesAndScalesWholeOrOneAxis) {
  tr->SetLocalPosition({1, 2, 3});
  tm.LocalMove(tr, {11, 22, 33}, 1);
  Step(0.5f);
  ExpectNear(tr->localPosition(), {6, 12, 18});
  Step(0.5f);
  EXPECT_EQ(tr->localPosition(), (Vector3{11, 22, 33}));

  // x and y alone, joined: the other axes stay wherever someone else puts them.
  Sequence s = tm.NewSequence();
  s.Append(tm.LocalMoveX(tr, 0, 1)).Join(tm.LocalMoveY(tr, 0, 1));
  Step(0.5f);
  tr->SetLocalPosition({tr->localPosition().x, tr->localPosition().y, -5});
  Step(0.5f);
  EXPECT_EQ(tr->localPosition(), (Vector3{0, 0, -5}));

  tr->SetLocalScale({1, 1, 1});
  tm.Scale(tr, 3, 1);
  Step(1);
  EXPECT_EQ(tr->localScale(), (Vector3{3, 3, 3}));
  // The two axes run as separate tweens on one property. Neither may write z, which keeps the 3
  // from the uniform scale.
  tm.ScaleX(tr, 1, 1);
  tm.ScaleY(tr, 2, 1);
  Step(1);
  EXPECT_EQ(tr->localScale(), (Vector3{1, 2, 3}));
}

TEST_F(TransformTweenTest, WorldMoveUnderAnOffsetParent) {
  GameObject* parent = scene.Create("parent");
  parent->transform()->SetLocalPosition({100, 0, 0});
  tr->SetParent(parent->transform(), false);
  tr->SetLocalPosition({0, 0, 0});
  // The target is in world space. Under a parent at x = 100 the object travels from 100 to 150,
  // passing 125, and ends at local x = 50.
  tm.Move(tr, {150, 40, 0}, 1);
  Step(0.5f);
  ExpectNear(tr->position(), {125, 20, 0});
  Step(0.5f);
  ExpectNear(tr->localPosition(), {50, 40, 0});
}

TEST_F(TransformTweenTest, RotationShortestWayAndBeyondAFullTurn) {
  tr->SetLocalEulerAngles({0, 0, 350});
  tm.LocalRotate(tr, {0, 0, 10}, 1, RotateMode::Fast);
  Step(0.5f);
  // 350 to 10 is +20 the short way, so halfway may read as 360 or as 0. Adding 360 before the
  // remainder maps both to 0 and keeps a slightly negative angle in range.
  const float half = std::fmod(tr->localEulerAngles().z + 360.0f, 360.0f);
  EXPECT_NEAR(half, 0, 1e-3f) << "through 0, not back through 180";
  Step(0.5f);
  EXPECT_EQ(tr->localEulerAngles().z, 10);

  tr->SetLocalEulerAngles({0, 0, 0});
  // This mode keeps full turns: a quarter of 720 is 180, and the end reads 720 rather than 0.
  tm.LocalRotate(tr, {0, 0, 720}, 1, RotateMode::FastBeyond360);
  Step(0.25f);
  EXPECT_NEAR(tr->localEulerAngles().z, 180, 1e-3f);
  Step(0.75f);
  EXPECT_EQ(tr->localEulerAngles().z, 720);

  tr->SetLocalEulerAngles({0, 0, 10});
  tm.LocalRotate(tr, {0, 0, 270}, 1, RotateMode::Fast);  // -100 degrees is shorter than +260
  Step(0.5f);
  EXPECT_NEAR(tr->localEulerAngles().z, -40, 1e-3f);
}

TEST_F(TransformTweenTest, PathPassesThroughEveryPointAndEndsOnTheLast) {
  tr->SetLocalPosition({0, 0, 0});
  const std::vector<Vector3> pts{{100, 0, 0}, {100, 100, 10}, {0, 100, 0}};
  tm.LocalPath(tr, pts, 1);
  std::vector<float> closest(pts.size(), std::numeric_limits<float>::max());
  bool leftTheLines = false;
  for (int i = 0; i < 1000; ++i) {
    Step(0.001f);
    const Vector3 p = tr->localPosition();
    for (size_t k = 0; k < pts.size(); ++k) closest[k] = std::min(closest[k], Vector3::Distance(p, pts[k]));
    // A curve, not straight lines: somewhere it bulges past the corner's square.
    if (p.x > 100.5f || p.y < -0.5f) leftTheLines = true;
  }
  // The path is a little over 300 units long and is sampled 1000 times at even speed, so
  // neighbouring samples lie roughly 0.3 apart and one must fall within 0.5 of each point.
  for (size_t k = 0; k < pts.size(); ++k) EXPECT_LT(closest[k], 0.5f) << "point " << k;
  EXPECT_TRUE(leftTheLines);
  Step(0.01f);
  EXPECT_EQ(tr->localPosition(), pts.back());
}

TEST_F(TransformTweenTest, PathSpeedIsEvenAlongItsLength) {
  tr->SetLocalPosition({0, 0, 0});
  // Uneven segments in a line: halfway in time is halfway in length (45 if each segment took
  // the same time).
  tm.LocalPath(tr, {{30, 0, 0}, {60, 0, 0}, {100, 0, 0}}, 1);
  Step(0.5f);
  EXPECT_NEAR(tr->localPosition().x, 50, 1.0f);
}

TEST_F(TransformTweenTest, ShakesSwingAroundTheStartAndEndOnIt) {
  struct Case {
    bool fullRandom;
    bool fadeOut;
  };
  for (const Case c : {Case{false, true}, Case{true, true}, Case{false, false}}) {
    tr->SetLocalPosition({5, 5, 0});
    tr->SetLocalScale({1, 1, 1});
    tr->SetLocalEulerAngles({0, 0, 30});
    // The three shakes act on different properties and run together. The vector is the strength
    // per axis, which bounds the swing at 10 in x and 20 in y; zero in z keeps that axis still.
    tm.ShakePosition(tr, 1, {10, 20, 0}, 10, 90, c.fadeOut, c.fullRandom);
    tm.ShakeScale(tr, 1, {0.5f, 0.5f, 0}, 10, 90, c.fadeOut, c.fullRandom);
    tm.ShakeRotation(tr, 1, {0, 0, 15}, 10, 90, c.fadeOut, c.fullRandom);
    float moved = 0;
    for (int i = 0; i < 50; ++i) {
      Step(0.02f);
      const Vector3 d = tr->localPosition() - Vector3{5, 5, 0};
      EXPECT_LE(std::fabs(d.x), 10.001f);
      EXPECT_LE(std::fabs(d.y), 20.001f);
      EXPECT_EQ(d.z, 0);
      moved = std::max(moved, d.Magnitude());
    }
    Step(0.1f);  // past the end whatever the rounding of the steps
    // A shake that did nothing would pass the bounds above, so some movement is required too.
    EXPECT_GT(moved, 1);
    EXPECT_EQ(tr->localPosition(), (Vector3{5, 5, 0}));
    EXPECT_EQ(tr->localScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(tr->localEulerAngles(), (Vector3{0, 0, 30}));
    // Nothing may be left running, or it would disturb the poses set for the next case.
    EXPECT_EQ(tm.ActiveCount(), 0);
  }
}

TEST_F(TransformTweenTest, PunchPushesTowardThePunchAndSpringsBack) {
  tr->SetLocalScale({1, 1, 1});
  tm.PunchScale(tr, {0.5f, 0.5f, 0}, 1, 4, 0);
  // Both seeds lie outside the expected range of 1 to 1.5, so the first sample replaces them.
  float maxX = 0, minX = 10;
  for (int i = 0; i < 100; ++i) {
    Step(0.01f);
    maxX = std::max(maxX, tr->localScale().x);
    minX = std::min(minX, tr->localScale().x);
  }
  Step(0.1f);
  // The peak reaches the full punch, 1 + 0.5. The last argument is the elasticity: 0 here, 1 for
  // the position punch below.
  EXPECT_NEAR(maxX, 1.5f, 1e-3f);
  EXPECT_GE(minX, 1 - 1e-5f) << "no elasticity: never swings below the start";
  EXPECT_EQ(tr->localScale(), (Vector3{1, 1, 1}));

  tr->SetLocalPosition({0, 0, 0});
  tm.PunchPosition(tr, {0, 10, 0}, 1, 4, 1);
  float minY = 0;
  for (int i = 0; i < 100; ++i) {
    Step(0.01f);
    minY = std::min(minY, tr->localPosition().y);
  }
  Step(0.1f);
  EXPECT_LT(minY, -1) << "full elasticity swings past the start";
  EXPECT_EQ(tr->localPosition(), (Vector3{0, 0, 0}));

  tr->SetLocalEulerAngles({0, 0, 0});
  tm.PunchRotation(tr, {0, 0, 20}, 0.5f, 10, 0.5f);
  Step(0.6f);
  EXPECT_EQ(tr->localEulerAngles(), (Vector3{0, 0, 0}));
}

TEST_F(TransformTweenTest, DestroyedObjectStopsItsTweensSafely) {
  int calls = 0;
  // One counter serves both callbacks, so a count that stays at 1 rules out later updates and a
  // completion alike.
  Tween t = tm.LocalMove(tr, {100, 0, 0}, 1).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
  Sequence s = tm.NewSequence();
  s.Append(tm.ScaleX(tr, 2, 1)).Append(tm.ScaleY(tr, 2, 1));
  Step(0.25f);
  EXPECT_EQ(calls, 1);
  // The id is taken while the object exists, since the pointer cannot be read after the flush;
  // KillAll accepts either form.
  const uint32_t id = go->GetInstanceID();
  scene.Destroy(go);
  scene.FlushDestroyed();
  // These steps add 2.5 s, past the 2 s sequence, so it ends by reaching its end and not by a
  // kill.
  Step(0.25f, 10);  // under the sanitizers this also proves no freed memory is touched
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(s.IsActive()) << "the sequence ran on without writing and ended";
  t.Kill(true);
  EXPECT_EQ(tm.KillAll(id), 0);
}

TEST_F(TransformTweenTest, ShortcutsTieToTheirObjectAndRefuseNull) {
  Tween t = tm.LocalMove(tr, {1, 1, 1}, 1);
  EXPECT_EQ(t.TargetId(), go->GetInstanceID());
  EXPECT_EQ(tm.KillAll(go), 1);
  // A null transform logs one error and gives back an inactive handle.
  Tween none = tm.LocalMove(nullptr, {1, 1, 1}, 1);
  EXPECT_FALSE(none.IsActive());
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(TransformTweenTest, CurveEasedRotationAndDelayedStartValue) {
  tr->SetLocalEulerAngles({0, 0, 0});
  Tween t = tm.LocalRotate(tr, {0, 0, 90}, 1).SetEase(AnimationCurve()).SetDelay(0.5f);
  t.Pause();
  tr->SetLocalEulerAngles({0, 0, 45});  // moved while the tween waits: it starts from here
  t.Play();
  // This step is used up by the delay, so the angle is still 45. The default-built curve then acts
  // as linear: 45 + 45 * 0.5 = 67.5.
  Step(0.5f);
  EXPECT_EQ(tr->localEulerAngles().z, 45);
  Step(0.5f);
  EXPECT_NEAR(tr->localEulerAngles().z, 67.5f, 1e-4f);
}

}  // namespace
