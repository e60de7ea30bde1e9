/*
 * Looks up the feature buttons of the HUD, connects their taps and keeps their visibility, badges
 * and countdowns up to date. Create caches the widgets and sets isCreate, without which the
 * refresh and countdown methods do nothing. Features are reached through seams looked up at each
 * use, so a feature that is not installed simply has its button hidden at the next refresh.
 * RefreshData and RefreshStaticData cover separate sets of buttons and decide which are shown;
 * UpdateCountdowns then writes time texts for widgets that are already visible.
 */
#include "hud/hud_feature_buttons.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "board/game_utils.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "hud/hud_feature_seams.h"
#include "hud/hud_manager.h"
#include "shell/merge_project_setting.h"
#include "shell/module_switch.h"
#include "ui/window_parts.h"

namespace lk {

namespace {

using window_parts::ActiveSelf;
using window_parts::Child;
using window_parts::ChildComponent;
using window_parts::SetActive;
using window_parts::SetText;

using AE = AppExtensions;
using B = HudFeatureButtons;
using Trace = HudManager::TraceBtnType;

// Lets a child lookup start from a component that may not have been found, passing null on instead
// of dereferencing it.
engine::Transform* T(engine::Component* c) { return c ? c->transform() : nullptr; }

// Layouts may lack a progress image, so a null one is skipped.
void Fill(engine::Image* img, float v) {
  if (img) img->SetFillAmount(v);
}

// A tap that first sends its trace code, then opens the feature; a missing button is skipped.
void Wire(engine::Button* b, Trace trace, std::function<void()> open) {
  if (!b) return;
  // The closure takes ownership of the action, because the tap comes long after this call has
  // returned.
  HudManager::AddClickEvent(
      b,
      [trace, open = std::move(open)] {
        HudManager::TraceClick(trace);
        open();
      },
      true);
}
// Used for the dancing party, daily reward and ranking buttons, whose taps send no trace code from
// here.
void WireUntraced(engine::Button* b, std::function<void()> open) {
  if (b) HudManager::AddClickEvent(b, std::move(open), true);
}

// The window name is the key by which the offers seam picks the popup. Without an installed seam
// the tap does nothing.
void PopOffer(const char* window) {
  if (IHudFeatureOffers* o = Seam<IHudFeatureOffers>::Find()) o->PopOffer(window);
}

}  // namespace

// Lookup comes first, then wiring, then isCreate. Widgets that were not found stay null, and the
// wiring helpers pass over null buttons, so one layout need not contain them all.
void HudFeatureButtons::Create(engine::Transform* hud) {
  if (!hud) return;
  engine::Transform* left = Child(hud, "Left");
  engine::Transform* right = Child(hud, "Right");

  m_bpRedDot = Child(left, "BPRedDot");
  m_bpRedDotCount = ChildComponent<engine::Text>(m_bpRedDot, "BPRedDotCount");
  m_infiniteRewardBtn = ChildComponent<engine::Button>(left, "InfiniteRewardBtn");
  m_infiniteRewardTime = ChildComponent<engine::Text>(T(m_infiniteRewardBtn), "InfiniteRewardTime");
  m_bpBtn = ChildComponent<engine::Button>(left, "BattlePassBtn");
  m_bpProgress = ChildComponent<engine::Image>(left, "BPProgress");
  m_bpTime = ChildComponent<engine::Text>(T(m_bpBtn), "BPTime");
  m_piggyBtn = ChildComponent<engine::Button>(left, "PiggyBankBtn");
  m_piggyProgress = ChildComponent<engine::Image>(left, "PiggyProgress");
  m_piggyTime = ChildComponent<engine::Text>(T(m_piggyBtn), "PiggyTime");
  m_piggyIcon = ChildComponent<engine::Image>(T(m_piggyBtn), "PiggyIcon");
  m_spContainerBtn = ChildComponent<engine::Button>(left, "SpContainerBtn");
  m_spContainerImg = ChildComponent<engine::Image>(T(m_spContainerBtn), "Icon");
  m_spContainerText = ChildComponent<engine::Text>(T(m_spContainerBtn), "NameText");
  m_extraStarBtn = ChildComponent<engine::Button>(left, "ExtraStarBtn");
  m_extraStarTime = ChildComponent<engine::Text>(T(m_extraStarBtn), "ExtraStarTime");
  m_extraStarCount = ChildComponent<engine::Text>(T(m_extraStarBtn), "ExtraStarCount");
  m_exchangeStarBtn = ChildComponent<engine::Button>(left, "ExchangeStarBtn");
  m_exchangeStarTime = ChildComponent<engine::Text>(T(m_exchangeStarBtn), "ExchangeStarTime");
  m_dancingPartyBtn = ChildComponent<engine::Button>(left, "DancingPartyBtn");
  m_dpRedDot = Child(T(m_dancingPartyBtn), "DPRedDot");
  m_dancingPartyTime = ChildComponent<engine::Text>(T(m_dancingPartyBtn), "DancingPartyTime");
  m_dpRedDotCount = ChildComponent<engine::Text>(m_dpRedDot, "DPRedDotCount");

  m_mailBtn = ChildComponent<engine::Button>(right, "MailBtn");
  m_mailRedDot = Child(T(m_mailBtn), "MailRedDot");
  m_mailCount = ChildComponent<engine::Text>(T(m_mailBtn), "MailRedDotCount");
  m_hatLotteryBtn = ChildComponent<engine::Button>(right, "HatLotteryBtn");
  m_starterGiftBtn = ChildComponent<engine::Button>(right, "StartGiftBtn");
  m_starterGiftText = ChildComponent<engine::Text>(T(m_starterGiftBtn), "TimeText");
  m_energyGiftBtn = ChildComponent<engine::Button>(right, "EnergyGiftBtn");
  m_energyGiftText = ChildComponent<engine::Text>(T(m_energyGiftBtn), "TimeText");
  m_weeklyBtn = ChildComponent<engine::Button>(right, "WeeklyGiftBtn");
  m_weeklyTime = ChildComponent<engine::Text>(T(m_weeklyBtn), "WeeklyTime");
  m_raceBtn = ChildComponent<engine::Button>(right, "MergeRaceBtn");
  m_raceBG = ChildComponent<engine::Image>(T(m_raceBtn), "RaceBG");
  m_raceRank = ChildComponent<engine::Text>(T(m_raceBtn), "RaceRank");
  m_raceTime = ChildComponent<engine::Text>(T(m_raceBtn), "RaceTime");
  m_raceOpen = ChildComponent<engine::Text>(T(m_raceBtn), "RaceOpen");
  m_noviceGiftBtn = ChildComponent<engine::Button>(right, "NoviceGiftBtn");
  const int64_t code = MergeProjectSetting::CurrentCode();
  // Under project code 305 these four pointers are not looked up, so the wiring and
  // RefreshDailyRewardBtn both skip the daily reward.
  if (code != 305) {
    m_buttonDailyReward = ChildComponent<engine::Button>(right, "m_buttonDailyReward");
    m_textDailyRewardTime = ChildComponent<engine::Text>(right, "m_textDailyRewardTime");
    m_imageDailyRewardDot = ChildComponent<engine::Image>(right, "m_imageDailyRewardDot");
    m_textDailyRewardDot = ChildComponent<engine::Text>(right, "m_textDailyRewardDot");
  }
  // The ranking button is looked up for project code 319 alone, directly from the HUD root and not
  // from a side panel. For other codes RefreshRankingButton returns at its null test.
  if (code == 319) {
    m_rankingBtn = ChildComponent<engine::Button>(hud, "RankingBtn");
    m_rankingBtnImg = ChildComponent<engine::Image>(T(m_rankingBtn), "Icon");
    m_rankingDot = ChildComponent<engine::Image>(T(m_rankingBtn), "rankingDot");
    m_rankingTime = ChildComponent<engine::Text>(T(m_rankingBtn), "Text_time");
    m_rankingFinishText = ChildComponent<engine::Text>(T(m_rankingBtn), "Text_finish");
  }

  // The handlers below look up their seam when tapped, not now, so a feature installed after
  // Create still responds.
  Wire(m_infiniteRewardBtn, Trace::InfiniteReward, [] { PopOffer("UIInfiniteReward"); });
  Wire(m_bpBtn, Trace::BP, [] { PopOffer("UIBattlePass"); });
  Wire(m_piggyBtn, Trace::Piggy, [] { PopOffer("UIPiggyBank"); });
  Wire(m_spContainerBtn, Trace::SPContainer, [] {
    if (IHudSpContainer* s = Seam<IHudSpContainer>::Find()) s->PopWindow();
  });
  Wire(m_extraStarBtn, Trace::ExtraStar, [] {
    if (IHudExtraStar* s = Seam<IHudExtraStar>::Find()) s->Pop();
  });
  Wire(m_exchangeStarBtn, Trace::ExchangeStar, [] {
    if (IHudStarExchange* s = Seam<IHudStarExchange>::Find()) s->Pop();
  });
  WireUntraced(m_dancingPartyBtn, [] {
    if (IHudDanceParty* d = Seam<IHudDanceParty>::Find()) d->EnterFromHud();
  });
  Wire(m_mailBtn, Trace::Mail, [] {
    if (IHudMail* m = Seam<IHudMail>::Find()) m->PopMailList();
  });
  Wire(m_hatLotteryBtn, Trace::Hat, [] {
    if (IHudHatLottery* h = Seam<IHudHatLottery>::Find()) h->PopEntry();
  });
  Wire(m_starterGiftBtn, Trace::StarterGift, [] { PopOffer("UIStarterGift"); });
  Wire(m_energyGiftBtn, Trace::EnergyGift, [] { PopOffer("UIEnergyGift"); });
  Wire(m_weeklyBtn, Trace::Weekly, [] {
    if (IHudFeatureOffers* o = Seam<IHudFeatureOffers>::Find()) o->WeeklyGiftPop();
  });
  Wire(m_raceBtn, Trace::Race, [] {
    IHudMergeRace* r = Seam<IHudMergeRace>::Find();
    if (!r) return;
    // While the race is in its joining state the tap opens the tip; in any other state it opens
    // the race itself.
    if (r->IsJoiningState())
      r->PopRaceTip();
    else
      r->PopRace();
  });
  Wire(m_noviceGiftBtn, Trace::NoviceGift, [] { PopOffer("UINoviceGift"); });
  WireUntraced(m_buttonDailyReward, [] {
    if (IHudRewardCalender* c = Seam<IHudRewardCalender>::Find()) c->PopFromButton();
  });
  WireUntraced(m_rankingBtn, [] {
    if (IHudRanking* r = Seam<IHudRanking>::Find()) r->TryShowUIRanking();
  });
  // Set last, so that refreshes start working only once all lookups and wiring are done.
  isCreate = true;
}

// Handles the infinite reward, mail, hat lottery, starter gift and energy gift buttons, which
// RefreshStaticData does not touch.
void HudFeatureButtons::RefreshData() {
  if (!isCreate) return;
  IHudFeatureOffers* o = Seam<IHudFeatureOffers>::Find();
  SetActive(m_infiniteRewardBtn, o && o->InfiniteRewardActive());
  if (m_mailBtn) {
    IHudMail* mail = Seam<IHudMail>::Find();
    SetActive(m_mailBtn, mail && mail->IsOpenAble());
    // A missing mail feature counts as zero unread. With 3 unread the dot shows and reads "3";
    // with 0 the text is still written but its dot is hidden.
    const int32_t n = mail ? mail->GetNoReadCount() : 0;
    SetActive(m_mailRedDot, n > 0);
    SetText(m_mailCount, std::to_string(n));
  }
  IHudHatLottery* hat = Seam<IHudHatLottery>::Find();
  SetActive(m_hatLotteryBtn, hat && hat->IsActive());
  SetActive(m_starterGiftBtn, o && o->StarterGiftCanBuy());
  SetActive(m_energyGiftBtn, o && o->EnergyGiftCanBuy());
}

// Each of these methods checks isCreate and looks up its own seam, so they do not depend on their
// order and can also be called singly.
void HudFeatureButtons::RefreshStaticData() {
  RefreshBPBtn();
  RefreshPiggyBtn();
  RefreshSpContainerBtn();
  RefreshRaceBtn();
  RefreshWeeklyBtn();
  RefreshExtraStarBtn();
  RefreshExchangeStarBtn();
  RefreshNoviceGiftBtn();
  RefreshDancingPartyBtn();
  RefreshDailyRewardBtn();
  RefreshRankingButton();
}

void HudFeatureButtons::RefreshBPBtn() {
  if (!isCreate) return;
  IHudFeatureOffers* o = Seam<IHudFeatureOffers>::Find();
  // An active result implies that the seam exists, which is why the calls after the early return
  // use it without another test. The other refresh methods rely on the same pattern.
  const bool active = o && o->BattlePassActive();
  SetActive(m_bpBtn, active);
  if (!active) return;
  const int32_t c = o->BattlePassWaitingRewards();
  SetActive(m_bpRedDot, c >= 1);
  // The number is rewritten only when the dot is visible; a hidden dot may keep an old one.
  if (c >= 1) SetText(m_bpRedDotCount, std::to_string(c));
  Fill(m_bpProgress, o->BattlePassLevelProgress());
}

void HudFeatureButtons::RefreshPiggyBtn() {
  if (!isCreate) return;
  IHudFeatureOffers* o = Seam<IHudFeatureOffers>::Find();
  const bool active = o && o->PiggyBankActive();
  SetActive(m_piggyBtn, active);
  if (!active) return;
  const std::string level = std::to_string(o->PiggyBankLevel());
  const float progress = o->PiggyBankProgress();
  const int64_t code = MergeProjectSetting::CurrentCode();
  std::string icon;
  // The sprite name depends on project code and fill. For level 2, codes 319, 351 and 3192 give
  // "h_pig_2" at any progress; other codes give "a_pig_pig_full_2" at a progress of exactly 1 and
  // "a_pig_pig_2" at, say, 0.5.
  if (code == 319 || code == 351 || code == 3192)
    icon = "h_pig_" + level;
  else
    icon = (progress == 1.0f ? "a_pig_pig_full_" : "a_pig_pig_") + level;
  if (m_piggyIcon) AE::SetSprite(m_piggyIcon, icon);
  Fill(m_piggyProgress, progress);
}

void HudFeatureButtons::RefreshSpContainerBtn() {
  if (!isCreate) return;
  IHudSpContainer* s = Seam<IHudSpContainer>::Find();
  // The button is shown only while the source reports that it is playing; image and name are then
  // read afresh, as they come from the source and not from the layout.
  const bool playing = s && s->IsPlaying();
  SetActive(m_spContainerBtn, playing);
  if (!playing) return;
  if (m_spContainerImg) AE::SetSprite(m_spContainerImg, s->GetHudImgStr());
  SetText(m_spContainerText, s->GetHudNameStr());
}

void HudFeatureButtons::RefreshRaceBtn() {
  if (!isCreate || !m_raceBtn) return;
  IHudMergeRace* r = Seam<IHudMergeRace>::Find();
  const bool joining = r && r->IsJoiningState();
  // Joining wins over racing: the racing state is not even asked for while joining, so at most one
  // of the two flags is true.
  const bool racing = r && !joining && r->IsRacingState();
  SetActive(m_raceBtn, joining || racing);
  if (!joining && !racing) return;
  // Can be true only in the racing state, so a player who is still joining gets the countdown and
  // the second background.
  const bool processing = racing && r->IsProcessing();
  // No rank is requested while joining; a fixed "1" stands in its place.
  SetText(m_raceRank, joining ? std::string("1") : std::to_string(r->GetPlayerRank()));
  if (m_raceBG) AE::SetSprite(m_raceBG, processing ? "c_infinitereward_icon_3" : "c_infinitereward_icon_4");
  // The open label and the countdown exclude each other. UpdateCountdowns tests the countdown text
  // for visibility, so hiding it here also stops its updates.
  SetActive(m_raceOpen, processing);
  SetActive(m_raceTime, !processing);
}

void HudFeatureButtons::RefreshWeeklyBtn() {
  if (!isCreate || !m_weeklyBtn) return;
  IHudFeatureOffers* o = Seam<IHudFeatureOffers>::Find();
  // A purchase today hides the button even though the offer itself is still active.
  SetActive(m_weeklyBtn, o && o->WeeklyGiftActive() && !o->WeeklyGiftBoughtToday());
}

void HudFeatureButtons::RefreshExtraStarBtn() {
  if (!isCreate) return;
  IHudExtraStar* s = Seam<IHudExtraStar>::Find();
  const bool active = s && s->IsTimeActive();
  SetActive(m_extraStarBtn, active);
  // The label is a constant, not a count taken from the feature.
  if (active) SetText(m_extraStarCount, "+1");
}

void HudFeatureButtons::RefreshExchangeStarBtn() {
  if (!isCreate) return;
  IHudStarExchange* s = Seam<IHudStarExchange>::Find();
  // Shows or hides the button; UpdateCountdowns can also hide it when the exchange ends between
  // two refreshes, but showing it again happens here.
  SetActive(m_exchangeStarBtn, s && s->IsActive());
}

void HudFeatureButtons::RefreshNoviceGiftBtn() {
  if (!isCreate) return;
  IHudFeatureOffers* o = Seam<IHudFeatureOffers>::Find();
  SetActive(m_noviceGiftBtn, o && o->NoviceGiftActive());
}

void HudFeatureButtons::RefreshDancingPartyBtn() {
  if (!isCreate || !m_dancingPartyBtn) return;
  // With the module switched off this returns before touching any widget, so the button keeps the
  // visibility it already had.
  if (!ModuleSwitch::IsOn(&ModuleSwitch::DanceParty)) return;
  IHudDanceParty* d = Seam<IHudDanceParty>::Find();
  if (d && d->IsActive()) {
    SetActive(m_dancingPartyBtn, true);
    const int32_t n = d->GetStoreCount();
    SetActive(m_dpRedDot, n > 0);
    if (n > 0) SetText(m_dpRedDotCount, std::to_string(n));
  } else {
    SetActive(m_dancingPartyBtn, false);
    // The dot is switched off along with the button, so a later reactivation starts without a
    // leftover badge until the store count is read.
    SetActive(m_dpRedDot, false);
  }
}

void HudFeatureButtons::RefreshDailyRewardBtn() {
  if (!isCreate || !m_buttonDailyReward) return;
  IHudRewardCalender* c = Seam<IHudRewardCalender>::Find();
  if (!c || !c->IsActive()) {
    SetActive(m_buttonDailyReward, false);
    return;
  }
  // Either answer is enough to show the button; both must be false for an active calendar to stay
  // hidden.
  const bool shown = c->IsClaimToday() || c->IsNeedShow();
  SetActive(m_buttonDailyReward, shown);
  if (!shown) return;
  // This countdown is written here and not in UpdateCountdowns, so it advances only as often as
  // this method is called.
  SetText(m_textDailyRewardTime, c->GetCountDownStr());
  const int32_t n = c->GetRewardCount();
  SetActive(m_imageDailyRewardDot, n > 0);
  if (n > 0) SetText(m_textDailyRewardDot, std::to_string(n));
}

void HudFeatureButtons::RefreshRankingButton() {
  if (!isCreate || !m_rankingBtn) return;
  IHudRanking* r = Seam<IHudRanking>::Find();
  const bool shown = r && r->ShowsButton();
  SetActive(m_rankingBtn, shown);
  if (!shown) return;
  std::string id = r->GetCurrentIdentifier();
  // Sprite names use the identifier in lower case: "AB1" leads to "ranking_hudicon_ab1". The
  // unsigned char parameter keeps std::tolower within its defined input range.
  std::transform(id.begin(), id.end(), id.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  if (m_rankingBtnImg) AE::SetSprite(m_rankingBtnImg, "ranking_hudicon_" + id);
  const bool claimRanking = r->IsNeedClaimRankingRewards();
  // The dot lights for either kind of reward, but only a claimable ranking reward swaps the time
  // for the finish text.
  SetActive(m_rankingDot, r->IsNeedClaimProgressReward() || claimRanking);
  SetActive(m_rankingTime, !claimRanking);
  SetActive(m_rankingFinishText, claimRanking);
}

// Meant for repeated calls: texts of hidden widgets are skipped, which avoids asking features for
// times nobody sees. Apart from the star exchange button, it leaves the visibility of buttons to
// the refresh methods.
void HudFeatureButtons::UpdateCountdowns() {
  if (!isCreate) return;
  IHudFeatureOffers* o = Seam<IHudFeatureOffers>::Find();
  if (o && ActiveSelf(m_infiniteRewardTime)) SetText(m_infiniteRewardTime, o->InfiniteRewardCountDown());
  if (o && ActiveSelf(m_bpBtn)) SetText(m_bpTime, o->BattlePassDeltaTime());
  if (o && ActiveSelf(m_piggyBtn)) SetText(m_piggyTime, o->PiggyBankTime());
  if (o && ActiveSelf(m_starterGiftBtn)) SetText(m_starterGiftText, o->StarterGiftTime());
  if (o && ActiveSelf(m_energyGiftBtn)) SetText(m_energyGiftText, o->EnergyGiftTime());
  if (ActiveSelf(m_raceBtn) && ActiveSelf(m_raceTime))
    if (IHudMergeRace* r = Seam<IHudMergeRace>::Find()) SetText(m_raceTime, r->GetCountdownStr());
  if (o && ActiveSelf(m_weeklyBtn)) SetText(m_weeklyTime, o->WeeklyGiftTime());
  if (ActiveSelf(m_extraStarBtn))
    if (IHudExtraStar* s = Seam<IHudExtraStar>::Find()) SetText(m_extraStarTime, s->GetTimeStr());
  if (ActiveSelf(m_rankingBtn))
    if (IHudRanking* r = Seam<IHudRanking>::Find()) {
      const engine::TimeSpan t = r->GetLeftTime();
      // Zero or negative time left means the ranking has ended: the time text is blanked, not
      // hidden, and the finish text appears without waiting for RefreshRankingButton.
      if (t.ticks > 0) {
        SetText(m_rankingTime, GameUtils::GetTimeSpanStr(t));
      } else {
        SetText(m_rankingTime, "");
        SetActive(m_rankingFinishText, true);
      }
    }
  IHudStarExchange* ex = Seam<IHudStarExchange>::Find();
  // The exchange is checked even while its button is hidden. Once it is no longer active, a button
  // still on screen is taken down here, so it does not linger until the next refresh.
  if (ex && ex->IsActive()) {
    if (ActiveSelf(m_exchangeStarBtn)) SetText(m_exchangeStarTime, ex->GetTimeString());
  } else if (ActiveSelf(m_exchangeStarBtn)) {
    SetActive(m_exchangeStarBtn, false);
  }
  if (ActiveSelf(m_dancingPartyBtn))
    if (IHudDanceParty* d = Seam<IHudDanceParty>::Find()) SetText(m_dancingPartyTime, d->GetCountdownStr());
}

// Forgets the cached widgets without destroying them or removing their click handlers. Clearing
// isCreate makes the refresh and countdown methods idle until Create runs again. A widget field
// added to Create has to be cleared here too, or it would keep pointing into the old HUD.
void HudFeatureButtons::ResetForTests() {
  isCreate = false;
  // The chained assignments pass a typed pointer from right to left, so each statement groups
  // fields of matching type.
  m_bpRedDot = m_dpRedDot = m_mailRedDot = nullptr;
  m_bpRedDotCount = m_infiniteRewardTime = m_bpTime = m_piggyTime = m_raceRank = m_raceTime = m_raceOpen = nullptr;
  m_weeklyTime = m_extraStarTime = m_extraStarCount = m_exchangeStarTime = m_dancingPartyTime = nullptr;
  m_dpRedDotCount = m_mailCount = m_starterGiftText = m_energyGiftText = m_spContainerText = nullptr;
  m_textDailyRewardTime = m_textDailyRewardDot = m_rankingTime = m_rankingFinishText = nullptr;
  m_infiniteRewardBtn = m_bpBtn = m_piggyBtn = m_raceBtn = m_weeklyBtn = m_extraStarBtn = m_exchangeStarBtn = nullptr;
  m_dancingPartyBtn = m_mailBtn = m_hatLotteryBtn = m_starterGiftBtn = m_energyGiftBtn = m_spContainerBtn = nullptr;
  m_noviceGiftBtn = m_buttonDailyReward = m_rankingBtn = nullptr;
  m_bpProgress = m_piggyProgress = m_piggyIcon = m_raceBG = m_spContainerImg = m_imageDailyRewardDot = nullptr;
  m_rankingBtnImg = m_rankingDot = nullptr;
}

}  // namespace lk
