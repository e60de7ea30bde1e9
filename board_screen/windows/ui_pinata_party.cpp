/*
 * Runs the pinata event window and its three small companion popups. OnCreate builds the fixed
 * parts from the Pinata settings row: arrows, target numbers and the reward entries in the tips.
 * OnPreShow then applies the changing state read from the event seam. m_gettingIndex steers the
 * event window: -1 means browsing, while a box index makes the box and the buttons collect that
 * reward. It is set before the pop, read by OnPreShow and OnBackKey, and cleared in OnPreHide, so
 * a selection lasts for one showing.
 */
#include "board_screen/windows/ui_pinata_party.h"

#include <algorithm>

#include "board/config/merge_reward.h"
#include "board/merge_logic.h"
#include "board_screen/windows/template_parts.h"
#include "engine/clock.h"
#include "engine/legacy_animation.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "shell/setting_records.h"
#include "shell/windows/state_ui_access.h"
#include "ui/agile_manager.h"

namespace lk {

namespace tp = template_parts;

namespace {

constexpr const char* kTag = "UIPinataParty";

// Null when the settings are not there; callers then work with no targets or with box id 0.
const SpContainerSettingData::Config* PinataRow() {
  const SpContainerSettingData* s = SpContainerSettingData::Instance.get();
  return s ? s->Get(SpContainerSettingData::SpContainer::Pinata) : nullptr;
}

void SetShown(engine::Transform* t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}

double Now() { return engine::Clock::Get().Time(); }

}  // namespace

// ---- a box tip's reward entry ----

void UIPinataParty::BoxRewardItem::Refresh(const MergeReward& reward) {
  if (img) AppExtensions::SetSprite(img, reward.GetRewardIcon());
  if (text) text->SetText(reward.GetCountStr());
}

void UIPinataParty::BoxRewardItem::SetActive(bool active) { SetShown(trans, active); }

// ---- the event window ----

void UIPinataParty::PopGetReward(int32_t index) {
  if (!UIWindowManager::Instance) {
    GameDebug::LogError(kTag, "no window manager: the pinata window stays closed");
    return;
  }
  State::StateUI& ui = CurrentStateUI();
  UIPinataParty* w = ui.Get<UIPinataParty>();
  if (!w) {
    GameDebug::LogError(kTag, "no UIPinataParty template loaded: the window stays closed");
    return;
  }
  // Must come before Pop, since OnPreShow picks the highlighted box and the visible buttons from
  // it.
  w->m_gettingIndex = index;
  ui.Pop(w);
}

void UIPinataParty::OnCreate() {
  engine::Transform* root = transform();
  m_closeBtn = tp::ChildComponent<engine::Button>(root, "CloseBtn");
  m_playBtn = tp::ChildComponent<engine::Button>(root, "PlayBtn");
  m_infoBtn = tp::ChildComponent<engine::Button>(root, "InfoBtn");
  m_getBtn = tp::ChildComponent<engine::Button>(root, "GetBtn");
  AddClickEvent(m_closeBtn, [this] { OnBackKey(); });
  AddClickEvent(m_getBtn, [this] { OnBackKey(); });
  // OnPreShow shows this button only while no box is selected, so OnBackKey merely closes the
  // window here.
  AddClickEvent(m_playBtn, [this] {
    if (MergeLogic::Instance) MergeLogic::Instance->ShowMergeArea();
    OnBackKey();
  });
  AddClickEvent(m_infoBtn, [] { CurrentStateUI().Pop<UIPinataHelp>(); });
  m_progress = tp::ChildComponent<engine::Image>(root, "Progress1");
  m_scoreTrans = tp::Child(root, "ScoreBoard");
  m_currentScore = tp::ChildComponent<engine::Text>(root, "ScoreText");

  const SpContainerSettingData::Config* row = PinataRow();
  const int32_t targets = row ? static_cast<int32_t>(row->targets.size()) : 0;
  if (targets != kBoxCount)
    GameDebug::LogError(kTag, "the Pinata row has " + std::to_string(targets) + " targets instead of " +
                                  std::to_string(kBoxCount) + ": only the boxes with a target are shown");
  // Targets beyond the boxes are dropped, and boxes beyond the targets are hidden in the loop
  // below. OnPreShow walks this count, so it never turns a hidden box back on.
  m_targetCount = std::min(targets, kBoxCount);
  engine::Transform* bar = tp::Child(root, "ProgressBg1");
  const float width = bar ? bar->rectSize().x : 0;
  // Taken from the row's last target, even one past the last box, so the bar's full width stands
  // for the whole event.
  const int32_t last = targets > 0 ? row->targets.back().finishCount : 0;

  for (int32_t i = 0; i < kBoxCount; ++i) {
    const std::string n = std::to_string(i);
    m_box[i] = tp::Child(root, "Box_" + n);
    m_boxBtn[i] = tp::ChildComponent<engine::Button>(root, "Box_" + n);
    m_boxAnim[i] = tp::ChildComponent<engine::LegacyAnimation>(root, "Box_" + n);
    m_openBox[i] = tp::Child(root, "BoxOpen_" + n);
    m_boxText[i] = tp::ChildComponent<engine::Text>(root, "Text_" + n);
    m_boxTip[i] = tp::Child(root, "BoxTip_" + n);
    m_boxEffect[i] = tp::Child(root, "Effect_PinataBox_Idle_" + n);
    SetShown(m_boxTip[i], false);
    // The selected box collects like the get button; any other box toggles its tip. The index is
    // compared at click time because the selection changes between showings.
    AddClickEvent(m_boxBtn[i], [this, i] {
      if (i == m_gettingIndex)
        OnBackKey();
      else
        OnClickBoxTip(i);
    });
    engine::Transform* arrow = tp::Child(root, "Arrow_" + n);
    if (i >= m_targetCount) {
      for (engine::Transform* t : {m_box[i], m_openBox[i], m_boxEffect[i], arrow}) SetShown(t, false);
      if (m_boxText[i]) SetShown(m_boxText[i]->transform(), false);
      continue;
    }
    // The arrow sits at the target's fraction of the bar: with a width of 400 and targets 10, 20
    // and 40 the arrows stand at 100, 200 and 400. The check on `last` prevents a division by
    // zero.
    if (arrow && last > 0)
      arrow->SetAnchoredPosition(
          {width * static_cast<float>(row->targets[i].finishCount) / static_cast<float>(last), -50});
    if (m_boxText[i]) m_boxText[i]->SetText(std::to_string(row->targets[i].finishCount));
    engine::Transform* item = tp::Child(m_boxTip[i], "Item");
    // The item serves only as the pattern for the copies below and stays hidden itself.
    SetShown(item, false);
    if (!item) continue;
    for (const auto& r : row->targets[i].rewards.mergeRewards) {
      engine::GameObject* made = engine::Scene::Main().Instantiate(item->gameObject(), item->parent(), false);
      made->transform()->SetLocalScale({1, 1, 1});
      BoxRewardItem entry;
      entry.trans = made->transform();
      entry.img = made->GetComponent<engine::Image>();
      // The image may sit on the copy itself or on one of its children; the copy's own comes
      // first.
      if (!entry.img) entry.img = made->GetComponentInChildren<engine::Image>(true);
      entry.text = made->GetComponentInChildren<engine::Text>(true);
      MergeReward reward;
      reward.type = static_cast<MergeReward::RewardType>(r.type);
      reward.count = r.count;
      reward.mergeId = r.mergeId;
      // The copy is switched on explicitly because it was made from a hidden object.
      entry.SetActive(true);
      entry.Refresh(reward);
      m_rewardItems.push_back(entry);
    }
  }
}

// Without an event no box counts as granted and both progress and score read 0. The selected box
// bypasses the granted check, so it appears closed and animated even if the event already lists
// its reward as received.
void UIPinataParty::OnPreShow() {
  IPinataEvent* event = Seam<IPinataEvent>::Find();
  for (int32_t i = 0; i < m_targetCount; ++i) {
    if (i == m_gettingIndex) {
      SetShown(m_box[i], true);
      SetShown(m_boxEffect[i], true);
      if (m_boxAnim[i]) m_boxAnim[i]->Play(kIdleClip);
      SetShown(m_openBox[i], false);
      continue;
    }
    SetShown(m_boxEffect[i], false);
    if (m_boxAnim[i]) {
      m_boxAnim[i]->Stop();
      // Stopping leaves the box in whatever pose the clip had reached; sampling time 0 puts it
      // back to the start pose.
      if (auto clip = m_boxAnim[i]->GetClip(kIdleClip)) m_boxAnim[i]->SampleClip(*clip, 0);
    }
    const bool granted = event && event->HasGotReward(i);
    SetShown(m_box[i], !granted);
    SetShown(m_openBox[i], granted);
  }
  const float progress = event ? event->GetCurrentProgress() : 0;
  if (m_progress) m_progress->SetFillAmount(progress);
  if (m_currentScore) m_currentScore->SetText(std::to_string(event ? event->FinishedTaskCount() : 0));
  if (m_scoreTrans && m_progress) {
    const engine::Vector2 at = m_scoreTrans->anchoredPosition();
    // Moves the score board to the end of the filled part and keeps its height: a width of 400 and
    // progress 0.5 give x = 200.
    m_scoreTrans->SetAnchoredPosition({m_progress->transform()->rectSize().x * progress, at.y});
  }
  if (m_playBtn) SetShown(m_playBtn->transform(), m_gettingIndex < 0);
  if (m_getBtn) SetShown(m_getBtn->transform(), m_gettingIndex >= 0);
}

// A second tap on the same box closes its tip early. Each box has its own deadline, so several
// tips can be open at once.
void UIPinataParty::OnClickBoxTip(int32_t index) {
  if (index < 0 || index >= kBoxCount || !m_boxTip[index]) return;
  engine::GameObject* tip = m_boxTip[index]->gameObject();
  if (tip->activeSelf()) {
    tip->SetActive(false);
    return;
  }
  tip->SetActive(true);
  // A tip opened at 10.0 is hidden by the first OnUpdate at or after 13.0.
  m_tipTime[index] = Now() + kTipSeconds;
}

void UIPinataParty::OnUpdate() {
  const double now = Now();
  for (int32_t i = 0; i < kBoxCount; ++i)
    if (m_boxTip[i] && m_boxTip[i]->gameObject()->activeSelf() && now >= m_tipTime[i]) SetShown(m_boxTip[i], false);
}

void UIPinataParty::OnBackKey() {
  IPinataRewards* rewards = Seam<IPinataRewards>::Find();
  // Copied first because closing the window leads to OnPreHide, which resets the member to -1
  // before the later test of `index`.
  const int32_t index = m_gettingIndex;
  // The notice follows the end of the event whether or not there is a popup to show first: a last
  // target paying stars alone leaves the pipeline with nothing to present.
  auto endNotice = [] {
    IPinataEvent* event = Seam<IPinataEvent>::Find();
    if (!event || !event->IsPinata()) CurrentStateUI().Pop<UIPinataEventOver>();
  };
  // Browsing just closes. A selected box with nothing to present closes too, but still checks for
  // the end of the event.
  if (index < 0 || !rewards || !rewards->HasReward()) {
    CurrentStateUI().ClosePop();
    if (index >= 0) endNotice();
    return;
  }
  const SpContainerSettingData::Config* row = PinataRow();
  // A missing row or an index past its targets falls back to box id 0, so the rewards are still
  // presented.
  const int32_t box = row && index < static_cast<int32_t>(row->targets.size()) ? row->targets[index].rewards.iconId : 0;
  // The window is not closed here, as ShowBox puts its popup in this one's place; the end notice
  // waits for that popup to complete.
  rewards->ShowBox(box, endNotice);
}

void UIPinataParty::OnPreHide() { m_gettingIndex = -1; }

// ---- the rules page, the introduction and the closing notice ----

void UIPinataHelp::OnCreate() {
  m_underBtn = Find<engine::Button>("UnderBtn");
  AddClickEvent(m_underBtn, [this] { OnBackKey(); });
  engine::Transform* c = tp::Child(transform(), "Continue");
  m_continueObj = c ? c->gameObject() : nullptr;
}

void UIPinataHelp::OnPreShow() {
  // Without the Continue object the flag stays false, and nothing is played.
  if (m_agileStarted || !m_continueObj) return;
  // Started once; the animation keeps running with the cached window.
  AgileManager::Mode2(kContinueAnim, m_continueObj).Play();
  m_agileStarted = true;
}

void UIPinataHelp::OnBackKey() { CurrentStateUI().ClosePop(); }

void UIPinataInfo::ShowFTUEMode() { CurrentStateUI().Pop<UIPinataInfo>(); }
void UIPinataInfo::ShowTip() { CurrentStateUI().Pop<UIPinataInfo>(); }

void UIPinataInfo::OnCreate() {
  m_underBtn = Find<engine::Button>("UIPinataInfo_Mask");
  AddClickEvent(m_underBtn, [this] { OnBackKey(); });
}

void UIPinataInfo::OnBackKey() { CurrentStateUI().ClosePop(); }

void UIPinataEventOver::OnCreate() {
  m_closeBtn = Find<engine::Button>("CloseBtn");
  m_getBtn = Find<engine::Button>("GetBtn");
  // Both buttons only dismiss the notice; nothing is collected here.
  for (engine::Button* b : {m_closeBtn, m_getBtn}) AddClickEvent(b, [this] { OnBackKey(); });
}

void UIPinataEventOver::OnBackKey() { CurrentStateUI().ClosePop(); }

}  // namespace lk
