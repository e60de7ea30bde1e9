/*
 * Runs two popups that the build flow opens: one when a payment in stars is refused, the other
 * after the last room. The first leads on to the merge area. The second passes through a chain set
 * off by its show events: the first showing locks the window, the end of the opening starts a
 * clock, and the update unlocks it; later showings can be closed at once.
 */
#include "home/ui_no_star.h"

#include "board/merge_logic.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/timer.h"
#include "home/home_seams.h"
#include "hud/hud_manager.h"
#include "hud/page_view.h"
#include "ui/window_parts.h"

namespace lk {

namespace {

using window_parts::Part;
lk::State* CurrentState() { return App::Instance ? App::Instance->CurentState() : nullptr; }
void ClosePop() {
  if (lk::State* state = CurrentState()) state->UI().ClosePop();
}
}  // namespace

void UINoStar::OnCreate() {
  if (engine::Button* b = Part<engine::Button>(transform(), "UnderBtn")) AddClickEvent(b, [] { ClosePop(); });
  if (engine::Button* b = Part<engine::Button>(transform(), "CloseBtn")) AddClickEvent(b, [] { ClosePop(); });
  if (engine::Button* b = Part<engine::Button>(transform(), "PlayBtn")) AddClickEvent(b, [this] { OnPlay(); });
}

void UINoStar::OnPreShow() {
  if (HudManager::pageView) HudManager::pageView->pageTo(2);
}

void UINoStar::OnBackKey() { ClosePop(); }

// While a sub game is running, closing the notice is enough. Otherwise the window stack is cleared
// before the popup closes, so that no stacked window comes back over the merge area.
void UINoStar::OnPlay() {
  ISubGameBoard* sub = Seam<ISubGameBoard>::Find();
  if (sub && sub->HasSubGameLogic()) {
    ClosePop();
    return;
  }
  if (lk::State* state = CurrentState()) state->UI().ClearWindowStack();
  ClosePop();
  if (MergeLogic::Instance) MergeLogic::Instance->ShowMergeArea();
}

void UIFinishAllRoom::OnCreate() {
  btnGo = Part<engine::Button>(transform(), "StartBtn");
  if (btnGo) AddClickEvent(btnGo, [this] { OnBackKey(); });
  gray = transform() ? Find("GrayBtn", transform()) : nullptr;
  engine::Transform* text = transform() ? Find("CountDown", transform()) : nullptr;
  countDown = text ? text->gameObject()->GetComponent<engine::Text>() : nullptr;
  duration = 6;
}

// The start button and its gray twin swap places. canQuit is the real lock: the button and the
// back key both go through OnBackKey, which tests it.
void UIFinishAllRoom::SetClosable(bool closable) {
  if (btnGo) btnGo->gameObject()->SetActive(closable);
  if (gray) gray->gameObject()->SetActive(!closable);
  canQuit = closable;
}

void UIFinishAllRoom::OnPreShow() {
  if (DB::GetInt(kShownKey, 0) != 0) {
    SetClosable(true);
    playCountDown = false;
    startCountDown = false;
    if (countDown) countDown->SetText("");
    return;
  }
  // Written as the first showing begins: a showing cut short by the end of the game still counts.
  DB::SetInt(kShownKey, 1);
  SetClosable(false);
  playCountDown = true;
}

// The clock starts once the window is fully open, so the opening animation does not use up the
// wait.
void UIFinishAllRoom::OnShowOver() {
  if (!playCountDown) return;
  playCountDown = false;
  startCountDown = true;
  startTime = Timer::GetGameTimeSinceStartUp();
}

void UIFinishAllRoom::OnUpdate() {
  if (!startCountDown) return;
  // The cast drops the fraction: with a duration of 6, after 2.5 seconds 3.5 becomes 3. Once less
  // than a full second remains the result is 0, so the window unlocks just after second 5.
  const int32_t left = static_cast<int32_t>(startTime + duration - Timer::GetGameTimeSinceStartUp());
  if (left <= 0) {
    SetClosable(true);
    startCountDown = false;
  }
  if (countDown) countDown->SetText(std::to_string(left > 0 ? left : 0));
}

void UIFinishAllRoom::OnBackKey() {
  if (canQuit) ClosePop();
}

}  // namespace lk
