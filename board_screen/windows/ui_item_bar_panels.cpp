/*
 * Draws the item bar's event panels: battle pass, weekly challenge, merge race, dance party and
 * ranking. Constructors find the widgets by child name, Refresh redraws them from the event's
 * seam, and Update only keeps the countdown text current while the panel is shown. Progress and
 * effect methods animate towards the seam's current values and report through a completion
 * callback, which also has to run when a widget or seam is missing, because bar flows wait for it.
 * The factory at the end picks the panel type for a banner.
 */
#include "board_screen/windows/ui_item_bar_panels.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "board/game_utils.h"
#include "board_screen/view/board_screen_seams.h"
#include "board_screen/windows/task_strip_seams.h"
#include "board_screen/windows/template_parts.h"
#include "board_screen/windows/ui_merge_item_bar.h"
#include "engine/legacy_animation.h"
#include "engine/scene_manager.h"
#include "engine/tween.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/animation_extensions.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "framework/state.h"
#include "framework/timer.h"
#include "ui/game_audio_manager.h"
#include "ui/number_effect.h"

namespace lk {

namespace {

using template_parts::Child;
using template_parts::ChildComponent;
using Action = ItemBarPanel::Action;

// Seconds for a full sweep of a bar. The battle pass scales it by the distance to fill; the race
// bar and the counting numbers use it whole.
constexpr float kFillSeconds = 0.8f;

// These lookups give null when the event has no implementation registered, so the result is
// checked before use.
IItemBarBattlePass* Bp() { return Seam<IItemBarBattlePass>::Find(); }
IItemBarWeekChallenge* Week() { return Seam<IItemBarWeekChallenge>::Find(); }
IItemBarMergeRace* Race() { return Seam<IItemBarMergeRace>::Find(); }
IItemBarDanceParty* Dance() { return Seam<IItemBarDanceParty>::Find(); }
IItemBarRanking* Ranking() { return Seam<IItemBarRanking>::Find(); }

std::string L(std::string_view key) { return LocalizationManager::GetLocalizationStr(key); }
// Replaces only the first {0}. "Merge {0} times" with "3" gives "Merge 3 times"; a text without
// the placeholder comes back unchanged.
std::string Format(std::string_view key, const std::string& arg) {
  std::string text = L(key);
  const size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, arg);
  return text;
}
std::string Lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char can hold.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The small helpers from here on accept null, so a panel whose layout lacks a child still works
// with the rest.
void Show(engine::Transform* t, bool on) {
  if (t) AppExtensions::SetActive(t->gameObject(), on);
}
template <typename C>
void Show(C* c, bool on) {
  if (c) AppExtensions::SetActive(c->gameObject(), on);
}
void Write(engine::Text* text, const std::string& s) {
  if (text) text->SetText(s);
}
void Fill(engine::Image* image, float v) {
  if (image) image->SetFillAmount(v);
}
engine::Vector3 WorldPos(const engine::Transform* t) { return t ? t->position() : engine::Vector3{0, 0, 0}; }

engine::LegacyAnimation* AnimOf(engine::Transform* t) {
  return t ? t->gameObject()->GetComponent<engine::LegacyAnimation>() : nullptr;
}

// Plays a named clip and calls `done` once when it ends; without a clip player it ends at once.
void PlayClip(engine::LegacyAnimation* anim, const std::string& clip, float delay, Action done) {
  Action once = SafeCall::Once(std::move(done));
  std::shared_ptr<AnimationItem> item = anim ? AnimationExtensions::CustomPlay(anim, clip) : nullptr;
  if (!item) {
    if (once) once();
    return;
  }
  // Delay and completion are set before Start, so the callback is in place however short the clip
  // is.
  item->SetDelay(delay).OnComplete([once] {
    if (once) once();
  });
  item->Start();
}

void PlayAgileOn(engine::GameObject* obj, const std::string& agile, Action done) {
  StripAnim a;
  a.kind = StripAnim::Kind::OnObject;
  a.agile = agile;
  a.object = obj;
  a.onComplete = std::move(done);
  ITaskStripPlayer::Get().Play(std::move(a));
}

}  // namespace

// ---- the shared panel ----

ItemBarPanel::ItemBarPanel(engine::Transform* root, UIMergeItemBar* bar) : transform(root), m_bar(bar) {}

void ItemBarPanel::SetActive(bool active) { Show(transform, active); }
// A panel without a root counts as hidden, which also stops its Update.
bool ItemBarPanel::Active() const { return transform && transform->gameObject()->activeSelf(); }

// Called from Update, so the text is touched only when the value differs from the last one
// written. The flag lets the first value through even if it equals the initial m_lastTime. There
// is one remembered value per panel, so a panel can use this for a single text only.
void ItemBarPanel::WriteTime(engine::Text* text, const std::string& value) {
  if (!text || (m_timeWritten && value == m_lastTime)) return;
  m_lastTime = value;
  m_timeWritten = true;
  text->SetText(value);
}

// Clicks are registered through the bar window; a panel made without a bar gets none.
void ItemBarPanel::AddClick(engine::Button* button, Action action) {
  if (button && m_bar) m_bar->AddClickEvent(button, std::move(action));
}

