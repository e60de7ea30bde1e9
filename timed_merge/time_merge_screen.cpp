/*
 * Turns the run's requests for windows and panel updates into calls on the UI. Each request looks
 * up its window through the state UI; without one it tells TimeMergeLogic directly, so the run's
 * flow never waits for a window that is not there. Provide hands these answers, and the opener of
 * the guide, to the seams.
 */
#include "timed_merge/time_merge_screen.h"

#include "board_screen/windows/ui_level_up.h"
#include "shell/windows/state_ui_access.h"
#include "timed_merge/merge_view_time.h"
#include "timed_merge/time_merge_logic.h"
#include "timed_merge/time_merge_popups.h"
#include "timed_merge/ui_time_merge.h"

namespace lk {

std::unique_ptr<MergeView> TimeMergeScreen::CreateTimeView() { return std::make_unique<MergeViewTime>(); }

// A window whose template cannot be made leaves the run as if the window had closed at once.
void TimeMergeScreen::PopStart() {
  if (auto* w = CurrentStateUI().Get<UITimeMergeStart>())
    w->PopStart();
  else if (TimeMergeLogic::Instance)
    TimeMergeLogic::Instance->StartGame();
}

void TimeMergeScreen::PopAddTime(float time) {
  // The start window also serves the extension. Without it, the seconds go straight to the run, so
  // they are not lost.
  if (auto* w = CurrentStateUI().Get<UITimeMergeStart>())
    w->PopAddTime(time);
  else if (TimeMergeLogic::Instance)
    TimeMergeLogic::Instance->OnAddTimeResume(time);
}

void TimeMergeScreen::PopTimeUp() {
  if (auto* w = CurrentStateUI().Get<UITimeMergeTimeUp>())
    w->PopTimeUp();
  else if (TimeMergeLogic::Instance)
    TimeMergeLogic::Instance->ChangeFlow(TimeMergeLogic::GameFlow::Fail);
}

void TimeMergeScreen::PopWin() {
  if (auto* w = CurrentStateUI().Get<UITimeMergeTimeUp>())
    w->PopWin();
  else if (TimeMergeLogic::Instance)
    TimeMergeLogic::Instance->ChangeFlow(TimeMergeLogic::GameFlow::GetReward);
}

void TimeMergeScreen::OnCollectFlyEnd() {
  if (auto* panel = CurrentStateUI().Get<UITimeMerge>()) {
    panel->OnCollectFlyEnd();
    // The panel makes the same sweep over the cells itself, so falling through would try each cell
    // twice.
    return;
  }
  for (int32_t x = 0; x < TimeMergeLogic::BlockCountX; ++x)
    for (int32_t y = 0; y < TimeMergeLogic::BlockCountY; ++y)
      if (TimeMergeLogic::Instance) TimeMergeLogic::Instance->TryCollectItem(Position(x, y));
}

namespace {
class TimeMergeGuideOpener : public ILevelUpTimedMerge {
 public:
  bool Due() override { return UITimeMergeGuide::Due(); }
  void Pop() override { CurrentStateUI().Pop<UITimeMergeGuide>(); }
};
}  // namespace

void TimeMergeScreen::Provide() {
  // Local statics outlive this call, so the references given to Install stay valid, and a repeated
  // call installs the same objects.
  static TimeMergeScreen screen;
  static TimeMergeGuideOpener guide;
  Seam<ILevelUpTimedMerge>::Install(guide);
  Seam<ITimeMergeViewFactory>::Install(screen);
  Seam<ITimeMergeStartPopup>::Install(screen);
  Seam<ITimeMergeTimeUpPopup>::Install(screen);
  Seam<ITimeMergePanel>::Install(screen);
}

}  // namespace lk
