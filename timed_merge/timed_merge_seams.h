// What a timed run asks of the game around it and of the timed board's own screen (the board
// view, the start and time-up popups and the board panel), each with the answer a run gets when
// nobody provides it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "framework/seams.h"

namespace lk {

class MergeView;

// The game around a run: the currency panel, the popup stack, the reward presentation and the
// analytics. Unprovided: nothing is shown, locked or sent, no popup is open and no reward waits.
class ITimeMergeHost {
 public:
  virtual ~ITimeMergeHost() = default;
  virtual void LockCurrencyPanel(bool locked) = 0;  // UIResPanel.SetLockEvent
  virtual bool IsPopupOpen() = 0;                   // State.StateUI.CurrentPop
  virtual void ClosePop() = 0;                      // State.StateUI.ClosePop
  virtual bool HasReward() = 0;                     // GameRewardManager.HasReward
  // Shows the rewards waiting (box type 0, box id 3, no fly effect, as the current popup); `onEnd`
  // runs once when the presentation ends.
  virtual void ShowRewards(std::function<void()> onEnd) = 0;
  virtual void LogEvent(std::string_view name) = 0;  // game-analytics design event without value
  virtual void TrackActicityStart(std::string_view type, int32_t id, bool isPay) = 0;
  virtual void TrackActicityFinish(std::string_view type, int32_t id, int32_t finish, int32_t score, int32_t cost,
                                   int32_t s, int32_t t, bool isPay) = 0;
  // The finish event's T: the seconds of a tick span as the trace service counts them.
  virtual int32_t AnalyticsTime(int64_t ticks) = 0;
};
LK_SEAM(ITimeMergeHost, "the timed merge's neighbours");

// Makes the timed board's view. Unprovided: the run keeps a view that draws nothing and completes
// every flight at once, so the rules play on.
class ITimeMergeViewFactory {
 public:
  virtual ~ITimeMergeViewFactory() = default;
  virtual std::unique_ptr<MergeView> CreateTimeView() = 0;
};
LK_SEAM(ITimeMergeViewFactory, "timed board view");

// The start window, first start or after an extension. Unprovided: the window's close happens at
// once, so the run starts (or resumes with the extension) without it.
class ITimeMergeStartPopup {
 public:
  virtual ~ITimeMergeStartPopup() = default;
  virtual void PopStart() = 0;
  virtual void PopAddTime(float time) = 0;
};
LK_SEAM(ITimeMergeStartPopup, "timed merge popups");

// The time-up and win windows. Unprovided: time up is declined (a normal run fails; a challenge
// run wins when its score beats the best) and the win window closes at once.
class ITimeMergeTimeUpPopup {
 public:
  virtual ~ITimeMergeTimeUpPopup() = default;
  virtual void PopTimeUp() = 0;
  virtual void PopWin() = 0;
};
LK_SEAM(ITimeMergeTimeUpPopup, "timed merge popups");

// The board panel's score and goals. It redraws at the end of each collection flight and then
// tries every cell of the board for the next goals. Unprovided: the run tries the cells itself.
class ITimeMergePanel {
 public:
  virtual ~ITimeMergePanel() = default;
  virtual void OnCollectFlyEnd() = 0;
};
LK_SEAM(ITimeMergePanel, "timed board panel");

}  // namespace lk