// Finds the children the race, dance and ranking panels have in common. Those not found stay null.
ItemBarTimedPanel::ItemBarTimedPanel(engine::Transform* root, UIMergeItemBar* bar) : ItemBarPanel(root, bar) {
  m_timeBG = Child(root, "TimeBg");
  m_textTime = ChildComponent<engine::Text>(root, "TimeText");
  m_progressBG = Child(root, "ProgressBg");
  m_imageProgress = ChildComponent<engine::Image>(root, "Progress");
  m_textProgress = ChildComponent<engine::Text>(root, "ProgressText");
  m_textProgress1 = ChildComponent<engine::Text>(root, "ProgressText_1");
}

// ---- battle pass ----

UIBattlePassItem::UIBattlePassItem(engine::Transform* root, UIMergeItemBar* bar) : ItemBarPanel(root, bar) {
  aim = Child(root, "Aim");
  progress = ChildComponent<engine::Image>(root, "Progress");
  progressText = ChildComponent<engine::Text>(root, "ProgressText");
  timeText = ChildComponent<engine::Text>(root, "TimeText");
  levelText = ChildComponent<engine::Text>(root, "LvText");
  bpBtn = ChildComponent<engine::Button>(root, "Button");
  redDot = Child(root, "RedDot");
  redDotText = ChildComponent<engine::Text>(root, "DotCount");
  AddClick(bpBtn, [] {
    if (auto* bp = Bp()) bp->PopBattlePass();
  });
}

// Draws level, progress, countdown target and dots from the pass's final values. A finished pass
// shows the maximum text and a full bar in place of experience. Nothing changes while the pass is
// inactive.
void UIBattlePassItem::Refresh() {
  IItemBarBattlePass* bp = Bp();
  if (!bp || !bp->IsActive()) return;
  const int32_t level = bp->Level();
  Write(levelText, std::to_string(level));
  if (bp->FinishPass()) {
    Write(progressText, L("UI_Max"));
    Fill(progress, 1);
  } else {
    Fill(progress, bp->GetLevelProgress());
    Write(progressText, std::to_string(bp->Exp()) + "/" + std::to_string(bp->GetNextLevelExp(level)));
  }
  // If the collect animation was left disabled, it is enabled and set to its first frame, so the
  // target does not stay in the pose where it stopped.
  if (engine::LegacyAnimation* anim = AnimOf(aim); anim && !anim->enabled) {
    anim->enabled = true;
    AnimationExtensions::SetToFrame(anim, "Ani_Pass_collect", 0);
  }
  // The bar's tab dot first; the panel's own dot follows even while the bar has no pass tab.
  if (m_bar) m_bar->RefreshBpTab();
  RefreshDot();
}

// The dot shows the number of rewards waiting to be collected and disappears below one; a missing
// pass counts as zero.
void UIBattlePassItem::RefreshDot() {
  IItemBarBattlePass* bp = Bp();
  const int32_t n = bp ? bp->WaittingCollectRewardCount() : 0;
  if (n < 1) {
    Show(redDot, false);
    return;
  }
  Show(redDot, true);
  Write(redDotText, std::to_string(n));
}

void UIBattlePassItem::Update() {
  if (!Active()) return;
  if (IItemBarBattlePass* bp = Bp()) WriteTime(timeText, bp->GetDeltaTime());
}

// Moves the bar from its present fill to the target and then calls `then`. Without an image, or
// with no time to spend, the value is set and `then` runs at once, so a chain of fills goes on
// past a step of zero length.
void UIBattlePassItem::TweenFill(float to, float seconds, Action then) {
  if (!progress || seconds <= 0) {
    Fill(progress, to);
    if (then) then();
    return;
  }
  engine::Image* image = progress;
  engine::TweenManager::Main()
      .To([image] { return image->fillAmount(); }, [image](float v) { image->SetFillAmount(v); }, to, seconds)
      .OnComplete(std::move(then));
}

void UIBattlePassItem::PlayProgress(Action onComplete) {
  Action done = SafeCall::Once(std::move(onComplete));
  // The caller is told first; the refresh after it then writes the final level and texts.
  auto finish = [this, done] {
    if (done) done();
    Refresh();
  };
  IItemBarBattlePass* bp = Bp();
  if (!bp) {
    finish();
    return;
  }
  // The old level stays on the panel during the animation; the refresh in `finish` replaces it.
  Write(levelText, std::to_string(bp->TmpLevel()));
  const float f = bp->GetTmpProgress();
  const float end = bp->GetLevelProgress();
  Fill(progress, f);
  if (bp->TmpLevel() < bp->Level()) {
    // One wrap is shown however many levels were gained.
    TweenFill(1, (1 - f) * kFillSeconds, [this, end, finish] {
      Fill(progress, 0);
      TweenFill(end, end * kFillSeconds, finish);
    });
  } else {
    // If the end is not above the start, the time is zero or negative and TweenFill sets the value
    // directly.
    TweenFill(end, (end - f) * kFillSeconds, finish);
  }
}

// ---- weekly challenge ----

