/*
 * Checks the effect that counts a text from the number it shows to a target at an even pace.
 * Starting a count takes a record tied to the text, each tick writes the value for the elapsed
 * time, and the tick after the full time writes the exact target, runs the callback and returns
 * the record to a pool. A new count on the same text takes over its record and drops the old
 * callback. The tests advance the clock and call the tick themselves, so the values are exact.
 */
#include <gtest/gtest.h>

#include "engine/ui_text.h"
#include "tests/ui/widget_test_util.h"
#include "ui/number_effect.h"

namespace lk {
namespace {

// Running and pooled records are static and would carry over between tests, so they are reset both
// before and after each one.
class NumberEffectTest : public test::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    NumberEffect::Reset();
    text = Obj("Count")->AddComponent<engine::Text>();
  }
  void TearDown() override {
    NumberEffect::Reset();
    WidgetTest::TearDown();
  }
  // One game frame: the clock moves, then the frame hook ticks the number effects.
  void Tick(double dt) {
    // The clock has to move first, because OnUpdate gets no time step and works from the clock.
    engine::Clock::Get().Advance(dt);
    NumberEffect::OnUpdate();
  }
  engine::Text* text = nullptr;
};

TEST_F(NumberEffectTest, CountsUpThenWritesExactTargetInTheFrameAfterTheEnd) {
  text->SetText("100");
  int done = 0;
  GameExtensions::DONumber(text, 200, 0.5f, [&] { ++done; });
  std::vector<std::string> shown;
  for (int i = 0; i < 5; ++i) {
    Tick(0.1);
    shown.push_back(text->text());
  }
  // p reached 1 in the fifth frame: that frame writes the truncated integer, nothing finished yet.
  EXPECT_EQ(shown.back(), "200");
  EXPECT_EQ(done, 0);
  int prev = 100;
  for (size_t i = 0; i + 1 < shown.size(); ++i) {
    int v = std::stoi(shown[i]);
    EXPECT_GT(v, prev) << i;
    EXPECT_LT(v, 200) << i;
    prev = v;
  }
  // The sixth tick is the finishing one: it writes the target itself, runs the callback and frees
  // the record.
  Tick(0.1);
  EXPECT_EQ(text->text(), "200");
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(NumberEffect::IsRunning(text));
  for (int i = 0; i < 3; ++i) Tick(0.1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(NumberEffect::PooledCount(), 1u);
}

TEST_F(NumberEffectTest, ZeroDurationWritesAtOnceAndEndsARunningAnimation) {
  text->SetText("10");
  int first = 0, second = 0;
  GameExtensions::DONumber(text, 50, 1.0f, [&] { ++first; });
  Tick(0.2);
  // A zero duration replaces the running count. The old callback is dropped, and the new one is
  // not called either, since no animation ran.
  GameExtensions::DONumber(text, 7, 0, [&] { ++second; });
  EXPECT_EQ(text->text(), "7");
  for (int i = 0; i < 20; ++i) Tick(0.1);
  EXPECT_EQ(text->text(), "7");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(NumberEffect::RunningCount(), 0u);

  // Negative durations behave the same; general float format for fractions.
  GameExtensions::DONumber(text, 12.5f, -1);
  EXPECT_EQ(text->text(), "12.5");
}

TEST_F(NumberEffectTest, SecondCallRestartsFromTheShownIntegerAndOnlyItsCallbackRuns) {
  text->SetText("0");
  int first = 0, second = 0;
  GameExtensions::DONumber(text, 100, 1.0f, [&] { ++first; });
  Tick(0.25);  // 25
  Tick(0.25);  // 50
  ASSERT_EQ(text->text(), "50");
  GameExtensions::DONumber(text, 0, 0.5f, [&] { ++second; });
  Tick(0.25);
  EXPECT_EQ(text->text(), "25");  // from 50 toward 0, halfway
  // Two of these ticks are enough, one to reach 0 and one to finish. The others show that the
  // callback is not repeated.
  for (int i = 0; i < 4; ++i) Tick(0.25);
  EXPECT_EQ(text->text(), "0");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(NumberEffect::PooledCount(), 1u);  // one record served both
}

TEST_F(NumberEffectTest, StartValueParsing) {
  struct Case {
    const char* shown;
    const char* afterHalf;  // target 100 over 1 s, after 0.5 s
  };
  // The result after half the time gives away the start value: 20 gives 20 + 80 / 2 = 60, and
  // 1,000 gives 550. Thousands separators, signs, spaces and exponents are understood; text that
  // is not a number as a whole, such as 12abc, starts from 0.
  const Case cases[] = {
      {"", "50"},    {"word", "50"}, {"20", "60"},  {"1,000", "550"},
      {"-20", "40"}, {" 40 ", "70"}, {"2e1", "60"}, {"12abc", "50"},
  };
  for (const Case& c : cases) {
    NumberEffect::Reset();
    text->SetText(c.shown);
    GameExtensions::DONumber(text, 100, 1.0f);
    Tick(0.5);
    EXPECT_EQ(text->text(), c.afterHalf) << "\"" << c.shown << "\"";
  }
}

TEST_F(NumberEffectTest, TargetWithinAHundredthFinishesAtTheNextTick) {
  text->SetText("5");
  int done = 0;
  // The gap of 0.005 is under a hundredth, so the count ends on the first tick despite its 10 s
  // and still writes the exact target.
  GameExtensions::DONumber(text, 5.005f, 10.0f, [&] { ++done; });
  Tick(0.016);
  EXPECT_EQ(text->text(), "5.005");
  EXPECT_EQ(done, 1);
}

TEST_F(NumberEffectTest, GeneralFormat) {
  // Seven significant digits are kept. A whole number with more turns to exponent form, as does a
  // fraction below 0.0001.
  const std::pair<float, const char*> cases[] = {
      {200, "200"},        {-3, "-3"},          {0.5f, "0.5"}, {1234567, "1234567"}, {12345678, "1.234568E+07"},
      {0.0001f, "0.0001"}, {0.00001f, "1E-05"}, {0, "0"},
  };
  for (auto& [v, s] : cases) EXPECT_EQ(NumberEffect::FormatGeneral(v), s) << v;
}

// A count ends on the digits of a whole number however large, so a later count can start from its
// text; fractions keep the general form.
TEST_F(NumberEffectTest, WholeTargetsEndAsTheirDigitsAtAnySize) {
  // The targets are doubles because a float cannot hold 2147483647 exactly.
  const std::pair<double, const char*> cases[] = {
      {10000000, "10000000"},         {12345678, "12345678"}, {2147483647, "2147483647"},
      {-2147483648.0, "-2147483648"}, {12.5, "12.5"},
  };
  for (auto& [target, shown] : cases) {
    NumberEffect::Reset();
    text->SetText("0");
    GameExtensions::DONumber(text, target, 0.1f);
    for (int i = 0; i < 3; ++i) Tick(0.1);
    EXPECT_EQ(text->text(), shown) << target;
    // The immediate path has to write the same digits as a finished count.
    GameExtensions::DONumber(text, target, 0);
    EXPECT_EQ(text->text(), shown) << target;
  }
  // Counted on from a large number's text, and from a number the owner keeps.
  text->SetText("10000000");
  GameExtensions::DONumber(text, 10000050, 0.5f);
  Tick(0.25);
  EXPECT_EQ(text->text(), "10000025");
  // The start is passed in instead of being read from the text; halfway between the two numbers is
  // 2147483300.
  NumberEffect::DONumberFrom(text, 2147483000, 2147483600, 0.5f);
  Tick(0.25);
  EXPECT_EQ(text->text(), "2147483300");
  double now = 0;
  ASSERT_TRUE(NumberEffect::CurrentValue(text, now));
  EXPECT_DOUBLE_EQ(now, 2147483300);
  for (int i = 0; i < 3; ++i) Tick(0.25);
  EXPECT_EQ(text->text(), "2147483600");
  // The call fails once the count has ended, so a caller can tell a running value from none.
  EXPECT_FALSE(NumberEffect::CurrentValue(text, now));
}

TEST_F(NumberEffectTest, CallbackMayRetargetItsOwnTextAndStartAnother) {
  auto* other = Obj("Other")->AddComponent<engine::Text>();
  text->SetText("0");
  other->SetText("0");
  int chained = 0;
  // The callback runs inside the tick, so both new counts are started while the records are still
  // being processed. The tick must cope with its own text being taken up again and with a record
  // being added.
  GameExtensions::DONumber(text, 10, 0.1f, [&] {
    GameExtensions::DONumber(text, 20, 0.1f, [&] { ++chained; });
    GameExtensions::DONumber(other, 30, 0.1f);
  });
  Tick(0.1);  // reaches 10
  Tick(0.1);  // finishes; the callback retargets
  EXPECT_TRUE(NumberEffect::IsRunning(text));
  EXPECT_TRUE(NumberEffect::IsRunning(other));
  for (int i = 0; i < 3; ++i) Tick(0.1);
  EXPECT_EQ(text->text(), "20");
  EXPECT_EQ(other->text(), "30");
  EXPECT_EQ(chained, 1);
  EXPECT_EQ(NumberEffect::RunningCount(), 0u);
}

TEST_F(NumberEffectTest, RetargetingAllocatesNoNewRecordAndDeadTextsFinishQuietly) {
  text->SetText("0");
  GameExtensions::DONumber(text, 100, 1.0f);
  // Each call reuses the record already tied to the text, so ten of them leave only one running.
  for (int i = 0; i < 10; ++i) GameExtensions::DONumber(text, 100.0f + i, 1.0f);
  EXPECT_EQ(NumberEffect::RunningCount(), 1u);
  int done = 0;
  auto* gone = Obj("Gone")->AddComponent<engine::Text>();
  GameExtensions::DONumber(gone, 10, 0.1f, [&] { ++done; });
  // The text dies while its count is running. The ticks below must not write to it, but the
  // callback still runs once, so an owner waiting for the end is not left hanging.
  engine::Scene::Main().DestroyImmediate(gone->gameObject());
  for (int i = 0; i < 3; ++i) Tick(0.1);
  EXPECT_EQ(done, 1);
  GameExtensions::DONumber(nullptr, 1, 1);
  // A null text is reported as an error in the log.
  EXPECT_FALSE(errors.empty());
}

}  // namespace
}  // namespace lk
