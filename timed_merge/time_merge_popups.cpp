/*
 * Implements the windows around a timed run, which all reach it through TimeMergeLogic::Instance
 * and look it up again on each call, because it may be gone by then. The start window starts or
 * resumes the run once it has finished hiding. The time-up banner leads to the win window or to
 * the extension offer, which either adds time or ends the run with a flow change. Pause and quit
 * resume the run or give it up, and the guide leads the player to the side-game page.
 */
#include "timed_merge/time_merge_popups.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "board/config/merge_reward.h"
#include "board/merge_logic.h"
#include "board_screen/view/board_view_queries.h"
#include "economy/offer_managers.h"
#include "economy/offer_windows.h"
#include "economy/shop_windows.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "framework/game_bundle_manager.h"
#include "framework/localization_manager.h"
#include "framework/timer.h"
#include "hud/hud_manager.h"
#include "hud/page_view.h"
#include "hud/per_day_logic_manager.h"
#include "services/ads_adapter.h"
#include "services/analytics.h"
#include "services/kestrova_plugin.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/windows/state_ui_access.h"
#include "timed_merge/time_merge_data.h"
#include "timed_merge/time_merge_logic.h"
#include "timed_merge/time_merge_manager.h"
#include "timed_merge/time_merge_setting_data.h"
#include "ui/agile_manager.h"
#include "ui/game_audio_manager.h"

namespace lk {

namespace {

// Gives null when the parent or the named child is missing. The small setters below ignore null,
// so a template that lacks a part still works without it.
template <typename T>
T* Child(engine::Transform* parent, std::string_view name) {
  engine::Transform* t = parent ? UIWindow::Find(name, parent) : nullptr;
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}
engine::Transform* Part(engine::Transform* parent, std::string_view name) {
  return parent ? UIWindow::Find(name, parent) : nullptr;
}
void ShowPart(engine::Transform* t, bool on) {
  if (t) AppExtensions::SetActive(t, on);
}
template <typename T>
void ShowC(T* c, bool on) {
  if (c) AppExtensions::SetActive(c, on);
}
void SetText(engine::Text* t, const std::string& s) {
  if (t) t->SetText(s);
}
TimeMergeLogic* Run() { return TimeMergeLogic::Instance; }
bool Challenge() { return Run() && Run()->challengeMode; }
// Reads as 0 when there is no run or no run data, so the windows can still fill their texts.
int32_t RunScore() { return Run() && Run()->userMergeData ? Run()->userMergeData->Score : 0; }
int32_t BestScore() { return LocalUser::Current ? LocalUser::Current->TimeMergeScore : 0; }
const TimeMergeSettingData* Settings() { return TimeMergeSettingData::Instance.get(); }
const MergeRewards* FinalRewards() { return Settings() ? Settings()->GetFinalRewards() : nullptr; }
std::string Loc(std::string_view key) { return LocalizationManager::GetLocalizationStr(key); }
// %g drops trailing zeros: 30 gives "+30s" and 7.5 gives "+7.5s".
std::string Seconds(float s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "+%gs", static_cast<double>(s));
  return buf;
}
// One name serves both the ad calls and their analytics, which keeps the two in step.
const char* AdPoint() { return Challenge() ? "TimeMergeChallenge" : "TimeMerge"; }

// onEnd runs in both cases: when the animation completes, or at once if there is no target or no
// such animation. Callers can therefore put their next step in it without getting stuck.
void PlayAgile(const std::string& name, engine::GameObject* target, std::function<void()> onEnd) {
  if (target && BoardViewQueries::HasAgile(name)) {
    auto& mode = AgileManager::Mode2(name, target);
    // Hooked up before Play, so the completion cannot be missed.
    if (onEnd) mode.OnAllComplete(std::move(onEnd));
    mode.Play();
    return;
  }
  if (onEnd) onEnd();
}

}  // namespace

// ---- reward slots ----

void TimeMergeRewardSlots::Bind(engine::Transform* root, bool withRows) {
  for (size_t i = 0; i < items.size(); ++i) {
    items[i] = Part(root, "Item_" + std::to_string(i));
    icons[i] = Child<engine::Image>(items[i], "ItemIcon");
  }
  // Without rows the pointers stay null and Show passes over them.
  if (withRows)
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = Part(root, "LayOutGroup_" + std::to_string(i));
}