UIWeeklyItem::UIWeeklyItem(engine::Transform* root, UIMergeItemBar* bar) : ItemBarPanel(root, bar) {
  progress = ChildComponent<engine::Image>(root, "Progress");
  progressText = ChildComponent<engine::Text>(root, "ProgressText");
  timeText = ChildComponent<engine::Text>(root, "TimeText");
  box = ChildComponent<engine::Image>(root, "BoxImg");
  openBtn = ChildComponent<engine::Button>(root, "OpenButton");
  collectBtn = ChildComponent<engine::Button>(root, "CollectButton");
  // The panel's own reward and count are its direct children; the boards have their own.
  for (int i = 0; root && i < root->childCount(); ++i) {
    engine::Transform* c = root->GetChild(i);
    if (c->gameObject()->name() == "Reward") rewardImg = c->gameObject()->GetComponent<engine::Image>();
    if (c->gameObject()->name() == "RewardCount") rewardCount = c->gameObject()->GetComponent<engine::Text>();
  }
  // Both boards are made even if their child is missing, with a null root, so the panel can use
  // the two pointers without checking them.
  taskBoard = std::make_unique<FinishTaskBoard>(Child(root, "FinishTaskBoard"), this);
  weekBoard = std::make_unique<WeekBoard>(Child(root, "WeekTaskBoard"), this);
  AddClick(openBtn, [] {
    if (auto* w = Week()) w->PopWeekChallenge();
  });
  // The refresh after collecting moves the panel out of the state that shows the collect button.
  AddClick(collectBtn, [this] {
    if (auto* w = Week()) w->GetDailyChallengeRewrad();
    Refresh();
  });
}

// Star and task targets are divided by the difficulty and rounded up: a need of 10 at 1.5 gives 7.
// Other types, and a difficulty of zero or less, keep the need as it is.
int32_t UIWeeklyItem::TargetOf(const ChallengeItem& item, float difficultyTime) {
  using T = ChallengeItem::Type;
  if ((item.type == T::GetStar || item.type == T::FinishTask) && difficultyTime > 0)
    return static_cast<int32_t>(std::ceil(static_cast<float>(item.needCount) / difficultyTime));
  return item.needCount;
}

// Picks one of three views: the count towards the first ladder, the reward of the task now being
// played once the daily reward is collected, or a full bar with the collect button in between.
// Each view sets the box, the reward picture and both buttons, so nothing is left over from the
// previous one.
void UIWeeklyItem::Refresh() {
  IItemBarWeekChallenge* w = Week();
  if (!w || !w->IsActive()) return;
  // Hides both boards, so a refresh during a finished-task show takes them off the panel.
  Show(taskBoard->trans, false);
  Show(weekBoard->trans, false);
  const int32_t ladder = w->FirstLadderCount();
  if (w->IsFirstLadder()) {
    Show(box, true);
    Show(rewardImg, false);
    Show(collectBtn, false);
    Show(openBtn, true);
    const int32_t done = w->FinishedCount();
    // An empty ladder gives an empty bar instead of a division by zero; 3 of 5 fills it to 0.6.
    Fill(progress, ladder > 0 ? static_cast<float>(done) / static_cast<float>(ladder) : 0);
    Write(progressText, std::to_string(done) + "/" + std::to_string(ladder));
  } else if (w->CollectedDailyReward()) {
    Show(rewardImg, true);
    // The first playing task supplies the picture and reads 0/1. With none left the panel reads
    // 1/1 with a full bar and no reward picture.
    const std::vector<ChallengeItem> playing = w->GetPlayingTask();
    if (!playing.empty()) {
      if (rewardImg) AppExtensions::SetSprite(rewardImg, playing.front().rewards.GetIconStr());
      Write(rewardCount, playing.front().rewards.GetCountStr());
      Write(progressText, "0/1");
      Fill(progress, 0);
    } else {
      Show(rewardImg, false);
      Write(progressText, "1/1");
      Fill(progress, 1);
    }
    Show(collectBtn, false);
    Show(openBtn, true);
    Show(box, false);
  } else {
    // The ladder is complete but the daily reward is not collected yet, so collecting is the only
    // button offered.
    Show(box, true);
    Show(rewardImg, false);
    Show(collectBtn, true);
    Show(openBtn, false);
    Fill(progress, 1);
    Write(progressText, std::to_string(ladder) + "/" + std::to_string(ladder));
  }
}

void UIWeeklyItem::Update() {
  if (!Active()) return;
  if (IItemBarWeekChallenge* w = Week()) WriteTime(timeText, w->GetDayTimeStr());
}

// A single reward that is not a merge item flies to the resource panel. Several rewards, a merge
// item or a null first entry play a claim animation on the icon instead. Static, so the delayed
// calls that use it need no board or panel object.
void UIWeeklyItem::FlyReward(const MergeRewards& rewards, engine::Image* from) {
  if (rewards.mergeRewards.empty() || !from) return;
  const auto& first = rewards.mergeRewards.front();
  if (rewards.mergeRewards.size() > 1 || !first || first->type == MergeReward::RewardType::MergeItem) {
    engine::Transform* parent = from->transform()->parent();
    // A copy is animated so that the board's own icon stays in place for the next show; the copy
    // is destroyed when its animation ends.
    engine::GameObject* copy = engine::Scene::Main().Instantiate(from->gameObject(), parent);
    copy->transform()->SetLocalPosition(from->transform()->localPosition());
    // The copy may already have been destroyed together with its parent when the animation ends,
    // so it is held by a reference that can be tested.
    engine::Ref<engine::GameObject> held(copy);
    PlayAgileOn(copy, "UIBattlePass_ClaimReward", [held] {
      if (engine::GameObject* g = held.get()) engine::Scene::Main().Destroy(g);
    });
    return;
  }
  if (auto* parts = Seam<IBoardScreenParts>::Find())
    parts->ResPanelPlayCollectEffect(from->transform(), first->type, first->count, nullptr, false, 0, true);
}

