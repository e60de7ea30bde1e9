/*
 * Draws the week challenge's window: the day's box with its progress, the list of task rows, and
 * the week's coin scale with its reward markers. OnCreate finds the parts by name and hides the
 * templates; OnPreShow then fills everything from WeekChallengeManager and
 * WeekChallengeSettingData. Rows, box rewards and markers are cloned from the templates when first
 * needed and kept for later shows. OnUpdate touches just the two time texts and the box tip's
 * timeout, so progress made while the window is open appears when the refresh methods next run.
 */
#include "events/ui_week_challenge.h"

#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "framework/game_bundle_manager.h"
#include "framework/localization_manager.h"
#include "framework/timer.h"
#include "shell/windows/state_ui_access.h"
#include "ui/window_parts.h"

namespace lk {

namespace {

using window_parts::Part;
using window_parts::PartObject;
using window_parts::SetActive;
using window_parts::SetText;

using Manager = WeekChallengeManager;
using Type = WeekChallengeSettingData::ChallengeType;

// A goal of one merge or one order reads "Merge once", "Finish 1 order", not "1 times", "1 orders".
std::string_view ForCount(std::string_view key, int32_t value) {
  if (value != 1) return key;
  if (key == "UIWeekChallenge_MergeTip") return "UIWeekChallenge_MergeTip_One";
  if (key == "UIWeekChallenge_TaskTip") return "UIWeekChallenge_TaskTip_One";
  // The diamond and star goals have no separate text for one, so their keys pass through even when
  // the value is 1.
  return key;
}

// Puts value in place of the first {0} of the localized text. A text without that mark comes back
// as it is.
std::string Fill(std::string_view key, int32_t value) {
  std::string s = LocalizationManager::GetLocalizationStr(ForCount(key, value));
  const size_t at = s.find("{0}");
  if (at != std::string::npos) s.replace(at, 3, std::to_string(value));
  return s;
}

// The text of a task in play. Diamonds and stars use their own "_sprite" keys here, while merges
// and orders share their key with FinishedKey, so ForCount can pick the singular for both states.
const char* CurrentKey(Type t) {
  switch (t) {
    case Type::UseDiamond:
      return "UIWeekChallenge_SpendTip_sprite";
    case Type::GetStar:
      return "UIWeekChallenge_StarTip_sprite";
    case Type::DoMerge:
      return "UIWeekChallenge_MergeTip";
    case Type::FinishTask:
      return "UIWeekChallenge_TaskTip";
  }
  return "";
}
const char* FinishedKey(Type t) {
  switch (t) {
    case Type::UseDiamond:
      return "UIWeekChallenge_SpendTip";
    case Type::GetStar:
      return "UIWeekChallenge_StarTip";
    case Type::DoMerge:
      return "UIWeekChallenge_MergeTip";
    case Type::FinishTask:
      return "UIWeekChallenge_TaskTip";
  }
  return "";
}

// Null while no settings are loaded, so callers test it before use. The pointer is borrowed from
// Instance and must not be deleted.
const WeekChallengeSettingData* Setting() { return WeekChallengeSettingData::Instance.get(); }

}  // namespace

void UIWeekChallenge::OnCreate() {
  // The daily box is a gift box picture of the gift boxes' atlas, which the reward popup would
  // otherwise load only when it first shows: the challenge can open on arrival before any reward.
  GameBundleManager::LoadBundleSpriteAtlas("ui/ui_giftboxes");
  engine::Transform* root = transform();
  closeBtn = Find<engine::Button>("BtnClose");
  timeText = Find<engine::Text>("TimeText");
  weekTimeText = Find<engine::Text>("WeekTimeText");
  dayProgressText = Find<engine::Text>("DayProgressText");
  dayProgress = Part(root, "DayProgress");
  weekProgress = Find<engine::Image>("WeekProgress");
  taskItem = PartObject(root, "TaskItem");
  weekItem = PartObject(root, "WeekItem");
  engine::Transform* box = Part(root, "DayBox");
  dayBoxImage = box ? box->gameObject()->GetComponent<engine::Image>() : nullptr;
  dayBoxButton = box ? box->gameObject()->GetComponent<engine::Button>() : nullptr;
  scoreText = Find<engine::Text>("ScoreText");
  arrow = Part(root, "Arrow");
  boxItem = PartObject(box, "Item");
  boxTip = PartObject(root, "BoxTip");
  // The templates stay hidden for good; what the player sees are their clones, placed relative to
  // the template's position or scale.
  SetActive(taskItem, false);
  SetActive(weekItem, false);
  SetActive(boxItem, false);
  if (closeBtn) AddClickEvent(closeBtn, [this] { OnBackKey(); });
  // The click shows what the box holds; it does not collect anything.
  if (dayBoxButton) AddClickEvent(dayBoxButton, [this] { ShowBoxTip(); });
}

void UIWeekChallenge::OnPreShow() {
  // Written at each show: the window is kept between shows and the language may have changed.
  if (auto* title = Find<engine::Text>("Title"))
    title->SetText(LocalizationManager::GetLocalizationStr("UIWeekChallenge_Title"));
  RefreshTop();
  RefreshMiddle();
  RefreshBottom();
  if (Manager::Instance) Manager::Instance->OnPopTipWindow();
  // Clones from an earlier show may outnumber today's rewards, so all are hidden first and the
  // loop below turns on those it fills.
  for (auto& b : boxItems) SetActive(b.obj, false);
  if (Setting() && boxItem) {
    const auto& rewards = Setting()->GetTodayConfig().dailyReward.mergeRewards;
    for (size_t i = 0; i < rewards.size(); ++i) {
      if (!rewards[i]) continue;
      if (i >= boxItems.size()) {
        BoxRewardItem b;
        b.obj = engine::Scene::Main().Instantiate(boxItem, boxItem->transform()->parent());
        b.obj->transform()->SetLocalScale({1, 1, 1});
        b.obj->transform()->SetAnchoredPosition(boxItem->transform()->anchoredPosition());
        b.icon = b.obj->GetComponentInChildren<engine::Image>(true);
        b.count = b.obj->GetComponentInChildren<engine::Text>(true);
        boxItems.push_back(b);
      }
      BoxRewardItem& b = boxItems[i];
      SetActive(b.obj, true);
      // The box's rewards stand in one row, centred where the template stands.
      const float pitch = boxItem->transform()->sizeDelta().x + kRowSpacing;
      const engine::Vector2 at = boxItem->transform()->anchoredPosition();
      // The offset is i minus half of the last index, in pitches. With three rewards and a pitch
      // of 100 they stand at -100, 0 and 100 from the template; with four, at -150, -50, 50 and
      // 150. The unsigned size() - 1 cannot wrap, as the loop body runs only when there is a
      // reward.
      b.obj->transform()->SetAnchoredPosition(
          {at.x + pitch * (static_cast<float>(i) - static_cast<float>(rewards.size() - 1) / 2), at.y});
      if (b.icon) AppExtensions::SetSprite(b.icon, rewards[i]->GetRewardIcon());
      SetText(b.count, rewards[i]->GetCountStr());
    }
  }
  HideBoxTip();
  // Zero makes the OnUpdate call below pass its once-a-second gate, so the times are written
  // before the window is seen and do not show the last visit's values.
  m_nextTimeRefresh = 0;
  OnUpdate();
}

void UIWeekChallenge::RefreshTop() {
  Manager* m = Manager::Instance.get();
  if (!m || !m->dayData) return;
  const bool collected = m->dayData->collecedReward;
  if (dayBoxImage) {
    AppExtensions::SetSprite(dayBoxImage, collected ? "c_gift_4_open3" : "c_gift_4_close");
    // Where the gift boxes' pictures are not loaded the box still tells the two states apart.
    if (!dayBoxImage->sprite)
      dayBoxImage->color = collected ? engine::Color(0.6f, 0.62f, 0.66f) : engine::Color(0.88f, 0.34f, 0.42f);
  }
  if (dayBoxButton) dayBoxButton->interactable = !collected;
  const int32_t total = Setting() ? static_cast<int32_t>(Setting()->GetTodayConfig().ladder1.size()) : 0;
  // The day's progress counts the first ladder alone. Once the player is past it the text reads
  // full, such as 5/5, however many later tasks are finished.
  int32_t finished = total;
  if (m->dayData->isFirstLadder) finished = static_cast<int32_t>(m->GetFinishedTask().size());
  SetText(dayProgressText, std::to_string(finished) + "/" + std::to_string(total));
  // With two of five tasks finished the ratio is 0.4, and the bar is drawn at 0.4 of kDayBarWidth.
  // An empty ladder gives 0 and avoids a division by zero.
  const float ratio = total > 0 ? static_cast<float>(finished) / static_cast<float>(total) : 0.0f;
  if (dayProgress)
    dayProgress->SetSizeDelta({kDayBarWidth * (m->dayData->isFirstLadder ? ratio : 1.0f), kDayBarHeight});
}

// Returns row i, first cloning as many rows as are needed to reach it. Rows are never removed, so
// a row may come back still showing another state, and DrawRow has to set its parts again.
UIWeekChallenge::UIChallengeItem& UIWeekChallenge::Row(size_t i) {
  while (rows.size() <= i) {
    UIChallengeItem r;
    if (taskItem) {
      r.obj = engine::Scene::Main().Instantiate(taskItem, taskItem->transform()->parent());
      engine::Transform* t = r.obj->transform();
      // Rows stack downwards from where the template stands.
      const engine::Vector2 top = taskItem->transform()->anchoredPosition();
      const float pitch = taskItem->transform()->sizeDelta().y + kRowSpacing;
      // rows.size() is the index of the row being built, as it is added only afterwards. With the
      // template at y -100 and a pitch of 90, row 2 lands at -100 - 180 = -280.
      t->SetAnchoredPosition({top.x, top.y - pitch * static_cast<float>(rows.size())});
      r.current = PartObject(t, "Current");
      r.lock = PartObject(t, "Lock");
      r.finished = PartObject(t, "Finished");
      r.rewardIcon = Part<engine::Image>(t, "RewardIcon");
      r.scoreCount = Part<engine::Text>(t, "ScoreCount");
      r.rewardCount = Part<engine::Text>(t, "RewardCount");
      r.currentText = Part<engine::Text>(t, "CurrentText");
      r.taskProgressText = Part<engine::Text>(t, "TaskProgressText");
      r.lockText = Part<engine::Text>(t, "LockText");
      r.finishedText = Part<engine::Text>(t, "FinishedText");
      r.taskProgress = Part(t, "TaskProgress");
      r.scoreIcon = PartObject(t, "ScoreIcon");
    }
    // Added even when there is no template, with its parts left null; otherwise the loop would
    // never end.
    rows.push_back(r);
    rowStates.push_back(RowState::Lock);
  }
  return rows[i];
}

void UIWeekChallenge::DrawRow(UIChallengeItem& row, RowState state, const WeekChallengeManager::ChallengeItem* item,
                              const std::string& lockText) {
  SetActive(row.obj, true);
  SetActive(row.current, state == RowState::Current);
  SetActive(row.lock, state == RowState::Lock);
  SetActive(row.finished, state == RowState::Finished);
  Manager* m = Manager::Instance.get();
  // A lock row stands for no task, so its item is null and the caller's text is all it shows. The
  // return also protects the uses of item and m below.
  if (state == RowState::Lock || !item || !m) {
    SetText(row.lockText, lockText);
    return;
  }
  const int32_t target = m->TargetOf(*item);
  // The number in the sentence and the one behind the bar can differ: diamonds and merges name the
  // item's own needCount, while the bar and its text measure against TargetOf for every type.
  const int32_t shown = item->type == Type::UseDiamond || item->type == Type::DoMerge ? item->needCount : target;
  if (state == RowState::Finished) {
    SetText(row.finishedText, Fill(FinishedKey(item->type), shown));
    return;
  }
  SetText(row.currentText, Fill(CurrentKey(item->type), shown));
  const int32_t counter = m->GetTodayTypeProgress(item->type);
  // The bar is capped but the text is not: a counter of 7 against a target of 5 fills the bar and
  // reads 7/5. A target of 0 counts as reached.
  const float ratio = target > 0 ? std::min(1.0f, static_cast<float>(counter) / static_cast<float>(target)) : 1.0f;
  if (row.taskProgress) row.taskProgress->SetSizeDelta({kRowBarWidth * ratio, kRowBarHeight});
  SetText(row.taskProgressText, std::to_string(counter) + "/" + std::to_string(target));
  if (row.rewardIcon) AppExtensions::SetSprite(row.rewardIcon, item->rewards.GetIconStr());
  SetText(row.rewardCount, item->rewards.GetCountStr());
  const bool allPaid = m->CollectedAllWeekGift();
  SetActive(row.scoreIcon, !allPaid);
  if (!allPaid) SetText(row.scoreCount, "+" + std::to_string(item->weekCoinCount));
}

void UIWeekChallenge::RefreshMiddle() {
  Manager* m = Manager::Instance.get();
  size_t used = 0;
  // Draws one entry into the next row down. The item pointer is used during this call and not
  // kept, so it may point into the lists that the loops below go through.
  auto put = [&](RowState state, const WeekChallengeManager::ChallengeItem* item, const std::string& lock) {
    UIChallengeItem& r = Row(used);
    rowStates[used] = state;
    DrawRow(r, state, item, lock);
    ++used;
  };
  if (m) {
    const auto playing = m->GetPlayingTask();
    if (playing.empty()) {
      put(RowState::Lock, nullptr, LocalizationManager::GetLocalizationStr("UIWeekChallenge_Next"));
    } else {
      for (const auto& item : playing) put(RowState::Current, &item, "");
      // The lock row follows the tasks in play and names how many there are. With two in play and
      // three finished, rows 0 and 1 are current, row 2 is the lock, and rows 3 to 5 are finished.
      put(RowState::Lock, nullptr, Fill("UIWeekChallenge_LockTip", static_cast<int32_t>(playing.size())));
    }
    for (const auto& item : m->GetFinishedTask()) put(RowState::Finished, &item, "");
  }
  // Rows beyond those used are hidden and kept for reuse. Without a manager nothing was put, so
  // this hides them all.
  for (size_t i = used; i < rows.size(); ++i) SetActive(rows[i].obj, false);
  rowStates.resize(used);
}

void UIWeekChallenge::RefreshBottom() {
  Manager* m = Manager::Instance.get();
  const WeekChallengeSettingData* s = Setting();
  const int32_t top = s ? s->WeekTop() : 0;
  if (!m_markersBuilt && s && weekItem) {
    // Set only once both the settings and the template are there, so a show without them leaves
    // the building to a later one. After that the guard keeps each show from adding a second set.
    m_markersBuilt = true;
    const auto& list = s->weekConfig.weekRewards;
    // A scale whose top is 0 has nowhere to put its markers.
    for (size_t i = 0; top > 0 && i < list.size(); ++i) {
      WeekReward w;
      engine::GameObject* obj = engine::Scene::Main().Instantiate(weekItem, weekItem->transform()->parent());
      obj->SetActive(true);
      w.rect = obj->transform();
      w.line = PartObject(w.rect, "Line");
      w.rewardIcon = Part<engine::Image>(w.rect, "RewardIcon");
      w.rewardCount = Part<engine::Text>(w.rect, "RewardCount");
      w.needScore = Part<engine::Text>(w.rect, "NeedScore");
      // A marker stands at its share of the scale: with a top of 200, a reward needing 50 coins
      // sits at a quarter of kScaleWidth.
      w.rect->SetAnchoredPosition({kScaleWidth * static_cast<float>(list[i].needCount) / static_cast<float>(top), 0});
      if (w.rewardIcon) AppExtensions::SetSprite(w.rewardIcon, list[i].rewards.GetIconStr());
      SetText(w.rewardCount, list[i].rewards.GetCountStr());
      SetText(w.needScore, std::to_string(list[i].needCount));
      // The line is shown on every marker but the last.
      SetActive(w.line, i + 1 < list.size());
      markers.push_back(w);
    }
  }
  const int32_t coins = m && m->weekData ? m->weekData->weekCoin : 0;
  // The same ratio drives the bar's fill and the arrow's position, so the two move together.
  // Missing week data counts as 0 coins.
  const float ratio = top > 0 ? static_cast<float>(coins) / static_cast<float>(top) : 0.0f;
  if (weekProgress) weekProgress->SetFillAmount(ratio);
  SetText(scoreText, std::to_string(coins));
  if (arrow) arrow->SetAnchoredPosition({kArrowTravel * ratio, kArrowY});
}

void UIWeekChallenge::ShowBoxTip() {
  if (!boxTip) return;
  // A second click on the box closes the tip instead of restarting its time.
  if (boxTip->activeSelf()) return HideBoxTip();
  boxTip->SetActive(true);
  m_boxTipHideAt = Timer::GetGameTimeSinceStartUp() + 3.0f;
}

void UIWeekChallenge::HideBoxTip() { SetActive(boxTip, false); }

void UIWeekChallenge::OnUpdate() {
  const float now = Timer::GetGameTimeSinceStartUp();
  if (now < m_nextTimeRefresh) return;
  // The gate also covers the tip's timeout below, so a tip due after 3 seconds can stay up to
  // about a second longer.
  m_nextTimeRefresh = now + 1.0f;
  if (Manager* m = Manager::Instance.get()) {
    SetText(timeText, m->GetDayTimeStr());
    SetText(weekTimeText, m->GetWeekTimeStr());
  }
  if (boxTip && boxTip->activeSelf() && now >= m_boxTipHideAt) HideBoxTip();
}

void UIWeekChallenge::OnBackKey() { CurrentStateUI().ClosePop(); }

}  // namespace lk
