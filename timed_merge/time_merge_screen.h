// The timed run's screen as the run asks for it: its board view, its start and time-up windows and
// its panel. The game provides one of these for the run's seams.
#pragma once
#include "timed_merge/timed_merge_seams.h"

namespace lk {

class TimeMergeScreen : public ITimeMergeViewFactory,
                        public ITimeMergeStartPopup,
                        public ITimeMergeTimeUpPopup,
                        public ITimeMergePanel {
 public:
  std::unique_ptr<MergeView> CreateTimeView() override;
  void PopStart() override;
  void PopAddTime(float time) override;
  void PopTimeUp() override;
  void PopWin() override;
  void OnCollectFlyEnd() override;

  // Installs one screen for the four seams.
  static void Provide();
};

}  // namespace lk