UIWeeklyItem::FinishTaskBoard::FinishTaskBoard(engine::Transform* root, UIWeeklyItem* owner)
    : trans(root), m_owner(owner) {
  rewardIcon = ChildComponent<engine::Image>(root, "Reward");
  scoreIcon = Child(root, "WeekIcon");
  f_rewardCount = ChildComponent<engine::Text>(root, "RewardCount");
  f_scoreCount = ChildComponent<engine::Text>(root, "ScoreCount");
  f_progress = ChildComponent<engine::Text>(root, "FinishProgressText");
  tip = ChildComponent<engine::Text>(root, "FinishTaskTip_0");
  tip1 = ChildComponent<engine::Text>(root, "FinishTaskTip_1");
}

// Fills the board for one finished task. The item is kept because ShowTaskBoard takes its rewards
// from it.
void UIWeeklyItem::FinishTaskBoard::Refresh(const ChallengeItem& item) {
  challengeItem = item;
  if (rewardIcon) AppExtensions::SetSprite(rewardIcon, item.rewards.GetIconStr());
  Write(f_rewardCount, item.rewards.GetCountStr());
  IItemBarWeekChallenge* w = Week();
  // The score is shown while a week gift can still be reached, and also while the effect of the
  // last gift is waiting to be played.
  const bool showScore = w && (!w->CollectedAllWeekGift() || w->WaittingPlayWeekGiftEffect());
  Show(scoreIcon, showScore);
  if (showScore) Write(f_scoreCount, std::to_string(item.weekCoinCount));
  const int32_t n = TargetOf(item, w ? w->DifficultyTime() : 1);
  static constexpr const char* kTips[] = {"UIWeekChallenge_SpendTip", "UIWeekChallenge_StarTip",
                                          "UIWeekChallenge_MergeTip", "UIWeekChallenge_TaskTip"};
  // The type is used as an index into both tip tables, so their order must follow the enum. A
  // value outside 0 to 3 gives an empty tip.
  const int32_t t = static_cast<int32_t>(item.type);
  // One merge or one order reads "Merge once", "Finish 1 order".
  static constexpr const char* kTipsOne[] = {"UIWeekChallenge_SpendTip", "UIWeekChallenge_StarTip",
                                             "UIWeekChallenge_MergeTip_One", "UIWeekChallenge_TaskTip_One"};
  const std::string tipText =
      t >= 0 && t < 4 ? Format(n == 1 ? kTipsOne[t] : kTips[t], std::to_string(n)) : std::string();
  // The task is finished, so both numbers are the target: a target of 7 reads 7/7.
  Write(f_progress, std::to_string(n) + "/" + std::to_string(n));
  Write(tip, tipText);
  Write(tip1, tipText);
}

// Opens the board and closes it again. After 0.9 seconds the reward flies off and the first
// callback runs; the second runs when the opening animation ends. Without a board both run at
// once, in that order.
void UIWeeklyItem::FinishTaskBoard::ShowTaskBoard(Action onBgTrunGreen, Action onComplete) {
  Action green = SafeCall::Once(std::move(onBgTrunGreen));
  Action done = SafeCall::Once(std::move(onComplete));
  if (!trans) {
    if (green) green();
    if (done) done();
    return;
  }
  // Copied because the delayed call may run after the board has been filled with another task.
  const MergeRewards rewards = challengeItem.rewards;
  engine::Image* icon = rewardIcon;
  Timer::AddDelayFunc(0.9f, [rewards, icon, green] {
    FlyReward(rewards, icon);
    if (green) green();
  });
  PlayAgileOn(trans->gameObject(), "FinishTaskBoard_Open", [this, done] {
    // Hide only schedules the closing, so `done` does not wait until the board is gone.
    Hide();
    if (done) done();
  });
}

// Completion follows the score's flight rather than the board's animation: `done` is handed to the
// flight, and the board gets no completion of its own. Without a board the flight starts right
// away, from the icon's position or the origin.
void UIWeeklyItem::FinishTaskBoard::ShowWithWeekBoard(engine::Vector3 scorePos, Action onComlete) {
  Action done = SafeCall::Once(std::move(onComlete));
  engine::Transform* icon = scoreIcon;
  ShowTaskBoard(
      [icon, scorePos, done] {
        StripAnim a;
        a.kind = StripAnim::Kind::Carrier;
        a.agile = "CoinFlyEffect";
        a.sprite = "a_weekchallenge_score";
        a.move = true;
        a.from = WorldPos(icon);
        a.to = scorePos;
        a.onComplete = done;
        ITaskStripPlayer::Get().Play(std::move(a));
      },
      nullptr);
}

