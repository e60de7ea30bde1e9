/*
 * Checks what an AnimationCurve returns between, at and beyond its keys, and how it is read from
 * and written to JSON. The fixture puts a sink on the engine's log that keeps just the Error
 * texts, so a test can tell a quiet default from a reported fallback by counting them. The
 * remaining tests build small curves, mostly over the span 0 to 1, and compare single evaluated
 * values.
 */
#include "engine/curve.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/log.h"

using engine::AnimationCurve;
using engine::Keyframe;
using engine::WrapMode;
using nlohmann::json;

namespace {

class CurveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetSink hands back the sink it replaces. The lambda holds this, so TearDown has to put the
    // old sink back before the fixture is destroyed.
    old_ = engine::Log::SetSink([this](engine::LogLevel l, std::string_view t) {
      if (l == engine::LogLevel::Error) errors.emplace_back(t);
    });
  }
  void TearDown() override { engine::Log::SetSink(std::move(old_)); }
  std::vector<std::string> errors;
  engine::Log::Sink old_;
};

TEST_F(CurveTest, DefaultIsTheStraightRamp) {
  AnimationCurve c;
  ASSERT_EQ(c.length(), 2);
  EXPECT_EQ(c.keys()[0], (Keyframe{0, 0, 0, 1}));
  EXPECT_EQ(c.keys()[1], (Keyframe{1, 1, 1, 0}));
  // A slope of 1 at both ends of a 0 to 1 segment cancels the curved terms, so value equals time.
  for (float t : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) EXPECT_NEAR(c.Evaluate(t), t, 1e-6f);
}

TEST_F(CurveTest, HermiteSegmentsFollowTangents) {
  // Flat tangents give smoothstep: 3s^2 - 2s^3.
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 10);
  // Time 0.5 in a segment of length 2 is s = 0.25: 3 * 0.0625 - 2 * 0.015625 = 0.15625.
  EXPECT_NEAR(ease.Evaluate(0.5f), 10 * 0.15625f, 1e-5f);
  EXPECT_NEAR(ease.Evaluate(1.0f), 5, 1e-5f);
  // A curve over three keys passes through the middle key exactly.
  AnimationCurve three({{0, 0, 0, 0}, {1, 4, 0, 0}, {2, 1, 0, 0}});
  EXPECT_NEAR(three.Evaluate(1), 4, 1e-6f);
  EXPECT_NEAR(three.Evaluate(1.5f), 2.5f, 1e-5f);
  // An infinite tangent holds the left key's value (a step).
  const float inf = std::numeric_limits<float>::infinity();
  AnimationCurve step({{0, 2, 0, inf}, {1, 7, 0, 0}});
  EXPECT_EQ(step.Evaluate(0.9f), 2);
  EXPECT_EQ(step.Evaluate(1), 7);
}

TEST_F(CurveTest, KeysAreKeptInTimeOrder) {
  AnimationCurve c({{1, 1, 1, 0}, {0, 0, 0, 1}});
  EXPECT_NEAR(c.Evaluate(0.25f), 0.25f, 1e-6f);
  // AddKey returns the index at which the key landed, here between the two at 0 and 1.
  EXPECT_EQ(c.AddKey({0.5f, 3, 0, 0}), 1);
  EXPECT_NEAR(c.Evaluate(0.5f), 3, 1e-6f);
}

