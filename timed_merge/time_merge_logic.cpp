// A timed run's life: opening, the flow from the start window through play, pause, time up and
// extensions to the reward and the unload, the frame tick and the run's analytics.
#include "timed_merge/time_merge_logic.h"

#include <stdexcept>

#include "engine/clock.h"
#include "engine/input.h"
#include "engine/object.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "timed_merge/time_merge_bare_view.h"
#include "timed_merge/time_merge_manager.h"
#include "timed_merge/time_merge_setting_data.h"
#include "timed_merge/timed_merge_seams.h"

namespace lk {

namespace {

// The open run, and a run that unloaded itself during its own tick (freed after the tick).
std::unique_ptr<TimeMergeLogic> g_run;
std::unique_ptr<TimeMergeLogic> g_unloaded;

float Now() { return static_cast<float>(engine::Clock::Get().RealtimeSinceStartup()); }
ITimeMergeHost* Host() { return Seam<ITimeMergeHost>::Find(); }

// The bounds are inclusive upper edges. A normal run compares against the first four, so a score
// above 11000 lands in bucket 4; a challenge uses all six and ends at bucket 6. A score of 14000
// is therefore bucket 4 in a normal run and bucket 5 in a challenge.
int32_t ScoreBucket(int32_t score, bool challenge) {
  static constexpr int32_t kBounds[] = {5000, 7000, 9000, 11000, 13000, 15000};
  const int32_t last = challenge ? 6 : 4;
  for (int32_t b = 0; b < last; ++b)
    if (score <= kBounds[b]) return b;
  return last;
}

}  // namespace

void TimeMergeLogic::LoadSubMergeGame(bool challengeMode, int32_t cost) {
  const TimeMergeSettingData* s = TimeMergeSettingData::Instance.get();
  if (!s || !s->usable) {
    GameDebug::LogError(kTag, "no usable TimeMergeSettingData: no run opens");
    return;
  }
  // Tested before challengeCost is overwritten, so a refused second opening leaves the cost of the
  // open run as it was.
  if (Instance) throw std::runtime_error("重复的单例：TimeMergeLogic");
  challengeCost = cost;
  if (engine::GameObject* mask = engine::Scene::Main().Find("Scene/Room/RoomMask")) mask->SetActive(true);
  g_run = std::make_unique<TimeMergeLogic>();
  // The constructor gave the run record a pointer to challengeMode, so setting the flag afterwards
  // still reaches it. It has to be set before InitGame, which may start the run at once and choose
  // the analytics names by mode.
  Instance->challengeMode = challengeMode;
  Instance->InitGame();
  if (ITimeMergeHost* host = Host()) host->LogEvent(challengeMode ? "JoinTimeMergeChallenge" : "JoinTimeMergeNormal");
}

void TimeMergeLogic::UpdateInstance() {
  if (Instance) Instance->Update();
  g_unloaded.reset();
}

// ClearGame comes first, while the run still exists, because the touch handlers hold a raw pointer
// to it. No score is stored and no reward is paid on this path.
void TimeMergeLogic::DropInstance() {
  if (Instance) Instance->ClearGame();
  Instance = nullptr;
  g_run.reset();
  g_unloaded.reset();
}

TimeMergeLogic::TimeMergeLogic()
    : settings(TimeMergeSettingData::Instance.get()), feverManager(TimeMergeSettingData::Instance.get()) {
  if (Instance) throw std::runtime_error("重复的单例：TimeMergeLogic");
  Instance = this;
  // With a 1.3 block scaled by 100, a cell is 130 wide and the pitch is 135 with the gap. Six
  // columns and five gaps make 805, so gameAreaX is -402.5 and the column centres run from -337.5
  // to 337.5, symmetric about the board's centre; gameAreaY is -537.5 in the same way.
  BLOCKWIDTH = BLOCK_SCALE.x * BLOCK_SIZE;
  BLOCKHEIGHT = BLOCK_SCALE.y * BLOCK_SIZE;
  BLOCKWIDTHHALF = BLOCKWIDTH / 2;
  BLOCKHEIGHTHALF = BLOCKHEIGHT / 2;
  gameAreaX = -(BLOCKWIDTH * BlockCountX + BLOCK_SPACE * (BlockCountX - 1)) / 2;
  gameAreaY = -(BLOCKHEIGHT * BlockCountY + BLOCK_SPACE * (BlockCountY - 1)) / 2;
  // A search lists a cell at most once, so 48 slots are enough and later searches do not
  // reallocate.
  connected_.reserve(BlockCountX * BlockCountY);
  extraPoints_.reserve(BlockCountX * BlockCountY);
  userMergeData = std::make_unique<TimeMergeData>(settings, &challengeMode);
  userMergeData->Init();
  if (ITimeMergeViewFactory* f = Seam<ITimeMergeViewFactory>::Find()) mergeView = f->CreateTimeView();
  // The factory may be missing or return null. The bare view fills in, which lets the rest of the
  // run use mergeView without a null test.
  if (!mergeView) mergeView = std::make_unique<TimeMergeBareView>();
  mergeView->Init();
  dictItemCount.clear();
  mergeView->ResetHelpPos();
}

TimeMergeLogic::~TimeMergeLogic() {
  UnsubscribeTouch();
  // An unloaded run has already given up Instance, so the pointer is cleared only if it still
  // refers to this object.
  if (Instance == this) Instance = nullptr;
}

void TimeMergeLogic::ShowMergeArea() {
  m_selectPos = Position::UnAvailablePos;
  mergeView->RefreshSelectFrame(m_selectPos, false);
  mergeView->ShowView([] {});
}

void TimeMergeLogic::InitGame() {
  SubscribeTouch();
  mergeView->InitGame();
  m_selectPos = Position::UnAvailablePos;
  mergeView->RefreshSelectFrame(m_selectPos, false);
  // Set before the start window is asked for: without one, StartGame runs right here and moves the
  // flow to Playing, which a later assignment would undo. Touches are already subscribed, but
  // AcceptsTouch drops them until play begins.
  m_currentFlow = GameFlow::WaittingStart;
  if (ITimeMergeHost* host = Host()) host->LockCurrencyPanel(true);
  if (ITimeMergeStartPopup* pop = Seam<ITimeMergeStartPopup>::Find())
    pop->PopStart();
  else
    StartGame();
}

void TimeMergeLogic::StartGame() {
  dictItemCount.clear();
  m_currentFlow = GameFlow::Playing;
  remainTime = 0;
  // The deadline is an absolute clock time, so the tick compares it and counts nothing down. A
  // start at 40 with a duration of 180 ends at 220.
  endTime = Now() + (settings ? settings->duration : 0);
  TryAnalyticsStart();
}

void TimeMergeLogic::OnAddTimeResume(float time) {
  remainTime = 0;
  m_currentFlow = GameFlow::Playing;
  // The extension replaces what was left; it is not added to it.
  endTime = Now() + time;
}

void TimeMergeLogic::OnAddTime(float time, int32_t cost) {
  challengeCost += cost;
  // Leaving Playing keeps the tick from testing the old deadline, which may have passed, until
  // OnAddTimeResume sets a new one.
  m_currentFlow = GameFlow::WaittingStart;
  if (ITimeMergeStartPopup* pop = Seam<ITimeMergeStartPopup>::Find())
    pop->PopAddTime(time);
  else
    OnAddTimeResume(time);
}

void TimeMergeLogic::PauseGame() {
  m_currentFlow = GameFlow::Pause;
  // What is left is stored as a difference, so the length of the pause does not matter: a deadline
  // of 220 paused at 100 keeps 120, and a resume at 150 moves it to 270. ResumeGame relies on this
  // value; StartGame leaves it at 0, so resuming a run that was not paused would end it at once.
  remainTime = endTime - Now();
  feverManager.OnGamePause();
}

void TimeMergeLogic::ResumeGame() {
  m_currentFlow = GameFlow::Playing;
  endTime = Now() + remainTime;
  feverManager.OnGameResume();
}

void TimeMergeLogic::OnGameFail() {
  // The flow leaves Playing first, so the next tick cannot report the same time-up again while the
  // window waits for an answer.
  m_currentFlow = GameFlow::WaittingAction;
  mergeView->ResetSelectBlock(m_touchBeginPos, true);
  if (ITimeMergeTimeUpPopup* pop = Seam<ITimeMergeTimeUpPopup>::Find()) {
    pop->PopTimeUp();
    return;
  }
  // No time-up window: the extension is declined, as its give-up button would.
  const int32_t best = LocalUser::Current ? LocalUser::Current->TimeMergeScore : 0;
  // The stored best is updated only in WaittingUnload, so this compares with earlier runs.
  // Equalling the best counts as a fail.
  const bool win = challengeMode && userMergeData->Score > best;
  // Has to precede ChangeFlow, whose AnalyticsFinish reads challengeWin.
  if (challengeMode) AnalyticsSetWin_Challenge(win);
  ChangeFlow(win ? GameFlow::Win : GameFlow::Fail);
}

// Entering Win or Fail through here sends the finish analytics. The later steps assign
// m_currentFlow directly, so settling the run does not report it twice.
void TimeMergeLogic::ChangeFlow(GameFlow flow) {
  if (flow == GameFlow::Win || flow == GameFlow::Fail) AnalyticsFinish();
  m_currentFlow = flow;
}

void TimeMergeLogic::Update() {
  if (!userMergeData) return;
  switch (m_currentFlow) {
    case GameFlow::Playing: {
      const float now = Now();
      if (IsDragging || (Host() && Host()->IsPopupOpen()))
        mergeView->ResetHelpTime();
      else
        mergeView->ProcessHelp();
      // OnTouchMove arms this timer when the finger enters another cell; -1 means unarmed. It is
      // disarmed before the call so the highlight is tried once per arming.
      if (IsFever() && m_startSameItemTime > 0 && m_startSameItemTime < now) {
        m_startSameItemTime = -1;
        ShowSameItemEffect();
      }
      if (endTime > 0 && endTime < now) OnGameFail();
      feverManager.OnUpdate();
      mergeView->UpdateBlockCd(0, 0, engine::TimeSpan(0), engine::TimeSpan(0));
      // Each generator tap pushes containerTime forward. Once that moment passes without a new
      // tap, the tap count restarts from the first entry of productTimeCount.
      if (now >= containerTime) produceIndex = 0;
      break;
    }
    case GameFlow::Win:
      // Parked before paying and opening the window, so the next tick does not pay again and a
      // flow change made by the window is not overwritten.
      m_currentFlow = GameFlow::WaittingAction;
      userMergeData->GetReward();
      if (ITimeMergeTimeUpPopup* pop = Seam<ITimeMergeTimeUpPopup>::Find())
        pop->PopWin();
      else
        ChangeFlow(GameFlow::GetReward);
      break;
    case GameFlow::Fail:
      // A run that ran out of time is offered to GetReward just like a won one; whether something
      // was paid does not alter the flow.
      userMergeData->GetReward();
      m_currentFlow = GameFlow::GetReward;
      break;
    case GameFlow::GetReward: {
      ITimeMergeHost* host = Host();
      if (host && host->HasReward()) {
        // Parked before ShowRewards, since a callback that fires at once would otherwise have its
        // WaittingUnload overwritten. The callback goes through Instance because the run may have
        // been dropped while the rewards were showing.
        m_currentFlow = GameFlow::WaittingAction;
        host->ShowRewards([] {
          if (Instance) Instance->m_currentFlow = GameFlow::WaittingUnload;
        });
      } else {
        if (host) host->ClosePop();
        m_currentFlow = GameFlow::WaittingUnload;
      }
      break;
    }
    case GameFlow::WaittingUnload: {
      const int32_t score = userMergeData->Score;
      // Both modes share this one best score, and it is written only when beaten.
      if (LocalUser* user = LocalUser::Current; user && user->TimeMergeScore < score) user->SetTimeMergeScore(score);
      ITimeMergeHost* host = Host();
      if (host)
        host->LogEvent(std::string(challengeMode ? "TimeMergeChallengeScore" : "TimeMergeScore") +
                       std::to_string(ScoreBucket(score, challengeMode)));
      if (host) host->LockCurrencyPanel(false);
      m_currentFlow = GameFlow::WaittingStart;
      UnloadGame();
      break;
    }
    case GameFlow::WaittingStart:
    case GameFlow::Pause:
    case GameFlow::WaittingAction:
      break;
  }
}

void TimeMergeLogic::UnloadGame() {
  ClearGame();
  if (Instance == this) {
    // With Instance cleared, callbacks still pending from animations or reward windows find no run
    // and do nothing.
    Instance = nullptr;
    // Freed once the current tick has returned: this may be running inside it.
    if (g_run.get() == this) g_unloaded = std::move(g_run);
  }
}

void TimeMergeLogic::ClearGame() {
  UnsubscribeTouch();
  if (mergeView) mergeView->ClearView();
}

void TimeMergeLogic::SubscribeTouch() {
  // Old handles are removed first, so a repeated call does not leave two handlers reacting to one
  // touch.
  UnsubscribeTouch();
  auto& input = engine::Input::Get();
  touchHandles_[0] = input.onTouchStart.Add([this](const engine::Gesture& g) { OnTouchBegin(g); });
  touchHandles_[1] = input.onSwipe.Add([this](const engine::Gesture& g) { OnTouchMove(g); });
  touchHandles_[2] = input.onTouchUp.Add([this](const engine::Gesture& g) { OnTouchEnd(g); });
}

void TimeMergeLogic::UnsubscribeTouch() {
  auto& input = engine::Input::Get();
  if (touchHandles_[0]) input.onTouchStart.Remove(touchHandles_[0]);
  if (touchHandles_[1]) input.onSwipe.Remove(touchHandles_[1]);
  if (touchHandles_[2]) input.onTouchUp.Remove(touchHandles_[2]);
  // A zero handle means not subscribed, which makes this safe to repeat from ClearGame and again
  // from the destructor.
  touchHandles_ = {0, 0, 0};
}

void TimeMergeLogic::TryAnalyticsStart() {
  if (ITimeMergeHost* host = Host()) {
    if (challengeMode)
      host->TrackActicityStart("TimeMergeChallenge",
                               TimeMergeManager::GetPlayTime(TimeMergeManager::TimeMergeChallenge), challengeCost > 0);
    else
      host->TrackActicityStart("TimeMerge", 0, false);
  }
  // The start time and the counter live in DB under the mode's name, where AnalyticsFinish reads
  // them. Dropping the old counter keeps the previous run's total out of this one. Extensions do
  // not come through here, so the reported time spans the whole run, pauses included.
  DB::SetLong(std::string("StartTicks_") + ModeName(), GlobalVars::TimeNow().Ticks());
  DB::DeleteKey(std::string("DB_Tasks_") + ModeName());
}

void TimeMergeLogic::AnalyticsFinish() {
  ITimeMergeHost* host = Host();
  if (!host) return;
  const int64_t start = DB::GetLong(std::string("StartTicks_") + ModeName());
  // A missing start time reads as 0 and is reported as no duration, not as the full tick count.
  const int32_t t = start == 0 ? 0 : host->AnalyticsTime(GlobalVars::TimeNow().Ticks() - start);
  const int32_t finish = DB::GetInt(std::string("DB_Tasks_") + ModeName());
  const int32_t score = userMergeData ? userMergeData->Score : 0;
  if (challengeMode)
    host->TrackActicityFinish("TimeMergeChallenge", TimeMergeManager::GetPlayTime(TimeMergeManager::TimeMergeChallenge),
                              finish, score, challengeCost, challengeWin ? 1 : 0, t, challengeCost > 0);
  else
    host->TrackActicityFinish("TimeMerge", 0, finish, score, 0, userMergeData && userMergeData->GetLevel() > 0 ? 1 : 0,
                              t, false);
}

// CollectItem calls this for each item it takes, so the stored figure counts collected items and
// not whole tasks.
void TimeMergeLogic::AnalyticsFinishTask() {
  const std::string key = std::string("DB_Tasks_") + ModeName();
  DB::SetInt(key, DB::GetInt(key) + 1);
}

}  // namespace lk
