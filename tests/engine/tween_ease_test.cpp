/*
 * Checks easing functions by value: exact ends for each ease, known points on chosen curves,
 * overshoot of the springy ones, and the mapping between names, numbers and enum values. The tests
 * share no state; failure messages carry the ease name, since the loops run over many curves.
 */
#include "engine/ease.h"

#include <gtest/gtest.h>

#include <algorithm>

using engine::Ease;
using engine::EaseValue;

namespace {

TEST(TweenEase, EveryEaseStartsAtZeroAndEndsAtOne) {
  // Walks the enum by number, so its values must run without gaps from 0 up to Custom, which is
  // itself included.
  for (int i = 0; i <= static_cast<int>(Ease::Custom); ++i) {
    const Ease e = static_cast<Ease>(i);
    EXPECT_EQ(EaseValue(e, 0), 0) << engine::EaseName(e);
    EXPECT_EQ(EaseValue(e, 1), 1) << engine::EaseName(e);
    // Out of range times hold the ends.
    EXPECT_EQ(EaseValue(e, -0.5f), 0) << engine::EaseName(e);
    EXPECT_EQ(EaseValue(e, 2), 1) << engine::EaseName(e);
    // Continuous into the ends: no jump at the last step.
    EXPECT_NEAR(EaseValue(e, 0.9999f), 1, 0.02f) << engine::EaseName(e);
  }
}

TEST(TweenEase, KnownMidpoints) {
  struct Case {
    Ease e;
    float t, v;
  };
  // Expected values follow from the formulas: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, InCirc at
  // 0.6 is 1 - sqrt(1 - 0.36) = 0.2, and OutExpo at 0.1 is 1 - 2^-1 = 0.5.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},   {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},   {Ease::InCubic, 0.5f, 0.125f}, {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutSine, 0.5f, 0.5f},      {Ease::OutExpo, 0.1f, 0.5f},   {Ease::InOutCubic, 0.5f, 0.5f},
      {Ease::OutBounce, 1 / 2.75f, 1.0f}, {Ease::InCirc, 0.6f, 0.2f},
  };
  for (const auto& c : cases) EXPECT_NEAR(EaseValue(c.e, c.t), c.v, 1e-5f) << engine::EaseName(c.e);
}

TEST(TweenEase, BackAndElasticOvershootFlashSwingsAndSettles) {
  float peak = 0;
  // The ends are left out because they are fixed at 0 and 1; only inner samples can show a value
  // above 1.
  for (int i = 1; i < 100; ++i) peak = std::max(peak, EaseValue(Ease::OutBack, i / 100.0f));
  EXPECT_GT(peak, 1.05f);
  EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0);
  float elastic = 0;
  for (int i = 1; i < 100; ++i) elastic = std::max(elastic, EaseValue(Ease::OutElastic, i / 100.0f));
  EXPECT_GT(elastic, 1);
  // Three swings by default: up to 1, back to a third, up to 1 again, then 1.
  EXPECT_NEAR(EaseValue(Ease::Flash, 1 / 3.0f), 1, 1e-5f);
  EXPECT_NEAR(EaseValue(Ease::Flash, 2 / 3.0f), 2 / 3.0f, 1e-5f);
  EXPECT_LT(EaseValue(Ease::Flash, 0.5f), 1);
}

TEST(TweenEase, NamesAndNumbersAreStable) {
  EXPECT_EQ(engine::EaseFromName("OutBack"), Ease::OutBack);
  EXPECT_EQ(engine::EaseFromName("InOutSine"), Ease::InOutSine);
  // Pins the number itself: text holding "32" must resolve to the same ease, so reordering the
  // enum would change what stored numbers mean.
  EXPECT_EQ(static_cast<int>(Ease::Flash), 32);
  EXPECT_EQ(engine::EaseFromName("32"), Ease::Flash);
  EXPECT_EQ(engine::EaseFromName("OutExpo"), Ease::OutExpo);
  EXPECT_FALSE(engine::EaseFromName("Wobble").has_value());
  // A number outside the enum gives no value, just like an unknown name, instead of being cast to
  // an ease that does not exist.
  EXPECT_FALSE(engine::EaseFromName("99").has_value());
  EXPECT_STREQ(engine::EaseName(Ease::InOutBounce), "InOutBounce");
}

}  // namespace