// Leaves the board up for another 0.75 seconds, plays the closing animation and only then
// deactivates it, as deactivating earlier would cut the animation off. The object is tested again
// after both waits.
void UIWeeklyItem::FinishTaskBoard::Hide() {
  if (!trans) return;
  engine::Ref<engine::GameObject> held(trans->gameObject());
  Timer::AddDelayFunc(0.75f, [held] {
    engine::GameObject* g = held.get();
    if (!g) return;
    PlayAgileOn(g, "FinishTaskBoard_Hide", [held] {
      if (engine::GameObject* h = held.get()) AppExtensions::SetActive(h, false);
    });
  });
}

UIWeeklyItem::WeekBoard::WeekBoard(engine::Transform* root, UIWeeklyItem* owner) : trans(root), m_owner(owner) {
  anim = AnimOf(root);
  weekProgress = Child(root, "WeekProgress");
  weekProgressTextFront = ChildComponent<engine::Text>(root, "WeekProgressTextFront");
  weekProgressTextBack = ChildComponent<engine::Text>(root, "WeekProgressTextBack");
  rewardIcon = ChildComponent<engine::Image>(root, "RewardIcon");
  rewardCount = ChildComponent<engine::Text>(root, "RewardCount");
  scoreIcon = Child(root, "Icon");
}

// Finds the stretch of the week ladder that the bar covers. While a gift effect is pending that is
// the stretch just completed, otherwise the one in progress. With needs of 10, 30 and 60 and 30
// just reached, pending gives 10 to 30 and not pending gives 30 to 60.
UIWeeklyItem::WeekBoard::Bounds UIWeeklyItem::WeekBoard::GetBounds(bool pending) const {
  Bounds b;
  IItemBarWeekChallenge* w = Week();
  if (!w) return b;
  const std::vector<ItemBarWeekReward> all = w->WeekRewards();
  std::optional<ItemBarWeekReward> lower = pending ? w->GetLastWeekChallenge(2) : w->GetLastWeekChallenge(1);
  std::optional<ItemBarWeekReward> upper = pending ? w->GetLastWeekChallenge(1) : w->GetNextWeekChallenge();
  // Without a lower reward the base keeps its default, except when all gifts are collected: then
  // it is the last but one, which is 30 for needs of 10, 30 and 60.
  if (lower)
    b.base = lower->needCount;
  else if (w->CollectedAllWeekGift() && all.size() >= 2)
    b.base = all[all.size() - 2].needCount;
  // Past the end of the ladder the last reward closes the stretch.
  if (upper)
    b.upper = *upper;
  else if (!all.empty())
    b.upper = all.back();
  return b;
}

// Shows the week progress as it was before this task. Once all gifts are collected and no effect
// is waiting, the board is hidden instead.
void UIWeeklyItem::WeekBoard::ShowWeekBoard(const ChallengeItem& item) {
  challengeItem = item;
  IItemBarWeekChallenge* w = Week();
  if (!w || (w->CollectedAllWeekGift() && !w->WaittingPlayWeekGiftEffect())) {
    Show(trans, false);
    return;
  }
  Show(trans, true);
  // Filled before the opening clip, so the old values are not seen.
  RefreshWeekBoard();
  if (anim) PlayClip(anim, "Ani_UIChallengeTask_Show", 0, nullptr);
}

void UIWeeklyItem::WeekBoard::RefreshWeekBoard() {
  IItemBarWeekChallenge* w = Week();
  if (!w) return;
  const Bounds b = GetBounds(w->WaittingPlayWeekGiftEffect());
  if (rewardIcon) AppExtensions::SetSprite(rewardIcon, b.upper.rewards.GetIconStr());
  Write(rewardCount, b.upper.rewards.GetCountStr());
  // The task's own coins are taken off again, so the board opens at the old count and PlayEffect
  // can raise it. With 25 coins, 5 of them from this task, and a stretch from 10 to 30, it reads
  // 10 of 20 and the bar is half full.
  const int32_t shown = w->WeekCoin() - challengeItem.weekCoinCount;
  const int32_t span = b.upper.needCount - b.base;
  Write(weekProgressTextFront, std::to_string(shown - b.base));
  Write(weekProgressTextBack, std::to_string(span));
  const float width = span > 0 ? static_cast<float>(shown - b.base) / static_cast<float>(span) * kWeekBarWidth : 0;
  if (weekProgress) weekProgress->SetSizeDelta({width, kWeekBarHeight});
}

// The first position read is kept, so later flights aim at the same point even while the board is
// moving. A zero vector means it has not been read yet.
engine::Vector3 UIWeeklyItem::WeekBoard::GetScoreIconPos() {
  const engine::Vector3 zero{0, 0, 0};
  if (tmp_scorePos == zero) tmp_scorePos = WorldPos(scoreIcon);
  return tmp_scorePos;
}