TEST_F(CurveTest, WrapModesOutsideTheKeys) {
  struct Case {
    WrapMode pre, post;
    float t, expected;
  };
  // With keys spanning 0 to 1, Loop keeps the fraction (3.75 gives 0.75, -0.25 gives 0.75), while
  // PingPong runs back on odd passes (1.25 gives 2 - 1.25 = 0.75).
  const Case cases[] = {
      {WrapMode::Clamp, WrapMode::Clamp, -1.0f, 0.0f},      {WrapMode::Clamp, WrapMode::Clamp, 3.0f, 1.0f},
      {WrapMode::Once, WrapMode::ClampForever, 3.0f, 1.0f}, {WrapMode::Clamp, WrapMode::Loop, 1.25f, 0.25f},
      {WrapMode::Clamp, WrapMode::Loop, 3.75f, 0.75f},      {WrapMode::Clamp, WrapMode::PingPong, 1.25f, 0.75f},
      {WrapMode::Clamp, WrapMode::PingPong, 2.25f, 0.25f},  {WrapMode::Loop, WrapMode::Clamp, -0.25f, 0.75f},
      {WrapMode::PingPong, WrapMode::Clamp, -0.25f, 0.25f}, {WrapMode::PingPong, WrapMode::Clamp, -1.5f, 0.5f},
  };
  for (const auto& c : cases) {
    AnimationCurve curve({{0, 0, 0, 1}, {1, 1, 1, 0}}, c.pre, c.post);
    EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f) << "t=" << c.t;
  }
}

TEST_F(CurveTest, DegenerateCurves) {
  EXPECT_EQ(AnimationCurve(std::vector<Keyframe>{}).Evaluate(0.5f), 0);
  EXPECT_EQ(AnimationCurve({{0.3f, 5, 0, 0}}, WrapMode::Loop, WrapMode::Loop).Evaluate(9), 5);
  // Both keys share one time, so there is no span to wrap by; past them the last key's value
  // holds.
  AnimationCurve zeroLength({{1, 2, 0, 0}, {1, 3, 0, 0}}, WrapMode::Loop, WrapMode::PingPong);
  EXPECT_EQ(zeroLength.Evaluate(5), 3);
}

TEST_F(CurveTest, JsonFormRoundTripsAndDefaults) {
  // The two wrap modes are given in different forms on purpose: a number and a name are both
  // accepted.
  json j = json::parse(R"({"keys":[{"time":0,"value":0,"inTangent":0,"outTangent":2},
                                   {"time":1,"value":1,"inTangent":0,"outTangent":0}],
                          "preWrapMode":2,"postWrapMode":"PingPong"})");
  AnimationCurve c = j.get<AnimationCurve>();
  EXPECT_EQ(c.preWrapMode, WrapMode::Loop);
  EXPECT_EQ(c.postWrapMode, WrapMode::PingPong);
  EXPECT_EQ(c.keys()[0].outTangent, 2);
  EXPECT_EQ(AnimationCurve::FromJson(c.ToJson()), c);
  // Plain json sorts its names; ordered_json keeps insertion order, which is what the position 0
  // below checks.
  nlohmann::ordered_json oj = c;
  EXPECT_EQ(oj.dump().find("{\"keys\""), 0u) << "keys come first in ordered text";
  EXPECT_EQ(oj.get<AnimationCurve>(), c);

  EXPECT_EQ(AnimationCurve::FromJson(json::object()), AnimationCurve());
  EXPECT_EQ(AnimationCurve::FromJson(json()), AnimationCurve());
  // A key without tangents reads them as 0.
  AnimationCurve partial = AnimationCurve::FromJson(json::parse(R"({"keys":[{"time":0.5,"value":2}]})"));
  EXPECT_EQ(partial.keys().at(0), (Keyframe{0.5f, 2, 0, 0}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(CurveTest, MalformedJsonLogsAndGivesTheRamp) {
  const char* bad[] = {R"([1,2])", R"({"keys":5})", R"({"keys":[{"time":"x"}]})", R"({"keys":[3]})"};
  for (const char* text : bad) {
    // Cleared for each text, so the count of 1 belongs to that text alone.
    errors.clear();
    AnimationCurve c = AnimationCurve::FromJson(json::parse(text));
    EXPECT_NEAR(c.Evaluate(0.25f), 0.25f, 1e-6f) << text;
    EXPECT_EQ(errors.size(), 1u) << text;
  }
  errors.clear();
  // An unknown mode name costs one error and falls back to Clamp; the absent keys add no second
  // error.
  AnimationCurve c = AnimationCurve::FromJson(json::parse(R"({"postWrapMode":"Sideways"})"));
  EXPECT_EQ(c.postWrapMode, WrapMode::Clamp);
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