void TimeMergeRewardSlots::Show(const MergeRewards* rewards) {
  // Everything is hidden first, so a shorter list leaves no slots over from an earlier showing.
  for (auto* r : rows) lk::ShowPart(r, false);
  for (auto* t : items) lk::ShowPart(t, false);
  if (!rewards) return;
  // Stops at the four slots; further rewards are not shown. Two rewards turn on the first row
  // only, three turn on both.
  for (size_t k = 0; k < rewards->mergeRewards.size() && k < items.size(); ++k) {
    if (!rewards->mergeRewards[k]) continue;
    if (k == 0) ShowPart(rows[0], true);
    if (k == 2) ShowPart(rows[1], true);
    if (icons[k]) AppExtensions::SetSprite(icons[k], rewards->mergeRewards[k]->GetRewardIcon());
    ShowPart(items[k], true);
  }
}

// ---- start ----

void UITimeMergeStart::PopStart() {
  // Clears what an earlier PopAddTime may have left; OnHideOver reads the flag to choose between
  // starting and resuming.
  isAddTime = false;
  CurrentStateUI().Pop(this);
}

void UITimeMergeStart::PopAddTime(float time) {
  tmp_time = time;
  isAddTime = true;
  CurrentStateUI().Pop(this);
}

void UITimeMergeStart::OnCreate() {
  engine::Transform* root = transform();
  startBtn = Child<engine::Button>(root, "StartBtn");
  cup = Part(root, "Cup");
  gift = Part(root, "Gift");
  // The button only closes the window; the run itself is set going in OnHideOver.
  if (startBtn) AddClickEvent(startBtn, [] { CurrentStateUI().ClosePop(); });
}

void UITimeMergeStart::OnPreShow() {
  ShowPart(cup, Challenge());
  ShowPart(gift, !Challenge());
}

// Waiting until the window is fully hidden keeps the run from going on behind it. The flag and
// time set by the Pop call must still hold here.
void UITimeMergeStart::OnHideOver() {
  TimeMergeLogic* run = Run();
  if (!run) return;
  if (isAddTime)
    run->OnAddTimeResume(tmp_time);
  else
    run->StartGame();
}

// ---- time up ----

void UITimeMergeTimeUp::PopTimeUp() {
  isWin = false;
  CurrentStateUI().Pop(this);
}

void UITimeMergeTimeUp::PopWin() {
  isWin = true;
  CurrentStateUI().Pop(this);
}

void UITimeMergeTimeUp::OnCreate() {
  engine::Transform* root = transform();
  buttonQuickClose = Child<engine::Button>(root, "ButtonQuickClose");
  winTrans = Part(root, "Win");
  loseTrans = Part(root, "Lose");
  if (buttonQuickClose) AddClickEvent(buttonQuickClose, [this] { OnBackKey(); });
}

void UITimeMergeTimeUp::OnPreShow() {
  m_showBoard = true;
  PlayAgile("UIStepLimit_Show", gameObject(), nullptr);
  GameAudioManager::PlaySound("sound_timeover");
  m_duration = 1;
  m_startTime = Timer::GetGameTimeSinceStartUp();
  // In a challenge the picture goes by the score, and it must beat the best: 120 against a best of
  // 120 shows the lose part. isWin itself is not changed.
  const bool win = Challenge() ? RunScore() > BestScore() : isWin;
  ShowPart(winTrans, win);
  ShowPart(loseTrans, !win);
}

void UITimeMergeTimeUp::OnUpdate() {
  if (!m_showBoard || Timer::GetGameTimeSinceStartUp() - m_startTime <= m_duration) return;
  // Cleared before the hide animation starts, so later updates do not start it again.
  m_showBoard = false;
  // The animation may end after the window has gone, so the token is checked before this is used.
  PlayAgile("UIStepLimit_Hide", gameObject(), [this, alive = AliveToken()] {
    if (StillAlive(alive, this)) Leave();
  });
}

// Goes by isWin, not by the picture shown: a challenge opened with PopTimeUp gets the extension
// offer even with a new best score, and OnQuit there judges the result.
void UITimeMergeTimeUp::Leave() {
  if (isWin)
    CurrentStateUI().Pop<UITimeMergeWin>();
  else
    CurrentStateUI().Pop<UITimeMergeAddTime>();
}

