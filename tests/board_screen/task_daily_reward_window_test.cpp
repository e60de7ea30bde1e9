// The task daily reward's popup over its shipped template: the period's length as it reads, the
// tip that goes after five seconds or at the next touch, and the period that starts whichever way
// the popup closes.
#include <string>

#include "board_screen/windows/ui_task_daily_reward.h"
#include "engine/input.h"
#include "engine/ui_text.h"
#include "tests/shell/system_windows_fixture.h"

namespace shelltest {
namespace {

class Period : public lk::ITaskDailyRewardPeriod {
 public:
  int32_t DurationMinutes() override { return minutes; }
  void StartCountDown() override { ++started; }
  int32_t minutes = 120;
  int started = 0;
};

class TaskDailyRewardWindowTest : public SystemWindowTest {
 protected:
  void SetUp() override {
    SystemWindowTest::SetUp();
    AddShipped("ui_taskdailyreward", "UITaskDailyReward");
    lk::Seam<lk::ITaskDailyRewardPeriod>::Replace(&period);
  }
  lk::UITaskDailyReward* Open() { return Popped<lk::UITaskDailyReward>(); }
  void Close(lk::UITaskDailyReward* w) { FinishHide(w); }
  void Tick(double seconds) {
    Advance(seconds);
    Frame();
  }
  Period period;
};

TEST_F(TaskDailyRewardWindowTest, ThePeriodLengthReadsInMinutesHoursOrDays) {
  struct Case {
    int32_t minutes;
    const char* text;
  };
  for (const Case& c : {Case{30, "30:00"}, Case{90, "1h 30m"}, Case{1440, "1d 0h"}, Case{120, "2h 0m"}})
    EXPECT_EQ(lk::UITaskDailyReward::DurationText(c.minutes), c.text) << c.minutes;
  auto* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Find<engine::Text>("m_textTime")->text(), "2h 0m");
}

TEST_F(TaskDailyRewardWindowTest, TheTipGoesAfterFiveSecondsOrAtTheNextTouch) {
  auto* w = Open();
  EXPECT_FALSE(Active(w, "m_panelTip"));
  Press(w, "m_buttonTip");
  EXPECT_TRUE(Active(w, "m_panelTip"));
  Tick(4.0);
  EXPECT_TRUE(w->TipShown());
  Tick(1.1);
  EXPECT_FALSE(Active(w, "m_panelTip"));

  Press(w, "m_buttonTip");
  Tick(1.0);
  engine::Gesture touch;
  touch.type = engine::GestureType::TouchStart;
  engine::Input::Get().onTouchStart.Invoke(touch);
  EXPECT_FALSE(Active(w, "m_panelTip"));
}

TEST_F(TaskDailyRewardWindowTest, EveryCloseStartsThePeriodOnceTheWindowHasGone) {
  auto* w = Open();
  Press(w, "m_buttonCollect");
  EXPECT_EQ(period.started, 0) << "not before the hide is over";
  Close(w);
  EXPECT_EQ(period.started, 1);
  w = Open();
  w->TriggerBackKey();
  Close(w);
  EXPECT_EQ(period.started, 2);
  // Closed, the window no longer follows touches.
  engine::Gesture touch;
  engine::Input::Get().onTouchStart.Invoke(touch);
  EXPECT_FALSE(w->TipShown());
}

}  // namespace
}  // namespace shelltest