// Raises the number and the bar to the present coin count, lets the gift fly if one was pending,
// and then hides the board. `done` is handed on to HideWeekBoard, so it runs only after the board
// is closed.
void UIWeeklyItem::WeekBoard::PlayEffect(Action onComplete) {
  Action done = SafeCall::Once(std::move(onComplete));
  IItemBarWeekChallenge* w = Week();
  if (!w || (w->CollectedAllWeekGift() && !w->WaittingPlayWeekGiftEffect())) {
    HideWeekBoard(done);
    return;
  }
  // Kept in a local because the seam's flag is cleared just below, while the end of the tween
  // still needs to know whether a gift was pending.
  const bool pending = w->WaittingPlayWeekGiftEffect();
  const Bounds b = GetBounds(pending);
  if (pending) w->ClearWaittingPlayWeekGiftEffect();
  const int32_t span = b.upper.needCount - b.base;
  const int32_t reached = w->WeekCoin() - b.base;
  // Capped at the length of the stretch: 25 coins reached on a stretch of 20 show 20 and a full
  // bar, as the surplus belongs to the next stretch.
  const int32_t number = std::min(span, reached);
  if (weekProgressTextFront) GameExtensions::DONumber(weekProgressTextFront, static_cast<float>(number), kFillSeconds);
  const engine::Vector2 target{span > 0 ? static_cast<float>(number) / static_cast<float>(span) * kWeekBarWidth : 0,
                               kWeekBarHeight};
  // Without a bar, or with the bar already at its target width, there is nothing to animate and
  // the board closes at once.
  if (!weekProgress || weekProgress->sizeDelta() == target) {
    HideWeekBoard(done);
    return;
  }
  engine::Transform* bar = weekProgress;
  const MergeRewards rewards = b.upper.rewards;
  engine::Image* icon = rewardIcon;
  engine::TweenManager::Main()
      .To([bar] { return bar->sizeDelta(); }, [bar](engine::Vector2 v) { bar->SetSizeDelta(v); }, target, 1.0f)
      .OnComplete([this, pending, rewards, icon, done] {
        if (pending) FlyReward(rewards, icon);
        HideWeekBoard(done);
      });
}

void UIWeeklyItem::WeekBoard::HideWeekBoard(Action onComplete) {
  Action done = SafeCall::Once(std::move(onComplete));
  // A missing or already hidden board has no clip to wait for, so the caller is told right away.
  if (!trans || !trans->gameObject()->activeSelf()) {
    if (done) done();
    return;
  }
  engine::Ref<engine::GameObject> held(trans->gameObject());
  // The delay of half a second leaves the final values visible for a moment. The board is
  // deactivated before `done`, so whatever follows finds it hidden.
  PlayClip(anim, "Ani_UIChallengeTask_Hide", 0.5f, [held, done] {
    if (engine::GameObject* g = held.get()) AppExtensions::SetActive(g, false);
    if (done) done();
  });
}

// ---- merge race ----

UIMergeRaceItem::UIMergeRaceItem(engine::Transform* root, UIMergeItemBar* bar) : ItemBarTimedPanel(root, bar) {
  m_animation = AnimOf(root);
  m_buttonInfo = ChildComponent<engine::Button>(root, "Button");
  m_imageStar = ChildComponent<engine::Image>(root, "Star");
  m_imageRank = ChildComponent<engine::Image>(root, "ImageRank");
  m_maskTip = Child(root, "Mask_1");
  m_textRank = ChildComponent<engine::Text>(root, "TextRank");
  m_textRankTip = ChildComponent<engine::Text>(root, "TextRankTip");
  m_emojiIcon = ChildComponent<engine::Image>(root, "EmojiIcon");
  // The mask belongs to the rank message and stays hidden until PlayRankTip shows it.
  Show(m_maskTip, false);
  AddClick(m_buttonInfo, [] {
    if (auto* r = Race()) r->PopMergeRace();
  });
}

// Redraws the race panel and works out what has changed since the last refresh; a change sets a
// flag and starts the effect that uses it. Only one refresh is open at a time: calls arriving
// during an effect are queued and run from OnRefreshComplete.
void UIMergeRaceItem::Refresh() {
  IItemBarMergeRace* race = Race();
  if (!race || !race->IsActive()) return;
  if (m_refreshing) {
    m_queue.push_back([this] { Refresh(); });
    return;
  }
  m_refreshing = true;
  const int32_t score = race->GetPlayerScore();
  // Zero marks a value not seen yet. The first score and rank are taken as the starting point, so
  // the first refresh does not announce them as a change.
  if (m_lastScore == 0) m_lastScore = score;
  const int32_t rank = race->GetPlayerRank();
  if (m_lastRank == 0) m_lastRank = rank;
  Show(m_timeBG, true);
  Show(m_progressBG, true);
  // Ranks from 4 on share one picture: rank 7 uses paiming_4.
  if (m_imageRank) AppExtensions::SetSprite(m_imageRank, "paiming_" + std::to_string(std::min(rank, 4)));
  Write(m_textRank, std::to_string(rank));
  Write(m_textProgress1, race->GetTotalProgressStr());

  bool start = false;
  // Processing forgets the remembered score and rank, so the first refresh after it takes new
  // starting values instead of comparing with old ones.
  if (race->IsProcessing()) {
    m_needPlayFinish = true;
    m_lastScore = 0;
    m_lastRank = 0;
    start = true;
  } else if (rank == m_lastRank || m_lastRank < 1) {
    if (score != m_lastScore) {
      m_needPlayStar = true;
      m_lastScore = score;
      start = true;
    }
  } else {
    // A change while a popup shows is taken as seen: it is not animated later either.
    if (!App::Instance || !App::Instance->CurentState() || !App::Instance->CurentState()->UI().CurrentPop()) {
      // A larger number is a worse place: going from 2 to 5 plays the "down" message, from 5 to 2
      // the "up" one.
      if (rank > m_lastRank)
        m_needPlayDown = true;
      else
        m_needPlayUp = true;
      start = true;
    }
    m_lastRank = rank;
  }
  // When a star effect is due, the bar and the score keep their old values, because PlayEffect
  // animates from them to the new ones.
  if (!m_needPlayStar) {
    Fill(m_imageProgress, race->GetPlayerProgress());
    Write(m_textProgress, std::to_string(race->GetPlayerScore()));
  }
  // With no effect to play the refresh closes here; otherwise it stays open until the effect
  // closes it.
  if (!start) {
    OnRefreshComplete();
    return;
  }
  // Through the bar the effect becomes a flow and takes its turn with the other sequences; without
  // a bar it is played directly.
  if (m_bar)
    m_bar->StartRaceFlow();
  else
    PlayEffect(nullptr);
}

