/*
 * Draws the state of a timed run and turns its buttons into pause and reward-preview actions.
 * OnCreate looks up the template's parts once and keeps pointers that may be null, so later code
 * tests them before use. OnPreShow resets the display for the mode of the coming run; after that,
 * the end of each collection flight redraws score and goals from the run's data and then tries the
 * board again. OnUpdate closes the preview when its time is up and handles the back key.
 */
#include "timed_merge/ui_time_merge.h"

#include <string>

#include "board/config/merge_data_manager.h"
#include "board/config/merge_reward.h"
#include "board_screen/view/board_view_queries.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/legacy_animation.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "shell/local_user.h"
#include "shell/windows/state_ui_access.h"
#include "timed_merge/time_merge_data.h"
#include "timed_merge/time_merge_logic.h"
#include "timed_merge/time_merge_popups.h"
#include "timed_merge/time_merge_setting_data.h"
#include "tutorial/ftue_manager.h"
#include "ui/agile_manager.h"
#include "ui/effect_manager.h"
#include "ui/number_effect.h"

namespace lk {

namespace {
constexpr const char* kTag = "UITimeMerge";

// Null when the parent, the named child or the component is missing, so a template may leave parts
// out.
template <typename T>
T* Child(engine::Transform* parent, std::string_view name) {
  engine::Transform* t = parent ? UIWindow::Find(name, parent) : nullptr;
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

float Now() { return static_cast<float>(engine::Clock::Get().RealtimeSinceStartup()); }
const TimeMergeSettingData* Settings() { return TimeMergeSettingData::Instance.get(); }
bool HasAgile(const std::string& name) { return BoardViewQueries::HasAgile(name); }
}  // namespace

float UITimeMerge::ScoreFraction(int32_t score, int32_t divisor) {
  if (divisor <= 0) return 1;
  // The result is not clamped: 300 of 400 gives 0.75, but 500 of 400 gives 1.25.
  return static_cast<float>(score) / static_cast<float>(divisor);
}

void UITimeMerge::StarGroup::SetStarActive(bool active) {
  // The colours must be read before the first SetColor below; read later, a dimmed colour would be
  // taken for the lit one and dimmed again.
  if (litColors.size() != stars.size()) {
    litColors.clear();
    for (engine::Transform* light : stars) {
      auto* image = light ? light->gameObject()->GetComponent<engine::Image>() : nullptr;
      // A missing light still gets an entry, so that litColors[k] keeps belonging to stars[k].
      litColors.push_back(image ? image->color : engine::Color::white());
    }
  }
  for (size_t k = 0; k < stars.size(); ++k) {
    engine::Transform* light = stars[k];
    if (!light) continue;
    AppExtensions::SetActive(light, true);
    if (auto* image = light->gameObject()->GetComponent<engine::Image>())
      image->SetColor(active ? litColors[k] : Dimmed(litColors[k]));
    // Only the change from unlit to lit plays the effect. RefreshScore calls this after every
    // flight, and a mark already reached must not burst again.
    if (active && !isActive) {
      ++effectsPlayed;
      if (EffectManager::Instance) {
        auto effect = EffectManager::Instance->CreateEffect<ParticleEffect>("UIEffect_Time_star");
        effect->SetTarget(light->gameObject(), true, false);
        effect->SetLocalPosition({0, 0, 0});
        effect->SetScale({100, 100, 1});
        effect->Play();
      }
    }
  }
  // Set after the loop, because each light of the group compares against the old state.
  isActive = active;
}

void UITimeMerge::OnCreate() {
  engine::Transform* root = transform();
  for (size_t i = 0; i < stars.size(); ++i) {
    StarGroup& g = stars[i];
    g.trans = root ? Find("Star" + std::to_string(i), root) : nullptr;
    // Group i has i + 1 lights: Star0 holds StarLight0, Star1 holds StarLight0 and StarLight1.
    // Lights not found are stored as null.
    for (size_t k = 0; k <= i; ++k)
      g.stars.push_back(g.trans ? Find("StarLight" + std::to_string(k), g.trans) : nullptr);
  }
  for (size_t i = 0; i < taskItem.size(); ++i) {
    TaskItem& t = taskItem[i];
    t.trans = root ? Find("TaskItem_" + std::to_string(i), root) : nullptr;
    if (!t.trans) continue;
    t.icon = t.trans->gameObject()->GetComponent<engine::Image>();
    t.finish = Child<engine::Image>(t.trans, "FinishIcon");
    t.anim = t.trans->gameObject()->GetComponent<engine::LegacyAnimation>();
  }
  starProgress = Child<engine::Image>(root, "StarProgress");
  starProgressBg = root ? Find("StarProgressBg", root) : nullptr;
  scoreText = Child<engine::Text>(root, "Score");
  quitBtn = Child<engine::Button>(root, "QuitBtn");
  rewardBoard = root ? Find("RewardBoard", root) : nullptr;
  giftBtn = Child<engine::Button>(root, "GiftBox");
  newTag = root ? Find("NewTag", root) : nullptr;
  cup = root ? Find("Cup", root) : nullptr;
  npc = Child<engine::Image>(root, "Npc");
  maskBtn = Child<engine::Button>(root, "MaskBtn");
  if (quitBtn) AddClickEvent(quitBtn, [this] { QuiteGame(); });
  if (giftBtn) AddClickEvent(giftBtn, [this] { ShowRewardBoard(); });
  if (maskBtn) AppExtensions::AddListener(maskBtn, [this] { HideRewardBoard(); });
  // The mask starts hidden and appears only with the reward board; clicking it closes the board.
  if (maskBtn) AppExtensions::SetActive(maskBtn, false);
  if (rewardBoard) AppExtensions::SetActive(rewardBoard, false);
  // RewardItem_0 serves only as a pattern: it stays hidden and is copied once for each reward of
  // the top prize.
  if (engine::Transform* tmpl = rewardBoard ? Find("RewardItem_0", rewardBoard) : nullptr) {
    AppExtensions::SetActive(tmpl, false);
    if (const MergeRewards* finals = Settings() ? Settings()->GetFinalRewards() : nullptr)
      for (const auto& reward : finals->mergeRewards) {
        if (!reward) continue;
        engine::GameObject* copy = engine::Scene::Main().Instantiate(tmpl->gameObject(), tmpl->parent());
        if (auto* image = copy->GetComponent<engine::Image>()) AppExtensions::SetSprite(image, reward->GetRewardIcon());
        // The pattern was switched off before copying, so the copy has to be switched on.
        copy->SetActive(true);
      }
  }
  // Needs the star groups and the bar background found above.
  PlaceStars();
}

void UITimeMerge::PlaceStars() {
  const TimeMergeSettingData* s = Settings();
  const int32_t last = s && !s->starScore.empty() ? s->starScore.back() : 0;
  // This also covers missing settings, since last is then 0, so s can be used freely below and the
  // division has a positive divisor.
  if (last <= 0) {
    GameDebug::LogError(kTag, "the last star threshold is not above 0: no star mark is placed");
    return;
  }
  const float width = starProgressBg ? starProgressBg->rectSize().x : 0;
  for (size_t i = 0; i < stars.size(); ++i) {
    if (!stars[i].trans || i >= s->starScore.size()) continue;
    // The last threshold marks the full width: with thresholds 100 and 400 on a bar 600 wide, the
    // marks stand at 150 and 600.
    stars[i].trans->SetAnchoredPosition({width * static_cast<float>(s->starScore[i]) / static_cast<float>(last), 68});
  }
}

void UITimeMerge::OnPreShow() {
  RefreshCollect();
  if (scoreText) scoreText->SetText("0");
  if (starProgress) starProgress->SetFillAmount(0);
  if (newTag) AppExtensions::SetActive(newTag, false);
  // The mode is read here, so the run must have set challengeMode before the panel is shown.
  const bool challenge = TimeMergeLogic::Instance && TimeMergeLogic::Instance->challengeMode;
  if (giftBtn) AppExtensions::SetActive(giftBtn, !challenge);
  if (cup) AppExtensions::SetActive(cup, challenge);
  if (npc) AppExtensions::SetSprite(npc, challenge ? "c_subtask_npc1" : "c_subtask_npc2");
  for (StarGroup& g : stars) {
    // A challenge is measured against the best score, not against thresholds, so its star marks
    // are hidden.
    if (g.trans) AppExtensions::SetActive(g.trans, !challenge);
    // A new run starts with every mark still to reach.
    if (!challenge) g.SetStarActive(false);
  }
}

void UITimeMerge::RefreshCollect() {
  const TimeMergeLogic* run = TimeMergeLogic::Instance;
  const TimeMergeData* data = run ? run->userMergeData.get() : nullptr;
  for (int32_t k = 0; k < static_cast<int32_t>(taskItem.size()); ++k) {
    TaskItem& t = taskItem[k];
    if (!t.icon) continue;
    // The strip has four slots but a task may have fewer goals; slots without a goal are hidden,
    // as are all of them when there is no run.
    if (!data || !data->HasCollectItem(k)) {
      AppExtensions::SetActive(t.icon, false);
      continue;
    }
    AppExtensions::SetActive(t.icon, true);
    if (MergeDataManager::Instance)
      AppExtensions::SetSprite(t.icon, MergeDataManager::Instance->GetItemIcon(data->GetCollectItemId(k)));
    if (!t.finish) continue;
    const bool done = data->IsFinishedCollect(k);
    // Read before SetActive below changes it: the animation should play only when the tick first
    // appears, not on each redraw of a finished goal.
    const bool shown = t.finish->gameObject()->activeSelf();
    if (done && !shown && t.anim) t.anim->Play("AniUI_Time_wupin_enter");
    AppExtensions::SetActive(t.finish, done);
  }
}

void UITimeMerge::RefreshScore() {
  const TimeMergeLogic* run = TimeMergeLogic::Instance;
  const TimeMergeData* data = run ? run->userMergeData.get() : nullptr;
  if (!data) return;
  const int32_t score = data->Score;
  if (scoreText) GameExtensions::DONumber(scoreText, static_cast<float>(score), 0.3f);
  const int32_t best = LocalUser::Current ? LocalUser::Current->TimeMergeScore : 0;
  const TimeMergeSettingData* s = Settings();
  // A challenge fills the bar towards the player's best score, a normal run towards the last star
  // threshold. With no best score yet the divisor is 0 and the bar shows full.
  const int32_t divisor = run->challengeMode ? best : (s && !s->starScore.empty() ? s->starScore.back() : 0);
  if (divisor <= 0) GameDebug::Log(kTag, "the score bar has no divisor above 0: it shows full");
  if (starProgress) starProgress->SetFillAmount(ScoreFraction(score, divisor));
  if (run->challengeMode) {
    // Strictly above: equalling the best score is no new record.
    if (newTag) AppExtensions::SetActive(newTag, score > best);
    return;
  }
  const int32_t level = data->GetLevel();
  // Level 1 lights the first group only, level 2 both.
  for (int32_t i = 0; i < static_cast<int32_t>(stars.size()); ++i) stars[i].SetStarActive(i < level);
}

engine::Vector3 UITimeMerge::GetCollectPos(int32_t collectIndex) const {
  // A bad index or a missing slot yields the zero vector, so callers get no sign of failure.
  if (collectIndex < 0 || collectIndex >= static_cast<int32_t>(taskItem.size()) || !taskItem[collectIndex].trans)
    return {};
  return taskItem[collectIndex].trans->position();
}

void UITimeMerge::OnCollectFlyEnd() {
  // Redraw first, so the panel shows the finished flight before the sweep below can collect for
  // the next goals.
  RefreshScore();
  RefreshCollect();
  for (int32_t x = 0; x < TimeMergeLogic::BlockCountX; ++x)
    for (int32_t y = 0; y < TimeMergeLogic::BlockCountY; ++y)
      if (TimeMergeLogic::Instance) TimeMergeLogic::Instance->TryCollectItem(Position(x, y));
}

void UITimeMerge::ShowRewardBoard() {
  // Set even when the board is already open, so another click restarts the countdown: clicks at
  // seconds 10 and 12 keep it open until 16.
  showTime = Now();
  if (rewardBoardShown || !rewardBoard) return;
  rewardBoardShown = true;
  AppExtensions::SetActive(rewardBoard, true);
  // Runs when the show animation ends, by which time the window may be gone or the board closed
  // again. Both are checked, or the mask would come back with no board under it.
  auto shown = [this, alive = AliveToken()] {
    if (StillAlive(alive, this) && maskBtn && rewardBoardShown) AppExtensions::SetActive(maskBtn, true);
  };
  // Without the animation nothing would ever call back, so the final step is done at once.
  if (!HasAgile("SubWindow_Show_Common")) {
    shown();
    return;
  }
  auto& mode = AgileManager::Mode2("SubWindow_Show_Common", rewardBoard->gameObject());
  mode.OnAllComplete(shown);
  mode.Play();
}

void UITimeMerge::HideRewardBoard() {
  // Zero means no countdown is running, which stops OnUpdate from calling this again every frame.
  showTime = 0;
  if (maskBtn) AppExtensions::SetActive(maskBtn, false);
  if (!rewardBoardShown || !rewardBoard) return;
  // Cleared before the animation ends, so a click on the gift during the closing can reopen the
  // board.
  rewardBoardShown = false;
  auto hidden = [this, alive = AliveToken()] {
    // If the board was reopened meanwhile, rewardBoardShown is true again and the late callback
    // leaves it visible.
    if (StillAlive(alive, this) && rewardBoard && !rewardBoardShown) AppExtensions::SetActive(rewardBoard, false);
  };
  if (!HasAgile("SubWindow_Hide_Common")) {
    hidden();
    return;
  }
  auto& mode = AgileManager::Mode2("SubWindow_Hide_Common", rewardBoard->gameObject());
  mode.OnAllComplete(hidden);
  mode.Play();
}

void UITimeMerge::OnUpdate() {
  // Comes before the early returns below, so the countdown is checked on frames without a back key
  // too.
  if (showTime > 0 && Now() - showTime >= showDuration) HideRewardBoard();
  if (!engine::Input::Get().GetBackKeyDown()) return;
  // A running tutorial or an open popup comes first; the back key must not pause the run beneath
  // them.
  if (FtueManager::Instance && FtueManager::Instance->IsRunning()) return;
  if (CurrentStateUI().CurrentPop()) return;
  OnBackKey();
}

void UITimeMerge::OnBackKey() { QuiteGame(); }

void UITimeMerge::QuiteGame() {
  TimeMergeLogic* run = TimeMergeLogic::Instance;
  // Only a run in play can be paused, so the quit button and the back key do nothing in other
  // flows.
  if (!run || run->GetFlow() != TimeMergeLogic::GameFlow::Playing) return;
  run->PauseGame();
  CurrentStateUI().Pop<UITimeMergePause>();
}

}  // namespace lk
