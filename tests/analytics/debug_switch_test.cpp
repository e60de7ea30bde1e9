// The developer switches: the stored time offset, the clocks it moves in developer mode only, the
// offset the countdowns receive, the developer configuration and the first object staying the one.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "analytics/debug_switch.h"
#include "framework/app.h"
#include "framework/db.h"
#include "shell/global_vars.h"
#include "tests/framework/db_test_support.h"

namespace {

using lk::DebugSwitch;

// Developer mode is a static of App and would leak into later tests, so TearDown switches it off
// whatever the test did.
class DebugSwitchTest : public lk_test::StoreTest {
 protected:
  void TearDown() override {
    lk::App::SetDevelopMode(false);
    StoreTest::TearDown();
  }
  lk::SeamScope seams_;
};

TEST_F(DebugSwitchTest, TheOffsetMovesTheGameClocksInDeveloperModeOnly) {
  struct Case {
    bool stored;
    int32_t minutes;
    bool developMode;
    int32_t shiftMinutes;
    int32_t countDownMinutes;
  };
  // The third row is the telling one: 240 is stored and DevSkipMinutes still returns it, yet
  // outside developer mode clocks and countdowns stay unshifted. A negative offset moves the
  // clocks back.
  const Case cases[] = {
      {false, 0, true, 0, 0}, {true, 240, true, 240, 240}, {true, 240, false, 0, 0}, {true, -60, true, -60, -60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutes);
    // Both the stored value and the mode are in place before the switch is made and Init reads the
    // offset.
    if (c.stored)
      lk::DB::SetInt(DebugSwitch::kSkipMinutesKey, c.minutes);
    else
      lk::DB::DeleteKey(DebugSwitch::kSkipMinutesKey);
    lk::App::SetDevelopMode(c.developMode);
    DebugSwitch sw;
    sw.Init();
    EXPECT_EQ(sw.DevSkipMinutes(), c.stored ? c.minutes : 0);
    const engine::DateTime device = engine::Clock::Get().Now();
    // Compared exactly, so this relies on the clock standing still between the two readings.
    EXPECT_EQ((lk::GlobalVars::TimeNow() - device).TotalMinutes(), c.shiftMinutes);
    EXPECT_EQ((lk::GlobalVars::TimeUtcNow() - engine::Clock::Get().UtcNow()).TotalMinutes(), c.shiftMinutes);
    EXPECT_EQ(sw.CountDownMinutes(), c.countDownMinutes) << "real time for the countdowns outside developer mode";
  }
}

TEST_F(DebugSwitchTest, WritingTheOffsetStoresIt) {
  DebugSwitch sw;
  // Works without Init: the setter writes to the save at once. The default of 0 in the next line
  // shows that -60 really came from there.
  sw.SetDevSkipMinutes(-60);
  EXPECT_EQ(lk::DB::GetInt(DebugSwitch::kSkipMinutesKey, 0), -60);
  EXPECT_EQ(sw.DevSkipMinutes(), -60);
}

TEST_F(DebugSwitchTest, TheFirstObjectStaysTheInstanceAndFacebookAlwaysReadsOn) {
  DebugSwitch first;
  {
    // The inner scope ends the second object's life while the first still exists: neither its
    // construction nor its destruction may change Instance.
    DebugSwitch second;
    EXPECT_EQ(DebugSwitch::Instance, &first);
  }
  EXPECT_EQ(DebugSwitch::Instance, &first);
  // The setter is accepted but has no effect on what the getter returns.
  first.SetInitFaceBook(false);
  EXPECT_TRUE(first.InitFaceBook());
  EXPECT_FLOAT_EQ(first.UIMergeTaskSpeed, 0.1f);
}

TEST_F(DebugSwitchTest, TheDeveloperConfigurationSetsTheSwitchesButNotTheOffset) {
  lk::DB::SetInt(DebugSwitch::kSkipMinutesKey, 30);
  DebugSwitch sw;
  sw.Init();
  sw.Configure(R"({"ShowEventAnalyticsLog": true, "OpenBubbleTest": true, "Language": 2})");
  EXPECT_TRUE(sw.ShowEventAnalyticsLog);
  EXPECT_TRUE(DebugSwitch::ShowAnalyticsLog());
  EXPECT_TRUE(sw.OpenBubbleTest);
  EXPECT_EQ(static_cast<int>(sw.Language), 2);
  EXPECT_EQ(sw.DevSkipMinutes(), 30);
  // A text that does not parse is logged and leaves the switches as the previous call set them.
  sw.Configure("{broken");
  EXPECT_TRUE(AnyErrorContains("developer configuration"));
  EXPECT_TRUE(sw.ShowEventAnalyticsLog);
}

TEST_F(DebugSwitchTest, TheShippedConfigurationHasEverySwitchAtItsDefault) {
  std::ifstream in(std::string(LK_SOURCE_DIR) + "/content/builtin/DebugSwitch.json");
  std::stringstream ss;
  ss << in.rdbuf();
  DebugSwitch sw;
  sw.Configure(ss.str());
  // Checked before the switches, because a text that fails to parse also leaves them unchanged;
  // the default values alone would not prove that the file was read.
  EXPECT_TRUE(errors_.empty());
  EXPECT_FALSE(sw.ShowEventAnalyticsLog);
  EXPECT_FALSE(sw.OpenBubbleTest);
  EXPECT_FALSE(sw.TestRepeatBubble);
  EXPECT_EQ(sw.Language, lk::GameLanguage::English);
}

}  // namespace