// Covers the panel with the rank message while its clip plays. The refresh is closed before the
// caller is told, so the panel is ready again when the flow moves on.
void UIMergeRaceItem::PlayRankTip(bool up, Action onComplete) {
  Show(m_maskTip, true);
  Write(m_textRankTip, L(up ? "UI_MergeRace_RankUp" : "UI_MergeRace_RankDown"));
  if (m_emojiIcon) AppExtensions::SetSprite(m_emojiIcon, up ? "emoji_deyi" : "emoji_angry");
  GameAudioManager::PlaySound("sound_mergerace_rank");
  PlayClip(m_animation, up ? "Ani_RaceTaskItem_RankTip_Win" : "Ani_RaceTaskItem_RankTip_Lose", 0, [this, onComplete] {
    Show(m_maskTip, false);
    OnRefreshComplete();
    if (onComplete) onComplete();
  });
}

// Plays one effect per call, in the order finish, rank up, rank down, star; a flag further down
// stays set for a later call. Every path has to reach OnRefreshComplete, because otherwise
// m_refreshing stays set and later refreshes only pile up in the queue.
void UIMergeRaceItem::PlayEffect(Action onComplete) {
  Action done = SafeCall::Once(std::move(onComplete));
  auto end = [this, done] {
    OnRefreshComplete();
    if (done) done();
  };
  if (m_needPlayFinish) {
    m_needPlayFinish = false;
    end();
  } else if (m_needPlayUp) {
    m_needPlayUp = false;
    PlayRankTip(true, done);
  } else if (m_needPlayDown) {
    m_needPlayDown = false;
    PlayRankTip(false, done);
  } else if (m_needPlayStar) {
    m_needPlayStar = false;
    IItemBarMergeRace* race = Race();
    const float target = race ? race->GetPlayerProgress() : 0;
    if (race && m_textProgress)
      GameExtensions::DONumber(m_textProgress, static_cast<float>(race->GetPlayerScore()), kFillSeconds);
    if (m_animation) PlayClip(m_animation, "Ani_RaceTaskItem_Star", 0, nullptr);
    // The star effect ends with the fill tween, not with the clip or the number, so without a bar
    // image it has to end here.
    if (!m_imageProgress) {
      end();
      return;
    }
    engine::Image* image = m_imageProgress;
    engine::TweenManager::Main()
        .To([image] { return image->fillAmount(); }, [image](float v) { image->SetFillAmount(v); }, target,
            kFillSeconds)
        .OnComplete(end);
  } else {
    end();
  }
}

// The flag is cleared before the next queued refresh runs, since that refresh would otherwise
// queue itself again. The refresh is taken out of the queue before the call, because the call may
// add or remove entries. Once the queue is empty the race gets its chance to show the finish.
void UIMergeRaceItem::OnRefreshComplete() {
  m_refreshing = false;
  if (!m_queue.empty()) {
    Action next = std::move(m_queue.front());
    m_queue.pop_front();
    next();
    return;
  }
  if (IItemBarMergeRace* race = Race()) race->TryPopFinish();
}

engine::Vector3 UIMergeRaceItem::GetStarPos() const {
  return m_imageStar ? WorldPos(m_imageStar->transform()) : engine::Vector3{0, 0, 0};
}

void UIMergeRaceItem::PlayFinish(Action onComplete) {
  m_needPlayFinish = false;
  if (onComplete) onComplete();
}

void UIMergeRaceItem::Update() {
  if (!Active()) return;
  if (IItemBarMergeRace* race = Race()) WriteTime(m_textTime, race->GetCountdownStr());
}

// ---- dance party ----

UIDancePartyItem::UIDancePartyItem(engine::Transform* root, UIMergeItemBar* bar) : ItemBarTimedPanel(root, bar) {
  m_buttonOpen = ChildComponent<engine::Button>(root, "Button");
  // The progress background can carry a button of its own, which does the same as the main one.
  m_buttonInfo = m_progressBG ? m_progressBG->gameObject()->GetComponent<engine::Button>() : nullptr;
  m_dotBg = Child(root, "Dot");
  m_dotText = ChildComponent<engine::Text>(m_dotBg, "DotCount");
  AddClick(m_buttonOpen, [this] { Enter(); });
  AddClick(m_buttonInfo, [this] { Enter(); });
}

void UIDancePartyItem::Enter() {
  IItemBarDanceParty* d = Dance();
  if (!d) return;
  d->EnterGame();
  d->SetHudOpen(false);
}