void UITimeMergeTimeUp::OnBackKey() {
  // Does not leave directly; a zero duration makes a following OnUpdate start the normal hide.
  // Once the hide has begun, the key does nothing.
  if (m_showBoard) m_duration = 0;
}

// ---- extension offer ----

void UITimeMergeAddTime::OnCreate() {
  engine::Transform* root = transform();
  quitBtn = Child<engine::Button>(root, "QuitBtn");
  continueBtn = Child<engine::Button>(root, "ContinueBtn");
  adsBtn = Child<engine::Button>(root, "AdsBtn");
  slots.Bind(root, false);
  cost = Child<engine::Text>(root, "DiamondCost");
  addTime = Child<engine::Text>(root, "AddTimeCount");
  addTimeAds = Child<engine::Text>(root, "AddTimeAdsCount");
  score = Child<engine::Text>(root, "Score");
  deltaScore = Child<engine::Text>(root, "ScoreDelta");
  challengeTip = Child<engine::Text>(root, "ChallengeTip");
  normalBoard = Part(root, "MidBoard");
  challengeBoard = Part(root, "MidBoardChallenge");
  npcHappy = Part(root, "NpcHappy");
  npcSad = Part(root, "NpcSad");
  title = Child<engine::Text>(root, "Title");
  if (quitBtn) AddClickEvent(quitBtn, [this] { OnQuit(); });
  if (continueBtn) AddClickEvent(continueBtn, [this] { OnContinue(); });
  if (adsBtn) AddClickEvent(adsBtn, [this] { OnAds(); });
}

// Fills the offer for the mode and then shows either the ad button or the diamond button, not
// both. The price is kept in tmp_price, so OnContinue charges the amount that was displayed.
void UITimeMergeAddTime::OnPreShow() {
  const TimeMergeSettingData* s = Settings();
  const TimeMergeLogic* run = Run();
  // The number of extensions already bought picks the next price.
  const int32_t bought = run && run->userMergeData ? run->userMergeData->addTimeTime : 0;
  SetText(addTime, Seconds(s ? s->addTimeDiamondDuration : 0));
  SetText(addTimeAds, Seconds(s ? s->addTimeDuration : 0));
  if (Challenge()) {
    ShowPart(challengeBoard, true);
    ShowPart(normalBoard, false);
    SetText(title, Loc("TimeUp"));
    SetText(score, std::to_string(RunScore()));
    tmp_price = s ? s->GetChallengeAddTimePrice(bought) : 0;
    // In a challenge, a price below 1 means that no further extension is offered.
    const bool noneLeft = tmp_price < 1;
    if (noneLeft) {
      ShowC(continueBtn, false);
      ShowC(adsBtn, false);
    } else {
      SetText(cost, std::to_string(tmp_price));
    }
    // With a best of 120, a score of 90 gives d = 30 and the sad figure; 150 gives d = -30, shown
    // as "30" with the happy one. A tie gives 0 and counts as happy here.
    const int32_t d = BestScore() - RunScore();
    SetText(deltaScore, std::to_string(d >= 1 ? d : std::abs(d)));
    ShowPart(npcSad, d >= 1);
    ShowPart(npcHappy, d < 1);
    SetText(challengeTip, Loc(d >= 1 ? "UI_ChallengeFailTip" : "UI_ChallengeFailTip2"));
    // Must return before the ad check below, which would turn one of the two hidden buttons back
    // on.
    if (noneLeft) return;
  } else {
    ShowPart(normalBoard, true);
    ShowPart(challengeBoard, false);
    tmp_price = s ? s->GetNormalAddTimePrice(bought) : 0;
    SetText(cost, std::to_string(tmp_price));
    SetText(title, Loc("UIHatLottery_Failure"));
    slots.Show(FinalRewards());
  }
  AdsAdapter* ads = KestrovaPlugin::Ads.get();
  // An ad that can be offered takes the place of the diamond purchase; without an adapter the
  // diamond button is shown.
  if (ads && ads->TrackLogicPoint({AdPoint()})) {
    ShowC(adsBtn, true);
    if (KestrovaPlugin::TAAnalytics) KestrovaPlugin::TAAnalytics->TraceAdsShow(AdPoint());
    ShowC(continueBtn, false);
  } else {
    ShowC(adsBtn, false);
    ShowC(continueBtn, true);
  }
}

