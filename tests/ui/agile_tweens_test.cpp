/*
 * Checks how UIAgileObject turns position, scale, rotation, alpha and colour records into tweens,
 * and where those tweens leave the object. The first group of tests builds records in memory,
 * assigns them to `agileData`, calls `ResetAnimation` to build the tweens, then plays them and
 * steps the virtual clock with `Run`. The second group writes JSON tables, loads them and goes
 * through `Play` by name, so lookup, counting and completion take part too. Timings rely on that
 * virtual clock, so nothing moves unless `Run` is called.
 */
#include <cmath>

#include "engine/ui_canvas.h"
#include "engine/ui_image.h"

#include "agile_test_support.h"

namespace lk::test {
namespace {

using engine::Vector3;

// The tolerance applies to each axis separately, not to the distance between the points. `what` is
// printed on failure and is what tells the rows of a case table apart.
void ExpectNear(Vector3 a, Vector3 b, float eps, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

// fmod keeps the sign of its first argument, so -60 stays -60 and needs the extra turn to become
// 300, while 370 becomes 10. Two angles on either side of the seam, such as 359.99 and 0, still
// compare as far apart, so expected values should stay away from 0.
float Wrap360(float a) {
  float r = std::fmod(a, 360.0f);
  return r < 0 ? r + 360 : r;
}

class AgileTweensTest : public AgileFixture {
 protected:
  // T can be any tweener data type with `id`, `duration` and `curve`. The straight curve makes
  // progress equal to elapsed time over duration, which is what lets tests expect exact values
  // midway, such as half the rotation after half the duration.
  template <typename T>
  static std::shared_ptr<T> Tweener(float duration) {
    auto t = std::make_shared<T>();
    t->id = "rec";
    t->duration = duration;
    t->curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    return t;
  }
  // Sets no `use...` flag, so a test must set the flag along with the data it belongs to. The name
  // shows up again in the logged text "Fly:rec".
  static std::shared_ptr<AgileData> Rec() {
    auto r = std::make_shared<AgileData>();
    r->name = "rec";
    return r;
  }
  // Holds a shared pointer rather than a copy, so a test may wrap the same tweener data in several
  // records, as the parent space test does with `p`.
  static std::shared_ptr<AgileData> PosRec(std::shared_ptr<TweenerData_Pos> p) {
    auto r = Rec();
    r->usePos = true;
    r->posData = std::move(p);
    return r;
  }
  static std::shared_ptr<AgileData> ScaleRec(std::shared_ptr<TweenerData_Scale> s) {
    auto r = Rec();
    r->useScale = true;
    r->scaleData = std::move(s);
    return r;
  }
  static std::shared_ptr<AgileData> RotRec(std::shared_ptr<TweenerData_Rotation> s) {
    auto r = Rec();
    r->useRotation = true;
    r->rotateData = std::move(s);
    return r;
  }
  // Builds the record's tweens on `o` and lets them run for `seconds`.
  void BuildAndRun(UIAgileObject* o, std::shared_ptr<AgileData> rec, float seconds) {
    // The record has to be in place before `ResetAnimation`, which builds the tweens from it.
    o->agileData = std::move(rec);
    o->ResetAnimation();
    // Building does not start a tween, hence the explicit `Play`. Slots for parts that the record
    // does not use are inactive and are skipped.
    for (engine::Tween* t : {&o->m_tweenPos, &o->m_tweenScale, &o->m_tweenRotate, &o->m_tweenAlpha, &o->m_tweenColor})
      if (t->IsActive()) t->Play();
    Run(seconds);
  }
};

// With the object resting at x 100 and from.x 10, the start is 100 + 2 x 10 = 120. The end does
// not depend on `from`: it is the resting place plus `to`, 100 + 30 = 130, in both rows.
TEST_F(AgileTweensTest, AutoScreenRelativeMoveStartsTwiceTheOffsetAway) {
  struct Case {
    Vector3 from, expectStart;
  } cases[] = {
      {{0, 0, 0}, {100, 200, 0}}, {{10, 0, 0}, {120, 200, 0}},  // C + 2 x from where no edge is near
  };
  for (const auto& c : cases) {
    UIAgileObject* o = MakeAgileObject("O");
    o->transform()->SetLocalPosition({100, 200, 0});
    auto p = Tweener<TweenerData_Pos>(1);
    p->mode = PosMode::AutoScreen;
    p->from = c.from;
    p->to = {30, 0, 0};
    o->agileData = PosRec(p);
    // Already puts the object at its start position, before the tween plays, and leaves `State` at
    // None.
    o->ResetAnimation();
    ExpectNear(o->transform()->localPosition(), c.expectStart, 1e-3f, "start");
    EXPECT_EQ(o->State, UIAgileObject::AnimState::None);
    o->m_tweenPos.Play();
    // Runs a tenth of a second past the one second duration, so rounding in the frame steps cannot
    // leave the tween just short of its end.
    Run(1.1f);
    ExpectNear(o->transform()->localPosition(), {130, 200, 0}, 1e-3f, "end");
  }
}

// Away from the edges the result is from + offset; at an edge the offset is subtracted on that
// axis instead. In the right edge row 530 + 10 = 540 touches the edge, so the answer is 530 - 10 =
// 520. The corner row shows both axes flipping together.
TEST_F(AgileTweensTest, ScreenEdgeAdjustmentMirrorsTheOffset) {
  // 1080 x 2400 screen, camera centred on the world origin: world x 540 is the right edge and
  // world y 1200 the top edge.
  struct Case {
    const char* what;
    // Zero means that the size comes from the engine's screen. With 1000 given, 450 + 10 = 460 is
    // screen x 460 + 540 = 1000, which meets the limit and gives 440; against the engine's 1080
    // the same point is inside and stays 460.
    float screenWidth;
    bool parented;
    Vector3 from, offset, expect;
  } cases[] = {
      {"middle", 0, false, {0, 0, 0}, {10, 20, 0}, {10, 20, 0}},
      {"right edge", 0, false, {530, 0, 0}, {10, 0, 0}, {520, 0, 0}},
      {"top edge", 0, false, {0, 1190, 0}, {0, 10, 0}, {0, 1180, 0}},
      {"corner", 0, false, {530, 1190, 0}, {10, 10, 0}, {520, 1180, 0}},
      {"agile screen size", 1000, false, {450, 0, 0}, {10, 0, 0}, {440, 0, 0}},
      {"engine screen size", 0, false, {450, 0, 0}, {10, 0, 0}, {460, 0, 0}},
      {"parent space", 0, true, {430, 0, 0}, {10, 0, 0}, {420, 0, 0}},
  };
  engine::GameObject* parent = engine::Scene::Main().Create("Parent");
  // Puts the parented row on the edge: local 430 + 10 plus the parent's 100 is world 540. Read as
  // a world position, 440 would be well inside and no flip would happen.
  parent->transform()->SetPosition({100, 0, 0});
  for (const auto& c : cases) {
    // These are globals shared by all agile objects, so they are written for every row; otherwise
    // the 1000 of one row would leak into the engine size row after it.
    AgileManagerFields::screenWidth = c.screenWidth;
    AgileManagerFields::screenHeight = c.screenWidth > 0 ? 2400 : 0;
    UIAgileObject* o = MakeAgileObject("O", c.parented ? parent->transform() : nullptr);
    ExpectNear(o->GetToLocalPos(c.from, c.offset), c.expect, 1e-3f, c.what);
  }
}

// A time scale of 2 doubles the durations: 1 becomes 2, 0.5 becomes 1 and 0.25 becomes 0.5. The
// delays of 0.3 and 0.1 come through unchanged.
TEST_F(AgileTweensTest, TimeScaleStretchesDurationsButNotDelaysOrTheCircle) {
  UIAgileObject* o = MakeAgileObject("O");
  o->SetTimeScale(2);
  auto rec = Rec();
  rec->usePos = rec->useScale = rec->useAlpha = true;
  rec->posData = Tweener<TweenerData_Pos>(1);
  rec->posData->to = {10, 0, 0};
  rec->posData->dely = 0.3f;
  rec->scaleData = Tweener<TweenerData_Scale>(0.5f);
  rec->scaleData->scaleType = ScaleType::ScaleToAbsoluteValue;
  rec->scaleData->to = {2, 2, 1};
  rec->alphaData = Tweener<TweenerData_Alpha>(0.25f);
  rec->alphaData->to = 1;
  rec->alphaData->dely = 0.1f;
  o->gameObject()->AddComponent<engine::CanvasGroup>();
  // The group is added after the agile component, so the test hands it over itself before the
  // build; the alpha tween needs something to fade.
  o->m_canvasGroup = o->gameObject()->GetComponent<engine::CanvasGroup>();
  o->agileData = rec;
  o->ResetAnimation();
  EXPECT_FLOAT_EQ(o->m_tweenPos.Duration(false), 2);
  EXPECT_FLOAT_EQ(o->m_tweenPos.Delay(), 0.3f);
  EXPECT_FLOAT_EQ(o->m_tweenScale.Duration(false), 1);
  EXPECT_FLOAT_EQ(o->m_tweenAlpha.Duration(false), 0.5f);
  EXPECT_FLOAT_EQ(o->m_tweenAlpha.Delay(), 0.1f);

  // The circle keeps its own 2 seconds although the object's time scale is still 2; stretching
  // would have made it 4.
  auto circle = Tweener<TweenerData_Pos>(2);
  circle->posType = MoveType::MoveToCircle;
  circle->from = {10, 0, 1};
  circle->to = {1, 0, 0};
  o->agileData = PosRec(circle);
  o->ResetAnimation();
  EXPECT_FLOAT_EQ(o->m_tweenPos.Duration(false), 2);
}

// PingPong is expected to behave like Once here: a single loop that ends at `to` and does not come
// back. Only Loop gets -1 and remains active after its first pass.
TEST_F(AgileTweensTest, PingPongPlaysOneForwardPassAndLoopRepeats) {
  struct Case {
    Style style;
    int loops;
    bool activeAfter;
  } cases[] = {{Style::Once, 1, false}, {Style::PingPong, 1, false}, {Style::Loop, -1, true}};
  for (const auto& c : cases) {
    UIAgileObject* o = MakeAgileObject("O");
    auto p = Tweener<TweenerData_Pos>(1);
    p->to = {10, 0, 0};
    p->type = c.style;
    // Stops halfway so that `Loops` is read while the tween is still alive. The later 0.6 brings
    // the total to 1.1 seconds, where a looping tween is 0.1 into its second pass, at x = 1, which
    // the limit of 2 allows for.
    BuildAndRun(o, PosRec(p), 0.5f);
    EXPECT_EQ(o->m_tweenPos.Loops(), c.loops);
    Run(0.6f);
    EXPECT_EQ(o->m_tweenPos.IsActive(), c.activeAfter) << int(c.style);
    if (!c.activeAfter)
      ExpectNear(o->transform()->localPosition(), {10, 0, 0}, 1e-3f, "one forward pass");
    else
      EXPECT_LT(o->transform()->localPosition().x, 2);  // the second pass has started again
  }
}

// A zero `from` starts at nothing and ends at originalScale x to; any other `from` multiplies the
// current scale for the start, and `to` multiplies that same current scale for the end.
TEST_F(AgileTweensTest, RelativeScaleUsesTheOriginalWhenFromIsZero) {
  struct Case {
    Vector3 from, start, end;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {3, 3, 1}},              // original (1.5, 1.5, 1) x (2, 2, 1)
      {{1, 1, 1}, {1.2f, 1.2f, 1}, {2.4f, 2.4f, 1}},  // current (1.2, 1.2, 1) x (2, 2, 1)
  };
  for (const auto& c : cases) {
    UIAgileObject* o = MakeAgileObject("O");
    // The original and current scales differ on purpose in this setup: 1.5 x 2 = 3 and 1.2 x 2 =
    // 2.4, so the end value reveals which of them was used.
    o->originalScale = {1.5f, 1.5f, 1};
    o->transform()->SetLocalScale({1.2f, 1.2f, 1});
    auto s = Tweener<TweenerData_Scale>(1);
    s->from = c.from;
    s->to = {2, 2, 1};
    o->agileData = ScaleRec(s);
    o->ResetAnimation();
    ExpectNear(o->transform()->localScale(), c.start, 1e-4f, "start");
    o->m_tweenScale.Play();
    Run(1.1f);
    ExpectNear(o->transform()->localScale(), c.end, 1e-4f, "end");
  }
}

TEST_F(AgileTweensTest, TargetScaleAndXYParts) {
  UIAgileObject* o = MakeAgileObject("O");
  o->ScaleFromTo({0.5f, 0.5f, 1}, {3, 3, 1});
  auto s = Tweener<TweenerData_Scale>(1);
  s->scaleType = ScaleType::ScaleToTarget;
  o->agileData = ScaleRec(s);
  o->ResetAnimation();
  ExpectNear(o->transform()->localScale(), {0.5f, 0.5f, 1}, 1e-4f, "start");
  // Building the tween puts the stored target back to one, although the tween has not played yet.
  // The tween keeps its own copy of the end value, as the later arrival at 3 shows.
  EXPECT_EQ(o->m_scaleTo, Vector3(1, 1, 1));
  o->m_tweenScale.Play();
  Run(1.1f);
  ExpectNear(o->transform()->localScale(), {3, 3, 1}, 1e-4f, "target");

  // The object's current scale is 3 at this point, so the result of 2 x 0.5 = 1 and 2 x 2 = 4 can
  // only come from the original scale.
  o->originalScale = {2, 2, 1};
  auto xy = Tweener<TweenerData_Scale>(1);
  xy->scaleType = ScaleType::ScaleToXYZ;
  xy->to = {0.5f, 2, 1};
  BuildAndRun(o, ScaleRec(xy), 1.1f);
  ExpectNear(o->transform()->localScale(), {1, 4, 1}, 1e-4f, "xy parts of original x to");

  // This kind builds no scale tween at all, and the slot stays inactive after the build.
  auto edge = Tweener<TweenerData_Scale>(1);
  edge->scaleType = ScaleType::ScaleToEdge;
  o->agileData = ScaleRec(edge);
  o->ResetAnimation();
  EXPECT_FALSE(o->m_tweenScale.IsActive());
}

// An angle of 0 faces up and angles grow counter-clockwise, so a target to the right needs -90 and
// one to the left +90, on top of the base angle. The base is the offset's z, 30, unless `from` is
// given, in which case its z of 45 takes over.
TEST_F(AgileTweensTest, FacingATargetPointOnScreen) {
  struct Case {
    Vector3 target;
    Vector3 from;
    float expect;
  } cases[] = {
      {{300, 0, 0}, {0, 0, 0}, 30 - 90},   // straight right: offset - 90
      {{0, 300, 0}, {0, 0, 0}, 30},        // straight up
      {{-300, 0, 0}, {0, 0, 0}, 30 + 90},  // straight left
      {{300, 0, 0}, {0, 0, 45}, 45 - 90},  // from.z is the base when from is given
  };
  for (const auto& c : cases) {
    UIAgileObject* o = MakeAgileObject("O");
    o->RotateToPos(c.target, {0, 0, 30});
    auto r = Tweener<TweenerData_Rotation>(0.5f);
    r->rotateType = RotateType::RotateToTargetPosition;
    r->from = c.from;
    o->agileData = RotRec(r);
    o->ResetAnimation();
    // The target point is cleared by the build, while the offset survives it, so a later build
    // needs a new point but finds the old offset.
    EXPECT_EQ(o->m_rotateToPos, Vector3(0, 0, 0));
    EXPECT_EQ(o->m_rotateOffset, Vector3(0, 0, 30));
    o->m_tweenRotate.Play();
    Run(0.6f);
    // Both sides are wrapped because 30 - 90 = -60 and 300 are the same heading.
    EXPECT_NEAR(Wrap360(o->transform()->localEulerAngles().z), Wrap360(c.expect), 1e-2f) << c.target.x;
  }
}

// The plain kind adds `to` to the current angle and turns the whole way: 10 + 720 / 2 = 370
// halfway and 730 at the end. These angles are compared unwrapped, since wrapping would hide a
// lost turn.
TEST_F(AgileTweensTest, RotationKinds) {
  UIAgileObject* o = MakeAgileObject("O");
  o->transform()->SetLocalEulerAngles({0, 0, 10});
  auto r = Tweener<TweenerData_Rotation>(1);
  r->to = {0, 0, 720};
  BuildAndRun(o, RotRec(r), 0.5f);
  EXPECT_NEAR(o->transform()->localEulerAngles().z, 370, 1e-2f);  // beyond 360, halfway
  Run(0.6f);
  EXPECT_NEAR(o->transform()->localEulerAngles().z, 730, 1e-2f);

  // From 0 to 350 the short way is 10 degrees backwards, so halfway is -5, or 355 after wrapping.
  // The long way would be at 175.
  o->RotateFromTo({0, 0, 0}, {0, 0, 350});
  auto near = Tweener<TweenerData_Rotation>(1);
  near->rotateType = RotateType::RotateToTargetNear;
  BuildAndRun(o, RotRec(near), 0.5f);
  EXPECT_NEAR(Wrap360(o->transform()->localEulerAngles().z), 355, 1e-2f);  // the short way round
}

// Targets are given in world space and end up in the parent's: with the parent at x 100, world
// (300, 50) is local (200, 50).
TEST_F(AgileTweensTest, MovesToTargetsInTheParentSpace) {
  engine::GameObject* parent = engine::Scene::Main().Create("Parent");
  parent->transform()->SetPosition({100, 0, 0});
  UIAgileObject* o = MakeAgileObject("O", parent->transform());
  o->MoveFromTo({100, 0, 0}, {300, 50, 0});
  auto p = Tweener<TweenerData_Pos>(1);
  p->posType = MoveType::MoveToTarget;
  BuildAndRun(o, PosRec(p), 1.1f);
  EXPECT_TRUE(o->m_to.empty());  // consumed without a curve
  ExpectNear(o->transform()->localPosition(), {200, 50, 0}, 1e-2f, "one target");

  // Both legs share the one second of the tweener: 1.1 seconds are enough to pass the first target
  // and stop at the last, world 200 or local 100. The stop between them is not checked.
  o->MoveFromTo({100, 0, 0}, {150, 100, 0}).ThenMoveTo({200, 0, 0});
  BuildAndRun(o, PosRec(p), 1.1f);
  EXPECT_TRUE(o->m_to.empty());
  ExpectNear(o->transform()->localPosition(), {100, 0, 0}, 1e-2f, "through both targets");

  // With a curve the targets stay for the caller.
  auto curved = Tweener<TweenerData_Pos>(1);
  curved->posType = MoveType::MoveToTarget;
  curved->useCurve = true;
  curved->curveMoves = {0, 100, 0};
  // The list is empty before this call, so the single entry found afterwards is the target given
  // here, kept because the record uses a curve.
  o->MoveFromTo({100, 0, 0}, {200, 0, 0});
  BuildAndRun(o, PosRec(curved), 1.1f);
  EXPECT_EQ(o->m_to.size(), 1u);
  ExpectNear(o->transform()->localPosition(), {100, 0, 0}, 1e-2f, "curve end");
}

TEST_F(AgileTweensTest, TargetKindWithoutTargetsLogsAndBuildsNothing) {
  for (MoveType kind : {MoveType::MoveToTarget, MoveType::MoveToXYZTarget}) {
    // Without this, the second kind could pass on the messages logged by the first.
    logs.clear();
    UIAgileObject* o = MakeAgileObject("O");
    // The message joins this name and the record's name with a colon, which gives "Fly:rec".
    o->m_agileName = "Fly";
    auto p = Tweener<TweenerData_Pos>(1);
    p->posType = kind;
    o->agileData = PosRec(p);
    o->ResetAnimation();
    EXPECT_FALSE(o->m_tweenPos.IsActive());
    EXPECT_TRUE(Logged("<UIAgileObject>"));
    EXPECT_TRUE(Logged("Fly:rec 没有设置 to 目标!"));
  }
}

// The xy kind treats `to` as the final local position; added to the resting (5, 5) it would end at
// (55, 85). Shake, punch and circle all return to where they began.
TEST_F(AgileTweensTest, OtherMoveKindsEndWhereTheyShould) {
  struct Case {
    const char* what;
    MoveType kind;
    Vector3 from, to, end;
  } cases[] = {
      {"xy parts", MoveType::MoveToXYZ, {0, 0, 0}, {50, 80, 0}, {50, 80, 0}},
      {"shake", MoveType::MoveToShake, {10, 90, 0}, {20, 20, 0}, {5, 5, 0}},
      {"punch", MoveType::MoveToPunch, {10, 1, 0}, {30, 0, 0}, {5, 5, 0}},
      {"circle", MoveType::MoveToCircle, {10, 0, 1}, {1, 0, 0}, {5, 5, 0}},
  };
  for (const auto& c : cases) {
    UIAgileObject* o = MakeAgileObject("O");
    o->transform()->SetLocalPosition({5, 5, 0});
    auto p = Tweener<TweenerData_Pos>(1);
    p->posType = c.kind;
    p->from = c.from;
    p->to = c.to;
    BuildAndRun(o, PosRec(p), 0.5f);
    if (c.kind == MoveType::MoveToCircle) {
      // Half a turn: the far side of the circle, heading turned with it.
      ExpectNear(o->transform()->localPosition(), {-15, 5, 0}, 0.5f, "circle halfway");
    } else if (c.kind != MoveType::MoveToXYZ) {
      // Shake and punch end where they start, so the end check alone would also pass for a tween
      // that never moved. This midway check rules that out.
      EXPECT_GT(Vector3::Distance(o->transform()->localPosition(), {5, 5, 0}), 0.01f) << c.what;
    }
    Run(0.6f);
    ExpectNear(o->transform()->localPosition(), c.end, 1e-2f, c.what);
  }
}

// from.x acts as the radius: starting at the origin, the centre lies 10 to the left, and a quarter
// of the duration turns both position and heading by 90 degrees. One frame is 6 degrees of the
// circle, so the tolerances stay below a single frame of error.
TEST_F(AgileTweensTest, CircleHeadingFollowsTheCircle) {
  UIAgileObject* o = MakeAgileObject("O");
  auto p = Tweener<TweenerData_Pos>(1);
  p->posType = MoveType::MoveToCircle;
  p->from = {10, 0, 1};
  p->to = {1, 0, 0};
  BuildAndRun(o, PosRec(p), 0.25f);
  // A quarter turn counter-clockwise from the start: above the centre (-10, 0).
  ExpectNear(o->transform()->localPosition(), {-10, 10, 0}, 0.5f, "quarter");
  EXPECT_NEAR(Wrap360(o->transform()->localEulerAngles().z), 90, 3) << o->transform()->localEulerAngles().z;
}

class AgileAlphaColorTest : public AgileFixture {
 protected:
  void SetUp() override {
    // Must come first: it fills every table with an empty list and resets the database, which
    // would wipe the records written below.
    AgileFixture::SetUp();
    tables["TweenerAlpha"] = Values(R"({"id": "fadetint", "duration": 1, "from": 1, "to": 0.25})");
    tables["TweenerColor"] = Values(R"(
      {"id": "fadetint", "duration": 1, "to": {"r": 1, "g": 0, "b": 0, "a": 1}},
      {"id": "glow", "duration": 1, "to": {"r": 0, "g": 1, "b": 0, "a": 1}, "hdr": true},
      {"id": "tint", "duration": 1, "to": {"r": 0, "g": 0, "b": 1, "a": 1}})");
    // The `name` inside `datas` matches the tweener ids above, and the outer `Name` is what the
    // tests pass to `Play`.
    tables["Agile"] = Values(R"(
      {"Name": "FadeTint", "Id": "ft", "datas": [{"name": "fadetint", "useAlpha": true, "useColor": true}]},
      {"Name": "Glow", "Id": "glow", "datas": [{"name": "glow", "useColor": true}]},
      {"Name": "Tint", "Id": "tint", "datas": [{"name": "tint", "useColor": true}]})");
    // Comes last, once the tables hold their final text.
    Load();
  }
};

// The record asks for both alpha and colour, but a canvas group has no colour, so one tween is
// built and counted. That count lets the state reach Played once the fade ends.
TEST_F(AgileAlphaColorTest, CanvasGroupAloneTakesAlphaButNotColour) {
  UIAgileObject* o = MakeAgileObject("O");
  auto* group = o->gameObject()->AddComponent<engine::CanvasGroup>();
  o->Play("FadeTint");
  EXPECT_TRUE(o->m_tweenAlpha.IsActive());
  EXPECT_FALSE(o->m_tweenColor.IsActive());
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_EQ(o->PlayingAnimCount(), 1);
  Run(1.1f);
  EXPECT_FLOAT_EQ(group->alpha, 0.25f);
  EXPECT_EQ(o->State, UIAgileObject::AnimState::Played);
}

// With `hdr` the tween writes the material colour and leaves the image's own colour white; without
// it the roles swap. Both colours are checked in each row, so a write to the wrong one shows up.
TEST_F(AgileAlphaColorTest, ColourGoesToTheMaterialWhenHdr) {
  struct Case {
    const char* agile;
    engine::Color color, material;
  } cases[] = {
      {"Glow", {1, 1, 1, 1}, {0, 1, 0, 1}},
      {"Tint", {0, 0, 1, 1}, {1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    UIAgileObject* o = MakeAgileObject(c.agile);
    auto* img = o->gameObject()->AddComponent<engine::Image>();
    o->Play(c.agile);
    EXPECT_TRUE(o->m_tweenColor.IsActive()) << c.agile;
    Run(1.1f);
    EXPECT_TRUE(AgileColorEquals(img->color, c.color)) << c.agile;
    EXPECT_TRUE(AgileColorEquals(img->materialColor, c.material)) << c.agile;
  }
}

TEST_F(AgileAlphaColorTest, NothingToColourBuildsNoAlphaOrColourTween) {
  UIAgileObject* o = MakeAgileObject("O");
  int finished = 0;
  o->OnAllComplete([&] { ++finished; }).Play("FadeTint");
  EXPECT_FALSE(o->m_tweenAlpha.IsActive());
  EXPECT_FALSE(o->m_tweenColor.IsActive());
  EXPECT_EQ(o->State, UIAgileObject::AnimState::Looping);  // nothing counted
  // No frame has been run, so the callback fired inside `Play` itself. It has to be registered
  // before that call.
  EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace lk::test