// The dot with the stored count is hidden below one. Progress is written in two texts, the
// completed count and "/" with the total, so 3 of 8 is "3" followed by "/8".
void UIDancePartyItem::Refresh() {
  IItemBarDanceParty* d = Dance();
  if (!d || !d->IsActive()) return;
  const int32_t n = d->GetStoreCount();
  Show(m_dotBg, n >= 1);
  if (n >= 1) Write(m_dotText, std::to_string(n));
  Fill(m_imageProgress, d->GetTaskProcess());
  Show(m_timeBG, true);
  Show(m_progressBG, true);
  Write(m_textProgress, std::to_string(d->CompleteTaskCount()));
  Write(m_textProgress1, "/" + std::to_string(d->TotalTaskCount()));
}

void UIDancePartyItem::Update() {
  if (!Active()) return;
  if (IItemBarDanceParty* d = Dance()) WriteTime(m_textTime, d->GetCountdownStr());
}

// Nothing is animated here, but the callback still runs so that a waiting caller goes on.
void UIDancePartyItem::PlayEffect(Action onComplete) {
  if (onComplete) onComplete();
}

// ---- ranking ----

UIRankingItem::UIRankingItem(engine::Transform* root, UIMergeItemBar* bar) : ItemBarTimedPanel(root, bar) {
  m_buttonOpen = ChildComponent<engine::Button>(root, "Button");
  m_buttonInfo = m_progressBG ? m_progressBG->gameObject()->GetComponent<engine::Button>() : nullptr;
  m_collectIcon = ChildComponent<engine::Image>(root, "collectIcon");
  m_collectBg = ChildComponent<engine::Image>(root, "Bg");
  m_dotBg = Child(root, "Dot");
  m_dotText = ChildComponent<engine::Text>(m_dotBg, "DotCount");
  auto open = [] {
    if (auto* r = Ranking()) r->PopRanking();
  };
  AddClick(m_buttonOpen, open);
  AddClick(m_buttonInfo, open);
}

void UIRankingItem::Refresh() {
  IItemBarRanking* r = Ranking();
  // Once the ranking has finished, the panel keeps what it last showed.
  if (!r || !r->IsActive() || r->IsFinish()) return;
  // One dot covers both kinds of unclaimed reward, for progress and for ranking.
  Show(m_dotBg, r->IsNeedClaimProgressReward() || r->IsNeedClaimRankingRewards());
  Show(m_timeBG, true);
  Show(m_progressBG, true);
  const std::string id = Lower(r->GetCurrentIdentifier());
  if (m_collectIcon) AppExtensions::SetSprite(m_collectIcon, "itembar_icon_" + id);
  if (m_collectBg) AppExtensions::SetSprite(m_collectBg, "itenbar_bg_" + id);
  SetProgress();
}

// Below the maximum, 30 of 120 fills a quarter and reads "30" and "/120". At the maximum there is
// no next level to count towards, so the bar is full and only the total is written, in the second
// text.
void UIRankingItem::SetProgress() {
  IItemBarRanking* r = Ranking();
  if (!r) return;
  const int32_t exp = r->GetCurrentExp();
  const int32_t need = r->GetCurrentLevelExp();
  if (r->IsMaxExp()) {
    Fill(m_imageProgress, 1);
    Show(m_textProgress, false);
    Write(m_textProgress1, std::to_string(exp));
    return;
  }
  Fill(m_imageProgress, need > 0 ? static_cast<float>(exp) / static_cast<float>(need) : 0);
  // Shown again explicitly, as the branch for the maximum hides it.
  Show(m_textProgress, true);
  Write(m_textProgress, std::to_string(exp));
  Write(m_textProgress1, "/" + std::to_string(need));
}

void UIRankingItem::Update() {
  if (!Active()) return;
  // The seam gives the remaining time as a value, so it is turned into text here before the
  // comparison in WriteTime.
  if (IItemBarRanking* r = Ranking()) WriteTime(m_textTime, GameUtils::GetTimeSpanStr(r->GetLeftTime()));
}

void UIRankingItem::PlayEffect(int32_t, engine::Transform*, Action onComplete) {
  if (onComplete) onComplete();
}

// ---- makers ----

namespace {
// Wraps the construction of one panel type in the common factory signature, so the panels share a
// constructor that takes the root and the bar.
template <class Panel>
ItemBarPanelFactory MakerOf() {
  return [](engine::Transform* root, UIMergeItemBar& bar) -> std::unique_ptr<IItemBarPanel> {
    return std::make_unique<Panel>(root, &bar);
  };
}
}  // namespace

// Gives an empty factory for a banner that has no panel here, so the caller has to test the result
// before using it.
ItemBarPanelFactory ItemBarEventPanelFactory(ItemBarBanner banner) {
  switch (banner) {
    case ItemBarBanner::BP:
      return MakerOf<UIBattlePassItem>();
    case ItemBarBanner::WeekChallenge:
      return MakerOf<UIWeeklyItem>();
    case ItemBarBanner::Race:
      return MakerOf<UIMergeRaceItem>();
    case ItemBarBanner::Dance:
      return MakerOf<UIDancePartyItem>();
    case ItemBarBanner::Ranking:
      return MakerOf<UIRankingItem>();
    default:
      return nullptr;
  }
}

}  // namespace lk