void UITimeMergeAddTime::OnContinue() {
  TimeMergeLogic* run = Run();
  if (!run || !LocalUser::Current) return;
  const bool challenge = run->challengeMode;
  if (LocalUser::Current->UseDiamond(tmp_price, challenge ? "TimeMergeChallengeAddTime" : "TimeMergeAddTime")) {
    // Counted only after the diamonds are spent, so the next offer in this run looks up its price
    // with the higher count.
    run->userMergeData->addTimeTime += 1;
    run->OnAddTime(Settings() ? Settings()->addTimeDiamondDuration : 0, tmp_price);
    return;
  }
  // Reached when the payment did not go through. The source is set before the gift or shop window
  // opens, so it is already in place for a purchase made there.
  GlobalVars::PurchaseSource = challenge ? "TimeMergeChallenge" : "TimeMerge";
  if (StartGiftManager::CanBuy())
    CurrentStateUI().PopSub<UIStarterGift>();
  else
    CurrentStateUI().PopSub<UIShop>();
}

void UITimeMergeAddTime::OnAds() {
  if (AdsUnlockManager::IsIOSLATLimited()) return;
  if (KestrovaPlugin::TAAnalytics) KestrovaPlugin::TAAnalytics->TraceAdsClick(AdPoint());
  AdsAdapter* ads = KestrovaPlugin::Ads.get();
  if (!ads) return;
  // Captures nothing and looks the run up again, since it may have ended while the ad was on. The
  // extension costs 0 diamonds, and this callback leaves addTimeTime alone.
  ads->ShowAds(AdPoint(), [] {
    if (TimeMergeLogic* run = Run()) run->OnAddTime(Settings() ? Settings()->addTimeDuration : 0, 0);
  });
}

// Turning the offer down ends the run. A challenge wins only with a score above the best, so a tie
// fails; a normal run that gets here always fails.
void UITimeMergeAddTime::OnQuit() {
  TimeMergeLogic* run = Run();
  if (!run) return;
  const bool win = run->challengeMode && RunScore() > BestScore();
  if (run->challengeMode) run->AnalyticsSetWin_Challenge(win);
  run->ChangeFlow(win ? TimeMergeLogic::GameFlow::Win : TimeMergeLogic::GameFlow::Fail);
}

// ---- win ----

void UITimeMergeWin::OnCreate() {
  engine::Transform* root = transform();
  collectBtn = Child<engine::Button>(root, "ContinueBtn");
  slots.Bind(root, true);
  normalBoard = Part(root, "MidBoard");
  challengeBoard = Part(root, "MidBoardChallenge");
  score = Child<engine::Text>(root, "Score");
  btnText = Child<engine::Text>(root, "BtnText");
  // The button and the back key share one path, so the reward step follows whichever the player
  // uses.
  if (collectBtn) AddClickEvent(collectBtn, [this] { OnBackKey(); });
}

void UITimeMergeWin::OnPreShow() {
  const bool challenge = Challenge();
  ShowPart(challengeBoard, challenge);
  ShowPart(normalBoard, !challenge);
  if (challenge) {
    SetText(score, std::to_string(RunScore()));
    SetText(btnText, Loc("UI_TapToContinue"));
  } else {
    SetText(btnText, Loc("UI_Btn_Collect"));
    // Only the normal mode lists the final rewards; a challenge shows its score instead.
    slots.Show(FinalRewards());
  }
}

void UITimeMergeWin::OnBackKey() {
  if (TimeMergeLogic* run = Run()) run->ChangeFlow(TimeMergeLogic::GameFlow::GetReward);
}

// ---- pause ----

std::string UITimeMergePause::RemainText(float remainTime) {
  // Negative time, and NaN too, since the comparison is then false, becomes 0 and shows "00:00".
  const float t = remainTime > 0 ? remainTime : 0;
  char buf[32];
  // Both parts are rounded down: 125.9 gives "02:05". Minutes do not roll over into hours, so 3600
  // gives "60:00".
  std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(std::floor(t / 60)),
                static_cast<int>(std::floor(std::fmod(t, 60.0f))));
  return buf;
}

void UITimeMergePause::OnCreate() {
  engine::Transform* root = transform();
  closeBtn = Child<engine::Button>(root, "CloseBtn");
  quitBtn = Child<engine::Button>(root, "QuitBtn");
  continueBtn = Child<engine::Button>(root, "ContinueBtn");
  time = Child<engine::Text>(root, "TimeText");
  if (closeBtn) AddClickEvent(closeBtn, [this] { OnBackKey(); });
  if (continueBtn) AddClickEvent(continueBtn, [this] { OnBackKey(); });
  if (quitBtn) AddClickEvent(quitBtn, [] { CurrentStateUI().PopSub<UITimeMergeQuit>(); });
}

