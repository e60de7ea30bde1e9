/*
 * Draws the daily sign-in rewards and the monthly milestones, and runs a claim from the tap to the
 * final redraw. RefreshView derives the look from the manager's CurrentData. A claim asks for the
 * day's rewards, then GetRewardAfter plays the day's clip; the first sign of a day goes on through
 * FlySign and FillProgress to CheckMilestone, a later advert claim goes there directly. AfterClaim
 * ends the chain by closing or redrawing. m_claiming blocks a second claim until RefreshView
 * clears it, and the delayed steps test the alive token before they touch the window.
 */
#include "events/ui_reward_calender.h"

#include <algorithm>
#include <memory>

#include "engine/legacy_animation.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "events/reward_calender_manager.h"
#include "framework/animation_extensions.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "framework/scene_object_pool.h"
#include "framework/state.h"
#include "framework/timer.h"
#include "hud/hud_feature_buttons.h"
#include "services/kestrova_plugin.h"
#include "shell/windows/state_ui_access.h"
#include "ui/agile_manager.h"
#include "ui/window_parts.h"

namespace lk {

namespace {

using window_parts::Part;
using window_parts::PartObject;
using window_parts::SetActive;

using Manager = RewardCalenderManager;

// Every descendant whose name holds `part`, in tree order, as a slot of its first image and text.
void CollectSlots(engine::Transform* t, std::string_view part, std::vector<UIRewardCalender::RewardSlot>& out) {
  if (!t) return;
  // A match is added before the search goes down into it, so a parent comes ahead of its own
  // matching descendants. This order decides which reward lands in which slot, as FillSlots pairs
  // them by index.
  for (engine::Transform* c : t->children()) {
    if (c->gameObject()->name().find(part) != std::string::npos) {
      UIRewardCalender::RewardSlot s;
      s.obj = c->gameObject();
      s.icon = s.obj->GetComponentInChildren<engine::Image>(true);
      s.count = s.obj->GetComponentInChildren<engine::Text>(true);
      out.push_back(s);
    }
    CollectSlots(c, part, out);
  }
}

// Pairs slot i with reward i and hides a slot whose reward is absent or null: with three slots and
// two rewards the third is hidden. A null list hides them all. Rewards beyond the last slot are
// not drawn.
void FillSlots(std::vector<UIRewardCalender::RewardSlot>& slots, const MergeRewards* rewards) {
  const size_t n = rewards ? rewards->mergeRewards.size() : 0;
  for (size_t i = 0; i < slots.size(); ++i) {
    const bool used = i < n && rewards->mergeRewards[i];
    SetActive(slots[i].obj, used);
    if (!used) continue;
    if (slots[i].icon) AppExtensions::SetSprite(slots[i].icon, rewards->mergeRewards[i]->GetRewardIcon());
    if (slots[i].count) slots[i].count->SetText(rewards->mergeRewards[i]->GetCountStr());
  }
}

const RewardCalenderSettingData* Setting() { return RewardCalenderSettingData::Instance.get(); }

// A result of 0 is the one state in which the advert is offered.
bool AdReady() { return KestrovaPlugin::Ads && KestrovaPlugin::Ads->GetResult(Manager::kAdPoint) == 0; }

}  // namespace

// The advert flag matters only for a day that is both signed and current. A signed current day
// keeps its advert look until the advert reward is taken, then looks like the earlier signed days;
// for an unsigned day the flag is ignored.
UIRewardCalender::DayLook UIRewardCalender::LookOf(bool signedDay, bool current, bool adsTaken) {
  if (signedDay) return current && !adsTaken ? DayLook::SignedCurrentAdOpen : DayLook::Signed;
  return current ? DayLook::UnsignedCurrent : DayLook::Unsigned;
}

// Finds the parts, wires the taps and fills in the rewards, which come from the settings and not
// from the player's progress. What changes with progress is left to RefreshView.
void UIRewardCalender::OnCreate() {
  engine::Transform* root = transform();
  engine::Transform* monthBoard = root ? Find("MonthRewardBoard", root) : nullptr;
  engine::Transform* sevenBoard = root ? Find("SevenRewardBoard", root) : nullptr;
  title = Find<engine::Text>("Title");
  claimBtn = Find<engine::Button>("ClaimBtn");
  adsBtn = Find<engine::Button>("ClaimAdsBtn");
  doubleBtn = Find<engine::Button>("ClaimDoubleAdsBtn");
  process = Find<engine::Image>("Process");
  signImage = Part<engine::Image>(monthBoard, "SignImage");
  claimTip = PartObject(root, "TextClaimTip");
  tipsRoot = PartObject(root, "TipsRoot");
  tipsReward = PartObject(Part(root, "TipsRoot"), "TipsReward");
  tipsAdd = PartObject(Part(root, "TipsRoot"), "TipsAdd");
  // These two are templates that AddRewardAndPlus clones, so they stay hidden and the copies are
  // switched on instead.
  SetActive(tipsReward, false);
  SetActive(tipsAdd, false);
  SetActive(tipsRoot, false);
  if (auto* tipsButton = Part<engine::Button>(root, "TipsButton"))
    AddClickEvent(tipsButton, [this] { SetActive(tipsRoot, false); });
  if (claimBtn) AddClickEvent(claimBtn, [this] { ClaimReward(); });
  if (adsBtn) AddClickEvent(adsBtn, [this] { ClaimByAds(); });
  if (doubleBtn) AddClickEvent(doubleBtn, [this] { ClaimByAds(); });
  if (auto* b = Find<engine::Button>("UnderBtn")) AddClickEvent(b, [this] { OnClickClose(); });
  if (auto* b = Find<engine::Button>("m_buttonClose")) AddClickEvent(b, [this] { OnClickClose(); });

  const RewardCalenderSettingData* s = Setting();
  for (size_t i = 0; i < days.size(); ++i) {
    SevenRewardItem& d = days[i];
    // Objects are numbered from 0 while sign days count from 1: RewardItem_0 is day 1.
    d.obj = PartObject(sevenBoard, "RewardItem_" + std::to_string(i));
    engine::Transform* t = d.obj ? d.obj->transform() : nullptr;
    d.anim = d.obj ? d.obj->GetComponent<engine::LegacyAnimation>() : nullptr;
    d.timeTitle = Part<engine::Text>(t, "TimeTitle");
    d.adsTitle = Part<engine::Text>(t, "AdsTitle");
    d.bg = Part<engine::Image>(t, "Bg");
    d.effect = PartObject(t, "Effect");
    d.hasGetReward = PartObject(t, "HasGetReward");
    CollectSlots(t, "Rewards", d.slots);
    const MergeRewards* rewards = s && i < s->sevenSignRewards.size() ? &s->sevenSignRewards[i] : nullptr;
    // Kept for DrawDay, which has to show the slots again later without revealing the surplus ones
    // hidden by FillSlots. A day the settings don't cover gets 0 and so shows none.
    d.rewardCount = rewards ? rewards->mergeRewards.size() : 0;
    FillSlots(d.slots, rewards);
  }
  for (size_t k = 0; k < months.size(); ++k) {
    MonthRewardItem& m = months[k];
    m.obj = PartObject(monthBoard, "Image_" + std::to_string(k));
    engine::Transform* t = m.obj ? m.obj->transform() : nullptr;
    m.button = m.obj ? m.obj->GetComponent<engine::Button>() : nullptr;
    m.icon = m.obj ? m.obj->GetComponent<engine::Image>() : nullptr;
    m.tipBoard = PartObject(t, "TipImage");
    m.targetText = Part<engine::Text>(t, "targetText");
    m.anim = m.obj ? m.obj->GetComponent<engine::LegacyAnimation>() : nullptr;
    // Milestone slots are a local list, as they are filled once and never redrawn; RefreshView
    // hides or shows the whole milestone instead.
    std::vector<RewardSlot> slots;
    CollectSlots(t, "Item", slots);
    FillSlots(slots, s && k < s->monthSignRewards.size() ? &s->monthSignRewards[k] : nullptr);
    SetActive(m.tipBoard, false);
    // Captured by value, because the taps come long after the loop variable is gone.
    const int index = static_cast<int>(k);
    if (m.button) AddClickEvent(m.button, [this, index] { TipBoardActive(index); });
    if (auto* tip = m.tipBoard ? m.tipBoard->GetComponent<engine::Button>() : nullptr)
      AddClickEvent(tip, [this, index] { SetActive(months[static_cast<size_t>(index)].tipBoard, false); });
  }
}

// Runs on each show and not just at creation, so the captions are looked up again when the window
// reopens.
void UIRewardCalender::WriteCaptions() {
  if (title) title->SetText(LocalizationManager::GetLocalizationStr("UIRewardCalender_Title"));
  auto caption = [](engine::Button* b, const char* key) {
    if (auto* t = b ? b->gameObject()->GetComponentInChildren<engine::Text>(true) : nullptr)
      t->SetText(LocalizationManager::GetLocalizationStr(key));
  };
  caption(claimBtn, "UIRewardCalender_Claim");
  caption(doubleBtn, "UIRewardCalender_Double");
  caption(adsBtn, "UIRewardCalender_Ads");
  if (auto* t = claimTip ? claimTip->GetComponent<engine::Text>() : nullptr)
    t->SetText(LocalizationManager::GetLocalizationStr("UIRewardCalender_ComeBack"));
  for (size_t i = 0; i < days.size(); ++i) {
    SevenRewardItem& d = days[i];
    if (d.timeTitle) d.timeTitle->SetText(LocalizationManager::GetLocalizationStr("Day") + " " + std::to_string(i + 1));
    if (d.adsTitle) d.adsTitle->SetText(LocalizationManager::GetLocalizationStr("UIRewardCalender_AdsTitle"));
  }
}

void UIRewardCalender::TipBoardActive(int index) {
  for (size_t k = 0; k < months.size(); ++k) {
    engine::GameObject* tip = months[k].tipBoard;
    if (!tip) continue;
    // Opens the tapped milestone's tip and closes the others, so at most one is open. A second tap
    // on the same milestone finds its tip active and closes it.
    tip->SetActive(static_cast<int>(k) == index && !tip->activeSelf());
  }
}

void UIRewardCalender::OnPreShow() {
  WriteCaptions();
  Manager* m = Manager::Instance;
  // CheckData runs before the redraw, so RefreshView draws from the counters as it leaves them. It
  // is skipped once today is signed.
  if (m && !m->IsClaimToday()) m->CheckData();
  RefreshView();
}

void UIRewardCalender::DrawDay(size_t i, DayLook look) {
  SevenRewardItem& d = days[i];
  const bool adOpen = look == DayLook::SignedCurrentAdOpen;
  // Two looks count as current: today still to be signed, and today signed with its advert reward
  // open. Both get the highlighted background and the effect.
  const bool current = adOpen || look == DayLook::UnsignedCurrent;
  SetActive(d.timeTitle, !adOpen);
  SetActive(d.adsTitle, adOpen);
  // The seventh day (index 6) has a background of its own, but the current look takes precedence
  // over it.
  if (d.bg) AppExtensions::SetSprite(d.bg, current ? "meiri_02" : (i == 6 ? "meiri_04" : "meiri_01"));
  SetActive(d.effect, current);
  const bool showRewards = look != DayLook::Signed;
  // The upper bound by rewardCount keeps empty slots hidden. For a signed day the rewards give way
  // to the taken mark, while a current day with its advert open keeps them visible, as they can be
  // claimed again.
  for (size_t s = 0; s < d.slots.size(); ++s) SetActive(d.slots[s].obj, showRewards && s < d.rewardCount);
  SetActive(d.hasGetReward, look == DayLook::Signed);
}

void UIRewardCalender::RefreshView() {
  // The flags are cleared before the data check, so the buttons accept taps again even when there
  // is nothing to draw. OnPreShow also comes through here, which drops the state of a claim cut
  // short by closing.
  m_claiming = false;
  m_fromClose = false;
  Manager* m = Manager::Instance;
  if (!m || !m->CurrentData) return;
  const auto& data = *m->CurrentData;
  const bool signedToday = m->IsClaimToday();
  for (size_t i = 0; i < days.size(); ++i) {
    const bool signedDay = data.m_sustainSignDays >= static_cast<int32_t>(i) + 1;
    // The counter already includes today once today is signed. With a count of 3 and today signed,
    // index 2 is current (2 + 1 = 3) and signed; with 3 and today unsigned, index 3 is current and
    // not yet signed.
    const bool current = static_cast<int32_t>(i) + (signedToday ? 1 : 0) == data.m_sustainSignDays;
    DrawDay(i, LookOf(signedDay, current, data.claimAdsReward));
  }
  for (size_t k = 0; k < months.size(); ++k) {
    // A milestone without a record entry counts as unpaid and stays visible.
    const bool paid = k < data.m_getRewardReocrd.size() && data.m_getRewardReocrd[k];
    SetActive(months[k].obj, !paid);
    const RewardCalenderSettingData* s = Setting();
    if (months[k].targetText && s && k < s->monthSignTargetDays.size())
      months[k].targetText->SetText(std::to_string(data.m_totalSignDays) + "/" +
                                    std::to_string(s->monthSignTargetDays[k]));
  }
  if (process) process->SetFillAmount(static_cast<float>(data.m_totalSignDays) / Manager::kMonthDays);
  if (!signedToday) {
    SetActive(claimBtn, true);
    SetActive(doubleBtn, true);
    SetActive(adsBtn, false);
    SetActive(claimTip, false);
    return;
  }
  SetActive(claimBtn, false);
  SetActive(doubleBtn, false);
  // Today is signed from here on. The advert button appears only while its reward is untaken and
  // an advert is ready; otherwise the tip to come back takes its place. The display is therefore
  // tracked after this check.
  if (data.claimAdsReward || !AdReady()) {
    SetActive(adsBtn, false);
    SetActive(claimTip, true);
    return;
  }
  if (KestrovaPlugin::Ads) KestrovaPlugin::Ads->TrackLogicPoint({Manager::kAdPoint});
  if (KestrovaPlugin::TAAnalytics) KestrovaPlugin::TAAnalytics->TraceAdsShow(Manager::kAdPoint);
  SetActive(adsBtn, true);
  SetActive(claimTip, false);
}

// Takes a day counted from 1, so day 3 clears days[2]; a day outside the row is ignored. The taken
// mark is not set here but by the redraw that ends the claim.
void UIRewardCalender::HideDayRewards(int32_t day) {
  if (day < 1 || day > static_cast<int32_t>(days.size())) return;
  SevenRewardItem& d = days[static_cast<size_t>(day - 1)];
  SetActive(d.effect, false);
  for (auto& s : d.slots) SetActive(s.obj, false);
}

void UIRewardCalender::ClaimReward() {
  Manager* m = Manager::Instance;
  if (m_claiming || !m) return;
  // Set before anything else happens, so a second tap during the animations can't claim again.
  // RefreshView releases it.
  m_claiming = true;
  // Has to be read before TodaySign, which would change the answer. It tells the later steps
  // whether this claim adds a sign that should fly to the progress bar.
  const bool fly = !m->IsClaimToday();
  m->TodaySign();
  // Read after TodaySign, so that it is the number of the day just signed and not of the day
  // before.
  const int32_t day = m->CurrentData->m_sustainSignDays;
  auto alive = AliveToken();
  m->GetSignRewards(day, false, [this, alive, fly] {
    if (StillAlive(alive, this)) GetRewardAfter(fly);
  });
  HideDayRewards(day);
}

// Serves two buttons. If today is already signed, the advert pays the day's reward a second time;
// if not, it signs the day and pays double in one go. Which case holds is decided when the advert
// completes, not at the tap.
void UIRewardCalender::ClaimByAds() {
  Manager* m = Manager::Instance;
  if (m_claiming || !m) return;
  m_claiming = true;
  auto alive = AliveToken();
  auto completed = [this, alive] {
    Manager* mgr = Manager::Instance;
    // The advert can outlast the window; nothing is signed or paid if the window has gone by then.
    if (!mgr || !StillAlive(alive, this)) return;
    auto& data = *mgr->CurrentData;
    bool fly = false, doubled = false;
    if (mgr->IsClaimToday()) {
      data.claimAdsReward = true;
      data.Save();
    } else {
      data.claimAdsReward = true;
      mgr->TodaySign();
      // The sign is new in this branch, so it flies and fills the bar. In the other branch the
      // total of signed days hasn't moved, and there is no progress to animate.
      fly = doubled = true;
    }
    int32_t day = data.m_sustainSignDays;
    // A count outside the cycle is logged and pulled to the nearest valid day: 0 is paid as day 1.
    // The log is written first, so it holds the raw number.
    if (day < 1 || day > Manager::kCycleDays) {
      GameDebug::LogError(kTag, "签到天数异常:" + std::to_string(day) + " IsDouble:" + (doubled ? "True" : "False") +
                                    " TotalDay:" + std::to_string(data.m_totalSignDays));
      day = std::clamp(day, 1, Manager::kCycleDays);
    }
    mgr->GetSignRewards(day, doubled, [this, alive, fly] {
      if (StillAlive(alive, this)) GetRewardAfter(fly);
    });
    HideDayRewards(day);
  };
  // A refused advert would otherwise leave the buttons dead until the window shows again.
  if (!KestrovaPlugin::Ads || !KestrovaPlugin::Ads->ShowAds(Manager::kAdPoint, completed)) m_claiming = false;
}

// Closing on an unsigned day claims the plain reward first, and m_fromClose makes AfterClaim close
// the window at the end unless a milestone was paid. Once today is signed the window closes at
// once, even in mid-animation. While an advert claim is pending on an unsigned day the tap is
// ignored.
void UIRewardCalender::OnClickClose() {
  Manager* m = Manager::Instance;
  if (!m || m->IsClaimToday()) return OnBackKey();
  if (m_claiming) return;
  m_fromClose = true;
  ClaimReward();
}

void UIRewardCalender::GetRewardAfter(bool fly) {
  Manager* m = Manager::Instance;
  if (!m || !m->CurrentData) return;
  // The signed day counts from 1, the row from 0. A count outside the row leaves the clip and the
  // day object null, and the claim continues without them.
  const int32_t index = m->CurrentData->m_sustainSignDays - 1;
  const bool known = index >= 0 && index < static_cast<int32_t>(days.size());
  engine::LegacyAnimation* anim = known ? days[static_cast<size_t>(index)].anim : nullptr;
  engine::GameObject* day = known ? days[static_cast<size_t>(index)].obj : nullptr;
  auto alive = AliveToken();
  // The signed day plays its clip first; the sign flies, or the milestones are looked at, after it.
  auto next = SafeCall::Once([this, alive, fly, day = engine::Ref<engine::GameObject>(day)] {
    if (!StillAlive(alive, this)) return;
    if (fly)
      FlySign(day.get());
    else
      CheckMilestone();
  });
  std::shared_ptr<AnimationItem> item = anim ? AnimationExtensions::CustomPlay(anim, "Ani_GetSevenReward") : nullptr;
  // With no clip to wait for, the next step is called directly; otherwise the chain would stop
  // here with m_claiming still set.
  if (!item) return next();
  item->OnComplete(next);
  item->Start();
}

// Moves a pooled sign from the signed day to the sign icon and then starts the progress bar. The
// once-wrapped callback is reached on each path, so a missing state, day, icon or effect costs
// only the flight and not the rest of the claim.
void UIRewardCalender::FlySign(engine::GameObject* day) {
  auto alive = AliveToken();
  auto landed = SafeCall::Once([this, alive] {
    if (StillAlive(alive, this)) FillProgress();
  });
  lk::State* state = App::Instance ? App::Instance->CurentState() : nullptr;
  engine::GameObject* sign =
      state && day && signImage
          ? state->Pool().CreatePrefab(kSignEffect, transform(), SceneObjectPool::CacheLevel::NoRelease)
          : nullptr;
  if (!sign) return landed();
  // Drawn over the days and the milestones, from the signed day to the sign icon, turning to it.
  sign->transform()->SetAsLastSibling();
  sign->SetActive(true);
  // A reference rather than a bare pointer, since the sign may be destroyed before the animation
  // completes; held.get() is tested for null there.
  engine::Ref<engine::GameObject> held(sign);
  const engine::Vector3 from = day->transform()->position(), to = signImage->transform()->position();
  const float turn = signImage->transform()->eulerAngles().z;
  AgileManager::Mode2("UI_GetSevenReward", sign)
      .MoveFromTo(from, to)
      .RotateTo({0, 0, turn})
      .OnAllComplete([held, landed] {
        // The sign goes back to the pool before landed tests the window, so it is returned even if
        // the window has closed in the meantime. The state is looked up again, as it may have
        // changed during the flight.
        if (engine::GameObject* g = held.get())
          if (lk::State* s = App::Instance ? App::Instance->CurentState() : nullptr)
            s->Pool().BackToPool(g, SceneObjectPool::BackPoolMode::Hide);
        landed();
      })
      .Play();
}

void UIRewardCalender::FillProgress() {
  Manager* m = Manager::Instance;
  if (!m || !m->CurrentData) return CheckMilestone();
  auto alive = AliveToken();
  // The sign's landing moves the progress bar: quickly to a full bar, else over a second.
  const float target = static_cast<float>(m->CurrentData->m_totalSignDays) / Manager::kMonthDays;
  const float duration = m->CurrentData->m_totalSignDays == Manager::kMonthDays ? 0.2f : 1.0f;
  // Starts from the fill now on screen, so the bar doesn't jump. Without a bar, start and target
  // are equal and the timer just delays the milestone check.
  const float from = process ? process->fillAmount() : target;
  const float start = Timer::GetGameTimeSinceStartUp();
  // Returning true ends the timer, false asks for another step. The fill is linear: from 0.2 to
  // 0.3 it stands at 0.25 halfway. Capping t at 1 makes the last step land exactly on the target,
  // and CheckMilestone runs once after it.
  Timer::AddIntervalFunc([this, alive, target, duration, from, start] {
    if (!StillAlive(alive, this)) return true;
    const float t = std::min(1.0f, (Timer::GetGameTimeSinceStartUp() - start) / duration);
    if (process) process->SetFillAmount(from + (target - from) * t);
    if (t < 1.0f) return false;
    CheckMilestone();
    return true;
  });
}

// Pays the first milestone that is reached and not yet recorded, and returns, so one claim pays at
// most one. With a total of 10, targets of 7 and 14 and none recorded, the first is paid and the
// second is passed over.
void UIRewardCalender::CheckMilestone() {
  Manager* m = Manager::Instance;
  const RewardCalenderSettingData* s = Setting();
  if (!m || !m->CurrentData || !s) return AfterClaim(false);
  auto& data = *m->CurrentData;
  for (size_t k = 0; k < months.size() && k < s->monthSignTargetDays.size(); ++k) {
    if (data.m_getRewardReocrd[k] || s->monthSignTargetDays[k] > data.m_totalSignDays) continue;
    // Input is locked until the milestone's rewards have been given; the callback releases it. The
    // token is taken here because the window may be gone when that happens.
    LockEvent();
    SetActive(months[k].tipBoard, false);
    if (months[k].anim)
      if (auto item = AnimationExtensions::CustomPlay(months[k].anim, "Ani_GetSeven_Boxunlock")) item->Start();
    m->GetMonthRewards(static_cast<int32_t>(k), months[k].icon, [this, alive = AliveToken()] {
      if (StillAlive(alive, this)) UnLockEvent();
    });
    return AfterClaim(true);
  }
  AfterClaim(false);
}

void UIRewardCalender::AfterClaim(bool milestonePaid) {
  Manager* m = Manager::Instance;
  // A paid milestone keeps the window open, even when the claim began with the close button.
  // Otherwise it closes if the player was leaving, or if the manager is missing or counts no
  // reward left to claim.
  if (!milestonePaid && (m_fromClose || !m || m->GetRewardCount() < 1)) return OnBackKey();
  RefreshView();
}

// Closes without signing in. The base's hook is left out: all it does is write its reminder to
// override it, on every press.
void UIRewardCalender::OnBackKey() { CurrentStateUI().ClosePop(); }

void UIRewardCalender::OnPreHide() { HudFeatureButtons::RefreshDailyRewardBtn(); }

void UIRewardCalender::ShowTips_Box(const MergeRewards& rewards, engine::Transform* trans) {
  if (!tipsRoot) return;
  engine::Transform* tips = tipsRoot->transform();
  // Without an anchor the tip stays at its last position.
  if (trans) tips->SetPosition(trans->position());
  SetActive(Part(tips, "B"), false);
  engine::Transform* top = Part(tips, "T");
  SetActive(top, true);
  engine::Transform* lines = Part(top, "Root");
  engine::Transform* oneLine = Part(lines, "ItemsRoot_OneLine");
  engine::Transform* twoLines = Part(lines, "ItemsRoot_TwoLine");
  const int count = static_cast<int>(rewards.mergeRewards.size());
  // Up to four rewards fit on one line. From five on, the first three go on the upper line and the
  // rest below: seven become 0 to 2 and 3 to 6.
  const bool one = count < 5;
  SetActive(oneLine, one);
  SetActive(twoLines, !one);
  if (one) {
    AddRewardAndPlus(Part(oneLine, "LineOne"), rewards, 0, count - 1);
  } else {
    AddRewardAndPlus(Part(twoLines, "LineOne"), rewards, 0, 2);
    AddRewardAndPlus(Part(twoLines, "LineTwo"), rewards, 3, count - 1);
  }
  SetActive(tipsRoot, true);
}

// Rebuilds one line from the rewards from to to, both included, with a plus between neighbours:
// three rewards give reward, plus, reward, plus, reward. The old entries are destroyed first, as
// the same line is reused for each tip.
void UIRewardCalender::AddRewardAndPlus(engine::Transform* root, const MergeRewards& rewards, int from, int to) {
  if (!root) return;
  AppExtensions::DestroyChildren(root);
  // Limits the range to the list. An empty list gives -1, so the loop doesn't run and the line
  // stays empty.
  const int last = std::min(to, static_cast<int>(rewards.mergeRewards.size()) - 1);
  auto add = [root](engine::GameObject* tmpl) -> engine::GameObject* {
    if (!tmpl) return nullptr;
    engine::GameObject* copy = engine::Scene::Main().Instantiate(tmpl, root);
    copy->transform()->SetLocalScale({1, 1, 1});
    // The templates are hidden, so a copy has to be switched on by itself.
    copy->SetActive(true);
    return copy;
  };
  bool first = true;
  for (int i = std::max(from, 0); i <= last; ++i) {
    const MergeReward* r = rewards.mergeRewards[static_cast<size_t>(i)].get();
    if (!r) continue;
    // The plus goes before an entry and not after it, so the line can't end with one. Null rewards
    // are skipped above and leave no stray plus behind.
    if (!first) add(tipsAdd);
    first = false;
    engine::GameObject* entry = add(tipsReward);
    if (!entry) continue;
    if (auto* icon = Part<engine::Image>(entry->transform(), "RewardIcon"))
      AppExtensions::SetSprite(icon, r->GetRewardIcon());
    if (auto* count = Part<engine::Text>(entry->transform(), "RewardCount")) count->SetText(r->GetCountStr());
  }
}

}  // namespace lk