// The text is set once per showing and is not updated while the window is open.
void UITimeMergePause::OnPreShow() { SetText(time, RemainText(Run() ? Run()->remainTime : 0)); }

// Closing and continuing are the same act: the run has to be resumed here, because closing the
// window does not do it.
void UITimeMergePause::OnBackKey() {
  if (TimeMergeLogic* run = Run()) run->ResumeGame();
  CurrentStateUI().ClosePop();
}

// ---- quit ----

void UITimeMergeQuit::OnCreate() {
  engine::Transform* root = transform();
  closeBtn = Child<engine::Button>(root, "CloseBtn");
  quitBtn = Child<engine::Button>(root, "QuitBtn");
  continueBtn = Child<engine::Button>(root, "ContinueBtn");
  slots.Bind(root, true);
  normalBoard = Part(root, "MidBoard");
  challengeBoard = Part(root, "MidBoardChallenge");
  if (closeBtn) AddClickEvent(closeBtn, [this] { OnBackKey(); });
  if (continueBtn) AddClickEvent(continueBtn, [this] { OnBackKey(); });
  if (quitBtn) AddClickEvent(quitBtn, [this] { OnQuit(); });
}

void UITimeMergeQuit::OnPreShow() {
  const bool challenge = Challenge();
  ShowPart(challengeBoard, challenge);
  ShowPart(normalBoard, !challenge);
  if (!challenge) slots.Show(FinalRewards());
}

// Only closes the confirmation; the run is not resumed here, as that belongs to the pause window.
void UITimeMergeQuit::OnBackKey() { CurrentStateUI().ClosePop(); }

void UITimeMergeQuit::OnQuit() {
  // The windows are dealt with first and the flow changes last, so the Fail step does not begin
  // under the pause and quit windows.
  CurrentStateUI().ClearWindowStack();
  CurrentStateUI().ClosePop();
  // Quitting during play gives the run up, whatever its score.
  if (TimeMergeLogic* run = Run()) run->ChangeFlow(TimeMergeLogic::GameFlow::Fail);
}

// ---- guide ----

bool UITimeMergeGuide::Invited() {
  using M = TimeMergeManager;
  // The play count covers the current free window and goes back to 0 with the countdown, so plays
  // in an earlier window do not rule the guide out. The shown flag does, until PreDayLogic clears
  // it.
  return M::IsActive(M::TimeMerge) && !M::PopedToday(M::TimeMerge) && M::GetPlayTime(M::TimeMerge) == 0;
}

// The guide comes with the timed merge's bundle, which the map loads once the mode is open: on the
// level-up that opens it the guide waits for a later one.
bool UITimeMergeGuide::Due() { return Invited() && GameBundleManager::HasLoaded("ui/ui_timemerge"); }

void UITimeMergeGuide::OnCreate() {
  engine::Transform* root = transform();
  btnPlay = Child<engine::Button>(root, "PlayBtn");
  btnClose = Child<engine::Button>(root, "CloseBtn");
  if (btnPlay) AddClickEvent(btnPlay, [this] { OnPlay(); });
  if (btnClose) AddClickEvent(btnClose, [this] { OnBackKey(); });
}

// Marked on showing, not on an answer, so a guide that is simply closed does not come back the
// same day.
void UITimeMergeGuide::OnPreShow() { TimeMergeManager::SetPopedToday(TimeMergeManager::TimeMerge, true); }

void UITimeMergeGuide::OnBackKey() { CurrentStateUI().ClosePop(); }

void UITimeMergeGuide::OnPlay() {
  CurrentStateUI().ClosePop();
  // Captures nothing, so it can run after this window has closed; without a page view it does
  // nothing.
  auto toSideGamePage = [] {
    if (HudManager::pageView) HudManager::pageView->pageTo(3);
  };
  MergeLogic* main = MergeLogic::Instance;
  if (main && main->IsPlaying()) {
    // The page turns only once the main board has gone and the HUD is back.
    main->HideMergeArea(true, toSideGamePage);
    return;
  }
  toSideGamePage();
}

}  // namespace lk
